#pragma once

#include <cstdint>
#include <functional>

#include "Tools/DataBuilder/BuiltObjects.h"

class AudioClip;
class MonoScript;
namespace TextRenderingPrivate
{
class Font;
}

// The title scene's menu: the object "TitleMenu" with the title menu, its
// tween runner, the music player on the "TitleMusic" source (track 0 the
// title tune) and the "SoundBank"; under it the menu's panels, prompt,
// settings controls and version text as UI objects, their change events
// bound to the menu's handlers in the scene, and the buttons a tap reaches
// through the camera's 2D raycaster: "StartButton" (the menu's start),
// "TouchOffsetToggle" and the two-way option's "TwoWayOnToggle" and
// "TwoWayOffToggle" (one toggle group), each with a box collider. The
// screen's canvas "TitleCanvas" shows the game's name, the start button's
// caption and the toggles' labels in the font; it takes no taps.
namespace GameTitleScene
{
// The scripts the menu takes, by namespace and class: the game's (namespace
// "Framework" or "Game") and the UI toolkit's ("DerozEngine.UI",
// "DerozEngine.EventSystems"). The UI toolkit's come from kUIAssembly.
struct ScriptName
{
    const char* nameSpace;
    const char* className;
    bool uiToolkit;
};
extern const ScriptName kScripts[];
extern const int kScriptCount;

// The menu's root, which the caller destroys whole once the level is
// written (the canvas groups tell the components below them when they go).
// scriptOf answers the scene's script of a class name; the menu's sound
// bank plays the click for each of its taps.
Deroz::GameObject* Add(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                       const std::function<MonoScript*(const char*)>& scriptOf, const AudioClip& music,
                       const AudioClip& click, TextRenderingPrivate::Font& font);
} // namespace GameTitleScene
