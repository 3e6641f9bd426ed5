#pragma once

// The game's role-named texts, one constant each; writer and reader share it.
// Where the two sides of the game named a text differently, the comment gives
// the other name.
namespace game::literals
{
// Preference keys.
inline constexpr const char* PrefSoundVolume = "SoundVolume";           // soundVolumePreference
inline constexpr const char* PrefMusicVolume = "MusicVolume";           // musicVolumePreference
inline constexpr const char* PrefBackgroundMotion = "BackgroundMotion"; // cameraFollowPreference, default 1
inline constexpr const char* PrefTouchOffset = "TouchOffset";           // touchOffsetPreference
inline constexpr const char* PrefTwoWayOption = "DragControl";          // dragControlPreference, 1 at first launch
inline constexpr const char* PrefTutorialProgress = "TutorialProgress"; // the tutorial's message key
inline constexpr const char* PrefQualityLevel = "QualityLevel";         // graphics quality 0..2, 2 when missing
inline constexpr const char* PrefOnOffOption = "WarningSounds";         // warning sounds on or off
inline constexpr const char* PrefSettingsVersion = "SettingsVersion";

// The player's tag is the name of the player's layer.
inline constexpr const char* PlayerTag = "Player";
inline constexpr const char* PlayerLayerName = PlayerTag;

// The stage intro carrier's hidden marker child: the fly-in hides the weapon model.
inline constexpr const char* WeaponHolderName = "WeaponHolder";
// The weapon's parts: its heal effect, its audio, the cooldown fill's
// subtree and its sprite.
inline constexpr const char* WeaponEffectChildName = "HealEffect";
inline constexpr const char* WeaponAudioChildName = "WeaponAudio";
inline constexpr const char* WeaponCooldownChildName = "Cooldown";
inline constexpr const char* WeaponSpriteChildName = "WeaponSprite";
// The stage intro carrier's animator triggers; the level end plays the first.
inline constexpr const char* CarrierIntroTrigger = "Intro";
inline constexpr const char* CarrierDropTrigger = "Drop";
// The announcement display's root child.
inline constexpr const char* AnnouncementRootName = "Announcements";
// The exit portal's default arrival log line.
inline constexpr const char* PortalArrivedMessage = "The player reached the exit portal";
// The scene controller's first-run message, shown instead of a run.
inline constexpr const char* FirstRunMessageTitle = "Welcome";
inline constexpr const char* FirstRunMessageText = "Finish the guided run first.";
// The kind-1 mount's child that takes mount number 0; the kind-2 mount's
// children for mount numbers 0 (C), 1 (B) and 2 (A).
inline constexpr const char* AnchorNameA = "AnchorA";
inline constexpr const char* AnchorNameB = "AnchorB";
inline constexpr const char* AnchorNameC = "AnchorC";
// The character's child holding its models, and the worn kind-3 model's name
// in the weapon holder.
inline constexpr const char* ModelRootName = "ModelRoot";
inline constexpr const char* WeaponModelName = "WeaponModel";
// The player's children that carry the models of kind-1 and kind-2 items.
inline constexpr const char* Kind1MountName = "Kind1Mount";
inline constexpr const char* Kind2MountName = "Kind2Mount";

// Hint overlays: only HintNameB runs its action.
inline constexpr const char* HintNameA = "HintA";
inline constexpr const char* HintNameB = "HintB";
inline constexpr const char* HintNameC = "HintC";

// The HUD animator's show trigger.
inline constexpr const char* HudShowTrigger = "ShowHud";

// The shop: the resource folders of item kinds 0 to 3, the kinds' names, the
// sort check's warning (text 1, kind, text 2, item, text 3, item) and its
// error texts (each followed by the item's name).
inline constexpr const char* ItemKindPaths[4] = {"Items/Weapons", "Items/Gear", "Items/Mounts", "Items/Decorations"};
inline constexpr const char* ItemKindNames[4] = {"Weapon", "Gear", "Mount", "Decoration"};
inline constexpr const char* MsgSameSortOrderA = "Two items of kind ";
inline constexpr const char* MsgSameSortOrderB = " share a sort order: ";
inline constexpr const char* MsgSameSortOrderC = " and ";
inline constexpr const char* MsgNotAffordable = "Not enough coins for ";
inline constexpr const char* MsgNotInCatalogue = "Item is not in the shop's catalogue: ";
inline constexpr const char* MsgAlreadyOwned = "Item already owned: ";
inline constexpr const char* MsgStarterOutOfRange = "Starter item's sort order is outside the owned items: ";

// The palette colourizer colours sprites whose names hold this text.
inline constexpr const char* PaletteMarker = "palette";

// The armed actor's child shown on defection, its animator's fire trigger and
// attack state.
inline constexpr const char* DefectMarkerName = "DefectMarker";
inline constexpr const char* FireTriggerName = "Fire";
inline constexpr const char* AttackStateName = "Attack";
// The heavy bullet's animator trigger on a hit.
inline constexpr const char* HeavyHitTrigger = "Hit";

// The actor's child that anchors its health bar.
inline constexpr const char* HealthBarAnchorName = "HealthBarAnchor";

// Resource folders and the stage canvas name: prefix + (level number + 1) +
// separator + the stage definition's name.
inline constexpr const char* LevelDefinitionsPath = "Levels";
inline constexpr const char* AwardsPath = "Awards";
inline constexpr const char* GuideProfilesPath = "Guides";
// The guide's animator triggers and the line of a guide that has none.
inline constexpr const char* TalkTriggerPrefix = "Talk";
inline constexpr const char* ReactTriggerA = "ReactA";
inline constexpr const char* ReactTriggerB = "ReactB";
inline constexpr const char* NoLineText = "...";
// Tutorial progress below this is an unfinished tutorial: the default guide.
inline constexpr int TutorialFinishedProgress = 100;
inline constexpr const char* StageAssetPrefix = "Stages/Level";
inline constexpr const char* StageAssetSeparator = "_";

// The stage lifecycle's messages (the name or the value follows) and the
// award definitions' asset names.
inline constexpr const char* MissingStageAssetMessage = "No stage canvas in the resources at ";
inline constexpr const char* MissingStartNodeMessage = "The stage canvas has no start wave: ";
inline constexpr const char* InvalidDifficultyMessage = "Unknown stage difficulty ";
inline constexpr const char* LevelManagerDiagnosticMessage = "Level manager";
inline constexpr const char* FullHealthAwardName = "FullHealth";
inline constexpr const char* HighHealthAwardName = "HighHealth";
inline constexpr const char* EscapeAwardName = "Escape";
inline constexpr const char* NoEscapeAwardName = "NoEscape";

// Scenes by build index.
inline constexpr int StartSceneIndex = 0;
inline constexpr int TitleSceneIndex = 1;
inline constexpr int LoadingSceneIndex = 2;
inline constexpr int GameSceneIndex = 3;
inline constexpr const char* AlternateSceneName = "Title";
// The title menu's version line and its reset question.
inline constexpr const char* VersionPrefix = "Version ";
inline constexpr const char* ResetPromptText = "Erase all progress and settings?";
// Logged when the preferences are gone but a save file is there.
inline constexpr const char* MsgLostPreferences =
    "The preferences were lost while a save file remains: the tutorial counts as finished and the save is kept";

// Warnings of the tween runner and the pools: prefix + object name + suffix.
inline constexpr const char* SkippedCallPrefix = "Delayed call skipped: its owner ";
inline constexpr const char* SkippedCallSuffix = " was destroyed";
inline constexpr const char* PurgedInstancePrefix = "A pooled instance of ";
inline constexpr const char* PurgedInstanceSuffix = " was destroyed outside its pool and is dropped";

// The save file, after the persistent data folder, and the progress record's
// members; the reader's paths join the member texts with a dot.
inline constexpr const char* SaveFileName = "/progress.sav";
inline constexpr const char* RecordCoins = "coins";
inline constexpr const char* RecordInventory = "inventory";
inline constexpr const char* RecordOwned = "owned";
inline constexpr const char* RecordEquipped = "equipped";
inline constexpr const char* RecordOwnedPath = "inventory.owned";
inline constexpr const char* RecordEquippedPath = "inventory.equipped";
inline constexpr const char* RecordStageStars = "stageStars";
inline constexpr const char* RecordCurrentLevel = "currentLevel";
inline constexpr const char* RecordLevelsCompleted = "levelsCompleted";

// The game UI's children, found by name when it wakes: under the game UI
// unless the comment names the parent. A "first" child holds its control on
// itself or below.
namespace ui
{
inline constexpr const char* ProgressSlider = "ProgressBar";
inline constexpr const char* GoalIcon = "GoalIcon";
inline constexpr const char* CoinCounter = "CoinCounter"; // first Text
inline constexpr const char* HealthSlider = "HealthBar";
inline constexpr const char* BossHealthGroup = "BossHealth";
inline constexpr const char* BossHealthSlider = "BossHealthBar"; // under BossHealth
inline constexpr const char* ItemHintRoot = "ItemHint";
inline constexpr const char* HudExtraRoot = "HudExtra";
inline constexpr const char* ItemButton = "ItemButton";
inline constexpr const char* ItemButtonImage = "ItemButtonImage"; // under ItemButton
inline constexpr const char* CountdownGroup = "Countdown";
inline constexpr const char* EnemyIntroGroup = "EnemyIntro";
inline constexpr const char* MessagePanel = "MessagePanel";
inline constexpr const char* MessageCloseGroup = "MessageClose"; // under MessagePanel
inline constexpr const char* MessageText = "MessageText";        // under MessagePanel, first Text
inline constexpr const char* MessageTitleText = "MessageTitle";  // beside the message text
inline constexpr const char* MessageIcon = "MessageIcon";        // under MessagePanel
inline constexpr const char* HintOverlayA = "HintOverlayA";
inline constexpr const char* HintOverlayB = "HintOverlayB";
inline constexpr const char* HintOverlayC = "HintOverlayC";
inline constexpr const char* LowHealthOverlay = "LowHealth";
inline constexpr const char* MenuRoot = "MenuRoot";
inline constexpr const char* PausePanel = "PausePanel";
inline constexpr const char* PauseMainGroup = "PauseMain"; // under PausePanel
inline constexpr const char* SettingsGroup = "Settings";   // under PausePanel
// Under Settings, each the first control below it.
inline constexpr const char* MusicVolume = "MusicVolume";
inline constexpr const char* SoundVolume = "SoundVolume";
inline constexpr const char* BackgroundMotion = "BackgroundMotion";
inline constexpr const char* Quality = "Quality";
inline constexpr const char* TouchOffset = "TouchOffset";
inline constexpr const char* TwoWayB = "TwoWayB";
inline constexpr const char* TwoWayA = "TwoWayA";
inline constexpr const char* WarningSounds = "WarningSounds";
inline constexpr const char* CoinTextA = "CoinsA";
inline constexpr const char* CoinTextB = "CoinsB";
inline constexpr const char* InfoPopup = "InfoPopup";
inline constexpr const char* InfoPopupText = "InfoPopupText"; // under InfoPopup
inline constexpr const char* ProgressBarRoot = "CompletionBar";
inline constexpr const char* CurrentStageIcon = "CurrentStageIcon";
inline constexpr const char* CurrentStageName = "CurrentStageName";
inline constexpr const char* EquippedItemsRoot = "EquippedItems";
// Under MenuRoot.
inline constexpr const char* MenuNoticeButton = "MenuNotice";
inline constexpr const char* MenuBack = "MenuBack"; // a CanvasGroup and a Button
inline constexpr const char* ShopPanel = "ShopPanel";
inline constexpr const char* ResultPanel = "ResultPanel";
inline constexpr const char* LevelPanel = "LevelPanel";
inline constexpr const char* StagePanel = "StagePanel";
inline constexpr const char* StageButtonContainer = "StageButtons"; // under StagePanel
inline constexpr const char* UpgradePopup = "UpgradePopup";         // under ShopPanel
inline constexpr const char* ShopTab1 = "ShopTab1";                 // under ShopPanel
inline constexpr const char* ShopTab2 = "ShopTab2";
inline constexpr const char* ShopTab3 = "ShopTab3";
// Under PauseMain: the button the tutorial locks (a Button and a CanvasGroup).
inline constexpr const char* PauseLockedButton = "QuitButton";
// The curtain and the view it lifts from.
inline constexpr const char* Curtain = "Curtain";
inline constexpr const char* PlayView = "PlayView";
// Under the header and content children of an expandable element.
inline constexpr const char* ExpandHeader = "Header";
inline constexpr const char* ExpandContent = "Content";
} // namespace ui

// The completion bar's text around its percentage.
inline constexpr const char* ProgressTextPrefix = "";
inline constexpr const char* ProgressTextSuffix = "%";

// The game state's errors: the bad kind's text is followed by the item's name.
inline constexpr const char* MsgBadItemKind = "Item of an unknown kind: ";
inline constexpr const char* MsgItemNotOwned = "Item to equip is not owned";
inline constexpr const char* MsgUpgradeNotOffered = "Saved upgrade not offered for the item: ";

// Popups in the world: the texts before the numbers, the damage popup's
// object name and the game UI's child that holds the value popups.
inline constexpr const char* PopupPrefix = "+";
inline constexpr const char* DamagePrefix = "-";
inline constexpr const char* DamagePopupName = "DamageNumber";
inline constexpr const char* PopupParentName = "PopupPanel";

// The JSON model's messages: the raising text follows each.
inline constexpr const char* MsgEmptyValue = "JSON value is empty: ";
inline constexpr const char* MsgBadEntry = "JSON member is not a key and a value: ";
inline constexpr const char* MsgUnsupportedTypeBefore = "JSON cannot hold a value of type ";
inline constexpr const char* MsgUnsupportedTypeAfter = ".";
inline constexpr const char* MsgTooDeep = "JSON nesting is deeper than the limit of 128 levels.";
inline constexpr const char16_t* EntrySeparator = u"\":";
} // namespace game::literals
