/*
 * Keeps one process-wide record of the main display and builds its offscreen colour and
 * depth-stencil surface with GL calls. InitPlatformGLContext takes the recorded context or creates
 * one, makes it current and then builds the surface, because the GL calls act on whichever context
 * is current. A framebuffer handed over by the shell overrides the own surface in the getters
 * without destroying it. The record has no lock, so callers must keep to the owning thread.
 */
#include "Platform/GLContext/PlatformGLContext.h"

#include <GLES3/gl3.h>

#include "Platform/GLContext/GLContext.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// The main display; touched by the thread that owns the GL context, except
// the settings, which are made before the device starts.
struct MainDisplayGL
{
    GLContext* context = nullptr;
    // The context was made here (not handed over by the shell).
    bool ownsContext = false;
    GLuint framebuffer = 0;
    GLuint colorRenderbuffer = 0;
    GLuint depthRenderbuffer = 0;
    // Requested size, which takes effect only when the surface is next built; surfaceWidth and
    // surfaceHeight hold the size actually built. After a 64 x 64 build, requesting 800 x 600
    // still reports 64 x 64 until InitMainDisplayRendering runs again.
    int32_t width = 64;
    int32_t height = 64;
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    int32_t apiVersion = 0;
    // The shell's framebuffer and its size, while it holds the display.
    GLuint shellFramebuffer = 0;
    int32_t shellWidth = 0;
    int32_t shellHeight = 0;
    bool creationFails = false;
    PresentCallback presentCallback = nullptr;
};

MainDisplayGL gMainDisplayGL;

// Needs the context that made these objects to be current, since GL names mean nothing outside it.
// Zeroing the names makes a repeated call harmless.
void DestroyMainDisplaySurface()
{
    MainDisplayGL& display = gMainDisplayGL;
    if (display.framebuffer != 0)
        glDeleteFramebuffers(1, &display.framebuffer);
    if (display.colorRenderbuffer != 0)
        glDeleteRenderbuffers(1, &display.colorRenderbuffer);
    if (display.depthRenderbuffer != 0)
        glDeleteRenderbuffers(1, &display.depthRenderbuffer);
    display.framebuffer = 0;
    display.colorRenderbuffer = 0;
    display.depthRenderbuffer = 0;
    display.surfaceWidth = 0;
    display.surfaceHeight = 0;
}

// Leaves renderbuffer 0 bound, not the one bound before the call.
GLuint MakeRenderbuffer(const GLenum format, const int32_t width, const int32_t height)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return renderbuffer;
}
} // namespace

void SetMainDisplaySize(const int32_t width, const int32_t height)
{
    gMainDisplayGL.width = width > 0 ? width : 1;
    gMainDisplayGL.height = height > 0 ? height : 1;
}

void SetMainDisplayGLContext(GLContext* const context, const int32_t apiVersion)
{
    MainDisplayGL& display = gMainDisplayGL;
    // A context made here is destroyed before its pointer is overwritten, as nothing else in the
    // record refers to it. A shell context being replaced is left alone.
    if (display.context != nullptr && display.context != context && display.ownsContext)
        ShutdownPlatformGLContext();
    display.context = context;
    display.ownsContext = false;
    display.apiVersion = context != nullptr ? apiVersion : 0;
}

void SetPlatformGLContextCreationFails(const bool fails)
{
    gMainDisplayGL.creationFails = fails;
}

bool InitPlatformGLContext(const int32_t apiVersion)
{
    MainDisplayGL& display = gMainDisplayGL;
    // An existing context is reused whatever version is asked for, and the creation-failure
    // setting is not consulted for it.
    if (display.context == nullptr)
    {
        if (display.creationFails)
        {
            ErrorString("EGL: no GL context for the main display (creation disabled)");
            return false;
        }
        GLContextParams params;
        // Any value other than 2 selects 3, so 0 and 31 both ask for an ES 3 context.
        params.esMajorVersion = apiVersion == 2 ? 2 : 3;
        display.context = CreateGLContext(params, nullptr);
        if (display.context == nullptr)
            return false;
        display.ownsContext = true;
        display.apiVersion = params.esMajorVersion;
    }
    if (!MakeGLContextCurrent(display.context))
        return false;
    return InitMainDisplayRendering();
}

int32_t GetPlatformGLContextAPIVersion()
{
    return gMainDisplayGL.context != nullptr ? gMainDisplayGL.apiVersion : 0;
}

bool InitMainDisplayRendering()
{
    MainDisplayGL& display = gMainDisplayGL;
    if (GetCurrentGLContext() == nullptr)
        return false;
    // The old surface goes before the binding is read: deleting a bound framebuffer resets the
    // binding to 0, so the value restored below can't be the name just deleted.
    DestroyMainDisplaySurface();

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    display.colorRenderbuffer = MakeRenderbuffer(GL_RGBA8, display.width, display.height);
    display.depthRenderbuffer = MakeRenderbuffer(GL_DEPTH24_STENCIL8, display.width, display.height);
    glGenFramebuffers(1, &display.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, display.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, display.colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, display.depthRenderbuffer);
    // The same packed renderbuffer serves depth and stencil, so there is one name to delete.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, display.depthRenderbuffer);
    // The status describes the bound framebuffer, so it is taken before the previous binding
    // returns.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        ErrorString(FormatString("Main display surface of %d x %d is not complete (status 0x%04X)", display.width,
                                 display.height, static_cast<unsigned>(status)));
        DestroyMainDisplaySurface();
        return false;
    }
    display.surfaceWidth = display.width;
    display.surfaceHeight = display.height;
    return true;
}

void ShutdownPlatformGLContext()
{
    MainDisplayGL& display = gMainDisplayGL;
    SetMainDisplayFramebuffer(0, 0, 0);
    if (display.context == nullptr)
        return;
    // The objects can only be deleted with their context current, and before that context is
    // destroyed.
    if (MakeGLContextCurrent(display.context))
        DestroyMainDisplaySurface();
    // A shell context stays recorded, so the next InitPlatformGLContext reuses it and only
    // rebuilds the surface.
    if (!display.ownsContext)
        return;
    DestroyGLContext(display.context);
    display.context = nullptr;
    display.ownsContext = false;
}

bool MakePlatformGLContextCurrent()
{
    // Comparing with the per-thread record first avoids an EGL call when the context is already
    // current.
    if (gMainDisplayGL.context != nullptr && GetCurrentGLContext() != gMainDisplayGL.context)
        MakeGLContextCurrent(gMainDisplayGL.context);
    return true;
}

void ClearCurrentPlatformGLContext()
{
    ClearCurrentGLContext();
}

bool QueryPlatformGLContextLost(bool& lost)
{
    lost = false;
    return true;
}

void SetMainDisplayFramebuffer(const uint32_t framebuffer, const int32_t width, const int32_t height)
{
    MainDisplayGL& display = gMainDisplayGL;
    // All three values are stored or all are zeroed: framebuffer 5 with width 0 is treated as a
    // hand-back. The getters can therefore test shellFramebuffer alone.
    const bool usable = framebuffer != 0 && width > 0 && height > 0;
    display.shellFramebuffer = usable ? framebuffer : 0;
    display.shellWidth = usable ? width : 0;
    display.shellHeight = usable ? height : 0;
}

uint32_t GetMainDisplayShellFramebuffer()
{
    return gMainDisplayGL.shellFramebuffer;
}

uint32_t GetMainDisplayFramebuffer()
{
    return gMainDisplayGL.shellFramebuffer != 0 ? gMainDisplayGL.shellFramebuffer : gMainDisplayGL.framebuffer;
}

int32_t GetMainDisplayWidth()
{
    return gMainDisplayGL.shellFramebuffer != 0 ? gMainDisplayGL.shellWidth : gMainDisplayGL.surfaceWidth;
}

int32_t GetMainDisplayHeight()
{
    return gMainDisplayGL.shellFramebuffer != 0 ? gMainDisplayGL.shellHeight : gMainDisplayGL.surfaceHeight;
}

void SetPresentCallback(const PresentCallback callback)
{
    gMainDisplayGL.presentCallback = callback;
}

void NotifyPresent(const DerozFrameStats& stats)
{
    if (gMainDisplayGL.presentCallback != nullptr)
        gMainDisplayGL.presentCallback(stats);
}
