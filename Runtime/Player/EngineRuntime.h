#pragma once

// Process-start runtime initialisation: records the main thread, sets up its
// memory and runs the init pass. Called once, before anything else.
void InitializeEngineRuntime();

// Runtime shutdown: runs the cleanup pass and releases the main thread's memory.
void ShutdownEngineRuntime();
