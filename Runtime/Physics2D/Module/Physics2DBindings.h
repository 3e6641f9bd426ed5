#pragma once

// Registers the internal calls of the managed 2D physics API (queries, rigid
// bodies, colliders, joints, constant forces). Called before the runtime
// starts (RegisterAllInternalCalls).
void RegisterPhysics2DBindings();
