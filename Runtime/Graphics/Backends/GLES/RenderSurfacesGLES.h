#pragma once

#include <cstdint>

#include "Runtime/Graphics/Backends/GLES/GLEnumTablesGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfaceGLES.h"

class DeviceStateGLES;
class FramebufferCacheGLES;
class GfxDevice;
class GLCallLayerGLES;
class ImageView;

// What the surface operations work with: the call layer, the current
// context's framebuffer cache (whose current setup holds the active colour
// surfaces), the device (texture identifiers, the blit's state objects) and
// its render-state record.
struct SurfaceDeviceGLES
{
    GLCallLayerGLES& callLayer;
    FramebufferCacheGLES& framebuffers;
    GfxDevice& device;
    DeviceStateGLES& state;
};

// A display buffer the platform layer describes.
struct DisplaySurfaceDescGLES
{
    int32_t width;
    int32_t height;
    int32_t depth;
    int32_t samples;
    bool backBuffer;
};

// Surface flags these operations read.
enum RenderSurfaceFlagsGLES : int32_t
{
    kSurfaceWithMips = 0x02,
    kSurfaceSRGB = 0x04,
    kSurfaceDepthCompare = 0x08,
    kSurfaceProvidedStorage = 0x400,
};

// Supplies the storage of a texture surface with flag 0x400 (storage from
// outside, the texture's GL name given); true when it did. The platform has
// no such provider, so none is installed in the player and those surfaces get
// storage of their own; tests install one.
using OutsideTextureStorageProvider = bool (*)(uint32_t glTexture, TextureDimension dimension, GLFormatIndex format,
                                               int32_t width, int32_t height, int32_t depth);
void SetOutsideTextureStorageProvider(OutsideTextureStorageProvider provider);

// Storage for a colour or depth surface: a texture under its texture ID, or
// a renderbuffer (multisampled when asked; the sample count is capped at the
// device's maximum). A depth texture with the compare flag compares LEQUAL.
void CreateColorSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* surface, GLFormatIndex format);
void CreateDepthSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* surface, GLFormatIndex format);
void CreateSurfaceStorage(SurfaceDeviceGLES& device, RenderSurfaceGLES* surface);
// Gives a texture surface (texture ID, no renderbuffer) a GL texture name.
void EnsureSurfaceTextureName(GLCallLayerGLES& callLayer, RenderSurfaceGLES* surface);

// The surface's format row; the back buffer's comes from the capabilities.
GLFormatIndex SurfaceFormatIndex(const GLCallLayerGLES& callLayer, const RenderSurfaceGLES& surface);
// Colour channels and alpha of a format row; false for rows not listed.
bool FormatChannelCounts(const GLCallLayerGLES& callLayer, GLFormatIndex format, int32_t& colorChannels,
                         int32_t& alpha);

// --- Display surfaces the platform layer creates

// A surface without storage (flag 0x40); the caller owns the record
// (DestroyDisplaySurfaceGLES).
RenderSurfaceGLES* CreateDisplayPlaceholderSurface(bool colorSurface, const DisplaySurfaceDescGLES& description);
void DestroyDisplaySurfaceGLES(RenderSurfaceGLES* surface);
// The texture ID that now maps to the GL texture (a new one when the surface
// has none); 0 when there is nothing to register.
TextureID RegisterExternalGLTexture(GfxDevice& device, RenderSurfaceGLES* surface, uint32_t glTexture);
RenderSurfaceGLES* SetupDisplayRenderSurface(GLCallLayerGLES& callLayer, RenderSurfaceGLES* surface, int colorFlag,
                                             TextureDimension dimension, TextureID textureID, uint32_t renderbuffer,
                                             uint32_t internalFormat, int32_t flags,
                                             const DisplaySurfaceDescGLES& description);

// --- Moving pixels out of rendered surfaces

bool NeedsMSAAResolve(const GLCallLayerGLES& callLayer, const RenderSurfaceGLES& source,
                      const RenderSurfaceGLES* destination);
// Resolves a multisampled colour renderbuffer into the destination's texture.
void ResolveColorSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
void ResolveDepthIntoTextureGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* surface);
// Copies the rectangle of the current colour target to the destination's
// origin; a back-buffer destination is ignored.
void GrabIntoRenderTextureGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* destination, int32_t x, int32_t y,
                               int32_t width, int32_t height);
// Reads the rectangle of the current colour target into the image at
// (destinationX, destinationY). False for image formats it cannot read into
// and for regions outside the image.
bool ReadbackImageGLES(SurfaceDeviceGLES& device, const ImageView& image, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t destinationX, int32_t destinationY);
