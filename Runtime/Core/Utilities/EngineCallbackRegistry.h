#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/CallbackArray.h"

class RuntimeScene;
class GenericSlowGarbageCollector;

// Callback lists through which lower layers tell the rest of the engine about
// scene and device events without knowing who listens. Each list holds at most 64
// functions, called in registration order.
struct EngineCallbackRegistry
{
    // Called with a scene's handle before its objects and managers go away.
    CallbackArray<void (*)(int32_t sceneHandle)> beforeSceneUnload;
    // Called with the previous active scene (or null) and the new one.
    CallbackArray<void (*)(RuntimeScene* previous, RuntimeScene* active)> activeSceneChanged;
    // Called once the objects of the previous level are destroyed and its
    // scenes unloaded (a single-mode scene load).
    CallbackArray<void (*)()> didUnloadPreviousLevel;
    // Called first when the engine resets its per-level state after a level load.
    CallbackArray<void (*)()> afterLevelLoad;
    // Called by the unused-asset collector to mark what must stay loaded.
    CallbackArray<void (*)(GenericSlowGarbageCollector& collector)> collectUnusedAssetRoots;
    // Called with a graphics-device event (0 initialised, 1 shut down) and the
    // device type.
    CallbackArray<void (*)(int eventType, int deviceType)> deviceEvent;
    // Called right before the graphics device is created.
    CallbackArray<void (*)()> beforeGfxDeviceCreation;

    static EngineCallbackRegistry& Get();
};
