#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

#include "Runtime/Objects/Registration/RegisterAllClasses.h"

ModuleLifecycleCallbacks& ModuleLifecycleCallbacks::Get()
{
    static ModuleLifecycleCallbacks callbacks;
    static bool registered = false;
    if (!registered)
    {
        // Set first: the modules' registration functions call Get themselves.
        registered = true;
        RegisterAllModules();
    }
    return callbacks;
}

void RunModuleInitializeCallbacks()
{
    ModuleLifecycleCallbacks::Get().initialize.Invoke();
}

void RunModuleCleanupCallbacks()
{
    ModuleLifecycleCallbacks::Get().cleanup.Invoke();
}
