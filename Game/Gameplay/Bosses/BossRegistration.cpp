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
constexpr uint16_t kBossOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kBossRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

void RegisterStageBossMembers(ManagedClass* const boss)
{
    ManagedClassBuilder(boss)
        .Parent(BossBase::s_Class)
        .Field(DEROZ_FIELD(StageBoss, variant), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, introTexts))
        .Field(DEROZ_FIELD(StageBoss, cover))
        .Field(DEROZ_FIELD(StageBoss, mirroredParts))
        .Field(DEROZ_FIELD(StageBoss, variant1Only))
        .Field(DEROZ_FIELD(StageBoss, otherVariantsOnly))
        .Field(DEROZ_FIELD(StageBoss, palettes))
        .Field(DEROZ_FIELD(StageBoss, podPart))
        .Field(DEROZ_FIELD(StageBoss, soundPart))
        .Field(DEROZ_FIELD(StageBoss, flashSprite))
        .Field(DEROZ_FIELD(StageBoss, spriteShotPrefab))
        .Field(DEROZ_FIELD(StageBoss, turretPart))
        .Field(DEROZ_FIELD(StageBoss, minePart))
        .Field(DEROZ_FIELD(StageBoss, clawPrefab))
        .Field(DEROZ_FIELD(StageBoss, moveInterval))
        .Field(DEROZ_FIELD(StageBoss, moveBusy), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, moves), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, flashRenderers))
        .Field(DEROZ_FIELD(StageBoss, messageIcon))
        .Field(DEROZ_FIELD(StageBoss, finishing), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, rushing), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, rushEnding), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, gunPaused), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, gunBurst), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, clawSide), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, soundAnimator), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, loopSound), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, turretAnimator), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, turret), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, mineLauncher), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, podAnimator), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, pod), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, bossAnimator), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, rushResumes), kBossRunTime)
        .Field(DEROZ_FIELD(StageBoss, endingHandedOver), kBossRunTime)
        .Method<&StageBoss::Construct>(".ctor")
        .Method<&StageBoss::Begin>("Begin", kBossOverride)
        .Method<&StageBoss::Tick>("Tick", kBossOverride)
        .Method<&StageBoss::TickBoss>("TickBoss", kBossOverride)
        .Method<&StageBoss::OnArmedTick>("OnArmedTick", kBossOverride)
        .Method<&StageBoss::PickTarget>("PickTarget", kBossOverride)
        .Method<&StageBoss::Flip>("Flip", kBossOverride)
        .Method<&StageBoss::Flash>("Flash", kBossOverride)
        .Method<&StageBoss::CheckThresholds>("CheckThresholds", kBossOverride)
        .Method<&StageBoss::OnTriggerEnter2D>("OnTriggerEnter2D", kBossOverride)
        .Method<&StageBoss::Die>("Die", kBossOverride)
        .Method<&StageBoss::PlayBossMusic>("PlayBossMusic", kBossOverride)
        .Method<&StageBoss::OnGroupSignal>("OnGroupSignal", kBossOverride)
        .Method<&StageBoss::PrepareFight>("PrepareFight")
        .Method<&StageBoss::ShowIntroMessage>("ShowIntroMessage")
        .Method<&StageBoss::EndIntro>("EndIntro")
        .Method<&StageBoss::ApplyPalette>("ApplyPalette")
        .Method<&StageBoss::EndMove>("EndMove")
        .Method<&StageBoss::MirrorParts>("MirrorParts")
        .Method<&StageBoss::FireTurret>("FireTurret")
        .Method<&StageBoss::LaunchMines>("LaunchMines")
        .Method<&StageBoss::FireMissiles>("FireMissiles")
        .Method<&StageBoss::LaunchClaw>("LaunchClaw")
        .Method<&StageBoss::NextClawPoint>("NextClawPoint")
        .Method<&StageBoss::WarnAndShoot>("WarnAndShoot")
        .Method<&StageBoss::FireSpriteShot>("FireSpriteShot")
        .Method<&StageBoss::Rush>("Rush")
        .Method<&StageBoss::EndRush>("EndRush")
        .Method<&StageBoss::EndRushResuming>("EndRushResuming")
        .Method<&StageBoss::FinishRushEnd>("FinishRushEnd")
        .Method<&StageBoss::React>("React")
        .Method<&StageBoss::AddMineMove>("AddMineMove")
        .Method<&StageBoss::TriggerTurretPart>("TriggerTurretPart")
        .Method<&StageBoss::AddTurretMoves>("AddTurretMoves")
        .Method<&StageBoss::HideCover>("HideCover")
        .Method<&StageBoss::ShowPodPart>("ShowPodPart")
        .Method<&StageBoss::StartEndingGlide>("StartEndingGlide")
        .Method<&StageBoss::EndingArrived>("EndingArrived")
        .Method<&StageBoss::ShowSecondEnding>("ShowSecondEnding")
        .Method<&StageBoss::TurnAndLeave>("TurnAndLeave")
        .Method<&StageBoss::EndTweensAndLeave>("EndTweensAndLeave")
        .Method<&StageBoss::Leave>("Leave")
        .Method<&StageBoss::DefeatNow>("DefeatNow")
        .Method<&StageBoss::ShowFirstEndingB>("ShowFirstEndingB")
        .Method<&StageBoss::ShowFirstEndingC>("ShowFirstEndingC")
        .Method<&StageBoss::StartEndingCamera>("StartEndingCamera");
}

void RegisterWeaponMembers(ManagedClass* const gun, ManagedClass* const claw, ManagedClass* const lifeStep)
{
    ManagedClassBuilder(gun)
        .Parent(AutoTurret::s_Class)
        .Field(DEROZ_FIELD(BossGun, boss), kBossRunTime)
        .Field(DEROZ_FIELD(BossGun, burstsFired), kBossRunTime)
        .Field(DEROZ_FIELD(BossGun, savedBurstCount), kBossRunTime)
        .Field(DEROZ_FIELD(BossGun, savedFireInterval), kBossRunTime)
        .Method<&BossGun::Construct>(".ctor")
        .Method<&BossGun::Setup>("Setup", kBossOverride)
        .Method<&BossGun::FindTarget>("FindTarget", kBossOverride)
        .Method<&BossGun::TryBurst>("TryBurst", kBossOverride)
        .Method<&BossGun::AimAndFire>("AimAndFire", kBossOverride)
        .Method<&BossGun::SetupAimLine>("SetupAimLine", kBossOverride)
        .Method<&BossGun::DrawAimLine>("DrawAimLine", kBossOverride)
        .Method<&BossGun::HideAimLine>("HideAimLine", kBossOverride)
        .Method<&BossGun::StartPause>("StartPause")
        .Method<&BossGun::EndTweensForGlide>("EndTweensForGlide")
        .Method<&BossGun::GlideToCentre>("GlideToCentre")
        .Method<&BossGun::StartStream>("StartStream")
        .Method<&BossGun::EndStream>("EndStream");
    ManagedClassBuilder(claw)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ClawArm, root))
        .Field(DEROZ_FIELD(ClawArm, driftRate))
        .Field(DEROZ_FIELD(ClawArm, tip))
        .Field(DEROZ_FIELD(ClawArm, castFrom))
        .Field(DEROZ_FIELD(ClawArm, reachPoint))
        .Field(DEROZ_FIELD(ClawArm, keepAlive))
        .Field(DEROZ_FIELD(ClawArm, damage))
        .Field(DEROZ_FIELD(ClawArm, baseDamage), kBossRunTime)
        .Field(DEROZ_FIELD(ClawArm, ropeParticles), kBossRunTime)
        .Field(DEROZ_FIELD(ClawArm, segment), kBossRunTime)
        .Field(DEROZ_FIELD(ClawArm, body), kBossRunTime)
        .Field(DEROZ_FIELD(ClawArm, released), kBossRunTime)
        .Field(DEROZ_FIELD(ClawArm, driftTarget), kBossRunTime)
        .Method<&ClawArm::Construct>(".ctor")
        .Method<&ClawArm::Setup>("Start")
        .Method<&ClawArm::Tick>("Update")
        .Method<&ClawArm::Reach>("Reach")
        .Method<&ClawArm::Retract>("Retract")
        .Method<&ClawArm::Despawn>("Despawn")
        .Method<&ClawArm::Release>("Release")
        .Method<&ClawArm::CutThrow>("CutThrow")
        .Method<&ClawArm::ShowRope>("ShowRope")
        .Method<&ClawArm::Rearm>("Rearm");
    ManagedClassBuilder(lifeStep)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(MissileLifeStep, missile))
        .Field(DEROZ_FIELD(MissileLifeStep, life))
        .Method<&MissileLifeStep::EndHoming>("EndHoming")
        .Method<&MissileLifeStep::Expire>("Expire");
}

void RegisterShooterMembers(ManagedClass* const shooter, ManagedClass* const look)
{
    ManagedClassBuilder(look)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ShooterVariant, weaponItem))
        .Field(DEROZ_FIELD(ShooterVariant, weaponMount));
    ManagedClassBuilder(shooter)
        .Parent(ArmedActor::s_Class)
        .Field(DEROZ_FIELD(VariantShooter, variantA))
        .Field(DEROZ_FIELD(VariantShooter, variantB))
        .Field(DEROZ_FIELD(VariantShooter, variantC))
        .Field(DEROZ_FIELD(VariantShooter, activeVariant), kBossRunTime)
        .Field(DEROZ_FIELD(VariantShooter, closeIn), kBossRunTime)
        .Method<&VariantShooter::Construct>(".ctor")
        .Method<&VariantShooter::Setup>("Setup", kBossOverride)
        .Method<&VariantShooter::Begin>("Begin", kBossOverride)
        .Method<&VariantShooter::Tick>("Tick", kBossOverride)
        .Method<&VariantShooter::FireAt>("FireAt", kBossOverride)
        .Method<&VariantShooter::SelectVariant>("SelectVariant");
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
    if (boss == nullptr || gun == nullptr || claw == nullptr || lifeStep == nullptr || shooter == nullptr ||
        look == nullptr)
        return false;
    RegisterStageBossMembers(boss);
    RegisterWeaponMembers(gun, claw, lifeStep);
    RegisterShooterMembers(shooter, look);
    return true;
}
} // namespace game::gameplay
