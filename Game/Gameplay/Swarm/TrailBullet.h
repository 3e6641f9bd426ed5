#pragma once

#include "Game/Shared/Actors/Projectile.h"

namespace DerozEngine
{
class TrailRenderer;
} // namespace DerozEngine

namespace game::gameplay
{
// A bullet with a trail that is cleared when it goes back to the pool.
class TrailBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Bullet::Construct(); }
    // Engine wake: the projectile's set-up, the trail and its time.
    void Setup();
    // Pool hook: the trail cleared at once, its time back 0.01 s later.
    void OnDespawned() override { ClearTrail(); }
    void ClearTrail();
    void RestoreTrail();
    void OnSpawned() override;

    DerozEngine::TrailRenderer* trail;
    float trailTime;
};
} // namespace game::gameplay
