#pragma once

// Answers -1 while the player settings do not exist yet; otherwise the active
// colour space (0 when the graphics device cannot do linear rendering, else
// the player settings' value). Registered by the settings layer.
using ActiveColorSpaceQuery = int (*)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// -1 (nothing cached) until the query answers; the answer is cached.
int GetActiveColorSpace();
int GetCachedActiveColorSpace();
