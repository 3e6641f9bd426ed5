/*
 * Replaces one launched shot with a row of pooled child projectiles. Construct sets the count and
 * the spacing; Launch starts each child with the parent's team and shooter and an aim shifted by
 * its index, then returns the parent to the pool.
 */
#include "Game/Gameplay/Swarm/SpreadShot.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
using DerozEngine::Vector3;
using framework::PoolManager;

void SpreadShot::Construct()
{
    Bullet::Construct();
    childCount = 4;
    spreadStep = 0.4f;
}

void SpreadShot::Launch(const int32_t shotTeam, const float x, const float y)
{
    team = shotTeam;
    active = true;
    const Vector3 position = get_transform()->get_position();
    const int32_t half = childCount / 2;
    // With four children i runs from -2 to 1, so the x shifts are -1, -0.5, 0 and 0.5 and the y
    // shifts 0.8, 0.4, 0 and -0.4. The child at i = 0 keeps the exact aim.
    for (int32_t i = -half; i <= half - 1; ++i)
    {
        DerozEngine::GameObject* const child =
            PoolManager::SpawnAt(childPrefab, position, DerozEngine::Quaternion::get_identity());
        Projectile* const shot = NullCheck(NullCheck(child)->GetComponent<Projectile>());
        // Set before Launch, so the child already has its shooter when its own launch code runs.
        shot->shooter = shooter;
        shot->Launch(shotTeam, x + 0.5f * static_cast<float>(i), y - spreadStep * static_cast<float>(i));
    }
    PoolManager::Despawn(get_gameObject(), 0.0f);
}

void SpreadShot::RegisterMembers()
{
    ManagedClassBuilder members(SpreadShot::s_Class);
    members.Parent(Bullet::s_Class);
    DEROZ_FIELDS(members, SpreadShot, childCount, spreadStep, childPrefab);
    members.Method<&SpreadShot::Construct>(".ctor");
    members.Method<&SpreadShot::Launch>("Launch", kGameOverride);
}
} // namespace game::gameplay
