#pragma once

#include <cstdint>

// Counts the clearings of any game object's own active flag (a deactivation,
// or data read into a game object): a game object seen active stays active
// while the count stands, unless it is destroyed.
uint64_t GetGameObjectDeactivations();
// Right after a game object's own active flag may have been cleared (objects
// read on the loading thread too).
void NoteGameObjectDeactivation();
