// The memory manager's out-of-memory report, which the animation create operations name.
// Allocation never fails in the fuzz targets (the stub heap aborts first, a chained
// allocator's failure is seen by its caller), so none of this is ever reached.
#include <cstdlib>

#include "Runtime/Core/Memory/MemoryManager.h"

constinit MemoryManager* MemoryManagerInstance::g_Manager = nullptr;

MemoryManager& MemoryManagerInstance::Create()
{
    std::abort();
}

void MemoryManager::OutOfMemoryError(size_t, size_t, MemoryLabel, int, const char*)
{
    std::abort();
}
