#pragma once

// Registers the init and cleanup steps of the layers above the player (the
// graphics device layer and what follows), in their fixed order.
using EngineLayerRegistration = void (*)();

// Process-start runtime initialisation: records the main thread, sets up its
// memory, creates the file-system registry (and routes the core path helpers
// through it), registers the runtime's cleanup steps, then those of the higher
// layers, and runs the init pass. Called once, before anything else: a second
// call before ShutdownEngineRuntime does nothing.
void InitializeEngineRuntime(EngineLayerRegistration registerHigherLayers = nullptr);

// The process entry's hand-off of the process arguments: the runtime
// initialisation above, then the count and vector, unchanged, into the
// command-line store, which keeps the vector (it must outlive the process's
// use of options). The initialisation's callbacks therefore find no option; a
// second hand-off only replaces the stored arguments.
void InitCommandLineArguments(int argc, char** argv, EngineLayerRegistration registerHigherLayers = nullptr);

// Runtime shutdown: runs the cleanup pass, removes the file-system registry,
// runs the memory check when one is given, and releases the main thread's
// memory.
using ShutdownMemoryCheck = void (*)();
void ShutdownEngineRuntime(ShutdownMemoryCheck memoryCheck = nullptr);

// Prints every allocator that holds more or less than it held when the
// runtime's memory was set up; answers how many do.
int ReportMemoryNotReleasedSinceStartUp();
