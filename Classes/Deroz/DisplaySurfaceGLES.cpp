/*
 * Builds, presents and tears down the OpenGL ES buffers behind a display. A new record gets its
 * screen buffers first, then an optional off-screen target and multisample buffer, then depth, and
 * finally engine surfaces that wrap the resulting GL names. A frame then passes through
 * PreparePresentGLES, which resolves and copies it to the screen framebuffer, and
 * GlesSurfacePresent, which flushes it or hands its pixels to a presenter. A zero GL name in the
 * record means the object does not exist, and later steps choose their path from that. The driver
 * flags, the incomplete count and the presenter are process-wide.
 */
#include "Classes/Deroz/DisplaySurfaceGLES.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

#include "Classes/Deroz/CVTextureCache.h"
#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Player/Screenshot/ScreenshotCapture.h"

// A macro rather than a plain call, so that __FILE__ and __LINE__ name the place of the check and
// not the helper.
#define CHECK_GLES_ERROR() CheckGlesError(__FILE__, __LINE__)

namespace
{
constexpr const char* kSurfaceGLESFile = "Classes/Deroz/DisplaySurfaceGLES";

// Both flags stay false until SetDisplayGLESFlags runs, so buffers made before that take the path
// without extensions. The multisampling flag is not kept here: the setter passes it on to
// SetDisplayMultisamplingSupported.
struct DisplayFlagsGLES
{
    bool discard = false;
    bool packedDepthStencil = false;
};

DisplayFlagsGLES gDisplayFlagsGLES;
// Only ever counts up, across all displays; nothing here resets it, so a caller compares two
// readings to find new failures.
int gIncompleteFramebuffers = 0;

// One presenter for the whole process. userData is borrowed: it is handed back on each call and
// never freed here, so it must outlive its registration. The pixel buffer is owned here and is
// created by the first frame that needs it.
struct ScreenPresenterState
{
    ScreenFramePresenter presenter = nullptr;
    void* userData = nullptr;
    // The frame read back for the presenter; kept between frames.
    dynamic_array<uint8_t>* pixels = nullptr;
};

ScreenPresenterState gScreenPresenter;

using DiscardFramebufferEXT = void (*)(GLenum target, GLsizei count, const GLenum* attachments);

// Asks for the master context's version, not the current context's. Contexts from
// CreateSharedEAGLContext take their version from the master, so the answer holds for them too.
bool IsES3Context()
{
    return GetGLESMasterContextVersion() >= 3;
}

// Drops the attachments' contents: invalidate on OpenGL ES 3, the discard
// extension on OpenGL ES 2.
void DiscardAttachments(const GLenum target, const GLsizei count, const GLenum* const attachments)
{
    if (IsES3Context())
    {
        glInvalidateFramebuffer(target, count, attachments);
        CHECK_GLES_ERROR();
        return;
    }
    // Looked up on the first call that gets here and kept for the life of the process. A null
    // result is kept as well, and then nothing is discarded; that costs bandwidth but changes no
    // picture, because a discard only permits the driver to drop contents.
    static const DiscardFramebufferEXT discard =
        reinterpret_cast<DiscardFramebufferEXT>(GetGLProcAddress("glDiscardFramebufferEXT"));
    if (discard != nullptr)
    {
        // The extension accepts GL_FRAMEBUFFER as its only target, so the separate read and draw
        // targets of OpenGL ES 3 are folded into it.
        discard(target == GL_READ_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER ? GL_FRAMEBUFFER : target, count,
                attachments);
        CHECK_GLES_ERROR();
    }
}

// The device's GL state cache after the surface code deleted or bound
// objects behind its back.
void ResyncDeviceGLState()
{
    // Runs during start-up and shutdown too, when there may be no device to inform.
    if (!IsGfxDeviceAvailable())
        return;
    GfxDevice& device = GetBackendGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    // Another kind of renderer keeps no GL state to refresh, and without a current context there
    // is nothing to hand over. The second case arises when a scope restores a null previous
    // context.
    if ((renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x) && GetCurrentGLContext() != nullptr)
        device.SetActiveContext(GetCurrentEAGLContext());
}

uint32_t LayerPixelWidth(const EAGLLayer& layer)
{
    return layer.view != nullptr
               ? static_cast<uint32_t>(layer.view->bounds().size.width * layer.view->contentScaleFactor())
               : 0;
}

uint32_t LayerPixelHeight(const EAGLLayer& layer)
{
    return layer.view != nullptr
               ? static_cast<uint32_t>(layer.view->bounds().size.height * layer.view->contentScaleFactor())
               : 0;
}
} // namespace

// --- Contexts

ScopedEAGLContext::ScopedEAGLContext(GLContext* const context) : m_Previous(nullptr), m_Requested(nullptr)
{
    Enter(context);
}

ScopedEAGLContext::ScopedEAGLContext(const DerozDisplaySurfaceBase* const surface)
    : m_Previous(nullptr), m_Requested(nullptr)
{
    // The api test must come before the cast: a record with api 4 is not a
    // DerozDisplaySurfaceGLES, and reading its context field would read foreign memory. Both
    // members then stay null, which makes the destructor do nothing.
    if (surface != nullptr && surface->api != 4)
        Enter(static_cast<const DerozDisplaySurfaceGLES*>(surface)->context);
}

// Switches only when the requested context differs from the current one, so nested scopes over the
// same context are cheap. GlesSurfaceCreateSystemBuffers, for instance, opens a scope and calls
// the matching destroy function, whose own scope finds the context already current.
void ScopedEAGLContext::Enter(GLContext* const context)
{
    // Remembered before the switch, since afterwards the previous context can no longer be asked
    // for.
    m_Previous = GetCurrentGLContext();
    m_Requested = context;
    if (context != nullptr && context != m_Previous)
    {
        SetCurrentEAGLContext(context);
        ResyncDeviceGLState();
    }
}

ScopedEAGLContext::~ScopedEAGLContext()
{
    // The same condition as in Enter, seen from the other side: if no switch was made, none is
    // undone. A context that other code made current inside such a scope therefore stays current.
    if (m_Requested == nullptr || m_Requested == m_Previous)
        return;
    // The previous context may be null, in which case this clears the current one. Scopes must end
    // in reverse order of their creation, which local variables guarantee.
    SetCurrentEAGLContext(m_Previous);
    ResyncDeviceGLState();
}

void SetCurrentEAGLContext(GLContext* const context)
{
    if (context != nullptr)
        MakeGLContextCurrent(context);
    else
        ClearCurrentGLContext();
}

GLContext* GetCurrentEAGLContextObject()
{
    return GetCurrentGLContext();
}

GLContext* CreateSharedEAGLContext(GLContext* const master)
{
    if (master == nullptr)
        return nullptr;
    GLContextParams params;
    // Version 2 stays 2 and any other value becomes 3, so a master that reports 3 or more gets a
    // sharing partner of version 3.
    params.esMajorVersion = GetGLESMasterContextVersion() == 2 ? 2 : 3;
    // The context's own surface is never drawn to, as frames go to framebuffer objects; one pixel
    // is enough.
    params.width = 1;
    params.height = 1;
    return CreateGLContext(params, master);
}

// Works on whichever renderbuffer is bound, so the caller binds its own first. The storage is as
// large as the layer is now; after the view changes size the system buffers have to be created
// again.
void AttachDrawableStorage(GLContext* const, const EAGLLayer* const layer)
{
    if (layer == nullptr)
        return;
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(LayerPixelWidth(*layer)),
                          static_cast<GLsizei>(LayerPixelHeight(*layer)));
    CHECK_GLES_ERROR();
}

void ReleaseDrawableStorage(GLContext* const)
{
    // The renderbuffer's storage goes with the renderbuffer.
}

void CheckGlesError(const char* const file, const int line)
{
    // glGetError returns one recorded error and clears it. The error may therefore come from any
    // GL call since the last check, not just the one directly above, which is why checks follow
    // small groups of calls.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", static_cast<unsigned>(error), file, line);
}

bool CheckDisplayFramebufferComplete(const char* const what, const uint32_t width, const uint32_t height)
{
    // Looks at the draw binding, so the framebuffer in question must still be bound to slot 0. The
    // name and size passed in serve the message only.
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    ++gIncompleteFramebuffers;
    ErrorString(FormatString("Display %s framebuffer of %u x %u is not complete (status 0x%04X)", what, width, height,
                             static_cast<unsigned>(status)));
    return false;
}

int GetIncompleteDisplayFramebufferCount()
{
    return gIncompleteFramebuffers;
}

// Needs a current context. Tries the indexed list first and falls back to the single string when
// the driver does not know the count query.
bool GLESHasExtension(const char* const name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // On OpenGL ES 2 the count query is an invalid enum; reading the error here both detects that
    // and clears it, so a later CHECK_GLES_ERROR does not report it.
    if (glGetError() == GL_NO_ERROR && count > 0)
    {
        for (GLint i = 0; i < count; ++i)
        {
            const char* const extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
            if (extension != nullptr && std::strcmp(extension, name) == 0)
                return true;
        }
        return false;
    }
    // OpenGL ES 2: one space-separated string.
    const char* const extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // A plain substring hit is not enough, because one extension name can be the start of another.
    // Searching for GL_EXT_foo in "GL_EXT_foo_bar GL_EXT_foo" first hits offset 0, where the next
    // character is '_', so the search goes on from offset 1 and accepts the hit at offset 15,
    // which has a space before it and the terminator after it.
    for (const char* at = std::strstr(extensions, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        const bool starts = at == extensions || at[-1] == ' ';
        // Reading at[length] stays inside the string: strstr matched length characters, so the
        // next one is at worst the terminator.
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

// Slot 0 is the draw binding and slot 1 the read binding, the same numbering the
// BindDisplayFramebuffer calls use.
void BindFramebufferWithoutDevice(const int slot, const uint32_t framebuffer)
{
    glBindFramebuffer(slot == 0 ? GL_DRAW_FRAMEBUFFER : GL_READ_FRAMEBUFFER, framebuffer);
}

// --- Flags

void InitRenderingGLES()
{
    // Any other API is reported and leaves the flags as they were. For OpenGL ES 2 the extension
    // queries need a current context, so one must exist by then.
    const int api = GetDisplayRenderingAPI();
    if (api != 2 && api != 3)
    {
        HandleAssertionFailure("InitRenderingGLES", kSurfaceGLESFile, __LINE__,
                               "api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    if (api == 3)
    {
        // Invalidation, multisampled renderbuffers and packed depth-stencil are core in OpenGL ES
        // 3, so no extension is looked up.
        SetDisplayGLESFlags(true, true, true);
        return;
    }
    SetDisplayGLESFlags(GLESHasExtension("GL_EXT_discard_framebuffer"),
                        GLESHasExtension("GL_APPLE_framebuffer_multisample"),
                        GLESHasExtension("GL_OES_packed_depth_stencil"));
}

bool IsDisplayDiscardSupported()
{
    return gDisplayFlagsGLES.discard;
}

bool IsDisplayPackedDepthStencilSupported()
{
    return gDisplayFlagsGLES.packedDepthStencil;
}

void SetDisplayGLESFlags(const bool discard, const bool multisampling, const bool packedDepthStencil)
{
    gDisplayFlagsGLES.discard = discard;
    gDisplayFlagsGLES.packedDepthStencil = packedDepthStencil;
    SetDisplayMultisamplingSupported(multisampling);
}

// --- Records

DerozDisplaySurfaceGLES* CreateDisplaySurfaceGLES(UIView* const view, const bool mainDisplay)
{
    // The main display's buffers become the device's back buffer, so its
    // framebuffers must live in the device's context.
    GLContext* const context = mainDisplay ? GetGLESMasterContext() : CreateSharedEAGLContext(GetGLESMasterContext());
    if (context == nullptr)
    {
        ErrorString("No GL context for a display: the master context is missing or cannot be shared");
        return nullptr;
    }
    // The zeroed value assigned next is what the buffer functions build on: their destroy halves
    // run first on a new record and must find 0 and null instead of leftover names.
    DerozDisplaySurfaceGLES* const surface = NewWithLabel<DerozDisplaySurfaceGLES>(MemoryLabel::GfxDevice);
    *surface = DerozDisplaySurfaceGLES{};
    // The record owns the layer but only borrows the view; the layer reads the view's size again
    // whenever storage is attached, so the view must still exist then.
    surface->layer = NewWithLabel<EAGLLayer>(MemoryLabel::GfxDevice);
    *surface->layer = EAGLLayer{view, false, true, 0};
    surface->context = context;
    return surface;
}

void DestroyDisplaySurfaceRecordGLES(DerozDisplaySurfaceGLES* const surface)
{
    if (surface == nullptr)
        return;
    // Frees the layer alone; the view it points to belongs to the caller.
    if (surface->layer != nullptr)
        DeleteWithLabel(surface->layer, MemoryLabel::GfxDevice);
    // The main display's record borrows the master context, which the device keeps using, so that
    // one is left alive.
    if (surface->context != nullptr && surface->context != GetGLESMasterContext())
    {
        // Asked before the context is destroyed, while comparing it with the current one still
        // means something.
        const bool wasCurrent = GetCurrentGLContext() == surface->context;
        // A context made later at the same address must not find this one's
        // framebuffer names in the device.
        ForgetDisplayContextGLES(surface->context);
        DestroyGLContext(surface->context);
        // Without this the thread would be left without the context it was using; the master takes
        // its place.
        if (wasCurrent && GetGLESMasterContext() != nullptr)
        {
            SetCurrentEAGLContext(GetGLESMasterContext());
            ResyncDeviceGLState();
        }
    }
    DeleteWithLabel(surface, MemoryLabel::GfxDevice);
}

// --- Buffers

bool GlesSurfaceCreateSystemBuffers(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    GlesSurfaceDestroySystemBuffers(surface);
    surface->layer->opaque = true;
    surface->layer->retainedBacking = false;
    surface->layer->drawableColorFormat = kDisplayColorFormatRGBA8;
    surface->colorFormat = kDisplayColorFormatRGBA8;

    glGenRenderbuffers(1, &surface->systemColorRenderbuffer);
    // Bound before AttachDrawableStorage, which allocates for the bound renderbuffer.
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    CHECK_GLES_ERROR();
    AttachDrawableStorage(surface->context, surface->layer);

    glGenFramebuffers(1, &surface->systemFramebuffer);
    BindDisplayFramebuffer(0, surface->systemFramebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              surface->systemColorRenderbuffer);
    CHECK_GLES_ERROR();
    return CheckDisplayFramebufferComplete("system", LayerPixelWidth(*surface->layer),
                                           LayerPixelHeight(*surface->layer));
}

void GlesSurfaceDestroySystemBuffers(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    // Done while the name is still valid and recorded; the fields are zeroed only after the GL
    // objects are deleted.
    ReleaseMainDisplayFramebuffer(surface->systemFramebuffer);
    // Unbound first, so that nothing deleted below is still a current binding.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    BindDisplayFramebuffer(0, 0);
    if (surface->systemColorRenderbuffer != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
        ReleaseDrawableStorage(surface->context);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &surface->systemColorRenderbuffer);
        surface->systemColorRenderbuffer = 0;
    }
    // Without a target or multisample framebuffer the depth buffer hangs
    // on the system framebuffer and goes with it.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0 && surface->depthRenderbuffer != 0)
    {
        glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
        surface->depthRenderbuffer = 0;
    }
    if (surface->systemFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &surface->systemFramebuffer);
        surface->systemFramebuffer = 0;
    }
    CHECK_GLES_ERROR();
}

// Creates zero, one or two framebuffers of the target size. With a 1920 x 1080 target and screen,
// no video cache and one sample, it creates none and the engine draws into the system framebuffer.
// A 960 x 540 target on that screen gets a texture framebuffer, and a sample count of 4 adds a
// multisample one in front of it.
bool GlesSurfaceCreateTargetBuffers(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    GlesSurfaceDestroyTargetBuffers(surface);
    bool usable = true;
    const GLsizei width = static_cast<GLsizei>(surface->targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface->targetHeight);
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
            // Null on failure, which leaves targetColorTexture at 0 from the destroy call above
            // and so leads to the plain texture.
            surface->cvTextureCacheTexture = CreatePixelBufferAndTexture(surface->cvTextureCache, surface->targetWidth,
                                                                         surface->targetHeight, &pixelBuffer);
            surface->cvPixelBuffer = pixelBuffer;
            if (surface->cvTextureCacheTexture != nullptr)
                surface->targetColorTexture = GetGLTextureFromCVTextureCache(surface->cvTextureCacheTexture);
        }
        // Decides who provides the storage: a texture from the cache already has memory, and
        // giving it new storage with glTexImage2D would cut it off from the pixel buffer.
        const bool plain = surface->targetColorTexture == 0;
        if (plain)
            glGenTextures(1, &surface->targetColorTexture);
        GLint previous = 0;
        // The old binding is put back afterwards, because the device does not see this change and
        // would otherwise trust a stale record of the bound texture.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // A filter without mipmaps is required: the texture has only level 0, and the default
        // minifying filter would make it incomplete. Edge clamping is likewise needed on OpenGL ES
        // 2 for sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (plain)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        CHECK_GLES_ERROR();

        glGenFramebuffers(1, &surface->targetFramebuffer);
        BindDisplayFramebuffer(0, surface->targetFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture,
                               0);
        CHECK_GLES_ERROR();
        usable = CheckDisplayFramebufferComplete("target", surface->targetWidth, surface->targetHeight) && usable;
    }
    // The same condition picks the storage in GlesSurfaceCreateDepthBuffer. The two must agree, as
    // a framebuffer whose attachments differ in sample count is incomplete.
    if (IsDisplayMultisamplingSupported() && surface->sampleCount > 1)
    {
        glGenRenderbuffers(1, &surface->msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface->msaaFramebuffer);
        BindDisplayFramebuffer(0, surface->msaaFramebuffer);
        // The core call: OpenGL ES 2 drivers here offer no multisample
        // extension, so multisampling is only ever on for OpenGL ES 3.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount, surface->colorFormat, width, height);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface->msaaColorRenderbuffer);
        CHECK_GLES_ERROR();
        // The check stands to the left of usable so that it always runs; a target that already
        // failed does not keep this framebuffer from being logged and counted.
        usable = CheckDisplayFramebufferComplete("multisample", surface->targetWidth, surface->targetHeight) && usable;
    }
    return usable;
}

// Takes down the target and multisample objects and copes with any of them missing. The depth
// renderbuffer is not touched, so GlesSurfaceCreateDepthBuffer must run again to attach depth to
// whatever framebuffer the engine draws into next.
void GlesSurfaceDestroyTargetBuffers(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    ReleaseMainDisplayFramebuffer(surface->targetFramebuffer);
    ReleaseMainDisplayFramebuffer(surface->msaaFramebuffer);
    // Worked out before the names are zeroed; the device is resynchronised at the end only if
    // there was something to delete.
    const bool deleted = surface->targetColorTexture != 0 || surface->targetFramebuffer != 0 ||
                         surface->msaaFramebuffer != 0 || surface->msaaColorRenderbuffer != 0;
    // A texture that came from the video cache is not deleted by name here, as releasing the
    // cache's object below does that.
    if (surface->targetColorTexture != 0 && surface->cvTextureCacheTexture == nullptr)
        glDeleteTextures(1, &surface->targetColorTexture);
    surface->targetColorTexture = 0;
    BindDisplayFramebuffer(0, 0);
    BindDisplayFramebuffer(1, 0);
    // The cache's texture owns its GL name; the pixel buffer and the cache
    // go with the target.
    ReleaseCVTextureCacheObject(surface->cvTextureCacheTexture);
    // Released from the user to its provider: texture first, then the pixel buffer behind it, then
    // the cache.
    ReleaseCVTextureCacheObject(surface->cvPixelBuffer);
    ReleaseCVTextureCacheObject(surface->cvTextureCache);
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
    if (surface->targetFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->targetFramebuffer);
    if (surface->msaaColorRenderbuffer != 0)
        glDeleteRenderbuffers(1, &surface->msaaColorRenderbuffer);
    if (surface->msaaFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->msaaFramebuffer);
    surface->targetFramebuffer = 0;
    surface->msaaColorRenderbuffer = 0;
    surface->msaaFramebuffer = 0;
    CHECK_GLES_ERROR();
    if (deleted)
        ResyncDeviceGLState();
}

// Must run after the system and target buffers, because it attaches to a framebuffer they made. A
// record that wants no depth returns true with depthRenderbuffer at 0, which
// GlesSurfaceBindEngineSurfaces later answers with a dummy surface.
bool GlesSurfaceCreateDepthBuffer(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    GlesSurfaceDestroyDepthBuffer(surface);
    if (surface->noDepthAndStencil != 0)
        return true;
    const bool packed = IsDisplayPackedDepthStencilSupported();
    surface->depthFormat = packed ? kDisplayDepthFormatPacked : kDisplayDepthFormat24;
    glGenRenderbuffers(1, &surface->depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
    const GLsizei width = static_cast<GLsizei>(surface->targetWidth);
    const GLsizei height = static_cast<GLsizei>(surface->targetHeight);
    if (IsDisplayMultisamplingSupported() && surface->sampleCount > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface->sampleCount, surface->depthFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, width, height);
    CHECK_GLES_ERROR();

    // Picks the framebuffer the engine draws into, in the same order of preference as
    // GlesSurfaceBindEngineSurfaces: multisample, then target, then screen. The later stages of
    // the frame carry colour only and need no depth.
    const uint32_t framebuffer = surface->msaaFramebuffer != 0     ? surface->msaaFramebuffer
                                 : surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                   : surface->systemFramebuffer;
    BindDisplayFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    // One packed renderbuffer serves both attachment points. Without packing the format holds
    // depth alone, so there is no stencil.
    if (packed)
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  surface->depthRenderbuffer);
    CHECK_GLES_ERROR();
    return CheckDisplayFramebufferComplete("depth", surface->targetWidth, surface->targetHeight);
}

// Should run while the framebuffers still exist, since it visits them by name to detach the depth
// buffer. It leaves the last one visited bound for drawing.
void GlesSurfaceDestroyDepthBuffer(DerozDisplaySurfaceGLES* const surface)
{
    if (surface->depthRenderbuffer == 0)
        return;
    ScopedEAGLContext scope(surface->context);
    // Deleting a renderbuffer detaches it only from the bound framebuffer:
    // the others would keep the orphaned storage as their depth.
    for (const uint32_t framebuffer :
         {surface->msaaFramebuffer, surface->targetFramebuffer, surface->systemFramebuffer})
    {
        if (framebuffer == 0)
            continue;
        BindDisplayFramebuffer(0, framebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    }
    glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
    surface->depthRenderbuffer = 0;
    CHECK_GLES_ERROR();
}

// --- Engine surfaces

void GlesSurfaceBindEngineSurfaces(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    const DisplayBufferDesc target = TargetBufferDesc(*surface);
    const DisplayBufferDesc system = SystemBufferDesc(*surface);

    uint32_t sourceFramebuffer = surface->systemFramebuffer;
    // A colour surface is backed by either a texture or a renderbuffer; the other name is passed
    // as 0. These defaults describe drawing straight into the screen buffer.
    uint32_t sourceTexture = 0;
    uint32_t sourceRenderbuffer = surface->systemColorRenderbuffer;
    if (surface->msaaFramebuffer != 0)
    {
        sourceFramebuffer = surface->msaaFramebuffer;
        sourceRenderbuffer = surface->msaaColorRenderbuffer;
    }
    else if (surface->targetFramebuffer != 0)
    {
        sourceFramebuffer = surface->targetFramebuffer;
        sourceTexture = surface->targetColorTexture;
        sourceRenderbuffer = 0;
    }
    // The earlier surface goes in and the returned one is stored, so the field must always be
    // assigned from the result.
    surface->renderColorBuffer = InitDisplayRenderSurfaceGLES(surface->renderColorBuffer, true, sourceTexture,
                                                              sourceRenderbuffer, surface->colorFormat, target);
    if (surface->depthRenderbuffer != 0)
        surface->renderDepthBuffer = InitDisplayRenderSurfaceGLES(
            surface->renderDepthBuffer, false, 0, surface->depthRenderbuffer, surface->depthFormat, target);
    else
        surface->renderDepthBuffer = InitDisplayDummySurface(surface->renderDepthBuffer, false, target);
    RegisterDisplayFramebuffer(surface->renderColorBuffer, surface->renderDepthBuffer, sourceFramebuffer);

    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        surface->systemColorBuffer = InitDisplayRenderSurfaceGLES(
            surface->systemColorBuffer, true, 0, surface->systemColorRenderbuffer, surface->colorFormat, system);
        // The screen framebuffer has no depth of its own in this case, so a dummy completes the
        // pair.
        surface->systemDepthBuffer = InitDisplayDummySurface(surface->systemDepthBuffer, false, system);
        RegisterDisplayFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
        if (surface->msaaFramebuffer != 0 && surface->targetFramebuffer != 0)
        {
            surface->resolvedColorBuffer = InitDisplayRenderSurfaceGLES(
                surface->resolvedColorBuffer, true, surface->targetColorTexture, 0, surface->colorFormat, target);
        }
        else if (surface->resolvedColorBuffer != nullptr)
        {
            // Left over from an earlier setup that had both buffers; if it stayed,
            // PreparePresentGLES would prefer it as the source of its copy.
            DestroyRenderSurface(surface->resolvedColorBuffer);
            surface->resolvedColorBuffer = nullptr;
        }
        return;
    }
    // The engine draws straight into the screen buffer, so surfaces from an earlier setup with a
    // target are dropped.
    RenderSurfaceBase** const unused[] = {&surface->systemColorBuffer, &surface->systemDepthBuffer,
                                          &surface->resolvedColorBuffer};
    for (RenderSurfaceBase** const slot : unused)
    {
        DestroyRenderSurface(*slot);
        *slot = nullptr;
    }
}

void GlesSurfaceReleaseEngineSurfaces(DerozDisplaySurfaceGLES* const surface)
{
    ScopedEAGLContext scope(surface->context);
    RenderSurfaceBase** const slots[] = {&surface->renderColorBuffer, &surface->systemColorBuffer,
                                         &surface->renderDepthBuffer, &surface->systemDepthBuffer,
                                         &surface->resolvedColorBuffer};
    for (RenderSurfaceBase** const slot : slots)
    {
        DestroyRenderSurface(*slot);
        *slot = nullptr;
    }
}

void GlesSurfaceStartFrame(DerozDisplaySurfaceGLES* const)
{
}

void GlesSurfaceEndFrame(DerozDisplaySurfaceGLES* const)
{
}

// --- Present

void PreparePresentGLES(DerozDisplaySurfaceGLES* const surface)
{
    const uint32_t resolveTarget =
        surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer;
    {
        ScopedEAGLContext scope(surface->context);
        if (IsDisplayMultisamplingSupported() && surface->sampleCount > 1 && surface->msaaFramebuffer != 0)
        {
            // Slot 1 is read from and slot 0 is written to, as the blit below expects.
            BindDisplayFramebuffer(1, surface->msaaFramebuffer);
            BindDisplayFramebuffer(0, resolveTarget);
            const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is resolved, so the samples' depth and stencil can be dropped before the
            // blit; colour has to survive until after it.
            if (IsES3Context() || IsDisplayDiscardSupported())
                DiscardAttachments(GL_READ_FRAMEBUFFER, 2, depthStencil);
            const GLint width = static_cast<GLint>(surface->targetWidth);
            const GLint height = static_cast<GLint>(surface->targetHeight);
            // Both rectangles are equal because a multisample resolve cannot scale. That also fits
            // when the screen is the destination, since no target framebuffer exists only if the
            // target and screen sizes match.
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            CHECK_GLES_ERROR();
        }
        // Taken from the resolved image, since multisampled contents cannot be read back directly.
        // With a target this precedes the copy to the screen, so the image has the target's size.
        if (surface->screenshotAllowed != 0 && IsScreenshotRequested())
        {
            BindDisplayFramebuffer(1, resolveTarget);
            CaptureRequestedScreenshot();
        }
    }
    NotifyFrameResolved();

    if (surface->targetColorTexture != 0)
    {
        // The copy runs in the main display's context, while the texture may belong to another
        // display's; this works because the contexts share their objects. The scope above has
        // already ended, so the switch starts from the caller's context.
        ScopedEAGLContext main(GetMainDisplayEAGLContext());
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
        {
            HandleAssertionFailure("PreparePresentGLES", kSurfaceGLESFile, __LINE__,
                                   "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        // With multisampling renderColorBuffer wraps the multisample renderbuffer, so the resolved
        // texture is the one to copy from. Without it the engine drew into the target texture
        // directly.
        RenderSurfaceBase* const source =
            surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer : surface->renderColorBuffer;
        BlitToSystemBuffers(source, surface->systemColorBuffer, surface->systemDepthBuffer);
    }

    // Comes last, since the steps above still read these contents. After it, the target and
    // multisample buffers hold undefined pixels, and the next frame must clear or redraw them
    // fully.
    if (IsDisplayDiscardSupported())
    {
        ScopedEAGLContext scope(surface->context);
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer != 0)
        {
            BindDisplayFramebuffer(1, surface->msaaFramebuffer);
            DiscardAttachments(GL_READ_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFramebuffer != 0)
        {
            BindDisplayFramebuffer(0, surface->targetFramebuffer);
            DiscardAttachments(GL_DRAW_FRAMEBUFFER, 3, all);
        }
        // The screen's colour is what gets shown: only depth and stencil go.
        BindDisplayFramebuffer(0, surface->systemFramebuffer);
        // Skipping the first entry leaves depth and stencil, so the count is 2.
        DiscardAttachments(GL_DRAW_FRAMEBUFFER, 2, all + 1);
    }
}

void SetMainScreenFramePresenter(const ScreenFramePresenter presenter, void* const userData)
{
    ScreenPresenterState& state = gScreenPresenter;
    state.presenter = presenter;
    // Passing a null presenter returns to headless running, drops the user pointer and frees the
    // read-back buffer. Replacing one presenter with another keeps the buffer for reuse.
    state.userData = presenter != nullptr ? userData : nullptr;
    if (presenter == nullptr && state.pixels != nullptr)
    {
        DeleteWithLabel(state.pixels, MemoryLabel::GfxDevice);
        state.pixels = nullptr;
    }
}

void GlesSurfacePresent(DerozDisplaySurfaceGLES* const surface)
{
    if (surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    ScopedEAGLContext scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    CHECK_GLES_ERROR();
    ScreenPresenterState& state = gScreenPresenter;
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    // Only the main display's record reaches the presenter; other displays, and a record whose
    // screen size is not yet known, take the headless path.
    if (state.presenter == nullptr || main == nullptr || main->surface() != surface || surface->systemWidth == 0 ||
        surface->systemHeight == 0)
    {
        // Headless: the screen buffer keeps the frame for read-back.
        glFlush();
        return;
    }
    // A window run: the frame goes to the window through memory (the
    // contexts live on a display without window surfaces).
    if (state.pixels == nullptr)
        state.pixels = NewWithLabel<dynamic_array<uint8_t>>(MemoryLabel::GfxDevice, MemoryLabel::GfxDevice);
    // Four bytes per pixel: 1920 x 1080 needs 8,294,400. The width is widened to size_t first so
    // the product is not formed in 32 bits. The new bytes need no clearing, as glReadPixels
    // overwrites them all.
    state.pixels->resize_uninitialized(static_cast<size_t>(surface->systemWidth) * surface->systemHeight * 4);
    BindDisplayFramebuffer(1, surface->systemFramebuffer);
    // Rows must be tightly packed to fit the buffer. An alignment of 8 left by other code would
    // pad a row of 3 pixels from 12 to 16 bytes and write past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(surface->systemWidth), static_cast<GLsizei>(surface->systemHeight), GL_RGBA,
                 GL_UNSIGNED_BYTE, state.pixels->data());
    CHECK_GLES_ERROR();
    // The pixels are valid only during the call, since the next frame overwrites or moves them; a
    // presenter that needs them longer must copy them.
    state.presenter(state.userData, state.pixels->data(), static_cast<int>(surface->systemWidth),
                    static_cast<int>(surface->systemHeight));
}

GLContext* GetMainDisplayEAGLContext()
{
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    const DerozDisplaySurfaceBase* const surface = main != nullptr ? main->surface() : nullptr;
    // Tested before the cast below, as a record with api 4 has no GL context. ScopedEAGLContext
    // takes the null and leaves the current context alone.
    if (surface != nullptr && surface->api == 4)
        return nullptr;
    // A main display without a record of its own renders with the device's
    // context.
    if (surface == nullptr)
        return GetGLESMasterContext();
    return static_cast<const DerozDisplaySurfaceGLES*>(surface)->context;
}
