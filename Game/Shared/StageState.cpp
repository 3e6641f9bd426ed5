#include "Game/Shared/StageState.h"

namespace game
{
void StageState::Construct(framework::StageDefinition* const stage, gameplay::LevelDefinition* const level)
{
    StepInterval = kDefaultStepInterval;
    Definition = stage;
    Level = level;
    StepIndex = 0;
}
} // namespace game
