#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/ArmedActor.h"
#include "Game/Shared/Actors/CoinPickup.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Actors/IDamageable.h"
#include "Game/Shared/Actors/IGroupSignalReceiver.h"
#include "Game/Shared/Actors/Projectile.h"
#include "Game/Shared/Actors/WeaponLauncher.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/Bosses/BossBase.h"
#include "Game/Shared/Effects/EffectDemoPanel.h"
#include "Game/Shared/Effects/EffectsRegistration.h"
#include "Game/Shared/Effects/GlowEffect.h"
#include "Game/Shared/FrameworkSharedRegistration.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Game/Shared/Items/EquipmentItem.h"
#include "Game/Shared/Items/IActivationTarget.h"
#include "Game/Shared/Items/IUpgradeTarget.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind1.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Items/ItemShop.h"
#include "Game/Shared/Items/Kind2ItemData.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Items/WeaponData.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/SpawnSlot.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageFlowRegistration.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/Pair.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerTiltRig.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/Scenery/ParallaxSpawner.h"
#include "Game/Shared/Scenery/QualitySwitch.h"
#include "Game/Shared/Tutorial/GuideCharacter.h"
#include "Game/Shared/Tutorial/GuideProfile.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/FillBar.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/HintPanel.h"
#include "Game/Shared/UI/ValuePopup.h"

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/TooltipAttribute.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Renderer.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game
{
namespace
{
using namespace DerozEngine;
using gameplay::DecorationPalette;
using gameplay::DisplayEntry;
using gameplay::EnemyDefinition;
using gameplay::LevelDefinition;
using gameplay::LevelState;
using gameplay::PercentValue;
using gameplay::ShopEntry;
using gameplay::SpawnSlot;
using gameplay::WaveNode;

constexpr uint16_t kSlot = kMethodAttributePublic | kMethodAttributeVirtual | kGameNewSlotFlag;
constexpr uint16_t kOverride = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

template <class T>
void RegisterListOf()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

// Pair`2 instances: the definition's generic arguments, as the dictionary's.
template <class T1, class T2>
void RegisterPairInstance(ManagedClass* definition)
{
    using P = gameplay::Pair<T1, T2>;
    if (P::s_Class != nullptr)
        return;
    ManagedClass* const second = ManagedClassOf<T2>();
    ManagedClass* const klass = ManagedClassCreateInstance(definition, ManagedClassOf<T1>());
    klass->genericArguments.push_back(second);
    klass->fullName = klass->fullName.substr(0, klass->fullName.size() - 1) + "," + second->fullName + "]";
    P::s_Class = klass;
    klass->instanceSize = sizeof(P);
    klass->construct = &ManagedConstructInPlace<P>;
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    ManagedClassBuilder(klass)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(P, first))
        .Field(DEROZ_FIELD(P, second))
        .template Method<static_cast<void (P::*)()>(&P::Construct)>(".ctor")
        .template Method<static_cast<void (P::*)(T1, T2)>(&P::Construct)>(".ctor")
        .template Method<&P::get_First>("get_First")
        .template Method<&P::set_First>("set_First")
        .template Method<&P::get_Second>("get_Second")
        .template Method<&P::set_Second>("set_Second");
}

// Each class of the seam under its qualified name; a refusal stops the rest.
bool RegisterClassNames(ManagedImage* image)
{
    const char* const shared = kSharedNamespace;
    const char* const framework = kFrameworkNamespace;
    const char* const gameplay = kGameplayNamespace;
    ManagedClass* created[] = {
        CreateGameInterfaceClass<IDamageable>(image, shared, "IDamageable"),
        CreateGameInterfaceClass<IGroupSignalReceiver>(image, shared, "IGroupSignalReceiver"),
        CreateGameInterfaceClass<IUpgradeTarget>(image, shared, "IUpgradeTarget"),
        CreateGameInterfaceClass<IActivationTarget>(image, shared, "IActivationTarget"),
        CreateGameScriptClass<PercentValue>(image, gameplay, "PercentValue"),
        CreateGameScriptClass<ShopEntry>(image, gameplay, "ShopEntry"),
        CreateGameScriptClass<DecorationPalette>(image, gameplay, "DecorationPalette"),
        CreateGameScriptClass<ItemData>(image, shared, "ItemData"),
        CreateGameScriptClass<gameplay::WeaponData>(image, gameplay, "WeaponData"),
        CreateGameScriptClass<gameplay::ItemDataKind1>(image, gameplay, "ItemDataKind1"),
        CreateGameScriptClass<framework::Kind2ItemData>(image, framework, "Kind2ItemData"),
        CreateGameScriptClass<gameplay::ItemDataKind3>(image, gameplay, "ItemDataKind3"),
        CreateGameScriptClass<InventoryItem>(image, shared, "InventoryItem"),
        CreateGameScriptClass<EnemyDefinition>(image, gameplay, "EnemyDefinition"),
        CreateGameScriptClass<PoolableBehaviour>(image, shared, "PoolableBehaviour"),
        CreateGameScriptClass<PoolHandBack>(image, shared, "PoolHandBack"),
        CreateGameScriptClass<SoundEffect>(image, shared, "SoundEffect"),
        CreateGameScriptClass<framework::FillBar>(image, framework, "FillBar"),
        CreateGameScriptClass<WeaponLauncher>(image, shared, "WeaponLauncher"),
        CreateGameScriptClass<gameplay::ChargedBeamWeapon>(image, gameplay, "ChargedBeamWeapon"),
        CreateGameScriptClass<gameplay::LauncherShot>(image, gameplay, "LauncherShot"),
        CreateGameScriptClass<Actor>(image, shared, "Actor"),
        CreateGameScriptClass<ActorFlashReturn>(image, shared, "ActorFlashReturn"),
        CreateGameScriptClass<ArmedActor>(image, shared, "ArmedActor"),
        CreateGameScriptClass<BossBase>(image, shared, "BossBase"),
        CreateGameScriptClass<BossStep>(image, shared, "BossStep"),
        CreateGameScriptClass<DisplayEntry>(image, gameplay, "DisplayEntry"),
        CreateGameScriptClass<SpawnSlot>(image, gameplay, "SpawnSlot"),
        CreateGameScriptClass<framework::StageDefinition>(image, framework, "StageDefinition"),
        CreateGameScriptClass<LevelDefinition>(image, gameplay, "LevelDefinition"),
        CreateGameScriptClass<LevelState>(image, gameplay, "LevelState"),
        CreateGameScriptClass<StageState>(image, shared, "StageState"),
        CreateGameScriptClass<LevelManager>(image, shared, "LevelManager"),
        CreateGameScriptClass<WaveNode>(image, gameplay, "WaveNode"),
        CreateGameScriptClass<ManagerBehaviour>(image, shared, "ManagerBehaviour"),
        CreateGameScriptClass<PlayerInput>(image, shared, "PlayerInput"),
        CreateGameScriptClass<PlayerMovement>(image, shared, "PlayerMovement"),
        CreateGameScriptClass<PlayerFollowResume>(image, shared, "PlayerFollowResume"),
        CreateGameScriptClass<PlayerWeapon>(image, shared, "PlayerWeapon"),
        CreateGameScriptClass<framework::PlayerCharacter>(image, framework, "PlayerCharacter"),
        CreateGameScriptClass<framework::JsonValue>(image, framework, "JsonValue"),
        CreateGameScriptClass<framework::JsonEntry>(image, framework, "JsonEntry"),
        CreateGameScriptClass<framework::Json>(image, framework, "Json"),
        CreateGameScriptClass<framework::GameStateManager>(image, framework, "GameStateManager"),
        CreateGameScriptClass<SoundBank>(image, shared, "SoundBank"),
        CreateGameScriptClass<MusicPlayer>(image, shared, "MusicPlayer"),
        CreateGameScriptClass<GameSceneController>(image, shared, "GameSceneController"),
        CreateGameScriptClass<framework::GameUI>(image, framework, "GameUI"),
        CreateGameScriptClass<ItemShop>(image, shared, "ItemShop"),
        CreateGameScriptClass<Projectile>(image, gameplay, "Projectile"),
        CreateGameScriptClass<Bullet>(image, shared, "Bullet"),
        CreateGameScriptClass<gameplay::DamageExempt>(image, gameplay, "DamageExempt"),
        CreateGameScriptClass<framework::HomingMoverVariant>(image, framework, "HomingMoverVariant"),
        CreateGameScriptClass<framework::TweenRunner>(image, framework, "TweenRunner"),
        CreateGameScriptClass<framework::GameObjectPool>(image, framework, "GameObjectPool"),
        CreateGameScriptClass<framework::PoolManager>(image, framework, "PoolManager"),
        CreateGameScriptClass<gameplay::EnemySpawner>(image, gameplay, "EnemySpawner"),
        CreateGameScriptClass<framework::HintPanel>(image, framework, "HintPanel"),
        CreateGameScriptClass<TutorialController>(image, shared, "TutorialController"),
        CreateGameScriptClass<TutorialCutScene>(image, shared, "TutorialCutScene"),
        CreateGameScriptClass<TutorialCutSceneEnd>(image, shared, "TutorialCutSceneEnd"),
        CreateGameScriptClass<BackgroundScroller>(image, shared, "BackgroundScroller"),
        CreateGameScriptClass<gameplay::StageIntroCarrier>(image, gameplay, "StageIntroCarrier"),
        CreateGameScriptClass<gameplay::ParallaxSpawner>(image, gameplay, "ParallaxSpawner"),
        CreateGameScriptClass<gameplay::QualitySwitch>(image, gameplay, "QualitySwitch"),
        CreateGameScriptClass<gameplay::PlayerTiltRig>(image, gameplay, "PlayerTiltRig"),
        CreateGameScriptClass<gameplay::PaletteColourizer>(image, gameplay, "PaletteColourizer"),
        CreateGameScriptClass<gameplay::CoinPickup>(image, gameplay, "CoinPickup"),
        CreateGameScriptClass<ValuePopup>(image, shared, "ValuePopup"),
        CreateGameScriptClass<gameplay::GlowEffect>(image, gameplay, "GlowEffect"),
        CreateGameScriptClass<gameplay::EffectDemoPanel>(image, gameplay, "EffectDemoPanel"),
        CreateGameScriptClass<framework::GuideProfile>(image, framework, "GuideProfile"),
        CreateGameScriptClass<framework::GuideCharacter>(image, framework, "GuideCharacter"),
        CreateGameScriptClass<framework::SaveData>(image, framework, "SaveData"),
        CreateGameScriptClass<gameplay::DespawnAfterDelay>(image, gameplay, "DespawnAfterDelay"),
        CreateGameScriptClass<gameplay::EquipmentItem>(image, gameplay, "EquipmentItem"),
        CreateGameScriptClass<gameplay::BasicInventoryItem>(image, gameplay, "BasicInventoryItem"),
    };
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }

    ManagedClass* const pair = ManagedClassCreate(image, gameplay, "Pair`2");
    ManagedClassBuilder(pair).Parent(System::Object::s_Class).GenericDefinition();
    RegisterPairInstance<int32_t, bool>(pair);
    RegisterPairInstance<System::Object*, System::Object*>(pair);

    RegisterListOf<BossBase::Threshold*>();
    RegisterListOf<AudioClip*>();
    RegisterListOf<ShopEntry*>();
    RegisterListOf<StageState*>();
    RegisterListOf<LevelState*>();
    RegisterListOf<Actor*>();
    RegisterListOf<DisplayEntry*>();
    RegisterListOf<SpawnSlot*>();
    RegisterListOf<WaveNode*>();
    RegisterListOf<ScriptableObject*>();
    RegisterManagedDictionaryInstance<SpriteRenderer*, Color>();
    RegisterManagedActionInstance<>();
    RegisterManagedActionInstance<float>();
    RegisterListOf<System::Action<>*>();
    RegisterListOf<Object*>();
    RegisterListOf<GameObject*>();
    RegisterListOf<InventoryItem*>();
    RegisterListOf<framework::StageDefinition*>();
    RegisterManagedDictionaryInstance<System::Object*, InventoryItem*>();
    RegisterManagedDictionaryInstance<System::Object*, System::Collections::Generic::List<InventoryItem*>*>();
    RegisterManagedDictionaryInstance<GameObject*, framework::GameObjectPool*>();
    RegisterListOf<gameplay::EnemySpawner*>();
    return true;
}

void RegisterValueMembers()
{
    ManagedClassBuilder(IDamageable::s_Class)
        .Method<&IDamageable::TakeDamage>("TakeDamage", kSlot | kMethodAttributeAbstract)
        .Method<&IDamageable::WouldSurvive>("WouldSurvive", kSlot | kMethodAttributeAbstract)
        .Method<&IDamageable::IsFalse>("IsFalse", kSlot | kMethodAttributeAbstract);
    ManagedClassBuilder(IGroupSignalReceiver::s_Class)
        .Method<&IGroupSignalReceiver::get_ReactsToGroupSignal>("get_ReactsToGroupSignal",
                                                                kSlot | kMethodAttributeAbstract)
        .Method<&IGroupSignalReceiver::OnGroupSignal>("OnGroupSignal", kSlot | kMethodAttributeAbstract);
    ManagedClassBuilder(IUpgradeTarget::s_Class)
        .Method<&IUpgradeTarget::ApplyUpgrade>("ApplyUpgrade", kSlot | kMethodAttributeAbstract);
    ManagedClassBuilder(IActivationTarget::s_Class)
        .Method<&IActivationTarget::Activate>("Activate", kSlot | kMethodAttributeAbstract);

    ManagedClassBuilder(PercentValue::s_Class)
        .Field(DEROZ_FIELD(PercentValue, value))
        .Method<&PercentValue::Construct>(".ctor")
        .Method<&PercentValue::get_Value>("get_Value")
        .Method<&PercentValue::set_Value>("set_Value");

    ManagedClassBuilder(ShopEntry::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable | kTypeAttributeSealed)
        .Field(DEROZ_FIELD(ShopEntry, title))
        .Field(DEROZ_FIELD(ShopEntry, upgradeType))
        .Field(DEROZ_FIELD(ShopEntry, price))
        .Field(DEROZ_FIELD(ShopEntry, amount))
        .Field(DEROZ_FIELD(ShopEntry, value))
        .Field(DEROZ_FIELD(ShopEntry, icon))
        .Field(DEROZ_FIELD(ShopEntry, description))
        .Method<&ShopEntry::get_Title>("get_Title")
        .Method<&ShopEntry::get_Price>("get_Price")
        .Method<&ShopEntry::get_Amount>("get_Amount")
        .Method<&ShopEntry::get_Value>("get_Value")
        .Method<&ShopEntry::get_Icon>("get_Icon")
        .Method<&ShopEntry::get_Description>("get_Description");

    ManagedClassBuilder(DecorationPalette::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(DecorationPalette, colors));
}

void RegisterItemMembers()
{
    ManagedClassBuilder(ItemData::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(ItemData, unusedReference))
        .Field(DEROZ_FIELD(ItemData, itemId))
        .Field(DEROZ_FIELD(ItemData, prefab))
        .Field(DEROZ_FIELD(ItemData, assetRef1))
        .Field(DEROZ_FIELD(ItemData, assetRef2))
        .Field(DEROZ_FIELD(ItemData, price))
        .Field(DEROZ_FIELD(ItemData, assetRef3))
        .Field(DEROZ_FIELD(ItemData, intValue))
        .Field(DEROZ_FIELD(ItemData, floatValue))
        .Field(DEROZ_FIELD(ItemData, sortOrder))
        .Field(DEROZ_FIELD(ItemData, assetRef4))
        .Field(DEROZ_FIELD(ItemData, upgrades))
        .Field(DEROZ_FIELD(ItemData, assetRef5))
        .Method<&ItemData::get_Kind>("get_Kind", kSlot)
        .Method<&ItemData::get_DisplayName>("get_DisplayName")
        .Method<&ItemData::get_ItemId>("get_ItemId")
        .Method<&ItemData::get_Prefab>("get_Prefab")
        .Method<&ItemData::get_AssetRef1>("get_AssetRef1")
        .Method<&ItemData::get_AssetRef2>("get_AssetRef2")
        .Method<&ItemData::get_Price>("get_Price")
        .Method<&ItemData::get_AssetRef3>("get_AssetRef3")
        .Method<&ItemData::get_IntValue>("get_IntValue")
        .Method<&ItemData::get_FloatValue>("get_FloatValue")
        .Method<&ItemData::get_SortOrder>("get_SortOrder")
        .Method<&ItemData::get_AssetRef4>("get_AssetRef4")
        .Method<&ItemData::set_AssetRef4>("set_AssetRef4")
        .Method<&ItemData::get_Upgrades>("get_Upgrades")
        .Method<&ItemData::get_AssetRef5>("get_AssetRef5")
        .Method<&ItemData::set_AssetRef5>("set_AssetRef5");
    using gameplay::WeaponData;
    ManagedClassBuilder(WeaponData::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(WeaponData, projectilePrefab))
        .Field(DEROZ_FIELD(WeaponData, muzzleFlashPrefab))
        .Field(DEROZ_FIELD(WeaponData, fireInterval))
        .Method<&WeaponData::get_Kind>("get_Kind", kOverride)
        .Method<&WeaponData::get_FireInterval>("get_FireInterval")
        .Method<&WeaponData::set_FireInterval>("set_FireInterval");
    using gameplay::ItemDataKind1;
    ManagedClassBuilder(ItemDataKind1::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(ItemDataKind1, mountFlag))
        .Method<&ItemDataKind1::get_Kind>("get_Kind", kOverride)
        .Method<&ItemDataKind1::get_MountFlag>("get_MountFlag");
    using framework::Kind2ItemData;
    ManagedClassBuilder(Kind2ItemData::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(Kind2ItemData, MountNumber))
        .Method<&Kind2ItemData::get_Kind>("get_Kind", kOverride)
        .Method<&Kind2ItemData::get_MountNumber>("get_MountNumber");
    using gameplay::ItemDataKind3;
    ManagedClassBuilder(ItemDataKind3::s_Class)
        .Parent(ItemData::s_Class)
        .Field(DEROZ_FIELD(ItemDataKind3, payload))
        .Method<&ItemDataKind3::get_Kind>("get_Kind", kOverride)
        .Method<&ItemDataKind3::get_Payload>("get_Payload");

    ManagedClassBuilder(InventoryItem::s_Class)
        .Field(DEROZ_FIELD(InventoryItem, data))
        .Field(DEROZ_FIELD(InventoryItem, boughtUpgrades))
        .Field(DEROZ_FIELD(InventoryItem, model))
        .Method<&InventoryItem::Construct>(".ctor")
        .Method<&InventoryItem::get_Data>("get_Data", kSlot)
        .Method<&InventoryItem::get_BoughtUpgrades>("get_BoughtUpgrades", kSlot)
        .Method<&InventoryItem::set_BoughtUpgrades>("set_BoughtUpgrades")
        .Method<&InventoryItem::SpawnModel>("SpawnModel", kSlot)
        .Method<&InventoryItem::DestroyModel>("DestroyModel")
        .Method<&InventoryItem::GetUpgradeIds>("GetUpgradeIds");

    using gameplay::EquipmentItem;
    ManagedClassBuilder(EquipmentItem::s_Class)
        .Parent(InventoryItem::s_Class)
        .Field(DEROZ_FIELD(EquipmentItem, root))
        .Field(DEROZ_FIELD(EquipmentItem, mount))
        .Field(DEROZ_FIELD(EquipmentItem, instance))
        .Method<&EquipmentItem::Construct>(".ctor")
        .Method<&EquipmentItem::SpawnModel>("SpawnModel", kOverride);
    ManagedClassBuilder(gameplay::BasicInventoryItem::s_Class)
        .Parent(InventoryItem::s_Class)
        .Method<&gameplay::BasicInventoryItem::Construct>(".ctor");

    ManagedClassBuilder(EnemyDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(EnemyDefinition, spawnable))
        .Field(DEROZ_FIELD(EnemyDefinition, valueA))
        .Field(DEROZ_FIELD(EnemyDefinition, choices))
        .Field(DEROZ_FIELD(EnemyDefinition, displayName))
        .Field(DEROZ_FIELD(EnemyDefinition, prefab))
        .Field(DEROZ_FIELD(EnemyDefinition, objectA))
        .Field(DEROZ_FIELD(EnemyDefinition, tracked))
        .Field(DEROZ_FIELD(EnemyDefinition, valueB))
        .Field(DEROZ_FIELD(EnemyDefinition, valueC))
        .Field(DEROZ_FIELD(EnemyDefinition, valueD))
        .Field(DEROZ_FIELD(EnemyDefinition, factorA))
        .Field(DEROZ_FIELD(EnemyDefinition, variant))
        .Field(DEROZ_FIELD(EnemyDefinition, objectB))
        .Field(DEROZ_FIELD(EnemyDefinition, valueE))
        .Field(DEROZ_FIELD(EnemyDefinition, valueF))
        .Field(DEROZ_FIELD(EnemyDefinition, rewardReduction))
        .Field(DEROZ_FIELD(EnemyDefinition, variant0))
        .Field(DEROZ_FIELD(EnemyDefinition, variant1))
        .Field(DEROZ_FIELD(EnemyDefinition, variant2))
        .Method<&EnemyDefinition::Construct>(".ctor")
        .Method<&EnemyDefinition::get_DisplayName>("get_DisplayName")
        .Method<&EnemyDefinition::get_Prefab>("get_Prefab")
        .Method<&EnemyDefinition::get_Variant>("get_Variant")
        .Method<&EnemyDefinition::set_Variant>("set_Variant")
        .Method<&EnemyDefinition::get_Choices>("get_Choices")
        .Method<&EnemyDefinition::get_Tracked>("get_Tracked")
        .Method<&EnemyDefinition::PickChoice>("PickChoice");
}

void RegisterBehaviourMembers()
{
    ManagedClassBuilder(PoolableBehaviour::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Method<&PoolableBehaviour::OnSpawned>("OnSpawned", kSlot)
        .Method<&PoolableBehaviour::OnDespawned>("OnDespawned", kSlot)
        .Method<&PoolableBehaviour::Despawn>("Despawn", kSlot)
        .Method<&PoolableBehaviour::Spawned>("Spawned", kSlot)
        .Field(DEROZ_FIELD(PoolableBehaviour, spawnCount), kRunTime | kFieldAttributePrivate)
        .Method<&PoolableBehaviour::DespawnNow>("DespawnNow");
    ManagedClassBuilder(gameplay::DespawnAfterDelay::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(gameplay::DespawnAfterDelay, despawnDelay))
        .Method<&gameplay::DespawnAfterDelay::Construct>(".ctor")
        .Method<&gameplay::DespawnAfterDelay::ScheduleDespawn>("ScheduleDespawn")
        .Method<&gameplay::DespawnAfterDelay::ScheduleDespawn>("Start");
    ManagedClassBuilder(framework::SaveData::s_Class)
        .StaticField("instance", &framework::SaveData::s_Instance, TypeOf<framework::SaveData*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&framework::SaveData::get_Instance>("get_Instance", kPublicStatic);
    ManagedClassBuilder(PoolHandBack::s_Class)
        .Field(DEROZ_FIELD(PoolHandBack, behaviour))
        .Field(DEROZ_FIELD(PoolHandBack, life))
        .Method<&PoolHandBack::Run>("Run");
    ManagedClassBuilder(SoundEffect::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(SoundEffect, source))
        .Field(DEROZ_FIELD(SoundEffect, isMusic))
        .Field(DEROZ_FIELD(SoundEffect, baseVolume))
        .Field(DEROZ_FIELD(SoundEffect, playOnSpawn))
        .Method<&SoundEffect::Construct>(".ctor")
        .Method<&SoundEffect::Start>("Start")
        .Method<&SoundEffect::OnSpawned>("OnSpawned", kOverride)
        .Method<&SoundEffect::get_Source>("get_Source")
        .Method<&SoundEffect::SetMusic>("SetMusic")
        .Method<&SoundEffect::ApplyVolume>("ApplyVolume")
        .Method<&SoundEffect::Play>("Play")
        .Method<&SoundEffect::PlayOneShot>("PlayOneShot");
    ManagedClassBuilder(framework::FillBar::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(framework::FillBar, fillImage))
        .Method<&framework::FillBar::SetFill>("SetFill");

    ManagedClassBuilder(WeaponLauncher::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(WeaponLauncher, muzzle))
        .Field(DEROZ_FIELD(WeaponLauncher, shotTeam))
        .Field(DEROZ_FIELD(WeaponLauncher, lastShotTime))
        .Field(DEROZ_FIELD(WeaponLauncher, damageBonus))
        .Field(DEROZ_FIELD(WeaponLauncher, speedBonus))
        .Field(DEROZ_FIELD(WeaponLauncher, intervalCache))
        .Field(DEROZ_FIELD(WeaponLauncher, item))
        .Method<&WeaponLauncher::Construct>(".ctor")
        .Method<&WeaponLauncher::TryFire>("TryFire", kSlot)
        .Method<&WeaponLauncher::AimAt>("AimAt", kSlot)
        .Method<&WeaponLauncher::get_ShotTeam>("get_ShotTeam")
        .Method<&WeaponLauncher::set_ShotTeam>("set_ShotTeam")
        .Method<&WeaponLauncher::get_Item>("get_Item")
        .Method<&WeaponLauncher::set_Item>("set_Item")
        .Method<&WeaponLauncher::GetInterval>("GetInterval")
        .Method<&WeaponLauncher::SetInterval>("SetInterval")
        .Method<&WeaponLauncher::ApplyUpgrade>("ApplyUpgrade")
        .Method<&WeaponLauncher::get_ProjectilePrefab>("get_ProjectilePrefab")
        .Method<&WeaponLauncher::get_MuzzleFlashPrefab>("get_MuzzleFlashPrefab")
        .Method<&WeaponLauncher::OnRelease>("OnRelease", kSlot)
        .Method<&WeaponLauncher::Shoot>("Shoot");
    ManagedClassBuilder(gameplay::LauncherShot::s_Class)
        .Field(DEROZ_FIELD(gameplay::LauncherShot, launcher))
        .Field(DEROZ_FIELD(gameplay::LauncherShot, x))
        .Field(DEROZ_FIELD(gameplay::LauncherShot, y))
        .Method<&gameplay::LauncherShot::Run>("Run");
    using gameplay::ChargedBeamWeapon;
    ManagedClassBuilder(ChargedBeamWeapon::s_Class)
        .Parent(WeaponLauncher::s_Class)
        .Field(DEROZ_FIELD(ChargedBeamWeapon, beamPrefab))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, beam))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, charge))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, maxCharge))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, chargeRate))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, aimLine))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, chargedThisFrame))
        .Field(DEROZ_FIELD(ChargedBeamWeapon, lastAim))
        .Method<&ChargedBeamWeapon::Construct>(".ctor")
        .Method<&ChargedBeamWeapon::TryFire>("TryFire", kOverride)
        .Method<&ChargedBeamWeapon::CreateBeam>("Start")
        .Method<&ChargedBeamWeapon::CreateBeam>("CreateBeam")
        .Method<&ChargedBeamWeapon::CacheLine>("Awake")
        .Method<&ChargedBeamWeapon::CacheLine>("CacheLine")
        .Method<&ChargedBeamWeapon::Tick>("Update")
        .Method<&ChargedBeamWeapon::Charge>("Charge")
        .Method<&ChargedBeamWeapon::get_Charge>("get_Charge")
        .Method<&ChargedBeamWeapon::SetCharge>("SetCharge");
}

void RegisterActorMembers()
{
    ManagedClassBuilder(Actor::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Interface(IDamageable::s_Class)
        .Interface(IGroupSignalReceiver::s_Class)
        .Field(DEROZ_FIELD(Actor, baseSpeed))
        .Field(DEROZ_FIELD(Actor, speed))
        .Field(DEROZ_FIELD(Actor, showHealthUi))
        .Field(DEROZ_FIELD(Actor, movementMode))
        .Field(DEROZ_FIELD(Actor, retargetInterval))
        .Field(DEROZ_FIELD(Actor, waveLevel))
        .Field(DEROZ_FIELD(Actor, wavePhase))
        .Field(DEROZ_FIELD(Actor, team))
        .Field(DEROZ_FIELD(Actor, reactsToGroupSignal))
        .Field(DEROZ_FIELD(Actor, health))
        .Field(DEROZ_FIELD(Actor, maxHealth))
        .Field(DEROZ_FIELD(Actor, hitTier))
        .Field(DEROZ_FIELD(Actor, contactDamage))
        .Field(DEROZ_FIELD(Actor, deathPrefab))
        .Field(DEROZ_FIELD(Actor, hitEffects))
        .Field(DEROZ_FIELD(Actor, alive))
        .Field(DEROZ_FIELD(Actor, dealsContactDamage))
        .Field(DEROZ_FIELD(Actor, rewardValue))
        .Field(DEROZ_FIELD(Actor, travelPercent))
        .Field(DEROZ_FIELD(Actor, stopX))
        .Field(DEROZ_FIELD(Actor, lastRetargetTime))
        .Field(DEROZ_FIELD(Actor, moveCurve))
        .Field(DEROZ_FIELD(Actor, target))
        .Field(DEROZ_FIELD(Actor, targetObject))
        .Field(DEROZ_FIELD(Actor, turnRate))
        .Field(DEROZ_FIELD(Actor, shieldRenderers))
        .Field(DEROZ_FIELD(Actor, shieldActive))
        .Field(DEROZ_FIELD(Actor, renderers))
        .Field(DEROZ_FIELD(Actor, facingToggled))
        .Field(DEROZ_FIELD(Actor, leftoverPrefab))
        .Field(DEROZ_FIELD(Actor, shieldPoints))
        .Field(DEROZ_FIELD(Actor, body))
        .Field(DEROZ_FIELD(Actor, healthBar))
        .Field(DEROZ_FIELD(Actor, direction))
        .Field(DEROZ_FIELD(Actor, startPosition))
        .Field(DEROZ_FIELD(Actor, boxSize))
        .Field(DEROZ_FIELD(Actor, animator))
        .Field(DEROZ_FIELD(Actor, baseColours), kRunTime)
        .Field(DEROZ_FIELD(Actor, sound))
        .Field(DEROZ_FIELD(Actor, deathSounds))
        .Field(DEROZ_FIELD(Actor, spawnSounds))
        .Field(DEROZ_FIELD(Actor, anchorPosition))
        .Field(DEROZ_FIELD(Actor, definition))
        .Field(DEROZ_FIELD(Actor, randomWavePhase))
        .Field(DEROZ_FIELD(Actor, flipBusy))
        .Field(DEROZ_FIELD(Actor, flashOnHit))
        .Field(DEROZ_FIELD(Actor, followUniqueActor))
        .Field(DEROZ_FIELD(Actor, onShieldBroken), kRunTime)
        .Field(DEROZ_FIELD(Actor, damageable))
        .StaticField("rendererCounter", &Actor::s_RendererCounter, TypeOf<int32_t>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&Actor::Construct>(".ctor")
        .Method<&Actor::Prepare>("Prepare", kSlot)
        .Method<&Actor::get_Health>("get_Health", kSlot)
        .Method<&Actor::get_Definition>("get_Definition", kSlot)
        .Method<&Actor::Setup>("Setup", kSlot)
        .Method<&Actor::Begin>("Begin", kSlot)
        .Method<&Actor::Tick>("Tick", kSlot)
        .Method<&Actor::OnTriggerEnter2D>("OnTriggerEnter2D", kSlot)
        .Method<&Actor::Unregister>("Unregister", kSlot)
        .Method<&Actor::Flip>("Flip", kSlot)
        .Method<&Actor::Flash>("Flash", kSlot)
        .Method<&Actor::Move>("Move", kSlot)
        .Method<&Actor::ApplyVariant>("ApplyVariant", kSlot)
        .Method<&Actor::PickTarget>("PickTarget", kSlot)
        .Method<&Actor::Die>("Die", kSlot)
        .Method<&Actor::PlaceAtSelf>("PlaceAtSelf", kSlot)
        .Method<&Actor::OnGroupSignal>("OnGroupSignal", kSlot)
        .Method<&Actor::WouldSurvive>("WouldSurvive", kSlot)
        .Method<&Actor::TakeDamage>("TakeDamage", kSlot)
        .Method<&Actor::IsFalse>("IsFalse", kOverride)
        .Method<&Actor::get_ReactsToGroupSignal>("get_ReactsToGroupSignal", kOverride)
        .Method<&Actor::get_Team>("get_Team")
        .Method<&Actor::get_IsAlive>("get_IsAlive")
        .Method<&Actor::set_Definition>("set_Definition")
        .Method<&Actor::SetHealth>("SetHealth")
        .Method<&Actor::IsFacingRight>("IsFacingRight")
        .Method<&Actor::GetVariant>("GetVariant")
        .Method<&Actor::CollectRenderers>("CollectRenderers")
        .Method<&Actor::SpawnHitEffect>("SpawnHitEffect")
        .Method<&Actor::EndFlip>("EndFlip")
        .Method<&Actor::DespawnIfRightOfView>("DespawnIfRightOfView")
        // Engine messages reach the virtual steps.
        .Method<&Actor::Setup>("Awake")
        .Method<&Actor::Begin>("Start")
        .Method<&Actor::Tick>("Update")
        .Method<&Actor::Unregister>("OnDisable");
    ManagedClassBuilder(ActorFlashReturn::s_Class)
        .Field(DEROZ_FIELD(ActorFlashReturn, renderer))
        .Field(DEROZ_FIELD(ActorFlashReturn, colour))
        .Field(DEROZ_FIELD(ActorFlashReturn, duration))
        .Method<&ActorFlashReturn::Run>("Run");

    ManagedClassBuilder(ArmedActor::s_Class)
        .Parent(Actor::s_Class)
        .Field(DEROZ_FIELD(ArmedActor, weaponItem))
        .Field(DEROZ_FIELD(ArmedActor, weaponMount))
        .Field(DEROZ_FIELD(ArmedActor, accuracy))
        .Field(DEROZ_FIELD(ArmedActor, burstCooldown))
        .Field(DEROZ_FIELD(ArmedActor, fireInterval))
        .Field(DEROZ_FIELD(ArmedActor, movesWhileEngaged))
        .Field(DEROZ_FIELD(ArmedActor, aimsAtTarget))
        .Field(DEROZ_FIELD(ArmedActor, engagesByHeight))
        .Field(DEROZ_FIELD(ArmedActor, weaponInventoryItem))
        .Field(DEROZ_FIELD(ArmedActor, defectMarker))
        .Field(DEROZ_FIELD(ArmedActor, weapon))
        .Field(DEROZ_FIELD(ArmedActor, hoverTarget))
        .Field(DEROZ_FIELD(ArmedActor, engaged))
        .Field(DEROZ_FIELD(ArmedActor, fireTimer))
        .Field(DEROZ_FIELD(ArmedActor, bursting))
        .Field(DEROZ_FIELD(ArmedActor, engageRange))
        .Field(DEROZ_FIELD(ArmedActor, hovering))
        .Field(DEROZ_FIELD(ArmedActor, fixedHoverPoint))
        .Field(DEROZ_FIELD(ArmedActor, hoverAtTargetHeight))
        .Field(DEROZ_FIELD(ArmedActor, weaponInstance))
        .Field(DEROZ_FIELD(ArmedActor, tickHookEnabled))
        .Field(DEROZ_FIELD(ArmedActor, enableTickHookLater))
        .Field(DEROZ_FIELD(ArmedActor, holdFire))
        .Field(DEROZ_FIELD(ArmedActor, fireOnlyInAttackState))
        .Method<&ArmedActor::Construct>(".ctor")
        .Method<&ArmedActor::Setup>("Setup", kOverride)
        .Method<&ArmedActor::Begin>("Begin", kOverride)
        .Method<&ArmedActor::Tick>("Tick", kOverride)
        .Method<&ArmedActor::Move>("Move", kOverride)
        .Method<&ArmedActor::ApplyModifiers>("ApplyModifiers", kSlot)
        .Method<&ArmedActor::FireAt>("FireAt", kSlot)
        .Method<&ArmedActor::OnArmedTick>("OnArmedTick", kSlot)
        .Method<&ArmedActor::get_HoverAtTargetHeight>("get_HoverAtTargetHeight")
        .Method<&ArmedActor::set_HoverAtTargetHeight>("set_HoverAtTargetHeight")
        .Method<&ArmedActor::EquipWeapon>("EquipWeapon")
        .Method<&ArmedActor::SetMovement>("SetMovement")
        .Method<&ArmedActor::FindTarget>("FindTarget")
        .Method<&ArmedActor::ForgetTarget>("ForgetTarget")
        .Method<&ArmedActor::UpdateFiring>("UpdateFiring")
        .Method<&ArmedActor::EndBurst>("EndBurst")
        .Method<&ArmedActor::Defect>("Defect")
        .Method<&ArmedActor::DieNow>("DieNow")
        .Method<&ArmedActor::GetAccuracy>("GetAccuracy")
        .Method<&ArmedActor::HasAnimatorParameter>("HasAnimatorParameter", kPublicStatic)
        .Method<&ArmedActor::ScheduleTickHook>("ScheduleTickHook")
        .Method<&ArmedActor::EnableTickHook>("EnableTickHook")
        .Method<&ArmedActor::ComputeHoverPoint>("ComputeHoverPoint")
        .Method<&ArmedActor::EndHover>("EndHover");

    ManagedClassBuilder(BossBase::s_Class)
        .Parent(ArmedActor::s_Class)
        .Field(DEROZ_FIELD(BossBase, attackState))
        .Field(DEROZ_FIELD(BossBase, healthThresholds))
        .Field(DEROZ_FIELD(BossBase, explosionPrefab))
        .Field(DEROZ_FIELD(BossBase, explosionArea))
        .Field(DEROZ_FIELD(BossBase, markerSprite))
        .Field(DEROZ_FIELD(BossBase, charging))
        .Field(DEROZ_FIELD(BossBase, introRunning))
        .Field(DEROZ_FIELD(BossBase, chargeRecover))
        .Field(DEROZ_FIELD(BossBase, chargeDuration))
        .Field(DEROZ_FIELD(BossBase, chargeReturning))
        .Field(DEROZ_FIELD(BossBase, chargeStart))
        .Field(DEROZ_FIELD(BossBase, chargeTarget))
        .Field(DEROZ_FIELD(BossBase, panelFlag))
        .Field(DEROZ_FIELD(BossBase, facesPlayer))
        .Field(DEROZ_FIELD(BossBase, spareFlag))
        .Field(DEROZ_FIELD(BossBase, contactCooldown))
        .Field(DEROZ_FIELD(BossBase, defeated))
        .Field(DEROZ_FIELD(BossBase, markerSpinCurve))
        .Method<&BossBase::Construct>(".ctor")
        .Method<&BossBase::Setup>("Setup", kOverride)
        .Method<&BossBase::Begin>("Begin", kOverride)
        .Method<&BossBase::OnTriggerEnter2D>("OnTriggerEnter2D", kOverride)
        .Method<&BossBase::TakeDamage>("TakeDamage", kOverride)
        .Method<&BossBase::PlayBossMusic>("PlayBossMusic", kSlot)
        .Method<&BossBase::TickBoss>("TickBoss", kSlot)
        .Method<&BossBase::FacePlayer>("FacePlayer", kSlot)
        .Method<&BossBase::CheckThresholds>("CheckThresholds", kSlot)
        .Method<&BossBase::ShowChargeMarker>("ShowChargeMarker", kSlot)
        .Method<&BossBase::get_SpareFlag>("get_SpareFlag")
        .Method<&BossBase::set_SpareFlag>("set_SpareFlag")
        .Method<&BossBase::get_FacesPlayer>("get_FacesPlayer")
        .Method<&BossBase::set_FacesPlayer>("set_FacesPlayer")
        .Method<&BossBase::Charge>("Charge")
        .Method<&BossBase::StartShake>("StartShake")
        .Method<&BossBase::DashRoutine>("DashRoutine")
        .Method<&BossBase::ShakeRoutine>("ShakeRoutine")
        .Method<&BossBase::Explode>("Explode")
        .Method<&BossBase::Defeat>("Defeat")
        .Method<&BossBase::EndIntro>("EndIntro")
        .Method<&BossBase::EndContactCooldown>("EndContactCooldown")
        .Method<&BossBase::DieDefeated>("DieDefeated");
    ManagedClassBuilder(BossStep::s_Class)
        .Field(DEROZ_FIELD(BossStep, boss))
        .Field(DEROZ_FIELD(BossStep, onDone))
        .Field(DEROZ_FIELD(BossStep, extents))
        .Field(DEROZ_FIELD(BossStep, marker))
        .Field(DEROZ_FIELD(BossStep, duration))
        .Method<&BossStep::StartDash>("StartDash")
        .Method<&BossStep::ExplodeOnce>("ExplodeOnce")
        .Method<&BossStep::ResumeLevel>("ResumeLevel")
        .Method<&BossStep::MarkerShown>("MarkerShown")
        .Method<&BossStep::MarkerHeld>("MarkerHeld")
        .Method<&BossStep::MarkerFading>("MarkerFading")
        .Method<&BossStep::MarkerGone>("MarkerGone");
}

void RegisterLevelMembers()
{
    ManagedClassBuilder(DisplayEntry::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(DisplayEntry, icon))
        .Field(DEROZ_FIELD(DisplayEntry, label))
        .Field(DEROZ_FIELD(DisplayEntry, amount))
        .Method<&DisplayEntry::get_Icon>("get_Icon")
        .Method<&DisplayEntry::get_Label>("get_Label")
        .Method<&DisplayEntry::get_Amount>("get_Amount")
        .Method<&DisplayEntry::set_Amount>("set_Amount");
    ManagedClassBuilder(SpawnSlot::s_Class)
        .Field(DEROZ_FIELD(SpawnSlot, definition))
        .Field(DEROZ_FIELD(SpawnSlot, instance))
        .Method<&SpawnSlot::Construct>(".ctor")
        .Method<&SpawnSlot::get_Definition>("get_Definition")
        .Method<&SpawnSlot::get_Instance>("get_Instance")
        .Method<&SpawnSlot::set_Instance>("set_Instance")
        .Method<&SpawnSlot::DestroyInstance>("DestroyInstance")
        .Method<&SpawnSlot::Spawn>("Spawn")
        .Method<&SpawnSlot::Signal>("Signal")
        .Method<&SpawnSlot::Hide>("Hide")
        .Method<&SpawnSlot::Show>("Show");

    using framework::StageDefinition;
    ManagedClassBuilder(StageDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(StageDefinition, SpecialObject))
        .Field(DEROZ_FIELD(StageDefinition, FloatSetting))
        .Field(DEROZ_FIELD(StageDefinition, ObjectSetting))
        .Field(DEROZ_FIELD(StageDefinition, EnemyLevel))
        .Field(DEROZ_FIELD(StageDefinition, Difficulty))
        .Field(DEROZ_FIELD(StageDefinition, IntSetting))
        .Field(DEROZ_FIELD(StageDefinition, DisplayName))
        .Field(DEROZ_FIELD(StageDefinition, Icon))
        .Field(DEROZ_FIELD(StageDefinition, CompletedIcon))
        .Field(DEROZ_FIELD(StageDefinition, Description))
        .Method<&StageDefinition::get_SpecialObject>("get_SpecialObject")
        .Method<&StageDefinition::get_FloatSetting>("get_FloatSetting")
        .Method<&StageDefinition::get_ObjectSetting>("get_ObjectSetting")
        .Method<&StageDefinition::get_EnemyLevel>("get_EnemyLevel")
        .Method<&StageDefinition::get_Difficulty>("get_Difficulty")
        .Method<&StageDefinition::get_IntSetting>("get_IntSetting")
        .Method<&StageDefinition::get_DisplayName>("get_DisplayName")
        .Method<&StageDefinition::get_Icon>("get_Icon")
        .Method<&StageDefinition::get_CompletedIcon>("get_CompletedIcon")
        .Method<&StageDefinition::get_Description>("get_Description");

    ManagedClassBuilder(LevelDefinition::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(LevelDefinition, tier))
        .Field(DEROZ_FIELD(LevelDefinition, reference))
        .Field(DEROZ_FIELD(LevelDefinition, needsSpecialUnlock))
        .Field(DEROZ_FIELD(LevelDefinition, levelNumber))
        .Field(DEROZ_FIELD(LevelDefinition, assetA))
        .Field(DEROZ_FIELD(LevelDefinition, assetB))
        .Field(DEROZ_FIELD(LevelDefinition, assetC))
        .Field(DEROZ_FIELD(LevelDefinition, stages))
        .Field(DEROZ_FIELD(LevelDefinition, prerequisites))
        .Method<&LevelDefinition::get_Tier>("get_Tier")
        .Method<&LevelDefinition::get_Reference>("get_Reference")
        .Method<&LevelDefinition::get_NeedsSpecialUnlock>("get_NeedsSpecialUnlock")
        .Method<&LevelDefinition::get_LevelNumber>("get_LevelNumber")
        .Method<&LevelDefinition::get_AssetA>("get_AssetA")
        .Method<&LevelDefinition::get_AssetB>("get_AssetB")
        .Method<&LevelDefinition::get_AssetC>("get_AssetC")
        .Method<&LevelDefinition::get_Stages>("get_Stages")
        .Method<&LevelDefinition::get_Prerequisites>("get_Prerequisites");
    ManagedClassBuilder(LevelState::s_Class)
        .Field(DEROZ_FIELD(LevelState, definition))
        .Field(DEROZ_FIELD(LevelState, completed))
        .Field(DEROZ_FIELD(LevelState, unlocked))
        .Field(DEROZ_FIELD(LevelState, specialUnlock))
        .Field(DEROZ_FIELD(LevelState, stageStates))
        .Method<&LevelState::Construct>(".ctor")
        .Method<&LevelState::get_Definition>("get_Definition")
        .Method<&LevelState::set_Definition>("set_Definition")
        .Method<&LevelState::get_Completed>("get_Completed")
        .Method<&LevelState::set_Completed>("set_Completed")
        .Method<&LevelState::get_Unlocked>("get_Unlocked")
        .Method<&LevelState::set_Unlocked>("set_Unlocked")
        .Method<&LevelState::get_SpecialUnlock>("get_SpecialUnlock")
        .Method<&LevelState::set_SpecialUnlock>("set_SpecialUnlock")
        .Method<&LevelState::get_Stages>("get_Stages")
        .Method<&LevelState::set_Stages>("set_Stages");

    ManagedClassBuilder(StageState::s_Class)
        .Field(DEROZ_FIELD(StageState, IsRunning))
        .Field(DEROZ_FIELD(StageState, Halted))
        .Field(DEROZ_FIELD(StageState, StepInterval))
        .Field(DEROZ_FIELD(StageState, EarnedAwards))
        .Field(DEROZ_FIELD(StageState, IntroShown))
        .Field(DEROZ_FIELD(StageState, IsVisible))
        .Field(DEROZ_FIELD(StageState, Completions))
        .Field(DEROZ_FIELD(StageState, Stars))
        .Field(DEROZ_FIELD(StageState, Level))
        .Field(DEROZ_FIELD(StageState, Definition))
        .Field(DEROZ_FIELD(StageState, StepIndex))
        .Field(DEROZ_FIELD(StageState, StartNode))
        .Field(DEROZ_FIELD(StageState, CurrentNode))
        .Field(DEROZ_FIELD(StageState, lastWaveTime))
        .Field(DEROZ_FIELD(StageState, pausedTime))
        .Field(DEROZ_FIELD(StageState, startTime))
        .Field(DEROZ_FIELD(StageState, elapsed))
        .Field(DEROZ_FIELD(StageState, started))
        .Field(DEROZ_FIELD(StageState, spawned))
        .Field(DEROZ_FIELD(StageState, Graph))
        .Field(DEROZ_FIELD(StageState, EscapedCount))
        .Field(DEROZ_FIELD(StageState, EscapedSpecialCount))
        .Field(DEROZ_FIELD(StageState, HasStarted))
        .StaticField("spawnedSlots", &StageState::s_SpawnedSlots, TypeOf<decltype(StageState::s_SpawnedSlots)>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&StageState::Construct>(".ctor")
        .Method<&StageState::get_IsRunning>("get_IsRunning")
        .Method<&StageState::set_IsRunning>("set_IsRunning")
        .Method<&StageState::get_Halted>("get_Halted")
        .Method<&StageState::get_StepInterval>("get_StepInterval")
        .Method<&StageState::get_EarnedAwards>("get_EarnedAwards")
        .Method<&StageState::get_IsVisible>("get_IsVisible")
        .Method<&StageState::set_IsVisible>("set_IsVisible")
        .Method<&StageState::get_Completions>("get_Completions")
        .Method<&StageState::set_Completions>("set_Completions")
        .Method<&StageState::IsCompleted>("IsCompleted")
        .Method<&StageState::get_Stars>("get_Stars")
        .Method<&StageState::set_Stars>("set_Stars")
        .Method<&StageState::get_Definition>("get_Definition")
        .Method<&StageState::get_HasStarted>("get_HasStarted")
        .Method<&StageState::get_EscapedCount>("get_EscapedCount")
        .Method<&StageState::set_EscapedCount>("set_EscapedCount")
        .Method<&StageState::get_EscapedSpecialCount>("get_EscapedSpecialCount")
        .Method<&StageState::set_EscapedSpecialCount>("set_EscapedSpecialCount")
        .Method<&StageState::ResetStartTime>("ResetStartTime");

    ManagedClassBuilder(LevelManager::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(LevelManager, UnlimitedTime))
        .Field(DEROZ_FIELD(LevelManager, ClockHeld))
        .Field(DEROZ_FIELD(LevelManager, AutoWin))
        .Field(DEROZ_FIELD(LevelManager, Awards))
        .Field(DEROZ_FIELD(LevelManager, Active))
        .Field(DEROZ_FIELD(LevelManager, CurrentStage))
        .Field(DEROZ_FIELD(LevelManager, GateOpen))
        .Field(DEROZ_FIELD(LevelManager, Levels))
        .Field(DEROZ_FIELD(LevelManager, CurrentLevel))
        .Field(DEROZ_FIELD(LevelManager, TrackedActors))
        .Field(DEROZ_FIELD(LevelManager, SpeedFactor))
        .StaticField("Instance", &LevelManager::Instance, TypeOf<LevelManager*>())
        .Method<&LevelManager::Construct>(".ctor")
        .Method<&LevelManager::OnStageScored>("OnStageScored")
        .Method<&LevelManager::IsRunning>("IsRunning")
        .Method<&LevelManager::IsGateEmpty>("IsGateEmpty")
        .Method<&LevelManager::UpdateUnlocks>("UpdateUnlocks")
        .Method<&LevelManager::FirstIncompleteStage>("FirstIncompleteStage")
        .Method<&LevelManager::get_CurrentStage>("get_CurrentStage")
        .Method<&LevelManager::set_CurrentStage>("set_CurrentStage")
        .Method<&LevelManager::get_TrackedActors>("get_TrackedActors")
        .Method<&LevelManager::get_SpeedFactor>("get_SpeedFactor")
        .Method<&LevelManager::set_SpeedFactor>("set_SpeedFactor")
        .Method<&LevelManager::set_Active>("set_Active")
        .Method<&LevelManager::SetGateOpen>("SetGateOpen");
}

System::Object* NewWaveNodeMark()
{
    DerozGame::NodeTypeAttribute* const mark = ManagedNew<DerozGame::NodeTypeAttribute>();
    mark->Construct(false, System::String::NewUtf8("Spawn/Wave"));
    return mark;
}

template <const char* Text>
System::Object* NewSectionHeader()
{
    SectionHeaderAttribute* const header = ManagedNew<SectionHeaderAttribute>();
    header->Construct(System::String::NewUtf8(Text));
    return header;
}

template <const char* Text>
System::Object* NewTooltip()
{
    TooltipAttribute* const tooltip = ManagedNew<TooltipAttribute>();
    tooltip->Construct(System::String::NewUtf8(Text));
    return tooltip;
}

constexpr char kWaveInfoHeader[] = "Spawn Wave Info";
constexpr char kDelayTooltip[] = "Number of seconds to wait after this wave to spawn the next";
constexpr char kPowerUpTooltip[] = "Force a powerup to drop from an asteroid in this wave";
constexpr char kItemsHeader[] = "Spawn Items";

void RegisterWaveNodeMembers()
{
    ManagedClassBuilder(WaveNode::s_Class)
        .Parent(DerozGame::Node::s_Class)
        .Attribute(DerozGame::NodeTypeAttribute::s_Class, &NewWaveNodeMark)
        .Field(DEROZ_FIELD(WaveNode, formationId))
        .Attribute(SectionHeaderAttribute::s_Class, &NewSectionHeader<kWaveInfoHeader>)
        .Field(DEROZ_FIELD(WaveNode, waitForKills))
        .Field(DEROZ_FIELD(WaveNode, delay))
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kDelayTooltip>)
        .Field(DEROZ_FIELD(WaveNode, powerUp))
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kPowerUpTooltip>)
        .Field(DEROZ_FIELD(WaveNode, items))
        .Attribute(SectionHeaderAttribute::s_Class, &NewSectionHeader<kItemsHeader>)
        .Method<&WaveNode::Construct>(".ctor")
        .Method<&WaveNode::GetID>("GetID", kOverride)
        .Method<static_cast<DerozGame::Node* (WaveNode::*)(Vector2)>(&WaveNode::Create)>("Create", kOverride)
        .Method<&WaveNode::NodeGUI>("NodeGUI", kOverride)
        .Method<&WaveNode::AllowRecursion>("AllowRecursion", kOverride)
        .Method<&WaveNode::GetFollowingWaves>("GetFollowingWaves")
        .Method<&WaveNode::GetNextWave>("GetNextWave")
        .Method<&WaveNode::GetItem>("GetItem");
}
void RegisterPlayerMembers()
{
    ManagedClassBuilder(ManagerBehaviour::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ManagerBehaviour, PlayerCharacterCache), kRunTime)
        .Field(DEROZ_FIELD(ManagerBehaviour, GameStateCache), kRunTime)
        .Field(DEROZ_FIELD(ManagerBehaviour, PlayerInputCache), kRunTime)
        .Field(DEROZ_FIELD(ManagerBehaviour, PlayerMovementCache), kRunTime)
        .Field(DEROZ_FIELD(ManagerBehaviour, PlayerWeaponCache), kRunTime)
        .StaticField("Instance", &ManagerBehaviour::Instance, TypeOf<ManagerBehaviour*>())
        .Method<&ManagerBehaviour::get_PlayerCharacter>("get_PlayerCharacter")
        .Method<&ManagerBehaviour::get_GameState>("get_GameState")
        .Method<&ManagerBehaviour::get_PlayerInput>("get_PlayerInput")
        .Method<&ManagerBehaviour::get_PlayerMovement>("get_PlayerMovement")
        .Method<&ManagerBehaviour::get_PlayerWeapon>("get_PlayerWeapon");

    ManagedClassBuilder(PlayerInput::s_Class)
        .Parent(ManagerBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerInput, inputEnabled))
        .Field(DEROZ_FIELD(PlayerInput, forceTouchMode))
        .Field(DEROZ_FIELD(PlayerInput, autoFire))
        .Field(DEROZ_FIELD(PlayerInput, manualFire))
        .Field(DEROZ_FIELD(PlayerInput, targetLocked))
        .Field(DEROZ_FIELD(PlayerInput, mode))
        .Field(DEROZ_FIELD(PlayerInput, noTouchMarker))
        .Field(DEROZ_FIELD(PlayerInput, target))
        .Field(DEROZ_FIELD(PlayerInput, touchOffset))
        .Field(DEROZ_FIELD(PlayerInput, lastTouchWorld))
        .Field(DEROZ_FIELD(PlayerInput, trackedFingerId))
        .Method<&PlayerInput::Construct>(".ctor")
        .Method<&PlayerInput::Start>("Start")
        .Method<&PlayerInput::ApplyFireSettings>("ApplyFireSettings")
        .Method<&PlayerInput::ResetTouchTracking>("ResetTouchTracking")
        .Method<&PlayerInput::GetTargetPosition>("GetTargetPosition")
        .Method<&PlayerInput::get_InputEnabled>("get_InputEnabled")
        .Method<&PlayerInput::get_TargetLocked>("get_TargetLocked")
        .Method<&PlayerInput::SetTargetLocked>("SetTargetLocked")
        .Method<&PlayerInput::GetKeyE>("GetKeyE")
        .Method<&PlayerInput::GetKeyQ>("GetKeyQ")
        .Method<&PlayerInput::ApplyTouchOffsetSetting>("ApplyTouchOffsetSetting")
        .Method<&PlayerInput::RaycastUI>("RaycastUI");
    ManagedClassBuilder(PlayerMovement::s_Class)
        .Parent(ManagerBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerMovement, body))
        .Field(DEROZ_FIELD(PlayerMovement, speed))
        .Field(DEROZ_FIELD(PlayerMovement, startPosition))
        .Field(DEROZ_FIELD(PlayerMovement, lastPosition))
        .Field(DEROZ_FIELD(PlayerMovement, signedStep))
        .Field(DEROZ_FIELD(PlayerMovement, movementEnabled))
        .Method<&PlayerMovement::Construct>(".ctor")
        .Method<&PlayerMovement::Start>("Start")
        .Method<&PlayerMovement::ComputeStartPosition>("ComputeStartPosition")
        .Method<&PlayerMovement::PlaceAtStart>("PlaceAtStart")
        .Method<&PlayerMovement::Update>("Update")
        .Method<&PlayerMovement::Step>("Step")
        .Method<&PlayerMovement::get_MovementEnabled>("get_MovementEnabled")
        .Method<&PlayerMovement::set_MovementEnabled>("set_MovementEnabled")
        .Method<&PlayerMovement::get_StepDistance>("get_StepDistance")
        .Method<&PlayerMovement::TweenTo>("TweenTo")
        .Method<&PlayerMovement::GlideToStart>("GlideToStart")
        .Method<&PlayerMovement::MoveToRoutine>("MoveToRoutine");
    ManagedClassBuilder(PlayerFollowResume::s_Class)
        .Field(DEROZ_FIELD(PlayerFollowResume, movement))
        .Field(DEROZ_FIELD(PlayerFollowResume, stayStopped))
        .Method<&PlayerFollowResume::Run>("Run");
    ManagedClassBuilder(PlayerWeapon::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerWeapon, renderers))
        .Field(DEROZ_FIELD(PlayerWeapon, baseColors))
        .Field(DEROZ_FIELD(PlayerWeapon, effectPrefabs))
        .Field(DEROZ_FIELD(PlayerWeapon, audioSource))
        .Field(DEROZ_FIELD(PlayerWeapon, attackPrefab))
        .Field(DEROZ_FIELD(PlayerWeapon, childSprite))
        .Field(DEROZ_FIELD(PlayerWeapon, cooldownImage))
        .Field(DEROZ_FIELD(PlayerWeapon, attacking))
        .Field(DEROZ_FIELD(PlayerWeapon, effect))
        .Field(DEROZ_FIELD(PlayerWeapon, vulnerable))
        .Field(DEROZ_FIELD(PlayerWeapon, cooldownRunning))
        .Field(DEROZ_FIELD(PlayerWeapon, sinkPrefab))
        .Field(DEROZ_FIELD(PlayerWeapon, burstPrefab))
        .Field(DEROZ_FIELD(PlayerWeapon, sinkInstance))
        .Field(DEROZ_FIELD(PlayerWeapon, burstClip))
        .Field(DEROZ_FIELD(PlayerWeapon, focusA))
        .Field(DEROZ_FIELD(PlayerWeapon, focusB))
        .Method<&PlayerWeapon::Construct>(".ctor")
        .Method<&PlayerWeapon::get_CombatEnabled>("get_CombatEnabled");

    using framework::PlayerCharacter;
    ManagedClassBuilder(PlayerCharacter::s_Class)
        .Parent(ManagerBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerCharacter, DamageImmune))
        .Field(DEROZ_FIELD(PlayerCharacter, ModelRoot))
        .Field(DEROZ_FIELD(PlayerCharacter, BodyController))
        .Field(DEROZ_FIELD(PlayerCharacter, Kind2Model))
        .Field(DEROZ_FIELD(PlayerCharacter, Kind1Model))
        .Field(DEROZ_FIELD(PlayerCharacter, Armour))
        .Field(DEROZ_FIELD(PlayerCharacter, Active))
        .Field(DEROZ_FIELD(PlayerCharacter, Passive))
        .Field(DEROZ_FIELD(PlayerCharacter, RunFlag))
        .Field(DEROZ_FIELD(PlayerCharacter, HealBlocked))
        .Field(DEROZ_FIELD(PlayerCharacter, Invulnerable))
        .Method<&PlayerCharacter::Construct>(".ctor")
        .Method<&PlayerCharacter::get_Passive>("get_Passive")
        .Method<&PlayerCharacter::set_Passive>("set_Passive")
        .Method<&PlayerCharacter::set_Active>("set_Active")
        .Method<&PlayerCharacter::SetArmour>("SetArmour");

    using framework::GameStateManager;
    ManagedClassBuilder(GameStateManager::s_Class)
        .Parent(ManagerBehaviour::s_Class)
        .Field(DEROZ_FIELD(GameStateManager, LastRecord), kRunTime)
        .Field(DEROZ_FIELD(GameStateManager, Health), kRunTime)
        .Field(DEROZ_FIELD(GameStateManager, CompletedStages), kRunTime)
        .Field(DEROZ_FIELD(GameStateManager, EquippedItems), kRunTime)
        .Field(DEROZ_FIELD(GameStateManager, OwnedItems), kRunTime)
        .Field(DEROZ_FIELD(GameStateManager, SaveEnabled))
        .Field(DEROZ_FIELD(GameStateManager, Coins))
        .Field(DEROZ_FIELD(GameStateManager, CoinsCollected))
        .Field(DEROZ_FIELD(GameStateManager, PickupCount))
        .Field(DEROZ_FIELD(GameStateManager, MagnetTime))
        .Field(DEROZ_FIELD(GameStateManager, CooldownBonus))
        .Field(DEROZ_FIELD(GameStateManager, SpareCounter))
        .Field(DEROZ_FIELD(GameStateManager, Kills))
        .Field(DEROZ_FIELD(GameStateManager, ExperiencePerLevel))
        .Field(DEROZ_FIELD(GameStateManager, Experience))
        .Method<&GameStateManager::Construct>(".ctor")
        .Method<&GameStateManager::get_Coins>("get_Coins")
        .Method<&GameStateManager::SetCoins>("SetCoins")
        .Method<&GameStateManager::get_CoinsCollected>("get_CoinsCollected")
        .Method<&GameStateManager::SetCoinsCollected>("SetCoinsCollected")
        .Method<&GameStateManager::get_PickupCount>("get_PickupCount")
        .Method<&GameStateManager::set_PickupCount>("set_PickupCount")
        .Method<&GameStateManager::get_MagnetTime>("get_MagnetTime")
        .Method<&GameStateManager::set_MagnetTime>("set_MagnetTime")
        .Method<&GameStateManager::get_Kills>("get_Kills")
        .Method<&GameStateManager::set_Kills>("set_Kills")
        .Method<&GameStateManager::get_Experience>("get_Experience")
        .Method<&GameStateManager::set_Experience>("set_Experience");
}

// The clip slots of the bank: 25 fields in slot order.
constexpr const char* kBankClipNames[SoundBank::kClipCount] = {
    "clip0",  "clip1",  "clip2",  "clip3",  "clip4",  "clip5",  "clip6",  "clip7",  "clip8",
    "clip9",  "clip10", "clip11", "clip12", "clip13", "clip14", "clip15", "clip16", "clip17",
    "clip18", "clip19", "clip20", "clip21", "clip22", "clip23", "clip24"};

void RegisterSceneMembers()
{
    ManagedClassBuilder bank(SoundBank::s_Class);
    bank.Parent(MonoBehaviour::s_Class);
    for (int32_t slot = 0; slot < SoundBank::kClipCount; ++slot)
    {
        bank.Field(kBankClipNames[slot], offsetof(SoundBank, clips) + slot * sizeof(AudioClip*), TypeOf<AudioClip*>());
    }
    bank.Field(DEROZ_FIELD(SoundBank, source))
        .Field(DEROZ_FIELD(SoundBank, baseVolume))
        .StaticField("Instance", &SoundBank::Instance, TypeOf<SoundBank*>())
        .Method<&SoundBank::Construct>(".ctor")
        .Method<&SoundBank::Setup>("Start")
        .Method<&SoundBank::SlotOf>("SlotOf", kPublicStatic)
        .Method<&SoundBank::PlaySound>("PlaySound")
        .Method<&SoundBank::ApplyVolume>("ApplyVolume");

    ManagedClassBuilder(MusicPlayer::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(MusicPlayer, track0))
        .Field(DEROZ_FIELD(MusicPlayer, track1))
        .Field(DEROZ_FIELD(MusicPlayer, track2))
        .Field(DEROZ_FIELD(MusicPlayer, track3))
        .Field(DEROZ_FIELD(MusicPlayer, track4))
        .Field(DEROZ_FIELD(MusicPlayer, track5))
        .Field(DEROZ_FIELD(MusicPlayer, track6))
        .Field(DEROZ_FIELD(MusicPlayer, BaseVolume))
        .Field(DEROZ_FIELD(MusicPlayer, source))
        .Field(DEROZ_FIELD(MusicPlayer, CurrentVolume))
        .StaticField("Instance", &MusicPlayer::Instance, TypeOf<MusicPlayer*>())
        .Method<&MusicPlayer::Construct>(".ctor")
        .Method<&MusicPlayer::Awake>("Awake")
        .Method<&MusicPlayer::PlayMusic>("PlayMusic")
        .Method<&MusicPlayer::StopMusic>("StopMusic")
        .Method<&MusicPlayer::SetPaused>("SetPaused")
        .Method<&MusicPlayer::ApplyVolume>("ApplyVolume")
        .Method<&MusicPlayer::FadeVolume>("FadeVolume");

    ManagedClassBuilder(GameSceneController::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GameSceneController, openMenuAtStart))
        .Field(DEROZ_FIELD(GameSceneController, keepStageSelection))
        .Field(DEROZ_FIELD(GameSceneController, introRig))
        .Field(DEROZ_FIELD(GameSceneController, introScenery))
        .Field(DEROZ_FIELD(GameSceneController, testStageDefinition))
        .Field(DEROZ_FIELD(GameSceneController, testLevel))
        .Field(DEROZ_FIELD(GameSceneController, sceneAudio))
        .Field(DEROZ_FIELD(GameSceneController, menuClip))
        .Field(DEROZ_FIELD(GameSceneController, playClip))
        .Field(DEROZ_FIELD(GameSceneController, state))
        .Field(DEROZ_FIELD(GameSceneController, tutorialHint))
        .Field(DEROZ_FIELD(GameSceneController, viewHalfWidth))
        .Field(DEROZ_FIELD(GameSceneController, viewHalfHeight))
        .Field(DEROZ_FIELD(GameSceneController, cameraStartPosition))
        .Field(DEROZ_FIELD(GameSceneController, resetProgressAtStart))
        .Field(DEROZ_FIELD(GameSceneController, resetTutorialOnly))
        .Field(DEROZ_FIELD(GameSceneController, forceTutorialProgress))
        .Field(DEROZ_FIELD(GameSceneController, forcedTutorialProgress))
        .Field(DEROZ_FIELD(GameSceneController, finishPrefab))
        .Field(DEROZ_FIELD(GameSceneController, finishInstance))
        .Field(DEROZ_FIELD(GameSceneController, runEnding))
        .Field(DEROZ_FIELD(GameSceneController, lastRunWon))
        .Field(DEROZ_FIELD(GameSceneController, pickupPrefab))
        .Field(DEROZ_FIELD(GameSceneController, mainCameraObject))
        .StaticField("Instance", &GameSceneController::Instance, TypeOf<GameSceneController*>())
        .Method<&GameSceneController::Construct>(".ctor")
        .Method<&GameSceneController::get_State>("get_State")
        .Method<&GameSceneController::get_ViewExtents>("get_ViewExtents")
        .Method<&GameSceneController::PointOnCircle>("PointOnCircle", kPublicStatic);

    ManagedClassBuilder(ItemShop::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ItemShop, catalog0), kRunTime)
        .Field(DEROZ_FIELD(ItemShop, catalog1), kRunTime)
        .Field(DEROZ_FIELD(ItemShop, catalog2), kRunTime)
        .Field(DEROZ_FIELD(ItemShop, catalog3), kRunTime)
        .Field(DEROZ_FIELD(ItemShop, catalogByKind), kRunTime)
        .Field(DEROZ_FIELD(ItemShop, unlockAll))
        .Field(DEROZ_FIELD(ItemShop, unlockItem0))
        .Field(DEROZ_FIELD(ItemShop, unlockItem1))
        .Field(DEROZ_FIELD(ItemShop, unlockItem2))
        .Field(DEROZ_FIELD(ItemShop, unlockItemExtra))
        .Field(DEROZ_FIELD(ItemShop, unlockUpgrades))
        .StaticField("Instance", &ItemShop::Instance, TypeOf<ItemShop*>())
        .Method<&ItemShop::Construct>(".ctor")
        .Method<&ItemShop::LoadCatalog>("Awake")
        .Method<&ItemShop::ApplyUnlockAll>("Start")
        .Method<&ItemShop::GetCatalog>("GetCatalog")
        .Method<&ItemShop::GetAffordableItems>("GetAffordableItems")
        .Method<&ItemShop::CanAfford>("CanAfford", kPublicStatic)
        .Method<&ItemShop::CanAffordEntry>("CanAffordEntry", kPublicStatic)
        .Method<&ItemShop::TryBuy>("TryBuy", kPublicStatic)
        .Method<&ItemShop::BuyItem>("BuyItem")
        .Method<&ItemShop::EquipDefaultItems>("EquipDefaultItems")
        .Method<&ItemShop::EquipDefaultKind1>("EquipDefaultKind1")
        .Method<&ItemShop::RestoreOwnedById>("RestoreOwnedById")
        .Method<&ItemShop::EnsureStarterItems>("EnsureStarterItems")
        .Method<&ItemShop::UnlockAll>("UnlockAll")
        .Method<&ItemShop::SortBySortOrder>("SortBySortOrder", kPublicStatic);

    ManagedClassBuilder(Projectile::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(Projectile, speed))
        .Field(DEROZ_FIELD(Projectile, damage))
        .Field(DEROZ_FIELD(Projectile, damageVariance))
        .Field(DEROZ_FIELD(Projectile, impactPrefab))
        .Field(DEROZ_FIELD(Projectile, launchClip))
        .Field(DEROZ_FIELD(Projectile, audioSource))
        .Field(DEROZ_FIELD(Projectile, active))
        .Field(DEROZ_FIELD(Projectile, body))
        .Field(DEROZ_FIELD(Projectile, animator))
        .Field(DEROZ_FIELD(Projectile, rolledDamage))
        .Field(DEROZ_FIELD(Projectile, team))
        .Field(DEROZ_FIELD(Projectile, configuredSpeed))
        .Field(DEROZ_FIELD(Projectile, configuredDamage))
        .Field(DEROZ_FIELD(Projectile, configuredVariance))
        .Field(DEROZ_FIELD(Projectile, inPlay))
        .Field(DEROZ_FIELD(Projectile, shooter), kRunTime)
        .StaticField("left", &Projectile::s_ZoneLeft, TypeOf<float>(), kFieldAttributePrivate | kFieldAttributeStatic)
        .StaticField("right", &Projectile::s_ZoneRight, TypeOf<float>(), kFieldAttributePrivate | kFieldAttributeStatic)
        .StaticField("top", &Projectile::s_ZoneTop, TypeOf<float>(), kFieldAttributePrivate | kFieldAttributeStatic)
        .StaticField("bottom", &Projectile::s_ZoneBottom, TypeOf<float>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&Projectile::Construct>(".ctor")
        .Method<&Projectile::Setup>("Awake")
        .Method<&Projectile::Begin>("Start")
        .Method<&Projectile::Tick>("Update")
        .Method<&Projectile::OnTriggerEnter2D>("OnTriggerEnter2D", kSlot)
        .Method<&Projectile::OnSpawned>("OnSpawned", kOverride)
        .Method<static_cast<void (Projectile::*)(int32_t, float, float)>(&Projectile::Launch)>("Launch", kSlot)
        .Method<&Projectile::OnHit>("OnHit", kSlot)
        .Method<&Projectile::RollDamage>("RollDamage")
        .Method<&Projectile::HitAndDespawn>("HitAndDespawn")
        .Method<&Projectile::DespawnNow>("DespawnNow")
        .Method<&Projectile::get_Damage>("get_Damage")
        .Method<&Projectile::set_Damage>("set_Damage")
        .Method<&Projectile::get_Speed>("get_Speed")
        .Method<&Projectile::set_Speed>("set_Speed")
        .Method<&Projectile::get_Team>("get_Team")
        .Method<&Projectile::set_Team>("set_Team")
        .Method<&Projectile::get_Active>("get_Active");
    ManagedClassBuilder(Bullet::s_Class)
        .Parent(Projectile::s_Class)
        .Field(DEROZ_FIELD(Bullet, direction))
        .Method<&Bullet::Construct>(".ctor")
        .Method<&Bullet::Launch>("Launch", kOverride)
        .Method<&Bullet::Fly>("Update");
    ManagedClassBuilder(gameplay::DamageExempt::s_Class).Parent(MonoBehaviour::s_Class);
    ManagedClassBuilder(framework::HomingMoverVariant::s_Class).Parent(Bullet::s_Class);

    using framework::TweenRunner;
    ManagedClassBuilder(TweenRunner::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TweenRunner, PendingCallbacks), kRunTime)
        .Field(DEROZ_FIELD(TweenRunner, BusyTargets), kRunTime)
        .Field(DEROZ_FIELD(TweenRunner, LogSkippedCalls))
        .Field(DEROZ_FIELD(TweenRunner, DefaultOvershoot), kRunTime)
        .Field(DEROZ_FIELD(TweenRunner, runningTargets), kRunTime | kFieldAttributePrivate)
        .Field(DEROZ_FIELD(TweenRunner, runningActions), kRunTime | kFieldAttributePrivate)
        .StaticField("Instance", &TweenRunner::Instance, TypeOf<TweenRunner*>())
        .Method<&TweenRunner::Construct>(".ctor")
        .Method<&TweenRunner::Awake>("Awake")
        .Method<&TweenRunner::Update>("Update")
        .Method<&TweenRunner::OnDisable>("OnDisable")
        .Method<&TweenRunner::TryBeginTween>("TryBeginTween")
        .Method<&TweenRunner::IsTweening>("IsTweening")
        .Method<&TweenRunner::EndTween>("EndTween")
        .Method<&TweenRunner::DelayedCall>("DelayedCall")
        .Method<&TweenRunner::DelayedCallRoutine>("DelayedCallRoutine")
        .Method<&TweenRunner::LinearCurve>("LinearCurve", kPublicStatic)
        .Method<&TweenRunner::EaseOutCurve>("EaseOutCurve", kPublicStatic)
        .Method<&TweenRunner::DecelerateCurve>("DecelerateCurve", kPublicStatic)
        .Method<&TweenRunner::EaseInCurve>("EaseInCurve", kPublicStatic)
        .Method<&TweenRunner::AccelerateCurve>("AccelerateCurve", kPublicStatic)
        .Method<&TweenRunner::OvershootCurve>("OvershootCurve", kPublicStatic)
        .Method<&TweenRunner::EarlyOvershootCurve>("EarlyOvershootCurve", kPublicStatic)
        .Method<&TweenRunner::LateRiseCurve>("LateRiseCurve", kPublicStatic)
        .Method<&TweenRunner::WobbleCurve>("WobbleCurve", kPublicStatic)
        .Method<&TweenRunner::PunchCurve>("PunchCurve", kPublicStatic)
        .Method<&TweenRunner::FallCurve>("FallCurve", kPublicStatic)
        .Method<&TweenRunner::FadeCanvasGroup>("FadeCanvasGroup")
        .Method<&TweenRunner::BlinkCanvasGroup>("BlinkCanvasGroup")
        .Method<&TweenRunner::BlinkStep>("BlinkStep")
        .Method<&TweenRunner::FadeSprite>("FadeSprite")
        .Method<&TweenRunner::FadeOutSprite>("FadeOutSprite")
        .Method<&TweenRunner::FadeInSprite>("FadeInSprite")
        .Method<&TweenRunner::TweenSpriteColor>("TweenSpriteColor")
        .Method<&TweenRunner::FadeAudioVolume>("FadeAudioVolume")
        .Method<&TweenRunner::MoveTo>("MoveTo")
        .Method<&TweenRunner::MoveToAdditive>("MoveToAdditive")
        .Method<&TweenRunner::ScaleBy>("ScaleBy")
        .Method<&TweenRunner::RotateBy>("RotateBy")
        .Method<&TweenRunner::TweenFillAmount>("TweenFillAmount")
        .Method<&TweenRunner::PulseCanvasGroup>("PulseCanvasGroup")
        .Method<&TweenRunner::TweenLineColors>("TweenLineColors")
        .Method<&TweenRunner::TweenMaterial>("TweenMaterial")
        .Method<&TweenRunner::RotateByEuler>("RotateByEuler")
        .Method<&TweenRunner::MoveAnchoredBy>("MoveAnchoredBy")
        .Method<&TweenRunner::TweenSize>("TweenSize")
        .Method<&TweenRunner::TweenLayoutHeight>("TweenLayoutHeight")
        .Method<&TweenRunner::TweenSliderValue>("TweenSliderValue");
    using framework::GameObjectPool;
    ManagedClassBuilder(GameObjectPool::s_Class)
        .Field(DEROZ_FIELD(GameObjectPool, instances))
        .Field(DEROZ_FIELD(GameObjectPool, prefab))
        .Method<&GameObjectPool::Construct>(".ctor")
        .Method<&GameObjectPool::Take>("Take")
        .Method<&GameObjectPool::PurgeDestroyed>("PurgeDestroyed")
        .Method<&GameObjectPool::IsFree>("IsFree", kPublicStatic);
    using framework::PoolManager;
    ManagedClassBuilder(PoolManager::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PoolManager, RegisteredObjects), kRunTime)
        .Field(DEROZ_FIELD(PoolManager, uniqueActor), kRunTime)
        .Field(DEROZ_FIELD(PoolManager, secondaryObjects), kRunTime)
        .StaticField("Instance", &PoolManager::Instance, TypeOf<PoolManager*>())
        .StaticField("Pools", &PoolManager::Pools, TypeOf<decltype(PoolManager::Pools)>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&PoolManager::Awake>("Awake")
        .Method<&PoolManager::Update>("Update")
        .Method<&PoolManager::Spawn>("Spawn", kPublicStatic)
        .Method<&PoolManager::SpawnAt>("SpawnAt", kPublicStatic)
        .Method<&PoolManager::Despawn>("Despawn", kPublicStatic)
        .Method<&PoolManager::Register>("Register")
        .Method<&PoolManager::Unregister>("Unregister")
        .Method<&PoolManager::FindRegisteredTarget>("FindRegisteredTarget")
        .Method<&PoolManager::CullOutOfView>("CullOutOfView")
        .Method<&PoolManager::KillRegisteredActors>("KillRegisteredActors")
        .Method<&PoolManager::DespawnAll>("DespawnAll")
        .Method<&PoolManager::DespawnDestroyedAndRest>("DespawnDestroyedAndRest")
        .Method<&PoolManager::GetCameraBounds>("GetCameraBounds", kPublicStatic)
        .Method<&PoolManager::TierValue>("TierValue", kPublicStatic)
        .Method<&PoolManager::get_UniqueActor>("get_UniqueActor")
        .Method<&PoolManager::set_UniqueActor>("set_UniqueActor")
        .Method<&PoolManager::get_SecondaryObjects>("get_SecondaryObjects");
}
void RegisterSceneryMembers()
{
    using gameplay::EnemySpawner;
    ManagedClassBuilder(EnemySpawner::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(EnemySpawner, definition))
        .Field(DEROZ_FIELD(EnemySpawner, variant))
        .Field(DEROZ_FIELD(EnemySpawner, signalFlag))
        .Field(DEROZ_FIELD(EnemySpawner, interval))
        .Field(DEROZ_FIELD(EnemySpawner, instance), kRunTime)
        .Field(DEROZ_FIELD(EnemySpawner, enabledForRespawn))
        .Field(DEROZ_FIELD(EnemySpawner, spawnBeyondRightEdge))
        .Method<&EnemySpawner::get_Respawning>("get_Respawning")
        .Method<&EnemySpawner::set_Respawning>("set_Respawning")
        .Method<&EnemySpawner::Spawn>("Spawn")
        .Method<&EnemySpawner::SpawnNow>("SpawnNow")
        .Method<&EnemySpawner::StartRespawning>("StartRespawning")
        .Method<&EnemySpawner::RespawnRoutine>("RespawnRoutine")
        .Method<&EnemySpawner::ShowInstance>("ShowInstance")
        .Method<&EnemySpawner::HideInstanceForEntry>("HideInstanceForEntry");
    ManagedClassBuilder(framework::HintPanel::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(framework::HintPanel, group))
        .Method<&framework::HintPanel::Open>("Open");
    ManagedClassBuilder(TutorialController::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(TutorialController, step))
        .Field(DEROZ_FIELD(TutorialController, mainSpawner))
        .Field(DEROZ_FIELD(TutorialController, groupSpawners))
        .Field(DEROZ_FIELD(TutorialController, bossSpawner))
        .Field(DEROZ_FIELD(TutorialController, cinematicPrefabA))
        .Field(DEROZ_FIELD(TutorialController, screen))
        .Field(DEROZ_FIELD(TutorialController, hintPanel))
        .Field(DEROZ_FIELD(TutorialController, clipA))
        .Field(DEROZ_FIELD(TutorialController, clipIntro))
        .Field(DEROZ_FIELD(TutorialController, cinematicRoot))
        .Field(DEROZ_FIELD(TutorialController, clipB))
        .Field(DEROZ_FIELD(TutorialController, clipLoop))
        .Field(DEROZ_FIELD(TutorialController, clipFinal))
        .Field(DEROZ_FIELD(TutorialController, cinematicPrefabB))
        .Field(DEROZ_FIELD(TutorialController, sound))
        .Field(DEROZ_FIELD(TutorialController, startPosition))
        .Field(DEROZ_FIELD(TutorialController, running))
        .Field(DEROZ_FIELD(TutorialController, blocking))
        .Field(DEROZ_FIELD(TutorialController, worldUi))
        .StaticField("Instance", &TutorialController::Instance, TypeOf<TutorialController*>())
        .Method<&TutorialController::Setup>("Awake")
        .Method<&TutorialController::get_Running>("get_Running")
        .Method<&TutorialController::get_Blocking>("get_Blocking")
        .Method<&TutorialController::Tick>("Update")
        .Method<&TutorialController::Begin>("Begin")
        .Method<&TutorialController::PlayIntro>("PlayIntro")
        .Method<&TutorialController::MeasureAndFade>("MeasureAndFade")
        .Method<&TutorialController::WalkIn>("WalkIn")
        .Method<&TutorialController::PlayLoop>("PlayLoop")
        .Method<&TutorialController::ShowMessage2>("ShowMessage2")
        .Method<&TutorialController::StartMovementWait>("StartMovementWait")
        .Method<&TutorialController::HideScreenAndTip1>("HideScreenAndTip1")
        .Method<&TutorialController::ShowMessage3>("ShowMessage3")
        .Method<&TutorialController::StartKillPractice>("StartKillPractice")
        .Method<&TutorialController::ReleaseFire>("ReleaseFire")
        .Method<&TutorialController::HideTip2>("HideTip2")
        .Method<&TutorialController::ShowMessage4>("ShowMessage4")
        .Method<&TutorialController::SpawnGroup>("SpawnGroup")
        .Method<&TutorialController::SetStepWaitingSignal>("SetStepWaitingSignal")
        .Method<&TutorialController::AdvanceFromWaiting>("AdvanceFromWaiting")
        .Method<&TutorialController::HideTip3>("HideTip3")
        .Method<&TutorialController::SpawnBoss>("SpawnBoss")
        .Method<&TutorialController::StopRunning>("StopRunning")
        .Method<&TutorialController::Finish>("Finish")
        .Method<&TutorialController::ApplyQualityForFrameRate>("ApplyQualityForFrameRate", kPublicStatic)
        .Method<&TutorialController::IntroWalkIn>("IntroWalkIn", kPublicStatic)
        .Method<&TutorialController::IntroFaded>("IntroFaded", kPublicStatic)
        .Method<&TutorialController::PracticeStarted>("PracticeStarted", kPublicStatic);
    ManagedClassBuilder(TutorialCutScene::s_Class)
        .Field(DEROZ_FIELD(TutorialCutScene, tutorial))
        .Field(DEROZ_FIELD(TutorialCutScene, boss))
        .Method<&TutorialCutScene::GlideOut>("GlideOut")
        .Method<&TutorialCutScene::Begin>("Begin")
        .Method<&TutorialCutScene::Gather>("Gather")
        .Method<&TutorialCutScene::RebindRoot>("RebindRoot")
        .Method<&TutorialCutScene::End>("End");
    ManagedClassBuilder(TutorialCutSceneEnd::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Method<&TutorialCutSceneEnd::EndCutScene>("EndCutScene");
    ManagedClassBuilder(BackgroundScroller::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(BackgroundScroller, scrollEnabled))
        .Field(DEROZ_FIELD(BackgroundScroller, orthoSize))
        .Field(DEROZ_FIELD(BackgroundScroller, followRate))
        .Field(DEROZ_FIELD(BackgroundScroller, verticalRange))
        .Field(DEROZ_FIELD(BackgroundScroller, horizontalRange))
        .Field(DEROZ_FIELD(BackgroundScroller, speedFactor))
        .Field(DEROZ_FIELD(BackgroundScroller, scrollSpeedKind1))
        .Field(DEROZ_FIELD(BackgroundScroller, scrollSpeedKind0))
        .Field(DEROZ_FIELD(BackgroundScroller, scrollSpeedKind3))
        .Field(DEROZ_FIELD(BackgroundScroller, scrollSpeedKind2))
        .Field(DEROZ_FIELD(BackgroundScroller, layerCount))
        .Field(DEROZ_FIELD(BackgroundScroller, pieceCountMin))
        .Field(DEROZ_FIELD(BackgroundScroller, pieceCountMax))
        .Field(DEROZ_FIELD(BackgroundScroller, accentCountMin))
        .Field(DEROZ_FIELD(BackgroundScroller, accentCountMax))
        .Field(DEROZ_FIELD(BackgroundScroller, unusedCountMin))
        .Field(DEROZ_FIELD(BackgroundScroller, unusedCountMax))
        .Field(DEROZ_FIELD(BackgroundScroller, detailCountMin))
        .Field(DEROZ_FIELD(BackgroundScroller, detailCountMax))
        .Field(DEROZ_FIELD(BackgroundScroller, layers), kRunTime)
        .Field(DEROZ_FIELD(BackgroundScroller, hidden))
        .StaticField("Instance", &BackgroundScroller::Instance, TypeOf<BackgroundScroller*>())
        .Method<&BackgroundScroller::Construct>(".ctor")
        .Method<&BackgroundScroller::RegisterInstance>("Awake")
        .Method<&BackgroundScroller::Tick>("LateUpdate")
        .Method<&BackgroundScroller::Build>("Build")
        .Method<&BackgroundScroller::Rebuild>("Rebuild")
        .Method<&BackgroundScroller::LoadSpeedFactor>("LoadSpeedFactor")
        .Method<&BackgroundScroller::ToggleHidden>("ToggleHidden")
        .Method<&BackgroundScroller::EnableScroll>("EnableScroll")
        .Method<&BackgroundScroller::get_ScrollEnabled>("get_ScrollEnabled")
        .Method<&BackgroundScroller::ReverseDirection>("ReverseDirection")
        .Method<&BackgroundScroller::set_ScrollEnabled>("set_ScrollEnabled")
        .Method<&BackgroundScroller::set_SpeedFactor>("set_SpeedFactor")
        .Method<&BackgroundScroller::get_SpeedFactor>("get_SpeedFactor");

    using gameplay::StageIntroCarrier;
    ManagedClassBuilder(StageIntroCarrier::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(StageIntroCarrier, homePosition))
        .Field(DEROZ_FIELD(StageIntroCarrier, dropPoint))
        .Field(DEROZ_FIELD(StageIntroCarrier, exitPoint))
        .Field(DEROZ_FIELD(StageIntroCarrier, sound))
        .Field(DEROZ_FIELD(StageIntroCarrier, animator))
        .StaticField("Instance", &StageIntroCarrier::Instance, TypeOf<StageIntroCarrier*>());
    using gameplay::ParallaxSpawner;
    ManagedClassBuilder(ParallaxSpawner::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(ParallaxSpawner, rowParent))
        .Field(DEROZ_FIELD(ParallaxSpawner, band1))
        .Field(DEROZ_FIELD(ParallaxSpawner, band2))
        .Field(DEROZ_FIELD(ParallaxSpawner, band3))
        .Field(DEROZ_FIELD(ParallaxSpawner, band4))
        .Field(DEROZ_FIELD(ParallaxSpawner, rows))
        .Field(DEROZ_FIELD(ParallaxSpawner, active0))
        .Field(DEROZ_FIELD(ParallaxSpawner, active1))
        .Field(DEROZ_FIELD(ParallaxSpawner, active2))
        .Field(DEROZ_FIELD(ParallaxSpawner, active3))
        .Field(DEROZ_FIELD(ParallaxSpawner, active4))
        .Field(DEROZ_FIELD(ParallaxSpawner, orthoSize))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawningEnabled))
        .Field(DEROZ_FIELD(ParallaxSpawner, rowCount))
        .Field(DEROZ_FIELD(ParallaxSpawner, rowWidth))
        .Field(DEROZ_FIELD(ParallaxSpawner, prefabs0))
        .Field(DEROZ_FIELD(ParallaxSpawner, prefabs1))
        .Field(DEROZ_FIELD(ParallaxSpawner, templates0))
        .Field(DEROZ_FIELD(ParallaxSpawner, templates1))
        .Field(DEROZ_FIELD(ParallaxSpawner, prefabs2))
        .Field(DEROZ_FIELD(ParallaxSpawner, prefabs3))
        .Field(DEROZ_FIELD(ParallaxSpawner, templates3))
        .Field(DEROZ_FIELD(ParallaxSpawner, prefabs4))
        .Field(DEROZ_FIELD(ParallaxSpawner, templates4))
        .Field(DEROZ_FIELD(ParallaxSpawner, startTime0))
        .Field(DEROZ_FIELD(ParallaxSpawner, startTime1))
        .Field(DEROZ_FIELD(ParallaxSpawner, startTime2))
        .Field(DEROZ_FIELD(ParallaxSpawner, startTime3))
        .Field(DEROZ_FIELD(ParallaxSpawner, startTime4))
        .Field(DEROZ_FIELD(ParallaxSpawner, speed))
        .Field(DEROZ_FIELD(ParallaxSpawner, speedScale))
        .Field(DEROZ_FIELD(ParallaxSpawner, baseSpeed))
        .Field(DEROZ_FIELD(ParallaxSpawner, direction))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandSpeed1))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandSpeed2))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandSpeed3))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandSpeed4))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandFollow1))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandFollow2))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandFollow3))
        .Field(DEROZ_FIELD(ParallaxSpawner, bandFollow4))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawnDelay0))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawnDelay1))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawnDelay2))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawnDelay3))
        .Field(DEROZ_FIELD(ParallaxSpawner, spawnDelay4))
        .Field(DEROZ_FIELD(ParallaxSpawner, maxActive0))
        .Field(DEROZ_FIELD(ParallaxSpawner, maxActive1))
        .Field(DEROZ_FIELD(ParallaxSpawner, maxActive2))
        .Field(DEROZ_FIELD(ParallaxSpawner, maxActive3))
        .Field(DEROZ_FIELD(ParallaxSpawner, maxActive4))
        .Field(DEROZ_FIELD(ParallaxSpawner, speedTweenActive))
        .StaticField("Instance", &ParallaxSpawner::Instance, TypeOf<ParallaxSpawner*>())
        .Method<&ParallaxSpawner::Construct>(".ctor")
        .Method<&ParallaxSpawner::Prepare>("Awake")
        .Method<&ParallaxSpawner::Begin>("Start")
        .Method<&ParallaxSpawner::Step>("FixedUpdate")
        .Method<&ParallaxSpawner::get_SpawningEnabled>("get_SpawningEnabled")
        .Method<&ParallaxSpawner::set_SpawningEnabled>("set_SpawningEnabled")
        .Method<&ParallaxSpawner::RestoreSpeed>("RestoreSpeed")
        .Method<&ParallaxSpawner::MultiplySpeed>("MultiplySpeed");
    using gameplay::QualitySwitch;
    ManagedClassBuilder(QualitySwitch::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(QualitySwitch, shownAboveLowQuality))
        .Field(DEROZ_FIELD(QualitySwitch, shownAtHighQuality))
        .Method<&QualitySwitch::Apply>("Start")
        .Method<&QualitySwitch::Apply>("Apply");
    using gameplay::PlayerTiltRig;
    ManagedClassBuilder(PlayerTiltRig::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PlayerTiltRig, mountA))
        .Field(DEROZ_FIELD(PlayerTiltRig, mountB))
        .Field(DEROZ_FIELD(PlayerTiltRig, mountC))
        .Field(DEROZ_FIELD(PlayerTiltRig, tiltFactor))
        .Field(DEROZ_FIELD(PlayerTiltRig, angles))
        .Method<&PlayerTiltRig::Setup>("Start")
        .Method<&PlayerTiltRig::Tick>("Update")
        .Method<&PlayerTiltRig::get_MountA>("get_MountA")
        .Method<&PlayerTiltRig::get_MountB>("get_MountB")
        .Method<&PlayerTiltRig::get_MountC>("get_MountC");
    using gameplay::PaletteColourizer;
    ManagedClassBuilder(PaletteColourizer::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(PaletteColourizer, palette))
        .Field(DEROZ_FIELD(PaletteColourizer, sprites), kRunTime)
        .Method<&PaletteColourizer::get_Palette>("get_Palette")
        .Method<&PaletteColourizer::set_Palette>("set_Palette")
        .Method<&PaletteColourizer::Apply>("Apply")
        .Method<&PaletteColourizer::ApplyNow>("ApplyNow");
    using gameplay::CoinPickup;
    ManagedClassBuilder(CoinPickup::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(CoinPickup, value))
        .Field(DEROZ_FIELD(CoinPickup, driftSpeed))
        .Field(DEROZ_FIELD(CoinPickup, collectable))
        .Field(DEROZ_FIELD(CoinPickup, coinRenderer))
        .Field(DEROZ_FIELD(CoinPickup, sound))
        .Field(DEROZ_FIELD(CoinPickup, alwaysAttracted))
        .Field(DEROZ_FIELD(CoinPickup, bonus), kRunTime)
        .Method<&CoinPickup::Construct>(".ctor")
        .Method<&CoinPickup::SetStaggered>("SetStaggered")
        .Method<&CoinPickup::SetBonus>("SetBonus")
        .Method<&CoinPickup::OnSpawned>("OnSpawned", kOverride)
        .Method<&CoinPickup::get_Value>("get_Value")
        .Method<&CoinPickup::set_Value>("set_Value")
        .Method<&CoinPickup::Setup>("Awake")
        .Method<&CoinPickup::Tick>("Update");
    ManagedClassBuilder(ValuePopup::s_Class)
        .Parent(PoolableBehaviour::s_Class)
        .Field(DEROZ_FIELD(ValuePopup, label))
        .Field(DEROZ_FIELD(ValuePopup, rect))
        .Field(DEROZ_FIELD(ValuePopup, group))
        .Field(DEROZ_FIELD(ValuePopup, value))
        .Method<&ValuePopup::Awake>("Awake")
        .Method<&ValuePopup::OnSpawned>("OnSpawned", kOverride)
        .Method<&ValuePopup::Show>("Show")
        .Method<&ValuePopup::ReturnToPool>("ReturnToPool")
        .Method<&ValuePopup::SetValue>("SetValue")
        .Method<&ValuePopup::get_Value>("get_Value");
    using gameplay::GlowEffect;
    ManagedClassBuilder(GlowEffect::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GlowEffect, blurShader))
        .Field(DEROZ_FIELD(GlowEffect, compositeShader))
        .Field(DEROZ_FIELD(GlowEffect, glowReplacementShader))
        .Field(DEROZ_FIELD(GlowEffect, compositeMaterial), kRunTime)
        .Field(DEROZ_FIELD(GlowEffect, blurMaterial), kRunTime)
        .Field(DEROZ_FIELD(GlowEffect, glowCamera), kRunTime)
        .Field(DEROZ_FIELD(GlowEffect, glowCameraObject), kRunTime)
        .Field(DEROZ_FIELD(GlowEffect, glowTexture), kRunTime)
        .Field(DEROZ_FIELD(GlowEffect, glowLayers))
        .Field(DEROZ_FIELD(GlowEffect, sourceCamera))
        .Field(DEROZ_FIELD(GlowEffect, keywordSwitchB))
        .Field(DEROZ_FIELD(GlowEffect, keywordSwitchA))
        .Field(DEROZ_FIELD(GlowEffect, fullScreen))
        .Field(DEROZ_FIELD(GlowEffect, glowColour))
        .Field(DEROZ_FIELD(GlowEffect, blurSpread))
        .Field(DEROZ_FIELD(GlowEffect, iterations))
        .Field(DEROZ_FIELD(GlowEffect, strength))
        .Field(DEROZ_FIELD(GlowEffect, downsample))
        .Method<&GlowEffect::Construct>(".ctor")
        .Method<&GlowEffect::get_GlowLayers>("get_GlowLayers")
        .Method<&GlowEffect::set_GlowLayers>("set_GlowLayers")
        .Method<&GlowEffect::get_KeywordSwitchB>("get_KeywordSwitchB")
        .Method<&GlowEffect::set_KeywordSwitchB>("set_KeywordSwitchB")
        .Method<&GlowEffect::get_KeywordSwitchA>("get_KeywordSwitchA")
        .Method<&GlowEffect::set_KeywordSwitchA>("set_KeywordSwitchA")
        .Method<&GlowEffect::get_FullScreen>("get_FullScreen")
        .Method<&GlowEffect::set_FullScreen>("set_FullScreen")
        .Method<&GlowEffect::get_GlowColour>("get_GlowColour")
        .Method<&GlowEffect::set_GlowColour>("set_GlowColour")
        .Method<&GlowEffect::get_Downsample>("get_Downsample")
        .Method<&GlowEffect::set_Downsample>("set_Downsample")
        .Method<&GlowEffect::get_Strength>("get_Strength")
        .Method<&GlowEffect::set_Strength>("set_Strength")
        .Method<&GlowEffect::get_BlurSpread>("get_BlurSpread")
        .Method<&GlowEffect::set_BlurSpread>("set_BlurSpread")
        .Method<&GlowEffect::get_Iterations>("get_Iterations")
        .Method<&GlowEffect::SetIterations>("SetIterations")
        .Method<&GlowEffect::Awake>("Awake", kMethodAttributePrivate)
        .Method<&GlowEffect::OnEnable>("OnEnable", kMethodAttributePrivate)
        .Method<&GlowEffect::Start>("Start", kMethodAttributePrivate)
        .Method<&GlowEffect::OnPreRender>("OnPreRender", kMethodAttributePrivate)
        .Method<&GlowEffect::OnRenderImage>("OnRenderImage", kMethodAttributePrivate)
        .Method<&GlowEffect::OnDisable>("OnDisable", kMethodAttributePrivate);

    using framework::GuideProfile;
    ManagedClassBuilder(GuideProfile::s_Class)
        .Parent(ScriptableObject::s_Class)
        .Field(DEROZ_FIELD(GuideProfile, prefab))
        .Field(DEROZ_FIELD(GuideProfile, portrait))
        .Field(DEROZ_FIELD(GuideProfile, reactionClipA))
        .Field(DEROZ_FIELD(GuideProfile, reactionClipB))
        .Field(DEROZ_FIELD(GuideProfile, talkClips))
        .Field(DEROZ_FIELD(GuideProfile, lines))
        .Method<&GuideProfile::get_Prefab>("get_Prefab")
        .Method<&GuideProfile::get_Portrait>("get_Portrait")
        .Method<&GuideProfile::get_ReactionClipA>("get_ReactionClipA")
        .Method<&GuideProfile::get_ReactionClipB>("get_ReactionClipB")
        .Method<&GuideProfile::get_TalkClips>("get_TalkClips")
        .Method<&GuideProfile::get_Lines>("get_Lines");
    using framework::GuideCharacter;
    ManagedClassBuilder(GuideCharacter::s_Class)
        .Parent(MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GuideCharacter, voice), kRunTime)
        .Field(DEROZ_FIELD(GuideCharacter, animator), kRunTime)
        .Field(DEROZ_FIELD(GuideCharacter, current), kRunTime)
        .Field(DEROZ_FIELD(GuideCharacter, defaultProfile))
        .Field(DEROZ_FIELD(GuideCharacter, allGuides), kRunTime)
        .StaticField("Instance", &GuideCharacter::Instance, TypeOf<GuideCharacter*>())
        .Method<&GuideCharacter::get_Current>("get_Current");
}
} // namespace

bool RegisterGameSharedClasses(ManagedImage* const image)
{
    if (!RegisterClassNames(image))
        return false;
    RegisterValueMembers();
    RegisterItemMembers();
    RegisterBehaviourMembers();
    framework::RegisterJsonMembers();
    RegisterActorMembers();
    RegisterLevelMembers();
    RegisterWaveNodeMembers();
    RegisterPlayerMembers();
    RegisterSceneMembers();
    RegisterSceneryMembers();
    RegisterEffectDemoPanelMembers();
    if (!RegisterStageFlowMembers(image))
        return false;
    return RegisterFrameworkSharedMembers(image);
}
} // namespace game
