#include <string>

#include "Game/Shared/DisplayEntry.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameStateManager.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/LevelDefinition.h"
#include "Game/Shared/LevelManager.h"
#include "Game/Shared/LevelState.h"
#include "Game/Shared/ManagerBehaviour.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/PlayerCharacter.h"
#include "Game/Shared/PlayerInput.h"
#include "Game/Shared/PlayerMovement.h"
#include "Game/Shared/PlayerWeapon.h"
#include "Game/Shared/StageDefinition.h"
#include "Game/Shared/StageState.h"
#include "Game/Shared/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/ScriptableObject.h"
#include "Managed/Engine/Transform.h"
#include "Managed/UI/Slider.h"
#include "Managed/UI/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Objects/Transform/RectTransform.h"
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
    char buffer[128];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

DerozEngine::Object* NoResource(System::String*, System::Type*)
{
    return nullptr;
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
        StandInInternalCall("DerozEngine.Resources::Load(System.String,System.Type)", &NoResource);
        Deroz::GameObject* const runner = MakeGameObject("Runner", {});
        AddGameScript<TweenRunner>(*runner, "Framework", "TweenRunner");
        Deroz::GameObject* const ui = MakeGameObject("GameUI", {});
        m_UI = AddGameScript<GameUI>(*ui, "Framework", "GameUI");
        GameUI::Instance = m_UI;
        m_UI->coinTextA = AddText("CoinsA");
        m_UI->coinTextB = AddText("CoinsB");
        m_UI->coinsCollectedText = AddText("Collected");
        m_UI->progressSlider = AddSlider("Progress");

        m_Managers = MakeGameObject("Managers", {});
        m_State = AddGameScript<GameStateManager>(*m_Managers, "Framework", "GameStateManager");
        m_Character = AddGameScript<PlayerCharacter>(*m_Managers, "Framework", "PlayerCharacter");
        ManagerBehaviour::Instance = m_State;
        m_Levels = AddGameScript<LevelManager>(*MakeGameObject("Levels", {}), "Game", "LevelManager");
        LevelManager::Instance = m_Levels;
        Step();
    }

    void TearDown() override
    {
        GameUI::Instance = nullptr;
        ManagerBehaviour::Instance = nullptr;
        LevelManager::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        GameSceneTest::TearDown();
    }

    // A UI toolkit control on a rect of its own.
    template <class T>
    static T* AddControl(const char* name, const char* className)
    {
        Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        FakeAddComponent(*gameObject, ::UI::RectTransform::kClassID);
        gameObject->Activate();
        MonoBehaviour* const behaviour = Create<MonoBehaviour>(MonoBehaviour::kClassID);
        behaviour->Reset();
        gameObject->AppendComponentRaw(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("DerozEngine.UI.dll", "DerozEngine.UI", className), nullptr);
        behaviour->PostLoadSetup(4);
        return static_cast<T*>(behaviour->GetInstance());
    }
    static DerozEngine::UI::Text* AddText(const char* name) { return AddControl<DerozEngine::UI::Text>(name, "Text"); }
    static DerozEngine::UI::Slider* AddSlider(const char* name)
    {
        return AddControl<DerozEngine::UI::Slider>(name, "Slider");
    }
    template <class T>
    T* AddManager(const char* className, const char* nameSpace = "Game")
    {
        return AddGameScript<T>(*m_Managers, nameSpace, className);
    }
    DerozEngine::Transform* ManagersTransform()
    {
        return WrapperOf<DerozEngine::GameObject>(m_Managers)->get_transform();
    }
    template <class T>
    T* MakeAsset()
    {
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }

    GameUI* m_UI = nullptr;
    Deroz::GameObject* m_Managers = nullptr;
    GameStateManager* m_State = nullptr;
    PlayerCharacter* m_Character = nullptr;
    LevelManager* m_Levels = nullptr;
};

TEST_F(ProgressSceneTest, GettersFindTheirComponentOnceItIsThereAndLookAgainWhenItIsDestroyed)
{
    EXPECT_EQ(m_State->get_PlayerWeapon(), nullptr);
    game::PlayerWeapon* const weapon = AddManager<game::PlayerWeapon>("PlayerWeapon");
    EXPECT_EQ(m_State->get_PlayerWeapon(), weapon) << "looked up again at the next call";
    EXPECT_EQ(m_State->PlayerWeaponCache, weapon);
    EXPECT_EQ(m_State->get_PlayerCharacter(), m_Character);

    DestroyObjectWithChecks(static_cast<Object*>(weapon->GetCachedPtr()), true);
    EXPECT_EQ(m_State->get_PlayerWeapon(), nullptr) << "a destroyed cache counts as missing";
    game::PlayerWeapon* const second = AddManager<game::PlayerWeapon>("PlayerWeapon");
    EXPECT_EQ(m_State->get_PlayerWeapon(), second);
}

TEST_F(ProgressSceneTest, BeginPlayWithoutAWeaponFailsAfterHealthInputAndCharacterAreSet)
{
    game::PlayerInput* const input = AddManager<game::PlayerInput>("PlayerInput");
    input->inputEnabled = false;
    m_Character->set_Active(false);
    EXPECT_THROW(m_State->BeginPlay(), AotExceptionWrapper);
    ASSERT_NE(m_State->Health, nullptr);
    EXPECT_EQ(m_State->Health->get_Value(), 100.0f);
    EXPECT_TRUE(input->inputEnabled);
    EXPECT_TRUE(m_Character->Active);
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
    StepFor(0.5);
    m_State->EndPlay();
    StepFor(1.5);
    EXPECT_EQ(ManagersTransform()->get_position().x, away.x) << "the cancelled entry did not move the player";
    EXPECT_TRUE(WrapperOf<DerozEngine::GameObject>(m_Managers)->get_activeSelf()) << "the tutorial keeps it here";
    EXPECT_TRUE(m_Character->Passive && m_Character->Active && !m_Character->RunFlag);

    m_Character->set_Passive(false);
    m_State->BeginPlay();
    StepFor(1.1);
    EXPECT_EQ(ManagersTransform()->get_position().x, -4.0f) << "moved to the start at once";
    EXPECT_TRUE(m_Character->Passive) << "the arrival sets the passive flag asked for";
}

TEST_F(ProgressSceneTest, EndPlayOutsideTheTutorialResetsTheRunAndReturnsThePlayerHalfASecondLater)
{
    game::PlayerMovement* const movement = AddManager<game::PlayerMovement>("PlayerMovement");
    movement->startPosition = Vector3(-4.0f, 0.0f, 0.0f);
    ManagersTransform()->set_position(Vector3(3.0f, 2.0f, 0.0f));
    m_State->Health = ManagedNew<game::gameplay::PercentValue>();
    m_State->Health->set_Value(40.0f);
    m_State->MagnetTime = 3.0f;
    m_State->CooldownBonus = 2.0f;
    m_Character->Armour = 0.5f;
    m_Character->RunFlag = true;

    m_State->EndPlay();
    EXPECT_EQ(m_State->Health->get_Value(), 100.0f);
    EXPECT_EQ(m_State->MagnetTime + m_State->CooldownBonus + m_Character->Armour, 0.0f);
    EXPECT_FALSE(m_Character->RunFlag);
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
    m_State->SetCoins(-5);
    EXPECT_EQ(m_State->get_Coins(), 30) << "a negative balance keeps the old one";
    EXPECT_EQ(ProgressText(m_UI->coinTextA->get_text()), "30");
    m_UI->coinTextB->set_text(System::String::NewUtf8("stale"));
    m_State->SetCoins(-5);
    EXPECT_EQ(ProgressText(m_UI->coinTextB->get_text()), "30") << "refreshed even when refused";
    m_State->SetCoins(12345678);
    EXPECT_EQ(m_State->get_Coins(), GameStateManager::kMaxCoins);
    EXPECT_EQ(ProgressText(m_UI->coinTextA->get_text()), "9999999");

    m_State->SetCoinsCollected(7);
    m_State->SetCoinsCollected(-1);
    EXPECT_EQ(ProgressText(m_UI->GetCoinsCollectedText()), "7");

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
    EXPECT_EQ(CountContaining(log, std::string(game::literals::MissingStageAssetMessage) +
                                       game::literals::StageAssetPrefix + "1" + game::literals::StageAssetSeparator +
                                       "Rocks"),
              1)
        << "level number 0 is level 1 in the name";
    StepFor(3.0);
    EXPECT_FALSE(stage->get_IsRunning());
    EXPECT_FALSE(stage->get_HasStarted());
}

TEST_F(ProgressSceneTest, EndingAStageDecidesItsAwardsAndDestroysTheCopiesNotEarned)
{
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
    m_State->Health->set_Value(85.0f);

    game::framework::StageDefinition* const definition = MakeAsset<game::framework::StageDefinition>();
    StageState* const stage = ManagedNew<StageState>();
    stage->Construct(definition, MakeAsset<game::gameplay::LevelDefinition>());
    stage->EscapedCount = 2;
    stage->End(false);
    ASSERT_EQ(stage->get_EarnedAwards()->get_Count(), 2);
    EXPECT_EQ(
        ProgressText(stage->get_EarnedAwards()->get_Item(0)->get_name()).rfind(game::literals::HighHealthAwardName, 0),
        0u);
    EXPECT_EQ(
        ProgressText(stage->get_EarnedAwards()->get_Item(1)->get_name()).rfind(game::literals::EscapeAwardName, 0), 0u);
    EXPECT_NE(stage->get_EarnedAwards()->get_Item(0), (*m_Levels->Awards)[1]) << "a copy";
    EXPECT_EQ(stage->get_Completions(), 0) << "a lost stage is not completed";
}
} // namespace
