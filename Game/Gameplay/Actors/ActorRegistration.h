#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The gameplay's spawn groups, turrets, zones and power-ups. False when the
// image refused one.
bool RegisterActorClasses(ManagedImage* image);
} // namespace game::gameplay
