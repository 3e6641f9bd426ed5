#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::framework
{
// Swings its image's colour between two colours, a period of 2 pi seconds
// of game time, while its object is active in the hierarchy.
class ColorPulse final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Update();

    DerozEngine::Color colorA;
    DerozEngine::Color colorB;
};
} // namespace game::framework
