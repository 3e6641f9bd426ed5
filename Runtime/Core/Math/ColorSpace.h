#pragma once

// Answers -1 while the player settings do not exist yet; otherwise the active
// colour space (0 when the graphics device cannot do linear rendering, else
// the player settings' value). Registered by the settings layer.
using ActiveColorSpaceQuery = int (*)();
void SetActiveColorSpaceQuery(ActiveColorSpaceQuery query);

// -1 (nothing cached) until the query answers; the answer is cached.
int GetActiveColorSpace();
int GetCachedActiveColorSpace();

// sRGB transfer functions of one channel value, as the property sheets apply
// them to gamma-flagged values while the colour space is linear. Values above
// 1 (HDR intensities) use a plain 2.2 power; values at or below 0 map to the
// linear slope (gamma to linear) or to 0 (linear to gamma).
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
