#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Moves its object on a circle about the world origin, a fixed angle step
// per update (not scaled by time).
class CircleMover final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Engine start: angle 0.
    void Begin() { angle = 0.0f; }
    // Engine per-frame update: placed at the angle, then one step on.
    void Tick();

    float radius;
    float angleStep;
    float angle;
};
} // namespace game::gameplay
