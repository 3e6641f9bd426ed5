/*
 * Turns a camera into culling parameters and runs the scene cull with them. CullCameraScene fills
 * the parameters inside the cull record, brings renderers and bounds up to date, gathers the
 * inputs, then calls CullScene with the same record. That record is created and destroyed here,
 * and its jobs must be synced before its memory goes. Steps that belong to other layers run
 * through CameraRenderHooks and are skipped when null.
 */
#include "Runtime/Graphics/Cameras/CameraSceneCull.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGroupManager.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
void UpdateRendererSceneVisibilityFlags()
{
    if (RendererScene* const scene = GetRendererScenePointer())
        scene->UpdateVisibilityFlags();
}
} // namespace

void FillCameraCullingParameters(const Camera& camera, CullingParameters& parameters)
{
    CameraCullingValues values;
    camera.CalculateCullingValues(values);

    parameters.position = values.position;
    parameters.SetCullingPlanes(values.planes, 6);
    parameters.cullingMask = values.cullingMask;
    for (int i = 0; i < CullingParameters::kLayerCount; ++i)
        parameters.layerCullDistances[i] = values.layerFarCullDistances[i];
    parameters.layerCullMode = values.layerCullMode;
    // Planar layer distances are offsets along the far plane's normal: the
    // far plane of distance d is (farNormal, d).
    parameters.farPlaneNormal = values.planes[kCullingPlaneFar].normal;
    parameters.farPlaneOffset = 0.0f;
    parameters.renderPath = camera.GetRenderingPath();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // A camera looks down -z in its own space, so the negated third row of the view matrix is the
    // view direction in the world: an identity matrix gives (0, 0, -1).
    parameters.viewDirection = Vector3f(-worldToCamera.Get(2, 0), -worldToCamera.Get(2, 1), -worldToCamera.Get(2, 2));
    parameters.nearClip = camera.GetNear();
    parameters.farClip = camera.GetFar();
    parameters.worldToClip = values.worldToClip;
    const QualitySettings* const quality = GetQualitySettingsPtr();
    // Shadows switched off, or no quality settings, give distance 0.
    parameters.shadowDistance =
        quality != nullptr && quality->GetCurrent().shadows != 0 ? quality->GetCurrent().shadowDistance : 0.0f;
    // Lights are culled for every cull; without the lighting layer's hook
    // a cull has no lights.
    parameters.cullLights = 1;
}

void CullCameraScene(Camera& camera, CameraCullOutput& output, const uint32_t requestFlags)
{
    CullResults* const results = output.sceneResults;
    if (results == nullptr)
        return;
    const CameraRenderHooks& hooks = GetCameraRenderHooks();
    CullingParameters& parameters = results->parameters;
    FillCameraCullingParameters(camera, parameters);
    // Runs on the filled parameters before anything uses them, so its changes reach the culling
    // groups as well as the scene.
    if (results->cullingCallback != nullptr)
        results->cullingCallback(parameters);

    if (CullingGroupManager* const cullingGroups = GetCullingGroupManagerPtr())
        cullingGroups->Cull(parameters, camera.GetInstanceID());

    if (hooks.updateQueuedRenderers != nullptr)
        hooks.updateQueuedRenderers();
    RendererScene& scene = GetRendererScene();
    // Bounds must be current before the inputs below are taken from the scene.
    scene.UpdateDirtyBounds();

    results->AllocateOcclusionList(nullptr);
    scene.PrepareCullingInputs(parameters);
    parameters.inputs[kCullingListCameraIntermediate] = camera.GetIntermediateRenderers().AsCullingInput();
    parameters.inputs[kCullingListModule] = CullingInputList{nullptr, nullptr, 0};
    // Allocated only once the inputs are set, the camera's own intermediate renderers included.
    results->AllocateVisibleLists();

    // Emptied even without the hook, so no LOD data of an earlier cull remains in the record.
    results->lodData.clear();
    if (hooks.calculateLODData != nullptr)
        hooks.calculateLODData(camera, parameters, *results);

    // Set before the shadow step, which receives only the camera and this record.
    results->replacementShader = output.replacementShader;
    results->replacementTag = output.replacementTag;
    if ((requestFlags & kCullShadows) != 0 && hooks.prepareShadowCulling != nullptr)
        hooks.prepareShadowCulling(camera, *results);

    CullScene(parameters, &camera, *results);
    results->valid = 1;
}

CullResults* CreateCameraCullResults()
{
    return NewWithLabel<CullResults>(MemoryLabel::TempAlloc);
}

void DestroyCameraCullResults(CullResults* const results)
{
    if (results == nullptr)
        return;
    // Running jobs may still use the record, so it is freed only after they end.
    results->SyncJobs();
    DeleteWithLabel(results, MemoryLabel::TempAlloc);
}

void SyncCameraCullJobs(CullResults* const results)
{
    if (results != nullptr)
        results->SyncJobs();
}

void InstallSceneCullHooks()
{
    GetPlayerLoopHooks().rendererSceneFrameStart = &UpdateRendererSceneVisibilityFlags;
}
