#pragma once

#include <type_traits>

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

// The transfer kinds that rebuild a texture from stored data.
template <class TransferFunction>
constexpr bool kIsTextureReadKind = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                    std::is_same_v<TransferFunction, SwappedBinaryReadTransfer> ||
                                    std::is_same_v<TransferFunction, TypeTreeReadTransfer>;

// Whether the stored data is in the other byte order.
template <class TransferFunction>
bool IsSwappedTexelReadKind(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
        return true;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        return (transfer.GetFlags() & kTransferOptionSwapBytes) != 0;
    else
        return false;
}
