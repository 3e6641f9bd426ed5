/*
 * Draws GI inspection geometry straight through the graphics device: a framed texture, a
 * renderer's lightmap UVs in wireframe and a bounding box as lines. Each drawing takes a material
 * from a file-level cache, sets its properties and applies pass 0; the vertex bindings that come
 * back feed the draw call, and null bindings mean that nothing can be drawn. DrawGITexture
 * replaces the viewport and all three matrices, draws frame, texture and UV layout in that order,
 * and then puts the saved state back. DrawGIBounds replaces the world matrix alone and so relies
 * on the camera's view and projection still being set.
 */
#include "Runtime/GI/GIDebugDrawing.h"

#include <algorithm>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Graphics/Cameras/RenderLoops/PerObjectShaderParams.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
constexpr int kDebugMaterialHideFlags = 61;
// The frame colour tells the two modes of DrawGITexture apart: this one for a texture fitted to
// the screen, the next for one at its own size.
const ColorRGBAf kScaledFrameColor(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kNativeFrameColor(242.0f / 255.0f, 184.0f / 255.0f, 68.0f / 255.0f, 1.0f);
const ColorRGBAf kLineColor(125.0f / 255.0f, 176.0f / 255.0f, 250.0f / 255.0f, 95.0f / 255.0f);

// Filled by DebugMaterial on first use. The reference is resolved on each call, so one that no
// longer leads to a material causes a new one to be made.
PPtr<Deroz::Material> gTextureViewMaterial;
PPtr<Deroz::Material> gFlatColorMaterial;
PPtr<Deroz::Material> gUVLayoutMaterial;

// Answers the cached material, or makes it from the named shader. A failed lookup leaves the cache
// untouched, so a call made before the script mapper or the shader is available does not stop a
// later one from succeeding.
Deroz::Material* DebugMaterial(PPtr<Deroz::Material>& cache, const char* shaderName)
{
    if (Deroz::Material* const cached = cache)
        return cached;
    const ScriptMapper* const mapper = GetScriptMapperPtr();
    Shader* const shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kDebugMaterialHideFlags);
    cache = material;
    return material;
}

// Writes the same value to the static and the dynamic lightmap vector, so it holds whichever UV
// set the shader reads. Scale is in x and y, offset in z and w. Both callers do this before they
// apply the pass.
void SetLightmapScaleOffsets(GfxDevice& device, const Vector4f& scaleOffset)
{
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.GetVector(kShaderVecLightmapST) = scaleOffset;
    values.GetVector(kShaderVecDynamicLightmapST) = scaleOffset;
}

// Pass 0 under the global context; null when the shader cannot run.
const VertexChannelBindings* ApplyPass0(Deroz::Material& material)
{
    const Shader* const shader = material.GetShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return nullptr;
    return material.SetPass(0, GetDefaultPassContext(), shader->GetActiveSubShaderIndex());
}

// The flat-colour material with the colour applied, or null.
const VertexChannelBindings* ApplyFlatColor(const ColorRGBAf& color)
{
    Deroz::Material* const material = DebugMaterial(gFlatColorMaterial, "Unlit/Color");
    if (material == nullptr)
        return nullptr;
    // The colour has to be set before the pass is applied, because applying it is what hands the
    // material's values to the device.
    material->SetColor(FastPropertyName("_Color"), color);
    return ApplyPass0(*material);
}

// A quad over the whole viewport under the (0, 1, 1, 0) projection.
void DrawViewportQuad(GfxDevice& device, const VertexChannelBindings* const bindings)
{
    // Each texture coordinate applies to the vertex that follows it. Since y runs downwards under
    // this projection, y = 0 gets v = 1, which puts the texture's upper edge at the top of the
    // viewport.
    device.ImmediateBegin(kPrimitiveQuads, bindings);
    device.ImmediateTexCoordAll(0.0f, 1.0f, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, 0.0f);
    device.ImmediateTexCoordAll(0.0f, 0.0f, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, 0.0f);
    device.ImmediateTexCoordAll(1.0f, 0.0f, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, 0.0f);
    device.ImmediateTexCoordAll(1.0f, 1.0f, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, 0.0f);
    device.ImmediateEnd();
}

// Gives the x component of _Decode_HDR. The kinds are the type numbers the texture was built with,
// 2 being emission and 3 irradiance; a kind without a multiplier, such as albedo (1), gets -1.
float DecodeMultiplier(const int32_t textureKind)
{
    switch (textureKind)
    {
    case 2:
        return 97.0f;
    case 3:
    case 5:
        return 5.0f;
    default:
        return -1.0f;
    }
}

bool DrawTextureView(GfxDevice& device, Texture& texture, const int32_t textureKind)
{
    Deroz::Material* const material = DebugMaterial(gTextureViewMaterial, "Hidden/GIDebug/TextureUV");
    if (material == nullptr)
        return false;
    // The material is shared by all kinds, so every property is written on each call, zeros
    // included; one left out would keep the value of the texture drawn before.
    material->SetTexture(FastPropertyName("_MainTex"), &texture);
    material->SetFloat(FastPropertyName("_StaticUV1"), textureKind == 5 || textureKind == 6 ? 1.0f : 0.0f);
    material->SetColor(FastPropertyName("_Decode_HDR"), ColorRGBAf(DecodeMultiplier(textureKind), 1.0f, 0.0f, 0.0f));
    const bool convert = (textureKind == 2 || textureKind == 3) && GetActiveColorSpace() != 1;
    material->SetFloat(FastPropertyName("_ConvertToLinearSpace"), convert ? 1.0f : 0.0f);
    // Identity scale and offset, replacing what an earlier UV layout left in the device's built-in
    // values, so the quad shows the whole texture.
    SetLightmapScaleOffsets(device, Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    const VertexChannelBindings* const bindings = ApplyPass0(*material);
    if (bindings == nullptr)
        return false;
    DrawViewportQuad(device, bindings);
    return true;
}

// Applies the UV layout material for the set with the scale-offset.
const VertexChannelBindings* ApplyUVLayout(GfxDevice& device, const int32_t uvSet, const Vector4f& scaleOffset)
{
    Deroz::Material* const material = DebugMaterial(gUVLayoutMaterial, "Hidden/GIDebug/UV1sAsPositions");
    if (material == nullptr)
        return nullptr;
    material->SetColor(FastPropertyName("_Color"), kLineColor);
    material->SetFloat(FastPropertyName("_StaticUV1"), uvSet == kGIDebugStaticUVs ? 1.0f : 0.0f);
    SetLightmapScaleOffsets(device, scaleOffset);
    return ApplyPass0(*material);
}
} // namespace

void DrawGITexture(Texture* const texture, const int32_t uvSet, Object* const object, const int32_t textureKind,
                   const float scale)
{
    if (texture == nullptr || !IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    // The state is saved before anything changes it, and no return lies between here and the
    // restore at the end. A new early exit below would leave the camera with the wrong viewport
    // and matrices.
    const RectInt savedViewport = device.GetViewport();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const int textureWidth = texture->GetDataWidth();
    const int textureHeight = texture->GetDataHeight();
    int width = textureWidth;
    int height = textureHeight;
    // Fits the texture into the screen less 10 pixels each way, scaled, taking the smaller of two
    // candidate heights. At scale 1 on a 1920x1080 screen, a 512x256 texture has aspect 0.5:
    // byHeight is 1070, byWidth is 1910 * 0.5 = 955, so it is drawn 1910x955. Without a screen
    // manager or with an empty texture the texture's own size stays.
    const ScreenManager* const screen = GetScreenManagerPtr();
    if (scale > 0.0f && screen != nullptr && textureWidth > 0 && textureHeight > 0)
    {
        const float aspect = float(textureHeight) / float(textureWidth);
        const int byHeight = int((float(screen->GetHeight()) - 10.0f + 0.5f) * scale);
        const int byWidth = int(float(int((float(screen->GetWidth()) - 10.0f + 0.5f) * scale)) * aspect);
        height = std::min(byHeight, byWidth);
        width = int(float(height) / aspect);
    }

    // Bottom is 1 and top is 0, so the unit square fills the viewport with y running downwards.
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 1.0f, 0.0f, -1.0f, 1.0f);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    bool drawn = false;
    if (const VertexChannelBindings* const frame = ApplyFlatColor(scale > 0.0f ? kScaledFrameColor : kNativeFrameColor))
    {
        // The frame is a filled quad one pixel larger on every side than the texture. The texture
        // is then drawn over its middle, which leaves a one-pixel border visible; the reverse
        // order would hide the texture.
        device.SetViewport(RectInt(4, 4, width + 2, height + 2));
        DrawViewportQuad(device, frame);
        device.SetViewport(RectInt(5, 5, width, height));
        drawn = DrawTextureView(device, *texture, textureKind);
    }
    // Viewport and projection are still those of the texture, so the UV layout lands on the texels
    // it refers to. The class test comes first because it is what makes the cast to Renderer
    // valid.
    if (drawn && scale > 0.0f && object != nullptr && object->IsDerivedFromClass(MeshRenderer::kClassID))
        DrawRendererUVs(uvSet, *static_cast<Renderer*>(object));
    // Terrains draw their layout through the terrain module, which no module
    // of this system registers.

    device.SetViewport(savedViewport);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

void DrawGIBounds(const AABB& bounds)
{
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // The corners below are already in world space, so an object matrix left on the device must
    // not move them.
    device.SetWorldMatrix(identity);
    if (const VertexChannelBindings* const bindings = ApplyFlatColor(kLineColor))
    {
        // The margin keeps the lines from coinciding with surfaces that touch the box. An extent
        // of 50 gives 0.5 on that axis; a flat axis with extent 0 gets none.
        const Vector3f margin = bounds.m_Extent * 0.01f;
        const Vector3f low = bounds.GetMin() - margin;
        const Vector3f high = bounds.GetMax() + margin;
        // Corners 0 to 3 go round the low-y rectangle and 4 to 7 round the high-y one in the same
        // order, so corner i and corner i + 4 form a vertical edge. The edge table depends on this
        // order.
        const Vector3f corners[8] = {
            {low.x, low.y, low.z},  {high.x, low.y, low.z},  {high.x, low.y, high.z},  {low.x, low.y, high.z},
            {low.x, high.y, low.z}, {high.x, high.y, low.z}, {high.x, high.y, high.z}, {low.x, high.y, high.z},
        };
        // The bottom rectangle, the top one, the four vertical edges.
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        device.ImmediateBegin(kPrimitiveLines, bindings);
        for (const auto& edge : edges)
        {
            for (const int corner : edge)
                device.ImmediateVertex(corners[corner].x, corners[corner].y, corners[corner].z);
        }
        device.ImmediateEnd();
    }
    device.SetWorldMatrix(savedWorld);
}

// Draws into whatever viewport and matrices are set, so the caller prepares them. kGIDebugNoUVs
// ends at the first test.
void DrawRendererUVs(const int32_t uvSet, Renderer& renderer)
{
    if (uvSet != kGIDebugStaticUVs && uvSet != kGIDebugRealtimeUVs)
        return;
    if (!IsGfxDeviceAvailable() || !renderer.IsDerivedFromClass(MeshRenderer::kClassID))
        return;
    MeshRenderer& meshRenderer = static_cast<MeshRenderer&>(renderer);
    Mesh* const mesh = meshRenderer.GetSharedMesh();
    if (mesh == nullptr)
        return;
    // Identity stays in force when the lightmap settings are not loaded, when the scene mapping
    // has no record of the renderer, or when the renderer belongs to a static batch and static UVs
    // are asked for.
    Vector4f scaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
    if (uvSet == kGIDebugRealtimeUVs)
    {
        if (LightmapSettings* const settings = GetLightmapSettingsIfLoaded())
        {
            const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
            if (const EnlightenRendererInformation* const information =
                    mapping.FindRendererInformation(renderer.GetInstanceID()))
                scaleOffset = mapping.GetRendererUVScaleOffset(&renderer, *information);
        }
    }
    else if (renderer.GetStaticBatchRoot().GetInstanceID() == 0)
    {
        // A static batch's combined mesh holds its lightmap UVs placed.
        scaleOffset = renderer.GetLightmapTilingOffset();
    }
    GfxDevice& device = GetGfxDevice();
    const VertexChannelBindings* const bindings = ApplyUVLayout(device, uvSet, scaleOffset);
    if (bindings == nullptr)
        return;
    // Wireframe is a device-wide switch. All early returns lie above, so it is turned off again on
    // every path that turns it on.
    device.SetWireframe(true);
    // A material slot need not have the same number as its sub-mesh, so each slot is translated
    // through GetSubsetIndex.
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        DrawMeshRaw(device, *bindings, *mesh, renderer.GetSubsetIndex(slot),
                    meshRenderer.GetAdditionalVertexStreamsMesh());
    device.SetWireframe(false);
}
