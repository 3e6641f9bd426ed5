/*
 * Connects the displays' framebuffers, textures and renderbuffers to the engine's GLES device.
 * Functions look the device up afresh through FindDisplayDeviceGLES, and a null result leads to a
 * fallback or to no action. For the main display, surfaces are made first, their framebuffer is
 * registered for the colour and depth pair, and RecreateMainRenderSurfaces then finds it and makes
 * it the back buffer. From then on BeginMainDisplayFrame selects the pair each frame, until
 * ReleaseMainDisplayFramebuffer gives the back buffer up.
 */
#include "Classes/Deroz/DisplayGlueGLES.h"

#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/GLContext/PlatformGLContext.h"

#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"

namespace
{
// Borrowed: the pointer is stored and handed out here, but not freed.
GLContext* gGLESMasterContext = nullptr;
int gGLESMasterVersion = 0;

// The GLES device behind the engine's device, or null (no device, another
// API).
GfxDeviceGLES* FindDisplayDeviceGLES()
{
    if (!IsGfxDeviceAvailable())
        return nullptr;
    GfxDevice& device = GetBackendGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // The cast below is unchecked, so this renderer test is what keeps another backend's device
    // from being treated as a GLES one.
    if (renderer != kGfxRendererOpenGLES20 && renderer != kGfxRendererOpenGLES3x)
        return nullptr;
    return static_cast<GfxDeviceGLES*>(&device);
}

DisplaySurfaceDescGLES ToSurfaceDesc(const DisplayBufferDesc& desc)
{
    return DisplaySurfaceDescGLES{desc.width, desc.height, desc.depth, desc.samples, desc.backBuffer != 0};
}
} // namespace

void SetGLESMasterContext(GLContext* const context, const int esMajorVersion)
{
    gGLESMasterContext = context;
    // Without a context the version is forced to 0, so the pair never reports a version for a null
    // context.
    gGLESMasterVersion = context != nullptr ? esMajorVersion : 0;
}

GLContext* GetGLESMasterContext()
{
    return gGLESMasterContext;
}

int GetGLESMasterContextVersion()
{
    return gGLESMasterVersion;
}

// Call it while the context still exists. Data left behind under its address could be taken for
// that of a new context created at the same place.
void ForgetDisplayContextGLES(GLContext* const context)
{
    // The device keys its per-context data by the platform context pointer.
    if (GfxDeviceGLES* const device = FindDisplayDeviceGLES())
        device->ForgetContext(context);
}

// RegisterDisplayFramebuffer must have run for the same pair first, as the lookup goes by the
// pair. The checks all come before the first change, so a false result leaves the screen and back
// buffer as they were.
bool RecreateMainRenderSurfaces(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    if (device == nullptr || color == nullptr || GetCurrentGLContext() == nullptr)
        return false;
    const uint32_t framebuffer = device->GetFramebufferCache().FindFramebuffer(MakeRenderTargetSetup(color, depth));
    if (framebuffer == GLCallLayerGLES::kNone || framebuffer == 0)
        return false;
    // Comes before SetActiveContext, which would otherwise pick up the old framebuffer and size.
    SetMainDisplayFramebuffer(framebuffer, color->width, color->height);
    // The device reads the main display's framebuffer and size again when a
    // context becomes current.
    device->SetActiveContext(GetCurrentEAGLContext());
    SetScreenSizeFromSurface(color->width, color->height);
    SetDisplayRenderTarget(color, depth);
    return true;
}

void BeginMainDisplayFrame(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    // Framebuffer 0 stands for the platform's own surface; the pair is then left unselected, but
    // the displays still start their frame.
    if (color != nullptr && GetMainDisplayShellFramebuffer() != 0)
        SetDisplayRenderTarget(color, depth);
    StartFrameRendering();
}

void ReleaseMainDisplayFramebuffer(const uint32_t framebuffer)
{
    // Framebuffers other than the one in use are ignored, so this can be called for any display
    // framebuffer about to go. 0 is refused too, as there is nothing to give up.
    if (framebuffer == 0 || framebuffer != GetMainDisplayShellFramebuffer())
        return;
    SetMainDisplayFramebuffer(0, 0, 0);
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    // Makes the device read the reset values at once, before the name is deleted. This needs a
    // current context; without one only the stored values change.
    if (device != nullptr && GetCurrentGLContext() != nullptr)
        device->SetActiveContext(GetCurrentEAGLContext());
}

int GetDisplayDeviceContextCountGLES()
{
    const GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    return device != nullptr ? static_cast<int>(device->GetContextCount()) : 0;
}

// Settles the texture identifier first, then fills the record. A texture is registered with the
// device; a renderbuffer drops any identifier the record had. With no device the identifier stays
// 0, even for a non-zero texture.
RenderSurfaceBase* InitDisplayRenderSurfaceGLES(RenderSurfaceBase* const surface, const bool isColor,
                                                const uint32_t texture, const uint32_t renderbuffer,
                                                const uint32_t glFormat, const DisplayBufferDesc& desc)
{
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    RenderSurfaceGLES* const record = static_cast<RenderSurfaceGLES*>(surface);
    TextureID textureID = 0;
    if (texture != 0 && device != nullptr)
        textureID = RegisterExternalGLTexture(*device, record, texture);
    else if (record != nullptr && record->textureID != 0 && device != nullptr)
    {
        // The surface moves from a texture to a renderbuffer: its identifier
        // no longer names a texture of ours.
        device->UnregisterNativeTexture(record->textureID);
        device->FreeTextureID(record->textureID);
        record->textureID = 0;
    }
    // Without a device the current context's own call layer serves, so a surface can still be set
    // up over its GL objects.
    GLCallLayerGLES* const callLayer = device != nullptr ? &device->GetCallLayer() : GetCurrentGLCallLayer();
    const DisplaySurfaceDescGLES description = ToSurfaceDesc(desc);
    if (callLayer == nullptr)
    {
        // No device at all: a record of the right size, without names.
        RenderSurfaceGLES* const placeholder =
            record != nullptr ? record : CreateDisplayPlaceholderSurface(isColor, description);
        if (placeholder == nullptr)
            return nullptr;
        placeholder->colorSurface = isColor;
        placeholder->width = desc.width;
        placeholder->height = desc.height;
        // Sample counts start at 1: 0 and 1 are both stored as 1, while 4 stays 4.
        placeholder->samples = desc.samples > 1 ? desc.samples : 1;
        placeholder->renderbuffer = renderbuffer;
        placeholder->flags = 0;
        return placeholder;
    }
    return SetupDisplayRenderSurface(*callLayer, record, isColor ? 1 : 0, kTexDim2D, textureID, renderbuffer, glFormat,
                                     0, description);
}

RenderSurfaceBase* InitDisplayDummySurface(RenderSurfaceBase* const surface, const bool isColor,
                                           const DisplayBufferDesc& desc)
{
    RenderSurfaceGLES* const record = static_cast<RenderSurfaceGLES*>(surface);
    const DisplaySurfaceDescGLES description = ToSurfaceDesc(desc);
    if (record == nullptr)
        return CreateDisplayPlaceholderSurface(isColor, description);
    // The identifier is given back here because the record is overwritten below, and with it the
    // last trace of it.
    if (record->textureID != 0)
    {
        if (GfxDeviceGLES* const device = FindDisplayDeviceGLES())
        {
            device->UnregisterNativeTexture(record->textureID);
            device->FreeTextureID(record->textureID);
        }
    }
    // A new placeholder is copied over the old record and then freed, so the surface is reset but
    // keeps its address, and pointers held elsewhere stay valid.
    RenderSurfaceGLES* const fresh = CreateDisplayPlaceholderSurface(isColor, description);
    if (fresh == nullptr)
        return record;
    *record = *fresh;
    DestroyDisplaySurfaceGLES(fresh);
    return record;
}

void DestroyRenderSurface(RenderSurfaceBase* const surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceGLES* const record = static_cast<RenderSurfaceGLES*>(surface);
    if (GfxDeviceGLES* const device = FindDisplayDeviceGLES())
    {
        // The GL objects belong to the display record, which deletes them:
        // the device only forgets the surface (its framebuffers and active
        // setups) and the identifier.
        if (record->textureID != 0)
        {
            // With the name at 0 the device has nothing to delete when it drops the texture; GL
            // ignores 0 in delete calls. The renderbuffer names below are zeroed for the same
            // reason.
            if (GLTextureRecord* const texture = FindGLTextureRecord(record->textureID))
                texture->texture = 0;
        }
        record->renderbuffer = 0;
        record->secondRenderbuffer = 0;
        device->DestroyRenderSurfacePlatform(record);
        // Comes last, because the lookup above needs the identifier to be still registered.
        if (record->textureID != 0)
        {
            device->UnregisterNativeTexture(record->textureID);
            device->FreeTextureID(record->textureID);
        }
    }
    DestroyDisplaySurfaceGLES(record);
}

// Enters the framebuffer under the pair, so that later uses of the same two surfaces find this
// one. RecreateMainRenderSurfaces depends on the entry.
void RegisterDisplayFramebuffer(RenderSurfaceBase* const color, RenderSurfaceBase* const depth,
                                const uint32_t framebuffer)
{
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    if (device == nullptr || color == nullptr)
        return;
    device->GetFramebufferCache().SetFramebuffer(MakeRenderTargetSetup(color, depth), framebuffer);
}

void BindDisplayFramebuffer(const int slot, const uint32_t framebuffer)
{
    if (GfxDeviceGLES* const device = FindDisplayDeviceGLES())
    {
        // Goes through the device's call layer so that its record of the current binding stays
        // right; a direct GL bind would leave it out of date. The direct path is taken only when
        // there is no device to mislead.
        device->GetCallLayer().BindFramebuffer(slot, framebuffer);
        return;
    }
    BindFramebufferWithoutDevice(slot, framebuffer);
}

void SetDisplayRenderTarget(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    if (device == nullptr || color == nullptr)
        return;
    RenderTargetSetup setup = MakeRenderTargetSetup(color, depth);
    // Added to the flags the setup already carries, not put in their place.
    setup.flags |= kRenderTargetForceSet;
    device->SetRenderTargets(setup);
}

// The source must have a texture, because the draw samples source->textureID, which is 0 for a
// surface over a renderbuffer. The system pair stays the render target afterwards.
void BlitToSystemBuffers(RenderSurfaceBase* const source, RenderSurfaceBase* const systemColor,
                         RenderSurfaceBase* const systemDepth)
{
    GfxDeviceGLES* const device = FindDisplayDeviceGLES();
    if (device == nullptr || source == nullptr || systemColor == nullptr)
        return;
    SetDisplayRenderTarget(systemColor, systemDepth);
    FramebufferCacheGLES& framebuffers = device->GetFramebufferCache();
    // The viewport covers the whole system surface, so a source of another size is stretched: 640
    // x 480 drawn over 1280 x 960 doubles in both directions.
    framebuffers.SetViewport(RectInt(0, 0, systemColor->width, systemColor->height));
    framebuffers.FlushPending();
    FullscreenBlitGLES& blit = framebuffers.GetBlit();
    GLCallLayerGLES& callLayer = device->GetCallLayer();
    // When the blit cannot be prepared nothing is drawn, though the target and viewport have
    // already changed.
    if (blit.Prepare(callLayer, *device, 0, false))
        blit.DrawFull(callLayer, device->GetDeviceState(), *device, source->textureID);
}
