#pragma once

#include <cstdint>

#include "Runtime/Graphics/Cameras/RenderLoops/RenderNodePass.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"
#include "Runtime/Graphics/Lighting/ShadowMapJobData.h"

class RenderTexture;
struct ActiveLight;

// The shadow map of one light: its casters, size, format and matrices,
// gathered on the main thread, prepared on a job and drawn by a device command. Reference counted; the
// device command holds a reference while it waits.
class ShadowMapJobHeader : public RenderNodePass, public ShadowMapJobData
{
public:
    ShadowMapJobHeader();
    ~ShadowMapJobHeader() override;

    // The light and its caster cull, read on the main thread only.
    const ActiveLight* light;
    const ShadowCasterCullEntry* casterEntry;
    RenderTexture* shadowMap;
    JobFence jobFence;
};

// The map's edge for a light kind: pixel size W x H, the light's screen
// extent, the resolution shift, the device's memory (MB) and size limits.
int ComputeShadowMapSize(int lightType, float pixelWidth, float pixelHeight, const float screenExtent[2], int shift,
                         float videoMemoryMB, int maxCubeMapSize, int maxRenderTextureSize);
// Halves the map while its bytes (KB) reach the budget 0.3 (M x 1024 - used
// bytes / 1024); false when it ends too small to use.
bool FitShadowMapToMemoryBudget(int& width, int& height, int format, bool cube, float videoMemoryMB,
                                int64_t usedTextureBytes);
// Hands each renderer type's casters (in list order) to the callbacks that
// type has registered for its visible renderers, with the render manager's
// current camera; nothing without scene culling results or a current camera.
void DispatchShadowCasterPreparation(const ShadowCasterCullEntry& casters, const CameraShadowCullParams& camera);
// A started job for the light, or null when it has no receivers, no casters
// or no usable map. The caster cull of the light is awaited here, then the
// before-collection callbacks run; the light's values, the settings and the
// casters' nodes and draw entries go into the job before it starts.
ShadowMapJobHeader* CreateShadowMapJob(const CameraShadowCullParams& camera, const ActiveLight& light,
                                       const MinMaxAABB& receiverBounds);
// The quality level's values the job reads and the camera's shadow sphere
// offset factor, copied into the job.
void CopyShadowMapSettings(ShadowMapJobData& job);
