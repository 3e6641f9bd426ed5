#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

struct ActiveLight;
struct CachedShadowMap;
class CameraRenderLoop;
class CullResults;
class GfxDevice;
class RenderTexture;
class Texture;
struct ShaderPassContext;
struct VertexChannelBindings;
namespace Deroz
{
class Material;
}

// One reflection probe as the deferred reflections draw it.
struct DeferredReflectionProbe
{
    int32_t importance;
    Vector3f center;
    // Half size.
    Vector3f extents;
    float blendDistance;
    bool boxProjection;
    TextureID texture;
    Vector4f hdrDecode;
    Vector3f position;
};

// What the deferred loops need of the scene's lighting settings; each entry
// may be null (no ambient, fog untouched, no cookie, no probes, the black
// cube as default reflection, no scene lights).
struct DeferredSceneHooks
{
    // Ambient colour times ambient intensity.
    ColorRGBAf (*getAmbientColor)();
    bool (*getFog)();
    void (*setFog)(bool enabled);
    Texture* (*getSpotCookie)();
    void (*getDefaultReflection)(TextureID& texture, Vector4f& hdrDecode);
    void (*collectReflectionProbes)(dynamic_array<DeferredReflectionProbe>& out);
    // The culling masks of every light of the scene.
    void (*collectSceneLightMasks)(dynamic_array<uint32_t>& out);
};
DeferredSceneHooks& GetDeferredSceneHooks();

constexpr int kLayerStencilTableSize = 34;
constexpr int kLayerStencilCountIndex = 33;

// The layers at least one scene light with a non-zero mask excludes.
uint32_t GetLightExcludedLayers();
// [0] the mask, [1..32] the stencil bit of layers 0..31 (-1 none; the four
// lowest excluded layers get 3, 2, 1, 0), [33] the excluded-layer count.
void BuildLayerStencilBits(int32_t table[kLayerStencilTableSize], uint32_t excludedLayers);
// The stencil bits of the layers the culling mask leaves out; 0 for -1.
int GetLightStencilExcludeMask(uint32_t cullingMask, const int32_t table[kLayerStencilTableSize]);

struct DeferredLightEntry
{
    const ActiveLight* light = nullptr;
    void* shadowJob = nullptr;
    const CachedShadowMap* cachedShadow = nullptr;
};

struct DeferredLightList
{
    dynamic_array<DeferredLightEntry> entries{MemoryLabel::TempAlloc};
    // Drawn last; its light is null when there is none.
    DeferredLightEntry main;
};

// The relevant lights of the cull (the main light apart), their cached maps
// and, for shadowed lights without one, started shadow-map jobs over the
// receiver bounds (none when the bounds are empty).
void BuildDeferredLightList(DeferredLightList& list, CameraRenderLoop& loop, const Vector3f& receiverMin,
                            const Vector3f& receiverMax);
void ReleaseDeferredLightList(DeferredLightList& list);

// The volume mesh a point light drawn as a mesh uses.
const char* PointLightMeshName(float screenRectHeight);

// How one light pass draws: the deferred shading material's pass 0 with
// blend properties, or the pre-pass lighting material's LDR/HDR pass.
struct DeferredLightTarget
{
    Deroz::Material* material = nullptr;
    // Light pre-pass: the "Light Buffer" made on the first light.
    bool prePass = false;
    bool hdr = false;
    // The buffer lights accumulate into (made here in the pre-pass).
    RenderTexture* lightBuffer = nullptr;
    RenderSurfaceHandle depthSurface;
    RenderSurfaceHandle colorSurface;
};

// Draws every light of the list, the main light last, between events 6 and 7.
void RenderDeferredLights(CameraRenderLoop& loop, DeferredLightList& list, DeferredLightTarget& target,
                          const Vector4f& lightmapFade, const int32_t table[kLayerStencilTableSize],
                          bool forwardReceivers);

// The stencil-marking pass of a light or probe volume: the default material's
// pass with no colour writes and the marking stencil.
const VertexChannelBindings* BeginLightVolumeMarking(GfxDevice& device, ShaderPassContext& context, int layerBits,
                                                     int referenceBase);
// A quad over the viewport rectangle, each corner's world point at the
// distance as its normal.
void DrawScreenRectQuad(CameraRenderLoop& loop, const VertexChannelBindings* bindings, float x0, float x1, float y0,
                        float y1, float distance);
// Draws the named built-in mesh with the matrix; false when it cannot be loaded.
bool DrawBuiltinMesh(const char* name, const VertexChannelBindings& bindings, const Matrix4x4f& matrix);
class Mesh;
// Where the light-volume and probe meshes come from instead of the built-in
// resources (null: the built-in resources); forgets the meshes found missing.
void SetDeferredMeshSource(Mesh* (*source)(const char* name));
// Restores colour writes and one/zero blending after a marking draw.
void RestoreBlendAfterMarking(GfxDevice& device);
