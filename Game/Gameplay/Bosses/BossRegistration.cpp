/*
 * Creates the managed classes for the stage boss, its weapons and the variant shooter, and then
 * attaches their members in three groups. RegisterBossClasses runs in two phases, creation first
 * and members second, and returns false between them if any class is missing.
 */
#include "Game/Gameplay/Bosses/BossRegistration.h"

#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Gameplay/Actors/VariantShooter.h"
#include "Game/Gameplay/Bosses/BossGun.h"
#include "Game/Gameplay/Bosses/ClawArm.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/StageBoss.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
namespace
{
void RegisterStageBossMembers()
{
    StageBoss::RegisterMembers();
}

// The missile life step is grouped with the boss's weapons here, although it is a class of its
// own.
void RegisterWeaponMembers()
{
    BossGun::RegisterMembers();
    ClawArm::RegisterMembers();
    MissileLifeStep::RegisterMembers();
}

void RegisterShooterMembers()
{
    ShooterVariant::RegisterMembers();
    VariantShooter::RegisterMembers();
}
} // namespace

bool RegisterBossClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    ManagedClass* const boss = CreateGameScriptClass<StageBoss>(image, space, "StageBoss");
    ManagedClass* const gun = CreateGameScriptClass<BossGun>(image, space, "BossGun");
    ManagedClass* const claw = CreateGameScriptClass<ClawArm>(image, space, "ClawArm");
    ManagedClass* const lifeStep = CreateGameScriptClass<MissileLifeStep>(image, space, "MissileLifeStep");
    ManagedClass* const shooter = CreateGameScriptClass<VariantShooter>(image, space, "VariantShooter");
    ManagedClass* const look = CreateGameScriptClass<ShooterVariant>(image, space, "ShooterVariant");
    // Tested only after all six creations were attempted, so one refusal does not keep the others
    // from being created, but it leaves all six without members from this function.
    if (boss == nullptr || gun == nullptr || claw == nullptr || lifeStep == nullptr || shooter == nullptr ||
        look == nullptr)
        return false;
    // Members wait until every class exists because the classes refer to each other: BossGun, for
    // example, has a field of type StageBoss.
    RegisterStageBossMembers();
    RegisterWeaponMembers();
    RegisterShooterMembers();
    return true;
}
} // namespace game::gameplay
