/*
 * Clears away the old level before a scene's objects are registered, and resets engine state after
 * they are awake. The unload first gathers instance IDs, then destroys by ID, unloads scenes and
 * tells its listeners. The reset is a fixed sequence of callbacks, hooks and managers that passes
 * over an unset hook or an absent manager. The hooks live in one global struct shared by the
 * setter, the getter and the reset.
 */
#include "Runtime/Player/Levels/LevelTransition.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/ComponentClassIDs.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{

// The delayed calls that wait for a level load.
constexpr int kDelayedCallAfterLevelLoad = 16;

LevelTransitionHooks gLevelTransitionHooks{};

void AppendLevelGameObject(Object* object, void* userData)
{
    if (!object->IsDerivedFromClass(ClassIDs::kGameObject) || object->IsPersistent() ||
        (object->GetHideFlags() & kHideFlagKeptAcrossLevelLoad) != 0)
        return;
    static_cast<dynamic_array<int32_t>*>(userData)->push_back(object->GetInstanceID());
}

} // namespace

// Appends to out without clearing it first.
void CollectLevelGameObjects(dynamic_array<int32_t>& out)
{
    Object::VisitLoadedObjects(&AppendLevelGameObject, &out);
}

void UnloadPreviousLevel()
{
    const uint64_t start = GetMachAbsoluteTime();

    // The IDs are gathered before anything is destroyed, so no object goes away in the middle of
    // the visit.
    dynamic_array<int32_t> gameObjects(MemoryLabel::TempAlloc);
    CollectLevelGameObjects(gameObjects);

    // Destroying a root takes its children, and destruction callbacks may
    // destroy more: every object is looked up again before it is destroyed.
    for (const int32_t instanceID : gameObjects)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        const Transform* transform = static_cast<Transform*>(static_cast<Deroz::GameObject*>(object)->QueryTransform());
        // A game object without a transform counts as a root. A child is passed over here, as it
        // normally goes with its parent.
        if (transform == nullptr || transform->GetParent() == nullptr)
            DestroyObjectWithChecks(object, false);
    }
    // Takes what the first pass left: a child whose parent is kept or persistent is in the list
    // but is no root.
    for (const int32_t instanceID : gameObjects)
        DestroyObjectWithChecks(Object::IDToPointer(instanceID), false);

    if (RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr())
        manager->UnloadAllScenes();
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();

    const uint64_t elapsed = MachTicksToNanoseconds(GetMachAbsoluteTime() - start);
    // Nanoseconds to seconds to milliseconds: 2500000 ns prints as 2.500000.
    ConsolePrintf("UnloadTime: %f ms\n", static_cast<double>(elapsed) * 0.000000001 * 1000.0);
}

void ResetAfterLevelLoad()
{
    const LevelTransitionHooks& hooks = gLevelTransitionHooks;
    EngineCallbackRegistry::Get().afterLevelLoad.Invoke();
    if (hooks.releaseUnusedTemporaryRenderTextures != nullptr)
        hooks.releaseUnusedTemporaryRenderTextures();
    if (hooks.invalidateGraphicsState != nullptr)
        hooks.invalidateGraphicsState();
    ClearOnceLoggedMessages();
    if (hooks.collectManagedGarbage != nullptr)
        hooks.collectManagedGarbage();
    if (hooks.updateAllRenderers != nullptr)
        hooks.updateAllRenderers();
    if (Object* physics = GetGameManagerIfExists(kPhysicsManager))
        physics->PostLoadSetup(0);
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(kDelayedCallAfterLevelLoad);
    if (hooks.applyQualitySettings != nullptr)
        hooks.applyQualitySettings(-1, false);
}

void SetLevelTransitionHooks(const LevelTransitionHooks& hooks)
{
    // Replaces the whole set: a member left null here also removes the hook installed before it.
    gLevelTransitionHooks = hooks;
}

const LevelTransitionHooks& GetLevelTransitionHooks()
{
    // Refers to the live struct, so a later SetLevelTransitionHooks shows through a reference
    // already held.
    return gLevelTransitionHooks;
}
