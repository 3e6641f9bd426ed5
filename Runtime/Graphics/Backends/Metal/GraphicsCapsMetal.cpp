/*
 * Fills the global capability record for a Metal device. Most entries are fixed values; the
 * renderer name, the memory estimate and, where the device can be asked, the sample counts come
 * from the device itself. Format tables are changed only at the listed entries, so the others keep
 * what they held before the call.
 */
#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
uint32_t SmallestPowerOfTwoNotBelow(const uint32_t value)
{
    // Gives 1000 -> 1024, 1024 -> 1024 and 0 -> 1. The value must not exceed 2^31, the highest
    // power a 32-bit word can hold, or the loop would not end.
    uint32_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}
} // namespace

void InitializeMetalCaps(MTLDevice& device)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    ConsolePrintf("Initializing Metal device caps: %s\n", device.name());

    caps.hasTransformFeedback = false;
    caps.shaderLevel = 30;
    caps.alwaysPresentChannels = 134;
    caps.hasAnisotropicFilter = true;
    caps.maxMRTs = 4;
    // GetSamplerState limits anisotropy to the same 16, so the two numbers have to change
    // together.
    caps.maxAnisotropy = 16;
    caps.maxTextureUnits = 16;
    caps.maxTextureUnitsVS = 16;
    caps.maxTextureBinds = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderBufferSize = 4096;
    caps.hasTextureMaxLevel = true;
    caps.hasMultisampleRenderbuffers = true;
    caps.hasMipmappedRenderTextures = true;
    caps.hasExtendedBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = true;
    caps.hasTimerQuery = false;
    caps.npotSupport = 2;
    caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextures = true;
    caps.supportsRenderToTexture = true;
    caps.has3DTextures = true;
    caps.isES2 = false;
    caps.hasDepthStencilAttachment = true;
    caps.hasDepthTextures = true;
    caps.hasDepthStencilTextures = true;
    caps.hasStencil = true;
    caps.hasTwoSidedStencil = true;
    caps.hasShadowCompare = true;
    caps.hasHalfFloatVertex = true;
    caps.hasSRGBReadWrite = true;
    caps.hasPartialClear = false;
    caps.isTileBasedGPU = true;
    caps.hasHiddenSurfaceRemoval = true;
    caps.hasMipLevelBias = true;
    caps.isDesktopLevel = false;
    caps.vertexColorsSwizzled = false;
    caps.hasNativeQuad = true;
    caps.hasSeparateVertexInputSlots = true;

    SetGraphicsCapsText(caps.rendererText, device.name());
    SetGraphicsCapsText(caps.vendorText, "Apple");
    SetGraphicsCapsText(caps.driverText, "Metal");
    // Copied from driverText, which therefore has to be set first.
    SetGraphicsCapsText(caps.versionText, caps.driverText);
    SetGraphicsCapsText(caps.fullVersionText, caps.driverText);

    const int physicalMB = device.profile().physicalMemoryMB;
    // A quarter of the rounded memory size: 1000 MB gives 1024 / 4 = 256. The division is done in
    // integers, so an unknown size (1 / 4) ends as 0. Negative sizes are replaced by 0 because as
    // unsigned they would be too large for the rounding loop.
    caps.videoMemoryMB = float(SmallestPowerOfTwoNotBelow(uint32_t(physicalMB > 0 ? physicalMB : 0)) / 4);

    using F = TextureFormat;
    for (const F format : {F::Format9, F::DXT1, F::DXT3, F::DXT5})
        caps.supportsTextureFormat[ToInt(format)] = 0;
    for (const F format : {F::BGRA32, F::RHalf, F::RGHalf, F::RGBAHalf, F::RFloat, F::RGFloat, F::RGBAFloat,
                           F::PVRTC_RGB2, F::PVRTC_RGBA2, F::PVRTC_RGB4, F::PVRTC_RGBA4, F::EAC_R, F::EAC_R_SIGNED,
                           F::EAC_RG, F::EAC_RG_SIGNED, F::ETC2_RGB, F::ETC2_RGBA1, F::ETC2_RGBA8})
        caps.supportsTextureFormat[ToInt(format)] = 1;
    // Marks formats 0 to 6, 8 and 11 to 19; the indices refer to the engine's render texture
    // format order, so reordering that enum breaks this test.
    for (int format = 0; format < kRTFormatCount; ++format)
        if (format <= 6 || format == 8 || (format >= 11 && format <= 19))
            caps.supportsRenderTextureFormat[format] = 1;

    // Bit n stands for n samples, so 2 and 4 samples give 4 + 16 = 20. This is the assumption for
    // devices without the query; the others start from 0 and are asked about 2, 4 and 8.
    uint32_t sampleMask = (1u << 2) | (1u << 4);
    if (device.respondsToSelector("supportsTextureSampleCount:"))
    {
        sampleMask = 0;
        for (const uint32_t count : {2u, 4u, 8u})
            if (device.supportsTextureSampleCount(count))
                sampleMask |= 1u << count;
    }
    for (int i = 0; i < kRTFormatCount; ++i)
    {
        caps.sampleCountMask[i] = sampleMask;
        caps.sampleCountMaskSRGB[i] = sampleMask;
    }
    for (int i = 0; i < kDepthFormatCount; ++i)
        caps.depthSampleCountMask[i] = sampleMask;
}
