#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// Creation flags of a render surface that the device itself sets.
enum RenderSurfaceFlags : int32_t
{
    // The backend failed to create the surface's API objects.
    kSurfaceCreateFailed = 0x40,
};

// What the next pass does with a surface's contents.
enum RenderBufferLoadAction : uint8_t
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};

enum RenderBufferStoreAction : uint8_t
{
    kStoreActionStore = 0,
    kStoreActionResolve = 1,
    kStoreActionDontCare = 2,
};

// One colour or depth buffer. Backend records start with these fields and
// add their own API objects; GfxDevice::GetRenderSurfaceRecordSize gives the
// size of the whole record.
struct RenderSurfaceBase
{
    TextureID textureID; // 0 for the back buffer
    int32_t width;
    int32_t height;
    int32_t depth; // volume depth of a colour surface; 1 for depth surfaces
    int32_t samples;
    int32_t flags; // the render texture's creation flags and kSurfaceCreateFailed
    int32_t dimension;
    uint8_t loadAction;
    uint8_t backendByte;
    bool colorSurface;
    bool backBuffer;
};

// A surface as callers hold it; empty when null.
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface) : object(surface) {}

    bool IsValid() const { return object != nullptr; }
    void Reset() { object = nullptr; }
    bool operator==(const RenderSurfaceHandle& other) const { return object == other.object; }
};

enum RenderTargetSetupFlags : uint8_t
{
    // The surfaces that the change leaves are resolved first.
    kRenderTargetResolveLeaving = 2,
    // The targets are bound even when equal to the current ones.
    kRenderTargetForceSet = 16,
};

// The argument of GfxDevice::SetRenderTargets.
struct RenderTargetSetup
{
    static constexpr int kMaxColorSurfaces = 8;

    RenderSurfaceHandle color[kMaxColorSurfaces];
    RenderSurfaceHandle depth;
    int32_t colorCount;
    int32_t mipLevel;
    int32_t cubemapFace;       // -1 none
    int32_t renderTextureWord; // filled by the render-texture code
    uint8_t flags;
    uint8_t reserved[3];
    uint8_t colorLoadAction[kMaxColorSurfaces];
    uint8_t colorStoreAction[kMaxColorSurfaces];
    uint8_t depthLoadAction;
    uint8_t depthStoreAction;
};
