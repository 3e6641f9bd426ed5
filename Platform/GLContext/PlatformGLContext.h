#pragma once

#include <cstdint>

// The platform side of the GL device: the main display's GL context and its
// rendering surface, as the device asks for them.
//
// On this platform the main display is headless: one context on the
// surfaceless display (GLContext.h) rendering into a framebuffer object with
// an RGBA8 colour and a depth-stencil renderbuffer of the display size. The
// display connection presents nothing; the present notification hands the
// frame's statistics to whoever listens (the application delegate's present
// callback, or a test).
//
// Only the thread that owns the GL context calls these, except the settings
// made before the device starts.

class GLContext;
struct DerozFrameStats;

// The size of the main display's rendering surface, used by the next
// InitMainDisplayRendering (default 64 x 64). Sizes below 1 are raised to 1.
void SetMainDisplaySize(int32_t width, int32_t height);
// Test support: the next context creations fail, as on a system without GL.
void SetPlatformGLContextCreationFails(bool fails);

// The GL context the shell made when it chose OpenGL ES (null: none), for
// the given major version. The shell keeps owning it; without one,
// InitPlatformGLContext makes its own.
void SetMainDisplayGLContext(GLContext* context, int32_t apiVersion);
// Takes the main display's GL context (created now when none exists, for
// OpenGL ES 2 when apiVersion is 2, else the highest 3.x), creates the main
// display's rendering surface and makes the context current. False, with the
// reason logged, when no context can be had.
bool InitPlatformGLContext(int32_t apiVersion);
// The OpenGL ES major version the main display's context was made for; 0
// without a context.
int32_t GetPlatformGLContextAPIVersion();
// Creates (again) the main display's framebuffer at the display size; the
// context must be current. False when the framebuffer is not complete.
bool InitMainDisplayRendering();
// Destroys the main display's framebuffer, and its context when the platform
// made it (process shutdown and tests); the next InitPlatformGLContext starts
// again.
void ShutdownPlatformGLContext();

// Makes the main display's context current on the calling thread; true.
bool MakePlatformGLContextCurrent();
// Leaves no GL context current on the calling thread.
void ClearCurrentPlatformGLContext();
// Writes false and returns true: contexts are never lost on this platform.
bool QueryPlatformGLContextLost(bool& lost);

// The shell's display surface takes the main display over: from the device's
// next context switch on it renders into this framebuffer of width x height
// (the shell owns it). Framebuffer 0 hands the main display back to the
// platform's own surface.
void SetMainDisplayFramebuffer(uint32_t framebuffer, int32_t width, int32_t height);
// The framebuffer the shell handed over, or 0.
uint32_t GetMainDisplayShellFramebuffer();

// The main display's rendering surface: its GL framebuffer (0 without one)
// and size; the shell's while it holds the display.
uint32_t GetMainDisplayFramebuffer();
int32_t GetMainDisplayWidth();
int32_t GetMainDisplayHeight();

// After a frame was presented: hands the record to the present callback.
using PresentCallback = void (*)(const DerozFrameStats& stats);
void SetPresentCallback(PresentCallback callback);
void NotifyPresent(const DerozFrameStats& stats);
