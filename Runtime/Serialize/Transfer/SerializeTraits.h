#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

// How a type is walked by the transfer kinds. Class types declare DECLARE_SERIALIZE
// (their type-tree name and a Transfer member template) and list their fields in it.
#define DECLARE_SERIALIZE(TypeName)                                                                                    \
    static const char* GetTypeString()                                                                                 \
    {                                                                                                                  \
        return #TypeName;                                                                                              \
    }                                                                                                                  \
    template <class TransferFunction>                                                                                  \
    void Transfer(TransferFunction& transfer);

#define TRANSFER(field) transfer.Transfer(field, #field)

template <class T>
struct SerializeTraits
{
    static const char* GetTypeString() { return T::GetTypeString(); }
    static constexpr bool kIsBasicType = false;
    // The converting read accepts any stored type name for containers and pointers.
    static constexpr bool kAnyTypeInConvertingRead = false;
    // Class types have no kMinimumByteSize: MinimumSerializedSize derives it
    // from their fields. Other traits give the lower bound of the bytes one
    // value takes in a stream, which bounds counts read from data.

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

template <class T>
struct SerializeTraitsForBasicType
{
    static constexpr bool kIsBasicType = true;
    static constexpr bool kAnyTypeInConvertingRead = false;
    static constexpr size_t kMinimumByteSize = sizeof(T);

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define DEROZ_BASIC_SERIALIZE_TRAITS(Type, Name)                                                                       \
    template <>                                                                                                        \
    struct SerializeTraits<Type> : SerializeTraitsForBasicType<Type>                                                   \
    {                                                                                                                  \
        static const char* GetTypeString() { return CommonString::Name; }                                              \
    };

DEROZ_BASIC_SERIALIZE_TRAITS(bool, kBool)
DEROZ_BASIC_SERIALIZE_TRAITS(char, kChar)
DEROZ_BASIC_SERIALIZE_TRAITS(int8_t, kSInt8)
DEROZ_BASIC_SERIALIZE_TRAITS(uint8_t, kUInt8)
DEROZ_BASIC_SERIALIZE_TRAITS(int16_t, kSInt16)
DEROZ_BASIC_SERIALIZE_TRAITS(uint16_t, kUInt16)
DEROZ_BASIC_SERIALIZE_TRAITS(int32_t, kInt)
DEROZ_BASIC_SERIALIZE_TRAITS(uint32_t, kUnsignedInt)
DEROZ_BASIC_SERIALIZE_TRAITS(int64_t, kSInt64)
DEROZ_BASIC_SERIALIZE_TRAITS(uint64_t, kUInt64)
DEROZ_BASIC_SERIALIZE_TRAITS(float, kFloat)
DEROZ_BASIC_SERIALIZE_TRAITS(double, kDouble)

#undef DEROZ_BASIC_SERIALIZE_TRAITS

// Arrays: a count, then the elements as fields named "data". Any container with
// value_type, size(), resize() and iteration can use these traits.
template <class Container>
struct SerializeTraitsForArray
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kAnyTypeInConvertingRead = true;
    static constexpr size_t kMinimumByteSize = 4;

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

// Strings: an array of "char" flagged hidden, aligned after the characters.
template <class String>
struct SerializeTraitsForString
{
    static const char* GetTypeString() { return CommonString::kString; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kAnyTypeInConvertingRead = true;
    static constexpr size_t kMinimumByteSize = 4;

    template <class TransferFunction>
    static void Transfer(String& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data, kMetaFlagHidden);
        transfer.Align();
    }
};

// Persistent pointers: the pointer's Transfer calls transfer.TransferPPtr(instanceID)
// inside its field; the converting read accepts any stored pointer type name.
template <class Pointer>
struct SerializeTraitsForPPtr
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kAnyTypeInConvertingRead = true;
    static constexpr size_t kMinimumByteSize = 12;

    template <class TransferFunction>
    static void Transfer(Pointer& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// std::vector stays transferable for labelled vectors of elements that need
// constructors (SerializedMap) and std::string for the data builder, which is
// a tool and not engine code.
template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeTraitsForArray<std::vector<T, Allocator>>
{
    static const char* GetTypeString() { return CommonString::kVector; }
};

template <class T, size_t kAlignment>
struct SerializeTraits<dynamic_array<T, kAlignment>> : SerializeTraitsForArray<dynamic_array<T, kAlignment>>
{
    static const char* GetTypeString() { return CommonString::kVector; }
};

template <>
struct SerializeTraits<std::string> : SerializeTraitsForString<std::string>
{
};

template <MemoryLabel kLabel>
struct SerializeTraits<LabelledString<kLabel>> : SerializeTraitsForString<LabelledString<kLabel>>
{
};

// Sizes an array for a read; new elements are value-initialised.
template <class Container>
void ResizeArrayForRead(Container& data, const size_t count)
{
    if constexpr (requires { data.resize_initialized(count); })
    {
        data.resize_initialized(count);
    }
    else
    {
        data.resize(count);
    }
}

// Arrays whose storage can carry a memory label get the transfer's label before a
// read sizes them, when they have no storage yet.
template <class Container, class Label>
void PrepareArrayForRead(Container& data, const Label label)
{
    if constexpr (requires { data.set_memory_label(label); })
    {
        if (data.capacity() == 0)
        {
            data.set_memory_label(label);
        }
    }
}
