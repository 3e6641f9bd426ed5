/*
 * Drives the game's UI, its saved progress and the start of its scene inside a small hand-built
 * object tree, and checks what each call leaves on screen, in the preferences and on disk.
 * Fixtures stack: the pause fixture extends the UI one, progress loading extends that, then scene
 * start, then the player's run, and each SetUp calls its base before adding its own objects.
 * Control goes from a direct call on the UI or a manager, through Step or StepFor, which let time
 * pass, to the checks. Tests share static Instance pointers, the preferences and the data folder,
 * so fixtures reset these around each test. Order matters throughout: scripts are wired while
 * their object sleeps, and the expected values depend on how much time has been stepped so far.
 */
#include <fstream>
#include <iterator>
#include <utility>

#include "GameUITestFixture.h"
#include "Platform/ManagedRuntime/ManagedException.h"

#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Gameplay/Effects/FrameRateMeter.h"
#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerMovement.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/Save/SaveFileFormat.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Tutorial/TutorialLiterals.h"
#include "Managed/Engine/Math/Vector3.h"
#include "SceneLoadStandIn.h"

namespace
{
TEST_F(GameUITest, WakeFindsEveryReferenceAndStartHidesTheMessageBox)
{
    // The wake and the start have already run when the body begins, so this test only reads the
    // state they left: references found by name, the message box inactive at alpha 0, and pausing
    // allowed.
    EXPECT_EQ(GameUI::Instance, m_UI);
    EXPECT_NE(m_UI->progressSlider, nullptr);
    EXPECT_NE(m_UI->bossHealthSlider, nullptr);
    EXPECT_NE(m_UI->itemButtonImage, nullptr);
    EXPECT_EQ(UIText(m_UI->messageText->get_gameObject()->get_name()), names::MessageText);
    EXPECT_EQ(UIText(m_UI->coinsCollectedText->get_gameObject()->get_name()), names::CoinCounter);
    EXPECT_NE(m_UI->warningSoundToggle, nullptr);
    EXPECT_NE(m_UI->menuBackButton, nullptr);
    EXPECT_NE(m_UI->shopTab3, nullptr);
    EXPECT_FALSE(m_UI->messagePanel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_UI->messagePanel->get_alpha(), 0.0f);
    EXPECT_FALSE(m_UI->enemyIntroGroup->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_UI->warningSoundsOn && m_UI->pauseAllowed);
    EXPECT_FALSE(m_UI->isPaused || m_UI->loadingSettings || m_UI->shakeBusy);
}

TEST_F(GameUITest, AMissingChildEndsTheWakeWithANullReference)
{
    // The fixture's UI already holds the instance. Clearing it first means the later check can
    // only pass if the second UI's own wake stored itself there.
    GameUI::Instance = nullptr;
    m_Root = MakeRect("OtherUI");
    // BuildChildren gets the name of the child to leave out. The wake looks children up in a fixed
    // order, so pausePanel, found before the gap, is set and settingsGroup, looked up after it,
    // stays null.
    BuildChildren(names::PauseMainGroup);
    LogCapture log;
    GameUI* const other = AddGameScript<GameUI>(*m_Root, "Framework", "GameUI");
    EXPECT_EQ(GameUI::Instance, other) << "the instance is set first";
    // The exception surfaces as one log entry and not as a C++ throw into the test, so
    // AddGameScript still returns the half-wired script.
    EXPECT_EQ(CountContaining(log, "NullReferenceException"), 1);
    EXPECT_NE(other->pausePanel, nullptr);
    EXPECT_EQ(other->settingsGroup, nullptr) << "the lookup ended at the missing child";
}

TEST_F(GameUITest, TheHealthBarDropsAtOnceAndClimbsInScaledTime)
{
    // The clips are given and the warnings switched off, so that only the slider's movement is
    // under test here.
    GiveWarningClips();
    m_UI->warningSoundsOn = false;
    m_UI->healthSlider->set_value(1.0f);
    // UpdateHealth takes health on a scale of 100 while the slider runs from 0 to 1, so 40 becomes
    // 0.4. A loss is written at once, without a tween.
    m_UI->UpdateHealth(40.0f);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.4f);
    m_UI->UpdateHealth(90.0f);
    // A single step is enough to start the climb from 0.4 but not to finish it, hence the open
    // range between 0.4 and 0.9.
    Step();
    const float climbing = m_UI->healthSlider->get_value();
    EXPECT_GT(climbing, 0.4f);
    EXPECT_LT(climbing, 0.9f);
    DerozEngine::Time::set_timeScale(0.0f);
    for (int frame = 0; frame < 25; ++frame)
        Step(); // game time stands still
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), climbing) << "no climb at time scale 0";
    // The drop arrives while the climb to 0.9 is still pending at time scale 0. If that climb were
    // not cancelled, it would go on once time runs again and the bar would end at 0.9 instead of
    // 0.5.
    m_UI->UpdateHealth(50.0f);
    DerozEngine::Time::set_timeScale(1.0f);
    StepFor(2.0);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.5f) << "the older climb gave way";
    m_UI->UpdateHealth(90.0f);
    StepFor(2.0);
    EXPECT_FLOAT_EQ(m_UI->healthSlider->get_value(), 0.9f);
}

TEST_F(GameUITest, LowHealthPulsesTheOverlayAndPicksTheWarningClip)
{
    GiveWarningClips();
    m_UI->healthSlider->set_value(1.0f);
    TweenRunner* const runner = TweenRunner::Instance;

    // Three bands are probed: 4 picks the critical clip, 12 the low clip, and 20 stops both sound
    // and pulse. The limits themselves lie somewhere between these values and are not pinned down
    // here.
    m_UI->UpdateHealth(4.0f);
    EXPECT_TRUE(runner->IsTweening(m_UI->lowHealthOverlay)) << "the pulse";
    EXPECT_EQ(WarningSource()->get_clip(), m_UI->criticalHealthClip);
    EXPECT_TRUE(WarningSource()->get_isPlaying());
    // The same value again must leave the chosen clip in place.
    m_UI->UpdateHealth(4.0f);
    EXPECT_EQ(WarningSource()->get_clip(), m_UI->criticalHealthClip);
    m_UI->UpdateHealth(12.0f);
    EXPECT_EQ(WarningSource()->get_clip(), m_UI->lowHealthClip);

    m_UI->UpdateHealth(20.0f);
    EXPECT_FALSE(WarningSource()->get_isPlaying());
    EXPECT_FALSE(runner->IsTweening(m_UI->lowHealthOverlay));
    // The pulse leaves the alpha at an arbitrary point, so a known value is set before the
    // fade-out starts. Delay and fade take 0.01 + 0.15 = 0.16 s, which the 0.2 s step covers.
    m_UI->lowHealthOverlay->set_alpha(0.15f);
    StepFor(0.2);
    EXPECT_EQ(m_UI->lowHealthOverlay->get_alpha(), 0.0f) << "faded out over 0.15 s after 0.01 s";

    // The slider is put just above zero first, so that health 0 arrives as a drop. Death neither
    // keeps pulsing nor fades out: the overlay settles at 0.5.
    m_UI->healthSlider->set_value(0.1f);
    m_UI->UpdateHealth(0.0f);
    StepFor(0.4);
    EXPECT_FLOAT_EQ(m_UI->lowHealthOverlay->get_alpha(), 0.5f) << "death leaves the overlay at half";

    m_UI->warningSoundsOn = false;
    m_UI->healthSlider->set_value(1.0f);
    // The source is stopped and emptied by hand, so a clip found afterwards could only come from
    // the next call. With warnings on, 4 and 12 both picked a clip, so 10 tests the switch and not
    // the threshold.
    WarningSource()->Stop();
    WarningSource()->set_clip(nullptr);
    m_UI->UpdateHealth(10.0f);
    EXPECT_EQ(WarningSource()->get_clip(), nullptr) << "warnings off: no clip";
    EXPECT_FALSE(WarningSource()->get_isPlaying());
}

TEST_F(GameUITest, TheStageIconAndTheBossBarSwapTheMainBarsGroup)
{
    // The group sits on the progress slider's own object. Its alpha tells which state the main bar
    // is in: 0.3 without a stage icon, 0 while the boss bar shows, 0.9 after the boss bar has
    // gone.
    DerozEngine::CanvasGroup* const mainGroup = m_UI->progressSlider->GetComponent<DerozEngine::CanvasGroup>();
    m_UI->SetHudStageIcon(nullptr);
    EXPECT_FALSE(m_UI->goalIcon->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(mainGroup->get_alpha(), 0.3f);

    // The second bar is active at once but starts empty. The main group has faded out after 0.6 s;
    // by 2.6 s the blinking has ended at alpha 0.9 and the bar has filled to 1.
    m_UI->ShowSecondBar(true);
    EXPECT_TRUE(m_UI->bossHealthGroup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(m_UI->bossHealthSlider->get_value(), 0.0f);
    StepFor(0.6);
    EXPECT_EQ(mainGroup->get_alpha(), 0.0f);
    StepFor(2.0);
    EXPECT_FLOAT_EQ(m_UI->bossHealthGroup->get_alpha(), 0.9f) << "the blink ends shown";
    EXPECT_FLOAT_EQ(m_UI->bossHealthSlider->get_value(), 1.0f);

    // Hiding is not immediate: the boss group is deactivated only after its fade. The main group
    // returns to 0.9, not to the 0.3 it had before the boss bar came up.
    m_UI->ShowSecondBar(false);
    StepFor(1.2);
    EXPECT_FALSE(m_UI->bossHealthGroup->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(mainGroup->get_alpha(), 0.9f);

    m_UI->SetMainBarDelayed(0.5f);
    // The 3.2 s cover both the delay and the climb to the new value, and the tolerance allows for
    // a climb that has all but ended.
    StepFor(3.2);
    EXPECT_NEAR(m_UI->GetMainBarValue(), 0.5f, 0.01f);
}

TEST_F(GameUITest, TheCountdownShowsThreeTwoOneAndStaysActiveAtAlphaZero)
{
    DerozEngine::UI::Text* const text = m_UI->countdownGroup->GetComponentInChildren<DerozEngine::UI::Text>();
    m_UI->StartCountdown();
    EXPECT_EQ(m_UI->countdownGroup->get_alpha(), 0.0f);
    // Keeps the sequence of distinct texts: empty frames are skipped, and a text equal to the last
    // one kept is not added again. A "3" shown for many frames therefore gives one entry, and a
    // digit out of order would show up in the list.
    std::vector<std::string> shown;
    for (int frame = 0; frame < 175; ++frame)
    {
        Step();
        const std::string now = UIText(text->get_text());
        if (!now.empty() && (shown.empty() || shown.back() != now))
            shown.push_back(now);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(m_UI->countdownGroup->get_alpha(), 0.0f);
    // The countdown hides by alpha alone. Code that wants to know whether it is visible can't rely
    // on activeSelf, which is still true after the last digit.
    EXPECT_TRUE(m_UI->countdownGroup->get_gameObject()->get_activeSelf());
}

// Adds recorded callbacks to the UI fixture: an action made with RecordedAction::Make appends its
// name to one shared list when it runs. The list is static and would carry over from an earlier
// test, so SetUp empties it after registering the class.
class GameUIMessageTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        RecordedAction::Calls().clear();
    }
    // Invokes the click event of the message panel's button directly, so no pointer input or hit
    // test takes part and a tap reaches its listeners even while the panel is still fading.
    void Tap() { m_UI->messagePanel->GetComponent<DerozEngine::UI::Button>()->get_onClick()->Invoke(); }
    std::string Shown() { return UIText(m_UI->messageText->get_text()); }
    bool Open() { return m_UI->messagePanel->get_gameObject()->get_activeSelf(); }
    static System::String* Line(const char* text) { return System::String::NewUtf8(text); }
};

TEST_F(GameUIMessageTest, AMessageWithoutDelayClosesOnATapAfterItsTyping)
{
    // A delay of 0 means that the box waits for the player instead of closing itself. The action
    // must run on closing, not on showing.
    m_UI->ShowMessage(Line("Guide"), Line("Hello there"), RecordedAction::Make("closed"), nullptr, 0.0f);
    EXPECT_TRUE(Open());
    EXPECT_FALSE(
        m_UI->messagePanel->GetComponentInChildren<DerozEngine::UI::Image>() != nullptr &&
        m_UI->messagePanel->GetComponentInChildren<DerozEngine::UI::Image>()->get_gameObject()->get_activeSelf())
        << "no icon";
    // After 0.3 s the typing is still under way, which makes the next tap a request to complete
    // the text. A tap that closed at this point would cut the player off from the rest of the
    // message.
    StepFor(0.3);
    Tap();
    EXPECT_EQ(Shown(), "Hello there") << "the first tap completes the text";
    StepFor(0.1);
    EXPECT_TRUE(Open());
    EXPECT_TRUE(RecordedAction::Calls().empty());
    // Counted from the completing tap, 0.1 + 2.2 = 2.3 s have passed: the 2 s wait is over but the
    // hint is still fading in. After 0.4 s more it is fully shown.
    StepFor(2.2);
    EXPECT_LT(m_UI->messageCloseGroup->get_alpha(), 1.0f);
    StepFor(0.4);
    EXPECT_FLOAT_EQ(m_UI->messageCloseGroup->get_alpha(), 1.0f) << "the tap hint 2 s after the typing";
    // The text is complete now, so the same tap closes the box and runs the action once.
    Tap();
    StepFor(0.3);
    EXPECT_FALSE(Open());
    EXPECT_EQ(RecordedAction::Calls(), Calls{"closed"});
}

TEST_F(GameUIMessageTest, ADelayedMessageClosesItselfAndANewOneDropsTheOldAction)
{
    // The first message would close at 3.0 s. Replacing it at 0.3 s, before that, must discard
    // both its timer and its action.
    m_UI->ShowMessage(Line("Guide"), Line("Bye"), RecordedAction::Make("first"), nullptr, 3.0f);
    StepFor(0.3);
    m_UI->ShowMessage(Line("Guide"), Line("Second"), RecordedAction::Make("second"), nullptr, 3.0f);
    EXPECT_EQ(m_UI->messagePanel->get_alpha(), 0.0f) << "restarted from alpha 0";
    EXPECT_EQ(Shown(), "");
    StepFor(0.5);
    EXPECT_EQ(Shown(), "Second");
    // Now 0.5 + 2.4 = 2.9 s have passed since the second message and 3.2 s since the first. A
    // surviving timer of the first would already have closed the box, while the second has 0.1 s
    // left.
    StepFor(2.4);
    EXPECT_TRUE(Open()) << "the replaced message's close does nothing";
    EXPECT_TRUE(RecordedAction::Calls().empty());
    // At 3.9 s the second message has timed out by itself. Only its own action is in the list,
    // which shows that the replaced one was dropped and not merely postponed.
    StepFor(1.0);
    EXPECT_FALSE(Open());
    EXPECT_EQ(RecordedAction::Calls(), Calls{"second"});
    EXPECT_LT(m_UI->messageCloseGroup->get_alpha(), 0.5f) << "no tap hint";
}

TEST_F(GameUIMessageTest, AFrozenClockTypesNothing)
{
    DerozEngine::Time::set_timeScale(0.0f);
    m_UI->ShowMessage(Line("Guide"), Line("Frozen"), nullptr, nullptr, 0.0f);
    // One step comes before the alpha is read, so that anything done in the first frame is already
    // part of the value. The 50 frames after it must then change neither alpha nor text.
    Step();
    const float alpha = m_UI->messagePanel->get_alpha();
    for (int frame = 0; frame < 50; ++frame)
        Step();
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(m_UI->messagePanel->get_alpha(), alpha) << "the fade stands still";
}

TEST_F(GameUIMessageTest, HintOneFreezesHalfASecondAfterShowingAndHidingItUnfreezesAtOnce)
{
    // An unknown name and a null name are both ignored: no exception, and the action does not run
    // even after a second.
    m_UI->ShowHintOverlay(Line("NoSuchHint"), false, RecordedAction::Make("unknown"));
    m_UI->ShowHintOverlay(nullptr, false, RecordedAction::Make("null"));
    StepFor(1.0);
    EXPECT_TRUE(RecordedAction::Calls().empty());

    // The hint's name selects the overlay: HintNameB opens hintOverlayC and HintNameA opens
    // hintOverlayA. Only the former freezes the game and runs its action.
    m_UI->ShowHintOverlay(Line(game::literals::HintNameB), false, RecordedAction::Make("frozen"));
    EXPECT_TRUE(m_UI->hintOverlayC->get_gameObject()->get_activeSelf());
    // 0.45 s stops just short of the half second, so time must still run here. The freeze falls
    // within the five single frames that follow.
    StepFor(0.45);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    for (int frame = 0; frame < 5; ++frame)
        Step(); // the game time stops with the freeze
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"frozen"});
    for (int frame = 0; frame < 30; ++frame)
        Step(); // the overlay fades in on unscaled time
    EXPECT_FLOAT_EQ(m_UI->hintOverlayC->get_alpha(), 1.0f);
    // True as the second argument hides the hint. Time must resume in the call itself, because a
    // hide that waited on game time would never finish at scale 0; the overlay is deactivated
    // later, after its fade.
    m_UI->ShowHintOverlay(Line(game::literals::HintNameB), true, nullptr);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    StepFor(0.6);
    EXPECT_FALSE(m_UI->hintOverlayC->get_gameObject()->get_activeSelf());

    // Hidden 0.2 s after showing: the pending freeze lapses.
    m_UI->ShowHintOverlay(Line(game::literals::HintNameB), false, RecordedAction::Make("never"));
    StepFor(0.2);
    m_UI->ShowHintOverlay(Line(game::literals::HintNameB), true, nullptr);
    // This wait passes the half-second mark of the hint that was already hidden. A freeze still
    // pending would stop time here and add "never" to the list.
    StepFor(1.0);
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"frozen"});

    m_UI->ShowHintOverlay(Line(game::literals::HintNameA), false, RecordedAction::Make("not run"));
    // 0.6 s is longer than the other hint needs to freeze the game, so the unchanged list shows
    // that this overlay never schedules an action.
    StepFor(0.6);
    EXPECT_TRUE(m_UI->hintOverlayA->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(m_UI->hintOverlayA->get_alpha(), 1.0f);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"frozen"}) << "only hint 1 runs its action";
}

// The pause panel over a run: the level manager with a started stage and the
// music player with its source.
class GameUIPauseTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        // Preferences are kept outside the objects of a test, so values stored by an earlier one
        // are wiped before any script of this fixture can read them.
        DerozEngine::PlayerPrefs::DeleteAll();
        game::LevelManager::Instance = m_Levels;
        m_Stage = ManagedNew<game::StageState>();
        // A new stage has not started. Tests that want to pause must set HasStarted themselves or
        // have a running tutorial.
        m_Stage->Construct(nullptr, nullptr);
        m_Levels->CurrentStage = m_Stage;
        // The object is made inactive, as a source with play-on-awake still set would start
        // playing when it wakes. The flag is cleared first and the object activated last.
        Deroz::GameObject* const speaker = MakeGameObject("Music", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*speaker).m_PlayOnAwake = false;
        m_Music = AddGameScript<game::MusicPlayer>(*speaker, "Game", "MusicPlayer");
        speaker->Activate();
        // The run's managers, asleep, with the weapon whose audio a pause stops.
        Deroz::GameObject* const run = MakeGameObject("Run", {}, false);
        // The object stays inactive, so the manager's wake does not run in this fixture, and the
        // static instance is assigned by hand.
        game::ManagerBehaviour::Instance =
            AddGameScript<game::framework::GameStateManager>(*run, "Framework", "GameStateManager");
        AddWeapon(*run);
    }
    void TearDown() override
    {
        // Static pointers outlive the objects they point to. They are cleared before the base
        // tears the objects down, so that nothing reaches a dead manager through them, in this
        // test or the next. The tutorial's is cleared here as well, though single tests set it.
        game::ManagerBehaviour::Instance = nullptr;
        game::LevelManager::Instance = nullptr;
        game::MusicPlayer::Instance = nullptr;
        game::TutorialController::Instance = nullptr;
        GameUITest::TearDown();
    }
    DerozEngine::CanvasGroup* LockedGroup()
    {
        // Finds the button by name below the pause panel's main group. Its alpha tells whether it
        // is locked: 1 in a normal run and 0.1 during the tutorial.
        return m_UI->pauseMainGroup->get_transform()
            ->Find(System::String::NewUtf8(names::PauseLockedButton))
            ->GetComponent<DerozEngine::CanvasGroup>();
    }
    // The weapon on the managers' object with its audio source.
    game::PlayerWeapon* AddWeapon(Deroz::GameObject& managers)
    {
        // The progress fixture calls this a second time for its own managers' object, and from
        // then on m_Weapon means that later weapon. The audio source lives on an object of its own
        // and is wired in at the end.
        m_Weapon = AddGameScript<game::PlayerWeapon>(managers, "Game", "PlayerWeapon");
        Deroz::GameObject* const audio = MakeGameObject("WeaponAudio", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*audio).m_PlayOnAwake = false;
        audio->Activate();
        m_Weapon->audioSource = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*audio));
        return m_Weapon;
    }
    static void SetPref(const char* key, int32_t value)
    {
        DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(key), value);
    }
    // The default of -7 is a value that these tests never store, so a result of -7 means that the
    // key is missing. This tells an absent preference apart from a stored 0.
    static int32_t Pref(const char* key, int32_t missing = -7)
    {
        return DerozEngine::PlayerPrefs::GetInt(System::String::NewUtf8(key), missing);
    }

    game::StageState* m_Stage = nullptr;
    game::MusicPlayer* m_Music = nullptr;
    game::PlayerWeapon* m_Weapon = nullptr;
};

TEST_F(GameUIPauseTest, PausingNeedsAStartedStageOrTheTutorialAndHappensOnce)
{
    // Three conditions are tried one after another: the stage has not started, pausing is not
    // allowed, and then both are met. Only the last may stop time.
    m_UI->Pause();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f) << "the stage has not started";
    EXPECT_FALSE(m_UI->get_IsPaused());

    m_Stage->HasStarted = true;
    m_UI->set_PauseAllowed(false);
    m_UI->Pause();
    EXPECT_FALSE(m_UI->get_IsPaused()) << "pausing not allowed";
    m_UI->set_PauseAllowed(true);

    m_UI->Pause();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 0.0f);
    EXPECT_TRUE(m_UI->get_IsPaused());
    EXPECT_TRUE(m_UI->pausePanel->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_UI->pauseMainGroup->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_UI->settingsGroup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(LockedGroup()->get_alpha(), 1.0f);
    for (int frame = 0; frame < 10; ++frame)
        Step(); // the panel fades in on unscaled time
    EXPECT_FLOAT_EQ(m_UI->pausePanel->get_alpha(), 1.0f);
    // The alpha serves as a marker. A second Pause that set up the panel again would move it away
    // from 0.5, so the unchanged value shows that the call returned early.
    m_UI->pausePanel->set_alpha(0.5f);
    m_UI->Pause();
    EXPECT_EQ(m_UI->pausePanel->get_alpha(), 0.5f) << "a second pause does nothing";

    m_UI->ShowSettingsGroup();
    EXPECT_TRUE(m_UI->settingsGroup->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_UI->pauseMainGroup->get_gameObject()->get_activeSelf());
    m_UI->ShowPauseMainGroup();
    EXPECT_TRUE(m_UI->pauseMainGroup->get_gameObject()->get_activeSelf());

    // The toggle alone does not change warningSoundsOn in this test until Resume copies its state.
    m_UI->warningSoundToggle->set_isOn(false);
    m_UI->Resume();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(m_UI->get_IsPaused());
    EXPECT_FALSE(m_UI->warningSoundsOn) << "taken from the toggle";
    // Time and the paused flag are back at once, but the panel remains active until its fade has
    // ended.
    StepFor(0.3);
    EXPECT_FALSE(m_UI->pausePanel->get_gameObject()->get_activeSelf());
}

TEST_F(GameUIPauseTest, TheTutorialLocksItsButtonAndAResumeWithTheQuietPanelStillRestoresTime)
{
    game::TutorialController* const tutorial =
        AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}), "Game", "TutorialController");
    // The flag is set by hand, so no tutorial step runs. Pause only needs an instance whose
    // running flag is true.
    tutorial->running = true;
    game::TutorialController::Instance = tutorial;
    m_UI->Pause();
    EXPECT_TRUE(m_UI->get_IsPaused()) << "the tutorial pauses without a started stage";
    EXPECT_FLOAT_EQ(LockedGroup()->get_alpha(), 0.1f);

    // Resume must not depend on the panel being active. If it returned early for an inactive
    // panel, the time scale would stay 0 and the game would remain frozen.
    m_UI->pausePanel->get_gameObject()->SetActive(false);
    m_UI->Resume();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(m_UI->get_IsPaused());
}

TEST_F(GameUIPauseTest, SettingsLoadFromThePreferencesAndTheTwoWayGuardKeepsTheStoredOption)
{
    // The two toggles show one stored option: 1 turns B on and A off. Nothing is stored for the
    // warning sound in this test, and its toggle comes up off.
    SetPref(game::literals::PrefTwoWayOption, 1);
    SetPref(game::literals::PrefTouchOffset, 1);
    DerozEngine::PlayerPrefs::SetFloat(System::String::NewUtf8(game::literals::PrefMusicVolume), 0.25f);
    m_UI->LoadSettingsControls();
    EXPECT_TRUE(m_UI->twoWayToggleB->get_isOn());
    EXPECT_FALSE(m_UI->twoWayToggleA->get_isOn());
    EXPECT_TRUE(m_UI->touchOffsetToggle->get_isOn());
    EXPECT_FALSE(m_UI->warningSoundToggle->get_isOn());
    EXPECT_FLOAT_EQ(m_UI->musicVolumeSlider->get_value(), 0.25f);
    EXPECT_FALSE(m_UI->loadingSettings);

    // Filling the controls can fire their change handlers, and a handler that wrote at that moment
    // could overwrite the stored option with a half-loaded state. While the flag is set,
    // OnTwoWayOption(0) therefore leaves the stored 1 alone.
    m_UI->loadingSettings = true;
    m_UI->OnTwoWayOption(0);
    EXPECT_EQ(Pref(game::literals::PrefTwoWayOption), 1) << "not written while loading";
    m_UI->loadingSettings = false;
    // Values outside the two options are clamped and still stored: 5 becomes 1, and -2 becomes 0.
    for (const auto& [written, stored] : {std::pair{0, 0}, std::pair{5, 1}, std::pair{-2, 0}})
    {
        m_UI->OnTwoWayOption(written);
        EXPECT_EQ(Pref(game::literals::PrefTwoWayOption), stored) << written;
    }

    m_UI->musicVolumeSlider->set_value(0.5f);
    m_UI->OnMusicVolumeSlider();
    EXPECT_FLOAT_EQ(DerozEngine::PlayerPrefs::GetFloat(System::String::NewUtf8(game::literals::PrefMusicVolume), 0.0f),
                    0.5f);
    EXPECT_FLOAT_EQ(m_Music->CurrentVolume, 0.5f) << "the stored volume times the base";

    EXPECT_EQ(game::GameSceneController::GetQualityLevel(), 2) << "2 when missing";
    game::GameSceneController* const scene = ManagedNew<game::GameSceneController>();
    // Unlike the two-way option, a quality level out of range is rejected and not clamped. The key
    // still reads as -7, which also shows that the getter's default of 2 was returned without
    // being stored.
    for (const int32_t ignored : {3, -1})
    {
        scene->SetQualityLevel(ignored);
        EXPECT_EQ(Pref(game::literals::PrefQualityLevel), -7) << ignored << " is not stored";
    }
    scene->SetQualityLevel(0);
    EXPECT_EQ(game::GameSceneController::GetQualityLevel(), 0);
}

// A reference and not a copy: assigning to it in SetUp changes the very string that
// GameTestDataFolder() hands out.
std::string& s_DataFolder = GameTestDataFolder();

// The progress loaded into a game scene: the managers, the level manager
// with three levels of two stages, a shop of one item per kind and the UI.
class ProgressLoadTest : public GameUIPauseTest
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the trailing X characters in place, so the pattern must be a writable
        // array. Each test gets its own folder and can't see another's save. Folder and data path
        // are set before the base SetUp creates scripts that may ask for them.
        char pattern[] = "/tmp/deroz-load-XXXXXX";
        s_DataFolder = ::mkdtemp(pattern);
        StandInInternalCall("DerozEngine.Application::get_persistentDataPath()", &GameTestDataPath);
        GameUIPauseTest::SetUp();
        // The item folders are filled before the shop is added, so that anything it loads on
        // waking is already there.
        for (int32_t kind = 0; kind < 4; ++kind)
            GameResourcesStandIn::Folders()[game::literals::ItemKindPaths[kind]] = OneItemOfKind(kind);
        m_Shop = AddGameScript<game::ItemShop>(*MakeGameObject("Shop", {}), "Game", "ItemShop");
        game::ItemShop::Instance = m_Shop;

        // The list is cleared and loaded again, then filled with three levels numbered 0 to 2. A
        // level's number thus equals its index, which the range checks on saved levels rely on.
        m_Levels->Levels = nullptr;
        m_Levels->LoadLevels();
        for (int32_t number = 0; number < 3; ++number)
            m_Levels->get_Levels()->Add(MakeLevelState(number));
        Deroz::GameObject* const managers = MakeGameObject("Managers", {});
        m_State = AddGameScript<game::framework::GameStateManager>(*managers, "Framework", "GameStateManager");
        AddGameScript<game::framework::PlayerCharacter>(*managers, "Framework", "PlayerCharacter");
        // The managers are put back to sleep while the weapon is added, because AddWeapon sets the
        // audio source only after adding the script. Activating them afterwards lets the weapon
        // wake fully wired.
        managers->Deactivate(0);
        AddWeapon(*managers);
        managers->Activate();
        // Replaces the sleeping manager that the pause fixture had put here. From now on, the
        // instance and m_State are the same object.
        game::ManagerBehaviour::Instance = m_State;
        Step();
    }
    // The folder is removed last, once the base has torn down the objects that could still use the
    // save file.
    void TearDown() override
    {
        game::ItemShop::Instance = nullptr;
        game::ManagerBehaviour::Instance = nullptr;
        GameUIPauseTest::TearDown();
        std::filesystem::remove_all(s_DataFolder);
    }

    // Items with ids 10 + kind, sort order 0, two upgrade offers each.
    static System::ArrayOf<DerozEngine::Object*>* OneItemOfKind(const int32_t kind)
    {
        // The position in this array is the item kind, so the order must not change. Kind 2, for
        // example, creates a Kind2ItemData with id 12.
        ManagedClass* const classes[] = {game::gameplay::WeaponData::s_Class, game::gameplay::ItemDataKind1::s_Class,
                                         game::framework::Kind2ItemData::s_Class,
                                         game::gameplay::ItemDataKind3::s_Class};
        auto* const data = static_cast<game::ItemData*>(
            DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(classes[kind])));
        data->itemId = 10 + kind;
        data->upgrades = System::ArrayOf<game::gameplay::ShopEntry*>::From(
            System::Array::New(game::gameplay::ShopEntry::s_Class, 2));
        for (int32_t offer = 0; offer < 2; ++offer)
        {
            game::gameplay::ShopEntry* const entry = ManagedNew<game::gameplay::ShopEntry>();
            // The offers get types 1 and 2, so the offer at index 1 has type 2. The reload test
            // uses this to recognise the one it bought.
            entry->upgradeType = offer + 1;
            (*data->upgrades)[offer] = entry;
        }
        System::ArrayOf<DerozEngine::Object*>* const items =
            System::ArrayOf<DerozEngine::Object*>::From(System::Array::New(DerozEngine::Object::s_Class, 1));
        (*items)[0] = data;
        return items;
    }
    static game::gameplay::LevelState* MakeLevelState(const int32_t number)
    {
        auto* const level = static_cast<game::gameplay::LevelDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
            ManagedClassGetSystemType(game::gameplay::LevelDefinition::s_Class)));
        level->levelNumber = number;
        level->stages = System::ArrayOf<game::framework::StageDefinition*>::From(
            System::Array::New(game::framework::StageDefinition::s_Class, 2));
        // The definition's stages are filled before the state is constructed from it, as the tests
        // go on to read the state's own stage list.
        for (int32_t stage = 0; stage < 2; ++stage)
            (*level->stages)[stage] =
                static_cast<game::framework::StageDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
                    ManagedClassGetSystemType(game::framework::StageDefinition::s_Class)));
        game::gameplay::LevelState* const state = ManagedNew<game::gameplay::LevelState>();
        state->Construct(level);
        return state;
    }
    static std::filesystem::path SavePath() { return s_DataFolder + game::literals::SaveFileName; }
    System::Collections::Generic::List<game::InventoryItem*>* Owned(int32_t kind)
    {
        // The dictionary takes an object as its key, so the kind is boxed as a managed 32-bit
        // integer first. Equipped does the same.
        return m_State->OwnedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    }
    game::InventoryItem* Equipped(int32_t kind)
    {
        return m_State->EquippedItems->get_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind));
    }

    game::ItemShop* m_Shop = nullptr;
    game::framework::GameStateManager* m_State = nullptr;
};

TEST_F(ProgressLoadTest, AFirstStartGrantsTheStartersAndWritesNoFileUntilTheNextSave)
{
    // Loading without a file counts as success and yields the starter state: 500 coins, the first
    // level, and one item each of kinds 0, 1 and 3. Kind 2 starts empty.
    EXPECT_TRUE(m_State->LoadProgress());
    EXPECT_EQ(m_State->get_Coins(), 500);
    EXPECT_EQ(UIText(m_UI->coinTextA->get_text()), "500");
    EXPECT_EQ(m_Levels->get_CurrentLevel(), m_Levels->get_Levels()->get_Item(0));
    for (const int32_t kind : {0, 1, 3})
        EXPECT_EQ(Owned(kind)->get_Count(), 1) << kind;
    EXPECT_EQ(Owned(2)->get_Count(), 0);
    EXPECT_NE(Equipped(3), nullptr);
    // The load turns saving on but does not save. Code that expects a file after the first start
    // has to trigger a save itself, as choosing a level does below.
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "no file until the next save";
    EXPECT_TRUE(m_State->SaveEnabled);
    EXPECT_EQ(Pref(game::literals::PrefTwoWayOption), 1) << "the default preferences";
    EXPECT_TRUE(m_UI->twoWayToggleB->get_isOn()) << "the controls loaded";
    m_Levels->SetCurrentLevel(m_Levels->get_Levels()->get_Item(1));
    EXPECT_TRUE(std::filesystem::exists(SavePath())) << "choosing a level saves";
}

TEST_F(ProgressLoadTest, ASavedRecordLoadsBackWithUpgradesStarsAndOneEntryPerStage)
{
    m_State->LoadProgress();
    Owned(2)->Add(m_Shop->GetCatalog(2)->get_Item(0));
    game::InventoryItem* const gear = Owned(1)->get_Item(0);
    // Buys the second offer, the one with upgrade type 2, so that a reload returning the wrong
    // offer would be noticed.
    gear->get_BoughtUpgrades()->Add((*gear->get_Data()->get_Upgrades())[1]);
    m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->set_Stars(3);
    m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->Completions = 1;
    m_Levels->get_Levels()->get_Item(0)->set_Completed(true);
    m_State->SetCoins(1234);
    // Choosing the level comes last because it saves. The stars, the completion, the coins and the
    // upgrade set above are then all part of the record taken here for comparison.
    m_Levels->SetCurrentLevel(m_Levels->get_Levels()->get_Item(1));
    const std::string saved = UIText(m_State->LastRecord->ToString());

    // The second round catches a load that appends to what is already in memory. The item, the
    // upgrade and the completed stage must each still be counted once, and the record written
    // again must match the first character for character.
    for (int32_t run = 0; run < 2; ++run)
    {
        // Coins are zeroed in memory, so 1234 can only come back from the file. Saving is off as
        // it would be before a start, until the load turns it on again.
        m_State->SaveEnabled = false;
        m_State->Coins = 0;
        ASSERT_TRUE(m_State->LoadProgress());
        EXPECT_EQ(m_State->get_Coins(), 1234);
        EXPECT_EQ(m_Levels->get_CurrentLevel(), m_Levels->get_Levels()->get_Item(1));
        // Only level 0 was marked as completed; the next level's unlocked state follows from that.
        EXPECT_TRUE(m_Levels->get_Levels()->get_Item(1)->get_Unlocked()) << "after a completed level 0";
        EXPECT_EQ(Owned(2)->get_Count(), 1);
        ASSERT_EQ(Owned(1)->get_Item(0)->get_BoughtUpgrades()->get_Count(), 1);
        EXPECT_EQ(Owned(1)->get_Item(0)->get_BoughtUpgrades()->get_Item(0)->upgradeType, 2);
        EXPECT_EQ(m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->get_Stars(), 3);
        EXPECT_EQ(m_State->CountCompletedStages(), 1) << "reload " << run << " keeps one entry per stage";
        EXPECT_EQ(UIText(m_UI->progressBarRoot->GetComponentInChildren<DerozEngine::UI::Text>()->get_text()), "3%");
        m_State->SaveProgress();
        EXPECT_EQ(UIText(m_State->LastRecord->ToString()), saved) << "saved and loaded alike";
    }

    m_State->SaveEnabled = false;
    EXPECT_FALSE(m_State->SaveProgress()) << "no save while a load runs";
}

// A well-formed save that is wrong (a flipped bit in a key, a level index
// out of range) keeps the progress it still holds, takes defaults for the
// rest with a warning each, moves aside and lets the next save start afresh.
TEST_F(ProgressLoadTest, AWrongButWellFormedSaveKeepsWhatItHoldsAndMovesAside)
{
    m_State->LoadProgress();
    m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->set_Stars(3);
    m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->Completions = 1;
    m_Levels->get_Levels()->get_Item(0)->set_Completed(true);
    m_State->SetCoins(1234);
    m_Levels->SetCurrentLevel(m_Levels->get_Levels()->get_Item(1));
    std::string text = UIText(m_State->LastRecord->ToString());
    // Three separate kinds of damage: a key that no longer matches, so coins are missing; a
    // current level of 9 where only 0 to 2 exist; and a second entry in the star list that names
    // level 7 instead of 1. The first entry, with 3 stars for level 0, stays intact.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"coins\"", "\"coina\""},
                                   {"\"currentLevel\":1", "\"currentLevel\":9"},
                                   {"[[0,[3,0]],[1,", "[[0,[3,0]],[7,"}})
    {
        const size_t at = text.find(from);
        // Guards the test itself: if the record's layout changed and a pattern were not found, the
        // save would remain undamaged and the checks below would mean nothing.
        ASSERT_NE(at, std::string::npos) << from << " in " << text;
        text.replace(at, from.size(), to);
    }
    // Encoding runs after the edits, so the file decodes normally and only its content is wrong.
    const std::string damaged = game::framework::SaveFileFormat::Encode(text);
    std::ofstream(SavePath(), std::ios::binary | std::ios::trunc) << damaged;

    // The first pass reads the damaged file; the second reads the file saved at the end of the
    // first and must find nothing to complain about.
    for (int32_t start = 0; start < 2; ++start)
    {
        m_State->SaveEnabled = false;
        LogCapture log;
        ASSERT_TRUE(m_State->LoadProgress()) << start;
        EXPECT_TRUE(m_State->SaveEnabled) << start;
        ASSERT_NE(m_Levels->get_CurrentLevel(), nullptr) << start;
        EXPECT_EQ(m_Levels->get_CurrentLevel(), m_Levels->get_Levels()->get_Item(0)) << start;
        EXPECT_EQ(m_Levels->get_Levels()->get_Item(0)->get_Stages()->get_Item(0)->get_Stars(), 3) << start;
        EXPECT_TRUE(m_Levels->get_Levels()->get_Item(1)->get_Unlocked()) << start;
        EXPECT_EQ(Owned(1)->get_Count(), 1) << start;
        if (start == 0)
        {
            // Missing coins become 0, not the 500 of a first start: a damaged save is not treated
            // as a new game.
            EXPECT_EQ(m_State->get_Coins(), 0);
            EXPECT_EQ(CountContaining(log, "Save record: coins is missing"), 1);
            EXPECT_EQ(CountContaining(log, "Save record: currentLevel 9 is outside 0 to 2"), 1);
            EXPECT_EQ(CountContaining(log, "Save record: stage stars' level 7 is outside 0 to 2"), 1);
            EXPECT_EQ(CountContaining(log, "it is kept as " + SavePath().string() + ".corrupt-1"), 1);
            // The file set aside must equal the damaged one byte for byte, so that nothing of the
            // player's old data is lost by moving it.
            std::ifstream kept(SavePath().string() + ".corrupt-1", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
            // The next save is a fresh file of what was kept.
            m_State->SetCoins(50);
            EXPECT_TRUE(m_State->SaveProgress());
        }
        else
        {
            // 50 differs from both the old 1234 and the default 0, so it can only come from the
            // save made in the first pass. No second file is set aside.
            EXPECT_EQ(m_State->get_Coins(), 50);
            EXPECT_EQ(CountContaining(log, "Save record"), 0) << "the fresh save reads whole";
            EXPECT_FALSE(std::filesystem::exists(SavePath().string() + ".corrupt-2"));
        }
    }
}

// The menu's guide over three profiles (A is the default), each with a
// figure prefab and lines of its own.
class GuideCharacterTest : public GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        DerozEngine::PlayerPrefs::DeleteAll();
        System::ArrayOf<DerozEngine::Object*>* const profiles =
            System::ArrayOf<DerozEngine::Object*>::From(System::Array::New(DerozEngine::Object::s_Class, 3));
        const char* const names[] = {"A", "B", "C"};
        for (int32_t index = 0; index < 3; ++index)
        {
            m_Profiles[index] =
                static_cast<game::framework::GuideProfile*>(DerozEngine::ScriptableObject::CreateInstance(
                    ManagedClassGetSystemType(game::framework::GuideProfile::s_Class)));
            m_Profiles[index]->set_name(System::String::NewUtf8(names[index]));
            m_Profiles[index]->prefab = WrapperOf<DerozEngine::GameObject>(MakeRect(names[index]));
            (*profiles)[index] = m_Profiles[index];
        }
        // Only profile A gets a line. B and C have none, which the test below uses to reach the
        // fallback text.
        m_Profiles[0]->lines = System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, 1));
        (*m_Profiles[0]->lines)[0] = System::String::NewUtf8("Welcome");
        // The profiles are registered before the guide is added, since its wake collects them into
        // allGuides.
        GameResourcesStandIn::Folders()[game::literals::GuideProfilesPath] = profiles;
        m_Guide = AddGameScript<game::framework::GuideCharacter>(*MakeRect("Guide"), "Framework", "GuideCharacter");
        m_Guide->defaultProfile = m_Profiles[0];
    }
    void TearDown() override
    {
        game::framework::GuideCharacter::Instance = nullptr;
        GameUITest::TearDown();
    }
    static void SetProgress(const int32_t progress)
    {
        DerozEngine::PlayerPrefs::SetInt(System::String::NewUtf8(game::literals::PrefTutorialProgress), progress);
    }
    std::string Figure()
    {
        // Reads the last child, the one added most recently, so the name belongs to the figure of
        // the latest SetGuide call even if an older one is still attached.
        DerozEngine::Transform* const holder = m_Guide->get_transform();
        return UIText(holder->GetChild(holder->get_childCount() - 1)->get_gameObject()->get_name());
    }

    game::framework::GuideProfile* m_Profiles[3] = {};
    game::framework::GuideCharacter* m_Guide = nullptr;
};

TEST_F(GuideCharacterTest, TheUnfinishedTutorialKeepsTheDefaultGuideAndARandomPickChangesGuides)
{
    EXPECT_EQ(game::framework::GuideCharacter::Instance, m_Guide);
    ASSERT_EQ(m_Guide->allGuides->Length(), 3);
    // At progress 75 the tutorial counts as unfinished, so asking for C still gives A. At 100 the
    // same request is granted. The "(Clone)" suffix shows that an instance of the prefab is used
    // and not the prefab itself.
    SetProgress(75);
    m_Guide->SetGuide(m_Profiles[2]);
    EXPECT_EQ(m_Guide->get_Current(), m_Profiles[0]) << "the tutorial forces the default";
    EXPECT_EQ(Figure(), "A(Clone)");
    EXPECT_EQ(UIText(m_Guide->RandomLine()), "Welcome");

    SetProgress(100);
    m_Guide->SetGuide(m_Profiles[2]);
    EXPECT_EQ(m_Guide->get_Current(), m_Profiles[2]);
    // A pick keeps the current guide only when ten draws in a row hit it.
    int changes = 0;
    // Null asks for a random guide. With three guides and even draws, hitting the current one ten
    // times in a row has a chance of (1/3)^10, about 1 in 59,000, so asking for 18 changes out of
    // 20 leaves ample room.
    for (int pick = 0; pick < 20; ++pick)
    {
        game::framework::GuideProfile* const before = m_Guide->get_Current();
        m_Guide->SetGuide(nullptr);
        changes += m_Guide->get_Current() != before ? 1 : 0;
    }
    EXPECT_GE(changes, 18);
    m_Guide->SetGuide(m_Profiles[1]);
    EXPECT_EQ(UIText(m_Guide->RandomLine()), game::literals::NoLineText);

    // A single guide stays after its ten draws.
    System::ArrayOf<game::framework::GuideProfile*>* const one = System::ArrayOf<game::framework::GuideProfile*>::From(
        System::Array::New(game::framework::GuideProfile::s_Class, 1));
    (*one)[0] = m_Profiles[1];
    // With one guide each draw hits the current one, so this call only returns because the number
    // of draws is limited.
    m_Guide->allGuides = one;
    m_Guide->SetGuide(nullptr);
    EXPECT_EQ(m_Guide->get_Current(), m_Profiles[1]);
}
} // namespace

namespace
{
// The scene controller's start over the progress fixture: a save written by
// a first load, the menu opened at start.
class SceneStartTest : public ProgressLoadTest
{
protected:
    void SetUp() override
    {
        ProgressLoadTest::SetUp();
        // Asleep: its wake measures a main camera this scene does not have.
        Deroz::GameObject* const host = MakeGameObject("Scene", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*host).m_PlayOnAwake = false;
        m_Scene = AddGameScript<game::GameSceneController>(*host, "Game", "GameSceneController");
        m_Scene->sceneAudio = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*host));
        // The controller and the background never wake in this fixture, so their instances are
        // assigned by hand. The pool manager is created active and wakes normally.
        game::GameSceneController::Instance = m_Scene;
        game::BackgroundScroller::Instance = AddGameScript<game::BackgroundScroller>(
            *MakeGameObject("Background", {}, false), "Game", "BackgroundScroller");
        AddGameScript<game::framework::PoolManager>(*MakeGameObject("Pools", {}), "Framework", "PoolManager");
    }
    void TearDown() override
    {
        game::GameSceneController::Instance = nullptr;
        game::BackgroundScroller::Instance = nullptr;
        ProgressLoadTest::TearDown();
    }
    void WriteSave()
    {
        // A first load alone writes no file, so an explicit save follows. A failed ASSERT here
        // only leaves this helper and not the calling test, which would carry on.
        m_State->LoadProgress();
        m_State->SaveProgress();
        ASSERT_TRUE(std::filesystem::exists(SavePath()));
    }
    // The kind-1 item's ability button on the UI's item button image.
    game::framework::ItemAbilityButton* AddAbilityButton()
    {
        // The script is added to the native object, so the managed wrapper is followed to it
        // through its cached pointer. ReadyHint is the hudExtraRoot object, which lets a test read
        // the hint's state there; the remaining parts are borrowed from the UI.
        auto* const ability = AddGameScript<game::framework::ItemAbilityButton>(
            *static_cast<Deroz::GameObject*>(
                static_cast<Object*>(m_UI->itemButtonImage->get_gameObject()->GetCachedPtr())),
            "Framework", "ItemAbilityButton");
        ability->FillImage = m_UI->itemButtonImage;
        ability->ButtonGroup = m_UI->countdownGroup;
        ability->GlowGroup = m_UI->hintOverlayA;
        ability->CountdownLabel = m_UI->coinTextB;
        ability->ReadyHint = m_UI->hudExtraRoot->get_gameObject();
        return ability;
    }

    game::GameSceneController* m_Scene = nullptr;
};

TEST_F(SceneStartTest, TheTutorialProgressDecidesWhetherTheSaveOutlivesTheStart)
{
    // Marks a case and is never stored: for this value the key is deleted. A stored -1 would be a
    // progress, not a lost preference.
    constexpr int32_t kMissing = -1;
    const struct
    {
        int32_t progress;
        bool kept;
        int32_t progressAfter;
    } cases[] = {
        {74, false, 74},
        {76, true, 76},
        {100, true, 100},
        // Lost preferences beside a save: a finished tutorial, the save kept.
        {kMissing, true, 100},
    };
    for (const auto& c : cases)
    {
        for (int32_t start = 0; start < 2; ++start)
        {
            // The save is written again for each start, as the previous one may have deleted it.
            // Progress is set after that, because a first load also stores default preferences.
            WriteSave();
            if (c.progress == kMissing)
                DerozEngine::PlayerPrefs::DeleteKey(System::String::NewUtf8(game::literals::PrefTutorialProgress));
            else
                SetPref(game::literals::PrefTutorialProgress, c.progress);
            LogCapture log;
            m_Scene->Start();
            EXPECT_EQ(std::filesystem::exists(SavePath()), c.kept) << c.progress << " start " << start;
            EXPECT_EQ(Pref(game::literals::PrefTutorialProgress), c.progressAfter) << c.progress;
            // Compares two truths: the log entry must appear when the key was missing and must be
            // absent in the other cases.
            EXPECT_EQ(log.Text().find("tutorial counts as finished") != std::string::npos, c.progress == kMissing)
                << c.progress;
        }
    }
}

TEST_F(SceneStartTest, TheTestSwitchesResetTheProgressOrTheFinishedTutorialAlone)
{
    // The tutorial-only reset spares the preferences only when the tutorial was finished. At 100
    // the touch offset survives; at 80 the preferences are wiped as in a full reset, although
    // tutorialOnly is set.
    const struct
    {
        bool tutorialOnly;
        int32_t progress;
        bool touchOffsetKept;
    } cases[] = {{false, 100, false}, {true, 100, true}, {true, 80, false}};
    // A wiped progress hands the scene to the guided run, whose first step
    // needs the shop this scene lacks.
    game::TutorialController* const tutorial =
        AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}, false), "Game", "TutorialController");
    game::TutorialController::Instance = tutorial;
    for (const auto& c : cases)
    {
        WriteSave();
        SetPref(game::literals::PrefTutorialProgress, c.progress);
        SetPref(game::literals::PrefTouchOffset, 1);
        m_Scene->resetProgressAtStart = true;
        m_Scene->resetTutorialOnly = c.tutorialOnly;
        tutorial->running = false;
        // The guided run sets its running flag before its first step raises, so the exception is
        // swallowed and the state left behind is checked instead.
        try
        {
            m_Scene->Start();
        }
        catch (const AotExceptionWrapper&)
        {
        }
        // A wiped progress reads as -7 here and also counts as below 50, so the check covers both
        // a deleted key and a low stored value.
        EXPECT_EQ(tutorial->running, Pref(game::literals::PrefTutorialProgress) <= 49)
            << c.tutorialOnly << " " << c.progress << ": the guided run begins below 50";
        // Every case ends without the save: a reset tutorial counts as unfinished.
        EXPECT_FALSE(std::filesystem::exists(SavePath())) << c.tutorialOnly << " " << c.progress;
        EXPECT_EQ(Pref(game::literals::PrefTouchOffset), c.touchOffsetKept ? 1 : 0)
            << c.tutorialOnly << " " << c.progress << ": the preferences kept only by the tutorial's reset";
    }
    game::TutorialController::Instance = nullptr;
}

TEST_F(SceneStartTest, AMissingQualityLevelStartsAtTwoAndAForcedProgressIsStored)
{
    SetPref(game::literals::PrefTutorialProgress, 100);
    m_Scene->Start();
    EXPECT_EQ(Pref(game::literals::PrefQualityLevel), 2);
    EXPECT_EQ(m_State->get_Coins(), 500) << "the progress loaded";

    // A stored 0 is a real choice and must not be mistaken for a missing level, which would turn
    // it into 2. The forced progress of 80 replaces the stored 100.
    SetPref(game::literals::PrefQualityLevel, 0);
    m_Scene->forceTutorialProgress = true;
    m_Scene->forcedTutorialProgress = 80;
    m_Scene->Start();
    EXPECT_EQ(Pref(game::literals::PrefQualityLevel), 0);
    EXPECT_EQ(Pref(game::literals::PrefTutorialProgress), 80);
}

TEST_F(SceneStartTest, QuittingFromThePauseEndsTheRunLostAndResumesAndTheMenuEndsNothing)
{
    m_State->LoadProgress();
    m_Stage->HasStarted = true;
    // A lost run's player sinks: the body's movement and the sink prefab.
    auto* const managers =
        static_cast<Deroz::GameObject*>(static_cast<Object*>(m_State->get_gameObject()->GetCachedPtr()));
    // Disabled so that its own update moves nothing; ending a run needs the component to be
    // present.
    AddGameScript<game::PlayerMovement>(*managers, "Game", "PlayerMovement")->set_enabled(false);
    m_Weapon->sinkPrefab = WrapperOf<DerozEngine::GameObject>(MakeGameObject("Sink", {}, false));
    // The menu state comes first, as it must leave the run untouched. Both states have to resume
    // time, but only the playing one ends the run, stops the level manager and creates the sink
    // instance.
    for (const int32_t state : {game::GameSceneController::kMenuState, game::GameSceneController::kPlayingState})
    {
        m_Scene->state = state;
        m_Levels->set_Active(true);
        m_UI->Pause();
        ASSERT_TRUE(m_UI->get_IsPaused());
        m_UI->QuitRunFromPause();
        EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f) << state;
        EXPECT_FALSE(m_UI->get_IsPaused()) << state;
        const bool playing = state == game::GameSceneController::kPlayingState;
        EXPECT_EQ(m_Scene->runEnding, playing) << state;
        EXPECT_EQ(m_Levels->Active, !playing) << "a lost run stops the level manager";
        // The engine's own conversion is used and not a pointer comparison, because it also yields
        // false for an object that has been destroyed.
        EXPECT_EQ(DerozEngine::Object::op_Implicit(m_Weapon->sinkInstance), playing) << "and sinks the player";
    }
}

TEST_F(SceneStartTest, AFreshStartBeginsTheTutorialWhoseIntroWalksThePlayerInBeforeAskingForAMove)
{
    Deroz::GameObject* const managers =
        static_cast<Deroz::GameObject*>(static_cast<Object*>(m_State->get_gameObject()->GetCachedPtr()));
    game::PlayerMovement* const movement = AddGameScript<game::PlayerMovement>(*managers, "Game", "PlayerMovement");
    game::framework::PlayerCharacter* const character = m_State->get_PlayerCharacter();
    // Set to false first, so that the value found after the start must come from the tutorial.
    character->set_Passive(false);
    AddAbilityButton();
    AddGameScript<game::gameplay::FrameRateMeter>(*MakeGameObject("Meter", {}), "Gameplay", "FrameRateMeter");
    // The host stays inactive until sound, screen and world UI are wired. Activating it runs the
    // tutorial's wake, which sets the instance asserted below.
    Deroz::GameObject* const host = MakeGameObject("Tutorial", {::AudioSource::kClassID}, false);
    ComponentOf<::AudioSource>(*host).m_PlayOnAwake = false;
    game::SoundEffect* const sound = AddGameScript<game::SoundEffect>(*host, "Game", "SoundEffect");
    sound->source = WrapperOf<DerozEngine::AudioSource>(&ComponentOf<::AudioSource>(*host));
    game::TutorialController* const tutorial =
        AddGameScript<game::TutorialController>(*host, "Game", "TutorialController");
    tutorial->screen = m_UI->infoPopup;
    tutorial->worldUi = WrapperOf<DerozEngine::GameObject>(MakeGameObject("WorldUI", {}));
    host->Activate();
    ASSERT_EQ(game::TutorialController::Instance, tutorial);

    SetPref(game::literals::PrefTutorialProgress, 0);
    // Stored as 1 so that the 2 expected after the start proves that the tutorial sets the level,
    // and is not just the default for a missing key.
    SetPref(game::literals::PrefQualityLevel, 1);
    // A view narrower than the walk-in's x of -5.3.
    m_Scene->viewHalfWidth = 3.0f;
    m_Scene->viewHalfHeight = 5.0f;
    // The quality's background rebuild needs a camera this scene lacks.
    game::BackgroundScroller::Instance = nullptr;
    m_Scene->Start();
    EXPECT_TRUE(tutorial->get_Running());
    game::StageState* const first = m_Levels->get_CurrentLevel()->get_Stages()->get_Item(0);
    EXPECT_EQ(m_Levels->get_CurrentStage(), first);
    // The first stage is already selected but must not run while the intro is still talking to the
    // player.
    EXPECT_FALSE(first->get_IsRunning());
    EXPECT_TRUE(character->get_Passive()) << "hold-fire from the start";
    EXPECT_NE(Equipped(0), nullptr);
    EXPECT_NE(Equipped(1), nullptr) << "the default items";
    EXPECT_EQ(Pref(game::literals::PrefQualityLevel), 2);
    EXPECT_TRUE(tutorial->screen->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(tutorial->screen->get_alpha(), 1.0f);
    EXPECT_FALSE(tutorial->worldUi->get_activeSelf());

    StepFor(1.5);
    EXPECT_EQ(UIText(m_UI->messageText->get_text()), game::literals::tutorial::MessageOne) << "typed";
    const auto tap = [this] { m_UI->messagePanel->GetComponent<DerozEngine::UI::Button>()->get_onClick()->Invoke(); };
    tap();
    StepFor(0.3);
    EXPECT_FALSE(m_UI->messagePanel->get_gameObject()->get_activeSelf()) << "message 1 closed";
    // The managers are switched off by hand, so finding them active later shows that the intro
    // itself brings the player in.
    managers->Deactivate(0);
    StepFor(1.2);
    EXPECT_TRUE(managers->IsActive()) << "the player shown as the screen fades out";
    // About 3.2 s after the message closed the player is still walking, so movement is off and no
    // step has been set.
    StepFor(2.0);
    EXPECT_FALSE(movement->get_MovementEnabled()) << "walking in";
    EXPECT_EQ(tutorial->step, game::TutorialController::kStepNone);
    StepFor(4.5);
    EXPECT_EQ(UIText(m_UI->messageText->get_text()), game::literals::tutorial::MessageTwo);
    // The walk-in ends at the view's edge, where following keeps the player:
    // turned on, it moves nothing by itself.
    const DerozEngine::Vector3 walkedIn = WrapperOf<DerozEngine::GameObject>(managers)->get_transform()->get_position();
    // The walk aims at x = -5.3, but the view reaches only from -3 to 3, so the player stops at
    // -3. The y of -0.39 lies well within the 5 units of half height and is kept.
    EXPECT_FLOAT_EQ(walkedIn.x, -3.0f);
    EXPECT_FLOAT_EQ(walkedIn.y, -0.39f);
    // Closing the second message is what starts the movement step and gives control to the player.
    tap();
    StepFor(0.3);
    EXPECT_EQ(tutorial->step, game::TutorialController::kStepMovement) << "waiting for the move";
    EXPECT_TRUE(movement->get_MovementEnabled());
}

TEST_F(SceneStartTest, TheCutScenesEndStopsTheTutorialStoresFiftyKeepingThePreferencesAndReloadsTheScene)
{
    WriteSave();
    SetPref(game::literals::PrefTouchOffset, 1);
    game::TutorialController* const tutorial =
        AddGameScript<game::TutorialController>(*MakeGameObject("Tutorial", {}, false), "Game", "TutorialController");
    tutorial->running = true;
    SceneLoadStandIn::Install();
    // The handle differs from the build index on purpose: a request made with the handle would
    // show up as 7 instead of the expected 1.
    SceneLoadStandIn::activeHandle = 7;
    game::TutorialCutScene* const end = ManagedNew<game::TutorialCutScene>();
    end->tutorial = tutorial;
    // End is called directly, without playing the cut scene. It has to stop the tutorial, store
    // its finished progress, delete the save while sparing the preferences, and ask once for a
    // non-additive reload.
    end->End();
    EXPECT_FALSE(tutorial->get_Running()) << "purchases cost coins again";
    EXPECT_EQ(Pref(game::literals::PrefTutorialProgress), game::TutorialController::kFinishedProgress);
    EXPECT_EQ(Pref(game::literals::PrefTouchOffset), 1) << "the preferences kept";
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "the progress reset";
    EXPECT_EQ(SceneLoadStandIn::requests, 1);
    EXPECT_EQ(SceneLoadStandIn::requested, 1) << "the active scene's build index";
    EXPECT_FALSE(SceneLoadStandIn::additive);
}

TEST_F(SceneStartTest, TheAbilityButtonShowsTheKindOneItemCoolingDownForFiveSeconds)
{
    m_State->LoadProgress();
    game::framework::ItemAbilityButton* const ability = AddAbilityButton();

    // Preparing the button links it to the equipped kind-1 item and starts it cooling down at
    // once, so the ready hint, here hudExtraRoot, must be off.
    m_UI->PrepareAbilityButton();
    EXPECT_TRUE(m_UI->itemButton->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(m_UI->itemHintRoot->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_UI->hudExtraRoot->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ability->get_Item(), Equipped(1));
    EXPECT_TRUE(ability->CoolingDown);
    EXPECT_FLOAT_EQ(ability->GetCooldownSeconds(), 5.0f) << "the run's first cooldown is short";

    // The key stays in the dictionary with a null item. The button therefore has to check the
    // value, since the lookup itself succeeds.
    int32_t kind = 1;
    m_State->EquippedItems->set_Item(ManagedValueBox(ManagedClassOf<int32_t>(), &kind), nullptr);
    m_UI->PrepareAbilityButton();
    EXPECT_FALSE(m_UI->itemButton->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(m_UI->itemHintRoot->get_gameObject()->get_activeSelf()) << "no kind-1 item hides the group";
}

// The player's movement and input on the managers' object, both switched
// off: only the glides and tweens of the UI's steps move the player.
class PlayerRunTest : public SceneStartTest
{
protected:
    void SetUp() override
    {
        SceneStartTest::SetUp();
        auto* const managers = static_cast<Deroz::GameObject*>(m_State->get_gameObject()->GetCachedPtr());
        m_Movement = AddGameScript<game::PlayerMovement>(*managers, "Game", "PlayerMovement");
        m_Movement->set_enabled(false);
        // The place to which an enemy intro sends the player back, checked later as x = -5.5.
        m_Movement->startPosition = DerozEngine::Vector3(-5.5f, 0.0f, 0.0f);
        m_Input = AddGameScript<game::PlayerInput>(*managers, "Game", "PlayerInput");
        m_Input->set_enabled(false);
        // These flags are separate from the components' enabled state: the updates stay off while
        // input and movement count as allowed. Starting from true lets a test see the game switch
        // them off.
        m_Input->SetInputEnabled(true);
        m_Movement->set_MovementEnabled(true);
        m_State->LoadProgress();
    }

    game::PlayerMovement* m_Movement = nullptr;
    game::PlayerInput* m_Input = nullptr;
};

TEST_F(PlayerRunTest, FinishingFromThePauseWinsTheRunFliesTheFinishInAndResumes)
{
    SetPref(game::literals::PrefTutorialProgress, 100);
    Deroz::GameObject* const finish = MakeGameObject("Finish", {});
    m_Scene->finishPrefab = WrapperOf<DerozEngine::GameObject>(finish);
    m_Scene->state = game::GameSceneController::kPlayingState;
    m_Stage->HasStarted = true;
    m_Levels->set_Active(true);
    // Starts away from the glide's target, so that arriving there shows real movement.
    m_Movement->get_transform()->set_position(DerozEngine::Vector3(1.0f, 2.0f, 0.0f));

    m_UI->Pause();
    ASSERT_TRUE(m_UI->get_IsPaused());
    m_UI->FinishRunFromPause();
    EXPECT_EQ(DerozEngine::Time::get_timeScale(), 1.0f);
    EXPECT_FALSE(m_UI->get_IsPaused());
    EXPECT_TRUE(m_Scene->runEnding);
    EXPECT_TRUE(m_Scene->lastRunWon);
    EXPECT_TRUE(m_Levels->Active) << "only a lost run stops the level manager";
    EXPECT_FALSE(m_Movement->get_MovementEnabled());
    EXPECT_FALSE(m_Input->get_InputEnabled());
    ASSERT_NE(m_Scene->finishInstance, nullptr);
    EXPECT_NE(m_Scene->finishInstance, m_Scene->finishPrefab) << "an instance flies in, not the prefab";
    // The finish begins 2 units beyond the right edge of the view, so the player sees it fly in
    // and not appear.
    const float viewRight = m_Scene->get_ViewExtents().x;
    EXPECT_FLOAT_EQ(m_Scene->finishInstance->get_transform()->get_position().x, viewRight + 2.0f);

    // The player glides to (-2, 0) in a second, the finish to (2, -1) in
    // two; the run keeps ending until the finish object ends it.
    StepFor(2.05);
    const DerozEngine::Vector3 player = m_Movement->get_transform()->get_position();
    const DerozEngine::Vector3 arrived = m_Scene->finishInstance->get_transform()->get_position();
    EXPECT_FLOAT_EQ(player.x, -2.0f);
    EXPECT_FLOAT_EQ(player.y, 0.0f);
    EXPECT_FLOAT_EQ(arrived.x, 2.0f);
    EXPECT_FLOAT_EQ(arrived.y, -1.0f);
    EXPECT_TRUE(m_Scene->runEnding);
    DerozEngine::GameObject* const first = m_Scene->finishInstance;
    // The run is still ending, so a second finish must not create another instance. The unchanged
    // pointer proves it.
    m_UI->FinishRunFromPause();
    EXPECT_EQ(m_Scene->finishInstance, first) << "one ending at a time";
}

// The banner "EnemyIntroBanner" with its two texts, without an animator.
TEST_F(PlayerRunTest, AnEnemyIntroWithoutAnAnimatorShowsTheBannerTextsThenTheBossBar)
{
    // The intro finds the banner and its texts by name, so they are built below the UI's root
    // under those exact names.
    Deroz::GameObject* const banner = MakeRect(game::literals::EnemyIntroAnimatorName, m_Root);
    DerozEngine::UI::Text* const line =
        AddUIScript<DerozEngine::UI::Text>(*MakeRect(game::literals::EnemyIntroLineTextName, banner), "Text");
    DerozEngine::UI::Text* const name =
        AddUIScript<DerozEngine::UI::Text>(*MakeRect(game::literals::EnemyIntroNameTextName, banner), "Text");
    banner->Deactivate(0);
    // An old text is put in, so that the check for an empty line right after the call can fail if
    // nothing clears it.
    line->set_text(System::String::NewUtf8("old"));
    auto* const enemy = static_cast<game::gameplay::EnemyDefinition*>(DerozEngine::ScriptableObject::CreateInstance(
        ManagedClassGetSystemType(game::gameplay::EnemyDefinition::s_Class)));
    enemy->displayName = System::String::NewUtf8("Crusher");
    m_UI->enemyIntroGroup->get_gameObject()->SetActive(false);
    m_UI->enemyIntroGroup->set_alpha(0.0f);
    m_UI->bossHealthGroup->get_gameObject()->SetActive(false);

    // Both modes run on the same UI. Each pass moves the player away and allows movement again at
    // its start, and hides the boss bar at its end, so that the second does not inherit the first
    // one's result.
    for (const int32_t mode : {0, 1})
    {
        m_Movement->get_transform()->set_position(DerozEngine::Vector3(1.0f, 2.0f, 0.0f));
        m_Movement->set_MovementEnabled(true);
        m_UI->ShowEnemyIntro(enemy, mode);
        EXPECT_TRUE(banner->IsActive()) << mode;
        EXPECT_TRUE(m_UI->enemyIntroGroup->get_gameObject()->get_activeSelf());
        EXPECT_EQ(m_UI->enemyIntroGroup->get_alpha(), 1.0f);
        EXPECT_EQ(UIText(line->get_text()), "") << "emptied at once";
        EXPECT_FALSE(m_Movement->get_MovementEnabled()) << "the player glides back to its start";

        // The texts are empty at first and filled shortly afterwards, within 0.27 s. The boss bar
        // must still be hidden then.
        StepFor(0.27);
        EXPECT_EQ(UIText(line->get_text()), game::literals::EnemyIntroLine);
        EXPECT_EQ(UIText(name->get_text()), std::string("Crusher") + game::literals::EnemyIntroSuffix);
        EXPECT_FALSE(m_UI->bossHealthGroup->get_gameObject()->get_activeSelf());

        StepFor(2.25); // 2.52 s
        EXPECT_FALSE(banner->IsActive()) << mode;
        EXPECT_EQ(UIText(name->get_text()), "");
        EXPECT_TRUE(m_UI->bossHealthGroup->get_gameObject()->get_activeSelf()) << "the enemy's bar comes up";
        // Mode 0 lets the player follow again after its glide, mode 1 keeps
        // it at the start.
        EXPECT_EQ(m_Movement->get_MovementEnabled(), mode == 0) << mode;
        const DerozEngine::Vector3 at = m_Movement->get_transform()->get_position();
        EXPECT_FLOAT_EQ(at.x, -5.5f) << mode;
        m_UI->ShowSecondBar(false);
        StepFor(1.0);
    }

    // A destroyed enemy leaves the name empty; a banner missing from the UI
    // raises before anything shows.
    DerozEngine::Object::DestroyImmediate(enemy);
    m_UI->ShowEnemyIntro(enemy, 0);
    StepFor(0.27);
    EXPECT_EQ(UIText(line->get_text()), game::literals::EnemyIntroLine);
    EXPECT_EQ(UIText(name->get_text()), "");
    // Lets this intro run out, 0.27 + 2.5 = 2.77 s against the 2.52 s measured above, before the
    // banner that its last steps still use is destroyed.
    StepFor(2.5);
    DestroyGameObjectHierarchy(*banner);
    // Hidden again first, so that finding it inactive after the throw shows that the banner is
    // looked up before the group is turned on.
    m_UI->enemyIntroGroup->get_gameObject()->SetActive(false);
    EXPECT_THROW(m_UI->ShowEnemyIntro(nullptr, 0), AotExceptionWrapper);
    EXPECT_FALSE(m_UI->enemyIntroGroup->get_gameObject()->get_activeSelf());
}
} // namespace
