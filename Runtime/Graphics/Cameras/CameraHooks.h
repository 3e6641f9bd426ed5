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

// The work a camera hands to the layers above it, filled by them at start-up.
// Each entry may be null: the camera then skips that step. The cameras' own
// steps are direct calls (CameraSteps.h and the cameras' headers).
struct CameraRenderHooks
{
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
};

CameraRenderHooks& GetCameraRenderHooks();
void ResetCameraRenderHooks();
