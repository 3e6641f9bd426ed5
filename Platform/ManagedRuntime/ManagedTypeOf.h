/*
 * Gives each C++ type a static descriptor, its branch chosen at compile time from the type's form.
 * A descriptor stores a type code, a by-ref flag and the address of a getter for the class, not
 * the class itself, so it may be built before the class is registered. Arrays and by-ref types are
 * built from the descriptor of their element or target type.
 */
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// Maps C++ types of managed code to managed type descriptors:
// System::Object* -> object, System::String* -> string, ArrayOf<T>* -> T[],
// other managed class pointers -> class, registered structs and enums -> value
// type, primitives -> their codes, void* -> IntPtr, other pointers -> by-ref.

ManagedClass* ManagedArrayClassOf(ManagedClass* elementClass, int rank);

// Class of a value type, enum or primitive; set when it is registered.
template <class T>
inline ManagedClass* g_ManagedValueClass = nullptr;

// Declared ahead because ArrayClassOf needs the descriptor of an element type, while TypeOf in
// turn takes the address of ArrayClassOf.
template <class T>
const ManagedType* TypeOf();

namespace ManagedTypeDetail
{
template <class T>
struct IsArrayOf : std::false_type
{
};
template <class T>
struct IsArrayOf<System::ArrayOf<T>> : std::true_type
{
    using Element = T;
};

template <class T>
ManagedClass* ClassSlotOf()
{
    // Read at each call, so a descriptor made earlier sees the class as soon as s_Class is set.
    return T::s_Class;
}

template <class T>
ManagedClass* ValueClassOf()
{
    return g_ManagedValueClass<T>;
}

template <class T>
ManagedClass* ArrayClassOf()
{
    // For ArrayOf<int32_t> this asks for the array class of rank 1 over the class of int32_t;
    // nested arrays recurse through TypeOf.
    return ManagedArrayClassOf(TypeOf<typename IsArrayOf<T>::Element>()->GetClass(), 1);
}

template <class T>
constexpr uint8_t PrimitiveCode()
{
    // The matches are exact: an enum over int32_t gets kManagedTypeValueType, not kManagedTypeI4,
    // and so does a plain char.
    if constexpr (std::is_same_v<T, bool>)
        return kManagedTypeBoolean;
    else if constexpr (std::is_same_v<T, char16_t>)
        return kManagedTypeChar;
    else if constexpr (std::is_same_v<T, int8_t>)
        return kManagedTypeI1;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return kManagedTypeU1;
    else if constexpr (std::is_same_v<T, int16_t>)
        return kManagedTypeI2;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return kManagedTypeU2;
    else if constexpr (std::is_same_v<T, int32_t>)
        return kManagedTypeI4;
    else if constexpr (std::is_same_v<T, uint32_t>)
        return kManagedTypeU4;
    else if constexpr (std::is_same_v<T, int64_t>)
        return kManagedTypeI8;
    else if constexpr (std::is_same_v<T, uint64_t>)
        return kManagedTypeU8;
    else if constexpr (std::is_same_v<T, float>)
        return kManagedTypeR4;
    else if constexpr (std::is_same_v<T, double>)
        return kManagedTypeR8;
    else
        return kManagedTypeValueType;
}
} // namespace ManagedTypeDetail

// Every distinct T has its own static, so TypeOf<int32_t> and TypeOf<const int32_t> have equal
// contents at different addresses; compare the contents, not the pointers.
template <class T>
const ManagedType* TypeOf()
{
    using namespace ManagedTypeDetail;
    using U = std::remove_cv_t<std::remove_reference_t<T>>;
    // Tests T because U has already lost its reference.
    if constexpr (std::is_reference_v<T>)
    {
        // A C++ reference parameter is a managed by-ref parameter.
        static const ManagedType type{TypeOf<U>()->typeCode, true, TypeOf<U>()->getClass};
        return &type;
    }
    else if constexpr (std::is_void_v<U>)
    {
        static const ManagedType type{kManagedTypeVoid, false, &ValueClassOf<void>};
        return &type;
    }
    else if constexpr (std::is_pointer_v<U>)
    {
        using P = std::remove_cv_t<std::remove_pointer_t<U>>;
        // The order matters: String and Object also satisfy the base-class test further down and
        // would get kManagedTypeClass there.
        if constexpr (std::is_void_v<P>)
        {
            static const ManagedType type{kManagedTypeI, false, &ValueClassOf<void*>};
            return &type;
        }
        else if constexpr (std::is_same_v<P, System::String>)
        {
            static const ManagedType type{kManagedTypeString, false, &ClassSlotOf<P>};
            return &type;
        }
        else if constexpr (std::is_same_v<P, System::Object>)
        {
            static const ManagedType type{kManagedTypeObject, false, &ClassSlotOf<P>};
            return &type;
        }
        else if constexpr (IsArrayOf<P>::value)
        {
            static const ManagedType type{kManagedTypeSzArray, false, &ArrayClassOf<P>};
            return &type;
        }
        else if constexpr (std::is_base_of_v<System::Object, P> || std::is_polymorphic_v<P>)
        {
            // The polymorphic test admits interfaces, which need not derive from Object; P must
            // still have an s_Class.
            static const ManagedType type{kManagedTypeClass, false, &ClassSlotOf<P>};
            return &type;
        }
        else
        {
            // int32_t* thus gets the same contents as int32_t&: kManagedTypeI4 with the by-ref
            // flag set.
            static const ManagedType type{TypeOf<P>()->typeCode, true, TypeOf<P>()->getClass};
            return &type;
        }
    }
    else
    {
        static const ManagedType type{PrimitiveCode<U>(), false, &ValueClassOf<U>};
        return &type;
    }
}

template <class T>
ManagedClass* ManagedClassOf()
{
    return TypeOf<T>()->GetClass();
}
