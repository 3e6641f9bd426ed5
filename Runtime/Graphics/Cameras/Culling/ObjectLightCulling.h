#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"

// Light-renderer pairs one job of the per-object light lists takes on.
constexpr uint32_t kObjectLightPairsPerJob = 500;

// The number of jobs for that many pairs: ceil(lights x renderers / 500),
// at least 1 when there is any pair, at most 16.
int CalculateObjectLightJobCount(uint32_t lightCount, uint32_t rendererCount);

struct ObjectLightCullingInput
{
    int renderPath;
    bool realtimeGIAvailable;
    bool bakedGIAvailable;
    // See ObjectLightListFilter; consulted only for deferred paths (2 and 3).
    ObjectLightListFilter filter;
    const VisibleNode* nodes;
    uint32_t nodeCount;
    const ActiveLight* lights;
    ActiveLightCounts lightCounts;
};

// Builds, per visible node, its lights sorted by importance (highest first;
// equal importances keep the active-light order) on jobs. outOffsets gets
// nodeCount + 1 entries; node i's records are outRecords[outOffsets[i] ..
// outOffsets[i + 1]). The outputs are written by the jobs' completion: read
// them only after the fence. Answers the number of jobs (0: nothing
// scheduled, outputs untouched).
int ScheduleObjectLightCulling(JobFence& outFence, const ObjectLightCullingInput& input,
                               dynamic_array<ObjectLightRecord>& outRecords, dynamic_array<int32_t>& outOffsets);
