#pragma once

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class RenderTexture;
class Shader;
struct BuiltinShaderParamValues;
struct ShaderKeywordSet;
struct ShaderPassContext;
class SharedLightData;

// The device can render and sample shadow maps: render textures, depth
// textures, a renderable depth format and programmable shaders.
bool DeviceSupportsShadows();
// The build has shadows, the device supports them, the quality level has
// them and, for a directional light, a shadow distance above 0.
bool LightCastsShadows(int lightType);
// Soft shadows are built, the quality level allows them (shadows 2) and its
// shadow distance is above 0.
bool SoftShadowsEnabled();

// The keywords of a light's shadowed passes (see the .cpp).
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, bool screenSpace, bool softAllowed);
// Clears the shadow keywords and sets "SHADOWS_OFF".
void ClearShadowKeywords(ShaderKeywordSet& keywords);
// A directional light's cascade matrices 1 to 3, split distances and spheres
// and cascade scales; "SHADOWS_SINGLE_CASCADE" for fewer than two cascades.
void SetCascadeShadowValues(BuiltinShaderParamValues& values, const Matrix4x4f worldToShadow[4], int cascadeCount,
                            const float splitDistances[5], const Vector4f splitSpheres[4], ShaderKeywordSet& keywords);

// The collector's pass for a shadow type: 0, or the "ShadowmapFilter"
// "PCF_5x5" pass for soft shadows where the device and quality allow them.
int ChooseShadowCollectorPass(const Shader* collector, int shadowType);
// Collects a directional light's shadow map into a screen-sized
// "Screenspace ShadowMap" texture; the map goes back to the temporary pool
// unless keepShadowMap is set. Null when the collector or the texture is
// missing. The light's command buffers run at events 2 (before the
// collection is drawn) and 3 (after).
RenderTexture* CollectScreenSpaceShadows(Camera& camera, ShaderPassContext& context, const SharedLightData& light,
                                         RenderTexture* shadowMap, int shadowType, bool keepShadowMap);
// Forgets the collector material (it is an object of its own).
void ForgetScreenSpaceShadowCollector();

// The index of a built-in vector or matrix by name (-1 when unknown).
int FindBuiltinVector(const char* name);
int FindBuiltinMatrix(const char* name);
