/*
 * Draws textures into screen rectangles and copies textures to render targets through the engine.
 * The shorter DrawTexture overloads fill in defaults and call the next longer one, until the last
 * packs everything into one argument block for the engine. The Blit forms with a material share a
 * single engine call and differ only in the pass they hand it.
 */
#include "Managed/Engine/Rendering/Graphics.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
namespace
{
void InternalDrawTexture(InternalDrawTextureArguments* arguments)
{
    DEROZ_EXTERN(void (*)(InternalDrawTextureArguments*),
                 "DerozEngine.Graphics::DrawTexture(DerozEngine.InternalDrawTextureArguments&)")
    (arguments);
}

void InternalBlitMaterial(Texture* source, RenderTexture* dest, Material* mat, const int32_t pass,
                          const bool setRenderTarget)
{
    DEROZ_EXTERN(void (*)(Texture*, RenderTexture*, Material*, int32_t, bool),
                 "DerozEngine.Graphics::Internal_BlitMaterial(DerozEngine.Texture,DerozEngine.RenderTexture,"
                 "DerozEngine.Material,System.Int32,System.Boolean)")
    (source, dest, mat, pass, setRenderTarget);
}
} // namespace

void Graphics::DrawTexture(const Rect screenRect, Texture* texture, Material* mat)
{
    // Zero borders on all four sides, for callers that give none.
    DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
}

void Graphics::DrawTexture(const Rect screenRect, Texture* texture, const int32_t leftBorder, const int32_t rightBorder,
                           const int32_t topBorder, const int32_t bottomBorder, Material* mat)
{
    // The source rectangle is in normalized texture coordinates, so 0, 0, 1, 1 selects the whole
    // texture.
    DrawTexture(screenRect, texture, Rect{0.0f, 0.0f, 1.0f, 1.0f}, leftBorder, rightBorder, topBorder, bottomBorder,
                mat);
}

void Graphics::DrawTexture(const Rect screenRect, Texture* texture, const Rect sourceRect, const int32_t leftBorder,
                           const int32_t rightBorder, const int32_t topBorder, const int32_t bottomBorder,
                           Material* mat)
{
    // Every DrawTexture overload ends here, so a field added to the block needs to be filled only
    // in this method. Until then the braces leave it zero.
    InternalDrawTextureArguments arguments{};
    arguments.screenRect = screenRect;
    arguments.texture = texture;
    arguments.sourceRect = sourceRect;
    arguments.leftBorder = leftBorder;
    arguments.rightBorder = rightBorder;
    arguments.topBorder = topBorder;
    arguments.bottomBorder = bottomBorder;
    arguments.color = Color32{128, 128, 128, 128};
    arguments.mat = mat;
    // The block lives on this stack frame, so its address is good only until the call returns.
    InternalDrawTexture(&arguments);
}

void Graphics::Blit(Texture* source, RenderTexture* dest)
{
    DEROZ_EXTERN(void (*)(Texture*, RenderTexture*),
                 "DerozEngine.Graphics::Blit(DerozEngine.Texture,DerozEngine.RenderTexture)")
    (source, dest);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat)
{
    // Passes true for setRenderTarget, as the overload with an explicit pass does; pass 0 there
    // would draw the first pass alone.
    InternalBlitMaterial(source, dest, mat, -1, true);
}

void Graphics::Blit(Texture* source, RenderTexture* dest, Material* mat, const int32_t pass)
{
    InternalBlitMaterial(source, dest, mat, pass, true);
}
} // namespace DerozEngine
