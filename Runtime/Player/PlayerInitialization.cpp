/*
 * Starts, pauses and shuts down the player. Start-up goes through PlayerInitEngineNoGraphics,
 * PlayerInitEngineGraphics and LoadFirstLevel, in that order: file access and the persistent
 * manager first, then the global managers, then the first scene. Each of them prints the reason to
 * the console before it returns false. PlayerCleanup asks for consent through RequestPlayerQuit,
 * then deletes the objects before the services beneath them. The pause state, the graphics flag
 * and the focus gate live at file scope, and a completed cleanup puts them back to their initial
 * values.
 */
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/ITextRendering.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/Levels/LoadSceneOperation.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/GlobalGameManagerLoading.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
constexpr const char* kEngineVersion = "5.3.5p7 (27325a5697c6)";
constexpr int32_t kRuntimePlatformPhonePlayer = 8;
constexpr const char* kGlobalManagersFile = "globalgamemanagers";
constexpr const char* kFirstLevelFile = "level0";
constexpr const char* kGlobalManagerAssetsFile = "globalgamemanagers.assets";
constexpr const char* kDataArchiveFile = "data.deroz3d";
constexpr const char* kDefaultResourcesPath = "library/deroz default resources";
constexpr const char* kDefaultResourcesFile = "Data/deroz default resources";
constexpr const char* kBuiltinExtraResources = "Resources/deroz_builtin_extra";
// Context slots 0 to 22: the global managers.
constexpr uint32_t kAllGlobalManagerSlots = (1u << 23) - 1;
// Focus messages go only to data built after this version.
constexpr const char* kFocusMessageVersion = "2.6.1f3";

// Also tells PlayerCleanup whether there is a job system to stop.
bool gGraphicsInitialized = false;
int32_t gPlayerPause = kPlayerRunning;
// -1 until the first focus change computes it.
int gFocusMessageGate = -1;
PlayerLifecycleHooks gPlayerLifecycleHooks{};

// Only the letters A to Z change.
TempString LowerCaseASCIIPath(const char* path)
{
    TempString lower(path);
    for (char& character : lower)
    {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character + ('a' - 'A'));
    }
    return lower;
}

// Needs the persistent manager to exist already, so it runs after CreatePathNamePersistentManager.
void RegisterBuiltinResourceFiles(const char* applicationFolder)
{
    PersistentManager& persistentManager = GetPersistentManager();
    const EngineString defaultResources = AppendPathName(applicationFolder, kDefaultResourcesFile);
    persistentManager.SetPathRemap(kDefaultResourcesPath, defaultResources.c_str());
    // The name is registered under its lower-case form, so resources/deroz_builtin_extra leads to
    // Resources/deroz_builtin_extra. The key of the remap above is in lower case as it stands.
    persistentManager.SetPathRemap(LowerCaseASCIIPath(kBuiltinExtraResources).c_str(), kBuiltinExtraResources);
}

// Instance IDs of the live objects the predicate accepts, in ID order.
template <class Predicate>
dynamic_array<int32_t> CollectObjects(const int32_t classID, const Predicate predicate)
{
    // Pointers are used only within this function. Callers get IDs, because deleting one object
    // may take others of the list with it, and a stale ID can be recognised where a stale pointer
    // cannot.
    dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(classID, objects, true);
    dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
    for (Object* object : objects)
    {
        if (predicate(*object))
            ids.push_back(object->GetInstanceID());
    }
    return ids;
}

bool IsKept(const Object& object)
{
    return (object.GetHideFlags() & kHideFlagKeptAcrossLevelLoad) != 0;
}

bool IsGameManager(const Object& object)
{
    return object.IsDerivedFromClass(GameManager::kClassID);
}

// Children that went with an earlier parent resolve to null, which DestroyObjectWithChecks
// ignores. An object it refuses stays alive, and the later sweeps of CleanupAllObjects deal with
// it.
void DestroyGameObjects(const dynamic_array<int32_t>& ids)
{
    for (const int32_t instanceID : ids)
        DestroyObjectWithChecks(Object::IDToPointer(instanceID), false);
}

// Goes around DestroyObjectWithChecks, so its refusals do not hold here: whatever still resolves
// is deleted.
void DeleteObjects(const dynamic_array<int32_t>& ids)
{
    for (const int32_t instanceID : ids)
    {
        if (Object* const object = Object::IDToPointer(instanceID))
            Object::Delete(object);
    }
}
} // namespace

const char* GetEngineVersion()
{
    return kEngineVersion;
}

int32_t GetRuntimePlatform()
{
    return kRuntimePlatformPhonePlayer;
}

void SetPlayerLifecycleHooks(const PlayerLifecycleHooks& hooks)
{
    gPlayerLifecycleHooks = hooks;
}

const PlayerLifecycleHooks& GetPlayerLifecycleHooks()
{
    return gPlayerLifecycleHooks;
}

bool PlayerInitEngineNoGraphics(const char* dataFolder, const char* applicationFolder)
{
    FileSystem& fileSystem = *GetFileSystem();
    // Set before any loading, because globalgamemanagers and level0 are later opened by bare file
    // name and depend on the current directory.
    fileSystem.SetCurrentDirectory(dataFolder);
    CreatePathNamePersistentManager();
    InstallPersistentPointerHooks();
    RegisterBuiltinResourceFiles(applicationFolder);

    if (!InitializeEngineNoGraphics())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    const EngineString archive = AppendPathName(dataFolder, kDataArchiveFile);
    // Mounted ahead of the existence test below, so that files supplied by the archive can be
    // found by it. That test, not the mount, decides whether start-up goes on.
    fileSystem.MountDataArchive(dataFolder, archive.c_str());

    if (!FileExists(AppendPathName(dataFolder, kGlobalManagersFile)))
    {
        ConsolePrintf("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    const EngineString error = LoadEarlyGlobalGameManagers(kGlobalManagersFile);
    // The loader reports failure through its text; an empty one means success.
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call does nothing and still succeeds, so the steps below run once until
    // PlayerCleanup clears the flag.
    if (gGraphicsInitialized)
        return true;
    ConsolePrintf("Initialize engine version: %s\n", kEngineVersion);
    InitializeJobSystem();
    InitializeEngineMessageHandlers();
    if (BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr())
        resources->InitializeResources();
    // Set before the callbacks, so one that calls this function again returns early instead of
    // starting the job system a second time.
    gGraphicsInitialized = true;
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Invoke();
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        ConsolePrintf("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    if (gPlayerLifecycleHooks.checkGpuSupport != nullptr)
    {
        const char* const reason = gPlayerLifecycleHooks.checkGpuSupport();
        // The hook returns the reason for refusing the GPU; null or an empty text means that it is
        // supported.
        if (reason != nullptr && reason[0] != '\0')
        {
            ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", reason);
            return false;
        }
    }
    const EngineString error =
        LoadGlobalGameManagersAndPreloadData(kGlobalManagersFile, kGlobalManagerAssetsFile, kAllGlobalManagerSlots);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The preloaded variant collections are drawn once while the player starts.
    if (const GraphicsSettings* const graphicsSettings = GetGraphicsSettingsPtr())
        graphicsSettings->PreloadShaderVariants();
    return true;
}

bool LoadFirstLevel()
{
    if (!FileExists(kFirstLevelFile))
    {
        ConsolePrintf("The first scene's file '%s' was not found in the data folder, quitting player!\n",
                      kFirstLevelFile);
        return false;
    }
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.ForgetDontDestroyOnLoadObjects();
    if (TimeManager* const time = GetTimeManagerPtr())
        time->ResetTime(true);
    const BuildSettings* const build = GetBuildSettingsPtr();
    // Only the scene's path comes from the build settings. Without settings or scenes it is empty,
    // and level0 is loaded all the same.
    const char* const path = build != nullptr && !build->scenes.empty() ? build->scenes[0].c_str() : "";
    scenes.LoadScene(path, kFirstLevelFile, "sharedassets0.assets", nullptr, 0, kLoadSceneFirst);
    return true;
}

void SetPlayerPause(const int state, const bool runCallbacks)
{
    // Repeating a state does nothing, and a paused player cannot slip back to pausing. Running to
    // pausing to paused takes effect at both steps, while a late pausing request after paused is
    // dropped.
    if (state == gPlayerPause || (state == kPlayerPausing && gPlayerPause == kPlayerPaused))
        return;
    // Leaves before the state is stored, so the same request takes effect once the build settings
    // are there.
    if (GetBuildSettingsPtr() == nullptr)
        return;
    // Anything but running counts as paused for sound, so it already stops at the pausing step.
    if (IAudio* const audio = GetIAudio())
        audio->SetApplicationPause(state != kPlayerRunning);
    if (TimeManager* const time = GetTimeManagerPtr())
        time->MarkFirstFrameAfterPause();
    if (state == kPlayerPaused)
    {
        if (ScreenManager* const screen = GetScreenManagerPtr())
        {
            screen->SetCursorInsideWindow(false);
            screen->SetAllowCursorLock(false);
        }
    }
    // Stored before the callbacks, so GetPlayerPause gives the new state when called from one of
    // them. The in-between pausing state is stored but not announced.
    gPlayerPause = state;
    if (runCallbacks && (state == kPlayerRunning || state == kPlayerPaused))
        EngineCallbackRegistry::Get().pauseChanged.Invoke(state == kPlayerPaused);
}

int GetPlayerPause()
{
    return gPlayerPause;
}

void SetPlayerFocus(const bool hasFocus)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    if (build == nullptr)
        return;
    // Computed from the build's version once and then reused. The comparison is strict: data built
    // with exactly the named version gets no focus messages.
    if (gFocusMessageGate == -1)
        gFocusMessageGate = build->versionNumber > ParseVersionNumber(kFocusMessageVersion) ? 1 : 0;
    if (gFocusMessageGate == 0)
        return;
    MessageArgument argument{};
    argument.type = kMessageArgumentBool;
    argument.value.intValue = hasFocus ? 1 : 0;
    SendMessageToEveryone(kOnApplicationFocus, argument);
}

bool RequestPlayerQuit(const bool forced)
{
    // Without player settings quitting is granted at once: no message is sent and the preload
    // manager is not stopped here.
    if (GetManagerPointerFromContext(kPlayerSettings) == nullptr)
        return true;

    InputManager* const input = GetInputManagerPtr();
    // The flag goes up before the message, so a receiver can refuse by lowering it again.
    if (input != nullptr)
        input->SetShouldQuit(true);
    SendMessageToEveryone(kOnApplicationQuit, MessageArgument{});
    // A refusal leaves here, before loading is stopped, so the player can carry on. It counts only
    // when the quit is not forced and there is an input manager to hold the flag.
    if (!forced && input != nullptr && !input->GetShouldQuit())
        return false;

    if (ScreenManager* const screen = GetScreenManagerPtr())
        screen->SetAllowCursorLock(false);
    // Placed after the last point at which quitting can be refused, since a player that stays open
    // still needs to load.
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(const bool forced)
{
    // Written directly and not through SetPlayerPause, so neither the sound nor the pause
    // callbacks react while the question is asked. A refusal sets the state to running.
    gPlayerPause = kPlayerPaused;
    if (!RequestPlayerQuit(forced))
    {
        gPlayerPause = kPlayerRunning;
        return false;
    }

    // There is no way back from here. The callbacks run while the objects and managers still
    // exist.
    EngineCallbackRegistry::Get().beforeShutdown.Invoke();
    ReleasePreloadManager();
    if (gPlayerLifecycleHooks.writePreferences != nullptr)
        gPlayerLifecycleHooks.writePreferences();

    // Comes before objects are deleted, so that rendering still under way does not lose what it
    // draws.
    if (gPlayerLifecycleHooks.finishRendering != nullptr)
        gPlayerLifecycleHooks.finishRendering();
    // The text module's cached meshes are objects it owns: they go before
    // the sweep below deletes them under it.
    if (TextRendering::ITextRendering* const text = GetITextRendering())
        text->FlushCachedTextMeshes();
    CleanupAllObjects();
    // Wrappers the scripts dropped (load operations, curves, generators) own
    // native records that only their finalizers free.
    if (gPlayerLifecycleHooks.releaseManagedGarbage != nullptr)
        gPlayerLifecycleHooks.releaseManagedGarbage();
    // The open files close through the asynchronous reader, which goes with
    // the persistent manager.
    DestroyPersistentManager();
    CleanupEngine();
    // InitializeEngineGraphics started the job system, so it is stopped only if that function ran;
    // a start-up that failed earlier has none.
    if (gGraphicsInitialized)
    {
        CleanupJobSystem();
        gGraphicsInitialized = false;
    }
    ReleaseScreenManager();
    gPlayerPause = kPlayerRunning;
    gFocusMessageGate = -1;
    return true;
}

// Works from the dependent objects towards the managers, collecting anew before each pass, so
// objects created by the callbacks of one pass are caught by the next that accepts them.
void CleanupAllObjects()
{
    // Game objects first, those kept across loads after the others, so that
    // components go with their game objects.
    DestroyGameObjects(CollectObjects(Deroz::GameObject::kClassID,
                                      [](const Object& object) { return !object.IsPersistent() && !IsKept(object); }));
    // With the first group gone, this takes the kept ones, and also any game object that appeared
    // during the first pass.
    DestroyGameObjects(
        CollectObjects(Deroz::GameObject::kClassID, [](const Object& object) { return !object.IsPersistent(); }));

    // The resource manager is itself among the managers deleted below, so its resources are
    // released while it can still do so.
    if (BuiltinResourceManager* const resources = GetBuiltinResourceManagerPtr())
        resources->DestroyAllResources();

    // The same two steps for everything else. Managers are spared in both, so they are still there
    // while other objects are deleted.
    DeleteObjects(CollectObjects(Object::kClassID,
                                 [](const Object& object) { return !IsGameManager(object) && !IsKept(object); }));
    DeleteObjects(CollectObjects(Object::kClassID, [](const Object& object) { return !IsGameManager(object); }));

    // The managers in reverse slot order; the player settings (slot 0) go
    // with the rest.
    PersistentManager* const persistentManager = GetPersistentManagerPtr();
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
    {
        Object* const manager = GetManagerContext().managers[slot];
        if (manager == nullptr)
            continue;
        // Emptied before the delete, so a lookup made during it finds null and not a manager half
        // torn down.
        SetManagerInContext(slot, nullptr);
        // Done while the manager still exists, because its instance ID is read from it.
        if (persistentManager != nullptr)
            persistentManager->MakeObjectUnpersistent(manager->GetInstanceID(), 0);
        Object::Delete(manager);
    }
    // Only the slot is emptied here. The settings object is deleted by the sweep that follows,
    // which accepts whatever is left, managers included.
    SetManagerInContext(kPlayerSettings, nullptr);
    DeleteObjects(CollectObjects(Object::kClassID, [](const Object&) { return true; }));
    WaitForScreenshotWriter();
}
