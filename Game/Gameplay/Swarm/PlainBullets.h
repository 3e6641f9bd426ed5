#pragma once

#include "Game/Shared/Actors/Projectile.h"

namespace game::gameplay
{
// Bullets without behaviour of their own, for prefabs of distinct types.
class PlainBulletA final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Bullet::Construct(); }
};

class PlainBulletB final : public Bullet
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { Bullet::Construct(); }
};
} // namespace game::gameplay
