#pragma once

// Registers the init and cleanup steps of the layers above the player (the
// graphics device layer and what follows), in their fixed order.
using EngineLayerRegistration = void (*)();

// Process-start runtime initialisation: records the main thread, sets up its
// memory, creates the file-system registry (and routes the core path helpers
// through it), registers the runtime's cleanup steps, then those of the higher
// layers, and runs the init pass. Called once, before anything else.
void InitializeEngineRuntime(EngineLayerRegistration registerHigherLayers = nullptr);

// Runtime shutdown: runs the cleanup pass, removes the file-system registry,
// runs the memory check when one is given, and releases the main thread's
// memory.
using ShutdownMemoryCheck = void (*)();
void ShutdownEngineRuntime(ShutdownMemoryCheck memoryCheck = nullptr);

// Prints every allocator that holds more or less than it held when the
// runtime's memory was set up; answers how many do.
int ReportMemoryNotReleasedSinceStartUp();
