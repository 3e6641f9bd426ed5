#pragma once

// The real-time GI subsystem's wiring: the runtime manager (the GI module
// interface and the frame hook) and the debug view are made by the engine's
// init/cleanup table and ended by its clean-up.
void RegisterGIServices();
