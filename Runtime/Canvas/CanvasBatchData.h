#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"

namespace UI
{

// What a canvas's batch jobs produce and the fence of the job chain that
// produces it. The element list is read by those jobs: everything that
// changes it waits on the fence first.
struct CanvasBatchData
{
    CanvasBatchData();

    // Waits for the job chain and drops the batches.
    void Clear();

    JobFence batchJobFence;
    // Bounds of the canvas's own batches in root-canvas space; empty while there are none.
    MinMaxAABB bounds;
};

} // namespace UI
