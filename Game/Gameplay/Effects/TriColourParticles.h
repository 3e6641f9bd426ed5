#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class GameObject;
class Gradient;
} // namespace DerozEngine

namespace game::gameplay
{
// Three child effects, each started in a random colour of its gradient.
class TriColourParticles final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Start: children 0-2; the third only when it carries particles.
    void Colourise();
    void Noop1() {}
    void Noop2() {}

    DerozEngine::GameObject* part0;
    DerozEngine::GameObject* part1;
    DerozEngine::GameObject* part2;
    DerozEngine::Gradient* gradient0;
    DerozEngine::Gradient* gradient1;
    DerozEngine::Gradient* gradient2;
};
} // namespace game::gameplay
