#pragma once

#include "Managed/Engine/Component.h"

namespace DerozEngine
{
// Wrapper of a 2D rigid body.
class Rigidbody2D : public Component
{
    DEROZ_MANAGED_CLASS()
};
} // namespace DerozEngine
