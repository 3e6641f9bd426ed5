/*
 * Builds a small game scene in code, drives the menu, shop, result, prompt and in-game panel UI
 * through it, and checks the widgets, the managers and the save data afterwards. GameMenuTest sets
 * up the scene on top of GameUITest, and the shop, result, prompt and panel record fixtures derive
 * from it, directly or through GameResultTest, adding a start state and lookups. A test calls a UI
 * operation or invokes a button's click event, lets simulated time pass with Step or StepFor, then
 * reads the result. The tests share static Instance pointers, the player preferences and the
 * recorded calls, so SetUp resets them and TearDown clears the pointers. Many waits are chosen
 * just before and just after the moment a fade or delay ends, so changing a duration in the UI
 * means changing the steps here.
 */
#include <fstream>

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/Levels/DisplayEntry.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/RunFlow/RunFlowSteps.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"
#include "GameResourcesStandIn.h"
#include "GameUITestFixture.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Runtime/Audio/AudioSource.h"
#include "SceneLoadStandIn.h"

namespace
{
using game::InventoryItem;
using game::StageState;
using game::framework::StageDefinition;
namespace menu = game::literals::menu;

// A reference, not a copy: the assignment in SetUp changes the very string that
// GameTestDataFolder() hands out.
std::string& s_MenuDataFolder = GameTestDataFolder();

System::String* Line(const char* text)
{
    return System::String::NewUtf8(text);
}

// The game UI with the scene around its menu: the managers (game state,
// character, movement), the scene controller in the menu, the music, a
// sound bank, the tutorial controller, a guide with a voice, a shop of two
// items per kind (prices 100 and 900) and three levels of three stages.
class GameMenuTest : public GameUITest
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable array
        // and not a pointer to a string literal.
        char pattern[] = "/tmp/deroz-menu-XXXXXX";
        s_MenuDataFolder = ::mkdtemp(pattern);
        StandInInternalCall("DerozEngine.Application::get_persistentDataPath()", &GameTestDataPath);
        GameUITest::SetUp();
        // The tutorial progress is kept in the preferences, which are shared by the tests. Without
        // this a test could start with the 100 that an earlier one stored.
        DerozEngine::PlayerPrefs::DeleteAll();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        // The list of recorded calls is static as well; tests compare it whole, so leftovers would
        // break them.
        RecordedAction::Calls().clear();

        // Created inactive, so that play-on-awake can be switched off and the script added before
        // Activate() wakes the object. The bank and the guide follow the same pattern.
        Deroz::GameObject* const speaker = MakeGameObject("Music", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*speaker).m_PlayOnAwake = false;
        m_Music = AddGameScript<game::MusicPlayer>(*speaker, "Game", "MusicPlayer");
        speaker->Activate();
        m_BankObject = MakeGameObject("Bank", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*m_BankObject).m_PlayOnAwake = false;
        m_Bank = AddGameScript<game::SoundBank>(*m_BankObject, "Game", "SoundBank");
        m_BankObject->Activate();

        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        m_State = AddGameScript<game::framework::GameStateManager>(*managers, "Framework", "GameStateManager");
        AddGameScript<game::framework::PlayerCharacter>(*managers, "Framework", "PlayerCharacter");
        m_Movement = AddGameScript<game::PlayerMovement>(*managers, "Game", "PlayerMovement");
        m_Movement->set_enabled(false); // no body to move
        // The input and the weapon the end of a run resets.
        AddGameScript<game::PlayerInput>(*managers, "Game", "PlayerInput");
        AddGameScript<game::PlayerWeapon>(*managers, "Game", "PlayerWeapon");
        // Assigned by hand, as are the scene controller's, tutorial's and shop's instances below.
        // TearDown sets them back to null.
        game::ManagerBehaviour::Instance = m_State;
        m_State->ClearInventory();
        m_State->SaveEnabled = true;
        // What the scene's menu state switches: the scenery and the pools.
        AddGameScript<game::BackgroundScroller>(*MakeGameObject("Background", {}), "Game", "BackgroundScroller");
        AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
        // Unlike the speaker and the bank, this object is never activated here; its audio source,
        // Instance and state are assigned directly instead. The test that needs the controller's
        // opening calls Start() itself.
        Deroz::GameObject* const sceneObject = MakeGameObject("Scene", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*sceneObject).m_PlayOnAwake = false;
        m_Scene = AddGameScript<game::GameSceneController>(*sceneObject, "Game", "GameSceneController");
        m_Scene->sceneAudio = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*sceneObject));
        game::GameSceneController::Instance = m_Scene;
        m_Scene->state = game::GameSceneController::kMenuState;
        m_Tutorial = AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}, false), "Game",
                                                             "TutorialController");
        game::TutorialController::Instance = m_Tutorial;
        MakeShop();
        MakeGuide();
        MakeLevels();
        Step();
    }
    // The static pointers are cleared before the base fixture tears the scene down, so the next
    // test does not find pointers to this test's objects. The data folder goes last, after
    // whatever the base teardown still does.
    void TearDown() override
    {
        game::ManagerBehaviour::Instance = nullptr;
        game::GameSceneController::Instance = nullptr;
        game::BackgroundScroller::Instance = nullptr;
        game::framework::PoolManager::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        game::ItemShop::Instance = nullptr;
        game::MusicPlayer::Instance = nullptr;
        game::SoundBank::Instance = nullptr;
        game::framework::GuideCharacter::Instance = nullptr;
        GameUITest::TearDown();
        std::filesystem::remove_all(s_MenuDataFolder);
    }

    // The instance is created from the run-time type and comes back as the base type, so the cast
    // holds only when T::s_Class describes T itself.
    template <class T>
    static T* MakeAsset()
    {
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }
    // A sprite wrapper without a native sprite: enough to tell pictures apart.
    static DerozEngine::Sprite* MakeSprite() { return ManagedNew<DerozEngine::Sprite>(); }

    // Fills the four catalogues with two items each. Tests compare the InventoryItem pointers, so
    // the object added to the list here is the one expected later as selected, owned or equipped.
    void MakeShop()
    {
        m_Shop = AddGameScript<game::ItemShop>(*MakeGameObject("Shop", {}, false), "Game", "ItemShop");
        game::ItemShop::Instance = m_Shop;
        // The position in this array is the kind: the loop creates kind 0 from the first class and
        // kind 3 from the last. Reordering it would put data of the wrong class into a catalogue.
        ManagedClass* const classes[] = {game::gameplay::WeaponData::s_Class, game::gameplay::ItemDataKind1::s_Class,
                                         game::framework::Kind2ItemData::s_Class,
                                         game::gameplay::ItemDataKind3::s_Class};
        for (int32_t kind = 0; kind < 4; ++kind)
        {
            game::ItemShop::ItemList* const list = ManagedNew<game::ItemShop::ItemList>();
            list->Construct();
            (kind == 0   ? m_Shop->catalog0
             : kind == 1 ? m_Shop->catalog1
             : kind == 2 ? m_Shop->catalog2
                         : m_Shop->catalog3) = list;
            for (int32_t index = 0; index < 2; ++index)
            {
                auto* const data = static_cast<game::ItemData*>(
                    DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(classes[kind])));
                // Kind 3 is shown by name: the second item sorts first.
                const std::string name = "Item" + std::to_string(kind) + (index == 0 ? "b" : "a");
                data->set_name(Line(name.c_str()));
                // Gives ids that are unique across the catalogues: kind 0 gets 10 and 11, kind 3
                // gets 40 and 41.
                data->itemId = 10 * (kind + 1) + index;
                // The shop tests start with 500 coins, so the first item of a kind is affordable
                // and the second is not. With the 1000 coins of the result tests both are.
                data->price = index == 0 ? 100 : 900;
                data->assetRef1 = MakeSprite();
                data->assetRef2 = MakeSprite();
                data->upgrades = System::ArrayOf<game::gameplay::ShopEntry*>::From(
                    System::Array::New(game::gameplay::ShopEntry::s_Class, 2));
                // Two upgrades on either side of the same limit: after buying an item for 100 the
                // player has 400 coins, enough for the upgrade at 50 and far from enough for the
                // one at 5000.
                for (int32_t offer = 0; offer < 2; ++offer)
                {
                    game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
                    entry->upgradeType = offer + 1;
                    entry->price = offer == 0 ? 50 : 5000;
                    entry->title = Line("Upgrade");
                    (*data->upgrades)[offer] = entry;
                }
                InventoryItem* const item = ManagedNew<InventoryItem>();
                item->Construct(data);
                list->Add(item);
            }
        }
    }

    // Makes one guide profile, with a figure and a portrait but no lines, and a guide character
    // that speaks through the object's audio source.
    void MakeGuide()
    {
        Deroz::GameObject* const guideObject =
            MakeGameObject("Guide", {::UI::RectTransform::kClassID, ::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*guideObject).m_PlayOnAwake = false;
        game::SoundEffect* const voice = AddGameScript<game::SoundEffect>(*guideObject, "Game", "SoundEffect");
        voice->source = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*guideObject));
        m_Profile = MakeAsset<game::framework::GuideProfile>();
        m_Profile->set_name(Line("Default"));
        m_Profile->prefab = WrapperOf<DerozEngine::GameObject>(MakeRect("Figure"));
        m_Profile->portrait = MakeSprite();
        System::ArrayOf<DerozEngine::Object*>* const profiles =
            System::ArrayOf<DerozEngine::Object*>::From(System::Array::New(DerozEngine::Object::s_Class, 1));
        (*profiles)[0] = m_Profile;
        // The profile is registered under the resource path and set as the default before the
        // guide object is activated, so it can already be found when the guide wakes up.
        GameResourcesStandIn::Folders()[game::literals::GuideProfilesPath] = profiles;
        m_Guide = AddGameScript<game::framework::GuideCharacter>(*guideObject, "Framework", "GuideCharacter");
        m_Guide->defaultProfile = m_Profile;
        guideObject->Activate();
        // Makes the profile current explicitly; the guide test relies on get_Current() returning
        // it.
        m_Guide->SetGuide(m_Profile);
    }

    // Builds the level list by hand, then makes the first level and its first stage current, which
    // is where the tests start.
    void MakeLevels()
    {
        // The old list is dropped before loading, so levels from earlier use do not remain. The
        // indices used below and in the tests rely on the list being empty before the three levels
        // are added.
        m_Levels->Levels = nullptr;
        m_Levels->LoadLevels();
        for (int32_t number = 0; number < 3; ++number)
        {
            auto* const level = MakeAsset<game::gameplay::LevelDefinition>();
            level->set_name(Line(("Level" + std::to_string(number + 1)).c_str()));
            // Levels are numbered from 0 but named from 1: the third has levelNumber 2, the name
            // "Level3" and the stages "Stage3-1" to "Stage3-3".
            level->levelNumber = number;
            level->stages = System::ArrayOf<StageDefinition*>::From(System::Array::New(StageDefinition::s_Class, 3));
            for (int32_t stage = 0; stage < 3; ++stage)
            {
                StageDefinition* const definition = MakeAsset<StageDefinition>();
                const std::string name = "Stage" + std::to_string(number + 1) + "-" + std::to_string(stage + 1);
                definition->set_name(Line(name.c_str()));
                definition->DisplayName = Line(name.c_str());
                definition->Icon = MakeSprite();
                definition->CompletedIcon = MakeSprite();
                // The result tests expect this value as the base of a won run's bonus: three stars
                // give 40 + 2 * 50 = 140.
                definition->IntSetting = 40;
                (*level->stages)[stage] = definition;
            }
            game::gameplay::LevelState* const state = ManagedNew<game::gameplay::LevelState>();
            state->Construct(level);
            m_Levels->get_Levels()->Add(state);
        }
        // The other two levels stay as Construct() left them. The level button test counts on the
        // third being locked and unlocks the second itself.
        m_Levels->get_Levels()->get_Item(0)->set_Unlocked(true);
        m_Levels->CurrentLevel = m_Levels->get_Levels()->get_Item(0);
        m_Levels->set_CurrentStage(Stage(0));
    }

    // Looks the stage up in the level that is current at the time of the call. After a test has
    // switched levels the same index gives another stage, so take the pointer first if the old one
    // is still needed.
    StageState* Stage(const int32_t index) { return m_Levels->get_CurrentLevel()->get_Stages()->get_Item(index); }
    // The index is the position in the catalogue, not on the screen: the tiles of kind 3 are
    // sorted by name, so there Item(3, 1) is the first tile.
    InventoryItem* Item(const int32_t kind, const int32_t index) { return m_Shop->GetCatalog(kind)->get_Item(index); }
    // The dictionary is keyed by boxed integers, and boxing needs the address of the value, which
    // is why the parameter is not const. Gives null when nothing of the kind is equipped.
    InventoryItem* Equipped(int32_t kind)
    {
        return m_State->EquippedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    }
    // Puts the item straight into the owned list of its kind. No coins are taken and nothing is
    // equipped, so a test can own the item for 900 with a balance of 500.
    void Own(InventoryItem* const item)
    {
        int32_t kind = item->get_Data()->get_Kind();
        m_State->OwnedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind))->Add(item);
    }
    // The values the tests use: 50 before the first win is continued, 75 once the shop
    // introduction is due, 100 when the tutorial is finished.
    static void SetProgress(const int32_t progress)
    {
        DerozEngine::PlayerPrefs::SetInt(Line(game::literals::PrefTutorialProgress), progress);
    }

    // The sound's slot gets a clip; the one-shots the bank played so far.
    void GiveSound(const int32_t sound)
    {
        // SlotOf() turns the sound's number into the index in the clip array; do not assume that
        // the two are equal.
        m_Bank->clips[game::SoundBank::SlotOf(sound)] = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    }
    // Tests take this count before an action and compare the difference, so sounds played earlier
    // do not matter.
    int OneShots() { return ComponentOf<::AudioSource>(*m_BankObject).GetOneShotCount(); }

    // The path is relative to the parent, with a slash between levels. A missing child is reported
    // here together with its path, which tells more than a failure at the place of use.
    DerozEngine::Transform* Find(DerozEngine::Transform* parent, const char* path)
    {
        DerozEngine::Transform* const found = parent->Find(Line(path));
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    DerozEngine::Transform* Menu() { return m_UI->menuRoot->get_transform(); }
    // Reads the object's own flag and ignores its parents. A panel can therefore count as active
    // while the menu root above it is switched off; visibility on the screen needs both.
    bool Active(DerozEngine::Component* component) { return component->get_gameObject()->get_activeSelf(); }
    bool Active(DerozEngine::Transform* parent, const char* path) { return Active(Find(parent, path)); }
    std::string TextOf(DerozEngine::Transform* parent, const char* path)
    {
        return UIText(Find(parent, path)->GetComponent<DerozEngine::UI::Text>()->get_text());
    }
    DerozEngine::UI::Button* ButtonAt(DerozEngine::Transform* parent, const char* path)
    {
        return Find(parent, path)->GetComponent<DerozEngine::UI::Button>();
    }
    // Fires the event directly, without asking whether the button is enabled or interactable. A
    // test that cares about a button being idle has to check those flags separately.
    static void Click(DerozEngine::UI::Button* button) { button->get_onClick()->Invoke(); }
    // The message box's text once typed, then a tap closes it.
    void CloseMessage()
    {
        // Long enough for the text to be typed out before the panel is clicked. The 0.3 s at the
        // end lets the closing finish before the caller looks at what comes next.
        StepFor(3.0);
        DerozEngine::UI::Button* const panel = m_UI->messagePanel->GetComponent<DerozEngine::UI::Button>();
        Click(panel);
        Click(panel);
        StepFor(0.3);
    }
    // Gives the text as it stands now. Right after a message opens it may still be incomplete, so
    // tests step two or three seconds before comparing it.
    std::string Message() { return UIText(m_UI->messageText->get_text()); }

    game::MusicPlayer* m_Music = nullptr;
    // Kept as the native object rather than a script wrapper, because the one-shot count is read
    // from the native audio source.
    Deroz::GameObject* m_BankObject = nullptr;
    game::SoundBank* m_Bank = nullptr;
    game::framework::GameStateManager* m_State = nullptr;
    game::PlayerMovement* m_Movement = nullptr;
    game::GameSceneController* m_Scene = nullptr;
    game::TutorialController* m_Tutorial = nullptr;
    game::ItemShop* m_Shop = nullptr;
    game::framework::GuideProfile* m_Profile = nullptr;
    game::framework::GuideCharacter* m_Guide = nullptr;
};

// The tolerance absorbs the rounding of values written as n/255 but stays far below one colour
// step (1/255 is about 0.0039), so neighbouring colours still differ.
bool SameColour(const DerozEngine::Color a, const DerozEngine::Color b)
{
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

// Walks through the panel numbers: 0 is no panel, 2 the stages, 4 the result, and 7 is not a panel
// at all. Fades are given 0.3 s to finish before an object is expected to be inactive.
TEST_F(GameMenuTest, ThePanelSwitcherFadesSoundsAndGuardsTheBackButton)
{
    GiveSound(3);
    GiveSound(4);
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    // No panel shown: only the backdrop fades out, with sound 4.
    m_UI->menuBackGroup->get_gameObject()->SetActive(true);
    m_UI->menuBackGroup->set_alpha(1.0f);
    // Sounds 3 and 4 both have a clip by now, so a difference of exactly one also shows that the
    // switch played one of them and not both.
    int before = OneShots();
    m_UI->ShowMenuPanel(0, true);
    EXPECT_EQ(OneShots(), before + 1);
    StepFor(0.3);
    EXPECT_FALSE(Active(m_UI->menuBackGroup));
    for (DerozEngine::CanvasGroup* const panel :
         {m_UI->shopPanel, m_UI->stagePanel, m_UI->levelPanel, m_UI->resultPanel})
        EXPECT_FALSE(Active(panel));

    // The result panel: shown at once and without the back button until the next switch.
    m_UI->ShowMenuPanel(4, true);
    // Checked without a step in between: the result panel has to be active and opaque as soon as
    // the call returns, while the stage panel further down is given time to fade in.
    EXPECT_TRUE(Active(m_UI->resultPanel));
    EXPECT_EQ(m_UI->resultPanel->get_alpha(), 1.0f);
    EXPECT_FALSE(m_UI->menuBackButton->get_enabled());
    StepFor(0.3);
    EXPECT_TRUE(Active(m_UI->menuBackGroup));
    m_UI->ShowMenuPanel(2, true);
    EXPECT_TRUE(m_UI->menuBackButton->get_enabled());
    StepFor(0.3);
    EXPECT_FALSE(Active(m_UI->resultPanel)) << "faded out and deactivated";
    EXPECT_TRUE(Active(m_UI->stagePanel));
    EXPECT_EQ(m_UI->stagePanel->get_alpha(), 1.0f);

    // The capture starts right before the call, so the single expected message is the one with the
    // rejected number 7 appended.
    LogCapture log;
    m_UI->ShowMenuPanel(7, false);
    EXPECT_EQ(CountContaining(log, (std::string(menu::InvalidPanelMessage) + "7").c_str()), 1);
    StepFor(0.1);
    EXPECT_FALSE(Active(m_UI->stagePanel)) << "the fade-outs ran before the warning";
}

// With the tutorial at 50 the player must not leave the menu through the back button. Opening the
// menu disables it, and the next panel switch is what enables it again.
TEST_F(GameMenuTest, TheMenuOpenedBeforeTheTutorialEndsKeepsTheBackButtonDisabled)
{
    SetProgress(50);
    m_UI->OpenMenu(true);
    EXPECT_FALSE(m_UI->menuBackButton->get_enabled());
    EXPECT_TRUE(Active(m_UI->menuRoot));
    // The scene state, the cleared health and the stage name are looked at after this wait, which
    // gives the opening time to finish. The button is checked on both sides of it, so a late step
    // that enabled it would be noticed.
    StepFor(0.5);
    EXPECT_EQ(m_Scene->get_State(), game::GameSceneController::kMenuState);
    EXPECT_EQ(m_State->Health, nullptr) << "no run health in the menu";
    EXPECT_EQ(UIText(m_UI->currentStageName->get_text()), "Stage1-1");
    EXPECT_FALSE(m_UI->menuBackButton->get_enabled()) << "still disabled after the opening";
    m_UI->ShowMenuPanel(3, true);
    EXPECT_TRUE(m_UI->menuBackButton->get_enabled());

    // The button is already enabled by the panel switch above, so this part shows that opening the
    // menu at 100 does not disable it again.
    SetProgress(100);
    m_UI->OpenMenu(false);
    EXPECT_TRUE(m_UI->menuBackButton->get_enabled());
}

TEST_F(GameMenuTest, StartRunPreparesThePlayOnceAndDoesNothingWhilePlaying)
{
    m_UI->OpenMenu(false);
    StepFor(0.1);
    EXPECT_EQ(m_Scene->get_State(), game::GameSceneController::kMenuState);
    // Twelve coins and a forbidden pause are values the start of a run has to change; seeing 0 and
    // true afterwards proves that the reset ran.
    m_State->SetCoinsCollected(12);
    m_UI->pauseAllowed = false;
    // The play state's camera move fails in this scene without a main camera,
    // after the state is stored.
    EXPECT_ANY_THROW(m_UI->StartRun());
    EXPECT_EQ(m_Scene->get_State(), game::GameSceneController::kPlayingState);
    EXPECT_EQ(m_State->get_CoinsCollected(), 0);
    EXPECT_TRUE(m_UI->pauseAllowed);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), m_UI->healthSlider->get_maxValue());
    EXPECT_FALSE(Active(m_UI->itemButton)) << "no kind-1 item: no ability button";

    // New marker values for the second call. This time nothing may change, and no exception is
    // expected, because the call returns before it reaches the camera move.
    m_State->SetCoinsCollected(5);
    m_UI->pauseAllowed = false;
    m_UI->StartRun();
    EXPECT_EQ(m_State->get_CoinsCollected(), 5) << "already playing: nothing";
    EXPECT_FALSE(m_UI->pauseAllowed);
}

// The slide takes longer than 0.3 s, so the second press falls into it and is ignored: the panel
// stays open and ends 220 to the right. A third press after the slide brings it back to the start.
TEST_F(GameMenuTest, TheSidePanelPressedTwiceWithinItsSlideActsOnce)
{
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    auto* const panel = Find(Menu(), game::literals::ui::SidePanelName)->GetComponent<DerozEngine::RectTransform>();
    const float start = panel->get_anchoredPosition().x;
    m_UI->ToggleSidePanel();
    StepFor(0.3);
    m_UI->ToggleSidePanel();
    EXPECT_TRUE(m_UI->sidePanelOpen);
    StepFor(0.5);
    EXPECT_FALSE(m_UI->sidePanelBusy);
    // The half unit of tolerance is needed because the position is the sum of many small moves
    // along a curve, not an assigned end value.
    EXPECT_NEAR(panel->get_anchoredPosition().x, start + 220.0f, 0.5f) << "moved by the curve's steps";
    m_UI->ToggleSidePanel();
    StepFor(0.7);
    EXPECT_FALSE(m_UI->sidePanelOpen);
    EXPECT_NEAR(panel->get_anchoredPosition().x, start, 0.5f);
}

TEST_F(GameMenuTest, ReturningToNoPanelShowsASpecialStagesIntroductionOnceAndLogsAMissingOne)
{
    StageDefinition* const definition = Stage(0)->get_Definition();
    // The special object makes the stage a special one. Its introduction text is still missing, so
    // the first return can only log; the mark that it was shown must stay unset, or the text would
    // never appear once it exists.
    definition->SpecialObject = MakeSprite();
    {
        LogCapture log;
        m_UI->ReturnToPanel(0);
        EXPECT_EQ(CountContaining(log, (std::string(menu::MissingIntroMessage) + "Stage1-1").c_str()), 1);
        EXPECT_FALSE(Stage(0)->get_IntroShown()) << "tried again next time";
    }
    definition->ObjectSetting = Line("Watch the skies");
    // Selected beforehand so that the later check for null shows that returning to no panel drops
    // the shop selection.
    m_UI->selectedShopItem = Item(0, 0);
    m_UI->ReturnToPanel(0);
    EXPECT_TRUE(Stage(0)->get_IntroShown());
    EXPECT_EQ(m_UI->selectedShopItem, nullptr);
    EXPECT_TRUE(Active(m_UI->messagePanel));
    // Gives the introduction time to be typed before it is compared.
    StepFor(2.0);
    EXPECT_EQ(Message(), "Watch the skies");
}

TEST_F(GameMenuTest, StageSlotsTakeTheirColourFromCompletionStarsAndSelection)
{
    using DerozEngine::Color;
    // With at least one completion the stars choose the colour: none or one gives bronze, two
    // silver, three gold. Without a completion the colour depends on the stage being visible and
    // selected.
    const Color bronze{56.0f / 255.0f, 16.0f / 255.0f, 0.0f, 1.0f};
    const Color silver{0.5f, 0.5f, 0.5f, 1.0f};
    const Color gold{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    const Color open{217.0f / 255.0f, 83.0f / 255.0f, 30.0f / 255.0f, 1.0f};
    const Color selected{216.0f / 255.0f, 236.0f / 255.0f, 138.0f / 255.0f, 1.0f};
    const Color base{149.0f / 255.0f, 57.0f / 255.0f, 20.0f / 255.0f, 1.0f};
    struct Case
    {
        int32_t completions;
        int32_t stars;
        bool visible;
        bool isSelected;
        Color slot;
        bool interactable;
    };
    // Two rules can be read from the rows. A completed stage takes its star colour; otherwise
    // visible gives open, visible and selected gives selected, and the rest keep the base colour.
    // The button can be pressed when the stage is visible or selected, so the gold row, which is
    // neither, stays idle although it is completed.
    const Case cases[] = {
        {1, 0, true, false, bronze, true}, {1, 1, true, false, bronze, true},  {1, 2, true, false, silver, true},
        {1, 3, false, false, gold, false}, {0, 0, true, false, open, true},    {0, 0, false, false, base, false},
        {0, 0, false, true, base, true},   {0, 0, true, true, selected, true},
    };
    for (const Case& each : cases)
    {
        StageState* const stage = Stage(1);
        stage->Completions = each.completions;
        stage->Stars = each.stars;
        stage->IsVisible = each.visible;
        m_UI->selectedStage = each.isSelected ? stage : nullptr;
        m_UI->RefreshStageButtons();
        // The slots have no template among them: the child index equals the stage index. In the
        // shop's grids the first child is the template and the items start at 1.
        DerozEngine::Transform* const slot = m_UI->stageButtonContainer->GetChild(1);
        EXPECT_TRUE(SameColour(slot->GetComponent<DerozEngine::UI::Image>()->get_color(), each.slot))
            << each.completions << " " << each.stars << " " << each.visible << " " << each.isSelected;
        EXPECT_EQ(ButtonAt(slot, game::literals::ui::StageSlotButton)->get_interactable(), each.interactable)
            << each.completions << " " << each.visible << " " << each.isSelected;
    }
    // A listener per refresh: the slot selects its stage.
    Click(ButtonAt(m_UI->stageButtonContainer->GetChild(2), game::literals::ui::StageSlotButton));
    // Eight refreshes came before this click and each added a listener, so the selection runs
    // several times. That is harmless because selecting the same stage again gives the same
    // result.
    EXPECT_EQ(m_UI->selectedStage, Stage(2));
    EXPECT_EQ(m_Levels->get_CurrentStage(), Stage(2));
    EXPECT_TRUE(Stage(2)->get_IsVisible());
    EXPECT_EQ(UIText(m_UI->currentStageName->get_text()), "Stage1-3");
}

// Covers the three kinds of level button: the current level does nothing, a locked one shows the
// popup and leaves the level alone, an unlocked one becomes current and is saved.
TEST_F(GameMenuTest, LevelButtonsSelectUnlockedLevelsShowTheLockedMessageAndLeaveTheCurrentOneAlone)
{
    game::gameplay::LevelState* const second = m_Levels->get_Levels()->get_Item(1);
    second->set_Unlocked(true);
    // With every stage of the second level completed there is no open one to jump to, so choosing
    // the level has to fall back to its last stage, index 2.
    for (int32_t stage = 0; stage < 3; ++stage)
        second->get_Stages()->get_Item(stage)->Completions = 1;
    m_UI->BuildLevelButtons();
    DerozEngine::Transform* const buttons = Find(m_UI->levelPanel->get_transform(), game::literals::ui::LevelButtons);
    EXPECT_TRUE(SameColour(buttons->GetChild(0)->GetComponent<DerozEngine::UI::Image>()->get_color(),
                           DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    Click(buttons->GetChild(0)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(m_Levels->get_CurrentLevel(), m_Levels->get_Levels()->get_Item(0))
        << "the current level's button is idle";
    EXPECT_FALSE(m_UI->infoPopupShown);

    Click(buttons->GetChild(2)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_TRUE(m_UI->infoPopupShown);
    EXPECT_EQ(UIText(m_UI->infoPopupText->get_text()), "LEVEL LOCKED") << "in upper case";

    Click(buttons->GetChild(1)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(m_Levels->get_CurrentLevel(), second);
    EXPECT_EQ(m_Levels->get_CurrentStage(), second->get_Stages()->get_Item(2)) << "all completed: its last stage";
    EXPECT_EQ(m_UI->selectedStage, second->get_Stages()->get_Item(2));
    // The data folder is new for each test, so the file's presence means that a save was made
    // since SetUp.
    EXPECT_TRUE(std::filesystem::exists(s_MenuDataFolder + game::literals::SaveFileName)) << "the choice is saved";
}

TEST_F(GameMenuTest, TheCompletionBarAndTheStageDetailsShowTheStage)
{
    // The percentage is rounded up, not to the nearest: 0.421 is 42.1 percent and shows as 43.
    m_UI->ShowCompletionProgress(0.421f);
    EXPECT_EQ(TextOf(m_UI->progressBarRoot, "CompletionText"), "43%");
    // Two stars and one completion, so the details must show the completed icon and light the
    // stars 0 and 1 but not 2.
    Stage(0)->Stars = 2;
    Stage(0)->Completions = 1;
    m_UI->ShowStageDetails(Stage(0), false);
    DerozEngine::Transform* const details = Find(m_UI->stagePanel->get_transform(), game::literals::ui::StageDetails);
    EXPECT_EQ(TextOf(details, game::literals::ui::DetailName), "Stage1-1");
    EXPECT_EQ(Find(details, game::literals::ui::DetailIcon)->GetComponent<DerozEngine::UI::Image>()->get_sprite(),
              Stage(0)->get_Definition()->get_CompletedIcon());
    DerozEngine::Transform* const stars = Find(details, game::literals::ui::DetailStars);
    for (int32_t star = 0; star < 3; ++star)
        EXPECT_EQ(stars->GetChild(star)->GetChild(0)->GetComponent<DerozEngine::UI::Image>()->get_enabled(), star < 2);
    EXPECT_EQ(m_UI->selectedStage, nullptr) << "no selection without select";
}

// The shop's tiles: the grid of the kind, the tile at the position.
class GameShopTest : public GameMenuTest
{
protected:
    // Starts with 500 coins, between the two item prices, and with the first item of kind 0 owned
    // and equipped. The balance is set directly, so the owned item has cost nothing.
    void SetUp() override
    {
        GameMenuTest::SetUp();
        m_State->Coins = 500;
        Own(Item(0, 0));
        m_State->EquipItem(Item(0, 0));
        m_UI->menuRoot->get_gameObject()->SetActive(true);
    }
    DerozEngine::Transform* Grid(const int32_t kind)
    {
        return Find(m_UI->shopPanel->get_transform(), game::literals::ui::ShopGrids[kind]);
    }
    // Position 0 is the grid's hidden template, so the items start at 1: Tile(0, 2) belongs to
    // Item(0, 1). For kind 3 the order is by name, and Tile(3, 1) belongs to Item(3, 1).
    DerozEngine::Transform* Tile(const int32_t kind, const int32_t position) { return Grid(kind)->GetChild(position); }
    DerozEngine::Transform* Details()
    {
        return Find(m_UI->shopPanel->get_transform(), game::literals::ui::ShopDetails);
    }
    DerozEngine::UI::Button* BuyButton() { return ButtonAt(Details(), game::literals::ui::ItemBuyButton); }
    std::string BuyLabel() { return TextOf(Find(Details(), game::literals::ui::ItemBuyButton), "ItemBuyLabel"); }
};

// Checks the two ways a grid is treated: with items it gets one tile each behind a hidden
// template, without items it is left exactly as it was.
TEST_F(GameShopTest, RebuildingMakesATilePerItemAndKeepsAGridThatHoldsOnlyItsTemplate)
{
    // An empty catalogue leaves its grid as the scene had it.
    m_Shop->catalog2->Clear();
    DerozEngine::GameObject* const template2 = Grid(2)->GetChild(0)->get_gameObject();
    // Switched on because building a grid hides its template, as grid 0 shows below. If grid 2
    // were processed as well, this flag would turn false.
    template2->SetActive(true);
    m_UI->selectedShopItem = nullptr;
    m_UI->ShowMenuPanel(1, false);
    Step();
    EXPECT_TRUE(template2->get_activeSelf()) << "a grid of only its template is not touched";
    EXPECT_EQ(Grid(2)->get_childCount(), 1);
    EXPECT_EQ(Grid(0)->get_childCount(), 3);
    EXPECT_FALSE(Grid(0)->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_UI->selectedShopItem, Item(0, 0)) << "the first item selected";
    m_UI->BuildShopGrid(true);
    // Gives the tiles removed by the rebuild time to leave the grid before the children are
    // counted. The expected 3 are the template and two new tiles; 5 would mean that the old ones
    // stayed.
    Step();
    EXPECT_EQ(Grid(0)->get_childCount(), 3) << "the old tiles went";
    EXPECT_EQ(Grid(3)->GetChild(1)->GetChild(0)->GetComponent<DerozEngine::UI::Image>()->get_sprite(),
              Item(3, 1)->get_Data()->get_AssetRef1())
        << "kind 3 in name order";
    EXPECT_TRUE(Grid(0)->GetChild(1)->GetChild(1)->get_gameObject()->get_activeSelf()) << "the equipped marker";
}

TEST_F(GameShopTest, TilesShowSelectionOwnershipAndAffordability)
{
    Own(Item(1, 0));
    m_UI->selectedShopItem = Item(0, 0);
    m_UI->BuildShopGrid(true);
    const DerozEngine::Color selected{171.0f / 255.0f, 241.0f / 255.0f, 1.0f, 1.0f};
    const DerozEngine::Color owned{66.0f / 255.0f, 146.0f / 255.0f, 203.0f / 255.0f, 1.0f};
    const DerozEngine::Color dim{0.0f, 0.0f, 0.0f, 0.6f};
    struct Case
    {
        int32_t kind;
        int32_t position;
        DerozEngine::Color colour;
        float iconAlpha;
    };
    // In order: the selected item, an owned one, an unowned one for 900 and an unowned one for
    // 100. With 500 coins both unowned tiles are dim, but the icon is faded to half only where the
    // price is out of reach.
    for (const Case& each :
         {Case{0, 1, selected, 1.0f}, Case{1, 1, owned, 1.0f}, Case{1, 2, dim, 0.5f}, Case{2, 1, dim, 1.0f}})
    {
        DerozEngine::Transform* const button = Tile(each.kind, each.position);
        EXPECT_TRUE(SameColour(button->GetComponent<DerozEngine::UI::Image>()->get_color(), each.colour))
            << each.kind << " " << each.position;
        EXPECT_FLOAT_EQ(
            Find(button, game::literals::ui::TileIconHolder)->GetComponent<DerozEngine::CanvasGroup>()->get_alpha(),
            each.iconAlpha)
            << each.kind << " " << each.position;
    }
    // The equipped item's button is idle and says so.
    EXPECT_FALSE(BuyButton()->get_interactable());
    EXPECT_EQ(BuyLabel(), menu::EquippedLabel);
    EXPECT_EQ(TextOf(Details(), game::literals::ui::ItemPrice), menu::OwnedLabel);
}

// A tap on the tile that is already selected acts on the item, a tap on another tile moves the
// selection. Equipping needs ownership but no coins: the item costs 900 and the balance is 500.
TEST_F(GameShopTest, TappingTheSelectedOwnedItemEquipsItAndTheUnownedOneOnlyRefreshes)
{
    Own(Item(0, 1));
    m_UI->selectedShopItem = Item(0, 1);
    m_UI->BuildShopGrid(true);
    EXPECT_EQ(BuyLabel(), menu::EquipLabel);
    EXPECT_TRUE(BuyButton()->get_interactable());
    Click(Tile(0, 2)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(Equipped(0), Item(0, 1));
    EXPECT_EQ(BuyLabel(), menu::EquippedLabel);

    // This item costs 100 and could be paid for, yet a tap on its selected tile must not buy it;
    // buying is left to the button.
    m_UI->selectedShopItem = Item(2, 0);
    m_UI->BuildShopGrid(false);
    Click(Tile(2, 1)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(Equipped(2), nullptr);
    EXPECT_EQ(BuyLabel(), menu::BuyLabel);

    // Another tile selects its item.
    GiveSound(10);
    // Counted after the earlier taps, so the one new sound belongs to the change of selection.
    const int before = OneShots();
    Click(Tile(1, 2)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(m_UI->selectedShopItem, Item(1, 1));
    EXPECT_EQ(OneShots(), before + 1);
    EXPECT_TRUE(
        SameColour(Find(Details(), game::literals::ui::ItemPrice)->GetComponent<DerozEngine::UI::Text>()->get_color(),
                   DerozEngine::Color{1.0f, 0.0f, 0.0f, 1.0f}))
        << "900 coins: a red price";
}

// Follows the balance through three purchases: 500 - 100 for the item leaves 400, - 50 for the
// first upgrade leaves 350, and the second upgrade at 5000 is refused with the 350 untouched.
TEST_F(GameShopTest, BuyingLowersTheCoinsRewritesTheSaveFileAndTheUpgradeNeedsEnoughCoins)
{
    const std::filesystem::path save = s_MenuDataFolder + game::literals::SaveFileName;
    // Removed first, so that finding the file afterwards proves that the purchase itself wrote it.
    std::filesystem::remove(save);
    m_UI->selectedShopItem = Item(1, 0);
    m_UI->BuildShopGrid(true);
    Click(BuyButton());
    EXPECT_EQ(m_State->get_Coins(), 400);
    EXPECT_TRUE(m_State->IsItemOwned(Item(1, 0)));
    EXPECT_EQ(Equipped(1), Item(1, 0)) << "a bought item is worn";
    EXPECT_TRUE(m_UI->infoPopupShown);
    EXPECT_EQ(UIText(m_UI->infoPopupText->get_text()), "ITEM1B PURCHASED");
    // An assertion rather than an expectation: the check of the saved record that follows has no
    // meaning if nothing was saved.
    ASSERT_TRUE(std::filesystem::exists(save));
    EXPECT_NE(UIText(m_State->LastRecord->ToString()).find("\"coins\":400"), std::string::npos);

    // The first upgrade (50 coins) through its slot and the popup.
    DerozEngine::Transform* const slot = Find(Details(), game::literals::ui::UpgradeSlots)->GetChild(0)->GetChild(1);
    EXPECT_TRUE(slot->GetChild(0)->get_gameObject()->get_activeSelf()) << "not bought yet";
    // Both the accepting and the refusing sound get a clip before either button press, so a
    // missing refusal sound cannot be mistaken for an empty slot.
    GiveSound(14);
    GiveSound(12);
    Click(slot->GetComponent<DerozEngine::UI::Button>());
    EXPECT_TRUE(m_UI->upgradePopup->get_gameObject()->get_activeSelf());
    DerozEngine::Transform* const content = Find(m_UI->upgradePopup, game::literals::ui::UpgradeContent);
    int before = OneShots();
    Click(ButtonAt(content, game::literals::ui::UpgradeBuyButton));
    EXPECT_EQ(m_State->get_Coins(), 350);
    EXPECT_EQ(OneShots(), before + 1) << "sound 14";
    EXPECT_FALSE(slot->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(content, game::literals::ui::UpgradeStatus), menu::UpgradeOwnedLabel);

    // The second costs 5000: refused with sound 12, nothing changes.
    m_UI->ShowUpgradePopup(Item(1, 0), (*Item(1, 0)->get_Data()->get_Upgrades())[1], nullptr);
    EXPECT_TRUE(SameColour(
        Find(content, game::literals::ui::UpgradeBuyButton)->GetComponent<DerozEngine::UI::Image>()->get_color(),
        DerozEngine::Color{124.0f / 255.0f, 0.0f, 0.0f, 1.0f}));
    // Taken again after the popup was reopened, so the difference covers just the refused
    // purchase.
    before = OneShots();
    Click(ButtonAt(content, game::literals::ui::UpgradeBuyButton));
    EXPECT_EQ(OneShots(), before + 1) << "sound 12";
    EXPECT_EQ(m_State->get_Coins(), 350);
    // One entry, the upgrade for 50: the refused one must not have been added.
    EXPECT_EQ(Item(1, 0)->get_BoughtUpgrades()->get_Count(), 1);
    EXPECT_EQ(TextOf(content, game::literals::ui::UpgradeStatus), "5000");
}

// The argument of OpenShopAtTab() counts from 1 while the kinds and the tab fields count from 0,
// so tab 3 selects kind 2 and belongs to shopTab2.
TEST_F(GameShopTest, TabsSelectTheirKindAndDrawTheSelectedHolderLast)
{
    m_UI->OpenShopAtTab(3);
    EXPECT_EQ(m_UI->selectedShopItem, Item(2, 0));
    DerozEngine::Transform* const holder2 = m_UI->shopTab2->get_transform()->get_parent();
    // Siblings in a canvas are drawn in child order, so the holder moved to the last index lies
    // over its neighbours.
    EXPECT_EQ(holder2->get_parent()->GetChild(2), holder2) << "drawn last";
    EXPECT_TRUE(Active(holder2, game::literals::ui::TabSelected));
    EXPECT_FALSE(Active(m_UI->shopTab2->get_transform(), game::literals::ui::TabInactive));
    EXPECT_FALSE(Active(m_UI->shopTab1->get_transform()->get_parent(), game::literals::ui::TabSelected));
    StepFor(0.3);
    Click(m_UI->shopTab3);
    // The selection goes by the catalogue and not by the screen: Item(3, 0) is named "Item3b" and
    // its tile stands second.
    EXPECT_EQ(m_UI->selectedShopItem, Item(3, 0)) << "the catalogue's first of kind 3";
    DerozEngine::Transform* const holder3 = m_UI->shopTab3->get_transform()->get_parent();
    EXPECT_EQ(holder3->get_parent()->GetChild(2), holder3);
}

// A run that ended on the current stage: its health, coins and awards.
class GameResultTest : public GameMenuTest
{
protected:
    // The tutorial counts as finished and the balance is a round 1000, so rewards can be read off
    // the coins directly. Tests of the tutorial set a lower progress afterwards.
    void SetUp() override
    {
        GameMenuTest::SetUp();
        SetProgress(100);
        m_State->Coins = 1000;
    }
    // Leaves the state as a finished run would, then opens the result. The collected coins are
    // stored but not added to the balance, because during a real run they are booked as they are
    // picked up.
    void EndRun(const bool won, const float health, const int32_t collected, const int32_t awards = 0)
    {
        m_State->Health = ManagedNew<game::gameplay::PercentValue>();
        m_State->Health->Construct();
        m_State->Health->set_Value(health);
        m_State->CoinsCollected = collected;
        // The stage's end left its awards.
        Stage(0)->EarnedAwards = ManagedNew<System::Collections::Generic::List<game::gameplay::DisplayEntry*>>();
        Stage(0)->EarnedAwards->Construct();
        for (int32_t index = 0; index < awards; ++index)
        {
            auto* const award = MakeAsset<game::gameplay::DisplayEntry>();
            // The amounts grow by ten: two awards are worth 10 + 20 = 30, six are worth 10 + 20 +
            // ... + 60 = 210.
            award->amount = 10 * (index + 1);
            award->label = Line("Award");
            Stage(0)->get_EarnedAwards()->Add(award);
        }
        // The completion is counted before the result opens, so ShowResult() sees 1 on a first
        // win. A test that wants a replay sets the count to 1 beforehand and the result then sees
        // 2.
        if (won)
            Stage(0)->Completions += 1;
        m_UI->ShowResult(won);
    }
    DerozEngine::Transform* Panel() { return m_UI->resultPanel->get_transform(); }
    // The text has to begin with a number; std::stoi throws on anything else, which fails the
    // test.
    int32_t Amount(const char* name) { return std::stoi(TextOf(Panel(), name)); }
    // Counts the stars whose alpha is exactly 1. One that is still fading in does not count, so
    // step until the animation is over before calling this.
    int32_t StarsShown()
    {
        int32_t shown = 0;
        for (const char* const star : game::literals::ui::ResultStarNames)
        {
            DerozEngine::Transform* const holder = Find(Panel(), game::literals::ui::ResultStars);
            shown += Find(holder, star)->GetComponent<DerozEngine::CanvasGroup>()->get_alpha() == 1.0f ? 1 : 0;
        }
        return shown;
    }
};

// The limits lie right above 75: a health of 75 gives two stars and 40 + 50 = 90 coins, 76 gives
// three stars and 40 + 100 = 140. A win with no health earns neither stars nor bonus, and a lost
// run with 90 gets nothing.
TEST_F(GameResultTest, HealthGivesTheStarsAndTheBonusFollowsThemWhileALostRunGetsNone)
{
    struct Case
    {
        bool won;
        float health;
        int32_t stars;
        int32_t bonus;
    };
    // Base reward 40, plus 50 a star above the first.
    const Case cases[] = {
        {true, 50.0f, 1, 40}, {true, 75.0f, 2, 90}, {true, 76.0f, 3, 140}, {true, 0.0f, 0, 0}, {false, 90.0f, 0, 0}};
    for (const Case& each : cases)
    {
        // The rows share one stage, so its stars, its completions and the balance are reset for
        // each; otherwise an earlier, better result would show through in the next row.
        Stage(0)->Stars = 0;
        Stage(0)->Completions = 0;
        m_State->Coins = 1000;
        EndRun(each.won, each.health, 0);
        StepFor(2.0);
        EXPECT_EQ(StarsShown(), each.stars) << each.health;
        EXPECT_EQ(Stage(0)->get_Stars(), each.won ? each.stars : 0) << each.health;
        EXPECT_EQ(Amount(game::literals::ui::BonusAmount), each.bonus) << each.health;
        EXPECT_EQ(m_State->get_Coins(), 1000 + (each.won ? each.bonus : 0)) << each.health;
        EXPECT_EQ(Active(Panel(), game::literals::ui::ResultWon), each.won);
        EXPECT_EQ(Active(Panel(), game::literals::ui::ResultLost), !each.won);
    }
}

TEST_F(GameResultTest, AWonReplayOfASpecialStageEarnsExactlyThreeHundred)
{
    Stage(0)->get_Definition()->SpecialObject = MakeSprite();
    // EndRun() raises this to 2, which makes the win a replay. The fixed 300 then replaces the
    // bonus by stars, which could not exceed 140 here.
    Stage(0)->Completions = 1;
    EndRun(true, 60.0f, 7);
    EXPECT_EQ(Amount(game::literals::ui::BonusAmount), 300);
    EXPECT_EQ(Amount(game::literals::ui::CollectedAmount), 7);
    EXPECT_EQ(m_State->get_Coins(), 1300) << "the collected coins were booked during the run";
    StepFor(2.0);
    // The total shown is 300 + 7 = 307, although the balance grew by 300 alone.
    EXPECT_EQ(TextOf(Panel(), game::literals::ui::ResultTotal), "307");
}

// The panel has room for four rows, but the sum runs over all six awards. The balance ends at 1000
// + 210 + 140 = 1350, the last part being the three star bonus for full health.
TEST_F(GameResultTest, SixAwardsShowFourRowsAndAllCount)
{
    EndRun(true, 100.0f, 0, 6);
    Step();
    EXPECT_EQ(Amount(game::literals::ui::RewardAmount), 210);
    DerozEngine::Transform* const rows = Find(Panel(), "ResultRewards/RewardRows");
    EXPECT_EQ(rows->get_childCount(), 5) << "the template and four rows";
    EXPECT_FALSE(rows->GetChild(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(Panel(), "RewardLabel/RewardLabelText"), menu::RewardPluralLabel);
    EXPECT_EQ(m_State->get_Coins(), 1000 + 210 + 140);
}

// The two awards are worth 30, yet a lost run clears them and pays nothing. The 25 collected coins
// still appear as the total without changing the balance.
TEST_F(GameResultTest, ALostRunShowsItsCoinsKeepsTheBalanceAndLosesItsAwards)
{
    EndRun(false, 40.0f, 25, 2);
    EXPECT_EQ(Stage(0)->get_EarnedAwards()->get_Count(), 0);
    EXPECT_EQ(Amount(game::literals::ui::RewardAmount), 0);
    EXPECT_EQ(m_State->get_Coins(), 1000);
    EXPECT_TRUE(Active(Panel(), "ResultRewards/NoRewards"));
    EXPECT_FALSE(Active(Panel(), "RewardLabel"));
    DerozEngine::UI::Button* const lost = ButtonAt(Panel(), game::literals::ui::ResultLost);
    // The button is locked at first and released after 1.5 s, so the result cannot be left by a
    // press that was still meant for the game.
    EXPECT_FALSE(lost->get_interactable());
    StepFor(2.0);
    EXPECT_TRUE(lost->get_interactable()) << "after 1.5 s";
    EXPECT_EQ(TextOf(Panel(), game::literals::ui::ResultTotal), "25");
    EXPECT_TRUE(Active(m_UI->menuRoot));
    EXPECT_FALSE(m_UI->menuBackButton->get_enabled());
    EXPECT_FALSE(Active(Menu(), game::literals::ui::GuideBubble)) << "the guide's line hidden at the result";
}

TEST_F(GameResultTest, NoCoinsKeepTheStartTextAndSuggestionsWaitForTheTutorial)
{
    // At 75 the tutorial is still running, so the suggestions stay hidden. With nothing collected
    // or earned there is nothing to count up, and the total keeps its start text.
    SetProgress(75);
    EndRun(false, 0.0f, 0);
    StepFor(2.0);
    EXPECT_EQ(TextOf(Panel(), game::literals::ui::ResultTotal), menu::CountStartText);
    EXPECT_FALSE(Active(Panel(), game::literals::ui::Suggestions));

    SetProgress(100);
    // Called directly instead of through EndRun(): the health and the empty awards of the first
    // part are still in place, and just the tutorial progress differs.
    m_UI->ShowResult(false);
    Step();
    DerozEngine::Transform* const items = Find(Panel(), "Suggestions/SuggestionItems");
    EXPECT_TRUE(Active(Panel(), game::literals::ui::Suggestions));
    // With 1000 coins each of the eight items, at 100 or 900, would be affordable, so the three
    // shown come from a limit and not from the balance.
    EXPECT_EQ(items->get_childCount(), 4) << "the template and three of the affordable items";
    Click(items->GetChild(1)->GetComponent<DerozEngine::UI::Button>());
    EXPECT_EQ(m_UI->selectedShopItem, Item(1, 0)) << "kind 1 first";
    EXPECT_TRUE(Active(m_UI->shopPanel));
}

// A health of 75 gives two stars and 90 coins, hence the 1090 in the saved record. The save is
// expected as soon as the result opens, before the player presses continue.
TEST_F(GameResultTest, ContinuingAWonRunBooksTheStageAndMovesOn)
{
    const std::filesystem::path save = s_MenuDataFolder + game::literals::SaveFileName;
    EndRun(true, 75.0f, 0);
    ASSERT_TRUE(std::filesystem::exists(save));
    std::ifstream file(save);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find(game::literals::RecordStageStars), std::string::npos);
    EXPECT_NE(UIText(m_State->LastRecord->ToString()).find("1090"), std::string::npos) << "the balance saved";

    DerozEngine::UI::Button* const next = ButtonAt(Panel(), game::literals::ui::ResultContinue);
    EXPECT_FALSE(next->get_interactable());
    // Just past the 1.5 s for which the button is locked.
    StepFor(1.6);
    EXPECT_TRUE(next->get_interactable());
    Click(next);
    EXPECT_EQ(m_Levels->get_CurrentStage(), Stage(1));
    EXPECT_EQ(UIText(m_UI->currentStageName->get_text()), "Stage1-2");
    StepFor(0.3);
    EXPECT_FALSE(Active(m_UI->resultPanel));
}

TEST_F(GameResultTest, BookingARunKeepsAWinEntersTheStageOnceAndOpensTheResult)
{
    m_State->Health = ManagedNew<game::gameplay::PercentValue>();
    m_State->Health->Construct();
    m_Levels->set_CurrentStage(Stage(0));
    // The second round repeats the win on the same stage, which must not enter its definition into
    // the completed list again.
    for (int run = 0; run < 2; ++run)
    {
        m_Scene->state = game::GameSceneController::kPlayingState;
        m_Scene->runEnding = true;
        m_Scene->lastRunWon = false;
        m_Scene->CompleteRun(true);
        EXPECT_TRUE(m_Scene->lastRunWon);
        EXPECT_FALSE(m_Scene->runEnding);
        EXPECT_TRUE(Active(m_UI->resultPanel)) << "the result shown";
        // Booking needs the playing state, as the last part of the test shows, so it is put back
        // before the second call. That way the kept win is not just the effect of an ignored call.
        m_Scene->state = game::GameSceneController::kPlayingState;
        m_Scene->CompleteRun(false);
        EXPECT_TRUE(m_Scene->lastRunWon) << "a false argument keeps the win";
    }
    EXPECT_EQ(m_State->get_CompletedStages()->get_Count(), 1) << "entered once";
    EXPECT_EQ(m_State->get_CompletedStages()->get_Item(0), Stage(0)->get_Definition());
    // The 48 does not come from the fixture, which has nine stages. 1/48 is about 2.08 percent and
    // is rounded up to 3.
    EXPECT_EQ(UIText(m_UI->progressBarRoot->GetComponentInChildren<DerozEngine::UI::Text>()->get_text()), "3%")
        << "one stage of 48 on the completion bar, rounded up";

    // The same call outside a run: the win is not recorded, but the flag for the ending run is
    // cleared all the same, so it cannot stay set.
    m_Scene->lastRunWon = false;
    m_Scene->state = game::GameSceneController::kMenuState;
    m_Scene->runEnding = true;
    m_Scene->CompleteRun(true);
    EXPECT_FALSE(m_Scene->lastRunWon) << "nothing booked in the menu";
    EXPECT_FALSE(m_Scene->runEnding) << "but the ending is over";
}

// Continuing after the win raises the progress from 50 to 75 and starts a chain of messages:
// closing the first one leads to the shop introduction.
TEST_F(GameResultTest, TheFirstWinOfTheTutorialLeadsIntoTheShopIntroduction)
{
    SetProgress(50);
    EndRun(true, 80.0f, 0);
    StepFor(1.6);
    Click(ButtonAt(Panel(), game::literals::ui::ResultContinue));
    EXPECT_EQ(DerozEngine::PlayerPrefs::GetInt(Line(game::literals::PrefTutorialProgress)), 75);
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::TutorialWinMessage);
    CloseMessage();
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::ShopIntroMessage);
}

// Adds nothing to the menu scene; it gives the prompt tests a suite name of their own.
class GamePromptTest : public GameMenuTest
{
};

// The two prompts differ on purpose: closing the play prompt twice runs its callback twice, while
// the shop prompt gives its callback up on the first close.
TEST_F(GamePromptTest, PromptsKeepOrDropTheirCallbacksAsTheyClose)
{
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    m_UI->ShowPlayPrompt(RecordedAction::Make("play"));
    StepFor(0.3);
    EXPECT_TRUE(Active(m_UI->get_transform(), "PlayPrompt/PromptExtra"));
    m_UI->ClosePlayPrompt();
    m_UI->ClosePlayPrompt();
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"play", "play"})) << "the callback stays";
    EXPECT_FALSE(Active(m_UI->get_transform(), game::literals::ui::PlayPrompt));

    m_UI->ShowShopPrompt(RecordedAction::Make("shop"));
    m_UI->CloseShopPrompt();
    m_UI->CloseShopPrompt();
    // Two entries from the play prompt and one from the shop prompt; a shop callback that stayed
    // would make it four.
    EXPECT_EQ(RecordedAction::Calls().size(), 3u) << "the shop prompt's runs once";

    // The info popup never shown stays as it is.
    m_UI->infoPopup->get_gameObject()->SetActive(true);
    // An alpha that no finished fade would leave, so any attempt to hide the popup would show up
    // in the checks.
    m_UI->infoPopup->set_alpha(0.7f);
    m_UI->HideInfoPopup();
    EXPECT_TRUE(Active(m_UI->infoPopup));
    EXPECT_FLOAT_EQ(m_UI->infoPopup->get_alpha(), 0.7f);
}

TEST_F(GamePromptTest, AToggleGroupAtHalfAlphaFadesInAndAShownOneFadesOutInactive)
{
    auto* const group =
        Find(m_UI->get_transform(), game::literals::ui::ToggleGroupA)->GetComponent<DerozEngine::CanvasGroup>();
    // Half alpha is the edge case: it counts as not shown, so the toggle fades the group in. From
    // full alpha the next toggle fades it out and deactivates it.
    group->set_alpha(0.5f);
    m_UI->ToggleGroupA();
    StepFor(0.4);
    EXPECT_TRUE(Active(group));
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f);
    m_UI->ToggleGroupA();
    StepFor(0.4);
    EXPECT_FALSE(Active(group));
    EXPECT_FLOAT_EQ(group->get_alpha(), 0.0f);
}

// Follows the guided chain from 75 to 100. Each message, once closed, starts the next step, so the
// order of the waits and closes below is the order of the chain itself.
TEST_F(GamePromptTest, TheShopIntroductionRunsFromItsFirstMessageToTheFinishedTutorial)
{
    SetProgress(75);
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    m_UI->StartShopIntroduction();
    EXPECT_TRUE(Active(m_UI->menuNoticeButton));
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::ShopIntroMessage);
    CloseMessage();
    EXPECT_TRUE(Active(m_UI->get_transform(), game::literals::ui::ShopPrompt));
    // Closing the prompt runs the callback it holds, and that callback is what opens the shop
    // panel.
    m_UI->CloseShopPrompt();
    EXPECT_TRUE(Active(m_UI->shopPanel));
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::ShopStepMessage1);
    CloseMessage();
    EXPECT_TRUE(Active(m_UI->get_transform(), game::literals::ui::ShopArrow));
    StepFor(3.0);
    CloseMessage();
    EXPECT_FALSE(Active(m_UI->get_transform(), game::literals::ui::ShopArrow));
    // The last message needs a little longer than the others before it is complete.
    StepFor(3.5);
    EXPECT_EQ(Message(), menu::ShopStepMessage3);
    CloseMessage();
    EXPECT_EQ(DerozEngine::PlayerPrefs::GetInt(Line(game::literals::PrefTutorialProgress)), 100);
    EXPECT_FALSE(Active(m_UI->menuNoticeButton));
    EXPECT_EQ(m_UI->pendingPlayPrompt, nullptr);
}

// The bar glides downwards only. With 0.4 and a target of 0.6 it jumps to the target and runs the
// callback before StartCoroutine() returns, which is why no time passes before the first check.
TEST_F(GamePromptTest, TheHealthGlideEndsAtOnceWhenTheTargetIsNotBelowTheBar)
{
    m_UI->healthSlider->set_value(0.4f);
    m_UI->StartCoroutine(m_UI->HealthGlideRoutine(0.6f, RecordedAction::Make("glided")));
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"glided"}));
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.6f) << "raised to the target first";

    m_UI->healthSlider->set_value(0.9f);
    m_UI->StartCoroutine(m_UI->HealthGlideRoutine(0.2f, RecordedAction::Make("down")));
    // Still one call right after the start: from 0.9 down to 0.2 the callback has to wait for the
    // end of the glide.
    EXPECT_EQ(RecordedAction::Calls().size(), 1u);
    StepFor(2.0);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.2f);
    EXPECT_EQ(RecordedAction::Calls().back(), "down");
}

TEST_F(GamePromptTest, TheCountdownsLastNumberLeavesItsGroupInactive)
{
    // The record carries what the step works on, the UI and the number. Filling it by hand runs
    // the last step, number 0, without the countdown before it.
    game::framework::GameUIStep* const step = ManagedNew<game::framework::GameUIStep>();
    step->ui = m_UI;
    step->number = 0;
    m_UI->countdownGroup->get_gameObject()->SetActive(true);
    step->ShowCountdownNumber();
    EXPECT_EQ(m_UI->countdownGroup->get_alpha(), 1.0f);
    StepFor(0.7);
    EXPECT_FALSE(Active(m_UI->countdownGroup));
}

TEST_F(GamePromptTest, TheLevelFinishedStepsLeadThroughTheHintAndTheLevelPanel)
{
    SetProgress(100);
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    // The step is made by hand so that the chain can be entered at its first link, the closing of
    // the level finished message.
    game::framework::GuidedStep* const step = ManagedNew<game::framework::GuidedStep>();
    step->ui = m_UI;
    step->LevelFinishedClosed();
    EXPECT_TRUE(Active(m_UI->menuNoticeButton));
    StepFor(0.3);
    EXPECT_TRUE(Active(m_UI->get_transform(), "HintPopup/PromptExtra"));
    game::gameplay::LevelState* const second = m_Levels->get_Levels()->get_Item(1);
    // The click further down needs a level that is neither locked nor current: a locked one would
    // show the popup and the current one does nothing.
    second->set_Unlocked(true);
    m_UI->CloseHintPopup();
    EXPECT_FALSE(Active(m_UI->menuNoticeButton));
    EXPECT_TRUE(Active(m_UI->levelPanel));
    EXPECT_TRUE(Active(m_UI->levelPanel->get_transform(), game::literals::ui::LevelHintFirst)) << "level 1's hint";
    ASSERT_NE(m_UI->pendingLevelHint, nullptr);

    // Picking a level hides the hint and runs its step: the next messages.
    StepFor(0.3);
    Click(Find(m_UI->levelPanel->get_transform(), game::literals::ui::LevelButtons)
              ->GetChild(1)
              ->GetComponent<DerozEngine::UI::Button>());
    // Picking the level uses the pending step up, so another pick does not start the messages
    // again.
    EXPECT_EQ(m_UI->pendingLevelHint, nullptr);
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::NextLevelMessage);
    CloseMessage();
    StepFor(3.0);
    EXPECT_EQ(Message(), menu::FinalHintMessage);
    EXPECT_FALSE(Active(m_UI->levelPanel));
}

// Two calls leave two listeners on the close button. One click runs both, and since each just
// enables the main button and hides the hint, the outcome is the same as with one.
TEST_F(GamePromptTest, EachStagePanelHintAddsAListenerAndOneClickRunsThemAll)
{
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    m_UI->stagePanel->get_gameObject()->SetActive(true);
    DerozEngine::Transform* const panel = m_UI->stagePanel->get_transform();
    DerozEngine::UI::Button* const main = ButtonAt(panel, game::literals::ui::StageMainButton);
    m_UI->ShowStagePanelHint();
    m_UI->ShowStagePanelHint();
    EXPECT_FALSE(main->get_enabled());
    EXPECT_TRUE(Active(panel, game::literals::ui::StageHint));
    Click(ButtonAt(panel, "StageHint/StageHintClose"));
    EXPECT_TRUE(main->get_enabled());
    EXPECT_FALSE(Active(panel, game::literals::ui::StageHint));
}

TEST_F(GamePromptTest, TheGuideSpeaksOutsideTheTutorialAndTalksWithATrigger)
{
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    // The lines are set after the guide has greeted in SetUp, so the bubble still shows the text
    // for a guide without lines. A single line makes the next choice predictable.
    m_Profile->lines = System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 1));
    (*m_Profile->lines)[0] = Line("Hello, pilot");
    DerozEngine::Transform* const bubble = Find(Menu(), game::literals::ui::GuideBubble);
    EXPECT_EQ(TextOf(bubble, game::literals::ui::GuideBubbleText), game::literals::NoLineText)
        << "the greeting at start, of a guide without lines";
    // While the tutorial runs the guide must not replace the text, although a line exists by now;
    // the unchanged bubble shows that the call did nothing.
    m_Tutorial->running = true;
    m_UI->GuideSpeak();
    EXPECT_EQ(TextOf(bubble, game::literals::ui::GuideBubbleText), game::literals::NoLineText)
        << "silent while the tutorial runs";
    m_Tutorial->running = false;
    // Asserted because the expected line belongs to this profile; with another one current the
    // checks below would mislead.
    ASSERT_EQ(m_Guide->get_Current(), m_Profile);
    m_UI->GuideTalk();
    EXPECT_EQ(TextOf(bubble, game::literals::ui::GuideBubbleText), "Hello, pilot");
    // A bubble without an animator is shown and hidden by its activity.
    EXPECT_TRUE(Active(bubble));
    m_UI->HideGuideBubble();
    EXPECT_FALSE(Active(bubble)) << "hidden, its line does not stay";
    m_UI->GuideSpeak();
    EXPECT_TRUE(Active(bubble)) << "shown again with the next line";
}

#if DEROZ_GAME_DEBUG_COMMANDS
// The progress commands of debug builds over the menu's three stages.
using GameProgressCommandTest = GameMenuTest;

// Repeating the command raises the completions to 2, but the list of completed definitions stays
// at three entries. The stars are checked as a range from 1 to 3, not as fixed values.
TEST_F(GameProgressCommandTest, CompletingAllStagesTwiceEntersEachDefinitionOnceAndCountsTwoCompletions)
{
    m_State->get_CompletedStages()->Clear();
    m_UI->CompleteAllStages();
    m_UI->CompleteAllStages();
    EXPECT_EQ(m_State->get_CompletedStages()->get_Count(), 3);
    for (int32_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(Stage(index)->get_Completions(), 2) << index;
        EXPECT_GE(Stage(index)->get_Stars(), 1) << index;
        EXPECT_LE(Stage(index)->get_Stars(), 3) << index;
        EXPECT_GE(m_State->get_CompletedStages()->IndexOf(Stage(index)->get_Definition()), 0) << index;
    }
    EXPECT_TRUE(game::framework::SaveData::get_Instance()->Exists()) << "saved";
}

// Four calls: the first two move from stage 0 to 1 and on to 2, the third completes stage 2 and
// finds no open one, and the fourth completes stage 2 again. Its count is therefore 2 while the
// list still holds three stages.
TEST_F(GameProgressCommandTest, CompletingTheCurrentStageMovesToTheFirstIncompleteOneAndKeepsTheLastAtTheEnd)
{
    m_State->get_CompletedStages()->Clear();
    m_UI->CompleteCurrentStage();
    EXPECT_EQ(Stage(0)->get_Completions(), 1);
    EXPECT_EQ(m_Levels->get_CurrentStage(), Stage(1));
    EXPECT_TRUE(Stage(1)->get_IsVisible());
    m_UI->CompleteCurrentStage();
    m_UI->CompleteCurrentStage();
    EXPECT_EQ(m_Levels->get_CurrentStage(), Stage(2)) << "all completed: the last stays current";
    m_UI->CompleteCurrentStage();
    EXPECT_EQ(Stage(2)->get_Completions(), 2);
    EXPECT_EQ(m_Levels->get_CurrentStage(), Stage(2));
    EXPECT_EQ(m_State->get_CompletedStages()->get_Count(), 3);
}

TEST_F(GameProgressCommandTest, TestCoinsAddUpToTheCapAndTheProgressReadsBackFromTheSave)
{
    m_State->SetCoins(5);
    m_UI->GrantTestCoins();
    m_UI->GrantTestCoins();
    // Two grants of 100000 on top of the 5 coins.
    EXPECT_EQ(m_State->get_Coins(), 200005);
    // Ten below the cap, so a full grant would go past it and has to be cut to the maximum. The
    // reload further down also shows that the grant was saved.
    m_State->SetCoins(game::framework::GameStateManager::kMaxCoins - 10);
    m_UI->GrantTestCoins();
    EXPECT_EQ(m_State->get_Coins(), game::framework::GameStateManager::kMaxCoins);
    // Changed in memory only, the balance comes back from the save.
    m_State->SetCoins(7);
    m_UI->ReloadProgress();
    EXPECT_EQ(m_State->get_Coins(), game::framework::GameStateManager::kMaxCoins);
}

TEST_F(GameProgressCommandTest, TheResetErasesSaveAndPreferencesThenLoadsIndexOne)
{
    SceneLoadStandIn::Install();
    m_UI->SaveProgressNow();
    DerozEngine::PlayerPrefs::SetInt(Line(game::literals::PrefTutorialProgress), 100);
    DerozEngine::PlayerPrefs::SetInt(Line(game::literals::PrefSettingsVersion), 32);
    ASSERT_TRUE(game::framework::SaveData::get_Instance()->Exists());
    // Expected to erase the save and the preferences, and then to load the scene with index 1,
    // replacing the current one.
    m_UI->ResetProgressAndRestart();
    EXPECT_FALSE(game::framework::SaveData::get_Instance()->Exists());
    // The default of -1 tells a stored 0 from a missing key: the progress is written back as 0,
    // while the settings version is gone altogether.
    EXPECT_EQ(DerozEngine::PlayerPrefs::GetInt(Line(game::literals::PrefTutorialProgress), -1), 0);
    EXPECT_FALSE(DerozEngine::PlayerPrefs::HasKey(Line(game::literals::PrefSettingsVersion)));
    EXPECT_EQ(SceneLoadStandIn::requested, 1);
    EXPECT_FALSE(SceneLoadStandIn::additive);

    // Without the managers object nothing changes.
    game::ManagerBehaviour::Instance = nullptr;
    // The exception has to come before the scene load, so the number of requests stays at the one
    // from the first reset.
    EXPECT_THROW(m_UI->ResetProgressAndRestart(), AotExceptionWrapper);
    EXPECT_EQ(SceneLoadStandIn::requests, 1);
}
#endif
} // namespace

namespace
{
// Enters through the scene controller's Start() instead of the UI, so it covers the whole way from
// the tutorial progress to the guided menu steps.
TEST_F(GamePromptTest, AtTutorialFiftyTheStartOpensTheMenuAndItsGuidedChainLeadsToTheLevelPanel)
{
    SetProgress(50);
    // The menu state's music source, background and pools.
    Deroz::GameObject* const speaker = MakeGameObject("SceneMusic", {::AudioSource::kClassID}, false);
    ComponentOf<::AudioSource>(*speaker).m_PlayOnAwake = false;
    speaker->Activate();
    m_Scene->sceneAudio = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*speaker));
    game::BackgroundScroller::Instance =
        AddGameScript<game::BackgroundScroller>(*MakeGameObject("Background", {}, false), "Game", "BackgroundScroller");
    AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
    Deroz::GameObject* const hint = MakeRect("TutorialHint");
    m_Scene->tutorialHint = WrapperOf<DerozEngine::Transform>(&TransformOf(*hint));
    // Switched off first, so that finding it active after Start() shows that the guided steps
    // turned it on.
    hint->Deactivate(0);
    m_Scene->Start();
    EXPECT_TRUE(Active(m_UI->menuRoot));
    EXPECT_TRUE(hint->IsActive()) << "the guided steps' hint shown";
    StepFor(3.0);
    EXPECT_EQ(Message(), game::literals::TutorialMenuMessage1);
    CloseMessage();
    StepFor(3.0);
    EXPECT_EQ(Message(), game::literals::TutorialMenuMessage2);
    CloseMessage();
    StepFor(1.0);
    ASSERT_NE(m_UI->pendingHintPopup, nullptr) << "the hint popup holds the next step";
    // Invokes the held step directly instead of closing the popup.
    m_UI->pendingHintPopup->Invoke();
    StepFor(0.5);
    EXPECT_TRUE(hint->IsActive());
    // 0.5 s and 0.6 s make 1.1 s, just past the 1 s after which the hint is hidden; the check
    // before this one was still inside that second.
    StepFor(0.6);
    EXPECT_FALSE(hint->IsActive()) << "hidden 1 s after the level panel opened";
    game::BackgroundScroller::Instance = nullptr;
}

// The in-game panels' records, each made the way its operation makes it.
class GamePanelRecordTest : public GameResultTest
{
protected:
    // The steps under test are methods of a record holding their UI, group and targets. The group
    // may be null for steps that do not fade anything.
    game::framework::RunHudStep* Record(DerozEngine::CanvasGroup* const group)
    {
        auto* const record = ManagedNew<game::framework::RunHudStep>();
        record->ui = m_UI;
        record->group = group;
        return record;
    }
    // A child of the game UI with a canvas group.
    DerozEngine::GameObject* GroupChild(const char* const name)
    {
        // Placed under the UI's root and given the exact name, because the operations are not
        // handed these objects and the curtain and the play view have to be reachable from the UI
        // itself.
        Deroz::GameObject* const child = MakeRect(name, m_Root);
        FakeAddComponent(*child, ::UI::CanvasGroup::kClassID);
        return WrapperOf<DerozEngine::GameObject>(child);
    }
    static DerozEngine::CanvasGroup* GroupOf(DerozEngine::GameObject* const object)
    {
        return object->GetComponent<DerozEngine::CanvasGroup>();
    }
    // Wraps the method "Run" of a labelled RecordedAction as an event listener, so the order in
    // which events fire can be read from the recorded labels.
    static DerozEngine::Events::EventAction<>* Listener(const char* const label)
    {
        RecordedAction* const target = ManagedNew<RecordedAction>();
        target->name = Line(label);
        return game::MethodEventAction(target, RecordedAction::s_Class, "Run");
    }
};

// Timeline from the call: until 3 s just the curtain closes, at 3 s everything behind it is
// switched at once, and from 3 s to 6 s it lifts. The objects are first put into the opposite
// state, so each switch can be seen.
TEST_F(GamePanelRecordTest, ThePlayStartBooksTheWinUnderTheCurtainAndLiftsItThreeSecondsLater)
{
    DerozEngine::GameObject* const curtain = GroupChild(names::Curtain);
    curtain->SetActive(false);
    DerozEngine::GameObject* const playView = GroupChild(names::PlayView);
    playView->SetActive(false);
    DerozEngine::GameObject* const introScreen = GroupChild("IntroScreen");
    m_UI->introScreen = introScreen->get_transform();
    m_Scene->introScenery = WrapperOf<DerozEngine::GameObject>(MakeGameObject("IntroScenery", {}));
    DerozEngine::GameObject* const managers = m_State->get_gameObject();
    managers->SetActive(false);
    DerozEngine::GameObject* const background = game::BackgroundScroller::Instance->get_gameObject();
    background->SetActive(false);
    m_State->Health = ManagedNew<game::gameplay::PercentValue>();
    m_State->Health->Construct();
    // Without the playing state CompleteRun() would book nothing, and the win expected below would
    // be missing.
    m_Scene->state = game::GameSceneController::kPlayingState;
    m_Scene->runEnding = true;

    m_UI->FadeInCurtain();
    StepFor(2.9);
    EXPECT_TRUE(curtain->get_activeSelf());
    EXPECT_TRUE(introScreen->get_activeSelf()) << "nothing changes before the curtain covers the view";
    EXPECT_EQ(m_State->get_CompletedStages()->get_Count(), 0);
    StepFor(0.2);
    EXPECT_FALSE(introScreen->get_activeSelf());
    EXPECT_TRUE(playView->get_activeSelf());
    EXPECT_TRUE(managers->get_activeSelf());
    EXPECT_TRUE(background->get_activeSelf());
    EXPECT_FALSE(m_Scene->introScenery->get_activeSelf());
    EXPECT_TRUE(m_Levels->GateOpen);
    ASSERT_EQ(m_State->get_CompletedStages()->get_Count(), 1) << "the stage booked as won";
    EXPECT_EQ(m_State->get_CompletedStages()->get_Item(0), Stage(0)->get_Definition());
    EXPECT_TRUE(m_Scene->lastRunWon);
    EXPECT_FALSE(m_Scene->runEnding);
    EXPECT_TRUE(Active(m_UI->resultPanel));
    // 2.9 + 0.2 + 2.8 = 5.9 s, shortly before the end of the lift; the next step reaches 6.2 s.
    StepFor(2.8);
    EXPECT_TRUE(curtain->get_activeSelf());
    StepFor(0.3);
    EXPECT_FALSE(curtain->get_activeSelf()) << "lifted over 3 s, then put away";
}

TEST_F(GamePanelRecordTest, TheEndingSequencePlaysTheFirstTrackShowsTheIntroScreenThenPutsTheRunAway)
{
    DerozEngine::GameObject* const curtain = GroupChild(names::Curtain);
    GroupOf(curtain)->set_alpha(1.0f);
    DerozEngine::GameObject* const playView = GroupChild(names::PlayView);
    DerozEngine::GameObject* const introScreen = GroupChild("IntroScreen");
    introScreen->SetActive(false);
    m_UI->introScreen = introScreen->get_transform();
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    // The track needs a clip of its own, or comparing it with the source's clip would just compare
    // two nulls.
    m_Music->track1 = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
    DerozEngine::GameObject* const managers = m_State->get_gameObject();

    Record(GroupOf(curtain))->EndingSequence();
    StepFor(1.9);
    EXPECT_TRUE(playView->get_activeSelf()) << "2 s first";
    EXPECT_FALSE(introScreen->get_activeSelf());
    StepFor(0.2);
    EXPECT_FALSE(playView->get_activeSelf());
    EXPECT_TRUE(introScreen->get_activeSelf());
    EXPECT_EQ(m_Music->source->get_clip(), m_Music->track1);
    EXPECT_LT(GroupOf(curtain)->get_alpha(), 1.0f);
    EXPECT_TRUE(managers->get_activeSelf());
    StepFor(2.5);
    EXPECT_FALSE(curtain->get_activeSelf()) << "faded over 2.5 s";
    EXPECT_FALSE(managers->get_activeSelf());
    EXPECT_FALSE(Active(m_UI->menuRoot));
}

// Three independent steps, each run on a record filled by hand. The pickup text is tried with a
// shop item and with an enemy, since the record holds its item as a plain object.
TEST_F(GamePanelRecordTest, PickupTextsCloserAndFadeEndActOnWhatTheirRecordHolds)
{
    game::framework::RunHudStep* const texts = Record(nullptr);
    texts->lineText = AddUIScript<DerozEngine::UI::Text>(*MakeRect("PickupTitle", m_Root), "Text");
    texts->nameText = AddUIScript<DerozEngine::UI::Text>(*MakeRect("PickupName", m_Root), "Text");
    auto* const enemy = MakeAsset<game::gameplay::EnemyDefinition>();
    enemy->set_name(Line("Scout"));
    struct Case
    {
        DerozEngine::Object* item;
        const char* name;
    };
    for (const Case& row : {Case{Item(3, 0)->get_Data(), "Item3b collected"}, Case{enemy, "Scout collected"}})
    {
        texts->item = row.item;
        texts->FillPickupTexts();
        EXPECT_EQ(UIText(texts->lineText->get_text()), game::literals::PickupTitleText);
        EXPECT_EQ(UIText(texts->nameText->get_text()), row.name) << "the asset's name without a display name";
    }
    // A display name takes precedence over the asset's name: the same enemy now reads "Drone"
    // instead of "Scout".
    enemy->displayName = Line("Drone");
    texts->FillPickupTexts();
    EXPECT_EQ(UIText(texts->nameText->get_text()), "Drone collected");

    game::framework::RunHudStep* const closer = Record(nullptr);
    closer->firstEvent = DerozEngine::Events::ScriptEvent<>::New();
    closer->firstEvent->AddListener(Listener("first"));
    closer->secondEvent = DerozEngine::Events::ScriptEvent<>::New();
    closer->secondEvent->AddListener(Listener("second"));
    closer->target = GroupChild("PickupPanel");
    m_UI->menuRoot->get_gameObject()->SetActive(true);
    closer->CloseWithEvents();
    // Compared as a whole list, which fixes the order as well: the first event runs before the
    // second.
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"first", "second"}));
    EXPECT_FALSE(closer->target->get_activeSelf());
    StepFor(0.6);
    EXPECT_TRUE(Active(m_UI->shopPanel)) << "the shop panel opened";

    DerozEngine::GameObject* const faded = GroupChild("Faded");
    game::framework::RunHudStep* const fadeEnd = Record(GroupOf(faded));
    fadeEnd->target = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Spent", {}));
    fadeEnd->FadeEnd();
    EXPECT_EQ(GroupOf(faded)->get_alpha(), 0.0f);
    // The target is checked after a step, which gives the destruction time to take effect. The
    // pointer itself stays non-null; op_Implicit is the engine's test for whether the object
    // behind it still exists.
    Step();
    EXPECT_FALSE(DerozEngine::Object::op_Implicit(fadeEnd->target)) << "destroyed";
}
} // namespace
