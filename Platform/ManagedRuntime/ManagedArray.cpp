/*
 * Creates one-dimensional arrays of any element class and checks indices against their length. The
 * array's class is read back from the hidden word that allocation wrote in front of the object.
 */
#include "Platform/ManagedRuntime/ManagedArray.h"

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace System
{
ManagedClass* Array::GetManagedClass() const
{
    return ManagedGetClassWord(this);
}

void Array::CheckIndex(const intptr_t index) const
{
    if (index < 0 || static_cast<uintptr_t>(index) >= m_Length)
        ThrowIndexOutOfRangeException();
}

Array* Array::New(ManagedClass* elementClass, const uintptr_t length)
{
    ManagedClass* const arrayClass = ManagedArrayClassOf(elementClass, 1);
    if (arrayClass == nullptr)
        return nullptr;
    const size_t elementSize = elementClass->GetElementSize();
    // Dividing keeps the test itself from wrapping: with 8-byte elements, a length of 2^61 would
    // make length * elementSize come out as 0. A zero element size skips the division.
    if (elementSize != 0 && length > (SIZE_MAX - kDataOffset - 16) / elementSize)
        return nullptr; // the size does not fit in memory
    const size_t size = kDataOffset + length * elementSize;
    void* const memory = ManagedAllocateWithClassWord(size, arrayClass, arrayClass->hasReferences);
    if (memory == nullptr)
        return nullptr;
    Array* const array = new (memory) Array();
    array->m_Length = length;
    return array;
}
} // namespace System
