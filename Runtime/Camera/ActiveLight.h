#pragma once

#include <cstdint>

#include "Runtime/Camera/CullingGeometry.h"
#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

struct ShadowCasterCullEntry;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// The render-side data of one light, shared with jobs by reference count
// (released with the VertexData label). The lighting subsystem fills it.
class SharedLightData : public ThreadSharedObject
{
public:
    void Release() { ThreadSharedObject::Release(MemoryLabel::VertexData); }

    int32_t type = kLightDirectional;
    float range = 10.0f;
    // Cotangent of half the spot angle.
    float cotanHalfSpotAngle = 1.0f;
    int32_t shadowType = 0; // 0 none, 1 hard, 2 soft
    int32_t renderMode = 0; // 0 auto, 1 important, 2 not important
    Vector3f worldPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Matrix4x4f worldToLocal;
    int32_t instanceID = 0;
};

// A light that a cull found relevant. The per-object light lists read the
// records in five consecutive groups (see ActiveLightCounts).
struct ActiveLight
{
    SharedLightData* lightData; // one reference held by the culling results
    ShadowCasterCullEntry* shadowCasterEntry;
    uint8_t isRelevant;
    uint8_t isRelevantDeferred;
    uint8_t intersectsNear;
    uint8_t intersectsFar;
    uint8_t visible;
    int32_t bakedState; // 1 baked
    uint32_t cullingMask;
    float screenRect[4];
    AABB boundingBox;
    Sphere boundingSphere;
    // The base of the light's importance for an object.
    float brightness;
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
    uint8_t hasMainLight;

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
