#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Cameras/RenderLoops/RenderNodePass.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

class RenderTexture;
struct ActiveLight;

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

// The shadow map of one light: its casters, size, format and matrices,
// prepared on a job and drawn by a device command. Reference counted; the
// device command holds a reference while it waits.
class ShadowMapJobHeader : public RenderNodePass
{
public:
    ShadowMapJobHeader();
    ~ShadowMapJobHeader() override;

    CameraShadowCullParams camera;
    const ActiveLight* light;
    const ShadowCasterCullEntry* casterEntry;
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

    Matrix4x4f worldToShadow[kMaxShadowCascades];
    RenderTexture* shadowMap;
    JobFence jobFence;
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

// The map's edge for a light kind: pixel size W x H, the light's screen
// extent, the resolution shift, the device's memory (MB) and size limits.
int ComputeShadowMapSize(int lightType, float pixelWidth, float pixelHeight, const float screenExtent[2], int shift,
                         float videoMemoryMB, int maxCubeMapSize, int maxRenderTextureSize);
// Halves the map while its bytes (KB) reach the budget 0.3 (M x 1024 - used
// bytes / 1024); false when it ends too small to use.
bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool cube, float videoMemoryMB,
                                int64_t usedTextureBytes);
// The splits of a light: cascade count, split distances and fractions, the
// slots after the last used one padded by 1.01 times the one before.
void SetupShadowSplits(ShadowMapJobHeader& job, int cascadeCount, float cascade2Split, const Vector3f& cascade4Split);

// Hands each renderer type's casters (in list order) to the callbacks that
// type has registered for its visible renderers, with the render manager's
// current camera; nothing without scene culling results or a current camera.
void DispatchShadowCasterPreparation(const ShadowCasterCullEntry& casters, const CameraShadowCullParams& camera);
// A started job for the light, or null when it has no receivers, no casters
// or no usable map. The caster cull of the light is awaited here, then the
// before-collection callbacks run.
ShadowMapJobHeader* CreateShadowMapJob(const CameraShadowCullParams& camera, const ActiveLight& light,
                                       const MinMaxAABB& receiverBounds);
// The job body: the draw entries and casters, then the light's matrices.
void PrepareShadowMapJob(ShadowMapJobHeader& job);
// The matrices from the casters and bounds already in the job: cube faces,
// the spot view or the directional cascades with their atlas.
void ComputeShadowMapMatrices(ShadowMapJobHeader& job);
// Directional casters' cascade bits (see the .cpp).
void ComputeCasterCascadeMasks(ShadowMapJobHeader& job);
