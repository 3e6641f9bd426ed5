/*
 * Gives a new coin its starting value, drift speed and collectable state.
 */
#include "Game/Shared/CoinPickup.h"

namespace game::gameplay
{
void CoinPickup::Construct()
{
    value = 1;
    driftSpeed = 3.0f;
    collectable = true;
}
} // namespace game::gameplay
