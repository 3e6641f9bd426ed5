#pragma once

// Resources.Load and Resources.LoadAll: look-ups in the resource manager's
// table by path, never in the file system. Registered before the runtime
// starts (RegisterAllInternalCalls).
void RegisterResourcesBindings();

// Installed by the layers above; unset entries are skipped.
struct ResourcesBindingsHooks
{
    // Before Resources.Load and LoadAll return: assets generated from the
    // loaded ones are finished.
    void (*finishGeneratedAssets)();
};
void SetResourcesBindingsHooks(const ResourcesBindingsHooks& hooks);
const ResourcesBindingsHooks& GetResourcesBindingsHooks();
