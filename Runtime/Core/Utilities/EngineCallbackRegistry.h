#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Logging/LogMessage.h"

class BaseRenderer;
class Camera;
class GenericSlowGarbageCollector;
class PostLoadQueue;
class RuntimeScene;
class CullResults;
struct CullingOutput;
struct CullingParameters;
struct ShadowCasterCullEntry;

// A list whose event takes no argument.
using EngineCallback = void (*)();
// Called with the visible renderers of one renderer type, their count and the
// camera that sees them.
using RendererTypeCallback = void (*)(BaseRenderer** renderers, int count, Camera& camera);

// The process-wide record of callback lists through which code reacts to an
// event owned by another subsystem without depending on it: 42 lists, each a
// CallbackArray of at most 64 functions, one list per event, at fixed indices.
//
// The owner of an event runs its list itself with CallbackArray::Invoke, which
// reads the count again before every call: a function added during a run is
// called in that run, and one that removes itself makes the entry moving into
// its slot miss the run. Lists change only on the main thread.
//
// The record lives in static storage, starts empty and is never cleared: a
// registrant removes its functions when its module or manager goes away.
// The lists named reservedNN belong to events that no subsystem here
// registers into; they keep their index.
struct EngineCallbackRegistry
{
    static constexpr int kListCount = 42;
    static constexpr int kRendererTypeCount = 11;

    // 0: run by serialized data; nothing registers.
    CallbackArray<EngineCallback> reserved00;
    // 1: script-derived data is dropped before the scripts reload (audio's
    // script buffers, animation's script bindings, the cloud services); a
    // player never reloads its scripts, so nothing runs it.
    CallbackArray<EngineCallback> beforeScriptReload;
    // 2: called with a scene's handle before its objects and managers go away.
    CallbackArray<void (*)(int32_t sceneHandle)> beforeSceneUnload;
    // 3: run by a level unload after the unloaded level's objects were destroyed.
    CallbackArray<EngineCallback> didUnloadPreviousLevel;
    // 4: run by serialized data (scene loading); nothing registers.
    CallbackArray<EngineCallback> reserved04;
    // 5, 6: a scene load's objects are about to get (5) or have had (6) their
    // after-load set-up; called with the scene's handle, the queue holding
    // them and the load mode.
    CallbackArray<void (*)(int32_t sceneHandle, PostLoadQueue& queue, int loadMode)> beforeSceneAwake;
    CallbackArray<void (*)(int32_t sceneHandle, PostLoadQueue& queue, int loadMode)> afterSceneAwake;
    // 7: called by the unused-asset collector to mark what must stay loaded.
    CallbackArray<void (*)(GenericSlowGarbageCollector& collector)> collectUnusedAssetRoots;
    // 8: a scene load operation has completed.
    CallbackArray<EngineCallback> afterLevelLoad;
    // 9: neither run nor registered into.
    CallbackArray<EngineCallback> reserved09;
    // 10: the engine's start-up without graphics has finished.
    CallbackArray<EngineCallback> afterEngineInitialized;
    // 11: right before the graphics device is created.
    CallbackArray<EngineCallback> beforeGfxDeviceCreation;
    // 12: at the end of the engine's graphics initialisation.
    CallbackArray<EngineCallback> afterGraphicsInitialized;
    // 13: first thing when the engine shuts down.
    CallbackArray<EngineCallback> beforeShutdown;
    // 14: the engine's cleanup is about to destroy every object.
    CallbackArray<EngineCallback> beforeObjectCleanup;
    // 15: a light's shadow casters were culled, before its shadow map job
    // collects them; called with the light's caster lists and the camera's
    // scene culling results (null without them).
    CallbackArray<void (*)(const ShadowCasterCullEntry& casters, const CullResults* sceneResults)>
        beforeShadowCasterCollection;
    // 16 to 18: neither run nor registered into.
    CallbackArray<EngineCallback> reserved16;
    CallbackArray<EngineCallback> reserved17;
    CallbackArray<EngineCallback> reserved18;
    // 19: the audio configuration changed.
    CallbackArray<EngineCallback> audioConfigurationChanged;
    // 20: the engine enters (true) or leaves (false) the pause state.
    CallbackArray<void (*)(bool paused)> pauseChanged;
    // 21: the engine's cleanup has deleted the objects that are neither
    // game managers nor kept.
    CallbackArray<EngineCallback> objectCleanup;
    // 22, 23: neither run nor registered into.
    CallbackArray<EngineCallback> reserved22;
    CallbackArray<EngineCallback> reserved23;
    // 24: play mode is left.
    CallbackArray<EngineCallback> exitPlayMode;
    // 25: a camera starts a render, before "OnPreRender" is sent.
    CallbackArray<void (*)(Camera& camera)> cameraRenderBegin;
    // 26: a camera renders outside the frame's camera pass (scripted and
    // replacement renders).
    CallbackArray<void (*)(Camera& camera)> standaloneCameraRender;
    // 27: the scene cull of a camera or of a shadow-casting light finished.
    CallbackArray<void (*)(CullingOutput& output, const CullingParameters& parameters)> sceneCullFinished;
    // 28 + t: the visible renderers of renderer type t were collected, by a
    // camera's cull or as a shadow map's casters.
    CallbackArray<RendererTypeCallback> rendererTypeVisible[kRendererTypeCount];
    // 39: every logged message, in registration order.
    CallbackArray<LogCallback> logCallbacks;
    // 40: called with the previous active scene (or null) and the new one.
    CallbackArray<void (*)(RuntimeScene* previous, RuntimeScene* active)> activeSceneChanged;
    // 41: a graphics-device event (0 initialised, 1 shut down) and the device type.
    CallbackArray<void (*)(int eventType, int deviceType)> deviceEvent;

    static EngineCallbackRegistry& Get();

    // Empties every list. Only for tests, whose registrants outlive nothing.
    static void ResetForTests();
};

// Every list has the same layout whatever its signature, so that the lists
// sit at their fixed indices.
constexpr size_t kEngineCallbackListSize = sizeof(CallbackArray<EngineCallback>);
static_assert(sizeof(EngineCallbackRegistry) == EngineCallbackRegistry::kListCount * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeScriptReload) == 1 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeSceneUnload) == 2 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeSceneAwake) == 5 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, afterSceneAwake) == 6 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, collectUnusedAssetRoots) == 7 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, afterLevelLoad) == 8 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, afterEngineInitialized) == 10 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeGfxDeviceCreation) == 11 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeObjectCleanup) == 14 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, beforeShadowCasterCollection) == 15 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, pauseChanged) == 20 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, objectCleanup) == 21 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, exitPlayMode) == 24 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, cameraRenderBegin) == 25 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, rendererTypeVisible) == 28 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, logCallbacks) == 39 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, activeSceneChanged) == 40 * kEngineCallbackListSize);
static_assert(offsetof(EngineCallbackRegistry, deviceEvent) == 41 * kEngineCallbackListSize);
