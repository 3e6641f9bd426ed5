// Textures, render surfaces, render targets and read-back of the GL device.

#include <algorithm>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Backends/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureUploadGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// The cast is unchecked: a handle must hold a RenderSurfaceGLES or null. A null handle comes back
// as a null pointer, so callers that can receive an empty handle test the result before using it.
RenderSurfaceGLES* SurfaceGLES(const RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES*>(handle.object);
}

// Whether two setups bind the same targets the same way.
bool SameRenderTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    if (a.colorCount != b.colorCount)
        return false;
    // Both counts are equal here, so clamping one is enough. The clamp keeps the index inside the
    // fixed colour arrays, and a negative count compares no colour surfaces.
    const int32_t count = std::clamp(a.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
    for (int32_t i = 0; i < count; ++i)
    {
        if (a.color[i].object != b.color[i].object || a.colorLoadAction[i] != b.colorLoadAction[i])
            return false;
    }
    const bool depthA = a.depth.object != nullptr;
    const bool depthB = b.depth.object != nullptr;
    if (depthA != depthB)
        return false;
    // Depth actions matter only when there is a depth surface. Two setups without one compare
    // equal here even if their depth actions differ.
    if (depthA && (a.depth.object != b.depth.object || a.depthLoadAction != b.depthLoadAction ||
                   a.depthStoreAction != b.depthStoreAction))
        return false;
    return a.mipLevel == b.mipLevel && a.cubemapFace == b.cubemapFace;
}
} // namespace

// The bundle is built anew for each operation from the call layer, the framebuffer cache, this
// device and the tracked state. Callers keep it in a local variable for the length of one surface
// operation.
SurfaceDeviceGLES GfxDeviceGLES::MakeSurfaceDevice()
{
    return SurfaceDeviceGLES{m_CallLayer, GetFramebufferCache(), *this, m_State};
}

// Returns the GL name behind a texture ID and generates it on first use. A result of 0 means no
// record could be had, and the upload methods then give up without touching GL.
uint32_t GfxDeviceGLES::EnsureTextureObject(const TextureID texture, const TextureDimension dimension)
{
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return 0;
    // The dimension is stored together with the new name and is not changed by later calls. If an
    // ID was first used as a cube map, a later call with kTexDim2D still returns the cube map's
    // name.
    if (record->texture == 0)
    {
        record->texture = m_CallLayer.GenTexture();
        record->dimension = dimension;
    }
    return record->texture;
}

// --- Textures

void GfxDeviceGLES::SetTextures(ShaderType, const int count, const GfxTextureBinding* const bindings)
{
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureBinding& binding = bindings[i];
        if (binding.textureUnit < 0)
            continue;
        // The lookup does not create a record. An unknown ID is bound below as name 0 with the 2D
        // dimension, so the unit is still set instead of being skipped.
        const GLTextureRecord* const record = FindGLTextureRecord(binding.texture);
        // If a compute shader wrote this texture, its fetches need a memory barrier first. The
        // record's last write is handed over here, before the texture is bound for the draw.
        if (record != nullptr)
            m_State.MarkBarrierPending(kBarrierTextureFetch, record->lastComputeWrite);
        // A sampler unit that is negative, or not below kSamplerNone, becomes kSamplerNone. The
        // range test comes before the cast, because a negative value cast to unsigned would turn
        // into a very large unit number.
        const uint32_t sampler = binding.samplerUnit >= 0 && binding.samplerUnit < static_cast<int32_t>(kSamplerNone)
                                     ? static_cast<uint32_t>(binding.samplerUnit)
                                     : kSamplerNone;
        m_State.SetTexture(m_CallLayer, record != nullptr ? record->texture : 0,
                           record != nullptr ? record->dimension : kTexDim2D,
                           static_cast<uint32_t>(binding.textureUnit), sampler);
    }
}

void GfxDeviceGLES::SetTextureParams(const TextureID texture, const TextureDimension dimension,
                                     TextureFilterMode filter, const TextureWrapMode wrap, const int anisoLevel,
                                     const float mipBias, const bool hasMipMaps, const TextureColorSpace colorSpace,
                                     const TextureShadowSamplingMode shadowSampling)
{
    // Other dimensions leave before EnsureTextureObject, so they do not cause a GL name to be
    // generated.
    if (dimension != kTexDim2D && dimension != kTexDim3D && dimension != kTexDimCube)
        return;
    const uint32_t name = EnsureTextureObject(texture, dimension);
    if (name == 0)
        return;
    // The parameter call below takes a dimension but no texture name, so it works on whatever is
    // bound. The texture is therefore bound first, on unit 0 and without a sampler, which replaces
    // what that unit held.
    m_State.SetTexture(m_CallLayer, name, dimension, 0, kSamplerNone);
    // Trilinear filtering blends between mip levels. Without mips there is nothing to blend, and
    // GL treats a texture whose filter needs missing levels as incomplete, so the filter drops to
    // bilinear.
    if (filter == kTexFilterTrilinear && !hasMipMaps)
        filter = kTexFilterBilinear;
    // The call layer takes the same compare values: 0 compare, 1 not, 2 unchanged.
    const int32_t compareMode = std::clamp(int32_t(shadowSampling), 0, 2);
    m_CallLayer.SetTextureParams(dimension, filter, wrap, anisoLevel, hasMipMaps, compareMode, mipBias,
                                 colorSpace == kTexColorSpaceSRGB ? 0 : 2);
}

void GfxDeviceGLES::UploadTexture2D(const TextureID texture, const TextureDimension dimension,
                                    const uint8_t* const data, const size_t dataSize, const int width, const int height,
                                    const TextureFormat format, const int mipCount, uint32_t,
                                    const TextureColorSpace colorSpace, int)
{
    const uint32_t name = EnsureTextureObject(texture, dimension);
    if (name == 0)
        return;
    // The data size is passed twice: once as the size of the whole buffer and once as the size of
    // a single face. For a texture without faces the two are the same; UploadTextureCube passes
    // different values.
    UploadTextureLevelsGLES(m_CallLayer, m_State, name, dimension, format, data, dataSize, dataSize, width, height, 1,
                            mipCount, colorSpace == kTexColorSpaceSRGB);
}

void GfxDeviceGLES::UploadTextureSubData2D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                           const int mipLevel, const int x, const int y, const int width,
                                           const int height, const TextureFormat format,
                                           const TextureColorSpace colorSpace)
{
    // If the ID has no GL texture yet, this generates a bare name without storage. The full upload
    // that defines the levels is expected to have run before a partial one.
    const uint32_t name = EnsureTextureObject(texture, kTexDim2D);
    if (name == 0)
        return;
    UploadTextureSubImageGLES(m_CallLayer, m_State, name, format, data, dataSize, mipLevel, x, y, width, height,
                              colorSpace == kTexColorSpaceSRGB);
}

void GfxDeviceGLES::UploadTextureCube(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                      const size_t faceDataSize, const int size, const TextureFormat format,
                                      const int mipCount, uint32_t, const TextureColorSpace colorSpace)
{
    // The six faces must fit in the buffer. Dividing the total avoids the overflow that
    // multiplying the face size by six could cause. With 100 bytes per face, 600 bytes pass
    // because 600 / 6 is 100, while 599 are refused because 599 / 6 rounds down to 99.
    ErrorAndReturnIf(
        faceDataSize == 0 || dataSize / 6 < faceDataSize,
        FormatString("Cubemap upload of %zu bytes per face from %zu bytes refused", faceDataSize, dataSize));
    const uint32_t name = EnsureTextureObject(texture, kTexDimCube);
    if (name == 0)
        return;
    UploadTextureLevelsGLES(m_CallLayer, m_State, name, kTexDimCube, format, data, dataSize, faceDataSize, size, size,
                            1, mipCount, colorSpace == kTexColorSpaceSRGB);
}

void GfxDeviceGLES::UploadTexture3D(const TextureID texture, const uint8_t* const data, const size_t dataSize,
                                    const int width, const int height, const int depth, const TextureFormat format,
                                    const int mipCount, uint32_t)
{
    const uint32_t name = EnsureTextureObject(texture, kTexDim3D);
    if (name == 0)
        return;
    // There is no colour space parameter for volumes, so the last argument is a fixed false and
    // the format is looked up as non-sRGB.
    UploadTextureLevelsGLES(m_CallLayer, m_State, name, kTexDim3D, format, data, dataSize, dataSize, width, height,
                            depth, mipCount, false);
}

void GfxDeviceGLES::DeleteTexture(const TextureID texture)
{
    GLTextureRecord* const record = FindGLTextureRecord(texture);
    if (record == nullptr)
        return;
    // The sparse bookkeeping is keyed by the texture ID and is dropped while the record still
    // exists.
    ForgetSparseTexture(texture);
    // The name is copied out because the record is erased before the GL object is deleted.
    uint32_t name = record->texture;
    // The smaller of the two limits is used, so the loop stays inside the textureUnits array even
    // when the driver reports more units than it has entries.
    const int32_t units = std::min(GetGraphicsCaps().maxTextureBinds, DeviceStateGLES::kTextureUnitCount);
    for (int32_t unit = 0; unit < units; ++unit)
    {
        TextureUnitStateGLES& unitState = m_State.textureUnits[unit];
        // GL can hand out a deleted name again. A unit entry that still held the old number could
        // then match a new texture and make it look already bound, so matching entries are reset.
        // Name 0 is left out, since it stands for no texture.
        if (name != 0 && unitState.texture == name)
            unitState.texture = DeviceStateGLES::kNone;
    }
    EraseGLTextureRecord(texture);
    m_CallLayer.DeleteTexture(name);
}

SparseTextureInfo GfxDeviceGLES::CreateSparseTexture(const TextureID texture, const int width, const int height,
                                                     const TextureFormat format, const int mipCount,
                                                     const TextureColorSpace colorSpace)
{
    // The enum tables are indexed by format and colour space together, so the same texture format
    // can lead to a different row for sRGB than for linear data.
    const GLFormatIndex row =
        m_CallLayer.GetEnumTables().FormatIndexFromTextureFormat(format, colorSpace == kTexColorSpaceSRGB);
    return CreateSparseTextureGLES(m_CallLayer, m_State, texture, width, height, row, mipCount);
}

void GfxDeviceGLES::UploadSparseTextureTile(const TextureID texture, const int tileX, const int tileY, const int mip,
                                            const uint8_t* const data, const size_t dataSize, int)
{
    UploadSparseTileGLES(m_CallLayer, m_State, texture, tileX, tileY, mip, data, dataSize);
}

void GfxDeviceGLES::RegisterNativeTexture(const TextureID texture, void* const nativeTexture,
                                          const TextureDimension dimension)
{
    GLTextureRecord* const record = FindOrCreateGLTextureRecord(texture);
    if (record == nullptr)
        return;
    // The pointer is not an address: its numeric value is the GL texture name, cut to 32 bits.
    // GetNativeTexturePointer does the reverse, so name 7 travels as a pointer with the value 7.
    record->texture = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(nativeTexture));
    record->dimension = dimension;
}

void GfxDeviceGLES::UnregisterNativeTexture(const TextureID texture)
{
    // Only the record goes away. The GL texture is not deleted, unlike in DeleteTexture, so it
    // remains with whoever registered it.
    if (FindGLTextureRecord(texture) != nullptr)
        EraseGLTextureRecord(texture);
}

void* GfxDeviceGLES::GetNativeTexturePointer(const TextureID texture)
{
    // An ID without a GL texture gives name 0 and so a null pointer.
    return reinterpret_cast<void*>(static_cast<uintptr_t>(GetGLTextureName(texture)));
}

// --- Debug labels

void GfxDeviceGLES::SetTextureName(const TextureID texture, const char* const name)
{
    const uint32_t glName = GetGLTextureName(texture);
    if (glName != 0 && name != nullptr)
        m_CallLayer.SetObjectLabel(kGLObjectTexture, glName, 0, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(const RenderSurfaceHandle surface, const char* const name)
{
    const RenderSurfaceGLES* const record = SurfaceGLES(surface);
    // A surface whose creation failed is skipped, because its GL objects cannot be relied on.
    if (record == nullptr || name == nullptr || !GetGraphicsCaps().gles.hasDebugLabel ||
        (record->flags & kSurfaceCreateFailed) != 0)
        return;
    // A surface is backed by either a texture or a renderbuffer for this purpose. The texture wins
    // if both are set, as with a surface that is rendered through a renderbuffer and resolved into
    // a texture; the renderbuffer then gets no label.
    if (record->textureID != 0)
        SetTextureName(record->textureID, name);
    else if (record->renderbuffer != 0)
        m_CallLayer.SetObjectLabel(kGLObjectRenderbuffer, record->renderbuffer, 0, name);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* const buffer, const char* const name)
{
    const DrawBufferDataGLES* const data = GetDrawBufferDataGLES(buffer);
    if (data != nullptr && data->GetGLBuffer() != 0 && name != nullptr)
        m_CallLayer.SetObjectLabel(kGLObjectBuffer, data->GetGLBuffer(), 0, name);
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* const program, const char* const name)
{
    // The kind is tested before the static_cast below, which does no check of its own. A program
    // of another kind must not reach that cast.
    if (program == nullptr || name == nullptr || program->GetProgramKind() != kShaderGpuProgramGLCore32)
        return;
    const uint32_t glProgram = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    if (glProgram != 0)
        m_CallLayer.SetObjectLabel(kGLObjectProgram, glProgram, 0, name);
}

// --- Render surfaces

int GfxDeviceGLES::GetRenderSurfaceRecordSize() const
{
    // The methods below cast RenderSurfaceBase pointers to RenderSurfaceGLES. That is valid only
    // for records allocated as that larger type, so an allocation made from the base type's size
    // would be too small.
    return static_cast<int>(sizeof(RenderSurfaceGLES));
}

bool GfxDeviceGLES::CreateColorSurfacePlatform(RenderSurfaceBase* const surface, const RenderTextureFormat format)
{
    // The sRGB flag is part of the lookup, so it has to be set on the surface before this call.
    const GLFormatIndex row =
        m_CallLayer.GetEnumTables().FormatIndexFromRenderTextureFormat(format, (surface->flags & kSurfaceSRGB) != 0);
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    CreateColorSurfaceGLES(device, static_cast<RenderSurfaceGLES*>(surface), row);
    // The record is looked up after the surface is created, since creation may be what gives the
    // texture its record. A surface without a texture has none, and the format is then not stored.
    if (GLTextureRecord* const record = FindGLTextureRecord(surface->textureID))
        record->renderTextureFormat = static_cast<int32_t>(format);
    // The result is true in every case. A failed creation is to be read from the surface's flags,
    // as SetRenderSurfaceName does with kSurfaceCreateFailed.
    return true;
}

bool GfxDeviceGLES::CreateDepthSurfacePlatform(RenderSurfaceBase* const surface, const DepthBufferFormat format)
{
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    CreateDepthSurfaceGLES(device, static_cast<RenderSurfaceGLES*>(surface),
                           m_CallLayer.GetEnumTables().DepthFormatIndex(format));
    return true;
}

void GfxDeviceGLES::DestroyRenderSurfacePlatform(RenderSurfaceBase* const surface)
{
    // Destruction goes through the framebuffer cache, not straight to GL, because framebuffers
    // that refer to the surface are kept there. The context table goes along with the call.
    GetFramebufferCache().DestroySurface(static_cast<RenderSurfaceGLES*>(surface), m_ContextTable);
}

void GfxDeviceGLES::SetBackBufferColorDepthSurface(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    // The cache takes the pair by reference, so it is told only when both surfaces exist. The base
    // class is informed in either case and accepts the pointers as they are.
    if (color != nullptr && depth != nullptr)
        GetFramebufferCache().SetBackBufferSurfacesCreate(*static_cast<const RenderSurfaceGLES*>(color),
                                                          *static_cast<const RenderSurfaceGLES*>(depth));
    GfxDevice::SetBackBufferColorDepthSurface(color, depth);
}

void GfxDeviceGLES::EndRenderingToSurface(RenderSurfaceHandle, int, int)
{
}

// --- Render targets

void GfxDeviceGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    // An unchanged setup costs nothing unless the caller forces it with kRenderTargetForceSet. The
    // early return also keeps the switch counter below limited to setups that are really passed
    // on.
    if (SameRenderTargets(setup, GetActiveSetup()) && (setup.flags & kRenderTargetForceSet) == 0)
        return;
    GetBackendGfxDevice().GetFrameStats().counters.renderTargetSwitches += 1;
    GetFramebufferCache().SetRenderTargets(setup);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& handle)
{
    if (handle.IsValid())
        GetFramebufferCache().DiscardContents(SurfaceGLES(handle));
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(const int index) const
{
    // The test is against the size of the array, not the active count. An index between the two
    // returns whatever the setup holds in that slot.
    if (index < 0 || index >= RenderTargetSetup::kMaxColorSurfaces)
        return RenderSurfaceHandle();
    return GetActiveSetup().color[index];
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const
{
    return GetActiveSetup().depth;
}

int GfxDeviceGLES::GetActiveRenderTargetCount() const
{
    return GetActiveSetup().colorCount;
}

void GfxDeviceGLES::ResolveColorSurface(const RenderSurfaceHandle source, const RenderSurfaceHandle destination)
{
    RenderSurfaceGLES* const from = SurfaceGLES(source);
    RenderSurfaceGLES* const to = SurfaceGLES(destination);
    // The null tests come first, so the colour flags are read only from existing surfaces.
    WarningAndReturnIf(from == nullptr || to == nullptr || !from->colorSurface || !to->colorSurface,
                       "RenderTexture: Resolving non-color surfaces.");
    const GLTextureRecord* const record = FindGLTextureRecord(to->textureID);
    // The resolve reads from the source's renderbuffer and writes to the destination's texture. If
    // either is missing, the call ends with a warning before any GL work is done.
    WarningAndReturnIf(record == nullptr || record->texture == 0 || from->renderbuffer == 0,
                       "RenderTexture: Resolving NULL buffers.");
    // The cache can hold back target changes. They are flushed before the device bundle is used,
    // so the resolve starts from the state that callers believe is set; the read-back and grab
    // methods below do the same.
    GetFramebufferCache().FlushPending();
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    ResolveColorSurfaceGLES(device, to, from);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, const RenderSurfaceHandle depth)
{
    RenderSurfaceGLES* const surface = SurfaceGLES(depth);
    if (surface == nullptr)
        return;
    GetFramebufferCache().FlushPending();
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    ResolveDepthIntoTextureGLES(device, surface);
}

bool GfxDeviceGLES::CaptureScreenshot(const int left, const int bottom, const int width, const int height,
                                      uint8_t* const rgba32)
{
    // The buffer must hold width * height * 4 bytes, since each pixel is written as four bytes.
    // Empty or negative sizes are refused before GL is touched.
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    FramebufferCacheGLES& cache = GetFramebufferCache();
    cache.FlushPending();
    // The bound framebuffer is asked for after the flush. Before it, the cache could still name
    // the previous target.
    m_CallLayer.BindFramebuffer(1, cache.GetBoundFramebuffer());
    // Rows are packed without padding. With an alignment of 8 left over from elsewhere, a row of 3
    // pixels would take 16 bytes instead of 12 and run past a tightly sized buffer.
    m_CallLayer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts rows from the bottom, so the first row written to the buffer is the lowest one of
    // the rectangle.
    m_CallLayer.gl.glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

bool GfxDeviceGLES::ReadbackImage(ImageView& image, const int left, const int bottom, const int width, const int height,
                                  const int destinationX, const int destinationY)
{
    GetFramebufferCache().FlushPending();
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    return ReadbackImageGLES(device, image, left, bottom, width, height, destinationX, destinationY);
}

void GfxDeviceGLES::GrabIntoRenderTexture(const RenderSurfaceHandle color, RenderSurfaceHandle, const int x,
                                          const int y, const int width, const int height)
{
    RenderSurfaceGLES* const surface = SurfaceGLES(color);
    // The back buffer is refused as a destination, because the grab copies into a surface of its
    // own.
    if (surface == nullptr || surface->backBuffer)
        return;
    GetFramebufferCache().FlushPending();
    SurfaceDeviceGLES device = MakeSurfaceDevice();
    GrabIntoRenderTextureGLES(device, surface, x, y, width, height);
}

// --- Queued mip generation

void GfxDeviceGLES::QueueMipGeneration(RenderSurfaceGLES* const surface)
{
    // Generated when the next setup is bound: rendering into it comes first.
    if (std::find(m_MipQueue.begin(), m_MipQueue.end(), surface) == m_MipQueue.end())
        m_MipQueue.push_back(surface);
}

// The queue holds plain pointers and does not own the surfaces. A surface must be taken out before
// it is freed, or RunQueuedMipGeneration would read freed memory. A surface that is not queued is
// no problem.
void GfxDeviceGLES::ForgetQueuedSurface(RenderSurfaceGLES* const surface)
{
    m_MipQueue.erase(std::remove(m_MipQueue.begin(), m_MipQueue.end(), surface), m_MipQueue.end());
}

void GfxDeviceGLES::RunQueuedMipGeneration()
{
    for (RenderSurfaceGLES* const surface : m_MipQueue)
    {
        // The texture is looked up when the queue runs, not when the surface is queued. If its
        // texture was deleted in between, no record is found and the surface is passed over.
        const GLTextureRecord* const record = FindGLTextureRecord(surface->textureID);
        if (record != nullptr && record->texture != 0)
            m_CallLayer.GenerateMipmap(record->texture, static_cast<TextureDimension>(surface->dimension));
    }
    // The queue is emptied even when entries were skipped, so a surface has to be queued again
    // after it is next rendered to.
    m_MipQueue.clear();
}
