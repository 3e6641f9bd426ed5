#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"

class Camera;
class Shader;

// Indices of visible entries; TempAlloc, 16-byte aligned.
struct IndexList
{
    int32_t* indices;
    int32_t size;
    int32_t capacity;
};

IndexList AllocateIndexList(int32_t capacity);
void FreeIndexList(IndexList& list);

// The five culling input lists: 0 and 1 the renderer scene's static and
// dynamic node ranges, 2 the global intermediate renderers, 3 the camera's,
// 4 an optional module's (always empty here).
enum CullingInputListIndex
{
    kCullingListStaticScene = 0,
    kCullingListDynamicScene = 1,
    kCullingListIntermediate = 2,
    kCullingListCameraIntermediate = 3,
    kCullingListModule = 4,
    kCullingInputListCount = 5,
};

void AllocateIndexLists(IndexList lists[kCullingInputListCount], const int32_t counts[kCullingInputListCount]);

// One renderer of a culling input list. The renderer scene keeps its nodes
// in this form so that culling jobs read them in place.
struct RendererSceneEntry
{
    BaseRenderer* renderer; // null for a hole
    int32_t layer;
    // Position in a static occlusion scene, -1 for dynamic renderers.
    int32_t staticIndex;
    uint16_t lodGroupManager; // always 0: one manager
    uint16_t lodGroupIndex;
    uint32_t lodMask; // 0: not in a LOD group
    // The game object wants "OnWillRenderObject".
    uint8_t willRenderObject;
    // The renderer scene's handle sits in its dirty list.
    uint8_t dirty;
    // Culled out (the renderer scene: removal deferred).
    uint8_t disabled;
};

using RendererSceneNode = RendererSceneEntry;

struct CullingInputList
{
    const AABB* bounds;
    const RendererSceneEntry* entries;
    int32_t count;
};

struct CullingOutput
{
    IndexList visible[kCullingInputListCount];
    // List 0 comes from the occlusion interface.
    uint8_t useOcclusion;
};

// Layer cull distance modes.
enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// Answers whether a visible renderer needs a per-object light list for a
// deferred render path (materials with a queue above 2500, or shaders
// without a sub-shader for the path). Null: every renderer needs one.
using ObjectLightListFilter = bool (*)(BaseRenderer& renderer, int renderPath);

// What a cull tests against; the camera fills it.
struct CullingParameters
{
    static constexpr int kMaxPlanes = 10;
    static constexpr int kLayerCount = 32;

    // Stores the planes (at most kMaxPlanes) and their grouped form.
    void SetCullingPlanes(const Plane* planes, int count);

    Vector3f position;
    Plane cullingPlanes[kMaxPlanes];
    int32_t cullingPlaneCount;
    float optimizedPlanes[GetOptimizedPlaneCount(kMaxPlanes) * 4];
    int32_t optimizedPlaneCount;
    uint32_t cullingMask;
    // 0: no limit for the layer.
    float layerCullDistances[kLayerCount];
    int32_t layerCullMode;
    // The planar layer test for distance d keeps the side of the plane
    // (farPlaneNormal, d + farPlaneOffset) that holds the camera.
    Vector3f farPlaneNormal;
    float farPlaneOffset;
    CullingInputList inputs[kCullingInputListCount];

    // Light culling and per-object light lists.
    uint8_t cullLights;
    // What the light culling needs of the camera: its view direction, clip
    // distances, world-to-clip matrix, and the shadow distance (0: no shadows).
    Vector3f viewDirection;
    float nearClip;
    float farClip;
    Matrix4x4f worldToClip;
    float shadowDistance;
    int32_t renderPath;
    uint8_t realtimeGIAvailable;
    uint8_t bakedGIAvailable;
    ObjectLightListFilter lightListFilter;
};

// A renderer that passed the cull, with its transform data copied in.
struct VisibleNode
{
    TransformInfo transform;
    BaseRenderer* renderer;
    float lodFade;
};

struct ShadowCasterCullEntry
{
    int32_t lightIndex;
    IndexList casters[kCullingInputListCount];
    JobFence fence;
    int32_t occlusionQuery;
};

// One light of an object's light list.
struct ObjectLightRecord
{
    int32_t lightIndex;
    float importance;
};

// The LOD state one camera sees: per group of one LOD group manager, its
// current level mask and fade.
struct CullingLODData
{
    const uint8_t* masks;
    const float* fades;
    uint32_t groupCount;
};

constexpr int kRendererTypeCount = 11;

// One camera's culling record: filled by its cull, read by its render,
// destroyed after SyncJobs.
class CullResults
{
public:
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // No occlusion interface exists here: without data, list 0 is sized by
    // AllocateVisibleLists.
    void AllocateOcclusionList(const void* occlusionData);
    // Output lists get the capacity of their input lists.
    void AllocateVisibleLists();
    void SyncJobs();
    void AddShadowCasterEntries(int first, int last);

    JobFence sceneCullFence;
    JobFence sceneCullFinishFence;
    CullingOutput output;
    int32_t occlusionQuery; // -1: none
    dynamic_array<VisibleNode> visibleNodes;
    dynamic_array<BaseRenderer*> willRenderRenderers;
    dynamic_array<BaseRenderer*> rendererTypeLists[kRendererTypeCount];

    dynamic_array<ActiveLight> activeLights;
    ActiveLightCounts lightCounts;
    JobFence lightJobFence;
    // Per visible node i, its lights are objectLights[offsets[i] .. offsets[i + 1]),
    // most important first. Empty until the light job fence is done.
    dynamic_array<ObjectLightRecord> objectLights;
    dynamic_array<int32_t> objectLightOffsets;
    dynamic_array<ShadowCasterCullEntry, 16> shadowCasterEntries;

    CullingParameters parameters;
    int32_t requestValue;
    // Indexed by LOD group manager handle.
    dynamic_array<CullingLODData> lodData;
    dynamic_array<uint8_t> lightVisibility;
    JobFence lastFence;

    Shader* replacementShader;
    int32_t replacementTag;
    uint8_t valid;
    // The lighting layer's shadow culling values of this cull, freed by its
    // function after the jobs are done.
    void* shadowCullState;
    void (*destroyShadowCullState)(void* state);
    // Set before the cull: a camera cull calls it on the parameters it
    // filled from the camera, before the scene is culled with them.
    void (*cullingCallback)(CullingParameters& parameters) = nullptr;
};

// Runs the scene cull on jobs and turns its output into visible nodes; see
// the .cpp for the order of the steps. camera may be null (no per-type
// visible-renderer callbacks then).
void CullScene(CullingParameters& parameters, Camera* camera, CullResults& results);

// Hooks for the owners of the LOD groups and of the lights.
using CullingLODFadeFunction = float (*)(size_t groupIndex, uint8_t rendererMask, const uint8_t* masks,
                                         const float* fades);
using CullLightsFunction = void (*)(CullResults& results);
// Null restores the defaults: fade 0, no lights.
void SetCullingLODFadeFunction(CullingLODFadeFunction function);
void SetCullLightsFunction(CullLightsFunction function);
