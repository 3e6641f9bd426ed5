/*
 * Keeps the first controller that wakes as Instance; later ones change nothing.
 */
#include "Game/Shared/TutorialController.h"

namespace game
{
void TutorialController::Setup()
{
    if (Instance == nullptr)
        Instance = this;
}
} // namespace game
