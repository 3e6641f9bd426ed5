/*
 * Creates GL storage for render surfaces and moves rendered pixels out of them, into other
 * surfaces or into CPU images. A surface with a texture ID gets a GL texture name first and then
 * storage for it, while one without a GL texture gets a renderbuffer, so the name has to exist
 * before the storage is made. The copy operations flush the framebuffer cache's pending work, take
 * the draw framebuffer as their source, and resolve multisampled content into a temporary texture
 * where a direct copy won't do. They change GL bindings through the call layer and then either
 * restore them or invalidate the cache.
 */
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"

namespace
{
// Read-buffer index of colour attachment k (GetGLReadBuffer: 3-10).
uint32_t ColorAttachmentReadIndex(const int32_t attachment)
{
    // An attachment outside 0-7 is clamped and not rejected: 2 gives 5, -1 gives 3 and 9 gives 10.
    return 3 + static_cast<uint32_t>(std::clamp(attachment, 0, 7));
}

// The record is allocated under the GfxDevice label and has to be freed under the same one, as
// ReleaseResolveTarget and DestroyDisplaySurfaceGLES do. Null means that the allocation failed.
RenderSurfaceGLES* NewSurfaceRecordGLES(const bool colorSurface)
{
    RenderSurfaceGLES* const surface = NewWithLabel<RenderSurfaceGLES>(MemoryLabel::GfxDevice);
    if (surface == nullptr)
        return nullptr;
    *surface = {};
    // Sample counts start at 1 in this code, so a record used without further setup counts as
    // single-sampled in NeedsMSAAResolve.
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

RenderSurfaceGLES* ActiveColorSurface(FramebufferCacheGLES& framebuffers, const int32_t index)
{
    // The index is not checked here. The result can be null, which callers test before they use
    // the surface.
    return static_cast<RenderSurfaceGLES*>(framebuffers.GetCurrentSetup().color[index].object);
}

// Binds the surface's texture on unit 0 (the active unit afterwards).
void BindSurfaceTexture(SurfaceDeviceGLES& device, const RenderSurfaceGLES& surface)
{
    // A surface kept in a renderbuffer has no GL texture, so the call leaves the binding of unit 0
    // as it was.
    const GLTextureRecord* const record = FindGLTextureRecord(surface.textureID);
    if (record == nullptr || record->texture == 0)
        return;
    device.state.SetTexture(device.callLayer, record->texture, record->dimension, 0, kSamplerNone);
}

// A single-sampled colour texture of the source's size in the format of the
// format surface, with the source resolved into it and its framebuffer bound
// for reading; null when the source needs no resolve.
RenderSurfaceGLES* MakeResolveTarget(SurfaceDeviceGLES& device, const RenderSurfaceGLES& source,
                                     const RenderSurfaceGLES& formatSurface)
{
    // The caller must already have bound the source's framebuffer for reading, because the blit
    // below takes whatever is bound there. Grab and readback both copy the draw binding to the
    // read binding first. A non-null result belongs to the caller, who hands it to
    // ReleaseResolveTarget.
    GLCallLayerGLES& layer = device.callLayer;
    if (!NeedsMSAAResolve(layer, source, &formatSurface))
        return nullptr;
    RenderSurfaceGLES* const target = NewSurfaceRecordGLES(true);
    if (target == nullptr)
        return nullptr;
    // With a texture ID and no renderbuffer, the target gets a real texture from
    // CreateColorSurfaceGLES, which can then be sampled as well as read. Its sample count stays at
    // the 1 set by NewSurfaceRecordGLES.
    target->textureID = device.device.CreateTextureID();
    target->width = source.width;
    target->height = source.height;
    target->depth = 1;
    target->dimension = kTexDim2D;
    CreateColorSurfaceGLES(device, target, SurfaceFormatIndex(layer, formatSurface));
    const uint32_t framebuffer = device.framebuffers.GetFramebufferForColor(target);
    layer.BlitFramebufferSameSize(layer.GetBoundFramebuffer(1), ColorAttachmentReadIndex(0), framebuffer, source.width,
                                  source.height, 0);
    // From here on, reads come from the resolved copy instead of the multisampled source.
    layer.BindFramebuffer(1, framebuffer);
    return target;
}

// Ends the life of a target from MakeResolveTarget. The draw binding goes back to the caller's
// framebuffer before the target is destroyed, so the target's own framebuffer is not left bound
// for drawing. With a null target nothing was resolved and the binding is left alone.
void ReleaseResolveTarget(SurfaceDeviceGLES& device, RenderSurfaceGLES* const target, const uint32_t drawFramebuffer)
{
    if (target == nullptr)
        return;
    device.callLayer.BindFramebuffer(0, drawFramebuffer);
    device.framebuffers.DestroySurface(target, nullptr);
    DeleteWithLabel(target, MemoryLabel::GfxDevice);
}

// The ES2 extension and core ES3 use different enum values for the same half-float type, and a
// driver may report either one as its read type.
bool IsGLHalfType(const uint32_t type)
{
    return type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES;
}
} // namespace

GLFormatIndex SurfaceFormatIndex(const GLCallLayerGLES& callLayer, const RenderSurfaceGLES& surface)
{
    if (surface.backBuffer)
    {
        // The format index in a back buffer's record is not consulted. The format comes from the
        // capabilities, and the surface's sRGB flag picks the variant.
        const GraphicsCaps& caps = GetGraphicsCaps();
        return callLayer.GetEnumTables().FormatIndexFromRenderTextureFormat(
            static_cast<RenderTextureFormat>(caps.gles.backBufferRTFormat), (surface.flags & kSurfaceSRGB) != 0);
    }
    return surface.formatIndex;
}

// Copy paths use these counts to check that a source has at least the channels of the destination.
// An RGBA source (3, 1) covers an RGB destination (3, 0), but a red source (1, 0) does not. When
// the result is false the output values are left untouched.
bool FormatChannelCounts(const GLCallLayerGLES& callLayer, const GLFormatIndex format, int32_t& colorChannels,
                         int32_t& alpha)
{
    // Keeps an index past the end from reaching the format table.
    if (format >= kGLFormatCount)
        return false;
    switch (callLayer.GetEnumTables().GetFormatDesc(format).externalFormat)
    {
    case GL_DEPTH_COMPONENT:
    case GL_DEPTH_STENCIL:
        // Depth formats succeed with no channels at all, so a caller that needs colour must also
        // test that the sum is above zero, as the copy path in GrabIntoRenderTextureGLES does.
        colorChannels = 0, alpha = 0;
        return true;
    case GL_RGB:
    case GL_RGB_INTEGER:
        colorChannels = 3, alpha = 0;
        return true;
    case GL_RGBA:
    case GL_RGBA_INTEGER:
        colorChannels = 3, alpha = 1;
        return true;
    case GL_RG:
    case GL_RG_INTEGER:
        colorChannels = 2, alpha = 0;
        return true;
    case GL_RED:
    case GL_RED_INTEGER:
        colorChannels = 1, alpha = 0;
        return true;
    case GL_ALPHA:
        colorChannels = 0, alpha = 1;
        return true;
    default:
        return false;
    }
}

void EnsureSurfaceTextureName(GLCallLayerGLES& callLayer, RenderSurfaceGLES* const surface)
{
    if (surface == nullptr || surface->textureID == 0 || surface->renderbuffer != 0)
        return;
    // A name that already exists is kept, so a texture put in the record by
    // RegisterExternalGLTexture is not replaced.
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(surface->textureID);
    if (record == nullptr || record->texture != 0)
        return;
    record->texture = callLayer.GenTexture();
    // Later binds take the target from the record and not from the surface, so the dimension has
    // to be stored along with the name.
    record->dimension = static_cast<TextureDimension>(surface->dimension);
}

namespace
{
// One provider serves all devices. While it is null, flagged surfaces allocate their own storage
// like the others.
OutsideTextureStorageProvider gOutsideStorageProvider = nullptr;
} // namespace

void SetOutsideTextureStorageProvider(const OutsideTextureStorageProvider provider)
{
    gOutsideStorageProvider = provider;
}

// Whether the surface becomes a texture or a renderbuffer depends on the GL name in its texture
// record, so EnsureSurfaceTextureName has to run first. The format, size and sample count are read
// from the surface and must be final by then.
void CreateSurfaceStorage(SurfaceDeviceGLES& device, RenderSurfaceGLES* const surface)
{
    GLCallLayerGLES& layer = device.callLayer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    BindSurfaceTexture(device, *surface);
    const GLTextureRecord* const record = FindGLTextureRecord(surface->textureID);
    if (record == nullptr || record->texture == 0)
    {
        // An existing renderbuffer is kept, which makes a second call harmless for handles
        // supplied from outside.
        if (surface->renderbuffer == 0)
            surface->renderbuffer =
                layer.CreateRenderbuffer(surface->samples, surface->formatIndex, surface->width, surface->height);
        // Without packed depth-stencil support, the stencil part needs a renderbuffer of its own.
        // It has the same size and sample count as the depth part, since the attachments of one
        // framebuffer must agree on samples.
        if (surface->secondRenderbuffer == 0 && caps.hasDepthStencilAttachment && !caps.gles.hasPackedDepthStencil &&
            layer.GetEnumTables().IsDepthStencilFormat(surface->formatIndex))
            surface->secondRenderbuffer =
                layer.CreateRenderbuffer(surface->samples, kGLFormatStencil8, surface->width, surface->height);
        return;
    }
    const TextureDimension dimension = static_cast<TextureDimension>(surface->dimension);
    // The provider is asked only for flagged surfaces, and its refusal falls through to the normal
    // allocation. Depth is raised to at least 1 because a record may carry 0 for a flat surface.
    const bool provided = (surface->flags & kSurfaceProvidedStorage) != 0 && gOutsideStorageProvider != nullptr &&
                          gOutsideStorageProvider(record->texture, dimension, surface->formatIndex, surface->width,
                                                  surface->height, std::max(surface->depth, 1));
    if (!provided)
    {
        const int32_t mips = (surface->flags & kSurfaceWithMips) != 0
                                 ? MipLevelCount3D(surface->width, surface->height, std::max(surface->depth, 1))
                                 : 1;
        layer.AllocateTexture(record->texture, dimension, surface->formatIndex, mips, surface->width, surface->height,
                              std::max(surface->depth, 1));
    }
    // This call names a dimension and no texture, so it works on the bound texture. Surfaces of
    // other dimensions get no sampling defaults here.
    if (dimension == kTexDim2D)
        layer.SetTextureParams(kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 0, false, 2, 0.0f, 2);
}

void CreateColorSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* const surface, const GLFormatIndex format)
{
    if (surface == nullptr)
        return;
    // The format and sample count are stored before storage is made, because CreateSurfaceStorage
    // reads them from the record.
    surface->formatIndex = format;
    // The inner maximum keeps the cap at 1 or more. With a device maximum of 4, a request for 8
    // gives 4 and a request for 0 gives 1; with a maximum of 0 the result is 1.
    surface->samples = std::max(1, std::min(surface->samples, std::max(GetGraphicsCaps().gles.maxAASamples, 1)));
    EnsureSurfaceTextureName(device.callLayer, surface);
    // A placeholder surface may receive a texture name above, but no storage is allocated for it.
    if ((surface->flags & kSurfaceCreateFailed) == 0)
        CreateSurfaceStorage(device, surface);
}

// Allocates exactly as for colour, then turns on depth comparison where the surface asks for it.
// Renderbuffers stop at the record test, since compare state belongs to textures.
void CreateDepthSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* const surface, const GLFormatIndex format)
{
    CreateColorSurfaceGLES(device, surface, format);
    if (surface == nullptr || (surface->flags & kSurfaceCreateFailed) != 0)
        return;
    const GLTextureRecord* const record = FindGLTextureRecord(surface->textureID);
    if (record == nullptr || record->texture == 0 || (surface->flags & kSurfaceDepthCompare) == 0)
        return;
    if (surface->samples >= 2 && !GetGraphicsCaps().gles.hasTextureMultisample)
        return;
    // glTexParameteri changes the texture bound to the active unit, so the surface's texture is
    // bound again before its parameters are set.
    BindSurfaceTexture(device, *surface);
    const uint32_t target = device.callLayer.GetEnumTables().GetTextureTarget(record->dimension);
    // Shadow samplers now return the result of a comparison instead of the stored depth: a
    // reference of 0.4 against a stored 0.5 passes LEQUAL and gives 1.
    device.callLayer.gl.glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    device.callLayer.gl.glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

RenderSurfaceGLES* CreateDisplayPlaceholderSurface(const bool colorSurface, const DisplaySurfaceDescGLES& description)
{
    RenderSurfaceGLES* const surface = NewSurfaceRecordGLES(colorSurface);
    if (surface == nullptr)
        return nullptr;
    // The depth and sample count of the description are not copied; the record keeps its defaults,
    // including one sample.
    surface->width = description.width;
    surface->height = description.height;
    surface->backBuffer = description.backBuffer;
    // This flag is what makes CreateColorSurfaceGLES and CreateDepthSurfaceGLES skip allocation
    // for the record.
    surface->flags = kSurfaceCreateFailed;
    surface->dimension = kTexDim2D;
    return surface;
}

void DestroyDisplaySurfaceGLES(RenderSurfaceGLES* const surface)
{
    // Frees the record alone. GL textures and renderbuffers that it refers to are not deleted
    // here.
    DeleteWithLabel(surface, MemoryLabel::GfxDevice);
}

// A new ID is returned but not written into the surface, so the caller has to store it. Passing a
// GL name of 0 for a surface that has an ID clears the mapping and still returns that ID; with
// neither a name nor an ID the result is 0.
TextureID RegisterExternalGLTexture(GfxDevice& device, RenderSurfaceGLES* const surface, const uint32_t glTexture)
{
    TextureID id = surface != nullptr ? surface->textureID : 0;
    if (glTexture != 0 && id == 0)
        id = device.CreateTextureID();
    if (id == 0)
        return 0;
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(id);
    if (record == nullptr)
        return 0;
    // The former name is overwritten without being deleted, and the record's dimension is not
    // touched.
    record->texture = glTexture;
    return id;
}

// Fills a new record, or the one passed in, so that pointers to an existing surface stay valid. A
// null result means that an allocation failed, and a surface passed in is then unchanged and still
// the caller's. A colour flag other than 1 makes a depth surface.
RenderSurfaceGLES* SetupDisplayRenderSurface(GLCallLayerGLES& callLayer, RenderSurfaceGLES* surface,
                                             const int colorFlag, const TextureDimension dimension,
                                             const TextureID textureID, const uint32_t renderbuffer,
                                             const uint32_t internalFormat, const int32_t flags,
                                             const DisplaySurfaceDescGLES& description)
{
    if ((flags & kSurfaceCreateFailed) != 0)
    {
        RenderSurfaceGLES* const placeholder = CreateDisplayPlaceholderSurface(colorFlag == 1, description);
        if (surface == nullptr || placeholder == nullptr)
            return placeholder;
        *surface = *placeholder;
        // The contents were copied into the caller's record, so the temporary one can go at once.
        DestroyDisplaySurfaceGLES(placeholder);
        return surface;
    }
    if (surface == nullptr)
        surface = NewSurfaceRecordGLES(colorFlag == 1);
    if (surface == nullptr)
        return nullptr;
    surface->colorSurface = colorFlag == 1;
    surface->textureID = textureID;
    surface->flags = flags;
    surface->dimension = dimension;
    surface->width = description.width;
    surface->height = description.height;
    surface->depth = description.depth;
    surface->samples = std::max(1, std::min(description.samples, std::max(GetGraphicsCaps().gles.maxAASamples, 1)));
    surface->backBuffer = description.backBuffer;
    surface->renderbuffer = renderbuffer;
    surface->formatIndex = FormatIndexFromInternalFormat(internalFormat);
    surface->secondRenderbuffer = 0;
    // This has to follow the assignments above, because it reads the texture ID, renderbuffer and
    // dimension. A surface with a renderbuffer gets no texture name.
    EnsureSurfaceTextureName(callLayer, surface);
    return surface;
}

// Answers whether the source must pass through a resolve before it can be copied. The destination
// is optional and matters only for the float comparison.
bool NeedsMSAAResolve(const GLCallLayerGLES& callLayer, const RenderSurfaceGLES& source,
                      const RenderSurfaceGLES* const destination)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Without multisampled renderbuffers there is nothing to resolve, and with automatic resolve
    // the driver does it.
    if (!caps.hasMultisampleRenderbuffers || caps.hasMultisampleAutoResolve)
        return false;
    if (destination != nullptr && caps.gles.hasBlitFramebuffer)
    {
        const GLEnumTablesGLES& tables = callLayer.GetEnumTables();
        // A mismatch between float and non-float formats also counts, even with one sample: a
        // half-float source and an RGBA8 destination give true, which sends the copy through a
        // converting blit.
        if (tables.IsFloatFormat(source.formatIndex) != tables.IsFloatFormat(destination->formatIndex))
            return true;
    }
    // GL reports GL_SAMPLES for the framebuffer bound for drawing, so the answer holds for the
    // back buffer only while that is the one bound.
    if (source.backBuffer)
        return callLayer.GetInteger(GL_SAMPLES) > 0;
    return source.samples > 1;
}

void ResolveColorSurfaceGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* const destination,
                             RenderSurfaceGLES* const source)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (destination == nullptr || source == nullptr || !caps.hasMultisampleRenderbuffers ||
        caps.hasMultisampleAutoResolve)
        return;
    GLCallLayerGLES& layer = device.callLayer;
    // Pending work is flushed before the binding is read, so that the framebuffer fetched next
    // matches the current setup.
    device.framebuffers.FlushPending();
    const uint32_t framebuffer = layer.GetBoundFramebuffer(0);
    const RenderTargetSetup& setup = device.framebuffers.GetCurrentSetup();
    const int32_t colorCount = std::clamp(setup.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    int32_t attachment = colorCount;
    // Looks for the attachment that holds the source and stops at the first match. Surfaces with a
    // renderbuffer are compared by that handle and others by texture ID. A match at index 1 is
    // read through index 4.
    for (int32_t i = 0; i < colorCount && attachment == colorCount; ++i)
    {
        const auto* const active = static_cast<const RenderSurfaceGLES*>(setup.color[i].object);
        if (active != nullptr && ((source->renderbuffer != 0 && active->renderbuffer == source->renderbuffer) ||
                                  (source->renderbuffer == 0 && active->textureID == source->textureID)))
            attachment = i;
    }
    const uint32_t destinationFramebuffer = device.framebuffers.GetFramebufferForColor(destination);
    // This ES2 extension call takes no arguments and resolves from the read binding to the draw
    // binding. Both are therefore set just before it and put back afterwards.
    if (caps.gles.level == kGLESLevelES2 && source->samples > 1 && layer.gl.glResolveMultisampleFramebuffer)
    {
        const uint32_t readBinding = layer.GetBoundFramebuffer(1);
        layer.BindFramebuffer(1, framebuffer);
        layer.BindFramebuffer(0, destinationFramebuffer);
        layer.gl.glResolveMultisampleFramebuffer();
        layer.BindFramebuffer(1, readBinding);
        layer.BindFramebuffer(0, framebuffer);
    }
    else
    {
        // Source and destination share one rectangle because a multisampled blit cannot scale or
        // shift in ES.
        const RectInt rect(0, 0, destination->width, destination->height);
        layer.BlitFramebuffer(framebuffer, ColorAttachmentReadIndex(attachment), destinationFramebuffer,
                              GLCallLayerGLES::kNone, rect, rect, 0);
    }
    // Bindings were changed without going through the cache, so it must not rely on what it
    // remembered.
    device.framebuffers.Invalidate();
}

// Copies depth from the framebuffer currently bound for drawing, over the full size of the
// surface. Without blit support the call does nothing and the texture keeps its contents.
void ResolveDepthIntoTextureGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* const surface)
{
    if (surface == nullptr || !GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    GLCallLayerGLES& layer = device.callLayer;
    device.framebuffers.FlushPending();
    const uint32_t destination = device.framebuffers.GetFramebufferForDepth(surface);
    layer.BlitFramebufferSameSize(layer.GetBoundFramebuffer(0), 1, destination, surface->width, surface->height, 1);
    device.framebuffers.Invalidate();
}

namespace
{
// The barrier of the kind for a surface's texture, when a shader wrote the
// texture since that kind's last barrier.
void IssueSurfaceTextureBarrier(SurfaceDeviceGLES& device, const RenderSurfaceGLES& surface,
                                const MemoryBarrierKindGLES kind)
{
    const GLTextureRecord* const record = FindGLTextureRecord(surface.textureID);
    if (record != nullptr && record->lastComputeWrite != 0)
        device.state.IssueBarrier(device.callLayer, kind, record->lastComputeWrite);
}
} // namespace

// Picks the first route that the formats permit: a direct resolving blit, a texture copy, a
// framebuffer blit, a read through CPU memory, or a drawn quad when the source can be sampled. The
// rectangle is not clipped here, and the current setup must have a colour surface at index 0.
void GrabIntoRenderTextureGLES(SurfaceDeviceGLES& device, RenderSurfaceGLES* const destination, const int32_t x,
                               const int32_t y, const int32_t width, const int32_t height)
{
    if (destination == nullptr || destination->backBuffer)
        return;
    GLCallLayerGLES& layer = device.callLayer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLEnumTablesGLES& tables = layer.GetEnumTables();
    device.framebuffers.FlushPending();
    RenderSurfaceGLES* const source = ActiveColorSurface(device.framebuffers, 0);
    if (source == nullptr)
        return;

    const uint32_t drawBinding = layer.GetBoundFramebuffer(0);
    const uint32_t readBinding = layer.GetBoundFramebuffer(1);
    // Copies and reads take their pixels from the read binding, so it is pointed at the
    // framebuffer being drawn to. The two saved bindings are restored on each way out below.
    layer.BindFramebuffer(1, drawBinding);

    int32_t sourceColors = 0;
    int32_t sourceAlpha = 0;
    int32_t destinationColors = 0;
    int32_t destinationAlpha = 0;
    RenderSurfaceGLES* resolved = nullptr;
    if (NeedsMSAAResolve(layer, *source, destination))
    {
        IssueSurfaceTextureBarrier(device, *destination, kBarrierFramebuffer);
        // The direct resolve copies equal areas from the origin, so a partial rectangle has to go
        // through the temporary target.
        const bool whole = x == 0 && y == 0 && width == source->width && height == source->height;
        const GLFormatIndex fs = SurfaceFormatIndex(layer, *source);
        const GLFormatIndex fd = SurfaceFormatIndex(layer, *destination);
        // With different formats the source must supply each channel of the destination: RGBA8
        // into RGB8 passes with 3 >= 3 and 1 >= 0, while RGB8 into RGBA8 fails on alpha.
        const bool countsAllow = FormatChannelCounts(layer, fs, sourceColors, sourceAlpha) &&
                                 FormatChannelCounts(layer, fd, destinationColors, destinationAlpha) &&
                                 sourceColors >= destinationColors && sourceAlpha >= destinationAlpha;
        if (whole && (fs == fd || countsAllow))
        {
            // The whole target resolves straight into the destination.
            layer.BlitFramebufferSameSize(drawBinding, ColorAttachmentReadIndex(0),
                                          device.framebuffers.GetFramebufferForColor(destination), width, height, 0);
            layer.BindFramebuffer(0, drawBinding);
            layer.BindFramebuffer(1, readBinding);
            return;
        }
        // The temporary target takes the destination's format, so the two format indices compared
        // further down are equal after a resolve.
        resolved = MakeResolveTarget(device, *source, *destination);
    }

    // glCopyTexSubImage2D writes to the texture bound on the active unit, which is why the
    // destination is bound before a route is chosen.
    BindSurfaceTexture(device, *destination);
    IssueSurfaceTextureBarrier(device, *destination, kBarrierTextureUpdate);
    const RenderSurfaceGLES& from = resolved != nullptr ? *resolved : *source;
    const GLFormatIndex fs = SurfaceFormatIndex(layer, from);
    const GLFormatIndex fd = SurfaceFormatIndex(layer, *destination);
    const bool sourceInteger = tables.IsIntegerFormat(fs);
    const bool sameIntegerness = sourceInteger == tables.IsIntegerFormat(fd);
    // Renderbuffers and the back buffer have no GL texture to sample, so they cannot use the quad.
    // Integer sources are kept off it as well, even when they are textures.
    const bool fromTexture = GetGLTextureName(from.textureID) != 0;
    if (!fromTexture || sourceInteger)
    {
        // ES lets a texture copy drop channels but not invent them. Float formats are left out of
        // this shortcut and need identical formats, unless the device is desktop GL.
        const bool countsAllow = !tables.IsFloatFormat(fs) && !tables.IsFloatFormat(fd) &&
                                 FormatChannelCounts(layer, fs, sourceColors, sourceAlpha) &&
                                 FormatChannelCounts(layer, fd, destinationColors, destinationAlpha) &&
                                 sourceColors + sourceAlpha > 0 && destinationColors + destinationAlpha > 0 &&
                                 sourceColors >= destinationColors && sourceAlpha >= destinationAlpha;
        if (fs == fd || (sameIntegerness && (caps.gles.isDesktop || countsAllow)))
        {
            layer.gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (caps.gles.hasBlitFramebuffer && sameIntegerness)
        {
            // A blit converts between formats, but GL does not allow it between integer and
            // non-integer colour, hence the same test in this branch.
            const uint32_t sourceFramebuffer = layer.GetBoundFramebuffer(1);
            layer.BlitFramebuffer(sourceFramebuffer, ColorAttachmentReadIndex(0),
                                  device.framebuffers.GetFramebufferForColor(destination), GLCallLayerGLES::kNone,
                                  RectInt(x, y, width, height), RectInt(0, 0, width, height), 0);
        }
        else
        {
            // The last resort goes through CPU memory and handles RGBA8 destinations only. A 64x32
            // rectangle needs 64 * 32 * 4 = 8192 bytes. For another destination format an error is
            // logged and nothing is copied.
            IssueSurfaceTextureBarrier(device, *destination, kBarrierPixelBuffer);
            if (fd == kGLFormatRGBA8 && width > 0 && height > 0)
            {
                dynamic_array<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
                                              MemoryLabel::TempAlloc);
                layer.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
                layer.UploadTextureImage(GetGLTextureName(destination->textureID), kTexDim2D, -1, kGLFormatRGBA8, 0,
                                         width, height, 1, pixels.size(), pixels.data());
            }
            else if (fd != kGLFormatRGBA8)
            {
                ErrorString(FormatString("Unsupported render texture format :%d", static_cast<int>(fd)));
            }
        }
    }
    else
    {
        const uint32_t destinationFramebuffer = device.framebuffers.GetFramebufferForColor(destination);
        // With the destination bound, the source texture is no longer attached to the framebuffer
        // being drawn to, so sampling it does not form a feedback loop.
        layer.BindFramebuffer(0, destinationFramebuffer);
        layer.BindFramebuffer(1, destinationFramebuffer);
        FullscreenBlitGLES& blit = device.framebuffers.GetBlit();
        // When the blit cannot be prepared nothing is drawn, but the bindings are still restored
        // below.
        if (blit.Prepare(layer, device.device, 1, false))
            blit.DrawRect(layer, device.state, device.device, from.width, from.height, from.textureID,
                          static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                          static_cast<float>(height), RectInt(0, 0, width, height));
        layer.BindFramebuffer(0, drawBinding);
    }
    layer.BindFramebuffer(1, readBinding);
    // The temporary target has to live until here because the reference used by the routes above
    // may point to it.
    ReleaseResolveTarget(device, resolved, drawBinding);
}

// Reads straight into the image when the driver's read format matches its layout, and otherwise
// through a temporary buffer that is converted while being copied. The source is the current draw
// framebuffer, resolved first if it is multisampled.
bool ReadbackImageGLES(SurfaceDeviceGLES& device, const ImageView& image, const int32_t x, const int32_t y,
                       const int32_t width, const int32_t height, const int32_t destinationX,
                       const int32_t destinationY)
{
    GLCallLayerGLES& layer = device.callLayer;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int32_t imageFormat = ToInt(image.GetFormat());
    uint32_t pixelBytes = 0;
    uint32_t pixelFormat = 0;
    // The byte size locates the destination pixel. The GL format is needed only for the
    // straight-read test, so formats that are always converted leave it at 0.
    switch (imageFormat)
    {
    case 1:
        pixelBytes = 1, pixelFormat = GL_ALPHA;
        break;
    case 3:
        pixelBytes = 3, pixelFormat = GL_RGB;
        break;
    case 4:
        pixelBytes = 4, pixelFormat = GL_RGBA;
        break;
    case 5:
        pixelBytes = 4;
        break;
    case 6:
        pixelBytes = 16;
        break;
    case 7:
        pixelBytes = 2;
        break;
    case 17:
        pixelBytes = 8, pixelFormat = GL_RGBA;
        break;
    case 20:
        pixelBytes = 16, pixelFormat = GL_RGBA;
        break;
    default:
        return false;
    }
    // Nothing is written outside the image.
    if (image.IsEmpty() || width <= 0 || height <= 0 || destinationX < 0 || destinationY < 0 ||
        width > image.GetWidth() - destinationX || height > image.GetHeight() - destinationY)
    {
        ErrorString(FormatString("OpenGL ES: readback of %dx%d at (%d, %d) does not fit a %dx%d image", width, height,
                                 destinationX, destinationY, image.GetWidth(), image.GetHeight()));
        return false;
    }

    // The checks that return false are all done by now, so the bindings changed from here on are
    // restored at the end.
    device.framebuffers.FlushPending();
    const uint32_t drawBinding = layer.GetBoundFramebuffer(0);
    const uint32_t readBinding = layer.GetBoundFramebuffer(1);
    layer.BindFramebuffer(1, drawBinding);
    RenderSurfaceGLES* resolved = nullptr;
    if (RenderSurfaceGLES* const source = ActiveColorSurface(device.framebuffers, 0))
    {
        // A record without a format is changed to RGBA8 for good, since the resolve target takes
        // its format from the source.
        if (source->formatIndex == 0)
            source->formatIndex = kGLFormatRGBA8;
        // The source is also the format surface, so a float mismatch cannot arise and only
        // multisampling leads to a resolve.
        resolved = MakeResolveTarget(device, *source, *source);
    }

    const bool halfImage = imageFormat == 6 || imageFormat == 17 || imageFormat == 20;
    const uint32_t wantedType =
        halfImage ? (caps.gles.level == kGLESLevelES2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT) : GL_UNSIGNED_BYTE;
    uint32_t readFormat = GL_RGBA;
    uint32_t readType = wantedType;
    if (caps.gles.hasImplementationReadFormat)
    {
        // The driver's answer depends on the framebuffer bound for reading, so the query has to
        // come after the resolve has switched it. Without this query, RGBA with the wanted type is
        // assumed.
        readFormat = static_cast<uint32_t>(layer.GetInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT));
        readType = static_cast<uint32_t>(layer.GetInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE));
    }

    const GLFormatDesc& desc = layer.GetEnumTables().FormatDescFromTextureFormat(image.GetFormat(), false);
    // The offset is computed in 64 bits. With 256 bytes per row and 4 per pixel, destination (3,
    // 2) starts at 2 * 256 + 3 * 4 = 524.
    uint8_t* const destination =
        image.GetData() + int64_t(image.GetRowBytes()) * destinationY + int64_t(destinationX) * pixelBytes;
    // A straight read fills whole rows: the rectangle must span the image.
    const bool wholeRows = width == image.GetWidth() && image.GetRowBytes() == int32_t(width * pixelBytes);
    // All parts must agree: no row padding, and the same channel order and type in the image, in
    // the driver's read format and in the format chosen above. An image 64 pixels wide with 4
    // bytes each qualifies only with rows of exactly 256 bytes.
    bool straight = imageFormat != 5 && imageFormat != 6 && imageFormat != 7 && wholeRows &&
                    desc.externalFormat == readFormat && desc.type == readType && readFormat == pixelFormat;
    // Half images take half-float reads, float images float reads.
    straight = straight || (imageFormat == 17 && wholeRows && readFormat == GL_RGBA && IsGLHalfType(readType));
    straight = straight || (imageFormat == 20 && wholeRows && readFormat == GL_RGBA && readType == GL_FLOAT);
    if (straight)
    {
        layer.gl.glReadPixels(x, y, width, height, readFormat, readType, destination);
    }
    else
    {
        // Float precision is kept only if the driver also reads floats; otherwise the pixels
        // arrive as 8-bit RGBA and the blit widens them.
        const bool floatRead = halfImage && (IsGLHalfType(readType) || readType == GL_FLOAT);
        const TextureFormat temporaryFormat = floatRead ? TextureFormat::RGBAFloat : TextureFormat::RGBA32;
        const int32_t temporaryPixelBytes = floatRead ? 16 : 4;
        const GLFormatDesc& temporaryDesc = layer.GetEnumTables().FormatDescFromTextureFormat(temporaryFormat, false);
        dynamic_array<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * temporaryPixelBytes,
                                      MemoryLabel::TempAlloc);
        layer.gl.glReadPixels(x, y, width, height, temporaryDesc.externalFormat, temporaryDesc.type, pixels.data());
        const ImageView read(width, height, width * temporaryPixelBytes, temporaryFormat, pixels.data());
        // This view shares the image's memory, starting at the destination pixel and keeping its
        // row stride, so the converting blit leaves pixels outside the rectangle alone.
        ImageView target(width, height, image.GetRowBytes(), image.GetFormat(), destination);
        target.Blit(read, kImageBlitCopy);
    }

    // Also puts the draw binding back after a resolve; the read binding is restored separately on
    // the next line.
    ReleaseResolveTarget(device, resolved, drawBinding);
    layer.BindFramebuffer(1, readBinding);
    return true;
}
