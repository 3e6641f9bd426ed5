/*
 * Queues the object's return to the pool as soon as the engine starts it, passing the delay to the
 * pool manager instead of counting frames itself.
 */
#include "Game/Gameplay/Effects/TimedDespawn.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void TimedDespawn::DespawnLater()
{
    framework::PoolManager::Despawn(get_gameObject(), delay);
}

void TimedDespawn::RegisterMembers()
{
    // DespawnLater is bound under two names, so the engine's Start message and a call by name both
    // reach it.
    ManagedClassBuilder(TimedDespawn::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TimedDespawn, delay))
        .Method<&TimedDespawn::Construct>(".ctor")
        .Method<&TimedDespawn::DespawnLater>("Start")
        .Method<&TimedDespawn::DespawnLater>("DespawnLater");
}
} // namespace game::gameplay
