/*
 * Turns a compile-time type into a runtime search. Each lookup obtains the type object of T, calls
 * a non-generic search with it, and converts the answer. Single results get a strict cast, arrays
 * are cast as a whole or rebuilt element by element, and the plain component getter reads its
 * result from a stack record filled by the engine. Adding a component is the one lookup that uses
 * the soft cast. List forms convert nothing, because the engine fills the caller's list directly.
 */
#pragma once

// The type-parameterised forms of the engine API's lookups. Each instance has
// the same body: the non-generic search with the type object of T, then the
// result typed as T. Include this header where a generic form is called.

#include <cstdint>
#include <type_traits>

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngine
{
// The System.Type object of the managed class T.
template <class T>
System::Type* SystemTypeOf()
{
    // The class is looked up under T*, since managed objects are held by pointer.
    return ManagedClassGetSystemType(ManagedClassOf<T*>());
}

// Strict cast: null stays null, an instance of T or a subclass passes, any
// other object raises InvalidCastException naming both classes.
template <class T>
T* StrictCast(System::Object* object)
{
    return ManagedCastChecked<T*>(object);
}

// Tests the class of the array once and not each element. That suits the searches below, which ask
// for the search type as the array's element type; an array of another class raises, and null
// stays null.
template <class T>
System::ArrayOf<T*>* StrictArrayCast(System::Array* array)
{
    return ManagedCastChecked<System::ArrayOf<T*>*>(array);
}

// Soft cast: like the strict cast, but another class gives null.
template <class T>
T* SoftCast(System::Object* object)
{
    // Null is tested first, because the next test reads the object's class. Only an object that
    // passes reaches the checked cast, which therefore has no reason to raise.
    if (object == nullptr || !ManagedIsAssignableTo(ManagedObjectGetClass(object), ManagedClassOf<T*>()))
        return nullptr;
    // The checked cast is still needed after the test: for an interface T it also finds the right
    // address inside the object.
    return ManagedCastChecked<T*>(object);
}

// The fast getter's result record: the engine writes the result into the
// pointer-sized slot just before the address it is given.
template <class T>
struct CastHelper
{
    // Must stay directly before the next field. With 8-byte pointers this field is at offset 0 and
    // the next at 8; the engine is given the address at 8, steps back 8 bytes and writes here.
    T* t;
    // Only its address is used, as the mark one pointer past the result; its value is never read.
    intptr_t onePointerFurtherThanT;
};

// The fast getter writes the component's object. No managed type test for a
// class: the engine's lookup by type is the check. An interface sits
// elsewhere in the object than the object's own address, so it is reached
// through the cast.
template <class T, class Lookup>
T* FastComponentLookup(const Lookup& lookup)
{
    // Decided at compile time, so only the matching branch is built for a given T. The full
    // definition of T must be visible here, because std::is_base_of needs a complete class.
    if constexpr (std::is_base_of_v<System::Object, T>)
    {
        // The braces zero the record, so the result is null if the engine writes nothing.
        CastHelper<T> castHelper{};
        lookup(SystemTypeOf<T>(), &castHelper.onePointerFurtherThanT);
        return castHelper.t;
    }
    else
    {
        // The slot is typed as a plain object here, since what the engine writes is the object's
        // own address and not that of its interface part.
        CastHelper<System::Object> castHelper{};
        lookup(SystemTypeOf<T>(), &castHelper.onePointerFurtherThanT);
        // Null passes through the cast, so a missing component gives null for an interface too.
        return ManagedCastChecked<T*>(castHelper.t);
    }
}

// The argument check of the event system's typed calls: null or an instance
// of T passes; anything else raises ArgumentException.
template <class T>
void ThrowOnInvalidEventArgument(System::Object* argument)
{
    // The usual way out; the arrays and strings below are only built for a failing argument.
    if (argument == nullptr || ManagedIsAssignableTo(ManagedObjectGetClass(argument), ManagedClassOf<T*>()))
        return;
    // Two elements for the two placeholders' values: index 0 receives the class that was passed,
    // index 1 the class that was expected. Swapping them would reverse the meaning of the message.
    System::ArrayOf<System::Object*>* const args =
        System::ArrayOf<System::Object*>::From(System::Array::New(System::Object::s_Class, 2));
    args->Data()[0] = ManagedClassGetSystemType(ManagedObjectGetClass(argument));
    args->Data()[1] = SystemTypeOf<T>();
    System::String* const message =
        DerozString::Format(System::String::NewUtf8(ApiTexts::kEventArgumentTypeText), args);
    // The message must be set before the raise, since the raise is the last thing this function
    // does.
    System::ArgumentException* const exception = ManagedNew<System::ArgumentException>();
    exception->SetMessage(message);
    ManagedRaise(exception);
}

// Component.

template <class T>
T* Component::GetComponent()
{
    // The lambda adapts this class's own fast getter to the shared helper. It is called before the
    // helper returns, so holding this is enough.
    return FastComponentLookup<T>([this](System::Type* type, intptr_t* slotEnd)
                                  { GetComponentFastPath(type, slotEnd); });
}

template <class T>
T* Component::GetComponentInChildren()
{
    return GetComponentInChildren<T>(false);
}

template <class T>
T* Component::GetComponentInChildren(const bool includeInactive)
{
    // The inner call names no T, so it selects the non-generic search and does not call this
    // template again.
    return StrictCast<T>(GetComponentInChildren(SystemTypeOf<T>(), includeInactive));
}

template <class T>
T* Component::GetComponentInParent()
{
    return StrictCast<T>(GetComponentInParent(SystemTypeOf<T>()));
}

template <class T>
System::ArrayOf<T*>* Component::GetComponents()
{
    // Flags in order: array typed by T, not recursive, inactive included, not reversed; the final
    // null asks for a returned array and not a filled list.
    return StrictArrayCast<T>(GameObjectComponentsInternal(SystemTypeOf<T>(), true, false, true, false, nullptr));
}

template <class T>
void Component::GetComponents(System::Collections::Generic::List<T*>* results)
{
    // List is only declared here, so the compiler knows no conversion to Object. The cast passes
    // the same address on and checks nothing; T comes from the list's own type, which keeps list
    // and search type in step.
    GetComponentsForListInternal(SystemTypeOf<T>(), reinterpret_cast<System::Object*>(results));
}

template <class T>
System::ArrayOf<T*>* Component::GetComponentsInChildren()
{
    return GetComponentsInChildren<T>(false);
}

template <class T>
System::ArrayOf<T*>* Component::GetComponentsInChildren(const bool includeInactive)
{
    // Recursive and not reversed, so the search goes to the children.
    return StrictArrayCast<T>(
        GameObjectComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false, nullptr));
}

template <class T>
void Component::GetComponentsInChildren(System::Collections::Generic::List<T*>* results)
{
    GetComponentsInChildren<T>(false, results);
}

template <class T>
void Component::GetComponentsInChildren(const bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    // The same flags as the array form, but with a list given. The returned array is ignored
    // because the results are read from the list.
    GameObjectComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false,
                                 reinterpret_cast<System::Object*>(results));
}

template <class T>
System::ArrayOf<T*>* Component::GetComponentsInParent()
{
    return GetComponentsInParent<T>(false);
}

template <class T>
System::ArrayOf<T*>* Component::GetComponentsInParent(const bool includeInactive)
{
    // The fifth argument, reverse, is the only difference from the search in the children.
    return StrictArrayCast<T>(
        GameObjectComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true, nullptr));
}

template <class T>
void Component::GetComponentsInParent(const bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    GameObjectComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true,
                                 reinterpret_cast<System::Object*>(results));
}

// GameObject.

template <class T>
T* GameObject::GetComponent()
{
    // The same helper as for a component, but bound to the game object's own engine function.
    return FastComponentLookup<T>([this](System::Type* type, intptr_t* slotEnd)
                                  { GetComponentFastPath(type, slotEnd); });
}

template <class T>
T* GameObject::GetComponentInChildren()
{
    return GetComponentInChildren<T>(false);
}

template <class T>
T* GameObject::GetComponentInChildren(const bool includeInactive)
{
    return StrictCast<T>(GetComponentInChildren(SystemTypeOf<T>(), includeInactive));
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponents()
{
    // Calls the internal search directly, because the non-generic GetComponents passes false for
    // the first flag and accepts only component elements. With true the array is typed by T, which
    // may also be an interface.
    return StrictArrayCast<T>(GetComponentsInternal(SystemTypeOf<T>(), true, false, true, false, nullptr));
}

template <class T>
void GameObject::GetComponents(System::Collections::Generic::List<T*>* results)
{
    GetComponentsInternal(SystemTypeOf<T>(), true, false, true, false, reinterpret_cast<System::Object*>(results));
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponentsInChildren()
{
    return GetComponentsInChildren<T>(false);
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponentsInChildren(const bool includeInactive)
{
    return StrictArrayCast<T>(GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false, nullptr));
}

template <class T>
void GameObject::GetComponentsInChildren(const bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    // The list replaces the return value; an array answer, if there is one, is dropped.
    GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, false,
                          reinterpret_cast<System::Object*>(results));
}

template <class T>
System::ArrayOf<T*>* GameObject::GetComponentsInParent(const bool includeInactive)
{
    // Both recursive and reverse are true, which makes this the search in the parents.
    return StrictArrayCast<T>(GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true, nullptr));
}

template <class T>
void GameObject::GetComponentsInParent(const bool includeInactive, System::Collections::Generic::List<T*>* results)
{
    GetComponentsInternal(SystemTypeOf<T>(), true, true, includeInactive, true,
                          reinterpret_cast<System::Object*>(results));
}

template <class T>
T* GameObject::AddComponent()
{
    // Null can mean that the engine answered null or that it answered an object of another class.
    // In the second case nothing is undone here, so null does not prove that no component was
    // added.
    return SoftCast<T>(AddComponent(SystemTypeOf<T>()));
}

// Resources, ScriptableObject, Object.

template <class T>
System::ArrayOf<T*>* Resources::ConvertObjects(System::ArrayOf<DerozEngine::Object*>* rawObjects)
{
    // Null stays null, which keeps it distinct from an empty input, for which a new array of
    // length 0 is returned.
    if (rawObjects == nullptr)
        return nullptr;
    const int32_t count = rawObjects->Length();
    // A new array is needed because the elements of the raw one are typed as Object, so casting it
    // as a whole to an array of T could fail even when every element fits.
    System::ArrayOf<T*>* const objects = System::ArrayOf<T*>::From(System::Array::New(ManagedClassOf<T*>(), count));
    // Each element is cast strictly and null elements stay null. With three objects of which the
    // second is of another class, the loop raises at index 1 and the caller receives no array at
    // all.
    for (int32_t index = 0; index < count; ++index)
        objects->Data()[index] = StrictCast<T>(rawObjects->Data()[index]);
    return objects;
}

template <class T>
T* Resources::Load(System::String* path)
{
    // The search is already limited by type; the strict cast turns an answer of another class into
    // an exception, so null here means that the engine answered null.
    return StrictCast<T>(Load(path, SystemTypeOf<T>()));
}

template <class T>
System::ArrayOf<T*>* Resources::LoadAll(System::String* path)
{
    // The non-generic call returns an array of Object, so it is rebuilt and not cast as the
    // component arrays are.
    return ConvertObjects<T>(LoadAll(path, SystemTypeOf<T>()));
}

template <class T>
T* ScriptableObject::CreateInstance()
{
    return StrictCast<T>(CreateInstance(SystemTypeOf<T>()));
}

template <class T>
T* Object::FindObjectOfType()
{
    // The strict cast keeps a null answer null, so callers must still test the result.
    return StrictCast<T>(FindObjectOfType(SystemTypeOf<T>()));
}

template <class T>
System::ArrayOf<T*>* Object::FindObjectsOfType()
{
    // Borrows the conversion from Resources, so null arrays, null elements and wrong classes are
    // treated as they are in LoadAll.
    return Resources::ConvertObjects<T>(FindObjectsOfType(SystemTypeOf<T>()));
}
} // namespace DerozEngine
