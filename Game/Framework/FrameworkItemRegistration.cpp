#include "Game/Framework/AreaBlast.h"
#include "Game/Framework/ColorPulse.h"
#include "Game/Framework/ErrorReporter.h"
#include "Game/Framework/FrameworkRegistration.h"
#include "Game/Framework/HealthPickup.h"
#include "Game/Framework/HomingMissile.h"
#include "Game/Framework/LatchingEnemy.h"
#include "Game/Framework/MissileLauncher.h"
#include "Game/Framework/PooledMarker.h"
#include "Game/Framework/RegenerationItem.h"
#include "Game/Framework/UpgradeReceiver.h"
#include "Game/Gameplay/Swarm/TetherNode.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Joint2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Renderer.h"

namespace game::framework
{
namespace
{
constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

void RegisterPickupMembers(ManagedClass* const pickup, ManagedClass* const step, ManagedClass* const regeneration,
                           ManagedClass* const blast, ManagedClass* const pulse, ManagedClass* const marker,
                           ManagedClass* const reporter)
{
    ManagedClassBuilder(pickup)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(HealthPickup, speed))
        .Field(DEROZ_FIELD(HealthPickup, collectable), kRunTime)
        .Field(DEROZ_FIELD(HealthPickup, pickupRenderer), kRunTime)
        .Field(DEROZ_FIELD(HealthPickup, pickupSound), kRunTime)
        .Method<&HealthPickup::Construct>(".ctor")
        .Method<&HealthPickup::Awake>("Awake")
        .Method<&HealthPickup::Update>("Update")
        .Method<&HealthPickup::OnTriggerEnter2D>("OnTriggerEnter2D");
    ManagedClassBuilder(step).Method<&HealthPickupStep::Heal>("Heal");
    ManagedClassBuilder(regeneration)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Field(DEROZ_FIELD(RegenerationItem, healSteps))
        .Field(DEROZ_FIELD(RegenerationItem, healInterval))
        .Method<&RegenerationItem::Construct>(".ctor")
        .Method<&RegenerationItem::Start>("Start")
        .Method<&RegenerationItem::Tick>("Tick")
        .Method<&RegenerationItem::ApplyUpgrade>("ApplyUpgrade", kOverride);
    ManagedClassBuilder(blast)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(AreaBlast, blastEffectPrefab))
        .Field(DEROZ_FIELD(AreaBlast, team))
        .Method<&AreaBlast::Explode>("Explode")
        .Method<&AreaBlast::QuadraticBezier>("QuadraticBezier", kStatic);
    ManagedClassBuilder(pulse)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ColorPulse, colorA))
        .Field(DEROZ_FIELD(ColorPulse, colorB))
        .Method<&ColorPulse::Update>("Update");
    ManagedClassBuilder(marker).Parent(PoolableBehaviour::s_Class);
    ManagedClassBuilder(reporter).Parent(DerozEngine::MonoBehaviour::s_Class).Method<&ErrorReporter::Report>("Report");
}

void RegisterWeaponMembers(ManagedClass* const receiver, ManagedClass* const latching, ManagedClass* const missile,
                           ManagedClass* const expiry, ManagedClass* const launcher, ManagedClass* const shot)
{
    ManagedClassBuilder(receiver)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Interface(IActivationTarget::s_Class)
        .Field(DEROZ_FIELD(UpgradeReceiver, Animator), kRunTime)
        .Field(DEROZ_FIELD(UpgradeReceiver, ThirdKindReceived), kRunTime)
        .Field(DEROZ_FIELD(UpgradeReceiver, strikeTargets), kRunTime)
        .Method<&UpgradeReceiver::Awake>("Awake")
        .Method<&UpgradeReceiver::ReceiveUpgrade>("ReceiveUpgrade")
        .Method<&UpgradeReceiver::ApplyUpgrade>("ApplyUpgrade", kOverride)
        .Method<&UpgradeReceiver::Activate>("Activate", kOverride)
        .Method<&UpgradeReceiver::StrikeTargets>("StrikeTargets");
    ManagedClassBuilder(latching)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(LatchingEnemy, attached), kRunTime)
        .Field(DEROZ_FIELD(LatchingEnemy, attachPoint), kRunTime)
        .Field(DEROZ_FIELD(LatchingEnemy, grip), kRunTime)
        .Field(DEROZ_FIELD(LatchingEnemy, latchJoint), kRunTime)
        .Method<&LatchingEnemy::Construct>(".ctor")
        .Method<&LatchingEnemy::OnSpawned>("OnSpawned", kOverride)
        .Method<&LatchingEnemy::OnDespawned>("OnDespawned", kOverride)
        .Method<&LatchingEnemy::Start>("Start")
        .Method<&LatchingEnemy::UpdateGrip>("Update")
        .Method<&LatchingEnemy::Release>("Release")
        .Method<&LatchingEnemy::DamageRoutine>("DamageRoutine");
    ManagedClassBuilder(missile)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(HomingMissile, target), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, body), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, thrust))
        .Field(DEROZ_FIELD(HomingMissile, currentThrust), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, maxSpeed))
        .Field(DEROZ_FIELD(HomingMissile, currentMaxSpeed), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, maxTurnRate))
        .Field(DEROZ_FIELD(HomingMissile, turnRate))
        .Field(DEROZ_FIELD(HomingMissile, explosionPrefab))
        .Field(DEROZ_FIELD(HomingMissile, trail), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, armed), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, targetActor), kRunTime)
        .Field(DEROZ_FIELD(HomingMissile, targetSecondary), kRunTime)
        .Method<&HomingMissile::Construct>(".ctor")
        .Method<&HomingMissile::Awake>("Awake")
        .Method<&HomingMissile::OnSpawned>("OnSpawned", kOverride)
        .Method<&HomingMissile::Steer>("Update")
        .Method<&HomingMissile::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&HomingMissile::StopTrail>("StopTrail")
        .Method<&HomingMissile::SetTarget>("SetTarget")
        .Method<&HomingMissile::Explode>("Explode");
    ManagedClassBuilder(expiry)
        .Field(DEROZ_FIELD(MissileExpiry, missile))
        .Field(DEROZ_FIELD(MissileExpiry, life))
        .Method<&MissileExpiry::Run>("Run");
    ManagedClassBuilder(launcher)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IUpgradeTarget::s_Class)
        .Interface(IActivationTarget::s_Class)
        .Field(DEROZ_FIELD(MissileLauncher, missilePrefab))
        .Field(DEROZ_FIELD(MissileLauncher, launchPoint))
        .Field(DEROZ_FIELD(MissileLauncher, launchSound), kRunTime)
        .Field(DEROZ_FIELD(MissileLauncher, missileCount))
        .Field(DEROZ_FIELD(MissileLauncher, boosted))
        .Method<&MissileLauncher::Construct>(".ctor")
        .Method<&MissileLauncher::Awake>("Awake")
        .Method<&MissileLauncher::ApplyUpgrade>("ApplyUpgrade", kOverride)
        .Method<&MissileLauncher::Fire>("Fire")
        .Method<&MissileLauncher::Activate>("Activate", kOverride);
    ManagedClassBuilder(shot)
        .Field(DEROZ_FIELD(MissileShot, launcher))
        .Field(DEROZ_FIELD(MissileShot, target))
        .Method<&MissileShot::Run>("Run");
}
} // namespace

bool RegisterFrameworkItemClasses(ManagedImage* const image)
{
    const char* const space = kFrameworkNamespace;
    ManagedClass* const pickup = CreateGameScriptClass<HealthPickup>(image, space, "HealthPickup");
    ManagedClass* const step = CreateGameScriptClass<HealthPickupStep>(image, space, "HealthPickupStep");
    ManagedClass* const regeneration = CreateGameScriptClass<RegenerationItem>(image, space, "RegenerationItem");
    ManagedClass* const blast = CreateGameScriptClass<AreaBlast>(image, space, "AreaBlast");
    ManagedClass* const pulse = CreateGameScriptClass<ColorPulse>(image, space, "ColorPulse");
    ManagedClass* const marker = CreateGameScriptClass<PooledMarker>(image, space, "PooledMarker");
    ManagedClass* const reporter = CreateGameScriptClass<ErrorReporter>(image, space, "ErrorReporter");
    ManagedClass* const receiver = CreateGameScriptClass<UpgradeReceiver>(image, space, "UpgradeReceiver");
    ManagedClass* const latching = CreateGameScriptClass<LatchingEnemy>(image, space, "LatchingEnemy");
    ManagedClass* const missile = CreateGameScriptClass<HomingMissile>(image, space, "HomingMissile");
    ManagedClass* const expiry = CreateGameScriptClass<MissileExpiry>(image, space, "MissileExpiry");
    ManagedClass* const launcher = CreateGameScriptClass<MissileLauncher>(image, space, "MissileLauncher");
    ManagedClass* const shot = CreateGameScriptClass<MissileShot>(image, space, "MissileShot");
    if (pickup == nullptr || step == nullptr || regeneration == nullptr || blast == nullptr || pulse == nullptr ||
        marker == nullptr || reporter == nullptr || receiver == nullptr || latching == nullptr || missile == nullptr ||
        expiry == nullptr || launcher == nullptr || shot == nullptr)
        return false;
    RegisterPickupMembers(pickup, step, regeneration, blast, pulse, marker, reporter);
    RegisterWeaponMembers(receiver, latching, missile, expiry, launcher, shot);
    return true;
}
} // namespace game::framework
