/*
 * Supplies the logged null answer for sinks without one contiguous memory block.
 */
#include "Runtime/Files/Streams/CacheWriterBase.h"

#include "Runtime/Core/Logging/LogMessage.h"

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}
