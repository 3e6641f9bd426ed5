/*
 * Runs the Metal side of a display: the layer and its drawables, an optional off-screen target
 * with multisampled colour, depth and stencil, and the engine surface records that wrap these
 * textures. Buffers are created first, and MetalSurfaceBindEngineSurfaces then puts them into the
 * records. MetalSurfaceStartFrame fetches a drawable and swaps its texture into the matching
 * record. PreparePresentMTL copies the off-screen target into it when there is one,
 * MetalSurfacePresent schedules and commits, and MetalSurfaceEndFrame drops the frame's
 * references. Display code reaches all this through one function table, while the Metal device
 * reaches the main display through hooks.
 */
#include "Classes/Deroz/DisplaySurfaceMTL.h"

#include "Classes/Deroz/CVTextureCache.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/ShellState.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Cameras/RenderTargetClears.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"

namespace
{
constexpr const char* kSurfaceMTLFile = "Classes/Deroz/DisplaySurfaceMTL";

MTLDevice* gMetalDevice = nullptr;
MTLCommandBuffer* gCurrentCommandBuffer = nullptr;
int gMetalSystemBlits = 0;

// Takes the pointer by reference so that the caller's own field becomes null. Later null tests,
// such as the one on targetColorTexture, depend on that to tell whether a buffer exists.
template <typename T>
void ReleaseAndClear(T*& object)
{
    MTLObject::Release(object);
    object = nullptr;
}

// The layer, the plain off-screen target and the multisampled colour texture all take their format
// from here, because Metal resolves a multisampled texture only into one of the same pixel format.
MTLPixelFormat ColorFormatFor(const DerozDisplaySurfaceMTL& surface)
{
    return surface.srgb != 0 ? MTLPixelFormatBGRA8Unorm_sRGB : MTLPixelFormatBGRA8Unorm;
}

RenderSurfaceMTL* AsMTL(RenderSurfaceBase* const surface)
{
    // The cast is unchecked, so the record passed in must have been made by FillSurfaceMTL or be
    // null.
    return static_cast<RenderSurfaceMTL*>(surface);
}

// Creates a record when surface is null and otherwise rewrites the given one in place, so pointers
// to it held elsewhere stay valid while its textures change from frame to frame. The record keeps
// its own reference to both textures, apart from those the display surface holds.
RenderSurfaceMTL* FillSurfaceMTL(RenderSurfaceBase* const surface, const bool isColor, MTLTexture* const first,
                                 MTLTexture* const second, const DisplayBufferDesc& desc)
{
    RenderSurfaceMTL* record = AsMTL(surface);
    if (record == nullptr)
    {
        record = NewWithLabel<RenderSurfaceMTL>(MemoryLabel::GfxDevice);
        *record = RenderSurfaceMTL{};
    }
    // The new textures are retained before the old ones are released. On a refresh with the same
    // texture, releasing first could drop the last reference and free what is about to be stored.
    MTLObject::Retain(first);
    MTLObject::Retain(second);
    MTLObject::Release(record->texture);
    MTLObject::Release(record->secondTexture);
    record->texture = first;
    record->secondTexture = second;
    record->width = desc.width;
    record->height = desc.height;
    record->depth = 1;
    // Counts of 0 and 1 both mean no multisampling and are stored as 1; a count of 4 stays 4.
    record->samples = desc.samples > 1 ? desc.samples : 1;
    record->dimension = kTexDim2D;
    record->colorSurface = isColor;
    record->backBuffer = desc.backBuffer != 0;
    // A record without a first texture is marked as failed. Dummy records carry this flag until a
    // later refresh supplies a texture, which resets it to 0.
    record->flags = first == nullptr ? kSurfaceCreateFailed : 0;
    return record;
}

// Makes a one-level, single-layer texture. The type and sample count must agree: callers pass 1
// with MTLTextureType2D and a count above 1 with MTLTextureType2DMultisample. The caller owns the
// returned reference.
MTLTexture* MakeTexture(MTLDevice* const device, const MTLTextureType type, const MTLPixelFormat format,
                        const uint32_t width, const uint32_t height, const uint32_t samples)
{
    MTLTextureDescriptor descriptor;
    descriptor.textureType = type;
    descriptor.pixelFormat = format;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.depth = 1;
    descriptor.arrayLength = 1;
    descriptor.mipmapLevelCount = 1;
    descriptor.sampleCount = samples;
    return device->newTexture(descriptor);
}
} // namespace

RenderSurfaceBase* InitDisplayRenderSurfaceMTL(RenderSurfaceBase* const surface, MTLTexture* const texture,
                                               MTLTexture* const resolveTexture, const DisplayBufferDesc& desc)
{
    return FillSurfaceMTL(surface, true, texture, resolveTexture, desc);
}

RenderSurfaceBase* InitDisplayDepthSurfaceMTL(RenderSurfaceBase* const surface, MTLTexture* const depthTexture,
                                              MTLTexture* const stencilTexture, const DisplayBufferDesc& desc)
{
    return FillSurfaceMTL(surface, false, depthTexture, stencilTexture, desc);
}

RenderSurfaceBase* InitDisplayDummySurfaceMTL(RenderSurfaceBase* const surface, const bool isColor,
                                              const DisplayBufferDesc& desc)
{
    RenderSurfaceMTL* const record = FillSurfaceMTL(surface, isColor, nullptr, nullptr, desc);
    // FillSurfaceMTL took the count from desc, which may be 4 for instance, but a record without
    // storage has nothing multisampled behind it.
    record->samples = 1;
    return record;
}

// Gives up the record's own texture references and then the record. Textures that the display
// surface also holds live on until its own destroy functions release them.
void DestroyRenderSurfaceMTL(RenderSurfaceBase* const surface)
{
    RenderSurfaceMTL* const record = AsMTL(surface);
    if (record == nullptr)
        return;
    MTLObject::Release(record->texture);
    MTLObject::Release(record->secondTexture);
    DeleteWithLabel(record, MemoryLabel::GfxDevice);
}

void SetDisplayMetalDevice(MTLDevice* const device)
{
    // The pointer is stored without a retain, so the caller has to keep the device alive while it
    // is set here. CreateDisplaySurfaceMTL takes a separate reference for each surface.
    gMetalDevice = device;
}

MTLDevice* GetDisplayMetalDevice()
{
    return gMetalDevice;
}

void SetCurrentMetalCommandBuffer(MTLCommandBuffer* const buffer)
{
    // Stored without a retain as well; pass null once the buffer is no longer current.
    gCurrentCommandBuffer = buffer;
}

MTLCommandBuffer* GetCurrentMetalCommandBuffer()
{
    // The Metal device's frame buffer when it runs, else the shell's.
    if (MTLCommandBuffer* const deviceBuffer = GetCurrentMetalDeviceCommandBuffer())
        return deviceBuffer;
    return gCurrentCommandBuffer;
}

int GetMetalSystemBlitCount()
{
    return gMetalSystemBlits;
}

namespace
{
// The surface is looked up on each call instead of being cached, so the hooks follow a change of
// main display and get null while there is no manager or no main display.
DerozDisplaySurfaceMTL* MainDisplaySurfaceMTL()
{
    DisplayManager* const manager = DisplayManager::Instance();
    DisplayConnection* const main = manager != nullptr ? manager->mainDisplay() : nullptr;
    // Only a Metal device asks, and then every display surface is a Metal one.
    return main != nullptr ? static_cast<DerozDisplaySurfaceMTL*>(main->surface()) : nullptr;
}
} // namespace

void InstallMetalPlatformHooks()
{
    // Value initialisation leaves any hook that is not assigned below null or zero instead of
    // indeterminate.
    MetalPlatformHooks hooks = {};
    hooks.getMetalDevice = &GetDisplayMetalDevice;
    hooks.getMainDisplayCommandQueue = []() -> MTLCommandQueue*
    {
        DerozDisplaySurfaceMTL* const surface = MainDisplaySurfaceMTL();
        return surface != nullptr ? surface->commandQueue : nullptr;
    };
    // Nothing is created here: the hook only reports the system size of the main display, or 0 by
    // 0 when there is no surface.
    hooks.initMainDisplayRendering = [](uint32_t& width, uint32_t& height)
    {
        const DerozDisplaySurfaceMTL* const surface = MainDisplaySurfaceMTL();
        width = surface != nullptr ? surface->systemWidth : 0;
        height = surface != nullptr ? surface->systemHeight : 0;
    };
    hooks.startFrameRendering = &StartFrameRendering;
    // The record's address is handed out, not the texture's. MetalSurfaceStartFrame refreshes that
    // record in place, so the device sees the new frame's texture through it.
    hooks.getMainDisplayColorSurface = []() -> RenderSurfaceBase*
    {
        const DerozDisplaySurfaceMTL* const surface = MainDisplaySurfaceMTL();
        return surface != nullptr ? surface->renderColorBuffer : nullptr;
    };
    hooks.getMainDisplayDepthSurface = []() -> RenderSurfaceBase*
    {
        const DerozDisplaySurfaceMTL* const surface = MainDisplaySurfaceMTL();
        return surface != nullptr ? surface->renderDepthBuffer : nullptr;
    };
    // A wrapper is needed because ClearWithQuad takes a pass context that the hook's signature
    // does not carry.
    hooks.clearWithQuad = [](const uint32_t flags, const float color[4])
    { ClearWithQuad(flags, color, GetDefaultPassContext()); };
    hooks.isSystemAtLeast8_1 = []() { return GetShellState().systemAtLeast8_1; };
    hooks.notifyPresent = &NotifyPlatformFramePresented;
    SetMetalPlatformHooks(hooks);
}

void MarkMetalMsaaSupported()
{
    SetDisplayMultisamplingSupported(true);
}

// SetDisplayMetalDevice has to run first; without a device, or without a view, the result is null.
// The new record has a layer, a device and a queue but no buffers, which the create functions add
// once the sizes are known.
DerozDisplaySurfaceMTL* CreateDisplaySurfaceMTL(UIView* const view)
{
    MTLDevice* const device = GetDisplayMetalDevice();
    if (device == nullptr || view == nullptr)
        return nullptr;
    DerozDisplaySurfaceMTL* const surface = NewWithLabel<DerozDisplaySurfaceMTL>(MemoryLabel::GfxDevice);
    *surface = DerozDisplaySurfaceMTL{};
    surface->layer = NewWithLabel<CAMetalLayer>(MemoryLabel::GfxDevice);
    surface->device = device;
    // This reference belongs to the surface record and is balanced in
    // DestroyDisplaySurfaceRecordMTL.
    MTLObject::Retain(device);
    surface->commandQueue = device->newCommandQueue();
    return surface;
}

// Covers only what creation and a running frame leave in the record. The target buffers, depth
// textures and engine surfaces have to go through their own destroy functions beforehand, because
// their pointers are lost with the record.
void DestroyDisplaySurfaceRecordMTL(DerozDisplaySurfaceMTL* const surface)
{
    if (surface == nullptr)
        return;
    ReleaseAndClear(surface->drawable);
    ReleaseAndClear(surface->systemColorTexture);
    ReleaseAndClear(surface->commandQueue);
    ReleaseAndClear(surface->layer);
    ReleaseAndClear(surface->device);
    DeleteWithLabel(surface, MemoryLabel::GfxDevice);
}

// No texture is made here: the layer is configured, and the colour texture arrives with the
// drawable in MetalSurfaceStartFrame. It has to run again when the system size or the srgb setting
// changes, since both are copied into the layer.
void MetalSurfaceCreateSystemBuffers(DerozDisplaySurfaceMTL* const surface)
{
    MetalSurfaceDestroySystemBuffers(surface);
    CAMetalLayer& layer = *surface->layer;
    // With this off, the drawable is shown through the command buffer, as MetalSurfacePresent does
    // it, and not in step with a Core Animation transaction.
    layer.presentsWithTransaction = false;
    layer.drawsAsynchronously = true;
    layer.opaque = true;
    layer.backgroundColor[0] = 0.0F;
    layer.backgroundColor[1] = 0.0F;
    layer.backgroundColor[2] = 0.0F;
    layer.backgroundColor[3] = 1.0F;
    layer.setDevice(surface->device);
    layer.setPixelFormat(ColorFormatFor(*surface));
    // Lets the drawable's texture be read or sampled as well as rendered into; Metal does not
    // allow that for framebuffer-only textures.
    layer.framebufferOnly = false;
    layer.drawableSize = CGSize{static_cast<double>(surface->systemWidth), static_cast<double>(surface->systemHeight)};
    surface->colorFormat = ColorFormatFor(*surface);
}

void MetalSurfaceDestroySystemBuffers(DerozDisplaySurfaceMTL* const surface)
{
    ReleaseAndClear(surface->systemColorTexture);
}

// Decides whether the display renders off screen. A target of 1024 by 768 on a 2048 by 1536 system
// surface gets its own texture and a blit at present. With equal sizes and no video texture cache,
// targetColorTexture stays null and rendering goes to the drawable. Multisampling is decided
// separately and works with both.
void MetalSurfaceCreateTargetBuffers(DerozDisplaySurfaceMTL* const surface)
{
    MetalSurfaceDestroyTargetBuffers(surface);
    const MTLPixelFormat format = ColorFormatFor(*surface);
    const bool otherSize =
        surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    if (otherSize || surface->useVideoTextureCache != 0)
    {
        // With the video texture cache the target shares a pixel buffer's
        // memory; without it (or when it fails) it is a plain texture.
        if (surface->useVideoTextureCache != 0)
            surface->cvTextureCache = CreateVideoTextureCache();
        if (surface->cvTextureCache != nullptr)
        {
            CVPixelBuffer* pixelBuffer = nullptr;
            // The pixel buffer comes back through the last argument and is stored in the record,
            // even if the texture is null, so that MetalSurfaceDestroyTargetBuffers can release
            // it.
            surface->cvTextureCacheTexture = CreatePixelBufferAndTexture(surface->cvTextureCache, surface->targetWidth,
                                                                         surface->targetHeight, &pixelBuffer);
            surface->cvPixelBuffer = pixelBuffer;
            if (surface->cvTextureCacheTexture != nullptr)
            {
                surface->targetColorTexture =
                    static_cast<MTLTexture*>(GetMetalTextureFromCVTextureCache(surface->cvTextureCacheTexture));
                // This reference belongs to targetColorTexture. With it the destroy function can
                // release the field the same way whether it came from the cache or from
                // MakeTexture.
                MTLObject::Retain(surface->targetColorTexture);
            }
        }
        // Reached with null both when no cache was asked for and when the cache, its texture or
        // the Metal texture could not be had.
        if (surface->targetColorTexture == nullptr)
            surface->targetColorTexture =
                MakeTexture(surface->device, MTLTextureType2D, format, surface->targetWidth, surface->targetHeight, 1);
        surface->targetColorTexture->setLabel("targetColorRT");
    }
    // The multisampled texture has the target's size and is what gets drawn into. It resolves into
    // targetColorTexture, or into the drawable's texture when there is no off-screen target.
    if (surface->sampleCount > 1)
    {
        surface->targetAAColorTexture =
            MakeTexture(surface->device, MTLTextureType2DMultisample, format, surface->targetWidth,
                        surface->targetHeight, static_cast<uint32_t>(surface->sampleCount));
        surface->targetAAColorTexture->setLabel("targetAAColorRT");
    }
}

void MetalSurfaceDestroyTargetBuffers(DerozDisplaySurfaceMTL* const surface)
{
    ReleaseAndClear(surface->targetColorTexture);
    ReleaseAndClear(surface->targetAAColorTexture);
    // The Core Video objects go in the reverse order of their creation, after the Metal texture
    // reference that was taken from them: texture, then pixel buffer, then cache.
    ReleaseCVTextureCacheObject(surface->cvTextureCacheTexture);
    ReleaseCVTextureCacheObject(surface->cvPixelBuffer);
    ReleaseCVTextureCacheObject(surface->cvTextureCache);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
}

// Depth and stencil follow the target's size and sample count, because Metal requires the
// attachments of one render pass to have the same sample count. A count of 4 gives two
// multisampled textures with 4 samples; 0 or 1 gives plain ones with 1.
void MetalSurfaceCreateDepthBuffer(DerozDisplaySurfaceMTL* const surface)
{
    MetalSurfaceDestroyDepthBuffer(surface);
    // Made whatever noDepthAndStencil says: the Metal device always binds them.
    const bool multisampled = surface->sampleCount > 1;
    const MTLTextureType type = multisampled ? MTLTextureType2DMultisample : MTLTextureType2D;
    const uint32_t samples = multisampled ? static_cast<uint32_t>(surface->sampleCount) : 1U;
    // Depth and stencil use separate formats and therefore separate textures, which the depth
    // record holds as its first and second.
    surface->depthTexture = MakeTexture(surface->device, type, MTLPixelFormatDepth32Float, surface->targetWidth,
                                        surface->targetHeight, samples);
    surface->stencilTexture = MakeTexture(surface->device, type, MTLPixelFormatStencil8, surface->targetWidth,
                                          surface->targetHeight, samples);
}

void MetalSurfaceDestroyDepthBuffer(DerozDisplaySurfaceMTL* const surface)
{
    ReleaseAndClear(surface->depthTexture);
    ReleaseAndClear(surface->stencilTexture);
}

// Run this after the buffers have been created or recreated: the records keep their earlier
// textures alive until they are refreshed here. Existing records are reused, so their addresses do
// not change.
void MetalSurfaceBindEngineSurfaces(DerozDisplaySurfaceMTL* const surface)
{
    const DisplayBufferDesc target = TargetBufferDesc(*surface);
    const DisplayBufferDesc system = SystemBufferDesc(*surface);
    // With multisampling the record draws into one texture and resolves into the other. The second
    // is null when there is no off-screen target, until MetalSurfaceStartFrame supplies the
    // drawable's texture. With neither texture the whole record is a dummy until then.
    if (surface->targetAAColorTexture != nullptr)
        surface->renderColorBuffer = InitDisplayRenderSurfaceMTL(
            surface->renderColorBuffer, surface->targetAAColorTexture, surface->targetColorTexture, target);
    else if (surface->targetColorTexture != nullptr)
        surface->renderColorBuffer =
            InitDisplayRenderSurfaceMTL(surface->renderColorBuffer, surface->targetColorTexture, nullptr, target);
    else
        surface->renderColorBuffer = InitDisplayDummySurfaceMTL(surface->renderColorBuffer, true, system);
    surface->renderDepthBuffer =
        InitDisplayDepthSurfaceMTL(surface->renderDepthBuffer, surface->depthTexture, surface->stencilTexture, target);
    // With an off-screen target the screen needs records of its own as the destination of the
    // final blit. The colour one starts as a dummy and gets the drawable's texture at frame start,
    // while the depth one stays without storage.
    if (surface->targetColorTexture != nullptr)
    {
        surface->systemColorBuffer = InitDisplayDummySurfaceMTL(surface->systemColorBuffer, true, system);
        surface->systemDepthBuffer = InitDisplayDummySurfaceMTL(surface->systemDepthBuffer, false, system);
        return;
    }
    // Without an off-screen target the render record itself stands for the screen. System records
    // left from an earlier configuration are removed, and nulled so that a later bind creates new
    // ones.
    DestroyRenderSurfaceMTL(surface->systemColorBuffer);
    DestroyRenderSurfaceMTL(surface->systemDepthBuffer);
    surface->systemColorBuffer = nullptr;
    surface->systemDepthBuffer = nullptr;
}

void MetalSurfaceReleaseEngineSurfaces(DerozDisplaySurfaceMTL* const surface)
{
    // The addresses of the fields are collected, not their values, so that the loop can null each
    // field after destroying its record.
    RenderSurfaceBase** const slots[] = {&surface->renderColorBuffer, &surface->systemColorBuffer,
                                         &surface->renderDepthBuffer, &surface->systemDepthBuffer};
    for (RenderSurfaceBase** const slot : slots)
    {
        DestroyRenderSurfaceMTL(*slot);
        *slot = nullptr;
    }
}

// Prepares the records for one frame and has to run before anything draws to the display. Which
// record receives the drawable's texture depends on whether an off-screen target exists.
void MetalSurfaceStartFrame(DerozDisplaySurfaceMTL* const surface)
{
    // The last drawable is given back before the next is requested: a layer has only a few, and
    // nextDrawable waits when none is free.
    ReleaseAndClear(surface->drawable);
    surface->drawable = surface->layer->nextDrawable();
    // Without a drawable the records stay as they were, and MetalSurfacePresent has nothing to
    // schedule.
    if (surface->drawable == nullptr)
        return;
    ReleaseAndClear(surface->systemColorTexture);
    surface->systemColorTexture = surface->drawable->texture();
    // The surface takes its own reference to the drawable's texture, which MetalSurfaceEndFrame
    // gives up.
    MTLObject::Retain(surface->systemColorTexture);
    if (surface->systemColorTexture == nullptr)
    {
        DetachCamerasFromDisplay(surface->renderColorBuffer, surface->renderDepthBuffer);
        return;
    }
    // The render record already points at the off-screen target, so only the blit's destination
    // changes from frame to frame.
    if (surface->targetColorTexture != nullptr)
    {
        surface->systemColorBuffer = InitDisplayRenderSurfaceMTL(
            surface->systemColorBuffer, surface->systemColorTexture, nullptr, SystemBufferDesc(*surface));
        return;
    }
    // The target description also fits the drawable here, because a missing off-screen target
    // means that both sizes were equal when the buffers were created.
    const DisplayBufferDesc target = TargetBufferDesc(*surface);
    if (surface->targetAAColorTexture != nullptr)
        surface->renderColorBuffer = InitDisplayRenderSurfaceMTL(
            surface->renderColorBuffer, surface->targetAAColorTexture, surface->systemColorTexture, target);
    else
        surface->renderColorBuffer =
            InitDisplayRenderSurfaceMTL(surface->renderColorBuffer, surface->systemColorTexture, nullptr, target);
}

// The null systemColorTexture also makes the table's first query answer false until the next
// drawable arrives.
void MetalSurfaceEndFrame(DerozDisplaySurfaceMTL* const surface)
{
    ReleaseAndClear(surface->systemColorTexture);
    ReleaseAndClear(surface->drawable);
}

namespace
{
// The identifier under which the Metal device samples the off-screen target
// for the Final Blit; the device's texture records go with the device.
TextureID gFinalBlitSource = 0;
// Kept only for comparison: an identifier belongs to the device that created it, so a different
// device needs a new one. The value 0 means that none has been created yet.
GfxDeviceMetal* gFinalBlitDevice = nullptr;

// Copies the off-screen target into the drawable's texture through the Metal
// device (nothing without one).
void DrawFinalBlitMTL(DerozDisplaySurfaceMTL& surface)
{
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    if (device == nullptr || surface.targetColorTexture == nullptr || surface.systemColorBuffer == nullptr)
        return;
    if (gFinalBlitDevice != device || gFinalBlitSource == 0)
    {
        gFinalBlitSource = device->CreateTextureID();
        gFinalBlitDevice = device;
    }
    // The identifier is reused across frames, but the target texture may have been recreated
    // since, so the binding is renewed before each blit.
    BindMetalTextureID(gFinalBlitSource, surface.targetColorTexture);
    PrepareFinalBlit(surface.systemColorBuffer);
    DrawFinalBlit(gFinalBlitSource);
}
} // namespace

// Runs after the frame has been rendered and before MetalSurfacePresent, since the blit must be in
// the frame before it is committed. A requested screenshot is captured before the final blit.
void PreparePresentMTL(DerozDisplaySurfaceMTL* const surface)
{
    if (surface->screenshotAllowed != 0 && IsScreenshotRequested())
        CaptureRequestedScreenshot();
    if (surface->targetColorTexture != nullptr)
    {
        // Both records exist once MetalSurfaceBindEngineSurfaces has run with an off-screen
        // target. If one is missing, the function returns after the report, without the blit and
        // without NotifyFrameResolved.
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            HandleAssertionFailure("PreparePresentMTL", kSurfaceMTLFile, __LINE__,
                                   "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        ++gMetalSystemBlits;
        DrawFinalBlitMTL(*surface);
    }
    // Also reached without an off-screen target, when rendering went straight to the drawable and
    // there is nothing to copy.
    NotifyFrameResolved();
}

void MetalSurfacePresent(DerozDisplaySurfaceMTL* const surface)
{
    // Presentation has to be registered before the buffer is committed. Without a drawable this
    // step is skipped, but the frame's work is still committed below.
    if (surface->drawable != nullptr)
    {
        if (MTLCommandBuffer* const buffer = GetCurrentMetalCommandBuffer())
            buffer->presentDrawable(surface->drawable);
    }
    // The Metal device's frame is committed once the drawable is scheduled.
    if (MTLCommandBuffer* const frame = TakeMetalCommandBufferForCommit())
    {
        frame->commit();
        // TakeMetalCommandBufferForCommit passes its reference to this function, which lets go of
        // it after the commit.
        MTLObject::Release(frame);
    }
}

namespace
{
DerozDisplaySurfaceMTL* AsSurfaceMTL(DerozDisplaySurfaceBase* const surface)
{
    return static_cast<DerozDisplaySurfaceMTL*>(surface);
}

// The initialisers are positional, so they have to stay in the member order of DisplaySurfaceAPI.
// The small functions only cast the base record to the Metal one, which holds as long as the table
// is used with surfaces from its own create entry.
const DisplaySurfaceAPI kDisplaySurfaceMTL = {
    [](UIView* view, bool) -> DerozDisplaySurfaceBase* { return CreateDisplaySurfaceMTL(view); },
    [](DerozDisplaySurfaceBase* surface) { DestroyDisplaySurfaceRecordMTL(AsSurfaceMTL(surface)); },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const DerozDisplaySurfaceMTL*>(surface)->systemColorTexture != nullptr; },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const DerozDisplaySurfaceMTL*>(surface)->layer != nullptr; },
    [](DerozDisplaySurfaceBase* surface)
    {
        // This step only configures the layer, so it reports success unconditionally.
        MetalSurfaceCreateSystemBuffers(AsSurfaceMTL(surface));
        return true;
    },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceDestroySystemBuffers(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface)
    {
        MetalSurfaceCreateTargetBuffers(AsSurfaceMTL(surface));
        return true;
    },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceDestroyTargetBuffers(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface)
    {
        // Success is returned whatever newTexture gave. A null depth texture shows up as
        // kSurfaceCreateFailed in the depth record once MetalSurfaceBindEngineSurfaces has run.
        MetalSurfaceCreateDepthBuffer(AsSurfaceMTL(surface));
        return true;
    },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceDestroyDepthBuffer(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceBindEngineSurfaces(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceReleaseEngineSurfaces(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceStartFrame(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfaceEndFrame(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { PreparePresentMTL(AsSurfaceMTL(surface)); },
    [](DerozDisplaySurfaceBase* surface) { MetalSurfacePresent(AsSurfaceMTL(surface)); },
    []() {},
};
} // namespace

const DisplaySurfaceAPI* GetDisplaySurfaceAPIMetal()
{
    // The table has static storage, so the caller may keep the pointer and must not free it.
    return &kDisplaySurfaceMTL;
}
