#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The level end, the announcements, the panel opener, the exit portal and the
// tutorial's buttons. False when the image refused one.
bool RegisterLevelFlowClasses(ManagedImage* image);
} // namespace game::gameplay
