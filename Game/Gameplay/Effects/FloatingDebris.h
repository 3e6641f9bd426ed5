#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class ConstantForce2D;
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// Debris that floats without gravity, spun and pushed by its constant force.
class FloatingDebris final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Start: a torque in about -9..9 and a small vertical push.
    void Launch();

    DerozEngine::ConstantForce2D* spinForce;
    DerozEngine::Rigidbody2D* body;
};
} // namespace game::gameplay
