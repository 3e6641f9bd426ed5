#pragma once

#include <cstdint>

class Camera;
class CullResults;
class RenderTexture;
struct CameraCullOutput;
struct ShaderPassContext;

// The cameras' own steps of a cull and a render. The cameras call them
// directly; each runs the step as built unless a test has put stand-ins in
// their place (CameraStepStandIns).
namespace CameraStep
{
// A fresh culling record for one camera, and its release (waits for its jobs).
CullResults* CreateCullResults();
void DestroyCullResults(CullResults* results);
// The scene cull after the camera's own steps (CullCameraScene).
void CullScene(Camera& camera, CameraCullOutput& results, uint32_t requestFlags);
// The path's render loop; it calls Camera::ClearCamera and Camera::RenderSkybox.
void RunRenderLoop(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
// The image filters' preparation for a render and their final step.
void PrepareImageFilters(Camera& camera, bool needsIntermediate, bool hdr, int antiAliasing);
void RenderImageFilters(Camera& camera, RenderTexture* target);
// Runs the command buffers of the event.
void FireEvent(Camera& camera, int32_t event);
// The lens flares and the GUI layer of the camera's game object, when it
// has the enabled component.
void RenderLensFlares(Camera& camera);
void RenderGUILayer(Camera& camera);
} // namespace CameraStep

// Stand-ins for the steps above, for tests that journal a step or leave it
// out. While `active` is false (always in the player) the steps run as
// built and the pointers are not read; while it is true each step calls its
// stand-in, and a null one leaves the step out (CreateCullResults then
// answers null, so the camera has no visible objects; a render without its
// loop only clears and draws the skybox). The managed static camera
// callbacks ("FireOnPreCull", "FireOnPreRender", "FireOnPostRender") go to
// fireScriptCallback when it is set, else to the scripting runtime.
struct CameraStepStandIns
{
    bool active;
    CullResults* (*createCullResults)();
    void (*destroyCullResults)(CullResults* results);
    void (*cullScene)(Camera& camera, CameraCullOutput& results, uint32_t requestFlags);
    void (*runRenderLoop)(Camera& camera, CameraCullOutput& results, ShaderPassContext& context);
    void (*prepareImageFilters)(Camera& camera, bool needsIntermediate, bool hdr, int antiAliasing);
    void (*renderImageFilters)(Camera& camera, RenderTexture* target);
    void (*fireEvent)(Camera& camera, int32_t event);
    void (*renderLensFlares)(Camera& camera);
    void (*renderGUILayer)(Camera& camera);
    void (*fireScriptCallback)(Camera& camera, const char* methodName);
};

CameraStepStandIns& GetCameraStepStandIns();
