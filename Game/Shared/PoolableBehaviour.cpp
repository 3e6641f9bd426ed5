#include "Game/Shared/PoolableBehaviour.h"

#include "Managed/Engine/GameObject.h"

namespace game
{
// The hand-back and the spawn run through the tween runner's busy list and
// delayed calls; until the pool manager hands objects back, a despawned
// object is deactivated at once.
void PoolableBehaviour::Despawn(const float delay)
{
    (void)delay;
    DespawnNow();
}

void PoolableBehaviour::Spawned()
{
    get_gameObject()->SetActive(true);
    OnSpawned();
}

void PoolableBehaviour::DespawnNow()
{
    OnDespawned();
    get_gameObject()->SetActive(false);
}
} // namespace game
