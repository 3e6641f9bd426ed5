#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"

class BaseRenderer;
class GfxDevice;
class LightmapSettings;
struct ShaderKeywordSet;
class ShaderPropertySheet;

// A renderer's lighting inputs before the render loops draw it: its
// lightmaps with their keywords and decode values, and the light-probe
// lighting at its position when it has no lightmap.

// Keywords "LIGHTMAP_*", "DIRLIGHTMAP_*", "DYNAMICLIGHTMAP_*" of the indices
// (static in the low half, 0xFFFE and 0xFFFF none; dynamic 0xFFFF none) and
// the lightmaps bound to the device's built-in lightmap slots.
void SetupRendererLightmaps(const LightmapSettings& settings, uint32_t lightmapIndices, ShaderKeywordSet& keywords,
                            GfxDevice& device);
// "deroz_Lightmap_HDR" and "deroz_DynamicLightmap_HDR".
void SetLightmapDecodeValues(const LightmapSettings& settings, ShaderPropertySheet& sheet);
// Without a lightmap: usage 1 with the first flag, or usage 2 with bit 0 of
// the second.
bool UsesLightProbes(const BaseRenderer& renderer, uint32_t firstFlag, uint32_t secondFlag);
// Usage 1: interpolated at the anchor's position or the bounds' centre,
// through the renderer's hint; usage 2: the probe the hint names. False for
// other usages or without light probes.
bool GetRendererLightProbeSH(BaseRenderer& renderer, const AABB& worldBounds, SphericalHarmonicsL2& out);
void GetRendererLightProbeSHOrFallback(BaseRenderer& renderer, const AABB& worldBounds,
                                       const SphericalHarmonicsL2& fallback, bool useProbes, SphericalHarmonicsL2& out);

// Fills the forward lights' probe seam.
void InstallRendererLightProbeHooks();
