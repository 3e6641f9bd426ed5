#pragma once

// The texts of a run's start, intro, guided chains and end, and of the HUD's
// markers: resource paths, object names and the guide's messages.
namespace game::literals
{
// The scene music of the menu and of play.
inline constexpr const char* MenuClipPath = "Music/Menu";
inline constexpr const char* PlayClipPath = "Music/Play";

// Logged when the tutorial progress is missing beside a save: the
// preferences were lost, the save is kept and the tutorial counts as done.
inline constexpr const char* MsgTutorialProgressLost =
    "The preferences hold no tutorial progress but a save file exists: the save is kept and the tutorial counts as "
    "finished";

// The intro's actor is renamed to this while the intro rig plays.
inline constexpr const char* IntroActorName = "IntroActor";

// The guide's messages (under the menu's message title): the finish of the
// first stage, the play chain and the menu chain of the guided first run.
inline constexpr const char* TutorialFinishMessage = "Well flown! Fly on to the finish.";
inline constexpr const char* TutorialPlayMessage2 = "Watch the bar at the top: it fills as the stage goes on.";
inline constexpr const char* TutorialMenuMessage1 = "Welcome back to the hangar.";
inline constexpr const char* TutorialMenuMessage2 = "Every stage you finish earns coins and stars.";
inline constexpr const char* TutorialMenuMessage3 = "This is the level map. Pick the first level.";
inline constexpr const char* TutorialMenuMessage4 = "Each level holds its stages.";
inline constexpr const char* TutorialMenuMessage5 = "Choose a stage to fly.";

// The edge warning: the marker's name, the game UI child it goes under and
// its sprite by kind 0 to 3.
inline constexpr const char* EdgeWarningName = "EdgeWarning";
inline constexpr const char* EdgeWarningParentName = "EdgeWarnings";
inline constexpr const char* EdgeWarningSprites[] = {"Sprites/EdgeWarning0", "Sprites/EdgeWarning1",
                                                     "Sprites/EdgeWarning2", "Sprites/EdgeWarning3"};

// The strong enemy's introduction: the game UI child with its animator, the
// two texts under it and the lines they show.
inline constexpr const char* EnemyIntroAnimatorName = "EnemyIntroBanner";
inline constexpr const char* EnemyIntroLineTextName = "Line";
inline constexpr const char* EnemyIntroNameTextName = "Name";
inline constexpr const char* EnemyIntroLine = "Warning";
inline constexpr const char* EnemyIntroSuffix = " approaching";

// A pickup's two texts: the title, and the suffix after the item's name.
inline constexpr const char* PickupTitleText = "Picked up";
inline constexpr const char* PickupSuffixText = " collected";
} // namespace game::literals
