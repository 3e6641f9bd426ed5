#include "Game/Gameplay/Swarm/CircleMover.h"

#include <cmath>

#include "Managed/Engine/Objects/Transform.h"

namespace game::gameplay
{
void CircleMover::Tick()
{
    get_transform()->set_position(DerozEngine::Vector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    angle += angleStep;
}
} // namespace game::gameplay
