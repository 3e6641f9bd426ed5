#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/RenderLoops/ForwardRenderLoop.h"

class BaseRenderer;
class GfxDevice;
struct ShaderPassContext;

// The lights of the forward and vertex-lit loops: which lights an object
// takes (its main light, additive pixel lights, vertex lights and those
// folded into its spherical harmonics), and the shader values of each.

// {0, 1000, -1000, 0} by render mode.
float LightRenderModeBias(int renderMode);
// 1 / (1 + 25 squaredDistance / range^2).
float LightAttenuation(float squaredDistance, float range);
// The attenuation texture's curve over the squared normalised distance.
float AttenuationTextureValue(float x);

// What the selection reads of the object.
struct ForwardLightObject
{
    uint32_t layerMask;
    AABB bounds;
    bool excludeFading;
    // For its light-probe lighting; null takes none.
    BaseRenderer* renderer;
};

// The renderers' light-probe inputs, which live above this layer.
struct ForwardLightProbeHooks
{
    // The scene has light probes: the loops allow probe lighting.
    bool (*probesAvailable)();
    bool (*usesLightProbes)(const BaseRenderer& renderer, uint32_t firstFlag, uint32_t secondFlag);
    bool (*getProbeSH)(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& out);
};
void SetForwardLightProbeHooks(const ForwardLightProbeHooks& hooks);

// Appends the object's block and its light pointers (pixel first, then
// vertex) to the buffer; entries are ranked, most important first.
void BuildForwardLightsBlock(dynamic_array<uint8_t>& buffer, const ObjectLightRecord* entries, int count,
                             const dynamic_array<ActiveLight>& lights, const ActiveLightCounts& counts,
                             const ForwardLightObject& object, uint32_t flags, int pixelLightLimit,
                             const SphericalHarmonicsL2& ambient);
// Adds the light as a directional term of the object's harmonics.
void AddLightToSH(const ForwardLightObject& object, const ActiveLight& light, SphericalHarmonicsL2& sh, float weight);

void SetupBasePassLights(GfxDevice& device, const ForwardObjectLights& lights, ShaderPassContext& context);
void SetupPixelLight(GfxDevice& device, const ActiveLight& light, ShaderPassContext& context, float fade);
void SetLightColorAndTexture(GfxDevice& device, const ActiveLight& light, ShaderPassContext& context, float fade);
void SetLightKeywords(const ActiveLight& light, ShaderPassContext& context);
// False when the light's type writes no matrix.
bool ComputeLightMatrix(const SharedLightData& light, Matrix4x4f& out);
void SetupVertexLitLights(GfxDevice& device, int count, const ActiveLight* const* lights, ShaderPassContext& context);

// The rectangle (viewport units) in pixels of the viewport, offset by its
// origin unless flag bit 0 is set, as the device's scissor.
void SetLightScissor(const float rect[4], const RectInt& viewport, uint32_t flag, GfxDevice& device);
void SetOrDisableScissor(bool enable, const RectInt& rect, GfxDevice& device);

// Fills the forward loop's lighting seam.
void InstallForwardLightingHooks();
void RemoveForwardLightingHooks();
