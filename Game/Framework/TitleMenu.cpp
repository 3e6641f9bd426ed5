/*
 * Start hides the panels, starts the music, repairs or creates the first preferences and then
 * fills the controls from the stored ones. The control handlers work the other way and write each
 * change back to the preferences, which are the state both sides share. Panels and prompt are
 * shown and hidden by fades on the tween runner, and a TitleMenuStep carries the group or action
 * that the callback needs. The prompt's button runs whatever action ShowPrompt was given last,
 * until ClosePrompt removes it.
 */
#include "Game/Framework/TitleMenu.h"

#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Save/SaveData.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace
{
using DerozEngine::CanvasGroup;
using DerozEngine::PlayerPrefs;

// The sound bank's numbers the title plays.
constexpr int32_t kStartSound = 0;
constexpr int32_t kPromptSound = 1;
constexpr int32_t kCloseSound = 4;
constexpr int32_t kOnSound = 5;
constexpr int32_t kOffSound = 6;
constexpr int32_t kTutorialFinished = 100;

System::String* Key(const char* const key)
{
    return System::String::NewUtf8(key);
}

int32_t Flag(const bool on)
{
    return on ? 1 : 0;
}

void PlaySound(const int32_t sound)
{
    // Without a live sound bank the menu stays silent, and the action that asked for the sound
    // carries on.
    if (DerozEngine::Object::op_Implicit(SoundBank::Instance))
        SoundBank::Instance->PlaySound(sound);
}

TweenRunner* Runner()
{
    return RequireAlive(TweenRunner::Instance);
}

// Each fade gets a step of its own, so several fades can run at once and each callback still finds
// its own group.
TitleMenuStep* StepFor(CanvasGroup* const group)
{
    TitleMenuStep* const step = ManagedNew<TitleMenuStep>();
    step->group = group;
    return step;
}

void HidePanel(CanvasGroup* const panel)
{
    // Both states matter: TogglePanel reads the inactive object as closed, and its fade-in then
    // begins from alpha 0.
    RequireAlive(panel)->set_alpha(0.0f);
    panel->get_gameObject()->SetActive(false);
}

// Fades an active panel out and an inactive one in; the game object shows at
// once and keeps showing exactly while the panel is visible.
void TogglePanel(TitleMenu* const menu, CanvasGroup* const panel)
{
    DerozEngine::GameObject* const gameObject = RequireAlive(panel)->get_gameObject();
    // Read before the object is activated below; afterwards it would look open every time and
    // could only fade out. A panel still fading in is already active, so a second press turns it
    // back towards 0.
    const float alpha = gameObject->get_activeSelf() ? 0.0f : 1.0f;
    gameObject->SetActive(true);
    Runner()->FadeCanvasGroup(panel, true, MethodAction(StepFor(panel), "KeepActiveWhenShown"),
                              TitleMenu::kFadeDuration, alpha);
    menu->ClosePrompt(false);
}
} // namespace

void TitleMenuStep::KeepActiveWhenShown()
{
    // One callback serves both directions: after a fade to 0 the object is switched off, after a
    // fade to 1 it stays on.
    RequireAlive(group)->get_gameObject()->SetActive(group->get_alpha() != 0.0f);
}

void TitleMenuStep::DeactivateGroup()
{
    RequireAlive(group)->get_gameObject()->SetActive(false);
}

void TitleMenuStep::Confirm()
{
    // A step built without an action, as for a prompt with no confirmation, does nothing here.
    if (action != nullptr)
        action->Invoke();
}

void TitleMenu::Start()
{
    // The panels are hidden first because ShowNotice, further down, may open the third one again.
    HidePanel(PanelA);
    HidePanel(PanelB);
    HidePanel(PanelC);
    RequireAlive(MusicPlayer::Instance)->PlayMusic(0);
    // A first start. Without the tutorial's key but with a save file the
    // preferences were lost: the tutorial counts as finished, so that the game
    // scene keeps the save instead of restarting the tutorial over it.
    if (!PlayerPrefs::HasKey(Key(literals::PrefTutorialProgress)))
    {
        if (SaveData::get_Instance()->Exists())
        {
            DerozEngine::Debug::LogWarning(Key(literals::MsgLostPreferences));
            PlayerPrefs::SetInt(Key(literals::PrefTutorialProgress), kTutorialFinished);
        }
        else
        {
            PlayerPrefs::SetInt(Key(literals::PrefTutorialProgress), 0);
            // Written before RefreshSettings, which puts the stored quality level on its slider.
            PlayerPrefs::SetInt(Key(literals::PrefQualityLevel), 2);
        }
    }
    RefreshSettings();
    ClosePrompt(false);
    RequireAlive(VersionText)
        ->set_text(System::String::Concat(Key(literals::VersionPrefix), DerozEngine::Application::get_version()));
    // A stored version of 31 with tutorial progress 100 brings the notice; with progress 0 it does
    // not, so a new player is not told about changes. A version key that is absent reads as 0 and
    // counts as older.
    if (PlayerPrefs::GetInt(Key(literals::PrefSettingsVersion), 0) < kSettingsVersion &&
        PlayerPrefs::GetInt(Key(literals::PrefTutorialProgress), 0) > 0)
    {
        PlayerPrefs::SetInt(Key(literals::PrefBackgroundMotion), 1);
        PlayerPrefs::SetInt(Key(literals::PrefTwoWayOption), 1);
        ShowNotice();
    }
    // Stored on every start, whether or not the notice was shown, so that it appears once for each
    // raised kSettingsVersion.
    PlayerPrefs::SetInt(Key(literals::PrefSettingsVersion), kSettingsVersion);
}

void TitleMenu::RefreshSettings()
{
    // Has to come before the reads below, several of which pass no fallback value of their own.
    SaveData::get_Instance()->WriteDefaultPreferences();
    RequireAlive(SoundSlider)->set_value(PlayerPrefs::GetFloat(Key(literals::PrefSoundVolume)));
    RequireAlive(MusicSlider)->set_value(PlayerPrefs::GetFloat(Key(literals::PrefMusicVolume)));
    RequireAlive(BackgroundMotionToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefBackgroundMotion), 1) == 1);
    RequireAlive(QualitySlider)->set_value(static_cast<float>(PlayerPrefs::GetInt(Key(literals::PrefQualityLevel))));
    RequireAlive(TouchOffsetToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefTouchOffset)) == 1);
    RequireAlive(OnOffOptionToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefOnOffOption)) == 1);
    const int32_t twoWay = PlayerPrefs::GetInt(Key(literals::PrefTwoWayOption));
    // Two toggles show one preference, so setting them can call OnTwoWayOptionChosen halfway
    // through. The flag makes that handler ignore such calls, which would otherwise overwrite the
    // stored choice. The value is read beforehand, so both toggles are set from the same number.
    Refreshing = true;
    RequireAlive(TwoWayOptionOffToggle)->set_isOn(twoWay == 0);
    RequireAlive(TwoWayOptionOnToggle)->set_isOn(twoWay == 1);
    Refreshing = false;
}

void TitleMenu::OnMusicSliderChanged()
{
    const float volume = RequireAlive(MusicSlider)->get_value();
    PlayerPrefs::SetFloat(Key(literals::PrefMusicVolume), volume);
    // The music volume is applied to the playing source at once as well as stored; the sound
    // volume's handler only stores its value.
    RequireAlive(MenuMusicSource)->set_volume(volume);
}

void TitleMenu::OnSoundSliderChanged()
{
    PlayerPrefs::SetFloat(Key(literals::PrefSoundVolume), RequireAlive(SoundSlider)->get_value());
}

void TitleMenu::OnQualitySliderChanged()
{
    // The cast drops the fraction, so a slider value of 1.9 is stored as 1.
    PlayerPrefs::SetInt(Key(literals::PrefQualityLevel),
                        static_cast<int32_t>(RequireAlive(QualitySlider)->get_value()));
}

void TitleMenu::OnBackgroundMotionToggled()
{
    PlayerPrefs::SetInt(Key(literals::PrefBackgroundMotion), Flag(RequireAlive(BackgroundMotionToggle)->get_isOn()));
}

void TitleMenu::OnTouchOffsetToggled(const bool fromUser)
{
    const bool on = RequireAlive(TouchOffsetToggle)->get_isOn();
    // The sound depends on fromUser but the store does not: a call with false still writes the
    // preference, silently.
    if (fromUser)
        PlaySound(on ? kOnSound : kOffSound);
    PlayerPrefs::SetInt(Key(literals::PrefTouchOffset), Flag(on));
}

void TitleMenu::OnOnOffOptionToggled(const bool fromUser)
{
    const bool on = RequireAlive(OnOffOptionToggle)->get_isOn();
    if (fromUser)
        PlaySound(on ? kOnSound : kOffSound);
    PlayerPrefs::SetInt(Key(literals::PrefOnOffOption), Flag(on));
}

void TitleMenu::OnTwoWayOptionChosen(const int32_t value)
{
    // The clamp keeps the stored value to the two that RefreshSettings knows: 5 becomes 1 and -3
    // becomes 0.
    if (!Refreshing)
        PlayerPrefs::SetInt(Key(literals::PrefTwoWayOption), DerozEngine::Mathf::Clamp(value, 0, 1));
}

void TitleMenu::TogglePanelA()
{
    TogglePanel(this, PanelA);
}

void TitleMenu::TogglePanelB()
{
    TogglePanel(this, PanelB);
}

void TitleMenu::TogglePanelC()
{
    TogglePanel(this, PanelC);
}

void TitleMenu::ShowNotice()
{
    // Shown at full alpha without a fade. The object is then active, so TogglePanelC would close
    // the notice rather than open it.
    RequireAlive(PanelC)->set_alpha(1.0f);
    PanelC->get_gameObject()->SetActive(true);
}

void TitleMenu::CloseNotice()
{
    // This fade has only one direction, so its callback can deactivate the object without looking
    // at the alpha.
    Runner()->FadeCanvasGroup(RequireAlive(PanelC), true, MethodAction(StepFor(PanelC), "DeactivateGroup"),
                              kFadeDuration, 0.0f);
}

void TitleMenu::ShowPrompt(System::String* const text, System::Action<>* const onConfirm)
{
    RequireAlive(PromptText)->set_text(text);
    // The object must be active for the fade-in to be seen; it stays active afterwards, so the
    // fade needs no callback.
    RequireAlive(PromptGroup)->get_gameObject()->SetActive(true);
    Runner()->FadeCanvasGroup(PromptGroup, true, nullptr, kFadeDuration, 1.0f);
    DerozEngine::UI::Button::ButtonClickedEvent* const click = RequireAlive(PromptButton)->get_onClick();
    // Clears the previous confirmation first; otherwise a prompt shown twice would run both
    // actions on one click.
    click->RemoveAllListeners();
    TitleMenuStep* const step = ManagedNew<TitleMenuStep>();
    step->action = onConfirm;
    click->AddListener(MethodEventAction(step, "Confirm"));
}

void TitleMenu::ClosePrompt(const bool playSound)
{
    if (playSound)
        PlaySound(kCloseSound);
    // Also called when no prompt is open, from Start and from each panel toggle; the group then
    // simply ends at alpha 0 and inactive.
    Runner()->FadeCanvasGroup(RequireAlive(PromptGroup), true, MethodAction(StepFor(PromptGroup), "DeactivateGroup"),
                              kFadeDuration, 0.0f);
    // Done at once rather than when the fade ends, so a click on the fading button confirms
    // nothing.
    RequireAlive(PromptButton)->get_onClick()->RemoveAllListeners();
}

void TitleMenu::AskResetProgress()
{
    PlaySound(kPromptSound);
    // Nothing is erased yet: ResetProgress runs only when the prompt's button is clicked.
    ShowPrompt(Key(literals::ResetPromptText), MethodAction(this, "ResetProgress"));
}

void TitleMenu::ResetProgress()
{
    // Everything goes first, including the tutorial and settings version keys, so that what
    // ResetPreferences writes afterwards survives. The controls are refilled last, from those new
    // values.
    PlayerPrefs::DeleteAll();
    SaveData* const save = SaveData::get_Instance();
    save->DeleteFile();
    save->ResetPreferences();
    RefreshSettings();
    ClosePrompt(true);
}

void TitleMenu::StartGame()
{
    PlaySound(kStartSound);
    // The delay leaves the start sound a second before the scene changes.
    Runner()->DelayedCall(MethodAction(this, "LoadLoadingScene"), nullptr, kStartDelay);
}

void TitleMenu::LoadLoadingScene()
{
    // Single mode replaces the loaded scenes, this menu's among them.
    DerozEngine::SceneManagement::SceneManager::LoadScene(kLoadingSceneIndex,
                                                          DerozEngine::SceneManagement::LoadSceneMode::Single);
}

void TitleMenu::QuitGame()
{
    DerozEngine::Application::Quit();
}

void TitleMenu::RegisterMembers()
{
    ManagedClassBuilder members(TitleMenu::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, TitleMenu, PanelA, PanelB, PanelC, MusicSlider, SoundSlider, BackgroundMotionToggle,
                 QualitySlider, TouchOffsetToggle, OnOffOptionToggle, TwoWayOptionOnToggle, TwoWayOptionOffToggle,
                 PromptGroup, PromptButton, PromptText, MenuMusicSource, VersionText);
    // Only a guard during RefreshSettings, so it is kept out of the serialized scene data.
    members.Field(DEROZ_FIELD(TitleMenu, Refreshing), kFieldAttributePublic | kFieldAttributeNotSerialized);
    DEROZ_METHODS(members, TitleMenu, Start, RefreshSettings, OnMusicSliderChanged, OnSoundSliderChanged,
                  OnQualitySliderChanged, OnBackgroundMotionToggled, OnTouchOffsetToggled, OnOnOffOptionToggled,
                  OnTwoWayOptionChosen, TogglePanelA, TogglePanelB, TogglePanelC, ShowNotice, CloseNotice, ShowPrompt,
                  ClosePrompt, AskResetProgress, ResetProgress, StartGame, LoadLoadingScene, QuitGame);
}

void TitleMenuStep::RegisterMembers()
{
    ManagedClassBuilder members(TitleMenuStep::s_Class);
    DEROZ_FIELDS(members, TitleMenuStep, group, action);
    // These methods are named as strings where the fades and the prompt's button are set up, so
    // the names must match.
    DEROZ_METHODS(members, TitleMenuStep, KeepActiveWhenShown, DeactivateGroup, Confirm);
}
} // namespace game::framework
