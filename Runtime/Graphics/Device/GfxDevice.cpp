/*
 * Supplies what the graphics backends share: fallback behaviour for operations a backend does not
 * provide, and common bookkeeping for render surface records, identifiers, built-in shader values
 * and frame counters. Fallbacks for creation return null or empty handles, so callers have to
 * check what they get. A render surface is described here in a record of the backend's size, then
 * handed to a platform call that makes the real resource. Texture uploading, resource reloading
 * and the generic dynamic VBO are plugged in through file-level hooks and count as absent while
 * unset. Shutdown has two steps: ReleaseDeviceBaseResources returns buffers while the backend
 * still exists, and the destructor later frees the remaining helpers and records.
 */
#include "Runtime/Graphics/Device/GfxDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Graphics/Device/AsyncTextureUploadHooks.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/DynamicBatching.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxBuffer.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Device/GfxDeviceStates.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/ImmediateMode.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Player/Support/NativePlugins.h"

namespace
{
// The first identifier handed out is 11; 1 to 10 are never used.
constexpr int32_t kFirstTextureIDCounter = 10;
// Holds the last identifier handed out, not the next one. Being atomic, it gives concurrent
// callers different identifiers without a lock.
std::atomic<int32_t> gTextureIDCounter{kFirstTextureIDCounter};
std::atomic<int32_t> gComputeBufferIDCounter{0};

// The LOD fade quantised to sixteenths for dithered cross-fades, kept below 1.
constexpr float kLODFadeStepCount = 16.0f;
// The highest step below 1: a fade of 1.0 would otherwise quantise to 16/16.
constexpr float kLODFadeMaxStep = 15.0f / 16.0f;

// Projection elements holding the y scale and the y offset (column-major).
constexpr int kProjectionYScale = 5;
constexpr int kProjectionYOffset = 13;
} // namespace

// Starts both sequences again, so identifiers given out earlier will be repeated. Nothing that
// still uses an old identifier may outlive this call.
void ResetGfxDeviceIdentifierCounters()
{
    gTextureIDCounter.store(kFirstTextureIDCounter);
    gComputeBufferIDCounter.store(0);
}

// The helpers receive a device that is still under construction. A virtual call made from their
// constructors would reach the base version and not the backend's, so device work has to wait
// until construction has finished. The dynamic VBO and the default streams start out null for that
// reason and are made on first use.
GfxDevice::GfxDevice()
    : m_Renderer(kGfxRendererNull), m_InsideFrame(false), m_UserBackfaceMode(false), m_ForceCullMode(kCullUnknown),
      m_DeviceSetting(0), m_GlobalDepthBias(0.0f), m_GlobalSlopeDepthBias(0.0f), m_StencilRefBits(0),
      m_InvertProjectionMatrix(false), m_LODFade(0.0f), m_BackBufferColor(nullptr), m_BackBufferDepth(nullptr),
      m_ImmediateMode(NewWithLabel<ImmediateModeState>(MemoryLabel::GfxDevice, *this)),
      m_GeometryJobs(NewWithLabel<GeometryJobTasks>(MemoryLabel::GfxDevice, *this)),
      m_DynamicBatching(NewWithLabel<DynamicBatchingState>(MemoryLabel::GfxDevice)),
      m_DefaultVertexStreams{nullptr, nullptr}, m_DefaultStreamVertexCount{0, 0}, m_DynamicVBO(nullptr)
{
}

// The derived part of the device is already gone when this body runs, so a virtual call from here
// can no longer reach the backend. Whatever needs the backend to be freed must have gone through
// ReleaseDeviceBaseResources before.
GfxDevice::~GfxDevice()
{
    // The backend's destructor has released the default streams; the buffer
    // lists only lose their heads here.
    m_BufferLists[kGfxBufferTargetVertex].clear();
    m_BufferLists[kGfxBufferTargetIndex].clear();
    // Null here once ReleaseDeviceBaseResources has run, because that function clears the pointer
    // after deleting the object.
    DeleteWithLabel(m_DynamicVBO, MemoryLabel::GfxDevice);
    DeleteWithLabel(m_ImmediateMode, MemoryLabel::GfxDevice);
    DeleteWithLabel(m_GeometryJobs, MemoryLabel::GfxDevice);
    DeleteWithLabel(m_DynamicBatching, MemoryLabel::GfxDevice);
    // Surface records are raw memory from AllocRenderSurface, so they are freed without a
    // destructor call.
    FreeWithLabel(m_BackBufferColor, MemoryLabel::GfxDevice);
    FreeWithLabel(m_BackBufferDepth, MemoryLabel::GfxDevice);
}

// --- Lifetime, state validity and plug-in hand-over

void GfxDevice::InvalidateState()
{
    // Puts the cached cull state back to its constructor values, so that nothing remembered from
    // before is taken for the device's real state.
    m_UserBackfaceMode = false;
    m_ForceCullMode = kCullUnknown;
    m_ImmediateMode->ResetCurrentAttributes();
}

void GfxDevice::BeforePluginEvent()
{
    // Foreign code is about to use the native device, and the cached state is dropped on both
    // sides of the event. What the plug-in changes cannot be tracked from here, so the state after
    // the event must be treated as unknown too.
    InvalidateState();
}

void GfxDevice::AfterPluginEvent()
{
    InvalidateState();
}

int GfxDevice::GetApiLevel() const
{
    return 0;
}

void GfxDevice::SetDeviceSetting(const int value)
{
    m_DeviceSetting = value;
}

// --- Clearing and fixed-function render state

void GfxDevice::SetInvertProjectionMatrix(const bool invert)
{
    // The flip below negates the stored matrix in place, so it is its own inverse. Without this
    // test a second call with the same value would undo the first one while the flag still claimed
    // the flip was active.
    if (invert == m_InvertProjectionMatrix)
        return;
    m_InvertProjectionMatrix = invert;
    m_BuiltinParamValues.GetVector(kShaderVecProjectionParams).x = invert ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.GetMatrix(kShaderMatProj);
    projection[kProjectionYScale] = -projection[kProjectionYScale];
    projection[kProjectionYOffset] = -projection[kProjectionYOffset];
}

void GfxDevice::BlendBarrier()
{
}

void GfxDevice::SetStencilRefBits(const int bits)
{
    m_StencilRefBits = bits;
}

// --- Transform matrices

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, const TransformType type)
{
    // An odd number of negative scale axes mirrors the mesh and reverses its triangle winding. A
    // scale of (-1, 1, 1) therefore needs the flipped winding, while (-1, -1, 1) is a plain
    // rotation and does not.
    SetWorldMatrix(matrix);
    SetNegativeScaleWinding((type & kTransformTypeOddNegativeScale) != 0);
}

// Converts an OpenGL-style projection in place to the device's clip space. A device that uses
// OpenGL clip space itself needs neither the depth change nor the flip, so invertY has no effect
// there. Calling this twice on one matrix would remap the depth twice.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, const bool usesOpenGLClipSpace,
                                                const bool invertY) const
{
    if (usesOpenGLClipSpace)
        return;
    if (invertY)
    {
        // Negating the whole y row, not just the scale, also mirrors off-centre projections
        // correctly.
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    }
    // Clip depth from -w..w to 0..w.
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

// Stores the exact fade and publishes it to shaders in x, with the stepped value in y. A fade of
// 0.53 gives 8.48 sixteenths, floored to 8, so y is 0.5. A fade of 1.0 gives 16 sixteenths and is
// held at 0.9375, while x stays 1.0.
void GfxDevice::SetLODFade(const float fade)
{
    m_LODFade = fade;
    const float step = std::floor(kLODFadeStepCount * fade) / kLODFadeStepCount;
    const float quantised = step > kLODFadeMaxStep ? kLODFadeMaxStep : step;
    m_BuiltinParamValues.GetVector(kShaderVecLODFade) = Vector4f(fade, quantised, 0.0f, 0.0f);
}

// --- Textures, properties and GPU programs

void GfxDevice::ApplySharedPropertySheet(const ShaderPropertySheet& sheet)
{
    ApplyPropertySheet(sheet);
}

void GfxDevice::DestroyGpuProgram(GpuProgram* const program)
{
    DeleteWithLabel(program, MemoryLabel::GfxDevice);
}

void GfxDevice::RegisterConstantBuffer(int, int)
{
}

// --- Buffers and buffer drawing

IndexBuffer* GfxDevice::CreateIndexBuffer()
{
    // Null tells the caller that this device has no buffers of its own. GetDefaultVertexStream,
    // for one, passes such a null on to its caller.
    return nullptr;
}

VertexBuffer* GfxDevice::CreateVertexBuffer()
{
    return nullptr;
}

void GfxDevice::UpdateBuffer(GfxBuffer*, GfxBufferMode, GfxBufferLabel, size_t, const void*, uint32_t)
{
}

void* GfxDevice::BeginBufferWrite(GfxBuffer*, size_t, size_t)
{
    // No memory is mapped, so a caller must test the pointer before writing through it.
    return nullptr;
}

void GfxDevice::EndBufferWrite(GfxBuffer*, size_t)
{
}

void GfxDevice::DeleteBuffer(GfxBuffer*)
{
}

VertexDeclaration* GfxDevice::GetVertexDeclaration(const ChannelLayout&)
{
    return nullptr;
}

void GfxDevice::DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int,
                            VertexDeclaration*, const VertexChannelBindings&)
{
}

// --- Geometry jobs, dynamic batching and statistics counters
// Geometry jobs (GeometryJobs.cpp) and dynamic batching (DynamicBatching.cpp)
// are implemented with their state.

void GfxDevice::AddBatchingStats(const int triangles, const int vertices, const int draws)
{
    // One call stands for one static batch, whatever the number of draws merged into it. A batch
    // of 5 draws raises staticBatches by 1 and staticBatchedDraws by 5.
    GfxDeviceCounters& counters = m_Stats.counters;
    counters.staticBatches += 1;
    counters.staticBatchedDraws += draws;
    counters.staticBatchedTriangles += triangles;
    counters.staticBatchedVertices += vertices;
}

void GfxDevice::AddDrawCallStats(const int primitives, const int vertices, const int calls)
{
    // Despite the method's name, the numbers go to the dynamic batching counters: one call is one
    // dynamic batch, and calls is the number of meshes merged into it.
    GfxDeviceCounters& counters = m_Stats.counters;
    counters.dynamicBatches += 1;
    counters.dynamicBatchedMeshes += calls;
    counters.dynamicBatchedTriangles += primitives;
    counters.dynamicBatchedVertices += vertices;
}

void GfxDevice::AddSetPassCall()
{
    m_Stats.counters.setPassCalls += 1;
}

// --- Release of shared data

void GfxDevice::ReleaseSharedMeshData(ThreadSharedObject* const meshData)
{
    // Null means there is nothing to release. This and the next two functions differ in the memory
    // label they pass on, which depends on the kind of data.
    if (meshData != nullptr)
        meshData->Release(MemoryLabel::VertexData);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* const textureData)
{
    if (textureData != nullptr)
        textureData->Release(MemoryLabel::Texture);
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* const argument)
{
    if (argument != nullptr)
        argument->Release(MemoryLabel::TempJobAlloc);
}

// --- GPU skinning

GPUSkinPoseBuffer* GfxDevice::CreateGPUSkinPoseBuffer()
{
    return nullptr;
}

void GfxDevice::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*)
{
}

void GfxDevice::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int)
{
}

void GfxDevice::SkinOnGPU(VertexBuffer*, GfxBuffer*, GPUSkinPoseBuffer*, VertexBuffer*, int, int, const ChannelLayout&,
                          bool)
{
}

// --- Render targets and render surfaces

RenderSurfaceHandle GfxDevice::CreateRenderColorSurface(const TextureID texture, const int width, const int height,
                                                        const int samples, const int depth,
                                                        const TextureDimension dimension,
                                                        const RenderTextureFormat format, const uint32_t createFlags)
{
    // There are two ways to fail, and they look different to the caller. Without a record the
    // handle is empty. If the platform call fails, the handle is still valid, but its record
    // carries kSurfaceCreateFailed, so IsValid alone does not prove that the surface can be used,
    // and the record still has to be destroyed.
    RenderSurfaceBase* const surface = AllocRenderSurface(true);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->depth = depth;
    surface->samples = samples;
    surface->flags = static_cast<int32_t>(createFlags);
    surface->dimension = dimension;
    surface->backBuffer = false;
    // The description is complete before this call because the platform code gets nothing but the
    // record and the format. The failure bit is added to the creation flags and does not replace
    // them.
    if (!CreateColorSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

RenderSurfaceHandle GfxDevice::CreateRenderDepthSurface(const TextureID texture, const int width, const int height,
                                                        const int samples, const TextureDimension dimension,
                                                        const DepthBufferFormat format, const uint32_t createFlags)
{
    RenderSurfaceBase* const surface = AllocRenderSurface(false);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    // Depth surfaces take no depth argument and always have a single slice.
    surface->depth = 1;
    surface->samples = samples;
    surface->flags = static_cast<int32_t>(createFlags);
    surface->dimension = dimension;
    surface->backBuffer = false;
    if (!CreateDepthSurfacePlatform(surface, format))
        surface->flags |= kSurfaceCreateFailed;
    return RenderSurfaceHandle(surface);
}

// Frees the platform resource first, since that step still reads the record, then the record
// itself. The back buffer's records belong to the device and are reused, so a handle to one is
// left as it was. Only the handle passed in is cleared; other copies of it must not be used
// afterwards.
void GfxDevice::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    if (!handle.IsValid() || handle.object->backBuffer)
        return;
    DestroyRenderSurfacePlatform(handle.object);
    DeallocRenderSurface(handle.object);
    handle.Reset();
}

void GfxDevice::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

void GfxDevice::ResetActiveSurfaceMarks()
{
}

void GfxDevice::ResetSurfaceMark(RenderSurfaceBase*)
{
}

int GfxDevice::GetCurrentTargetWidth() const
{
    // The size comes from colour target 0; without a valid one the result is 0, which callers must
    // not divide by.
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface.IsValid() ? surface.object->width : 0;
}

int GfxDevice::GetCurrentTargetHeight() const
{
    const RenderSurfaceHandle surface = GetActiveRenderColorSurface(0);
    return surface.IsValid() ? surface.object->height : 0;
}

RenderSurfaceHandle GfxDevice::GetBackBufferColorSurface()
{
    // Wraps null until SetBackBufferColorDepthSurface has stored a colour surface, so the handle
    // may be invalid early on.
    return RenderSurfaceHandle(m_BackBufferColor);
}

RenderSurfaceHandle GfxDevice::GetBackBufferDepthSurface()
{
    return RenderSurfaceHandle(m_BackBufferDepth);
}

// Copies the descriptions into records owned by the device, so the caller keeps its own. A null
// argument leaves that half unchanged. Later calls overwrite the same record, which keeps handles
// given out earlier pointing at the current back buffer.
void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    // The records are made on first use: their size is the backend's.
    if (color != nullptr)
    {
        if (m_BackBufferColor == nullptr)
            m_BackBufferColor = AllocRenderSurface(true);
        if (m_BackBufferColor != nullptr)
        {
            CopyRenderSurfaceDesc(m_BackBufferColor, color);
            // Must follow the copy, which overwrites the whole record including this mark. The
            // mark is what stops DestroyRenderSurface from freeing the record.
            m_BackBufferColor->backBuffer = true;
        }
    }
    if (depth != nullptr)
    {
        if (m_BackBufferDepth == nullptr)
            m_BackBufferDepth = AllocRenderSurface(false);
        if (m_BackBufferDepth != nullptr)
        {
            CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
            m_BackBufferDepth->backBuffer = true;
        }
    }
}

// Makes a record of the backend's size whose first part is the base record. No constructor runs,
// so backend records have to be plain data that is valid when all bytes are zero. Returns null
// when the size is too small or memory runs out.
RenderSurfaceBase* GfxDevice::AllocRenderSurface(const bool colorSurface)
{
    const int recordSize = GetRenderSurfaceRecordSize();
    ErrorAndReturnValueIf(recordSize < static_cast<int>(sizeof(RenderSurfaceBase)),
                          "GfxDevice: render surface records must hold at least the base record", nullptr);
    void* const memory = MallocWithLabel(size_t(recordSize), 16, MemoryLabel::GfxDevice, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    // Clears the backend's part as well, whose fields are unknown here, so that its handles and
    // pointers start as zero.
    std::memset(memory, 0, size_t(recordSize));
    RenderSurfaceBase* const surface = static_cast<RenderSurfaceBase*>(memory);
    surface->samples = 1;
    surface->colorSurface = colorSurface;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* const surface)
{
    FreeWithLabel(surface, MemoryLabel::GfxDevice);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* const destination, const RenderSurfaceBase* const source)
{
    // Copying a record onto itself is skipped because memcpy does not allow overlapping ranges.
    if (destination == nullptr || source == nullptr || destination == source)
        return;
    // Copies the backend's fields too, so the source must be a full backend record; a bare
    // RenderSurfaceBase would be read past its end if the backend's record is larger.
    std::memcpy(destination, source, size_t(GetRenderSurfaceRecordSize()));
}

bool GfxDevice::IsRenderSizeSupported(const int width, const int height, RenderTextureFormat, DepthBufferFormat) const
{
    // Only the largest side counts here; the formats are ignored. A size equal to the maximum is
    // accepted.
    const int maximum = GetGraphicsCaps().maxRenderTextureSize;
    return width <= maximum && height <= maximum;
}

// --- Texture identifiers and texture data

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the value from before the addition, so 1 is added again to get this
    // caller's own number: a counter of 10 yields 11 and is left at 11.
    return gTextureIDCounter.fetch_add(1) + 1;
}

void GfxDevice::FreeTextureID(TextureID)
{
}

void GfxDevice::RegisterNativeTexture(const TextureID texture, void* const nativeTexture, TextureDimension)
{
    // A device without a texture map simply ignores the registration.
    DeviceTextureMap* const map = GetDeviceTextureMap();
    if (map != nullptr)
        map->Set(texture, nativeTexture);
}

void GfxDevice::UnregisterNativeTexture(const TextureID texture)
{
    DeviceTextureMap* const map = GetDeviceTextureMap();
    if (map != nullptr)
        map->Erase(texture);
}

SparseTextureInfo GfxDevice::CreateSparseTexture(TextureID, int, int, TextureFormat, int, TextureColorSpace)
{
    return SparseTextureInfo{1, 1};
}

void GfxDevice::UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, size_t, int)
{
}

// --- Frames, presentation, device loss and CPU fences

void GfxDevice::PresentFrameWithParams(const GfxPresentParams*)
{
    // The parameters are dropped: a device without special presentation shows the frame the
    // ordinary way.
    PresentFrame();
}

// Asking for the dynamic VBO creates it when needed, so this call can bring it into being. If
// there is none to be had, the frame index is dropped and not kept for later.
void GfxDevice::SetDynamicVBOFrameIndex(const uint16_t frameIndex)
{
    DynamicVBO* const dynamicVBO = GetDynamicVBO();
    if (dynamicVBO != nullptr)
        dynamicVBO->BeginFrame(frameIndex);
}

bool GfxDevice::HandleInvalidState()
{
    return true;
}

void GfxDevice::BackendHook()
{
}

uint32_t GfxDevice::InsertCPUFence()
{
    // Fence 0 goes with a WaitOnCPUFence that returns at once, so code that inserts a fence and
    // waits on it runs through without blocking.
    return 0;
}

uint32_t GfxDevice::GetNextCPUFence()
{
    return 0;
}

void GfxDevice::WaitOnCPUFence(uint32_t)
{
}

void GfxDevice::AcquireThreadOwnership()
{
}

void GfxDevice::ReleaseThreadOwnership()
{
}

// --- Draw preparation, contexts and frame statistics

void GfxDevice::NoOpHook()
{
}

void GfxDevice::SetActiveContext(void*)
{
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetCounters();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.timingActive = true;
    m_Stats.frameStartTime = GetTimeSinceStartup();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.timingActive = false;
    // Adds to the total instead of replacing it, so several begin and end pairs sum up: spans of
    // 0.002 and 0.003 give 0.005. The difference is taken before narrowing to float, not after.
    // Without a preceding BeginFrameStats the span would start at an old time.
    m_Stats.frameTime += static_cast<float>(GetTimeSinceStartup() - m_Stats.frameStartTime);
}

void GfxDevice::SaveStats()
{
    // There is a single slot, so a second save overwrites the first, and save and restore pairs
    // cannot be nested.
    m_SavedStats.CopyCountersFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyCountersFrom(m_SavedStats);
}

void GfxDevice::SynchronizeStats()
{
}

void GfxDevice::HandOverFrameStats(const int64_t* const phaseTimes, const int32_t fixedUpdateCount,
                                   DerozFrameStats& out)
{
    // The numbers must be read out before the reset, or the receiver would get a frame of cleared
    // counters.
    FillDerozFrameStats(m_Stats, phaseTimes, fixedUpdateCount, out);
    ResetFrameStats();
}

void GfxDevice::SetGlobalDepthBias(const float bias, const float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

// --- Debug labels

void GfxDevice::SetTextureName(TextureID, const char*)
{
}

void GfxDevice::SetRenderSurfaceName(RenderSurfaceHandle, const char*)
{
}

void GfxDevice::SetBufferName(GfxBuffer*, const char*)
{
}

void GfxDevice::SetGpuProgramName(GpuProgram*, const char*)
{
}

// --- Resources, defaults and native access

void GfxDevice::KickRenderThread()
{
}

RenderTextureFormat GfxDevice::GetDefaultRTFormat() const
{
    return kRTFormatARGB32;
}

RenderTextureFormat GfxDevice::GetDefaultHDRRTFormat() const
{
    return kRTFormatARGBHalf;
}

void* GfxDevice::GetNativeGfxDevice()
{
    return nullptr;
}

void* GfxDevice::GetNativeTexturePointer(TextureID)
{
    return nullptr;
}

// The leading :: picks the free function. Without it the name would resolve to this method, which
// would then call itself without end.
void GfxDevice::IssuePluginEvent(const int eventID)
{
    ::IssuePluginEvent(eventID);
}

void GfxDevice::IssuePluginEventAndData(const GfxPluginEventCallback callback, const int eventData)
{
    // A null callback leaves before the state is invalidated, so such a call costs nothing.
    if (callback == nullptr)
        return;
    // The callback may change any native state, so it runs between the two calls that make the
    // device forget what it had cached.
    BeforePluginEvent();
    callback(eventData);
    AfterPluginEvent();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    // The same scheme as for textures, but starting from 0, so the first identifier is 1 and 0 is
    // free to mean no buffer.
    return gComputeBufferIDCounter.fetch_add(1) + 1;
}

void GfxDevice::FreeComputeBufferID(ComputeBufferID)
{
}

// --- Compute and random-write targets: devices without compute keep these.

void GfxDevice::SetComputeBufferData(ComputeBufferID, const void*, size_t)
{
}

// The destination is left untouched, so a caller cannot rely on its memory having been filled.
void GfxDevice::GetComputeBufferData(ComputeBufferID, void*, size_t)
{
}

void GfxDevice::CopyComputeBufferCount(ComputeBufferID, ComputeBufferID, uint32_t)
{
}

void GfxDevice::SetRandomWriteTargetTexture(int, TextureID)
{
}

void GfxDevice::SetRandomWriteTargetBuffer(int, ComputeBufferID)
{
}

void GfxDevice::ClearRandomWriteTargets()
{
}

bool GfxDevice::HasRandomWriteTargets() const
{
    return false;
}

ComputeProgramHandle GfxDevice::CreateComputeProgram(const uint8_t*, size_t)
{
    return ComputeProgramHandle();
}

void GfxDevice::DestroyComputeProgram(ComputeProgramHandle&)
{
}

void GfxDevice::ResolveComputeProgramResources(ComputeProgramHandle, ComputeShaderKernel&, ComputeConstantBufferList&,
                                               ComputeShaderResources&, bool)
{
}

// The handle array is not written to, so it keeps whatever the caller put there.
void GfxDevice::CreateComputeConstantBuffers(int, const uint32_t*, ConstantBufferHandle*)
{
}

void GfxDevice::DestroyComputeConstantBuffers(int, ConstantBufferHandle*)
{
}

void GfxDevice::CreateComputeBuffer(ComputeBufferID, size_t, size_t, uint32_t)
{
}

void GfxDevice::DestroyComputeBuffer(ComputeBufferID)
{
}

void GfxDevice::SetComputeUniform(ComputeProgramHandle, const ComputeProgramParam&, size_t, const void*)
{
}

void GfxDevice::UpdateComputeConstantBuffers(int, ConstantBufferHandle*, uint32_t, size_t, const uint8_t*,
                                             const uint32_t*, const uint32_t*, const int32_t*)
{
}

void GfxDevice::UpdateComputeResources(const ComputeResourceBindings&)
{
}

void GfxDevice::ResetComputeProgram(ComputeProgramHandle&)
{
}

void GfxDevice::DispatchComputeProgram(ComputeProgramHandle, int, int, int)
{
}

void GfxDevice::DrawNullGeometry(GfxPrimitiveType, int, int)
{
}

void GfxDevice::DrawNullGeometryIndirect(GfxPrimitiveType, ComputeBufferID, uint32_t)
{
}

// --- Stereo, displays and backend queries
// No stereo display device exists in this engine (GetStereoDevice stays
// null), so the stereo hooks have nothing to forward to.

void GfxDevice::SetStereoTarget(int)
{
}

void GfxDevice::StereoHookA(int)
{
}

void GfxDevice::StereoHookB(int)
{
}

void GfxDevice::StereoHookC(int)
{
}

bool GfxDevice::QueryFlagDefaultTrue()
{
    return true;
}

int GfxDevice::GetFrameCounter()
{
    return 0;
}

bool GfxDevice::QueryFlagDefaultFalse()
{
    return false;
}

bool GfxDevice::SetDisplayTarget(int)
{
    return false;
}

// --- Asynchronous uploads, built-in parameters, asynchronous commands and the
// dynamic VBO. The asynchronous texture uploader fills the upload operations in.

namespace
{
AsyncTextureUploadHooks gAsyncTextureUploadHooks{};
}

// Copies the hook table without any locking, so it must be set while no thread is uploading
// through it.
void SetAsyncTextureUploadHooks(const AsyncTextureUploadHooks& hooks)
{
    gAsyncTextureUploadHooks = hooks;
}

void GfxDevice::ProcessAsyncTextureUploads(const int timeSliceMilliseconds, const int bufferSizeMB)
{
    if (gAsyncTextureUploadHooks.process != nullptr)
        gAsyncTextureUploadHooks.process(*this, timeSliceMilliseconds, bufferSizeMB);
}

// Blocks until the request is done by doing the upload work on the calling thread. It also returns
// true at once when there is no request or when the hooks are unset, so true means there is
// nothing left to wait for, not that a texture was uploaded.
bool GfxDevice::SyncAsyncTextureUpload(void*, AsyncUploadRequest* const request, const uint32_t ticket,
                                       const int bufferSizeMB)
{
    const AsyncTextureUploadHooks& hooks = gAsyncTextureUploadHooks;
    if (request == nullptr || hooks.process == nullptr || hooks.isRequestDone == nullptr)
        return true;
    // Completion is tested before each slice, so a finished request costs no work. The loop has no
    // time limit and relies on the process hook to make progress in its slices of 2 milliseconds.
    while (!hooks.isRequestDone(request, ticket))
        hooks.process(*this, 2, bufferSizeMB);
    return true;
}

void GfxDevice::CopyBuiltinParamsFrom(const GfxDevice& other)
{
    // A bytewise copy, which requires the values to be plain data; the cast states that
    // overwriting a class object this way is intended. Only the shader values are taken over:
    // m_InvertProjectionMatrix and m_LODFade keep this device's own settings.
    std::memcpy(static_cast<void*>(&m_BuiltinParamValues), &other.m_BuiltinParamValues, sizeof(m_BuiltinParamValues));
}

void GfxDevice::ExecuteAsyncCommand(const GfxDeviceAsyncCommand::Func command,
                                    GfxDeviceAsyncCommand::Arg* const argument, JobFence& fence)
{
    // The command may depend on what the job produced, so the job has to finish first. The wait
    // happens even when there is no command. The argument is not released here;
    // ReleaseAsyncCommandArg does that.
    SyncJobFence(fence);
    if (command != nullptr)
        command(argument);
}

DynamicVBO* GfxDevice::GetDynamicVBO()
{
    // Creation is put off until first use, when the backend is fully constructed and can make its
    // buffers. If it yields null, the next call tries again.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return m_DynamicVBO;
}

// --- Buffer lists, default streams and base resources

void RegisterGfxBuffer(GfxDevice& device, GfxBuffer& buffer)
{
    // The list is chosen by the buffer's own target and the node lives inside the buffer, so
    // linking allocates nothing. The newest buffer comes first.
    device.GetBufferList(buffer.GetTarget()).push_front(buffer.GetDeviceListNode());
}

void UnregisterGfxBuffer(GfxDevice&, GfxBuffer& buffer)
{
    // The node unlinks itself, which is why the device is not needed.
    buffer.GetDeviceListNode().RemoveFromList();
}

namespace
{
// One 8-byte record per vertex: stream 0 opaque white colour, stream 1 the
// words 0xFF0000 and 255 (a default normal and tangent in byte form).
constexpr uint8_t kDefaultStreamRecords[2][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00},
};
// Must equal the record length in the table above, since this many bytes are copied from each
// entry.
constexpr uint32_t kDefaultStreamStride = 8;

// Rounds up: 5 gives 8, 8 stays 8 and 0 gives 1.
uint32_t NextPowerOfTwo(uint32_t value)
{
    // The second test ends the loop at the top bit. One more shift would turn power into 0, and
    // the loop would never finish for values above 0x80000000.
    uint32_t power = 1;
    while (power < value && power < 0x80000000u)
        power <<= 1;
    return power;
}
} // namespace

// Provides a constant stream for meshes that lack one, shared by its users and grown on demand.
// For 100 vertices it writes 128 records, or 1024 bytes; a later request for 120 reuses them, and
// one for 200 refills the same buffer object with 256. The device owns the buffer. The stride is
// set even when null is returned.
VertexBuffer* GetDefaultVertexStream(GfxDevice& device, const int stream, const uint32_t vertexCount, uint32_t& stride)
{
    stride = kDefaultStreamStride;
    if (stream < 0 || stream > 1)
        return nullptr;

    // A reference to the device's own slot, so the assignment below stores the new buffer in the
    // device.
    VertexBuffer*& buffer = device.m_DefaultVertexStreams[stream];
    if (buffer == nullptr)
    {
        buffer = device.CreateVertexBuffer();
        device.m_DefaultStreamVertexCount[stream] = 0;
        if (buffer == nullptr)
            return nullptr;
    }

    // A new buffer has a count of 0, so a request for 0 vertices would pass the next test and
    // return a buffer that was never filled. Asking for at least 1 prevents that.
    const uint32_t wanted = vertexCount > 0 ? vertexCount : 1;
    if (device.m_DefaultStreamVertexCount[stream] >= wanted)
        return buffer;

    const uint32_t count = NextPowerOfTwo(wanted);
    dynamic_array<uint8_t> records(size_t(count) * kDefaultStreamStride, MemoryLabel::TempAlloc);
    for (uint32_t vertex = 0; vertex < count; ++vertex)
        std::memcpy(records.data() + size_t(vertex) * kDefaultStreamStride, kDefaultStreamRecords[stream],
                    kDefaultStreamStride);
    device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, records.size(), records.data(), 0);
    // Recorded after the upload, as it tells later calls how many vertices the buffer really
    // covers.
    device.m_DefaultStreamVertexCount[stream] = count;
    return buffer;
}

// Has to run while the backend can still delete buffers, so before the base destructor. Pointers
// are cleared as they are released, which keeps the destructor from freeing the dynamic VBO twice.
void ReleaseDeviceBaseResources(GfxDevice& device)
{
    // Comes first because pending jobs may still be writing into mapped buffers or a dynamic VBO
    // chunk; finishing them unmaps and releases that memory before the dynamic VBO is deleted.
    device.m_GeometryJobs->EndAll();
    device.m_ImmediateMode->ReleaseBuffers();
    // Its buffers go back through the backend, which is whole only here.
    DeleteWithLabel(device.m_DynamicVBO, MemoryLabel::GfxDevice);
    device.m_DynamicVBO = nullptr;
    for (int stream = 0; stream < 2; ++stream)
    {
        if (device.m_DefaultVertexStreams[stream] != nullptr)
            device.DeleteBuffer(device.m_DefaultVertexStreams[stream]);
        device.m_DefaultVertexStreams[stream] = nullptr;
        device.m_DefaultStreamVertexCount[stream] = 0;
    }
}

namespace
{
DeviceResourceReloadHooks gDeviceResourceReloadHooks{};
} // namespace

void SetDeviceResourceReloadHooks(const DeviceResourceReloadHooks& hooks)
{
    gDeviceResourceReloadHooks = hooks;
}

// Listeners drop their device resources first and rebuild them last, so the rebuild happens after
// the textures have been reloaded and the render textures released. Both callbacks run whatever
// the flags are, even when none is set.
void ReloadDeviceResources(const uint32_t flags)
{
    GfxDeviceCallbacks::Get().releaseResources.Invoke();
    if ((flags & kReloadTextures) != 0 && gDeviceResourceReloadHooks.reloadAllTextures != nullptr)
        gDeviceResourceReloadHooks.reloadAllTextures();
    // Asking for shaders only logs an error; the remaining steps still run.
    if ((flags & kReloadShaders) != 0)
        ErrorString("Cannot reload shaders on this platform");
    if ((flags & kReloadRenderTextures) != 0 && gDeviceResourceReloadHooks.releaseAllRenderTextures != nullptr)
        gDeviceResourceReloadHooks.releaseAllRenderTextures();
    GfxDeviceCallbacks::Get().recreateResources.Invoke();
}

namespace
{
GenericDynamicVBOFactory gGenericDynamicVBOFactory = nullptr;
} // namespace

void SetGenericDynamicVBOFactory(const GenericDynamicVBOFactory factory)
{
    gGenericDynamicVBOFactory = factory;
}

DynamicVBO* CreateGenericDynamicVBO(GfxDevice& device, const int32_t bufferMode, const uint32_t minVertexBufferSize,
                                    const uint32_t minIndexBufferSize)
{
    // Without a factory there is no generic implementation, and the caller gets null instead of an
    // error.
    if (gGenericDynamicVBOFactory == nullptr)
        return nullptr;
    return gGenericDynamicVBOFactory(device, bufferMode, minVertexBufferSize, minIndexBufferSize);
}
