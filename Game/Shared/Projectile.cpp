/*
 * Sets a new projectile's defaults, which leave it in play.
 */
#include "Game/Shared/Projectile.h"

namespace game
{
void Projectile::Construct()
{
    speed = 5.0f;
    damage = 1.0f;
    damageVariance = 1.0f;
    inPlay = true;
}
} // namespace game
