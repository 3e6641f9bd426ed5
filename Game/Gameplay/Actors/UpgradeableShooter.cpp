/*
 * Adds shop upgrades to the automatic turret by changing the fields it inherits: the spread flag,
 * the fire interval and the projectile prefab. Bursts still run in the base class, with a shifted
 * target point.
 */
#include "Game/Gameplay/Actors/UpgradeableShooter.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void UpgradeableShooter::Setup()
{
    AutoTurret::Setup();
    // Set after the base set-up, so it holds whatever that step leaves in the flag.
    targetingEnabled = true;
}

void UpgradeableShooter::ApplyUpgrade(ShopEntry* const upgrade)
{
    switch (NullCheck(upgrade)->get_UpgradeType())
    {
    case 3:
        spread = true;
        break;
    case 2:
        // Works on the current interval, so repeated upgrades compound: 1.0 becomes 0.75, then
        // 0.5625.
        fireInterval -= fireInterval * 0.25f;
        break;
    case 1:
        projectilePrefab = upgradedProjectilePrefab;
        break;
    default:
        break;
    }
}

bool UpgradeableShooter::TryBurst(const float interval, const DerozEngine::Vector3 point)
{
    // Only x moves: a target at (3, 2) is aimed at as (2, 2).
    return AutoTurret::TryBurst(interval, DerozEngine::Vector3(point.x - 1.0f, point.y, point.z));
}

void UpgradeableShooter::RegisterMembers()
{
    ManagedClassBuilder members(UpgradeableShooter::s_Class);
    members.Parent(AutoTurret::s_Class);
    members.Interface(IUpgradeTarget::s_Class);
    members.Method<&UpgradeableShooter::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, UpgradeableShooter, kGameOverride, Setup, TryBurst, ApplyUpgrade);
}
} // namespace game::gameplay
