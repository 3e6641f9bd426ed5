#include "Game/Gameplay/GameplayRegistration.h"

#include "Game/Gameplay/Actors/ActorRegistration.h"
#include "Game/Gameplay/AlphaRaycastFilter.h"
#include "Game/Gameplay/ArraySlice.h"
#include "Game/Gameplay/Background/SceneryRegistration.h"
#include "Game/Gameplay/BezierCurve.h"
#include "Game/Gameplay/BossEnemy.h"
#include "Game/Gameplay/Bosses/BossRegistration.h"
#include "Game/Gameplay/BulletVariants.h"
#include "Game/Gameplay/DamageNumbers.h"
#include "Game/Gameplay/Effects/EffectRegistration.h"
#include "Game/Gameplay/HomingMissile.h"
#include "Game/Gameplay/Levels/LevelFlowRegistration.h"
#include "Game/Gameplay/LineMath.h"
#include "Game/Gameplay/NamedAssetDefinition.h"
#include "Game/Gameplay/Orbiter.h"
#include "Game/Gameplay/Swarm/SwarmRegistration.h"
#include "Game/Gameplay/TypeHelpers.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/ItemData.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/ICanvasRaycastFilter.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/UI/Graphics/Image.h"

namespace game::gameplay
{
bool RegisterGameplayClasses(ManagedImage* const image)
{
    constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;
    const char* const space = kGameplayNamespace;
    if (!RegisterSceneryClasses(image) || !RegisterActorClasses(image) || !RegisterLevelFlowClasses(image) ||
        !RegisterEffectClasses(image))
        return false;
    if (!RegisterSwarmClasses(image) || !RegisterBossClasses(image))
        return false;
    ManagedClass* const orbiter = CreateGameScriptClass<Orbiter>(image, space, "Orbiter");
    ManagedClass* const boss = CreateGameScriptClass<BossEnemy>(image, space, "BossEnemy");
    ManagedClass* const missile = CreateGameScriptClass<HomingMissile>(image, space, "HomingMissile");
    ManagedClass* const bezier = CreateGameScriptClass<BezierCurve>(image, space, "BezierCurve");
    ManagedClass* const slice = CreateGameScriptClass<ArraySlice>(image, space, "ArraySlice");
    ManagedClass* const numbers = CreateGameScriptClass<DamageNumbers>(image, space, "DamageNumbers");
    ManagedClass* const floating = CreateGameScriptClass<FloatingLabel>(image, space, "FloatingLabel");
    ManagedClass* const namedAsset = CreateGameScriptClass<NamedAssetDefinition>(image, space, "NamedAssetDefinition");
    ManagedClass* const assetReference = CreateGameScriptClass<AssetReference>(image, space, "AssetReference");
    ManagedClass* const lineMath = CreateGameScriptClass<LineMath>(image, space, "LineMath");
    ManagedClass* const alphaFilter = CreateGameScriptClass<AlphaRaycastFilter>(image, space, "AlphaRaycastFilter");
    ManagedClass* const typeHelpers = CreateGameScriptClass<TypeHelpers>(image, space, "TypeHelpers");
    ManagedClass* const burn = CreateGameScriptClass<BurnEffect>(image, space, "BurnEffect");
    ManagedClass* const heavy = CreateGameScriptClass<HeavyBullet>(image, space, "HeavyBullet");
    ManagedClass* const incendiary = CreateGameScriptClass<IncendiaryBullet>(image, space, "IncendiaryBullet");
    ManagedClass* const splitting = CreateGameScriptClass<SplittingBullet>(image, space, "SplittingBullet");
    if (alphaFilter == nullptr || typeHelpers == nullptr || orbiter == nullptr || boss == nullptr ||
        missile == nullptr || bezier == nullptr || slice == nullptr || numbers == nullptr || floating == nullptr ||
        namedAsset == nullptr || assetReference == nullptr || lineMath == nullptr || burn == nullptr ||
        heavy == nullptr || incendiary == nullptr || splitting == nullptr)
        return false;
    ManagedClassBuilder(orbiter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(Orbiter, center))
        .Field(DEROZ_FIELD(Orbiter, axis))
        .Field(DEROZ_FIELD(Orbiter, radius))
        .Field(DEROZ_FIELD(Orbiter, followRate))
        .Field(DEROZ_FIELD(Orbiter, angularSpeed))
        .Field(DEROZ_FIELD(Orbiter, body))
        .Field(DEROZ_FIELD(Orbiter, baseColor))
        .Field(DEROZ_FIELD(Orbiter, shiftedColor))
        .Field(DEROZ_FIELD(Orbiter, child0Sprite))
        .Field(DEROZ_FIELD(Orbiter, child1Sprite))
        .Field(DEROZ_FIELD(Orbiter, child2Sprite))
        .Method<&Orbiter::Construct>(".ctor")
        .Method<&Orbiter::ShiftHue>("ShiftHue", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&Orbiter::ComplementaryColor>("ComplementaryColor", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&Orbiter::Setup>("Awake")
        .Method<&Orbiter::Tick>("Update");
    ManagedClassBuilder(boss)
        .Parent(BossBase::s_Class)
        .Field(DEROZ_FIELD(BossEnemy, secondWeapon))
        .Field(DEROZ_FIELD(BossEnemy, chargeClip))
        .Field(DEROZ_FIELD(BossEnemy, rageClip))
        .Method<&BossEnemy::Construct>(".ctor")
        .Method<&BossEnemy::Begin>("Begin", kOverride)
        .Method<&BossEnemy::OnArmedTick>("OnArmedTick", kOverride)
        .Method<&BossEnemy::CheckThresholds>("CheckThresholds", kOverride)
        .Method<&BossEnemy::Enter>("Enter")
        .Method<&BossEnemy::OnShieldBroken>("OnShieldBroken")
        .Method<&BossEnemy::PlayClip>("PlayClip", kMethodAttributePublic | kMethodAttributeStatic)
        .Method<&BossEnemy::BecomeDamageable>("BecomeDamageable")
        .Method<&BossEnemy::Arrive>("Arrive")
        .Method<&BossEnemy::EndRage>("EndRage")
        .Method<&BossEnemy::RecoverFromShield>("RecoverFromShield");
    ManagedClassBuilder(missile)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(HomingMissile, body))
        .Field(DEROZ_FIELD(HomingMissile, thrust))
        .Field(DEROZ_FIELD(HomingMissile, maxSpeed))
        .Field(DEROZ_FIELD(HomingMissile, maxTurnRate))
        .Field(DEROZ_FIELD(HomingMissile, turnRate))
        .Field(DEROZ_FIELD(HomingMissile, explosionPrefab))
        .Field(DEROZ_FIELD(HomingMissile, trail))
        .Field(DEROZ_FIELD(HomingMissile, homing))
        .Field(DEROZ_FIELD(HomingMissile, live))
        .Method<&HomingMissile::Construct>(".ctor")
        .Method<&HomingMissile::Setup>("Start")
        .Method<&HomingMissile::OnSpawned>("OnSpawned", kOverride)
        .Method<&HomingMissile::Tick>("Update")
        .Method<&HomingMissile::OnTriggerEnter2D>("OnTriggerEnter2D")
        .Method<&HomingMissile::Explode>("Explode")
        .Method<&HomingMissile::StopTrail>("StopTrail");
    ManagedClassBuilder(bezier)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&BezierCurve::Sample>("Sample", kMethodAttributePublic | kMethodAttributeStatic);
    ManagedClassBuilder(slice)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(ArraySlice, items))
        .Method<&ArraySlice::Construct>(".ctor")
        .Method<&ArraySlice::get_Items>("get_Items")
        .Method<&ArraySlice::Get>("Get");
    ManagedClassBuilder(numbers)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(DamageNumbers, damageNumberPrefab))
        .Field(DEROZ_FIELD(DamageNumbers, healthBarPrefab))
        .StaticField("instance", &DamageNumbers::s_Instance, TypeOf<DamageNumbers*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&DamageNumbers::Register>("Awake")
        .Method<&DamageNumbers::get_HealthBarPrefab>("get_HealthBarPrefab")
        .Method<&DamageNumbers::Show>("Show");
    ManagedClassBuilder(floating)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(FloatingLabel, fadeDuration))
        .Field(DEROZ_FIELD(FloatingLabel, group))
        .Field(DEROZ_FIELD(FloatingLabel, moveDown))
        .Method<&FloatingLabel::Construct>(".ctor")
        .Method<&FloatingLabel::Awake>("Awake")
        .Method<&FloatingLabel::OnSpawned>("OnSpawned", kOverride)
        .Method<&FloatingLabel::Update>("Update")
        .Method<&FloatingLabel::ReturnToPool>("ReturnToPool")
        .Method<&FloatingLabel::DespawnObject>("DespawnObject", kMethodAttributePublic | kMethodAttributeStatic);
    ManagedClassBuilder(namedAsset)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(NamedAssetDefinition, primary))
        .Field(DEROZ_FIELD(NamedAssetDefinition, secondary))
        .Method<&NamedAssetDefinition::GetName>("GetName")
        .Method<&NamedAssetDefinition::get_Primary>("get_Primary")
        .Method<&NamedAssetDefinition::get_Secondary>("get_Secondary");
    ManagedClassBuilder(assetReference)
        .Parent(DerozEngine::ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(AssetReference, target))
        .Method<&AssetReference::get_Target>("get_Target")
        .Method<&AssetReference::set_Target>("set_Target");
    ManagedClassBuilder(lineMath)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&LineMath::Intersect>("Intersect", kMethodAttributePublic | kMethodAttributeStatic);
    ManagedClassBuilder(alphaFilter)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Interface(DerozEngine::ICanvasRaycastFilter::s_Class)
        .Field(DEROZ_FIELD(AlphaRaycastFilter, image), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AlphaRaycastFilter, sprite), kFieldAttributePrivate)
        .Method<&AlphaRaycastFilter::Start>("Start", kMethodAttributePrivate)
        .Method<&AlphaRaycastFilter::IsRaycastLocationValid>("IsRaycastLocationValid", kOverride);
    // Generic definitions; callers reach each instantiation as a template.
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedClassBuilder(typeHelpers)
        .Parent(System::Object::s_Class)
        .Method<&TypeHelpers::IsExactly<System::Object>>("IsExactly", kPublicStatic)
        .OpenGeneric()
        .Method<&TypeHelpers::DrawValueField<System::Object>>("DrawValueField", kPublicStatic)
        .OpenGeneric();
    ManagedClassBuilder(burn)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(BurnEffect, target))
        .Field(DEROZ_FIELD(BurnEffect, targetDamageable))
        .Field(DEROZ_FIELD(BurnEffect, damagePerTick))
        .Field(DEROZ_FIELD(BurnEffect, tickInterval))
        .Field(DEROZ_FIELD(BurnEffect, ticks))
        .Method<&BurnEffect::Construct>(".ctor")
        .Method<&BurnEffect::OnSpawned>("OnSpawned", kOverride)
        .Method<&BurnEffect::Attach>("Attach")
        .Method<&BurnEffect::ScheduleTick>("ScheduleTick")
        .Method<&BurnEffect::RunTick>("RunTick")
        .Method<&BurnEffect::Follow>("Update");
    ManagedClassBuilder(heavy)
        .Parent(Bullet::s_Class)
        .Method<&HeavyBullet::OnTriggerEnter2D>("OnTriggerEnter2D", kOverride);
    ManagedClassBuilder(incendiary)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(IncendiaryBullet, burnPrefab))
        .Method<&IncendiaryBullet::OnHit>("OnHit", kOverride);
    ManagedClassBuilder(splitting)
        .Parent(Bullet::s_Class)
        .Field(DEROZ_FIELD(SplittingBullet, generation))
        .Field(DEROZ_FIELD(SplittingBullet, maxGeneration))
        .Field(DEROZ_FIELD(SplittingBullet, splitCount))
        .Field(DEROZ_FIELD(SplittingBullet, ignoredObject))
        .Field(DEROZ_FIELD(SplittingBullet, collides))
        .Method<&SplittingBullet::Construct>(".ctor")
        .Method<&SplittingBullet::OnSpawned>("OnSpawned", kOverride)
        .Method<&SplittingBullet::OnTriggerEnter2D>("OnTriggerEnter2D", kOverride)
        .Method<&SplittingBullet::OnHit>("OnHit", kOverride)
        .Method<&SplittingBullet::Split>("Split");
    return true;
}
} // namespace game::gameplay
