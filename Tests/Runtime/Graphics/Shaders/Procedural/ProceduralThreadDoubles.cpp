// The platform, screen and script-runtime calls that the procedural library
// and the settings it reads make, for its ThreadSanitizer program, which
// holds none of those layers.
#include <cstdio>
#include <cstdlib>

#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"

// Cache files stay in the test's temporary folder: nothing to exclude.
bool SetExcludeFromBackup(const char*, bool)
{
    return true;
}

// No screen: the quality settings change no back buffer.
ScreenManager* GetScreenManagerPtr()
{
    return nullptr;
}

// No script calls the materials here, so none may raise.
void RaiseInvalidOperationException(const char* format, ...)
{
    std::fprintf(stderr, "A script exception was raised: %s\n", format);
    std::abort();
}

// No loading layer: the system's loading hooks are kept and never called.
namespace
{
PreloadManagerHooks gPreloadHooks{};
LoadOperationHooks gLoadHooks{};
ResourcesBindingsHooks gResourcesHooks{};
} // namespace

void SetPreloadManagerHooks(const PreloadManagerHooks& hooks)
{
    gPreloadHooks = hooks;
}

const PreloadManagerHooks& GetPreloadManagerHooks()
{
    return gPreloadHooks;
}

void SetLoadOperationHooks(const LoadOperationHooks& hooks)
{
    gLoadHooks = hooks;
}

const LoadOperationHooks& GetLoadOperationHooks()
{
    return gLoadHooks;
}

void SetResourcesBindingsHooks(const ResourcesBindingsHooks& hooks)
{
    gResourcesHooks = hooks;
}

const ResourcesBindingsHooks& GetResourcesBindingsHooks()
{
    return gResourcesHooks;
}
