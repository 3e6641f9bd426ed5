#pragma once

#include "Managed/Engine/Objects/Component.h"

namespace DerozEngine
{
class Rigidbody;

// Wrapper of a 3D collider; the physics queries' hit records name it.
class Collider : public Component
{
    DEROZ_MANAGED_CLASS()

public:
    // The body the collider is attached to, or null.
    Rigidbody* get_attachedRigidbody();
};
} // namespace DerozEngine
