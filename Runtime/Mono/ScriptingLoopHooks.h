#pragma once

// Fills the player loop's entries that call into managed code: the frame's
// one finalizer point and the managed mouse-event dispatch that sends
// OnMouseDown, OnMouseUp, OnMouseUpAsButton and their siblings to the
// objects under the pointer. Installed with the scripting runtime's player
// hooks; ResetPlayerLoopHooks empties them again.
void InstallScriptingLoopHooks();
