/*
 * Draws textures into render targets, one quad per material pass. BlitTexture chooses between the
 * built-in copy material and a grab of screen pixels, while BlitWithMaterial binds the target,
 * sets "_MainTex", draws and then clears the texture again. Both material paths reach their
 * surfaces through SetBlitTarget and SetupFilterTarget, which reads the shared chain state, so the
 * same blit may get another depth surface while a filter is running. The copy material is cached
 * between calls until CleanupBlitCopyMaterial drops it.
 */
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kBlitMaterialHideFlags = 61;
// Textures whose device size is padded: the blit reaches only their data.
constexpr int kPaddedTextureDimension = 6;

// Handed out by mutable reference: code running a filter chain writes it, and SetupFilterTarget
// here only reads it.
ImageFilterChainState gChainState;
PPtr<Deroz::Material> gBlitCopyMaterial;

FastPropertyName MainTexProperty()
{
    // The name is interned on the first call rather than during static initialization; later calls
    // reuse the index.
    static FastPropertyName name;
    if (!name.IsValid())
        name.index = FastPropertyName::InternName("_MainTex");
    return name;
}

void LogInvalidBlitPass(const int pass, Deroz::Material& material, const int passCount)
{
    const EngineString message = FormatString("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d",
                                              pass, material.GetName(), passCount);
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError, material.GetInstanceID(), 0, 0);
}

// Binds one pass and returns the vertex channels the quad must feed. Null means there is nothing
// to draw with (no shader, no runtime shader or no sub-shader), and callers then skip that pass.
const VertexChannelBindings* SetBlitPass(Deroz::Material& material, const int pass, ShaderPassContext& context)
{
    Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    return material.SetPass(pass, context, runtime->activeSubShader);
}

// Corners (0,0), (0,1), (1,1), (1,0) at depth 0.1, white.
void DrawBlitQuad(GfxDevice& device, const VertexChannelBindings& bindings, const float uReach, const float vReach,
                  const bool flipped)
{
    // Flipping swaps the v of the lower and upper edges. With vReach 0.75, v runs from 0 to 0.75
    // normally and from 0.75 to 0 when flipped.
    const float vLow = flipped ? vReach : 0.0f;
    const float vHigh = flipped ? 0.0f : vReach;
    device.ImmediateBegin(kPrimitiveQuads, &bindings);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // In immediate mode the coordinate must precede its vertex, since each vertex takes the values
    // current at that moment. The colour is set once and holds for all four corners.
    device.ImmediateTexCoordAll(0.0f, vLow, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.1f);
    device.ImmediateTexCoordAll(0.0f, vHigh, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uReach, vHigh, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.1f);
    device.ImmediateTexCoordAll(uReach, vLow, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.1f);
    device.ImmediateEnd();
}
} // namespace

ImageFilterChainState& GetImageFilterChainState()
{
    return gChainState;
}

Deroz::Material* GetBlitCopyMaterial()
{
    // The cached reference is resolved again on each call, so a null result leads to a new
    // material being made.
    if (Deroz::Material* const cached = gBlitCopyMaterial)
        return cached;
    ScriptMapper* const mapper = GetScriptMapperPtr();
    Shader* const shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    // Nothing is cached on this path, so the next call looks the shader up again.
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kBlitMaterialHideFlags);
    gBlitCopyMaterial = material;
    return material;
}

void CleanupBlitCopyMaterial()
{
    gBlitCopyMaterial = PPtr<Deroz::Material>();
}

bool SetupFilterTarget(RenderTexture* const texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    if (texture == nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    // The texture is created on demand before its surface handles are read below.
    if (!texture->IsCreated() && !texture->Create())
        return false;

    RenderTexture* const source = gChainState.source;
    // Example: inside a filter with a 1920x1080 source, a chain destination of 1920x1080 is paired
    // with the source's depth, while a 960x540 one keeps its own. All conditions must hold,
    // because colour and depth surfaces bound together need matching sizes.
    const bool sharesSourceDepth = texture == gChainState.destination && gChainState.insideFilter &&
                                   source != nullptr && texture->GetWidth() == source->GetWidth() &&
                                   texture->GetHeight() == source->GetHeight();
    // If the source cannot be created, control falls through and the texture's own depth is used.
    if (sharesSourceDepth && (source->IsCreated() || source->Create()))
    {
        color = texture->GetColorSurfaceHandle();
        depth = source->GetDepthSurfaceHandle();
        return true;
    }
    color = texture->GetColorSurfaceHandle();
    depth = texture->GetDepthSurfaceHandle();
    return true;
}

bool SetBlitTarget(RenderTexture* const destination, const uint32_t flags, const int cubeFace)
{
    RenderSurfaceHandle color;
    RenderSurfaceHandle depth;
    // On failure the active target is left as it was.
    if (!SetupFilterTarget(destination, color, depth))
        return false;
    RenderTexture* const textures[1] = {destination};
    return RenderTexture::SetRenderTargets(1, &color, depth, textures, 0, cubeFace, flags);
}

void BlitWithMaterial(Texture* const source, RenderTexture* const destination, Deroz::Material* const material,
                      const int pass, const bool setTarget, const int cubeFace, const Vector2f& scale,
                      const Vector2f& offset)
{
    if (material == nullptr || !IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (context == nullptr)
        return;

    // Read before SetBlitTarget, which changes the active target. An anti-aliased active texture
    // forces the destination to be bound even when setTarget is false, with the flag that asks for
    // a resolve of the texture being left.
    const RenderTexture* const active = RenderTexture::GetActive(0);
    const bool activeAntiAliased = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeAntiAliased || setTarget)
        SetBlitTarget(destination, activeAntiAliased ? uint32_t(kActivateResolveLeaving) : 0u, cubeFace);

    const FastPropertyName mainTex = MainTexProperty();
    bool mainTexSet = false;
    bool flipped = false;
    float uReach = 1.0f;
    float vReach = 1.0f;
    if (source != nullptr)
    {
        // A material without "_MainTex" is still drawn; the source then only influences the
        // orientation and reach of the coordinates.
        if (material->HasProperty(mainTex))
        {
            material->SetTexture(mainTex, source);
            material->SetTextureScaleAndOffset(mainTex, scale, offset);
            mainTexSet = true;
        }
        // A negative texel height marks a texture whose rows run the other way, so v is reversed.
        flipped = source->GetTexelSizeY() < 0.0f;
        // Example: 600x400 pixels of data in a 1024x512 device texture give a uReach of about
        // 0.586 and a vReach of about 0.781, which keeps the quad off the padding. The size checks
        // prevent a division by zero.
        if (source->GetDimension() == kPaddedTextureDimension && source->GetDeviceWidth() > 0 &&
            source->GetDeviceHeight() > 0)
        {
            uReach = float(source->GetDataWidth()) / float(source->GetDeviceWidth());
            vReach = float(source->GetDataHeight()) / float(source->GetDeviceHeight());
        }
    }

    {
        // The block bounds the life of the saved matrices, so the changes made for the quad end
        // with the draws.
        SavedDeviceMatrices saved(device);
        LoadPixelOrthoMatrix(false, device, -1.0f, 100.0f);
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);

        const int passCount = material->GetPassCount();
        // With three passes, -1 draws 0, 1 and 2 in order, 2 draws only the last, and 3 or -2 is
        // logged without drawing. With no passes, -1 silently draws nothing.
        if (pass == -1)
        {
            for (int i = 0; i < passCount; ++i)
            {
                if (const VertexChannelBindings* const bindings = SetBlitPass(*material, i, *context))
                    DrawBlitQuad(device, *bindings, uReach, vReach, flipped);
            }
        }
        else if (pass >= 0 && pass < passCount)
        {
            if (const VertexChannelBindings* const bindings = SetBlitPass(*material, pass, *context))
                DrawBlitQuad(device, *bindings, uReach, vReach, flipped);
        }
        else
        {
            LogInvalidBlitPass(pass, *material, passCount);
        }
    }

    // The material outlives the draw and may be the shared copy material, so it must not go on
    // referring to the source. The scale and offset stay as set.
    if (mainTexSet)
        material->SetTexture(mainTex, nullptr);
}

void BlitTexture(Texture* const source, RenderTexture* const destination)
{
    // Only a null source with a real destination reaches the grab below. When both are null, the
    // copy material draws to the back buffer without setting a texture.
    if (source != nullptr || destination == nullptr)
    {
        if (Deroz::Material* const material = GetBlitCopyMaterial())
            BlitWithMaterial(source, destination, material, -1, true, -1, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
        return;
    }

    // Grab the current camera's pixels of the screen.
    Rectf rect(0.0f, 0.0f, float(destination->GetWidth()), float(destination->GetHeight()));
    // Without a render manager or a current camera, the rectangle stays at the origin with the
    // destination's full size.
    const RenderManager* const manager = GetRenderManagerPtr();
    if (const Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr)
        rect = camera->GetPixelRect();
    const RectInt pixels = RoundRectToPixels(rect);
    DeviceRectAdjustStub(GetGfxDevice(), pixels);
    destination->GrabPixels(pixels.x, pixels.y, pixels.width, pixels.height);
}
