#include <algorithm>
#include <cstring>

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
//  2. the lights are culled (the lighting subsystem's hook);
//  3. wait for the scene cull, 4. run the culling-finished callbacks (the
//     renderer scene flags visible renderers there);
//  5. the visible-node jobs turn the output into nodes with the clean
//     renderers' transform data; the dirty ones are refreshed after them;
//  6. send "OnWillRenderObject", 7. hand the visible renderers to the
//     per-type callbacks; after any callback the transform data are copied
//     again;
//  8. schedule the per-object light lists.
// The calling thread runs its share of the jobs while it waits for them.

namespace
{
// The fewest entries one scene cull block takes, and the most blocks of one
// list: the for-each's threads claim blocks one at a time, so a small block
// costs a shared increment and lets threads that start late end together.
constexpr int kSceneCullMinIndicesPerJob = 256;
constexpr int kSceneCullMaxBlocksPerList = 64;
// How many nodes ahead the node build asks for an entry, and the transform
// copy for a renderer's data: a renderer's lines come from another core's
// cache or memory, slower than the copy of a few nodes.
constexpr int32_t kEntryPrefetchDistance = 16;
constexpr int32_t kTransformPrefetchDistance = 8;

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
    SceneCullBlock blocks[kCullingInputListCount * kSceneCullMaxBlocksPerList];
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

    int count =
        CullNodesByLayerAndMaskIf(parameters, input.entries, block.begin, block.end, out,
                                  [&data](const RendererSceneEntry& entry) { return PassesLODMask(data, entry); });
    count = FilterListByPlanes(parameters, input.bounds, out, count);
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
    const bool workers = JobQueueExists() && GetJobQueueWorkerThreadCount() > 0;
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        const CullingInputList& input = parameters.inputs[list];
        // Output lists too small for their input (not allocated) are left empty.
        const int count = std::min(input.count, results.output.visible[list].capacity);
        if (count <= 0 || input.entries == nullptr || input.bounds == nullptr)
            continue;
        const int wanted = workers ? std::min(kSceneCullMaxBlocksPerList,
                                              (count + kSceneCullMinIndicesPerJob - 1) / kSceneCullMinIndicesPerJob)
                                   : 1;
        BlockRange ranges[kSceneCullMaxBlocksPerList];
        const int rangeCount = ConfigureBlockRanges(ranges, count, wanted);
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

// The nodes of all lists, split into blocks of at least this many nodes and
// at most this many blocks when workers run them.
constexpr int32_t kVisibleNodeMinNodesPerBlock = 128;
constexpr uint32_t kVisibleNodeMaxBlocks = 64;

struct VisibleNodeBlock
{
    int collectedCount;
    int dirtyCount;
};

// The visible-node jobs run while the calling thread only helps with them,
// so they read the renderers in place: a clean renderer's transform data are
// copied there, a dirty one's node is refreshed afterwards on that thread.
struct VisibleNodeJobData
{
    CullResults* results;
    const CullingParameters* parameters;
    bool typeHasCallbacks[kRendererTypeCount];
    bool anyTypeHasCallbacks;
    // False: the nodes stand, only their transform data are copied again.
    bool buildNodes;
    // The first node of each list; the last entry is the node count.
    int32_t listOffsets[kCullingInputListCount + 1];
    // Per node: a block's collected and dirty nodes, from its first node on.
    dynamic_array<int32_t> collected{MemoryLabel::TempJobAlloc};
    dynamic_array<int32_t> dirty{MemoryLabel::TempJobAlloc};
    VisibleNodeBlock blocks[kVisibleNodeMaxBlocks];
    uint32_t blockCount;
};

int32_t BlockStart(const VisibleNodeJobData& data, const uint32_t block)
{
    const int64_t total = data.listOffsets[kCullingInputListCount];
    return static_cast<int32_t>(total * block / data.blockCount);
}

// Copies a clean renderer's transform data into its node; a dirty one's node
// index is listed for the refresh. Answers the new dirty count.
int CopyCleanTransform(VisibleNode& node, const int32_t n, int32_t* const dirty, int dirtyCount)
{
    const BaseRenderer* const renderer = node.renderer;
    if (renderer->IsTransformInfoDirty())
        dirty[dirtyCount++] = n;
    else
        node.transform = renderer->GetCachedTransformInfo();
    return dirtyCount;
}

void CopyCleanTransforms(VisibleNode* const nodes, const int32_t begin, const int32_t end, int32_t* const dirty,
                         int& dirtyCount)
{
    int count = dirtyCount;
    for (int32_t n = begin; n < end; ++n)
    {
        if (n + kTransformPrefetchDistance < end)
            nodes[n + kTransformPrefetchDistance].renderer->PrefetchTransformInfo();
        count = CopyCleanTransform(nodes[n], n, dirty, count);
    }
    dirtyCount = count;
}

// Makes the nodes of one list's stretch and copies their clean transform
// data in the same pass, with the entries and renderers ahead fetched early.
void BuildListNodes(VisibleNodeJobData& data, const int list, const int32_t begin, const int32_t end,
                    int32_t* const collected, int& collectedCount, int32_t* const dirty, int& dirtyCount)
{
    const CullingInputList& input = data.parameters->inputs[list];
    const int32_t* const visible = data.results->output.visible[list].indices - data.listOffsets[list];
    VisibleNode* const nodes = data.results->visibleNodes.data();
    const CullingLODData* const lodData = data.results->lodData.data();
    const size_t lodDataCount = data.results->lodData.size();
    int collectedSoFar = collectedCount;
    int dirtySoFar = dirtyCount;
    for (int32_t n = begin; n < end; ++n)
    {
        if (n + kEntryPrefetchDistance < end)
            __builtin_prefetch(&input.entries[visible[n + kEntryPrefetchDistance]]);
        if (n + kTransformPrefetchDistance < end)
            input.entries[visible[n + kTransformPrefetchDistance]].renderer->PrefetchTransformInfo();

        const RendererSceneEntry& entry = input.entries[visible[n]];
        if (entry.willRenderObject != 0)
            collected[collectedSoFar++] = n;
        else if (data.anyTypeHasCallbacks)
        {
            const uint8_t kind = entry.renderer->GetRendererKind();
            if (kind < kRendererTypeCount && data.typeHasCallbacks[kind])
                collected[collectedSoFar++] = n;
        }

        VisibleNode& node = nodes[n];
        node.renderer = entry.renderer;
        node.lodFade = 0.0f;
        if (entry.lodMask != 0 && entry.lodGroupManager < lodDataCount)
        {
            const CullingLODData& lod = lodData[entry.lodGroupManager];
            if (lod.masks != nullptr && entry.lodGroupIndex < lod.groupCount)
                node.lodFade =
                    s_LODFadeFunction(entry.lodGroupIndex, static_cast<uint8_t>(entry.lodMask), lod.masks, lod.fades);
        }
        dirtySoFar = CopyCleanTransform(node, n, dirty, dirtySoFar);
    }
    collectedCount = collectedSoFar;
    dirtyCount = dirtySoFar;
}

void BuildVisibleNodesBlockJob(void* userData, const uint32_t blockIndex)
{
    VisibleNodeJobData& data = *static_cast<VisibleNodeJobData*>(userData);
    VisibleNodeBlock& block = data.blocks[blockIndex];
    const int32_t begin = BlockStart(data, blockIndex);
    const int32_t end = BlockStart(data, blockIndex + 1);
    int32_t* const dirty = data.dirty.data() + begin;
    int dirtyCount = 0;
    if (data.buildNodes)
    {
        int collectedCount = 0;
        for (int list = 0; list < kCullingInputListCount; ++list)
        {
            const int32_t listBegin = std::max(begin, data.listOffsets[list]);
            const int32_t listEnd = std::min(end, data.listOffsets[list + 1]);
            if (listBegin < listEnd)
                BuildListNodes(data, list, listBegin, listEnd, data.collected.data() + begin, collectedCount, dirty,
                               dirtyCount);
        }
        block.collectedCount = collectedCount;
    }
    else
        CopyCleanTransforms(data.results->visibleNodes.data(), begin, end, dirty, dirtyCount);
    block.dirtyCount = dirtyCount;
}

void PrepareVisibleNodeBlocks(VisibleNodeJobData& data)
{
    CullResults& results = *data.results;
    int32_t total = 0;
    for (int list = 0; list < kCullingInputListCount; ++list)
    {
        data.listOffsets[list] = total;
        total += results.output.visible[list].size;
    }
    data.listOffsets[kCullingInputListCount] = total;
    results.visibleNodes.resize_uninitialized(static_cast<size_t>(total));
    data.collected.resize_uninitialized(static_cast<size_t>(total));
    data.dirty.resize_uninitialized(static_cast<size_t>(total));
    const bool workers = JobQueueExists() && GetJobQueueWorkerThreadCount() > 0;
    const uint32_t bySize =
        static_cast<uint32_t>((total + kVisibleNodeMinNodesPerBlock - 1) / kVisibleNodeMinNodesPerBlock);
    data.blockCount = total == 0 ? 0 : workers ? std::min(kVisibleNodeMaxBlocks, bySize) : 1;
}

// Runs the blocks, the calling thread taking its share, then refreshes the
// dirty renderers' nodes on this thread.
void RunVisibleNodeBlocks(VisibleNodeJobData& data)
{
    if (data.blockCount == 0)
        return;
    JobFence fence;
    ScheduleForEachOrRun(fence, &BuildVisibleNodesBlockJob, &data, data.blockCount, nullptr, JobFence());
    SyncJobFence(fence);

    VisibleNode* const nodes = data.results->visibleNodes.data();
    for (uint32_t b = 0; b < data.blockCount; ++b)
    {
        const int32_t* const dirty = data.dirty.data() + BlockStart(data, b);
        for (int i = 0; i < data.blocks[b].dirtyCount; ++i)
        {
            VisibleNode& node = nodes[dirty[i]];
            node.transform = node.renderer->GetTransformInfoRefreshed();
        }
    }
}

// Gathered in node order, so the lists come out the same whatever the number
// of workers.
void GatherCallbackRenderers(const VisibleNodeJobData& data)
{
    CullResults& results = *data.results;
    int list = 0;
    for (uint32_t b = 0; b < data.blockCount; ++b)
    {
        const int32_t* const collected = data.collected.data() + BlockStart(data, b);
        for (int i = 0; i < data.blocks[b].collectedCount; ++i)
        {
            const int32_t n = collected[i];
            while (n >= data.listOffsets[list + 1])
                ++list;
            const RendererSceneEntry& entry =
                data.parameters->inputs[list].entries[results.output.visible[list].indices[n - data.listOffsets[list]]];
            if (entry.willRenderObject != 0)
                results.willRenderRenderers.push_back(entry.renderer);
            const uint8_t kind = entry.renderer->GetRendererKind();
            if (kind < kRendererTypeCount && data.typeHasCallbacks[kind])
                results.rendererTypeLists[kind].push_back(entry.renderer);
        }
    }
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
    if (parameters.cullLights != 0)
        s_CullLightsFunction(results);

    SyncJobFence(results.sceneCullFence);
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    registry.sceneCullFinished.Invoke(results.output, static_cast<const CullingParameters&>(parameters));

    VisibleNodeJobData data;
    data.results = &results;
    data.parameters = &parameters;
    data.buildNodes = true;
    data.anyTypeHasCallbacks = false;
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        data.typeHasCallbacks[type] = registry.rendererTypeVisible[type].GetNumRegistered() != 0;
        data.anyTypeHasCallbacks |= data.typeHasCallbacks[type];
    }
    PrepareVisibleNodeBlocks(data);
    RunVisibleNodeBlocks(data);
    GatherCallbackRenderers(data);

    SendWillRenderObject(results);
    bool calledBack = !results.willRenderRenderers.empty();
    if (camera != nullptr)
    {
        for (int type = 0; type < kRendererTypeCount; ++type)
        {
            dynamic_array<BaseRenderer*>& list = results.rendererTypeLists[type];
            if (list.empty())
                continue;
            registry.rendererTypeVisible[type].Invoke(list.data(), static_cast<int>(list.size()), *camera);
            calledBack = true;
        }
    }
    // The callbacks may have moved renderers: their data are copied again.
    if (calledBack)
    {
        data.buildNodes = false;
        RunVisibleNodeBlocks(data);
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
