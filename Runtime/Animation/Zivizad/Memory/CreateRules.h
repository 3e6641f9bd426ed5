#pragma once

#include <cstdint>
#include <new>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"
#include "Runtime/Core/Memory/AddressPoisoning.h"

// What every create and destroy operation of the animation runtime shares: records come
// from the allocator the caller passes, arrays are zero-filled before defaults are written,
// offset pointers are set last, and destroy frees nested records, then arrays, then the root.
namespace zivizad::memory
{
// Storage from an allocator that must not fail: a null block reports out of memory and
// stops the process, since no create operation can finish without it.
void* AllocateOrDie(Allocator& allocator, uint64_t size, uint64_t alignment);

// A zero-filled array of count elements; null for a count of 0 (nothing is allocated).
void* AllocateZeroedArray(Allocator& allocator, uint64_t count, uint64_t elementSize, uint64_t alignment);

// A zero-filled record, then default-constructed.
template <class T>
T* NewRecord(Allocator& allocator, const uint64_t alignment)
{
    return new (AllocateZeroedArray(allocator, 1, sizeof(T), alignment)) T();
}

template <class T>
void SetArray(uint32_t& countField, OffsetPtr<T>& valuesField, const uint32_t count, Allocator& allocator,
              const uint64_t alignment)
{
    countField = count;
    T* const values = static_cast<T*>(AllocateZeroedArray(allocator, count, sizeof(T), alignment));
    // Held through the offset pointer alone.
    ExemptFromLeakCheck(values);
    valuesField.Set(values);
}

template <class T>
void FreeArray(const OffsetPtr<T>& values, Allocator& allocator)
{
    if (!values.IsNull())
    {
        allocator.Free(values.Get());
    }
}
} // namespace zivizad::memory
