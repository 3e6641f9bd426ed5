/*
 * Backs the managed Application, AsyncOperation, Screen and QualitySettings members with small
 * free functions, which RegisterApplicationBindings ties to their managed names. Most calls
 * forward to an engine manager or a global engine function. The answers that depend on the
 * platform go through gApplicationFacts, a table of function pointers that starts with defaults
 * and that SetApplicationPlatformFacts rewrites. AsyncOperation calls reach their native object
 * through the pointer held in the managed wrapper, and InternalDestroy ends that hold.
 */
#include "Runtime/Mono/ApplicationBindings.h"

#include "Platform/UIKit/Bundle.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

namespace
{
// A failed lookup and a null value both become an empty string, so callers test empty() to learn
// that the key is missing.
EngineString InfoDictionaryString(const char* key)
{
    const char* value = nullptr;
    return NSBundle::InfoString(key, &value) && value != nullptr ? EngineString(value) : EngineString();
}

EngineString MainBundleIdentifier()
{
    return InfoDictionaryString("CFBundleIdentifier");
}

// The build number when the bundle has one, else the marketing version.
EngineString MainBundleVersion()
{
    // With a build number of "142" and a marketing version of "2.1" the result is "142"; without
    // the build number it is "2.1", and with neither key it is empty.
    EngineString version = InfoDictionaryString("CFBundleVersion");
    return version.empty() ? InfoDictionaryString("CFBundleShortVersionString") : version;
}

// The default for both integer facts, so that their slots hold something callable before the
// platform layer has answered.
int UnknownPlatformCode()
{
    return 0;
}

// No slot is ever null: the defaults stand here from the start and SetApplicationPlatformFacts
// puts them back for null members. The getters below rely on this and call through the table
// without a check.
ApplicationPlatformFacts gApplicationFacts = {&MainBundleIdentifier, &MainBundleVersion, &UnknownPlatformCode,
                                              &UnknownPlatformCode};

// Callers pass temporaries. They live until the end of the calling expression, so the characters
// are still valid while the managed string is made from them.
ScriptingString NewScriptingString(const EngineString& text)
{
    return ScriptingStringNewLength(text.data(), text.size());
}

// Application.

void Application_Quit()
{
    // The frame in progress runs to its end; the platform layer sees the flag
    // after it and shuts the player down.
    if (InputManager* const input = GetInputManagerPtr())
        input->SetShouldQuit(true);
}

bool Application_get_isPlaying()
{
    return IsGameRunning();
}

bool Application_get_isEditor()
{
    return false;
}

int32_t Application_get_platform()
{
    return kApplicationPlatformCode;
}

bool Application_get_isWebPlayer()
{
    // With the platform code at 8 both comparisons fail and the answer is false; it follows the
    // constant if a build changes it.
    return kApplicationPlatformCode == 3 || kApplicationPlatformCode == 5;
}

bool Application_get_isHumanControllingUs()
{
    return IsHumanControllingUs();
}

ScriptingString Application_get_dataPath()
{
    return NewScriptingString(GetDataFolderPath());
}

ScriptingString Application_get_persistentDataPath()
{
    return NewScriptingString(GetPersistentDataPath());
}

ScriptingString Application_get_derozVersion()
{
    // The engine's version as a fixed text, not to be confused with get_version below, which gives
    // the version of the application itself.
    return ScriptingStringNew("5.3.5p7");
}

ScriptingString Application_get_version()
{
    // The function is fetched from the table and run on each call and its result is not cached, so
    // a replaced fact shows from the next call on. The other getters that use the table work the
    // same way.
    return NewScriptingString(gApplicationFacts.version());
}

ScriptingString Application_get_bundleIdentifier()
{
    return NewScriptingString(gApplicationFacts.bundleIdentifier());
}

int32_t Application_get_installMode()
{
    return gApplicationFacts.installMode();
}

ScriptingString Application_get_cloudProjectId()
{
    // Before the player settings exist scripts read an empty string.
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    return NewScriptingString(settings != nullptr ? settings->cloudProjectId : EngineString());
}

int32_t Application_get_internetReachability()
{
    return gApplicationFacts.internetReachability();
}

void Application_set_targetFrameRate(const int32_t framesPerSecond)
{
    SetTargetFrameRate(framesPerSecond);
}

// AsyncOperation: the wrapper owns one reference of the operation in m_Ptr.

void AsyncOperation_InternalDestroy(ScriptingObject self)
{
    // The finalizer's release: the field is cleared first, so a second call
    // releases nothing.
    if (self == nullptr)
        return;
    // The field is looked up on the object's own class, so derived managed types are handled too.
    // A class without a native pointer field has nothing to release.
    ScriptingField const field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(self));
    if (field == nullptr)
        return;
    // The offset counts from the start of the managed object: with an offset of 16 the slot lies
    // 16 bytes past self.
    auto** const slot =
        reinterpret_cast<AsyncOperation**>(reinterpret_cast<uint8_t*>(self) + ScriptingFieldGetOffset(field));
    // Kept in a local because the slot is cleared before the reference is given up.
    AsyncOperation* const operation = *slot;
    *slot = nullptr;
    // Null when the wrapper never received an operation or was already destroyed.
    if (operation != nullptr)
        operation->Release();
}

bool AsyncOperation_get_isDone(ScriptingPtrArg self)
{
    // The result of GetRef is used directly, here and in the accessors below, so they depend on
    // the wrapper still holding its operation. InternalDestroy ends that by clearing the field.
    return self.GetRef<AsyncOperation>()->IsDone();
}

float AsyncOperation_get_progress(ScriptingPtrArg self)
{
    return self.GetRef<AsyncOperation>()->GetProgress();
}

int32_t AsyncOperation_get_priority(ScriptingPtrArg self)
{
    return self.GetRef<AsyncOperation>()->GetPriority();
}

void AsyncOperation_set_priority(ScriptingPtrArg self, int32_t priority)
{
    // A negative value is reported but does not abort the call: -5 logs the error and stores 0,
    // while 0 and 3 pass unchanged.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    self.GetRef<AsyncOperation>()->SetPriority(priority);
}

bool AsyncOperation_get_allowSceneActivation(ScriptingPtrArg self)
{
    return self.GetRef<AsyncOperation>()->GetAllowSceneActivation();
}

void AsyncOperation_set_allowSceneActivation(ScriptingPtrArg self, const bool allow)
{
    self.GetRef<AsyncOperation>()->SetAllowSceneActivation(allow);
}

// The screen calls read 0 and ignore settings while no screen manager exists
// (before engine start-up and after clean-up).
int32_t Screen_get_width()
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int32_t Screen_get_height()
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetHeight() : 0;
}

float Screen_get_dpi()
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}

void Screen_set_sleepTimeout(const int32_t timeout)
{
    if (ScreenManager* const screen = GetScreenManagerPtr())
        screen->SetSleepTimeout(timeout);
}

// Ignored before the project settings are loaded.
void QualitySettings_set_vSyncCount(const int32_t count)
{
    if (QualitySettings* const quality = GetQualitySettingsPtr())
        quality->SetVSyncCount(count);
}
} // namespace

// Rewrites all four slots at once. A null member goes back to the default, not to the function
// installed before: a first call that sets installMode and a second that sets only version leave
// installMode at UnknownPlatformCode. A caller that changes one fact must therefore pass the
// others again.
void SetApplicationPlatformFacts(const ApplicationPlatformFacts& facts)
{
    gApplicationFacts.bundleIdentifier =
        facts.bundleIdentifier != nullptr ? facts.bundleIdentifier : &MainBundleIdentifier;
    gApplicationFacts.version = facts.version != nullptr ? facts.version : &MainBundleVersion;
    gApplicationFacts.installMode = facts.installMode != nullptr ? facts.installMode : &UnknownPlatformCode;
    gApplicationFacts.internetReachability =
        facts.internetReachability != nullptr ? facts.internetReachability : &UnknownPlatformCode;
}

// Each string is the full managed name: namespace, type, then method. The runtime finds the native
// function by that name, so a rename on the managed side must be repeated here, and the parameters
// and return type must agree with the managed declaration.
void RegisterApplicationBindings()
{
    RegisterInternalCall("DerozEngine.Application::Quit", &Application_Quit);
    RegisterInternalCall("DerozEngine.Application::get_isPlaying", &Application_get_isPlaying);
    RegisterInternalCall("DerozEngine.Application::get_isEditor", &Application_get_isEditor);
    RegisterInternalCall("DerozEngine.Application::get_platform", &Application_get_platform);
    RegisterInternalCall("DerozEngine.Application::get_isWebPlayer", &Application_get_isWebPlayer);
    RegisterInternalCall("DerozEngine.Application::get_isHumanControllingUs", &Application_get_isHumanControllingUs);
    RegisterInternalCall("DerozEngine.Application::get_dataPath", &Application_get_dataPath);
    RegisterInternalCall("DerozEngine.Application::get_persistentDataPath", &Application_get_persistentDataPath);
    RegisterInternalCall("DerozEngine.Application::get_derozVersion", &Application_get_derozVersion);
    RegisterInternalCall("DerozEngine.Application::get_version", &Application_get_version);
    RegisterInternalCall("DerozEngine.Application::get_bundleIdentifier", &Application_get_bundleIdentifier);
    RegisterInternalCall("DerozEngine.Application::get_installMode", &Application_get_installMode);
    RegisterInternalCall("DerozEngine.Application::get_cloudProjectId", &Application_get_cloudProjectId);
    RegisterInternalCall("DerozEngine.Application::get_internetReachability", &Application_get_internetReachability);
    RegisterInternalCall("DerozEngine.Application::set_targetFrameRate", &Application_set_targetFrameRate);

    // These take the wrapper as an AsyncOperation, the type under which the asset bundle requests
    // also keep their native operation.
    RegisterInternalCall("DerozEngine.AsyncOperation::InternalDestroy", &AsyncOperation_InternalDestroy);
    RegisterInternalCall("DerozEngine.AsyncOperation::get_isDone", &AsyncOperation_get_isDone);
    RegisterInternalCall("DerozEngine.AsyncOperation::get_progress", &AsyncOperation_get_progress);
    RegisterInternalCall("DerozEngine.AsyncOperation::get_priority", &AsyncOperation_get_priority);
    RegisterInternalCall("DerozEngine.AsyncOperation::set_priority", &AsyncOperation_set_priority);
    RegisterInternalCall("DerozEngine.AsyncOperation::get_allowSceneActivation",
                         &AsyncOperation_get_allowSceneActivation);
    RegisterInternalCall("DerozEngine.AsyncOperation::set_allowSceneActivation",
                         &AsyncOperation_set_allowSceneActivation);

    RegisterInternalCall("DerozEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("DerozEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("DerozEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("DerozEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    RegisterInternalCall("DerozEngine.QualitySettings::set_vSyncCount", &QualitySettings_set_vSyncCount);
}
