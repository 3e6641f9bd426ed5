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
constexpr uint16_t kTurretSlot = kMethodAttributePublic | kMethodAttributeVirtual | kGameNewSlotFlag;
constexpr uint16_t kTurretOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kActorRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

void RegisterTurretMembers(ManagedClass* const turret, ManagedClass* const shot, ManagedClass* const shooter)
{
    ManagedClassBuilder(turret)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(AutoTurret, aimLine), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, animator), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, tripleBurst))
        .Field(DEROZ_FIELD(AutoTurret, burstCount))
        .Field(DEROZ_FIELD(AutoTurret, target), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, targetActor), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, hasTarget), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, burstTimer), kActorRunTime)
        .Field(DEROZ_FIELD(AutoTurret, fireInterval))
        .Field(DEROZ_FIELD(AutoTurret, jitterScale))
        .Field(DEROZ_FIELD(AutoTurret, aimJitter))
        .Field(DEROZ_FIELD(AutoTurret, targetingEnabled))
        .Field(DEROZ_FIELD(AutoTurret, projectilePrefab))
        .Field(DEROZ_FIELD(AutoTurret, muzzleFlashPrefab))
        .Field(DEROZ_FIELD(AutoTurret, barrel))
        .Field(DEROZ_FIELD(AutoTurret, muzzle))
        .Field(DEROZ_FIELD(AutoTurret, lineOrigin))
        .Field(DEROZ_FIELD(AutoTurret, turnRate))
        .Field(DEROZ_FIELD(AutoTurret, team))
        .Field(DEROZ_FIELD(AutoTurret, damageBonus))
        .Field(DEROZ_FIELD(AutoTurret, speedBonus))
        .Field(DEROZ_FIELD(AutoTurret, spread))
        .Field(DEROZ_FIELD(AutoTurret, upgradedProjectilePrefab))
        .Method<&AutoTurret::Construct>(".ctor")
        .Method<&AutoTurret::Setup>("Setup", kTurretSlot)
        .Method<&AutoTurret::Tick>("Tick", kTurretSlot)
        .Method<&AutoTurret::AimAndFire>("AimAndFire", kTurretSlot)
        .Method<&AutoTurret::SetupAimLine>("SetupAimLine", kTurretSlot)
        .Method<&AutoTurret::FindTarget>("FindTarget", kTurretSlot)
        .Method<&AutoTurret::TryBurst>("TryBurst", kTurretSlot)
        .Method<&AutoTurret::DrawAimLine>("DrawAimLine", kTurretSlot)
        .Method<&AutoTurret::HideAimLine>("HideAimLine", kTurretSlot)
        .Method<&AutoTurret::get_Team>("get_Team")
        .Method<&AutoTurret::set_Team>("set_Team")
        .Method<&AutoTurret::FireShot>("FireShot")
        // Engine messages reach the virtual steps.
        .Method<&AutoTurret::Setup>("Start")
        .Method<&AutoTurret::Tick>("Update");
    ManagedClassBuilder(shot)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(TurretShot, point))
        .Field(DEROZ_FIELD(TurretShot, turret))
        .Method<&TurretShot::Run>("Run");
    ManagedClassBuilder(shooter)
        .Parent(turret)
        .Interface(IUpgradeTarget::s_Class)
        .Method<&UpgradeableShooter::Construct>(".ctor")
        .Method<&UpgradeableShooter::Setup>("Setup", kTurretOverride)
        .Method<&UpgradeableShooter::TryBurst>("TryBurst", kTurretOverride)
        .Method<&UpgradeableShooter::ApplyUpgrade>("ApplyUpgrade", kTurretOverride);
}
} // namespace

bool RegisterActorClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    ManagedClass* const groupSet = CreateGameScriptClass<SpawnGroupSet>(image, space, "SpawnGroupSet");
    ManagedClass* const plain = CreateGameScriptClass<PlainDefinition>(image, space, "PlainDefinition");
    ManagedClass* const turret = CreateGameScriptClass<AutoTurret>(image, space, "AutoTurret");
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
    if (contact == nullptr || looping == nullptr || pod == nullptr || podLaunch == nullptr || twin == nullptr ||
        twinShot == nullptr || hitbox == nullptr)
        return false;

    ManagedClassBuilder(groupSet)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(SpawnGroupSet, slots))
        .Field(DEROZ_FIELD(SpawnGroupSet, lastSpawnTime))
        .Field(DEROZ_FIELD(SpawnGroupSet, paused))
        .Method<&SpawnGroupSet::Construct>(".ctor")
        .Method<&SpawnGroupSet::TrySpawnAll>("TrySpawnAll")
        .Method<&SpawnGroupSet::DestroyAll>("DestroyAll")
        .Method<&SpawnGroupSet::SignalAll>("SignalAll")
        .Method<&SpawnGroupSet::get_LastSpawnTime>("get_LastSpawnTime")
        .Method<&SpawnGroupSet::set_LastSpawnTime>("set_LastSpawnTime")
        .Method<&SpawnGroupSet::get_Paused>("get_Paused")
        .Method<&SpawnGroupSet::set_Paused>("set_Paused");
    ManagedClassBuilder(plain)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(PlainDefinition, number))
        .Field(DEROZ_FIELD(PlainDefinition, reference))
        .Field(DEROZ_FIELD(PlainDefinition, valueA))
        .Field(DEROZ_FIELD(PlainDefinition, valueB))
        .Field(DEROZ_FIELD(PlainDefinition, valueC))
        .Method<&PlainDefinition::get_Name>("get_Name")
        .Method<&PlainDefinition::get_Number>("get_Number")
        .Method<&PlainDefinition::get_Reference>("get_Reference")
        .Method<&PlainDefinition::get_ValueA>("get_ValueA")
        .Method<&PlainDefinition::get_ValueB>("get_ValueB")
        .Method<&PlainDefinition::get_ValueC>("get_ValueC");
    RegisterTurretMembers(turret, shot, shooter);
    ManagedClassBuilder(zone)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(DamageZone, zoneEnabled))
        .Field(DEROZ_FIELD(DamageZone, zoneDamage))
        .Field(DEROZ_FIELD(DamageZone, coolingDown), kActorRunTime)
        .Field(DEROZ_FIELD(DamageZone, cooldown))
        .Method<&DamageZone::Construct>(".ctor")
        .Method<&DamageZone::get_Enabled>("get_Enabled")
        .Method<&DamageZone::set_Enabled>("set_Enabled")
        .Method<&DamageZone::get_Damage>("get_Damage")
        .Method<&DamageZone::set_Damage>("set_Damage")
        .Method<&DamageZone::EndCooldown>("EndCooldown")
        .Method<&DamageZone::Hurt>("Hurt")
        .Method<&DamageZone::OnTriggerEnter2D>("OnTriggerEnter2D");
    ManagedClassBuilder(powerUp)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Field(DEROZ_FIELD(InvulnerabilityPowerUp, duration))
        .Field(DEROZ_FIELD(InvulnerabilityPowerUp, clips))
        .Field(DEROZ_FIELD(InvulnerabilityPowerUp, sound), kActorRunTime)
        .Method<&InvulnerabilityPowerUp::Construct>(".ctor")
        .Method<&InvulnerabilityPowerUp::Begin>("Start")
        .Method<&InvulnerabilityPowerUp::Activate>("Activate")
        .Method<&InvulnerabilityPowerUp::EndInvulnerability>("EndInvulnerability")
        .Method<&InvulnerabilityPowerUp::ApplyUpgrade>("ApplyUpgrade", kTurretOverride);
    ManagedClassBuilder(charger)
        .Parent(ArmedActor::s_Class)
        .Field(DEROZ_FIELD(ChargerEnemy, paused), kActorRunTime)
        .Field(DEROZ_FIELD(ChargerEnemy, chargeDistance), kActorRunTime)
        .Field(DEROZ_FIELD(ChargerEnemy, pausedSpeed), kActorRunTime)
        .Field(DEROZ_FIELD(ChargerEnemy, pausedTurnRate), kActorRunTime)
        .Method<&ChargerEnemy::Construct>(".ctor")
        .Method<&ChargerEnemy::Begin>("Begin", kTurretOverride)
        .Method<&ChargerEnemy::Move>("Move", kTurretOverride)
        .Method<&ChargerEnemy::TakeDamage>("TakeDamage", kTurretOverride)
        .Method<&ChargerEnemy::OnArmedTick>("OnArmedTick", kTurretOverride)
        .Method<&ChargerEnemy::OnTriggerEnter2D>("OnTriggerEnter2D", kTurretOverride)
        .Method<&ChargerEnemy::PickChargeTarget>("PickChargeTarget")
        .Method<&ChargerEnemy::Pause>("Pause")
        .Method<&ChargerEnemy::EndPause>("EndPause")
        .Method<&ChargerEnemy::PlaySound>("PlaySound");
    ManagedClassBuilder(capsule)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(PowerCapsule, spinSpeed), kActorRunTime)
        .Method<&PowerCapsule::Construct>(".ctor")
        .Method<&PowerCapsule::Begin>("Begin", kTurretOverride)
        .Method<&PowerCapsule::Tick>("Tick", kTurretOverride)
        .Method<&PowerCapsule::OnTriggerEnter2D>("OnTriggerEnter2D", kTurretOverride)
        .Method<&PowerCapsule::Spin>("Spin");
    ManagedClassBuilder(bossDefinition)
        .Parent(EnemyDefinition::s_Class)
        .Field(DEROZ_FIELD(BossDefinition, bossVariant))
        .Method<&BossDefinition::Construct>(".ctor")
        .Method<&BossDefinition::get_BossVariant>("get_BossVariant");
    ManagedClassBuilder(mine)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TimedMine, armed))
        .Field(DEROZ_FIELD(TimedMine, damage))
        .Field(DEROZ_FIELD(TimedMine, fuse))
        .Field(DEROZ_FIELD(TimedMine, explosionPrefab))
        .Method<&TimedMine::Construct>(".ctor")
        .Method<&TimedMine::Arm>("Arm")
        .Method<&TimedMine::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&TimedMine::TouchPlayer>("TouchPlayer")
        .Method<&TimedMine::TouchObject>("TouchObject")
        .Method<&TimedMine::Explode>("Explode");
    ManagedClassBuilder(launcher)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(MineLauncher, minePrefab))
        .Field(DEROZ_FIELD(MineLauncher, mineDamage))
        .Field(DEROZ_FIELD(MineLauncher, launchPoint), kActorRunTime)
        .Method<&MineLauncher::Construct>(".ctor")
        .Method<&MineLauncher::Setup>("Start")
        .Method<&MineLauncher::Launch>("Launch")
        .Method<&MineLauncher::Throw>("Throw");
    ManagedClassBuilder(mineThrow)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(MineThrow, launcher))
        .Field(DEROZ_FIELD(MineThrow, owner))
        .Field(DEROZ_FIELD(MineThrow, index))
        .Field(DEROZ_FIELD(MineThrow, mine))
        .Method<&MineThrow::Run>("Run")
        .Method<&MineThrow::ArmMine>("ArmMine");
    ManagedClassBuilder(contact)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ContactDamage, armed))
        .Field(DEROZ_FIELD(ContactDamage, contactDamage))
        .Method<&ContactDamage::Construct>(".ctor")
        .Method<&ContactDamage::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&ContactDamage::Hurt>("Hurt")
        .Method<&ContactDamage::Rearm>("Rearm");
    ManagedClassBuilder(hitbox)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Field(DEROZ_FIELD(PlayerHitbox, character), kActorRunTime)
        .Method<&PlayerHitbox::Setup>("Awake")
        .Method<&PlayerHitbox::TakeDamage>("TakeDamage", kTurretSlot)
        .Method<&PlayerHitbox::WouldSurvive>("WouldSurvive", kTurretSlot)
        .Method<&PlayerHitbox::IsFalse>("IsFalse", kTurretSlot);
    ManagedClassBuilder(looping)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LoopingSound, edgeClip))
        .Field(DEROZ_FIELD(LoopingSound, loopClip))
        .Field(DEROZ_FIELD(LoopingSound, sound), kActorRunTime)
        .Method<&LoopingSound::Setup>("Start")
        .Method<&LoopingSound::StartLoop>("StartLoop")
        .Method<&LoopingSound::StopLoop>("StopLoop");
    ManagedClassBuilder(pod)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(MissilePod, missilePrefab))
        .Field(DEROZ_FIELD(MissilePod, launchPoint), kActorRunTime)
        .Method<&MissilePod::Setup>("Start")
        .Method<&MissilePod::Launch>("Launch")
        .Method<&MissilePod::LaunchOne>("LaunchOne");
    ManagedClassBuilder(podLaunch)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(PodLaunch, pod))
        .Field(DEROZ_FIELD(PodLaunch, owner))
        .Method<&PodLaunch::Run>("Run");
    ManagedClassBuilder(twin)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TwinMuzzleTurret, muzzleA))
        .Field(DEROZ_FIELD(TwinMuzzleTurret, muzzleB))
        .Field(DEROZ_FIELD(TwinMuzzleTurret, shotPrefabA))
        .Field(DEROZ_FIELD(TwinMuzzleTurret, shotPrefabB))
        .Field(DEROZ_FIELD(TwinMuzzleTurret, animator), kActorRunTime)
        .Method<&TwinMuzzleTurret::Setup>("Start")
        .Method<&TwinMuzzleTurret::Fire>("Fire")
        .Method<&TwinMuzzleTurret::Trigger>("Trigger");
    ManagedClassBuilder(twinShot)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(TwinSecondShot, turret))
        .Field(DEROZ_FIELD(TwinSecondShot, target))
        .Field(DEROZ_FIELD(TwinSecondShot, first))
        .Method<&TwinSecondShot::Run>("Run");
    return true;
}
} // namespace game::gameplay
