#pragma once

struct ManagedImage;

namespace game::gameplay
{
// The swarm boss's ring and the special actors and shots around it.
bool RegisterSwarmClasses(ManagedImage* image);
} // namespace game::gameplay
