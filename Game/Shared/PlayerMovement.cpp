/*
 * Sets the starting values of a newly constructed movement component.
 */
#include "Game/Shared/PlayerMovement.h"

namespace game
{
void PlayerMovement::Construct()
{
    speed = 18;
    movementEnabled = true;
}
} // namespace game
