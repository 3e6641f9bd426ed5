/*
 * Pairs aligned, labelled allocation with construction, and destruction with freeing; both calls
 * must get the same label.
 */
#pragma once

#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

// Objects of the serialized-file machinery allocated under their owner's memory label.
template <class T, class... Arguments>
T* NewSerializeObject(const MemoryLabel label, Arguments&&... arguments)
{
    // At least 16-byte alignment: alignof 8 gives 16, alignof 32 stays 32.
    void* const memory = DEROZ_MALLOC_ALIGNED(label, sizeof(T), alignof(T) > 16 ? alignof(T) : 16);
    return ::new (memory) T(std::forward<Arguments>(arguments)...);
}

template <class T>
void DeleteSerializeObject(T* object, const MemoryLabel label)
{
    if (object == nullptr)
    {
        return;
    }
    object->~T();
    DEROZ_FREE(label, object);
}
