/*
 * Forwards texture creation, pixel access and render target calls to the engine, adding only
 * default values and the size arithmetic for mip levels. Whole-level pixel calls work out the
 * level's width and height and then continue in the block overloads, which make the engine call.
 * Colour arrays pass straight through and no pixels are kept on this side. Sizes are asked for
 * through the virtual getters, so a render texture answers with its own engine functions.
 */
#include "Managed/Engine/Rendering/Texture.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine
{
// Reached through get_width for textures that do not override it, such as Texture2D.
int32_t Texture::Internal_GetWidth(Texture* texture)
{
    return DEROZ_EXTERN(int32_t(*)(Texture*), "DerozEngine.Texture::Internal_GetWidth(DerozEngine.Texture)")(texture);
}

int32_t Texture::Internal_GetHeight(Texture* texture)
{
    return DEROZ_EXTERN(int32_t(*)(Texture*), "DerozEngine.Texture::Internal_GetHeight(DerozEngine.Texture)")(texture);
}

void Texture2D::Construct(const int32_t width, const int32_t height)
{
    // The wrapper goes along as the first argument, so it has to be allocated before this call.
    // The null pointer says that no existing native texture is handed over.
    Internal_Create(this, width, height, TextureFormat::ARGB32, true, false, nullptr);
}

Texture2D* Texture2D::New(const int32_t width, const int32_t height)
{
    // Allocation takes no size. Construct passes the size on and makes the engine call, so without
    // it this function would return a wrapper for which it never requested a texture.
    Texture2D* const texture = ManagedNew<Texture2D>();
    texture->Construct(width, height);
    return texture;
}

void Texture2D::Internal_Create(Texture2D* self, const int32_t width, const int32_t height, const TextureFormat format,
                                const bool mipmap, const bool linear, void* nativeTexture)
{
    // The flags mipmap and linear are both bool and stand next to each other, so exchanging them
    // would still compile. Keep the order of the signature string.
    DEROZ_EXTERN(void (*)(Texture2D*, int32_t, int32_t, TextureFormat, bool, bool, void*),
                 "DerozEngine.Texture2D::Internal_Create(DerozEngine.Texture2D,System.Int32,System.Int32,"
                 "DerozEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")
    (self, width, height, format, mipmap, linear, nativeTexture);
}

Texture2D* Texture2D::get_whiteTexture()
{
    return DEROZ_EXTERN(Texture2D * (*)(), "DerozEngine.Texture2D::get_whiteTexture()")();
}

void Texture2D::SetPixel(const int32_t x, const int32_t y, Color color)
{
    DEROZ_EXTERN(void (*)(Texture2D*, int32_t, int32_t, Color*),
                 "DerozEngine.Texture2D::INTERNAL_CALL_SetPixel(DerozEngine.Texture2D,System.Int32,System.Int32,"
                 "DerozEngine.Color&)")
    (this, x, y, &color);
}

Color Texture2D::GetPixel(const int32_t x, const int32_t y)
{
    Color color{};
    DEROZ_EXTERN(void (*)(Texture2D*, int32_t, int32_t, Color*),
                 "DerozEngine.Texture2D::INTERNAL_CALL_GetPixel(DerozEngine.Texture2D,System.Int32,System.Int32,"
                 "DerozEngine.Color&)")
    (this, x, y, &color);
    return color;
}

Color Texture2D::GetPixelBilinear(const float u, const float v)
{
    Color color{};
    DEROZ_EXTERN(void (*)(Texture2D*, float, float, Color*),
                 "DerozEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear(DerozEngine.Texture2D,System.Single,"
                 "System.Single,DerozEngine.Color&)")
    (this, u, v, &color);
    return color;
}

// A 256-wide level 0 gives 32 at level 3, since 256 >> 3 is 32. A height of 4 at level 5 shifts to
// 0 and is raised to 1, so the short side of an oblong texture stays at 1 while the long side goes
// on shrinking.
int32_t Texture2D::MipSize(const int32_t size, const int32_t miplevel)
{
    // In C++ a shift by a negative count, or by 32 or more, is undefined for this type. The mask
    // keeps the count within 0 to 31, so level 32 counts as level 0 and gives the full size.
    const int32_t shifted = size >> (miplevel & 31);
    return shifted < 1 ? 1 : shifted;
}

void Texture2D::SetPixels(System::ArrayOf<Color>* colors, const int32_t miplevel)
{
    // Both sides are reduced separately. A 256 by 128 texture at level 2 gives a block of 64 by
    // 32, which is 2048 colours.
    const int32_t width = MipSize(get_width(), miplevel);
    const int32_t height = MipSize(get_height(), miplevel);
    SetPixels(0, 0, width, height, colors, miplevel);
}

void Texture2D::SetPixels(const int32_t x, const int32_t y, const int32_t blockWidth, const int32_t blockHeight,
                          System::ArrayOf<Color>* colors, const int32_t miplevel)
{
    // The block and the array reach the engine as given; neither the range nor the array length is
    // compared here.
    DEROZ_EXTERN(void (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, System::ArrayOf<Color>*, int32_t),
                 "DerozEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                 "DerozEngine.Color[],System.Int32)")
    (this, x, y, blockWidth, blockHeight, colors, miplevel);
}

System::ArrayOf<Color>* Texture2D::GetPixels(const int32_t miplevel)
{
    // Uses the same size calculation as SetPixels, so reading and writing a level cover the same
    // block, starting at (0, 0).
    const int32_t width = MipSize(get_width(), miplevel);
    const int32_t height = MipSize(get_height(), miplevel);
    return GetPixels(0, 0, width, height, miplevel);
}

System::ArrayOf<Color>* Texture2D::GetPixels(const int32_t x, const int32_t y, const int32_t blockWidth,
                                             const int32_t blockHeight, const int32_t miplevel)
{
    return DEROZ_EXTERN(System::ArrayOf<Color> * (*)(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t),
                        "DerozEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                        "System.Int32)")(this, x, y, blockWidth, blockHeight, miplevel);
}

// The overload without arguments passes true and false: mipmaps are updated and the texture stays
// readable.
void Texture2D::Apply(const bool updateMipmaps, const bool makeNoLongerReadable)
{
    DEROZ_EXTERN(void (*)(Texture2D*, bool, bool), "DerozEngine.Texture2D::Apply(System.Boolean,System.Boolean)")
    (this, updateMipmaps, makeNoLongerReadable);
}

// A target obtained here comes from the engine's pool, and the caller hands it back with
// ReleaseTemporary; nothing in this class does so by itself.
RenderTexture* RenderTexture::GetTemporary(const int32_t width, const int32_t height, const int32_t depthBuffer,
                                           const RenderTextureFormat format, const RenderTextureReadWrite readWrite,
                                           const int32_t antiAliasing)
{
    return DEROZ_EXTERN(RenderTexture *
                            (*)(int32_t, int32_t, int32_t, RenderTextureFormat, RenderTextureReadWrite, int32_t),
                        "DerozEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"
                        "DerozEngine.RenderTextureFormat,DerozEngine.RenderTextureReadWrite,System.Int32)")(
        width, height, depthBuffer, format, readWrite, antiAliasing);
}

void RenderTexture::ReleaseTemporary(RenderTexture* temporary)
{
    DEROZ_EXTERN(void (*)(RenderTexture*), "DerozEngine.RenderTexture::ReleaseTemporary(DerozEngine.RenderTexture)")
    (temporary);
}

// Hides the static function of the same name in Texture and calls a different engine function. The
// get_width override leads here, even through a Texture pointer.
int32_t RenderTexture::Internal_GetWidth(RenderTexture* texture)
{
    return DEROZ_EXTERN(int32_t(*)(RenderTexture*),
                        "DerozEngine.RenderTexture::Internal_GetWidth(DerozEngine.RenderTexture)")(texture);
}

int32_t RenderTexture::Internal_GetHeight(RenderTexture* texture)
{
    return DEROZ_EXTERN(int32_t(*)(RenderTexture*),
                        "DerozEngine.RenderTexture::Internal_GetHeight(DerozEngine.RenderTexture)")(texture);
}
} // namespace DerozEngine
