#include "Runtime/Player/EngineRuntime.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/CommandLine.h"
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

namespace
{
// What every allocator held once the main thread's memory was set up, before
// anything of the engine existed: shutdown gives it all back.
size_t gStartUpAllocatedBytes[MemoryManager::kMaxAllocators];
int gStartUpAllocatorCount = 0;
// Set by the initialisation, cleared by the shutdown: a second initialisation
// in between does nothing.
bool gEngineRuntimeInitialized = false;

void RecordStartUpMemory()
{
    const MemoryManager& memory = GetMemoryManager();
    gStartUpAllocatorCount = memory.GetAllocatorCount();
    for (int i = 0; i < gStartUpAllocatorCount; ++i)
        gStartUpAllocatedBytes[i] = memory.GetRegisteredAllocator(i)->GetAllocatedMemorySize();
}
} // namespace

int ReportMemoryNotReleasedSinceStartUp()
{
    const MemoryManager& memory = GetMemoryManager();
    int allocators = 0;
    for (int i = 0; i < gStartUpAllocatorCount && i < memory.GetAllocatorCount(); ++i)
    {
        const BaseAllocator* const allocator = memory.GetRegisteredAllocator(i);
        const size_t now = allocator->GetAllocatedMemorySize();
        if (now == gStartUpAllocatedBytes[i])
            continue;
        ConsolePrintf("Memory at shutdown: %s holds %zu bytes, %zu at start-up\n", allocator->GetName(), now,
                      gStartUpAllocatedBytes[i]);
        ++allocators;
    }
    return allocators;
}

void InitializeEngineRuntime(const EngineLayerRegistration registerHigherLayers)
{
    if (gEngineRuntimeInitialized)
        return;
    gEngineRuntimeInitialized = true;
    Thread::SetCurrentThreadAsMainThread();
    InitializeMemoryForCurrentThread();
    RecordStartUpMemory();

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

void ShutdownEngineRuntime(const ShutdownMemoryCheck memoryCheck)
{
    ExecuteCleanupCallbacks();

    UnregisterAsyncReadFileAdapter();
    UnregisterPathFileSystemAdapter();
    ClearCurrentDirectory();
    CleanupFileSystem();
    if (memoryCheck != nullptr)
        memoryCheck();

    // Reports temporary job allocations that were never given back.
    GetMemoryManager().FrameMaintenance(true);
    CleanupMemoryForCurrentThread();
    gEngineRuntimeInitialized = false;
}

void InitCommandLineArguments(const int argc, char** const argv, const EngineLayerRegistration registerHigherLayers)
{
    InitializeEngineRuntime(registerHigherLayers);
    ParseCommandLineArguments(argc, argv);
}
