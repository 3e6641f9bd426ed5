#pragma once

#include <cstdint>

#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Device/RenderSurface.h"

// A render surface of the GL backend: the device record plus its GL objects.
// A surface with a texture renders into the texture of its texture ID; one
// without renders into its renderbuffer.
struct RenderSurfaceGLES : RenderSurfaceBase
{
    uint32_t renderbuffer;
    // The separate stencil renderbuffer of a depth surface, or 0.
    uint32_t secondRenderbuffer;
    GLFormatIndex formatIndex;
};

// The backend byte of the record holds the store action (1: contents not
// needed after the pass).
inline uint8_t& SurfaceStoreAction(RenderSurfaceBase& surface)
{
    return surface.backendByte;
}

// Flag bit 6: the surface has no buffer of its own (its API objects were not
// made), so nothing is attached for it.
inline bool HasRenderSurfaceBuffer(const RenderSurfaceBase* const surface)
{
    return surface != nullptr && (surface->flags & kSurfaceCreateFailed) == 0;
}
