#pragma once

#include "Runtime/Graphics/Cameras/Culling/CullResults.h"

struct GatheredLights;

// The scene light list's candidates for the camera's mask, in list order;
// "Unsupported light type" for any type but spot, directional and point.
void GatherLights(const CullingParameters& parameters, GatheredLights& out);

// The whole cull, the cameras' light seam: fills the results' active lights
// and counts before it returns.
void CullLights(CullResults& results);
