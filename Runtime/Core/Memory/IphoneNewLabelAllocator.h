#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/PointerRegistry.h"
#include "Runtime/Core/Threads/Mutex.h"

// The plain system heap behind label NewDelete. It keeps no counters; it
// registers its blocks so that ownership is answered without asking the C
// heap about memory it may not have handed out.
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;

private:
    PointerRegistry m_Registry;
    // Guards the registry; innermost: nothing is locked under it.
    mutable Mutex m_Mutex;
};
