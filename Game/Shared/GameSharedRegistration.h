#pragma once

#include <cstdint>

struct ManagedImage;

namespace game
{
// Method flags of the game's registrations: a virtual method that opens a new
// slot, and one that overrides an inherited slot.
inline constexpr uint16_t kGameNewSlotFlag = 0x0100;

// The classes both sides of the game share, in the game's image. False when
// the image refused one (a qualified name it already holds).
bool RegisterGameSharedClasses(ManagedImage* image);
} // namespace game
