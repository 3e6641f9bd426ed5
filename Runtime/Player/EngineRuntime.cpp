#include "Runtime/Player/EngineRuntime.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

void InitializeEngineRuntime()
{
    Thread::SetCurrentThreadAsMainThread();
    InitializeMemoryForCurrentThread();
    RegisterCoreRuntimeInitCleanup();
    ExecuteInitializeCallbacks();
}

void ShutdownEngineRuntime()
{
    ExecuteCleanupCallbacks();
    CleanupMemoryForCurrentThread();
}
