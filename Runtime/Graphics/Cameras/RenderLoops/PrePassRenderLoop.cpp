/*
 * Draws opaque objects with deferred lighting in two geometry passes. A base pass writes normals
 * and specular to a temporary texture and marks the drawn pixels in the stencil buffer, lights are
 * then gathered in a light buffer, and a final pass draws the same objects again to the camera
 * target while reading that buffer. DoPrePassRenderLoop runs these steps in order and carries the
 * normals texture, the layer stencil table and the box around the shadow receivers from one to the
 * next. Objects whose shader has no subshader for this path end up in the leftovers list for the
 * caller.
 */
#include <cmath>
#include <limits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/CameraSteps.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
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
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
// Each texel of the fallback buffer has the same value, so its size does not change what the final
// pass samples.
constexpr int kFakeLightBufferSize = 16;

// Carries the findings of the base pass to the depth, light list and lighting steps. The box must
// start inverted, with +infinity as minimum and -infinity as maximum; DoPrePassRenderLoop sets
// these values and later tests for them.
struct PrePassBaseResult
{
    RenderTexture* normalsSpec = nullptr;
    // Leftover objects get no stencil mark from the base pass, so the lighting step learns of near
    // shadow receivers among them through this flag.
    bool anyLeftoverReceives = false;
    Vector3f receiverMin;
    Vector3f receiverMax;
};

// Widens the box by component. From the inverted start box the first bounds are taken as they are,
// since the smaller of +infinity and low is low. Adding the same bounds twice changes nothing, and
// fmin and fmax return the other operand when one is NaN.
void Grow(PrePassBaseResult& result, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    result.receiverMin = Vector3f(std::fmin(result.receiverMin.x, low.x), std::fmin(result.receiverMin.y, low.y),
                                  std::fmin(result.receiverMin.z, low.z));
    result.receiverMax = Vector3f(std::fmax(result.receiverMax.x, high.x), std::fmax(result.receiverMax.y, high.y),
                                  std::fmax(result.receiverMax.z, high.z));
}

// Both geometry passes choose the subshader here, so they agree on which objects they draw. A
// result of -1 sends the object to the leftovers in the base pass and skips it in the final pass.
int PrePassSubShader(const RenderObjectEntry& entry)
{
    const ShaderLab::RuntimeShader* const runtime =
        entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    // An index already chosen for the entry wins; only the unset mark falls back to the shader's
    // own choice for this path. The range check below turns a negative or too large index from
    // either source into -1.
    int subShader = entry.GetSubShaderIndex();
    if (subShader == kSubShaderUnset)
        subShader = runtime->pathSubShaders[ShaderLab::kRenderPathPrePass];
    return subShader >= 0 && subShader < runtime->GetSubShaderCount() ? subShader : -1;
}

// Walks the sorted objects once. Draws collect in the batcher until the draw key, the pass or the
// stencil reference changes, so neighbours that share all three can go out together.
void RenderPrePassBase(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                       const int32_t table[kLayerStencilTableSize], dynamic_array<RenderObjectEntry>& leftovers,
                       PrePassBaseResult& result, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    device.SetNegativeScaleWinding(false);
    GfxStencilState description;
    description.stencilEnable = 1;
    description.readMask = 0xFF;
    // The mask 0xEF keeps bit 0x10 out of reach of this pass. The other bits take the reference
    // value wherever the object's pixel is drawn, whatever was there before.
    description.writeMask = 0xEF;
    description.stencilFuncFront = description.stencilFuncBack = kFuncAlways;
    description.stencilPassOpFront = description.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* const stencil = device.CreateStencilState(description);

    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    const Rectf pixels = camera.GetPixelRect();
    RenderTexture* const texture = pool != nullptr ? pool->Acquire(int(pixels.width), int(pixels.height), 0,
                                                                   kRTFormatDefault, 0, kRTReadWriteDefault, 1)
                                                   : nullptr;
    // Clear flags 4 (nothing) keep the depth and stencil of earlier cameras.
    const bool keepDepth = camera.GetClearFlags() == 4;
    if (texture != nullptr)
    {
        texture->SetName("Deferred NormalsSpec");
        texture->SetFilterMode(0);
        texture->Create();
        RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
        RenderTexture* const textures[1] = {texture};
        // The colour is cleared below in either case, so its old content may be dropped. Old depth
        // may be dropped only when it is cleared as well.
        const uint32_t flags = kActivateDontCareColor | (keepDepth ? 0u : uint32_t(kActivateDontCareDepth));
        RenderTexture::SetRenderTargets(1, &color, CameraTargetDepth(loop), textures, 0, -1, flags);
        loop.SetTexture(kSlotNormalsSpec, texture);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // The value 1 clears colour alone and keeps earlier depth and stencil; 7 clears colour,
        // depth and stencil.
        device.Clear(keepDepth ? 1u : 7u, black, 1.0f, 0);
    }
    result.normalsSpec = texture;
    device.SetViewMatrix(loop.worldToCamera);
    CameraStep::FireEvent(camera, kEventBeforeGBuffer);

    DrawCallBatcher batcher;
    ObjectReflectionProbeCache probeCache;
    probeCache.Init(batcher, batcher);
    // Each object gets this same empty blend, so once it is loaded the cache finds no difference
    // and causes no further flush.
    const ReflectionProbeBlendData probes = {};
    leftovers.reserve(opaque.size() / 16);
    const QualitySettings* const quality = GetQualitySettingsPtr();
    // Without quality settings the distance is 0, and an object then counts as near only if its
    // box reaches the camera plane.
    const float shadowDistance = quality != nullptr ? quality->GetCurrent().shadowDistance : 0.0f;
    const Matrix4x4f& m = loop.worldToCamera;

    ForwardDrawKey previous = {};
    // The zeroed key could equal the key of a real object, so this flag forces the state setup for
    // the first one drawn.
    bool first = true;
    int lastPass = -1;
    int lastReference = -1;
    const VertexChannelBindings* applied = nullptr;
    for (RenderObjectEntry& entry : opaque)
    {
        if (entry.node == nullptr || entry.node->renderer == nullptr)
            continue;
        BaseRenderer& renderer = *entry.node->renderer;
        const AABB& bounds = entry.node->transform.worldAABB;
        const Vector3f& e = bounds.m_Extent;
        // The third row of the view matrix, taken absolute and multiplied by the extents, gives
        // half the box's depth along the view axis. The object is near if its closest depth is
        // within the shadow distance: at depth 60 with half depth 15 it starts at 45, which is
        // near for a distance of 50. The negated compare makes a NaN depth count as near.
        const bool nearEnough =
            !(shadowDistance < entry.viewDepth - (std::fabs(m.Get(2, 0)) * e.x + std::fabs(m.Get(2, 1)) * e.y +
                                                  std::fabs(m.Get(2, 2)) * e.z));
        const int subShader = PrePassSubShader(entry);
        if (subShader < 0)
        {
            // Leftovers still widen the receiver box, because the light list is built from it and
            // they can receive shadows too.
            if (renderer.GetReceiveShadows() && nearEnough)
            {
                Grow(result, bounds);
                result.anyLeftoverReceives = true;
            }
            leftovers.push_back(entry);
            continue;
        }
        const ForwardDrawKey key = ForwardDrawKeyOf(entry);
        bool stateChanged = false;
        if (first || !ForwardDrawKeysEqual(key, previous))
        {
            // Pending draws were recorded under the old fade and mirroring, so they must go out
            // before either is changed.
            batcher.Flush();
            previous = key;
            first = false;
            stateChanged = true;
            SetLODFade(device, context, key.lodFade);
            SetMirroredTransformSign(device, entry.IsMirrored());
        }
        probeCache.Set(probes);

        // The reference tells the lighting step what kind of surface a pixel holds. Bit 0x80 marks
        // any object of this pass, 0x40 one without a lightmap and 0x20 one beyond the shadow
        // distance. A near object without a lightmap gets 0xC0, and a far one 0xE0.
        int reference = 0x80;
        // Only the low 16 bits are tested, where 0xFFFE and 0xFFFF both mean no lightmap.
        if ((entry.lightmapIndices & 0xFFFFu) > 0xFFFDu)
            reference |= 0x40;
        if (!nearEnough)
            reference |= 0x20;
        const int layer = renderer.GetLayer();
        // Layer n is stored at entry n + 1, and -1 means the layer has no stencil bit. If entry 4
        // holds 2, an object on layer 3 adds 1 << 2, which is 4.
        if (layer >= 0 && layer < 32 && table[1 + layer] != -1)
            reference |= 1 << table[1 + layer];

        const ShaderLab::SubShader& sub = entry.shader->GetRuntimeShader()->GetSubShader(subShader);
        for (int j = 0; j < sub.GetPassCount(); ++j)
        {
            ShaderLab::Pass* const pass = sub.GetPass(j);
            if (pass->lightMode != ShaderLab::kLightModePrePassBase)
                continue;
            // The reference is part of the device state, so two objects with equal keys still need
            // a new setup when, say, one is near and the other far.
            if (stateChanged || j != lastPass || reference != lastReference)
            {
                batcher.Flush();
                applied = entry.material->ApplyMaterialPass(*pass, context, entry.shader, j);
                // Set after the material pass is applied, so that this stencil state is the one in
                // force for the draws.
                device.SetStencilState(stencil, reference | device.GetStencilRefBits());
                lastPass = j;
                lastReference = reference;
                stateChanged = false;
            }
            // Reached only for a pass that is really drawn. A subshader without a base pass
            // therefore does not widen the box, and one with several widens it repeatedly without
            // effect.
            if (renderer.GetReceiveShadows() && nearEnough)
                Grow(result, bounds);
            // The bindings outlive the iteration: following objects with the same state reuse
            // them. Null bindings skip the draws until another pass is applied.
            if (applied != nullptr)
                batcher.AddRendererDraw(renderer, *entry.node, entry.subsetIndex, *pass, *applied);
        }
    }
    // The last batch has no state change after it to push it out, and it must be drawn before the
    // event tells listeners that the pass is over.
    batcher.Flush();
    CameraStep::FireEvent(camera, kEventAfterGBuffer);
}

// Publishes depth and normals to the shaders, has the lights drawn and returns the light buffer.
// The result is null only if no light was drawn and no fallback buffer could be acquired.
RenderTexture* RenderPrePassLighting(CameraRenderLoop& loop, DeferredLightList& lights, const TextureID depthTexture,
                                     RenderTexture* const normalsSpec, const Vector4f& fade,
                                     const int32_t table[kLayerStencilTableSize], const bool anyLeftoverReceives,
                                     ShaderPassContext& context)
{
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    const bool hdr = camera.IsUsingHDR();
    RenderTexture* lightBuffer = nullptr;
    Deroz::Material* const material = GetDeferredBuiltinMaterial(kBuiltinShaderLegacyDeferred, 2);
    // Without the lighting material no light can be drawn. That branch still fires the before
    // event, so listeners get it ahead of the after event below.
    if (material != nullptr)
    {
        RenderTexture* const target = camera.GetCurrentTarget();
        if (GetGraphicsCaps().hasDepthTextures)
        {
            static FastPropertyName cameraDepth("_CameraDepthTexture");
            static FastPropertyName lastCameraDepth("_LastCameraDepthTexture");
            const int width = normalsSpec != nullptr ? normalsSpec->GetWidth() : 0;
            const int height = normalsSpec != nullptr ? normalsSpec->GetHeight() : 0;
            // The camera target supplies the texel size if there is one. Otherwise it is one over
            // the normals texture's size, with 1 in place of a zero width or height to avoid
            // dividing by zero.
            const float texelX = target != nullptr ? target->GetTexelSizeX() : 1.0f / float(width > 0 ? width : 1);
            const float texelY = target != nullptr ? target->GetTexelSizeY() : 1.0f / float(height > 0 ? height : 1);
            context.properties.SetTextureIDWithSize(cameraDepth, depthTexture, width, height, texelX, texelY);
            context.properties.SetTextureIDWithSize(lastCameraDepth, depthTexture, width, height, texelX, texelY);
        }
        if (normalsSpec != nullptr)
        {
            static FastPropertyName normals("_CameraNormalsTexture");
            static FastPropertyName lastNormals("_LastCameraNormalsTexture");
            context.properties.SetTexture(normals, normalsSpec);
            context.properties.SetTexture(lastNormals, normalsSpec);
        }
        DeferredLightTarget lightTarget;
        lightTarget.material = material;
        lightTarget.prePass = true;
        lightTarget.hdr = hdr;
        lightTarget.depthSurface = CameraTargetDepth(loop);
        RenderDeferredLights(loop, lights, lightTarget, fade, table, anyLeftoverReceives);
        // Stays null if no light made a buffer, which leads to the fallback below.
        lightBuffer = lightTarget.lightBuffer;
    }
    else
        CameraStep::FireEvent(camera, kEventBeforeLighting);

    if (lightBuffer == nullptr)
    {
        // No light was drawn: a small buffer of the neutral lighting value.
        TempRenderTexturePool* const pool = GetTempRenderTexturePool();
        lightBuffer = pool != nullptr ? pool->Acquire(kFakeLightBufferSize, kFakeLightBufferSize, 0, kRTFormatDefault,
                                                      0, kRTReadWriteDefault, 1)
                                      : nullptr;
        if (lightBuffer != nullptr)
        {
            lightBuffer->SetName("Fake Light Buffer");
            RenderTexture::SetActive(lightBuffer, 0, -1, 0);
            // No light is 0 in an HDR buffer and 1 in the other kind. The final pass picks its
            // black or white texture by the same rule, so the two must change together.
            const float value = hdr ? 0.0f : 1.0f;
            const float clear[4] = {value, value, value, value};
            device.Clear(1, clear, 1.0f, 0);
        }
    }
    loop.SetTexture(kSlotLightBuffer, lightBuffer);
    CameraStep::FireEvent(camera, kEventAfterLighting);
    return lightBuffer;
}

// Draws the objects of the base pass a second time, now to the camera target with lightmaps, the
// ambient probe and the light buffer. Entries must still be in the sorted order for batching to
// work.
void RenderPrePassFinal(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque, RenderTexture* lightBuffer,
                        const bool hdr, ShaderPassContext& context)
{
    Camera& camera = loop.GetCamera();
    GfxDevice& device = GetGfxDevice();
    device.SetNegativeScaleWinding(false);
    RenderTexture::SetActive(camera.GetCurrentTarget(), 0, -1, 0);
    camera.ClearCamera(true);
    static FastPropertyName lightBufferName("_LightBuffer");
    // The light buffer can be null, so the property is set in both cases; otherwise shaders could
    // read a texture bound earlier.
    if (lightBuffer != nullptr)
        context.properties.SetTexture(lightBufferName, lightBuffer);
    else
        context.properties.SetTextureWithScaleAndOffset(lightBufferName, hdr ? GetBlackTexture() : GetWhiteTexture(),
                                                        Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    CameraStep::FireEvent(camera, kEventBeforeFinalPass);

    DrawCallBatcher batcher;
    ObjectLightmapSTCache lightmapCache;
    lightmapCache.Init(batcher, batcher);
    ObjectSHCache shCache;
    shCache.Init(batcher, batcher);
    // One probe serves all objects of the pass. It stays zero unless the hook is installed and
    // fills it in.
    SphericalHarmonicsL2 ambient = ZeroSphericalHarmonics();
    if (GetForwardLightingHooks().getAmbientProbe != nullptr)
        GetForwardLightingHooks().getAmbientProbe(ambient);

    ForwardDrawKey previous = {};
    bool first = true;
    int lastPass = -1;
    const VertexChannelBindings* applied = nullptr;
    for (RenderObjectEntry& entry : opaque)
    {
        if (entry.node == nullptr || entry.node->renderer == nullptr)
            continue;
        // These objects were handed over as leftovers by the base pass and must not be drawn here
        // as well.
        const int subShader = PrePassSubShader(entry);
        if (subShader < 0)
            continue;
        BaseRenderer& renderer = *entry.node->renderer;
        const ForwardDrawKey key = ForwardDrawKeyOf(entry);
        bool stateChanged = false;
        if (first || !ForwardDrawKeysEqual(key, previous))
        {
            batcher.Flush();
            previous = key;
            first = false;
            stateChanged = true;
            SetLODFade(device, context, key.lodFade);
            SetMirroredTransformSign(device, entry.IsMirrored());
        }
        // Objects can differ in their lightmap vectors while sharing a draw key. The cache flushes
        // by itself before it changes them, so it must be set before this object's draws are
        // added.
        lightmapCache.Set(renderer, entry.staticBatchIndex);
        shCache.Set(ambient);
        const ShaderLab::SubShader& sub = entry.shader->GetRuntimeShader()->GetSubShader(subShader);
        for (int j = 0; j < sub.GetPassCount(); ++j)
        {
            ShaderLab::Pass* const pass = sub.GetPass(j);
            if (pass->lightMode != ShaderLab::kLightModePrePassFinal)
                continue;
            // A changed key has already flushed above, so only a change of pass needs a flush
            // here. Either way the batcher is empty when the next pass is applied.
            if (j != lastPass)
                batcher.Flush();
            if (stateChanged || j != lastPass)
            {
                applied = entry.material->ApplyMaterialPass(*pass, context, entry.shader, j);
                lastPass = j;
                stateChanged = false;
            }
            if (applied != nullptr)
                batcher.AddRendererDraw(renderer, *entry.node, entry.subsetIndex, *pass, *applied);
        }
    }
    batcher.Flush();
    CameraStep::FireEvent(camera, kEventAfterFinalPass);
}
} // namespace

// Leaves the sorted objects in opaque and the ones this path can't draw in leftovers. Both outputs
// are reset first, so nothing from an earlier call survives.
void DoPrePassRenderLoop(CameraRenderLoop& loop, dynamic_array<RenderObjectEntry>& opaque,
                         dynamic_array<RenderObjectEntry>& leftovers, DeferredLoopOutput& output)
{
    output = DeferredLoopOutput{};
    leftovers.clear();
    GfxDevice& device = GetGfxDevice();
    Camera& camera = loop.GetCamera();
    ShaderPassContext& context = loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();

    JobFence fence;
    const JobSortContext sortContext = {DeferredSortUsesDistance(camera) ? &loop : nullptr, nullptr};
    // The sort runs as a job while the values below are prepared. Until the fence is synced,
    // opaque must be neither read nor changed.
    StartJobSort<RenderObjectEntry, PrePassOpaqueOrder>(opaque.data(), uint32_t(opaque.size()), sortContext, fence);

    const Vector4f fade = PrepareDeferredShadowFade(loop);
    values.GetVector(kShaderVecLightmapFade) = fade;
    values.GetVector(kShaderVecAmbient) = DeferredAmbientColor();
    RenderTexture* const cameraTarget = camera.GetCurrentTarget();
    // The target must exist before the base pass uses its depth surface and before its depth
    // texture is asked for.
    if (cameraTarget != nullptr && !cameraTarget->IsCreated())
        cameraTarget->Create();
    int32_t table[kLayerStencilTableSize];
    BuildLayerStencilBits(table, GetLightExcludedLayers());
    // Off through the base pass and lighting, where the stencil buffer carries the surface marks,
    // and on again for the final pass.
    context.applyStencilState = false;
    SyncJobFence(fence);

    PrePassBaseResult base;
    const float inf = std::numeric_limits<float>::infinity();
    // An inverted box stands for no receivers and lets the first Grow call take over its bounds
    // unchanged.
    base.receiverMin = Vector3f(inf, inf, inf);
    base.receiverMax = Vector3f(-inf, -inf, -inf);
    RenderPrePassBase(loop, opaque, table, leftovers, base, context);
    // The normals texture is the default depth output; a separate depth texture replaces it below
    // if one is made.
    output.depthTexture = base.normalsSpec;

    // An untouched box keeps its infinities and reaches the light list as it is.
    if (base.receiverMin.x != inf || base.receiverMax.x != -inf)
    {
        // The margin gives flat receivers some thickness: a ground plane at y = 0 becomes a box
        // from -0.01 to 0.01.
        const Vector3f margin(0.01f, 0.01f, 0.01f);
        base.receiverMin = base.receiverMin - margin;
        base.receiverMax = base.receiverMax + margin;
    }
    DeferredLightList lights;
    BuildDeferredLightList(lights, loop, base.receiverMin, base.receiverMax);

    TextureID depthID = cameraTarget != nullptr ? cameraTarget->GetDepthTextureID() : TextureID(0);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // OpenGL ES 2.0 gets its depth texture by drawing the objects again, while the other renderers
    // copy the depth they already have.
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
    {
        if (RenderTexture* const depth = RenderBasePassDepth(loop, opaque))
        {
            output.depthTexture = depth;
            output.depthTextureHasOwnDepth = true;
            depthID = depth->GetTextureID();
        }
    }
    else
    {
        const CullResults* const results = loop.cullResults;
        // The tests run from left to right, so the list is known to be present and filled before
        // its first light is read.
        const bool mainDirectionalShadows = results != nullptr && results->lightCounts.hasMainLight != 0 &&
                                            !results->activeLights.empty() &&
                                            results->activeLights[0].lightData != nullptr &&
                                            results->activeLights[0].lightData->type == kLightDirectional &&
                                            results->activeLights[0].lightData->shadowType != 0;
        // Leftovers were not in the base pass, so their depth is added when the main light's
        // shadows or the camera's depth texture need it. This comes before the copy below, so that
        // the copy can include them.
        if (caps.hasDepthTextures && (mainDirectionalShadows || (camera.GetDepthTextureMode() & 1) != 0) &&
            base.normalsSpec != nullptr)
            RenderForwardObjectsDepth(loop, leftovers, base.normalsSpec->GetColorSurfaceHandle(),
                                      CameraTargetDepth(loop), (camera.GetDepthTextureMode() & 1) != 0);
        // Without a copy, the target's own depth texture and the normals texture stay in use.
        if (RenderTexture* const copy = CopyDeferredDepth(loop))
        {
            output.depthTexture = copy;
            output.depthTextureHasOwnDepth = true;
            depthID = copy->GetTextureID();
        }
    }

    RenderTexture* const lightBuffer =
        RenderPrePassLighting(loop, lights, depthID, base.normalsSpec, fade, table, base.anyLeftoverReceives, context);
    context.applyStencilState = true;
    // The value 4 clears the stencil alone, so depth survives for the final pass. It has to wait
    // until lighting has finished with the marks.
    if (camera.GetClearStencilAfterLighting())
    {
        RenderTexture::SetActive(cameraTarget, 0, -1, 0);
        const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(4, black, 1.0f, 0);
    }
    RenderPrePassFinal(loop, opaque, lightBuffer, camera.IsUsingHDR(), context);
    if ((camera.GetDepthTextureMode() & 2) != 0)
    {
        output.depthNormalsTexture = CombineDepthNormalsTexture(loop);
        // Combining the texture can leave another target active, so the camera target is put back
        // for whatever is drawn next.
        RenderTexture::SetActive(cameraTarget, 0, -1, 0);
    }
    device.SetViewMatrix(loop.worldToCamera);
    device.SetNegativeScaleWinding(false);
    // The lights are needed until lighting is done, and this single exit releases them.
    ReleaseDeferredLightList(lights);
}
