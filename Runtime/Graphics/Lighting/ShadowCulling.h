#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

class Camera;

// The shadow sphere's offset along the view: 0.4 for an orthographic camera,
// else 0.4 t with t = 1 - fov / 180 clamped to [0, 1].
float GetShadowSphereOffsetFactor(bool orthographic, float fieldOfView);
// With the quality level's shadowProjection nonzero: moves the centre by
// b d along the view direction, radius (1 - b) d (d the shadow distance)
// and answers true; otherwise leaves both and answers false.
bool ComputeStableShadowSphere(bool orthographic, float fieldOfView, const Vector3f& viewDirection,
                               float shadowDistance, Vector3f& center, float& radius);
// (1 - strength, y, z, w): with a fade end e > 0 the fade runs from
// e - 0.2 r to e (y = far / r); without, y = +inf, z = 0, w = 1.
Vector4f ComputeShadowFadeParams(float cameraFar, float strength, float distance, float fadeEnd);
// (centre, type): the stable sphere's centre and 1 when it was computed,
// else the camera position and 0; distance and radius start at the shadow
// distance.
Vector4f GetShadowFadeCenterAndType(const CameraShadowCullParams& params, float& outDistance, float& outRadius);

// Fills the camera's shadow culling values (see the .cpp for the steps).
void PrepareShadowCulling(const Camera& camera, const CullResults& results, CameraShadowCullParams& params);

// The shadow culling values of a cull that asks for shadows, kept with its
// results (freed with them); null when the cull made none.
CameraShadowCullParams* GetShadowCullParams(const CullResults& results);
// The cameras' prepareShadowCulling hook.
void PrepareShadowCullingHook(Camera& camera, CullResults& results);
// After the light cull: caster entries for the shadowed lights and their
// caster culls, when the cull has shadow culling values.
void ScheduleShadowCasterCulling(CullResults& results);
