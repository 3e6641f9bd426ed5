/*
 * Declares the wrapper that creates, finds and searches game objects and changes their layer,
 * active state and tag. Its lookups mirror those of Component, which forwards many of its own to
 * this class, so a change of signature or flag order must be made in both. Overloads with fewer
 * arguments only supply defaults; the generic forms are defined in a separate header that callers
 * have to include.
 */
#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/Object.h"

namespace System
{
class Array;
class String;
class Type;
template <class T>
class ArrayOf;
} // namespace System
namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozEngine
{
// The wrapper of a game object.
class GameObject final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: a new game object with a transform, named
    // "New Game Object" for a null name.
    void Construct(System::String* name);
    // Allocates the wrapper and runs Construct on it; use this when no wrapper exists yet.
    static GameObject* New(System::String* name);

    Component* GetComponent(System::Type* type);
    Component* GetComponentInChildren(System::Type* type, bool includeInactive);
    // Leaves inactive objects out, as the array form with the same short argument list does.
    Component* GetComponentInChildren(System::Type* type) { return GetComponentInChildren(type, false); }
    Component* GetComponentInParent(System::Type* type);
    // Nothing is returned: the result lands in the slot just before the given address, so the
    // caller must own that slot and read it afterwards.
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
    // Covers this game object alone and includes inactive components.
    System::ArrayOf<Component*>* GetComponents(System::Type* type);
    System::ArrayOf<Component*>* GetComponentsInChildren(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* GetComponentsInChildren(System::Type* type)
    {
        return GetComponentsInChildren(type, false);
    }
    System::ArrayOf<Component*>* GetComponentsInParent(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* GetComponentsInParent(System::Type* type)
    {
        return GetComponentsInParent(type, false);
    }
    // With recursive set, reverse false searches the children and reverse true the parents. The
    // array searches pass false for useSearchTypeAsArrayReturnType, while the generic forms pass
    // true to get an array they can cast to their own type.
    System::Array* GetComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                         bool includeInactive, bool reverse, System::Object* resultList);
    // The result has the base type even though the caller knows the class; the generic form does
    // the narrowing.
    Component* AddComponent(System::Type* componentType);

    // Generic forms (defined in GenericLookups.h).
    template <class T>
    T* GetComponent();
    template <class T>
    T* GetComponentInChildren();
    template <class T>
    T* GetComponentInChildren(bool includeInactive);
    template <class T>
    System::ArrayOf<T*>* GetComponents();
    // Fills the caller's list and returns nothing.
    template <class T>
    void GetComponents(System::Collections::Generic::List<T*>* results);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInChildren();
    template <class T>
    System::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive);
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInParent(bool includeInactive);
    template <class T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results);
    // Null, instead of raising, when the engine answers another class.
    template <class T>
    T* AddComponent();

    Transform* get_transform();
    int32_t get_layer();
    void set_layer(int32_t value);
    void SetActive(bool value);
    bool get_activeSelf();
    bool get_activeInHierarchy();
    System::String* get_tag();
    void set_tag(System::String* value);
    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessage(System::String* methodName, System::Object* value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    // Ends in the three-argument form with a null value and RequireReceiver.
    void SendMessage(System::String* methodName) { SendMessage(methodName, nullptr); }
    void SendMessage(System::String* methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    // Lets template code ask for the game object in the same way whether it holds a component or a
    // game object.
    GameObject* get_gameObject() { return this; }

    static GameObject* Find(System::String* name);
};
} // namespace DerozEngine
