/*
 * Places an object on a circle each update from an angle kept between updates; Begin must zero
 * that angle before the first Tick.
 */
#include "Game/Gameplay/Swarm/CircleMover.h"

#include <cmath>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void CircleMover::Tick()
{
    // The angle is in radians. Radius 2 starts at (2, 0, 0), and a step of 0.01 closes the circle
    // in about 628 updates; z is forced to 0.
    get_transform()->set_position(DerozEngine::Vector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    angle += angleStep;
}

void CircleMover::RegisterMembers()
{
    ManagedClassBuilder members(CircleMover::s_Class);
    members.Parent(DerozEngine::MonoBehaviour::s_Class);
    DEROZ_FIELDS(members, CircleMover, radius, angleStep);
    members.Field(DEROZ_FIELD(CircleMover, angle), kGameRunTime);
    members.Method<&CircleMover::Begin>("Start");
    members.Method<&CircleMover::Tick>("Update");
}
} // namespace game::gameplay
