/*
 * Produces the depth and depth-normals textures that go with the deferred paths, by copying the
 * current depth, redrawing objects or blitting with a combining material. The functions that
 * return a texture take it camera-sized from the temporary pool and store it in a slot of the
 * loop, through which ReleaseTemporaries later gives it back. A null return means that nothing was
 * stored. The combining material is shared by all cameras and kept until
 * ForgetDepthNormalsMaterial drops it.
 */
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DepthPass.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DrawCallBatcher.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kHiddenMaterialHideFlags = 61;
constexpr int kBasePassDepthFormat = 2;

PPtr<Deroz::Material> g_DepthNormalsMaterial;

RenderTexture* AcquireCameraSized(const CameraRenderLoop& loop, const int depthFormat, const int colorFormat,
                                  const uint32_t flags, const char* const name)
{
    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    const Rectf pixels = loop.GetCamera().GetPixelRect();
    // The casts cut off fractions, so a rectangle 640.5 pixels wide gives a texture 640 wide.
    RenderTexture* const texture =
        pool->Acquire(int(pixels.width), int(pixels.height), depthFormat, colorFormat, flags, kRTReadWriteLinear, 1);
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    return texture;
}

ShaderPassContext& PassContextOf(const CameraRenderLoop& loop)
{
    // The loop's context is set only during DoRenderLoop; a call outside it works on the default
    // context.
    return loop.passContext != nullptr ? *loop.passContext : GetDefaultPassContext();
}
} // namespace

void ForgetDepthNormalsMaterial()
{
    // Clears the reference without destroying the material. The next CombineDepthNormalsTexture
    // finds null and builds a new one.
    g_DepthNormalsMaterial = PPtr<Deroz::Material>();
}

RenderTexture* CopyDeferredDepth(CameraRenderLoop& loop)
{
    GfxDevice& device = GetGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // Other renderers get null before anything is acquired, so callers must be ready to go on
    // without a copy.
    if (renderer != kGfxRendererOpenGLES3x && renderer != kGfxRendererOpenGLCore)
        return nullptr;
    RenderTexture* const target = loop.GetCamera().GetCurrentTarget();
    // The copy takes the depth format of the target it is resolved from; with no target, meaning
    // the back buffer, it uses the base pass format.
    const int depthFormat = target != nullptr ? target->GetDepthFormat() : kBasePassDepthFormat;
    RenderTexture* const texture =
        AcquireCameraSized(loop, depthFormat, kRTFormatDepth, kTempRenderTextureDepthOption, "Deferred Depth");
    if (texture == nullptr)
        return nullptr;
    // Created before the surface handles are read below, so that they belong to an existing
    // texture.
    texture->Create();
    loop.SetTexture(kSlotDeferredDepth, texture);
    device.ResolveDepthIntoTexture(texture->GetColorSurfaceHandle(), texture->GetDepthSurfaceHandle());
    return texture;
}

RenderTexture* RenderBasePassDepth(CameraRenderLoop& loop, const dynamic_array<RenderObjectEntry>& opaque)
{
    RenderTexture* const texture =
        AcquireCameraSized(loop, kBasePassDepthFormat, kRTFormatDepth, 0, "Deferred BasePassDepth");
    if (texture == nullptr)
        return nullptr;
    texture->Create();
    // The texture has to be active before the clear, which would otherwise wipe whatever target
    // was bound. The clear itself is needed because a pooled texture can still hold an earlier
    // image.
    RenderTexture::SetActive(texture, 0, -1, 0);
    loop.SetTexture(kSlotBasePassDepth, texture);
    GfxDevice& device = GetGfxDevice();
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    device.Clear(7, black, 1.0f, 0);
    device.SetViewMatrix(loop.worldToCamera);

    ShaderPassContext& context = PassContextOf(loop);
    DrawCallBatcher batcher;
    for (const RenderObjectEntry& entry : opaque)
    {
        const ShaderLab::RuntimeShader* const runtime =
            entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || entry.node == nullptr)
            continue;
        // This is the shader's subshader for the pre-pass path, not the index stored in the entry.
        // A negative value means it has none, and the object is left out.
        const int subShader = runtime->pathSubShaders[ShaderLab::kRenderPathPrePass];
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        // Fade and mirroring are set for each object, since the previous object's values would
        // otherwise stay in effect.
        SetLODFade(device, context, entry.node->lodFade);
        SetMirroredTransformSign(device, entry.IsMirrored());
        const ShaderLab::SubShader& sub = runtime->GetSubShader(subShader);
        for (int k = 0; k < sub.GetPassCount(); ++k)
        {
            ShaderLab::Pass* const pass = sub.GetPass(k);
            if (pass->lightMode != ShaderLab::kLightModePrePassBase)
                continue;
            // The index k is the pass's place in the subshader, not a count of base passes: a base
            // pass at index 2 is applied as pass 2. Null bindings mean there is nothing to draw
            // with.
            const VertexChannelBindings* const bindings =
                entry.material->ApplyMaterialPass(*pass, context, entry.shader, k);
            if (bindings != nullptr)
                batcher.DrawRendererNow(*entry.node->renderer, *entry.node, entry.subsetIndex, *bindings);
        }
    }
    return texture;
}

void RenderForwardObjectsDepth(CameraRenderLoop& loop, const dynamic_array<RenderObjectEntry>& leftovers,
                               RenderSurfaceHandle color, const RenderSurfaceHandle depth, const bool allObjects)
{
    if (leftovers.empty())
        return;
    const dynamic_array<RenderObjectEntry>* list = &leftovers;
    dynamic_array<RenderObjectEntry> receivers(MemoryLabel::TempAlloc);
    // Unless all objects are wanted, the list shrinks to those that receive shadows and whose
    // active subshader has a shadow caster pass.
    if (!allObjects)
    {
        // A quarter is a starting size, not a limit: 40 leftovers reserve 10 entries, and the list
        // grows if more qualify.
        receivers.reserve(leftovers.size() / 4);
        for (const RenderObjectEntry& entry : leftovers)
        {
            const ShaderLab::RuntimeShader* const runtime =
                entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
            const bool caster = runtime != nullptr && runtime->GetSubShaderCount() > 0 &&
                                runtime->GetActiveSubShader().shadowCasterPass >= 0;
            if (caster && entry.node != nullptr && entry.node->renderer->GetReceiveShadows())
                receivers.push_back(entry);
        }
        // Returning before the targets are set leaves the caller's binding untouched when no
        // object qualifies.
        if (receivers.empty())
            return;
        list = &receivers;
    }
    RenderTexture* const textures[1] = {nullptr};
    // The earlier targets are not put back afterwards, so the caller must bind its own before
    // drawing on.
    RenderTexture::SetRenderTargets(1, &color, depth, textures, 0, -1, 0);
    // No device of this platform asks for a depth bias here; the bias is reset after.
    GfxDevice& device = GetGfxDevice();
    const DepthPassReplacement none = {nullptr, -1};
    DepthPass::Render(*list, none, true, PassContextOf(loop));
    device.SetGlobalDepthBias(0.0f, 0.0f);
}

RenderTexture* CombineDepthNormalsTexture(CameraRenderLoop& loop)
{
    // The reference also reads as null when the material has been destroyed meanwhile, so it is
    // rebuilt in that case too.
    if (static_cast<Deroz::Material*>(g_DepthNormalsMaterial) == nullptr)
    {
        const ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* const shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        g_DepthNormalsMaterial = Deroz::Material::CreateWithShader(shader, kHiddenMaterialHideFlags);
    }
    // Read again because creation above may have failed; the check comes before a texture is
    // acquired, so none is left without a slot.
    Deroz::Material* const material = g_DepthNormalsMaterial;
    if (material == nullptr)
        return nullptr;
    RenderTexture* const texture = AcquireCameraSized(loop, 0, kRTFormatARGB32, 0, "Camera DepthNormals");
    if (texture == nullptr)
        return nullptr;
    RenderTexture::SetActive(texture, 0, -1, 0);
    const float clear[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(1, clear, 1.0f, 0);
    BlitWithMaterial(nullptr, texture, material, 0, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    loop.SetTexture(kSlotDepthNormals, texture);
    ShaderPassContext& context = PassContextOf(loop);
    static FastPropertyName depthNormals("_CameraDepthNormalsTexture");
    static FastPropertyName lastDepthNormals("_LastCameraDepthNormalsTexture");
    // Both names point to the same texture, so a shader reading either one gets this frame's
    // result.
    context.properties.SetTexture(depthNormals, texture);
    context.properties.SetTexture(lastDepthNormals, texture);
    return texture;
}
