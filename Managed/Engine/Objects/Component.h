/*
 * Declares the wrapper through which managed code searches a component's game object, reads its
 * tag and sends messages by name. The short overloads only fill in defaults and end in the longest
 * form, which is the one defined in the source file. The generic forms are declared here but
 * defined in a separate header, because their bodies need the complete GameObject, whose own
 * header includes this one.
 */
#pragma once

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
// Declared only, since pointers and references need no more. Including the game object's header
// here would make the two headers include each other.
class GameObject;
class Transform;

// Whether a message sent by name must find a receiver; the engine does not
// read it.
enum class SendMessageOptions : int32_t
{
    // The value the shorter message overloads pass when the caller gives no options.
    RequireReceiver = 0,
    DontRequireReceiver = 1,
};

// Base of the wrappers of components attached to game objects.
class Component : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    Transform* get_transform();
    // Can answer null; the searches below turn that into an exception, while a direct caller has
    // to test for it.
    GameObject* get_gameObject();
    // The searches of the component's game object; a component without one
    // raises NullReferenceException.
    Component* GetComponent(System::Type* type);
    // Finds by class name. A bare nullptr argument would be ambiguous between this overload and
    // the one taking a type object.
    Component* GetComponent(System::String* type);
    Component* GetComponentInChildren(System::Type* type, bool includeInactive);
    // Leaves inactive objects out; callers who want them must use the two-argument form.
    Component* GetComponentInChildren(System::Type* type) { return GetComponentInChildren(type, false); }
    Component* GetComponentInParent(System::Type* type);
    System::ArrayOf<Component*>* GetComponents(System::Type* type);
    // Fills the list with exactly the results.
    void GetComponents(System::Type* type, System::Object* results) { GetComponentsForListInternal(type, results); }
    // Takes the list as a plain object, so the compiler cannot check that its element type fits
    // the search type. The caller has to keep the two in step.
    void GetComponentsForListInternal(System::Type* searchType, System::Object* resultList);
    System::ArrayOf<Component*>* GetComponentsInChildren(System::Type* type, bool includeInactive);
    // Same default as the single search: inactive objects are left out.
    System::ArrayOf<Component*>* GetComponentsInChildren(System::Type* type)
    {
        return GetComponentsInChildren(type, false);
    }
    System::ArrayOf<Component*>* GetComponentsInParent(System::Type* type, bool includeInactive);
    System::ArrayOf<Component*>* GetComponentsInParent(System::Type* type)
    {
        return GetComponentsInParent(type, false);
    }
    // The fast search: the result goes to the pointer-sized slot just before
    // the given address.
    void GetComponentFastPath(System::Type* type, void* oneFurtherThanResultValue);
    System::String* get_tag();
    void set_tag(System::String* value);
    // Compares inside the engine, so no managed string has to be fetched for the component's own
    // tag as get_tag would do.
    bool CompareTag(System::String* tag);

    // Generic forms (defined in GenericLookups.h): the fast getter, and the
    // searches of the game object with the result cast to T.
    template <class T>
    T* GetComponent();
    // Shares its name with the searches by type object. A call without an explicit T reaches
    // those, because T appears only in the return type and cannot be deduced.
    template <class T>
    T* GetComponentInChildren();
    template <class T>
    T* GetComponentInChildren(bool includeInactive);
    template <class T>
    T* GetComponentInParent();
    template <class T>
    System::ArrayOf<T*>* GetComponents();
    // The list forms return nothing; the results are left in the caller's list, which can be
    // reused between calls.
    template <class T>
    void GetComponents(System::Collections::Generic::List<T*>* results);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInChildren();
    template <class T>
    System::ArrayOf<T*>* GetComponentsInChildren(bool includeInactive);
    template <class T>
    void GetComponentsInChildren(System::Collections::Generic::List<T*>* results);
    template <class T>
    void GetComponentsInChildren(bool includeInactive, System::Collections::Generic::List<T*>* results);
    template <class T>
    System::ArrayOf<T*>* GetComponentsInParent();
    template <class T>
    System::ArrayOf<T*>* GetComponentsInParent(bool includeInactive);
    template <class T>
    void GetComponentsInParent(bool includeInactive, System::Collections::Generic::List<T*>* results);
    // The game object's component search (flags as GameObject's).
    System::Array* GameObjectComponentsInternal(System::Type* type, bool useSearchTypeAsArrayReturnType, bool recursive,
                                                bool includeInactive, bool reverse, System::Object* resultList);

    void SendMessage(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessage(System::String* methodName, System::Object* value)
    {
        SendMessage(methodName, value, SendMessageOptions::RequireReceiver);
    }
    // The null value selects the Object pointer overload, since a scoped enum does not accept
    // nullptr. A call with only a name thus runs through the two-argument form and reaches the
    // engine with a null value and RequireReceiver, which is 0.
    void SendMessage(System::String* methodName) { SendMessage(methodName, nullptr); }
    // Chosen when the second argument is a SendMessageOptions. The message then carries a null
    // value, and the options are not mistaken for a payload.
    void SendMessage(System::String* methodName, SendMessageOptions options)
    {
        SendMessage(methodName, nullptr, options);
    }
    void SendMessageUpwards(System::String* methodName, System::Object* value, SendMessageOptions options);
    void SendMessageUpwards(System::String* methodName, System::Object* value)
    {
        SendMessageUpwards(methodName, value, SendMessageOptions::RequireReceiver);
    }
    // Resolves like the one-argument SendMessage: null value, then RequireReceiver.
    void SendMessageUpwards(System::String* methodName) { SendMessageUpwards(methodName, nullptr); }
    void SendMessageUpwards(System::String* methodName, SendMessageOptions options)
    {
        SendMessageUpwards(methodName, nullptr, options);
    }
    void BroadcastMessage(System::String* methodName, System::Object* parameter, SendMessageOptions options);
    void BroadcastMessage(System::String* methodName, System::Object* parameter)
    {
        BroadcastMessage(methodName, parameter, SendMessageOptions::RequireReceiver);
    }
    // Takes the same two steps to the full form, with a null parameter and RequireReceiver.
    void BroadcastMessage(System::String* methodName) { BroadcastMessage(methodName, nullptr); }
    void BroadcastMessage(System::String* methodName, SendMessageOptions options)
    {
        BroadcastMessage(methodName, nullptr, options);
    }

private:
    // Private helper of the forwarding methods; it never returns without a game object, which is
    // why it can answer a reference.
    GameObject& RequireGameObject();
};
} // namespace DerozEngine
