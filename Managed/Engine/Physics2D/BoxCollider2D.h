#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Physics2D/Collider2D.h"

namespace DerozEngine
{
// Wrapper of a 2D box collider.
class BoxCollider2D : public Collider2D
{
    DEROZ_MANAGED_CLASS()

public:
    // The box's width and height in the collider's local space.
    Vector2 get_size();
};
} // namespace DerozEngine
