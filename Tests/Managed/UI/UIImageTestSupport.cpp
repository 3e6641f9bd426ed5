/*
 * Extends the graphic scene with textures, sprites, a stencil shader and ready-made images, so
 * tests can compare generated meshes vertex by vertex. SetUp puts the graphics caps, the device
 * and the property name table in place before the base scene and the first texture are made, and
 * TearDown takes them away after the base scene is gone. Populate calls a graphic's mesh
 * generation directly and returns plain vertices that compare with == and print through the stream
 * operator.
 */
#include "Tests/Managed/UI/UIImageTestSupport.h"

#include <ostream>

#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Passed as the register callback of the Texture entry, although the class it registers is
// Texture2D.
void RegisterImageSceneTextureClasses()
{
    Texture2D::RegisterClassInfo();
}

// The UI shader's stencil block reads its values from these properties.
constexpr char kStencilShaderText[] = "Shader \"UI/Test Stencil\" { Properties { _MainTex (\"t\", 2D) = \"white\" "
                                      "_Stencil (\"s\", Float) = 0 _StencilOp (\"o\", Float) = 0 "
                                      "_StencilComp (\"c\", Float) = 8 _StencilReadMask (\"r\", Float) = 255 "
                                      "_StencilWriteMask (\"w\", Float) = 255 _ColorMask (\"m\", Float) = 15 "
                                      "_UseUIAlphaClip (\"a\", Float) = 0 } SubShader { Pass { "
                                      "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } "
                                      "} } }";
} // namespace

// Lets a failed comparison show readable values: a vertex at (10, 20) with uv (0, 0.5) prints as
// "(10, 20 | 0, 0.5)".
std::ostream& operator<<(std::ostream& out, const UIMeshVertex& vertex)
{
    return out << "(" << vertex.x << ", " << vertex.y << " | " << vertex.u << ", " << vertex.v << ")";
}

void UIImageSceneTest::RegisterTestClasses()
{
    // The base adds its classes first; the entries below only add to them.
    UIGraphicSceneTest::RegisterTestClasses();
    RegisterClassCallbacks(Texture::kClassID, &RegisterImageSceneTextureClasses, &Texture::InitializeClass, nullptr,
                           &Texture::CleanupClass);
    RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClassInfo, &Sprite::InitializeClass, nullptr,
                           &Sprite::CleanupClass);
    RegisterClassCallbacks(Shader::kClassID, &Shader::RegisterClassInfo, nullptr, nullptr, nullptr);
}

void UIImageSceneTest::SetUp()
{
    // Textures of any size keep it on the device: sprite uvs are exact.
    m_SavedCaps = GetGraphicsCaps();
    // Changed in the global caps, so the copy saved above is needed to put them back in TearDown.
    // It has to happen before MakeTexture runs.
    GetGraphicsCaps().npotSupport = 2;
    SetGfxDevice(&TestDevice());
    // The name table must exist before shaders and materials look up property names, so it is made
    // ahead of the base set-up.
    FastPropertyName::InitializeNameTable();
    UIGraphicSceneTest::SetUp();
    // Made after the base set-up, which the object helpers rely on. The wrapper goes into the
    // static that the white texture call reads, so graphics that ask for it from here on get this
    // 4 x 4 texture.
    m_White = &MakeTexture(4, 4, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    s_WhiteTexture = TextureWrapper(*m_White);
    m_Canvas = &MakeCanvas("canvas", 0);
}

void UIImageSceneTest::TearDown()
{
    // The scene goes first, while the device and the name table still exist. The rest then undoes
    // SetUp from the inside out: shaders, name table, device and at last the saved caps.
    UIGraphicSceneTest::TearDown();
    // The static outlives this fixture; left set, it would hand the next test a wrapper from a
    // scene that has been torn down.
    s_WhiteTexture = nullptr;
    m_StencilShader = nullptr;
    CleanupShaders();
    FastPropertyName::CleanupNameTable();
    SetGfxDevice(nullptr);
    GetGraphicsCaps() = m_SavedCaps;
}

Texture2D& UIImageSceneTest::MakeTexture(const int width, const int height, const ColorRGBAf& color)
{
    Texture2D& texture = *Create<Texture2D>(Texture2D::kClassID);
    EXPECT_TRUE(texture.InitTexture(width, height, TextureFormat::RGBA32, 0, 1, -1));
    for (int y = 0; y < height; ++y)
    {
        // Writes the colour pixel by pixel through the texture itself; no upload to the device is
        // asked for here.
        for (int x = 0; x < width; ++x)
            texture.SetPixel(0, x, y, color);
    }
    return texture;
}

// Fills in the render data by hand, with padding as left, bottom, right, top. A rect of (0, 0, 64,
// 64) with padding (4, 2, 6, 10) gives a texture rect of (4, 2, 54, 52) and an offset of (4, 2).
// The border is passed on unchanged and plays no part in this sum.
Sprite& UIImageSceneTest::MakeSprite(Texture2D* texture, const Rectf& rect, const Vector4f& border,
                                     const Vector4f& padding, const float pixelsPerUnit)
{
    Sprite& sprite = *Create<Sprite>(Sprite::kClassID);
    sprite.SetRect(rect);
    sprite.SetBorder(border);
    sprite.SetPixelsToUnits(pixelsPerUnit);
    SpriteRenderData& data = sprite.GetRenderData();
    // With a null texture the render data keeps whatever it was created with.
    if (texture != nullptr)
        data.texture = PPtr<Texture2D>(texture);
    data.textureRect = Rectf(rect.x + padding.x, rect.y + padding.y, rect.width - padding.x - padding.z,
                             rect.height - padding.y - padding.w);
    data.textureRectOffset = Vector2f(padding.x, padding.y);
    return sprite;
}

DerozEngine::Sprite* UIImageSceneTest::SpriteWrapper(Sprite& sprite)
{
    return static_cast<DerozEngine::Sprite*>(GetOrCreateScriptingWrapper(&sprite));
}

DerozEngine::Texture2D* UIImageSceneTest::TextureWrapper(Texture2D& texture)
{
    return static_cast<DerozEngine::Texture2D*>(GetOrCreateScriptingWrapper(&texture));
}

DerozEngine::Material* UIImageSceneTest::MakeStencilMaterial()
{
    // The shader is made on the first call and shared by later ones, while each call returns a new
    // material, so tests can change one material without touching another.
    if (m_StencilShader == nullptr)
    {
        m_StencilShader = Create<Shader>(Shader::kClassID);
        m_StencilShader->SetIsPersistent(true);
        // The length leaves out the terminating zero that sizeof counts.
        m_StencilShader->SetScript(kStencilShaderText, sizeof(kStencilShaderText) - 1);
    }
    Deroz::Material* const material = Deroz::Material::CreateWithShader(m_StencilShader, 0);
    return static_cast<DerozEngine::Material*>(GetOrCreateScriptingWrapper(material));
}

DerozEngine::UI::Image* UIImageSceneTest::MakeImage(const char* name, Deroz::GameObject& parent, const float left,
                                                    const float bottom, const float right, const float top)
{
    Deroz::GameObject& gameObject = MakeUI(name, &parent, {::UI::CanvasRenderer::kClassID});
    // The rect is set before the image is added, so the image starts out with its final size.
    SetRect(gameObject, left, bottom, right, top);
    return Add<DerozEngine::UI::Image>(gameObject);
}

DerozEngine::UI::RawImage* UIImageSceneTest::MakeRawImage(const char* name, Deroz::GameObject& parent, const float left,
                                                          const float bottom, const float right, const float top)
{
    Deroz::GameObject& gameObject = MakeUI(name, &parent, {::UI::CanvasRenderer::kClassID});
    SetRect(gameObject, left, bottom, right, top);
    return Add<DerozEngine::UI::RawImage>(gameObject);
}

// Calls the graphic directly, without the update registry, so nothing needs to be queued and no
// canvas refresh is needed first.
std::vector<UIMeshVertex> UIImageSceneTest::Populate(DerozEngine::UI::Graphic* graphic)
{
    DerozEngine::UI::VertexHelper* const helper = DerozEngine::UI::VertexHelper::New();
    graphic->OnPopulateMesh(helper);
    // Copied out before Dispose, since the helper's lists are not to be read after it.
    std::vector<UIMeshVertex> vertices = VerticesOf(helper);
    helper->Dispose();
    return vertices;
}

// Keeps x, y and uv0 only; depth and colour are dropped, so two meshes that differ just in those
// compare equal. The vertex count drives both lists, which must therefore hold an entry for each
// vertex. An empty helper gives an empty vector.
std::vector<UIMeshVertex> UIImageSceneTest::VerticesOf(DerozEngine::UI::VertexHelper* helper)
{
    std::vector<UIMeshVertex> vertices;
    for (int32_t index = 0; index < helper->get_currentVertCount(); ++index)
    {
        const DerozEngine::Vector3 position = helper->m_Positions->get_Item(index);
        const DerozEngine::Vector2 uv = helper->m_Uv0S->get_Item(index);
        vertices.push_back(UIMeshVertex{position.x, position.y, uv.x, uv.y});
    }
    return vertices;
}
