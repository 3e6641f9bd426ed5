#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// Where data kept outside the serialized object lies: a byte range of a resource file.
struct StreamingInfo
{
    uint32_t offset = 0;
    uint32_t size = 0;
    EngineString path;

    DECLARE_SERIALIZE(StreamingInfo)
};

template <class TransferFunction>
void StreamingInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(offset);
    TRANSFER(size);
    TRANSFER(path);
}
