#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Core/Handles/ThreadSharedObject.h"

// The reference-counted record a weak pointer and its target share. Users
// derive from it and add the target pointer; the target points back at the
// record. Allocate with `new (label) Derived(label)`: deleting the record, or
// the last Release, frees it with the label it stores.
class WeakPtrSharedData : public ThreadSharedObject
{
public:
    explicit WeakPtrSharedData(const MemoryLabel label) : m_Label(label) {}
    ~WeakPtrSharedData() override = default;

    MemoryLabel GetMemoryLabel() const { return m_Label; }
    void Release() { ThreadSharedObject::Release(m_Label); }

    static void* operator new(const size_t size, const MemoryLabel label)
    {
        return MallocWithLabel(size, alignof(std::max_align_t), label, 0, __FILE__, __LINE__);
    }
    static void operator delete(void* pointer, const MemoryLabel label) { FreeWithLabel(pointer, label); }
    static void operator delete(WeakPtrSharedData* record, std::destroying_delete_t)
    {
        const MemoryLabel label = record->m_Label;
        record->~WeakPtrSharedData();
        FreeWithLabel(record, label);
    }

private:
    MemoryLabel m_Label;
};
