#pragma once

#include <cstdint>
#include <functional>
#include <string>

class BuiltObjects;
class MonoScript;
class SerializedFileWriter;

namespace Deroz
{
class GameObject;
}

// The game menu's buttons that the scene binds (the persistent click
// listeners on the game UI's methods) and the places of the menu's tapped
// controls, in points from the screen's middle (y up), each clear of the
// middle 100 x 100 points where the HUD's default-sized graphics lie:
//  MenuRoot/MenuButtons/ShopButton, StagesButton, LevelsButton: the panel
//    buttons (the shop at its first tab, the stage panel, the level panel);
//  MenuRoot/MenuBack: the backdrop, back to no panel;
//  MenuRoot/SidePanelArrow: slides the side panel;
//  MenuRoot/StagePanel/StageMainButton: starts a run of the current stage;
//  the play, shop and hint prompts: close themselves.
// The stage slots lie in two rows of eight. The shop's four grids (kinds 0
// to 3) lay their tiles out in rows of three 24-point cells (a grid layout
// group, the scene's script of that class), kinds 0 and 1 along the top,
// 2 and 3 along the bottom; a tile's button and icon fill its cell. Rows the
// lookup does not find are printed and skipped.
using MenuObjectLookup = std::function<Deroz::GameObject*(const std::string& path)>;
using MenuScriptLookup = std::function<MonoScript*(const char* className)>;
void SetUpGameMenuButtons(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier,
                          const MenuObjectLookup& objectAt, const MenuScriptLookup& sceneScript,
                          Deroz::GameObject& gameUI);
