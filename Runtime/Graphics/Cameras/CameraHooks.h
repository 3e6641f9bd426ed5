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

// The work a camera hands to the parts of rendering around it: the scene
// cull, the render loops, skybox, image filters, command buffers, flares,
// the GUI layer, canvases, depth passes, per-camera LOD state and the shadow
// map cache. Each entry may be null: the camera then skips that step (or,
// for the render loop, only clears and draws the skybox). Filled at start-up
// by the layers that own the steps; tests fill them with recorders.
struct CameraRenderHooks
{
    // Makes a fresh culling record for one camera; null leaves the camera
    // with no visible objects.
    CullResults* (*createCullResults)();
    // Waits for the record's jobs and frees it.
    void (*destroyCullResults)(CullResults* results);
    // Waits for the record's jobs only.
    void (*syncCullJobs)(CullResults* results);
    // Steps of a cull after the camera's own: culling groups, renderer
    // updates and bounds, scene inputs, LOD, shadow culling, the scene cull.
    void (*cullScene)(Camera& camera, CameraCullOutput& results, uint32_t requestFlags);

    // Steps of the scene cull (CullCameraScene) owned by other layers.
    // Updates the renderers queued for update (not the deferred queue).
    void (*updateQueuedRenderers)();
    // Fills the results' per-LOD-group-manager data for the camera.
    void (*calculateLODData)(Camera& camera, const CullingParameters& parameters, CullResults& results);
    // Prepares the shadow culling of a cull that asks for it.
    void (*prepareShadowCulling)(Camera& camera, CullResults& results);

    // The path's render loop; it calls Camera::ClearCamera and Camera::RenderSkybox.
    void (*doRenderLoop)(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
    // The final image-filter step for the target texture.
    void (*renderImageFilters)(Camera& camera, RenderTexture* target);
    // Image filters of the camera: prepared per render, their targets.
    void (*prepareImageFilters)(Camera& camera, bool needsIntermediate, bool hdr, int antiAliasing);
    bool (*hasImageFilters)(const Camera& camera);
    RenderTexture* (*getImageFilterActiveTarget)(Camera& camera);
    RenderTexture* (*getImageFilterFirstTemporary)(Camera& camera);
    // Copies a whole texture into another (image-filter temporaries).
    void (*blitTexture)(RenderTexture* source, RenderTexture* destination);
    // Returns the render loop's 15 temporary texture slots.
    void (*releaseRenderLoopTemporaries)(Camera& camera);

    // Runs the command buffers of the event.
    void (*fireCameraEvent)(Camera& camera, int32_t event);
    void (*releaseCommandBuffers)(Camera& camera);
    void (*releaseCommandBufferTemporaries)(Camera& camera);

    // Lens flares of a camera whose game object has an enabled flare layer.
    void (*renderLensFlares)(Camera& camera);
    // The GUI layer of the camera's game object, when it has an enabled one.
    void (*renderGUILayer)(Camera& camera);
    // Canvas placement, canvases' will-render and per-camera emission before a script render.
    void (*prepareStandaloneRender)(Camera& camera);

    // The skybox material of the render settings, and its drawing.
    Deroz::Material* (*getSkyboxMaterial)(const Camera& camera);
    void (*drawSkybox)(Deroz::Material* material, Camera& camera);
    // Depth passes: the visible nodes into the active depth target, and with
    // the replacement shader paired by "RenderType".
    void (*renderDepthPass)(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
    void (*renderDepthNormalsPass)(Camera& camera, CameraCullOutput& results, Shader* shader,
                                   ShaderPassContext& context);

    // Per-camera LOD state and shadow map textures.
    void (*removeLODCameraState)(Camera& camera);
    void (*releaseShadowMapTemporaries)(Camera& camera);
    void (*updateRealtimeGI)(Camera& camera);

    // The renderer scene around each on-screen camera (rebuild when needed;
    // apply the removals made meanwhile), its dirty bounds on frames that
    // draw nothing, and the real-time reflection probes after the off-screen
    // cameras.
    void (*rendererSceneBeforeCamera)();
    void (*rendererSceneAfterCamera)();
    void (*rendererSceneUpdateDirtyBounds)();
    void (*updateRealtimeReflectionProbes)();

    // Sends a managed static camera callback ("FireOnPreCull", "FireOnPreRender",
    // "FireOnPostRender"); null uses scripting invocation when the runtime has them.
    void (*fireScriptCallback)(Camera& camera, const char* methodName);
};

CameraRenderHooks& GetCameraRenderHooks();
void ResetCameraRenderHooks();
