#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

// The filters that narrow lists of scene nodes in the culling jobs. A node is
// an index into a culling input list (entries and the parallel bounds). The
// "Cull" forms append the passing indices of [begin, end) to out and answer
// their count; the "Filter" forms compact a list in place, keeping order, and
// answer the new count.

// Layer in the culling mask, a renderer, not disabled.
inline bool PassesLayerAndMask(const CullingParameters& parameters, const RendererSceneEntry& entry)
{
    return entry.layer >= 0 && entry.layer < 32 && (parameters.cullingMask & (1u << entry.layer)) != 0 &&
           entry.renderer != nullptr && entry.disabled == 0;
}
int CullNodesByLayerAndMask(const CullingParameters& parameters, const RendererSceneEntry* entries, int begin, int end,
                            int32_t* out);
// The same, keeping only the entries keep(entry) also passes, in one pass.
template <class Keep>
int CullNodesByLayerAndMaskIf(const CullingParameters& parameters, const RendererSceneEntry* const entries,
                              const int begin, const int end, int32_t* const out, const Keep& keep)
{
    int count = 0;
    for (int i = begin; i < end; ++i)
    {
        if (PassesLayerAndMask(parameters, entries[i]) && keep(entries[i]))
            out[count++] = i;
    }
    return count;
}
int CullNodesByPlanes(const CullingParameters& parameters, const AABB* bounds, int begin, int end, int32_t* out);
int FilterListByPlanes(const CullingParameters& parameters, const AABB* bounds, int32_t* indices, int count);
int FilterListByLayerDistance(const CullingParameters& parameters, const RendererSceneEntry* entries,
                              const AABB* bounds, int32_t* indices, int count);
int FilterListByMaskAndDistance(const CullingParameters& parameters, const RendererSceneEntry* entries,
                                const AABB* bounds, int32_t* indices, int count);
// Per sphere: inside the planes ORs bit into its flags byte; outside clears
// it when clearOutside is set and leaves it otherwise.
void UpdateSphereVisibilityFlags(const CullingParameters& parameters, const Sphere* spheres, int count, uint8_t* flags,
                                 uint8_t bit, bool clearOutside);

bool PassesLayerCullDistance(const AABB& box, int layer, const CullingParameters& parameters);

// What the shadow-caster filters test against for one light.
struct ShadowCasterParameters
{
    const CullingParameters* camera;
    bool excludeLightmapped;
    uint32_t lightCullingMask;
    // The camera's layer distances and far plane (see CullingParameters).
    Vector3f cameraPosition;
    const float* layerCullDistances;
    bool layerCullSpherical;
    Vector3f farPlaneNormal;
    float farPlaneOffset;
    // Point lights.
    Sphere lightSphere;
    // Spot lights: world-to-clip of the light and its six planes.
    Matrix4x4f lightProjection;
    Plane lightPlanes[6];
};

bool IsShadowCasterInRange(const ShadowCasterParameters& parameters, const RendererSceneEntry& entry, const AABB& box);
int FilterShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries, const AABB* bounds,
                        int32_t* indices, int count);
int FilterPointLightShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries,
                                  const AABB* bounds, int32_t* indices, int count);
int FilterSpotLightShadowCasters(const ShadowCasterParameters& parameters, const RendererSceneEntry* entries,
                                 const AABB* bounds, int32_t* indices, int count);

// The volume inside which objects receive shadows: a sphere, or one plane.
struct ShadowCullData
{
    bool useSphere;
    Vector3f sphereCenter;
    float sphereRadius;
    float sphereRadiusSquared;
    Plane plane;

    bool IsVisible(const AABB& box) const;
};
