/*
 * Narrows lists of scene nodes, held as indices into parallel entry and bounds arrays, by layer,
 * camera planes, layer distance and what one light can reach. The list filters compact in place,
 * through CompactIndices or its packed-plane counterpart in CullingGeometry. The point and spot
 * light filters run IsShadowCasterInRange first and then test the light's volume.
 */
#include "Runtime/Graphics/Cameras/Culling/CullingFilters.h"

#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

namespace
{
// The range check comes before the shift because shifting by a negative amount, or by 32 and more,
// is undefined. Layer 5 passes a mask of 0x20, since 1 << 5 is 0x20.
bool IsLayerInMask(const int layer, const uint32_t mask)
{
    return layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0;
}

bool PassesPlanes(const CullingParameters& parameters, const AABB& box)
{
    return IntersectAABBOptimizedPlanes(box, parameters.optimizedPlanes, parameters.optimizedPlaneCount);
}

// Keeps the side of the plane at distance d along the far-plane normal that
// holds the camera.
bool IntersectsDistancePlane(const AABB& box, const Vector3f& normal, const float offset, const float distance)
{
    // A point stays while Dot(normal, p) + offset + distance is 0 or more. With normal (0, 0, -1),
    // offset 0 and distance 50, a box centred at z = 60 with extent 5 gives -60 + 50 + 5 = -5 and
    // is dropped; extent 10 gives 0 and stays.
    const Plane plane(normal, distance + offset);
    return IntersectAABBPlanes(box, &plane, 1);
}

template <class Predicate>
int CompactIndices(int32_t* indices, const int count, const Predicate& keep)
{
    // kept never passes i, so each write lands on a slot already read and the list can be its own
    // output. Entries from kept onward are stale afterwards.
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        if (keep(indices[i]))
            indices[kept++] = indices[i];
    }
    return kept;
}
} // namespace

int CullNodesByLayerAndMask(const CullingParameters& parameters, const RendererSceneEntry* entries, const int begin,
                            const int end, int32_t* out)
{
    // Indices are absolute, yet writing starts at out[0] on every call, so out needs room for end
    // - begin entries and two ranges need separate output areas.
    int count = 0;
    for (int i = begin; i < end; ++i)
    {
        if (PassesLayerAndMask(parameters, entries[i]))
            out[count++] = i;
    }
    return count;
}

int CullNodesByPlanes(const CullingParameters& parameters, const AABB* bounds, const int begin, const int end,
                      int32_t* out)
{
    int count = 0;
    for (int i = begin; i < end; ++i)
    {
        if (PassesPlanes(parameters, bounds[i]))
            out[count++] = i;
    }
    return count;
}

int FilterListByPlanes(const CullingParameters& parameters, const AABB* bounds, int32_t* indices, const int count)
{
    return CompactIndicesByOptimizedPlanes(bounds, indices, count, parameters.optimizedPlanes,
                                           parameters.optimizedPlaneCount);
}

int FilterListByLayerDistance(const CullingParameters& parameters, const RendererSceneEntry* entries,
                              const AABB* bounds, int32_t* indices, const int count)
{
    if (parameters.layerCullMode == kLayerCullNone)
        return count;
    return CompactIndices(indices, count,
                          [&](const int32_t i)
                          { return PassesLayerCullDistance(bounds[i], entries[i].layer, parameters); });
}

int FilterListByMaskAndDistance(const CullingParameters& parameters, const RendererSceneEntry* entries,
                                const AABB* bounds, int32_t* indices, const int count)
{
    return CompactIndices(indices, count,
                          [&](const int32_t i)
                          {
                              return PassesLayerAndMask(parameters, entries[i]) &&
                                     PassesLayerCullDistance(bounds[i], entries[i].layer, parameters);
                          });
}

void UpdateSphereVisibilityFlags(const CullingParameters& parameters, const Sphere* spheres, const int count,
                                 uint8_t* flags, const uint8_t bit, const bool clearOutside)
{
    for (int i = 0; i < count; ++i)
    {
        // Only the given bit changes, so calls with different bits can share a flags byte. ~bit
        // widens to int, hence the cast back: bit 0x04 turns flags 0x07 into 0x03.
        if (IntersectSphereOptimizedPlanes(spheres[i], parameters.optimizedPlanes, parameters.optimizedPlaneCount))
            flags[i] |= bit;
        else if (clearOutside)
            flags[i] &= static_cast<uint8_t>(~bit);
    }
}

bool PassesLayerCullDistance(const AABB& box, const int layer, const CullingParameters& parameters)
{
    // A layer outside the table passes instead of being used as an index.
    if (layer < 0 || layer >= CullingParameters::kLayerCount)
        return true;
    // 0: the layer has no distance of its own, in either mode.
    const float distance = parameters.layerCullDistances[layer];
    if (distance == 0.0f)
        return true;
    switch (parameters.layerCullMode)
    {
    case kLayerCullSpherical:
        // Only the box centre counts here: with distance 10, a centre 10 away passes and one 10.5
        // away fails, even if the box reaches closer. The planar case tests the whole box.
        return SqrMagnitude(box.m_Center - parameters.position) <= distance * distance;
    case kLayerCullPlanar:
        return IntersectsDistancePlane(box, parameters.farPlaneNormal, parameters.farPlaneOffset, distance);
    default:
        return true;
    }
}

bool IsShadowCasterInRange(const ShadowCasterParameters& parameters, const RendererSceneEntry& entry, const AABB& box)
{
    const BaseRenderer* const renderer = entry.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingOff)
        return false;
    if (parameters.excludeLightmapped && renderer->GetLightmapIndex() != kNoLightmapIndex)
        return false;
    // This has to precede the distance lookup: beyond it the layer is known to be 0 to 31 and can
    // index the table.
    if (!IsLayerInMask(entry.layer, parameters.lightCullingMask))
        return false;

    // A null table and a zero entry both mean no distance limit.
    const float distance = parameters.layerCullDistances != nullptr ? parameters.layerCullDistances[entry.layer] : 0.0f;
    if (distance == 0.0f)
        return true;
    if (parameters.layerCullSpherical)
        return SqrMagnitude(box.m_Center - parameters.cameraPosition) <= distance * distance;
    return IntersectsDistancePlane(box, parameters.farPlaneNormal, parameters.farPlaneOffset, distance);
}

int FilterShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries, const AABB* bounds,
                        int32_t* indices, const int count)
{
    return CompactIndices(indices, count,
                          [&](const int32_t i) { return IsShadowCasterInRange(parameters, entries[i], bounds[i]); });
}

int FilterPointLightShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries,
                                  const AABB* bounds, int32_t* indices, const int count)
{
    return CompactIndices(indices, count,
                          [&](const int32_t i)
                          {
                              return IsShadowCasterInRange(parameters, entries[i], bounds[i]) &&
                                     IntersectAABBSphere(parameters.lightSphere, bounds[i]);
                          });
}

int FilterSpotLightShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries,
                                 const AABB* bounds, int32_t* indices, const int count)
{
    return CompactIndices(indices, count,
                          [&](const int32_t i)
                          {
                              // The order matters: IsShadowCasterInRange rejects null renderers
                              // before the transform is fetched below.
                              if (!IsShadowCasterInRange(parameters, entries[i], bounds[i]) ||
                                  !IntersectAABBFrustum(bounds[i], parameters.lightPlanes))
                                  return false;
                              // The exact test: the local box in the light's clip space.
                              const TransformInfo& info = entries[i].renderer->GetCachedTransformInfo();
                              Matrix4x4f objectToClip;
                              // Planes taken from projection times world matrix lie in the
                              // object's local space, so localAABB can be tested as it is.
                              MultiplyMatrices4x4(parameters.lightProjection, info.worldMatrix, objectToClip);
                              Plane localPlanes[6];
                              ExtractProjectionPlanes(objectToClip, localPlanes);
                              return IntersectAABBFrustum(info.localAABB, localPlanes);
                          });
}

bool ShadowCullData::IsVisible(const AABB& box) const
{
    if (useSphere)
    {
        // A centre strictly inside the sphere settles the answer early. sphereRadiusSquared must
        // match sphereRadius, because this test reads one and the fallback the other.
        if (SqrMagnitude(box.m_Center - sphereCenter) < sphereRadiusSquared)
            return true;
        return IntersectAABBSphere(Sphere{sphereCenter, sphereRadius}, box);
    }
    return IntersectAABBPlanes(box, &plane, 1);
}
