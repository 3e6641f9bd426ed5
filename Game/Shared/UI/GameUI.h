#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
template <class... T>
class Action;
namespace Collections
{
class IEnumerator;
} // namespace Collections
} // namespace System

namespace DerozEngine
{
class AudioClip;
class CanvasGroup;
class Component;
class GameObject;
class Sprite;
class Transform;
namespace UI
{
class Button;
class Image;
class Slider;
class Text;
class Toggle;
} // namespace UI
} // namespace DerozEngine

namespace game
{
class InventoryItem;
class PlayerWeapon;
class SoundEffect;
class StageState;
namespace gameplay
{
class EnemyDefinition;
class LevelState;
class ShopEntry;
} // namespace gameplay

namespace framework
{
// The game scene's one interface component: the HUD of a run, the message
// box, the hint overlays, the pause panel and the menu with its panels.
// Fields in declaration order; the references are found under the object's
// children by name when it wakes, unless serialized.
class GameUI final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();
    static void RegisterMoreMembers();
    static void RegisterMethods();
    static void RegisterRunFlowMembers();
    static void RegisterMenuMembers();

    // Managed constructor: warning sounds and pausing allowed.
    void Construct();

    // Engine wake: the instance, then every reference by its child's name; a
    // missing child or component ends the lookup with NullReferenceException.
    void Awake();
    // Audio unpaused, the message box and the enemy introduction hidden.
    void Start();

    // Whether the menu overlay is open; player input is ignored while it is.
    bool IsOverlayPanelActive();

    // Button handlers of the scene flow, each a single load: build index 1,
    // the scene named AlternateSceneName, the active scene's index again.
    void LoadSceneIndexOne();
    void LoadNamedScene();
    void ReloadActiveScene();
    // The game state's progress written to the save file.
    void SaveProgressNow();
    // The progress read again from the save file.
    void ReloadProgress();
#if DEROZ_GAME_DEBUG_COMMANDS
    // Debug builds' progress commands. Save file and preferences erased,
    // then build index 1.
    void ResetProgressAndRestart();
    // 100000 coins more (the balance stops at the coin cap), saved.
    void GrantTestCoins();
    // Every stage of the current level completed once more with a random
    // star count of 1 to 3 (which replaces the old one), each definition
    // entered once in the completed list; the bar and buttons refreshed, saved.
    void CompleteAllStages();
    // The current stage so completed, the first incomplete stage (the last
    // when all are) made current and shown selected, the bar refreshed, saved.
    void CompleteCurrentStage();
#endif

    // Opens the message box: the title, the text typed in 0.02 s a character,
    // the icon when given. With no delay a tap after the typing closes it
    // (its hint shows 2 s later), else it closes itself after the delay. A
    // new message replaces the open one and its close action.
    void ShowMessage(System::String* title, System::String* text, System::Action<>* onClose, DerozEngine::Sprite* icon,
                     float autoCloseDelay);
    // Fades the box out, then runs the action.
    void HideMessage(System::Action<>* onClose);
    // Takes the shown or closing message down at once without its close
    // action: a lost run's messages end with it.
    void DropMessage();
    // Shows or hides a hint overlay by name; hint HintNameB freezes the game
    // 0.5 s after it shows (running the action first) until it is hidden,
    // which cancels a freeze still pending. Unknown names do nothing.
    void ShowHintOverlay(System::String* hintName, bool hide, System::Action<>* action);

    // Freezes a run in progress (or the tutorial): time scale 0, music paused,
    // the warning stopped, the pause panel faded in on unscaled time. Nothing
    // while paused, while pausing is not allowed or before the stage started.
    void Pause();
    // Time, music and audio back; the panel fades out when it is shown.
    void Resume();
    // The player's weapon, whose audio pausing stops and resuming plays.
    PlayerWeapon* RunWeapon();
    void ShowSettingsGroup();
    void ShowPauseMainGroup();
    // Every settings control from its preference; the two-way toggles are
    // switched under a guard that keeps their handler from writing.
    void LoadSettingsControls();
    void OnSoundVolumeSlider();
    void OnMusicVolumeSlider();
    void OnQualitySlider();
    void OnBackgroundMotionToggle();
    void OnTouchOffsetToggle();
    void OnWarningSoundToggle();
    // 0 or 1, unless the controls are being loaded.
    void OnTwoWayOption(int32_t value);
    bool get_PauseAllowed() const
    {
        return pauseAllowed;
    }
    void set_PauseAllowed(bool value)
    {
        pauseAllowed = value;
    }
    bool get_IsPaused() const
    {
        return isPaused;
    }

    // The menu overlay. Panels: 0 none, 1 shop, 2 stages, 3 levels, 4 result.
    // Fades of the menu run on unscaled time.
    void OpenMenu(bool animated);
    // Mode 1 opens the menu root, mode 2 closes it for play; others nothing.
    void SetMenuRootVisible(int32_t mode, bool animated, System::Action<>* callback);
    void MenuOpened();
    void ShowMenuPanel(int32_t panel, bool animated);
    // The menu on the result panel at the end of a run.
    void ShowResult(bool won);
    void ReturnToPanel(int32_t panel);
    // A run from the menu; nothing while playing.
    void StartRun();
    void GuideSpeak();
    void ShowGuideBubble();
    void HideGuideBubble();
    void GuideTalk();
    void GuideReactA();
    void GuideReactB();
    // Slides the side panel; ignored while it slides.
    void ToggleSidePanel();

    // Stages and levels.
    void RefreshStageButtons();
    void ShowStageDetails(StageState* stage, bool select);
    void ShowCurrentStage();
    // The menu's completion bar: its fill and its percentage, rounded up.
    void ShowCompletionProgress(float fraction);
    void BuildLevelButtons();
    void SelectLevel(gameplay::LevelState* level);
    void ShowLevelHint(System::Action<>* callback);
    void HideLevelHint();
    void ScheduleLevelHint(System::Action<>* callback);
    void DismissLevelHint();
    void ShowStagePanelHint();

    // The shop.
    void BuildShopGrid(bool rebuild);
    void ShowItemDetails(InventoryItem* item, bool actOnTap);
    void SelectShopTab(DerozEngine::UI::Button* tab);
    void OpenShopAtTab(int32_t tab);
    void ShowUpgradePopup(InventoryItem* item, gameplay::ShopEntry* offer, System::Action<>* onBought);
    void HideUpgradePopup();
    void ShowEquippedItems();
    // The main panel shows the equipment afresh.
    void RefreshMainPanel()
    {
        ShowEquippedItems();
    }

    // The result panel of a run that ended.
    void SetupResultPanel(bool won);

    // Prompts, popups and the guided steps.
    void ShowNotice();
    void HideNotice();
    void ShowPlayPrompt(System::Action<>* callback);
    void ClosePlayPrompt();
    void ShowShopPrompt(System::Action<>* callback);
    void CloseShopPrompt();
    void ShowShopArrow();
    void HideShopArrow();
    void ShowHintPopup(System::Action<>* callback);
    void CloseHintPopup();
    void ShowInfoPopup(System::String* text);
    void HideInfoPopup();
    void ToggleGroupA();
    void ToggleGroupB();
    void StartShopIntroduction();
    // The health bar glides down to the target, then the callback runs.
    System::Collections::IEnumerator* HealthGlideRoutine(float target, System::Action<>* callback);

    // The stage's icon beside the main bar; without one the bar dims to 0.3.
    void SetHudStageIcon(DerozEngine::Sprite* icon);
    // Swaps the main bar for the boss bar (revealed with a blink) or back.
    void ShowSecondBar(bool show);
    // The health bar (drops at once, climbs in scaled time) and the low-health
    // overlay's pulse and warning sounds.
    void UpdateHealth(float health);
    System::Collections::IEnumerator* HealthBarRoutine(float target);
    // A pooled value popup at the origin showing the number.
    void SpawnValuePopup(int32_t value);
    // 3, 2, 1 at 0.5 s, 1.5 s and 2.5 s.
    void StartCountdown();
    // Ignored while a shake runs; the strength is clamped to 0.05..1 and the
    // camera ends where it started.
    void ShakeCamera(float duration, float strength);
    System::Collections::IEnumerator* ShakeRoutine(float duration, float strength);
    // The target's image: the colour, or white when on and grey when off for
    // a fully transparent black.
    void SetGraphicTint(DerozEngine::Component* target, bool on, DerozEngine::Color color);
    void ToggleExpand(DerozEngine::Component* element);
    // Tweens the element's layout height to its header's, or to header and
    // content when it is collapsed.
    void ExpandOrCollapse(DerozEngine::Component* element, bool collapse);

    // The ability button of the equipped kind-1 item, cooling down for the
    // run's first 5 s; the ability group shows only with such an item.
    void PrepareAbilityButton();
    // The HUD's show trigger on the UI's animator; nothing without one.
    void PlayHudAnimation();
    // A blinking marker of the kind at the right edge, at the height of the
    // world point; gone after 2 s.
    void ShowEdgeWarning(int32_t kind, float ignored, DerozEngine::Vector3 position);
    // The strong enemy's banner with its name, then its bar; the mode
    // reaches the player's glide to the start.
    void ShowEnemyIntro(gameplay::EnemyDefinition* enemy, int32_t mode);
    // The curtain in over 2.5 s (unscaled) while the music fades; 2 s after
    // it covers the view, the intro music and the intro screen as it lifts.
    void FadeInCurtainWithMusic();
    // The curtain in over 3 s (unscaled), the level's end under it, then out.
    void FadeInCurtain();
    // The run ends lost (quit) or won (finish), and the game resumes.
    void QuitRunFromPause();
    void FinishRunFromPause();
    // The curtain's group, its object active at alpha 0.
    DerozEngine::CanvasGroup* ShowCurtain();

    // The main bar tweens to the value over 3 s, 0.01 s from now.
    void SetMainBarDelayed(float value);
    float GetMainBarValue();
    // The boss bar tweens to the value over 0.5 s, 0.01 s from now.
    void SetBossHealthDelayed(float value);
    void SetCoinsCollectedText(System::String* text);
    System::String* GetCoinsCollectedText();
    // Both coin balance texts show the value.
    void SetCoinTexts(int32_t value);
    float get_UnitValue() const
    {
        return unitValue;
    }
    // Clamped to 0..1.
    void set_UnitValue(float value);
    // While set the frame-rate meter counts nothing; nothing sets it yet.
    bool get_StatsHidden() const
    {
        return statsHidden;
    }

    DerozEngine::UI::Slider* progressSlider;
    DerozEngine::UI::Image* goalIcon;
    DerozEngine::UI::Slider* healthSlider;
    DerozEngine::UI::Slider* bossHealthSlider;
    DerozEngine::CanvasGroup* bossHealthGroup;
    DerozEngine::UI::Button* itemButton;
    DerozEngine::Vector2 itemButtonHome;
    DerozEngine::Transform* itemHintRoot;
    DerozEngine::Transform* hudExtraRoot;
    DerozEngine::UI::Image* itemButtonImage;
    DerozEngine::CanvasGroup* countdownGroup;
    DerozEngine::CanvasGroup* hintOverlayA;
    DerozEngine::CanvasGroup* hintOverlayB;
    DerozEngine::CanvasGroup* hintOverlayC;
    DerozEngine::CanvasGroup* lowHealthOverlay;
    DerozEngine::CanvasGroup* pausePanel;
    DerozEngine::CanvasGroup* pauseMainGroup;
    DerozEngine::CanvasGroup* settingsGroup;
    DerozEngine::UI::Slider* musicVolumeSlider;
    DerozEngine::UI::Slider* soundVolumeSlider;
    DerozEngine::UI::Slider* qualitySlider;
    DerozEngine::UI::Toggle* touchOffsetToggle;
    DerozEngine::UI::Toggle* twoWayToggleB;
    DerozEngine::UI::Toggle* twoWayToggleA;
    DerozEngine::UI::Toggle* warningSoundToggle;
    DerozEngine::UI::Toggle* backgroundMotionToggle;
    DerozEngine::UI::Text* coinsCollectedText;
    DerozEngine::CanvasGroup* enemyIntroGroup;
    DerozEngine::CanvasGroup* messagePanel;
    DerozEngine::UI::Text* messageText;
    DerozEngine::CanvasGroup* messageCloseGroup;
    DerozEngine::Sprite* specialStageMarker;
    // The menu overlay's root: its GameObject is active while the menu is open.
    DerozEngine::CanvasGroup* menuRoot;
    DerozEngine::UI::Button* menuNoticeButton;
    DerozEngine::CanvasGroup* shopPanel;
    DerozEngine::CanvasGroup* stagePanel;
    DerozEngine::CanvasGroup* resultPanel;
    DerozEngine::CanvasGroup* levelPanel;
    DerozEngine::CanvasGroup* menuBackGroup;
    DerozEngine::UI::Button* menuBackButton;
    DerozEngine::Transform* upgradePopup;
    DerozEngine::UI::Button* shopTab1;
    DerozEngine::UI::Button* shopTab2;
    DerozEngine::UI::Button* shopTab3;
    DerozEngine::Transform* stageButtonContainer;
    DerozEngine::UI::Text* coinTextA;
    DerozEngine::UI::Text* coinTextB;
    DerozEngine::Transform* progressBarRoot;
    DerozEngine::UI::Image* currentStageIcon;
    DerozEngine::UI::Text* currentStageName;
    DerozEngine::Transform* equippedItemsRoot;
    DerozEngine::CanvasGroup* infoPopup;
    DerozEngine::UI::Text* infoPopupText;
    float unitValue;
    DerozEngine::GameObject* valuePopupPrefab;
    bool warningSoundsOn;
    bool loadingSettings;
    bool pauseAllowed;
    bool isPaused;
    DerozEngine::AudioClip* lowHealthClip;
    DerozEngine::AudioClip* criticalHealthClip;
    DerozEngine::AudioClip* deathClip;
    SoundEffect* lowHealthSound;
    DerozEngine::Component* introScreen;
    System::Action<>* pendingPlayPrompt;
    System::Action<>* pendingShopPrompt;
    InventoryItem* selectedShopItem;
    System::Action<>* pendingHintPopup;
    System::Action<>* pendingLevelHint;
    StageState* selectedStage;
    bool shakeBusy;
    bool infoPopupShown;
    bool sidePanelOpen;
    bool sidePanelBusy;
    // The message box's two icons for the scripted messages (scene data).
    DerozEngine::Sprite* messageIconA;
    DerozEngine::Sprite* messageIconB;
    bool statsHidden;

    inline static GameUI* Instance = nullptr;
};

// The game UI's steps run when a fade or a delay ends; each operation reads
// the fields it needs.
class GameUIStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The boss bar filled, then its group blinks (0.9, 0, 0.9, 0, 0.9).
    void RevealBossBar();
    void BlinkBossBar();
    // The boss bar's group put away, the main bar's group faded back.
    void PutBossBarAway();
    // The low-health overlay fades to the value over the duration.
    void FadeLowHealth();
    // The countdown shows the number, then fades out.
    void ShowCountdownNumber();
    void FadeCountdown();
    void DeactivateGroup();
    void Nothing() {}

    GameUI* ui;
    DerozEngine::CanvasGroup* group;
    float value;
    float duration;
    int32_t number;
};

// One open message: its steps do nothing once a newer message replaced it.
class MessageRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void HideCloseHint();
    void StartTyping();
    void CompleteTyping();
    void TypingDone();
    void ShowCloseHint();
    void Close();
    void Closed();
    bool IsCurrent() const { return s_Current == this; }

    System::String* text;
    float delay;
    System::Action<>* onClose;
    GameUI* ui;
    // Set when its message was dropped: its fade-out runs no close action.
    bool dropped;

    inline static MessageRecord* s_Current = nullptr;
    // The record of the message fading out.
    inline static MessageRecord* s_Closing = nullptr;
};

// One shown or hidden hint overlay.
class HintRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The overlay's object active exactly when the hint is shown.
    void SettleOverlay();
    // Hint 1 shown: the action, then the frozen game, unless hidden since.
    void Freeze();

    bool hide;
    System::Action<>* action;
    GameUI* ui;
    DerozEngine::CanvasGroup* overlay;
    int32_t serial;

    // Raised by every show and hide of hint 1: a freeze of an older show lapses.
    inline static int32_t s_FreezeSerial = 0;
};

// A bar's delayed value step: the slider tweens to the value linearly.
class BarValueStep final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Run();

    DerozEngine::UI::Slider* slider;
    float value;
    float duration;
};
} // namespace framework
} // namespace game
