#pragma once

#include "Platform/Metal/Metal.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/Metal/GfxDeviceMetal.h"

// A back-buffer surface of a stand-in device, as the display layer hands the
// device one: a BGRA8 colour texture, or a Depth32Float depth texture with a
// Stencil8 stencil texture beside it when asked.
inline RenderSurfaceMetal* NewMetalBackSurface(MTLDevice& device, const int width, const int height, const bool color,
                                               const bool stencil = true)
{
    RenderSurfaceMetal* const surface = NewWithLabel<RenderSurfaceMetal>(MemoryLabel::GfxDevice);
    *surface = RenderSurfaceMetal{};
    surface->width = width;
    surface->height = height;
    surface->depth = 1;
    surface->samples = 1;
    surface->dimension = kTexDim2D;
    surface->colorSurface = color;
    surface->backBuffer = true;
    MTLTextureDescriptor descriptor;
    descriptor.pixelFormat = color ? MTLPixelFormatBGRA8Unorm : MTLPixelFormatDepth32Float;
    descriptor.width = uint32_t(width);
    descriptor.height = uint32_t(height);
    surface->texture = device.newTexture(descriptor);
    if (!color && stencil)
    {
        descriptor.pixelFormat = MTLPixelFormatStencil8;
        surface->secondTexture = device.newTexture(descriptor);
    }
    return surface;
}
