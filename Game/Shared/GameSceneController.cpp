#include "Game/Shared/GameSceneController.h"

namespace game
{
void GameSceneController::Construct()
{
    openMenuAtStart = true;
    keepStageSelection = true;
    forcedTutorialProgress = 50;
}
} // namespace game
