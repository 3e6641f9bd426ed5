#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The beam, the trail line and the small effect and utility behaviours.
// False when the image refused one.
bool RegisterEffectClasses(ManagedImage* image);
} // namespace game::gameplay
