#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedMetadata.h"

struct ManagedImage;

namespace game
{
// Method flags of the game's registrations: a virtual method that opens a new
// slot, and one that overrides an inherited slot.
inline constexpr uint16_t kGameNewSlotFlag = 0x0100;

// The flags the classes' own member registrations use: a virtual method that
// opens a slot, an override, a public static method, and a public field kept
// out of serialization.
inline constexpr uint16_t kGameSlot = kMethodAttributePublic | kMethodAttributeVirtual | kGameNewSlotFlag;
inline constexpr uint16_t kGameOverride = kMethodAttributePublic | kMethodAttributeVirtual;
inline constexpr uint16_t kGamePublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
inline constexpr uint16_t kGameRunTime = kFieldAttributePublic | kFieldAttributeNotSerialized;

// The classes both sides of the game share, in the game's image. False when
// the image refused one (a qualified name it already holds).
bool RegisterGameSharedClasses(ManagedImage* image);
} // namespace game
