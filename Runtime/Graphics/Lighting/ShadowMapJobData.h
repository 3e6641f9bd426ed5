#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

class Shader;

// One renderer that draws into a shadow map.
struct ShadowCasterRecord
{
    AABB worldBounds;
    float lodFade;
    int32_t nodeIndex;
    // Bit k: drawn into cascade k.
    uint32_t cascadeMask;
    int32_t firstDrawEntry;
    int32_t endDrawEntry;
};

// One material slot of a caster with its shadow-caster pass.
struct ShadowDrawEntry
{
    int32_t subMeshIndex;
    int32_t subShaderIndex;
    Shader* shader;
    int32_t materialSlot;
};

struct ShadowCascadeRecord
{
    bool hasCasters;
    // Right, up, forward of the light and the eye.
    Matrix4x4f lightFrame;
    Matrix4x4f view;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f sphereCenter;
    float sphereRadius;
    // World units per shadow texel.
    float texelSizeX;
    float texelSizeY;
    float splitNear;
    float splitFar;
    float nearClip;
    float farClip;
};

constexpr int kMaxShadowCascades = 4;

// What the preparation job of a shadow map reads and writes: plain values the
// main thread copies from the camera, the light, the quality level and the
// casters' renderers before the job starts, and the matrices the job leaves.
// Nothing here points at data the main thread changes while the job runs.
struct ShadowMapJobData
{
    ShadowMapJobData();

    CameraShadowCullParams camera;
    // Fraction of the viewport the light covers in x and y.
    float screenExtent[2];
    MinMaxAABB receiverBounds;
    int32_t width;
    int32_t height;
    bool cube;
    int32_t resolutionShift;
    int32_t format;
    MinMaxAABB visibleCasterBounds;
    dynamic_array<ShadowCasterRecord> casters;
    dynamic_array<ShadowDrawEntry> drawEntries;

    int32_t lightType;
    float range;
    int32_t shadowType;
    float bias;
    float normalBias;
    float shadowNearPlane;
    Vector3f position;
    Vector3f direction;
    Matrix4x4f lightToWorld;
    Matrix4x4f worldToLight;
    float spotCotangent;

    // The quality level's projection (0 close fit, 1 stable fit) and near
    // plane offset, and the camera's shadow sphere offset factor.
    int32_t shadowProjection;
    float shadowNearPlaneOffset;
    float sphereOffsetFactor;

    Matrix4x4f worldToShadow[kMaxShadowCascades];
    ShadowCascadeRecord cascades[kMaxShadowCascades];
    Vector4f splitSpheres[kMaxShadowCascades];
    float splitDistances[kMaxShadowCascades + 1];
    float splitFractions[kMaxShadowCascades + 1];
    int32_t cascadeColumns;
    int32_t cascadeRows;
    int32_t tileWidth;
    int32_t tileHeight;
    int32_t cascadeCount;
    Matrix4x4f cubeFaceViews[6];
    Matrix4x4f cubeFaceProjections[6];
    Vector3f cubeFaceDirections[6];
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
};

// Bounds holding nothing (min +infinity, max -infinity), and whether a box is
// such.
MinMaxAABB EmptyShadowBounds();
bool IsEmptyShadowBounds(const MinMaxAABB& box);

// The splits of a light: cascade count, split distances and fractions, the
// slots after the last used one padded by 1.01 times the one before.
void SetupShadowSplits(ShadowMapJobData& job, int cascadeCount, float cascade2Split, const Vector3f& cascade4Split);

// The job body: the casters' bounds (a directional light's split into those
// in the camera's view and the rest), then the light's matrices.
void PrepareShadowMapJob(ShadowMapJobData& job);
// The matrices from the casters and bounds already in the job: cube faces,
// the spot view or the directional cascades with their atlas.
void ComputeShadowMapMatrices(ShadowMapJobData& job);
// Directional casters' cascade bits (see the .cpp).
void ComputeCasterCascadeMasks(ShadowMapJobData& job);
