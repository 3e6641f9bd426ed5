/*
 * Draws immediate-mode GUI textures and text cut to a clip rectangle, by alpha lookup in a small
 * texture instead of device clipping. ApplyGUIClipToDevice comes first for a clip entry: it sets
 * viewport, projection and view and stores the clip matrix, on which the clipped draws that follow
 * depend. The draws fetch their material through getters that build it on first use, and the first
 * one built also brings the clip texture into being. Materials and texture are shared through
 * file-level instance identifiers, which SetGUIShaderLookup resets.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include <algorithm>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/GUITexture.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/MeshDraws.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/ClipStack.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"

namespace
{
constexpr int kGUIHideFlags = 61;
// MakeGUIClipTextureMatrix has this size built into its constants 0.875 (14/16) and 0.0625 (1/16),
// so a change here needs a change there.
constexpr int kGUIClipTextureSize = 16;
constexpr int kGUIClipTextureMatrixParam = 13; // "_GUIClipTextureMatrix"
constexpr int kPointFilter = 0;
constexpr int kClampWrap = 1;

constexpr const char* kBlitShaderName = "Internal-GUITextureBlit.shader";
constexpr const char* kClipShaderName = "Internal-GUITextureClip.shader";
constexpr const char* kClipTextShaderName = "Internal-GUITextureClipText.shader";

GUIShaderLookup gGUIShaderLookup = nullptr;
// By instance identifier: the objects may be destroyed with all others.
int32_t gClipTextureID = 0;
// 0 means not made yet. GetOrCreateGUIMaterial writes the identifier through a reference.
int32_t gBlitMaterialID = 0;
int32_t gClipMaterialID = 0;
int32_t gClipTextMaterialID = 0;

// Resolves an identifier anew on each use, so a destroyed object reads as null instead of leaving
// a dangling pointer. The class check comes before the static_cast, which would not notice an
// object of another type.
template <class T>
T* ObjectFromID(const int32_t instanceID, const int32_t classID)
{
    Object* const object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFromClass(classID) ? static_cast<T*>(object) : nullptr;
}

// An installed lookup replaces the built-in resources entirely: when it returns null, there is no
// second try with them.
Shader* FindGUIShader(const char* const name)
{
    if (gGUIShaderLookup != nullptr)
        return gGUIShaderLookup(name);
    BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr();
    Object* const object = resources != nullptr ? resources->GetResource(Shader::kClassID, name) : nullptr;
    return object != nullptr && object->IsDerivedFromClass(Shader::kClassID) ? static_cast<Shader*>(object) : nullptr;
}

// Columns and rows 1 to 14 are opaque; 0 and 15 form the transparent frame.
void FillClipTexel(const void*, uint8_t* const pixel, const int column, const int row, int)
{
    const bool inside = column > 0 && column < kGUIClipTextureSize - 1 && row > 0 && row < kGUIClipTextureSize - 1;
    pixel[0] = inside ? 255 : 0;
}

void CreateGUIClipTextureIfNeeded()
{
    if (GetGUIClipTexture() != nullptr)
        return;
    Texture2D* const texture =
        CreateFilledTexture2D("DerozGUIClip", kGUIClipTextureSize, kGUIClipTextureSize, TextureFormat::Alpha8,
                              BuiltinPixelFill{&FillClipTexel, nullptr}, false, false);
    if (texture == nullptr)
        return;
    texture->SetHideFlags(kGUIHideFlags);
    // Point sampling keeps the cut hard; blending neighbouring texels would fade the edge between
    // frame and inside.
    texture->SetFilterMode(kPointFilter);
    // Clamping lets points far outside the rectangle keep reading the frame. With a repeating
    // texture they would land on opaque texels again and be drawn.
    texture->SetWrapMode(kClampWrap);
    gClipTextureID = texture->GetInstanceID();
    if (ShaderPassContext* const context = GetDefaultPassContextPtr())
        context->properties.SetTexture(FastPropertyName("_GUIClipTexture"), texture);
}

// Returns the live material behind the identifier, else builds one. The identifier is stored only
// after the material exists, so a missing shader is looked up again at the next call, and a
// destroyed material is replaced.
Deroz::Material* GetOrCreateGUIMaterial(int32_t& instanceID, const char* const shaderName)
{
    if (Deroz::Material* const existing = ObjectFromID<Deroz::Material>(instanceID, Deroz::Material::kClassID))
        return existing;
    Shader* const shader = FindGUIShader(shaderName);
    if (shader == nullptr)
        return nullptr;
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, kGUIHideFlags);
    if (material == nullptr)
        return nullptr;
    material->SetName(shader->GetName());
    instanceID = material->GetInstanceID();
    CreateGUIClipTextureIfNeeded();
    return material;
}

// The size of what is drawn into: the active render texture, else the screen.
void GetGUITargetSize(float& width, float& height)
{
    // Zero stays when there is neither a render texture nor a screen; ApplyGUIClipToDevice takes
    // that as nothing to draw into.
    width = 0.0f;
    height = 0.0f;
    if (const RenderTexture* const active = RenderTexture::GetActive(0))
    {
        width = static_cast<float>(active->GetWidth());
        height = static_cast<float>(active->GetHeight());
    }
    else if (const ScreenManager* const screen = GetScreenManagerPtr())
    {
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
    }
}
} // namespace

Matrix4x4f MakeGUIClipTextureMatrix(const Rectf& rect)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // Together with the next line this makes the third coordinate 1 for every input, whatever its
    // depth.
    matrix.Get(2, 2) = 0.0f;
    matrix.Get(2, 3) = 1.0f;
    // Without area (or NaN) every point lands on texel (0, 0) of the frame:
    // the infinite scale of the plain formula would give NaN coordinates.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
    {
        matrix.Get(0, 0) = 0.0f;
        matrix.Get(1, 1) = 0.0f;
        matrix.Get(0, 3) = 0.0f;
        matrix.Get(1, 3) = 0.0f;
        return matrix;
    }
    // The 14 opaque texels span 0.875 of the texture and start at 0.0625. For x = 100 and width =
    // 200, sx is 0.004375 and the offset 0.0625 - 0.4375 = -0.375, so 100 maps to 0.0625 and 300
    // to 0.9375. A point at 310 gives 0.98125, which is in the transparent last column.
    const float sx = 0.875f / rect.width;
    const float sy = 0.875f / rect.height;
    matrix.Get(0, 0) = sx;
    matrix.Get(1, 1) = sy;
    matrix.Get(0, 3) = 0.0625f - rect.x * sx;
    matrix.Get(1, 3) = 0.0625f - rect.y * sy;
    return matrix;
}

void SetGUIClipRect(const Rectf& rect)
{
    if (!IsGfxDeviceAvailable())
        return;
    GetGfxDevice().GetBuiltinParamValues().GetMatrix(kGUIClipTextureMatrixParam) = MakeGUIClipTextureMatrix(rect);
}

void ApplyGUIClipToDevice(const ClipEntry& entry, const Matrix4x4f& guiMatrix, const float pixelsPerPoint,
                          const Rectf& visibleRect)
{
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetGfxDevice();
    float width = 0.0f;
    float height = 0.0f;
    GetGUITargetSize(width, height);
    // Both sizes are divisors below. Returning here leaves the device as it was, including the
    // previous clip matrix.
    if (!(width > 0.0f) || !(height > 0.0f))
        return;

    const Rectf& clip = entry.clipRect;
    // Placement shrinks by clip size over target size, and the projection below spans only the
    // clip size, so the two cancel and local units come out as target pixels. With an 800 wide
    // target, clip x 100, width 200, one pixel per point, no offsets and an identity GUI matrix,
    // scale is 0.25 and the shift 25. Local 0 then lands at 25 of 200, an eighth of the viewport,
    // which is pixel 100.
    const Vector3f scale(std::max(clip.width, 0.0f) / width, std::max(clip.height, 0.0f) / height, 1.0f);
    const Vector2f p =
        ProjectGUIPoint(guiMatrix, Vector2f(clip.x - entry.renderOffset.x, clip.y - entry.renderOffset.y));
    Matrix4x4f placement;
    placement.SetTRS(Vector3f(scale.x * p.x, scale.y * p.y, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), scale);

    SetViewportFromRect(Rectf(0.0f, 0.0f, width, height));

    // The scroll offset moves the window of the projection rather than the placement. It goes
    // through the GUI matrix like the clip origin, so both are in the same space when they are
    // combined.
    const Vector2f q = ProjectGUIPoint(guiMatrix, Vector2f(-entry.scrollOffset.x, -entry.scrollOffset.y));
    const float left = scale.x * q.x;
    const float top = scale.y * q.y;
    Matrix4x4f ortho;
    // The bottom value is the larger one, which makes y grow downwards as GUI coordinates do.
    ortho.SetOrtho(left, left + clip.width / pixelsPerPoint, top + clip.height / pixelsPerPoint, top, -1.0f, 100.0f);
    Matrix4x4f orthoPlacement;
    // The product is ortho * placement * guiMatrix, so a vertex meets the GUI matrix first.
    // Swapping factors would scale and shift in the wrong space.
    MultiplyMatrices4x4(ortho, placement, orthoPlacement);
    Matrix4x4f projection;
    MultiplyMatrices4x4(orthoPlacement, guiMatrix, projection);
    ApplyHalfTexelOffset(false, projection, false);
    device.SetProjectionMatrix(projection);
    // The whole mapping sits in the projection, which leaves the view free for DrawGUIText to put
    // its text offset there.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);

    SetGUIClipRect(visibleRect);
}

Deroz::Material* GetGUIBlitMaterial()
{
    return GetOrCreateGUIMaterial(gBlitMaterialID, kBlitShaderName);
}

Deroz::Material* GetGUIClipMaterial()
{
    return GetOrCreateGUIMaterial(gClipMaterialID, kClipShaderName);
}

Deroz::Material* GetGUIClipTextMaterial()
{
    return GetOrCreateGUIMaterial(gClipTextMaterialID, kClipTextShaderName);
}

Texture2D* GetGUIClipTexture()
{
    return ObjectFromID<Texture2D>(gClipTextureID, Texture2D::kClassID);
}

void DrawGUITextureClipped(const Rectf& screenRect, Texture* const texture, const ColorRGBAf& color,
                           const int leftBorder, const int rightBorder, const int topBorder, const int bottomBorder)
{
    // The initialiser is positional and takes bottom before top, the reverse of the parameter
    // order.
    const GUITextureBorders borders{float(leftBorder), float(rightBorder), float(bottomBorder), float(topBorder)};
    DrawGUITexture(screenRect, texture, borders, ColorRGBA32(color), GetGUIClipMaterial());
}

void DrawGUIText(TextRendering::Font* const font, TextRendering::CachedTextMesh& layout, const ColorRGBAf& color,
                 const Rectf& rect)
{
    Deroz::Material* const material = GetGUIClipTextMaterial();
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (material == nullptr || context == nullptr || !IsGfxDeviceAvailable())
        return;
    // One material serves all text, so its properties carry over from draw to draw and the colour
    // has to be set each time.
    material->SetColor(FastPropertyName("_Color"), color);
    if (font != nullptr)
    {
        // The downcast is unchecked: each font passed in must really be a
        // TextRenderingPrivate::Font.
        const int32_t textureID = static_cast<TextRenderingPrivate::Font*>(font)->GetTextureInstanceID();
        if (Texture* const texture = ObjectFromID<Texture>(textureID, Texture::kClassID))
            material->SetTexture(FastPropertyName("_MainTex"), texture);
    }

    GfxDevice& device = GetGfxDevice();
    // These are copies, not references, so they still hold the old matrices when they are put back
    // at the end.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Vector2f offset = TextRendering::CachedTextMesh::GetTextOffset(layout, rect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    // This replaces the view instead of multiplying it. Nothing is lost after
    // ApplyGUIClipToDevice, which leaves the identity there.
    device.SetViewMatrix(view);

    const Shader* const shader = material->GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Without a usable shader or mesh only the drawing is skipped; control still reaches the
    // restoring calls below.
    if (runtime != nullptr && runtime->GetSubShaderCount() > 0 && layout.mesh != nullptr)
    {
        const int passCount = material->GetPassCount();
        for (int pass = 0; pass < passCount; ++pass)
        {
            // A pass that yields no channel bindings is skipped, and the remaining passes are
            // still drawn.
            if (const VertexChannelBindings* const bindings =
                    material->SetPass(pass, *context, runtime->activeSubShader))
                DrawMeshRaw(device, *bindings, *layout.mesh, 0);
        }
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

namespace
{
ScriptingObject GUI_get_blitMaterial()
{
    Deroz::Material* const material = GetGUIBlitMaterial();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}

ScriptingObject GUI_get_blendMaterial()
{
    Deroz::Material* const material = GetGUIClipMaterial();
    return material != nullptr ? GetOrCreateScriptingWrapper(material) : nullptr;
}
} // namespace

void RegisterGUIClipBindings()
{
    RegisterInternalCall("DerozEngine.GUI::get_blitMaterial", &GUI_get_blitMaterial);
    RegisterInternalCall("DerozEngine.GUI::get_blendMaterial", &GUI_get_blendMaterial);
}

// Clearing the identifiers makes the next getter build its material through the new lookup;
// otherwise it would keep returning one made with the earlier shader. The clip texture is then
// made again too, and set as the global once more.
void SetGUIShaderLookup(const GUIShaderLookup lookup)
{
    gGUIShaderLookup = lookup;
    gClipTextureID = 0;
    gBlitMaterialID = 0;
    gClipMaterialID = 0;
    gClipTextMaterialID = 0;
}
