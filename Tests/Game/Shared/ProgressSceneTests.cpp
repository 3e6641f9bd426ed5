/*
 * Tests of the game state, levels, stages and inventory behind a player's progress.
 * ProgressSceneTest puts GameStateManager and PlayerCharacter on one managers object, gives the
 * level manager and the UI objects of their own, and sets the static Instance pointers through
 * which these parts reach each other. Tests add input, movement and weapon to the managers object
 * only where needed, since a missing weapon is itself a case. Levels, stages, awards and canvases
 * are assets made in memory and, where code loads them by path, placed in GameResourcesStandIn
 * first. Delayed effects are seen by stepping the clock past them.
 */
#include <string>
#include <vector>

#include "Game/NodeGraph/GraphCanvas.h"

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ItemData.h"
#include "Game/Shared/Items/ItemDataKind3.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/Levels/LevelDefinition.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageDefinition.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerCharacter.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/DecorationPalette.h"
#include "Game/Shared/Scenery/PaletteColourizer.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameResourcesStandIn.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::Vector3;
using game::LevelManager;
using game::ManagerBehaviour;
using game::StageState;
using game::framework::GameStateManager;
using game::framework::GameUI;
using game::framework::PlayerCharacter;
using game::framework::TweenRunner;

std::string ProgressText(const System::String* text)
{
    // The texts read here are short numbers and asset names, which 128 bytes hold with room to
    // spare.
    char buffer[128];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The managers' object with the game state and the character (input,
// movement and weapon as each test needs them), the tween runner, the level
// manager and a game UI whose HUD texts and bars the tests add.
class ProgressSceneTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Deroz::GameObject* const runner = MakeGameObject("Runner", {});
        AddGameScript<TweenRunner>(*runner, "Framework", "TweenRunner");
        Deroz::GameObject* const ui = MakeGameObject("GameUI", {});
        m_UI = AddGameScript<GameUI>(*ui, "Framework", "GameUI");
        // Instance is set and the HUD controls are attached before the managers are added and the
        // first frame runs, so nothing that refreshes the HUD meets an empty UI.
        GameUI::Instance = m_UI;
        m_UI->coinTextA = AddText("CoinsA");
        m_UI->coinTextB = AddText("CoinsB");
        m_UI->coinsCollectedText = AddText("Collected");
        m_UI->progressSlider = AddSlider("Progress");

        m_Managers = MakeGameObject("Managers", {});
        m_State = AddGameScript<GameStateManager>(*m_Managers, "Framework", "GameStateManager");
        m_Character = AddGameScript<PlayerCharacter>(*m_Managers, "Framework", "PlayerCharacter");
        ManagerBehaviour::Instance = m_State;
        // The level manager has its own object because EndPlay can switch the managers' object
        // off.
        m_Levels = AddGameScript<LevelManager>(*MakeGameObject("Levels", {}), "Game", "LevelManager");
        LevelManager::Instance = m_Levels;
        Step();
    }

    void TearDown() override
    {
        // Static pointers outlive the test, so they are cleared before the base takes the scene
        // down. The tutorial controller is set by one test only, but is cleared for all of them.
        GameUI::Instance = nullptr;
        ManagerBehaviour::Instance = nullptr;
        LevelManager::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    static DerozEngine::UI::Text* AddText(const char* name)
    {
        return AddUIControl<DerozEngine::UI::Text>(name, "Text");
    }
    static DerozEngine::UI::Slider* AddSlider(const char* name)
    {
        return AddUIControl<DerozEngine::UI::Slider>(name, "Slider");
    }
    template <class T>
    T* AddManager(const char* className, const char* nameSpace = "Game")
    {
        // Components go on the object that carries the game state, which is where its getters are
        // expected to find them.
        return AddGameScript<T>(*m_Managers, nameSpace, className);
    }
    DerozEngine::Transform* ManagersTransform()
    {
        return WrapperOf<DerozEngine::GameObject>(m_Managers)->get_transform();
    }
    template <class T>
    static T* MakeAsset()
    {
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }
    template <class T>
    static System::ArrayOf<T*>* ArrayOf(std::initializer_list<T*> items)
    {
        // The array's element class comes from T and not from the items, so ArrayOf<Object>
        // holding levels is a true Object array.
        System::ArrayOf<T*>* const array =
            System::ArrayOf<T*>::From(System::Array::New(T::s_Class, static_cast<intptr_t>(items.size())));
        int32_t index = 0;
        for (T* const item : items)
            (*array)[index++] = item;
        return array;
    }
    // A level of the given number with named stages.
    static game::gameplay::LevelDefinition* MakeLevel(const int32_t number, std::initializer_list<const char*> stages)
    {
        game::gameplay::LevelDefinition* const level = MakeAsset<game::gameplay::LevelDefinition>();
        // Numbers count from zero while asset names count from one: level number 1 is looked up as
        // "2".
        level->levelNumber = number;
        level->stages = System::ArrayOf<game::framework::StageDefinition*>::From(
            System::Array::New(game::framework::StageDefinition::s_Class, static_cast<intptr_t>(stages.size())));
        int32_t index = 0;
        for (const char* const name : stages)
        {
            game::framework::StageDefinition* const stage = MakeAsset<game::framework::StageDefinition>();
            stage->set_name(System::String::NewUtf8(name));
            (*level->stages)[index++] = stage;
        }
        return level;
    }

    GameUI* m_UI = nullptr;
    Deroz::GameObject* m_Managers = nullptr;
    GameStateManager* m_State = nullptr;
    PlayerCharacter* m_Character = nullptr;
    LevelManager* m_Levels = nullptr;
};

TEST_F(ProgressSceneTest, GettersFindTheirComponentOnceItIsThereAndLookAgainWhenItIsDestroyed)
{
    // A lookup that finds nothing must not be remembered, or the weapon added next would stay
    // invisible.
    EXPECT_EQ(m_State->get_PlayerWeapon(), nullptr);
    game::PlayerWeapon* const weapon = AddManager<game::PlayerWeapon>("PlayerWeapon");
    EXPECT_EQ(m_State->get_PlayerWeapon(), weapon) << "looked up again at the next call";
    EXPECT_EQ(m_State->PlayerWeaponCache, weapon);
    EXPECT_EQ(m_State->get_PlayerCharacter(), m_Character);

    DestroyObjectWithChecks(static_cast<Object*>(weapon->GetCachedPtr()), true);
    // The cached wrapper is still a non-null pointer after its native object is gone. The getter
    // must therefore check that the object exists and not merely compare with null.
    EXPECT_EQ(m_State->get_PlayerWeapon(), nullptr) << "a destroyed cache counts as missing";
    game::PlayerWeapon* const second = AddManager<game::PlayerWeapon>("PlayerWeapon");
    EXPECT_EQ(m_State->get_PlayerWeapon(), second);
}

TEST_F(ProgressSceneTest, BeginPlayWithoutAWeaponFailsAfterHealthInputAndCharacterAreSet)
{
    game::PlayerInput* const input = AddManager<game::PlayerInput>("PlayerInput");
    // Input and character start switched off, so their being on after the exception proves that
    // BeginPlay had passed them before it needed the weapon.
    input->inputEnabled = false;
    m_Character->set_Active(false);
    EXPECT_THROW(m_State->BeginPlay(), AotExceptionWrapper);
    ASSERT_NE(m_State->Health, nullptr);
    EXPECT_EQ(m_State->Health->get_Value(), 100.0f);
    EXPECT_TRUE(input->inputEnabled);
    EXPECT_TRUE(m_Character->Active);
    // The entry step is scheduled only after the weapon has been reached, so the failure leaves no
    // delayed call behind.
    EXPECT_EQ(TweenRunner::Instance->runningTargets->get_Count(), 0) << "no refresh, no entry step scheduled";
}

TEST_F(ProgressSceneTest, TheTutorialEntryMovesToTheStartAndAnEarlyEndCancelsIt)
{
    game::TutorialController* const tutorial =
        AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}), "Game", "TutorialController");
    tutorial->running = true;
    game::TutorialController::Instance = tutorial;
    AddManager<game::PlayerInput>("PlayerInput");
    game::PlayerMovement* const movement = AddManager<game::PlayerMovement>("PlayerMovement");
    AddManager<game::PlayerWeapon>("PlayerWeapon");
    m_State->ClearInventory();
    m_State->SaveEnabled = false;

    const Vector3 away(5.0f, 1.0f, 0.0f);
    movement->startPosition = Vector3(-4.0f, 0.0f, 0.0f);
    ManagersTransform()->set_position(away);
    m_State->BeginPlay();
    // The entry is still pending at 0.5 s, while the second half of the test finds it done by 1.1
    // s. After EndPlay the clock goes on to 2 s, so an entry that had not been cancelled would
    // have moved the player by then.
    StepFor(0.5);
    m_State->EndPlay();
    StepFor(1.5);
    EXPECT_EQ(ManagersTransform()->get_position().x, away.x) << "the cancelled entry did not move the player";
    EXPECT_TRUE(WrapperOf<DerozEngine::GameObject>(m_Managers)->get_activeSelf()) << "the tutorial keeps it here";
    EXPECT_TRUE(m_Character->Passive && m_Character->Active && !m_Character->RunFlag);

    // EndPlay has just set this flag. Clearing it lets the last check show that the arrival sets
    // it again.
    m_Character->set_Passive(false);
    m_State->BeginPlay();
    StepFor(1.1);
    EXPECT_EQ(ManagersTransform()->get_position().x, -4.0f) << "moved to the start at once";
    EXPECT_TRUE(m_Character->Passive) << "the arrival sets the passive flag asked for";
}

TEST_F(ProgressSceneTest, EndPlayOutsideTheTutorialResetsTheRunAndReturnsThePlayerHalfASecondLater)
{
    game::PlayerMovement* const movement = AddManager<game::PlayerMovement>("PlayerMovement");
    // A body without a tilt rig: the weapon's reset has no mounts to clear.
    game::PlayerInput* const input = AddManager<game::PlayerInput>("PlayerInput");
    game::PlayerWeapon* const weapon = AddManager<game::PlayerWeapon>("PlayerWeapon");
    // The lock and the sink object exist only to be cleared: nothing else in this test resets
    // them, so they tell whether EndPlay reached the weapon's reset.
    input->targetLocked = true;
    weapon->sinkInstance = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Sinking", {}));
    movement->startPosition = Vector3(-4.0f, 0.0f, 0.0f);
    ManagersTransform()->set_position(Vector3(3.0f, 2.0f, 0.0f));
    // Each value is set away from its reset state, for instance health at 40 and not 100, so that
    // a step left out of the reset would show.
    m_State->Health = ManagedNew<game::gameplay::PercentValue>();
    m_State->Health->set_Value(40.0f);
    m_State->MagnetTime = 3.0f;
    m_State->CooldownBonus = 2.0f;
    m_Character->Armour = 0.5f;
    m_Character->RunFlag = true;

    m_State->EndPlay();
    EXPECT_EQ(m_State->Health->get_Value(), 100.0f);
    // One check for three values: they start at 3, 2 and 0.5, and the sum is zero once all three
    // are cleared.
    EXPECT_EQ(m_State->MagnetTime + m_State->CooldownBonus + m_Character->Armour, 0.0f);
    EXPECT_FALSE(input->get_TargetLocked()) << "the weapon's reset ran";
    EXPECT_EQ(weapon->sinkInstance, nullptr);
    EXPECT_FALSE(m_Character->RunFlag);
    // The values above are reset within the call itself, but the move and the switching off wait.
    // At 0.4 s the object is still active and at 0.6 s both have happened.
    StepFor(0.4);
    EXPECT_TRUE(WrapperOf<DerozEngine::GameObject>(m_Managers)->get_activeSelf());
    StepFor(0.2);
    EXPECT_EQ(ManagersTransform()->get_position().x, -4.0f);
    EXPECT_FALSE(movement->get_MovementEnabled());
    EXPECT_FALSE(WrapperOf<DerozEngine::GameObject>(m_Managers)->get_activeSelf()) << "the managers rest in the menu";
}

TEST_F(ProgressSceneTest, CoinChangesAlwaysRefreshTheHudAndTheBalanceStopsAtItsLimit)
{
    m_State->SetCoins(30);
    // Too low and too high are handled differently: a negative balance is refused and 30 stays,
    // whereas 12345678 is cut to the limit of 9999999.
    m_State->SetCoins(-5);
    EXPECT_EQ(m_State->get_Coins(), 30) << "a negative balance keeps the old one";
    EXPECT_EQ(ProgressText(m_UI->coinTextA->get_text()), "30");
    // The text is spoiled on purpose, since an unchanged "30" could not show whether the refused
    // call wrote to the HUD.
    m_UI->coinTextB->set_text(System::String::NewUtf8("stale"));
    m_State->SetCoins(-5);
    EXPECT_EQ(ProgressText(m_UI->coinTextB->get_text()), "30") << "refreshed even when refused";
    m_State->SetCoins(12345678);
    EXPECT_EQ(m_State->get_Coins(), GameStateManager::kMaxCoins);
    EXPECT_EQ(ProgressText(m_UI->coinTextA->get_text()), "9999999");

    m_State->SetCoinsCollected(7);
    m_State->SetCoinsCollected(-1);
    EXPECT_EQ(ProgressText(m_UI->GetCoinsCollectedText()), "7");

    // Values are clamped to the range 0 to 1: 1.7 is stored as 1, -3 as 0, and 0.25 passes
    // unchanged.
    for (const auto& [written, stored] : {std::pair{1.7f, 1.0f}, std::pair{-3.0f, 0.0f}, std::pair{0.25f, 0.25f}})
    {
        m_UI->set_UnitValue(written);
        EXPECT_EQ(m_UI->get_UnitValue(), stored) << written;
    }
}

TEST_F(ProgressSceneTest, AMissingStageCanvasIsLoggedAndTheStageStaysStopped)
{
    game::gameplay::LevelDefinition* const level = MakeAsset<game::gameplay::LevelDefinition>();
    game::framework::StageDefinition* const definition = MakeAsset<game::framework::StageDefinition>();
    definition->set_name(System::String::NewUtf8("Rocks"));
    StageState* const stage = ManagedNew<StageState>();
    stage->Construct(definition, level);
    LogCapture log;
    stage->Begin(true);
    // The expected text is the message followed by the full asset name, built from prefix, level
    // number plus one, separator and stage name. Exactly one such entry is allowed.
    EXPECT_EQ(CountContaining(log, std::string(game::literals::MissingStageAssetMessage) +
                                       game::literals::StageAssetPrefix + "1" + game::literals::StageAssetSeparator +
                                       "Rocks"),
              1)
        << "level number 0 is level 1 in the name";
    // Three seconds are longer than the start delay of a stage, so one that had been started in
    // spite of the missing canvas would be running by now.
    StepFor(3.0);
    EXPECT_FALSE(stage->get_IsRunning());
    EXPECT_FALSE(stage->get_HasStarted());
}

TEST_F(ProgressSceneTest, EndingAStageDecidesItsAwardsAndDestroysTheCopiesNotEarned)
{
    // The order matters: earned awards keep the order of this list, which is why the high-health
    // award is expected at index 0 and the escape award at index 1.
    const char* const names[] = {game::literals::FullHealthAwardName, game::literals::HighHealthAwardName,
                                 game::literals::EscapeAwardName, game::literals::NoEscapeAwardName, "Other"};
    m_Levels->Awards = System::ArrayOf<game::gameplay::DisplayEntry*>::From(
        System::Array::New(game::gameplay::DisplayEntry::s_Class, 5));
    for (int32_t index = 0; index < 5; ++index)
    {
        game::gameplay::DisplayEntry* const award = MakeAsset<game::gameplay::DisplayEntry>();
        award->set_name(System::String::NewUtf8(names[index]));
        (*m_Levels->Awards)[index] = award;
    }
    m_State->Health = ManagedNew<game::gameplay::PercentValue>();
    m_State->Health->Construct();
    // 85 is too low for the full-health award but enough for the high-health one. The two escapes
    // set below earn the escape award and rule out the no-escape one, and "Other" matches no
    // condition, so two of the five remain.
    m_State->Health->set_Value(85.0f);

    game::framework::StageDefinition* const definition = MakeAsset<game::framework::StageDefinition>();
    StageState* const stage = ManagedNew<StageState>();
    stage->Construct(definition, MakeAsset<game::gameplay::LevelDefinition>());
    stage->EscapedCount = 2;
    // Ending with false means lost. Awards are still decided in that case, only the completion is
    // not counted.
    stage->End(false);
    ASSERT_EQ(stage->get_EarnedAwards()->get_Count(), 2);
    // Searching backwards from position 0 is a test for a prefix. The earned award is a copy, and
    // its name need only begin with that of the original.
    EXPECT_EQ(
        ProgressText(stage->get_EarnedAwards()->get_Item(0)->get_name()).rfind(game::literals::HighHealthAwardName, 0),
        0u);
    EXPECT_EQ(
        ProgressText(stage->get_EarnedAwards()->get_Item(1)->get_name()).rfind(game::literals::EscapeAwardName, 0), 0u);
    EXPECT_NE(stage->get_EarnedAwards()->get_Item(0), (*m_Levels->Awards)[1]) << "a copy";
    EXPECT_EQ(stage->get_Completions(), 0) << "a lost stage is not completed";
}
TEST_F(ProgressSceneTest, AStageBeginsFromItsCanvasAndRunsAfterItsStartDelay)
{
    game::gameplay::LevelDefinition* const level = MakeLevel(1, {"Rocks"});
    StageState* const stage = ManagedNew<StageState>();
    stage->Construct((*level->stages)[0], level);
    DerozGame::GraphCanvas* const canvas = MakeAsset<DerozGame::GraphCanvas>();
    canvas->set_DefaultWaveDelay(7.0f);
    game::gameplay::WaveNode* const first = MakeAsset<game::gameplay::WaveNode>();
    canvas->set_StartNode(first);
    // The canvas has to be registered under the exact name Begin puts together, here with "2" for
    // level number 1, or the stage would stay stopped as in the previous test.
    GameResourcesStandIn::Objects()[std::string(game::literals::StageAssetPrefix) + "2" +
                                    game::literals::StageAssetSeparator + "Rocks"] = canvas;
    // Leftovers of an earlier run, which Begin must set back to zero.
    stage->EscapedCount = 4;
    stage->StepIndex = 3;

    const float begun = Clock::Time();
    stage->Begin(true);
    EXPECT_EQ(stage->Graph, canvas);
    EXPECT_EQ(stage->get_StepInterval(), 7.0f) << "the canvas' wave delay";
    EXPECT_EQ(stage->StartNode, first);
    EXPECT_EQ(stage->CurrentNode, first);
    EXPECT_EQ(stage->StepIndex + stage->EscapedCount, 0);
    // Started and running are separate states: Begin sets the first at once, the second follows
    // after the delay.
    EXPECT_TRUE(stage->get_HasStarted());
    EXPECT_FALSE(stage->get_IsRunning());
    // The checks at 2.4 s and 2.6 s enclose the moment at which the stage starts running.
    StepFor(2.4);
    EXPECT_FALSE(stage->get_IsRunning());
    StepFor(0.2);
    EXPECT_TRUE(stage->get_IsRunning());
    // The start time is that of the delay's end and not of the call to Begin, so the delay does
    // not use up stage time. The tolerance allows for the frame on which the delay runs out.
    EXPECT_NEAR(stage->startTime, begun + StageState::kStartDelay, 0.03f) << "the start time reset at the delay's end";
    EXPECT_EQ(stage->lastWaveTime, stage->startTime);

    stage->End(true);
    EXPECT_FALSE(stage->get_IsRunning() || stage->get_HasStarted());
    EXPECT_EQ(stage->get_Completions(), 1);
}

TEST_F(ProgressSceneTest, TimeLimitsFollowTheDifficultyAndUnlimitedTimeOverridesEveryRow)
{
    StageState* const stage = ManagedNew<StageState>();
    game::framework::StageDefinition* const definition = MakeAsset<game::framework::StageDefinition>();
    // No level is needed, as the limit depends on the definition's difficulty and the level
    // manager's switch.
    stage->Construct(definition, nullptr);
    // The last two rows lie outside 0 to 2 and fall back to the 45 s of difficulty 0.
    const std::pair<int32_t, float> rows[] = {{0, 45.0f}, {1, 75.0f}, {2, 135.0f}, {5, 45.0f}, {-1, 45.0f}};
    for (const auto& [difficulty, seconds] : rows)
    {
        definition->Difficulty = difficulty;
        LogCapture log;
        EXPECT_EQ(stage->GetTimeLimit(), seconds) << difficulty;
        // The comparison counts as 1 or 0, so an invalid difficulty must log exactly one message
        // and a valid one none.
        EXPECT_EQ(CountContaining(log, game::literals::InvalidDifficultyMessage), difficulty < 0 || difficulty > 2);
        m_Levels->UnlimitedTime = true;
        // A capture of its own for the second call. With unlimited time even an invalid difficulty
        // must log nothing, so the switch is looked at before the difficulty.
        LogCapture unlimited;
        EXPECT_EQ(stage->GetTimeLimit(), StageState::kUnlimitedTime);
        EXPECT_EQ(CountContaining(unlimited, game::literals::InvalidDifficultyMessage), 0);
        m_Levels->UnlimitedTime = false;
    }
}

TEST_F(ProgressSceneTest, TheLevelManagerLoadsItsLevelsAndAwardsAndSelectingAStageSavesTheLevel)
{
    game::gameplay::LevelDefinition* const first = MakeLevel(0, {"A", "B"});
    game::gameplay::LevelDefinition* const second = MakeLevel(1, {"C"});
    second->prerequisites = ArrayOf<game::gameplay::LevelDefinition>({first});
    // The items are levels but the folder is typed as an array of Object, so the array is built
    // with that element class.
    GameResourcesStandIn::Folders()[game::literals::LevelDefinitionsPath] =
        System::ArrayOf<DerozEngine::Object*>::From(ArrayOf<DerozEngine::Object>({first, second})->AsArray());
    game::gameplay::DisplayEntry* const award = MakeAsset<game::gameplay::DisplayEntry>();
    GameResourcesStandIn::Folders()[game::literals::AwardsPath] =
        System::ArrayOf<DerozEngine::Object*>::From(ArrayOf<DerozEngine::Object>({award})->AsArray());
    // SetUp has already put m_Levels here. Clearing it makes the next check depend on Awake
    // setting it, and Awake is called by hand because the folders are filled only now.
    LevelManager::Instance = nullptr;
    m_Levels->Awake();
    EXPECT_EQ(LevelManager::Instance, m_Levels);
    ASSERT_EQ(m_Levels->get_Levels()->get_Count(), 2);
    EXPECT_EQ(m_Levels->get_Levels()->get_Item(1)->get_Definition(), second);
    ASSERT_EQ(m_Levels->get_Awards()->Length(), 1);
    EXPECT_EQ((*m_Levels->get_Awards())[0], award);

    m_Levels->UnlockFirstLevel();
    EXPECT_TRUE(m_Levels->get_Levels()->get_Item(0)->get_Unlocked());
    // The second level names the first as its prerequisite, and unlocking the first must not open
    // it.
    EXPECT_FALSE(m_Levels->get_Levels()->get_Item(1)->get_Unlocked());

    m_State->SaveEnabled = false;
    // The stage belongs to the second level, so selecting it has to find that level and make it
    // current along with the stage.
    m_Levels->SelectStage((*second->stages)[0]);
    EXPECT_EQ(m_Levels->get_CurrentLevel(), m_Levels->get_Levels()->get_Item(1));
    StageState* const selected = m_Levels->get_CurrentStage();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->get_Definition(), (*second->stages)[0]);
    EXPECT_TRUE(selected->get_IsVisible());
    // With a single stage there is none before the last, so the condition holds although nothing
    // has been completed.
    EXPECT_TRUE(m_Levels->AllStagesButLastCompleted()) << "a level of one stage";
    EXPECT_EQ(m_Levels->GetCurrentStages()->Length(), 1);

    m_Levels->SetCurrentLevel(m_Levels->get_Levels()->get_Item(0));
    EXPECT_FALSE(m_Levels->AllStagesButLastCompleted());
    // The level has stages A and B. Completing A is enough, because B as the last one is not asked
    // for.
    m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->Completions = 1;
    EXPECT_TRUE(m_Levels->AllStagesButLastCompleted());

    System::Collections::Generic::List<game::Actor*>* const tracked = m_Levels->get_TrackedActors();
    // The list goes back in unchanged: it is the setter that opens the gate when it receives an
    // empty list.
    m_Levels->set_TrackedActors(tracked);
    EXPECT_TRUE(m_Levels->GateOpen) << "an empty list opens the gate";
}

TEST_F(ProgressSceneTest, EquippingFillsTheEntryOfTheItemsKindAndSavesAndAnOddKindIsLogged)
{
    // The owned list for kind 0, used further down, depends on the inventory having been set up by
    // this call.
    m_State->ClearInventory();
    m_State->MagnetTime = 4.0f;
    m_State->CooldownBonus = 1.0f;
    m_Character->Armour = 0.5f;
    game::ItemData* const data = MakeAsset<game::ItemData>();
    game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
    item->Construct(data);
    m_State->EquipItem(nullptr);
    EXPECT_EQ(m_State->MagnetTime, 4.0f) << "no item: nothing happens";

    m_State->EquipItem(item);
    int32_t kind = 0;
    // The dictionary takes objects as keys, so the kind has to be boxed. Boxed integers compare by
    // value, so this new box finds the entry stored under another one.
    System::Object* const key = ManagedValueBox(ManagedClassOf<int32_t>(), &kind);
    EXPECT_EQ(m_State->EquippedItems->get_Item(key), item);
    // Equipping clears the effects left from before, 4, 1 and 0.5, since this item brings none of
    // its own.
    EXPECT_EQ(m_State->MagnetTime + m_State->CooldownBonus + m_Character->Armour, 0.0f);

    game::InventoryItem* const other = ManagedNew<game::InventoryItem>();
    other->Construct(data);
    // Both items share one definition, but only this one is put in the owned list. That is how the
    // next call, which searches the owned items, can be seen to replace the first.
    m_State->OwnedItems->get_Item(key)->Add(other);
    m_State->EquipItemByData(data);
    EXPECT_EQ(m_State->EquippedItems->get_Item(key), other) << "the owned item made from the definition";
    LogCapture log;
    // A new definition that no owned item was made from: the request is logged once and the
    // equipped item stays.
    m_State->EquipItemByData(MakeAsset<game::ItemData>());
    EXPECT_EQ(CountContaining(log, game::literals::MsgItemNotOwned), 1);
    EXPECT_EQ(m_State->EquippedItems->get_Item(key), other);
}

TEST_F(ProgressSceneTest, AModelTakesTheEquippedDecorationsPaletteAndKeepsItsOwnWithoutOne)
{
    Deroz::GameObject* const prefab = MakeGameObject("Model", {});
    Deroz::GameObject* const part = MakeGameObject("Part", {});
    // The colourizer sits on a child and not on the model's root, so the palette has to be applied
    // by a search through the children.
    TransformOf(*part).SetParent(&TransformOf(*prefab), false);
    AddGameScript<game::gameplay::PaletteColourizer>(*part, "Gameplay", "PaletteColourizer");
    game::ItemData* const data = MakeAsset<game::ItemData>();
    data->prefab = WrapperOf<DerozEngine::GameObject>(prefab);
    game::InventoryItem* const item = ManagedNew<game::InventoryItem>();
    item->Construct(data);
    m_State->ClearInventory();

    DerozEngine::GameObject* const plain =
        item->SpawnModel(Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    EXPECT_EQ(plain->GetComponentInChildren<game::gameplay::PaletteColourizer>()->palette, nullptr)
        << "no kind-3 item: the prefab's look";

    game::gameplay::ItemDataKind3* const decorationData = MakeAsset<game::gameplay::ItemDataKind3>();
    decorationData->payload = MakeAsset<game::gameplay::DecorationPalette>();
    game::InventoryItem* const decoration = ManagedNew<game::InventoryItem>();
    decoration->Construct(decorationData);
    int32_t kind = 3;
    // Written straight into the equipped entry for kind 3, so the test depends only on what
    // SpawnModel reads and not on EquipItem.
    m_State->EquippedItems->set_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), decoration);
    DerozEngine::GameObject* const dressed =
        item->SpawnModel(Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    EXPECT_EQ(dressed->GetComponentInChildren<game::gameplay::PaletteColourizer>()->palette, decorationData->payload);
    // The item remembers only its latest model: the one spawned first is no longer reachable
    // through it.
    EXPECT_EQ(item->model, dressed);
    item->DestroyModel();
    // The second call finds no model left and must return without an exception.
    item->DestroyModel();
}
} // namespace
