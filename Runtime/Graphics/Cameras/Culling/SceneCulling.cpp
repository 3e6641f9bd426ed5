#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingFilters.h"
#include "Runtime/Graphics/Cameras/Culling/ObjectLightCulling.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"

// The order of a camera's scene cull (CullScene):
//  1. the scene cull jobs test the five input lists into the output lists;
//  2. the visible-node job waits for them and turns the output into nodes;
//  3. the lights are culled (the lighting subsystem's hook);
//  4. wait for the scene cull, 5. run the culling-finished callbacks (the
//     renderer scene flags visible renderers there);
//  6. wait for the visible-node job, 7. send "OnWillRenderObject",
//  8. hand the visible renderers to the per-type callbacks,
//  9. copy the fresh transform data into the nodes,
// 10. schedule the per-object light lists.

namespace
{
// The fewest entries one scene cull block and one visible-node block take.
constexpr int kSceneCullMinIndicesPerJob = 256;
constexpr int kVisibleNodeMinIndicesPerJob = 500;
// How many nodes ahead the transform copy asks for a renderer's data.
constexpr size_t kTransformPrefetchDistance = 4;

float NoLODFade(size_t, uint8_t, const uint8_t*, const float*)
{
    return 0.0f;
}

void NoLights(CullResults& results)
{
    std::memset(&results.lightCounts, 0, sizeof(results.lightCounts));
}

CullingLODFadeFunction s_LODFadeFunction = &NoLODFade;
CullLightsFunction s_CullLightsFunction = &NoLights;

// Runs a for-each inline when there is no job queue.
void ScheduleForEachOrRun(JobFence& fence, JobForEachFunc* function, void* userData, const uint32_t count,
                          JobCombineFunc* combine, const JobFence dependency)
{
    if (!JobQueueExists())
    {
        for (uint32_t i = 0; i < count; ++i)
            function(userData, i);
        if (combine != nullptr)
            combine(userData);
        return;
    }
    ScheduleJobForEachDepends(fence, function, userData, count, dependency, combine);
}

// --- Scene cull

struct SceneCullBlock
{
    int list;
    int begin;
    int end;
    int visibleCount;
};

struct SceneCullJobData
{
    const CullingParameters* parameters;
    const CullingLODData* lodData;
    size_t lodDataCount;
    CullingOutput* output;
    SceneCullBlock blocks[kCullingInputListCount * kMaxBlockRanges];
    int blockCount;
};

bool PassesLODMask(const SceneCullJobData& data, const RendererSceneEntry& entry)
{
    if (entry.lodMask == 0 || entry.lodGroupManager >= data.lodDataCount)
        return true;
    const CullingLODData& lod = data.lodData[entry.lodGroupManager];
    // Without LOD state for the group the renderer is not held back.
    if (lod.masks == nullptr || entry.lodGroupIndex >= lod.groupCount)
        return true;
    return (lod.masks[entry.lodGroupIndex] & entry.lodMask) != 0;
}

void SceneCullBlockJob(void* userData, const uint32_t blockIndex)
{
    SceneCullJobData& data = *static_cast<SceneCullJobData*>(userData);
    SceneCullBlock& block = data.blocks[blockIndex];
    const CullingParameters& parameters = *data.parameters;
    const CullingInputList& input = parameters.inputs[block.list];
    // Each block writes its own stretch of the output, from its first index.
    int32_t* const out = data.output->visible[block.list].indices + block.begin;

    int count = CullNodesByLayerAndMask(parameters, input.entries, block.begin, block.end, out);
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (PassesLODMask(data, input.entries[out[i]]))
            out[kept++] = out[i];
    }
    count = FilterListByPlanes(parameters, input.bounds, out, kept);
    block.visibleCount = FilterListByLayerDistance(parameters, input.entries, input.bounds, out, count);
}

void SceneCullCombineJob(void* userData)
{
    SceneCullJobData* const data = static_cast<SceneCullJobData*>(userData);
    for (IndexList& list : data->output->visible)
        list.size = 0;
    for (int b = 0; b < data->blockCount; ++b)
    {
        const SceneCullBlock& block = data->blocks[b];
        IndexList& list = data->output->visible[block.list];
        if (list.size != block.begin)
            std::memmove(list.indices + list.size, list.indices + block.begin,
                         sizeof(int32_t) * static_cast<size_t>(block.visibleCount));
        list.size += block.visibleCount;
    }
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}

void ScheduleSceneCull(const CullingParameters& parameters, CullResults& results)
{
    SceneCullJobData* const data = static_cast<SceneCullJobData*>(MallocWithLabel(
        sizeof(SceneCullJobData), alignof(SceneCullJobData), MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__));
    data->parameters = &parameters;
    data->lodData = results.lodData.data();
    data->lodDataCount = results.lodData.size();
    data->output = &results.output;
    data->blockCount = 0;
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        const CullingInputList& input = parameters.inputs[list];
        // Output lists too small for their input (not allocated) are left empty.
        const int count = std::min(input.count, results.output.visible[list].capacity);
        if (count <= 0 || input.entries == nullptr || input.bounds == nullptr)
            continue;
        BlockRange ranges[kMaxBlockRanges];
        const int rangeCount = ConfigureBlockRangesWithMinIndices(ranges, count, kSceneCullMinIndicesPerJob);
        for (int r = 0; r < rangeCount; ++r)
        {
            const int begin = static_cast<int>(ranges[r].startIndex);
            data->blocks[data->blockCount++] =
                SceneCullBlock{list, begin, begin + static_cast<int>(ranges[r].rangeSize), 0};
        }
    }
    if (data->blockCount == 0)
    {
        SceneCullCombineJob(data);
        return;
    }
    ScheduleForEachOrRun(results.sceneCullFence, &SceneCullBlockJob, data, static_cast<uint32_t>(data->blockCount),
                         &SceneCullCombineJob, JobFence());
}

// --- Visible nodes

struct VisibleNodeBlock
{
    int list;
    BlockRange range;
    dynamic_array<int32_t> collected{MemoryLabel::TempJobAlloc};
};

struct VisibleNodeJobData
{
    CullResults* results;
    const CullingParameters* parameters;
    bool typeHasCallbacks[kRendererTypeCount];
    uint32_t listOffsets[kCullingInputListCount];
    VisibleNodeBlock blocks[kCullingInputListCount * kMaxBlockRanges];
    int blockCount = 0;
};

void BuildVisibleNodesBlockJob(void* userData, const uint32_t blockIndex)
{
    VisibleNodeJobData& data = *static_cast<VisibleNodeJobData*>(userData);
    VisibleNodeBlock& block = data.blocks[blockIndex];
    const CullingInputList& input = data.parameters->inputs[block.list];
    const IndexList& visible = data.results->output.visible[block.list];
    VisibleNode* const nodes = data.results->visibleNodes.data() + data.listOffsets[block.list];
    const CullingLODData* const lodData = data.results->lodData.data();
    const size_t lodDataCount = data.results->lodData.size();

    const uint64_t end = block.range.startIndex + block.range.rangeSize;
    for (uint64_t k = block.range.startIndex; k < end; ++k)
    {
        const RendererSceneEntry& entry = input.entries[visible.indices[k]];
        const uint8_t kind = entry.renderer->GetRendererKind();
        if (entry.willRenderObject != 0 || (kind < kRendererTypeCount && data.typeHasCallbacks[kind]))
            block.collected.push_back(static_cast<int32_t>(k));

        VisibleNode& node = nodes[k];
        node.renderer = entry.renderer;
        node.lodFade = 0.0f;
        if (entry.lodMask != 0 && entry.lodGroupManager < lodDataCount)
        {
            const CullingLODData& lod = lodData[entry.lodGroupManager];
            if (lod.masks != nullptr && entry.lodGroupIndex < lod.groupCount)
                node.lodFade =
                    s_LODFadeFunction(entry.lodGroupIndex, static_cast<uint8_t>(entry.lodMask), lod.masks, lod.fades);
        }
    }
}

void BuildVisibleNodesJob(void* userData)
{
    VisibleNodeJobData* const data = static_cast<VisibleNodeJobData*>(userData);
    CullResults& results = *data->results;

    uint32_t total = 0;
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        data->listOffsets[list] = total;
        total += static_cast<uint32_t>(results.output.visible[list].size);
    }
    results.visibleNodes.resize_uninitialized(total);

    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        BlockRange ranges[kMaxBlockRanges];
        const int rangeCount =
            ConfigureBlockRangesWithMinIndices(ranges, results.output.visible[list].size, kVisibleNodeMinIndicesPerJob);
        for (int r = 0; r < rangeCount; ++r)
        {
            VisibleNodeBlock& block = data->blocks[data->blockCount++];
            block.list = list;
            block.range = ranges[r];
            block.collected.reserve(ranges[r].rangeSize);
        }
    }

    if (data->blockCount > 0)
    {
        JobFence fence;
        ScheduleForEachOrRun(fence, &BuildVisibleNodesBlockJob, data, static_cast<uint32_t>(data->blockCount), nullptr,
                             JobFence());
        SyncJobFence(fence);
    }

    // Gathered in list and block order, so the lists come out the same
    // whatever the number of workers.
    for (int b = 0; b < data->blockCount; ++b)
    {
        const VisibleNodeBlock& block = data->blocks[b];
        const CullingInputList& input = data->parameters->inputs[block.list];
        const IndexList& visible = results.output.visible[block.list];
        for (const int32_t k : block.collected)
        {
            const RendererSceneEntry& entry = input.entries[visible.indices[k]];
            if (entry.willRenderObject != 0)
                results.willRenderRenderers.push_back(entry.renderer);
            const uint8_t kind = entry.renderer->GetRendererKind();
            if (kind < kRendererTypeCount && data->typeHasCallbacks[kind])
                results.rendererTypeLists[kind].push_back(entry.renderer);
        }
    }

    data->~VisibleNodeJobData();
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}

void ScheduleVisibleNodeJob(const CullingParameters& parameters, CullResults& results)
{
    void* const memory = MallocWithLabel(sizeof(VisibleNodeJobData), alignof(VisibleNodeJobData),
                                         MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    VisibleNodeJobData* const data = new (memory) VisibleNodeJobData();
    data->results = &results;
    data->parameters = &parameters;
    // Read here, on the main thread, which alone changes the registry.
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    for (int type = 0; type < kRendererTypeCount; ++type)
        data->typeHasCallbacks[type] = registry.rendererTypeVisible[type].GetNumRegistered() != 0;

    if (!JobQueueExists())
    {
        BuildVisibleNodesJob(data);
        return;
    }
    ScheduleJobDepends(results.visibleNodeFence, &BuildVisibleNodesJob, data, results.sceneCullFence);
}

void SendWillRenderObject(CullResults& results)
{
    RendererScene* const scene = GetRendererScenePointer();
    if (scene != nullptr)
        scene->SetLocked(true);
    for (BaseRenderer* const renderer : results.willRenderRenderers)
        renderer->SendWillRenderObject();
    if (scene != nullptr)
        scene->SetLocked(false);
}
} // namespace

void SetCullingLODFadeFunction(const CullingLODFadeFunction function)
{
    s_LODFadeFunction = function != nullptr ? function : &NoLODFade;
}

void SetCullLightsFunction(const CullLightsFunction function)
{
    s_CullLightsFunction = function != nullptr ? function : &NoLights;
}

void CullScene(CullingParameters& parameters, Camera* const camera, CullResults& results)
{
    ScheduleSceneCull(parameters, results);
    ScheduleVisibleNodeJob(parameters, results);
    if (parameters.cullLights != 0)
        s_CullLightsFunction(results);

    SyncJobFence(results.sceneCullFence);
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    registry.sceneCullFinished.Invoke(results.output, static_cast<const CullingParameters&>(parameters));

    SyncJobFence(results.visibleNodeFence);
    SendWillRenderObject(results);

    if (camera != nullptr)
    {
        for (int type = 0; type < kRendererTypeCount; ++type)
        {
            dynamic_array<BaseRenderer*>& list = results.rendererTypeLists[type];
            if (!list.empty())
                registry.rendererTypeVisible[type].Invoke(list.data(), static_cast<int>(list.size()), *camera);
        }
    }

    // Renderers may have moved since the scene cull (scripts, callbacks).
    // Most are clean: their data is copied as it stands, the next renderer's
    // asked for a few nodes ahead.
    VisibleNode* const nodes = results.visibleNodes.data();
    const size_t nodeCount = results.visibleNodes.size();
    for (size_t k = 0; k < nodeCount; ++k)
    {
        if (k + kTransformPrefetchDistance < nodeCount)
            __builtin_prefetch(&nodes[k + kTransformPrefetchDistance].renderer->GetCachedTransformInfo());
        BaseRenderer* const renderer = nodes[k].renderer;
        nodes[k].transform = renderer->IsTransformInfoDirty() ? renderer->GetTransformInfoRefreshed()
                                                              : renderer->GetCachedTransformInfo();
    }

    if (parameters.cullLights != 0)
    {
        ObjectLightCullingInput input{};
        input.renderPath = parameters.renderPath;
        input.realtimeGIAvailable = parameters.realtimeGIAvailable != 0;
        input.bakedGIAvailable = parameters.bakedGIAvailable != 0;
        input.filter = parameters.lightListFilter;
        input.nodes = results.visibleNodes.data();
        input.nodeCount = static_cast<uint32_t>(results.visibleNodes.size());
        input.lights = results.activeLights.data();
        input.lightCounts = results.lightCounts;
        ScheduleObjectLightCulling(results.lightJobFence, input, results.objectLights, results.objectLightOffsets);
    }
}
