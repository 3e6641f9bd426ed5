#pragma once

// Registers the camera subsystem's process-wide objects with the
// init/cleanup table (the renderer scene at order 0). Called once at
// start-up, before the init pass.
void RegisterCameraInitCleanup();
