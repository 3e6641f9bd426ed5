#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

namespace
{
// Set up by the first Get (its cleanup entry joins the table then); the block
// is destroyed by the cleanup pass and made again by the next Get.
StaticObjectHolder gModuleLifecycleHolder;
bool gModuleLifecycleHolderSetUp = false;
} // namespace

ModuleLifecycleCallbacks& ModuleLifecycleCallbacks::Get()
{
    if (!gModuleLifecycleHolderSetUp)
    {
        gModuleLifecycleHolderSetUp = true;
        SetupStaticObjectHolder<ModuleLifecycleCallbacks>(gModuleLifecycleHolder, nullptr, nullptr,
                                                          kStaticObjectCreateOnFirstUse, 0, MemoryLabel::Manager);
    }
    return *static_cast<ModuleLifecycleCallbacks*>(GetOrCreateStaticObject(gModuleLifecycleHolder));
}

void ModuleLifecycleCallbacks::EnsureInitialized()
{
    ModuleLifecycleCallbacks& callbacks = Get();
    if (callbacks.initialized)
        return;
    // Set first: registration functions and init functions may come back here.
    callbacks.initialized = true;
    RegisterAllModules();
    ExecuteInitializeCallbacks();
    callbacks.afterStaticInitialize.Invoke();
}

void RunModuleInitializeCallbacks()
{
    ModuleLifecycleCallbacks::EnsureInitialized();
    ModuleLifecycleCallbacks::Get().initialize.Invoke();
}

void RunModuleCleanupCallbacks()
{
    ModuleLifecycleCallbacks::EnsureInitialized();
    ModuleLifecycleCallbacks::Get().cleanup.Invoke();
}
