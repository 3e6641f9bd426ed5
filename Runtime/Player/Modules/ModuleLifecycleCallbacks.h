#pragma once

#include "Runtime/Core/Containers/CallbackArray.h"

// The modules' life-cycle callback lists, one block created on first use. A
// module's initialise callback creates its interface object and stores it in
// its registry slot (Runtime/Core/Modules); the cleanup callback deletes it
// and stores null. Modules register from their registration functions
// (RegisterAllModules), which EnsureInitialized calls once per block.
struct ModuleLifecycleCallbacks
{
    using Callback = void (*)();

    // Run by engine initialisation.
    CallbackArray<Callback> initialize;
    // Kept for the modules' registration, which puts a callback that does
    // nothing here; neither start-up nor cleanup runs this list.
    CallbackArray<Callback> postInitialize;
    // Run by engine cleanup.
    CallbackArray<Callback> cleanup;
    // Run by EnsureInitialized once the static init pass is done.
    CallbackArray<Callback> afterStaticInitialize;
    bool initialized = false;

    static ModuleLifecycleCallbacks& Get();
    // Once per block: the modules' registration functions, the init pass of
    // the init/cleanup table, then the afterStaticInitialize list.
    static void EnsureInitialized();
};

// Each list runs once per start-up, in registration order: the initialise
// list during engine initialisation, the cleanup list during engine cleanup.
void RunModuleInitializeCallbacks();
void RunModuleCleanupCallbacks();
