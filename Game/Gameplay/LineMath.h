#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Line intersection for the aiming and beam lines.
class LineMath final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Where the infinite line through p1 and p2 crosses the one through p3
    // and p4; (0, 0) for parallel lines.
    static DerozEngine::Vector2 Intersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                                          float y4);
};
} // namespace game::gameplay
