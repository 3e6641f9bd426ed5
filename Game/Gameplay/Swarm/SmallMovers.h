#pragma once

#include "Game/Shared/Actors/Projectile.h"
#include "Managed/Engine/Animation/StateMachineBehaviour.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace DerozEngine
{
class Animator;
class Gradient;
} // namespace DerozEngine

namespace game::gameplay
{
// Moves its object on a circle about the world origin, a fixed angle step
// per update (not scaled by time).
class CircleMover final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Engine start: angle 0.
    void Begin() { angle = 0.0f; }
    // Engine per-frame update: placed at the angle, then one step on.
    void Tick();

    float radius;
    float angleStep;
    float angle;
};

// A bullet taking random colours from its gradient: its first sprite and its
// particles' start colour.
class TintedBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { Bullet::Construct(); }
    // Engine wake: the projectile's set-up, then the tints.
    void Setup();

    DerozEngine::Gradient* tintGradient;
};

// An animator state script destroying the animated object when its state is
// left.
class DestroyOnState final : public DerozEngine::StateMachineBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { StateMachineBehaviour::Construct(); }
    void OnStateExit(DerozEngine::Animator* animator, DerozEngine::AnimatorStateInfo info, int32_t layer) override;
};
} // namespace game::gameplay
