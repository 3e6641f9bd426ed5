#pragma once

// The internal calls of the managed Camera: its fields, viewport and target,
// point conversions, the camera lists, rendering with a replacement shader and
// the mouse-event raycasts. Registered before the runtime starts
// (RegisterAllInternalCalls).
void RegisterCameraBindings();
