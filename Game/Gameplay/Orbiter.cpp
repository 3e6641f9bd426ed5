#include "Game/Gameplay/Orbiter.h"

namespace game::gameplay
{
void Orbiter::Construct()
{
    axis = DerozEngine::Vector3(0.0f, 0.0f, 1.0f);
    followRate = 0.5f;
}
} // namespace game::gameplay
