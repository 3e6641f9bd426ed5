#pragma once

#include "Managed/Engine/Component.h"

namespace DerozEngine
{
// Wrapper of a 3D collider; the physics queries' hit records name it.
class Collider : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
