#pragma once

// The internal calls of the managed game-service platform on a device
// without the game service: nobody is authenticated, names and ids are
// empty, and every request is answered at once with its failure form
// (false, an empty list, a finished load), so no callback is left waiting.
// Main thread only.
void RegisterGameServiceBindings();
