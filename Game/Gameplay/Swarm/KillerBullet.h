#pragma once

#include "Game/Shared/Actors/Projectile.h"

namespace DerozEngine
{
class Collider2D;
} // namespace DerozEngine

namespace game::gameplay
{
// A one-shot bullet killing the first actor it reaches outright.
class KillerBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Bullet::Construct(); }
    void OnTriggerEnter2D(DerozEngine::Collider2D* other) override;
};
} // namespace game::gameplay
