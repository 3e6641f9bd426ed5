#pragma once

// The internal calls of the managed 3D physics API: the raycasts and a
// collider's attached body.
void RegisterPhysicsBindings();
