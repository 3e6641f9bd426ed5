/*
 * Supplies the fallbacks for block sources that have no contiguous memory or cannot combine a
 * direct read with a block read.
 */
#include "Runtime/Files/Streams/CacheReaderBase.h"

#include "Runtime/Core/Logging/LogMessage.h"

const void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

CacheReaderBase::DirectReadResult CacheReaderBase::DirectReadIntoEndBlock(void*, uint64_t, size_t)
{
    return DirectReadResult::kNotTaken;
}
