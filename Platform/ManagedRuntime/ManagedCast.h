#pragma once

#include <type_traits>

#include "Platform/ManagedRuntime/ManagedCrossCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

// True when an object of class source may be used where target is expected:
// derivation, implemented interfaces, and arrays whose element classes do.
inline bool ManagedIsAssignableTo(const ManagedClass* source, const ManagedClass* target)
{
    if (ManagedClassIsSubclassOf(source, target, true))
        return true;
    if (source == nullptr || target == nullptr || !source->IsArray() || !target->IsArray() ||
        source->rank != target->rank)
        return false;
    if (source->elementClass->isValueType || target->elementClass->isValueType)
        return source->elementClass == target->elementClass;
    return ManagedClassIsSubclassOf(source->elementClass, target->elementClass, true);
}

// The managed cast (T) object: null stays null; an object of another class
// raises InvalidCastException. T is a managed reference type (pointer).
template <class T>
T ManagedCastChecked(System::Object* object)
{
    static_assert(std::is_pointer_v<T>, "casts are to managed reference types");
    if (object == nullptr)
        return nullptr;
    if (!ManagedIsAssignableTo(object->GetManagedClass(), ManagedClassOf<T>()))
        ThrowInvalidCastException(object->GetManagedClass(), ManagedClassOf<T>());
    using P = std::remove_pointer_t<T>;
    if constexpr (ManagedTypeDetail::IsArrayOf<P>::value)
        return reinterpret_cast<T>(object);
    else if constexpr (std::is_base_of_v<System::Object, P>)
        return static_cast<T>(object);
    else
        return ManagedCrossCast<T>(object);
}
