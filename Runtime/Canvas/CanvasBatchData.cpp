#include "Runtime/Canvas/CanvasBatchData.h"

#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Jobs/JobSystem.h"

namespace UI
{

CanvasBatchData::CanvasBatchData() : batchJobFence(), bounds(EmptyMinMaxAABB())
{
}

void CanvasBatchData::Clear()
{
    if (batchJobFence.HasGroup())
        SyncJobFence(batchJobFence);
    bounds = EmptyMinMaxAABB();
}

} // namespace UI
