#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
// Wrapper of a 2D constant force: applied each physics step.
class ConstantForce2D : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // In the body's own axes.
    void set_relativeForce(Vector2 value);
    void set_torque(float value);
};
} // namespace DerozEngine
