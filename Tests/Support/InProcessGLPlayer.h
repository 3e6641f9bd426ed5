#pragma once

#include <string>

#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Time/TimeManager.h"

// The player brought up in the test's own process on a GL ES device, as the
// shell does: the engine over the data folder, the script services, the device
// the query picks, then graphics; the screen is side x side pixels and time
// follows the clock. The first level is loaded. Answers the device, or null
// when a step fails (the caller asserts).
inline GfxDeviceGLES* StartInProcessGLPlayer(const std::string& dataFolder, const std::string& folder, const int side,
                                             int (*const selectRenderingAPI)(), double (*const clock)())
{
    InitializeEngineRuntime(&RegisterPlayerEngineLayers);
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), folder.c_str()))
        return nullptr;
    InstallScriptBehaviourLoadingHooks();
    InstallScriptComponentServices();
    SetMainDisplaySize(side, side);
    SetSelectedRenderingAPIQuery(selectRenderingAPI);
    GfxDeviceGLES* const device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
    if (device == nullptr || !PlayerInitEngineGraphics())
        return nullptr;
    // As the shell does once its surface exists: cameras measure the screen.
    SetScreenSizeFromSurface(side, side);
    GetTimeManager().SetClock(clock);
    LoadFirstLevel();
    return device;
}

inline void StopInProcessGLPlayer()
{
    PlayerCleanup(true);
    UninstallScriptComponentServices();
    CleanupScriptingRuntime();
    ShutdownEngineRuntime();
}
