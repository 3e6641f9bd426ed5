#include "Runtime/Player/EngineRuntime.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFileSystemAdapter.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Files/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"
#include "Runtime/Player/Advertising/AdvertisingIdentifierRequest.h"
#include "Runtime/Player/Components/ComponentRequirement.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"

void InitializeEngineRuntime(const EngineLayerRegistration registerHigherLayers)
{
    Thread::SetCurrentThreadAsMainThread();
    InitializeMemoryForCurrentThread();

    // The core path helpers reach files through the registry from here on.
    InitializeFileSystem();
    InstallDataArchiveHooks(*GetFileSystem());
    RegisterPathFileSystemAdapter();
    RegisterAsyncReadFileAdapter();

    RegisterCoreRuntimeInitCleanup();
    RegisterObjectModelInitCleanup();
    GUIEventManager::RegisterInitCleanup();
    AdvertisingIdentifierRequest::RegisterInitCleanup();
    BuiltinResourceManager::RegisterInitCleanup();
    RegisterComponentRequirementInitCleanup();
    // Registered after the core entries so that the cleanup pass, which runs in
    // reverse, stops the background workers before the core goes away.
    BackgroundJobQueue::RegisterCleanup();
    // Runs before the registry is cleaned up, which happens after the pass.
    RegisterAssetBundleFileSystemCleanup();
    if (registerHigherLayers != nullptr)
        registerHigherLayers();
    ExecuteInitializeCallbacks();
}

void ShutdownEngineRuntime()
{
    ExecuteCleanupCallbacks();

    UnregisterAsyncReadFileAdapter();
    UnregisterPathFileSystemAdapter();
    ClearCurrentDirectory();
    CleanupFileSystem();

    // Reports temporary job allocations that were never given back.
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemoryForCurrentThread();
}
