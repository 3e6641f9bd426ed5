#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The stage boss with its gun and claw, the boss missile's life steps and
// the variant shooter.
bool RegisterBossClasses(ManagedImage* image);
} // namespace game::gameplay
