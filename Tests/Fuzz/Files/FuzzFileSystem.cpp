#include "Tests/Fuzz/Files/FuzzFileSystem.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

void InitializeFuzzFileSystem()
{
    static const bool initialized = []
    {
        InitializeFileSystem();
        GetFileSystem()->RetainMemoryFileSystem();
        return true;
    }();
    (void)initialized;
}

// The files layer's worker threads need no per-thread allocator state here,
// and console lines go nowhere.
void InitializeMemoryForCurrentThread()
{
}

void CleanupMemoryForCurrentThread()
{
}

void ConsolePrintf(const char*, ...)
{
}

double GetTimeSinceStartup()
{
    return 0.0;
}
