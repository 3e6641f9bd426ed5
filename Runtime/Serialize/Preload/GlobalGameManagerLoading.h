#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

// Player start-up loads the project-settings managers from the global
// managers file, where the object with local identifier n + 1 is the manager
// of context slot n. Both steps answer an empty text on success, else the
// error text the start-up reports.

// Before the graphics device exists: player settings, input, build settings,
// graphics settings, quality settings and the run-on-load manager, in this
// order. A slot that ends up empty or holding an object of another class
// stops the step; the later slots are not touched.
EngineString LoadEarlyGlobalGameManagers(const char* managersPath);

// Afterwards: every manager whose bit is set in the slot mask (a missing one
// is tolerated), then the assets file: the assets its PreloadData (local
// identifier 1) lists, then the rest of the file. On success later objects
// get instance IDs beyond the ones reserved for the start-up files.
EngineString LoadGlobalGameManagersAndPreloadData(const char* managersPath, const char* assetsPath, uint32_t slotMask);
