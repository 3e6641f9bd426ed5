#include "Platform/GIKit/GIKit.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace GIKit
{
void* Allocate(const size_t size)
{
    return DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, size, 16);
}

void Free(void* const memory)
{
    if (memory != nullptr)
        DEROZ_FREE(MemoryLabel::GI, memory);
}

bool FixUpClusterAlbedo(ClusterAlbedoWorkspaceMaterialData& record)
{
    record.finished = true;
    return true;
}

bool CheckVisibilityData(PrecomputedVisibilityData& record)
{
    record.checked = true;
    return true;
}

void FreeRecord(PrecomputedVisibilityData* const record)
{
    if (record == nullptr)
        return;
    Free(record->data);
    record->~PrecomputedVisibilityData();
    Free(record);
}
} // namespace GIKit
