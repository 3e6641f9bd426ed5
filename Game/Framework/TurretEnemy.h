#pragma once

#include "Game/Shared/ArmedActor.h"

namespace game::framework
{
// An armed enemy whose two parts turn toward the player.
class TurretEnemy final : public ArmedActor
{
    DEROZ_MANAGED_CLASS()

public:
    bool Move() override;
    // The armed actor's tick first.
    void Tick() override;

    DerozEngine::GameObject* PartA;
    DerozEngine::GameObject* PartB;
};
} // namespace game::framework
