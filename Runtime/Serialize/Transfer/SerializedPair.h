#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// A stored "pair": the fields "first" and "second".
template <class First, class Second>
struct SerializedPair
{
    First first{};
    Second second{};

    static const char* GetTypeString() { return CommonString::kPair; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, CommonString::kFirst);
        transfer.Transfer(second, CommonString::kSecond);
    }
};

// A stored "map": a count, then its pairs in key order. Held as an array of
// pairs; the owner keeps it sorted (a read leaves the stored order).
template <class Pair, MemoryLabel kLabel>
class SerializedMap : public std::vector<Pair, STLLabelAllocator<Pair, kLabel>>
{
};

template <class Pair, MemoryLabel kLabel>
struct SerializeTraits<SerializedMap<Pair, kLabel>> : SerializeTraitsForArray<SerializedMap<Pair, kLabel>>
{
    static const char* GetTypeString() { return CommonString::kMap; }
};
