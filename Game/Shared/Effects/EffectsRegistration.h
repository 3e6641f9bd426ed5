#pragma once

namespace game
{
// The fields and methods of the effect demo panel; its class is registered
// with the game's other script classes first.
void RegisterEffectDemoPanelMembers();
} // namespace game
