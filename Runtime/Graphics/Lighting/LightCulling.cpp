/*
 * Tests the gathered lights against the camera's culling planes and appends one ActiveLight per
 * accepted light, in groups: directional, visible spot, visible point, fading spot, fading point.
 * CullGatheredLights drives it: directional lights go in untested, local lights are classified in
 * blocks that may run as jobs, a combine step packs the blocks' results, and AddLocalLightRecords
 * turns them into records. The job data holds only pointers to the caller's parameters, lights and
 * output, so these must stay in place until the fence is synced. Each record holds a reference to
 * its light's shared data.
 */
#include "Runtime/Graphics/Lighting/LightCulling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A block writes its visible and fading lights into the shared scratch
// arrays from its range's start on; the combine step gathers them.
struct LightCullBlock
{
    BlockRange range;
    int32_t visibleCount;
    int32_t fadingCount;
};

// The three scratch arrays lie behind this record in the same allocation and have one slot per
// local light. Entry n of fades belongs to entry n of fading.
struct LightCullJobData
{
    const CullingParameters* parameters;
    const GatheredLights* lights;
    LightCullOutput* output;
    int32_t* visible;
    int32_t* fading;
    float* fades;
    LightCullBlock blocks[kMaxBlockRanges];
    int blockCount;
};

// How far the centre lies outside the planes: the negative distance closest
// to zero, negated; 0 inside every plane.
float DistanceOutside(const CullingParameters& parameters, const Vector3f& center)
{
    float outside = 0.0f;
    bool found = false;
    for (int p = 0; p < parameters.cullingPlaneCount; ++p)
    {
        const float distance = parameters.cullingPlanes[p].GetDistanceToPoint(center);
        // Distances of 3, -5 and -2 give 2. The first outside plane is taken through the found
        // flag, since no positive distance could be smaller than the starting 0.
        if (distance < 0.0f && (!found || -distance < outside))
        {
            outside = -distance;
            found = true;
        }
    }
    return outside;
}

// A block writes only to its own counts, its own range of the scratch arrays and the rectangles of
// its own lights. The blocks can therefore run at the same time without locks.
void CullLightBlock(void* const userData, const uint32_t blockIndex)
{
    const LightCullJobData& data = *static_cast<const LightCullJobData*>(userData);
    LightCullBlock& block = const_cast<LightCullJobData&>(data).blocks[blockIndex];
    const CullingParameters& parameters = *data.parameters;
    const Sphere* const spheres = data.lights->spheres.data();
    SharedLightData* const* const local = data.lights->local.data();
    LightScreenRectangle* const rects = data.output->rects.data();
    const size_t begin = size_t(block.range.startIndex);
    const size_t end = begin + size_t(block.range.rangeSize);
    int32_t* visible = data.visible + begin;
    int32_t* fading = data.fading + begin;
    float* fades = data.fades + begin;
    size_t i = begin;
    // Sorts a light by its distance d outside the planes. With radius 10, d = 4 is visible, d = 15
    // is fading with weight 1 - 5 / 10 = 0.5, and d = 20 is dropped. A radius of 0 passes neither
    // test.
    const auto classify = [&](const size_t index, const float d)
    {
        LightScreenRectangle& rect = rects[index];
        // The rectangles were sized without initialisation, so the flag has to be written for
        // dropped and fading lights as well.
        rect.valid = 0;
        const float r = spheres[index].radius;
        if (r > d)
        {
            *visible++ = int32_t(index);
            rect.valid = LightScreenRect(parameters, *local[index], rect.rect) ? 1 : 0;
        }
        else if (d < 2.0f * r)
        {
            *fading++ = int32_t(index);
            *fades++ = 1.0f - (d - r) / r;
        }
    };
#if defined(__SSE2__)
    // Four centres at once through DistanceOutside's steps, lane by lane.
    static_assert(sizeof(Sphere) == 16 && sizeof(Plane) == 16, "spheres and planes load as four floats");
    const int planeCount = parameters.cullingPlaneCount;
    // A block of 10 lights runs two rounds here and leaves two lights to the scalar loop below.
    for (; i + 4 <= end; i += 4)
    {
        // Each load takes a centre and the radius behind it. The transpose turns four spheres into
        // one register each of x, y and z; the radii end up in w, which the plane test does not
        // need.
        __m128 x = _mm_loadu_ps(&spheres[i].center.x);
        __m128 y = _mm_loadu_ps(&spheres[i + 1].center.x);
        __m128 z = _mm_loadu_ps(&spheres[i + 2].center.x);
        __m128 w = _mm_loadu_ps(&spheres[i + 3].center.x);
        _MM_TRANSPOSE4_PS(x, y, z, w);
        __m128 nearest = _mm_set1_ps(0.0f);
        __m128 found = _mm_setzero_ps();
        for (int p = 0; p < planeCount; ++p)
        {
            const Plane& plane = parameters.cullingPlanes[p];
            const __m128 distance = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(plane.normal.x), x),
                                                                     _mm_mul_ps(_mm_set1_ps(plane.normal.y), y)),
                                                          _mm_mul_ps(_mm_set1_ps(plane.normal.z), z)),
                                               _mm_set1_ps(plane.d));
            const __m128 outside = _mm_cmplt_ps(distance, _mm_setzero_ps());
            const __m128 negated = _mm_sub_ps(_mm_setzero_ps(), distance);
            // A lane's first outside plane sets it; later ones keep the smaller.
            const __m128 take =
                _mm_and_ps(outside, _mm_or_ps(_mm_andnot_ps(found, outside), _mm_cmplt_ps(negated, nearest)));
            // Selects per lane without a branch: lanes in the mask take the new distance, the
            // others keep their old one.
            nearest = _mm_or_ps(_mm_and_ps(take, negated), _mm_andnot_ps(take, nearest));
            found = _mm_or_ps(found, outside);
        }
        alignas(16) float d[4];
        _mm_store_ps(d, nearest);
        // The lanes go on in index order, so the lists come out in the same order as from the
        // scalar loop.
        for (int lane = 0; lane < 4; ++lane)
            classify(i + size_t(lane), d[lane]);
    }
#endif
    for (; i < end; ++i)
        classify(i, DistanceOutside(parameters, spheres[i].center));
    // The write pointers started at the block's first slot, so their distance from it is the
    // number of entries.
    block.visibleCount = int32_t(visible - (data.visible + begin));
    block.fadingCount = int32_t(fading - (data.fading + begin));
}

// Packs the used front part of each block's range into one array, in block order. Counts of 2, 0
// and 3 give five entries without gaps. Fading and fades are gathered with the same count member,
// which keeps them matched.
template <class T>
void GatherBlocks(const LightCullJobData& data, const T* const scratch, const int32_t LightCullBlock::*count,
                  dynamic_array<T>& out)
{
    size_t total = 0;
    for (int b = 0; b < data.blockCount; ++b)
        total += size_t(data.blocks[b].*count);
    out.resize_uninitialized(total);
    if (total == 0)
        return;
    T* write = out.data();
    for (int b = 0; b < data.blockCount; ++b)
    {
        const LightCullBlock& block = data.blocks[b];
        std::memcpy(write, scratch + block.range.startIndex, sizeof(T) * size_t(block.*count));
        write += block.*count;
    }
}

void CombineLightBlocks(void* const userData)
{
    LightCullJobData* const data = static_cast<LightCullJobData*>(userData);
    LightCullOutput& output = *data->output;
    GatherBlocks(*data, data->visible, &LightCullBlock::visibleCount, output.visible);
    GatherBlocks(*data, data->fading, &LightCullBlock::fadingCount, output.fading);
    GatherBlocks(*data, data->fades, &LightCullBlock::fadingCount, output.fades);
    // This frees the scratch arrays too, as they share the allocation, so it has to come after the
    // last gather.
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}

// A convex polygon of at most 8 points after one clip.
struct Polygon
{
    // Cutting a convex polygon with one plane adds at most one point, so the quads used here grow
    // to five at most.
    Vector3f points[8];
    int count = 0;
};

// Keeps the part of the polygon where normal . x >= offset.
Polygon ClipPolygon(const Polygon& polygon, const Vector3f& normal, const float offset)
{
    Polygon out;
    for (int i = 0; i < polygon.count; ++i)
    {
        const Vector3f& a = polygon.points[i];
        const Vector3f& b = polygon.points[(i + 1) % polygon.count];
        const float da = Dot(normal, a) - offset;
        const float db = Dot(normal, b) - offset;
        if (da >= 0.0f)
            out.points[out.count++] = a;
        // An edge whose ends lie on different sides adds its crossing point. With da = 3 and db =
        // -1 that is 3 / 4 of the way from a to b. The sides differ, so da - db cannot be zero.
        if ((da >= 0.0f) != (db >= 0.0f))
            out.points[out.count++] = a + (b - a) * (da / (da - db));
    }
    return out;
}

struct ClipBox
{
    // The box starts inside out, so the first point sets all four limits, and a box that never got
    // a point is recognised by its maximum lying below its minimum.
    float minX = kInfinity;
    float minY = kInfinity;
    float maxX = -kInfinity;
    float maxY = -kInfinity;

    void Add(const Matrix4x4f& worldToClip, const Vector3f& p)
    {
        const float x = worldToClip.Get(0, 0) * p.x + worldToClip.Get(0, 1) * p.y + worldToClip.Get(0, 2) * p.z +
                        worldToClip.Get(0, 3);
        const float y = worldToClip.Get(1, 0) * p.x + worldToClip.Get(1, 1) * p.y + worldToClip.Get(1, 2) * p.z +
                        worldToClip.Get(1, 3);
        const float w = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z +
                        worldToClip.Get(3, 3);
        // A point with w at or below zero is not in front of the eye; dividing by w would mirror
        // it or give no finite result.
        if (w <= 0.0f)
            return;
        // The rectangle lies on the viewport.
        const float cx = std::clamp(x / w, -1.0f, 1.0f);
        const float cy = std::clamp(y / w, -1.0f, 1.0f);
        minX = std::min(minX, cx);
        minY = std::min(minY, cy);
        maxX = std::max(maxX, cx);
        maxY = std::max(maxY, cy);
    }
};

// The box as (x, y, width, height) in viewport units; false when empty.
bool FinishScreenRect(const ClipBox& box, float rect[4])
{
    if (!(box.maxX >= box.minX))
    {
        std::memset(rect, 0, sizeof(float) * 4);
        return false;
    }
    // Maps -1..1 to 0..1: limits of -0.5 and 0.5 give a start of 0.25 and a width of 0.5.
    rect[0] = (box.minX + 1.0f) * 0.5f;
    rect[1] = (box.minY + 1.0f) * 0.5f;
    rect[2] = (box.maxX - box.minX) * 0.5f;
    rect[3] = (box.maxY - box.minY) * 0.5f;
    // One non-zero side is enough here; AddLocalLightRecords later asks for both.
    return box.maxX > box.minX || box.maxY > box.minY;
}

// The pyramid of a spot light: apex, then the four far corners.
void SpotPyramid(const SharedLightData& light, Vector3f points[5])
{
    const Vector3f position = light.worldPosition;
    const Vector3f forward = light.localToWorld.GetAxisZ();
    const Vector3f right = light.localToWorld.GetAxisX();
    const Vector3f up = light.localToWorld.GetAxisY();
    // This is the range times the tangent of the half angle: range 10 with a cotangent of 1 gives
    // 10, so the far face is 20 wide.
    const float side = light.cotanHalfSpotAngle != 0.0f ? light.range / light.cotanHalfSpotAngle : 0.0f;
    const Vector3f far = position + forward * light.range;
    points[0] = position;
    // The corners run around the square, so neighbouring indices share an edge. LightScreenRect
    // builds its faces on that order.
    points[1] = far + right * side + up * side;
    points[2] = far - right * side + up * side;
    points[3] = far - right * side - up * side;
    points[4] = far + right * side - up * side;
}

// Depth is measured along the view direction from the camera position, so it is negative behind
// the camera. It is a true distance only if the view direction has unit length.
float DepthOf(const CullingParameters& parameters, const Vector3f& point)
{
    return Dot(parameters.viewDirection, point) - Dot(parameters.viewDirection, parameters.position);
}

ActiveLight MakeRecord(SharedLightData& light)
{
    ActiveLight record;
    // Clears all fields first, so those not set below, such as the fading flag and the screen
    // rectangle, start at zero.
    std::memset(static_cast<void*>(&record), 0, sizeof(record));
    // The record takes its own reference to the light data, which whoever ends up with the record
    // has to give back.
    light.Retain();
    record.lightData = &light;
    record.isRelevantDeferred = 1;
    record.visible = 1;
    record.bakedState = light.GetBakeState();
    record.cullingMask = light.cullingMask;
    record.brightness = light.GetLuminance();
    record.hasCookie = light.hasCookie;
    record.renderMode = light.renderMode;
    record.type = light.type;
    // Stays -1 for directional lights; local lights overwrite it with their index among the
    // gathered local lights.
    record.lightIndex = -1;
    record.fade = 1.0f;
    return record;
}

// Fills in the bounds and the near, far and shadow flags. The caller must have set the screen
// rectangle before, because a light that turns out hidden gets its rectangle cleared here.
void FinishLocalRecord(const CullingParameters& parameters, const Sphere& sphere, ActiveLight& record)
{
    const SharedLightData& light = *record.lightData;
    const float depth = DepthOf(parameters, sphere.center);
    float nearDepth = depth - sphere.radius;
    if (light.type == kLightPoint)
    {
        record.boundingBox = AABB(sphere.center, Vector3f(sphere.radius, sphere.radius, sphere.radius));
        // The radius is enlarged by 1.27, so the flag is set early. With the near plane at 0.3,
        // depth 12 and radius 10, 12 - 12.7 = -0.7 counts as touching, although the sphere itself
        // starts at 2.
        record.intersectsNear = parameters.nearClip * 1.001f >= depth - sphere.radius * 1.27f ? 1 : 0;
        record.intersectsFar = parameters.farClip * 0.999f <= depth + sphere.radius * 1.27f ? 1 : 0;
    }
    else
    {
        Vector3f points[5];
        SpotPyramid(light, points);
        float minimum = kInfinity;
        float maximum = -kInfinity;
        // The limits start at the apex, which is itself one of the points, so they never include a
        // place outside the pyramid.
        Vector3f low = points[0];
        Vector3f high = points[0];
        for (const Vector3f& point : points)
        {
            const float pointDepth = DepthOf(parameters, point);
            minimum = std::min(minimum, pointDepth);
            maximum = std::max(maximum, pointDepth);
            low = Vector3f(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
            high = Vector3f(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
        }
        record.boundingBox = AABB((low + high) * 0.5f, (high - low) * 0.5f);
        record.intersectsNear = parameters.nearClip * 1.001f >= minimum ? 1 : 0;
        record.intersectsFar = parameters.farClip * 0.999f <= maximum ? 1 : 0;
        // Both the sphere and the pyramid enclose the lit space, so the larger of their near
        // depths is the tighter bound: 2 and 5 give 5.
        nearDepth = std::max(nearDepth, minimum);
        // A spot light that begins beyond the far plane keeps its record but is marked as not
        // visible.
        if (parameters.farClip < nearDepth)
        {
            record.visible = 0;
            std::memset(record.screenRect, 0, sizeof(record.screenRect));
        }
    }

    // No shadow culling sphere or caster test exists here: the distance decides.
    record.isRelevant = nearDepth < parameters.shadowDistance && parameters.shadowDistance > parameters.nearClip &&
                                light.shadowType != 0
                            ? 1
                            : 0;
    // With baked state 1 the record stays visible only while it is relevant, which takes a shadow
    // type and a start nearer than the shadow distance.
    if (record.bakedState == 1 && record.isRelevant == 0)
    {
        record.visible = 0;
        std::memset(record.screenRect, 0, sizeof(record.screenRect));
    }
}
} // namespace

// Sets the smallest usable sizes, which keeps lights with almost no extent out of the later
// divisions by range and radius. Types other than point and spot have no size to test and pass.
bool IsLightValid(const SharedLightData& light)
{
    if (light.type == kLightPoint)
        return light.range >= 1e-8f;
    if (light.type == kLightSpot)
        return light.range >= 0.001f && light.spotAngle >= 0.001f;
    return true;
}

bool IsLightCandidate(const SharedLightData& light, const uint32_t cullingMask)
{
    if (light.type == kLightArea)
        return false;
    // A light already baked takes part only with bake mode 1.
    if (light.isBaked != 0 && light.bakeMode != 1)
        return false;
    // The two masks need one common layer: 4 and 3 share no bit, so that light is left out.
    if ((light.cullingMask & cullingMask) == 0)
        return false;
    if (light.intensity < 0.001f)
        return false;
    return IsLightValid(light);
}

// Picks the light with the highest luminance, where shadows count sixteenfold: a shadowed light of
// 1 scores 16 and beats an unshadowed one of 10. Render mode 2 is never picked, and on a tie the
// earlier light stays. A black light scores 0, which still beats the starting -1. The result is -1
// if nothing qualifies.
int FindMainLightIndex(const SharedLightData* const* const lights, const int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        float score = light.GetLuminance();
        if (light.shadowType != 0)
            score *= 16.0f;
        if (score > bestScore && light.renderMode != 2)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// Puts the main light first and the others after it in their given order, so a reader of the
// output finds the main light at the start of this group when hasMainLight is set.
void AddDirectionalLights(SharedLightData* const* const lights, const int count, dynamic_array<ActiveLight>& out,
                          ActiveLightCounts& counts)
{
    const int main = FindMainLightIndex(lights, count);
    counts.hasMainLight = main != -1 ? 1 : 0;
    counts.anyDirectionalShadows = 0;
    const auto add = [&](SharedLightData& light)
    {
        ActiveLight record = MakeRecord(light);
        record.isRelevant = 1;
        // A directional light reaches everywhere, so its bounds are infinite and no bounds test
        // can exclude it.
        record.boundingBox = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(kInfinity, kInfinity, kInfinity));
        record.boundingSphere = Sphere{Vector3f(0.0f, 0.0f, 0.0f), kInfinity};
        // The start of the rectangle is already zero from MakeRecord, so width and height of 1
        // cover the whole viewport.
        record.screenRect[2] = 1.0f;
        record.screenRect[3] = 1.0f;
        out.push_back(record);
        if (light.shadowType != 0)
            counts.anyDirectionalShadows = 1;
    };
    if (main != -1)
        add(*lights[main]);
    for (int i = 0; i < count; ++i)
    {
        if (i != main)
            add(*lights[i]);
    }
    // No directional light is dropped here, so the group's size is the input count.
    counts.counts[kActiveLightGroupDirectional] = uint64_t(count);
}

void ScheduleLightCulling(JobFence& fence, const CullingParameters& parameters, const GatheredLights& lights,
                          LightCullOutput& output)
{
    // Work still running under this fence has to end before the output is resized below.
    SyncJobFence(fence);
    const int count = int(lights.local.size());
    // The blocks write rectangles by light index, so the array needs its full size before the
    // first block runs.
    output.rects.resize_uninitialized(size_t(count));
    // The job record and its three scratch arrays in one block.
    const size_t scratchOffset = (sizeof(LightCullJobData) + 15) & ~size_t(15);
    // Each light needs 12 bytes, for two int32_t indices and one float. The rounding puts the
    // arrays on a multiple of 16 behind the record: a record of 100 bytes would place them at 112.
    void* const memory = MallocWithLabel(scratchOffset + size_t(count) * 12, alignof(LightCullJobData),
                                         MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    LightCullJobData* const data = new (memory) LightCullJobData();
    data->parameters = &parameters;
    data->lights = &lights;
    data->output = &output;
    data->visible = reinterpret_cast<int32_t*>(static_cast<char*>(memory) + scratchOffset);
    data->fading = data->visible + count;
    data->fades = reinterpret_cast<float*>(data->fading + count);
    BlockRange ranges[kMaxBlockRanges];
    data->blockCount = ConfigureBlockRangesWithMinIndices(ranges, count, kMinimumLightsPerCullJob);
    for (int b = 0; b < data->blockCount; ++b)
        data->blocks[b] = LightCullBlock{ranges[b], 0, 0};

    // Once the jobs are scheduled or CombineLightBlocks has run, data may already be freed and
    // must not be read.
    const int blockCount = data->blockCount;
    // Without a job queue the same functions run in place. With no blocks the combine step is
    // still needed, as it empties the output lists and frees the record.
    if (!JobQueueExists() || blockCount == 0)
    {
        for (int b = 0; b < blockCount; ++b)
            CullLightBlock(data, uint32_t(b));
        CombineLightBlocks(data);
        return;
    }
    ScheduleJobForEach(fence, &CullLightBlock, data, uint32_t(blockCount), &CombineLightBlocks);
}

// Projects the light's cube or pyramid and returns the rectangle around it in viewport units. The
// shape is first cut at the near plane, because points behind the camera have no usable
// projection. False means that nothing with an extent is left.
bool LightScreenRect(const CullingParameters& parameters, const SharedLightData& light, float rect[4])
{
    const Vector3f forward = parameters.viewDirection;
    const float k = Dot(forward, parameters.position) + parameters.nearClip;
    // Moves the cut slightly beyond the near plane, in proportion to the numbers involved, to
    // absorb rounding. With the camera at the origin, near 0.3 and range 10, the offset is 0.3 +
    // 10.3 * 0.0001 = 0.30103.
    const float offset = k + (light.range + std::fabs(k)) * 1e-4f;

    Polygon faces[6];
    int faceCount = 0;
    ClipBox box;
    if (light.type == kLightPoint)
    {
        const Vector3f c = light.worldPosition;
        const float r = light.range;
        Vector3f corners[8];
        // The three bits of i choose the signs of x, y and z: corner 5, binary 101, is (+r, -r,
        // +r).
        for (int i = 0; i < 8; ++i)
            corners[i] = c + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
        // Each row walks around one face, so neighbouring entries differ in one bit. Any other
        // order would make ClipPolygon cut along diagonals.
        const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
        // A cube wholly beyond the clip plane keeps its faces as they are, so
        // the box takes each corner once, in the order the faces first name
        // them (ties keep the first point, as over the faces).
        bool wholly = true;
        for (const Vector3f& corner : corners)
            wholly = wholly && Dot(forward, corner) - offset >= 0.0f;
        if (wholly)
        {
            for (const int index : {0, 1, 3, 2, 4, 5, 7, 6})
                box.Add(parameters.worldToClip, corners[index]);
            return FinishScreenRect(box, rect);
        }
        for (const auto& quad : quads)
        {
            Polygon& face = faces[faceCount++];
            for (const int index : quad)
                face.points[face.count++] = corners[index];
        }
    }
    else
    {
        Vector3f points[5];
        SpotPyramid(light, points);
        // Four triangles join the apex with two neighbouring far corners; the modulo closes the
        // ring from corner 4 back to corner 1.
        for (int i = 0; i < 4; ++i)
        {
            Polygon& face = faces[faceCount++];
            face.points[face.count++] = points[0];
            face.points[face.count++] = points[1 + i];
            face.points[face.count++] = points[1 + (i + 1) % 4];
        }
        Polygon& base = faces[faceCount++];
        for (int i = 1; i < 5; ++i)
            base.points[base.count++] = points[i];
    }

    // A face wholly on the near side comes back without points. If that happens to all of them,
    // the box stays empty and the result is false.
    for (int f = 0; f < faceCount; ++f)
    {
        const Polygon clipped = ClipPolygon(faces[f], forward, offset);
        for (int i = 0; i < clipped.count; ++i)
            box.Add(parameters.worldToClip, clipped.points[i]);
    }
    return FinishScreenRect(box, rect);
}

void AddLocalLightRecords(const CullingParameters& parameters, const GatheredLights& lights, LightCullOutput& culled,
                          dynamic_array<ActiveLight>& out, ActiveLightCounts& counts)
{
    // Spot lights come before point lights in both passes, and the counts are stored per group, so
    // a reader can find each group by adding up the counts before it.
    const int types[2] = {kLightSpot, kLightPoint};
    // Visible lights without a rectangle fade in at full strength.
    for (const int32_t index : culled.visible)
    {
        if (culled.rects[size_t(index)].valid == 0)
        {
            // Both lists have to grow together, since the second loop reads them with one index.
            // The first loop skips these lights because their rectangle is not valid, so none gets
            // two records.
            culled.fading.push_back(index);
            culled.fades.push_back(1.0f);
        }
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        uint64_t added = 0;
        for (const int32_t index : culled.visible)
        {
            SharedLightData& light = *lights.local[size_t(index)];
            const LightScreenRectangle& rect = culled.rects[size_t(index)];
            // Written as a negated test so that a rectangle that is not a number is rejected as
            // well. A valid rectangle thinner than 0.00001 in either direction gives no record.
            if (light.type != types[pass] || rect.valid == 0 || !(rect.rect[2] > 1e-5f && rect.rect[3] > 1e-5f))
                continue;
            ActiveLight record = MakeRecord(light);
            std::memcpy(record.screenRect, rect.rect, sizeof(record.screenRect));
            record.lightIndex = index;
            record.boundingSphere = lights.spheres[size_t(index)];
            // Comes after the rectangle and the sphere are set, since it reads the one and may
            // clear the other.
            FinishLocalRecord(parameters, record.boundingSphere, record);
            out.push_back(record);
            ++added;
        }
        counts.counts[pass == 0 ? kActiveLightGroupSpot : kActiveLightGroupPoint] = added;
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        uint64_t added = 0;
        for (size_t f = 0; f < culled.fading.size(); ++f)
        {
            const int32_t index = culled.fading[f];
            SharedLightData& light = *lights.local[size_t(index)];
            if (light.type != types[pass])
                continue;
            ActiveLight record = MakeRecord(light);
            // FinishLocalRecord only ever clears this flag, so a fading light stays marked as not
            // visible. Its screen rectangle remains zero.
            record.visible = 0;
            record.isFading = 1;
            record.fade = culled.fades[f];
            record.lightIndex = index;
            record.boundingSphere = lights.spheres[size_t(index)];
            FinishLocalRecord(parameters, record.boundingSphere, record);
            out.push_back(record);
            ++added;
        }
        counts.counts[pass == 0 ? kActiveLightGroupSecondSpot : kActiveLightGroupSecondPoint] = added;
    }
}

void CullGatheredLights(const CullingParameters& parameters, const GatheredLights& lights,
                        dynamic_array<ActiveLight>& out, ActiveLightCounts& counts)
{
    // A local light ends in at most one of the visible and fading groups, so this bound is enough
    // and the array does not move while records are added.
    out.reserve(out.size() + lights.directional.size() + lights.local.size());
    AddDirectionalLights(lights.directional.data(), int(lights.directional.size()), out, counts);
    LightCullOutput culled;
    JobFence fence;
    ScheduleLightCulling(fence, parameters, lights, culled);
    // The jobs write into the local output, so they have to be finished before it is read and
    // before this function returns.
    SyncJobFence(fence);
    AddLocalLightRecords(parameters, lights, culled, out, counts);
}
