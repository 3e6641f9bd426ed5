#pragma once

#include <string>
#include <vector>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector4.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/RawImage.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Runtime/Graphics/Shaders/ShaderTestDevice.h"

class GfxDevice;
class Shader;
class Sprite;
class Texture2D;
namespace Deroz
{
class Material;
}

// One vertex of a generated mesh: position x, y and uv0.
struct UIMeshVertex
{
    float x, y, u, v;
    bool operator==(const UIMeshVertex&) const = default;
};

// The graphic scene with sprites, textures and shaders: in-memory sprites
// with borders and padding, readable textures, a UI shader with the stencil
// properties and a white texture for graphics without one.
class UIImageSceneTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void RegisterTestClasses() override;
    // The main device while the test runs: a recording one unless a test
    // draws on its own.
    virtual GfxDevice& TestDevice() { return m_Device; }

    Deroz::GameObject& CanvasObject() { return m_Canvas->GetGameObject(); }

    // A readable RGBA texture filled with the colour.
    Texture2D& MakeTexture(int width, int height, const ColorRGBAf& color);
    // A sprite over the texture's rectangle (the whole texture when null),
    // padding (left, bottom, right, top) trimmed from that rectangle.
    Sprite& MakeSprite(Texture2D* texture, const Rectf& rect, const Vector4f& border = Vector4f(0, 0, 0, 0),
                       const Vector4f& padding = Vector4f(0, 0, 0, 0), float pixelsPerUnit = 100.0f);
    static DerozEngine::Sprite* SpriteWrapper(Sprite& sprite);
    static DerozEngine::Texture2D* TextureWrapper(Texture2D& texture);
    // A material over a shader with the stencil properties.
    DerozEngine::Material* MakeStencilMaterial();

    // An image (or raw image) with its renderer under the parent, its rect
    // from the corners (pivot at the centre).
    DerozEngine::UI::Image* MakeImage(const char* name, Deroz::GameObject& parent, float left, float bottom,
                                      float right, float top);
    DerozEngine::UI::RawImage* MakeRawImage(const char* name, Deroz::GameObject& parent, float left, float bottom,
                                            float right, float top);

    // The graphic's mesh as generated into a fresh vertex helper.
    static std::vector<UIMeshVertex> Populate(DerozEngine::UI::Graphic* graphic);
    static std::vector<UIMeshVertex> VerticesOf(DerozEngine::UI::VertexHelper* helper);

    ::UI::Canvas* m_Canvas = nullptr;
    Texture2D* m_White = nullptr;
    Shader* m_StencilShader = nullptr;
    ShaderTestDevice m_Device;
    GraphicsCaps m_SavedCaps;
};

std::ostream& operator<<(std::ostream& out, const UIMeshVertex& vertex);
