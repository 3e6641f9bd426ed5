#pragma once

#include <cstdint>

struct RenderSurfaceBase;
class UIView;

// The record of one display's rendering surface, shared by the display
// connections, the per-API surface code and the engine-side display glue.
// Each API's record starts with these fields.
struct DerozDisplaySurfaceBase
{
    // The engine surfaces the frame is rendered into.
    RenderSurfaceBase* renderColorBuffer;
    RenderSurfaceBase* renderDepthBuffer;
    // Over the screen's own buffer; set only while rendering goes through an
    // intermediate target, else null.
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    // With useVideoTextureCache: the video texture cache, the target's
    // texture made from it and the pixel buffer behind that texture (null
    // when the plain target texture is used).
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t targetWidth;
    uint32_t targetHeight;
    uint32_t systemWidth;
    uint32_t systemHeight;
    // 0 or 1: no multisampling.
    int32_t sampleCount;
    int32_t useVideoTextureCache;
    int32_t srgb;
    int32_t noDepthAndStencil;
    // Screen captures may be taken from this surface (the main display).
    int32_t screenshotAllowed;
    // 2 OpenGL ES 2, 3 OpenGL ES 3, 4 Metal.
    int32_t api;
};

// A request for a display's surface. renderWidth or renderHeight of 0 or
// less means the screen buffer's size.
struct RenderingSurfaceParams
{
    int32_t sampleCount;
    int32_t renderWidth;
    int32_t renderHeight;
    int32_t srgb;
    int32_t noDepthAndStencil;
    int32_t useVideoTextureCache;
};

// How an engine surface over a display buffer is described.
struct DisplayBufferDesc
{
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    int32_t backBuffer;
};

inline DisplayBufferDesc TargetBufferDesc(const DerozDisplaySurfaceBase& surface)
{
    return DisplayBufferDesc{static_cast<int32_t>(surface.targetWidth), static_cast<int32_t>(surface.targetHeight), 1,
                             surface.sampleCount, 1};
}

inline DisplayBufferDesc SystemBufferDesc(const DerozDisplaySurfaceBase& surface)
{
    return DisplayBufferDesc{static_cast<int32_t>(surface.systemWidth), static_cast<int32_t>(surface.systemHeight), 1,
                             1, 1};
}

// What one rendering API does with its records. The display connection
// decides what to rebuild; these build it. The create operations first
// destroy what they replace and answer false when a buffer they made is not
// usable (logged).
struct DisplaySurfaceAPI
{
    // A zeroed record over the view's layer, with the API's own objects
    // (context, command queue); null when they cannot be made. The main
    // display's record renders with the device's own context on GLES.
    DerozDisplaySurfaceBase* (*createRecord)(UIView* view, bool mainDisplay);
    // Releases the layer, the context or device and frees the record.
    void (*destroyRecord)(DerozDisplaySurfaceBase* surface);
    // Whether the screen's buffers exist (a framebuffer on GLES, a drawable
    // texture on Metal, which holds none between frames).
    bool (*hasSystemBuffers)(const DerozDisplaySurfaceBase* surface);
    // Whether the display can be activated as it stands (GLES: a system
    // framebuffer; Metal: a layer).
    bool (*isActive)(const DerozDisplaySurfaceBase* surface);
    bool (*createSystemBuffers)(DerozDisplaySurfaceBase* surface);
    void (*destroySystemBuffers)(DerozDisplaySurfaceBase* surface);
    bool (*createTargetBuffers)(DerozDisplaySurfaceBase* surface);
    void (*destroyTargetBuffers)(DerozDisplaySurfaceBase* surface);
    bool (*createDepthBuffer)(DerozDisplaySurfaceBase* surface);
    void (*destroyDepthBuffer)(DerozDisplaySurfaceBase* surface);
    void (*bindEngineSurfaces)(DerozDisplaySurfaceBase* surface);
    void (*releaseEngineSurfaces)(DerozDisplaySurfaceBase* surface);
    void (*startFrame)(DerozDisplaySurfaceBase* surface);
    void (*endFrame)(DerozDisplaySurfaceBase* surface);
    void (*preparePresent)(DerozDisplaySurfaceBase* surface);
    void (*present)(DerozDisplaySurfaceBase* surface);
    // After a secondary display was activated: makes the main display's
    // context current again (GLES) or nothing.
    void (*restoreMainContext)();
};

// The surface code of an API (2 and 3 GLES, 4 Metal); null for others.
const DisplaySurfaceAPI* GetDisplaySurfaceAPI(int api);
// The Metal table (Metal display surfaces).
const DisplaySurfaceAPI* GetDisplaySurfaceAPIMetal();
// Tests: every record is built through this table instead, with the API
// number given (null restores the shell's choice).
void SetDisplaySurfaceAPIOverride(const DisplaySurfaceAPI* surfaceAPI, int api);
// The API number new records get: the override's, else the shell's choice.
int GetDisplayRenderingAPI();
// The table new records are built with; null when no API was chosen.
const DisplaySurfaceAPI* GetCurrentDisplaySurfaceAPI();

// Whether the rendering API can multisample the display targets; set once
// graphics are initialised (GLES from its extensions, Metal always).
bool IsDisplayMultisamplingSupported();
void SetDisplayMultisamplingSupported(bool supported);

// Tells the application's render delegate that a frame was resolved (set by
// the shell; nothing before).
void SetFrameResolvedCallback(void (*callback)());
void NotifyFrameResolved();
