#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The level end, the announcements, the panel opener and the exit portal. False when the image
// refused one.
bool RegisterLevelFlowClasses(ManagedImage* image);
} // namespace game::gameplay
