#pragma once

#include <cstdint>

class RenderTexture;

// Flags of TempRenderTexturePool::Acquire.
enum TempRenderTextureFlags : uint32_t
{
    kTempRenderTextureCube = 1,
    // Created when first made active; a reused texture's contents are discarded.
    kTempRenderTextureDeferCreation = 2,
    kTempRenderTextureDepthOption = 4,
};

// How a temporary texture reads and writes colour (RenderTextureReadWrite).
enum RenderTextureReadWrite : int32_t
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// Render textures for a frame or two, handed out by descriptor. A returned
// texture is reused by the next request of the same descriptor and destroyed
// when nobody asked for it within the age given to ReleaseStale. Main thread.
class TempRenderTexturePool
{
public:
    // The descriptor two requests must share to share a texture.
    struct Key
    {
        int32_t width;
        int32_t height;
        int32_t depthFormat;
        int32_t colorFormat; // resolved: never 7 or 9
        int32_t dimension;   // 2, or 4 for a cube map
        int32_t sRGB;
        int32_t antiAliasing;
        int32_t depthOption;

        bool operator==(const Key& other) const;
    };

    TempRenderTexturePool();
    ~TempRenderTexturePool();
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // Null when the request cannot be met (bad anti-aliasing, a cube map that
    // is not a square power of two, a size from a camera that is missing).
    RenderTexture* Acquire(int width, int height, int depthFormat, int colorFormat, uint32_t flags, int readWrite,
                           int antiAliasing);
    // The texture stays created with its contents until it is reused or stale.
    void Release(RenderTexture* texture);
    // Advances the frame counter and destroys the free textures older than
    // maxAge frames.
    void ReleaseStale(int maxAge);
    // Destroys every taken and every free texture.
    void ReleaseAll();

    int GetCreatedCount() const { return m_CreatedCount; }
    int GetFreeCount() const;
    int GetTakenCount() const;

private:
    struct State;
    State* m_State;
    int m_CreatedCount;
    int m_FrameCounter;
};

// Null before CreateTempRenderTexturePool and after its destruction.
TempRenderTexturePool* GetTempRenderTexturePool();
void CreateTempRenderTexturePool();
// Frees the pool's bookkeeping, not the textures (ReleaseAll first).
void DestroyTempRenderTexturePool();
