#pragma once

#include <cstdint>

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"

struct ShadowCasterCullEntry;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    // Used only for baking; never lit in real time.
    kLightArea = 3,
};

// Indices of SharedLightData::vertexLightParams.
enum VertexLightParam
{
    kVertexLightPosition = 0, // position, or direction of a directional light
    kVertexLightSpotDirection = 1,
    kVertexLightColor = 2,
    // (range, quadratic attenuation, spot angle, 1 for a directional light)
    kVertexLightAttenuation = 3,
};

// The render-side data of one light, shared with jobs by reference count
// (released with the VertexData label). The lighting subsystem fills it.
class SharedLightData : public ThreadSharedObject
{
public:
    void Release() { ThreadSharedObject::Release(MemoryLabel::VertexData); }

    // The luminance score: intensity x (0.3 r + 0.59 g + 0.11 b).
    float GetLuminance() const { return intensity * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b); }
    // 2 baked only, 1 baked and real-time, 0 real-time.
    int32_t GetBakeState() const
    {
        if (type == kLightArea || (isBaked != 0 && bakeMode != 1))
            return 2;
        return isBaked != 0 ? 1 : 0;
    }
    Vector3f GetForward() const { return localToWorld.GetAxisZ(); }

    int32_t type = kLightDirectional;
    ColorRGBAf color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    uint32_t cullingMask = 0xFFFFFFFFu;
    float intensity = 1.0f;
    float range = 10.0f;
    // Full cone angle in degrees.
    float spotAngle = 30.0f;
    // World size of a directional light's cookie.
    float cookieSize = 10.0f;
    // Cotangent of half the spot angle.
    float cotanHalfSpotAngle = 1.0f;
    // Factor of the range for a spot light's bounding sphere.
    float spotRangeScale = 1.0f;
    int32_t shadowType = 0; // 0 none, 1 hard, 2 soft
    // -1: the quality level's resolution; else 0 low .. 3 very high.
    int32_t shadowResolution = -1;
    float shadowStrength = 1.0f;
    float shadowBias = 0.05f;
    float shadowNormalBias = 0.4f;
    float shadowNearPlane = 0.2f;
    int32_t renderMode = 0; // 0 auto, 1 important, 2 not important
    int32_t bakeMode = 0;   // 1: baked and still lit in real time
    uint8_t hasCookie = 0;
    uint8_t drawHalo = 0;
    uint8_t isBaked = 0;
    int32_t flareID = 0;  // flare asset instance ID
    int32_t cookieID = 0; // cookie texture instance ID
    Vector4f vertexLightParams[4];
    // The colour a light adds to an object's spherical harmonics.
    ColorRGBAf shColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    Vector3f worldPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    int32_t instanceID = 0;
};

// A light that a cull found relevant. The per-object light lists read the
// records in five consecutive groups (see ActiveLightCounts).
struct ActiveLight
{
    SharedLightData* lightData; // one reference held by the culling results
    ShadowCasterCullEntry* shadowCasterEntry;
    // The light renders shadows for this camera.
    uint8_t isRelevant;
    uint8_t isRelevantDeferred;
    uint8_t intersectsNear;
    uint8_t intersectsFar;
    // On screen: 0 for the fading groups and for lights cleared by the shadow test.
    uint8_t visible;
    int32_t bakedState; // 0 real-time, 1 baked and real-time, 2 baked only
    uint32_t cullingMask;
    // Viewport units (x, y, width, height).
    float screenRect[4];
    AABB boundingBox;
    // The culling sphere: position and range (times the spot range scale).
    Sphere boundingSphere;
    // The luminance score, the base of the light's importance for an object.
    float brightness;
    uint8_t hasCookie;
    uint8_t isFading;
    int32_t renderMode;
    int32_t type;
    // Index in the camera's local-light array; -1 for directional lights.
    int32_t lightIndex;
    // 1, or the fade of a light just outside the culling volume.
    float fade;
};

// Active-light groups, in record order.
enum ActiveLightGroup
{
    kActiveLightGroupDirectional = 0,
    kActiveLightGroupSpot = 1,
    kActiveLightGroupPoint = 2,
    kActiveLightGroupSecondSpot = 3,
    kActiveLightGroupSecondPoint = 4,
    kActiveLightGroupCount = 5,
};

struct ActiveLightCounts
{
    uint64_t counts[kActiveLightGroupCount];
    // The first directional record is the main light.
    uint8_t hasMainLight;
    uint8_t anyDirectionalShadows;

    uint64_t GetTotal() const
    {
        uint64_t total = 0;
        for (const uint64_t count : counts)
            total += count;
        return total;
    }
};

// The importance bias of a light's render mode.
inline float LightImportanceBias(const int32_t renderMode)
{
    return renderMode == 1 ? 1000.0f : (renderMode == 2 ? -1000.0f : 0.0f);
}
