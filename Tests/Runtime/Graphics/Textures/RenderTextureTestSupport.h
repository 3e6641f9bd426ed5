/*
 * Prepares the class callbacks, device capabilities and back buffer that render texture tests run
 * on. The fixture extends the plain texture fixture: its set-up runs the base first, then opens up
 * the capabilities, makes the surface map and the pool, binds the back buffer and clears the
 * recorded calls. Tests narrow individual capabilities afterwards and build their textures with
 * MakeRT.
 */
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "TextureTestSupport.h"

inline void RegisterRenderTextureTestClasses()
{
    RegisterTextureTestClasses();
    RenderTexture::RegisterClassInfo();
}

// Texture comes first because RenderTexture builds on it; the clean-up below runs in the opposite
// order.
inline void InitializeRenderTextureTestClasses()
{
    Texture::InitializeClass();
    RenderTexture::InitializeClass();
}

inline void CleanupRenderTextureTestClasses()
{
    RenderTexture::CleanupClass();
    Texture::CleanupClass();
}

// Render textures over the recording device: every format renderable, any
// size up to 4096, 2, 4 and 8 samples, cube targets; a 640 x 480 back buffer
// bound; the surface map and the temporary pool made.
class RenderTextureFixture : public TextureFixture
{
protected:
    void SetUp() override
    {
        TextureFixture::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderTextures = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRenderTextureSupport = 2;
        caps.hasMultisampleRenderbuffers = true;
        caps.hasRenderToCubemap = true;
        caps.hasMipmappedRenderTextures = true;
        for (int format = 0; format < kRTFormatCount; ++format)
        {
            // In a sample mask bit n stands for n samples: 0x116 is binary 1 0001 0110, so bits 1,
            // 2, 4 and 8 are set.
            caps.supportsRenderTextureFormat[format] = 1;
            caps.sampleCountMask[format] = caps.sampleCountMaskSRGB[format] = 0x116;
        }
        for (uint32_t& mask : caps.depthSampleCountMask)
            mask = 0x116;

        RecordingGfxDevice::Surface color = {};
        color.width = 640;
        color.height = 480;
        color.colorSurface = true;
        RecordingGfxDevice::Surface depth = color;
        depth.colorSurface = false;
        device.SetBackBufferColorDepthSurface(&color, &depth);
        CreateRenderSurfaceMap();
        CreateTempRenderTexturePool();
        // Binds the back buffer, so each test starts with no active render texture. The calls
        // recorded up to here are then cleared, and a test counts only its own.
        RenderTexture::SetActive(nullptr, 0, -1, 0);
        device.ClearCalls();
    }
    void TearDown() override
    {
        // Puts empty hooks back, so camera hooks set by one test cannot reach the next.
        SetRenderTextureCameraHooks(RenderTextureCameraHooks{});
        TextureFixture::TearDown();
        // The surface map stays until the base tear-down has finished.
        DestroyRenderSurfaceMap();
    }
    void RegisterClasses() override
    {
        // The callbacks for both classes hang on Texture's class ID, which is why each helper
        // above handles the two together.
        RegisterClassCallbacks(Texture::kClassID, &RegisterRenderTextureTestClasses,
                               &InitializeRenderTextureTestClasses, nullptr, &CleanupRenderTextureTestClasses);
    }

    // A render texture set up as code makes one, not created.
    RenderTexture& MakeRT(const int width, const int height, const int colorFormat = 0, const int depthFormat = 2,
                          const int antiAliasing = 1, const int dimension = kTexDim2D)
    {
        // Everything is set before Create, since the size, format and anti-aliasing setters refuse
        // to change a created texture. Tests call Create themselves or let SetActive do it.
        RenderTexture& texture = Make<RenderTexture>();
        texture.Reset();
        texture.SetWidth(width);
        texture.SetHeight(height);
        texture.SetColorFormat(colorFormat);
        texture.SetDepthFormat(depthFormat);
        texture.SetAntiAliasing(antiAliasing);
        texture.SetDimension(dimension);
        texture.PostLoadSetup(4);
        return texture;
    }
};
