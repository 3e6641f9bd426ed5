#pragma once

#include <cstdint>

#include "Managed/Engine/Objects/MonoBehaviour.h"

struct ManagedImage;

// The harness's run driver: with DEROZ_GAME_DRIVER set, it stands in for the
// parts of a run the scripted runs do not play themselves (the waves, the
// player's hits, the menu taps at named buttons) and logs the progress each
// game-scene frame.
namespace DerozGameRun
{
// The test button of the progress runs: a full-screen button over the game
// scene whose tap makes the second level current (which saves the
// progress).
class DriverButton final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void SelectSecondLevel();
};

// DEROZ_GAME_DRIVER holds commands "<game-scene frame> <command> [argument]"
// separated by ';', each run in the late update of its game-scene frame
// (Tests/README.md lists them). Called by the probe in the game scene.
void DriveGameScene(int32_t sceneFrame);
// The line `driver state <s> health <h> coins <c> collected <c> level <i>
// stage <i> result <0|1> stars <n> menu <0|1> shop <0|1> equipped <ids>
// stages <0|1> levels <0|1> side <0|1>` (the panels shown, the side panel
// open)
// once a game-scene frame while a driver runs.
void LogDriverState();

void RegisterRunDriverClasses(ManagedImage* image);
} // namespace DerozGameRun
