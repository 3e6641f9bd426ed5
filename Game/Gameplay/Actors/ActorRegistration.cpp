/*
 * Makes twenty gameplay script classes known to a managed image in two passes. The first pass
 * creates the class objects and stops at a refusal; the second has each class describe its fields
 * and methods. No members are registered until all twenty classes exist, so a false result means
 * that the second pass never began.
 */
#include "Game/Gameplay/Actors/ActorRegistration.h"

#include "Game/Gameplay/Actors/AutoTurret.h"
#include "Game/Gameplay/Actors/ChargerEnemy.h"
#include "Game/Gameplay/Actors/DamageZone.h"
#include "Game/Gameplay/Actors/InvulnerabilityPowerUp.h"
#include "Game/Gameplay/Actors/PlayerHitbox.h"
#include "Game/Gameplay/Actors/UpgradeableShooter.h"
#include "Game/Gameplay/Bosses/BossDefinition.h"
#include "Game/Gameplay/Bosses/ContactDamage.h"
#include "Game/Gameplay/Bosses/LoopingSound.h"
#include "Game/Gameplay/Bosses/MineLauncher.h"
#include "Game/Gameplay/Bosses/MissilePod.h"
#include "Game/Gameplay/Bosses/PowerCapsule.h"
#include "Game/Gameplay/Bosses/TimedMine.h"
#include "Game/Gameplay/Bosses/TwinMuzzleTurret.h"
#include "Game/Gameplay/Levels/PlainDefinition.h"
#include "Game/Gameplay/Levels/SpawnGroupSet.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"

namespace game::gameplay
{
namespace
{

} // namespace

// Call it once the parent classes these types name are in place: ChargerEnemy, for example, reads
// ArmedActor's class while registering, and that class is not created here. On failure the classes
// already created stay in the image, since nothing here takes them back.
bool RegisterActorClasses(ManagedImage* const image)
{
    // One namespace serves all twenty classes, so the name given on each line is what tells them
    // apart.
    const char* const space = kGameplayNamespace;
    ManagedClass* const groupSet = CreateGameScriptClass<SpawnGroupSet>(image, space, "SpawnGroupSet");
    ManagedClass* const plain = CreateGameScriptClass<PlainDefinition>(image, space, "PlainDefinition");
    ManagedClass* const turret = CreateGameScriptClass<AutoTurret>(image, space, "AutoTurret");
    // TurretShot is a plain helper object rather than a component, yet it needs a managed class
    // too: AutoTurret allocates it on the managed heap and schedules its Run method by name.
    ManagedClass* const shot = CreateGameScriptClass<TurretShot>(image, space, "TurretShot");
    ManagedClass* const shooter = CreateGameScriptClass<UpgradeableShooter>(image, space, "UpgradeableShooter");
    ManagedClass* const zone = CreateGameScriptClass<DamageZone>(image, space, "DamageZone");
    ManagedClass* const powerUp = CreateGameScriptClass<InvulnerabilityPowerUp>(image, space, "InvulnerabilityPowerUp");
    ManagedClass* const charger = CreateGameScriptClass<ChargerEnemy>(image, space, "ChargerEnemy");
    ManagedClass* const capsule = CreateGameScriptClass<PowerCapsule>(image, space, "PowerCapsule");
    ManagedClass* const bossDefinition = CreateGameScriptClass<BossDefinition>(image, space, "BossDefinition");
    ManagedClass* const mine = CreateGameScriptClass<TimedMine>(image, space, "TimedMine");
    ManagedClass* const launcher = CreateGameScriptClass<MineLauncher>(image, space, "MineLauncher");
    ManagedClass* const mineThrow = CreateGameScriptClass<MineThrow>(image, space, "MineThrow");
    // The returned pointers serve only for this check; the registration below goes through each
    // type's own static class. All thirteen creations are tried before the test, so one refusal
    // does not keep the others in this group from being created, but it does keep the next seven
    // from being tried.
    if (groupSet == nullptr || plain == nullptr || turret == nullptr || shot == nullptr || shooter == nullptr ||
        zone == nullptr || powerUp == nullptr || charger == nullptr || capsule == nullptr ||
        bossDefinition == nullptr || mine == nullptr || launcher == nullptr || mineThrow == nullptr)
        return false;
    ManagedClass* const contact = CreateGameScriptClass<ContactDamage>(image, space, "ContactDamage");
    ManagedClass* const looping = CreateGameScriptClass<LoopingSound>(image, space, "LoopingSound");
    ManagedClass* const pod = CreateGameScriptClass<MissilePod>(image, space, "MissilePod");
    ManagedClass* const podLaunch = CreateGameScriptClass<PodLaunch>(image, space, "PodLaunch");
    ManagedClass* const twin = CreateGameScriptClass<TwinMuzzleTurret>(image, space, "TwinMuzzleTurret");
    ManagedClass* const twinShot = CreateGameScriptClass<TwinSecondShot>(image, space, "TwinSecondShot");
    ManagedClass* const hitbox = CreateGameScriptClass<PlayerHitbox>(image, space, "PlayerHitbox");
    // A refusal here leaves the first thirteen classes created but without members, because
    // registration has not started yet.
    if (contact == nullptr || looping == nullptr || pod == nullptr || podLaunch == nullptr || twin == nullptr ||
        twinShot == nullptr || hitbox == nullptr)
        return false;

    // Each call fills in a class created above, so a type added to this list also needs its
    // creation line and its place in one of the null checks. Without the check, a refused class
    // would reach its member registration as null.
    SpawnGroupSet::RegisterMembers();
    PlainDefinition::RegisterMembers();
    AutoTurret::RegisterMembers();
    TurretShot::RegisterMembers();
    UpgradeableShooter::RegisterMembers();
    DamageZone::RegisterMembers();
    InvulnerabilityPowerUp::RegisterMembers();
    ChargerEnemy::RegisterMembers();
    PowerCapsule::RegisterMembers();
    BossDefinition::RegisterMembers();
    TimedMine::RegisterMembers();
    MineLauncher::RegisterMembers();
    MineThrow::RegisterMembers();
    ContactDamage::RegisterMembers();
    // The order here differs from the creation order, which does no harm to references among these
    // types: all twenty class objects exist by now.
    PlayerHitbox::RegisterMembers();
    LoopingSound::RegisterMembers();
    MissilePod::RegisterMembers();
    PodLaunch::RegisterMembers();
    TwinMuzzleTurret::RegisterMembers();
    TwinSecondShot::RegisterMembers();
    return true;
}
} // namespace game::gameplay
