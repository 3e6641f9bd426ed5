#include "Game/Gameplay/Actors/UpgradeableShooter.h"

#include "Game/Shared/Items/ShopEntry.h"
#include "Platform/ManagedRuntime/ManagedException.h"

namespace game::gameplay
{
void UpgradeableShooter::Setup()
{
    AutoTurret::Setup();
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
    return AutoTurret::TryBurst(interval, DerozEngine::Vector3(point.x - 1.0f, point.y, point.z));
}
} // namespace game::gameplay
