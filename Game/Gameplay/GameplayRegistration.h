#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The classes of the gameplay alone, after the shared ones. False when the
// image refused one.
bool RegisterGameplayClasses(ManagedImage* image);
} // namespace game::gameplay
