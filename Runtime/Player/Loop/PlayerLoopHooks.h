#pragma once

// The places in the frame where modules and the layers above the player do
// their per-frame work. Every entry starts empty and an empty entry is
// skipped, so a build without a module (or without a graphics device) still
// runs complete frames. Modules fill their entries in their initialise
// callbacks; the start-up of the layers above fills the service entries.
// Written on the main thread during start-up and shutdown only.
struct PlayerLoopHooks
{
    using Hook = void (*)();
    using DisplayHook = void (*)(int displayIndex);

    // --- Module entries, in frame order.
    Hook cloudServicesUpdate;
    Hook textRenderingUpdate;
    // Runs twice: with the text rendering update and after the late update.
    Hook canvasUpdate;
    Hook directorPreFixed;
    Hook directorFixedBegin;
    // The first fixed step of the frame only.
    Hook physicsFirstFixedStep;
    Hook directorAfterFixedBehaviours;
    Hook physicsFixedSimulate;
    Hook physics2DFixedSimulate;
    Hook directorFixedEnd;
    Hook physicsAfterFixedSteps;
    Hook physics2DAfterFixedSteps;
    Hook guiEventProcessing;
    Hook windUpdate;
    Hook directorAfterUpdate;
    Hook directorPreAnimation;
    Hook directorPostAnimation;
    Hook particlesPreLate;
    Hook directorAfterLateUpdate;
    Hook canvasLateUpdateA;
    Hook canvasLateUpdateB;
    // Only while the device state is valid.
    Hook physicsFrameSync;
    Hook particlesAfterAudio;
    Hook giUpdate;
    // Only while the device state is valid.
    Hook directorAfterAudio;
    Hook canvasBeforeJobStep;
    Hook canvasAfterJobStep;
    DisplayHook canvasRenderDisplay;
    DisplayHook guiRenderDisplay;
    // The development watermark and the start-up splash over a rendered display.
    DisplayHook startupOverlays;

    // --- Services of the audio module (registered with it).
    Hook audioFixedUpdate;
    Hook audioUpdate;
    // Only while the device state is valid.
    Hook audioEndOfFrame;

    // --- Services of the layers above the player.
    // The device takes the current quality level's upload time slice (ms) and
    // buffer size (MB).
    void (*setAsyncUploadSettings)(int timeSliceMs, int bufferSizeMB);
    Hook updateAssetBundleStreamLoaders;
    Hook rendererSceneFrameStart;
    // Releases the temporary render textures unused for 15 frames.
    Hook updateTemporaryRenderTextures;
    // The managed callbacks the platform layer queued since the last frame.
    Hook runPlatformCallbacks;
    // The managed "SendMouseEvents.DoSendMouseEvents" with the given argument.
    void (*sendMouseEvents)(int argument);
    Hook updateNetworkManagers;
    Hook updateProceduralMaterials;
    Hook updateAllRenderers;
    Hook prepareSkinning;
    // The messages native code queued for scripts.
    Hook deliverScriptMessages;
    // The platform's game-service queue delivers at most one result.
    Hook deliverGameServiceResult;
    // The one fixed point of the frame where managed finalizers run.
    Hook runPendingFinalizers;
    Hook shaderPropertySheetMaintenance;
    // The application controller learns the new target frame rate.
    void (*targetFrameRateChanged)(int framesPerSecond);

    // --- The graphics device and the render manager. Without
    // isDeviceValidState the device counts as valid and rendering only runs
    // the hooks that are set.
    bool (*isDeviceValidState)();
    // Tries to recover a lost device: true when it is worth testing again.
    bool (*handleInvalidDeviceState)();
    Hook prepareCamerasForFrame;
    // The back buffer becomes the render target.
    Hook setBackBufferTarget;
    // Begins a device frame unless one is already begun.
    Hook beginDeviceFrame;
    int (*getDisplayCount)();
    DisplayHook setActiveDisplay;
    DisplayHook renderDisplayCameras;
    bool (*getSRGBWrite)();
    void (*setSRGBWrite)(bool enable);
    Hook flushPendingReleases;
    Hook endDeviceFrame;
    void (*setInvertProjection)(bool invert);
    // Presents the frame; the device copies its statistics and the frame
    // timing record into what it hands the application controller.
    Hook presentFrame;
    void (*beginDynamicVBOFrame)(unsigned frameIndex);
    Hook resetDeviceFrameStats;
};

PlayerLoopHooks& GetPlayerLoopHooks();
// Empties every entry (engine clean-up and tests).
void ResetPlayerLoopHooks();
