/*
 * Selects the table of functions that creates, rebuilds and presents display surfaces. API numbers
 * 2 and 3 lead to the GLES table defined here and 4 to the Metal one, while an override replaces
 * both. Connections ask for the current table when they create a record. The multisampling flag
 * and the callback for resolved frames are also kept here, starting as false and null until they
 * are set.
 */
#include "Classes/Deroz/DisplaySurface.h"

#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Classes/DerozAppController.h"

namespace
{
const DisplaySurfaceAPI* gSurfaceAPIOverride = nullptr;
int gSurfaceAPIOverrideNumber = 0;
bool gMultisamplingSupported = false;
void (*gFrameResolvedCallback)() = nullptr;

// The cast is unchecked and holds only for records made by the GLES createRecord, so other tables'
// records must not reach these functions.
DerozDisplaySurfaceGLES* AsGLES(DerozDisplaySurfaceBase* const surface)
{
    return static_cast<DerozDisplaySurfaceGLES*>(surface);
}

// Entries are matched to DisplaySurfaceAPI by position, so their order must follow the struct.
// hasSystemBuffers and isActive have the same signature and the same test here, so the compiler
// would not notice a swap.
const DisplaySurfaceAPI kDisplaySurfaceGLES = {
    [](UIView* view, bool mainDisplay) -> DerozDisplaySurfaceBase*
    { return CreateDisplaySurfaceGLES(view, mainDisplay); },
    [](DerozDisplaySurfaceBase* surface) { DestroyDisplaySurfaceRecordGLES(AsGLES(surface)); },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const DerozDisplaySurfaceGLES*>(surface)->systemFramebuffer != 0; },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const DerozDisplaySurfaceGLES*>(surface)->systemFramebuffer != 0; },
    [](DerozDisplaySurfaceBase* surface) -> bool { return GlesSurfaceCreateSystemBuffers(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceDestroySystemBuffers(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) -> bool { return GlesSurfaceCreateTargetBuffers(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceDestroyTargetBuffers(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) -> bool { return GlesSurfaceCreateDepthBuffer(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceDestroyDepthBuffer(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceBindEngineSurfaces(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceReleaseEngineSurfaces(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceStartFrame(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfaceEndFrame(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { PreparePresentGLES(AsGLES(surface)); },
    [](DerozDisplaySurfaceBase* surface) { GlesSurfacePresent(AsGLES(surface)); },
    []() { SetCurrentEAGLContext(GetMainDisplayEAGLContext()); },
};
} // namespace

const DisplaySurfaceAPI* GetDisplaySurfaceAPI(const int api)
{
    // With an override set the number is not looked at, so even one the switch rejects gets a
    // table.
    if (gSurfaceAPIOverride != nullptr)
        return gSurfaceAPIOverride;
    switch (api)
    {
    case 2:
    case 3:
        return &kDisplaySurfaceGLES;
    case 4:
        return GetDisplaySurfaceAPIMetal();
    default:
        return nullptr;
    }
}

void SetDisplaySurfaceAPIOverride(const DisplaySurfaceAPI* const surfaceAPI, const int api)
{
    gSurfaceAPIOverride = surfaceAPI;
    // Clearing the table also zeroes the number, so GetDisplayRenderingAPI goes back to the
    // selected API instead of the old override's.
    gSurfaceAPIOverrideNumber = surfaceAPI != nullptr ? api : 0;
}

int GetDisplayRenderingAPI()
{
    return gSurfaceAPIOverrideNumber != 0 ? gSurfaceAPIOverrideNumber : GetSelectedRenderingAPI();
}

const DisplaySurfaceAPI* GetCurrentDisplaySurfaceAPI()
{
    return GetDisplaySurfaceAPI(GetDisplayRenderingAPI());
}

bool IsDisplayMultisamplingSupported()
{
    return gMultisamplingSupported;
}

void SetDisplayMultisamplingSupported(const bool supported)
{
    gMultisamplingSupported = supported;
}

void SetFrameResolvedCallback(void (*const callback)())
{
    gFrameResolvedCallback = callback;
}

void NotifyFrameResolved()
{
    if (gFrameResolvedCallback != nullptr)
        gFrameResolvedCallback();
}
