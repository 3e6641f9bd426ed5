/*
 * Registers the game's shared classes with the managed runtime in two passes. The first creates
 * each class under its qualified name and then the generic instances built on them; the second
 * attaches members, group by group. Since the names exist before the member groups start, a member
 * may refer to a class from a later group. RegisterGameSharedClasses drives both passes and stops
 * at the first step that reports failure, without undoing what earlier steps registered. A new
 * class therefore needs an entry in a creation list and a call in a member group.
 */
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

// The instance's s_Class doubles as the "already registered" mark, so naming an element type
// twice, or one that another registration has handled, leaves the existing class in place.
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
    // Same guard as for the lists: each pair of argument types is built once, and later calls keep
    // the first class.
    if (P::s_Class != nullptr)
        return;
    ManagedClass* const second = ManagedClassOf<T2>();
    // Creating the instance takes only the first type argument, so the second is added by hand
    // below, both to the argument list and to the name.
    ManagedClass* const klass = ManagedClassCreateInstance(definition, ManagedClassOf<T1>());
    klass->genericArguments.push_back(second);
    // Drops the final character, expected to be the closing bracket, and puts the second argument
    // before a new one: a name ending in "[System.Int32]" becomes one ending in
    // "[System.Int32,System.Boolean]". The order must match genericArguments, where the second
    // type is also appended last.
    klass->fullName = klass->fullName.substr(0, klass->fullName.size() - 1) + "," + second->fullName + "]";
    // From here on the guard at the top sees this pair as registered.
    P::s_Class = klass;
    // The size comes from the C++ type, so a field added to Pair is counted here by itself, but it
    // still needs its own Field line below to be described to the runtime.
    klass->instanceSize = sizeof(P);
    klass->construct = &ManagedConstructInPlace<P>;
    // The type descriptor marks the class as a generic instance and points back at the class
    // itself.
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    // Both constructors are registered under ".ctor" and differ only in their parameters. The
    // casts are needed because Construct is overloaded, and a bare &P::Construct would not say
    // which one is meant.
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

// Every class of the list, created in order; false when the image refused one.
template <size_t N>
bool AllCreated(ManagedClass* const (&created)[N])
{
    // The array is complete before this loop starts, so a null does not mean that creation stopped
    // there: with a refusal at index 3, the entries from index 4 on have still been attempted.
    // Returning at the first null only shortens the check.
    for (ManagedClass* const klass : created)
    {
        if (klass == nullptr)
            return false;
    }
    return true;
}

// Creates the first half of the classes, without members. The four interfaces go through
// CreateGameInterfaceClass and the rest through CreateGameScriptClass; both return null for a name
// the image already holds.
bool CreateItemActorAndLevelClasses(ManagedImage* const image)
{
    // These locals share their names with the C++ namespaces framework and gameplay. The two do
    // not clash, because a name followed by :: is looked up only among namespaces and types, so
    // framework::FillBar still means the namespace while a plain framework is the string.
    const char* const shared = kSharedNamespace;
    const char* const framework = kFrameworkNamespace;
    const char* const gameplay = kGameplayNamespace;
    // Braced initialisers are evaluated from left to right, so the classes are created in the
    // order written. The array takes its length from the list, and AllCreated deduces it, so
    // adding an entry needs no count to be changed.
    ManagedClass* const created[] = {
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
    };
    return AllCreated(created);
}

// Creates the second half in the same way. The managed namespace is the string passed in, not the
// C++ one: Projectile lives directly in game, yet is registered as "Gameplay.Projectile". Changing
// that string changes the name by which the script is found.
bool CreatePlayerSaveAndSceneClasses(ManagedImage* const image)
{
    const char* const shared = kSharedNamespace;
    const char* const framework = kFrameworkNamespace;
    const char* const gameplay = kGameplayNamespace;
    ManagedClass* const created[] = {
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
    return AllCreated(created);
}

// The generic instances the shared classes' fields and methods use.
void RegisterGenericInstances(ManagedImage* const image)
{
    const char* const gameplay = kGameplayNamespace;
    // This is the open definition, with the number of type parameters after the backtick. No C++
    // class stands behind it; only the closed instances made from it below have one, such as
    // Pair<int32_t, bool>.
    ManagedClass* const pair = ManagedClassCreate(image, gameplay, "Pair`2");
    ManagedClassBuilder(pair).Parent(System::Object::s_Class).GenericDefinition();
    // The definition has to exist first, since each instance is derived from it. For this one the
    // arguments are the classes of int32_t and bool, in that order.
    RegisterPairInstance<int32_t, bool>(pair);
    RegisterPairInstance<System::Object*, System::Object*>(pair);

    // Many of the element types here, such as ShopEntry, StageState and Actor, come from the two
    // creation lists, which is why this function runs only after both have succeeded.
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
    // The plain action is registered before the list that holds such actions, so the element's
    // class is there when the list is built.
    RegisterManagedActionInstance<>();
    RegisterManagedActionInstance<float>();
    RegisterListOf<System::Action<>*>();
    RegisterListOf<Object*>();
    RegisterListOf<GameObject*>();
    RegisterListOf<InventoryItem*>();
    RegisterListOf<framework::StageDefinition*>();
    RegisterManagedDictionaryInstance<System::Object*, InventoryItem*>();
    // The values of this dictionary are themselves lists of InventoryItem, and that list instance
    // is registered a few lines earlier. Keep a nested instance ahead of the container that uses
    // it.
    RegisterManagedDictionaryInstance<System::Object*, System::Collections::Generic::List<InventoryItem*>*>();
    RegisterManagedDictionaryInstance<GameObject*, framework::GameObjectPool*>();
    RegisterListOf<PoolableBehaviour*>();
    RegisterListOf<gameplay::EnemySpawner*>();
}

// Each class of the seam under its qualified name; a refusal stops the rest.
bool RegisterClassNames(ManagedImage* image)
{
    // Both calls are made before either result is tested. Joining them with && would skip the
    // second list after a refusal in the first, and its own refusals would then go unreported.
    // What a refusal does stop is the generic instances here and, through the false result, the
    // member pass.
    const bool first = CreateItemActorAndLevelClasses(image);
    const bool second = CreatePlayerSaveAndSceneClasses(image);
    if (!first || !second)
        return false;
    RegisterGenericInstances(image);
    return true;
}

// Covers the first seven entries of the first creation list, in the same order: the four
// interfaces, then three small data classes. Like the other groups it returns nothing, so the
// caller has no result to test.
void RegisterValueMembers()
{
    IDamageable::RegisterMembers();
    IGroupSignalReceiver::RegisterMembers();
    IUpgradeTarget::RegisterMembers();
    IActivationTarget::RegisterMembers();
    gameplay::PercentValue::RegisterMembers();
    gameplay::ShopEntry::RegisterMembers();
    gameplay::DecorationPalette::RegisterMembers();
}

// EquipmentItem and BasicInventoryItem are created in the second list but get their members here,
// beside InventoryItem. That works because this group runs only once both lists have been created.
void RegisterItemMembers()
{
    ItemData::RegisterMembers();
    gameplay::WeaponData::RegisterMembers();
    gameplay::ItemDataKind1::RegisterMembers();
    framework::Kind2ItemData::RegisterMembers();
    gameplay::ItemDataKind3::RegisterMembers();
    InventoryItem::RegisterMembers();
    gameplay::EquipmentItem::RegisterMembers();
    gameplay::BasicInventoryItem::RegisterMembers();
    gameplay::EnemyDefinition::RegisterMembers();
}

// DespawnAfterDelay and SaveData also come from the second creation list. LauncherShot precedes
// ChargedBeamWeapon here, the reverse of their creation, so the two passes are not tied to one
// order.
void RegisterBehaviourMembers()
{
    PoolableBehaviour::RegisterMembers();
    gameplay::DespawnAfterDelay::RegisterMembers();
    framework::SaveData::RegisterMembers();
    PoolHandBack::RegisterMembers();
    SoundEffect::RegisterMembers();
    framework::FillBar::RegisterMembers();
    WeaponLauncher::RegisterMembers();
    gameplay::LauncherShot::RegisterMembers();
    gameplay::ChargedBeamWeapon::RegisterMembers();
}

// These five classes follow the same order as in the first creation list.
void RegisterActorMembers()
{
    Actor::RegisterMembers();
    ActorFlashReturn::RegisterMembers();
    ArmedActor::RegisterMembers();
    BossBase::RegisterMembers();
    BossStep::RegisterMembers();
}

// Runs from the definitions to the state classes and ends with LevelManager, as the first creation
// list does.
void RegisterLevelMembers()
{
    gameplay::DisplayEntry::RegisterMembers();
    gameplay::SpawnSlot::RegisterMembers();
    framework::StageDefinition::RegisterMembers();
    gameplay::LevelDefinition::RegisterMembers();
    gameplay::LevelState::RegisterMembers();
    StageState::RegisterMembers();
    LevelManager::RegisterMembers();
}

// WaveNode has a group of its own, called straight after the level group, which keeps it directly
// behind LevelManager as in the creation list.
void RegisterWaveNodeMembers()
{
    gameplay::WaveNode::RegisterMembers();
}
// Draws on both lists: PlayerCharacter and GameStateManager come from the second, the others from
// the first.
void RegisterPlayerMembers()
{
    ManagerBehaviour::RegisterMembers();
    PlayerInput::RegisterMembers();
    PlayerMovement::RegisterMembers();
    PlayerFollowResume::RegisterMembers();
    PlayerWeapon::RegisterMembers();
    framework::PlayerCharacter::RegisterMembers();
    framework::GameStateManager::RegisterMembers();
}

// Everything in this group comes from the second creation list. The JSON classes created near its
// start are not here, since RegisterJsonMembers handles them earlier in the sequence.
void RegisterSceneMembers()
{
    SoundBank::RegisterMembers();
    MusicPlayer::RegisterMembers();
    GameSceneController::RegisterMembers();
    ItemShop::RegisterMembers();
    Projectile::RegisterMembers();
    Bullet::RegisterMembers();
    gameplay::DamageExempt::RegisterMembers();
    framework::HomingMoverVariant::RegisterMembers();
    framework::TweenRunner::RegisterMembers();
    framework::GameObjectPool::RegisterMembers();
    framework::PoolManager::RegisterMembers();
}
// Continues through the second creation list from EnemySpawner to GuideCharacter. EffectDemoPanel,
// created between GlowEffect and GuideProfile, is left out because RegisterEffectDemoPanelMembers
// is called for it right after this group.
void RegisterSceneryMembers()
{
    gameplay::EnemySpawner::RegisterMembers();
    framework::HintPanel::RegisterMembers();
    TutorialController::RegisterMembers();
    TutorialCutScene::RegisterMembers();
    TutorialCutSceneEnd::RegisterMembers();
    BackgroundScroller::RegisterMembers();
    gameplay::StageIntroCarrier::RegisterMembers();
    gameplay::ParallaxSpawner::RegisterMembers();
    gameplay::QualitySwitch::RegisterMembers();
    gameplay::PlayerTiltRig::RegisterMembers();
    gameplay::PaletteColourizer::RegisterMembers();
    gameplay::CoinPickup::RegisterMembers();
    ValuePopup::RegisterMembers();
    gameplay::GlowEffect::RegisterMembers();
    framework::GuideProfile::RegisterMembers();
    framework::GuideCharacter::RegisterMembers();
}
} // namespace

// Meant to run once per image: the names created by a first call would be refused in a second one.
bool RegisterGameSharedClasses(ManagedImage* const image)
{
    // On a refusal no members are attached at all, although the classes that were accepted stay
    // created.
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
    // The steps that can still fail come last, after the groups without a result. A false here
    // skips the framework step, but the members registered above remain, so the caller must treat
    // the image as only partly registered.
    if (!RegisterStageFlowMembers(image))
        return false;
    return RegisterFrameworkSharedMembers(image);
}
} // namespace game
