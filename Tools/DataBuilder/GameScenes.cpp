#include "Tools/DataBuilder/GameScenes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "Game/Framework/ItemAbilityButton.h"
#include "Game/Shared/Audio/MusicPlayer.h"
#include "Game/Shared/Audio/SoundBank.h"
#include "Game/Shared/Audio/SoundEffect.h"
#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/Levels/StageIntroCarrier.h"
#include "Game/Shared/Player/PlayerTiltRig.h"
#include "Game/Shared/RunFlow/GameSceneController.h"
#include "Game/Shared/RunFlow/RunFlowLiterals.h"
#include "Game/Shared/UI/GameUI.h"
#include "Game/Shared/UI/Menus/GameMenuLayout.h"
#include "Game/Shared/UI/Menus/GameMenuLiterals.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/PersistentListener.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Layout/CanvasScaler.h"
#include "Managed/UI/Layout/HorizontalLayoutGroup.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Runtime/Text/Font.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/GameEnemyPrefabs.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"
#include "Tools/DataBuilder/GameGameplayPrefabs.h"
#include "Tools/DataBuilder/GameMenuButtons.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameScenePrefabs.h"
#include "Tools/DataBuilder/GameScenery.h"
#include "Tools/DataBuilder/GameStagePrefabs.h"
#include "Tools/DataBuilder/GameText.h"
#include "Tools/DataBuilder/GameTitleScene.h"
#include "Tools/DataBuilder/GameTutorialScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

const char* const GameScenes::kScenePaths[kSceneCount] = {"Assets/Scenes/Start.deroz", "Assets/Scenes/Title.deroz",
                                                          "Assets/Scenes/Loading.deroz", "Assets/Scenes/Game.deroz"};

namespace
{
constexpr const char* kGameAssembly = "DerozGame.dll";
constexpr const char* kUIAssembly = "DerozEngine.UI.dll";
constexpr const char* kEventSystemsNamespace = "DerozEngine.EventSystems";
constexpr const char* kUINamespace = "DerozEngine.UI";
constexpr const char* kTitleMusicResource = "sharedassets1.resource";
// Half the height the orthographic cameras show, in units.
constexpr float kOrthographicSize = 5.0f;
// The title's emblem (the player's craft) and the player's own, in units.
constexpr float kLogoWidth = 1.9f;
constexpr float kPlayerWidth = 1.0f;
// The player's hit circle, in units (its sprite is one unit wide), and its
// tilt rig's body mount.
constexpr float kPlayerHitRadius = 0.4f;
constexpr const char* kPlayerBodyMountName = "BodyMount";
constexpr float kMusicBaseVolume = 0.6f;
constexpr const char* kGuideObjectName = "Guide";
constexpr const char* kIntroScreenName = "IntroScreen";
constexpr const char* kTutorialHintName = "TutorialHint";
constexpr const char* kValuePopupTemplateName = "ValuePopupTemplate";

// The game scene's scripts: the managers object's, the player's, the game
// UI's, then the event system's. The manager components (the game state and
// the player's own) share the player's body, where each finds the others.
constexpr const char* kManagerScripts[][2] = {{"Game", "LevelManager"},
                                              {"Framework", "PoolManager"},
                                              {"Framework", "TweenRunner"},
                                              {"Game", "MusicPlayer"},
                                              {"Game", "ItemShop"}};
// The loading screen delays its load through the tween runner.
constexpr const char* kLoadingScripts[][2] = {{"Framework", "TweenRunner"}, {"Framework", "LoadingScreen"}};
constexpr const char* kPlayerScripts[][2] = {{"Framework", "GameStateManager"},
                                             {"Framework", "PlayerCharacter"},
                                             {"Game", "PlayerInput"},
                                             {"Game", "PlayerMovement"},
                                             {"Game", "PlayerWeapon"}};

// What a child of the game UI carries: a canvas group (native), one of the
// UI toolkit's controls, or both.
enum UIParts : unsigned
{
    kPlain = 0,
    kGroup = 1,
    kSlider = 2,
    kImage = 4,
    kText = 8,
    kButton = 16,
    kToggle = 32,
};

// The pause panel's buttons and the one that opens it.
constexpr const char* kPauseButtonName = "PauseButton";
constexpr const char* kResumeButtonName = "ResumeButton";
constexpr const char* kSettingsButtonName = "SettingsButton";
constexpr const char* kFinishButtonName = "FinishButton";
constexpr const char* kBackButtonName = "BackButton";
// A settings slider's handle moves inside its slide area.
constexpr const char* kHandleAreaName = "HandleSlideArea";
constexpr const char* kHandleName = "Handle";
// The panel sprite's corner in texels, and its texels per unit.
constexpr float kPanelBorder = 12.0f;
constexpr float kPanelPixelsPerUnit = 300.0f;
// The interface's tones: buttons, slider tracks and toggles, the panels
// and placeholders behind the game's own images.
constexpr DerozEngine::Color kButtonColour{0.22f, 0.42f, 0.78f, 0.92f};
constexpr DerozEngine::Color kTrackColour{0.12f, 0.16f, 0.28f, 0.9f};
constexpr DerozEngine::Color kPanelColour{0.1f, 0.13f, 0.24f, 0.8f};
// The message box stands out from the panels under it, opaque.
constexpr DerozEngine::Color kMessageColour{0.13f, 0.2f, 0.42f, 1.0f};
// The menu's backdrop darkens the play behind the panels.
constexpr DerozEngine::Color kBackdropColour{0.0f, 0.0f, 0.02f, 0.6f};
// The bands of the tips that leave the play running.
constexpr const char* kMovedTipName = "MovedTip";
constexpr const char* kMissileTipName = "MissileTip";
// The badge on the equipped item's shop tile and on a toggle that is on.
constexpr DerozEngine::Color kEquippedMarkColour{1.0f, 0.84f, 0.3f, 1.0f};
// A rating's stars: gold when earned, dim while still to earn.
constexpr DerozEngine::Color kStarColour{1.0f, 0.84f, 0.3f, 1.0f};
constexpr DerozEngine::Color kStarToEarnColour{0.25f, 0.28f, 0.4f, 1.0f};
// A toggle's check, in canvas units.
constexpr float kToggleCheckSide = 5.0f;
// Where the backdrop's caption shows, from the screen's middle in canvas
// units.
constexpr float kBackLookX = -125.0f;
constexpr float kBackLookY = -46.0f;
constexpr float kBackLookWidth = 50.0f;
constexpr float kBackLookHeight = 16.0f;
constexpr DerozEngine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr DerozEngine::Color kHealthColour{0.3f, 0.9f, 0.4f, 1.0f};
constexpr DerozEngine::Color kBossHealthColour{0.95f, 0.3f, 0.25f, 1.0f};
constexpr DerozEngine::Color kProgressColour{0.35f, 0.7f, 1.0f, 1.0f};
// A bar's parts.
constexpr const char* kBarTrackName = "Track";
constexpr const char* kBarFillName = "BarFill";
// A control's caption, over the whole control but for a margin at its sides
// (canvas units) that keeps the widest captions off the control's rim.
constexpr const char* kCaptionName = "Caption";
constexpr float kCaptionMargin = 2.0f;
// The message box's row, in canvas units: its margins, the portrait's width
// and the gap after it. A message without a portrait gives its body the
// whole row, so its text is centred in the box.
constexpr const char* kMessageLineName = "MessageLine";
constexpr int kMessageMargin = 5;
constexpr float kMessagePortraitWidth = 27.0f;
constexpr float kMessageGap = 4.0f;

struct UIChild
{
    const char* name;
    // Null: the game UI itself.
    const char* parent;
    unsigned parts;
};

// The game UI's children by the names its wake finds them under, parents
// before children; the menu root's subtree stays inactive (the menu is
// closed).
namespace names = game::literals::ui;
const UIChild kGameUIChildren[] = {
    {names::ProgressSlider, nullptr, kSlider | kGroup},
    {names::GoalIcon, nullptr, kImage},
    {names::CoinCounter, nullptr, kText},
    {names::HealthSlider, nullptr, kSlider | kGroup},
    {names::BossHealthGroup, nullptr, kGroup},
    {names::BossHealthSlider, names::BossHealthGroup, kSlider | kGroup},
    {names::ItemHintRoot, nullptr, kPlain},
    {names::HudExtraRoot, nullptr, kPlain},
    {names::ItemButton, nullptr, kButton | kImage},
    {names::ItemButtonImage, names::ItemButton, kImage},
    {names::CountdownGroup, nullptr, kGroup},
    {names::EnemyIntroGroup, nullptr, kGroup},
    {names::HintOverlayA, nullptr, kGroup},
    {names::HintOverlayB, nullptr, kGroup},
    {names::HintOverlayC, nullptr, kGroup},
    {names::LowHealthOverlay, nullptr, kGroup},
    {names::MenuRoot, nullptr, kGroup},
    // The message box draws over the menu: results, intros and the guided
    // steps open it while a panel shows.
    // Its row: the guide's portrait, when a message has one, then the body
    // (the text's holder) with the line under its title.
    {names::MessagePanel, nullptr, kGroup | kButton | kImage},
    {names::MessageCloseGroup, names::MessagePanel, kGroup},
    {names::MessageIcon, names::MessagePanel, kImage},
    {names::MessageText, names::MessagePanel, kPlain},
    {kMessageLineName, names::MessageText, kText},
    {names::MessageTitleText, names::MessageText, kText},
    {names::PausePanel, nullptr, kGroup},
    {names::PauseMainGroup, names::PausePanel, kGroup},
    {kResumeButtonName, names::PauseMainGroup, kButton | kImage},
    {kSettingsButtonName, names::PauseMainGroup, kButton | kImage},
    {names::PauseLockedButton, names::PauseMainGroup, kButton | kImage | kGroup},
    {kFinishButtonName, names::PauseMainGroup, kButton | kImage},
    {names::SettingsGroup, names::PausePanel, kGroup},
    {names::MusicVolume, names::SettingsGroup, kSlider | kImage},
    {names::SoundVolume, names::SettingsGroup, kSlider | kImage},
    {names::BackgroundMotion, names::SettingsGroup, kToggle | kImage},
    {names::Quality, names::SettingsGroup, kSlider | kImage},
    {names::TouchOffset, names::SettingsGroup, kToggle | kImage},
    {names::TwoWayB, names::SettingsGroup, kToggle | kImage},
    {names::TwoWayA, names::SettingsGroup, kToggle | kImage},
    {names::WarningSounds, names::SettingsGroup, kToggle | kImage},
    {kBackButtonName, names::SettingsGroup, kButton | kImage},
    {kPauseButtonName, nullptr, kButton | kImage},
    {names::CoinTextA, nullptr, kText},
    {names::CoinTextB, nullptr, kText},
    // The info popup: a panel over the screen's middle that a tap (on it or
    // on any of the menu's controls) closes.
    {names::InfoPopup, nullptr, kGroup | kButton | kImage},
    {names::InfoPopupText, names::InfoPopup, kText},
    {names::ProgressBarRoot, nullptr, kPlain},
    {"CompletionFill", names::ProgressBarRoot, kImage},
    {"CompletionText", names::ProgressBarRoot, kText},
    {names::CurrentStageIcon, nullptr, kImage},
    {names::CurrentStageName, nullptr, kText},
    {names::EquippedItemsRoot, nullptr, kPlain},
    // The backdrop first: the menu's controls draw over it.
    {names::MenuBack, names::MenuRoot, kGroup | kButton | kImage},
    {names::MenuNoticeButton, names::MenuRoot, kButton | kImage},
    {names::ShopPanel, names::MenuRoot, kGroup},
    {names::ResultPanel, names::MenuRoot, kGroup},
    {names::LevelPanel, names::MenuRoot, kGroup},
    {names::StagePanel, names::MenuRoot, kGroup},
    {names::StageButtonContainer, names::StagePanel, kPlain},
    {names::UpgradePopup, names::ShopPanel, kPlain},
    {names::ShopTabHolders[0], names::ShopPanel, kPlain},
    {names::ShopTab1, names::ShopTabHolders[0], kButton | kImage},
    {names::ShopTabHolders[1], names::ShopPanel, kPlain},
    {names::ShopTab2, names::ShopTabHolders[1], kButton | kImage},
    {names::ShopTabHolders[2], names::ShopPanel, kPlain},
    {names::ShopTab3, names::ShopTabHolders[2], kButton | kImage},
    {game::literals::PopupParentName, nullptr, kPlain},
    // The edge warnings' markers go under their holder; the enemy intro's
    // banner (its two lines) shows while an intro runs.
    {game::literals::EdgeWarningParentName, nullptr, kPlain},
    {game::literals::EnemyIntroAnimatorName, nullptr, kPlain},
    {game::literals::EnemyIntroLineTextName, game::literals::EnemyIntroAnimatorName, kText},
    {game::literals::EnemyIntroNameTextName, game::literals::EnemyIntroAnimatorName, kText},
    // The run's views: the play view the boss intro swaps for the intro
    // screen, the curtain a level end fades in, the guided steps' hint.
    {names::PlayView, nullptr, kPlain},
    {kIntroScreenName, nullptr, kPlain},
    {names::Curtain, nullptr, kGroup},
    {kTutorialHintName, nullptr, kPlain},
};

// Where a child of the game UI lies in its parent: its corners as fractions
// of the parent's rect (from the bottom left), so the layout holds on any
// screen. The controls that take taps lie apart, the HUD's bars at the top;
// children not listed keep the default rect at their parent's middle.
struct UIPlacement
{
    const char* name;
    float left;
    float bottom;
    float right;
    float top;
};
const UIPlacement kGameUIPlacements[] = {
    {names::ProgressSlider, 0.2f, 0.93f, 0.8f, 0.98f},
    {names::HealthSlider, 0.02f, 0.86f, 0.4f, 0.91f},
    // The boss's bar takes the progress bar's place while the boss fights.
    {names::BossHealthGroup, 0.2f, 0.93f, 0.8f, 0.98f},
    {names::BossHealthSlider, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::CoinCounter, 0.45f, 0.86f, 0.62f, 0.91f},
    // The coin totals (the menu's and the shop's, one value) beside it.
    {names::CoinTextA, 0.66f, 0.86f, 0.84f, 0.91f},
    {names::CoinTextB, 0.66f, 0.86f, 0.84f, 0.91f},
    {names::InfoPopup, 0.3f, 0.22f, 0.7f, 0.33f},
    {names::InfoPopupText, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::ItemButton, 0.78f, 0.02f, 0.98f, 0.14f},
    {names::ItemButtonImage, 0.0f, 0.0f, 1.0f, 1.0f},
    // The message box low in the middle, between the menu's side buttons and
    // over none of the panels' titles and totals: its title over its text in
    // its body (the box's row lays the portrait and the body out).
    {names::MessagePanel, 0.2f, 0.075f, 0.76f, 0.26f},
    {kMessageLineName, 0.0f, 0.06f, 1.0f, 0.6f},
    {names::MessageTitleText, 0.0f, 0.6f, 1.0f, 0.96f},
    // The enemy intro's banner across the middle: its warning line over the
    // enemy's name.
    {game::literals::EnemyIntroAnimatorName, 0.15f, 0.45f, 0.85f, 0.7f},
    {game::literals::EnemyIntroLineTextName, 0.0f, 0.55f, 1.0f, 1.0f},
    {game::literals::EnemyIntroNameTextName, 0.0f, 0.0f, 1.0f, 0.55f},
    {names::HintOverlayA, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::HintOverlayB, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::HintOverlayC, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::LowHealthOverlay, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::PausePanel, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::PauseMainGroup, 0.0f, 0.0f, 1.0f, 1.0f},
    {kResumeButtonName, 0.25f, 0.62f, 0.75f, 0.7f},
    {kSettingsButtonName, 0.25f, 0.5f, 0.75f, 0.58f},
    {names::PauseLockedButton, 0.25f, 0.38f, 0.75f, 0.46f},
    {kFinishButtonName, 0.25f, 0.26f, 0.75f, 0.34f},
    {names::SettingsGroup, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::MusicVolume, 0.1f, 0.8f, 0.9f, 0.86f},
    {names::SoundVolume, 0.1f, 0.72f, 0.9f, 0.78f},
    {names::Quality, 0.1f, 0.64f, 0.9f, 0.7f},
    {names::BackgroundMotion, 0.1f, 0.56f, 0.45f, 0.62f},
    {names::TouchOffset, 0.55f, 0.56f, 0.9f, 0.62f},
    {names::TwoWayA, 0.1f, 0.48f, 0.45f, 0.54f},
    {names::TwoWayB, 0.55f, 0.48f, 0.9f, 0.54f},
    {names::WarningSounds, 0.1f, 0.4f, 0.45f, 0.46f},
    {kBackButtonName, 0.25f, 0.1f, 0.75f, 0.18f},
    {kPauseButtonName, 0.86f, 0.86f, 0.98f, 0.98f},
    // The menu covers the screen; its backdrop dims all of it while a panel
    // shows.
    {names::MenuRoot, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::MenuBack, 0.0f, 0.0f, 1.0f, 1.0f},
    {names::GoalIcon, 0.81f, 0.93f, 0.85f, 0.98f},
    {names::CurrentStageIcon, 0.02f, 0.93f, 0.06f, 0.98f},
    {names::CurrentStageName, 0.07f, 0.93f, 0.19f, 0.98f},
    {names::ProgressBarRoot, 0.3f, 0.02f, 0.7f, 0.06f},
    {"CompletionFill", 0.0f, 0.0f, 1.0f, 1.0f},
    {"CompletionText", 0.0f, 0.0f, 1.0f, 1.0f},
    // The worn items' icons in a row at the bottom left.
    {names::EquippedItemsRoot, 0.07f, 0.015f, 0.27f, 0.065f},
    {names::EquippedKinds[0], 0.0f, 0.0f, 0.25f, 1.0f},
    {names::EquippedKinds[1], 0.25f, 0.0f, 0.5f, 1.0f},
    {names::EquippedKinds[2], 0.5f, 0.0f, 0.75f, 1.0f},
    {names::EquippedKinds[3], 0.75f, 0.0f, 1.0f, 1.0f},
};

// The game UI's method a control's event calls, as the scene binds it: the
// buttons' clicks, the sliders' and toggles' value changes (the two-way
// toggles each with its own value).
struct UIBinding
{
    const char* control;
    const char* method;
    DerozEngine::Events::ListenerArgumentMode mode;
    int32_t value;
};
constexpr auto kNoArguments = DerozEngine::Events::ListenerArgumentMode::NoArguments;
constexpr auto kIntArgument = DerozEngine::Events::ListenerArgumentMode::IntArgument;
const UIBinding kGameUIBindings[] = {
    {kPauseButtonName, "Pause", kNoArguments, 0},
    {kResumeButtonName, "Resume", kNoArguments, 0},
    {kSettingsButtonName, "ShowSettingsGroup", kNoArguments, 0},
    {names::PauseLockedButton, "QuitRunFromPause", kNoArguments, 0},
    {kFinishButtonName, "FinishRunFromPause", kNoArguments, 0},
    {kBackButtonName, "ShowPauseMainGroup", kNoArguments, 0},
    {names::MusicVolume, "OnMusicVolumeSlider", kNoArguments, 0},
    {names::SoundVolume, "OnSoundVolumeSlider", kNoArguments, 0},
    {names::Quality, "OnQualitySlider", kNoArguments, 0},
    {names::BackgroundMotion, "OnBackgroundMotionToggle", kNoArguments, 0},
    {names::TouchOffset, "OnTouchOffsetToggle", kNoArguments, 0},
    {names::WarningSounds, "OnWarningSoundToggle", kNoArguments, 0},
    {names::TwoWayA, "OnTwoWayOption", kIntArgument, 0},
    {names::TwoWayB, "OnTwoWayOption", kIntArgument, 1},
    {names::InfoPopup, "HideInfoPopup", kNoArguments, 0},
    {names::ShopTab1, "HideInfoPopup", kNoArguments, 0},
    {names::ShopTab2, "HideInfoPopup", kNoArguments, 0},
    {names::ShopTab3, "HideInfoPopup", kNoArguments, 0},
};

// The UI toolkit's script of each control part.
constexpr std::pair<UIParts, const char*> kUIControlScripts[] = {
    {kImage, "Image"}, {kText, "Text"}, {kSlider, "Slider"}, {kButton, "Button"}, {kToggle, "Toggle"}};

// An orthographic camera ten units in front of the origin with the listener.
Deroz::GameObject* AddCamera(BuiltObjects& objects, const char* name, SerializedFileWriter& writer,
                             int64_t& localIdentifier)
{
    Deroz::GameObject* const cameraObject =
        MakeGameObjectAt(objects, name, Vector3f(0.0f, 0.0f, -10.0f), writer, localIdentifier);
    cameraObject->SetTag(kMainCameraTag);
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.05f, 0.12f, 1.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kOrthographicSize);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    AddComponent<AudioListener>(objects, *cameraObject, writer, localIdentifier);
    return cameraObject;
}

// The sprite renderer draws with the built-in resources' sprite material,
// which material stands for in the level's writer.
void AddSprite(BuiltObjects& objects, Deroz::GameObject& gameObject, const Sprite& sprite,
               const Deroz::Material& material, SerializedFileWriter& writer, int64_t& localIdentifier)
{
    SpriteRenderer* const renderer = AddComponent<SpriteRenderer>(objects, gameObject, writer, localIdentifier);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material.GetInstanceID(), 0);
    renderer->SetSprite(sprite.GetInstanceID());
}

// The managed game object of a game object written here, for a field.
DerozEngine::GameObject* GameObjectWrapper(Deroz::GameObject& gameObject)
{
    return static_cast<DerozEngine::GameObject*>(GetOrCreateScriptingWrapper(&gameObject));
}

// The managed component of a component written here, for a field.
DerozEngine::Component* ComponentWrapper(Deroz::Component& component)
{
    return static_cast<DerozEngine::Component*>(GetOrCreateScriptingWrapper(&component));
}

// The transform of the game object's direct child of that name.
Transform* ChildTransform(Deroz::GameObject& parent, const char* const name)
{
    const auto* const transform = static_cast<const Transform*>(parent.QueryTransform());
    for (size_t index = 0; index < transform->GetChildrenCount(); ++index)
    {
        Transform* const child = transform->GetChild(index);
        if (child != nullptr && std::strcmp(child->GetGameObjectPtr()->GetName(), name) == 0)
            return child;
    }
    return nullptr;
}

// The music plays at 0.6 times the stored music volume; each of its tracks
// is the prefab file's tune of that track, track 3 (one tune to pick from)
// a list.
void SetUpMusicPlayer(game::MusicPlayer& music, const GamePrefabs& prefabs)
{
    music.BaseVolume = kMusicBaseVolume;
    for (const GameMusicTrack& track : GameMusicTracks())
    {
        AudioClip* const tune = prefabs.FindSound(track.tune.name.c_str());
        if (tune == nullptr)
            continue;
        DerozEngine::AudioClip* const clip = GamePrefabs::Managed<DerozEngine::AudioClip>(*tune);
        switch (track.track)
        {
        case 1:
            music.track1 = clip;
            break;
        case 2:
            music.track2 = clip;
            break;
        case 3:
        {
            auto* const tunes = System::ArrayOf<DerozEngine::AudioClip*>::From(
                System::Array::New(DerozEngine::AudioClip::s_Class, intptr_t(1)));
            (*tunes)[0] = clip;
            music.track3 = tunes;
            break;
        }
        case 4:
            music.track4 = clip;
            break;
        case 5:
            music.track5 = clip;
            break;
        default:
            break;
        }
    }
}

// The finish that flies in on a won run is the prefab file's level end; a
// killed enemy's reward bursts into the prefab file's coins.
void SetUpSceneController(game::GameSceneController& scene, const GamePrefabs& prefabs)
{
    if (Deroz::GameObject* const levelEnd = prefabs.Find(kLevelEndPrefabName))
        scene.finishPrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*levelEnd);
    if (Deroz::GameObject* const coin = prefabs.Find(kCoinPrefabName))
        scene.pickupPrefab = GamePrefabs::Managed<DerozEngine::GameObject>(*coin);
}

// A stand-in of the built-in sprite material, mapped in the writer to the
// built-in resources' one.
Deroz::Material& MapSpriteMaterial(BuiltObjects& objects, SerializedFileWriter& writer)
{
    Deroz::Material* const material = objects.Create<Deroz::Material>(Deroz::Material::kClassID);
    const int32_t builtin = writer.AddExternal(BuiltinResourceManager::kResourceFilePath);
    writer.MapInstanceID(material->GetInstanceID(), builtin, BuiltinShaderResources::kSpriteDefaultMaterialIdentifier);
    return *material;
}
// The child's rect over the place in its parent.
void PlaceUIChild(Deroz::GameObject& gameObject, const UIPlacement& placement)
{
    auto* const rect = static_cast<::UI::RectTransform*>(gameObject.QueryTransform());
    rect->SetAnchorMin(Vector2f(placement.left, placement.bottom));
    rect->SetAnchorMax(Vector2f(placement.right, placement.top));
    rect->SetSizeDelta(Vector2f(0.0f, 0.0f));
    rect->SetAnchoredPosition(Vector2f(0.0f, 0.0f));
}

// The child's rect over its place in the parent, when it has one.
void PlaceUIChild(Deroz::GameObject& gameObject)
{
    for (const UIPlacement& placement : kGameUIPlacements)
    {
        if (std::strcmp(gameObject.GetName(), placement.name) == 0)
            return PlaceUIChild(gameObject, placement);
    }
}

// The call the scene stores on the control's event (its button's click, its
// slider's or toggle's value change).
void BindUIControl(Deroz::GameObject& control, game::framework::GameUI* const ui, const UIBinding& binding)
{
    DerozEngine::Events::ScriptEventBase* event = nullptr;
    if (auto* const button = static_cast<DerozEngine::UI::Button*>(ScriptInstanceOn(control, "Button")))
        event = button->get_onClick();
    else if (auto* const slider = static_cast<DerozEngine::UI::Slider*>(ScriptInstanceOn(control, "Slider")))
        event = slider->get_onValueChanged();
    else if (auto* const toggle = static_cast<DerozEngine::UI::Toggle*>(ScriptInstanceOn(control, "Toggle")))
        event = toggle->onValueChanged;
    if (event == nullptr)
        return;
    DerozEngine::Events::PersistentListener* const listener = DerozEngine::Events::PersistentListener::New();
    listener->m_Instance = ui;
    listener->m_MethodName = System::String::NewUtf8(binding.method);
    listener->m_Mode = binding.mode;
    listener->m_Arguments->m_IntArgument = binding.value;
    event->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
}
} // namespace

GameScenes::~GameScenes()
{
    for (Object* const asset : std::initializer_list<Object*>{
             m_Logo, m_LogoTexture, m_PlayerSprite, m_PlayerTexture, m_PanelSprite, m_PanelTexture, m_StageBadge,
             m_StageBadgeTexture, m_StarSprite, m_StarTexture, m_TitleMusic, m_TitleClick, m_Font})
    {
        if (asset != nullptr)
            DestroyObjectNow(asset);
    }
}

SampleSoundDescription GameScenes::TitleMusic()
{
    // Four bars at 120 beats a minute, looping.
    return {"TitleMusic",     2, 48000, 8.0f, 330.0f, SampleClip::kStreaming, kSampleSoundVorbis, true, false,
            SynthVoice::kTune};
}

SampleSoundDescription GameScenes::TitleClick()
{
    return {
        "TitleClick",      1, 48000, 0.08f, 880.0f, SampleClip::kCompressedInMemory, kSampleSoundVorbis, true, false,
        SynthVoice::kClick};
}

MonoScript* GameScenes::MakeScript(const Script& description, const int scene)
{
    MonoScript* const script = m_Scripts.Create<MonoScript>(MonoScript::kClassID);
    script->Init("", description.className, description.nameSpace, description.assembly, false);
    script->ResolveClass();
    if (script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The game scene's script '%s.%s' is not in '%s'\n", description.nameSpace,
                     description.className, description.assembly);
        return nullptr;
    }
    m_GameScripts.push_back(script);
    m_Assets[scene].objects.push_back(script);
    return script;
}

MonoScript* GameScenes::FindScript(const char* const className, const int scene) const
{
    const std::vector<Object*>& assets = m_Assets[scene].objects;
    for (MonoScript* const script : m_GameScripts)
    {
        if (script->GetScriptClassName() == className &&
            std::find(assets.begin(), assets.end(), script) != assets.end())
            return script;
    }
    return nullptr;
}

bool GameScenes::MakeAssets()
{
    std::vector<Script> scripts;
    for (const auto& [nameSpace, className] : kManagerScripts)
        scripts.push_back({kGameAssembly, nameSpace, className});
    for (const auto& [nameSpace, className] : kPlayerScripts)
        scripts.push_back({kGameAssembly, nameSpace, className});
    scripts.push_back({kGameAssembly, "Game", "GameSceneController"});
    scripts.push_back({kGameAssembly, "Gameplay", "PlayerTiltRig"});
    scripts.push_back({kGameAssembly, "Gameplay", "PlayerHitbox"});
    scripts.push_back({kGameAssembly, "Game", "SoundBank"});
    scripts.push_back({kGameAssembly, "Game", "SoundEffect"});
    scripts.push_back({kGameAssembly, "Gameplay", "StageIntroCarrier"});
    scripts.push_back({kGameAssembly, "Game", "BackgroundScroller"});
    scripts.push_back({kGameAssembly, "Framework", "GameUI"});
    for (const auto& [nameSpace, className] : GameTutorialScene::kScripts)
        scripts.push_back({kGameAssembly, nameSpace, className});
    scripts.push_back({kGameAssembly, "Framework", "GuideCharacter"});
    scripts.push_back({kGameAssembly, "Framework", "ItemAbilityButton"});
    scripts.push_back({kGameAssembly, "Game", "ValuePopup"});
    for (const auto& [part, className] : kUIControlScripts)
        scripts.push_back({kUIAssembly, kUINamespace, className});
    scripts.push_back({kUIAssembly, kEventSystemsNamespace, "EventSystem"});
    scripts.push_back({kUIAssembly, kEventSystemsNamespace, "StandaloneInputModule"});
    scripts.push_back({kUIAssembly, kUINamespace, "GridLayoutGroup"});
    scripts.push_back({kUIAssembly, kUINamespace, "HorizontalLayoutGroup"});
    scripts.push_back({kUIAssembly, kUINamespace, "LayoutElement"});
    scripts.push_back({kUIAssembly, kUINamespace, "GraphicRaycaster"});
    scripts.push_back({kUIAssembly, kUINamespace, "CanvasScaler"});
    for (const auto& [nameSpace, className] : kGameSceneryScripts)
        scripts.push_back({kGameAssembly, nameSpace, className});
    for (const Script& script : scripts)
    {
        if (MakeScript(script) == nullptr)
            return false;
    }
    for (const auto& [nameSpace, className] : kLoadingScripts)
    {
        if (MakeScript({kGameAssembly, nameSpace, className}, 2) == nullptr)
            return false;
    }
    for (int i = 0; i < GameTitleScene::kScriptCount; ++i)
    {
        const GameTitleScene::ScriptName& name = GameTitleScene::kScripts[i];
        if (MakeScript({name.uiToolkit ? kUIAssembly : kGameAssembly, name.nameSpace, name.className}, 1) == nullptr)
            return false;
    }
    for (const char* const className : {"EventSystem", "StandaloneInputModule", "Physics2DRaycaster"})
    {
        if (MakeScript({kUIAssembly, kEventSystemsNamespace, className}, 1) == nullptr)
            return false;
    }

    m_TitleMusic = MakeAsset<AudioClip>(AudioClip::kClassID, "TitleMusic");
    m_TitleClick = MakeAsset<AudioClip>(AudioClip::kClassID, "TitleClick");
    m_Font = GameText::MakeFontStandIn();
    m_PanelTexture = GameArt::MakeTexture("UIPanel", ColorRGBA32(255, 255, 255, 255));
    m_LogoTexture = GameArt::MakeTexture("Logo", ColorRGBA32(80, 200, 255, 255));
    m_PlayerTexture = GameArt::MakeTexture("Player", ColorRGBA32(80, 200, 255, 255));
    // In the grey of a stage not yet cleared.
    m_StageBadgeTexture = GameArt::MakeTexture("StageBadgeIcon", ColorRGBA32(150, 150, 160, 255));
    m_StarTexture = GameArt::MakeTexture("RatingStar", ColorRGBA32(255, 255, 255, 255));
    if (m_TitleMusic == nullptr || m_TitleClick == nullptr || m_LogoTexture == nullptr || m_PlayerTexture == nullptr ||
        m_Font == nullptr || m_PanelTexture == nullptr || m_StageBadgeTexture == nullptr || m_StarTexture == nullptr)
        return false;
    // The interface's panels and buttons stretch the rounded panel by its
    // nine slices, a corner of 12 texels drawn 4 canvas units wide.
    m_PanelSprite = MakeWholeTextureSprite("UIPanel", m_PanelTexture, kPanelPixelsPerUnit);
    if (m_PanelSprite == nullptr)
        return false;
    m_PanelSprite->SetBorder(Vector4f(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder));
    m_Logo = MakeWholeTextureSprite("Logo", m_LogoTexture, GameArt::PixelsPerUnitFor(kLogoWidth));
    m_PlayerSprite = MakeWholeTextureSprite("Player", m_PlayerTexture, GameArt::PixelsPerUnitFor(kPlayerWidth));
    m_StageBadge = MakeWholeTextureSprite("StageBadgeIcon", m_StageBadgeTexture, GameArt::PixelsPerUnitFor(1.0f));
    m_StarSprite = MakeWholeTextureSprite("RatingStar", m_StarTexture, GameArt::PixelsPerUnitFor(1.0f));
    if (m_Logo == nullptr || m_PlayerSprite == nullptr || m_StageBadge == nullptr || m_StarSprite == nullptr)
        return false;
    m_Assets[1].objects.insert(m_Assets[1].objects.begin(), {m_TitleMusic, m_LogoTexture, m_Logo, m_TitleClick});
    m_Assets[1].sounds = {TitleMusic(), TitleClick()};
    m_Assets[3].objects.push_back(m_PlayerTexture);
    m_Assets[3].objects.push_back(m_PlayerSprite);
    m_Assets[3].objects.push_back(m_PanelTexture);
    m_Assets[3].objects.push_back(m_PanelSprite);
    m_Assets[3].objects.push_back(m_StageBadgeTexture);
    m_Assets[3].objects.push_back(m_StageBadge);
    m_Assets[3].objects.push_back(m_StarTexture);
    m_Assets[3].objects.push_back(m_StarSprite);
    return true;
}

bool GameScenes::WriteLevels(const char* const folder, const GamePrefabs& prefabs) const
{
    for (int index = 0; index < kSceneCount; ++index)
    {
        if (!WriteSharedAssets(folder, index, prefabs) || !WriteLevel(folder, index, prefabs))
            return false;
    }
    return true;
}

// The preload data at 1, then the scene's assets from 2 on; the title tune's
// clip describes its bank in the resource file beside it. The game scene's
// preload data also lists the prefab file's scripts: the scene points at its
// prefabs (the finish), whose behaviours find their scripts loaded.
bool GameScenes::WriteSharedAssets(const char* const folder, const int index, const GamePrefabs& prefabs) const
{
    const SceneAssets& assets = m_Assets[index];
    if (!assets.sounds.empty())
    {
        std::vector<SoundBankRegion> regions;
        const EngineString resource = AppendPathName(folder, kTitleMusicResource);
        if (!WriteSampleSoundResource(resource.c_str(), assets.sounds, regions))
            return false;
        DescribeSampleClip(*m_TitleMusic, assets.sounds[0], kTitleMusicResource, regions[0]);
        DescribeSampleClip(*m_TitleClick, assets.sounds[1], kTitleMusicResource, regions[1]);
    }
    BuiltObjects objects;
    SerializedFileWriter writer({});
    PreloadData* const preload = objects.Create<PreloadData>(PreloadData::kClassID);
    int64_t localIdentifier = 2;
    for (Object* const asset : assets.objects)
    {
        preload->m_Assets.push_back(PPtr<Object>(asset));
        writer.AddObject(*asset, localIdentifier++);
    }
    if (index == 3)
    {
        prefabs.MapInto(writer);
        for (Object* const script : prefabs.Scripts())
            preload->m_Assets.push_back(PPtr<Object>(script));
    }
    writer.AddObject(*preload, 1);
    const EngineString path = AppendPathName(folder, FormatString("sharedassets%d.assets", index));
    return WriteBuiltFile(writer, path.c_str());
}

bool GameScenes::WriteLevel(const char* const folder, const int index, const GamePrefabs& prefabs) const
{
    BuiltObjects objects;
    SerializedFileWriter writer({});
    if (!m_Assets[index].objects.empty())
    {
        const int32_t sharedAssets = writer.AddExternal(FormatString("sharedassets%d.assets", index).c_str());
        int64_t assetIdentifier = 2;
        for (const Object* const asset : m_Assets[index].objects)
            writer.MapInstanceID(asset->GetInstanceID(), sharedAssets, assetIdentifier++);
    }
    if (index == 3)
        prefabs.MapInto(writer);
    if (index == 1 || index == 3)
        GameText::MapFont(*m_Font, writer);
    int64_t localIdentifier = 1;
    Deroz::GameObject* const ui = AddObjects(index, prefabs, objects, writer, localIdentifier);
    AddLevelRenderSettings(objects, writer, localIdentifier);
    const EngineString path = AppendPathName(folder, FormatString("level%d", index));
    const bool written = WriteBuiltFile(writer, path.c_str());
    // The UI's canvas groups tell the components below them when they go:
    // the hierarchy is torn down whole, not object by object.
    if (ui != nullptr)
        DestroyGameObjectHierarchy(*ui);
    return written;
}

Deroz::GameObject* GameScenes::AddGameUIRoot(BuiltObjects& objects, SerializedFileWriter& writer,
                                             int64_t& localIdentifier) const
{
    Deroz::GameObject* const ui = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    ::UI::RectTransform* const transform = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
    ui->SetName("GameUI");
    ui->AddComponentInternal(transform);
    ui->SetActive(true);
    writer.AddObject(*ui, localIdentifier++);
    writer.AddObject(*transform, localIdentifier++);
    ::UI::Canvas* const canvas = AddComponent<::UI::Canvas>(objects, *ui, writer, localIdentifier);
    canvas->SetOwnRenderMode(::UI::kCanvasScreenSpaceOverlay);
    AddScriptComponent(objects, *ui, *FindScript("GraphicRaycaster"), writer, localIdentifier);
    GameText::ScaleLikeReferenceScreen(*static_cast<DerozEngine::UI::CanvasScaler*>(
        AddScriptComponent(objects, *ui, *FindScript("CanvasScaler"), writer, localIdentifier)->GetInstance()));
    return ui;
}

// A settings slider's handle, in a slide area over the whole slider.
void GameScenes::AddSliderHandle(BuiltObjects& objects, Deroz::GameObject& slider, SerializedFileWriter& writer,
                                 int64_t& localIdentifier) const
{
    Deroz::GameObject* const area = AddUIChild(objects, slider, kHandleAreaName, kPlain, true, writer, localIdentifier);
    auto* const areaRect = static_cast<::UI::RectTransform*>(area->QueryTransform());
    areaRect->SetAnchorMin(Vector2f(0.0f, 0.0f));
    areaRect->SetAnchorMax(Vector2f(1.0f, 1.0f));
    areaRect->SetSizeDelta(Vector2f(0.0f, 0.0f));
    Deroz::GameObject* const handle = AddUIChild(objects, *area, kHandleName, kImage, true, writer, localIdentifier);
    auto* const handleRect = static_cast<::UI::RectTransform*>(handle->QueryTransform());
    handleRect->SetSizeDelta(Vector2f(20.0f, 0.0f));
    auto* const control = static_cast<DerozEngine::UI::Slider*>(ScriptInstanceOn(slider, "Slider"));
    control->m_HandleRect = static_cast<DerozEngine::RectTransform*>(ComponentWrapper(*handleRect));
    // The quality slider steps through the levels 0 to 2.
    if (std::strcmp(slider.GetName(), names::Quality) == 0)
    {
        control->m_MaxValue = 2.0f;
        control->m_WholeNumbers = true;
    }
}

// A bar's track and its fill over the whole bar, which the slider
// stretches to its value: the player's health green, the boss's red, the
// stage's progress blue.
void GameScenes::AddBarFill(BuiltObjects& objects, Deroz::GameObject& bar, SerializedFileWriter& writer,
                            int64_t& localIdentifier) const
{
    Deroz::GameObject* const track = AddUIChild(objects, bar, kBarTrackName, kImage, true, writer, localIdentifier);
    Deroz::GameObject* const fill = AddUIChild(objects, bar, kBarFillName, kImage, true, writer, localIdentifier);
    PlaceUIChild(*track, UIPlacement{"", 0.0f, 0.0f, 1.0f, 1.0f});
    PlaceUIChild(*fill, UIPlacement{"", 0.0f, 0.0f, 1.0f, 1.0f});
    const auto named = [&bar](const char* const name) { return std::strcmp(bar.GetName(), name) == 0; };
    static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*fill, "Image"))->m_Color =
        named(names::HealthSlider)       ? kHealthColour
        : named(names::BossHealthSlider) ? kBossHealthColour
                                         : kProgressColour;
    auto* const slider = static_cast<DerozEngine::UI::Slider*>(ScriptInstanceOn(bar, "Slider"));
    slider->m_FillRect = static_cast<DerozEngine::RectTransform*>(ComponentWrapper(*fill->QueryTransform()));
}

void GameScenes::AddGameUIChildren(BuiltObjects& objects, Deroz::GameObject& ui, game::framework::GameUI* const gameUI,
                                   SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    // Each child by its path from the game UI.
    std::vector<std::pair<std::string, Deroz::GameObject*>> made;
    const auto parentOf = [&made, &ui](const std::string& path)
    {
        for (const auto& [madePath, gameObject] : made)
        {
            if (madePath == path)
                return gameObject;
        }
        return &ui;
    };
    for (const UIChild& child : kGameUIChildren)
    {
        std::string parentPath;
        for (const auto& [madePath, gameObject] : made)
        {
            if (child.parent != nullptr && gameObject->GetName() == std::string(child.parent))
                parentPath = madePath;
        }
        // The menu root and its panels start closed, the pause panel and the
        // hint overlays hidden (faded in when shown), the pause panel's
        // settings closed (switched in without a fade), the goal icon until a
        // stage gives it its picture, the item button until a run gives it an
        // item.
        const auto named = [&child](const char* const name) { return std::strcmp(child.name, name) == 0; };
        const bool closed = named(names::MenuRoot) || named(names::ShopPanel) || named(names::ResultPanel) ||
                            named(names::LevelPanel) || named(names::StagePanel) ||
                            named(game::literals::EnemyIntroAnimatorName) || named(kIntroScreenName) ||
                            named(names::Curtain) || named(names::InfoPopup) || named(names::GoalIcon) ||
                            named(names::ItemButton) || named(names::SettingsGroup);
        const bool hidden = named(names::PausePanel) || named(names::HintOverlayA) || named(names::HintOverlayB) ||
                            named(names::HintOverlayC);
        Deroz::GameObject* const gameObject = AddUIChild(objects, *parentOf(parentPath), child.name, child.parts,
                                                         !closed && !hidden, writer, localIdentifier);
        if (hidden)
            gameObject->QueryComponent<::UI::CanvasGroup>()->SetAlpha(0.0f);
        // The current stage's icon shows a stage's badge before the menu
        // first shows a stage (the tutorial's run) rather than a blank tile.
        if (named(names::CurrentStageIcon))
            static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*gameObject, "Image"))->m_Sprite =
                GamePrefabs::Managed<DerozEngine::Sprite>(*m_StageBadge);
        if ((child.parts & kSlider) != 0 && (child.parts & kImage) != 0)
            AddSliderHandle(objects, *gameObject, writer, localIdentifier);
        else if ((child.parts & kSlider) != 0)
            AddBarFill(objects, *gameObject, writer, localIdentifier);
        made.emplace_back(parentPath.empty() ? child.name : parentPath + "/" + child.name, gameObject);
    }
    LayOutMessageBox(objects, *parentOf(names::MessagePanel), writer, localIdentifier);
    for (const UIBinding& binding : kGameUIBindings)
    {
        Deroz::GameObject* control = nullptr;
        for (const auto& [madePath, gameObject] : made)
        {
            if (gameObject->GetName() == std::string(binding.control))
                control = gameObject;
        }
        if (control != nullptr)
            BindUIControl(*control, gameUI, binding);
    }
    // The low-health overlay plays the warning and death sounds on a source
    // of its own.
    Deroz::GameObject& lowHealth = *parentOf(names::LowHealthOverlay);
    auto* const lowHealthSound = static_cast<game::SoundEffect*>(
        AddScriptComponent(objects, lowHealth, *FindScript("SoundEffect"), writer, localIdentifier)->GetInstance());
    AudioSource* const lowHealthSource = AddComponent<AudioSource>(objects, lowHealth, writer, localIdentifier);
    lowHealthSource->m_PlayOnAwake = false;
    lowHealthSource->m_BypassReverbZones = true;
    lowHealthSound->source = static_cast<DerozEngine::AudioSource*>(GetOrCreateScriptingWrapper(lowHealthSource));
    for (const game::menu_layout::Row& row : game::menu_layout::Rows())
    {
        const size_t slash = row.path.rfind('/');
        const std::string parentPath = slash == std::string::npos ? std::string() : row.path.substr(0, slash);
        const std::string name = slash == std::string::npos ? row.path : row.path.substr(slash + 1);
        namespace layout = game::menu_layout;
        unsigned parts = 0;
        parts |= (row.parts & layout::kGroup) != 0 ? unsigned(kGroup) : 0u;
        parts |= (row.parts & layout::kImage) != 0 ? unsigned(kImage) : 0u;
        parts |= (row.parts & layout::kText) != 0 ? unsigned(kText) : 0u;
        parts |= (row.parts & layout::kButton) != 0 ? unsigned(kButton) : 0u;
        Deroz::GameObject* const gameObject = AddUIChild(objects, *parentOf(parentPath), name.c_str(), parts,
                                                         (row.parts & layout::kInactive) == 0, writer, localIdentifier);
        made.emplace_back(row.path, gameObject);
    }
    DressRatingStars(made);
    // The UI's rigs: the root's HUD, the guide's bubble, the level map and the
    // enemy intro's banner, each an Animator playing its rig's controller.
    const std::pair<const char*, const char*> rigs[] = {
        {"", kHudRigName},
        {"MenuRoot/GuideBubble", kGuideBubbleRigName},
        {"MenuRoot/LevelPanel/LevelMap", kLevelMapRigName},
        {game::literals::EnemyIntroAnimatorName, kEnemyBannerRigName},
    };
    for (const auto& [path, rigName] : rigs)
    {
        Deroz::GameObject* animated = *path == '\0' ? &ui : nullptr;
        for (const auto& [madePath, gameObject] : made)
        {
            if (madePath == path)
                animated = gameObject;
        }
        AnimatorController* const rig = GameRigController(rigName);
        if (animated == nullptr || rig == nullptr)
            std::fprintf(stderr, "The game UI has no '%s' rig\n", rigName);
        else
            AddComponent<Animator>(objects, *animated, writer, localIdentifier)->SetController(rig);
    }
    SetUpGameMenuButtons(
        objects, writer, localIdentifier,
        [&made](const std::string& path) -> Deroz::GameObject*
        {
            for (const auto& [madePath, gameObject] : made)
            {
                if (madePath == path)
                    return gameObject;
            }
            return nullptr;
        },
        [this](const char* const name) { return FindScript(name); }, ui);
    AddBackdropLook(objects, *parentOf(std::string(names::MenuRoot) + "/" + names::MenuBack), writer, localIdentifier);
}

// A tap anywhere on the menu's backdrop goes back; its caption shows on a
// button's look at the bottom left, which lets the tap through to it.
void GameScenes::AddBackdropLook(BuiltObjects& objects, Deroz::GameObject& backdrop, SerializedFileWriter& writer,
                                 int64_t& localIdentifier) const
{
    Transform* const caption = ChildTransform(backdrop, kCaptionName);
    if (caption == nullptr)
    {
        std::fprintf(stderr, "The menu's backdrop has no caption\n");
        return;
    }
    Deroz::GameObject* const look = AddUIChild(objects, backdrop, "BackLook", kImage, true, writer, localIdentifier);
    static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*look, "Image"))->m_Color = kButtonColour;
    auto* const rect = static_cast<::UI::RectTransform*>(look->QueryTransform());
    rect->SetAnchorMin(Vector2f(0.5f, 0.5f));
    rect->SetAnchorMax(Vector2f(0.5f, 0.5f));
    rect->SetAnchoredPosition(Vector2f(kBackLookX, kBackLookY));
    rect->SetSizeDelta(Vector2f(kBackLookWidth, kBackLookHeight));
    caption->SetParent(rect, kSetParentWithoutMessages);
}

// An image of the game UI: the rounded panel, nine-sliced, in the tone of
// its control; the game sets its own sprites and colours where it has them.
// The icons and pictures the game fills with its own sprites draw those in
// their own colours, whole.
void GameScenes::DressImage(DerozEngine::UI::Image& image, const char* const name, const unsigned parts) const
{
    image.m_Sprite = GamePrefabs::Managed<DerozEngine::Sprite>(*m_PanelSprite);
    image.m_Type = DerozEngine::UI::Image::Type::Sliced;
    const auto endsWith = [name](const std::string_view suffix)
    {
        const std::string_view whole(name);
        return whole.size() >= suffix.size() && whole.substr(whole.size() - suffix.size()) == suffix;
    };
    if (endsWith("Icon") || endsWith("Picture") || std::strcmp(name, names::TileIconHolder) == 0)
    {
        image.m_Type = DerozEngine::UI::Image::Type::Simple;
        image.m_PreserveAspect = true;
        image.m_Color = kWhite;
    }
    else if (std::strcmp(name, names::MessagePanel) == 0)
        image.m_Color = kMessageColour;
    else if (std::strcmp(name, names::MenuBack) == 0)
        image.m_Color = kBackdropColour;
    else if (std::strcmp(name, names::TileEquippedMark) == 0)
    {
        image.m_Type = DerozEngine::UI::Image::Type::Simple;
        image.m_Color = kEquippedMarkColour;
    }
    else if ((parts & (kButton | kToggle)) != 0)
        image.m_Color = kButtonColour;
    else if ((parts & kSlider) != 0)
        image.m_Color = kTrackColour;
    else
        image.m_Color = kPanelColour;
}

// The stars of a rating: the stage details' earned stars gold over dim ones
// for those still to earn, the result's stars gold as they fade in.
void GameScenes::DressRatingStars(const std::vector<std::pair<std::string, Deroz::GameObject*>>& made) const
{
    const std::string resultStars = std::string(names::MenuRoot) + "/ResultPanel/ResultStars/";
    const std::string detailStars = std::string(names::MenuRoot) + "/StagePanel/StageDetails/DetailStars/";
    for (const auto& [path, gameObject] : made)
    {
        const bool detail = path.rfind(detailStars, 0) == 0;
        if (!detail && path.rfind(resultStars, 0) != 0)
            continue;
        auto* const image = static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*gameObject, "Image"));
        if (image == nullptr)
            continue;
        image->m_Sprite = GamePrefabs::Managed<DerozEngine::Sprite>(*m_StarSprite);
        image->m_Type = DerozEngine::UI::Image::Type::Simple;
        image->m_PreserveAspect = true;
        const bool toEarn = detail && path.find('/', detailStars.size()) == std::string::npos;
        image->m_Color = toEarn ? kStarToEarnColour : kStarColour;
    }
}

Deroz::GameObject* GameScenes::AddUIChild(BuiltObjects& objects, Deroz::GameObject& parent, const char* const name,
                                          const unsigned parts, const bool active, SerializedFileWriter& writer,
                                          int64_t& localIdentifier) const
{
    // A UI object: its transform is a rect transform.
    Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    ::UI::RectTransform* const transform = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
    gameObject->SetName(name);
    gameObject->AddComponentInternal(transform);
    gameObject->SetActive(active);
    writer.AddObject(*gameObject, localIdentifier++);
    writer.AddObject(*transform, localIdentifier++);
    transform->SetParent(static_cast<Transform*>(parent.QueryTransform()), kSetParentWithoutMessages);
    if ((parts & (kImage | kText)) != 0)
        AddComponent<::UI::CanvasRenderer>(objects, *gameObject, writer, localIdentifier);
    // Only a control's own graphic takes taps: the others let a finger
    // through to the play below them.
    const bool control = (parts & (kButton | kSlider | kToggle)) != 0;
    DerozEngine::UI::Toggle* toggle = nullptr;
    for (const auto& [part, className] : kUIControlScripts)
    {
        if ((parts & part) == 0)
            continue;
        MonoBehaviour* const behaviour =
            AddScriptComponent(objects, *gameObject, *FindScript(className), writer, localIdentifier);
        if (part == kToggle)
            toggle = static_cast<DerozEngine::UI::Toggle*>(behaviour->GetInstance());
        if ((part & (kImage | kText)) == 0)
            continue;
        auto* const graphic = static_cast<DerozEngine::UI::Graphic*>(behaviour->GetInstance());
        if (!control)
            graphic->set_raycastTarget(false);
        if (part == kImage)
            DressImage(*static_cast<DerozEngine::UI::Image*>(graphic), name, parts);
        else
        {
            GameText::Style(*static_cast<DerozEngine::UI::Text*>(graphic), *m_Font, GameText::FixedTextOf(name),
                            GameText::SizeOf(name));
            graphic->m_Color = GameText::ColourOf(name);
        }
    }
    if ((parts & kGroup) != 0)
        AddComponent<::UI::CanvasGroup>(objects, *gameObject, writer, localIdentifier);
    PlaceUIChild(*gameObject);
    if (control)
        AddCaption(objects, *gameObject, writer, localIdentifier);
    if (toggle != nullptr)
        AddToggleCheck(objects, *gameObject, *toggle, writer, localIdentifier);
    return gameObject;
}

// A toggle's check: a gold badge at its right end, which the toggle shows
// while it is on.
void GameScenes::AddToggleCheck(BuiltObjects& objects, Deroz::GameObject& control, DerozEngine::UI::Toggle& toggle,
                                SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    Deroz::GameObject* const check = AddUIChild(objects, control, "Check", kImage, true, writer, localIdentifier);
    auto* const image = static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*check, "Image"));
    image->m_Type = DerozEngine::UI::Image::Type::Simple;
    image->m_Color = kEquippedMarkColour;
    auto* const rect = static_cast<::UI::RectTransform*>(check->QueryTransform());
    rect->SetAnchorMin(Vector2f(1.0f, 0.5f));
    rect->SetAnchorMax(Vector2f(1.0f, 0.5f));
    rect->SetAnchoredPosition(Vector2f(-kToggleCheckSide, 0.0f));
    rect->SetSizeDelta(Vector2f(kToggleCheckSide, kToggleCheckSide));
    toggle.graphic = image;
}

// A button's or a setting's caption, in a label over the whole control.
void GameScenes::AddCaption(BuiltObjects& objects, Deroz::GameObject& control, SerializedFileWriter& writer,
                            int64_t& localIdentifier) const
{
    const char* const name = control.GetName();
    const char* const caption = GameText::CaptionOf(name);
    if (caption == nullptr)
        return;
    Deroz::GameObject* const label = AddUIChild(objects, control, kCaptionName, kText, true, writer, localIdentifier);
    PlaceUIChild(*label, UIPlacement{"", 0.0f, 0.0f, 1.0f, 1.0f});
    static_cast<::UI::RectTransform*>(label->QueryTransform())->SetSizeDelta(Vector2f(-2.0f * kCaptionMargin, 0.0f));
    GameText::Style(*static_cast<DerozEngine::UI::Text*>(ScriptInstanceOn(*label, "Text")), *m_Font, caption,
                    GameText::CaptionSizeOf(name));
}

// The message box lays its row out: the portrait (left out while inactive)
// at a fixed width, the body over the rest; the close hint's group is not
// part of the row.
void GameScenes::LayOutMessageBox(BuiltObjects& objects, Deroz::GameObject& panel, SerializedFileWriter& writer,
                                  int64_t& localIdentifier) const
{
    Transform* const closeGroup = ChildTransform(panel, names::MessageCloseGroup);
    Transform* const portrait = ChildTransform(panel, names::MessageIcon);
    Transform* const body = ChildTransform(panel, names::MessageText);
    if (closeGroup == nullptr || portrait == nullptr || body == nullptr)
    {
        std::fprintf(stderr, "The message box cannot be laid out\n");
        return;
    }
    auto* const row = static_cast<DerozEngine::UI::HorizontalLayoutGroup*>(
        AddScriptComponent(objects, panel, *FindScript("HorizontalLayoutGroup"), writer, localIdentifier)
            ->GetInstance());
    row->m_Padding->set_left(kMessageMargin);
    row->m_Padding->set_right(kMessageMargin);
    row->m_Spacing = kMessageGap;
    row->m_ChildForceExpandWidth = false;
    row->m_ChildForceExpandHeight = true;
    const auto element = [&](Transform& child)
    {
        return static_cast<DerozEngine::UI::LayoutElement*>(AddScriptComponent(objects, *child.GetGameObjectPtr(),
                                                                               *FindScript("LayoutElement"), writer,
                                                                               localIdentifier)
                                                                ->GetInstance());
    };
    element(*closeGroup)->m_IgnoreLayout = true;
    DerozEngine::UI::LayoutElement* const portraitSize = element(*portrait);
    portraitSize->m_MinWidth = kMessagePortraitWidth;
    portraitSize->m_PreferredWidth = kMessagePortraitWidth;
    portraitSize->m_FlexibleWidth = 0.0f;
    element(*body)->m_FlexibleWidth = 1.0f;
}

// The player's hit circle (a trigger on its kinematic body); its model root
// with the tilt rig and the body mount; the rig's item mounts, children of
// the player where the equipped items find them by name (the kind-1 mount
// with its anchor for mount 0, the kind-2 mount with its three); and the
// weapon holder the worn weapon model goes into.
void GameScenes::AddPlayerParts(BuiltObjects& objects, Deroz::GameObject& player, SerializedFileWriter& writer,
                                int64_t& localIdentifier) const
{
    CircleCollider2D* const collider = AddComponent<CircleCollider2D>(objects, player, writer, localIdentifier);
    collider->SetRadius(kPlayerHitRadius);
    collider->SetIsTrigger(true);

    const auto child = [&](Deroz::GameObject& parent, const char* const name, const Vector3f& position)
    {
        Deroz::GameObject* const made = MakeGameObject(objects, name, writer, localIdentifier);
        auto* const transform = static_cast<Transform*>(made->QueryTransform());
        transform->SetParent(static_cast<Transform*>(parent.QueryTransform()), kSetParentWithoutMessages);
        transform->SetLocalPosition(position);
        return made;
    };
    namespace literals = game::literals;
    Deroz::GameObject* const modelRoot = child(player, literals::ModelRootName, Vector3f(0.0f, 0.0f, 0.0f));
    auto* const rig = static_cast<game::gameplay::PlayerTiltRig*>(
        AddScriptComponent(objects, *modelRoot, *FindScript("PlayerTiltRig"), writer, localIdentifier)->GetInstance());
    Deroz::GameObject* const kind1 = child(player, literals::Kind1MountName, Vector3f(0.0f, 0.45f, 0.0f));
    child(*kind1, literals::AnchorNameB, Vector3f(0.0f, 0.0f, 0.0f));
    Deroz::GameObject* const kind2 = child(player, literals::Kind2MountName, Vector3f(-0.3f, 0.0f, 0.0f));
    child(*kind2, literals::AnchorNameC, Vector3f(0.0f, 0.3f, 0.0f));
    child(*kind2, literals::AnchorNameB, Vector3f(0.0f, -0.3f, 0.0f));
    child(*kind2, literals::AnchorNameA, Vector3f(-0.2f, 0.0f, 0.0f));
    Deroz::GameObject* const body = child(*modelRoot, kPlayerBodyMountName, Vector3f(0.0f, 0.0f, 0.0f));
    rig->mountA = GameObjectWrapper(*kind1);
    rig->mountB = GameObjectWrapper(*kind2);
    rig->mountC = GameObjectWrapper(*body);
    child(player, literals::WeaponHolderName, Vector3f(0.35f, 0.0f, 0.0f));
    AddWeaponParts(objects, player, writer, localIdentifier);
}

// The stage intro carrier, which flies the player in at a run's start: its
// sound effect on a silent source.
void GameScenes::AddIntroCarrier(BuiltObjects& objects, const GamePrefabs& prefabs, SerializedFileWriter& writer,
                                 int64_t& localIdentifier) const
{
    Deroz::GameObject* const carrier = MakeGameObject(objects, "IntroCarrier", writer, localIdentifier);
    // The Animator first: torn down before the scripts and the source.
    AnimatorController* const rig = GameRigController(kCarrierRigName);
    Animator* const animator =
        rig != nullptr ? AddComponent<Animator>(objects, *carrier, writer, localIdentifier) : nullptr;
    if (animator != nullptr)
        animator->SetController(rig);
    else
        std::fprintf(stderr, "The game scene has no carrier rig\n");
    // The scripts before the source, as on the managers: the builder tears
    // objects down in the order it made them.
    auto* const sound = static_cast<game::SoundEffect*>(
        AddScriptComponent(objects, *carrier, *FindScript("SoundEffect"), writer, localIdentifier)->GetInstance());
    auto* const flight = static_cast<game::gameplay::StageIntroCarrier*>(
        AddScriptComponent(objects, *carrier, *FindScript("StageIntroCarrier"), writer, localIdentifier)
            ->GetInstance());
    AudioSource* const source = AddComponent<AudioSource>(objects, *carrier, writer, localIdentifier);
    source->m_PlayOnAwake = false;
    source->m_BypassReverbZones = true;
    if (AudioClip* const engine = prefabs.FindSound(kIntroCarrierSoundName))
        source->m_AudioClip.SetInstanceID(engine->GetInstanceID());
    sound->source = static_cast<DerozEngine::AudioSource*>(GetOrCreateScriptingWrapper(source));
    // Its Animator plays the flight's intro and drop triggers.
    if (animator != nullptr)
        flight->animator = static_cast<DerozEngine::Animator*>(ComponentWrapper(*animator));
}

// The item button's ability: its ready hint, cooldown fill, countdown and
// glow below its image, its use sound on a source of its own.
void GameScenes::AddAbilityButton(BuiltObjects& objects, Deroz::GameObject& image, SerializedFileWriter& writer,
                                  int64_t& localIdentifier) const
{
    // The parts first, then the scripts that reference them.
    Deroz::GameObject* const hint = AddUIChild(objects, image, "ReadyHint", kPlain, false, writer, localIdentifier);
    Deroz::GameObject* const fill = AddUIChild(objects, image, "Fill", kImage, true, writer, localIdentifier);
    Deroz::GameObject* const countdown = AddUIChild(objects, image, "Countdown", kText, false, writer, localIdentifier);
    Deroz::GameObject* const glow = AddUIChild(objects, image, "Glow", kGroup, true, writer, localIdentifier);
    for (Deroz::GameObject* const part : {hint, countdown, glow})
        PlaceUIChild(*part, UIPlacement{"", 0.0f, 0.0f, 1.0f, 1.0f});
    // The item's icon, whole and in its own colours, over the button; the
    // cooldown's colour a strip along the button's bottom, under the icon's
    // foot, so the icon stays in view.
    auto* const iconImage = static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(image, "Image"));
    iconImage->m_Type = DerozEngine::UI::Image::Type::Simple;
    iconImage->m_PreserveAspect = true;
    iconImage->m_Color = kWhite;
    PlaceUIChild(*fill, UIPlacement{"", 0.06f, 0.06f, 0.94f, 0.2f});
    auto* const fillImage = static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*fill, "Image"));
    fillImage->m_Type = DerozEngine::UI::Image::Type::Filled;
    fillImage->m_FillMethod = DerozEngine::UI::Image::FillMethod::Vertical;

    auto* const sound = static_cast<game::SoundEffect*>(
        AddScriptComponent(objects, image, *FindScript("SoundEffect"), writer, localIdentifier)->GetInstance());
    auto* const ability = static_cast<game::framework::ItemAbilityButton*>(
        AddScriptComponent(objects, image, *FindScript("ItemAbilityButton"), writer, localIdentifier)->GetInstance());
    AudioSource* const source = AddComponent<AudioSource>(objects, image, writer, localIdentifier);
    source->m_PlayOnAwake = false;
    source->m_BypassReverbZones = true;
    sound->source = static_cast<DerozEngine::AudioSource*>(GetOrCreateScriptingWrapper(source));
    ::UI::CanvasGroup* const group = AddComponent<::UI::CanvasGroup>(objects, image, writer, localIdentifier);

    ability->ReadyHint = GameObjectWrapper(*hint);
    ability->FillImage = fillImage;
    ability->CountdownLabel = static_cast<DerozEngine::UI::Text*>(ScriptInstanceOn(*countdown, "Text"));
    ability->ButtonGroup = static_cast<DerozEngine::CanvasGroup*>(ComponentWrapper(*group));
    ability->GlowGroup =
        static_cast<DerozEngine::CanvasGroup*>(ComponentWrapper(*glow->QueryComponent<::UI::CanvasGroup>()));
    BindAbilityButtonUse(image);
}

// The value popups' template (their pool's source), inactive under the game
// UI: a group with the popup and its label, its first child.
Deroz::GameObject* GameScenes::AddValuePopupTemplate(BuiltObjects& objects, Deroz::GameObject& ui,
                                                     SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    Deroz::GameObject* const popup =
        AddUIChild(objects, ui, kValuePopupTemplateName, kGroup, false, writer, localIdentifier);
    AddScriptComponent(objects, *popup, *FindScript("ValuePopup"), writer, localIdentifier);
    AddUIChild(objects, *popup, "Label", kText, true, writer, localIdentifier);
    return popup;
}

// The menu's guide: its voice (a sound effect on its own source) and the
// holder its figure goes into.
void GameScenes::AddGuide(BuiltObjects& objects, Deroz::GameObject& ui, SerializedFileWriter& writer,
                          int64_t& localIdentifier) const
{
    Deroz::GameObject* const guide = AddUIChild(objects, ui, kGuideObjectName, kPlain, true, writer, localIdentifier);
    auto* const voice = static_cast<game::SoundEffect*>(
        AddScriptComponent(objects, *guide, *FindScript("SoundEffect"), writer, localIdentifier)->GetInstance());
    AddScriptComponent(objects, *guide, *FindScript("GuideCharacter"), writer, localIdentifier);
    AudioSource* const source = AddComponent<AudioSource>(objects, *guide, writer, localIdentifier);
    source->m_PlayOnAwake = false;
    source->m_BypassReverbZones = true;
    voice->source = static_cast<DerozEngine::AudioSource*>(GetOrCreateScriptingWrapper(source));
}

// The weapon's parts under the children its start looks for: the heal
// effect (still until shown), its audio, the cooldown fill's image (a rect
// of its own) and its sprite.
void GameScenes::AddWeaponParts(BuiltObjects& objects, Deroz::GameObject& player, SerializedFileWriter& writer,
                                int64_t& localIdentifier) const
{
    namespace literals = game::literals;
    const auto child = [&](const char* const name)
    {
        Deroz::GameObject* const made = MakeGameObject(objects, name, writer, localIdentifier);
        static_cast<Transform*>(made->QueryTransform())
            ->SetParent(static_cast<Transform*>(player.QueryTransform()), kSetParentWithoutMessages);
        return made;
    };
    ParticleSystem* const effect =
        AddComponent<ParticleSystem>(objects, *child(literals::WeaponEffectChildName), writer, localIdentifier);
    effect->GetSettings().playOnAwake = false;
    AddComponent<AudioSource>(objects, *child(literals::WeaponAudioChildName), writer, localIdentifier)->m_PlayOnAwake =
        false;

    Deroz::GameObject* const cooldown = child(literals::WeaponCooldownChildName);
    Deroz::GameObject* const fill = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    ::UI::RectTransform* const rect = objects.Create<::UI::RectTransform>(::UI::RectTransform::kClassID);
    fill->SetName("CooldownFill");
    fill->AddComponentInternal(rect);
    writer.AddObject(*fill, localIdentifier++);
    writer.AddObject(*rect, localIdentifier++);
    rect->SetParent(static_cast<Transform*>(cooldown->QueryTransform()), kSetParentWithoutMessages);
    AddComponent<::UI::CanvasRenderer>(objects, *fill, writer, localIdentifier);
    AddScriptComponent(objects, *fill, *FindScript("Image"), writer, localIdentifier);

    AddSprite(objects, *child(literals::WeaponSpriteChildName), *m_PlayerSprite, MapSpriteMaterial(objects, writer),
              writer, localIdentifier);
}

Deroz::GameObject* GameScenes::AddObjects(const int index, const GamePrefabs& prefabs, BuiltObjects& objects,
                                          SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    Deroz::GameObject* ui = nullptr;
    switch (index)
    {
    case 0:
        MakeGameObject(objects, "Start", writer, localIdentifier);
        break;
    case 1:
    {
        // Taps reach the menu's buttons through the camera's 2D raycaster.
        Deroz::GameObject* const camera = AddCamera(objects, "Main Camera", writer, localIdentifier);
        AddScriptComponent(objects, *camera, *FindScript("Physics2DRaycaster", 1), writer, localIdentifier);
        Deroz::GameObject* const eventSystem = MakeGameObject(objects, "EventSystem", writer, localIdentifier);
        AddScriptComponent(objects, *eventSystem, *FindScript("EventSystem", 1), writer, localIdentifier);
        AddScriptComponent(objects, *eventSystem, *FindScript("StandaloneInputModule", 1), writer, localIdentifier);
        Deroz::GameObject* const logo =
            MakeGameObjectAt(objects, "Logo", Vector3f(0.0f, 1.0f, 0.0f), writer, localIdentifier);
        AddSprite(objects, *logo, *m_Logo, MapSpriteMaterial(objects, writer), writer, localIdentifier);
        ui = GameTitleScene::Add(
            objects, writer, localIdentifier, [this](const char* const name) { return FindScript(name, 1); },
            *m_TitleMusic, *m_TitleClick, *m_Font);
        break;
    }
    case 2:
    {
        AddCamera(objects, "Main Camera", writer, localIdentifier);
        Deroz::GameObject* const loading = MakeGameObject(objects, "Loading", writer, localIdentifier);
        for (const auto& [nameSpace, className] : kLoadingScripts)
            AddScriptComponent(objects, *loading, *FindScript(className, 2), writer, localIdentifier);
        break;
    }
    default:
    {
        AddCamera(objects, "Main Camera", writer, localIdentifier);
        Deroz::GameObject* const eventSystem = MakeGameObject(objects, "EventSystem", writer, localIdentifier);
        AddScriptComponent(objects, *eventSystem, *FindScript("EventSystem"), writer, localIdentifier);
        AddScriptComponent(objects, *eventSystem, *FindScript("StandaloneInputModule"), writer, localIdentifier);

        // The music player and the sound bank (its child) each find their
        // source on their own game object.
        Deroz::GameObject* const managers = MakeGameObject(objects, "Managers", writer, localIdentifier);
        for (const auto& [nameSpace, className] : kManagerScripts)
        {
            MonoBehaviour* const behaviour =
                AddScriptComponent(objects, *managers, *FindScript(className), writer, localIdentifier);
            if (std::strcmp(className, "MusicPlayer") == 0)
                SetUpMusicPlayer(*static_cast<game::MusicPlayer*>(behaviour->GetInstance()), prefabs);
        }
        {
            // Played by its scripts, never on awake (it has no clip of its own).
            AudioSource* const source = AddComponent<AudioSource>(objects, *managers, writer, localIdentifier);
            source->m_BypassReverbZones = true;
            source->m_PlayOnAwake = false;
        }
        Deroz::GameObject* const bank = MakeGameObject(objects, "SoundBank", writer, localIdentifier);
        static_cast<Transform*>(bank->QueryTransform())
            ->SetParent(static_cast<Transform*>(managers->QueryTransform()), kSetParentWithoutMessages);
        // The bank's 25 slots hold the prefab file's tones.
        auto* const soundBank = static_cast<game::SoundBank*>(
            AddScriptComponent(objects, *bank, *FindScript("SoundBank"), writer, localIdentifier)->GetInstance());
        for (int slot = 0; slot < game::SoundBank::kClipCount; ++slot)
        {
            if (AudioClip* const tone = prefabs.FindSound(SoundBankToneName(slot).c_str()))
                soundBank->clips[slot] = GamePrefabs::Managed<DerozEngine::AudioClip>(*tone);
        }
        {
            // Played by its scripts, never on awake (it has no clip of its own).
            AudioSource* const source = AddComponent<AudioSource>(objects, *bank, writer, localIdentifier);
            source->m_BypassReverbZones = true;
            source->m_PlayOnAwake = false;
        }
        // The background: the scroller builds its layers when play begins.
        Deroz::GameObject* const background = MakeGameObject(objects, "Background", writer, localIdentifier);
        MonoBehaviour* const scroller =
            AddScriptComponent(objects, *background, *FindScript("BackgroundScroller"), writer, localIdentifier);

        Deroz::GameObject* const player =
            MakeGameObjectAt(objects, "Player", Vector3f(-2.5f, 0.0f, 0.0f), writer, localIdentifier);
        AddSprite(objects, *player, *m_PlayerSprite, MapSpriteMaterial(objects, writer), writer, localIdentifier);
        Rigidbody2D* const body = AddComponent<Rigidbody2D>(objects, *player, writer, localIdentifier);
        body->SetIsKinematic(true);
        for (const auto& [nameSpace, className] : kPlayerScripts)
            AddScriptComponent(objects, *player, *FindScript(className), writer, localIdentifier);
        AddScriptComponent(objects, *player, *FindScript("PlayerHitbox"), writer, localIdentifier);
        AddPlayerParts(objects, *player, writer, localIdentifier);
        SetUpPlayerRunEnd(*player, prefabs);
        SetUpPlayerDamage(*player);
        AddIntroCarrier(objects, prefabs, writer, localIdentifier);

        // The game UI with its children, on the screen's canvas whose
        // raycaster finds the controls the event system's input module
        // sends taps to.
        ui = AddGameUIRoot(objects, writer, localIdentifier);
        auto* const gameUI = static_cast<game::framework::GameUI*>(
            AddScriptComponent(objects, *ui, *FindScript("GameUI"), writer, localIdentifier)->GetInstance());
        AddGameUIChildren(objects, *ui, gameUI, writer, localIdentifier);
        // The health warnings and the death sound its low-health overlay plays.
        for (auto [field, name] : {std::pair{&gameUI->lowHealthClip, kLowHealthWarningName},
                                   std::pair{&gameUI->criticalHealthClip, kCriticalHealthWarningName},
                                   std::pair{&gameUI->deathClip, kPlayerDeathSoundName}})
        {
            if (AudioClip* const clip = prefabs.FindSound(name))
                *field = GamePrefabs::Managed<DerozEngine::AudioClip>(*clip);
            else
                std::fprintf(stderr, "The game UI's sound '%s' was not made\n", name);
        }
        GameTutorialScene::Add(
            objects, writer, localIdentifier, [this](const char* name) { return FindScript(name); }, prefabs, *ui);
        // The tutorial's tip button on hint 1's overlay: a tap anywhere. It
        // dims the frozen play like the menu's backdrop and says what to do.
        if (Transform* const tip = ChildTransform(*ChildTransform(*ui, names::HintOverlayC)->GetGameObjectPtr(),
                                                  GameTutorialScene::kTipButtonName))
        {
            Deroz::GameObject& tipObject = *tip->GetGameObjectPtr();
            PlaceUIChild(tipObject, UIPlacement{"", 0.0f, 0.0f, 1.0f, 1.0f});
            static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(tipObject, "Image"))->m_Color = kBackdropColour;
            AddCaption(objects, tipObject, writer, localIdentifier);
        }
        // The other two tips say what the player just did, on a band across
        // the upper middle that lets every finger through to the play.
        for (const auto& [overlay, band] :
             {std::pair{names::HintOverlayA, kMovedTipName}, std::pair{names::HintOverlayB, kMissileTipName}})
        {
            Deroz::GameObject* const look = AddUIChild(objects, *ChildTransform(*ui, overlay)->GetGameObjectPtr(), band,
                                                       kImage, true, writer, localIdentifier);
            PlaceUIChild(*look, UIPlacement{"", 0.2f, 0.62f, 0.8f, 0.76f});
            static_cast<DerozEngine::UI::Image*>(ScriptInstanceOn(*look, "Image"))->m_Color = kBackdropColour;
            AddCaption(objects, *look, writer, localIdentifier);
            if (Transform* const caption = ChildTransform(*look, kCaptionName))
                caption->GetGameObjectPtr()->SetName((std::string(band) + "Caption").c_str());
        }
        PlaceGameScenery(
            objects, prefabs, writer, localIdentifier, [this](const char* name) { return FindScript(name); },
            *scroller);
        AddGuide(objects, *ui, writer, localIdentifier);
        gameUI->introScreen = ComponentWrapper(*ChildTransform(*ui, kIntroScreenName));
        gameUI->valuePopupPrefab = GameObjectWrapper(*AddValuePopupTemplate(objects, *ui, writer, localIdentifier));
        AddAbilityButton(
            objects,
            *ChildTransform(*ChildTransform(*ui, names::ItemButton)->GetGameObjectPtr(), names::ItemButtonImage)
                 ->GetGameObjectPtr(),
            writer, localIdentifier);
        // The boss intro's rig and scenery, shown while it plays.
        Deroz::GameObject* const introRig = MakeGameObject(objects, "IntroRig", writer, localIdentifier);
        introRig->SetActive(false);
        // Its Animator plays the intro's clip once the rig shows (the intro renames
        // its actor and rebinds it).
        if (AnimatorController* const rig = GameRigController(kIntroRigName))
            AddComponent<Animator>(objects, *introRig, writer, localIdentifier)->SetController(rig);
        else
            std::fprintf(stderr, "The game scene has no intro rig\n");
        // Its camera is the main one while the rig shows and the scene's is off.
        static_cast<Transform*>(AddCamera(objects, "EndingCamera", writer, localIdentifier)->QueryTransform())
            ->SetParent(static_cast<Transform*>(introRig->QueryTransform()), kSetParentWithoutMessages);
        Deroz::GameObject* const introScenery = MakeGameObject(objects, "IntroScenery", writer, localIdentifier);
        introScenery->SetActive(false);

        // The scene controller comes last: its start loads the progress and
        // opens the menu or starts the run, after every other start (the
        // managers' registering their instance among them). Its own source
        // plays the menu's and the run's clips beside the music.
        Deroz::GameObject* const controller = MakeGameObject(objects, "SceneController", writer, localIdentifier);
        auto* const scene = static_cast<game::GameSceneController*>(
            AddScriptComponent(objects, *controller, *FindScript("GameSceneController"), writer, localIdentifier)
                ->GetInstance());
        SetUpSceneController(*scene, prefabs);
        scene->introRig = GameObjectWrapper(*introRig);
        scene->introScenery = GameObjectWrapper(*introScenery);
        scene->tutorialHint = ComponentWrapper(*ChildTransform(*ui, kTutorialHintName));
        {
            // Played by its scripts, never on awake (it has no clip of its own).
            AudioSource* const source = AddComponent<AudioSource>(objects, *controller, writer, localIdentifier);
            source->m_BypassReverbZones = true;
            source->m_PlayOnAwake = false;
        }
        break;
    }
    }
    return ui;
}
