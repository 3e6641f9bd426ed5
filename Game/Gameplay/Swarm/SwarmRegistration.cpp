#include "Game/Gameplay/Swarm/SwarmRegistration.h"

#include "Game/Gameplay/Swarm/ArmourEquipment.h"
#include "Game/Gameplay/Swarm/Attractor.h"
#include "Game/Gameplay/Swarm/AttractorLauncher.h"
#include "Game/Gameplay/Swarm/CircleMover.h"
#include "Game/Gameplay/Swarm/ContactHazard.h"
#include "Game/Gameplay/Swarm/DamageAura.h"
#include "Game/Gameplay/Swarm/DestroyOnState.h"
#include "Game/Gameplay/Swarm/ItemPickup.h"
#include "Game/Gameplay/Swarm/KillerBullet.h"
#include "Game/Gameplay/Swarm/PlainBullets.h"
#include "Game/Gameplay/Swarm/SpawningActor.h"
#include "Game/Gameplay/Swarm/SpinningActor.h"
#include "Game/Gameplay/Swarm/SpreadShot.h"
#include "Game/Gameplay/Swarm/SwarmBoss.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Gameplay/Swarm/TintedBullet.h"
#include "Game/Gameplay/Swarm/TrailBullet.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/EdgeCollider2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"

namespace game::gameplay
{
namespace
{
constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

void RegisterTetherMembers(ManagedClass* const node, ManagedClass* const spriteFlash, ManagedClass* const lineFlash)
{
    ManagedClassBuilder(node)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Field(DEROZ_FIELD(TetherNode, partner), kRunTime)
        .Field(DEROZ_FIELD(TetherNode, linkedFrom), kRunTime)
        .Field(DEROZ_FIELD(TetherNode, flashSprite))
        .Field(DEROZ_FIELD(TetherNode, bodySprite))
        .Field(DEROZ_FIELD(TetherNode, line), kRunTime)
        .Field(DEROZ_FIELD(TetherNode, edge))
        .Field(DEROZ_FIELD(TetherNode, explosionPrefab))
        .Field(DEROZ_FIELD(TetherNode, health))
        .Field(DEROZ_FIELD(TetherNode, baseColor), kRunTime)
        .Method<&TetherNode::Construct>(".ctor")
        .Method<&TetherNode::Setup>("Setup")
        .Method<&TetherNode::Tick>("Tick")
        .Method<&TetherNode::LinkTo>("LinkTo")
        .Method<&TetherNode::get_LinkedFrom>("get_LinkedFrom")
        .Method<&TetherNode::set_LinkedFrom>("set_LinkedFrom")
        .Method<&TetherNode::get_Partner>("get_Partner")
        .Method<&TetherNode::TakeDamage>("TakeDamage", kOverride)
        .Method<&TetherNode::WouldSurvive>("WouldSurvive", kOverride)
        .Method<&TetherNode::IsFalse>("IsFalse", kOverride)
        .Method<&TetherNode::Die>("Die")
        .Method<&TetherNode::Flash>("Flash")
        .Method<&TetherNode::FlashLine>("FlashLine")
        // Engine messages.
        .Method<&TetherNode::Setup>("Start")
        .Method<&TetherNode::Tick>("Update");
    ManagedClassBuilder(spriteFlash)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(TetherSpriteFlash, node))
        .Field(DEROZ_FIELD(TetherSpriteFlash, duration))
        .Method<&TetherSpriteFlash::Run>("Run")
        .Method<&TetherSpriteFlash::ReturnFlash>("ReturnFlash")
        .Method<&TetherSpriteFlash::ReturnBody>("ReturnBody");
    ManagedClassBuilder(lineFlash)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(TetherLineFlash, node))
        .Field(DEROZ_FIELD(TetherLineFlash, nearStart))
        .Field(DEROZ_FIELD(TetherLineFlash, duration))
        .Method<&TetherLineFlash::Run>("Run")
        .Method<&TetherLineFlash::Return>("Return");
}

void RegisterMoverMembers(ManagedClass* const mover, ManagedClass* const tinted, ManagedClass* const destroyer)
{
    ManagedClassBuilder(mover)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(CircleMover, radius))
        .Field(DEROZ_FIELD(CircleMover, angleStep))
        .Field(DEROZ_FIELD(CircleMover, angle), kRunTime)
        .Method<&CircleMover::Begin>("Start")
        .Method<&CircleMover::Tick>("Update");
    ManagedClassBuilder(tinted)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(TintedBullet, tintGradient))
        .Method<&TintedBullet::Construct>(".ctor")
        .Method<&TintedBullet::Setup>("Awake");
    ManagedClassBuilder(destroyer)
        .Parent(DerozEngine::StateMachineBehaviour::s_Class)
        .Method<&DestroyOnState::Construct>(".ctor")
        .Method<&DestroyOnState::OnStateExit>("OnStateExit", kOverride);
}

void RegisterSpecialActorMembers(ManagedClass* const spinning, ManagedClass* const spawning)
{
    ManagedClassBuilder(spinning)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(SpinningActor, baseColor), kRunTime)
        .Field(DEROZ_FIELD(SpinningActor, sprites), kRunTime)
        .Field(DEROZ_FIELD(SpinningActor, spinSpeed), kRunTime)
        .Method<&SpinningActor::Construct>(".ctor")
        .Method<&SpinningActor::Begin>("Begin", kOverride)
        .Method<&SpinningActor::TakeDamage>("TakeDamage", kOverride)
        .Method<&SpinningActor::Spin>("Spin")
        // Its own per-frame message in place of the actor's.
        .Method<&SpinningActor::Spin>("Update");
    ManagedClassBuilder(spawning)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(SpawningActor, spawnPrefab))
        .Field(DEROZ_FIELD(SpawningActor, spawnCount))
        .Field(DEROZ_FIELD(SpawningActor, triggered), kRunTime)
        .Method<&SpawningActor::Construct>(".ctor")
        .Method<&SpawningActor::OnTriggerEnter2D>("OnTriggerEnter2D", kOverride)
        .Method<&SpawningActor::TakeDamage>("TakeDamage", kOverride)
        .Method<&SpawningActor::SpawnOne>("SpawnOne")
        .Method<&SpawningActor::KillNow>("KillNow");
}

void RegisterAttractorMembers(ManagedClass* const aura, ManagedClass* const launcher, ManagedClass* const attractor)
{
    ManagedClassBuilder(aura)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Interface(IActivationTarget::s_Class)
        .Field(DEROZ_FIELD(DamageAura, active), kRunTime)
        .Field(DEROZ_FIELD(DamageAura, damage))
        .Field(DEROZ_FIELD(DamageAura, animator), kRunTime)
        .Field(DEROZ_FIELD(DamageAura, particles), kRunTime)
        .Method<&DamageAura::Construct>(".ctor")
        .Method<&DamageAura::Begin>("Start")
        .Method<&DamageAura::ApplyUpgrade>("ApplyUpgrade", kOverride)
        .Method<&DamageAura::TurnOn>("TurnOn")
        .Method<&DamageAura::TurnOff>("TurnOff")
        .Method<&DamageAura::Activate>("Activate", kOverride)
        .Method<&DamageAura::OnTriggerEnter2D>("OnTriggerEnter2D");
    ManagedClassBuilder(launcher)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Interface(IActivationTarget::s_Class)
        .Field(DEROZ_FIELD(AttractorLauncher, attractorPrefab))
        .Field(DEROZ_FIELD(AttractorLauncher, bonusDuration))
        .Method<&AttractorLauncher::Begin>("Start")
        .Method<&AttractorLauncher::ApplyUpgrade>("ApplyUpgrade", kOverride)
        .Method<&AttractorLauncher::Launch>("Launch")
        .Method<&AttractorLauncher::Activate>("Activate", kOverride);
    ManagedClassBuilder(attractor)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Attractor, sound), kRunTime)
        .Field(DEROZ_FIELD(Attractor, shakeStrength))
        .Field(DEROZ_FIELD(Attractor, pulseInterval))
        .Method<&Attractor::Construct>(".ctor")
        .Method<&Attractor::Setup>("Start")
        .Method<&Attractor::Begin>("Begin")
        .Method<&Attractor::Pulse>("Pulse")
        .Method<&Attractor::ShakeAndPulse>("ShakeAndPulse")
        .Method<&Attractor::Stop>("Stop")
        .Method<&Attractor::FadeOut>("FadeOut")
        .Method<&Attractor::Tick>("Update")
        .Method<&Attractor::OnTriggerEnter2D>("OnTriggerEnter2D");
}

void RegisterPieceMembers(ManagedClass* const pickup, ManagedClass* const hazard, ManagedClass* const armour)
{
    ManagedClassBuilder(pickup)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ItemPickup, speed))
        .Field(DEROZ_FIELD(ItemPickup, collectable))
        .Field(DEROZ_FIELD(ItemPickup, iconRenderer), kRunTime)
        .Field(DEROZ_FIELD(ItemPickup, pickupSound), kRunTime)
        .Field(DEROZ_FIELD(ItemPickup, candidates))
        .Field(DEROZ_FIELD(ItemPickup, item), kRunTime)
        .Method<&ItemPickup::Construct>(".ctor")
        .Method<&ItemPickup::CacheComponents>("Awake")
        .Method<&ItemPickup::ChooseItem>("Start")
        .Method<&ItemPickup::Tick>("Update")
        .Method<&ItemPickup::OnTriggerEnter2D>("OnTriggerEnter2D");
    ManagedClassBuilder(hazard)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ContactHazard, playerHitCooldown), kRunTime)
        .Method<&ContactHazard::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&ContactHazard::ClearCooldown>("ClearCooldown");
    ManagedClassBuilder(armour)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Field(DEROZ_FIELD(ArmourEquipment, baseArmour))
        .Method<&ArmourEquipment::Construct>(".ctor")
        .Method<&ArmourEquipment::Attach>("Start")
        .Method<&ArmourEquipment::ApplyUpgrade>("ApplyUpgrade", kOverride);
}

void RegisterBulletMembers(ManagedClass* const killer, ManagedClass* const spread, ManagedClass* const trailed,
                           ManagedClass* const plainA, ManagedClass* const plainB)
{
    ManagedClassBuilder(killer)
        .Parent(Bullet::s_Class)
        .Method<&KillerBullet::Construct>(".ctor")
        .Method<&KillerBullet::OnTriggerEnter2D>("OnTriggerEnter2D", kOverride);
    ManagedClassBuilder(spread)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(SpreadShot, childCount))
        .Field(DEROZ_FIELD(SpreadShot, spreadStep))
        .Field(DEROZ_FIELD(SpreadShot, childPrefab))
        .Method<&SpreadShot::Construct>(".ctor")
        .Method<&SpreadShot::Launch>("Launch", kOverride);
    ManagedClassBuilder(trailed)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(TrailBullet, trail), kRunTime)
        .Field(DEROZ_FIELD(TrailBullet, trailTime), kRunTime)
        .Method<&TrailBullet::Construct>(".ctor")
        .Method<&TrailBullet::Setup>("Awake")
        .Method<&TrailBullet::OnDespawned>("OnDespawned", kOverride)
        .Method<&TrailBullet::OnSpawned>("OnSpawned", kOverride)
        .Method<&TrailBullet::ClearTrail>("ClearTrail")
        .Method<&TrailBullet::RestoreTrail>("RestoreTrail");
    ManagedClassBuilder(plainA).Parent(Bullet::s_Class).Method<&PlainBulletA::Construct>(".ctor");
    ManagedClassBuilder(plainB).Parent(Bullet::s_Class).Method<&PlainBulletB::Construct>(".ctor");
}

void RegisterBossMembers(ManagedClass* const boss, ManagedClass* const shooter)
{
    ManagedClassBuilder(boss)
        .Parent(BossBase::s_Class)
        .Field(DEROZ_FIELD(SwarmBoss, phase), kRunTime)
        .Field(DEROZ_FIELD(SwarmBoss, finalWeapon))
        .Field(DEROZ_FIELD(SwarmBoss, initialWeapon), kRunTime)
        .Field(DEROZ_FIELD(SwarmBoss, minionDefinition))
        .Field(DEROZ_FIELD(SwarmBoss, ringNodePrefab))
        .Field(DEROZ_FIELD(SwarmBoss, lastWaveTime), kRunTime)
        .Field(DEROZ_FIELD(SwarmBoss, waveInterval))
        .Field(DEROZ_FIELD(SwarmBoss, ringNodes), kRunTime)
        .Method<&SwarmBoss::Construct>(".ctor")
        .Method<&SwarmBoss::Begin>("Begin", kOverride)
        .Method<&SwarmBoss::Tick>("Tick", kOverride)
        .Method<&SwarmBoss::TickBoss>("TickBoss", kOverride)
        .Method<&SwarmBoss::OnArmedTick>("OnArmedTick", kOverride)
        .Method<&SwarmBoss::CheckThresholds>("CheckThresholds", kOverride)
        .Method<&SwarmBoss::Enter>("Enter")
        .Method<&SwarmBoss::StartHover>("StartHover")
        .Method<&SwarmBoss::UpdateRing>("UpdateRing")
        .Method<&SwarmBoss::ResetRing>("ResetRing")
        .Method<&SwarmBoss::SpawnRing>("SpawnRing")
        .Method<&SwarmBoss::SpawnWave>("SpawnWave")
        .Method<&SwarmBoss::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic);
    ManagedClassBuilder(shooter)
        .Parent(ArmedActor::s_Class)
        .Method<&SteadyShooter::Construct>(".ctor")
        .Method<&SteadyShooter::Begin>("Begin", kOverride);
}
} // namespace

bool RegisterSwarmClasses(ManagedImage* const image)
{
    const char* const space = kGameplayNamespace;
    ManagedClass* const node = CreateGameScriptClass<TetherNode>(image, space, "TetherNode");
    ManagedClass* const spriteFlash = CreateGameScriptClass<TetherSpriteFlash>(image, space, "TetherSpriteFlash");
    ManagedClass* const lineFlash = CreateGameScriptClass<TetherLineFlash>(image, space, "TetherLineFlash");
    ManagedClass* const mover = CreateGameScriptClass<CircleMover>(image, space, "CircleMover");
    ManagedClass* const tinted = CreateGameScriptClass<TintedBullet>(image, space, "TintedBullet");
    ManagedClass* const destroyer = CreateGameScriptClass<DestroyOnState>(image, space, "DestroyOnState");
    ManagedClass* const spinning = CreateGameScriptClass<SpinningActor>(image, space, "SpinningActor");
    ManagedClass* const spawning = CreateGameScriptClass<SpawningActor>(image, space, "SpawningActor");
    ManagedClass* const aura = CreateGameScriptClass<DamageAura>(image, space, "DamageAura");
    ManagedClass* const launcher = CreateGameScriptClass<AttractorLauncher>(image, space, "AttractorLauncher");
    ManagedClass* const attractor = CreateGameScriptClass<Attractor>(image, space, "Attractor");
    ManagedClass* const pickup = CreateGameScriptClass<ItemPickup>(image, space, "ItemPickup");
    ManagedClass* const hazard = CreateGameScriptClass<ContactHazard>(image, space, "ContactHazard");
    ManagedClass* const armour = CreateGameScriptClass<ArmourEquipment>(image, space, "ArmourEquipment");
    ManagedClass* const killer = CreateGameScriptClass<KillerBullet>(image, space, "KillerBullet");
    ManagedClass* const spread = CreateGameScriptClass<SpreadShot>(image, space, "SpreadShot");
    ManagedClass* const trailed = CreateGameScriptClass<TrailBullet>(image, space, "TrailBullet");
    ManagedClass* const plainA = CreateGameScriptClass<PlainBulletA>(image, space, "PlainBulletA");
    ManagedClass* const plainB = CreateGameScriptClass<PlainBulletB>(image, space, "PlainBulletB");
    ManagedClass* const boss = CreateGameScriptClass<SwarmBoss>(image, space, "SwarmBoss");
    ManagedClass* const shooter = CreateGameScriptClass<SteadyShooter>(image, space, "SteadyShooter");
    if (boss == nullptr || shooter == nullptr)
        return false;
    if (pickup == nullptr || hazard == nullptr || armour == nullptr || killer == nullptr || spread == nullptr ||
        trailed == nullptr || plainA == nullptr || plainB == nullptr)
        return false;
    if (aura == nullptr || launcher == nullptr || attractor == nullptr || node == nullptr || spriteFlash == nullptr ||
        lineFlash == nullptr || mover == nullptr || tinted == nullptr || destroyer == nullptr || spinning == nullptr ||
        spawning == nullptr)
        return false;
    RegisterTetherMembers(node, spriteFlash, lineFlash);
    RegisterMoverMembers(mover, tinted, destroyer);
    RegisterSpecialActorMembers(spinning, spawning);
    RegisterAttractorMembers(aura, launcher, attractor);
    RegisterPieceMembers(pickup, hazard, armour);
    RegisterBulletMembers(killer, spread, trailed, plainA, plainB);
    RegisterBossMembers(boss, shooter);
    return true;
}
} // namespace game::gameplay
