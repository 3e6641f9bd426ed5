/*
 * Finds the renderers whose shadows can reach the camera's view, for the lights that have a shadow
 * caster entry. Planes facing the light and planes through the silhouette edges replace the
 * frustum in a copy of the camera's culling parameters, so renderers outside the view but towards
 * the light are kept. The input lists are cut into blocks that are filtered in parallel, and a
 * combine step closes the gaps and frees the job data. The jobs hold pointers to the entry and the
 * input arrays, so both must stay in place until the entry's fence completes.
 */
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

namespace
{
constexpr int kCasterCullMinIndicesPerJob = 4096;
// The side planes in ring order: left, bottom, right, top.
constexpr int kSideRing[4] = {kShadowCullPlaneLeft, kShadowCullPlaneBottom, kShadowCullPlaneRight, kShadowCullPlaneTop};
// Centre of each clip cube face, indexed by ShadowCullPlane. Adding two neighbours gives the
// middle of their shared edge, adding a third gives a corner: left + bottom + far is (-1, -1, 1).
const Vector3f kClipPlaneDirections[6] = {Vector3f(-1, 0, 0), Vector3f(1, 0, 0),  Vector3f(0, -1, 0),
                                          Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(0, 0, 1)};

Vector3f Unproject(const Matrix4x4f& clipToWorld, const Vector3f& clip)
{
    const float x = clipToWorld.Get(0, 0) * clip.x + clipToWorld.Get(0, 1) * clip.y + clipToWorld.Get(0, 2) * clip.z +
                    clipToWorld.Get(0, 3);
    const float y = clipToWorld.Get(1, 0) * clip.x + clipToWorld.Get(1, 1) * clip.y + clipToWorld.Get(1, 2) * clip.z +
                    clipToWorld.Get(1, 3);
    const float z = clipToWorld.Get(2, 0) * clip.x + clipToWorld.Get(2, 1) * clip.y + clipToWorld.Get(2, 2) * clip.z +
                    clipToWorld.Get(2, 3);
    const float w = clipToWorld.Get(3, 0) * clip.x + clipToWorld.Get(3, 1) * clip.y + clipToWorld.Get(3, 2) * clip.z +
                    clipToWorld.Get(3, 3);
    // A point with w this close to zero has no usable position, so the origin stands in for it
    // instead of a huge or infinite result.
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0.0f, 0.0f, 0.0f);
    const float inverse = 1.0f / w;
    return Vector3f(x * inverse, y * inverse, z * inverse);
}

struct EdgeInputs
{
    bool orthographic;
    // The adjusted copies made by BuildShadowCasterCullPlanes, indexed by ShadowCullPlane, with
    // normals pointing into the view volume.
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f cameraPosition;
    bool directional;
    Vector3f light;
    float nearFraction;
    float farFraction;
};

// The plane through the edge of planes p and q (third plane r picks its two
// end points) and the light; false when a directional light runs along it.
bool BuildEdgePlane(const EdgeInputs& in, const int p, const int q, const int r, Plane& out)
{
    // The edge's middle, then its two ends along r's axis. r must lie on the axis that neither p
    // nor q uses, or the points would leave the edge.
    const Vector3f edge = kClipPlaneDirections[p] + kClipPlaneDirections[q];
    const Vector3f clipPoints[2] = {edge - kClipPlaneDirections[r], edge + kClipPlaneDirections[r]};
    Vector3f points[2];
    for (int i = 0; i < 2; ++i)
    {
        points[i] = Unproject(*in.clipToWorld, clipPoints[i]);
        if (!in.orthographic)
        {
            // Scaling about the camera position slides a corner along its view ray. With the far
            // clip at 1000 and a shadow distance of 100, farFraction is 0.1 and the far corners
            // land at the shadow distance, where the far culling plane is.
            const float fraction = clipPoints[i].z < 0.0f ? in.nearFraction : in.farFraction;
            points[i] = in.cameraPosition + (points[i] - in.cameraPosition) * fraction;
        }
    }
    Vector3f u = points[1] - points[0];
    Vector3f normal;
    if (in.directional)
    {
        const float length = Magnitude(u);
        u = length > 0.00001f ? u * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
        normal = Cross(u, in.light);
        // For a unit light direction this is the sine of the angle between edge and light. Near
        // zero, or with a collapsed edge, the cross product gives no reliable direction.
        const float normalLength = Magnitude(normal);
        if (normalLength < 0.001f)
            return false;
        normal = normal * (1.0f / normalLength);
    }
    else
    {
        // For a positional light the plane has to contain the edge and the light's position, so
        // the vector from the edge to the light replaces the fixed direction.
        normal = Cross(u, in.light - points[0]);
        const float normalLength = Magnitude(normal);
        if (normalLength <= 0.0f)
            return false;
        normal = normal * (1.0f / normalLength);
    }
    out = Plane(normal, -Dot(normal, points[0]));
    // The sign of the cross product depends on the order of the end points. The inward normals of
    // p and q settle it, so that the result faces inward like the camera planes.
    if (Dot(in.planes[p].normal + in.planes[q].normal, normal) < 0.0f)
        out = Plane(-normal, -out.d);
    return true;
}

bool Skipped(const uint32_t mask, const int plane)
{
    return (mask & (1u << plane)) != 0;
}

// --- Caster culling jobs

struct CasterCullBlock
{
    int list;
    int begin;
    int end;
    // Number of survivors, which the block job packs at the front of [begin, end).
    int count;
};

// Shared by the block jobs of one entry. It is built with placement new, so the combine job, its
// last user, calls the destructor and frees the memory under the same label.
struct CasterCullJobData
{
    LightShadowCasterCulling culling;
    ShadowCasterCullEntry* entry;
    CasterCullBlock blocks[kCullingInputListCount * kMaxBlockRanges];
    int blockCount;
};

// Collects the block's enabled renderers as indices into the input list, then narrows them in
// place with the filters of the light type. Output starts at the block's own begin and at most end
// - begin indices are collected, so parallel blocks need no lock.
void CasterCullBlockJob(void* userData, const uint32_t blockIndex)
{
    CasterCullJobData& data = *static_cast<CasterCullJobData*>(userData);
    CasterCullBlock& block = data.blocks[blockIndex];
    const CullingParameters& parameters = data.culling.parameters;
    const CullingInputList& input = parameters.inputs[block.list];
    int32_t* const out = data.entry->casters[block.list].indices + block.begin;

    int count = 0;
    for (int i = block.begin; i < block.end; ++i)
    {
        const RendererSceneEntry& entry = input.entries[i];
        if (entry.renderer != nullptr && entry.disabled == 0)
            out[count++] = i;
    }
    const ShadowCasterParameters& casters = data.culling.casters;
    switch (data.culling.lightType)
    {
    case kLightSpot:
        count = FilterSpotLightShadowCasters(casters, input.entries, input.bounds, out, count);
        break;
    case kLightPoint:
        count = FilterPointLightShadowCasters(casters, input.entries, input.bounds, out, count);
        break;
    // Directional lights come here. Their plane test is a separate pass over the parameters, which
    // the spot and point filters receive only through casters.camera.
    default:
        count = FilterShadowCasters(casters, input.entries, input.bounds, out, count);
        count = FilterListByPlanes(parameters, input.bounds, out, count);
        break;
    }
    block.count = count;
}

// Packs the survivors of each list together, in input order. If block 0 to 4096 kept 10 and block
// 4096 to 8192 kept 7, the 7 indices move from offset 4096 to 10 and the size becomes 17. Blocks
// are stored by ascending begin, so the target never lies beyond the source and no later block is
// overwritten unread; the two ranges can overlap, hence memmove.
void CasterCullCombineJob(void* userData)
{
    CasterCullJobData* const data = static_cast<CasterCullJobData*>(userData);
    for (IndexList& list : data->entry->casters)
        list.size = 0;
    for (int b = 0; b < data->blockCount; ++b)
    {
        const CasterCullBlock& block = data->blocks[b];
        IndexList& list = data->entry->casters[block.list];
        if (list.size != block.begin)
            std::memmove(list.indices + list.size, list.indices + block.begin,
                         sizeof(int32_t) * static_cast<size_t>(block.count));
        list.size += block.count;
    }
    data->~CasterCullJobData();
    FreeWithLabel(data, MemoryLabel::TempJobAlloc);
}

} // namespace

// Extends the view volume towards the light and returns the number of planes bounding it. For a
// level orthographic camera and light straight down, only the bottom plane faces the light. Its
// four edges each add a vertical plane, giving 5 planes and a column open at the top. With a
// positional light behind two adjacent planes, 4 planes and 6 edges remain, which fills the limit
// of 10.
int BuildShadowCasterCullPlanes(const bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, const bool directional, const Vector3f& lightVector,
                                Plane outPlanes[kMaxShadowCasterCullPlanes], const uint32_t skipMask,
                                const float nearFraction, const float farFraction)
{
    Plane planes[6];
    bool facing[6];
    bool usable[6];
    int count = 0;
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = cameraPlanes[i];
        usable[i] = true;
        bool remains;
        if (directional)
        {
            // Light travelling against the inward normal means that moving from the view towards
            // the light leads further inside this plane, so it still bounds the casters. A plane
            // parallel to the light is dropped and left to the edges.
            remains = Dot(planes[i].normal, lightVector) < 0.0f;
            facing[i] = remains;
        }
        else
        {
            // A positional light bounds with the planes it is inside of, with a tolerance of 0.01.
            // At distance -0.005 the plane is kept and moved back by 0.005, so that the light is
            // not cut off.
            const float distance = planes[i].GetDistanceToPoint(lightVector);
            remains = distance > -0.01f;
            facing[i] = remains;
            // With the light almost on the plane, an edge plane through the light would nearly
            // coincide with it, so its edges are left out.
            if (remains && distance < 0.01f)
                usable[i] = false;
            // The plane goes back until the light lies on it.
            if (remains && distance < 0.0f)
                planes[i].d -= distance;
        }
        if (remains && !Skipped(skipMask, i) && count < kMaxShadowCasterCullPlanes)
            outPlanes[count++] = planes[i];
    }

    const EdgeInputs inputs = {orthographic, planes,      &clipToWorld, cameraPosition,
                               directional,  lightVector, nearFraction, farFraction};
    // Silhouette edges between neighbouring side planes.
    for (int i = 0; i < 4 && count < kMaxShadowCasterCullPlanes; ++i)
    {
        const int p = kSideRing[i];
        const int q = kSideRing[(i + 1) % 4];
        // An edge is on the silhouette when just one of its two planes faces the light. Between
        // two facing planes the planes themselves bound the volume, and between two others the
        // edge lies inside it.
        if (Skipped(skipMask, p) || facing[p] == facing[q] || !usable[p] || !usable[q])
            continue;
        if (BuildEdgePlane(inputs, p, q, kShadowCullPlaneFar, outPlanes[count]))
            ++count;
    }
    // Silhouette edges of the near and far planes with the side planes.
    for (const int cap : {int(kShadowCullPlaneNear), int(kShadowCullPlaneFar)})
    {
        if (Skipped(skipMask, cap))
            continue;
        for (int i = 0; i < 4 && count < kMaxShadowCasterCullPlanes; ++i)
        {
            const int side = kSideRing[i];
            if (facing[cap] == facing[side] || !usable[cap] || !usable[side])
                continue;
            // The next side in the ring is always perpendicular to this one, which gives
            // BuildEdgePlane the free axis it needs.
            if (BuildEdgePlane(inputs, cap, side, kSideRing[(i + 1) % 4], outPlanes[count]))
                ++count;
        }
    }
    return count;
}

// Fills out for one light. It starts from the camera's parameters and then overrides the planes,
// matrix and position with those of params, which may describe a rebuilt projection.
void SetupLightShadowCasterCulling(const SharedLightData& light, const CameraShadowCullParams& params,
                                   const CullingParameters& camera, LightShadowCasterCulling& out)
{
    std::memcpy(static_cast<void*>(&out.parameters), &camera, sizeof(camera));
    out.lightType = light.type;
    const bool directional = light.type == kLightDirectional;
    const Vector3f lightVector = directional ? light.GetForward() : light.worldPosition;
    Plane planes[kMaxShadowCasterCullPlanes];
    const int count =
        BuildShadowCasterCullPlanes(params.orthographic, params.cullingPlanes, params.clipToWorld, params.position,
                                    directional, lightVector, planes, 0u, 1.0f, params.shadowDistanceOverFar);
    out.parameters.SetCullingPlanes(planes, count);
    out.parameters.worldToClip = params.worldToClip;
    out.parameters.position = params.position;

    ShadowCasterParameters& casters = out.casters;
    // Leaves the light projection and light planes zero for lights other than spots.
    std::memset(static_cast<void*>(&casters), 0, sizeof(casters));
    // Points into out itself, so out must be filled where it will stay; a copy would still refer
    // to the old object.
    casters.camera = &out.parameters;
    casters.excludeLightmapped =
        light.type != kLightArea && light.bakeMode == 1 && light.isBaked != 0 && camera.bakedGIAvailable != 0;
    casters.lightCullingMask = light.cullingMask;
    casters.cameraPosition = params.position;
    casters.layerCullDistances = out.parameters.layerCullDistances;
    casters.layerCullSpherical = camera.layerCullMode == kLayerCullSpherical;
    casters.farPlaneNormal = camera.farPlaneNormal;
    casters.farPlaneOffset = camera.farPlaneOffset;
    casters.lightSphere = Sphere{light.worldPosition, light.range};
    if (light.type == kLightSpot)
    {
        Matrix4x4f projection, flip, flipped;
        projection.SetPerspectiveCotan(light.cotanHalfSpotAngle, 0.0001f, light.range);
        // The light looks along its local +z while the perspective matrix looks along -z, so z is
        // mirrored between the two transforms.
        flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(flip, light.worldToLocal, flipped);
        MultiplyMatrices4x4(projection, flipped, casters.lightProjection);
        ExtractProjectionPlanes(casters.lightProjection, casters.lightPlanes);
    }
}

void CullShadowCastersForLights(CullResults& results, const CameraShadowCullParams& params)
{
    for (ShadowCasterCullEntry& entry : results.shadowCasterEntries)
    {
        // Entries without a usable light are passed over with their lists and fence untouched.
        if (entry.lightIndex < 0 || size_t(entry.lightIndex) >= results.activeLights.size())
            continue;
        const SharedLightData* const light = results.activeLights[size_t(entry.lightIndex)].lightData;
        if (light == nullptr)
            continue;
        void* const memory = MallocWithLabel(sizeof(CasterCullJobData), alignof(CasterCullJobData),
                                             MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
        CasterCullJobData* const data = new (memory) CasterCullJobData;
        SetupLightShadowCasterCulling(*light, params, results.parameters, data->culling);
        data->entry = &entry;
        data->blockCount = 0;
        for (int list = 0; list < kCullingInputListCount; ++list)
        {
            const CullingInputList& input = results.parameters.inputs[list];
            FreeIndexList(entry.casters[list]);
            if (input.count <= 0 || input.entries == nullptr || input.bounds == nullptr)
                continue;
            // Sized for the whole input, since every renderer may pass and each block writes at
            // its input offset.
            entry.casters[list] = AllocateIndexList(input.count);
            BlockRange ranges[kMaxBlockRanges];
            const int rangeCount = ConfigureBlockRangesWithMinIndices(ranges, input.count, kCasterCullMinIndicesPerJob);
            for (int r = 0; r < rangeCount; ++r)
            {
                const int begin = int(ranges[r].startIndex);
                data->blocks[data->blockCount++] = CasterCullBlock{list, begin, begin + int(ranges[r].rangeSize), 0};
            }
        }
        // Without blocks or a job queue the same steps run inline. The combine step is needed even
        // for zero blocks, because it resets the list sizes and frees the job data.
        if (data->blockCount == 0 || !JobQueueExists())
        {
            for (int b = 0; b < data->blockCount; ++b)
                CasterCullBlockJob(data, uint32_t(b));
            CasterCullCombineJob(data);
            continue;
        }
        ScheduleJobForEach(entry.fence, &CasterCullBlockJob, data, uint32_t(data->blockCount), &CasterCullCombineJob);
    }
}
