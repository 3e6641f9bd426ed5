#pragma once

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/PointerRegistry.h"
#include "Runtime/Core/Threads/Mutex.h"

// Takes every block from the system heap and registers it, so that it can
// answer whether it owns a pointer.
template <class LLAllocator>
class DerozDefaultAllocator : public BaseAllocator
{
public:
    explicit DerozDefaultAllocator(const char* name);

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;

private:
    // False (and nothing changed) for a pointer this allocator did not hand out.
    bool ReleaseLocked(void* pointer);

    PointerRegistry m_Registry;
    // Guards the counters and the registry; innermost: nothing is locked under it.
    mutable Mutex m_Mutex;
};

class LowLevelAllocator;
extern template class DerozDefaultAllocator<LowLevelAllocator>;
