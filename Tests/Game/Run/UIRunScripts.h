#pragma once

#include <cstdint>

// The game UI's scripted run: with DEROZ_GAME_UI_RUN set, the game scene
// opens messages and hints on the frames it names and logs where taps land
// on the built scene's UI and the UI's state (UIRunScripts.cpp lists the
// commands and the logged lines).
namespace DerozGameRun
{
// Runs the commands of the game-scene frame and logs the UI's state; called
// by the probe in the game scene.
void DriveUIRun(int32_t sceneFrame);
} // namespace DerozGameRun
