#include "Game/NodeGraph/RuntimeEditorGui.h"

#include "Managed/Engine/Texture.h"

namespace DerozGame
{
using DerozEngine::Texture2D;

Texture2D* RuntimeEditorGui::TintCopy(Texture2D* texture, const DerozEngine::Color color)
{
    Texture2D* const tinted = DerozEngine::Object::Instantiate<Texture2D>(texture);
    const int32_t width = texture->get_width();
    const int32_t height = texture->get_height();
    for (int32_t x = 0; x < width; ++x)
    {
        for (int32_t y = 0; y < height; ++y)
            tinted->SetPixel(x, y, texture->GetPixel(x, y) * color);
    }
    tinted->Apply();
    return tinted;
}
} // namespace DerozGame
