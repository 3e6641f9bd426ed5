#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Component.h"

namespace DerozEngine
{
// How a force acts: Force accumulates into the next physics step, Impulse
// changes the velocity at once (by force / mass, or torque / inertia).
enum class ForceMode2D : int32_t
{
    Force = 0,
    Impulse = 1,
};

// Wrapper of a 2D rigid body.
class Rigidbody2D : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    Vector2 get_position();
    // Moves the body there during the next physics step.
    void MovePosition(Vector2 position);
    Vector2 get_velocity();
    void set_velocity(Vector2 value);
    // Degrees per second.
    void set_angularVelocity(float value);
    void set_gravityScale(float value);
    void set_isKinematic(bool value);
    // The two force members always apply a continuous force; only the torque
    // takes the caller's mode.
    void AddForce(Vector2 force);
    void AddRelativeForce(Vector2 relativeForce);
    void AddTorque(float torque, ForceMode2D mode);
};
} // namespace DerozEngine
