/*
 * Translates the graphics capabilities into the hardware report's record and ties the process's
 * one reporter to engine start-up and shutdown. Registration puts two callbacks into the engine's
 * registry; the start callback builds the record from the current capabilities and hands it to the
 * shared reporter, which the stop callback later stops.
 */
#include "Runtime/Graphics/Device/GraphicsSurvey.h"

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"

namespace
{
// Bits 1.. of the report's texture and render-texture sets, in bit order.
constexpr int kSurveyTextureFormats[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
constexpr int kSurveyRenderTextureFormats[] = {1, 3, 2, 11, 8, 14, 13};

HardwareInfoReporter gHardwareInfoReporter;

void StartHardwareSurvey()
{
    // Without a device the renderer type is reported as 0, and GetGfxDevice is not called.
    const int renderer = IsGfxDeviceAvailable() ? static_cast<int>(GetGfxDevice().GetRenderer()) : 0;
    HardwareInfoReporter::Start(gHardwareInfoReporter, DescribeGraphicsForSurvey(GetGraphicsCaps(), renderer));
}

void StopHardwareSurvey()
{
    HardwareInfoReporter::Stop(gHardwareInfoReporter);
}
} // namespace

HardwareSurveyGraphics DescribeGraphicsForSurvey(const GraphicsCaps& caps, const int rendererType)
{
    HardwareSurveyGraphics graphics;
    graphics.renderer = caps.rendererText;
    graphics.vendor = caps.vendorText;
    graphics.version = caps.versionText;
    graphics.driver = caps.driverText;
    graphics.shaderLevel = caps.shaderLevel;
    graphics.rendererType = rendererType;

    // Bit 0 is set whatever the device supports, so table entry i lands in bit i + 1: format 34,
    // at index 2, sets bit 3 (value 8).
    graphics.textureFormats = 1;
    for (int bit = 0; bit < static_cast<int>(std::size(kSurveyTextureFormats)); ++bit)
    {
        if (caps.supportsTextureFormat[kSurveyTextureFormats[bit]] != 0)
            graphics.textureFormats |= 1u << (bit + 1);
    }
    graphics.renderTextureFormats = 1;
    for (int bit = 0; bit < static_cast<int>(std::size(kSurveyRenderTextureFormats)); ++bit)
    {
        if (caps.supportsRenderTextureFormat[kSurveyRenderTextureFormats[bit]] != 0)
            graphics.renderTextureFormats |= 1u << (bit + 1);
    }

    // Bit 0 is always set and bit 1 only for npotSupport 2, so the list below starts at bit 2. Its
    // order is the report's bit order: inserting an entry in the middle would shift the meaning of
    // those after it.
    uint32_t flags = caps.npotSupport == 2 ? 3u : 1u;
    const bool featureBits[] = {
        caps.hasComputeShaders,          // 2
        caps.hasInstancing,              // 3
        caps.hasRenderToCubemap,         // 4
        caps.hasShadowCompareSampler,    // 5
        caps.hasSparseTextures,          // 6
        caps.hasHalfFloatVertex,         // 7
        caps.hasSRGBReadWrite,           // 8
        caps.hasMipmappedRenderTextures, // 9
        caps.hasStencil,                 // 10
        caps.hasSeparateAlphaBlend,      // 11
        caps.hasTimerQuery,              // 12
        caps.has3DTextures,              // 13
    };
    for (int index = 0; index < static_cast<int>(std::size(featureBits)); ++index)
    {
        if (featureBits[index])
            flags |= 1u << (index + 2);
    }
    graphics.featureFlags = flags;
    graphics.videoMemoryMB = static_cast<int>(caps.videoMemoryMB);
    // The same two table entries also appear as bits 1 and 2 of renderTextureFormats.
    graphics.depthRenderTextures = caps.supportsRenderTextureFormat[1] != 0;
    graphics.shadowMapRenderTextures = caps.supportsRenderTextureFormat[3] != 0;
    return graphics;
}

void RegisterHardwareSurvey()
{
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Register(&StartHardwareSurvey);
    EngineCallbackRegistry::Get().beforeShutdown.Register(&StopHardwareSurvey);
}

void UnregisterHardwareSurvey()
{
    // These must be the same function pointers that were registered.
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Unregister(&StartHardwareSurvey);
    EngineCallbackRegistry::Get().beforeShutdown.Unregister(&StopHardwareSurvey);
}
