#pragma once

#include <cstdint>

class Camera;
class CullResults;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct CullingInputList;
struct CullingParameters;
struct ShaderPassContext;
namespace Deroz
{
class Material;
}

// Camera events fired around a render; command buffers attached to an event
// run when it fires.
enum CameraEvent : int32_t
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeForwardOpaque = 10,
    kCameraEventAfterForwardOpaque = 11,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventBeforeForwardAlpha = 16,
    kCameraEventAfterForwardAlpha = 17,
    kCameraEventAfterEverything = 20,
    kCameraEventCount = 23,
};

// The work a camera hands to the parts of rendering around it. Each entry may
// be null: the camera then skips that step (or, for the render loop, only
// clears and draws the skybox). The cameras' other steps (waiting for a
// culling record's jobs, depth passes, skybox drawing, the image filters'
// targets, temporaries, command-buffer release, the renderer scene around
// each camera) are direct calls.
struct CameraRenderHooks
{
    // Filled at start-up by the layers above the cameras.

    // Steps of the scene cull (CullCameraScene): the renderers queued for
    // update (not the deferred queue), the results' per-LOD-group-manager
    // data, the shadow culling of a cull that asks for it.
    void (*updateQueuedRenderers)();
    void (*calculateLODData)(Camera& camera, const CullingParameters& parameters, CullResults& results);
    void (*prepareShadowCulling)(Camera& camera, CullResults& results);
    // Canvas placement, canvases' will-render and per-camera emission before a script render.
    void (*prepareStandaloneRender)(Camera& camera);
    // The skybox material of the render settings.
    Deroz::Material* (*getSkyboxMaterial)(const Camera& camera);
    // Per-camera LOD state and the real-time GI view after a camera.
    void (*removeLODCameraState)(Camera& camera);
    void (*updateRealtimeGI)(Camera& camera);
    // The real-time reflection probes after the off-screen cameras.
    void (*updateRealtimeReflectionProbes)();

    // The cameras' own steps that tests replace with recorders (the cameras'
    // services install them).

    // Makes a fresh culling record for one camera; null leaves the camera
    // with no visible objects.
    CullResults* (*createCullResults)();
    // Waits for the record's jobs and frees it.
    void (*destroyCullResults)(CullResults* results);
    // Steps of a cull after the camera's own: culling groups, renderer
    // updates and bounds, scene inputs, LOD, shadow culling, the scene cull.
    void (*cullScene)(Camera& camera, CameraCullOutput& results, uint32_t requestFlags);
    // The path's render loop; it calls Camera::ClearCamera and Camera::RenderSkybox.
    void (*doRenderLoop)(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
    // Prepares the camera's image filters for a render (their temporaries),
    // and the final image-filter step for the target texture.
    void (*prepareImageFilters)(Camera& camera, bool needsIntermediate, bool hdr, int antiAliasing);
    void (*renderImageFilters)(Camera& camera, RenderTexture* target);
    // Runs the command buffers of the event.
    void (*fireCameraEvent)(Camera& camera, int32_t event);
    // Lens flares of a camera whose game object has an enabled flare layer.
    void (*renderLensFlares)(Camera& camera);
    // The GUI layer of the camera's game object, when it has an enabled one.
    void (*renderGUILayer)(Camera& camera);
    // Sends a managed static camera callback ("FireOnPreCull", "FireOnPreRender",
    // "FireOnPostRender"); null uses scripting invocation when the runtime has them.
    void (*fireScriptCallback)(Camera& camera, const char* methodName);
};

CameraRenderHooks& GetCameraRenderHooks();
void ResetCameraRenderHooks();
