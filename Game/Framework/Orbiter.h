#pragma once

#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Transform;
} // namespace DerozEngine

namespace game::framework
{
// Circles a scene-set target about an axis, drifting back to its radius
// after being pushed off it.
class Orbiter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: axis up, radius 2, 0.5 units/s back, 80 degrees/s.
    void Construct();

    // Engine start: onto the radius around the target.
    void SnapToRadius();
    // Engine update.
    void Orbit();

    DerozEngine::Transform* Target;
    DerozEngine::Vector3 Axis;
    float Radius;
    float RadiusSpeed;
    float DegreesPerSecond;
};
} // namespace game::framework
