#include "Game/Gameplay/Effects/EffectRegistration.h"

#include "Game/Gameplay/Effects/AnimatedEnemy.h"
#include "Game/Gameplay/Effects/BurstSpawner.h"
#include "Game/Gameplay/Effects/DebrisSpawner.h"
#include "Game/Gameplay/Effects/EffectBurst.h"
#include "Game/Gameplay/Effects/ExplosionEffect.h"
#include "Game/Gameplay/Effects/FloatingDebris.h"
#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Gameplay/Effects/HitboxForwarder.h"
#include "Game/Gameplay/Effects/IdleBehaviours.h"
#include "Game/Gameplay/Effects/KeySpawner.h"
#include "Game/Gameplay/Effects/LightningBeam.h"
#include "Game/Gameplay/Effects/MaterialFloatRamp.h"
#include "Game/Gameplay/Effects/PopupPanel.h"
#include "Game/Gameplay/Effects/RandomTint.h"
#include "Game/Gameplay/Effects/SceneOneLoader.h"
#include "Game/Gameplay/Effects/ScrollIndicator.h"
#include "Game/Gameplay/Effects/SmoothedTrailLine.h"
#include "Game/Gameplay/Effects/SparkDebris.h"
#include "Game/Gameplay/Effects/Spinner.h"
#include "Game/Gameplay/Effects/SpriteAlphaCurve.h"
#include "Game/Gameplay/Effects/TimedDespawn.h"
#include "Game/Gameplay/Effects/TriColourParticles.h"
#include "Game/Gameplay/Effects/TumblingDebris.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Math/Gradient.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/ConstantForce2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/ScrollRect.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::gameplay
{
namespace
{
constexpr uint16_t kEffectRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;
constexpr uint16_t kEffectStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kEffectOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kEffectSlot = kMethodAttributePublic | kMethodAttributeVirtual | kGameNewSlotFlag;

template <class T>
ManagedClass* CreateEffectClass(ManagedImage* const image, const char* const name, bool& ok)
{
    ManagedClass* const klass = CreateGameScriptClass<T>(image, kGameplayNamespace, name);
    ok = ok && klass != nullptr;
    return klass;
}

bool RegisterSmallEffects(ManagedImage* const image)
{
    bool ok = true;
    ManagedClass* const debris = CreateEffectClass<FloatingDebris>(image, "FloatingDebris", ok);
    ManagedClass* const tri = CreateEffectClass<TriColourParticles>(image, "TriColourParticles", ok);
    ManagedClass* const spark = CreateEffectClass<SparkDebris>(image, "SparkDebris", ok);
    ManagedClass* const burst = CreateEffectClass<BurstSpawner>(image, "BurstSpawner", ok);
    ManagedClass* const explosion = CreateEffectClass<ExplosionEffect>(image, "ExplosionEffect", ok);
    ManagedClass* const alphaCurve = CreateEffectClass<SpriteAlphaCurve>(image, "SpriteAlphaCurve", ok);
    ManagedClass* const fading = CreateEffectClass<FadingBullet>(image, "FadingBullet", ok);
    ManagedClass* const ramp = CreateEffectClass<MaterialFloatRamp>(image, "MaterialFloatRamp", ok);
    ManagedClass* const tumbling = CreateEffectClass<TumblingDebris>(image, "TumblingDebris", ok);
    if (!ok)
        return false;
    ManagedClassBuilder(debris)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(FloatingDebris, spinForce), kEffectRunTime)
        .Field(DEROZ_FIELD(FloatingDebris, body), kEffectRunTime)
        .Method<&FloatingDebris::Launch>("Start");
    ManagedClassBuilder(tri)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(TriColourParticles, part0), kEffectRunTime)
        .Field(DEROZ_FIELD(TriColourParticles, part1), kEffectRunTime)
        .Field(DEROZ_FIELD(TriColourParticles, part2), kEffectRunTime)
        .Field(DEROZ_FIELD(TriColourParticles, gradient0))
        .Field(DEROZ_FIELD(TriColourParticles, gradient1))
        .Field(DEROZ_FIELD(TriColourParticles, gradient2))
        .Method<&TriColourParticles::Colourise>("Start")
        .Method<&TriColourParticles::Noop1>("Noop1")
        .Method<&TriColourParticles::Noop2>("Noop2");
    ManagedClassBuilder(spark)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(SparkDebris, body), kEffectRunTime)
        .Field(DEROZ_FIELD(SparkDebris, direction), kEffectRunTime)
        .Field(DEROZ_FIELD(SparkDebris, spawnTime), kEffectRunTime)
        .Field(DEROZ_FIELD(SparkDebris, colors))
        .Field(DEROZ_FIELD(SparkDebris, system), kEffectRunTime)
        .Method<&SparkDebris::Setup>("Awake")
        .Method<&SparkDebris::OnSpawned>("OnSpawned", kEffectOverride)
        .Method<&SparkDebris::Tick>("Update");
    ManagedClassBuilder(burst)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(BurstSpawner, prefab))
        .Field(DEROZ_FIELD(BurstSpawner, maxCount))
        .Method<&BurstSpawner::Construct>(".ctor")
        .Method<&BurstSpawner::Begin>("Start")
        .Method<&BurstSpawner::SpawnBurst>("SpawnBurst");
    ManagedClassBuilder(explosion)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ExplosionEffect, elapsed), kEffectRunTime)
        .Field(DEROZ_FIELD(ExplosionEffect, extraTime))
        .Field(DEROZ_FIELD(ExplosionEffect, tintSprites))
        .Field(DEROZ_FIELD(ExplosionEffect, tintParticles))
        .Field(DEROZ_FIELD(ExplosionEffect, lifetime), kEffectRunTime)
        .Field(DEROZ_FIELD(ExplosionEffect, spriteGradient))
        .Field(DEROZ_FIELD(ExplosionEffect, particleGradients))
        .Field(DEROZ_FIELD(ExplosionEffect, sprites), kEffectRunTime)
        .Field(DEROZ_FIELD(ExplosionEffect, systems), kEffectRunTime)
        .Method<&ExplosionEffect::Construct>(".ctor")
        .Method<&ExplosionEffect::Setup>("Start")
        .Method<&ExplosionEffect::ComputeLifetime>("ComputeLifetime")
        .Method<&ExplosionEffect::TintSprite>("TintSprite")
        .Method<&ExplosionEffect::TintSystem>("TintSystem")
        .Method<&ExplosionEffect::Tick>("Update");
    ManagedClassBuilder(alphaCurve)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, elapsed), kEffectRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, duration))
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeTarget))
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeSprite), kEffectRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, fadeColor), kEffectRunTime)
        .Field(DEROZ_FIELD(SpriteAlphaCurve, alphaCurve))
        .Method<&SpriteAlphaCurve::Construct>(".ctor")
        .Method<&SpriteAlphaCurve::Setup>("Start")
        .Method<&SpriteAlphaCurve::Tick>("Update");
    ManagedClassBuilder(fading)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(FadingBullet, elapsed), kEffectRunTime)
        .Field(DEROZ_FIELD(FadingBullet, duration))
        .Field(DEROZ_FIELD(FadingBullet, fadeTarget))
        .Field(DEROZ_FIELD(FadingBullet, fadeSprite), kEffectRunTime)
        .Field(DEROZ_FIELD(FadingBullet, fadeColor), kEffectRunTime)
        .Field(DEROZ_FIELD(FadingBullet, alphaCurve))
        .Method<&FadingBullet::Construct>(".ctor")
        .Method<&FadingBullet::SetupFade>("Awake")
        .Method<&FadingBullet::FlyAndFade>("Update")
        .Method<&FadingBullet::OnSpawned>("OnSpawned", kEffectOverride);
    ManagedClassBuilder(ramp)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(MaterialFloatRamp, material), kEffectRunTime)
        .Field(DEROZ_FIELD(MaterialFloatRamp, ramped), kEffectRunTime)
        .Field(DEROZ_FIELD(MaterialFloatRamp, value), kEffectRunTime)
        .Method<&MaterialFloatRamp::Setup>("Start")
        .Method<&MaterialFloatRamp::Tick>("Update")
        .Method<&MaterialFloatRamp::Restart>("Restart");
    ManagedClassBuilder(tumbling)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TumblingDebris, spinSpeed))
        .Field(DEROZ_FIELD(TumblingDebris, body), kEffectRunTime)
        .Method<&TumblingDebris::Construct>(".ctor")
        .Method<&TumblingDebris::Launch>("Start")
        .Method<&TumblingDebris::Tick>("Update");
    return true;
}

bool RegisterUtilityBehaviours(ManagedImage* const image)
{
    bool ok = true;
    ManagedClass* const tint = CreateEffectClass<RandomTint>(image, "RandomTint", ok);
    ManagedClass* const timed = CreateEffectClass<TimedDespawn>(image, "TimedDespawn", ok);
    ManagedClass* const effectBurst = CreateEffectClass<EffectBurst>(image, "EffectBurst", ok);
    ManagedClass* const debris = CreateEffectClass<DebrisSpawner>(image, "DebrisSpawner", ok);
    ManagedClass* const piece = CreateEffectClass<DebrisPieceSpawn>(image, "DebrisPieceSpawn", ok);
    ManagedClass* const spinner = CreateEffectClass<Spinner>(image, "Spinner", ok);
    ManagedClass* const meter = CreateEffectClass<FrameRateMeter>(image, "FrameRateMeter", ok);
    ManagedClass* const report = CreateEffectClass<FrameRateReport>(image, "FrameRateReport", ok);
    ManagedClass* const keys = CreateEffectClass<KeySpawner>(image, "KeySpawner", ok);
    ManagedClass* const idle = CreateEffectClass<IdleBehaviour>(image, "IdleBehaviour", ok);
    ManagedClass* const idleB = CreateEffectClass<IdleBehaviourB>(image, "IdleBehaviourB", ok);
    ManagedClass* const empty = CreateEffectClass<EmptyRecord>(image, "EmptyRecord", ok);
    if (!ok)
        return false;
    if (System::Collections::Generic::List<DerozEngine::GameObject*>::s_Class == nullptr)
        RegisterManagedListInstance<DerozEngine::GameObject*>();
    ManagedClassBuilder(tint)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(RandomTint, tintSprites))
        .Field(DEROZ_FIELD(RandomTint, tintParticles))
        .Field(DEROZ_FIELD(RandomTint, spriteGradient))
        .Field(DEROZ_FIELD(RandomTint, particleGradients))
        .Field(DEROZ_FIELD(RandomTint, sprites), kEffectRunTime)
        .Field(DEROZ_FIELD(RandomTint, particles), kEffectRunTime)
        .Method<&RandomTint::Construct>(".ctor")
        .Method<&RandomTint::Apply>("Start");
    ManagedClassBuilder(timed)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TimedDespawn, delay))
        .Method<&TimedDespawn::Construct>(".ctor")
        .Method<&TimedDespawn::DespawnLater>("Start")
        .Method<&TimedDespawn::DespawnLater>("DespawnLater");
    ManagedClassBuilder(effectBurst)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(EffectBurst, colourGradient))
        .Field(DEROZ_FIELD(EffectBurst, mainParticles))
        .Field(DEROZ_FIELD(EffectBurst, finalParticles))
        .Field(DEROZ_FIELD(EffectBurst, startClips))
        .Field(DEROZ_FIELD(EffectBurst, endClips))
        .Field(DEROZ_FIELD(EffectBurst, endClip), kEffectRunTime)
        .Field(DEROZ_FIELD(EffectBurst, startClip), kEffectRunTime)
        .Field(DEROZ_FIELD(EffectBurst, sound), kEffectRunTime)
        .Field(DEROZ_FIELD(EffectBurst, duration), kEffectRunTime)
        .Field(DEROZ_FIELD(EffectBurst, elapsed), kEffectRunTime)
        .Method<&EffectBurst::Begin>("OnEnable")
        .Method<&EffectBurst::Tick>("Update")
        .Method<&EffectBurst::DestroySelf>("DestroySelf");
    ManagedClassBuilder(debris)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(DebrisSpawner, prefabs))
        .Field(DEROZ_FIELD(DebrisSpawner, pieces), kEffectRunTime)
        .Field(DEROZ_FIELD(DebrisSpawner, velocities), kEffectRunTime)
        .Field(DEROZ_FIELD(DebrisSpawner, pieceSpeed))
        .Field(DEROZ_FIELD(DebrisSpawner, count))
        .Method<&DebrisSpawner::Begin>("Start")
        .Method<&DebrisSpawner::SpawnPiece>("SpawnPiece")
        .Method<&DebrisSpawner::Tick>("Update");
    ManagedClassBuilder(piece)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(DebrisPieceSpawn, spawner))
        .Field(DEROZ_FIELD(DebrisPieceSpawn, index))
        .Method<&DebrisPieceSpawn::Run>("Run");
    ManagedClassBuilder(spinner)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Spinner, spinSpeed))
        .Method<&Spinner::Tick>("Update");
    ManagedClassBuilder(meter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .StaticField("Instance", &FrameRateMeter::Instance, TypeOf<FrameRateMeter*>(),
                     kFieldAttributePublic | kFieldAttributeStatic)
        .Field(DEROZ_FIELD(FrameRateMeter, smoothedDelta), kEffectRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, frames), kEffectRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, fpsSum), kEffectRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, averageFps), kEffectRunTime)
        .Field(DEROZ_FIELD(FrameRateMeter, label))
        .Field(DEROZ_FIELD(FrameRateMeter, measuring), kEffectRunTime)
        .Method<&FrameRateMeter::Setup>("Awake")
        .Method<&FrameRateMeter::Tick>("Update")
        .Method<&FrameRateMeter::Measure>("Measure");
    ManagedClassBuilder(report)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(FrameRateReport, meter))
        .Field(DEROZ_FIELD(FrameRateReport, callback))
        .Method<&FrameRateReport::Run>("Run");
    ManagedClassBuilder(keys)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(KeySpawner, prefab))
        .Method<&KeySpawner::Tick>("Update");
    ManagedClassBuilder(idle).Parent(DerozEngine::MonoBehaviour::s_Class).Method<&IdleBehaviour::Nothing>("Start");
    ManagedClassBuilder(idleB).Parent(DerozEngine::MonoBehaviour::s_Class).Method<&IdleBehaviourB::Nothing>("Start");
    ManagedClassBuilder(empty).Parent(System::Object::s_Class);
    return true;
}

bool RegisterBeamAndTrail(ManagedImage* const image)
{
    ManagedClass* const beam = CreateGameScriptClass<LightningBeam>(image, kGameplayNamespace, "LightningBeam");
    ManagedClass* const trail =
        CreateGameScriptClass<SmoothedTrailLine>(image, kGameplayNamespace, "SmoothedTrailLine");
    if (beam == nullptr || trail == nullptr)
        return false;
    if (System::Collections::Generic::List<DerozEngine::Vector2>::s_Class == nullptr)
        RegisterManagedListInstance<DerozEngine::Vector2>();
    ManagedClassBuilder(beam)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LightningBeam, particlePrefab))
        .Field(DEROZ_FIELD(LightningBeam, locked))
        .Field(DEROZ_FIELD(LightningBeam, growSpeed))
        .Field(DEROZ_FIELD(LightningBeam, widthScale))
        .Field(DEROZ_FIELD(LightningBeam, widthCurve))
        .Field(DEROZ_FIELD(LightningBeam, fadeCurve))
        .Field(DEROZ_FIELD(LightningBeam, hitEffectPrefab))
        .Field(DEROZ_FIELD(LightningBeam, team))
        .Field(DEROZ_FIELD(LightningBeam, fadeSpeed))
        .Field(DEROZ_FIELD(LightningBeam, alpha), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, line), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, wobbleAmplitude))
        .Field(DEROZ_FIELD(LightningBeam, wobbleDecay))
        .Field(DEROZ_FIELD(LightningBeam, wobbleRate), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, start), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, restartEnd), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, target), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, points), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, controlPoints), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, curvePoints), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, particles), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, segmentLength))
        .Field(DEROZ_FIELD(LightningBeam, smoothness))
        .Field(DEROZ_FIELD(LightningBeam, active), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, activeTime), kEffectRunTime)
        .Field(DEROZ_FIELD(LightningBeam, hitCooldown), kEffectRunTime)
        .Method<&LightningBeam::Construct>(".ctor")
        .Method<&LightningBeam::Setup>("Start")
        .Method<&LightningBeam::Setup>("Setup")
        .Method<&LightningBeam::SetTarget>("SetTarget")
        .Method<&LightningBeam::SetTargetOnly>("SetTargetOnly")
        .Method<&LightningBeam::Tick>("Update")
        .Method<&LightningBeam::ResetHitCooldown>("ResetHitCooldown")
        .Method<&LightningBeam::Smooth>("Smooth")
        .Method<&LightningBeam::ToVector3Array>("ToVector3Array", kEffectStatic);
    ManagedClassBuilder(trail)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SmoothedTrailLine, line), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, colors))
        .Field(DEROZ_FIELD(SmoothedTrailLine, end), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, origin), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, points), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, controlPoints), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, curvePoints), kEffectRunTime)
        .Field(DEROZ_FIELD(SmoothedTrailLine, minSpacing))
        .Field(DEROZ_FIELD(SmoothedTrailLine, smoothness))
        .Method<&SmoothedTrailLine::Construct>(".ctor")
        .Method<&SmoothedTrailLine::Setup>("Start")
        .Method<&SmoothedTrailLine::Tick>("Update")
        .Method<&SmoothedTrailLine::SetEnd>("SetEnd")
        .Method<&SmoothedTrailLine::FollowParent>("FollowParent")
        .Method<&SmoothedTrailLine::RecordIfFar>("RecordIfFar")
        .Method<&SmoothedTrailLine::ApplyPositions>("ApplyPositions")
        .Method<&SmoothedTrailLine::MakePoint>("MakePoint", kEffectStatic);
    return true;
}
bool RegisterPanelBehaviours(ManagedImage* const image)
{
    bool ok = true;
    ManagedClass* const popup = CreateEffectClass<PopupPanel>(image, "PopupPanel", ok);
    ManagedClass* const loader = CreateEffectClass<SceneOneLoader>(image, "SceneOneLoader", ok);
    ManagedClass* const indicator = CreateEffectClass<ScrollIndicator>(image, "ScrollIndicator", ok);
    ManagedClass* const hitbox = CreateEffectClass<HitboxForwarder>(image, "HitboxForwarder", ok);
    ManagedClass* const animated = CreateEffectClass<AnimatedEnemy>(image, "AnimatedEnemy", ok);
    if (!ok)
        return false;
    ManagedClassBuilder(popup)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PopupPanel, scaleCurve))
        .Field(DEROZ_FIELD(PopupPanel, scaleDuration))
        .Field(DEROZ_FIELD(PopupPanel, label), kEffectRunTime)
        .Method<&PopupPanel::Setup>("Awake")
        .Method<&PopupPanel::Show>("Show")
        .Method<&PopupPanel::Hide>("Hide");
    ManagedClassBuilder(loader).Parent(DerozEngine::MonoBehaviour::s_Class).Method<&SceneOneLoader::Load>("Load");
    ManagedClassBuilder(indicator)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ScrollIndicator, indicator))
        .Field(DEROZ_FIELD(ScrollIndicator, scrollView))
        .Method<&ScrollIndicator::OnScroll>("OnScroll");
    ManagedClassBuilder(hitbox)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Field(DEROZ_FIELD(HitboxForwarder, owner), kEffectRunTime)
        .Method<&HitboxForwarder::Setup>("Awake")
        .Method<&HitboxForwarder::Noop>("Noop")
        .Method<&HitboxForwarder::TakeDamage>("TakeDamage", kEffectSlot)
        .Method<&HitboxForwarder::WouldSurvive>("WouldSurvive", kEffectSlot)
        .Method<&HitboxForwarder::IsFalse>("IsFalse", kEffectSlot);
    ManagedClassBuilder(animated)
        .Parent(ArmedActor::s_Class)
        .Field(DEROZ_FIELD(AnimatedEnemy, flashRenderers))
        .Field(DEROZ_FIELD(AnimatedEnemy, effectSystems))
        .Method<&AnimatedEnemy::Construct>(".ctor")
        .Method<&AnimatedEnemy::Begin>("Begin", kEffectOverride)
        .Method<&AnimatedEnemy::ForwardContact>("ForwardContact")
        .Method<static_cast<void (AnimatedEnemy::*)(float)>(&AnimatedEnemy::Flash)>("FlashParts")
        .Method<&AnimatedEnemy::BurstParticles>("BurstParticles")
        .Method<&AnimatedEnemy::FlashOnce>("FlashOnce")
        .Method<&AnimatedEnemy::PlaceAtSelf>("PlaceAtSelf")
        .Method<&AnimatedEnemy::DespawnSelf>("DespawnSelf")
        .Method<&AnimatedEnemy::TickAndReset>("TickAndReset");
    return true;
}
} // namespace

bool RegisterEffectClasses(ManagedImage* const image)
{
    return RegisterBeamAndTrail(image) && RegisterSmallEffects(image) && RegisterUtilityBehaviours(image) &&
           RegisterPanelBehaviours(image);
}
} // namespace game::gameplay
