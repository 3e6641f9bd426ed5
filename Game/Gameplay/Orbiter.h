#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class SpriteRenderer;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// Circles a centre (child 1 at set-up, or what its creator gives) and tints
// its three child sprites with related hues; the swarm boss's ring.
class Orbiter final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: axis z, closing in at 0.5 units/s.
    void Construct();

    // The colour with its hue turned by the degrees (any number, also past a
    // full turn); alpha 1.
    static DerozEngine::Color ShiftHue(DerozEngine::Color colour, float degrees);
    // The hue turned half round.
    static DerozEngine::Color ComplementaryColor(DerozEngine::Color colour);
    // Engine wake: the sprites and their hues, the centre (child 1), a random
    // turn rate, the position on the orbit.
    void Setup();
    // Engine per-frame update: turns about the centre, then closes in on the
    // orbit at the follow rate.
    void Tick();

    DerozEngine::Transform* center;
    DerozEngine::Vector3 axis;
    float radius;
    float followRate;
    float angularSpeed;
    DerozEngine::SpriteRenderer* body;
    DerozEngine::Color baseColor;
    DerozEngine::Color shiftedColor;
    DerozEngine::SpriteRenderer* child0Sprite;
    DerozEngine::SpriteRenderer* child1Sprite;
    DerozEngine::SpriteRenderer* child2Sprite;
};
} // namespace game::gameplay
