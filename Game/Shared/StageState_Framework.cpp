#include "Game/Shared/LevelManager.h"
#include "Game/Shared/StageState.h"
#include "Managed/Engine/Mathf.h"

namespace game
{
void StageState::set_Completions(const int32_t count)
{
    Completions = count;
    if (count >= 1)
        LevelManager::Instance->OnStageScored();
}

void StageState::set_Stars(const int32_t stars)
{
    Stars = DerozEngine::Mathf::Clamp(stars, 0, 3);
}
} // namespace game
