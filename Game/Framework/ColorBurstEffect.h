#pragma once

#include "Game/Shared/Pools/PoolableBehaviour.h"

namespace DerozEngine
{
class GameObject;
class Gradient;
} // namespace DerozEngine

namespace game::framework
{
// A pooled burst of three particle systems (children 0, 1 and 2): each
// spawn gives system k a start colour drawn from gradient k; it goes back
// to its pool at the first frame after 1.6 s of its life.
class ColorBurstEffect final : public PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kLifetime = 1.6f;

    void OnSpawned() override;
    void Update();

    DerozEngine::GameObject* ChildA;
    DerozEngine::GameObject* ChildB;
    DerozEngine::GameObject* ChildC;
    DerozEngine::Gradient* GradientA;
    DerozEngine::Gradient* GradientB;
    DerozEngine::Gradient* GradientC;
    float Age;
};

// A component without fields or behaviour: scene objects are found by it.
class MarkerBehaviour final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();
};
} // namespace game::framework
