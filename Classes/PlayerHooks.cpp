#include "Classes/PlayerHooks.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "Classes/DerozAppController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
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
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingLoopHooks.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/SendMessageDelivery.h"
#include "Runtime/Platform/SendMessageQueue.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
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

// A listed method that declares parameters is found but not called: it
// would receive none.
void InvokeRunOnLoadMethod(const char* assemblyName, const char* nameSpace, const char* className,
                           const char* methodName)
{
    ScriptingInvocation invocation(assemblyName, nameSpace, className, methodName);
    if (invocation.method.IsNull())
        return;
    invocation.InvokeChecked();
}

void AttachLoadingThread()
{
    ScriptingAttachCurrentThread(ScriptingGetDomain());
}

void DetachLoadingThread()
{
    ScriptingDetachCurrentThread();
}

// The garbage first, then what statics and singletons still hold: at the
// domain's end every finalizer runs, as the objects' engine side is gone.
void ReleaseManagedGarbage()
{
    ScriptingGCCollect();
    ScriptingRunPendingFinalizers();
    ScriptingRunAllFinalizers();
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

struct PlayerScreenshot
{
    EngineString path;
    long frame = 0;
    long presented = 0;
    // The files of the next presented frame (the events file's screenshot
    // lines), in the order they were asked for, each ended by a '\0'.
    EngineString next;
};

// Calls take(path) for each path of a list of '\0'-ended paths.
template <typename Take>
void ForEachListedPath(const EngineString& list, Take&& take)
{
    for (size_t at = 0; at < list.size(); at += std::strlen(list.c_str() + at) + 1)
        take(list.c_str() + at);
}
PlayerScreenshot gPlayerScreenshot;

// The platform's present step: pending screenshots are taken of the
// finished frame first.
void PresentFrame()
{
    PlayerScreenshot& screenshot = gPlayerScreenshot;
    if (++screenshot.presented == screenshot.frame && !screenshot.path.empty())
        RequestScreenshot(screenshot.path.c_str(), 1);
    if (IsScreenshotRequested())
        CaptureRequestedScreenshot();
    // Each file is a capture of its own: the writer thread takes one job at a time.
    ForEachListedPath(screenshot.next,
                      [](const char* path)
                      {
                          RequestScreenshot(path, 1);
                          CaptureRequestedScreenshot();
                      });
    screenshot.next.clear();
    if (IsGfxDeviceAvailable())
        GetGfxDevice().PresentFrame();
    if (DerozAppController* const controller = GetAppController())
        controller->callbackPresent();
}

void TargetFrameRateChanged(const int framesPerSecond)
{
    if (DerozAppController* const controller = GetAppController())
        controller->callbackFramerateChange(framesPerSecond);
}

float DeviceDPI()
{
    return GetDeviceProfile().dpi;
}

bool ApplicationIdleTimerEnabled()
{
    return !UIApplication::isIdleTimerDisabled();
}

void SetApplicationIdleTimerEnabled(const bool enabled)
{
    UIApplication::setIdleTimerDisabled(!enabled);
}

void AttemptRotationToDeviceOrientation()
{
    // The device does not turn by itself in these runs: nothing to evaluate.
}

constexpr ScreenPlatform kApplicationScreenPlatform = {
    &DeviceDPI,
    &ApplicationIdleTimerEnabled,
    &SetApplicationIdleTimerEnabled,
    &AttemptRotationToDeviceOrientation,
};

// The application's library folder sits next to its documents folder, as in the
// device's application home. Kept in a fixed buffer: no allocation outlives the
// hooks into the memory check at shutdown.
char s_PlayerLibraryPath[4096];

const char* PlayerLibraryPath()
{
    return s_PlayerLibraryPath;
}

// Without a documents folder there is no application home: the path stays
// empty and the bundle cache disabled.
void FindPlayerLibraryPath()
{
    s_PlayerLibraryPath[0] = '\0';
    const EngineString documents = GetDocumentsFolderPath();
    if (documents.empty())
        return;
    const EngineString home = DeleteLastPathNameComponent(documents);
    if (home.empty())
        return;
    const EngineString library = AppendPathName(home, "Library");
    if (library.size() < sizeof(s_PlayerLibraryPath))
        std::snprintf(s_PlayerLibraryPath, sizeof(s_PlayerLibraryPath), "%s", library.c_str());
}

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

// The platform's deferred events, then the messages native code posted for
// scripts.
void RunPlatformCallbacks()
{
    DeliverDeferredPlatformEvents();
    DeliverQueuedMessages(GetSendMessageQueue());
}

bool DeviceSupportsSRGB()
{
    return IsGfxDeviceAvailable() && GetGraphicsCaps().hasSRGBReadWrite;
}
} // namespace

void SetPlayerScreenshot(const char* const path, const long frame)
{
    // A cleared path gives its memory back: the run reports what it holds at shutdown.
    gPlayerScreenshot.path = path != nullptr ? EngineString(path) : EngineString();
    gPlayerScreenshot.frame = path != nullptr ? frame : 0;
    gPlayerScreenshot.presented = 0;
    ForEachListedPath(
        gPlayerScreenshot.next, [](const char* untaken)
        { WarningString(FormatString("Screenshot '%s' was not taken: the run ended before its frame", untaken)); });
    gPlayerScreenshot.next = EngineString();
}

void RequestPlayerScreenshotOfNextFrame(const char* const path)
{
    gPlayerScreenshot.next.append(std::string_view(path, std::strlen(path) + 1));
}

void RegisterPlayerEngineLayers()
{
    RegisterAssetBundleManagerInitCleanup();
    RegisterAssetBundleStreamLoaderInitCleanup();
    RegisterGraphicsDeviceInitCleanup();
    RegisterShaderInitCleanup();
    RegisterBillboardPropertyNames();
    RegisterRenderTargetServices();
    RegisterCameraServices();
    RegisterRendererServices();
    RegisterNetworkServices();
    RegisterAsyncTextureUploaderInitCleanup();
    RegisterSpriteOutlineTracerInitCleanup();
    RegisterLODGroupManagerInitCleanup();
    RegisterCameraInitCleanup();
    InstallLODCullingHooks();
    GenericDynamicVBO::RegisterFactory();
    GetPlayerLoopHooks().beginDynamicVBOFrame = &GenericDynamicVBO::EndPlayerFrame;
    RegisterGfxDeviceGLES();
    RegisterGfxClientDeviceFactory(&CreateGfxDeviceClient);
    SetGfxSubProgramQuery(&kGfxSubProgramQuery);
    SetGfxPropertySheetHooks(&kGfxPropertySheetHooks);
}

void InstallPlayerHooks()
{
    RegisterHardwareSurvey();
    SetRunOnLoadMethodInvoker(&InvokeRunOnLoadMethod);
    SetPreloadManagerHooks(PreloadManagerHooks{&PrepareIntegrationStep, &AttachLoadingThread, &DetachLoadingThread});
    GetPlayerLoopHooks().setAsyncUploadSettings = &ProcessAsyncTextureUploadsWithSettings;
    SetLoadOperationHooks(LoadOperationHooks{&StartAsyncUploadHandleIfTexture2D, &IsAsyncUploadHandleDone});
    InstallScriptingLoopHooks();
    GetPlayerLoopHooks().presentFrame = &PresentFrame;
    GetPlayerLoopHooks().runPlatformCallbacks = &RunPlatformCallbacks;
    GetPlayerLoopHooks().targetFrameRateChanged = &TargetFrameRateChanged;
    SetScreenPlatform(&kApplicationScreenPlatform);
    InstallPlatformServices();
    InstalliPhoneWWW();
    InstallAssetBundleStreamLoaderHook();
    InstallAssetBundlePreloadDependencyCollector();
    InstallAssetBundleSceneLookup();
    FindPlayerLibraryPath();
    SetCachingLibraryPathSource(&PlayerLibraryPath);
    InstallScriptComponentServices();
    // After the scene-object services of engine initialisation, whose hooks it extends.
    InstallScriptBehaviourLoadingHooks();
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
    lifecycle.releaseManagedGarbage = &ReleaseManagedGarbage;
    SetPlayerLifecycleHooks(lifecycle);
}

void RemovePlayerHooks()
{
    UnregisterHardwareSurvey();
    SetRunOnLoadMethodInvoker(nullptr);
    SetPreloadManagerHooks(PreloadManagerHooks{});
    SetLoadOperationHooks(LoadOperationHooks{});
    ResetPlayerLoopHooks();
    SetScreenPlatform(nullptr);
    UninstallPlatformServices();
    WWW::SetPlatformFactory(nullptr);
    SetCachingLibraryPathSource(nullptr);
    SetPreloadDependencyCollector(nullptr);
    s_PlayerLibraryPath[0] = '\0';
    SetPlayerSettingsHooks(PlayerSettingsHooks{});
    SetScreenshotHooks(ScreenshotHooks{});
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.checkGpuSupport = nullptr;
    lifecycle.releaseManagedGarbage = nullptr;
    SetPlayerLifecycleHooks(lifecycle);
    UninstallScriptComponentServices();
}

void ReportPlayerRun()
{
    const TimeManager* const time = GetTimeManagerPtr();
    dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    const RuntimeSceneManager* const scenes = GetRuntimeSceneManagerPtr();
    const RuntimeScene* const active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    ConsolePrintf("Ran %d frames; scene '%s' holds %zu root objects, %zu game objects alive\n",
                  time != nullptr ? static_cast<int>(time->GetFrameCount()) : 0,
                  active != nullptr ? active->GetName().c_str() : "", active != nullptr ? active->GetRootCount() : 0,
                  gameObjects.size());
}

void ReportObjectsAfterShutdown()
{
    size_t alive = 0;
    Object::VisitLoadedObjects([](Object*, void* count) { ++*static_cast<size_t*>(count); }, &alive);
    ConsolePrintf("Objects alive after shutdown: %zu\n", alive);
}
