/*
 * Checks the tutorial controller's step sequence against a game UI and a set of manager scripts,
 * by setting the state a step waits for and then advancing frames. The fixture publishes the scene
 * controller, the game state and the tutorial through static instances, so SetUp fills these and
 * TearDown empties them. A test usually puts the controller on one step, changes a position, a
 * kill count or a signal, and reads back the step number, the hint overlays and the typed message.
 * Delays are checked from both sides, with one look before the time is up and one after it.
 */
#include "Game/Shared/Actors/Actor.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Levels/EnemySpawner.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/Tutorial/TutorialLiterals.h"
#include "Game/Shared/UI/HintPanel.h"
#include "GameUITestFixture.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace
{
using game::TutorialController;
using game::framework::GameUI;

// The game UI with the managers (game state, character, movement), an asleep
// scene controller and an asleep tutorial controller as the instance.
class TutorialTest : public GameUITest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the groups read from m_UI below come from it.
        GameUITest::SetUp();
        m_Scene = AddGameScript<game::GameSceneController>(*MakeGameObject("Scene", {}, false), "Game",
                                                           "GameSceneController");
        game::GameSceneController::Instance = m_Scene;
        // Asleep: the steps only read and set the managers' state.
        m_Managers = MakeGameObject("Managers", {}, false);
        m_State = AddGameScript<game::framework::GameStateManager>(*m_Managers, "Framework", "GameStateManager");
        m_Character = AddGameScript<game::framework::PlayerCharacter>(*m_Managers, "Framework", "PlayerCharacter");
        m_Movement = AddGameScript<game::PlayerMovement>(*m_Managers, "Game", "PlayerMovement");
        game::ManagerBehaviour::Instance = m_State;
        Deroz::GameObject* const tutorial = MakeGameObject("Tutorial", {}, false);
        m_Tutorial = AddGameScript<TutorialController>(*tutorial, "Game", "TutorialController");
        // The screen has to be assigned while the object is still inactive: waking the controller
        // registers the instance and hides this group, as the two checks below confirm.
        m_Tutorial->screen = m_UI->countdownGroup;
        tutorial->Activate();
        EXPECT_EQ(TutorialController::Instance, m_Tutorial);
        EXPECT_FALSE(m_Tutorial->screen->get_gameObject()->get_activeSelf()) << "the screen hidden at wake";
        // Set by hand, as no test here plays the sequence from its start. The reload test depends
        // on it: the old controller is destroyed with this flag still true.
        m_Tutorial->running = true;
        // The scene's hint overlays start hidden.
        for (DerozEngine::CanvasGroup* const overlay : {m_UI->hintOverlayA, m_UI->hintOverlayB, m_UI->hintOverlayC})
            overlay->get_gameObject()->SetActive(false);
        Step();
    }
    void TearDown() override
    {
        // Statics outlive a single test, so they are cleared before the base fixture tears down;
        // otherwise the next test would start with a registered tutorial that belongs to this one.
        TutorialController::Instance = nullptr;
        game::ManagerBehaviour::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        GameUITest::TearDown();
    }

    // Moves the object that carries both PlayerCharacter and PlayerMovement, so its transform
    // serves as the player's position.
    void PlacePlayer(const float x, const float y)
    {
        WrapperOf<DerozEngine::GameObject>(m_Managers)->get_transform()->set_position(DerozEngine::Vector3(x, y, 0.0f));
    }
    static void SetPref(const char* key, int32_t value)
    {
        DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(key), value);
    }
    // The fallback of -7 is returned for a key that was not written, and cannot be mistaken for
    // one of the quality levels 0 to 2.
    static int32_t Pref(const char* key) { return DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(key), -7); }
    // Reads the object's own active flag, so neither the alpha of the group nor the state of its
    // parents counts.
    bool Shown(DerozEngine::CanvasGroup* const overlay) { return overlay->get_gameObject()->get_activeSelf(); }
    // The message box's current text, once typed.
    std::string Message() { return UIText(m_UI->messageText->get_text()); }

    game::GameSceneController* m_Scene = nullptr;
    Deroz::GameObject* m_Managers = nullptr;
    game::framework::GameStateManager* m_State = nullptr;
    game::framework::PlayerCharacter* m_Character = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
    TutorialController* m_Tutorial = nullptr;
};

TEST_F(TutorialTest, ASecondTutorialLeavesTheFirstRegisteredUntilTheFirstIsDestroyed)
{
    Deroz::GameObject* const object = MakeGameObject("Tutorial2", {}, false);
    TutorialController* const second = AddGameScript<TutorialController>(*object, "Game", "TutorialController");
    // A different group from the fixture's countdownGroup, which the first controller has already
    // hidden, so the check below cannot be met by that earlier hide.
    second->screen = m_UI->infoPopup;
    object->Activate();
    EXPECT_EQ(TutorialController::Instance, m_Tutorial) << "registers only when none is";
    EXPECT_FALSE(second->screen->get_gameObject()->get_activeSelf()) << "its screen hidden all the same";
    EXPECT_FALSE(second->get_Blocking());

    // The scene reloaded: the destroyed tutorial, still running, is none, so
    // the new scene's registers and the old one's flag frees no purchase.
    DerozEngine::Object::DestroyImmediate(m_Tutorial->get_gameObject());
    Deroz::GameObject* const reloaded = MakeGameObject("Tutorial3", {}, false);
    TutorialController* const third = AddGameScript<TutorialController>(*reloaded, "Game", "TutorialController");
    third->screen = m_UI->infoPopup;
    reloaded->Activate();
    EXPECT_EQ(TutorialController::Instance, third);
    // The fixture set running on the first controller, so false here shows that the flag is read
    // from the new instance.
    EXPECT_FALSE(TutorialController::Instance->get_Running());
}

TEST_F(TutorialTest, TheMeasuredFrameRateLowersTheQualityOnlyBelowThirty)
{
    // The limits belong to the upper band: 20.0 gives 1 where 19.9 gives 0, and 30.0 leaves 2
    // where 29.9 gives 1.
    const struct
    {
        float fps;
        int32_t quality;
    } cases[] = {{19.9f, 0}, {20.0f, 1}, {29.9f, 1}, {30.0f, 2}, {60.0f, 2}};
    for (const auto& c : cases)
    {
        // Reset for each row. Without it the 30.0 row would start from the 1 stored by the 29.9
        // row, and a call that leaves the preference alone would fail.
        SetPref(game::literals::PrefQualityLevel, 2);
        TutorialController::ApplyQualityForFrameRate(c.fps);
        EXPECT_EQ(Pref(game::literals::PrefQualityLevel), c.quality) << c.fps;
    }
}

TEST_F(TutorialTest, OnlyTheSignalStepAdvancesOnceAndShowsTipThree)
{
    // Step 3 is left out because it is the one that waits for the signal; from the others the call
    // must return false and leave the step as it was.
    for (const int32_t step : {0, 1, 2, 4, 5})
    {
        m_Tutorial->step = step;
        EXPECT_FALSE(m_Tutorial->AdvanceFromWaiting()) << step;
        EXPECT_EQ(m_Tutorial->step, step);
    }
    Step();
    EXPECT_FALSE(Shown(m_UI->hintOverlayB)) << "no tip shown outside step 3";

    m_Tutorial->SetStepWaitingSignal();
    // The step change and the overlay both happen inside the call, with no frame needed. The
    // second call below fails because the step has already moved on.
    EXPECT_TRUE(m_Tutorial->AdvanceFromWaiting());
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepTipThree);
    EXPECT_TRUE(Shown(m_UI->hintOverlayB)) << "tip 3 on its overlay";
    EXPECT_FALSE(m_Tutorial->AdvanceFromWaiting()) << "true once";
    Step();
    // The step reaches done one frame later while the tip is still up, so the step number says
    // nothing about whether the overlay is hidden.
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepDone);
    // One frame plus 2.9 s is just short of the 3 s limit; 0.7 s more brings the total to about
    // 3.6 s.
    StepFor(2.9);
    EXPECT_TRUE(Shown(m_UI->hintOverlayB));
    StepFor(0.7);
    EXPECT_FALSE(Shown(m_UI->hintOverlayB)) << "tip 3 hidden 3 s after it showed";
    // The boss step that follows finds no boss spawner here: a logged null
    // reference ends the sequence at that step.
}

TEST_F(TutorialTest, AMoveOfMoreThanOneUnitShowsTipOneThenMessageThreeFollowsItsHide)
{
    // The start lies five units from the origin, so a distance measured from the origin instead of
    // from the position at StartMovementWait would show the tip at once.
    PlacePlayer(-5.0f, 0.0f);
    m_Tutorial->StartMovementWait();
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepMovement);
    EXPECT_TRUE(m_Movement->get_MovementEnabled());
    // An offset of 0.6 and 0.8 gives a length of 1.0, which must not count. With 0.81 the length
    // is about 1.008 and the tip appears, so the comparison is strict.
    PlacePlayer(-5.6f, 0.8f);
    Step();
    EXPECT_FALSE(Shown(m_UI->hintOverlayA)) << "exactly one unit is not a move";
    PlacePlayer(-5.6f, 0.81f);
    Step();
    EXPECT_TRUE(Shown(m_UI->hintOverlayA));
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepNone);

    // Shown again by hand, since waking had hidden it; otherwise the hide checked below would
    // prove nothing.
    m_Tutorial->screen->get_gameObject()->SetActive(true);
    StepFor(2.1);
    EXPECT_FALSE(m_Tutorial->screen->get_gameObject()->get_activeSelf()) << "the screen hidden with the tip";
    StepFor(0.6);
    EXPECT_FALSE(Shown(m_UI->hintOverlayA));
    // Counted from the tip, the screen is off by 2.1 s, the overlay by 2.7 s, and by 4.2 s message
    // three has started and been typed in full.
    StepFor(1.5);
    EXPECT_EQ(Message(), game::literals::tutorial::MessageThree) << "0.5 s after the tip's hide";
}

TEST_F(TutorialTest, TheFirstKillFreezesUnderTipTwoUntilItsButtonAndMessageFourWaitsThroughTheFreeze)
{
    Deroz::GameObject* const spawnerObject = MakeGameObject("Spawner", {}, false);
    auto* const spawner = AddGameScript<game::gameplay::EnemySpawner>(*spawnerObject, "Gameplay", "EnemySpawner");
    // The enemy is supplied by hand because the spawner's object stays inactive; the step is
    // expected to remove whatever the spawner holds here.
    spawner->instance = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Enemy", {}));
    spawner->set_Respawning(true);
    m_Tutorial->mainSpawner = spawner;
    m_Tutorial->step = TutorialController::kStepFirstKill;
    // Starts as false so that the true seen after the kill must come from the tutorial step.
    m_Character->set_Passive(false);
    Step();
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepFirstKill) << "no kill yet";

    m_State->set_Kills(1);
    Step();
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepNone);
    EXPECT_TRUE(m_Character->get_Passive()) << "hold-fire on";
    EXPECT_FALSE(spawner->get_Respawning());
    EXPECT_TRUE(Shown(m_UI->hintOverlayC)) << "tip 2 on the freezing overlay";
    // Stepped by frames: a frozen game's clock stands still.
    for (int frame = 0; frame < 40; ++frame)
        Step();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f);
    // The conversion to bool is the engine's alive test: it is false for a destroyed object even
    // if the field still holds a reference.
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(spawner->instance)) << "the practice enemy gone";
    for (int frame = 0; frame < 120; ++frame)
        Step();
    EXPECT_FALSE(m_UI->messagePanel->get_gameObject()->get_activeSelf()) << "the next message waits for the tap";

    // Does the work of the tip's button: the time scale and hold-fire are restored within the
    // call. The message delay runs on scaled time and so begins to pass only now, with nothing
    // shown after 0.3 s and the whole text typed by 1.8 s.
    m_Tutorial->HideTip2();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(m_Character->get_Passive()) << "hold-fire off";
    StepFor(0.3);
    EXPECT_FALSE(m_UI->messagePanel->get_gameObject()->get_activeSelf());
    StepFor(1.5);
    EXPECT_EQ(Message(), game::literals::tutorial::MessageFour);
    EXPECT_FALSE(Shown(m_UI->hintOverlayC));
}
TEST_F(TutorialTest, TheGroupSpawnsEachOfItsSpawnersOpensTheHintPanelAndASecondLaterWaitsForTheSignal)
{
    auto* const pools =
        AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
    game::framework::PoolManager::Instance = pools;
    Deroz::GameObject* const prefab = MakeGameObject("Enemy", {});
    // Disabled, so the Actor's own frame updates stay off during the frames stepped below.
    AddGameScript<game::Actor>(*prefab, "Game", "Actor")->set_enabled(false);
    auto* const definition =
        static_cast<game::gameplay::EnemyDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
            ManagedClassGetSystemType(game::gameplay::EnemyDefinition::s_Class)));
    definition->prefab = WrapperOf<DerozEngine::GameObject>(prefab);
    // Allocation and construction are separate steps here; the list is constructed before the
    // first Add.
    m_Tutorial->groupSpawners = ManagedNew<System::Collections::Generic::List<game::gameplay::EnemySpawner*>>();
    m_Tutorial->groupSpawners->Construct();
    for (int i = 0; i < 2; ++i)
    {
        auto* const spawner = AddGameScript<game::gameplay::EnemySpawner>(*MakeGameObject("Spawner", {}, false),
                                                                          "Gameplay", "EnemySpawner");
        spawner->definition = definition;
        m_Tutorial->groupSpawners->Add(spawner);
    }
    Deroz::GameObject* const panelObject = MakeGameObject("HintPanel", {::UI::CanvasGroup::kClassID}, false);
    auto* const panel = AddGameScript<game::framework::HintPanel>(*panelObject, "Framework", "HintPanel");
    panel->group = WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*panelObject));
    // Starts transparent so that the fade-in can be measured.
    panel->group->set_alpha(0.0f);
    m_Tutorial->hintPanel = panel;

    // Both spawners hold an instance and the panel is active straight after the call, before a
    // frame has passed.
    m_Tutorial->SpawnGroup();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(DerozEngine::Object::op_Implicit(m_Tutorial->groupSpawners->get_Item(i)->instance)) << i;
    EXPECT_TRUE(panelObject->IsActive()) << "the hint panel opened";
    StepFor(0.3);
    EXPECT_FLOAT_EQ(panel->group->get_alpha(), 1.0f) << "faded in over 0.25 s";
    EXPECT_FALSE(m_Tutorial->AdvanceFromWaiting()) << "not yet waiting";
    // About 1.1 s after the spawn, past the one-second delay. At 0.3 s the panel was fully visible
    // but the signal was still refused, so opening the panel does not start the wait.
    StepFor(0.8);
    EXPECT_EQ(m_Tutorial->step, TutorialController::kStepSignal);
    EXPECT_TRUE(m_Tutorial->AdvanceFromWaiting());
    // TearDown does not reset this static, so the test that set it does.
    game::framework::PoolManager::Instance = nullptr;
}

} // namespace
