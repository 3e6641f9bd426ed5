/*
 * Makes the tutorial's enemies and then the tutorial's part of the game scene. AddTutorialPrefabs
 * builds three enemy prefabs with a definition each and leaves the definitions in a static array.
 * GameTutorialScene::Add reads that array for its spawners, so it has to run second, or the
 * spawners get null definitions. It attaches the controller and fills its fields with spawners, UI
 * groups, the cut-scene's root, prefabs and clips, through a Builder that shares the caller's
 * objects, writer and identifier counter. It ends by binding a tip button in the game's UI to the
 * controller.
 */
#include "Tools/DataBuilder/GameTutorialScene.h"

#include <cstdio>
#include <string>

#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/UI/HintPanel.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Controls/Button.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/GameEffectPrefabs.h"
#include "Tools/DataBuilder/GameGameplayPrefabs.h"
#include "Tools/DataBuilder/GamePrefabParts.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The definitions AddTutorialPrefabs made, for the scene's spawners: the
// practice enemy, the group's and the boss.
game::gameplay::EnemyDefinition* s_Definitions[3] = {};

// Bank tones of the tutorial's clips: the intro, the walk-in, the loop, the
// final clip and the extra clip.
constexpr int kIntroTone = 10;
constexpr int kWalkInTone = 11;
constexpr int kLoopTone = 12;
constexpr int kFinalTone = 13;
constexpr int kExtraTone = 14;

// Where the spawners stand: the practice enemy and the boss right of the
// player, the group spread above and below.
constexpr Vector3f kPracticePlace(4.0f, 0.0f, 0.0f);
// Add makes one spawner for each entry, so a further place here gives a further group enemy
// without other changes.
constexpr Vector3f kGroupPlaces[] = {Vector3f(5.0f, 2.0f, 0.0f), Vector3f(5.0f, -2.0f, 0.0f)};
constexpr Vector3f kBossPlace(6.0f, 0.0f, 0.0f);

Transform& TransformOf(Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// The cast is unchecked: T has to be the managed class that stands for the native object, such as
// DerozEngine::AudioSource for an AudioSource component.
template <class T>
T* WrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

// There is no root to hang things from: Rect takes its parent on each call, and Plain sets none.
// The references tie a Builder to the call that made it.
struct Builder
{
    BuiltObjects& objects;
    SerializedFileWriter& writer;
    int64_t& localIdentifier;
    const std::function<MonoScript*(const char*)>& scriptOf;

    template <class T>
    T* Script(Deroz::GameObject& gameObject, const char* const className) const
    {
        MonoScript* const script = scriptOf(className);
        // A missing script is reported and answered with null, and the object goes without the
        // component. Add gives up only when the sound effect or the controller is missing.
        if (script == nullptr)
        {
            std::fprintf(stderr, "The game scene has no script '%s' for the tutorial\n", className);
            return nullptr;
        }
        return static_cast<T*>(
            AddScriptComponent(objects, gameObject, *script, writer, localIdentifier)->GetInstance());
    }

    // A UI object under the parent, active or not.
    Deroz::GameObject& Rect(const char* const name, Deroz::GameObject& parent, const bool active) const
    {
        Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        ::UI::RectTransform* const transform = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
        gameObject->SetName(name);
        gameObject->AddComponentInternal(transform);
        gameObject->SetActive(active);
        writer.AddObject(*gameObject, localIdentifier++);
        writer.AddObject(*transform, localIdentifier++);
        transform->SetParent(&TransformOf(parent), kSetParentWithoutMessages);
        return *gameObject;
    }

    DerozEngine::CanvasGroup* Group(Deroz::GameObject& gameObject) const
    {
        return WrapperOf<DerozEngine::CanvasGroup>(
            *AddComponent<::UI::CanvasGroup>(objects, gameObject, writer, localIdentifier));
    }

    Deroz::GameObject& Plain(const char* const name, const Vector3f& position) const
    {
        return *MakeGameObjectAt(objects, name, position, writer, localIdentifier);
    }

    game::gameplay::EnemySpawner* Spawner(const Vector3f& position, game::gameplay::EnemyDefinition* const definition)
    {
        // The object is made before the script is looked up, so a null result still leaves it in
        // the scene. The spawners all share this name and cannot be told apart by it.
        auto* const spawner = Script<game::gameplay::EnemySpawner>(Plain("TutorialSpawner", position), "EnemySpawner");
        if (spawner != nullptr)
            spawner->definition = definition;
        return spawner;
    }
};

DerozEngine::AudioClip* Tone(const GamePrefabs& prefabs, const int slot)
{
    // The slot is turned into the tone's name, and the lookup goes by that name. A tone that is
    // not found gives null.
    AudioClip* const clip = prefabs.FindSound(SoundBankToneName(slot).c_str());
    return clip != nullptr ? GamePrefabs::Managed<DerozEngine::AudioClip>(*clip) : nullptr;
}

DerozEngine::GameObject* Prefab(const GamePrefabs& prefabs, const char* const name)
{
    Deroz::GameObject* const prefab = prefabs.Find(name);
    if (prefab == nullptr)
        std::fprintf(stderr, "The tutorial's prefab '%s' is missing\n", name);
    return prefab != nullptr ? GamePrefabs::Managed<DerozEngine::GameObject>(*prefab) : nullptr;
}

// The tip's button under the freezing hint's overlay: its click calls the
// tutorial's HideTip2.
void AddTipButton(const Builder& builder, Deroz::GameObject& ui, game::TutorialController& tutorial)
{
    Deroz::GameObject* overlay = nullptr;
    Transform& uiTransform = TransformOf(ui);
    // Looks at the direct children only and goes on after a match, so the last child of that name
    // wins. The std::string makes this a comparison of text, not of pointers.
    for (size_t index = 0; index < uiTransform.GetChildrenCount(); ++index)
    {
        if (uiTransform.GetChild(index)->GetGameObject().GetName() == std::string(game::literals::ui::HintOverlayC))
            overlay = &uiTransform.GetChild(index)->GetGameObject();
    }
    if (overlay == nullptr)
    {
        std::fprintf(stderr, "The game UI has no '%s' for the tutorial's tip button\n",
                     game::literals::ui::HintOverlayC);
        return;
    }
    // As a child of the overlay the button is shown and hidden with it, so its own state can stay
    // active.
    Deroz::GameObject& buttonObject = builder.Rect(GameTutorialScene::kTipButtonName, *overlay, true);
    AddComponent<::UI::CanvasRenderer>(builder.objects, buttonObject, builder.writer, builder.localIdentifier);
    builder.Script<System::Object>(buttonObject, "Image");
    auto* const button = builder.Script<DerozEngine::UI::Button>(buttonObject, "Button");
    if (button == nullptr)
        return;
    DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
    // The listener points at the controller's instance, so the controller must exist before this
    // runs. The method is stored as text, so renaming HideTip2 means changing the string too.
    listener->m_Instance = &tutorial;
    listener->m_MethodName = System::String::NewUtf8("HideTip2");
    listener->m_Mode = DerozEngine::Events::ListenerArgumentMode::NoArguments;
    button->get_onClick()->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
}
} // namespace

namespace GameTutorialScene
{
void Add(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
         const std::function<MonoScript*(const char*)>& scriptOf, const GamePrefabs& prefabs, Deroz::GameObject& ui)
{
    Builder builder{objects, writer, localIdentifier, scriptOf};
    Deroz::GameObject& tutorialObject = builder.Plain("Tutorial", Vector3f(0.0f, 0.0f, 0.0f));
    // The scripts before the source: the builder tears objects down in the
    // order it made them.
    auto* const sound = builder.Script<game::SoundEffect>(tutorialObject, "SoundEffect");
    auto* const tutorial = builder.Script<game::TutorialController>(tutorialObject, "TutorialController");
    AudioSource* const source = AddComponent<AudioSource>(objects, tutorialObject, writer, localIdentifier);
    source->m_PlayOnAwake = false;
    source->m_BypassReverbZones = true;
    // Without either script nothing more is made: no spawners, screen, cut-scene, meter or tip
    // button. The tutorial's object and its audio source remain.
    if (sound == nullptr || tutorial == nullptr)
        return;
    sound->source = WrapperOf<DerozEngine::AudioSource>(*source);

    // The indices follow AddTutorialPrefabs: 0 practice, 1 group, 2 boss.
    tutorial->mainSpawner = builder.Spawner(kPracticePlace, s_Definitions[0]);
    tutorial->groupSpawners = ManagedNew<System::Collections::Generic::List<game::gameplay::EnemySpawner*>>();
    tutorial->groupSpawners->Construct();
    for (const Vector3f& place : kGroupPlaces)
        tutorial->groupSpawners->Add(builder.Spawner(place, s_Definitions[1]));
    tutorial->bossSpawner = builder.Spawner(kBossPlace, s_Definitions[2]);

    // The screen starts shown: the tutorial's wake hides it.
    Deroz::GameObject& screen = builder.Rect("TutorialScreen", ui, true);
    tutorial->screen = builder.Group(screen);
    // Starts inactive, unlike the screen above, so the panel's script does not wake until
    // something switches the object on.
    Deroz::GameObject& panelObject = builder.Rect("TutorialHintPanel", ui, false);
    DerozEngine::CanvasGroup* const panelGroup = builder.Group(panelObject);
    if (auto* const panel = builder.Script<game::framework::HintPanel>(panelObject, "HintPanel"))
    {
        panel->group = panelGroup;
        tutorial->hintPanel = panel;
    }
    tutorial->worldUi = WrapperOf<DerozEngine::GameObject>(builder.Plain("WorldUI", Vector3f(0.0f, 0.0f, 0.0f)));
    Deroz::GameObject& root = builder.Plain("CutSceneRoot", Vector3f(0.0f, 0.0f, 0.0f));
    // Switched off before the animator is added, so the cut-scene does not run until something
    // switches the root on.
    root.SetActive(false);
    // The animator and the end script go on together or not at all. Without a rig the root stays
    // bare, yet the controller still gets it below.
    if (AnimatorController* const rig = GameRigController(kCutSceneRigName))
    {
        AddComponent<Animator>(builder.objects, root, builder.writer, builder.localIdentifier)->SetController(rig);
        builder.Script<game::TutorialCutSceneEnd>(root, "TutorialCutSceneEnd");
    }
    else
        std::fprintf(stderr, "The tutorial's cut-scene has no rig\n");
    tutorial->cinematicRoot = WrapperOf<DerozEngine::Transform>(TransformOf(root));
    tutorial->cinematicPrefabA = Prefab(prefabs, kExplosionPrefabName);
    tutorial->cinematicPrefabB = Prefab(prefabs, kSparkPrefabName);
    // The slots pair with the fields as 10 clipIntro, 11 clipB, 12 clipLoop, 13 clipFinal and 14
    // clipA.
    tutorial->clipIntro = Tone(prefabs, kIntroTone);
    tutorial->clipB = Tone(prefabs, kWalkInTone);
    tutorial->clipLoop = Tone(prefabs, kLoopTone);
    tutorial->clipFinal = Tone(prefabs, kFinalTone);
    tutorial->clipA = Tone(prefabs, kExtraTone);

    // The meter stands on its own, and no field of the controller refers to it. It is still
    // missing whenever the early return above is taken.
    builder.Script<game::gameplay::FrameRateMeter>(builder.Plain("FrameRateMeter", Vector3f(0.0f, 0.0f, 0.0f)),
                                                   "FrameRateMeter");
    AddTipButton(builder, ui, *tutorial);
}
} // namespace GameTutorialScene

namespace
{
// The practice enemy flies in and holds a quarter of the view in from its
// right edge until the player shoots it: the armed enemy flies through the
// view and is gone before the player may fire.
constexpr float kPracticeTravelPercent = 25.0f;
constexpr float kPracticeSide = 0.8f;

// The group holds in view for the missile launcher's salvo, which waits
// for its first use: it outlasts some seconds of the player's shots.
constexpr float kGroupSide = 0.6f;
// Only the group uses this value; the practice enemy and the boss take kArmedEnemyHealth.
constexpr float kGroupHealth = 100.0f;

// The boss only glides through the cut-scene: it takes no damage, so the
// player's shots, free again since tip 2, cannot end it before its message.
constexpr float kBossSide = 1.6f;

// An enemy of the side's square, in the colour, stopping after the travel;
// null when it cannot be made.
Deroz::GameObject* AddTutorialEnemy(GamePrefabs& prefabs, const char* const name, const float side,
                                    const ColorRGBA32 colour, const float health, const bool damageable)
{
    Deroz::GameObject* const target = prefabs.MakePrefab(name);
    // The last argument falls as the side grows: 8 / 0.8 is 10 for the practice enemy and 8 / 1.6
    // is 5 for the boss. The side must not be zero.
    Sprite* const sprite = MakeSolidSprite(prefabs, (std::string(name) + "Sprite").c_str(), colour, 8.0f / side);
    // Both are made before the test, so a missing sprite still leaves the bare prefab behind.
    if (target == nullptr || sprite == nullptr)
        return nullptr;
    // A kinematic body is not moved by gravity or forces, so physics does not pull the enemy off
    // the path its scripts give it.
    prefabs.Add<Rigidbody2D>(*target).SetIsKinematic(true);
    AddTriggerBox(prefabs, *target, side);
    AddSprite(prefabs, *target, *sprite);
    auto* const actor = prefabs.AddScript<game::Actor>(*target);
    if (actor == nullptr)
        return nullptr;
    actor->team = 1;
    actor->health = health;
    // All three enemies share this travel despite the constant's name, so a change meant for the
    // practice enemy also moves where the group and the boss stop.
    actor->travelPercent = kPracticeTravelPercent;
    actor->damageable = damageable;
    return target;
}
} // namespace

// Answers false when a prefab or a definition cannot be made. What was made before the failure
// stays, including definitions already stored in the static array.
bool AddTutorialPrefabs(GamePrefabs& prefabs)
{
    Deroz::GameObject* const practice = AddTutorialEnemy(prefabs, GameTutorialScene::kPracticeTargetName, kPracticeSide,
                                                         ColorRGBA32(235, 90, 80, 255), kArmedEnemyHealth, true);
    Deroz::GameObject* const group = AddTutorialEnemy(prefabs, GameTutorialScene::kGroupTargetName, kGroupSide,
                                                      ColorRGBA32(240, 150, 60, 255), kGroupHealth, true);
    Deroz::GameObject* const boss = AddTutorialEnemy(prefabs, GameTutorialScene::kBossPrefabName, kBossSide,
                                                     ColorRGBA32(170, 60, 200, 255), kArmedEnemyHealth, false);
    if (practice == nullptr || group == nullptr || boss == nullptr)
        return false;
    // This array, the names and s_Definitions share one order, which Add relies on by index. A
    // fourth enemy needs an entry in this array and the names, a larger s_Definitions and a higher
    // loop bound.
    Deroz::GameObject* const prefabsOf[] = {practice, group, boss};
    const char* const names[] = {GameTutorialScene::kPracticeName, GameTutorialScene::kGroupName,
                                 GameTutorialScene::kBossName};
    for (int index = 0; index < 3; ++index)
    {
        auto* const definition = prefabs.MakeListedAsset<game::gameplay::EnemyDefinition>(
            GameTutorialScene::kDefinitionFolder, names[index]);
        if (definition == nullptr)
            return false;
        definition->prefab = GamePrefabs::Managed<DerozEngine::GameObject>(*prefabsOf[index]);
        definition->displayName = System::String::NewUtf8(names[index]);
        // Kept as a plain pointer, so the definition has to exist still when Add builds the
        // spawners.
        s_Definitions[index] = definition;
    }
    return true;
}
