#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// A persistent pointer stored as "PPtr<Texture2D>", held by instance ID: the
// player settings name textures without depending on the texture classes.
struct Texture2DReference
{
    int32_t instanceID = 0;

    // The live or loaded object; null when there is none or it is no Texture2D.
    Object* Resolve() const;

    static const char* GetTypeString() { return "PPtr<Texture2D>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

template <>
struct SerializeTraits<Texture2DReference> : SerializeTraitsForPPtr<Texture2DReference>
{
    static const char* GetTypeString() { return Texture2DReference::GetTypeString(); }
};

// The window aspect ratios a desktop player offers; all allowed by default.
struct AspectRatios
{
    bool ratio4x3 = true;
    bool ratio5x4 = true;
    bool ratio16x10 = true;
    bool ratio16x9 = true;
    bool others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What the player settings need of the graphics layer, installed by it; a
// null hook answers "no device" and "no sRGB support".
struct PlayerSettingsHooks
{
    bool (*isGfxDeviceAvailable)();
    bool (*supportsSRGB)();
    // The texture may be null.
    void (*setDefaultCursor)(Object* texture, const Vector2f& hotspot);
};
void SetPlayerSettingsHooks(const PlayerSettingsHooks& hooks);

// The output set-up the audio module derives from the settings.
struct AudioSessionSettings
{
    int category;           // 4 recording, 2 overriding other audio, 1 ambient
    bool mixWithOtherAudio; // false while other audio is overridden
};

// The project-settings manager (context slot 0) carrying the application's
// identity and the player's settings on every target platform. One stored
// layout serves all platforms, so most fields are only carried through. Read
// only after load.
class PlayerSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 129;

    explicit PlayerSettings(MemoryLabel label);

    void Reset() override;
    // Clamps the rendering path and the colour space.
    void CheckConsistency() override;
    // Modes 1 and 2 install the default cursor once a graphics device exists.
    void PostLoadSetup(int mode) override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Orientation index 0 portrait, 1 upside down, 2 landscape right, 3 landscape left.
    bool GetAutorotationAllowed(int orientationIndex) const;
    // The colour space when the device renders sRGB, else gamma (0).
    int GetDesiredColorSpace() const;
    int GetRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }
    AudioSessionSettings GetAudioSessionSettings() const;

    static void RegisterClassInfo();
    // Registers the former names of renamed fields.
    static void InitializeClass();
    // Installs the default cursor when the settings are loaded.
    static void PostInitializeClass();

    // Identity and services.
    EngineString companyName;
    EngineString productName;
    EngineString bundleIdentifier;
    EngineString bundleVersion;
    EngineString cloudProjectId;
    EngineString projectName;
    EngineString organizationId;
    bool cloudEnabled;
    bool submitAnalytics;
    bool usePlayerLog;

    // Screen and orientation.
    int32_t defaultScreenOrientation; // 0..3 an orientation index, 4 automatic rotation
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    int32_t defaultScreenWidth;
    int32_t defaultScreenHeight;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    int32_t displayResolutionDialog;
    AspectRatios m_SupportedAspectRatios;

    // Rendering.
    int32_t m_RenderingPath; // 0..3
    int32_t m_MobileRenderingPath;
    int32_t m_ActiveColorSpace; // 0 gamma, 1 linear
    bool m_MTRendering;
    bool m_MobileMTRendering;
    bool m_Stereoscopic3D;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool uiUse16BitDepthBuffer;
    bool ignoreAlphaClear;
    bool gpuSkinning;
    bool virtualRealitySupported;
    Texture2DReference m_VirtualRealitySplashScreen;
    int32_t videoMemoryForVertexBuffers;

    // The phone application.
    int32_t iosAppInBackgroundBehavior;
    int32_t iosShowActivityIndicatorOnLoading;
    bool iosAllowHTTPDownload;
    bool overrideIPodMusic;      // stored as "Override IPod Music"
    bool prepareIOSForRecording; // stored as "Prepare IOS For Recording"
    int32_t accelerometerFrequency;
    int32_t targetDevice;
    bool useOnDemandResources;
    bool runInBackground;

    // Cursor and assets.
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot;
    dynamic_array<PPtr<Object>> preloadedAssets;

    // Other platforms' fields, carried through.
    bool AndroidProfiler;
    int32_t androidShowActivityIndicatorOnLoading;
    int32_t defaultScreenWidthWeb;
    int32_t defaultScreenHeightWeb;
    bool captureSingleScreen;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    int32_t macFullscreenMode;
    int32_t d3d9FullscreenMode;
    int32_t d3d11FullscreenMode;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    uint32_t xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool xboxEnableEnableRenderThreadRunsJobs;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    int32_t xboxOneResolution;
    int32_t xboxOneMonoLoggingLevel;
    Texture2DReference ps3SplashScreen;
    int32_t psp2PowerMode;
    bool psp2AcquireBGM;
    int32_t wiiUTVResolution;
    int32_t wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    int32_t wiiUControllerCount;
    bool metroEnableIndependentInputSource;
    bool metroEnableLowLatencyPresentationAPI;
    bool xboxOneDisableKinectGpuReservation;

private:
    void ApplyDefaultCursor() const;
};

// The manager in context slot 0; the Ptr form answers null while none is loaded.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPtr();
