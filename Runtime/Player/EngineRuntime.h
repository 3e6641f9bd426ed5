#pragma once

// Registers the init and cleanup steps of the layers above the player (the
// graphics device layer and what follows), in their fixed order.
using EngineLayerRegistration = void (*)();

// Process-start runtime initialisation: records the main thread, sets up its
// memory, creates the file-system registry (and routes the core path helpers
// through it), registers the runtime's cleanup steps, then those of the higher
// layers, and runs the init pass. Called once, before anything else.
void InitializeEngineRuntime(EngineLayerRegistration registerHigherLayers = nullptr);

// Runtime shutdown: runs the cleanup pass, removes the file-system registry
// and releases the main thread's memory.
void ShutdownEngineRuntime();
