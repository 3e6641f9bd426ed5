#pragma once

// The platform layer's wiring once the engine runs without graphics: its
// services (PlatformServices.h) and the frame's platform callbacks, the
// deferred platform events and then the messages native code posted for
// scripts; removed again at shutdown.
void InstallPlatformPlayerHooks();
void RemovePlatformPlayerHooks();

// The platform layer's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterPlatformInternalCalls();
