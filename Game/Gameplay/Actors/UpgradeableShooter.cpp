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

namespace game::gameplay
{
void UpgradeableShooter::RegisterMembers()
{
    ManagedClassBuilder(UpgradeableShooter::s_Class)
        .Parent(AutoTurret::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Method<&UpgradeableShooter::Construct>(".ctor")
        .Method<&UpgradeableShooter::Setup>("Setup", kGameOverride)
        .Method<&UpgradeableShooter::TryBurst>("TryBurst", kGameOverride)
        .Method<&UpgradeableShooter::ApplyUpgrade>("ApplyUpgrade", kGameOverride);
}
} // namespace game::gameplay
