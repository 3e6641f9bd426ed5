// The title menu in a scene: its controls bound to its handlers as the title
// scene binds them, the music player, a sound bank, the tween runner and the
// scene loads.

#include <string>

#include "DataFolderStandIn.h"
#include "Game/Framework/TitleMenu.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "SceneLoadStandIn.h"
#include "Support/LogCapture.h"

namespace
{
using DerozEngine::PlayerPrefs;
using DerozEngine::Events::ListenerArgumentMode;
using game::framework::TitleMenu;

System::String* TitleText(const char* text)
{
    return System::String::NewUtf8(text);
}

// The default of -7 is a value that no test stores, so an absent key cannot pass for a stored 0 or
// 1.
int32_t TitlePref(const char* key, const int32_t missing = -7)
{
    return PlayerPrefs::GetInt(TitleText(key), missing);
}

std::string TitleUtf8(System::String* text)
{
    // The buffer starts zeroed, so a null string comes back as empty text instead of being
    // converted.
    char buffer[256] = {};
    if (text != nullptr)
        ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The persistent call a title scene stores on a control's event.
void BindInScene(DerozEngine::Events::ScriptEventBase* const event, DerozEngine::Object* const target,
                 const char* const method, const ListenerArgumentMode mode, const int32_t intArgument = 0,
                 const bool boolArgument = false)
{
    DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
    listener->m_Instance = target;
    // The handler is stored by name, so renaming a TitleMenu handler means changing the text in
    // these bindings too.
    listener->m_MethodName = TitleText(method);
    listener->m_Mode = mode;
    // Both arguments are always written; the mode decides which of them, if any, reaches the
    // handler.
    listener->m_Arguments->m_IntArgument = intArgument;
    listener->m_Arguments->m_BoolArgument = boolArgument;
    event->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
    // This is the callback an event gets after loading. It runs after the record is added, so that
    // the event takes up the new listener.
    event->OnAfterDeserialize();
}

class TitleMenuTest : public GameSceneTest
{
protected:
    // Scene loads, the data folder and the preferences are put under the test's control before any
    // game script is created. The title object stays inactive to the end, so each test can store
    // its preferences before the menu wakes.
    void SetUp() override
    {
        GameSceneTest::SetUp();
        SceneLoadStandIn::Install();
        DataFolderStandIn::Install();
        PlayerPrefs::DeleteAll();
        // The pointer is static; clearing it leaves the place free for the runner created on the
        // next line.
        game::framework::TweenRunner::Instance = nullptr;
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");

        m_Clip = WrapperOf<DerozEngine::AudioClip>(MakeToneClip());
        // Created inactive so that the track is assigned before the player wakes; Activate follows
        // once the object is complete.
        Deroz::GameObject* const music = MakeGameObject("Music", {::AudioSource::kClassID}, false);
        // Without playing on its own, the source can only be heard if the game code starts it,
        // which the first test checks.
        ComponentOf<::AudioSource>(*music).m_PlayOnAwake = false;
        m_Music = AddGameScript<game::MusicPlayer>(*music, "Game", "MusicPlayer");
        m_Music->track0 = m_Clip;
        m_MusicSource = &ComponentOf<::AudioSource>(*music);
        music->Activate();

        Deroz::GameObject* const bank = MakeGameObject("Bank", {::AudioSource::kClassID}, false);
        ComponentOf<::AudioSource>(*bank).m_PlayOnAwake = false;
        m_BankSource = &ComponentOf<::AudioSource>(*bank);
        m_Bank = AddGameScript<game::SoundBank>(*bank, "Game", "SoundBank");
        bank->Activate();

        m_MenuObject = MakeGameObject("Title", {}, false);
        m_Menu = AddGameScript<TitleMenu>(*m_MenuObject, "Framework", "TitleMenu");
        m_Menu->PanelA = Group("PanelA");
        m_Menu->PanelB = Group("PanelB");
        m_Menu->PanelC = Group("PanelC");
        m_Menu->PromptGroup = Group("Prompt");
        m_Menu->MusicSlider = AddUIControl<DerozEngine::UI::Slider>("Music", "Slider");
        m_Menu->SoundSlider = AddUIControl<DerozEngine::UI::Slider>("Sound", "Slider");
        m_Menu->QualitySlider = AddUIControl<DerozEngine::UI::Slider>("Quality", "Slider");
        // A slider's range ends at 1 by default, which would clamp the quality level 2 that the
        // menu shows at first start.
        m_Menu->QualitySlider->set_maxValue(2.0f);
        m_Menu->BackgroundMotionToggle = AddUIControl<DerozEngine::UI::Toggle>("Motion", "Toggle");
        m_Menu->TouchOffsetToggle = AddUIControl<DerozEngine::UI::Toggle>("Touch", "Toggle");
        m_Menu->OnOffOptionToggle = AddUIControl<DerozEngine::UI::Toggle>("Warnings", "Toggle");
        m_Menu->TwoWayOptionOnToggle = AddUIControl<DerozEngine::UI::Toggle>("TwoWayOn", "Toggle");
        m_Menu->TwoWayOptionOffToggle = AddUIControl<DerozEngine::UI::Toggle>("TwoWayOff", "Toggle");
        m_Menu->PromptButton = AddUIControl<DerozEngine::UI::Button>("Confirm", "Button");
        m_Menu->PromptText = AddUIControl<DerozEngine::UI::Text>("PromptText", "Text");
        m_Menu->VersionText = AddUIControl<DerozEngine::UI::Text>("Version", "Text");
        m_Menu->MenuMusicSource = WrapperOf<DerozEngine::AudioSource>(m_MusicSource);

        using Mode = ListenerArgumentMode;
        BindInScene(m_Menu->MusicSlider->get_onValueChanged(), m_Menu, "OnMusicSliderChanged", Mode::NoArguments);
        BindInScene(m_Menu->SoundSlider->get_onValueChanged(), m_Menu, "OnSoundSliderChanged", Mode::NoArguments);
        BindInScene(m_Menu->QualitySlider->get_onValueChanged(), m_Menu, "OnQualitySliderChanged", Mode::NoArguments);
        BindInScene(m_Menu->BackgroundMotionToggle->onValueChanged, m_Menu, "OnBackgroundMotionToggled",
                    Mode::NoArguments);
        // The event passes a fixed true, whatever the toggle's new value is. The handler takes it
        // as a sign that the user made the change and plays a sound, while a call with false stays
        // silent.
        BindInScene(m_Menu->TouchOffsetToggle->onValueChanged, m_Menu, "OnTouchOffsetToggled", Mode::BoolArgument, 0,
                    true);
        BindInScene(m_Menu->OnOffOptionToggle->onValueChanged, m_Menu, "OnOnOffOptionToggled", Mode::BoolArgument, 0,
                    true);
        // Both toggles of this option share one handler and differ only in their fixed number: 1
        // for the on toggle, 0 for the off toggle.
        BindInScene(m_Menu->TwoWayOptionOnToggle->onValueChanged, m_Menu, "OnTwoWayOptionChosen", Mode::IntArgument, 1);
        BindInScene(m_Menu->TwoWayOptionOffToggle->onValueChanged, m_Menu, "OnTwoWayOptionChosen", Mode::IntArgument,
                    0);
    }

    // Preferences and static instances outlive a test, so they are cleared here, the instances
    // before the objects they point to are destroyed.
    void TearDown() override
    {
        PlayerPrefs::DeleteAll();
        DataFolderStandIn::Remove();
        game::MusicPlayer::Instance = nullptr;
        game::SoundBank::Instance = nullptr;
        game::framework::TweenRunner::Instance = nullptr;
        DestroyRootHierarchies();
        GameSceneTest::TearDown();
    }

    static DerozEngine::CanvasGroup* Group(const char* name)
    {
        Deroz::GameObject* const panel = MakeRect(name);
        // The canvas group is added to the native object, and the menu's field then gets the
        // managed wrapper of that component.
        FakeAddComponent(*panel, ::UI::CanvasGroup::kClassID);
        return WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*panel));
    }

    // Wakes and starts the menu.
    void StartMenu()
    {
        // Preferences and save files that the menu should find at its start have to be written
        // before this call.
        m_MenuObject->Activate();
        Step();
    }

    // The bank holds a clip only in the slot of the sound; the one-shots it
    // has played so far.
    void ListenForSound(const int32_t sound)
    {
        // The loop variable is a reference to the pointer, so the assignment empties the bank's
        // own slot. With the other slots empty, the one-shot count rises only when the chosen
        // sound is asked for.
        for (DerozEngine::AudioClip*& clip : m_Bank->clips)
            clip = nullptr;
        m_Bank->clips[game::SoundBank::SlotOf(sound)] = m_Clip;
    }
    // The count is a running total that ListenForSound does not reset, so tests take it before an
    // action and compare afterwards.
    int32_t OneShots() const { return m_BankSource->GetOneShotCount(); }

    // One clip serves as the title track and as the bank's sound; the two are told apart by the
    // source that plays them.
    DerozEngine::AudioClip* m_Clip = nullptr;
    game::MusicPlayer* m_Music = nullptr;
    ::AudioSource* m_MusicSource = nullptr;
    game::SoundBank* m_Bank = nullptr;
    ::AudioSource* m_BankSource = nullptr;
    Deroz::GameObject* m_MenuObject = nullptr;
    TitleMenu* m_Menu = nullptr;
};

TEST_F(TitleMenuTest, AFirstStartWritesTheDefaultsShowsNoNoticeAndPlaysTheTitleMusicAtTheStoredVolume)
{
    StartMenu();
    // The preferences were empty before the start, so the values checked here are defaults that
    // the menu wrote itself.
    EXPECT_EQ(TitlePref(game::literals::PrefSettingsVersion), 32);
    EXPECT_EQ(TitlePref(game::literals::PrefTutorialProgress), 0);
    EXPECT_EQ(TitlePref(game::literals::PrefQualityLevel), 2);
    EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), 1);
    // PanelC holds the update notice. It stays closed because there is no tutorial progress yet,
    // even though no settings version was stored either.
    EXPECT_FALSE(m_Menu->PanelC->get_gameObject()->get_activeSelf()) << "no notice on a first start";
    EXPECT_FLOAT_EQ(m_Menu->PanelC->get_alpha(), 0.0f);
    EXPECT_FALSE(m_Menu->PanelA->get_gameObject()->get_activeSelf());

    // The controls show the defaults; the music follows its slider at once.
    EXPECT_FLOAT_EQ(m_Menu->MusicSlider->get_value(), 1.0f);
    EXPECT_FLOAT_EQ(m_Menu->QualitySlider->get_value(), 2.0f);
    EXPECT_TRUE(m_Menu->BackgroundMotionToggle->get_isOn());
    EXPECT_TRUE(m_Menu->TwoWayOptionOnToggle->get_isOn());
    EXPECT_FALSE(m_Menu->TwoWayOptionOffToggle->get_isOn());
    EXPECT_TRUE(m_MusicSource->IsPlaying());
    // The volume already equals the slider's value after the first frame, without a change by the
    // user.
    EXPECT_FLOAT_EQ(m_MusicSource->GetVolume(), 1.0f);
    EXPECT_EQ(TitleUtf8(m_Menu->VersionText->get_text()),
              std::string(game::literals::VersionPrefix) + TitleUtf8(DerozEngine::Application::get_version()));
}

TEST_F(TitleMenuTest, AnOlderVersionWithProgressShowsTheNoticeAndForcesBothOptionsWhileTheTogglesShowTheOldValues)
{
    // Stored version 31 is below the current 32 and the progress is above zero, which together
    // bring up the notice. Both options are stored as 0 so that forcing them to 1 can be seen.
    PlayerPrefs::SetInt(TitleText(game::literals::PrefSettingsVersion), 31);
    PlayerPrefs::SetInt(TitleText(game::literals::PrefTutorialProgress), 50);
    PlayerPrefs::SetInt(TitleText(game::literals::PrefBackgroundMotion), 0);
    PlayerPrefs::SetInt(TitleText(game::literals::PrefTwoWayOption), 0);
    StartMenu();
    EXPECT_TRUE(m_Menu->PanelC->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(m_Menu->PanelC->get_alpha(), 1.0f);
    EXPECT_EQ(TitlePref(game::literals::PrefBackgroundMotion), 1);
    EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), 1);
    EXPECT_EQ(TitlePref(game::literals::PrefSettingsVersion), 32);
    // The preferences already hold 1 while the toggles still show the 0 found at the start, so at
    // this point the controls and the stored values differ on purpose.
    EXPECT_FALSE(m_Menu->BackgroundMotionToggle->get_isOn());
    EXPECT_TRUE(m_Menu->TwoWayOptionOffToggle->get_isOn());
    EXPECT_FALSE(m_Menu->TwoWayOptionOnToggle->get_isOn());

    // Closed, the notice fades out and goes.
    m_Menu->CloseNotice();
    // Long enough for the fade; the panel is switched off only when the fade has ended.
    StepFor(0.3);
    EXPECT_FALSE(m_Menu->PanelC->get_gameObject()->get_activeSelf());
}

// The missing tutorial key with a save file means lost preferences: the
// tutorial counts as finished, so the game scene keeps the save; with no
// settings version stored the update notice follows.
TEST_F(TitleMenuTest, WithoutTheTutorialKeyButWithASaveTheTutorialCountsAsFinished)
{
    game::framework::JsonValue* const root = game::framework::JsonValue::New();
    // An empty object is enough, because the menu's decision rests on the save existing and not on
    // its content.
    root->ParseInto(TitleText("{}"));
    game::framework::SaveData::get_Instance()->Write(root);
    ASSERT_TRUE(game::framework::SaveData::get_Instance()->Exists());
    // This stored 1 differs from the default of 2, so finding it unchanged later shows that the
    // start did not write defaults over existing keys.
    PlayerPrefs::SetInt(TitleText(game::literals::PrefQualityLevel), 1);
    // The capture has to exist before the menu starts, since the message is logged during the
    // start.
    LogCapture log;
    StartMenu();
    EXPECT_EQ(TitlePref(game::literals::PrefTutorialProgress), 100);
    EXPECT_EQ(TitlePref(game::literals::PrefQualityLevel), 1);
    EXPECT_NE(log.Text().find(game::literals::MsgLostPreferences), std::string::npos) << log.Text();
    EXPECT_TRUE(game::framework::SaveData::get_Instance()->Exists());
    // With the progress now at 100 and no version stored, the menu takes the player for a
    // returning one and shows the notice, unlike on a first start.
    EXPECT_TRUE(m_Menu->PanelC->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TitlePref(game::literals::PrefSettingsVersion), 32);
}

TEST_F(TitleMenuTest, TheControlsWriteTheirPreferencesAndRefreshingLeavesTheTwoWayOptionAlone)
{
    StartMenu();
    struct Case
    {
        int32_t chosen;
        int32_t stored;
    };
    // The handler stores only 0 or 1: 5 becomes 1, -3 becomes 0, and 1 stays as it is.
    for (const Case each : {Case{5, 1}, Case{-3, 0}, Case{1, 1}})
    {
        m_Menu->OnTwoWayOptionChosen(each.chosen);
        EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), each.stored) << each.chosen;
    }
    // A user's pick of the off toggle stores 0; a refresh over a stored 1
    // turns the toggles back without storing anything.
    // (The scene's toggle group turns the other toggle off first.)
    m_Menu->TwoWayOptionOnToggle->set_isOn(false);
    // The order matters: a toggle's event fires when it turns off as well, with the same fixed
    // number. Turning the off toggle on last makes its 0 the final choice.
    m_Menu->TwoWayOptionOffToggle->set_isOn(true);
    EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), 0);
    // Written past the menu, so the toggles are out of date until RefreshSettings reads the value.
    PlayerPrefs::SetInt(TitleText(game::literals::PrefTwoWayOption), 1);
    m_Menu->RefreshSettings();
    EXPECT_TRUE(m_Menu->TwoWayOptionOnToggle->get_isOn());
    EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), 1);
    // The toggle's event still fires while this flag is up, but the handler ignores it; otherwise
    // the off toggle would store its 0 here.
    m_Menu->Refreshing = true;
    m_Menu->TwoWayOptionOffToggle->set_isOn(true);
    EXPECT_EQ(TitlePref(game::literals::PrefTwoWayOption), 1) << "ignored while refreshing";
    m_Menu->Refreshing = false;

    m_Menu->QualitySlider->set_value(1.9f);
    // The slider's value is cut, not rounded: 1.9 stores 1, where rounding would give 2.
    EXPECT_EQ(TitlePref(game::literals::PrefQualityLevel), 1);
    m_Menu->MusicSlider->set_value(0.25f);
    // The fallback of -1 lies outside the slider's range, so an unwritten key would fail the
    // check.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(TitleText(game::literals::PrefMusicVolume), -1.0f), 0.25f);
    // No frame passes between the slider's change and this check, so the volume is set within the
    // handler itself.
    EXPECT_FLOAT_EQ(m_MusicSource->GetVolume(), 0.25f);
    m_Menu->SoundSlider->set_value(0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(TitleText(game::literals::PrefSoundVolume), -1.0f), 0.5f);
    m_Menu->BackgroundMotionToggle->set_isOn(false);
    EXPECT_EQ(TitlePref(game::literals::PrefBackgroundMotion), 0);

    // A user's toggle plays 5 when it turns on and 6 when it turns off.
    ListenForSound(5);
    const int32_t before = OneShots();
    m_Menu->TouchOffsetToggle->set_isOn(true);
    EXPECT_EQ(TitlePref(game::literals::PrefTouchOffset), 1);
    EXPECT_EQ(OneShots(), before + 1);
    m_Menu->OnOffOptionToggle->set_isOn(false);
    EXPECT_EQ(TitlePref(game::literals::PrefOnOffOption), 0);
    // Turning off asks for sound 6, whose slot is empty, so nothing is added to the count.
    EXPECT_EQ(OneShots(), before + 1) << "sound 6, not 5";
    // The touch toggle is still on, so a call made for the user would play sound 5 and raise the
    // count.
    m_Menu->OnTouchOffsetToggled(false);
    EXPECT_EQ(OneShots(), before + 1) << "not from the user: silent";
}

TEST_F(TitleMenuTest, PanelsToggleWithAFadeAndStayActiveExactlyWhileShown)
{
    StartMenu();
    DerozEngine::GameObject* const panel = m_Menu->PanelA->get_gameObject();
    m_Menu->TogglePanelA();
    // The object has to be active before the fade begins, or the rising alpha would not be seen.
    EXPECT_TRUE(panel->get_activeSelf()) << "active at once";
    StepFor(0.3);
    EXPECT_FLOAT_EQ(m_Menu->PanelA->get_alpha(), 1.0f);
    EXPECT_TRUE(panel->get_activeSelf());
    m_Menu->TogglePanelA();
    // On closing, the order is reversed: the panel stays active while it fades and is switched off
    // at alpha 0.
    EXPECT_TRUE(panel->get_activeSelf());
    StepFor(0.3);
    EXPECT_FLOAT_EQ(m_Menu->PanelA->get_alpha(), 0.0f);
    EXPECT_FALSE(panel->get_activeSelf());
}

TEST_F(TitleMenuTest, ThePromptKeepsOneConfirmationAndTheResetErasesPreferencesAndSave)
{
    StartMenu();
    PlayerPrefs::SetInt(TitleText(game::literals::PrefTutorialProgress), 80);
    PlayerPrefs::SetFloat(TitleText(game::literals::PrefMusicVolume), 0.3f);
    // The refresh brings the slider to 0.3, so its return to 1 after the reset is a real change.
    m_Menu->RefreshSettings();
    game::framework::JsonValue* const root = game::framework::JsonValue::New();
    root->ParseInto(TitleText("{}"));
    game::framework::SaveData::get_Instance()->Write(root);
    // The start's closing fade is over (a busy group takes no second fade).
    StepFor(0.3);

    // Asked twice, the prompt holds one confirmation.
    m_Menu->AskResetProgress();
    // If each request added its own confirmation, the single click further down would reset twice
    // and play sound 4 twice.
    m_Menu->AskResetProgress();
    EXPECT_TRUE(m_Menu->PromptGroup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TitleUtf8(m_Menu->PromptText->get_text()), game::literals::ResetPromptText);
    StepFor(0.3);
    EXPECT_FLOAT_EQ(m_Menu->PromptGroup->get_alpha(), 1.0f);
    ListenForSound(4);
    const int32_t before = OneShots();
    m_Menu->PromptButton->get_onClick()->Invoke();
    EXPECT_EQ(OneShots(), before + 1) << "one reset closing with sound 4";
    EXPECT_FALSE(game::framework::SaveData::get_Instance()->Exists());
    // The result is 0 and not the -7 of an absent key, so the reset erases the preferences and
    // then writes the defaults again.
    EXPECT_EQ(TitlePref(game::literals::PrefTutorialProgress), 0);
    EXPECT_FLOAT_EQ(m_Menu->MusicSlider->get_value(), 1.0f) << "the controls show the defaults again";
    StepFor(0.3);
    EXPECT_FALSE(m_Menu->PromptGroup->get_gameObject()->get_activeSelf());

    // Closed, the button confirms nothing more.
    m_Menu->PromptButton->get_onClick()->Invoke();
    // Invoke calls the event directly and works even though the prompt is hidden. An unchanged
    // count therefore means that the confirmation itself was removed.
    EXPECT_EQ(OneShots(), before + 1);
}

TEST_F(TitleMenuTest, StartPlaysSoundZeroAndLoadsTheLoadingSceneASecondLater)
{
    StartMenu();
    ListenForSound(0);
    const int32_t before = OneShots();
    m_Menu->StartGame();
    EXPECT_EQ(OneShots(), before + 1);
    StepFor(0.9);
    // The sound plays at once but the load waits: there is no request at 0.9 s and exactly one at
    // 1.1 s.
    EXPECT_EQ(SceneLoadStandIn::requests, 0);
    StepFor(0.2);
    // The test stops here without a request, because the scene number and the mode checked next
    // mean something only once a load was asked for.
    ASSERT_EQ(SceneLoadStandIn::requests, 1);
    EXPECT_EQ(SceneLoadStandIn::requested, 2);
    // The load is not additive, so the requested scene replaces the title scene.
    EXPECT_FALSE(SceneLoadStandIn::additive);
}
} // namespace
