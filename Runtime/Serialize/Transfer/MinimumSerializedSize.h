#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// The fewest bytes one T takes in a stream, at least 1: the traits' own bound
// for basic values, containers, strings and pointers; for a class type the
// bound of its type tree, built once per type. A count read from data is
// bounded by the bytes left divided by it before anything is allocated.
template <class T>
size_t MinimumSerializedSize()
{
    if constexpr (requires { SerializeTraits<T>::kMinimumByteSize; })
    {
        return SerializeTraits<T>::kMinimumByteSize;
    }
    else
    {
        static_assert(std::is_default_constructible_v<T>, "elements read from data are default-constructed");
        static const size_t bytes = []
        {
            T value{};
            TypeTree tree;
            TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone);
            transfer.Transfer(value, CommonString::kData);
            return static_cast<size_t>(MinimumStoredByteSize(tree.Root()));
        }();
        return bytes;
    }
}
