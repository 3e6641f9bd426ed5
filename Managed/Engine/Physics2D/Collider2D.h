#pragma once

#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Objects/Behaviour.h"

namespace DerozEngine
{
class Rigidbody2D;

// Wrapper of a 2D collider.
class Collider2D : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The body the collider is attached to, or null.
    Rigidbody2D* get_attachedRigidbody();
    // The collider's world bounds.
    Bounds get_bounds();
};
} // namespace DerozEngine
