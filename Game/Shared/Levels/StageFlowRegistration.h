#pragma once

struct ManagedImage;

namespace game
{
// The stage flow's members of the shared classes: the weapon's gameplay half,
// the stage sequencer, the intro carrier, the scene state and the level
// manager's stage step; with the weapon's attack record. False when the image
// refused a class.
bool RegisterStageFlowMembers(ManagedImage* image);
} // namespace game
