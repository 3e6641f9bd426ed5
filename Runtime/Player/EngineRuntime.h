#pragma once

// Process-start runtime initialisation: records the main thread, sets up its
// memory, creates the file-system registry (and routes the core path helpers
// through it), registers the runtime's cleanup steps and runs the init pass.
// Called once, before anything else.
void InitializeEngineRuntime();

// Runtime shutdown: runs the cleanup pass, removes the file-system registry
// and releases the main thread's memory.
void ShutdownEngineRuntime();
