#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Physics2D/Collider2D.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine
{
// Wrapper of a 2D edge collider.
class EdgeCollider2D : public Collider2D
{
    DEROZ_MANAGED_CLASS()

public:
    // Fewer than 2 points are refused with a logged error; the edge keeps
    // its shape.
    void set_points(System::ArrayOf<Vector2>* points);
};
} // namespace DerozEngine
