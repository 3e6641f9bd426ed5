/*
 * Supplies camera culling with LOD selection through hooks, so the camera code does not call the
 * LOD manager directly. For each cull the camera's settings go to every available manager, and the
 * masks and fades that come back are stored in the cull results by manager slot.
 */
#include "Runtime/Graphics/LOD/LODCullingHooks.h"

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
void RemoveLODCameraState(Camera& camera)
{
    if (LODGroupManager* const manager = GetLODGroupManager())
        manager->RemoveCamera(&camera);
}
} // namespace

void CalculateCameraLODData(Camera& camera, const CullingParameters& parameters, CullResults& results)
{
    dynamic_array<LODGroupManager*> managers(MemoryLabel::TempAlloc);
    CollectLODGroupManagers(&camera, managers, 0);

    LODCullingParameters lod{};
    lod.orthographic = camera.GetOrthographic();
    lod.position = parameters.position;
    lod.fieldOfView = camera.GetFieldOfView();
    lod.orthographicSize = camera.GetOrthographicSize();
    // Without a time manager the step is zero, and timed cross-fades then settle on their level at
    // once.
    const TimeManager* const time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;

    // The masks stay valid until the next camera's cull; this cull's jobs
    // have finished reading them when CullScene returns.
    results.lodData.resize_initialized(managers.size(), CullingLODData{nullptr, nullptr, 0});
    for (size_t i = 0; i < managers.size(); ++i)
    {
        // An empty slot keeps the null entry set above, so slot numbers in the results still match
        // the manager slots.
        if (managers[i] == nullptr)
            continue;
        const LODMasks masks = managers[i]->CalculateLODMasks(lod, &camera, deltaTime);
        results.lodData[i] = CullingLODData{masks.masks, masks.fades, static_cast<uint32_t>(masks.count)};
        // Runs after the masks are taken. This camera's state was refreshed within the last
        // millisecond, well inside the fade duration, so its arrays survive.
        managers[i]->GarbageCollectCameraData();
    }
}

void InstallLODCullingHooks()
{
    CameraRenderHooks& hooks = GetCameraRenderHooks();
    hooks.calculateLODData = &CalculateCameraLODData;
    hooks.removeLODCameraState = &RemoveLODCameraState;
    SetCullingLODFadeFunction(&GetLODFade);
}
