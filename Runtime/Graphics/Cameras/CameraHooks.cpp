/*
 * Holds the process-wide hook table, whose entries are null until filled and again after a reset.
 */
#include "Runtime/Graphics/Cameras/CameraHooks.h"

namespace
{
CameraRenderHooks gCameraRenderHooks{};
} // namespace

CameraRenderHooks& GetCameraRenderHooks()
{
    return gCameraRenderHooks;
}

void ResetCameraRenderHooks()
{
    gCameraRenderHooks = CameraRenderHooks{};
}
