/*
 * Loads assets from the engine by path and type; the form with only a path supplies a type and
 * calls the typed one, so both single loads share one engine function.
 */
#include "Managed/Engine/Objects/Resources.h"

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine
{
using System::String;
using System::Type;

DerozEngine::Object* Resources::Load(String* path)
{
    // Object is the base of the engine object wrappers, so this type places no narrower limit on
    // what is found.
    return Load(path, ManagedClassGetSystemType(DerozEngine::Object::s_Class));
}

DerozEngine::Object* Resources::Load(String* path, Type* systemTypeInstance)
{
    return DEROZ_EXTERN(DerozEngine::Object * (*)(String*, Type*),
                        "DerozEngine.Resources::Load(System.String,System.Type)")(path, systemTypeInstance);
}

System::ArrayOf<DerozEngine::Object*>* Resources::LoadAll(String* path, Type* systemTypeInstance)
{
    return DEROZ_EXTERN(System::ArrayOf<DerozEngine::Object*> * (*)(String*, Type*),
                        "DerozEngine.Resources::LoadAll(System.String,System.Type)")(path, systemTypeInstance);
}
} // namespace DerozEngine
