#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class... T>
class Action;
} // namespace System

namespace DerozEngine
{
class AudioSource;
class CanvasGroup;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Button;
class Slider;
class Text;
class Toggle;
} // namespace DerozEngine::UI

namespace game::framework
{
// The title scene's component: the title music, three overlay panels (the
// third doubles as the notice after an update), the settings controls kept
// in step with the stored preferences, a confirmation prompt, the start of
// the game and quitting. The controls' handlers are bound in the scene.
class TitleMenu final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The settings version this build stores; older ones with progress see
    // the notice.
    static constexpr int32_t kSettingsVersion = 32;
    static constexpr float kFadeDuration = 0.15f;
    static constexpr float kStartDelay = 1.0f;
    static constexpr int32_t kLoadingSceneIndex = 2;

    void Start();
    // The defaults of every preference, then the controls from them; the
    // two-way toggles with Refreshing set.
    void RefreshSettings();

    void OnMusicSliderChanged();
    void OnSoundSliderChanged();
    void OnQualitySliderChanged();
    void OnBackgroundMotionToggled();
    // With fromUser the sound bank plays 5 (now on) or 6 (now off).
    void OnTouchOffsetToggled(bool fromUser);
    void OnOnOffOptionToggled(bool fromUser);
    // clamp01(value), unless Refreshing.
    void OnTwoWayOptionChosen(int32_t value);

    void TogglePanelA();
    void TogglePanelB();
    void TogglePanelC();
    void ShowNotice();
    void CloseNotice();
    // The prompt's button then calls onConfirm alone.
    void ShowPrompt(System::String* text, System::Action<>* onConfirm);
    void ClosePrompt(bool playSound);
    void AskResetProgress();
    // Preferences and save file erased, the defaults written, the controls
    // refilled, the prompt closed.
    void ResetProgress();
    // Sound 0, then the loading scene after kStartDelay.
    void StartGame();
    void LoadLoadingScene();
    void QuitGame();

    DerozEngine::CanvasGroup* PanelA;
    DerozEngine::CanvasGroup* PanelB;
    DerozEngine::CanvasGroup* PanelC;
    DerozEngine::UI::Slider* MusicSlider;
    DerozEngine::UI::Slider* SoundSlider;
    DerozEngine::UI::Toggle* BackgroundMotionToggle;
    DerozEngine::UI::Slider* QualitySlider;
    DerozEngine::UI::Toggle* TouchOffsetToggle;
    DerozEngine::UI::Toggle* OnOffOptionToggle;
    DerozEngine::UI::Toggle* TwoWayOptionOnToggle;
    DerozEngine::UI::Toggle* TwoWayOptionOffToggle;
    DerozEngine::CanvasGroup* PromptGroup;
    DerozEngine::UI::Button* PromptButton;
    DerozEngine::UI::Text* PromptText;
    DerozEngine::AudioSource* MenuMusicSource;
    DerozEngine::UI::Text* VersionText;
    bool Refreshing;
};

// The title menu's steps run when a fade ends, and the prompt's confirmation.
class TitleMenuStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The group's game object stays active exactly when its alpha is not 0.
    void KeepActiveWhenShown();
    void DeactivateGroup();
    void Confirm();

    DerozEngine::CanvasGroup* group;
    System::Action<>* action;
};
} // namespace game::framework
