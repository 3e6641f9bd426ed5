#pragma once

// Resources.Load and Resources.LoadAll: look-ups in the resource manager's
// table by path, never in the file system. Registered before the runtime
// starts (RegisterAllInternalCalls).
void RegisterResourcesBindings();
