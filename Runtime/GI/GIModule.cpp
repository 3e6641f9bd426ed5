/*
 * Wraps the runtime manager's start and end in callbacks that ignore their user pointer, and
 * registers that pair before the debug view registers its own.
 */
#include "Runtime/GI/GIModule.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/GI/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDebugView.h"

namespace
{
void InitializeRuntimeManager(void*)
{
    InitializeEnlightenRuntimeManager();
}

void CleanupRuntimeManager(void*)
{
    CleanupEnlightenRuntimeManager();
}
} // namespace

void RegisterGIServices()
{
    RegisterInitCleanupCallbacks(&InitializeRuntimeManager, &CleanupRuntimeManager, 0, nullptr);
    GIDebugView::RegisterInitCleanup();
}
