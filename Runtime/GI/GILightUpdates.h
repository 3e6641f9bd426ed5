#pragma once

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/Vector4f.h"

class HLRTManager;
class LightComponent;

// Turns the light into the kit's directional, point or spot record and hands
// it to the update manager under the key (at once when the kit's worker does
// not run). False without a manager, for an indirect multiplier of 0 and for
// types the kit has no light of.
bool SendLightToGI(const Hash128& key, LightComponent& light, HLRTManager* manager);
// The forward axis of the light's world rotation (w 0); zero for point lights.
Vector4f GetLightDirectionForGI(LightComponent& light);
// Intensity x colour x multiplier, red, green and blue made linear; the fourth
// channel unconverted.
Vector4f GetLightColorForGI(LightComponent& light);
// Gamma to linear: the sRGB curve below 1, 1 at 1 and the power 2.2 above.
float SRGBToLinear(float value);
