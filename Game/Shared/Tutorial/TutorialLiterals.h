/*
 * Inline constexpr pointers give the whole program one shared definition of each string, so no
 * source file has to define them.
 */
#pragma once

// The first-play tutorial's texts.
namespace game::literals::tutorial
{
inline constexpr const char* TitleOne = "Flight school";
inline constexpr const char* TitleTwo = "Combat training";
inline constexpr const char* MessageOne = "Welcome, pilot! Let's get you airborne.";
inline constexpr const char* MessageTwo = "Drag your finger to fly. Give it a try!";
inline constexpr const char* MessageThree = "An enemy ahead! Your guns fire on their own: shoot it down.";
inline constexpr const char* MessageFour = "More of them are coming. Use your missiles!";
inline constexpr const char* MessageFive = "Here comes their leader. Time to go!";
// The cut-scene's objects, by the names its clip animates.
inline constexpr const char* CutSceneObjectOne = "CutSceneProp";
// The clip finds its objects by name, so a change here needs the same change in the clip.
inline constexpr const char* CutSceneObjectTwo = "CutSceneBoss";
} // namespace game::literals::tutorial
