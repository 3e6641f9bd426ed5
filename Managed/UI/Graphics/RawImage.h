#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Managed/UI/Graphics/MaskableGraphic.h"

namespace DerozEngine
{
class Texture;
}

namespace DerozEngine::UI
{
// Shows any texture on one quad through a chosen rectangle of texture
// coordinates; a negative width or height mirrors it.
class RawImage : public MaskableGraphic
{
    DEROZ_MANAGED_CLASS()

public:
    // The whole texture, then the maskable graphic's initialisers; the mesh
    // goes through the vertex helper.
    void Construct();

    // The texture when set, else the material's main texture, else the white
    // texture.
    Texture* get_mainTexture() override;
    Texture* get_texture() const { return m_Texture; }
    void set_texture(Texture* value);
    Rect get_uvRect() const { return m_UVRect; }
    void set_uvRect(Rect value);

    // The shown part of the texture in pixels (rounded), anchors collapsed
    // to the minimum anchor; nothing without a texture.
    void SetNativeSize() override;
    void OnPopulateMesh(VertexHelper* vh) override;
    using MaskableGraphic::OnPopulateMesh;

    // Registered fields, in declaration order.
    Texture* m_Texture;
    Rect m_UVRect;
};
} // namespace DerozEngine::UI
