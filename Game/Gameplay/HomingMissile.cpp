#include "Game/Gameplay/HomingMissile.h"

namespace game::gameplay
{
void HomingMissile::Construct()
{
    thrust = 700.0f;
    maxSpeed = 6.0f;
    turnRate = 10.0f;
    homing = true;
    live = true;
}
} // namespace game::gameplay
