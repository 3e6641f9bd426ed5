/*
 * Hands this platform's functions to engine parts that reach them through function pointers, and
 * takes them back at shutdown. Installing fills the hooks for files, documents folder, application
 * facts and advertising, mounts the asset catalog and adds the keyboard to the life-cycle hooks.
 * Uninstalling clears those hooks before it ends the connection threads and releases the message
 * queue.
 */
#include "Runtime/Platform/PlatformServices.h"

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"
#include "Runtime/Mono/ApplicationBindings.h"
#include "Runtime/Platform/AssetCatalogFileSystem.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Platform/SendMessageQueue.h"
#include "Runtime/Platform/WWWConnection.h"
#include "Runtime/Player/Advertising/AdvertisingIdentifierRequest.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
EngineString DocumentsFolderOfPlatform()
{
    return GetDocumentsPathString();
}

// The request takes "" for a system without an advertising identifier.
const char* AdvertisingIdentifierOrEmpty()
{
    const char* const identifier = GetAdvertisingIdentifier();
    return identifier != nullptr ? identifier : "";
}
} // namespace

void InstallPlatformServices()
{
    SetLocalFileSystemPlatformHooks(
        LocalFileSystemPlatformHooks{&GetBundlePath, &GetCachesPath, &SetExcludeFromBackup});
    SetDocumentsFolderPathSource(&DocumentsFolderOfPlatform);
    // Value-initialised, so a fact not assigned below is not left indeterminate.
    ApplicationPlatformFacts facts{};
    facts.installMode = &GetInstallMode;
    facts.internetReachability = &GetInternetReachability;
    SetApplicationPlatformFacts(facts);
    MountAssetCatalogFileSystem();
    SetAdvertisingIdentifierPlatform(
        AdvertisingIdentifierPlatform{&AdvertisingIdentifierOrEmpty, &IsAdvertisingTrackingEnabled});
    // A single scene load takes the on-screen keyboard down.
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    // The life-cycle hooks are one struct shared with others, among them the preferences'
    // writePreferences. It is therefore read, changed in one member and set back whole; a fresh
    // struct would drop the other entries.
    lifecycle.hideKeyboard = &KeyboardHide;
    SetPlayerLifecycleHooks(lifecycle);
}

void UninstallPlatformServices()
{
    SetLocalFileSystemPlatformHooks(LocalFileSystemPlatformHooks{nullptr, nullptr, nullptr});
    SetDocumentsFolderPathSource(nullptr);
    SetApplicationPlatformFacts(ApplicationPlatformFacts{});
    SetAdvertisingIdentifierPlatform(AdvertisingIdentifierPlatform{nullptr, nullptr});
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.hideKeyboard = nullptr;
    SetPlayerLifecycleHooks(lifecycle);
    UnmountAssetCatalogFileSystem();
    // The connections' threads end and the undelivered messages go before the
    // engine's memory check.
    ShutdownWWWConnectionQueues();
    ReleaseSendMessageQueue();
}
