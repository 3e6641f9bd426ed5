/*
 * Fills the hook tables through which the player loop, the render textures and scripts reach the
 * cameras, and registers the creation and destruction of the managers behind them. The adapters in
 * between keep no state of their own: they look up the device or the render manager when called.
 * RegisterCameraServices installs the hooks at once, while the render and halo managers are
 * created later by the init callback.
 */
#include "Runtime/Graphics/Cameras/CameraServices.h"

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraSceneCull.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/GUILayer.h"
#include "Runtime/Graphics/Cameras/Halos/HaloManager.h"
#include "Runtime/Graphics/Cameras/ImageFilters/CameraImageFilters.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderLoops/DeferredRenderLoops.h"
#include "Runtime/Graphics/Cameras/RenderLoops/Skybox.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererScene.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
// A missing device counts as valid; the begin, target and end hooks below then skip their device
// work.
bool IsCameraDeviceValid()
{
    return !IsGfxDeviceAvailable() || GetGfxDevice().IsValidState();
}

// The inside-frame tests here and in EndCameraDeviceFrame keep begin and end paired, even when a
// camera's render has already opened the frame itself.
void BeginCameraDeviceFrame()
{
    if (IsGfxDeviceAvailable() && !GetGfxDevice().IsInsideFrame())
        GetGfxDevice().BeginFrame();
}

void EndCameraDeviceFrame()
{
    if (IsGfxDeviceAvailable() && GetGfxDevice().IsInsideFrame())
        GetGfxDevice().EndFrame();
    // The one-frame renderers every camera drew are done with.
    if (RendererScene* const scene = GetRendererScenePointer())
        scene->ClearIntermediateRenderers();
}

void SetBackBufferAsTarget()
{
    if (IsGfxDeviceAvailable())
        RenderTexture::SetActive(nullptr, 0, -1, 0);
}

void RenderOffscreenCamerasOfFrame()
{
    GetRenderManager().RenderOffscreenCameras();
}

void RenderCamerasOfDisplay(const int displayIndex)
{
    // Without a device the frame draws nothing; what each camera collected
    // for it is still let go.
    if (!IsGfxDeviceAvailable())
    {
        GetRenderManager().CleanupWithoutRendering();
        return;
    }
    GetRenderManager().RenderCameras(displayIndex);
}

// Returns false and leaves the output untouched when there is no render manager or no current
// camera.
bool CurrentCameraViewport(RectInt& outRect)
{
    const RenderManager* const manager = GetRenderManagerPtr();
    const Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    outRect = RoundRectToPixels(camera->GetPixelRect());
    return true;
}

bool CurrentCameraPixelSize(int& outWidth, int& outHeight)
{
    RectInt rect{};
    if (!CurrentCameraViewport(rect))
        return false;
    outWidth = rect.width;
    outHeight = rect.height;
    return true;
}

// The surface handle passed on is empty, so the texture alone names what was released. Notices
// that arrive while there is no render manager are dropped.
void CameraTargetTextureReleased(RenderTexture* const texture)
{
    if (RenderManager* const manager = GetRenderManagerPtr())
        manager->OnTextureReleased(RenderSurfaceHandle(), texture);
}

void CameraTargetTextureDeleted(RenderTexture* const texture)
{
    if (RenderManager* const manager = GetRenderManagerPtr())
        manager->OnTargetTextureDestroyed(texture);
}

// The cast is unchecked, so only behaviours that are MonoBehaviours may be listed through
// ListScriptOnRenderObject.
void CallScriptOnRenderObject(Behaviour& behaviour)
{
    static_cast<MonoBehaviour&>(behaviour).CallOnRenderObject();
}

void ListScriptOnRenderObject(ListNode<Behaviour>& node)
{
    RenderManager& manager = GetRenderManager();
    // Set on each registration, so the call is in place before the first node joins the list.
    manager.SetOnRenderObjectCall(&CallScriptOnRenderObject);
    manager.AddOnRenderObject(node);
}

void InitializeCameraServices(void*)
{
    CreateRenderManager();
    CreateHaloManager();
}

// The render manager is created first and destroyed last, so it outlives the halo and lens flare
// managers.
void CleanupCameraServices(void*)
{
    ReleaseSkyBuffers();
    CleanupBlitCopyMaterial();
    DestroyHaloManager();
    DestroyLensFlareManager();
    DestroyRenderManager();
}
} // namespace

void InstallCameraRenderStepHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.isDeviceValidState = &IsCameraDeviceValid;
    hooks.beginDeviceFrame = &BeginCameraDeviceFrame;
    hooks.setBackBufferTarget = &SetBackBufferAsTarget;
    hooks.prepareCamerasForFrame = &RenderOffscreenCamerasOfFrame;
    hooks.renderDisplayCameras = &RenderCamerasOfDisplay;
    hooks.endDeviceFrame = &EndCameraDeviceFrame;
}

void InstallScriptRenderObjectHook()
{
    SetScriptRenderObjectHook(&ListScriptOnRenderObject);
}

void RegisterCameraServices()
{
    InstallCameraRenderStepHooks();
    InstallSceneCullHooks();
    ForgetDeferredLoopMaterials();
    InstallScriptImageFilterHooks();
    InstallScriptRenderObjectHook();
    InstallFlareAssetResolver();

    // Starts from the current table and replaces four entries, so hooks set elsewhere are written
    // back unchanged.
    RenderTextureCameraHooks textureHooks = GetRenderTextureCameraHooks();
    textureHooks.getCurrentCameraViewport = &CurrentCameraViewport;
    textureHooks.getCurrentCameraPixelSize = &CurrentCameraPixelSize;
    textureHooks.renderTextureReleased = &CameraTargetTextureReleased;
    textureHooks.renderTextureDeleted = &CameraTargetTextureDeleted;
    SetRenderTextureCameraHooks(textureHooks);

    RegisterInitCleanupCallbacks(&InitializeCameraServices, &CleanupCameraServices, 0, nullptr);
}
