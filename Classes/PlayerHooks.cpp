#include "Classes/PlayerHooks.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "Classes/Ads/DerozAds.h"
#include "Classes/Deroz/DisplaySurfaceMTL.h"
#include "Classes/DerozAppController.h"
#include "Classes/GameCenter/DerozGameCenter.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Registration/RegisterAllServices.h"

namespace
{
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
    RegisterAllServices();
}

void InstallPlayerHooks()
{
    InstallAllPlayerHooks();
    GetPlayerLoopHooks().presentFrame = &PresentFrame;
    GetPlayerLoopHooks().targetFrameRateChanged = &TargetFrameRateChanged;
    SetScreenPlatform(&kApplicationScreenPlatform);
    InstallMetalPlatformHooks();
    // The managed ad objects release the shell's banners and interstitials.
    InstallAdObjectHooks();
    // The game service answers once its framework is on the system.
    InstallGameCenter();
    // After the platform's services, which give the documents folder.
    FindPlayerLibraryPath();
    SetCachingLibraryPathSource(&PlayerLibraryPath);
}

void RemovePlayerHooks()
{
    ResetPlayerLoopHooks();
    SetScreenPlatform(nullptr);
    RemoveAdObjectHooks();
    RemoveGameCenter();
    RemoveAllPlayerHooks();
    SetCachingLibraryPathSource(nullptr);
    s_PlayerLibraryPath[0] = '\0';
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
