/*
 * Joins render textures, built-in textures and start-up overlays to the systems that call them, by
 * way of small adapter functions and one GrabPassServices object. RegisterRenderTargetServices
 * only stores pointers and callbacks; the work happens later, when the shader system, player loop
 * or graphics initialisation calls back. The adapters look up the pool, screen manager and camera
 * hooks at call time, so those may be created after registration.
 */
#include "Runtime/Graphics/Cameras/RenderTargetServices.h"

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/GUITextureMaterial.h"
#include "Runtime/Graphics/Cameras/StartupOverlays.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPassApply.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Shaders/ShaderValueLookup.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// Grab passes through the temporary pool and the current target.
class RenderTextureGrabServices : public GrabPassServices
{
public:
    // The active render texture decides the size; without one the current camera's pixel size is
    // used, and the result is false if that hook is not installed. hdr is false on every path.
    bool GetGrabTarget(int& width, int& height, bool& hdr) override
    {
        hdr = false;
        if (const RenderTexture* const active = RenderTexture::GetActive(0))
        {
            width = active->GetWidth();
            height = active->GetHeight();
            return true;
        }
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        return hooks.getCurrentCameraPixelSize != nullptr && hooks.getCurrentCameraPixelSize(width, height);
    }
    RenderTexture* AcquireTemporary(const int width, const int height, const int depthFormat, const int format,
                                    const char* const name) override
    {
        TempRenderTexturePool* const pool = GetTempRenderTexturePool();
        // A null result means there is no pool or the pool gave no texture, so callers have to
        // check it.
        RenderTexture* const texture =
            pool != nullptr ? pool->Acquire(width, height, depthFormat, format, 0, kRTReadWriteDefault, 1) : nullptr;
        if (texture != nullptr && name != nullptr)
            texture->SetName(name);
        return texture;
    }
    void ReleaseTemporary(RenderTexture* const texture) override
    {
        if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
            pool->Release(texture);
    }
    void GrabPixels(RenderTexture* const texture) override
    {
        // Starts as the whole texture; the camera hook, when installed, may replace it with the
        // viewport, and the grab then reads from that origin and size.
        RectInt rect(0, 0, texture->GetWidth(), texture->GetHeight());
        const RenderTextureCameraHooks& hooks = GetRenderTextureCameraHooks();
        if (hooks.getCurrentCameraViewport != nullptr)
            hooks.getCurrentCameraViewport(rect);
        texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
    }
    void BindGrabTexture(RenderTexture* const texture, ShaderPropertySheet& sheet, const FastPropertyName name) override
    {
        texture->SetFilterMode(kTexFilterBilinear);
        // Scale 1 and offset 0 leave the texture coordinates of the grabbed image unchanged.
        sheet.SetTextureWithScaleAndOffset(name, texture, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
    }
};

RenderTextureGrabServices gGrabServices;

void InitBuiltinTexturesWithDevice()
{
    // Graphics initialisation can finish without a usable device, and the built-in textures are
    // then not created.
    if (IsGfxDeviceAvailable())
        InitBuiltinTextures();
}

void ReleaseStaleTemporaryRenderTextures()
{
    if (TempRenderTexturePool* const pool = GetTempRenderTexturePool())
        pool->ReleaseStale(15);
}

bool GetScreenSizeForRenderTargets(int& width, int& height)
{
    const ScreenManager* const screen = GetScreenManagerPtr();
    // On false, width and height are left untouched, so the caller must not read them.
    if (screen == nullptr)
        return false;
    width = screen->GetWidth();
    height = screen->GetHeight();
    return true;
}

// Fits the per-display hook's signature; the display index is ignored, so the same overlays are
// drawn for whichever display the hook is called with.
void DrawStartupOverlaysForDisplay(int)
{
    DrawStartupOverlays();
}
} // namespace

void RegisterRenderTargetServices()
{
    SetDefaultTextureLookup(&GetDefaultTextureID);
    // The object has static storage, so the pointer handed over stays valid until the program
    // shuts down.
    SetGrabPassServices(&gGrabServices);
    InstallGUITextureMaterialHooks();
    SetRenderTextureScreenSizeQuery(&GetScreenSizeForRenderTargets);
    GetPlayerLoopHooks().startupOverlays = &DrawStartupOverlaysForDisplay;
    GetPlayerLoopHooks().updateTemporaryRenderTextures = &ReleaseStaleTemporaryRenderTextures;
    // Deferred to this callback because creating the textures needs the device, which need not
    // exist at registration.
    EngineCallbackRegistry::Get().afterGraphicsInitialized.Register(&InitBuiltinTexturesWithDevice);
}
