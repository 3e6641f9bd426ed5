#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/GraphicsCapsGLES.h"

class DeviceStateGLES;
class GfxDevice;
class GLCallLayerGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;

// The texts of the blit program for a level: level 1 (ES 2.0) has no version
// line and the ES 2.0 built-ins; alphaMode 0 writes opaque alpha, 1 keeps the
// texture's; srgb converts linear colour on output.
EngineString GetFullscreenBlitVertexText(GLESLevel level);
EngineString GetFullscreenBlitFragmentText(GLESLevel level, int alphaMode, bool srgb);

// Copies a texture into the current render target with one triangle that
// covers the viewport. One program per (alphaMode, srgb) variant, built on
// first use; Prepare selects the variant the next draws use. A variant whose
// shaders do not compile or link is reported and refused (Prepare returns
// false and draws nothing), and is not tried again until Release.
class FullscreenBlitGLES
{
public:
    bool Prepare(GLCallLayerGLES& callLayer, GfxDevice& device, int alphaMode, bool srgb);
    void Draw(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device, TextureID texture,
              const float scaleOffset[4]);
    void DrawFull(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device, TextureID texture);
    // Draws the source rectangle (pixels of a sourceWidth x sourceHeight
    // texture) into the destination viewport; viewport and scissor are
    // restored afterwards.
    void DrawRect(GLCallLayerGLES& callLayer, DeviceStateGLES& state, GfxDevice& device, int sourceWidth,
                  int sourceHeight, TextureID texture, float x, float y, float width, float height,
                  const RectInt& destination);
    // Deletes the programs and buffers and forgets everything.
    void Release(GLCallLayerGLES& callLayer);
    // Frees nothing: the GL objects died with their context.
    void Forget();

    // The selected variant's program; 0 before a successful Prepare.
    uint32_t GetProgram() const { return m_Selected >= 0 ? m_Variants[m_Selected].program : 0; }

private:
    static constexpr int kVariantCount = 4;
    struct Variant
    {
        uint32_t program;
        int32_t textureLocation;
        int32_t scaleOffsetLocation;
        bool failed;
    };

    Variant m_Variants[kVariantCount] = {};
    int m_Selected = -1;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    const DeviceDepthState* m_DepthState = nullptr;
    const DeviceStencilState* m_StencilState = nullptr;
    const DeviceBlendState* m_BlendState = nullptr;
    const DeviceRasterState* m_RasterState = nullptr;
};
