#pragma once

struct ManagedImage;

namespace game::framework
{
// The classes of the game framework alone, after the shared ones. False when
// the image refused one.
bool RegisterFrameworkClasses(ManagedImage* image);
} // namespace game::framework
