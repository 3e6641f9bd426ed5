#pragma once

#include <cstdint>

#include "Classes/Deroz/DisplaySurface.h"

class GLContext;
class UIView;

// The layer a display's screen buffer takes its storage from: the view's
// pixels (bounds times content scale). Headless, its storage is a plain
// renderbuffer that presents keep for read-back.
struct EAGLLayer
{
    UIView* view;
    bool opaque;
    bool retainedBacking;
    // GL_RGBA8 (the only drawable colour format used).
    uint32_t drawableColorFormat;
};

// The GLES part of a display's surface record.
struct DerozDisplaySurfaceGLES : DerozDisplaySurfaceBase
{
    EAGLLayer* layer;
    GLContext* context;
    uint32_t systemFramebuffer;
    uint32_t systemColorRenderbuffer;
    // 0 when the engine renders straight into the screen buffer.
    uint32_t targetFramebuffer;
    uint32_t targetColorTexture;
    // 0 without multisampling.
    uint32_t msaaFramebuffer;
    uint32_t msaaColorRenderbuffer;
    // Engine surface over targetColorTexture when a multisample buffer and a
    // target both exist: the source of the copy to the screen.
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRenderbuffer;
    uint32_t colorFormat;
    uint32_t depthFormat;
};

constexpr uint32_t kDisplayColorFormatRGBA8 = 0x8058;
constexpr uint32_t kDisplayDepthFormatPacked = 0x88F0;
constexpr uint32_t kDisplayDepthFormat24 = 0x81A6;

// Makes a context current for a scope and restores the previous one; a
// Metal record (or no context) does nothing. The GLES device follows the
// switch, so its framebuffer cache is the current context's.
class ScopedEAGLContext
{
public:
    explicit ScopedEAGLContext(GLContext* context);
    explicit ScopedEAGLContext(const DerozDisplaySurfaceBase* surface);
    ~ScopedEAGLContext();
    ScopedEAGLContext(const ScopedEAGLContext&) = delete;
    ScopedEAGLContext& operator=(const ScopedEAGLContext&) = delete;

private:
    void Enter(GLContext* context);
    GLContext* m_Previous;
    GLContext* m_Requested;
};

// EAGL utilities over the process's GL contexts.
void SetCurrentEAGLContext(GLContext* context);
GLContext* GetCurrentEAGLContextObject();
// A new context with the master's API and share group; null when it cannot
// be made.
GLContext* CreateSharedEAGLContext(GLContext* master);
// Gives the bound renderbuffer storage of the layer's pixel size.
void AttachDrawableStorage(GLContext* context, const EAGLLayer* layer);
// Detaches the bound renderbuffer's storage.
void ReleaseDrawableStorage(GLContext* context);

// Binds a framebuffer straight through GL (no GLES device).
void BindFramebufferWithoutDevice(int slot, uint32_t framebuffer);

// Prints "OpenGLES error 0x%04X in %s:%i\n" when GL reports an error.
void CheckGlesError(const char* file, int line);

// Sets the display flags from the selected API and the device's extensions
// (multisampling, discard, packed depth-stencil). Asserts on a non-GLES API.
void InitRenderingGLES();
bool IsDisplayDiscardSupported();
bool IsDisplayPackedDepthStencilSupported();
// Tests: the flags as a GLES 2 driver without the extensions reports them.
void SetDisplayGLESFlags(bool discard, bool multisampling, bool packedDepthStencil);

bool GlesSurfaceCreateSystemBuffers(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceDestroySystemBuffers(DerozDisplaySurfaceGLES* surface);
bool GlesSurfaceCreateTargetBuffers(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceDestroyTargetBuffers(DerozDisplaySurfaceGLES* surface);
bool GlesSurfaceCreateDepthBuffer(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceDestroyDepthBuffer(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceBindEngineSurfaces(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceReleaseEngineSurfaces(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceStartFrame(DerozDisplaySurfaceGLES* surface);
void GlesSurfaceEndFrame(DerozDisplaySurfaceGLES* surface);
void PreparePresentGLES(DerozDisplaySurfaceGLES* surface);
// Presents the screen buffer: headless it stays for read-back; with a
// presenter set, the main display's frame is read back and handed to it.
void GlesSurfacePresent(DerozDisplaySurfaceGLES* surface);

// Shows the main display's presented frames (a window run): RGBA8 pixels of
// the screen buffer, rows bottom-up. Null: headless.
using ScreenFramePresenter = void (*)(void* userData, const uint8_t* rgba, int width, int height);
void SetMainScreenFramePresenter(ScreenFramePresenter presenter, void* userData);

// A zeroed record over a new layer of the view, with a context shared with
// the master context, or the master context itself for the main display (the
// device renders the frame into its buffers); null (logged) when no context
// can be had.
DerozDisplaySurfaceGLES* CreateDisplaySurfaceGLES(UIView* view, bool mainDisplay);
// Releases the layer and the context (never the master context) and frees
// the record (its GL objects must have been destroyed).
void DestroyDisplaySurfaceRecordGLES(DerozDisplaySurfaceGLES* surface);

// Framebuffers of the surface code that are not complete are logged with
// the surface and size; false then.
bool CheckDisplayFramebufferComplete(const char* what, uint32_t width, uint32_t height);
// The number of incomplete framebuffers reported so far (tests).
int GetIncompleteDisplayFramebufferCount();
