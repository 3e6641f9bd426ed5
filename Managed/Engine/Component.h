#pragma once

#include "Managed/Engine/Object.h"

namespace System
{
class String;
class Type;
} // namespace System

namespace DerozEngine
{
class GameObject;
class Transform;

// Whether a message sent by name must find a receiver; the engine does not
// read it.
enum class SendMessageOptions : int32_t
{
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// Base of the wrappers of components attached to game objects.
class Component : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Transform* get_transform();
    GameObject* get_gameObject();
    Component* GetComponent(System::Type* type);
    Component* GetComponent(System::String* type);
    bool CompareTag(System::String* tag);
    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options);
    void BroadcastMessage(System::String* methodName, System::Object* parameter, SendMessageOptions options);
};
} // namespace DerozEngine
