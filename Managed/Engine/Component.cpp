/*
 * Forwards component operations to the engine, which does the lookups and message delivery;
 * nothing is cached or checked here. Each method names its engine function by a full managed
 * signature and calls it with the wrapper itself as the first argument. Results are returned
 * directly, except for the lookup by type, which comes back through memory.
 */
#include "Managed/Engine/Component.h"

#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/Transform.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
using System::String;
using System::Type;

Transform* Component::get_transform()
{
    return DEROZ_EXTERN(Transform * (*)(Component*), "DerozEngine.Component::get_transform()")(this);
}

GameObject* Component::get_gameObject()
{
    return DEROZ_EXTERN(GameObject * (*)(Component*), "DerozEngine.Component::get_gameObject()")(this);
}

Component* Component::GetComponent(Type* type)
{
    // The engine writes the result to the slot before the address it is given.
    Component* result[1] = {nullptr};
    // The address passed is one past the single slot, which may be formed but must not be read;
    // the engine steps back one pointer from it. The array's length and the offset therefore have
    // to change together.
    DEROZ_EXTERN(Component * (*)(Component*, Type*, void*),
                 "DerozEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")
    (this, type, result + 1);
    // Still null when the engine wrote nothing, so the initial value doubles as the not-found
    // result.
    return result[0];
}

Component* Component::GetComponent(String* type)
{
    // Unlike the lookup by type, this one returns the component directly and needs no result slot.
    return DEROZ_EXTERN(Component * (*)(Component*, String*),
                        "DerozEngine.Component::GetComponent(System.String)")(this, type);
}

bool Component::CompareTag(String* tag)
{
    return DEROZ_EXTERN(bool (*)(Component*, String*), "DerozEngine.Component::CompareTag(System.String)")(this, tag);
}

void Component::SendMessage(String* methodName, System::Object* value, const SendMessageOptions options)
{
    // The options travel by value as a 32-bit integer, the enum's declared underlying type.
    DEROZ_EXTERN(void (*)(Component*, String*, System::Object*, SendMessageOptions),
                 "DerozEngine.Component::SendMessage(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, value, options);
}

void Component::SendMessageUpwards(String* methodName, System::Object* value, const SendMessageOptions options)
{
    DEROZ_EXTERN(
        void (*)(Component*, String*, System::Object*, SendMessageOptions),
        "DerozEngine.Component::SendMessageUpwards(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, value, options);
}

void Component::BroadcastMessage(String* methodName, System::Object* parameter, const SendMessageOptions options)
{
    DEROZ_EXTERN(void (*)(Component*, String*, System::Object*, SendMessageOptions),
                 "DerozEngine.Component::BroadcastMessage(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, parameter, options);
}
} // namespace DerozEngine
