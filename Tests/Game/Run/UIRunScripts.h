#pragma once

#include <cstdint>

#include "Managed/Engine/MonoBehaviour.h"

struct ManagedImage;

namespace game::framework
{
class GameUI;
} // namespace game::framework

// The game UI's scripted run: with DEROZ_GAME_UI_RUN set, the game UI's pause
// panel, settings, message box and hint overlay get the canvas, layout and
// bindings the built scene lacks, so that taps press them
// (UIRunScripts.cpp lists the commands and the logged line).
namespace DerozGameRun
{
// Hint C's close button calls it.
class UIRunDriver final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Hides hint 1, as its overlay's button does.
    void HideHint();

    game::framework::GameUI* ui;
};

// Runs the commands of the game-scene frame and logs the UI's state; called
// by the probe in the game scene.
void DriveUIRun(int32_t sceneFrame);

void RegisterUIRunClasses(ManagedImage* image);
} // namespace DerozGameRun
