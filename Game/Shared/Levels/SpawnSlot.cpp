/*
 * Spawns an enemy copy from a definition, keeps the object, and later destroys it, signals it or
 * hides it for a while. For a tracked definition the control runs from Spawn to Hide to Show
 * through delayed calls of the tween runner. The object can be destroyed between these steps, so
 * each later step tests the instance first.
 */
#include "Game/Shared/Levels/SpawnSlot.h"

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
namespace
{
constexpr float kHideDelay = 0.01f;
constexpr float kHiddenSeconds = 2.5f;
} // namespace

DerozEngine::GameObject* SpawnSlot::Spawn(const int32_t variant, const DerozEngine::Vector3 position)
{
    instance = SpawnEnemyCopy(definition, variant, position);
    // MethodAction takes the method by name, so the string has to match a method registered below.
    if (definition->get_Tracked())
        RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(this, "Hide"), nullptr, kHideDelay);
    return instance;
}

void SpawnSlot::DestroyInstance()
{
    if (DerozEngine::Object::op_Implicit(instance))
        DerozEngine::Object::Destroy(instance);
}

void SpawnSlot::Signal(const bool flag)
{
    if (!DerozEngine::Object::op_Implicit(instance))
        return;
    IGroupSignalReceiver* const receiver = DerozEngine::StrictCast<IGroupSignalReceiver>(
        instance->GetComponent(DerozEngine::SystemTypeOf<IGroupSignalReceiver>()));
    if (receiver != nullptr)
        receiver->OnGroupSignal(flag);
}

void SpawnSlot::Hide()
{
    if (!DerozEngine::Object::op_Implicit(instance))
        return;
    instance->SetActive(false);
    // Counted from the spawn, a tracked enemy disappears after about 0.01 s and is back after
    // about 2.51 s.
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(this, "Show"), nullptr, kHiddenSeconds);
}

void SpawnSlot::Show()
{
    if (DerozEngine::Object::op_Implicit(instance))
        instance->SetActive(true);
}

void SpawnSlot::RegisterMembers()
{
    ManagedClassBuilder members(SpawnSlot::s_Class);
    DEROZ_FIELDS(members, SpawnSlot, definition, instance);
    members.Method<&SpawnSlot::Construct>(".ctor");
    DEROZ_METHODS(members, SpawnSlot, get_Definition, get_Instance, set_Instance, DestroyInstance, Spawn, Signal, Hide,
                  Show);
}
} // namespace game::gameplay
