#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Rigidbody2D;
} // namespace DerozEngine

namespace game::gameplay
{
// Debris thrown once at start and spun about its own z axis.
class TumblingDebris final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: 690 degrees a second.
    void Construct();
    void Launch();
    void Tick();

    float spinSpeed;
    DerozEngine::Rigidbody2D* body;
};
} // namespace game::gameplay
