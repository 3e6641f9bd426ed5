#pragma once

#include "Runtime/Core/Containers/CallbackArray.h"

// The modules' initialise and cleanup callbacks. A module's initialise
// callback creates its interface object and stores it in its registry slot
// (Runtime/Core/Modules); the cleanup callback deletes it and stores null.
struct ModuleLifecycleCallbacks
{
    using Callback = void (*)();

    CallbackArray<Callback> initialize;
    CallbackArray<Callback> cleanup;

    // The first call fills the lists from the generated module list
    // (RegisterAllModules).
    static ModuleLifecycleCallbacks& Get();
};

// Each list runs once per start-up, in registration order: the initialise
// list during engine initialisation, the cleanup list during engine cleanup.
void RunModuleInitializeCallbacks();
void RunModuleCleanupCallbacks();
