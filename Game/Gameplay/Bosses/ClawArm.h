#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class ParticleSystem;
class Rigidbody2D;
class Transform;
} // namespace DerozEngine

namespace game::gameplay
{
// The boss's claw: thrown at a point, its tip follows the reach point up to
// the first wall, the rope between root and tip hurts the player it
// crosses, and once released it drifts left with its body.
class ClawArm final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kThrowSeconds = 1.0f;
    static constexpr float kReleaseSeconds = 0.5f;
    static constexpr float kCooldownSeconds = 1.0f;
    static constexpr float kOwnEndSeconds = 1.0f;

    // Managed constructor: drift rate 1.59, kept alive.
    void Construct();

    // Engine start: the damage kept, the rope's parts and the body fetched,
    // its own end scheduled unless kept alive, registered with the pool, its
    // sound played.
    void Setup();
    // Tweens the claw to the point over 1 s; released when that ends, or
    // after 0.5 s when the tween is cut; the rope shows after 0.5 s.
    void Reach(DerozEngine::Vector3 point);
    // Back to the right of the view.
    void Retract() { Reach(DerozEngine::Vector3(6.5f, 0.0f, 0.0f)); }
    void Despawn();
    // Engine per-frame update: the wall and player tests, the rope, the drift.
    void Tick();

    // Delayed steps.
    void Release() { released = true; }
    void CutThrow();
    void ShowRope();
    void Rearm() { damage = baseDamage; }

    DerozEngine::Transform* root;
    float driftRate;
    DerozEngine::Transform* tip;
    DerozEngine::Transform* castFrom;
    DerozEngine::Transform* reachPoint;
    bool keepAlive;
    int32_t damage;
    int32_t baseDamage;
    DerozEngine::ParticleSystem* ropeParticles;
    DerozEngine::Transform* segment;
    DerozEngine::Rigidbody2D* body;
    bool released;
    DerozEngine::Vector2 driftTarget;
};
} // namespace game::gameplay
