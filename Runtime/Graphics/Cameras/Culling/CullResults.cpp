/*
 * Allocates, links and releases what one camera's cull produces: visible index lists, active
 * lights, shadow caster entries and the fences of the jobs involved. The input lists have to be in
 * the parameters before the visible lists are allocated, since their counts set the capacities.
 * Shadow caster entries are appended for a range of lights and linked back to them. Destruction
 * waits for the fences first, then frees the lists and drops the light references.
 */
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

IndexList AllocateIndexList(const int32_t capacity)
{
    IndexList list{nullptr, 0, std::max(capacity, 0)};
    if (list.capacity > 0)
        list.indices = static_cast<int32_t*>(
            DEROZ_MALLOC_ALIGNED(MemoryLabel::TempAlloc, sizeof(int32_t) * static_cast<size_t>(list.capacity), 16));
    // Null indices go with capacity 0 even after a failed allocation, so a writer that respects
    // the capacity never touches a null array. A requested capacity of -3 becomes 0 and allocates
    // nothing.
    if (list.indices == nullptr)
        list.capacity = 0;
    return list;
}

void FreeIndexList(IndexList& list)
{
    if (list.indices != nullptr)
        DEROZ_FREE(MemoryLabel::TempAlloc, list.indices);
    // Back to the empty state, so freeing the same list again does nothing.
    list = IndexList{nullptr, 0, 0};
}

void AllocateIndexLists(IndexList lists[kCullingInputListCount], const int32_t counts[kCullingInputListCount])
{
    for (int i = 0; i < kCullingInputListCount; ++i)
    {
        // Reads the old pointer, so the lists have to be initialised before the first call; the
        // CullResults constructor zeroes its own.
        FreeIndexList(lists[i]);
        lists[i] = AllocateIndexList(counts[i]);
    }
}

void CullingParameters::SetCullingPlanes(const Plane* const planes, const int count)
{
    // 12 planes become 10, and -1 becomes 0. The grouped form is rebuilt below from the stored
    // planes, so writing cullingPlanes directly would leave it stale.
    cullingPlaneCount = std::clamp(count, 0, kMaxPlanes);
    for (int i = 0; i < cullingPlaneCount; ++i)
        cullingPlanes[i] = planes[i];
    optimizedPlaneCount = PrepareOptimizedPlanes(cullingPlanes, cullingPlaneCount, optimizedPlanes);
}

CullResults::CullResults()
    : occlusionQuery(-1), visibleNodes(MemoryLabel::TempJobAlloc), willRenderRenderers(MemoryLabel::TempJobAlloc),
      activeLights(MemoryLabel::TempAlloc), objectLights(MemoryLabel::TempJobAlloc),
      objectLightOffsets(MemoryLabel::TempJobAlloc), shadowCasterEntries(MemoryLabel::TempAlloc), requestValue(0),
      lodData(MemoryLabel::TempAlloc), lightVisibility(MemoryLabel::TempAlloc), replacementShader(nullptr),
      replacementTag(-1), valid(0), shadowCullState(nullptr), destroyShadowCullState(nullptr)
{
    std::memset(&output, 0, sizeof(output));
    std::memset(&lightCounts, 0, sizeof(lightCounts));
    std::memset(&parameters, 0, sizeof(parameters));
    for (dynamic_array<BaseRenderer*>& list : rendererTypeLists)
        list.set_memory_label(MemoryLabel::TempJobAlloc);
}

CullResults::~CullResults()
{
    // Whoever filled the record syncs before destroying it; a record
    // destroyed early must not free what running jobs still write.
    SyncJobs();
    // IndexList has no destructor, so these arrays and those of the shadow caster entries have to
    // be freed by hand.
    for (IndexList& list : output.visible)
        FreeIndexList(list);
    for (ShadowCasterCullEntry& entry : shadowCasterEntries)
    {
        for (IndexList& list : entry.casters)
            FreeIndexList(list);
    }
    for (const ActiveLight& light : activeLights)
    {
        if (light.lightData != nullptr)
            light.lightData->Release();
    }
    if (shadowCullState != nullptr && destroyShadowCullState != nullptr)
        destroyShadowCullState(shadowCullState);
}

void CullResults::AllocateOcclusionList(const void* const occlusionData)
{
    // Wipes the light counts as well, so this has to come before they are filled.
    std::memset(&lightCounts, 0, sizeof(lightCounts));
    // No occlusion interface is registered: data never come, no query is made.
    (void)occlusionData;
    occlusionQuery = -1;
    output.useOcclusion = 0;
}

void CullResults::AllocateVisibleLists()
{
    int32_t counts[kCullingInputListCount];
    for (int i = 0; i < kCullingInputListCount; ++i)
        counts[i] = parameters.inputs[i].count;
    AllocateIndexLists(output.visible, counts);
}

void CullResults::SyncJobs()
{
    SyncJobFence(sceneCullFence);
    SyncJobFence(sceneCullFinishFence);
    SyncJobFence(lightJobFence);
    SyncJobFence(lastFence);
    for (ShadowCasterCullEntry& entry : shadowCasterEntries)
        SyncJobFence(entry.fence);
}

void CullResults::AddShadowCasterEntries(const int first, const int last)
{
    const int end = std::min(last, static_cast<int>(activeLights.size()));
    // The range is half open and clipped to the lights present: first = -2 starts at 0.
    for (int i = std::max(first, 0); i < end; ++i)
    {
        ActiveLight& light = activeLights[static_cast<size_t>(i)];
        light.shadowCasterEntry = nullptr;
        if (light.isRelevant == 0 || light.isRelevantDeferred == 0 || light.lightData == nullptr ||
            light.lightData->shadowType == 0)
            continue;
        ShadowCasterCullEntry& entry = shadowCasterEntries.push_back();
        // Zeroing leaves the caster lists null, so the destructor can free them even if nothing
        // was ever culled for the entry.
        std::memset(static_cast<void*>(&entry), 0, sizeof(entry));
        entry.lightIndex = i;
        entry.occlusionQuery = -1;
    }
    // Lights point at their entries once the array has stopped growing.
    for (size_t e = 0; e < shadowCasterEntries.size(); ++e)
    {
        // Relinks entries of earlier calls too, since push_back may have moved them; entry
        // pointers held elsewhere go stale the same way. If only lights 1 and 3 qualify, entries 0
        // and 1 carry lightIndex 1 and 3.
        ShadowCasterCullEntry& entry = shadowCasterEntries[e];
        activeLights[static_cast<size_t>(entry.lightIndex)].shadowCasterEntry = &entry;
    }
}
