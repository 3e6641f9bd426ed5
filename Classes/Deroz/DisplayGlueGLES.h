#pragma once

#include <cstdint>

#include "Classes/Deroz/DisplaySurface.h"

class GLContext;

// The engine side of the display surfaces: engine render surfaces over the
// displays' GL objects, made and bound through the GLES device. Without a
// GLES device the surfaces are still made (texture identifiers stay 0) and
// framebuffers are bound directly.

// The context the device renders with, which every display context shares
// objects with, and its OpenGL ES major version.
void SetGLESMasterContext(GLContext* context, int esMajorVersion);
GLContext* GetGLESMasterContext();
int GetGLESMasterContextVersion();

// A display context is about to be destroyed: the GLES device drops what it
// kept for it.
void ForgetDisplayContextGLES(GLContext* context);
// The number of GL contexts the GLES device keeps data for; 0 without one
// (tests).
int GetDisplayDeviceContextCountGLES();

// After the main display's surface was rebuilt: the device's back buffer
// renders into the framebuffer registered for the pair, at the colour
// surface's size, the screen takes that size and the pair becomes the render
// target. False (nothing changed) without a GLES device or a registered
// framebuffer.
bool RecreateMainRenderSurfaces(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Start of each frame: the pair becomes the active render target (the back
// buffer renders into it already), then every display starts its frame.
void BeginMainDisplayFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// A display framebuffer is about to be deleted: when the device's back buffer
// renders into it, the main display goes back to the platform's own surface.
void ReleaseMainDisplayFramebuffer(uint32_t framebuffer);

// Whether the current context reports the extension.
bool GLESHasExtension(const char* name);

// Creates (surface null) or refreshes an engine surface over a GL texture
// (texture non-zero: it gets a texture identifier) or a renderbuffer.
RenderSurfaceBase* InitDisplayRenderSurfaceGLES(RenderSurfaceBase* surface, bool isColor, uint32_t texture,
                                                uint32_t renderbuffer, uint32_t glFormat,
                                                const DisplayBufferDesc& desc);
// Creates or resets a surface without storage.
RenderSurfaceBase* InitDisplayDummySurface(RenderSurfaceBase* surface, bool isColor, const DisplayBufferDesc& desc);
// Frees a display surface; its GL objects stay with the display record.
void DestroyRenderSurface(RenderSurfaceBase* surface);
// The framebuffer that holds the pair, for the current context.
void RegisterDisplayFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// Binds for drawing (0) or reading (1) through the device's binding cache.
void BindDisplayFramebuffer(int slot, uint32_t framebuffer);
// Makes the pair the device's active render target.
void SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Draws the source's texture over the system surfaces.
void BlitToSystemBuffers(RenderSurfaceBase* source, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
