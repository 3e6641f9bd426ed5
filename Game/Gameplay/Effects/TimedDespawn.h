#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Hands its object back to the pool after a delay.
class TimedDespawn final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { delay = 2.0f; }
    void DespawnLater();

    float delay;
};
} // namespace game::gameplay
