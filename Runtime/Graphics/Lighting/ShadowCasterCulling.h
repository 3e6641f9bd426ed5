#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingFilters.h"

class Camera;
class SharedLightData;

// A camera's shadow culling values, filled once per camera before its cull.
struct CameraShadowCullParams
{
    static constexpr float kNoSphereRadius = 2.4405224e19f;

    const Camera* camera;
    // The camera's, or a rebuilt standard perspective for an oblique or
    // custom projection.
    Matrix4x4f worldToClip;
    Matrix4x4f clipToWorld;
    Vector3f position;
    // -(camera-to-world z axis), zero when that axis is shorter than 1e-5.
    Vector3f viewDirection;
    float pixelWidth;
    float pixelHeight;
    // Left, right, bottom, top, near, far; the far plane at the shadow distance.
    Plane cullingPlanes[6];
    float layerCullDistances[CullingParameters::kLayerCount];
    bool layerCullSpherical;
    Vector3f shadowSphereCenter;
    float shadowSphereRadius;
    float shadowSphereRadiusSquared;
    bool stableFit;
    float shadowDistance;
    float nearClip;
    float farClip;
    float shadowDistanceOverFar;
    bool orthographic;
    float fieldOfView;
    float aspect;
    const CullResults* sceneResults;
};

// At most this many caster culling planes.
constexpr int kMaxShadowCasterCullPlanes = 10;
// Plane indices of BuildShadowCasterCullPlanes and its skip mask bits.
enum ShadowCullPlane
{
    kShadowCullPlaneLeft = 0,
    kShadowCullPlaneRight = 1,
    kShadowCullPlaneBottom = 2,
    kShadowCullPlaneTop = 3,
    kShadowCullPlaneNear = 4,
    kShadowCullPlaneFar = 5,
};

// The planes bounding the casters that can shadow the view: the camera
// planes facing the light and the silhouette edges between them (see the
// .cpp). lightVector is a directional light's travel direction or a
// positional light's position. Planes whose bit is set in skipMask are
// neither appended nor start edges; the edges' far ends sit at nearFraction
// and farFraction of the camera's clip volume for a perspective camera.
int BuildShadowCasterCullPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, bool directional, const Vector3f& lightVector,
                                Plane outPlanes[kMaxShadowCasterCullPlanes], uint32_t skipMask, float nearFraction,
                                float farFraction);

// One light's caster culling values: the camera's culling parameters with
// the light's caster planes in place of the frustum planes.
struct LightShadowCasterCulling
{
    CullingParameters parameters;
    ShadowCasterParameters casters;
    int32_t lightType;
};
// The caster planes of the light over the camera's culling parameters.
// Lightmapped renderers are no casters of a baked light that still lights in
// real time when the cull has baked lighting.
void SetupLightShadowCasterCulling(const SharedLightData& light, const CameraShadowCullParams& params,
                                   const CullingParameters& camera, LightShadowCasterCulling& out);

// Per shadow caster entry of the results: schedules the cull of the five
// input lists for its light into the entry's caster lists; the entry's fence
// covers it. Directional, spot and point lights; the entries' lists are
// (re)allocated to the inputs' sizes. Blocks of at least 4096 renderers.
void CullShadowCastersForLights(CullResults& results, const CameraShadowCullParams& params);
