#pragma once

struct ManagedImage;

namespace game::framework
{
// The classes of the game framework alone, after the shared ones. False when
// the image refused one.
bool RegisterFrameworkClasses(ManagedImage* image);
// The pickups, small components and item weapons among them.
bool RegisterFrameworkItemClasses(ManagedImage* image);
} // namespace game::framework
