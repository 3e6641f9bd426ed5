// What the command-buffer executor links against beyond the device, textures
// and objects, for its fuzz target: no camera is current, no material, mesh or
// renderer exists (their identifiers resolve to nothing), and blits draw nothing.
#include <cstdlib>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/CameraHooks.h"
#include "Runtime/Graphics/Cameras/ImageFilters/ImageBlits.h"
#include "Runtime/Graphics/Cameras/RenderLoops/CameraRenderLoop.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Support/NativePlugins.h"

RenderManager* GetRenderManagerPtr()
{
    return nullptr;
}

Camera* RenderManager::GetCurrentCamera() const
{
    std::abort();
}

CameraRenderLoop& Camera::GetRenderLoop()
{
    std::abort();
}

RenderTexture* CameraRenderLoop::GetTexture(int) const
{
    std::abort();
}

CameraRenderHooks& GetCameraRenderHooks()
{
    static CameraRenderHooks hooks = {};
    return hooks;
}

ShaderPassContext* GetDefaultPassContextPtr()
{
    return nullptr;
}

Shader* Deroz::Material::GetShader() const
{
    std::abort();
}

int Deroz::Material::GetPassCount()
{
    std::abort();
}

const VertexChannelBindings* Deroz::Material::SetPass(int, ShaderPassContext&, int)
{
    std::abort();
}

void BlitTexture(Texture*, RenderTexture*)
{
}

void BlitWithMaterial(Texture*, RenderTexture*, Deroz::Material*, int, bool, int, const Vector2f&, const Vector2f&)
{
}

// No screen and no plug-in announced a device.
ScreenManager& GetScreenManager()
{
    std::abort();
}

int GetLastAnnouncedDeviceType()
{
    return 4;
}
