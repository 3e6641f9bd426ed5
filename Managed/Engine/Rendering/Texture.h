#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/Object.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
// Texture, render-texture format and read-write values pass through to the
// engine unchanged.
enum class TextureFormat : int32_t
{
    RGBA32 = 4,
    ARGB32 = 5,
};
enum class RenderTextureFormat : int32_t
{
    ARGB32 = 0,
};
enum class RenderTextureReadWrite : int32_t
{
    Default = 0,
};

// Base of the texture wrappers. Width and height are virtual so that render
// textures answer through their own calls.
class Texture : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t Internal_GetWidth(Texture* texture);
    static int32_t Internal_GetHeight(Texture* texture);
    virtual int32_t get_width() { return Internal_GetWidth(this); }
    virtual int32_t get_height() { return Internal_GetHeight(this); }
};

// A texture with readable pixels. Colours are laid out row by row, x
// fastest; the engine raises for a texture that is not readable.
class Texture2D final : public Texture
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: ARGB32 with mipmaps, not linear, a new texture.
    void Construct(int32_t width, int32_t height);
    static Texture2D* New(int32_t width, int32_t height);

    static Texture2D* get_whiteTexture();

    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixel(int32_t x, int32_t y);
    Color GetPixelBilinear(float u, float v);

    void SetPixels(System::ArrayOf<Color>* colors) { SetPixels(colors, 0); }
    // The whole of one mip level.
    void SetPixels(System::ArrayOf<Color>* colors, int32_t miplevel);
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, System::ArrayOf<Color>* colors,
                   int32_t miplevel);
    System::ArrayOf<Color>* GetPixels() { return GetPixels(0); }
    System::ArrayOf<Color>* GetPixels(int32_t miplevel);
    System::ArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, int32_t miplevel);

    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void Apply() { Apply(true, false); }

private:
    static void Internal_Create(Texture2D* self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTexture);
    // A mip level's size: the level-0 size shifted right by the low five
    // bits of the level, at least 1.
    static int32_t MipSize(int32_t size, int32_t miplevel);
};

// A render target, also from the engine's pool of temporary targets.
class RenderTexture final : public Texture
{
    DEROZ_MANAGED_CLASS()

public:
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format,
                                       RenderTextureReadWrite readWrite, int32_t antiAliasing);
    // Default read-write mode and one sample.
    static RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, RenderTextureFormat format)
    {
        return GetTemporary(width, height, depthBuffer, format, RenderTextureReadWrite::Default, 1);
    }
    static void ReleaseTemporary(RenderTexture* temporary);

    static int32_t Internal_GetWidth(RenderTexture* texture);
    static int32_t Internal_GetHeight(RenderTexture* texture);
    int32_t get_width() override { return Internal_GetWidth(this); }
    int32_t get_height() override { return Internal_GetHeight(this); }
};
} // namespace DerozEngine
