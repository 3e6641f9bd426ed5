#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraShadowCache.h"

class Camera;
class GfxDevice;
class RenderTexture;
class Shader;
struct ShaderPassContext;
namespace ShaderLab
{
class Pass;
}
namespace Deroz
{
class Material;
}

// The unit the forward loop sorts.
struct ForwardPassEntry
{
    ShaderLab::Pass* pass;
    int32_t objectIndex;
    // Bits 0-7 pass index, 8-15 light mode, bit 24 first suitable pass of
    // the object, bit 25 the object has two or more suitable passes.
    uint32_t flags;
    // The opaque order's fields packed by BuildForwardOpaqueKeys; word 0 is
    // the more significant.
    uint64_t sortKey[2];
};
constexpr uint32_t kForwardEntryFirstPass = 1u << 24;
constexpr uint32_t kForwardEntryMultiPass = 1u << 25;

// One object's lights, written into the loop's light buffer by the light
// selection; lightCount (P + V) light pointers follow it, per-pixel first.
struct ForwardObjectLights
{
    SphericalHarmonicsL2 ambient;
    const ActiveLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float lastPixelLightFade;
    float lastVertexLightFade;

    const ActiveLight* const* GetLights() const { return reinterpret_cast<const ActiveLight* const*>(this + 1); }
};

// What the light selection needs of the frame. Flags: bit 0 only the main
// and pixel lights, bit 1 vertex-lit, bit 2 no additive pixel lights, bits 3
// and 4 probe lighting for the two probe usages.
struct ForwardLightSelectionSettings
{
    uint32_t flags;
    int32_t pixelLightLimit;
    SphericalHarmonicsL2 ambientProbe;
};
enum ForwardLightSelectionFlags : uint32_t
{
    kForwardLightsMainAndPixelOnly = 1u << 0,
    kForwardLightsVertexLit = 1u << 1,
    kForwardLightsNoAdditive = 1u << 2,
    kForwardLightsProbesFirstUsage = 1u << 3,
    kForwardLightsProbesSecondUsage = 1u << 4,
};

// One object's ranked lights: indices into the active lights, most important first.
struct ForwardRankedLights
{
    const ObjectLightRecord* records;
    int32_t count;
};

// The lighting subsystem's seam: without it every object is lit by no light
// and a zero ambient probe.
struct ForwardLightingHooks
{
    // Appends the object's block (and its light pointers) to the buffer.
    void (*buildLights)(const ForwardLightSelectionSettings& settings, const RenderObjectEntry& object,
                        const ForwardRankedLights& ranked, const dynamic_array<ActiveLight>& activeLights,
                        const ActiveLightCounts& counts, dynamic_array<uint8_t>& buffer);
    // The base pass's main and vertex lights.
    void (*setupBasePassLights)(const ForwardObjectLights& lights, ShaderPassContext& context);
    // One additive pass's light; its scissor too.
    void (*setupPixelLight)(const ActiveLight& light, ShaderPassContext& context, float fade);
    // The vertex-lit loop's up to eight lights.
    void (*setupVertexLitLights)(int count, const ActiveLight* const* lights, ShaderPassContext& context);
    // The ambient probe of the objects and the ambient built-ins, per frame.
    bool (*getAmbientProbe)(SphericalHarmonicsL2& probe);
    void (*setupAmbient)(GfxDevice& device);
};
ForwardLightingHooks& GetForwardLightingHooks();

class ForwardLightSelection
{
public:
    // Appends the object's block to the buffer.
    static void Compute(const ForwardLightSelectionSettings& settings, const RenderObjectEntry& object,
                        const ForwardRankedLights& ranked, const dynamic_array<ActiveLight>* activeLights,
                        const ActiveLightCounts* counts, dynamic_array<uint8_t>& buffer);
};

// The forward pass filter by light mode; the pass's required options are
// tested apart (PassOptionsSatisfied).
bool IsForwardPassSuitable(int lightMode, bool lightmapped, bool rgbmLightmaps, bool vertexLit, bool hasPixelLights);

// Two LOD fades share a batch when they have the same sign (zero counts as
// its own) and, for zero or positive values, the same floor(16 fade), for
// negative values differ by at most 1e-6.
bool ForwardLODFadesEqual(float a, float b);
// The same block, or the same main light, counts, lights in order and fades
// within 1e-6.
bool ForwardLightBlocksEquivalent(const ForwardObjectLights* a, const ForwardObjectLights* b);

// What decides whether consecutive entries share their state.
struct ForwardDrawKey
{
    const Deroz::Material* material;
    const Shader* shader;
    int32_t propertyBlock;
    uint16_t subShaderWord;
    uint32_t lightmapIndices;
    float lodFade;
    const ShaderLab::Pass* pass;
    const ForwardObjectLights* lights;
};
bool ForwardDrawKeysEqual(const ForwardDrawKey& a, const ForwardDrawKey& b);
// An object's key without pass or lights; its node holds a renderer.
ForwardDrawKey ForwardDrawKeyOf(const RenderObjectEntry& object);

// The two sort orders; the context's first word is the render object array,
// the second non-null when distance buckets are on.
struct ForwardOpaqueOrder
{
    explicit ForwardOpaqueOrder(const JobSortContext& context);
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
    const RenderObjectEntry* objects;
    bool distanceBuckets;
};
// Packs each entry's opaque order fields, in the order's priority, into its
// sort key: each field as its low bits up to the highest bit in which the
// list's values of it differ. False when they do not all fit: the keys then
// hold the leading fields only and equal keys need ForwardOpaqueOrder.
bool BuildForwardOpaqueKeys(const RenderObjectEntry* objects, ForwardPassEntry* entries, size_t count,
                            bool distanceBuckets);
// The opaque order by the entries' keys. The context's first word is null
// when the keys hold every field, else the ForwardOpaqueOrder for equal keys.
struct ForwardOpaqueKeyOrder
{
    explicit ForwardOpaqueKeyOrder(const JobSortContext& context)
        : tieOrder(static_cast<const ForwardOpaqueOrder*>(context.first))
    {
    }
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        if (a.sortKey[0] != b.sortKey[0])
            return a.sortKey[0] < b.sortKey[0];
        if (a.sortKey[1] != b.sortKey[1])
            return a.sortKey[1] < b.sortKey[1];
        return tieOrder != nullptr && (*tieOrder)(a, b);
    }
    const ForwardOpaqueOrder* tieOrder;
};
struct ForwardTransparentOrder
{
    explicit ForwardTransparentOrder(const JobSortContext& context);
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
    const RenderObjectEntry* objects;
    bool distanceBuckets;
};
// Opaque sort mode 1 enables buckets, 2 disables them, 0 leaves them off on
// this platform's backends.
bool ForwardDistanceBucketsEnabled(int opaqueSortMode);

// One shadow-casting light of a forward call.
struct ShadowedLight
{
    const ActiveLight* light;
    // The shadow map, or the screen-space shadow texture; null when none.
    int32_t shadowTextureID;
    int32_t shadowTextureWidth;
    int32_t shadowTextureHeight;
    Matrix4x4f worldToShadow;
    Vector3f receiverMin;
    Vector3f receiverMax;
    const CachedShadowMap* cachedData;
    void* shadowJob;
    RenderTexture* shadowTexture;
    // The texture is the collected screen-space one.
    uint8_t screenSpace;
};

// The lighting subsystem's shadow seam: without it no light has a shadow
// map and every object draws with "SHADOWS_OFF".
struct ForwardShadowHooks
{
    // A started shadow-map job for the light over the receivers, or null.
    void* (*createShadowMapJob)(const CullResults& results, const ActiveLight& light, const Vector3f& receiverMin,
                                const Vector3f& receiverMax);
    // Renders the job's map into out (texture, matrices, splits); false when
    // it has no texture.
    bool (*renderShadowMap)(void* job, ShaderPassContext& context, CachedShadowMap& out);
    void (*releaseShadowJob)(void* job);
    // Collects a directional light's map into the screen-space texture.
    RenderTexture* (*collectScreenSpaceShadows)(Camera& camera, ShaderPassContext& context, const ActiveLight& light,
                                                RenderTexture* shadowMap);
    void (*setShadowKeywords)(ShaderPassContext& context, const ActiveLight& light, bool screenSpace);
    void (*setCascadeShadowValues)(GfxDevice& device, ShaderPassContext& context, const CachedShadowMap& data);
    // The camera's two fade values (shadow distance and fade radius), and
    // the light shadow data of a light from them for the current camera.
    void (*computeShadowFade)(Camera& camera, float outFade[2]);
    Vector4f (*computeLightShadowData)(const ActiveLight& light, const float shadowFade[2]);
};
ForwardShadowHooks& GetForwardShadowHooks();

// Grows the light's record by the receiver's bounds or appends one; a light
// that is not directional and lies wholly beyond the shadow distance (view
// depth minus range) gets none.
void AddShadowReceiver(const Vector3f& boundsMin, const Vector3f& boundsMax, const ActiveLight& light,
                       const Matrix4x4f& worldToCamera, dynamic_array<ShadowedLight>& records, float shadowDistance);

// Loads one light's shadow values into the context and the device.
void SetupForwardShadowParams(GfxDevice& device, ShaderPassContext& context, const ActiveLight& light,
                              const ShadowedLight& record, const float shadowFade[2]);

// Looks each shadowed light up in the camera's cache or starts its job; the
// main light, or null when it got neither.
const ActiveLight* StartForwardShadowMaps(CameraRenderLoop& loop, ShadowedLight* mainShadow,
                                          dynamic_array<ShadowedLight>& additional);
// Renders (or takes from the cache) one light's map, collects a directional
// one into screen space when the graphics settings ask, and caches the result.
void CompleteForwardShadowMap(CameraRenderLoop& loop, ShadowedLight& record, ShaderPassContext& context,
                              const float shadowFade[2]);
void ReleaseForwardShadowJobs(ShadowedLight* mainShadow, dynamic_array<ShadowedLight>& additional);

// Draws the list for the loop's camera: preparation, the job sort, drawing.
void DoForwardRenderLoop(CameraRenderLoop& context, dynamic_array<RenderObjectEntry>& objects, bool opaque,
                         bool disableDynamicBatching, const dynamic_array<ActiveLight>* activeLights, bool clearTarget,
                         uint32_t setupFlags);
