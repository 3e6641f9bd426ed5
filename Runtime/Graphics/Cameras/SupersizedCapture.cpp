/*
 * Draws display 0 several times with slightly shifted projections while texture sampling is
 * sharpened, then puts the engine back as it was. A begin call snapshots everything the capture
 * disturbs into one heap-allocated state, each frame call works from the cameras listed in it, and
 * the end call writes the saved values back. The state pointer doubles as the "capture running"
 * flag, so frame and end calls without a begin do nothing. Calls into the player loop go through
 * optional hooks, and a null hook is skipped.
 */
#include "Runtime/Graphics/Cameras/SupersizedCapture.h"

#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Graphics/Textures/TextureSettings.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
// Keyed by instance ID, not pointer, because the camera may be destroyed between begin and end;
// each use looks the ID up again.
struct RememberedCamera
{
    int32_t instanceID;
    Rectf viewport;
};

struct RememberedTexture
{
    int32_t instanceID;
    float mipBias;
};

// What a capture changed, held from its begin to its end.
struct SupersizedCaptureState
{
    dynamic_array<RememberedCamera> cameras{MemoryLabel::Renderer};
    dynamic_array<RememberedTexture> textures{MemoryLabel::Renderer};
    int anisoMinimum = 1;
    int anisoMaximum = 16;
    bool sRGBWrite = false;
};

SupersizedCaptureState* gCapture = nullptr;

// Matches the exact Camera class, whereas FindTexture accepts every class derived from Texture.
// Null when the object is gone or is of another type.
Camera* FindCamera(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetClassID() == Camera::kClassID ? static_cast<Camera*>(object) : nullptr;
}

Texture* FindTexture(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFromClass(Texture::kClassID) ? static_cast<Texture*>(object) : nullptr;
}

// A missing getter reads as sRGB writes off.
bool GetSRGBWrite()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    return hooks.getSRGBWrite != nullptr && hooks.getSRGBWrite();
}

void SetSRGBWrite(const bool enable)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.setSRGBWrite != nullptr)
        hooks.setSRGBWrite(enable);
}

void CallHook(const PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

void CallDisplayHook(const PlayerLoopHooks::DisplayHook hook, const int display)
{
    if (hook != nullptr)
        hook(display);
}

// The camera's own projection moved by the sub-pixel offset of the render.
void OffsetProjection(Camera& camera, const int factor, const int row, const int column)
{
    // The reset drops the previous render's offset; without it the offsets would add up from one
    // render to the next.
    camera.ResetProjectionMatrix();
    const Rectf pixels = camera.GetPixelRect();
    Matrix4x4f projection = camera.GetProjectionMatrix();
    const float n = static_cast<float>(factor);
    // Clip space is 2 units wide, so dividing a pixel offset by half the width converts it. With
    // factor 2 and a width of 1920, column 0 gives -0.5 / 960, about -0.00052, and column 1 gives
    // 0. Offsets stay within [-0.5, 0.5) pixel.
    const float dx = (static_cast<float>(column) / n - 0.5f) / (pixels.width * 0.5f);
    const float dy = (static_cast<float>(row) / n - 0.5f) / (pixels.height * 0.5f);
    // An orthographic matrix takes the shift in its translation. In a perspective matrix the term
    // is multiplied by view z and then divided by w = -z, which flips its sign, so both branches
    // move the image the same way.
    if (camera.GetOrthographic())
    {
        projection[12] -= dx;
        projection[13] -= dy;
    }
    else
    {
        projection[8] += dx;
        projection[9] += dy;
    }
    camera.SetProjectionMatrix(projection);
}
} // namespace

void BeginSupersizedCapture(const int factor)
{
    // A capture still open is ended first; otherwise the lowered biases would be remembered as the
    // originals and the old state would leak.
    if (gCapture != nullptr)
        EndSupersizedCapture();
    gCapture = NewWithLabel<SupersizedCaptureState>(MemoryLabel::Renderer);
    if (gCapture == nullptr)
        return;
    gCapture->sRGBWrite = GetSRGBWrite();

    if (const RenderManager* const renderManager = GetRenderManagerPtr())
    {
        for (const int32_t cameraID : renderManager->GetOnscreenCameras())
        {
            if (const Camera* const camera = FindCamera(cameraID))
                gCapture->cameras.push_back(RememberedCamera{cameraID, camera->GetNormalizedViewportRect()});
        }
    }

    // The current limits have to be read before the next line overwrites them.
    GetAnisoLimits(gCapture->anisoMinimum, gCapture->anisoMaximum);
    SetAnisoLimits(16, 16);

    // Factor 2 lowers the bias by 2, factor 4 by 3. The factor must be positive for the logarithm
    // to be finite.
    const float biasDrop = 1.0f + std::log2(static_cast<float>(factor));
    dynamic_array<Object*> textures(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Texture::kClassID, textures, false);
    for (Object* const object : textures)
    {
        Texture& texture = *static_cast<Texture*>(object);
        // A reference into the texture's settings: the old value is copied into the list before
        // the subtraction below changes it in place.
        float& mipBias = texture.GetSettings().m_MipBias;
        gCapture->textures.push_back(RememberedTexture{texture.GetInstanceID(), mipBias});
        if (texture.CountMipmaps() > 1 && texture.GetDimension() == kTexDim2D)
            mipBias -= biasDrop;
        texture.ApplySettings();
    }
}

void RenderSupersizedFrame(const int factor, const int row, const int column)
{
    if (gCapture == nullptr)
        return;
    for (const RememberedCamera& remembered : gCapture->cameras)
    {
        if (Camera* const camera = FindCamera(remembered.instanceID))
            OffsetProjection(*camera, factor, row, column);
    }

    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    CallHook(hooks.canvasLateUpdateA);
    CallHook(hooks.canvasLateUpdateB);
    CallHook(hooks.canvasAfterJobStep);
    CallDisplayHook(hooks.renderDisplayCameras, 0);
    // The GUI is drawn with sRGB writes off, and the canvases after it get back the setting that
    // the camera rendering left.
    const bool sRGBWrite = GetSRGBWrite();
    SetSRGBWrite(false);
    CallDisplayHook(hooks.guiRenderDisplay, 0);
    SetSRGBWrite(sRGBWrite);
    CallDisplayHook(hooks.canvasRenderDisplay, 0);
}

void EndSupersizedCapture()
{
    if (gCapture == nullptr)
        return;
    SetAnisoLimits(gCapture->anisoMinimum, gCapture->anisoMaximum);
    for (const RememberedTexture& remembered : gCapture->textures)
    {
        if (Texture* const texture = FindTexture(remembered.instanceID))
        {
            texture->GetSettings().m_MipBias = remembered.mipBias;
            texture->ApplySettings();
        }
    }
    for (const RememberedCamera& remembered : gCapture->cameras)
    {
        if (Camera* const camera = FindCamera(remembered.instanceID))
        {
            camera->SetNormalizedViewportRect(remembered.viewport);
            // Drops the matrix set by the last render, so the camera computes its own again.
            camera->ResetProjectionMatrix();
        }
    }
    SetSRGBWrite(gCapture->sRGBWrite);
    DeleteWithLabel(gCapture, MemoryLabel::Renderer);
    // Cleared so that a second end call, or a late frame call, returns at once.
    gCapture = nullptr;
}
