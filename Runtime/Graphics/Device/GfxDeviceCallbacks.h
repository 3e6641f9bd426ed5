#pragma once

#include "Runtime/Core/Containers/CallbackArray.h"

// The graphics layer's fixed callback lists, filled by the layers above it at their
// start-up and run by the device when it reloads its resources after losing its context.
struct GfxDeviceCallbacks
{
    using Callback = void (*)();

    // Before the reload: whatever holds device objects (cached text meshes, canvas
    // batches, one-frame renderers) lets them go.
    CallbackArray<Callback> releaseResources;
    // After the reload: resources rebuilt from engine data (dynamic font atlases).
    CallbackArray<Callback> recreateResources;

    static GfxDeviceCallbacks& Get();
};
