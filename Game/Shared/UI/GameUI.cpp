/*
 * Runs the HUD, message panel, hint overlays, pause panel and settings through one GameUI object.
 * Awake finds the child controls by name, and the other methods rely on those fields. Timed
 * changes go through TweenRunner: a method starts a fade or delayed call and hands over an action
 * on a small step or record object, whose named method carries on the sequence. Shared statics
 * (the current message, the freeze serial, the health bar generation) let late callbacks notice
 * that something newer has replaced them. Pause, Resume and the freezing hint share the global
 * time scale.
 */
#include "Game/Shared/UI/GameUI.h"

#include "Game/Shared/UI/Menus/GameUIMenuRecords.h"

#include <string>

#include "Game/Shared/Actors/EnemyDefinition.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameActions.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Items/InventoryItem.h"
#include "Game/Shared/Items/ShopEntry.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/Levels/LevelState.h"
#include "Game/Shared/Levels/StageState.h"
#include "Game/Shared/PercentValue.h"
#include "Game/Shared/Player/PlayerInput.h"
#include "Game/Shared/Player/PlayerWeapon.h"
#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/RunFlow/ManagerBehaviour.h"
#include "Game/Shared/Scenery/BackgroundScroller.h"
#include "Game/Shared/Tutorial/TutorialController.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Game/Shared/UI/ValuePopup.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioListener.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace game::framework
{
namespace
{
using DerozEngine::CanvasGroup;
using DerozEngine::Transform;

// The gap between ending a tween and starting the next one on the same target, in seconds. Without
// it the runner could still count the target as busy and refuse the new tween.
constexpr float kBarStepDelay = 0.01f;
// Both limits are on the 0 to 100 health scale, not the bar's 0 to 1: 15 health is a bar value of
// 0.15.
constexpr float kLowHealth = 15.0f;
constexpr float kCriticalHealth = 5.0f;
constexpr float kBossBarFade = 0.5f;
constexpr float kBossBlinkStep = 0.3f;
// The alphas the boss bar fades through, one after another. The list must end on a visible value,
// because the bar stays at the last one; five steps of 0.3 s take 1.5 s.
constexpr float kBossBlinkAlphas[] = {0.9f, 0.0f, 0.9f, 0.0f, 0.9f};

// In this namespace the plain name Text means this function, which is why the label type is
// written out as DerozEngine::UI::Text.
System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

// The named child of the parent; NullReferenceException when there is none.
Transform* Child(Transform* const parent, const char* const name)
{
    // Both the parent and the found child are checked, so a renamed child fails here at the lookup
    // and not later at some unrelated use.
    return RequireAlive(RequireAlive(parent)->Find(Text(name)));
}

// The component of the named child.
template <class T>
T* At(Transform* const parent, const char* const name)
{
    return RequireAlive(Child(parent, name)->GetComponent<T>());
}

// The first component of the type on the named child or below it.
template <class T>
T* FirstIn(Transform* const parent, const char* const name)
{
    return RequireAlive(Child(parent, name)->GetComponentInChildren<T>());
}

// The CanvasGroup must sit on the same object as the component; it is not searched for in
// children. A missing component or group throws.
CanvasGroup* GroupOf(DerozEngine::Component* const component)
{
    return RequireAlive(RequireAlive(component)->GetComponent<CanvasGroup>());
}

// Throws when no runner exists, so a method that gets past this call can use the result without a
// check.
TweenRunner* Runner()
{
    return RequireAlive(TweenRunner::Instance);
}

// Each delayed call or fade gets its own step, so several can be pending at once without
// overwriting each other's number, value or duration.
GameUIStep* NewStep(GameUI* const ui)
{
    GameUIStep* const step = ManagedNew<GameUIStep>();
    step->ui = ui;
    return step;
}

// Seconds a bar takes to glide to its new value: the progress bar is slow, the boss bar quick
// enough to follow hits.
constexpr float kMainBarDuration = 3.0f;
constexpr float kBossBarDuration = 0.5f;

// Ends the bar's running tween, then tweens it to the value after a short
// delay (the runner refuses a second tween on a busy target).
void SetBarDelayed(DerozEngine::UI::Slider* const slider, const float value, const float duration)
{
    TweenRunner* const runner = RequireAlive(TweenRunner::Instance);
    // The old tween has to end before the delayed one is queued; the bar then glides on from
    // wherever it stopped.
    runner->EndTween(slider, nullptr);
    BarValueStep* const step = ManagedNew<BarValueStep>();
    step->slider = slider;
    step->value = value;
    step->duration = duration;
    // The step carries the slider, value and duration across the delay, and BarValueStep::Run
    // starts the tween from them.
    runner->DelayedCall(MethodAction(step, "Run"), nullptr, kBarStepDelay);
}
} // namespace

// Registered as the class's .ctor, so these defaults are in place before Awake. Pausing is allowed
// and warning sounds are on until Resume reads the toggle.
void GameUI::Construct()
{
    warningSoundsOn = true;
    pauseAllowed = true;
}

// Parents are looked up before the children searched below them, so the order of these lines
// matters. One missing child or component throws and leaves all later fields unset.
void GameUI::Awake()
{
    // Published first, ahead of the lookups, so Instance is set even while the fields are still
    // being filled.
    Instance = this;
    namespace names = literals::ui;
    Transform* const root = get_transform();

    progressSlider = At<DerozEngine::UI::Slider>(root, names::ProgressSlider);
    goalIcon = At<DerozEngine::UI::Image>(root, names::GoalIcon);
    // FirstIn is used where the component may sit deeper than the named child, At where it must be
    // on that child itself.
    coinsCollectedText = FirstIn<DerozEngine::UI::Text>(root, names::CoinCounter);
    healthSlider = At<DerozEngine::UI::Slider>(root, names::HealthSlider);
    bossHealthGroup = At<CanvasGroup>(root, names::BossHealthGroup);
    bossHealthSlider = At<DerozEngine::UI::Slider>(bossHealthGroup->get_transform(), names::BossHealthSlider);
    itemHintRoot = Child(root, names::ItemHintRoot);
    hudExtraRoot = Child(root, names::HudExtraRoot);
    itemButton = At<DerozEngine::UI::Button>(root, names::ItemButton);
    // The button's layout position is remembered as its home before anything has had a chance to
    // move it.
    itemButtonHome = RequireAlive(itemButton->GetComponent<DerozEngine::RectTransform>())->get_anchoredPosition();
    itemButtonImage = At<DerozEngine::UI::Image>(itemButton->get_transform(), names::ItemButtonImage);

    countdownGroup = At<CanvasGroup>(root, names::CountdownGroup);
    enemyIntroGroup = At<CanvasGroup>(root, names::EnemyIntroGroup);
    messagePanel = At<CanvasGroup>(root, names::MessagePanel);
    messageCloseGroup = At<CanvasGroup>(messagePanel->get_transform(), names::MessageCloseGroup);
    messageText = FirstIn<DerozEngine::UI::Text>(messagePanel->get_transform(), names::MessageText);

    hintOverlayA = At<CanvasGroup>(root, names::HintOverlayA);
    hintOverlayB = At<CanvasGroup>(root, names::HintOverlayB);
    hintOverlayC = At<CanvasGroup>(root, names::HintOverlayC);
    lowHealthOverlay = At<CanvasGroup>(root, names::LowHealthOverlay);
    menuRoot = At<CanvasGroup>(root, names::MenuRoot);
    pausePanel = At<CanvasGroup>(root, names::PausePanel);
    pauseMainGroup = At<CanvasGroup>(pausePanel->get_transform(), names::PauseMainGroup);
    settingsGroup = At<CanvasGroup>(pausePanel->get_transform(), names::SettingsGroup);
    // The settings controls are searched below the settings group and not the root, so equal names
    // elsewhere in the UI do not matter.
    Transform* const settings = settingsGroup->get_transform();
    musicVolumeSlider = FirstIn<DerozEngine::UI::Slider>(settings, names::MusicVolume);
    soundVolumeSlider = FirstIn<DerozEngine::UI::Slider>(settings, names::SoundVolume);
    backgroundMotionToggle = FirstIn<DerozEngine::UI::Toggle>(settings, names::BackgroundMotion);
    qualitySlider = FirstIn<DerozEngine::UI::Slider>(settings, names::Quality);
    touchOffsetToggle = FirstIn<DerozEngine::UI::Toggle>(settings, names::TouchOffset);
    twoWayToggleB = FirstIn<DerozEngine::UI::Toggle>(settings, names::TwoWayB);
    twoWayToggleA = FirstIn<DerozEngine::UI::Toggle>(settings, names::TwoWayA);
    warningSoundToggle = FirstIn<DerozEngine::UI::Toggle>(settings, names::WarningSounds);

    coinTextA = At<DerozEngine::UI::Text>(root, names::CoinTextA);
    coinTextB = At<DerozEngine::UI::Text>(root, names::CoinTextB);
    infoPopup = At<CanvasGroup>(root, names::InfoPopup);
    infoPopupText = At<DerozEngine::UI::Text>(infoPopup->get_transform(), names::InfoPopupText);
    progressBarRoot = Child(root, names::ProgressBarRoot);
    currentStageIcon = At<DerozEngine::UI::Image>(root, names::CurrentStageIcon);
    currentStageName = At<DerozEngine::UI::Text>(root, names::CurrentStageName);
    equippedItemsRoot = Child(root, names::EquippedItemsRoot);

    Transform* const menu = menuRoot->get_transform();
    menuNoticeButton = At<DerozEngine::UI::Button>(menu, names::MenuNoticeButton);
    menuBackGroup = At<CanvasGroup>(menu, names::MenuBack);
    // The back button and its group are two components of one object, so the group found just
    // before leads to the button.
    menuBackButton = RequireAlive(menuBackGroup->GetComponent<DerozEngine::UI::Button>());
    shopPanel = At<CanvasGroup>(menu, names::ShopPanel);
    resultPanel = At<CanvasGroup>(menu, names::ResultPanel);
    levelPanel = At<CanvasGroup>(menu, names::LevelPanel);
    stagePanel = At<CanvasGroup>(menu, names::StagePanel);
    stageButtonContainer = Child(stagePanel->get_transform(), names::StageButtonContainer);
    upgradePopup = Child(shopPanel->get_transform(), names::UpgradePopup);
    // Each tab button sits in its own holder, and the holder index must match the tab: holder 0
    // for tab 1, up to holder 2 for tab 3.
    shopTab1 =
        At<DerozEngine::UI::Button>(Child(shopPanel->get_transform(), names::ShopTabHolders[0]), names::ShopTab1);
    shopTab2 =
        At<DerozEngine::UI::Button>(Child(shopPanel->get_transform(), names::ShopTabHolders[1]), names::ShopTab2);
    shopTab3 =
        At<DerozEngine::UI::Button>(Child(shopPanel->get_transform(), names::ShopTabHolders[2]), names::ShopTab3);
}

// Brings the UI to its opening state whatever was left visible in the scene. It needs the fields
// from Awake, and a TweenRunner instance must exist or the last call throws.
void GameUI::Start()
{
    ShowMenuPanel(0, false);
    ShowCompletionProgress(0.0f);
    BuildLevelButtons();
    // The audio listener's pause is global, so it is lifted here in case it was still set when
    // this UI started.
    DerozEngine::AudioListener::set_pause(false);
    RequireAlive(messagePanel)->get_gameObject()->SetActive(false);
    // Alpha is zeroed as well as the object switched off, so a later activation starts from an
    // invisible panel and can fade in.
    messagePanel->set_alpha(0.0f);
    RequireAlive(enemyIntroGroup)->get_gameObject()->SetActive(false);
    HideInfoPopup();
    MenuStep* const greeting = ManagedNew<MenuStep>();
    greeting->ui = this;
    Runner()->DelayedCall(MethodAction(greeting, "Speak"), nullptr, 0.01f);
}

// The bar gets the exact fraction while the label rounds up, so any progress above zero reads as
// at least 1: 0.421 gives 42.1 and shows 43. The label is not clamped, so 1.5 would show 150.
void GameUI::ShowCompletionProgress(const float fraction)
{
    Transform* const bar = RequireAlive(progressBarRoot);
    RequireAlive(bar->GetComponentInChildren<DerozEngine::UI::Image>())->set_fillAmount(fraction);
    const int32_t percent = static_cast<int32_t>(DerozEngine::Mathf::Ceil(fraction * 100.0f));
    const std::string text =
        std::string(literals::ProgressTextPrefix) + std::to_string(percent) + literals::ProgressTextSuffix;
    RequireAlive(bar->GetComponentInChildren<DerozEngine::UI::Text>())->set_text(Text(text.c_str()));
}

// A null or destroyed sprite counts as no icon: the icon object is hidden and the progress bar is
// dimmed to 0.3 alpha.
void GameUI::SetHudStageIcon(DerozEngine::Sprite* const icon)
{
    const bool shown = DerozEngine::Object::op_Implicit(icon);
    RequireAlive(goalIcon)->set_overrideSprite(icon);
    goalIcon->get_gameObject()->SetActive(shown);
    GroupOf(RequireAlive(progressSlider))->set_alpha(shown ? 1.0f : 0.3f);
}

// Swaps the progress bar and the boss bar in sequence, not together: one fades out over 0.5 s, and
// its completion brings in the other.
void GameUI::ShowSecondBar(const bool show)
{
    TweenRunner* const runner = Runner();
    GameUIStep* const step = NewStep(this);
    if (show)
    {
        // The boss bar is made active but invisible and empty, so that RevealBossBar can fade it
        // in and fill it from zero.
        RequireAlive(bossHealthGroup)->get_gameObject()->SetActive(true);
        bossHealthGroup->set_alpha(0.0f);
        RequireAlive(bossHealthSlider)->set_value(0.0f);
        runner->FadeCanvasGroup(GroupOf(progressSlider), true, MethodAction(step, "RevealBossBar"), kBossBarFade, 0.0f);
        return;
    }
    // The object is switched off by PutBossBarAway after the fade; doing it here would make the
    // bar vanish at once.
    runner->FadeCanvasGroup(RequireAlive(bossHealthGroup), true, MethodAction(step, "PutBossBarAway"), kBossBarFade,
                            0.0f);
}

// Runs once the progress bar has faded out. The bar fills to 1 over 0.5 s while the blinking goes
// on, since one tween works on the slider and the other on the group.
void GameUIStep::RevealBossBar()
{
    ui->SetBossHealthDelayed(1.0f);
    number = 0;
    BlinkBossBar();
}

// Plays one entry of kBossBlinkAlphas and names itself as the completion of that fade, so the
// blink is a chain of calls and not a loop.
void GameUIStep::BlinkBossBar()
{
    // Taken from the array, so entries can be added or removed without touching this method.
    constexpr int32_t kPhases = static_cast<int32_t>(sizeof(kBossBlinkAlphas) / sizeof(kBossBlinkAlphas[0]));
    if (number >= kPhases)
        return;
    GameUIStep* const next = NewStep(ui);
    next->number = number + 1;
    // At number 3 the next step is 4, still below 5, so the chain goes on. At number 4 the next is
    // 5, and the fade completes into Nothing.
    const char* const then = next->number < kPhases ? "BlinkBossBar" : "Nothing";
    Runner()->FadeCanvasGroup(RequireAlive(ui->bossHealthGroup), true, MethodAction(next, then), kBossBlinkStep,
                              kBossBlinkAlphas[number]);
}

// The progress bar starts to come back after the boss bar is gone, so the two are not seen on top
// of each other.
void GameUIStep::PutBossBarAway()
{
    RequireAlive(ui->bossHealthGroup)->get_gameObject()->SetActive(false);
    Runner()->FadeCanvasGroup(GroupOf(ui->progressSlider), true, nullptr, kBossBarFade, 0.9f);
}

// Target alpha and length come from the step: UpdateHealth asks for 0.5 in 0.25 s on death and for
// 0 in 0.15 s on recovery.
void GameUIStep::FadeLowHealth()
{
    Runner()->FadeCanvasGroup(RequireAlive(ui->lowHealthOverlay), true, nullptr, duration, value);
}

// Takes health on the 0 to 100 scale and sets the warning overlay, the warning sound and the bar.
// Resume calls it with unchanged health to restart the warning, so repeated values must stay
// harmless.
void GameUI::UpdateHealth(const float health)
{
    TweenRunner* const runner = Runner();
    // Fetched on first use and kept. Pause does the same, because either method may be the first
    // to need it.
    if (lowHealthSound == nullptr)
        lowHealthSound = RequireAlive(lowHealthOverlay)->GetComponent<SoundEffect>();
    RequireAlive(healthSlider);

    // The slider still holds the value from before this update. A fatal hit therefore passes with
    // the bar above 0, while further calls with the bar already empty take the other branch and do
    // not replay the death clip.
    if (health <= kLowHealth && healthSlider->get_value() > 0.0f)
    {
        runner->PulseCanvasGroup(lowHealthOverlay, true, 0.5f, 0.0f, 0.15f, 0.0f);
        DerozEngine::AudioSource* const source = RequireAlive(RequireAlive(lowHealthSound)->get_Source());
        // Death replaces the looping warning by a single clip, and the pulse by a steady overlay
        // at half alpha.
        if (health <= 0.0f)
        {
            source->Stop();
            source->PlayOneShot(deathClip);
            if (runner->IsTweening(lowHealthOverlay))
            {
                // The pulse has to end first, and the fade follows 0.01 s later, so the overlay is
                // free for a new tween.
                runner->EndTween(lowHealthOverlay, nullptr);
                GameUIStep* const fade = NewStep(this);
                fade->value = 0.5f;
                fade->duration = 0.25f;
                runner->DelayedCall(MethodAction(fade, "FadeLowHealth"), nullptr, kBarStepDelay);
            }
        }
        else if (warningSoundsOn)
        {
            // A health of 12 picks the low clip, 5 or 4 the critical one.
            DerozEngine::AudioClip* const wanted = health <= kCriticalHealth ? criticalHealthClip : lowHealthClip;
            // The clip is swapped only when it differs; otherwise every small hit would start the
            // warning again from its beginning.
            if (!DerozEngine::Object::op_Equality(source->get_clip(), wanted))
            {
                source->Stop();
                source->set_clip(wanted);
                lowHealthSound->Play();
            }
        }
        // Covers the case where the right clip is set but silent, as after Pause stopped the
        // source and Resume calls in with the same health.
        if (!source->get_isPlaying() && warningSoundsOn)
            lowHealthSound->Play();
    }
    else if (runner->IsTweening(RequireAlive(lowHealthOverlay)))
    {
        // Reached when health is back above the limit, or the bar is empty, while the overlay
        // still has a tween. The sound ends with the pulse.
        RequireAlive(RequireAlive(lowHealthSound)->get_Source())->Stop();
        runner->EndTween(lowHealthOverlay, nullptr);
        GameUIStep* const fade = NewStep(this);
        fade->value = 0.0f;
        fade->duration = 0.15f;
        runner->DelayedCall(MethodAction(fade, "FadeLowHealth"), nullptr, kBarStepDelay);
    }
    // The bar works in fractions, so 45 health becomes a target of 0.45. This runs for both
    // branches.
    StartCoroutineWithoutHandle(HealthBarRoutine(health / 100.0f));
}

namespace
{
// The newest health value's routine; an older one still climbing ends, so it
// never pulls the bar back up past a later drop.
int32_t s_HealthBarGeneration = 0;

// Drops at once; climbs a tenth of the way a frame, times the time scale.
ManagedIterator HealthBarBody(DerozEngine::UI::Slider* const slider, const float target)
{
    // Taking a new number makes any older routine's loop condition fail on its next frame, even
    // when this update is a plain drop.
    const int32_t generation = ++s_HealthBarGeneration;
    if (target < slider->get_value())
        slider->set_value(target);
    while (slider->get_value() < target && generation == s_HealthBarGeneration)
    {
        const float value = slider->get_value();
        // From 0.2 toward 0.6 at normal speed the first frame gives 0.24, and later steps shrink
        // with the distance. At time scale 0 the bar stands still and the loop waits for time to
        // resume.
        const float next = DerozEngine::Mathf::Lerp(value, target, 0.1f * DerozEngine::Time::get_timeScale());
        // Easing by a tenth approaches the target without reaching it, so the last hundredth is
        // jumped; otherwise the loop would run on long after the bar looked full.
        slider->set_value(target - next < 0.01f ? target : next);
        co_yield nullptr;
        // The slider may have been destroyed while the routine was waiting, for example by a scene
        // change, so it is tested before the loop reads it again.
        if (!DerozEngine::Object::op_Implicit(slider))
            co_return;
    }
}

// Offsets the main camera at random around its starting position for the given number of seconds,
// then clears shakeBusy so the next shake can start.
ManagedIterator ShakeBody(GameUI* const ui, const float duration, const float strength)
{
    DerozEngine::Transform* const camera = RequireAlive(DerozEngine::Camera::get_main())->get_transform();
    const DerozEngine::Vector3 start = camera->get_position();
    float elapsed = 0.0f;
    while (elapsed < duration)
    {
        // Time is added before the offset is worked out, so the last pass has t at 1 or more and
        // lands on the starting position.
        elapsed += DerozEngine::Time::get_deltaTime();
        const float t = elapsed / duration;
        // Full strength for the first three quarters, then a straight fall to zero: t of 0.5 gives
        // 1, 0.875 gives 0.5 and 1 gives 0.
        const float damper = 1.0f - DerozEngine::Mathf::Clamp(4.0f * t - 3.0f, 0.0f, 1.0f);
        // Scaling by the time scale stops the jitter while the game is paused; the elapsed time
        // stands still then too.
        const float scale = DerozEngine::Time::get_timeScale();
        // Maps a random value in 0 to 1 onto -1 to 1, so the camera moves to both sides.
        const float jx = scale * (2.0f * DerozEngine::Random::get_value() - 1.0f);
        const float jy = scale * (2.0f * DerozEngine::Random::get_value() - 1.0f);
        const float amount = strength * damper;
        // Leaves the loop instead of returning, so that shakeBusy is still cleared when the camera
        // is gone.
        if (!DerozEngine::Object::op_Implicit(camera))
            break;
        // Offsets are taken from the start and not from the last position, so they do not add up
        // to a drift. The z value is the current one, which keeps any depth change made meanwhile.
        camera->set_position(
            DerozEngine::Vector3(start.x + jx * amount, start.y + jy * amount, camera->get_position().z));
        co_yield nullptr;
    }
    ui->shakeBusy = false;
}
} // namespace

System::Collections::IEnumerator* GameUI::HealthBarRoutine(const float target)
{
    return HealthBarBody(RequireAlive(healthSlider), target);
}

// The popup comes from the pool at the origin and must carry a ValuePopup; a popup without one
// throws.
void GameUI::SpawnValuePopup(const int32_t value)
{
    DerozEngine::GameObject* const popup = PoolManager::SpawnAt(
        valuePopupPrefab, DerozEngine::Vector3(0.0f, 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
    RequireAlive(RequireAlive(popup)->GetComponent<ValuePopup>())->SetValue(value);
}

// Queues all the numbers at once with growing delays: 3 appears after 0.5 s, 2 after 1.5 s and 1
// after 2.5 s.
void GameUI::StartCountdown()
{
    // Active but transparent, so nothing shows during the first half second.
    RequireAlive(countdownGroup)->set_alpha(0.0f);
    countdownGroup->get_gameObject()->SetActive(true);
    for (int32_t number = 3; number >= 1; --number)
    {
        GameUIStep* const step = NewStep(this);
        step->number = number;
        Runner()->DelayedCall(MethodAction(step, "ShowCountdownNumber"), nullptr, 3.5f - static_cast<float>(number));
    }
}

// The number is held for 0.25 s and then fades for 0.25 s, so it is gone half a second before the
// next one is due.
void GameUIStep::ShowCountdownNumber()
{
    CanvasGroup* const countdown = RequireAlive(ui->countdownGroup);
    countdown->set_alpha(1.0f);
    RequireAlive(countdown->GetComponentInChildren<DerozEngine::UI::Text>())
        ->set_text(System::String::NewUtf8(std::to_string(number).c_str()));
    // The same step is handed on, so FadeCountdown sees the number that was just shown.
    Runner()->DelayedCall(MethodAction(this, "FadeCountdown"), nullptr, 0.25f);
}

void GameUIStep::FadeCountdown()
{
    // The last number, 0, takes the countdown away with its fade.
    System::Action<>* completion = nullptr;
    if (number == 0)
    {
        group = ui->countdownGroup;
        completion = MethodAction(this, "DeactivateGroup");
    }
    Runner()->FadeCanvasGroup(RequireAlive(ui->countdownGroup), true, completion, 0.25f, 0.0f);
}

void GameUI::ShakeCamera(const float duration, const float strength)
{
    // A shake asked for during another is dropped. A second one would take the displaced camera as
    // its start and leave it there.
    if (shakeBusy)
        return;
    shakeBusy = true;
    // Strength is kept within 0.05 to 1, so a request of 0 still gives a faint shake and 3 counts
    // as 1.
    StartCoroutineWithoutHandle(ShakeRoutine(duration, DerozEngine::Mathf::Clamp(strength, 0.05f, 1.0f)));
}

System::Collections::IEnumerator* GameUI::ShakeRoutine(const float duration, const float strength)
{
    return ShakeBody(this, duration, strength);
}

// A colour with all four parts at zero means that none was given, and then the flag picks white or
// half grey. Any other colour wins over the flag.
void GameUI::SetGraphicTint(DerozEngine::Component* const target, const bool on, const DerozEngine::Color color)
{
    DerozEngine::UI::Image* const image = RequireAlive(RequireAlive(target)->GetComponent<DerozEngine::UI::Image>());
    const DerozEngine::Color none{0.0f, 0.0f, 0.0f, 0.0f};
    if (DerozEngine::Color::op_Inequality(color, none))
        image->set_color(color);
    else
        image->set_color(on ? DerozEngine::Color{1.0f, 1.0f, 1.0f, 1.0f} : DerozEngine::Color{0.5f, 0.5f, 0.5f, 1.0f});
}

void GameUI::ToggleExpand(DerozEngine::Component* const element)
{
    ExpandOrCollapse(element, false);
}

// Tweens the element between the height of its header and that of header plus content. The present
// height tells which way to go, so no separate open flag is kept.
void GameUI::ExpandOrCollapse(DerozEngine::Component* const element, const bool collapse)
{
    DerozEngine::UI::LayoutElement* const layout =
        RequireAlive(RequireAlive(element)->GetComponent<DerozEngine::UI::LayoutElement>());
    Transform* const transform = element->get_transform();
    const float header = At<DerozEngine::RectTransform>(transform, literals::ui::ExpandHeader)->get_sizeDelta().y;
    const float content = At<DerozEngine::RectTransform>(transform, literals::ui::ExpandContent)->get_sizeDelta().y;
    const float current = layout->get_preferredHeight();
    // With a header of 80 and content of 200, an element at 80 opens to 280 and one at 280 closes
    // to 80. The margin of 5 lets a height slightly off the header still count as closed. Collapse
    // forces the header height.
    const float target = current > header + 5.0f || collapse ? header : header + content;
    Runner()->TweenLayoutHeight(layout, TweenRunner::EaseOutCurve(), nullptr, target, 0.4f);
}

// Looks at the menu root's own active flag, not at its alpha, so a menu that is still fading
// counts as active.
bool GameUI::IsOverlayPanelActive()
{
    return RequireAlive(menuRoot)->get_gameObject()->get_activeSelf();
}

void GameUI::SetMainBarDelayed(const float value)
{
    SetBarDelayed(RequireAlive(progressSlider), value, kMainBarDuration);
}

// Returns what the slider shows now; during a glide that is a value on the way, not the target.
float GameUI::GetMainBarValue()
{
    return RequireAlive(progressSlider)->get_value();
}

void GameUI::SetBossHealthDelayed(const float value)
{
    SetBarDelayed(RequireAlive(bossHealthSlider), value, kBossBarDuration);
}

// Looks the runner up again, because the call arrives after a delay and not within SetBarDelayed.
void BarValueStep::Run()
{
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

// The same amount is shown by two labels, so they are set together and cannot disagree.
void GameUI::SetCoinTexts(const int32_t value)
{
    System::String* const text = System::String::NewUtf8(std::to_string(value).c_str());
    RequireAlive(coinTextA)->set_text(text);
    RequireAlive(coinTextB)->set_text(text);
}

void GameUI::set_UnitValue(const float value)
{
    unitValue = DerozEngine::Mathf::Clamp01(value);
}

namespace
{
constexpr float kMessageStepDelay = 0.01f;
constexpr float kMessageFadeIn = 0.2f;
constexpr float kMessageFadeOut = 0.15f;
// Typing time grows with the text, which keeps the speed even: 50 characters take 1 second.
constexpr float kSecondsPerCharacter = 0.02f;
constexpr float kCloseHintDelay = 2.0f;
constexpr float kCloseHintFade = 0.5f;
constexpr float kHintFade = 0.5f;
// Matches kHintFade, so a hidden overlay is switched off as its fade finishes. A shorter value
// would cut the fade off.
constexpr float kHintSettle = 0.5f;

// The whole message panel acts as one button; the records add and remove their click handlers on
// it.
DerozEngine::UI::Button* PanelButton(GameUI* const ui)
{
    return RequireAlive(RequireAlive(ui->messagePanel)->GetComponent<DerozEngine::UI::Button>());
}

// The hint-name map: HintNameA is hint 0 (overlay A), HintNameB hint 1
// (overlay C, the freezing one), HintNameC hint 2 (overlay B); -1 for others.
int32_t HintNumber(System::String* const name)
{
    // The position in this array is the hint number, so reordering it would change both the
    // overlay shown and which hint freezes the game.
    const char* const names[] = {literals::HintNameA, literals::HintNameB, literals::HintNameC};
    for (int32_t index = 0; index < 3; ++index)
    {
        if (System::String::AreEqual(name, Text(names[index])))
            return index;
    }
    return -1;
}
} // namespace

// Starts a new message and replaces one still on screen. The panel fades in, the text is typed,
// and the message then closes on a click when autoCloseDelay is 0, or by itself after that many
// seconds.
void GameUI::ShowMessage(System::String* const title, System::String* const text, System::Action<>* const onClose,
                         DerozEngine::Sprite* const icon, const float autoCloseDelay)
{
    TweenRunner* const runner = Runner();
    MessageRecord* const record = ManagedNew<MessageRecord>();
    record->text = text;
    record->delay = autoCloseDelay;
    record->onClose = onClose;
    record->ui = this;
    // From here on, callbacks still pending for an earlier message fail their IsCurrent check and
    // do nothing.
    MessageRecord::s_Current = record;

    runner->EndTween(RequireAlive(messageCloseGroup), nullptr);
    // The close hint may have been cut off half visible, so its alpha is reset, a moment after its
    // tween was ended.
    runner->DelayedCall(MethodAction(record, "HideCloseHint"), nullptr, kMessageStepDelay);

    RequireAlive(messagePanel)->get_gameObject()->SetActive(true);
    // All messages share this button, so handlers added for the previous one must go before the
    // new record adds its own.
    PanelButton(this)->get_onClick()->RemoveAllListeners();
    // A replaced message's fade and typing stop here, so the new ones start.
    runner->EndTween(messagePanel, nullptr);
    runner->EndTween(RequireAlive(messageText), nullptr);
    messagePanel->set_alpha(0.0f);

    messageText->set_text(System::String::Empty());
    At<DerozEngine::UI::Text>(messageText->get_transform()->get_parent(), literals::ui::MessageTitleText)
        ->set_text(title);
    DerozEngine::UI::Image* const iconImage =
        At<DerozEngine::UI::Image>(messagePanel->get_transform(), literals::ui::MessageIcon);
    // A message without an icon hides the image, so the picture of an earlier message does not
    // show.
    const bool hasIcon = DerozEngine::Object::op_Implicit(icon);
    iconImage->get_gameObject()->SetActive(hasIcon);
    if (hasIcon)
        iconImage->set_overrideSprite(icon);

    // Typing is started by the end of the fade, so no text runs while the panel is still hard to
    // read.
    runner->FadeCanvasGroup(messagePanel, true, MethodAction(record, "StartTyping"), kMessageFadeIn, 1.0f);
}

// Fades the panel out and leaves the rest to Closed: the caller's action runs after the fade, not
// on this call. The record is kept in s_Closing so that DropMessage can still cancel it.
void GameUI::HideMessage(System::Action<>* const onClose)
{
    MessageRecord* const record = ManagedNew<MessageRecord>();
    record->onClose = onClose;
    record->ui = this;
    record->dropped = false;
    MessageRecord::s_Closing = record;
    Runner()->FadeCanvasGroup(RequireAlive(messagePanel), true, MethodAction(record, "Closed"), kMessageFadeOut, 0.0f);
}

// Removes the message at once, without a fade and without invoking its onClose action.
void GameUI::DropMessage()
{
    // A UI without the panel has no message to drop.
    if (!DerozEngine::Object::op_Implicit(messagePanel))
        return;
    DerozEngine::GameObject* const panel = messagePanel->get_gameObject();
    if (!panel->get_activeSelf())
        return;
    // The records are invalidated before any tween is ended, so a callback that still arrives
    // finds itself stale or dropped.
    MessageRecord::s_Current = nullptr;
    if (MessageRecord::s_Closing != nullptr)
        MessageRecord::s_Closing->dropped = true;
    MessageRecord::s_Closing = nullptr;
    TweenRunner* const runner = Runner();
    runner->EndTween(messagePanel, nullptr);
    runner->EndTween(RequireAlive(messageText), nullptr);
    runner->EndTween(RequireAlive(messageCloseGroup), nullptr);
    PanelButton(this)->get_onClick()->RemoveAllListeners();
    // Ending the tweens can leave the panel at any alpha, so it is put back to the hidden state
    // that ShowMessage starts from.
    messagePanel->set_alpha(0.0f);
    panel->SetActive(false);
}

void MessageRecord::HideCloseHint()
{
    if (IsCurrent())
        RequireAlive(ui->messageCloseGroup)->set_alpha(0.0f);
}

void MessageRecord::StartTyping()
{
    if (!IsCurrent())
        return;
    // Added before typing begins, so a click can complete the text from the first character on.
    PanelButton(ui)->get_onClick()->AddListener(MethodEventAction(this, "CompleteTyping"));
    // A null text counts as length 0 and gives a typing time of 0.
    const int32_t length = text != nullptr ? text->GetLength() : 0;
    Runner()->TypeText(RequireAlive(ui->messageText), text, false, nullptr, MethodAction(this, "TypingDone"),
                       static_cast<float>(length) * kSecondsPerCharacter);
}

// A click during typing stops the tween and puts in the full text, or an empty one when the text
// is null.
void MessageRecord::CompleteTyping()
{
    if (!IsCurrent())
        return;
    Runner()->EndTween(RequireAlive(ui->messageText), nullptr);
    ui->messageText->set_text(text != nullptr ? text : System::String::Empty());
}

void MessageRecord::TypingDone()
{
    if (!IsCurrent())
        return;
    // Exactly 0 means the player closes the message. The click handler is added now, so a click
    // meant to skip the typing does not close it as well.
    if (delay == 0.0f)
    {
        PanelButton(ui)->get_onClick()->AddListener(MethodEventAction(this, "Close"));
        // The hint to close appears 2 s after the typing, for players who have not clicked by
        // then.
        Runner()->DelayedCall(MethodAction(this, "ShowCloseHint"), nullptr, kCloseHintDelay);
        return;
    }
    Runner()->DelayedCall(MethodAction(this, "Close"), nullptr, delay);
}

void MessageRecord::ShowCloseHint()
{
    if (IsCurrent())
        Runner()->FadeCanvasGroup(RequireAlive(ui->messageCloseGroup), false, nullptr, kCloseHintFade, 1.0f);
}

// Reached by a click or by the timer.
void MessageRecord::Close()
{
    if (!IsCurrent())
        return;
    // Cleared before the fade starts, so another click during the fade fails the IsCurrent check
    // and onClose is not passed on twice.
    s_Current = nullptr;
    ui->HideMessage(onClose);
}

void MessageRecord::Closed()
{
    // A newer closing record may already be stored there; it must not be cleared by an older one.
    if (s_Closing == this)
        s_Closing = nullptr;
    if (dropped)
        return;
    // The panel is off before the action runs, so an action that shows the next message can switch
    // it on again without this method undoing it.
    RequireAlive(ui->messagePanel)->get_gameObject()->SetActive(false);
    if (onClose != nullptr)
        onClose->Invoke();
}

// Shows or hides one of three overlays by name. A null or unknown name does nothing. The second
// hint also stops the background and freezes time, and the action is invoked from that freeze.
void GameUI::ShowHintOverlay(System::String* const hintName, const bool hide, System::Action<>* const action)
{
    HintRecord* const record = ManagedNew<HintRecord>();
    record->hide = hide;
    record->action = action;
    record->ui = this;
    if (hintName == nullptr)
        return;
    const int32_t hint = HintNumber(hintName);
    if (hint < 0)
        return;

    TweenRunner* const runner = Runner();
    // The number does not follow the letters: hint 1 uses overlay C and hint 2 overlay B.
    CanvasGroup* const overlay = RequireAlive(hint == 0 ? hintOverlayA : (hint == 1 ? hintOverlayC : hintOverlayB));
    record->overlay = overlay;
    // Also needed when hiding, because the overlay has to be active for its fade out to be seen.
    overlay->get_gameObject()->SetActive(true);
    if (hint != 1)
    {
        runner->FadeCanvasGroup(overlay, false, nullptr, kHintFade, hide ? 0.0f : 1.0f);
        runner->DelayedCall(MethodAction(record, "SettleOverlay"), nullptr, kHintSettle);
        return;
    }

    // Raised on showing and on hiding alike, so hiding the hint within the half second before the
    // freeze makes the pending Freeze stale. Otherwise the game would stop with no hint on screen.
    record->serial = ++HintRecord::s_FreezeSerial;
    if (hide)
    {
        if (BackgroundScroller::Instance != nullptr)
            BackgroundScroller::Instance->set_ScrollEnabled(true);
        runner->FadeCanvasGroup(overlay, false, nullptr, kHintFade, 0.0f);
        // Time runs again at once and does not wait for the overlay to fade.
        DerozEngine::Time::set_timeScale(1.0f);
        runner->DelayedCall(MethodAction(record, "SettleOverlay"), nullptr, kHintSettle);
        return;
    }
    // Time stops after half a second and not immediately, while the background stops scrolling
    // right away.
    runner->DelayedCall(MethodAction(record, "Freeze"), nullptr, kHintSettle);
    if (BackgroundScroller::Instance != nullptr)
        BackgroundScroller::Instance->set_ScrollEnabled(false);
    runner->FadeCanvasGroup(overlay, false, nullptr, kHintFade, 1.0f);
    runner->DelayedCall(MethodAction(record, "SettleOverlay"), nullptr, kHintSettle);
}

// Sets the final state after the fade: off for a hidden overlay, on for a shown one.
void HintRecord::SettleOverlay()
{
    RequireAlive(overlay)->get_gameObject()->SetActive(!hide);
}

void HintRecord::Freeze()
{
    if (serial != s_FreezeSerial)
        return;
    // The action runs while time is still moving; a time scale it sets itself is overwritten just
    // below.
    if (action != nullptr)
        action->Invoke();
    DerozEngine::Time::set_timeScale(0.0f);
}

namespace
{
constexpr float kPauseFade = 0.15f;
constexpr int32_t kPauseSound = 3;

bool TutorialRuns()
{
    return TutorialController::Instance != nullptr && TutorialController::Instance->get_Running();
}

System::String* Key(const char* key)
{
    return System::String::NewUtf8(key);
}

// The preferences hold switches as integers, 1 for on and 0 for off, and LoadSettingsControls
// tests for 1 when reading them back.
int32_t Flag(const bool on)
{
    return on ? 1 : 0;
}
} // namespace

// Opens the pause panel and stops time, music, weapon audio and the warning sound. It refuses when
// time already stands still, when pausing is switched off, or when no stage has started and no
// tutorial runs.
void GameUI::Pause()
{
    // A time scale of 0 means an earlier pause or a frozen hint. Pausing on top would let Resume
    // restart time underneath that hint.
    if (DerozEngine::Time::get_timeScale() == 0.0f || !pauseAllowed)
        return;
    StageState* const stage = RequireAlive(LevelManager::Instance)->get_CurrentStage();
    const bool tutorial = TutorialRuns();
    if (!tutorial && (stage == nullptr || !stage->get_HasStarted()))
        return;

    if (lowHealthSound == nullptr)
        lowHealthSound = RequireAlive(lowHealthOverlay)->GetComponent<SoundEffect>();
    // Stopped here by hand; Resume brings it back through UpdateHealth if health is still low.
    RequireAlive(RequireAlive(lowHealthSound)->get_Source())->Stop();
    Transform* const locked = Child(RequireAlive(pauseMainGroup)->get_transform(), literals::ui::PauseLockedButton);
    // During a tutorial this button is disabled and dimmed to 0.1 alpha. Both are set on each
    // pause, so the lock is lifted again afterwards.
    RequireAlive(locked->GetComponent<DerozEngine::UI::Button>())->set_enabled(!tutorial);
    RequireAlive(locked->GetComponent<CanvasGroup>())->set_alpha(tutorial ? 0.1f : 1.0f);

    DerozEngine::Time::set_timeScale(0.0f);
    RequireAlive(pausePanel)->get_gameObject()->SetActive(true);
    pausePanel->set_alpha(0.0f);
    // The panel opens on its main page, even if it was last left on the settings page.
    pauseMainGroup->get_gameObject()->SetActive(true);
    RequireAlive(settingsGroup)->get_gameObject()->SetActive(false);
    Runner()->FadeCanvasGroup(pausePanel, false, nullptr, kPauseFade, 1.0f);

    if (SoundBank::Instance != nullptr)
        SoundBank::Instance->PlaySound(kPauseSound);
    RequireAlive(MusicPlayer::Instance)->SetPaused(true);
    RunWeapon()->StopAudio();
    isPaused = true;
    // Reads the stored settings on each pause, so the controls show the saved values when the
    // settings page opens.
    LoadSettingsControls();
}

// The manager and the weapon are both required: either one missing throws, while SoundBank and
// BackgroundScroller may be absent.
PlayerWeapon* GameUI::RunWeapon()
{
    if (ManagerBehaviour::Instance == nullptr)
        ThrowNullReferenceException();
    return RequireAlive(ManagerBehaviour::Instance->get_PlayerWeapon());
}

// Undoes Pause: time, music and weapon audio start again and the panel fades out.
void GameUI::Resume()
{
    DerozEngine::Time::set_timeScale(1.0f);
    // Nothing is faded when the panel is not open, so the call also serves just to restart time
    // and sound.
    if (RequireAlive(pausePanel)->get_gameObject()->get_activeSelf())
    {
        GameUIStep* const step = NewStep(this);
        step->group = pausePanel;
        Runner()->FadeCanvasGroup(pausePanel, false, MethodAction(step, "DeactivateGroup"), kPauseFade, 0.0f);
    }
    RequireAlive(MusicPlayer::Instance)->SetPaused(false);
    DerozEngine::AudioListener::set_pause(false);
    RunWeapon()->PlayAudio();
    isPaused = false;
    // The warning toggle takes effect here; its own handler does no more than store the
    // preference. It must be read before UpdateHealth, which uses the flag.
    warningSoundsOn = RequireAlive(warningSoundToggle)->get_isOn();

    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    GameStateManager* const state = managers != nullptr ? managers->get_GameState() : nullptr;
    // The state object may be missing or destroyed, and its health unset; the warning is then left
    // as it is.
    if (DerozEngine::Object::op_Implicit(state) && state->Health != nullptr)
        UpdateHealth(state->Health->get_Value());
}

// A completion shared by several fades; the caller must set group on the step beforehand.
void GameUIStep::DeactivateGroup()
{
    RequireAlive(group)->get_gameObject()->SetActive(false);
}

void GameUI::ShowSettingsGroup()
{
    RequireAlive(pauseMainGroup)->get_gameObject()->SetActive(false);
    RequireAlive(settingsGroup)->get_gameObject()->SetActive(true);
}

void GameUI::ShowPauseMainGroup()
{
    RequireAlive(settingsGroup)->get_gameObject()->SetActive(false);
    RequireAlive(pauseMainGroup)->get_gameObject()->SetActive(true);
}

// Copies the stored preferences into the controls. Setting a control can raise its change handler,
// which for most of them merely stores the same value again.
void GameUI::LoadSettingsControls()
{
    using DerozEngine::PlayerPrefs;
    RequireAlive(soundVolumeSlider)->set_value(PlayerPrefs::GetFloat(Key(literals::PrefSoundVolume), 0.0f));
    RequireAlive(musicVolumeSlider)->set_value(PlayerPrefs::GetFloat(Key(literals::PrefMusicVolume), 0.0f));
    RequireAlive(backgroundMotionToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefBackgroundMotion)) == 1);
    // The quality level comes from the scene controller and not from a preference; without a
    // controller the slider keeps its value.
    if (GameSceneController::Instance != nullptr)
        RequireAlive(qualitySlider)->set_value(static_cast<float>(GameSceneController::GetQualityLevel()));
    RequireAlive(touchOffsetToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefTouchOffset)) == 1);
    RequireAlive(warningSoundToggle)->set_isOn(PlayerPrefs::GetInt(Key(literals::PrefOnOffOption)) == 1);

    const int32_t twoWay = PlayerPrefs::GetInt(Key(literals::PrefTwoWayOption));
    // The two toggles stand for one choice and change one after the other: a stored 1 turns A off
    // and then B on. While this flag is set OnTwoWayOption stores nothing, so the half-changed
    // pair cannot overwrite the choice.
    loadingSettings = true;
    RequireAlive(twoWayToggleA)->set_isOn(twoWay == 0);
    RequireAlive(twoWayToggleB)->set_isOn(twoWay == 1);
    loadingSettings = false;
}

// The volume is stored before ApplyVolume is called, since that call is not given the value.
void GameUI::OnSoundVolumeSlider()
{
    DerozEngine::PlayerPrefs::SetFloat(Key(literals::PrefSoundVolume), RequireAlive(soundVolumeSlider)->get_value());
    if (SoundBank::Instance != nullptr)
        SoundBank::Instance->ApplyVolume();
}

void GameUI::OnMusicVolumeSlider()
{
    DerozEngine::PlayerPrefs::SetFloat(Key(literals::PrefMusicVolume), RequireAlive(musicVolumeSlider)->get_value());
    RequireAlive(MusicPlayer::Instance)->ApplyVolume(-1.0f);
}

// The cast drops the fraction, so 2.9 selects level 2. Unlike the loading code, this needs a scene
// controller and throws without one.
void GameUI::OnQualitySlider()
{
    RequireAlive(GameSceneController::Instance)
        ->SetQualityLevel(static_cast<int32_t>(RequireAlive(qualitySlider)->get_value()));
}

void GameUI::OnBackgroundMotionToggle()
{
    const bool on = RequireAlive(backgroundMotionToggle)->get_isOn();
    DerozEngine::PlayerPrefs::SetInt(Key(literals::PrefBackgroundMotion), Flag(on));
    // The scroller is kept enabled and slowed to a speed factor of 0, which leaves ScrollEnabled
    // free for the freezing hint.
    if (BackgroundScroller::Instance != nullptr)
        BackgroundScroller::Instance->set_SpeedFactor(on ? 1.0f : 0.0f);
}

// The preference is stored first, then applied to the player input if there is a live one.
void GameUI::OnTouchOffsetToggle()
{
    DerozEngine::PlayerPrefs::SetInt(Key(literals::PrefTouchOffset), Flag(RequireAlive(touchOffsetToggle)->get_isOn()));
    ManagerBehaviour* const managers = ManagerBehaviour::Instance;
    if (managers != nullptr && DerozEngine::Object::op_Implicit(managers->get_PlayerInput()))
        managers->get_PlayerInput()->ApplyTouchOffsetSetting();
}

void GameUI::OnWarningSoundToggle()
{
    DerozEngine::PlayerPrefs::SetInt(Key(literals::PrefOnOffOption),
                                     Flag(RequireAlive(warningSoundToggle)->get_isOn()));
}

// The value is held to 0 or 1, the two choices LoadSettingsControls knows: 5 is stored as 1 and -2
// as 0.
void GameUI::OnTwoWayOption(const int32_t value)
{
    if (!loadingSettings)
        DerozEngine::PlayerPrefs::SetInt(Key(literals::PrefTwoWayOption), DerozEngine::Mathf::Clamp(value, 0, 1));
}

void BarValueStep::RegisterMembers()
{
    ManagedClassBuilder members(framework::BarValueStep::s_Class);
    DEROZ_FIELDS(members, framework::BarValueStep, slider, value, duration);
    // SetBarDelayed asks for this method by the text Run, so the name here and the one there must
    // stay the same.
    members.Method<&framework::BarValueStep::Run>("Run");
}

void MessageRecord::RegisterMembers()
{
    ManagedClassBuilder members(MessageRecord::s_Class);
    DEROZ_FIELDS(members, MessageRecord, text, delay, onClose, ui);
    // These names are the ones passed as text to MethodAction and MethodEventAction. The compiler
    // does not check those strings, so a renamed method needs its callers changed as well.
    DEROZ_METHODS(members, MessageRecord, HideCloseHint, StartTyping, CompleteTyping, TypingDone, ShowCloseHint, Close,
                  Closed);
}

void HintRecord::RegisterMembers()
{
    ManagedClassBuilder members(HintRecord::s_Class);
    DEROZ_FIELDS(members, HintRecord, hide, action, ui, overlay, serial);
    DEROZ_METHODS(members, HintRecord, SettleOverlay, Freeze);
}

void GameUIStep::RegisterMembers()
{
    ManagedClassBuilder members(GameUIStep::s_Class);
    DEROZ_FIELDS(members, GameUIStep, ui, group, value, duration, number);
    // Nothing is listed too, because BlinkBossBar names it as the completion of its last fade.
    DEROZ_METHODS(members, GameUIStep, RevealBossBar, BlinkBossBar, PutBossBarAway, FadeLowHealth, ShowCountdownNumber,
                  FadeCountdown, DeactivateGroup, Nothing);
}

void GameUI::RegisterMembers()
{
    ManagedClassBuilder members(GameUI::s_Class);
    members.Parent(MonoBehaviour::s_Class);
    // The fields that Awake fills carry kGameRunTime. The clips, the popup prefab and the message
    // icons are registered without it.
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, progressSlider, goalIcon, healthSlider, bossHealthSlider,
                         bossHealthGroup, itemButton, itemButtonHome, itemHintRoot, hudExtraRoot, itemButtonImage,
                         countdownGroup, hintOverlayA, hintOverlayB, hintOverlayC, lowHealthOverlay, pausePanel,
                         pauseMainGroup, settingsGroup, musicVolumeSlider, soundVolumeSlider, qualitySlider,
                         touchOffsetToggle, twoWayToggleB, twoWayToggleA, warningSoundToggle, backgroundMotionToggle,
                         coinsCollectedText, enemyIntroGroup, messagePanel, messageText, messageCloseGroup);
    members.Field(DEROZ_FIELD(GameUI, specialStageMarker));
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, menuRoot, menuNoticeButton, shopPanel, stagePanel, resultPanel,
                         levelPanel, menuBackGroup, menuBackButton, upgradePopup, shopTab1, shopTab2);
    // Registration goes on in the two helpers, which open further builders on the same class.
    RegisterMoreMembers();
    RegisterMethods();
}

void GameUI::RegisterMoreMembers()
{
    ManagedClassBuilder members(GameUI::s_Class);
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, shopTab3, stageButtonContainer, coinTextA, coinTextB,
                         progressBarRoot, currentStageIcon, currentStageName, equippedItemsRoot, infoPopup,
                         infoPopupText, unitValue);
    members.Field(DEROZ_FIELD(GameUI, valuePopupPrefab));
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, warningSoundsOn, loadingSettings, pauseAllowed, isPaused);
    DEROZ_FIELDS(members, GameUI, lowHealthClip, criticalHealthClip, deathClip);
    members.Field(DEROZ_FIELD(GameUI, lowHealthSound), kGameRunTime);
    members.Field(DEROZ_FIELD(GameUI, introScreen));
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, pendingPlayPrompt, pendingShopPrompt, selectedShopItem,
                         pendingHintPopup, pendingLevelHint, selectedStage, shakeBusy, infoPopupShown);
    DEROZ_FIELDS(members, GameUI, messageIconA, messageIconB);
    members.StaticField("Instance", &GameUI::Instance, TypeOf<GameUI*>());
    // Binds Construct to the constructor name, which is how its defaults get set when an object is
    // created.
    members.Method<&GameUI::Construct>(".ctor");
    DEROZ_METHODS(members, GameUI, Awake, Start, IsOverlayPanelActive, LoadSceneIndexOne, LoadNamedScene,
                  ReloadActiveScene, SaveProgressNow, ReloadProgress, ShowMessage, HideMessage, ShowHintOverlay);
}

void GameUI::RegisterMethods()
{
    ManagedClassBuilder members(GameUI::s_Class);
    DEROZ_METHODS(members, GameUI, Pause, Resume, ShowSettingsGroup, ShowPauseMainGroup, LoadSettingsControls,
                  OnSoundVolumeSlider, OnMusicVolumeSlider, OnQualitySlider, OnBackgroundMotionToggle,
                  OnTouchOffsetToggle, OnWarningSoundToggle, OnTwoWayOption, get_PauseAllowed, set_PauseAllowed,
                  get_IsPaused, ShowCompletionProgress, SetHudStageIcon, ShowSecondBar, UpdateHealth, HealthBarRoutine,
                  SpawnValuePopup, StartCountdown, ShakeCamera, ShakeRoutine, SetGraphicTint, ToggleExpand,
                  ExpandOrCollapse, SetMainBarDelayed, GetMainBarValue, SetBossHealthDelayed, SetCoinsCollectedText,
                  GetCoinsCollectedText, SetCoinTexts, get_UnitValue, set_UnitValue);
#if DEROZ_GAME_DEBUG_COMMANDS
    // These commands are registered under the debug switch alone; with it off, their names are
    // unknown to the runtime.
    ManagedClassBuilder(GameUI::s_Class)
        .Method<&GameUI::ResetProgressAndRestart>("ResetProgressAndRestart")
        .Method<&GameUI::GrantTestCoins>("GrantTestCoins")
        .Method<&GameUI::CompleteAllStages>("CompleteAllStages")
        .Method<&GameUI::CompleteCurrentStage>("CompleteCurrentStage");
#endif
}

// RegisterMembers does not call this one, so it needs a call of its own before these methods can
// be found by name.
void GameUI::RegisterRunFlowMembers()
{
    ManagedClassBuilder members(GameUI::s_Class);
    DEROZ_METHODS(members, GameUI, PrepareAbilityButton, ShowEdgeWarning, ShowEnemyIntro, FadeInCurtainWithMusic,
                  FadeInCurtain, QuitRunFromPause, FinishRunFromPause, ShowCurtain);
}

// Like the run-flow part, this is a separate entry point, and it adds fields as well as methods to
// the class.
void GameUI::RegisterMenuMembers()
{
    ManagedClassBuilder members(GameUI::s_Class);
    DEROZ_FIELDS_FLAGGED(members, GameUI, kGameRunTime, sidePanelOpen, sidePanelBusy);
    members.Field(DEROZ_FIELD(GameUI, statsHidden));
    DEROZ_METHODS(members, GameUI, get_StatsHidden, PlayHudAnimation, OpenMenu, SetMenuRootVisible, MenuOpened,
                  ShowMenuPanel, ShowResult, ReturnToPanel, StartRun, GuideSpeak, ShowGuideBubble, HideGuideBubble,
                  GuideTalk, GuideReactA, GuideReactB, ToggleSidePanel, RefreshStageButtons, ShowStageDetails,
                  ShowCurrentStage, BuildLevelButtons, SelectLevel, ShowLevelHint, HideLevelHint, ScheduleLevelHint,
                  DismissLevelHint, ShowStagePanelHint, BuildShopGrid, ShowItemDetails, SelectShopTab, OpenShopAtTab,
                  ShowUpgradePopup, HideUpgradePopup, ShowEquippedItems, SetupResultPanel, ShowNotice, HideNotice,
                  ShowPlayPrompt, ClosePlayPrompt, ShowShopPrompt, CloseShopPrompt, ShowShopArrow, HideShopArrow,
                  ShowHintPopup, CloseHintPopup, ShowInfoPopup, HideInfoPopup, ToggleGroupA, ToggleGroupB,
                  StartShopIntroduction, HealthGlideRoutine);
}
} // namespace game::framework
