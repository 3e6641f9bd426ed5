#include "Game/Gameplay/Swarm/CircleMover.h"

#include <cmath>

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void CircleMover::Tick()
{
    get_transform()->set_position(DerozEngine::Vector3(radius * std::cos(angle), radius * std::sin(angle), 0.0f));
    angle += angleStep;
}
} // namespace game::gameplay

namespace game::gameplay
{
void CircleMover::RegisterMembers()
{
    using namespace DerozEngine;
    ManagedClassBuilder(CircleMover::s_Class)
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(CircleMover, radius))
        .Field(DEROZ_FIELD(CircleMover, angleStep))
        .Field(DEROZ_FIELD(CircleMover, angle), kGameRunTime)
        .Method<&CircleMover::Begin>("Start")
        .Method<&CircleMover::Tick>("Update");
}
} // namespace game::gameplay
