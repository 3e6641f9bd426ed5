/*
 * Builds the per-node light lists in two stages: block jobs test each light against their own
 * stretch of nodes, then one combine step joins the blocks' results into the caller's arrays. One
 * heap-allocated job data object carries the input, the blocks and the output pointers through
 * both stages, and the combine step frees it. Blocks write only their own records and their own
 * slice of the offsets, so they need no locking. The node and light arrays are read in place and
 * must stay alive and unchanged until the work has finished.
 */
#include "Runtime/Graphics/Cameras/Culling/ObjectLightCulling.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

namespace
{
constexpr size_t kReservedLightsPerObject = 5;
// Lightmap indices from this value up count as not lightmapped.
constexpr uint16_t kFirstUnlightmappedIndex = 0xFFFE;

// Offsets here count from the block's own first record; the combine step rebases them.
struct ObjectLightBlock
{
    BlockRange range;
    dynamic_array<ObjectLightRecord> records{MemoryLabel::TempJobAlloc};
    int32_t* offsets; // the block's slice of ObjectLightJobData::offsets
};

struct ObjectLightJobData
{
    ObjectLightCullingInput input;
    dynamic_array<uint8_t> needsLights{MemoryLabel::TempJobAlloc};
    dynamic_array<int32_t> offsets{MemoryLabel::TempJobAlloc};
    ObjectLightBlock blocks[kMaxBlockRanges];
    int blockCount = 0;
    dynamic_array<ObjectLightRecord>* outRecords = nullptr;
    dynamic_array<int32_t>* outOffsets = nullptr;
};

bool SpotLightTouches(const ActiveLight& light, const VisibleNode& node)
{
    // The cheap world box test comes first, so most of the matrix work is spent on near candidates
    // only.
    if (!IntersectAABBAABB(node.transform.worldAABB, light.boundingBox))
        return false;
    const SharedLightData& data = *light.lightData;
    Matrix4x4f projection;
    // The near plane scales with the range but stays at least 1e-4: range 100 gives 1e-3, range 1
    // gives 1e-4.
    projection.SetPerspectiveCotan(data.cotanHalfSpotAngle, std::max(data.range * 1e-5f, 1e-4f), data.range);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f projectionFlip, lightFromObject, objectToClip;
    MultiplyMatrices4x4(projection, flip, projectionFlip);
    MultiplyMatrices4x4(data.worldToLocal, node.transform.worldMatrix, lightFromObject);
    MultiplyMatrices4x4(projectionFlip, lightFromObject, objectToClip);
    // Planes taken from the object-to-clip matrix lie in object space, so the renderer's local box
    // is tested directly, without the slack a world box gains under rotation.
    Plane planes[6];
    ExtractProjectionPlanes(objectToClip, planes);
    return IntersectAABBFrustum(node.transform.localAABB, planes);
}

bool PointLightTouches(const ActiveLight& light, const VisibleNode& node)
{
    // The world box rejects cheaply; the second test uses the untransformed box with its matrix,
    // because the world box of a rotated object is larger than the object.
    return IntersectAABBSphere(light.boundingSphere, node.transform.worldAABB) &&
           IntersectTransformedAABBSphere(node.transform.localAABB, node.transform.worldMatrix,
                                          node.transform.transformType, light.boundingSphere);
}

// Falloff is 1 at the light, 1/7.25 at half the range and 1/26 at the full range. Distance is
// measured to the centre of the node's box, so a large renderer that is touched only at its edge
// can score below 1/26. The render mode bias is added after the falloff and does not fade with
// distance.
float LightImportance(const ActiveLight& light, const int group, const VisibleNode& node)
{
    const SharedLightData& data = *light.lightData;
    float factor;
    if (group == kActiveLightGroupDirectional)
    {
        factor = data.shadowType != 0 ? 16.0f : 1.0f;
    }
    else
    {
        const float distanceSquared = SqrMagnitude(node.transform.worldAABB.m_Center - data.worldPosition);
        const float rangeSquared = data.range * data.range;
        // A zero range gives factor 0 instead of a division by zero.
        factor = rangeSquared > 0.0f ? 1.0f / (25.0f * distanceSquared / rangeSquared + 1.0f) : 0.0f;
    }
    return light.brightness * factor + LightImportanceBias(data.renderMode);
}

void AddObjectLights(const ObjectLightJobData& data, const VisibleNode& node, dynamic_array<ObjectLightRecord>& out)
{
    const BaseRenderer& renderer = *node.renderer;
    const uint32_t layerMask = renderer.GetLayerMask();
    const bool lightmapped = renderer.GetLightmapIndex() < kFirstUnlightmappedIndex;
    // Whether a renderer takes its lighting from GI data is the lighting
    // subsystem's to say; until then unlightmapped renderers take every light.
    const bool takesAllLights = !lightmapped;

    // Earlier nodes of the block already have records in out; only those from here on are sorted.
    const size_t first = out.size();
    // Runs on across the groups, which lie one after another in the light array: counts 2 and 3
    // give indices 0-1 and 2-4. Records store this index, so skipped lights still count.
    uint32_t lightIndex = 0;
    for (int group = 0; group < kActiveLightGroupCount; ++group)
    {
        const uint64_t groupEnd = lightIndex + data.input.lightCounts.counts[group];
        for (; lightIndex < groupEnd; ++lightIndex)
        {
            const ActiveLight& light = data.input.lights[lightIndex];
            if (light.lightData == nullptr || (light.cullingMask & layerMask) == 0)
                continue;
            if (!takesAllLights && light.bakedState == 1)
                continue;
            // Groups without a shape test, the directional one among them, reach every node that
            // passes the masks.
            bool touches = true;
            if (group == kActiveLightGroupSpot || group == kActiveLightGroupSecondSpot)
                touches = SpotLightTouches(light, node);
            else if (group == kActiveLightGroupPoint || group == kActiveLightGroupSecondPoint)
                touches = PointLightTouches(light, node);
            if (touches)
                out.push_back(ObjectLightRecord{static_cast<int32_t>(lightIndex), LightImportance(light, group, node)});
        }
    }

    // Stable: equal importances keep the light order, whatever the job split.
    std::stable_sort(out.begin() + first, out.end(),
                     [](const ObjectLightRecord& a, const ObjectLightRecord& b)
                     { return a.importance > b.importance; });
}

void BuildObjectLightList(void* userData, const uint32_t blockIndex)
{
    const ObjectLightJobData& data = *static_cast<const ObjectLightJobData*>(userData);
    ObjectLightBlock& block = const_cast<ObjectLightJobData&>(data).blocks[blockIndex];
    const uint32_t start = static_cast<uint32_t>(block.range.startIndex);
    for (uint32_t i = 0; i < block.range.rangeSize; ++i)
    {
        // Written before the skip, so a node without lights gets an empty range: nodes with 2, 0
        // and 3 records get offsets 0, 2, 2.
        block.offsets[i] = static_cast<int32_t>(block.records.size());
        if (data.needsLights[start + i] == 0)
            continue;
        AddObjectLights(data, data.input.nodes[start + i], block.records);
    }
}

void CombineObjectLightLists(void* userData)
{
    ObjectLightJobData* const data = static_cast<ObjectLightJobData*>(userData);
    size_t total = 0;
    for (int b = 0; b < data->blockCount; ++b)
        total += data->blocks[b].records.size();

    dynamic_array<ObjectLightRecord>& records = *data->outRecords;
    dynamic_array<int32_t>& offsets = *data->outOffsets;
    records.clear();
    records.reserve(total);
    offsets.resize_uninitialized(data->input.nodeCount + 1);
    for (int b = 0; b < data->blockCount; ++b)
    {
        ObjectLightBlock& block = data->blocks[b];
        // Taken before this block's records are appended: after a block of 5 records, offsets 0
        // and 2 become 5 and 7.
        const int32_t base = static_cast<int32_t>(records.size());
        for (uint64_t i = 0; i < block.range.rangeSize; ++i)
            offsets[block.range.startIndex + i] = block.offsets[i] + base;
        records.insert(records.end(), block.records.begin(), block.records.end());
    }
    // The closing entry gives the last node its end.
    offsets[data->input.nodeCount] = static_cast<int32_t>(total);

    // The object was made with placement new, so its destructor must run by hand to release its
    // arrays before the memory goes.
    data->~ObjectLightJobData();
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}
} // namespace

int CalculateObjectLightJobCount(const uint32_t lightCount, const uint32_t rendererCount)
{
    // Widened before multiplying, since the product can exceed 32 bits.
    const uint64_t pairs = static_cast<uint64_t>(lightCount) * rendererCount;
    if (pairs == 0)
        return 0;
    const uint64_t jobs = (pairs + kObjectLightPairsPerJob - 1) / kObjectLightPairsPerJob;
    // Blocks split the renderers, so more jobs than renderers are useless: 1000 lights and 2
    // renderers make 4 jobs by pairs, cut to 2.
    return static_cast<int>(std::min<uint64_t>({jobs, rendererCount, static_cast<uint64_t>(kMaxBlockRanges)}));
}

int ScheduleObjectLightCulling(JobFence& outFence, const ObjectLightCullingInput& input,
                               dynamic_array<ObjectLightRecord>& outRecords, dynamic_array<int32_t>& outOffsets)
{
    const uint32_t lightCount = static_cast<uint32_t>(input.lightCounts.GetTotal());
    const int jobCount = CalculateObjectLightJobCount(lightCount, input.nodeCount);
    if (jobCount == 0)
        return 0;

    void* const memory = MallocWithLabel(sizeof(ObjectLightJobData), alignof(ObjectLightJobData),
                                         MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    ObjectLightJobData* const data = new (memory) ObjectLightJobData();
    data->input = input;
    data->outRecords = &outRecords;
    data->outOffsets = &outOffsets;

    // Forward paths light everything; deferred paths only what they cannot draw.
    data->needsLights.resize_initialized(input.nodeCount, 1);
    // The filter runs here on the calling thread, so the jobs read only its stored answers.
    if (input.renderPath >= 2 && input.filter != nullptr)
    {
        for (uint32_t i = 0; i < input.nodeCount; ++i)
            data->needsLights[i] = input.filter(*input.nodes[i].renderer, input.renderPath) ? 1 : 0;
    }

    BlockRange ranges[kMaxBlockRanges];
    data->blockCount = ConfigureBlockRanges(ranges, static_cast<int>(input.nodeCount), jobCount);
    // Sized before the blocks take pointers into it; a later resize could leave them dangling.
    data->offsets.resize_uninitialized(input.nodeCount);
    for (int b = 0; b < data->blockCount; ++b)
    {
        ObjectLightBlock& block = data->blocks[b];
        block.range = ranges[b];
        block.offsets = data->offsets.data() + ranges[b].startIndex;
        block.records.reserve(kReservedLightsPerObject * ranges[b].rangeSize);
    }

    // Copied because the combine step frees data, possibly before this function returns.
    const int blockCount = data->blockCount;
    // Without a job queue everything runs here, and the outputs are ready on return with outFence
    // untouched.
    if (!JobQueueExists())
    {
        for (int b = 0; b < blockCount; ++b)
            BuildObjectLightList(data, static_cast<uint32_t>(b));
        CombineObjectLightLists(data);
        return blockCount;
    }
    ScheduleJobForEach(outFence, &BuildObjectLightList, data, static_cast<uint32_t>(blockCount),
                       &CombineObjectLightLists);
    return blockCount;
}
