/*
 * Renders the opaque list with deferred shading and holds the sort orders, material cache and
 * target helpers that go with it. RenderDeferredShading drives the frame: it sorts the list in a
 * job, fills the G-buffer and stencil, then runs reflections, lights and, without HDR, a final
 * pass that brings the light buffer to the camera's target. The steps are tied together by the
 * pass context's properties and each object's stencil word, so their order matters. Objects
 * without a deferred subshader go to the leftovers, and the bounds of shadow receivers go to the
 * light list.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderLoops/BuiltinShaderMaterial.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
constexpr int kActiveColorSpaceLinear = 1;
constexpr int kCameraClearNothing = 4;
constexpr uint32_t kClearColorOnly = 1;
constexpr uint32_t kClearColorDepthStencil = 7;
constexpr uint32_t kClearStencilOnly = 4;

// One entry for each kind from 0 to 2, filled on demand by GetDeferredBuiltinMaterial and emptied
// by ForgetDeferredLoopMaterials.
PPtr<Deroz::Material> g_BuiltinMaterials[3];

// The sRGB curve up to 1, then a plain 2.2 power for brighter values: 0.5 gives about 0.214 and 2
// gives about 4.59. Negative values take the linear branch, so pow gets no negative base.
float GammaToLinearChannel(const float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

// A three-way result without subtraction, so integer keys cannot overflow. The comparers swap the
// arguments where they want descending order.
template <class T>
int CompareKeys(const T a, const T b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

// The coarse distance bucket: the top 8 bits of the float.
uint32_t DistanceBucket(const float value)
{
    // These bits are the sign and the upper seven exponent bits, so a positive bucket spans a
    // factor of four: 2 to just under 8 is 0x40, and 8 starts 0x41. The sign bit puts negative
    // values after positive ones, and -1 (0xBF) before -4 (0xC0).
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits >> 24;
}

int32_t MaterialIDOf(const Object* const object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// The targets belong to the pool or the camera, not to this struct. The bounds are only ever
// grown, so the caller must start them at plus and minus infinity.
struct GBufferResult
{
    RenderTexture* targets[kGBufferCount] = {};
    bool forwardReceivers = false;
    Vector3f receiverMin;
    Vector3f receiverMax;
};

// The stencil word of an object drawn into a deferred buffer.
int ObjectStencil(const RenderObjectEntry& entry, const bool beyondShadowDistance,
                  const int32_t table[kLayerStencilTableSize])
{
    // 0x80 marks object pixels for the later passes, 0x40 means no lightmap and 0x20 means past
    // the shadow distance. An object without a lightmap, within that distance, on layer 3 with
    // table[4] = 0 gets 0xC1.
    int reference = 0x80;
    if ((entry.lightmapIndices & 0xFFFFu) >= kFirstNoLightmapIndex)
        reference |= 0x40;
    if (beyondShadowDistance)
        reference |= 0x20;
    const int layer = entry.node != nullptr && entry.node->renderer != nullptr ? entry.node->renderer->GetLayer() : 0;
    // The range check keeps the table index within 1 to 32; -1 means that the layer has no bit of
    // its own.
    if (layer >= 0 && layer < 32 && table[1 + layer] != -1)
        reference |= 1 << table[1 + layer];
    return reference;
}

void GrowBounds(GBufferResult& result, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    result.receiverMin = Vector3f(std::fmin(result.receiverMin.x, low.x), std::fmin(result.receiverMin.y, low.y),
                                  std::fmin(result.receiverMin.z, low.z));
    result.receiverMax = Vector3f(std::fmax(result.receiverMax.x, high.x), std::fmax(result.receiverMax.y, high.y),
                                  std::fmax(result.receiverMax.z, high.z));
}

// Draws the sorted objects into the four targets and collects leftovers and receiver bounds along
// the way. The order holds indices into opaque, so the sort must have finished before the call.
void RenderGBufferPass(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                       const dynamic_array<int32_t>& order, const int32_t table[kLayerStencilTableSize],
                       dynamic_array<RenderObjectEntry>& leftovers, GBufferResult& result, const bool hdr,
                       const bool deferredReflections, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    GfxStencilState stencilDescription;
    stencilDescription.stencilEnable = 1;
    stencilDescription.readMask = 0xFF;
    // 0xEF leaves out bit 0x10, which the reflection probes use as a temporary mark, so drawing an
    // object never changes it.
    stencilDescription.writeMask = 0xEF;
    stencilDescription.stencilFuncFront = stencilDescription.stencilFuncBack = kFuncAlways;
    stencilDescription.stencilPassOpFront = stencilDescription.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* const stencil = device.CreateStencilState(stencilDescription);

    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    const Rectf pixels = camera.GetPixelRect();
    const int wide = IsRenderTargetFormatSupported(kRTFormatA2R10G10B10) ? kRTFormatA2R10G10B10 : kRTFormatARGB32;
    const int formats[kGBufferCount] = {kRTFormatARGB32, kRTFormatARGB32, wide, wide};
    const int readWrite[kGBufferCount] = {kRTReadWriteDefault, kRTReadWriteDefault, kRTReadWriteLinear,
                                          kRTReadWriteLinear};
    RenderTexture* const cameraTarget = camera.GetCurrentTarget();
    for (int i = 0; i < kGBufferCount; ++i)
    {
        // With HDR the fourth target is the camera's own, so light is gathered there directly. It
        // may be null for the back buffer, which is why its surface is taken from
        // CameraTargetColor below.
        if (i == 3 && hdr)
        {
            result.targets[i] = cameraTarget;
            continue;
        }
        RenderTexture* const texture =
            pool != nullptr ? pool->Acquire(int(pixels.width), int(pixels.height), 0, formats[i], 0, readWrite[i], 1)
                            : nullptr;
        if (texture == nullptr)
            continue;
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(0);
        texture->Create();
        loop.SetTexture(kSlotGBuffer0 + i, texture);
        result.targets[i] = texture;
    }

    // A camera that clears nothing may need the depth already there, so it is neither discarded on
    // binding nor cleared.
    const bool keepDepth = camera.GetClearFlags() == kCameraClearNothing;
    const uint32_t flags = kActivateDontCareColor | (keepDepth ? 0u : uint32_t(kActivateDontCareDepth));
    const RenderSurfaceHandle depth = CameraTargetDepth(loop);
    // Every target must exist: a missing one (the pool could not make it)
    // leaves the buffer unbound rather than drawing into a stale target.
    const int bound = hdr ? 3 : kGBufferCount;
    bool complete = true;
    RenderSurfaceHandle colors[kGBufferCount];
    for (int i = 0; i < kGBufferCount; ++i)
    {
        if (i == 3 && hdr)
            colors[i] = CameraTargetColor(loop);
        else if (result.targets[i] != nullptr)
            colors[i] = result.targets[i]->GetColorSurfaceHandle();
        else
            complete = false;
    }
    if (hdr)
    {
        // The camera's target gets the camera's own clear first. Then only the other three targets
        // are bound and cleared to black, and the fourth is attached afterwards; otherwise the
        // black clear would wipe the background.
        RenderTexture::SetActive(cameraTarget, 0, -1, 0);
        camera.ClearCamera(true);
    }
    if (complete)
    {
        RenderTexture::SetRenderTargets(bound, colors, depth, result.targets, 0, -1, flags);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(keepDepth ? kClearColorOnly : kClearColorDepthStencil, black, 1.0f, 0);
        if (hdr)
            RenderTexture::SetRenderTargets(kGBufferCount, colors, depth, result.targets, 0, -1, flags);
    }

    device.SetViewMatrix(loop.worldToCamera);
    CameraStep::FireEvent(camera, kEventBeforeGBuffer);

    DrawCallBatcher batcher;
    ObjectLightmapSTCache lightmapCache;
    lightmapCache.Init(batcher, batcher);
    ObjectSHCache shCache;
    shCache.Init(batcher, batcher);
    ObjectReflectionProbeCache probeCache;
    probeCache.Init(batcher, batcher);
    SphericalHarmonicsL2 ambient = ZeroSphericalHarmonics();
    if (GetForwardLightingHooks().getAmbientProbe != nullptr)
        GetForwardLightingHooks().getAmbientProbe(ambient);
    ReflectionProbeBlendData probes = {};
    if (deferredReflections)
    {
        // Objects see black probes when reflections are drawn as a later step, or reflections
        // would be counted twice.
        probes.probes[0].cubemapID = GetBlackCubeTextureID();
        probes.probes[1].cubemapID = GetBlackCubeTextureID();
    }

    leftovers.reserve(opaque.size() / 16);
    result.forwardReceivers = false;
    const QualitySettings* const quality = GetQualitySettingsPtr();
    const float shadowDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    const Vector3f view(loop.worldToCamera.Get(2, 0), loop.worldToCamera.Get(2, 1), loop.worldToCamera.Get(2, 2));

    ForwardDrawKey previous = {};
    previous.lodFade = -1.0f;
    bool first = true;
    int lastPass = -1;
    int lastReference = -1;
    const VertexChannelBindings* applied = nullptr;
    for (const int32_t index : order)
    {
        RenderObjectEntry& entry = opaque[size_t(index)];
        Shader* const shader = entry.shader;
        const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        // Without a renderer there is nothing to draw, so the entry does not go to the leftovers
        // either.
        if (entry.node == nullptr || entry.node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *entry.node->renderer;
        int subShader = entry.GetSubShaderIndex();
        if (subShader == kSubShaderUnset)
            subShader = runtime != nullptr && runtime->GetSubShaderCount() > 0
                            ? runtime->pathSubShaders[ShaderLab::kRenderPathDeferred]
                            : -1;

        const AABB& bounds = entry.node->transform.worldAABB;
        const Vector3f& extent = bounds.m_Extent;
        // Compares the shadow distance with the nearest depth of the box: at view depth 60 with an
        // extent of 5 along the view, the nearest point is at 55, beyond a distance of 50; at view
        // depth 54 it is at 49 and still within.
        const bool beyond =
            shadowDistance < entry.viewDepth - (std::fabs(view.x) * extent.x + std::fabs(view.y) * extent.y +
                                                std::fabs(view.z) * extent.z);
        const bool receives = !beyond && renderer.GetReceiveShadows();
        // These objects are not drawn here, but the receivers among them still widen the bounds
        // and are reported to the light pass through forwardReceivers.
        if (subShader < 0 || runtime == nullptr || subShader >= runtime->GetSubShaderCount())
        {
            if (receives)
            {
                GrowBounds(result, bounds);
                result.forwardReceivers = true;
            }
            leftovers.push_back(entry);
            continue;
        }

        const ForwardDrawKey key = ForwardDrawKeyOf(entry);
        bool stateChanged = false;
        if (first || !ForwardDrawKeysEqual(key, previous))
        {
            // Queued draws belong to the old state, so they must go out before the fade and the
            // mirrored sign change.
            batcher.Flush();
            previous = key;
            first = false;
            stateChanged = true;
            SetLODFade(device, context, key.lodFade);
            SetMirroredTransformSign(device, entry.IsMirrored());
        }
        else if (shader->IsBatchingDisabled(key.lodFade))
            batcher.Flush();

        lightmapCache.Set(renderer, entry.staticBatchIndex);
        shCache.Set(ambient);
        probeCache.Set(probes);

        const ShaderLab::SubShader& sub = runtime->GetSubShader(subShader);
        const int reference = ObjectStencil(entry, beyond, table);
        for (int k = 0; k < sub.GetPassCount(); ++k)
        {
            ShaderLab::Pass* const pass = sub.GetPass(k);
            if (pass->lightMode != ShaderLab::kLightModeDeferred || !PassOptionsSatisfied(*pass))
                continue;
            // The stencil reference is part of the test because a batch is drawn with one stencil
            // state: objects with equal keys but words 0x80 and 0xA0 need a flush between them.
            if (stateChanged || k != lastPass || reference != lastReference)
            {
                batcher.Flush();
                applied = entry.material->ApplyMaterialPass(*pass, context, shader, k);
                device.SetStencilState(stencil, reference | device.GetStencilRefBits());
                lastPass = k;
                lastReference = reference;
                stateChanged = false;
            }
            if (receives)
                GrowBounds(result, bounds);
            if (applied != nullptr)
                batcher.AddRendererDraw(renderer, *entry.node, entry.subsetIndex, *pass, *applied);
        }
    }
    // The last batch is still queued here and has to be drawn before the event fires.
    batcher.Flush();
    CameraStep::FireEvent(camera, kEventAfterGBuffer);
}

void RenderDeferredFinalPass(CameraRenderLoop& loop, Deroz::Material& material, RenderTexture* const lightBuffer,
                             ShaderPassContext& context)
{
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    RenderTexture* const target = camera.GetCurrentTarget();
    RenderTexture::SetActive(target, 0, -1, 0);
    const bool wireframe = device.GetWireframe();
    // The blit needs filled triangles even when the scene is drawn as wireframe; the former mode
    // is put back at the end.
    device.SetWireframe(false);
    static FastPropertyName stencilNonBackground("_StencilNonBackground");
    // 128 is 0x80, the bit that ObjectStencil sets for each object, which tells objects from
    // background.
    context.properties.SetFloat(stencilNonBackground, false, 128.0f);
    camera.ClearCamera(true);
    static FastPropertyName lightBufferName("_LightBuffer");
    if (lightBuffer != nullptr)
        context.properties.SetTexture(lightBufferName, lightBuffer);
    else
        context.properties.SetTextureWithScaleAndOffset(lightBufferName, GetWhiteTexture(), Vector2f(1.0f, 1.0f),
                                                        Vector2f(0.0f, 0.0f));
    CameraStep::FireEvent(camera, kEventBeforeFinalPass);
    BlitWithMaterial(nullptr, target, &material, 1, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    CameraStep::FireEvent(camera, kEventAfterFinalPass);
    device.SetWireframe(wireframe);
}
} // namespace

bool IsRenderTargetFormatSupported(const int format)
{
    // The range is checked first, so an unknown format yields false instead of a read outside the
    // table.
    return format >= 0 && format < kRTFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format] != 0;
}

void ForgetDeferredLoopMaterials()
{
    for (PPtr<Deroz::Material>& material : g_BuiltinMaterials)
        material = PPtr<Deroz::Material>();
    ForgetDepthNormalsMaterial();
}

// Each key counts only when all earlier ones tie. The material comes before the exact distance, so
// objects sharing a material stay together within a bucket, lightmap and static batch. For
// negative distances the bucket and the final descending test agree: both put -1 before -4.
bool CompareOpaqueRenderObjects(const bool useDistance, const RenderObjectEntry& a, const RenderObjectEntry& b)
{
    int c = CompareKeys(a.layeringKey, b.layeringKey);
    if (c == 0)
        c = CompareKeys(a.queue, b.queue);
    if (c == 0 && useDistance)
        c = CompareKeys(DistanceBucket(a.sortDistance), DistanceBucket(b.sortDistance));
    if (c == 0)
        c = CompareKeys(a.lightmapIndices, b.lightmapIndices);
    if (c == 0)
        c = CompareKeys(b.staticBatchIndex, a.staticBatchIndex);
    if (c == 0)
    {
        if (a.material != b.material)
            c = CompareKeys(MaterialIDOf(a.material), MaterialIDOf(b.material));
        else
            c = CompareKeys(b.sortDistance, a.sortDistance);
    }
    return c < 0;
}

// Unlike CompareOpaqueRenderObjects, this goes on to distance and sort index even for different
// materials with equal IDs. Entries therefore tie only when their sort index is equal too; index 7
// goes before index 3.
bool PrePassOpaqueOrder::operator()(const RenderObjectEntry& a, const RenderObjectEntry& b) const
{
    int c = CompareKeys(a.layeringKey, b.layeringKey);
    if (c == 0)
        c = CompareKeys(a.queue, b.queue);
    if (c == 0 && useDistance)
        c = CompareKeys(DistanceBucket(a.sortDistance), DistanceBucket(b.sortDistance));
    if (c == 0)
        c = CompareKeys(a.lightmapIndices, b.lightmapIndices);
    if (c == 0)
        c = CompareKeys(b.staticBatchIndex, a.staticBatchIndex);
    if (c == 0 && a.material != b.material)
        c = CompareKeys(MaterialIDOf(a.material), MaterialIDOf(b.material));
    if (c == 0)
        c = CompareKeys(b.sortDistance, a.sortDistance);
    if (c == 0)
        c = CompareKeys(b.sortIndex, a.sortIndex);
    return c < 0;
}

Deroz::Material* GetDeferredBuiltinMaterial(const int kind, const int minimumPasses)
{
    GraphicsSettings* const settings = GetGraphicsSettingsPtr();
    if (settings == nullptr || kind < 0 || kind > 2)
        return nullptr;
    // The kind indexes the cache, hence the limit of 2 above. The entry is handed over by
    // reference so that it can be filled in place, and callers that draw with pass 1 ask for at
    // least 2 passes.
    PPtr<Deroz::Material>& cache = g_BuiltinMaterials[kind];
    GetBuiltinShaderMaterial(settings->GetBuiltinShaderSettings(kind), cache, minimumPasses);
    return cache;
}

Vector4f DeferredAmbientColor()
{
    const DeferredSceneHooks& hooks = GetDeferredSceneHooks();
    ColorRGBAf color = hooks.getAmbientColor != nullptr ? hooks.getAmbientColor() : ColorRGBAf(0, 0, 0, 0);
    // Only the colour channels are converted; alpha is passed through. Without a hook all four are
    // zero.
    if (GetActiveColorSpace() == kActiveColorSpaceLinear)
    {
        color.r = GammaToLinearChannel(color.r);
        color.g = GammaToLinearChannel(color.g);
        color.b = GammaToLinearChannel(color.b);
    }
    return Vector4f(color.r, color.g, color.b, color.a);
}

Vector4f PrepareDeferredShadowFade(CameraRenderLoop& loop)
{
    // The fade computation also stores deroz_ShadowFadeCenterAndType.
    float fade[2] = {0.0f, 0.0f};
    const ForwardShadowHooks& shadows = GetForwardShadowHooks();
    if (shadows.computeShadowFade != nullptr)
        shadows.computeShadowFade(loop.GetCamera(), fade);
    // The light shadow data of a full-strength light.
    if (shadows.computeLightShadowData != nullptr)
    {
        const ActiveLight fullStrength = {};
        return shadows.computeLightShadowData(fullStrength, fade);
    }
    return Vector4f(0.0f, fade[0], fade[1], 0.0f);
}

RenderSurfaceHandle CameraTargetColor(const CameraRenderLoop& loop)
{
    RenderTexture* const target = loop.GetCamera().GetCurrentTarget();
    return target != nullptr ? target->GetColorSurfaceHandle() : GetGfxDevice().GetBackBufferColorSurface();
}

RenderSurfaceHandle CameraTargetDepth(const CameraRenderLoop& loop)
{
    RenderTexture* const target = loop.GetCamera().GetCurrentTarget();
    return target != nullptr ? target->GetDepthSurfaceHandle() : GetGfxDevice().GetBackBufferDepthSurface();
}

// The pass count is taken from the active subshader because that is the one SetPass is given. Null
// means that no pass was applied, so callers check it before drawing a mesh.
const VertexChannelBindings* ApplyBuiltinPass(Deroz::Material& material, const int pass, ShaderPassContext& context)
{
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || pass >= runtime->GetActiveSubShader().GetPassCount())
        return nullptr;
    return material.SetPass(pass, context, runtime->activeSubShader);
}

bool DeferredSortUsesDistance(const Camera& camera)
{
    const int mode = camera.GetOpaqueSortMode();
    if (mode == 1)
        return true;
    if (mode == 2)
        return false;
    // Hardware with hidden surface removal gains little from near-to-far drawing, so the buckets
    // are dropped there and grouping by state comes first.
    return !GetGraphicsCaps().hasHiddenSurfaceRemoval;
}

void RenderDeferredShading(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                           dynamic_array<RenderObjectEntry>& leftovers, DeferredLoopOutput& output)
{
    // Both outputs are reset before the first return, so without a material the caller gets no
    // leftovers and no depth texture.
    output = DeferredLoopOutput{};
    leftovers.clear();
    Deroz::Material* const material = GetDeferredBuiltinMaterial(kBuiltinShaderDeferred, 2);
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();

    dynamic_array<int32_t> order(MemoryLabel::TempAlloc);
    order.resize_uninitialized(opaque.size());
    for (size_t i = 0; i < opaque.size(); ++i)
        order[i] = int32_t(i);

    const bool useDistance = DeferredSortUsesDistance(camera);
    JobFence fence;
    // The pointer serves only as a flag: DeferredOpaqueOrder tests it for null and does not follow
    // it.
    const JobSortContext sortContext = {useDistance ? &loop : nullptr, nullptr};
    // The job moves the entries of opaque while the set-up below runs, so nothing may read or
    // change them until SyncJobFence returns. The index list can stay 0, 1, 2 and so on, since the
    // objects themselves are sorted.
    StartJobSort<RenderObjectEntry, DeferredOpaqueOrder>(opaque.data(), uint32_t(opaque.size()), sortContext, fence);

    const Vector4f fade = PrepareDeferredShadowFade(loop);
    values.GetVector(kShaderVecAmbient) = DeferredAmbientColor();

    RenderTexture* const cameraTarget = camera.GetCurrentTarget();
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->Create();
    int32_t table[kLayerStencilTableSize];
    // The same table goes to the G-buffer pass and to the lights, so both agree on which stencil
    // bit stands for a layer.
    BuildLayerStencilBits(table, GetLightExcludedLayers());
    Deroz::Material* const reflectionsMaterial = GetDeferredBuiltinMaterial(kBuiltinShaderDeferredReflections, 1);
    const GraphicsSettings* const settings = GetGraphicsSettingsPtr();
    const bool deferredReflections = reflectionsMaterial != nullptr && settings != nullptr &&
                                     settings->GetBuiltinShaderSettings(kBuiltinShaderDeferredReflections).mode != 0;
    // Held off until the lights are done, so that a material's stencil state does not replace the
    // one set by these steps. A return added in between would have to turn it back on.
    context.applyStencilState = false;
    // The G-buffer and reflections see 1 in z and w; the full fade is written after them, for the
    // lights.
    values.GetVector(kShaderVecLightmapFade) = Vector4f(fade.x, fade.y, 1.0f, 1.0f);
    SyncJobFence(fence);

    const bool hdr = camera.IsUsingHDR();
    GBufferResult gbuffer;
    const float inf = std::numeric_limits<float>::infinity();
    // An inside-out box takes on the first receiver's bounds exactly, and stays infinite if there
    // is none.
    gbuffer.receiverMin = Vector3f(inf, inf, inf);
    gbuffer.receiverMax = Vector3f(-inf, -inf, -inf);
    RenderGBufferPass(loop, opaque, order, table, leftovers, gbuffer, hdr, deferredReflections, context);
    output.depthTexture = gbuffer.targets[0];

    const Vector3f margin(0.01f, 0.01f, 0.01f);
    if (gbuffer.receiverMin.x != inf || gbuffer.receiverMax.x != -inf)
    {
        // The margin gives flat receivers some thickness: a ground plane with y from 0 to 0
        // becomes -0.01 to 0.01.
        gbuffer.receiverMin = gbuffer.receiverMin - margin;
        gbuffer.receiverMax = gbuffer.receiverMax + margin;
    }
    DeferredLightList lights;
    BuildDeferredLightList(lights, loop, gbuffer.receiverMin, gbuffer.receiverMax);

    const GraphicsCaps& caps = GetGraphicsCaps();
    const CullResults* const results = loop.cullResults;
    const bool mainDirectionalShadows = results != nullptr && results->lightCounts.hasMainLight != 0 &&
                                        !results->activeLights.empty() &&
                                        results->activeLights[0].lightData != nullptr &&
                                        results->activeLights[0].lightData->type == kLightDirectional &&
                                        results->activeLights[0].lightData->shadowType != 0;
    // The leftovers are not in the depth buffer yet. With bit 1 of the mode set all of them are
    // drawn; otherwise, for the main light's shadows, only receivers are.
    if (caps.hasDepthTextures && ((camera.GetDepthTextureMode() & 1) != 0 || mainDirectionalShadows) &&
        gbuffer.targets[0] != nullptr)
    {
        RenderForwardObjectsDepth(loop, leftovers, gbuffer.targets[0]->GetColorSurfaceHandle(), CameraTargetDepth(loop),
                                  (camera.GetDepthTextureMode() & 1) != 0);
        // The depth pass was given the first G-buffer target as its colour surface, so the
        // camera's target is made active again.
        if (hdr)
            RenderTexture::SetActive(cameraTarget, 0, -1, 0);
    }
    if (RenderTexture* const copy = CopyDeferredDepth(loop))
    {
        output.depthTexture = copy;
        output.depthTextureHasOwnDepth = true;
    }
    if (caps.hasDepthTextures)
    {
        static FastPropertyName cameraDepth("_CameraDepthTexture");
        static FastPropertyName lastCameraDepth("_LastCameraDepthTexture");
        const TextureID id = output.depthTextureHasOwnDepth ? output.depthTexture->GetTextureID()
                             : cameraTarget != nullptr      ? cameraTarget->GetDepthTextureID()
                                                            : TextureID(0);
        const int width = cameraTarget != nullptr ? cameraTarget->GetWidth() : device.GetCurrentTargetWidth();
        const int height = cameraTarget != nullptr ? cameraTarget->GetHeight() : device.GetCurrentTargetHeight();
        // A size of 0 counts as 1, which avoids a division by zero; a width of 1920 gives 1/1920.
        const float texelX =
            cameraTarget != nullptr ? cameraTarget->GetTexelSizeX() : 1.0f / float(width > 0 ? width : 1);
        const float texelY =
            cameraTarget != nullptr ? cameraTarget->GetTexelSizeY() : 1.0f / float(height > 0 ? height : 1);
        context.properties.SetTextureIDWithSize(cameraDepth, id, width, height, texelX, texelY);
        context.properties.SetTextureIDWithSize(lastCameraDepth, id, width, height, texelX, texelY);
    }
    static const FastPropertyName gbufferNames[kGBufferCount] = {
        FastPropertyName("_CameraGBufferTexture0"), FastPropertyName("_CameraGBufferTexture1"),
        FastPropertyName("_CameraGBufferTexture2"), FastPropertyName("_CameraGBufferTexture3")};
    for (int i = 0; i < kGBufferCount; ++i)
    {
        if (gbuffer.targets[i] != nullptr)
            context.properties.SetTexture(gbufferNames[i], gbuffer.targets[i]);
    }

    if (deferredReflections)
    {
        RenderTexture* const reflections = RenderDeferredReflections(loop, *reflectionsMaterial);
        if (reflections != nullptr)
            CombineDeferredReflections(loop, reflectionsMaterial, reflections, gbuffer.targets[3]);
    }
    values.GetVector(kShaderVecLightmapFade) = fade;

    if (gbuffer.targets[2] != nullptr)
    {
        static FastPropertyName normals("_CameraNormalsTexture");
        static FastPropertyName lastNormals("_LastCameraNormalsTexture");
        context.properties.SetTexture(normals, gbuffer.targets[2]);
        context.properties.SetTexture(lastNormals, gbuffer.targets[2]);
    }
    DeferredLightTarget lightTarget;
    lightTarget.material = material;
    lightTarget.hdr = hdr;
    lightTarget.lightBuffer = gbuffer.targets[3];
    lightTarget.colorSurface =
        gbuffer.targets[3] != nullptr ? gbuffer.targets[3]->GetColorSurfaceHandle() : RenderSurfaceHandle();
    // Under HDR the camera's target may be null, and this then gives the back buffer's surface.
    if (hdr)
        lightTarget.colorSurface = CameraTargetColor(loop);
    lightTarget.depthSurface = CameraTargetDepth(loop);
    RenderDeferredLights(loop, lights, lightTarget, fade, table, gbuffer.forwardReceivers);
    context.applyStencilState = true;

    if (hdr)
    {
        // The light is already in the camera's target, so there is nothing to blit; the events
        // still fire, so hooks tied to them run in both modes.
        CameraStep::FireEvent(camera, kEventBeforeFinalPass);
        CameraStep::FireEvent(camera, kEventAfterFinalPass);
    }
    else
        RenderDeferredFinalPass(loop, *material, gbuffer.targets[3], context);

    if ((camera.GetDepthTextureMode() & 2) != 0)
        output.depthNormalsTexture = CombineDepthNormalsTexture(loop);

    RenderTexture::SetActive(cameraTarget, 0, -1, 0);
    if (camera.GetClearStencilAfterLighting())
    {
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Removes the object words, so later stencil tests start from 0; colour and depth stay.
        device.Clear(kClearStencilOnly, black, 1.0f, 0);
    }
    // The view, back-face mode and mirrored sign may be left over from the last draws, so they are
    // reset for whatever is rendered next.
    device.SetViewMatrix(loop.worldToCamera);
    device.SetUserBackfaceMode(false);
    SetMirroredTransformSign(device, false);
    ReleaseDeferredLightList(lights);
}
