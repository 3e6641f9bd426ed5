#pragma once

#include <cstdint>

// OpenGL ES contexts of the process: the one place that speaks EGL.
//
// Contexts live on one display, Mesa's surfaceless platform, so they work
// without a window system (headless runs, CI). Each context owns a small
// pbuffer that is its default framebuffer (framebuffer 0) while it is current.
// Contexts made with a share context share textures, renderbuffers and
// buffers with it; framebuffers and vertex arrays stay per context.
//
// A context is current on at most one thread; which one is recorded per
// thread, so GetCurrentGLContext costs no EGL call.

class GLContext;

struct GLContextParams
{
    // OpenGL ES major version: 2 or 3 (3 gives the highest 3.x the driver has).
    int32_t esMajorVersion = 3;
    // Size of the pbuffer behind framebuffer 0.
    int32_t width = 16;
    int32_t height = 16;
    // Bits of the default framebuffer's depth and stencil buffers.
    int32_t depthBits = 24;
    int32_t stencilBits = 8;
};

// Opens the display on first use. False, with the reason logged, when Mesa's
// surfaceless platform is not available.
bool InitializeGLDisplay();
// Closes the display after every context made on it was destroyed.
void ShutdownGLDisplay();

// A new context, sharing objects with shareContext when given; null, with the
// reason logged, when the display or a matching configuration is missing.
GLContext* CreateGLContext(const GLContextParams& params, GLContext* shareContext);
// Releases the context first when it is current on the calling thread.
void DestroyGLContext(GLContext* context);

bool MakeGLContextCurrent(GLContext* context);
// Leaves no context current on the calling thread.
void ClearCurrentGLContext();
// The context current on the calling thread, or null.
GLContext* GetCurrentGLContext();

// The platform GL context current on the calling thread as the opaque pointer
// the GL backend keys its per-context data by; null when none is current.
void* GetCurrentEAGLContext();

// An entry point of the GL driver by name, through EGL. The driver hands out
// a callable stub also for names it does not implement, so callers decide by
// the context's version and extensions what they may call.
void* GetGLProcAddress(const char* name);
