/*
 * Drives the UI's bars, coin labels and overlay query. A bar change takes two stages:
 * SetBarDelayed ends the running tween and schedules a BarValueStep, whose Run later starts the
 * new tween on the same slider. Labels are written at once, without a tween.
 */
#include "Game/Shared/GameUI.h"

#include <string>

#include "Game/Shared/GameActions.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/CanvasGroup.h"
#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/Mathf.h"
#include "Managed/UI/Slider.h"
#include "Managed/UI/Text.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace game::framework
{
namespace
{
// Durations are in seconds, as is the delay between ending the old tween and starting the new one.
constexpr float kBarStepDelay = 0.01f;
constexpr float kMainBarDuration = 3.0f;
constexpr float kBossBarDuration = 0.5f;

// Ends the bar's running tween, then tweens it to the value after a short
// delay (the runner refuses a second tween on a busy target).
void SetBarDelayed(DerozEngine::UI::Slider* const slider, const float value, const float duration)
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    runner->EndTween(slider, nullptr);
    // The slider, target and duration travel in a managed object because they must outlive this
    // call; Run reads them when the delay is over.
    BarValueStep* const step = ManagedNew<BarValueStep>();
    step->slider = slider;
    step->value = value;
    step->duration = duration;
    runner->DelayedCall(MethodAction(step, "Run"), nullptr, kBarStepDelay);
}
} // namespace

void GameUI::Construct()
{
    warningSoundsOn = true;
    pauseAllowed = true;
}

bool GameUI::IsOverlayPanelActive()
{
    // Reads the object's own active flag, which does not reflect whether a parent is inactive.
    return RequireAlive(menuRoot)->get_gameObject()->get_activeSelf();
}

void GameUI::SetMainBarDelayed(const float value)
{
    SetBarDelayed(RequireAlive(progressSlider), value, kMainBarDuration);
}

float GameUI::GetMainBarValue()
{
    return RequireAlive(progressSlider)->get_value();
}

void GameUI::SetBossHealthDelayed(const float value)
{
    SetBarDelayed(RequireAlive(bossHealthSlider), value, kBossBarDuration);
}

void BarValueStep::Run()
{
    // Looks the runner up again instead of keeping the one that scheduled the step, as the
    // instance may have changed during the delay.
    RequireAlive(TweenRunner::Instance)->TweenSliderValue(slider, TweenRunner::LinearCurve(), nullptr, duration, value);
}

void GameUI::SetCoinsCollectedText(System::String* const text)
{
    RequireAlive(coinsCollectedText)->set_text(text);
}

System::String* GameUI::GetCoinsCollectedText()
{
    return RequireAlive(coinsCollectedText)->get_text();
}

void GameUI::SetCoinTexts(const int32_t value)
{
    // One string serves both labels, so they cannot show different amounts.
    System::String* const text = System::String::NewUtf8(std::to_string(value).c_str());
    RequireAlive(coinTextA)->set_text(text);
    RequireAlive(coinTextB)->set_text(text);
}

void GameUI::set_UnitValue(const float value)
{
    // Values outside 0 to 1 are pulled to the nearer end: 1.5 is stored as 1, -0.2 as 0.
    unitValue = DerozEngine::Mathf::Clamp01(value);
}
} // namespace game::framework
