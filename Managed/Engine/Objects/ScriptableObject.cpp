/*
 * Gives script assets their native side by two routes: an existing wrapper hands itself to the
 * engine, or the engine is given a class name or type and returns the wrapper.
 */
#include "Managed/Engine/Objects/ScriptableObject.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
using System::String;
using System::Type;

void ScriptableObject::Construct()
{
    Internal_CreateScriptableObject(this);
}

ScriptableObject* ScriptableObject::CreateInstance(String* className)
{
    return DEROZ_EXTERN(ScriptableObject * (*)(String*),
                        "DerozEngine.ScriptableObject::CreateInstance(System.String)")(className);
}

ScriptableObject* ScriptableObject::CreateInstanceFromType(Type* type)
{
    // The result is typed as the base class, so a caller that wants a derived type has to cast it.
    return DEROZ_EXTERN(ScriptableObject * (*)(Type*),
                        "DerozEngine.ScriptableObject::CreateInstanceFromType(System.Type)")(type);
}

void ScriptableObject::Internal_CreateScriptableObject(ScriptableObject* self)
{
    DEROZ_EXTERN(void (*)(ScriptableObject*),
                 "DerozEngine.ScriptableObject::Internal_CreateScriptableObject(DerozEngine.ScriptableObject)")
    (self);
}
} // namespace DerozEngine
