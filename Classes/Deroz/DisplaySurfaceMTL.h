#pragma once

#include <cstdint>

#include "Classes/Deroz/DisplaySurface.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

class CAMetalDrawable;
class CAMetalLayer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLDevice;
class MTLTexture;
class UIView;

// The Metal part of a display's surface record.
struct DerozDisplaySurfaceMTL : DerozDisplaySurfaceBase
{
    CAMetalLayer* layer;
    MTLDevice* device;
    MTLCommandQueue* commandQueue;
    // The drawable of the current frame; null between frames.
    CAMetalDrawable* drawable;
    MTLTexture* systemColorTexture;
    // Intermediate targets; null when none.
    MTLTexture* targetColorTexture;
    MTLTexture* targetAAColorTexture;
    MTLTexture* depthTexture;
    MTLTexture* stencilTexture;
    uint32_t colorFormat;
    uint32_t reserved;
};

// The Metal device's surface record: the texture rendered into and the one
// it resolves into (colour), or depth and stencil (depth).
using RenderSurfaceMTL = RenderSurfaceMetal;

// The engine-side glue for Metal surfaces. Creates (surface null) or
// refreshes the surface.
RenderSurfaceBase* InitDisplayRenderSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* texture,
                                               MTLTexture* resolveTexture, const DisplayBufferDesc& desc);
RenderSurfaceBase* InitDisplayDepthSurfaceMTL(RenderSurfaceBase* surface, MTLTexture* depthTexture,
                                              MTLTexture* stencilTexture, const DisplayBufferDesc& desc);
// A Metal surface without storage (its textures are supplied per frame).
RenderSurfaceBase* InitDisplayDummySurfaceMTL(RenderSurfaceBase* surface, bool isColor, const DisplayBufferDesc& desc);
void DestroyRenderSurfaceMTL(RenderSurfaceBase* surface);

// The Metal device chosen at start-up and the device's current command
// buffer (the frame's), as the shell and the Metal backend set them.
void SetDisplayMetalDevice(MTLDevice* device);
MTLDevice* GetDisplayMetalDevice();
void SetCurrentMetalCommandBuffer(MTLCommandBuffer* buffer);
MTLCommandBuffer* GetCurrentMetalCommandBuffer();
// Copies of the intermediate target to the screen so far (the Metal device
// draws them; tests count them).
int GetMetalSystemBlitCount();

// Fills the Metal device's platform hooks from the main display.
void InstallMetalPlatformHooks();

// Multisampling is always available on Metal.
void MarkMetalMsaaSupported();

DerozDisplaySurfaceMTL* CreateDisplaySurfaceMTL(UIView* view);
void DestroyDisplaySurfaceRecordMTL(DerozDisplaySurfaceMTL* surface);

void MetalSurfaceCreateSystemBuffers(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceDestroySystemBuffers(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceCreateTargetBuffers(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceDestroyTargetBuffers(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceCreateDepthBuffer(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceDestroyDepthBuffer(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceBindEngineSurfaces(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceReleaseEngineSurfaces(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceStartFrame(DerozDisplaySurfaceMTL* surface);
void MetalSurfaceEndFrame(DerozDisplaySurfaceMTL* surface);
void PreparePresentMTL(DerozDisplaySurfaceMTL* surface);
void MetalSurfacePresent(DerozDisplaySurfaceMTL* surface);
