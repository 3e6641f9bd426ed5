#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"

// Light culling of one camera: the scene's lights become the camera's active
// lights, directional ones first with the main light at their head, then the
// visible spot and point lights, then those just outside the culling volume
// with a fade factor.

// Local lights gathered for a cull: record, bounding sphere, shadow flag.
struct GatheredLights
{
    dynamic_array<SharedLightData*> directional{MemoryLabel::TempAlloc};
    dynamic_array<SharedLightData*> local{MemoryLabel::TempAlloc};
    dynamic_array<Sphere> spheres{MemoryLabel::TempAlloc};
    dynamic_array<uint8_t> shadowFlags{MemoryLabel::TempAlloc};
};

// A light's screen rectangle in viewport units, valid when it was computed.
struct LightScreenRectangle
{
    float rect[4];
    uint8_t valid;
};

// What the cull job leaves: the visible and the fading local lights in
// ascending order, the fades, and every local light's rectangle.
struct LightCullOutput
{
    dynamic_array<int32_t> visible{MemoryLabel::TempAlloc};
    dynamic_array<int32_t> fading{MemoryLabel::TempAlloc};
    dynamic_array<float> fades{MemoryLabel::TempAlloc};
    dynamic_array<LightScreenRectangle> rects{MemoryLabel::TempAlloc};
};

// Lights per cull job block, at least.
constexpr int kMinimumLightsPerCullJob = 16;

// The main-light rule over directional records: luminance, x16 with
// shadows, strictly greater wins, never render mode 2; -1 when none.
int FindMainLightIndex(const SharedLightData* const* lights, int count);
// A light of type 3, a baked-only light, one outside the mask, one of
// intensity below 0.001 or an invalid one is not lit for the camera.
bool IsLightCandidate(const SharedLightData& light, uint32_t cullingMask);
bool IsLightValid(const SharedLightData& light);
// The main light first, then the other directional lights in order.
void AddDirectionalLights(SharedLightData* const* lights, int count, dynamic_array<ActiveLight>& out,
                          ActiveLightCounts& counts);
// Culls the spheres against the planes on jobs (the fence is completed
// first when it is still held) and fills the output by a combine step:
// read it after the fence.
void ScheduleLightCulling(JobFence& fence, const CullingParameters& parameters, const GatheredLights& lights,
                          LightCullOutput& output);
// The clip-space box of the light's volume beyond the near plane, as
// (x, y, width, height) in viewport units; false when nothing is left.
bool LightScreenRect(const CullingParameters& parameters, const SharedLightData& light, float rect[4]);
// Appends the records of the spot pass, then the point pass, visible then fading.
void AddLocalLightRecords(const CullingParameters& parameters, const GatheredLights& lights, LightCullOutput& culled,
                          dynamic_array<ActiveLight>& out, ActiveLightCounts& counts);

// The directional records, then the culled local ones; the job is synced.
void CullGatheredLights(const CullingParameters& parameters, const GatheredLights& lights,
                        dynamic_array<ActiveLight>& out, ActiveLightCounts& counts);
