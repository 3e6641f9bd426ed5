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
    RequireAlive(framework::TweenRunner::Instance)->DelayedCall(MethodAction(this, "Show"), nullptr, kHiddenSeconds);
}

void SpawnSlot::Show()
{
    if (DerozEngine::Object::op_Implicit(instance))
        instance->SetActive(true);
}
} // namespace game::gameplay

namespace game::gameplay
{
void SpawnSlot::RegisterMembers()
{
    ManagedClassBuilder(SpawnSlot::s_Class)
        .Field(DEROZ_FIELD(SpawnSlot, definition))
        .Field(DEROZ_FIELD(SpawnSlot, instance))
        .Method<&SpawnSlot::Construct>(".ctor")
        .Method<&SpawnSlot::get_Definition>("get_Definition")
        .Method<&SpawnSlot::get_Instance>("get_Instance")
        .Method<&SpawnSlot::set_Instance>("set_Instance")
        .Method<&SpawnSlot::DestroyInstance>("DestroyInstance")
        .Method<&SpawnSlot::Spawn>("Spawn")
        .Method<&SpawnSlot::Signal>("Signal")
        .Method<&SpawnSlot::Hide>("Hide")
        .Method<&SpawnSlot::Show>("Show");
}
} // namespace game::gameplay
