/*
 * Draws objects flat in lightmap UV space through their shaders' meta passes and copies the result
 * back to main memory as bytes. Both public image functions go through RenderGIImage, which
 * acquires a temporary target, sets up the camera matrices, has RenderGIMetaObjects draw twice,
 * reads the target back and optionally dilates and shrinks the image. RenderGIMetaObjects writes
 * the meta shader values into a shared pass context before it draws, since each material's SetPass
 * is given that context. The device's matrices, sRGB write and wireframe states are borrowed, so
 * what is saved at the start has to be put back before returning.
 */
#include "Runtime/GI/GIMetaRendering.h"

#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GIImageProcessing.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Lighting/GISettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
constexpr int kMetaMaterialHideFlags = 61;
constexpr int kBytesPerPixel = 4;
constexpr float kMaxOutputValue = 0.97f;

// Kept as an object reference and not a raw pointer, so GetDefaultMetaMaterial can test whether it
// still resolves before handing it out.
PPtr<Deroz::Material> gDefaultMetaMaterial;

// Interned at each use: the name table is rebuilt when the engine restarts.
struct MetaPropertyNames
{
    FastPropertyName vertexControl{"deroz_MetaVertexControl"};
    FastPropertyName fragmentControl{"deroz_MetaFragmentControl"};
    FastPropertyName oneOverOutputBoost{"deroz_OneOverOutputBoost"};
    FastPropertyName maxOutputValue{"deroz_MaxOutputValue"};
    FastPropertyName useLinearSpace{"deroz_UseLinearSpace"};
};

// Builds a property name by writing its tagged index directly instead of interning a string. The
// tag marks the index as one of the built-in vectors, which lets a property sheet supply a value
// for an engine-defined vector.
FastPropertyName BuiltinVector(const int index)
{
    FastPropertyName name;
    name.index = int32_t(FastPropertyName::kBuiltinVectorTag | uint32_t(index));
    return name;
}

// Writes all five meta values on each call, so nothing from an earlier request with other flags
// remains in the shared context.
void SetMetaShaderValues(ShaderPropertySheet& properties, const uint32_t flags, const GIMetaMode mode)
{
    const MetaPropertyNames names;
    const bool staticUVs = (flags & kGIMetaStaticLightmapUVs) != 0;
    // x selects the static lightmap UVs and y the real-time ones, and exactly one of them is 1.
    // With kGIMetaStaticLightmapUVs set the vector is (1, 0, 0, 0), otherwise (0, 1, 0, 0).
    properties.SetVector(names.vertexControl, Vector4f(staticUVs ? 1.0f : 0.0f, staticUVs ? 0.0f : 1.0f, 0.0f, 0.0f),
                         false);
    // Albedo mode turns the albedo output on even when the flag is missing, while emission depends
    // on the flags alone. For example, emission mode with only kGIMetaBakedEmission gives (0, 1,
    // 0, 0), and albedo mode with no flags gives (1, 0, 0, 0).
    const bool albedo = (flags & kGIMetaAlbedoFromFragment) != 0 || mode == GIMetaMode::kAlbedo;
    const bool emission = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0;
    properties.SetVector(names.fragmentControl, Vector4f(albedo ? 1.0f : 0.0f, emission ? 1.0f : 0.0f, 0.0f, 0.0f),
                         false);
    properties.SetFloat(names.oneOverOutputBoost, false, 1.0f / GetGISettings().m_AlbedoBoost);
    properties.SetFloat(names.maxOutputValue, false, kMaxOutputValue);
    properties.SetFloat(names.useLinearSpace, false, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);
}

// Decides whether a slot contributes to the image. Albedo takes every material. Emission takes one
// only when a requested kind of emission matches the material's own kind, so a baked-emissive
// material is left out of a request that holds just kGIMetaRealtimeEmission, and its texels stay
// at the clear colour.
bool DrawsInMode(const Deroz::Material& material, const uint32_t flags, const GIMetaMode mode)
{
    if (mode != GIMetaMode::kEmission)
        return true;
    return ((flags & kGIMetaRealtimeEmission) != 0 && MaterialIsRealtimeEmissive(material)) ||
           ((flags & kGIMetaBakedEmission) != 0 && MaterialIsBakedEmissive(material));
}

// Draws the material slots of one mesh renderer.
void RenderRendererMeta(GfxDevice& device, ShaderPassContext& context, MeshRenderer& renderer,
                        const GIRenderObject& object, const uint32_t flags, const GIMetaMode mode,
                        Deroz::Material* const fallback, const int fallbackPass)
{
    Mesh* const mesh = renderer.GetSharedMesh();
    const int materialCount = renderer.GetMaterialCount();
    if (mesh == nullptr || materialCount == 0)
        return;
    Mesh* const additionalStreams = renderer.GetAdditionalVertexStreamsMesh();

    ShaderPropertySheet sheet(MemoryLabel::TempAlloc);
    // Both lightmap transforms get the same scale and offset, so the object lands in the same part
    // of the image whichever UV set the vertex control selects.
    sheet.SetVector(BuiltinVector(kShaderVecLightmapST), object.lightmapScaleOffset, false);
    sheet.SetVector(BuiltinVector(kShaderVecDynamicLightmapST), object.lightmapScaleOffset, false);

    for (int slot = 0; slot < materialCount; ++slot)
    {
        PPtr<Deroz::Material> slotMaterial;
        slotMaterial.SetInstanceID(renderer.GetMaterial(slot));
        Deroz::Material* material = slotMaterial;
        int pass = material != nullptr ? FindMetaPass(*material) : -1;
        // The fallback replaces material and pass together, because a pass index has meaning only
        // within the shader it was found in. An empty slot and a material without a meta pass both
        // end up here.
        if (pass < 0)
        {
            material = fallback;
            pass = fallbackPass;
        }
        if (material == nullptr || pass < 0)
        {
            LogMessageString("GI: material does not have Meta pass, and could not find default material. Object will "
                             "not be affecting GI.\n",
                             kLogModeMessage, __LINE__, renderer.GetInstanceID());
            // Only this slot is dropped; the renderer's remaining slots are still drawn.
            continue;
        }
        // The emission test reads the object's own material.
        Deroz::Material* const tested = slotMaterial ? static_cast<Deroz::Material*>(slotMaterial) : material;
        // A slot whose own material is emissive but lacks a meta pass is therefore still drawn,
        // with the fallback material. An empty slot has nothing of its own to test, so the
        // fallback is tested instead.
        if (!DrawsInMode(*tested, flags, mode))
            continue;
        const Shader* const shader = material->GetShader();
        if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
            continue;
        // The sub-shader index has to be the one FindMetaPass searched, or the pass number would
        // select a different pass.
        const VertexChannelBindings* const bindings =
            material->SetPass(pass, context, shader->GetActiveSubShaderIndex());
        if (bindings == nullptr)
            continue;
        // Applied after SetPass has chosen the pass and before the draw, and repeated for each
        // slot since each slot sets its own pass.
        device.ApplyPropertySheet(sheet);
        DrawMeshRaw(device, *bindings, *mesh, renderer.GetSubsetIndex(slot), additionalStreams);
    }
}

// Returns the engine's default pass context, or a function-local one that is built on first use
// and lives until the program ends. Callers get a reference to shared state, so values written to
// it outlast the call.
ShaderPassContext& MetaPassContext()
{
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
        return *context;
    static ShaderPassContext fallback;
    return fallback;
}

// Does the work for both modes. Every early return comes before the first change of device state,
// so a false result leaves neither the device nor the destination altered. Once a texture has been
// acquired, the function runs through to the restoring steps and returns true.
bool RenderGIImage(const int32_t width, const int32_t height, const dynamic_array<GIRenderObject>& objects,
                   uint8_t* const destination, const int32_t downsampleCount, const int32_t dilationPasses,
                   const uint32_t flags, const bool postProcess, const int32_t* const clusterMap, const GIMetaMode mode)
{
    if (width <= 0 || height <= 0 || destination == nullptr || !IsGfxDeviceAvailable())
        return false;
    // Widened to size_t before multiplying, so that large sizes do not overflow 32-bit arithmetic.
    const size_t pixelBytes = size_t(width) * size_t(height) * kBytesPerPixel;
    dynamic_array<uint8_t> image(pixelBytes, MemoryLabel::TempAlloc);

    TempRenderTexturePool* const pool = GetTempRenderTexturePool();
    // Emission is asked for as linear values, while albedo takes the default conversion. The
    // device's sRGB write state is set from the acquired texture further down so that it agrees
    // with this choice.
    const int readWrite = mode == GIMetaMode::kEmission ? kRTReadWriteLinear : kRTReadWriteDefault;
    RenderTexture* const texture =
        pool != nullptr ? pool->Acquire(width, height, 0, kRTFormatARGB32, 0, readWrite, 1) : nullptr;
    if (texture == nullptr)
        return false;

    GfxDevice& device = GetGfxDevice();
    // The call may come from inside a frame that is already running. Only a frame begun here is
    // ended here, otherwise the caller's frame would be closed early.
    const bool begunHere = !device.IsInsideFrame();
    if (begunHere)
        device.BeginFrame();
    const bool savedSRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(texture->GetSRGB());
    RenderTexture::SetActive(texture, 0, -1, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Alpha is cleared to 0 as well as colour, which is what later tells an uncovered texel from a
    // covered black one.
    device.Clear(kGfxClearAll, black, 1.0f, 0);

    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Matrix4x4f projection;
    // The orthographic volume spans 0 to 1 in x and y, so with an identity view a position of
    // (0.5, 0.5) falls in the middle of the target and the unit UV square fills it exactly.
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);

    RenderGIMetaObjects(flags, objects, mode);
    // The second draw rasterizes triangle edges as lines. Thin or tiny triangles that cover no
    // texel centre are missed by the filled draw, but can still leave their colour this way.
    const bool savedWireframe = device.GetWireframe();
    device.SetWireframe(true);
    RenderGIMetaObjects(flags, objects, mode);
    device.SetWireframe(savedWireframe);

    ImageView view(width, height, width * kBytesPerPixel, TextureFormat::ARGB32, image.data());
    // The readback has to happen while the texture is still the active target, before it is
    // released to the pool.
    const bool read = device.ReadbackImage(view, 0, 0, width, height, 0, 0);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    pool->Release(texture);
    device.SetSRGBWrite(savedSRGBWrite);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    if (begunHere)
        device.EndFrame();
    // A failed readback is not reported as a failure: the caller gets an image of zeros, which
    // reads as nothing covered, and the function still returns true.
    if (!read)
        std::memset(image.data(), 0, pixelBytes);

    ConvertARGBToRGBA(image.data(), width, height);
    if (!postProcess)
    {
        // Without post-processing, dilationPasses, downsampleCount and clusterMap are ignored and
        // the full-size image is written.
        std::memcpy(destination, image.data(), pixelBytes);
        return true;
    }
    // Dilation works with two buffers of equal size, and the second starts as a copy of the image.
    dynamic_array<uint8_t> scratch(image);
    uint8_t* source = image.data();
    uint8_t* target = scratch.data();
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
        DilateGIImage(source, target, width, height, width, clusterMap);
    int32_t outputWidth = width;
    int32_t outputHeight = height;
    // Shrinking comes after dilation, so border colours are filled in before neighbouring texels
    // are combined. The final copy uses the output sizes: 128 x 64 with a downsampleCount of 1
    // writes 64 x 32 x 4 = 8192 bytes, so the rest of a full-size destination keeps its old
    // content.
    for (int32_t halving = 0; halving < downsampleCount; ++halving)
        DownsampleGIImage(source, outputWidth, outputHeight, outputWidth);
    std::memcpy(destination, source, size_t(outputWidth) * size_t(outputHeight) * kBytesPerPixel);
    return true;
}
} // namespace

// Logs an error when there is no device or only the null renderer, whereas RenderGIEmission
// returns false silently when no device is available and does not check for the null renderer.
bool RenderGIAlbedo(const int32_t width, const int32_t height, const dynamic_array<GIRenderObject>& objects,
                    uint8_t* const destination, const int32_t downsampleCount, const int32_t dilationPasses,
                    const uint32_t flags, const bool postProcess, const int32_t* const clusterMap)
{
    ErrorAndReturnValueIf(!IsGfxDeviceAvailable() || GetGfxDevice().GetRenderer() == kGfxRendererNull,
                          "Error: Global Illumination requires a graphics device to render albedo.", false);
    return RenderGIImage(width, height, objects, destination, downsampleCount, dilationPasses, flags, postProcess,
                         clusterMap, GIMetaMode::kAlbedo);
}

bool RenderGIEmission(const int32_t width, const int32_t height, const dynamic_array<GIRenderObject>& objects,
                      uint8_t* const destination, const int32_t downsampleCount, const int32_t dilationPasses,
                      const uint32_t flags, const bool postProcess, const int32_t* const clusterMap)
{
    return RenderGIImage(width, height, objects, destination, downsampleCount, dilationPasses, flags, postProcess,
                         clusterMap, GIMetaMode::kEmission);
}

// Draws into whatever target and matrices are current, so the caller sets those up first. The
// fallback material and its pass are looked up once for the whole list, and objects that are not
// found or are not mesh renderers are passed over without a message.
void RenderGIMetaObjects(const uint32_t flags, const dynamic_array<GIRenderObject>& objects, const GIMetaMode mode)
{
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = MetaPassContext();
    SetMetaShaderValues(context.properties, flags, mode);
    Deroz::Material* const fallback = GetDefaultMetaMaterial();
    const int fallbackPass = fallback != nullptr ? FindMetaPass(*fallback) : -1;

    for (const GIRenderObject& object : objects)
    {
        // Terrains draw through the terrain module, which no module of this
        // system registers: they are skipped.
        Object* const found = FindMeshRenderer(object.instanceID);
        if (found == nullptr || !found->IsDerivedFromClass(MeshRenderer::kClassID))
            continue;
        RenderRendererMeta(device, context, *static_cast<MeshRenderer*>(found), object, flags, mode, fallback,
                           fallbackPass);
    }
}

// Searches from the last pass to the first, so if passes 1 and 3 are both meta passes the result
// is 3. A missing shader, an unbuilt run-time shader or an active index outside the sub-shader
// range gives -1, which callers treat as a cue for the fallback.
int FindMetaPass(Deroz::Material& material)
{
    const Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return -1;
    const int subShaderIndex = shader->GetActiveSubShaderIndex();
    if (subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return -1;
    const ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    for (int pass = subShader.GetPassCount() - 1; pass >= 0; --pass)
    {
        if (subShader.GetPass(pass)->lightMode == ShaderLab::kLightModeMeta)
            return pass;
    }
    return -1;
}

// Makes the material on first use and again whenever the stored reference no longer resolves.
Deroz::Material* GetDefaultMetaMaterial()
{
    if (Deroz::Material* const cached = gDefaultMetaMaterial)
        return cached;
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    Shader* const shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kMetaMaterialHideFlags);
    gDefaultMetaMaterial = material;
    return material;
}
