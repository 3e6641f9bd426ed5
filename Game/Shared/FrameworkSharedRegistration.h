#pragma once

struct ManagedImage;

namespace game
{
// The framework's members of the shared classes and its callback records,
// after the shared classes' names and fields are registered. False when the
// image refused a class.
bool RegisterFrameworkSharedMembers(ManagedImage* image);
// The run flow's members: the character, the input's and the weapon's
// framework halves, the start and end of a run, the ability buttons and the
// colour burst. False when the image refused a class.
bool RegisterRunFlowMembers(ManagedImage* image);
// The menu overlay's members of the game UI and its callback records; false
// when the image refused a record class.
bool RegisterMenuMembers(ManagedImage* image);
} // namespace game
