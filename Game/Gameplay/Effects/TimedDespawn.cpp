#include "Game/Gameplay/Effects/TimedDespawn.h"

#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Objects/GameObject.h"

namespace game::gameplay
{
void TimedDespawn::DespawnLater()
{
    framework::PoolManager::Despawn(get_gameObject(), delay);
}
} // namespace game::gameplay
