#include "Runtime/Player/Settings/PlayerSettings.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
constexpr int kPlayerSettingsVersion = 8;
constexpr int32_t kTexture2DClassID = 28;

PlayerSettingsHooks gPlayerSettingsHooks{};

bool IsGfxDeviceAvailableForSettings()
{
    return gPlayerSettingsHooks.isGfxDeviceAvailable != nullptr && gPlayerSettingsHooks.isGfxDeviceAvailable();
}

// The core's colour-space query: -1 while no player settings are loaded.
int QueryPlayerSettingsColorSpace()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetDesiredColorSpace() : -1;
}
} // namespace

Object* Texture2DReference::Resolve() const
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = LoadPersistentObject(instanceID);
    return CheckPersistentPointerTarget(object, kTexture2DClassID);
}

template <class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

void SetPlayerSettingsHooks(const PlayerSettingsHooks& hooks)
{
    gPlayerSettingsHooks = hooks;
}

// Numbers and flags start at zero: Reset gives the defaults of a new object,
// and fields missing from older data keep what Reset or the read left.
PlayerSettings::PlayerSettings(const MemoryLabel label)
    : GlobalGameManager(label), cloudEnabled(false), submitAnalytics(false), usePlayerLog(false),
      defaultScreenOrientation(0), allowedAutorotateToPortrait(false), allowedAutorotateToPortraitUpsideDown(false),
      allowedAutorotateToLandscapeRight(false), allowedAutorotateToLandscapeLeft(false), useOSAutorotation(false),
      defaultScreenWidth(0), defaultScreenHeight(0), defaultIsFullScreen(false), defaultIsNativeResolution(false),
      displayResolutionDialog(0), m_RenderingPath(0), m_MobileRenderingPath(0), m_ActiveColorSpace(0),
      m_MTRendering(false), m_MobileMTRendering(false), m_Stereoscopic3D(false), use32BitDisplayBuffer(false),
      disableDepthAndStencilBuffers(false), uiUse16BitDepthBuffer(false), ignoreAlphaClear(false), gpuSkinning(false),
      virtualRealitySupported(false), videoMemoryForVertexBuffers(0), iosAppInBackgroundBehavior(0),
      iosShowActivityIndicatorOnLoading(0), iosAllowHTTPDownload(false), overrideIPodMusic(false),
      prepareIOSForRecording(false), accelerometerFrequency(0), targetDevice(0), useOnDemandResources(false),
      runInBackground(false), cursorHotspot(0.0f, 0.0f), preloadedAssets(label), AndroidProfiler(false),
      androidShowActivityIndicatorOnLoading(0), defaultScreenWidthWeb(0), defaultScreenHeightWeb(0),
      captureSingleScreen(false), bakeCollisionMeshes(false), forceSingleInstance(false), resizableWindow(false),
      visibleInBackground(false), allowFullscreenSwitch(false), macFullscreenMode(0), d3d9FullscreenMode(0),
      d3d11FullscreenMode(0), xboxPIXTextureCapture(false), xboxEnableAvatar(false), xboxEnableKinect(false),
      xboxEnableKinectAutoTracking(false), xboxEnableFitness(false), xboxSpeechDB(0), xboxEnableHeadOrientation(false),
      xboxEnableGuest(false), xboxEnablePIXSampling(false), xboxEnableEnableRenderThreadRunsJobs(false),
      n3dsDisableStereoscopicView(false), n3dsEnableSharedListOpt(false), n3dsEnableVSync(false), xboxOneResolution(0),
      xboxOneMonoLoggingLevel(0), psp2PowerMode(0), psp2AcquireBGM(false), wiiUTVResolution(0), wiiUGamePadMSAA(0),
      wiiUSupportsNunchuk(false), wiiUSupportsClassicController(false), wiiUSupportsBalanceBoard(false),
      wiiUSupportsMotionPlus(false), wiiUSupportsProController(false), wiiUAllowScreenCapture(false),
      wiiUControllerCount(0), metroEnableIndependentInputSource(false), metroEnableLowLatencyPresentationAPI(false),
      xboxOneDisableKinectGpuReservation(false)
{
}

void PlayerSettings::Reset()
{
    GlobalGameManager::Reset();

    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    submitAnalytics = true;
    usePlayerLog = true;

    defaultScreenOrientation = 4;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    displayResolutionDialog = 1;
    m_SupportedAspectRatios = AspectRatios();

    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    use32BitDisplayBuffer = true;

    iosShowActivityIndicatorOnLoading = -1;
    iosAllowHTTPDownload = true;
    accelerometerFrequency = 60;
    targetDevice = 2;

    androidShowActivityIndicatorOnLoading = -1;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    n3dsEnableSharedListOpt = true;
    psp2AcquireBGM = true;
    wiiUGamePadMSAA = 1;
    wiiUAllowScreenCapture = true;
}

void PlayerSettings::CheckConsistency()
{
    if (m_RenderingPath < 0)
        m_RenderingPath = 0;
    else if (m_RenderingPath > 3)
        m_RenderingPath = 3;
    if (m_ActiveColorSpace < 0)
        m_ActiveColorSpace = 0;
    else if (m_ActiveColorSpace > 1)
        m_ActiveColorSpace = 1;
}

void PlayerSettings::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    if ((mode == 1 || mode == 2) && IsGfxDeviceAvailableForSettings())
        ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor() const
{
    if (gPlayerSettingsHooks.setDefaultCursor != nullptr)
        gPlayerSettingsHooks.setDefaultCursor(defaultCursor.Resolve(), cursorHotspot);
}

bool PlayerSettings::GetAutorotationAllowed(const int orientationIndex) const
{
    switch (orientationIndex)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetDesiredColorSpace() const
{
    const bool supportsSRGB = gPlayerSettingsHooks.supportsSRGB != nullptr && gPlayerSettingsHooks.supportsSRGB();
    return supportsSRGB ? m_ActiveColorSpace : 0;
}

AudioSessionSettings PlayerSettings::GetAudioSessionSettings() const
{
    AudioSessionSettings settings;
    settings.category = prepareIOSForRecording ? 4 : (overrideIPodMusic ? 2 : 1);
    settings.mixWithOtherAudio = !overrideIPodMusic;
    return settings;
}

template <class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();

    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");

    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");

    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");

    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();

    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");

    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();

    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();

    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();

    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(xboxEnableEnableRenderThreadRunsJobs, "xboxEnableEnableRenderThreadRunsJobs");
    transfer.Align();

    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(uiUse16BitDepthBuffer, "uiUse16BitDepthBuffer");
    transfer.Transfer(ignoreAlphaClear, "ignoreAlphaClear");
    transfer.Align();

    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneMonoLoggingLevel, "xboxOneMonoLoggingLevel");
    transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();

    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");

    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");

    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");

    transfer.Transfer(preloadedAssets, "preloadedAssets");

    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported");
    transfer.Align();

    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    // The stream ends here: no alignment after the last flag.
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}

IMPLEMENT_OBJECT_TRANSFERS(PlayerSettings, "PlayerSettings", kPlayerSettingsVersion)

void PlayerSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "PlayerSettings", sizeof(PlayerSettings),
                          &ProduceObject<PlayerSettings>, false);
}

void PlayerSettings::InitializeClass()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    SetActiveColorSpaceQuery(&QueryPlayerSettingsColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    if (settings != nullptr && IsGfxDeviceAvailableForSettings())
        settings->ApplyDefaultCursor();
}

PlayerSettings& GetPlayerSettings()
{
    return *static_cast<PlayerSettings*>(GetManagerFromContext(kPlayerSettings));
}

PlayerSettings* GetPlayerSettingsPtr()
{
    return static_cast<PlayerSettings*>(GetManagerPointerFromContext(kPlayerSettings));
}
