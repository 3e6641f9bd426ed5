#pragma once

#include "Managed/Engine/Objects/Component.h"

namespace DerozEngine
{
// Wrapper of a 3D rigid body; collision records name it.
class Rigidbody : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
