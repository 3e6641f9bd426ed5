#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredLights.h"

class RenderTexture;
namespace Deroz
{
class Material;
}

// Camera texture slots of the deferred paths.
enum DeferredTextureSlot : int32_t
{
    kSlotDepthNormals = 4,
    kSlotDeferredDepth = 5,
    kSlotBasePassDepth = 6,
    kSlotNormalsSpec = 7,
    kSlotLightBuffer = 8,
    kSlotGBuffer0 = 10,
    kSlotReflections = 14,
};
constexpr int kGBufferCount = 4;

// Camera events of the deferred paths.
enum DeferredCameraEvent : int32_t
{
    kEventBeforeGBuffer = 4,
    kEventAfterGBuffer = 5,
    kEventBeforeLighting = 6,
    kEventAfterLighting = 7,
    kEventBeforeFinalPass = 8,
    kEventAfterFinalPass = 9,
    kEventBeforeReflections = 21,
    kEventAfterReflections = 22,
};

// What a deferred loop hands back to DoRenderLoop.
struct DeferredLoopOutput
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthTextureHasOwnDepth = false;
};

// The deferred sort order: layering key, queue, (distance bucket), lightmap
// indices, static batch index descending, material instance ID, or, for one
// material, sort distance descending.
bool CompareOpaqueRenderObjects(bool useDistance, const RenderObjectEntry& a, const RenderObjectEntry& b);
struct DeferredOpaqueOrder
{
    explicit DeferredOpaqueOrder(const JobSortContext& context) : useDistance(context.first != nullptr) {}
    bool operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const
    {
        return CompareOpaqueRenderObjects(useDistance, a, b);
    }
    bool useDistance;
};
// The light pre-pass order: as above with sort distance and sort index
// descending last, for any two entries.
struct PrePassOpaqueOrder
{
    explicit PrePassOpaqueOrder(const JobSortContext& context) : useDistance(context.first != nullptr) {}
    bool operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const;
    bool useDistance;
};

// Deferred shading of the opaque list: G-buffer, reflections, lights, final
// pass. Objects without a deferred pass are copied to the leftovers.
void RenderDeferredShading(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                           dynamic_array<RenderObjectEntry>& leftovers, DeferredLoopOutput& output);
// The light pre-pass over the opaque list: base pass, lights, final pass.
void DoPrePassRenderLoop(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                         dynamic_array<RenderObjectEntry>& leftovers, DeferredLoopOutput& output);

// Drops the cached lighting and depth-normals materials (made again on next use).
void ForgetDeferredLoopMaterials();
void ForgetDepthNormalsMaterial();

// The shared steps of both loops.
bool IsRenderTargetFormatSupported(int format);
// The material of a graphics-settings built-in lighting shader (kind), or null.
Deroz::Material* GetDeferredBuiltinMaterial(int kind, int minimumPasses);
// The ambient colour, linear in linear colour space.
Vector4f DeferredAmbientColor();
// The lightmap-fade vector and deroz_ShadowFadeCenterAndType of the camera.
Vector4f PrepareDeferredShadowFade(CameraRenderLoop& loop);
// The camera target's surfaces (the back buffer's without a target).
RenderSurfaceHandle CameraTargetColor(const CameraRenderLoop& loop);
RenderSurfaceHandle CameraTargetDepth(const CameraRenderLoop& loop);
// Applies the pass of the built-in material's active subshader.
const VertexChannelBindings* ApplyBuiltinPass(Deroz::Material& material, int pass, ShaderPassContext& context);
// The opaque sort's use of distance buckets for the camera.
bool DeferredSortUsesDistance(const Camera& camera);

// Depth textures of the deferred paths.
// On OpenGL ES 3 and desktop core devices: the depth buffer copied into
// "Deferred Depth" (slot 5); null elsewhere or when no texture is had.
RenderTexture* CopyDeferredDepth(CameraRenderLoop& loop);
// "Deferred BasePassDepth" (slot 6) from the objects' PREPASSBASE passes.
RenderTexture* RenderBasePassDepth(CameraRenderLoop& loop, const dynamic_array<RenderObjectEntry>& opaque);
// The leftovers' depth into the surfaces: all of them with allObjects, else
// the shadow receivers with a shadow caster. Nothing for none.
void RenderForwardObjectsDepth(CameraRenderLoop& loop, const dynamic_array<RenderObjectEntry>& leftovers,
                               RenderSurfaceHandle color, RenderSurfaceHandle depth, bool allObjects);
// "Camera DepthNormals" (slot 4) from the combine shader; null without it.
RenderTexture* CombineDepthNormalsTexture(CameraRenderLoop& loop);

// Deferred reflections.
// True when a is drawn before b: lower importance first, then larger extents.
bool CompareReflectionProbes(const DeferredReflectionProbe* a, const DeferredReflectionProbe* b);
// "Deferred Reflections" (slot 14): the default reflection, then every probe.
// Null, with a warning, when the buffer cannot be had.
RenderTexture* RenderDeferredReflections(CameraRenderLoop& loop, Deroz::Material& material);
// Adds the reflections into the light buffer with pass 1.
void CombineDeferredReflections(CameraRenderLoop& loop, Deroz::Material* material, RenderTexture* reflections,
                                RenderTexture* lightBuffer);
