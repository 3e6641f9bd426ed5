#include "Runtime/Graphics/GraphicsModule.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Cameras/CameraInitCleanup.h"
#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Cameras/RenderTargetServices.h"
#include "Runtime/Graphics/Cameras/SupersizedCapture.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Device/GraphicsSurvey.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/LOD/LODCullingHooks.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Meshes/BillboardShaderParams.h"
#include "Runtime/Graphics/Meshes/GenericDynamicVBO.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererServices.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineTracer.h"
#include "Runtime/Graphics/Textures/AsyncTextureUploader.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
GpuProgram* GpuProgramOfSubProgram(ShaderSubProgram* const subProgram)
{
    return subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr;
}
// A sub-program runs in the stage of the slot it is set in.
const GfxSubProgramQuery kGfxSubProgramQuery{&GpuProgramOfSubProgram, nullptr};

// Property sheets travel to the render thread as their flat copy; the
// rebuilt sheet views the stream's bytes while the command runs.
ShaderPropertySheet* ReadTravellingSheet(const uint8_t* const bytes, const size_t size)
{
    ShaderPropertySheet* const sheet =
        NewWithLabel<ShaderPropertySheet>(MemoryLabel::GfxThread, MemoryLabel::GfxThread);
    if (sheet->ReadFlat(const_cast<uint8_t*>(bytes), size))
        return sheet;
    DeleteWithLabel(sheet, MemoryLabel::GfxThread);
    return nullptr;
}
void DestroyTravellingSheet(ShaderPropertySheet* const sheet)
{
    DeleteWithLabel(sheet, MemoryLabel::GfxThread);
}
size_t TravellingSheetSize(const ShaderPropertySheet& sheet)
{
    return sheet.GetFlatSize();
}
void WriteTravellingSheet(const ShaderPropertySheet& sheet, void* const bytes)
{
    sheet.WriteFlat(bytes);
}
const GfxPropertySheetHooks kGfxPropertySheetHooks{&ReadTravellingSheet, &DestroyTravellingSheet, nullptr,
                                                   &TravellingSheetSize, &WriteTravellingSheet};

// Each integration step of the loading thread's operations moves the
// streamed texture uploads on, as the frame does.
void PrepareIntegrationStep(bool)
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    if (quality == nullptr)
        return;
    const QualitySetting& current = quality->GetCurrent();
    ProcessAsyncTextureUploadsWithSettings(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
}

bool DeviceSupportsSRGB()
{
    return IsGfxDeviceAvailable() && GetGraphicsCaps().hasSRGBReadWrite;
}

bool ReadDeviceFrame(const int width, const int height, uint8_t* rgba)
{
    return IsGfxDeviceAvailable() && GetGfxDevice().CaptureScreenshot(0, 0, width, height, rgba);
}

bool AppendPngBytes(void* sink, const uint8_t* bytes, const size_t count)
{
    dynamic_array<uint8_t>& output = *static_cast<dynamic_array<uint8_t>*>(sink);
    const size_t needed = output.size() + count;
    if (needed > output.capacity())
        output.reserve(needed > output.capacity() * 3 / 2 ? needed : output.capacity() * 3 / 2);
    output.insert(output.end(), bytes, bytes + count);
    return true;
}

bool EncodeScreenshotPNG(const uint8_t* rgb, const int width, const int height, dynamic_array<uint8_t>& output)
{
    return EncodePNG(rgb, width, height, width * 3, TextureFormat::RGB24, &output, &AppendPngBytes);
}
} // namespace

void RegisterGraphicsServices()
{
    RegisterGraphicsDeviceInitCleanup();
    RegisterShaderInitCleanup();
    RegisterBillboardPropertyNames();
    RegisterRenderTargetServices();
    RegisterCameraServices();
    RegisterRendererServices();
    RegisterAsyncTextureUploaderInitCleanup();
    RegisterSpriteOutlineTracerInitCleanup();
    RegisterLODGroupManagerInitCleanup();
    RegisterCameraInitCleanup();
    InstallLODCullingHooks();
    GenericDynamicVBO::RegisterFactory();
    GetPlayerLoopHooks().beginDynamicVBOFrame = &GenericDynamicVBO::EndPlayerFrame;
    RegisterGfxDeviceGLES();
    // Metal creation answers "unavailable" unless the platform has a Metal device.
    RegisterGfxDeviceMetal();
    RegisterGfxClientDeviceFactory(&CreateGfxDeviceClient);
    SetGfxSubProgramQuery(&kGfxSubProgramQuery);
    SetGfxPropertySheetHooks(&kGfxPropertySheetHooks);
}

void InstallGraphicsPlayerHooks()
{
    RegisterHardwareSurvey();
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.prepareIntegrationStep = &PrepareIntegrationStep;
    SetPreloadManagerHooks(preload);
    GetPlayerLoopHooks().setAsyncUploadSettings = &ProcessAsyncTextureUploadsWithSettings;
    SetLoadOperationHooks(LoadOperationHooks{&StartAsyncUploadHandleIfTexture2D, &IsAsyncUploadHandleDone});
    SetPlayerSettingsHooks(PlayerSettingsHooks{&IsGfxDeviceAvailable, &DeviceSupportsSRGB, nullptr});
    ScreenshotHooks screenshots{};
    screenshots.readFrame = &ReadDeviceFrame;
    screenshots.beginSupersizedCapture = &BeginSupersizedCapture;
    screenshots.renderSupersizedFrame = &RenderSupersizedFrame;
    screenshots.endSupersizedCapture = &EndSupersizedCapture;
    screenshots.encodePNG = &EncodeScreenshotPNG;
    SetScreenshotHooks(screenshots);
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.checkGpuSupport = &CheckGraphicsMinimumVersion;
    SetPlayerLifecycleHooks(lifecycle);
}

void RemoveGraphicsPlayerHooks()
{
    UnregisterHardwareSurvey();
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.prepareIntegrationStep = nullptr;
    SetPreloadManagerHooks(preload);
    SetLoadOperationHooks(LoadOperationHooks{});
    SetPlayerSettingsHooks(PlayerSettingsHooks{});
    SetScreenshotHooks(ScreenshotHooks{});
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.checkGpuSupport = nullptr;
    SetPlayerLifecycleHooks(lifecycle);
}
