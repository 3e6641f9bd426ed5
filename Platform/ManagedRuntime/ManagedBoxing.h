#pragma once

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

// Boxing for managed C++ code, as managed code boxes and unboxes values of a
// registered value type.

// A new box holding the value; an exhausted heap raises OutOfMemoryException.
template <class T>
System::Object* ManagedBox(T value)
{
    System::Object* const box = ManagedValueBox(ManagedClassOf<T>(), &value);
    if (box == nullptr)
        ThrowOutOfMemoryException();
    return box;
}

// The boxed value: null raises NullReferenceException, a box of another type
// InvalidCastException.
template <class T>
T ManagedUnbox(System::Object* object)
{
    if (object == nullptr)
        ThrowNullReferenceException();
    ManagedClass* const target = ManagedClassOf<T>();
    if (object->GetManagedClass() != target)
        ThrowInvalidCastException(object->GetManagedClass(), target);
    return *static_cast<T*>(ManagedValueUnbox(object));
}

// The boxed value when the object is a box of T.
template <class T>
bool ManagedTryUnbox(System::Object* object, T& value)
{
    if (object == nullptr || object->GetManagedClass() != ManagedClassOf<T>())
        return false;
    value = *static_cast<T*>(ManagedValueUnbox(object));
    return true;
}
