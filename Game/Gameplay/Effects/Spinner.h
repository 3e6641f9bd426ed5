#pragma once

#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace game::gameplay
{
// Turns its transform about its own y axis by a fixed amount each frame.
class Spinner final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Tick();

    float spinSpeed;
};
} // namespace game::gameplay
