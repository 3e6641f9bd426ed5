#pragma once

#include "Game/Shared/Actors/Projectile.h"

namespace DerozEngine
{
class Gradient;
} // namespace DerozEngine

namespace game::gameplay
{
// A bullet taking random colours from its gradient: its first sprite and its
// particles' start colour.
class TintedBullet final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Bullet::Construct(); }
    // Engine wake: the projectile's set-up, then the tints.
    void Setup();

    DerozEngine::Gradient* tintGradient;
};
} // namespace game::gameplay
