#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The background layers, their grid and the scenery behaviours. False when
// the image refused one.
bool RegisterSceneryClasses(ManagedImage* image);
} // namespace game::gameplay
