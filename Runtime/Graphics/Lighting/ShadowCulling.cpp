/*
 * Derives a camera's shadow culling values and starts the caster cull from them.
 * PrepareShadowCullingHook has to run before ScheduleShadowCasterCulling: it stores the values in
 * the cull results, together with the function that frees them, and without them no caster entries
 * are added. The stable sphere computation is shared by culling and shadow fading, so both use the
 * same centre and radius.
 */
#include "Runtime/Graphics/Lighting/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Without quality settings the result is 0, which ComputeStableShadowSphere takes as no stable
// sphere.
int QualityShadowProjection()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

// Frees without a destructor call, matching the hook, which allocates raw memory under the same
// label.
void DestroyShadowCullState(void* const state)
{
    FreeWithLabel(state, MemoryLabel::TempAlloc);
}
} // namespace

float GetShadowSphereOffsetFactor(const bool orthographic, const float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    const float t = 1.0f - fieldOfView / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 0.4f;
    return 0.4f * t;
}

// center is the camera position on entry and the sphere's centre on success; on false, center and
// radius keep the caller's values. With offset 0.2 and distance 100 the centre lies 20 ahead and
// the radius is 80, so the sphere ends exactly at the shadow distance.
bool ComputeStableShadowSphere(const bool orthographic, const float fieldOfView, const Vector3f& viewDirection,
                               const float shadowDistance, Vector3f& center, float& radius)
{
    if (QualityShadowProjection() == 0)
        return false;
    const float offset = GetShadowSphereOffsetFactor(orthographic, fieldOfView);
    center = center + viewDirection * (offset * shadowDistance);
    radius = (1.0f - offset) * shadowDistance;
    return true;
}

// z and w form the line d * z + w, which runs from 0 to 1 over the last fifth of the distance. For
// distance and fadeEnd 100 it starts at 80, with z = 0.05 and w = -4. A fadeEnd of zero or less
// gives a constant 1. Otherwise distance must not be zero, as it is a divisor.
Vector4f ComputeShadowFadeParams(const float cameraFar, const float strength, const float distance, const float fadeEnd)
{
    if (fadeEnd <= 0.0f)
        return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
    const float start = fadeEnd - 0.2f * distance;
    const float range = fadeEnd - start;
    return Vector4f(1.0f - strength, cameraFar / distance, 1.0f / range, -start / range);
}

Vector4f GetShadowFadeCenterAndType(const CameraShadowCullParams& params, float& outDistance, float& outRadius)
{
    outDistance = params.shadowDistance;
    // Preset because the sphere computation leaves the radius alone when it returns false.
    outRadius = params.shadowDistance;
    Vector3f center = params.position;
    const bool stable = ComputeStableShadowSphere(params.orthographic, params.fieldOfView, params.viewDirection,
                                                  params.shadowDistance, center, outRadius);
    return Vector4f(center.x, center.y, center.z, stable ? 1.0f : 0.0f);
}

void PrepareShadowCulling(const Camera& camera, const CullResults& results, CameraShadowCullParams& params)
{
    std::memset(static_cast<void*>(&params), 0, sizeof(params));
    params.camera = &camera;
    const Rectf pixels = camera.GetPixelRect();
    params.pixelWidth = pixels.width;
    params.pixelHeight = pixels.height;
    params.nearClip = camera.GetNear();
    params.farClip = camera.GetFar();
    params.orthographic = camera.GetOrthographic();
    params.fieldOfView = camera.GetFieldOfView();
    params.aspect = camera.GetAspect();
    params.shadowDistance = std::min(results.parameters.shadowDistance, params.farClip);
    params.shadowDistanceOverFar = params.farClip != 0.0f ? params.shadowDistance / params.farClip : 0.0f;
    params.position = camera.GetPosition();
    const Vector3f axisZ = camera.GetCameraToWorldMatrix().GetAxisZ();
    const float axisLength = Magnitude(axisZ);
    params.viewDirection = axisLength >= 0.00001f ? axisZ * (-1.0f / axisLength) : Vector3f(0.0f, 0.0f, 0.0f);

    // An oblique or custom perspective is culled as the standard one of the
    // camera's planes, field of view and aspect.
    params.worldToClip = camera.GetWorldToClipMatrix();
    InvertMatrix4x4_Full(params.worldToClip.m_Data, params.clipToWorld.m_Data);
    if (!params.orthographic && params.nearClip > 0.0f)
    {
        Vector3f corners[8];
        ExtractFrustumCorners(params.clipToWorld, corners);
        bool standard = true;
        for (int i = 0; i < 4 && standard; ++i)
        {
            // In a standard perspective, scaling a near corner about the camera by far / near
            // gives the far corner. The squared error may reach 1% of the squared edge length, so
            // an edge 100 long tolerates a miss of 10.
            const Vector3f expected =
                params.position + (corners[i] - params.position) * (params.farClip / params.nearClip);
            const float edge = SqrMagnitude(corners[i + 4] - corners[i]);
            standard = SqrMagnitude(expected - corners[i + 4]) <= 0.01f * edge;
        }
        if (!standard)
        {
            Matrix4x4f projection;
            projection.SetPerspective(params.fieldOfView, params.aspect, params.nearClip, params.farClip);
            MultiplyMatrices4x4(projection, camera.GetWorldToCameraMatrix(), params.worldToClip);
            // The inverse must follow the new matrix, since caster culling unprojects corners with
            // it and they have to agree with the planes.
            InvertMatrix4x4_Full(params.worldToClip.m_Data, params.clipToWorld.m_Data);
        }
    }

    ExtractProjectionPlanes(params.worldToClip, params.cullingPlanes);
    const float along = Dot(params.viewDirection, params.position);
    // Replaces the extracted near and far planes. With near 1 and shadow distance 100, a point 40
    // ahead of the camera is 39 inside the near plane and 60 inside the far one.
    params.cullingPlanes[kShadowCullPlaneNear] = Plane(params.viewDirection, -(along + params.nearClip));
    params.cullingPlanes[kShadowCullPlaneFar] = Plane(-params.viewDirection, along + params.shadowDistance);

    params.shadowSphereCenter = params.position;
    // Stays in place when there is no stable sphere; its square exceeds the float range and
    // becomes infinity.
    params.shadowSphereRadius = CameraShadowCullParams::kNoSphereRadius;
    params.stableFit =
        ComputeStableShadowSphere(params.orthographic, params.fieldOfView, params.viewDirection, params.shadowDistance,
                                  params.shadowSphereCenter, params.shadowSphereRadius);
    params.shadowSphereRadiusSquared = params.shadowSphereRadius * params.shadowSphereRadius;

    const float* const distances = camera.GetLayerCullDistances();
    for (int i = 0; i < CullingParameters::kLayerCount; ++i)
        params.layerCullDistances[i] = distances != nullptr ? distances[i] : 0.0f;
    params.layerCullSpherical = camera.GetLayerCullSpherical();
    params.sceneResults = &results;
}

// Null until PrepareShadowCullingHook has run on these results.
CameraShadowCullParams* GetShadowCullParams(const CullResults& results)
{
    return static_cast<CameraShadowCullParams*>(results.shadowCullState);
}

void PrepareShadowCullingHook(Camera& camera, CullResults& results)
{
    CameraShadowCullParams* params = GetShadowCullParams(results);
    // Results that already carry a state reuse its memory, and the values are then refilled
    // completely.
    if (params == nullptr)
    {
        params = static_cast<CameraShadowCullParams*>(MallocWithLabel(sizeof(CameraShadowCullParams),
                                                                      alignof(CameraShadowCullParams),
                                                                      MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
        results.shadowCullState = params;
        results.destroyShadowCullState = &DestroyShadowCullState;
    }
    PrepareShadowCulling(camera, results, *params);
}

void ScheduleShadowCasterCulling(CullResults& results)
{
    const CameraShadowCullParams* const params = GetShadowCullParams(results);
    if (params == nullptr || params->shadowDistance <= 0.0f)
        return;
    // The entries must exist before the cull, which loops over them and finds each light by its
    // index.
    results.AddShadowCasterEntries(0, int(results.activeLights.size()));
    CullShadowCastersForLights(results, *params);
}
