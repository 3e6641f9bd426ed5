/*
 * Gives new player input its defaults, among them a touch offset of 1.75 along x.
 */
#include "Game/Shared/PlayerInput.h"

namespace game
{
void PlayerInput::Construct()
{
    inputEnabled = true;
    autoFire = true;
    touchOffset = DerozEngine::Vector2(1.75f, 0.0f);
    trackedFingerId = -1;
}
} // namespace game
