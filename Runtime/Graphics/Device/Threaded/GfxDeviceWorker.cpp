/*
 * Turns the bytes of a command stream back into calls on the backend device. The worker's loop
 * reads a command number, finds its handler in a table built at compile time, and the handler
 * reads the fixed fields, then any data behind them, and calls the device. Afterwards it gives
 * ring space back or signals a waiting caller, as the command's flags ask. Display lists and
 * secondary streams work by swapping the stream the loop reads next. Each handler must read
 * exactly what was written for its command, since the next number is taken from wherever it stops.
 * Startup creates the backend and hands it to the thread before the loop begins.
 */
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <tuple>
#include <utility>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandTable.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"

using namespace GfxCommandStream;

// Shared by all workers and used only to word the error about an unknown command. That is why
// relaxed ordering is enough for it.
std::atomic<int> GfxDeviceWorker::s_LastCommand{0};

namespace
{
// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// table filled in. Only the pointer is kept, so the table must live as long as it is installed.
std::atomic<const GfxPropertySheetHooks*> gPropertySheetHooks{nullptr};

// Tracks secondary streams by an opaque identity. One mutex covers both lists, so the move from
// pending to finished is a single step to other threads.
struct SecondaryStreamLists
{
    Mutex mutex;
    dynamic_array<void*> pending{MemoryLabel::GfxThread};
    dynamic_array<void*> finished{MemoryLabel::GfxThread};
};

// A local static is built on first use, and the language makes that construction happen once even
// when threads race to it. Code that runs during start-up can therefore call this too.
SecondaryStreamLists& GetSecondaryStreamLists()
{
    static SecondaryStreamLists lists;
    return lists;
}

// Takes out the first match and keeps the order of the rest; a second copy of the same identity
// stays. The caller must hold the lists' mutex. Gives false when the identity is absent.
bool RemoveIdentity(dynamic_array<void*>& list, void* const identity)
{
    void** const found = std::find(list.begin(), list.end(), identity);
    if (found == list.end())
        return false;
    // Shifts the tail down by one. With A, B, C and B to go, C is copied over B and the spare last
    // entry is popped, leaving A, C. Copying forward is valid because the target starts before the
    // source.
    std::copy(found + 1, list.end(), found);
    list.pop_back();
    return true;
}

// A null proxy is passed on as a null state. For a real proxy, backend was filled by the creation
// command, which stands earlier in the stream than any use.
template <class State>
const auto* BackendState(const State* const proxy)
{
    return proxy != nullptr ? proxy->backend : nullptr;
}

RenderSurfaceHandle BackendHandle(const RenderSurfaceBase* const record)
{
    return RenderSurfaceHandle(GetBackendSurface(record));
}

// A null box becomes a default handle, so the device is still called and the stream order is kept.
ComputeProgramHandle BoxHandle(const ComputeProgramBox* const box)
{
    return box != nullptr ? box->handle : ComputeProgramHandle();
}

// A name of the given length (counting its zero), or null.
const char* ReadName(StreamBuffer& stream, const uint32_t length)
{
    if (length == 0)
        return nullptr;
    // The bytes are consumed before the text is judged, so a rejected name still leaves the stream
    // at the next command.
    const char* const text = reinterpret_cast<const char*>(ReadBytes(stream, length));
    // The length counts the ending zero: the name ab arrives with length 3 and its zero at index
    // 2. Without that zero the backend could read past the block, so null is given instead.
    return text != nullptr && text[length - 1] == '\0' ? text : nullptr;
}

// An empty type that turns the command number into a type, so overloads can be told apart even
// when their fields are the same. SaveStats and RestoreStats, for example, both have none.
template <GfxCommand command>
struct GfxCommandTag
{
};
} // namespace

// The render thread's side of every command: each Run overload receives the
// fixed fields the table lists, reads what follows them and calls the
// backend. Release and the command-done signal follow in RunHandler.
struct GfxCommandHandlers
{
    // A handlers object lives for one command only. Whatever must last longer, such as scratch
    // arrays or the last filled chunk, is kept in the worker.
    GfxDeviceWorker& worker;
    StreamBuffer& stream;
    GfxThreadableDevice& device;

    // Streamed whatever its size, into the temporary block.
    const uint8_t* ReadStreamedData(const uint64_t size)
    {
        // The block is shared by the handlers, so the returned pointer holds only until something
        // else resizes or frees it.
        worker.m_TemporaryBlock.resize_uninitialized(static_cast<size_t>(size));
        stream.ReadStreamingData(worker.m_TemporaryBlock.data(), static_cast<uint32_t>(size), 4, kStreamingChunkSize);
        return worker.m_TemporaryBlock.data();
    }
    void SignalCommandDone() { worker.m_CommandDone.Signal(); }
    const uint8_t* ReadBufferData(const uint64_t size, const bool byAddress)
    {
        return static_cast<const uint8_t*>(worker.ReadBufferData(stream, static_cast<size_t>(size), byAddress));
    }

    // --- Frame, state and fixed-function state

    void Run(GfxCommandTag<kGfxCommandInvalidateState>) { device.InvalidateState(); }
    void Run(GfxCommandTag<kGfxCommandSetDeviceSetting>, const int32_t value) { device.SetDeviceSetting(value); }
    void Run(GfxCommandTag<kGfxCommandClear>, const uint32_t flags, const GfxClearColor& color, const float depth,
             const int32_t stencil)
    {
        device.Clear(flags, color.rgba, depth, stencil);
    }
    void Run(GfxCommandTag<kGfxCommandSetUserBackfaceMode>, const bool enable) { device.SetUserBackfaceMode(enable); }
    void Run(GfxCommandTag<kGfxCommandSetForceCullMode>, const int32_t mode) { device.SetForceCullMode(mode); }
    void Run(GfxCommandTag<kGfxCommandSetInvertProjectionMatrix>, const bool invert)
    {
        device.SetInvertProjectionMatrix(invert);
    }
    void Run(GfxCommandTag<kGfxCommandBlendBarrier>) { device.BlendBarrier(); }
    // The result goes into the proxy and not back to the caller, who got the proxy earlier. A
    // SetBlendState behind this command in the stream finds backend filled in.
    void Run(GfxCommandTag<kGfxCommandCreateBlendState>, ThreadedBlendState* const proxy)
    {
        if (proxy != nullptr)
            proxy->backend = device.CreateBlendState(proxy->description);
    }
    void Run(GfxCommandTag<kGfxCommandCreateDepthState>, ThreadedDepthState* const proxy)
    {
        if (proxy != nullptr)
            proxy->backend = device.CreateDepthState(proxy->description);
    }
    void Run(GfxCommandTag<kGfxCommandCreateStencilState>, ThreadedStencilState* const proxy)
    {
        if (proxy != nullptr)
            proxy->backend = device.CreateStencilState(proxy->description);
    }
    void Run(GfxCommandTag<kGfxCommandCreateRasterState>, ThreadedRasterState* const proxy)
    {
        if (proxy != nullptr)
            proxy->backend = device.CreateRasterState(proxy->description);
    }
    void Run(GfxCommandTag<kGfxCommandSetBlendState>, const ThreadedBlendState* const proxy)
    {
        device.SetBlendState(BackendState(proxy));
    }
    void Run(GfxCommandTag<kGfxCommandSetDepthState>, const ThreadedDepthState* const proxy)
    {
        device.SetDepthState(BackendState(proxy));
    }
    void Run(GfxCommandTag<kGfxCommandSetStencilState>, const ThreadedStencilState* const proxy,
             const int32_t stencilRef)
    {
        device.SetStencilState(BackendState(proxy), stencilRef);
    }
    void Run(GfxCommandTag<kGfxCommandSetRasterState>, const ThreadedRasterState* const proxy)
    {
        device.SetRasterState(BackendState(proxy));
    }
    void Run(GfxCommandTag<kGfxCommandSetSRGBWrite>, const bool enable) { device.SetSRGBWrite(enable); }
    void Run(GfxCommandTag<kGfxCommandSetWorldMatrix>, const Matrix4x4f& matrix) { device.SetWorldMatrix(matrix); }
    void Run(GfxCommandTag<kGfxCommandSetViewMatrix>, const Matrix4x4f& matrix) { device.SetViewMatrix(matrix); }
    void Run(GfxCommandTag<kGfxCommandSetProjectionMatrix>, const Matrix4x4f& matrix)
    {
        device.SetProjectionMatrix(matrix);
    }
    void Run(GfxCommandTag<kGfxCommandSetLODFade>, const float fade) { device.SetLODFade(fade); }
    void Run(GfxCommandTag<kGfxCommandSetNegativeScaleWinding>, const bool negative)
    {
        device.SetNegativeScaleWinding(negative);
    }
    void Run(GfxCommandTag<kGfxCommandSetViewport>, const RectInt& rect) { device.SetViewport(rect); }
    void Run(GfxCommandTag<kGfxCommandSetScissorRect>, const RectInt& rect) { device.SetScissorRect(rect); }
    void Run(GfxCommandTag<kGfxCommandDisableScissor>) { device.DisableScissor(); }
    void Run(GfxCommandTag<kGfxCommandSetWireframe>, const bool wireframe) { device.SetWireframe(wireframe); }

    // --- Textures, properties and GPU programs

    void Run(GfxCommandTag<kGfxCommandSetTextures>, const ShaderType stage, const int32_t count)
    {
        // Clamped before the cast, because a count of -1 would otherwise become 4294967295 entries
        // to read.
        const uint32_t sent = static_cast<uint32_t>(std::max(count, 0));
        device.SetTextures(stage, static_cast<int>(sent), ReadArray<GfxTextureBinding>(stream, sent));
    }
    void Run(GfxCommandTag<kGfxCommandSetTextureParams>, const TextureID texture, const TextureDimension dimension,
             const TextureFilterMode filter, const TextureWrapMode wrap, const int32_t anisoLevel, const float mipBias,
             const bool hasMipMaps, const TextureColorSpace colorSpace, const TextureShadowSamplingMode shadowSampling)
    {
        device.SetTextureParams(texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace,
                                shadowSampling);
    }
    void Run(GfxCommandTag<kGfxCommandApplyPropertySheet>, const uint64_t size)
    {
        // Read before the hooks are checked. If the handler left first, the sheet's bytes would be
        // taken for the next command.
        const uint8_t* const bytes = ReadBytes(stream, static_cast<uint32_t>(size));
        const GfxPropertySheetHooks* const hooks = gPropertySheetHooks.load(std::memory_order_acquire);
        if (hooks == nullptr || hooks->deserialize == nullptr || bytes == nullptr)
            return;
        ShaderPropertySheet* const sheet = hooks->deserialize(bytes, static_cast<size_t>(size));
        if (sheet == nullptr)
            return;
        // The rebuilt sheet exists just for this call and is destroyed right after it, so the
        // device must not keep a pointer to it.
        device.ApplyPropertySheet(*sheet);
        if (hooks->destroy != nullptr)
            hooks->destroy(sheet);
    }
    void Run(GfxCommandTag<kGfxCommandApplySharedPropertySheet>, const ShaderPropertySheet* const sheet)
    {
        if (sheet == nullptr)
            return;
        device.ApplySharedPropertySheet(*sheet);
        // The release comes after the device has used the sheet, since it may drop the reference
        // that kept the sheet alive.
        const GfxPropertySheetHooks* const hooks = gPropertySheetHooks.load(std::memory_order_acquire);
        if (hooks != nullptr && hooks->release != nullptr)
            hooks->release(sheet);
    }
    void Run(GfxCommandTag<kGfxCommandCreateGpuProgram>, const GfxGpuProgramRequest& request)
    {
        // The caller's source need not end in a zero: the backend gets a copy that does.
        dynamic_array<char> source(MemoryLabel::GfxThread);
        const int32_t length = std::max(request.sourceLength, 0);
        if (request.source != nullptr)
            source.assign(request.source, request.source + length);
        source.push_back('\0');
        GpuProgram* program = nullptr;
        // Without an output record the backend is not asked at all, and the reply slot receives
        // null, the same value a caller starts from here.
        if (request.output != nullptr)
            program = device.CreateGpuProgram(static_cast<ShaderGpuProgramType>(request.type), source.data(),
                                              *request.output);
        if (request.reply != nullptr)
            *request.reply = program;
    }
    void Run(GfxCommandTag<kGfxCommandSetShadersThreadable>, const GfxShaderProgramsRecord& record)
    {
        const uint8_t* parameterBuffers[kShaderTypeCount] = {};
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            // No size and no bytes are sent for an empty stage, so nothing may be read for it.
            // With programs in stages 1 and 3 only, exactly two size-and-block pairs follow the
            // record.
            if (record.programs[stage] == nullptr)
                continue;
            const uint32_t size = ReadField<uint32_t>(stream);
            parameterBuffers[stage] = ReadBytes(stream, size);
        }
        device.SetShadersThreadable(record.programs, record.layouts, parameterBuffers);
    }
    void Run(GfxCommandTag<kGfxCommandDestroySubProgram>, ShaderSubProgram* const subProgram)
    {
        device.DestroySubProgram(subProgram);
    }
    void Run(GfxCommandTag<kGfxCommandRegisterConstantBuffer>, const int32_t propertyIndex, const int32_t size)
    {
        device.RegisterConstantBuffer(propertyIndex, size);
    }
    void Run(GfxCommandTag<kGfxCommandDestroyGpuProgram>, GpuProgram* const program)
    {
        device.DestroyGpuProgram(program);
    }

    // --- Geometry jobs and batching

    void Run(GfxCommandTag<kGfxCommandEndAllGeometryJobs>) { device.EndAllGeometryJobs(); }
    void Run(GfxCommandTag<kGfxCommandEndGeometryJob>, const uint32_t fence) { device.EndGeometryJob(fence); }
    void Run(GfxCommandTag<kGfxCommandScheduleGeometryJobs>, JobFunc* const jobFunction, const int32_t count)
    {
        const uint32_t sent = static_cast<uint32_t>(std::max(count, 0));
        device.ScheduleGeometryJobs(jobFunction, ReadArray<GeometryJobData>(stream, sent), static_cast<int>(sent));
    }
    void Run(GfxCommandTag<kGfxCommandScheduleDynamicVBOGeometryJobs>, JobFunc* const jobFunction, const int32_t count)
    {
        const uint32_t sent = static_cast<uint32_t>(std::max(count, 0));
        const DynamicVBOGeometryJobData* const jobs = ReadArray<DynamicVBOGeometryJobData>(stream, sent);
        const GfxPrimitiveType topology = ReadField<GfxPrimitiveType>(stream);
        // A local copy, because the device takes a pointer it may write through, and the bytes of
        // the stream should not change under it.
        DynamicVBOChunkHandle chunk = ReadField<DynamicVBOChunkHandle>(stream);
        device.ScheduleDynamicVBOGeometryJobs(jobFunction, jobs, static_cast<int>(sent), topology, &chunk);
    }
    void Run(GfxCommandTag<kGfxCommandBeginDynamicBatching>, const VertexChannelBindings& bindings,
             const uint32_t channelMask, const uint32_t stride, VertexDeclaration* const declaration,
             const uint64_t maxVertices, const uint64_t maxIndices, const GfxPrimitiveType topology)
    {
        // The command holds the client's declaration proxy, which means nothing to the backend, so
        // it is exchanged for the backend's own here.
        device.BeginDynamicBatching(bindings, channelMask, stride, GetBackendDeclaration(declaration),
                                    static_cast<uint32_t>(maxVertices), static_cast<uint32_t>(maxIndices), topology);
    }
    void Run(GfxCommandTag<kGfxCommandAddBatchingStats>, const int32_t triangles, const int32_t vertices,
             const int32_t draws)
    {
        device.AddBatchingStats(triangles, vertices, draws);
    }
    void Run(GfxCommandTag<kGfxCommandDynamicBatchMesh>, const Matrix4x4f& matrix, const VertexBufferData& vertexData,
             const uint32_t firstVertex, const uint32_t vertexCount, const uint16_t* const indices,
             const uint32_t indexCount, const int32_t transformFlags)
    {
        // The index pointer was sent as an address, so this reads the mesh's own memory. A release
        // of that data has to stand behind this command in the stream.
        device.DynamicBatchMesh(matrix, vertexData, firstVertex, vertexCount, indices, indexCount, transformFlags);
    }
    void Run(GfxCommandTag<kGfxCommandEndDynamicBatching>, const TransformType type)
    {
        device.EndDynamicBatching(type);
    }
    void Run(GfxCommandTag<kGfxCommandAddDrawCallStats>, const int32_t primitives, const int32_t vertices,
             const int32_t calls)
    {
        device.AddDrawCallStats(primitives, vertices, calls);
    }
    void Run(GfxCommandTag<kGfxCommandAddSetPassCall>) { device.AddSetPassCall(); }

    // The reference travelled with the command; the render thread drops it
    // itself, as the base device does.
    void Run(GfxCommandTag<kGfxCommandReleaseSharedMeshData>, ThreadSharedObject* const meshData)
    {
        // Naming the base class switches off virtual dispatch, so the base version runs even if
        // the backend's type overrides it.
        device.GfxDevice::ReleaseSharedMeshData(meshData);
    }
    void Run(GfxCommandTag<kGfxCommandReleaseSharedTextureData>, SharedTextureData* const textureData)
    {
        device.GfxDevice::ReleaseSharedTextureData(textureData);
    }
    void Run(GfxCommandTag<kGfxCommandReleaseAsyncCommandArg>, GfxDeviceAsyncCommand::Arg* const argument)
    {
        device.GfxDevice::ReleaseAsyncCommandArg(argument);
    }

    // --- GPU skinning

    void Run(GfxCommandTag<kGfxCommandCreateGPUSkinPoseBuffer>, ThreadedGPUSkinPoseBuffer* const proxy)
    {
        if (proxy != nullptr)
            proxy->backend = device.CreateGPUSkinPoseBuffer();
    }
    void Run(GfxCommandTag<kGfxCommandDeleteGPUSkinPoseBuffer>, ThreadedGPUSkinPoseBuffer* const proxy)
    {
        if (proxy == nullptr)
            return;
        if (proxy->backend != nullptr)
            device.DeleteGPUSkinPoseBuffer(proxy->backend);
        // The proxy is deleted here and not by the client, because commands ahead of this one may
        // still have carried its address. By now they have all run.
        DeleteWithLabel(proxy, MemoryLabel::GfxThread);
    }
    void Run(GfxCommandTag<kGfxCommandUpdateSkinPoseBuffer>, ThreadedGPUSkinPoseBuffer* const proxy,
             const int32_t boneCount)
    {
        const uint32_t bones = static_cast<uint32_t>(std::max(boneCount, 0));
        // The size is worked out in 64 bits from the clamped count, and the block is read even
        // when the proxy is null, which keeps the stream in step.
        const void* const data = ReadBufferData(uint64_t(sizeof(Matrix4x4f)) * bones, false);
        device.UpdateSkinPoseBuffer(proxy != nullptr ? proxy->backend : nullptr, static_cast<const Matrix4x4f*>(data),
                                    static_cast<int>(bones));
    }
    void Run(GfxCommandTag<kGfxCommandSkinOnGPU>, const GfxStreamSourceRecord& source, GfxBuffer* const skinData,
             ThreadedGPUSkinPoseBuffer* const poseBuffer, GfxBuffer* const destination, const int32_t vertexCount,
             const int32_t bonesPerVertex, const ChannelLayout& layout, const uint8_t lastThisFrame)
    {
        device.SkinOnGPU(static_cast<VertexBuffer*>(GetBackendBuffer(source.buffer)), GetBackendBuffer(skinData),
                         poseBuffer != nullptr ? poseBuffer->backend : nullptr,
                         static_cast<VertexBuffer*>(GetBackendBuffer(destination)), vertexCount, bonesPerVertex, layout,
                         lastThisFrame != 0);
    }

    // --- Render targets and surfaces

    template <class Format, class Create>
    void CreateSurfacePlatform(RenderSurfaceBase* const record, const Format format, const Create create)
    {
        // The backend's record comes from an earlier AllocRenderSurface command. If there is none,
        // nothing can be created and the command does nothing.
        RenderSurfaceBase* const backend = GetBackendSurface(record);
        if (backend == nullptr)
            return;
        // Copies the shared base part only. The size of the base type is used on purpose for both
        // sides: the client's record also holds its pointer to the backend's record, and that must
        // not be written over the backend's own fields.
        std::memcpy(static_cast<void*>(backend), static_cast<const void*>(record), sizeof(RenderSurfaceBase));
        // The member pointer names the base class, but a call through it is still virtual, so the
        // backend's override runs.
        if (!(device.*create)(backend, format))
        {
            // The client has no reply to read, so the failure is marked in its record; the
            // backend's record gets the same mark so that the two agree.
            record->flags |= kSurfaceCreateFailed;
            backend->flags |= kSurfaceCreateFailed;
        }
    }
    void Run(GfxCommandTag<kGfxCommandCreateColorSurfacePlatform>, RenderSurfaceBase* const record,
             const RenderTextureFormat format)
    {
        CreateSurfacePlatform(record, format, &GfxDevice::CreateColorSurfacePlatform);
    }
    void Run(GfxCommandTag<kGfxCommandCreateDepthSurfacePlatform>, RenderSurfaceBase* const record,
             const DepthBufferFormat format)
    {
        CreateSurfacePlatform(record, format, &GfxDevice::CreateDepthSurfacePlatform);
    }
    void Run(GfxCommandTag<kGfxCommandDestroyRenderSurfacePlatform>, RenderSurfaceBase* const record)
    {
        device.DestroyRenderSurfacePlatform(GetBackendSurface(record));
    }
    void Run(GfxCommandTag<kGfxCommandDiscardContents>, RenderSurfaceBase* const record)
    {
        // The device takes the handle by reference and may change it. A named local is needed for
        // that, and the change ends with the local; the client's handle is not touched.
        RenderSurfaceHandle handle = BackendHandle(record);
        device.DiscardContents(handle);
    }
    void Run(GfxCommandTag<kGfxCommandSetRenderTargets>, const RenderTargetSetup& sent)
    {
        // The sent setup is constant and names the client's records, so a copy is made whose
        // handles can be replaced one by one.
        RenderTargetSetup setup = sent;
        const int colorCount = std::clamp(setup.colorCount, 0, RenderTargetSetup::kMaxColorSurfaces);
        for (int i = 0; i < colorCount; ++i)
        {
            RenderSurfaceBase* const backend = GetBackendSurface(setup.color[i].object);
            // A colour slot without a backend record means the back buffer. With two colours of
            // which the second has none, slot 0 gets its own surface and slot 1 the device's back
            // buffer. The depth slot follows the same rule.
            setup.color[i] = backend != nullptr ? RenderSurfaceHandle(backend) : device.GetBackBufferColorSurface();
        }
        RenderSurfaceBase* const depth = GetBackendSurface(setup.depth.object);
        setup.depth = depth != nullptr ? RenderSurfaceHandle(depth) : device.GetBackBufferDepthSurface();
        device.SetRenderTargets(setup);
    }
    void Run(GfxCommandTag<kGfxCommandResolveColorSurface>, RenderSurfaceBase* const source,
             RenderSurfaceBase* const destination)
    {
        device.ResolveColorSurface(BackendHandle(source), BackendHandle(destination));
    }
    void Run(GfxCommandTag<kGfxCommandResolveDepthIntoTexture>, RenderSurfaceBase* const color,
             RenderSurfaceBase* const depth)
    {
        device.ResolveDepthIntoTexture(BackendHandle(color), BackendHandle(depth));
    }
    void Run(GfxCommandTag<kGfxCommandEndRenderingToSurface>, RenderSurfaceBase* const record, const int32_t value,
             const int32_t mask)
    {
        device.EndRenderingToSurface(BackendHandle(record), value, mask);
    }
    void Run(GfxCommandTag<kGfxCommandAllocRenderSurface>, ThreadedRenderSurface* const record, const bool color)
    {
        if (record != nullptr)
            record->backend = device.AllocRenderSurface(color);
    }
    void Run(GfxCommandTag<kGfxCommandCopyRenderSurfaceDesc>, RenderSurfaceBase* const destination,
             RenderSurfaceBase* const source)
    {
        device.CopyRenderSurfaceDesc(GetBackendSurface(destination), GetBackendSurface(source));
    }
    void Run(GfxCommandTag<kGfxCommandDeallocRenderSurface>, RenderSurfaceBase* const record)
    {
        if (record == nullptr)
            return;
        // The backend's surface goes first, because the client's record is the only way to it and
        // is deleted on the next line.
        device.DeallocRenderSurface(GetBackendSurface(record));
        DeleteWithLabel(static_cast<ThreadedRenderSurface*>(record), MemoryLabel::GfxThread);
    }
    void Run(GfxCommandTag<kGfxCommandSetBackBufferColorDepthSurface>, RenderSurfaceBase* const color,
             RenderSurfaceBase* const depth)
    {
        device.SetBackBufferColorDepthSurface(GetBackendSurface(color), GetBackendSurface(depth));
    }
    void Run(GfxCommandTag<kGfxCommandGrabIntoRenderTexture>, RenderSurfaceBase* const color,
             RenderSurfaceBase* const depth, const int32_t x, const int32_t y, const int32_t width,
             const int32_t height)
    {
        device.GrabIntoRenderTexture(BackendHandle(color), BackendHandle(depth), x, y, width, height);
    }

    // --- Texture data

    void Run(GfxCommandTag<kGfxCommandRegisterNativeTexture>, const TextureID texture, void* const nativeTexture,
             const TextureDimension dimension)
    {
        device.RegisterNativeTexture(texture, nativeTexture, dimension);
    }
    void Run(GfxCommandTag<kGfxCommandUnregisterNativeTexture>, const TextureID texture)
    {
        device.UnregisterNativeTexture(texture);
    }
    void Run(GfxCommandTag<kGfxCommandUploadTexture2D>, const TextureID texture, const TextureDimension dimension,
             const uint32_t dataSize, const int32_t width, const int32_t height, const TextureFormat format,
             const int32_t mipCount, const uint32_t uploadFlags, const TextureColorSpace colorSpace,
             const int32_t encoding)
    {
        // Bit 0 of the upload flags says that only an address was sent. The writer must decide by
        // the same bit, or one side would expect a pointer where the other has put pixels.
        const uint8_t* const data = ReadBufferData(dataSize, (uploadFlags & 1u) != 0);
        device.UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags,
                               colorSpace, encoding);
        // Otherwise the temporary block would keep the size of the largest upload until the worker
        // goes. It can be freed only now, since data may point into it.
        worker.FreeTemporaryBlock();
    }
    void Run(GfxCommandTag<kGfxCommandUploadTextureSubData2D>, const TextureID texture, const uint32_t dataSize,
             const int32_t mipLevel, const int32_t x, const int32_t y, const int32_t width, const int32_t height,
             const TextureFormat format, const TextureColorSpace colorSpace)
    {
        // This command has no by-address form, so the last argument is fixed and the pixels come
        // through the stream whatever their size.
        const uint8_t* const data = ReadBufferData(dataSize, false);
        device.UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
        worker.FreeTemporaryBlock();
    }
    void Run(GfxCommandTag<kGfxCommandUploadTextureCube>, const TextureID texture, const uint32_t dataSize,
             const uint32_t faceDataSize, const int32_t size, const TextureFormat format, const int32_t mipCount,
             const uint32_t uploadFlags, const TextureColorSpace colorSpace)
    {
        const uint8_t* const data = ReadBufferData(dataSize, (uploadFlags & 1u) != 0);
        device.UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                                 colorSpace);
        worker.FreeTemporaryBlock();
    }
    void Run(GfxCommandTag<kGfxCommandUploadTexture3D>, const TextureID texture, const uint32_t dataSize,
             const int32_t width, const int32_t height, const int32_t depth, const TextureFormat format,
             const int32_t mipCount, const uint32_t uploadFlags)
    {
        const uint8_t* const data = ReadBufferData(dataSize, (uploadFlags & 1u) != 0);
        device.UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
        worker.FreeTemporaryBlock();
    }
    void Run(GfxCommandTag<kGfxCommandDeleteTexture>, const TextureID texture) { device.DeleteTexture(texture); }
    void Run(GfxCommandTag<kGfxCommandCreateSparseTexture>, const TextureID texture, const int32_t width,
             const int32_t height, const TextureFormat format, const int32_t mipCount,
             const TextureColorSpace colorSpace, SparseTextureInfo* const reply)
    {
        const SparseTextureInfo info = device.CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
        if (reply != nullptr)
            *reply = info;
    }
    void Run(GfxCommandTag<kGfxCommandUploadSparseTextureTile>, const TextureID texture, const int32_t tileX,
             const int32_t tileY, const int32_t mip, const uint32_t dataSize, const int32_t rowPitch)
    {
        // An empty tile has no block behind the command, so nothing is read, and the device gets a
        // null pointer with size 0.
        const uint8_t* const data = dataSize != 0 ? ReadBufferData(dataSize, false) : nullptr;
        device.UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowPitch);
        worker.FreeTemporaryBlock();
    }
    void Run(GfxCommandTag<kGfxCommandSetTextureName>, const TextureID texture)
    {
        // The length is not one of the fixed fields here, unlike in the other naming commands, so
        // it is read by hand ahead of the text.
        const uint32_t length = ReadField<uint32_t>(stream);
        device.SetTextureName(texture, ReadName(stream, length));
    }

    // --- Frames, presentation, ownership and CPU fences

    void Run(GfxCommandTag<kGfxCommandBeginFrame>) { device.BeginFrame(); }
    void Run(GfxCommandTag<kGfxCommandEndFrame>) { device.EndFrame(); }
    void Run(GfxCommandTag<kGfxCommandPresentFrame>, const GfxPresentHeader& header)
    {
        if (header.hasParameters != 0)
        {
            // The parameters follow only when the header says so; reading them regardless would
            // swallow the next command.
            const GfxPresentParamsRecord parameters = ReadField<GfxPresentParamsRecord>(stream);
            // The record is handed over as the device's own parameter type without conversion, so
            // the two layouts must be kept identical.
            device.PresentFrameWithParams(reinterpret_cast<const GfxPresentParams*>(&parameters));
        }
        else
        {
            device.PresentFrame();
        }
        // Signalled after the present call has returned, and only when the client asked.
        // Signalling each time would leave spare signals that let a later wait pass too soon.
        if (header.signal != 0)
            worker.m_PresentDone.Signal();
    }
    void Run(GfxCommandTag<kGfxCommandSetDynamicVBOFrameIndex>, const int32_t frameIndex)
    {
        device.SetDynamicVBOFrameIndex(static_cast<uint16_t>(frameIndex));
    }
    void Run(GfxCommandTag<kGfxCommandHandleInvalidState>, bool* const reply)
    {
        const bool recovered = device.HandleInvalidState();
        if (reply != nullptr)
            *reply = recovered;
    }
    void Run(GfxCommandTag<kGfxCommandFinishRendering>) { device.FinishRendering(); }
    void Run(GfxCommandTag<kGfxCommandInsertCPUFence>)
    {
        // The count is raised before the signal, so a waiter that wakes and reads the count again
        // already sees this fence.
        worker.m_CPUFenceCount.fetch_add(1, std::memory_order_acq_rel);
        worker.m_CPUFenceDone.Signal();
    }
    // The loop in Run looks at this flag after the handler has returned, so the current command
    // finishes and whatever stands behind it in the stream is not run.
    void Run(GfxCommandTag<kGfxCommandQuit>) { worker.m_Quit = true; }
    void Run(GfxCommandTag<kGfxCommandAcquireThreadOwnership>)
    {
        // The same order as in ThreadEntry: the device is taken over first, then the global
        // backend device is claimed for this thread.
        device.AcquireThreadOwnership();
        ClaimBackendGfxDevice();
    }
    void Run(GfxCommandTag<kGfxCommandReleaseThreadOwnership>) { device.ReleaseThreadOwnership(); }

    // --- Immediate mode

    void Run(GfxCommandTag<kGfxCommandImmediateVertex>, const float x, const float y, const float z)
    {
        device.ImmediateVertex(x, y, z);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateNormal>, const float x, const float y, const float z)
    {
        device.ImmediateNormal(x, y, z);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateColor>, const float r, const float g, const float b, const float a)
    {
        device.ImmediateColor(r, g, b, a);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateTexCoordAll>, const float x, const float y, const float z)
    {
        device.ImmediateTexCoordAll(x, y, z);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateTexCoord>, const int32_t unit, const float x, const float y,
             const float z)
    {
        device.ImmediateTexCoord(unit, x, y, z);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateBegin>, const GfxPrimitiveType type, const bool hasBindings)
    {
        // The bindings are in the stream only when the flag is set, so this path must return
        // without reading them.
        if (!hasBindings)
        {
            device.ImmediateBegin(type, nullptr);
            return;
        }
        const VertexChannelBindings bindings = ReadField<VertexChannelBindings>(stream);
        device.ImmediateBegin(type, &bindings);
    }
    void Run(GfxCommandTag<kGfxCommandImmediateEnd>) { device.ImmediateEnd(); }

    // --- Read-backs and synchronous queries

    void Run(GfxCommandTag<kGfxCommandCaptureScreenshot>, const int32_t left, const int32_t bottom, const int32_t width,
             const int32_t height, uint8_t* const pixels, bool* const reply)
    {
        const bool captured = device.CaptureScreenshot(left, bottom, width, height, pixels);
        if (reply != nullptr)
            *reply = captured;
    }
    void Run(GfxCommandTag<kGfxCommandReadbackImage>, ImageView* const image, const int32_t left, const int32_t bottom,
             const int32_t width, const int32_t height, const int32_t destinationX, const int32_t destinationY,
             bool* const reply)
    {
        // The null test stands first, so without an image the device is not called and the reply
        // is false.
        const bool read =
            image != nullptr && device.ReadbackImage(*image, left, bottom, width, height, destinationX, destinationY);
        if (reply != nullptr)
            *reply = read;
    }
    void Run(GfxCommandTag<kGfxCommandSetActiveContext>, void* const context) { device.SetActiveContext(context); }
    void Run(GfxCommandTag<kGfxCommandSyncAsyncTextureUpload>, void* const unused, const GfxAsyncUploadTicket& ticket,
             const int32_t bufferSizeMB)
    {
        // The device's result is dropped here, as the command carries no slot for a reply.
        device.SyncAsyncTextureUpload(unused, ticket.request, ticket.ticket, bufferSizeMB);
    }

    // --- Statistics

    void Run(GfxCommandTag<kGfxCommandResetFrameStats>) { device.ResetFrameStats(); }
    void Run(GfxCommandTag<kGfxCommandBeginFrameStats>)
    {
        device.BeginFrameStats();
        // Remembers the running total of reader wait time, so that EndFrameStats can tell how much
        // of it belongs to this frame.
        worker.m_ReaderWaitAtFrameStart = stream.GetReaderWaitTime();
    }
    // Time spent waiting for commands is not render time.
    void Run(GfxCommandTag<kGfxCommandEndFrameStats>)
    {
        device.EndFrameStats();
        // With a total of 2.50 when the frame began and 2.75 now, 0.25 is taken off the frame
        // time. It has to follow the device's EndFrameStats, which closes the frame's figures
        // first.
        const double waited = stream.GetReaderWaitTime() - worker.m_ReaderWaitAtFrameStart;
        device.GetFrameStats().frameTime -= static_cast<float>(waited);
    }
    void Run(GfxCommandTag<kGfxCommandSaveStats>) { device.SaveStats(); }
    void Run(GfxCommandTag<kGfxCommandRestoreStats>) { device.RestoreStats(); }
    void Run(GfxCommandTag<kGfxCommandSynchronizeStats>)
    {
        // GetLastFrameStats copies the same record from another thread under this mutex. Without
        // it that reader could get half of one frame and half of the next.
        AutoLock lock(worker.m_StatsMutex);
        worker.m_LastFrameStats = device.GetFrameStats();
    }
    void Run(GfxCommandTag<kGfxCommandSetGlobalDepthBias>, const float bias, const float slopeBias)
    {
        device.SetGlobalDepthBias(bias, slopeBias);
    }
    // The last field is not used, but it is part of the command's fixed fields. It needs a
    // parameter, since RunHandler passes the whole tuple.
    void Run(GfxCommandTag<kGfxCommandSetRenderSurfaceName>, RenderSurfaceBase* const record, const uint32_t length,
             uint32_t)
    {
        device.SetRenderSurfaceName(BackendHandle(record), ReadName(stream, length));
    }
    void Run(GfxCommandTag<kGfxCommandSetBufferName>, GfxBuffer* const buffer, const uint32_t length, uint32_t)
    {
        device.SetBufferName(GetBackendBuffer(buffer), ReadName(stream, length));
    }
    void Run(GfxCommandTag<kGfxCommandSetGpuProgramName>, GpuProgram* const program, const uint32_t length, uint32_t)
    {
        device.SetGpuProgramName(program, ReadName(stream, length));
    }

    // --- Buffers, vertex declarations and draws

    void Run(GfxCommandTag<kGfxCommandCreateIndexBuffer>, GfxBuffer* const proxy)
    {
        if (ThreadedBuffer* const buffer = GetThreadedBuffer(proxy))
            buffer->backend = device.CreateIndexBuffer();
    }
    void Run(GfxCommandTag<kGfxCommandCreateVertexBuffer>, GfxBuffer* const proxy)
    {
        if (ThreadedBuffer* const buffer = GetThreadedBuffer(proxy))
            buffer->backend = device.CreateVertexBuffer();
    }
    void Run(GfxCommandTag<kGfxCommandDeleteBuffer>, GfxBuffer* const proxy)
    {
        if (proxy == nullptr)
            return;
        // The device's buffer is deleted before the proxy that leads to it. Nothing behind this
        // command may name the proxy.
        device.DeleteBuffer(GetBackendBuffer(proxy));
        DeleteWithLabel(proxy, MemoryLabel::GfxThread);
    }
    void Run(GfxCommandTag<kGfxCommandUpdateBuffer>, GfxBuffer* const proxy, const GfxBufferMode mode,
             const GfxBufferLabel label, const uint64_t size, const uint32_t flags, const uint32_t hasData)
    {
        // Without data no block follows, and the device gets a null pointer together with the
        // wanted size. With data, bit 0 of the flags chooses between an address and bytes in the
        // stream.
        const uint8_t* const data = hasData != 0 ? ReadBufferData(size, (flags & 1u) != 0) : nullptr;
        ThreadedBuffer* const buffer = GetThreadedBuffer(proxy);
        device.UpdateBuffer(buffer != nullptr ? buffer->backend : nullptr, mode, label, static_cast<size_t>(size), data,
                            flags);
        // Kept on the render thread's side and changed in stream order, so the range check of a
        // later EndBufferWrite uses the size the backend has at that point, not one the client has
        // set since.
        if (buffer != nullptr)
            buffer->backendSize = static_cast<size_t>(size);
    }
    void Run(GfxCommandTag<kGfxCommandEndBufferWrite>, GfxBuffer* const proxy, const uint64_t offset,
             const uint64_t size)
    {
        // The block is read first so that the stream stays in step when the write is refused.
        const uint8_t* const data = ReadBufferData(size, false);
        ThreadedBuffer* const buffer = GetThreadedBuffer(proxy);
        const uint64_t bufferSize = buffer != nullptr ? buffer->backendSize : 0;
        // Testing the sum alone is not enough, since it can wrap. For a buffer of 100 bytes, an
        // offset 10 below 2 to the power 64 with size 20 adds up to 10 and would pass; the test of
        // the offset by itself refuses it.
        ErrorAndReturnIf(buffer == nullptr || offset > bufferSize || size > bufferSize || offset + size > bufferSize,
                         "Illegal offset/size in BeginBufferWrite()");
        void* const destination =
            device.BeginBufferWrite(buffer->backend, static_cast<size_t>(offset), static_cast<size_t>(size));
        // The device may refuse to map the buffer. Then there is nothing to end, so EndBufferWrite
        // is skipped as well.
        if (destination == nullptr)
            return;
        if (size != 0 && data != nullptr)
            std::memcpy(destination, data, static_cast<size_t>(size));
        device.EndBufferWrite(buffer->backend, static_cast<size_t>(size));
    }
    void Run(GfxCommandTag<kGfxCommandGetVertexDeclaration>, ThreadedVertexDeclaration* const proxy,
             const ChannelLayout& layout)
    {
        if (proxy != nullptr)
            proxy->backend = device.GetVertexDeclaration(layout);
    }
    void Run(GfxCommandTag<kGfxCommandDrawBuffers>, GfxBuffer* const indexBuffer, const int32_t streamCount,
             const int32_t rangeCount, VertexDeclaration* const declaration, const VertexChannelBindings& bindings)
    {
        const uint32_t streams = static_cast<uint32_t>(std::max(streamCount, 0));
        const uint32_t ranges = static_cast<uint32_t>(std::max(rangeCount, 0));
        // The stream records come before the draw ranges; the two reads must keep that order, as
        // nothing in the bytes tells the arrays apart.
        const GfxStreamSourceRecord* const records = ReadArray<GfxStreamSourceRecord>(stream, streams);
        const DrawBuffersRange* const drawRanges = ReadArray<DrawBuffersRange>(stream, ranges);
        dynamic_array<VertexStreamSource>& sources = worker.m_StreamSources;
        // The array lives in the worker so that its memory can be used again by the next draw.
        // Each entry is filled below, so leaving it uninitialised does no harm.
        sources.resize_uninitialized(streams);
        for (uint32_t i = 0; i < streams; ++i)
            sources[i] = VertexStreamSource{GetBackendBuffer(records[i].buffer), records[i].stride};
        device.DrawBuffers(GetBackendBuffer(indexBuffer), sources.data(), static_cast<int>(streams), drawRanges,
                           static_cast<int>(ranges), GetBackendDeclaration(declaration), bindings);
    }

    // --- Commands of the stream itself

    // The data always streams: with a valid device state straight into a
    // chunk of the backend's dynamic VBO, else it is read and dropped.
    void Run(GfxCommandTag<kGfxCommandDynamicVBOChunk>, const GfxDynamicVBOChunkRecord& record)
    {
        DynamicVBO* const vbo = device.IsValidState() ? device.GetDynamicVBO() : nullptr;
        DynamicVBOChunkHandle chunk = record.chunk;
        const bool granted = vbo != nullptr && vbo->GetChunk(record.stride, record.vertexCount, record.indexCount,
                                                             record.renderMode, chunk);
        // A null target makes the stream skip the same number of bytes. With stride 32 and 100
        // vertices, 3200 bytes pass either way.
        stream.ReadStreamingData(granted ? chunk.vertexData : nullptr, record.stride * record.vertexCount, 4,
                                 kStreamingChunkSize);
        // Indices take two bytes each, so 150 of them are 300 bytes. A chunk without indices has
        // no second block in the stream.
        if (record.indexCount != 0)
            stream.ReadStreamingData(granted ? chunk.indexData : nullptr, 2 * record.indexCount, 4,
                                     kStreamingChunkSize);
        if (!granted)
            return;
        // Hands back the chunk with the counts that were really written; that has to happen before
        // a draw command uses it.
        vbo->ReleaseChunk(chunk, record.vertexCount, record.indexCount);
        // Draws name the chunk by the client's handle.
        worker.m_ClientChunk = record.chunk;
        worker.m_BackendChunk = chunk;
    }
    void Run(GfxCommandTag<kGfxCommandDynamicVBODrawChunk>, const GfxDynamicVBODrawRecord& record)
    {
        const ChunkDrawRange* const ranges = ReadArray<ChunkDrawRange>(stream, record.rangeCount);
        DynamicVBO* const vbo = device.IsValidState() ? device.GetDynamicVBO() : nullptr;
        // Both the number and the frame stamp must match, so a chunk number that comes round again
        // in another frame is not mistaken for the last filled one. When they differ, the handle
        // from the command goes to the backend unchanged.
        const bool lastFilled = record.chunk.chunkID == worker.m_ClientChunk.chunkID &&
                                record.chunk.frameStamp == worker.m_ClientChunk.frameStamp;
        if (vbo != nullptr)
            vbo->DrawChunk(lastFilled ? worker.m_BackendChunk : record.chunk, record.bindings, record.channelMask,
                           GetBackendDeclaration(record.declaration), ranges, static_cast<int>(record.rangeCount));
    }
    // The values are patched into the list's bytes, then the list replays.
    void Run(GfxCommandTag<kGfxCommandCallDisplayList>, ThreadedDisplayList* const list, const uint32_t valuesSize)
    {
        // Taken out of the stream even when the list is null, so that the next command is found
        // where it should be.
        const uint8_t* const values = ReadBytes(stream, valuesSize);
        if (list == nullptr)
            return;
        if (values != nullptr && valuesSize != 0)
            list->ApplyPatchValues(values);
        // A call inside a replayed list: the outer list owns the reference
        // the call was written with.
        if (worker.IsReplayStream(stream))
            list->Retain();
        // Takes over one reference, which it drops when the replay ends or when the call is
        // refused. The list does not run inside this handler: its first command is read by the
        // worker's next turn.
        worker.PushDisplayList(list);
    }
    // This command closes a list's bytes. It is what brings the reader back to the outer stream,
    // so a list must end with it or reading would run past the end.
    void Run(GfxCommandTag<kGfxCommandEndDisplayList>) { worker.PopDisplayList(); }
    void Run(GfxCommandTag<kGfxCommandSwitchToSecondaryStream>, StreamBuffer* const secondary)
    {
        // Takes effect with the next command, because the loop looks up the current stream each
        // time. The rest of this handler still works on the stream the command came from.
        if (secondary != nullptr)
            worker.m_CurrentStream = secondary;
    }
    void Run(GfxCommandTag<kGfxCommandEndSecondaryStream>, void* const identity)
    {
        // The lists serve the hand-over between threads. When the commands run on the main thread
        // itself, they are left as they are.
        if (!Thread::CurrentThreadIsMainThread())
        {
            SecondaryStreamLists& lists = GetSecondaryStreamLists();
            AutoLock lock(lists.mutex);
            RemoveIdentity(lists.pending, identity);
            // Added even if the identity was not found among the pending ones, so
            // TakeFinishedGfxSecondaryStream can report it in that case too.
            lists.finished.push_back(identity);
        }
        // Goes back to the main stream and not to whichever stream was current before, so a
        // secondary stream should be entered from the main one.
        worker.m_CurrentStream = worker.m_MainStream;
    }

    // --- Plug-ins, stereo and displays

    void Run(GfxCommandTag<kGfxCommandIssuePluginEvent>, const int32_t eventID) { device.IssuePluginEvent(eventID); }
    void Run(GfxCommandTag<kGfxCommandIssuePluginEventAndData>, const GfxPluginEventCallback callback,
             const int32_t eventData)
    {
        device.IssuePluginEventAndData(callback, eventData);
    }
    void Run(GfxCommandTag<kGfxCommandSetStereoTarget>, const int32_t eye) { device.SetStereoTarget(eye); }
    void Run(GfxCommandTag<kGfxCommandStereoHookA>, const int32_t value) { device.StereoHookA(value); }
    void Run(GfxCommandTag<kGfxCommandStereoHookB>, const int32_t value) { device.StereoHookB(value); }
    void Run(GfxCommandTag<kGfxCommandStereoHookC>, const int32_t value) { device.StereoHookC(value); }
    void Run(GfxCommandTag<kGfxCommandSetDisplayTarget>, const int32_t display) { device.SetDisplayTarget(display); }
    void Run(GfxCommandTag<kGfxCommandProcessAsyncTextureUploads>, const int32_t timeSlice, const int32_t bufferSizeMB)
    {
        device.ProcessAsyncTextureUploads(timeSlice, bufferSizeMB);
    }

    // --- Compute

    void Run(GfxCommandTag<kGfxCommandSetComputeBufferData>, const ComputeBufferID buffer, const uint64_t size)
    {
        const uint8_t* const data = ReadStreamedData(size);
        device.SetComputeBufferData(buffer, data, static_cast<size_t>(size));
    }
    void Run(GfxCommandTag<kGfxCommandGetComputeBufferData>, const ComputeBufferID buffer, const uint64_t size,
             void* const destination)
    {
        // The device writes straight into the caller's memory, which must therefore stay valid
        // until the command is done.
        device.GetComputeBufferData(buffer, destination, static_cast<size_t>(size));
    }
    void Run(GfxCommandTag<kGfxCommandCopyComputeBufferCount>, const ComputeBufferID source,
             const ComputeBufferID destination, const uint32_t offset)
    {
        device.CopyComputeBufferCount(source, destination, offset);
    }
    void Run(GfxCommandTag<kGfxCommandSetRandomWriteTargetTexture>, const int32_t index, const TextureID texture)
    {
        device.SetRandomWriteTargetTexture(index, texture);
    }
    void Run(GfxCommandTag<kGfxCommandSetRandomWriteTargetBuffer>, const int32_t index, const ComputeBufferID buffer)
    {
        device.SetRandomWriteTargetBuffer(index, buffer);
    }
    void Run(GfxCommandTag<kGfxCommandClearRandomWriteTargets>) { device.ClearRandomWriteTargets(); }
    void Run(GfxCommandTag<kGfxCommandCreateComputeProgram>, ComputeProgramBox* const box, const uint64_t size)
    {
        // The code is read first whether or not there is a box, so the stream moves on by the full
        // size.
        const uint8_t* const code = ReadStreamedData(size);
        const ComputeProgramHandle program = device.CreateComputeProgram(code, static_cast<size_t>(size));
        if (box != nullptr)
            box->handle = program;
    }
    void Run(GfxCommandTag<kGfxCommandDestroyComputeProgram>, ComputeProgramBox* const box)
    {
        if (box == nullptr)
            return;
        // The handle in the box is passed on while the box still exists; the box is deleted
        // afterwards.
        device.DestroyComputeProgram(box->handle);
        DeleteWithLabel(box, MemoryLabel::GfxThread);
    }
    void Run(GfxCommandTag<kGfxCommandResolveComputeProgramResources>, ComputeProgramBox* const box,
             ComputeShaderKernel* const kernel, ComputeConstantBufferList* const constantBuffers,
             ComputeShaderResources* const resources, const bool preResolved)
    {
        // The device fills the caller's own objects through these references, so the call is
        // skipped unless all three are there.
        if (kernel != nullptr && constantBuffers != nullptr && resources != nullptr)
            device.ResolveComputeProgramResources(BoxHandle(box), *kernel, *constantBuffers, *resources, preResolved);
    }
    void Run(GfxCommandTag<kGfxCommandCreateComputeConstantBuffers>, const int32_t count)
    {
        // The local arrays hold 16 entries, hence the clamp. The writer must not send more than
        // that in one command: the surplus would stay in the stream and be read as the next
        // command.
        const uint32_t sent = static_cast<uint32_t>(std::clamp(count, 0, kMaxConstantBuffers));
        ConstantBufferBox* const* const boxes = ReadArray<ConstantBufferBox*>(stream, sent);
        uint32_t sizes[kMaxConstantBuffers] = {};
        ConstantBufferHandle handles[kMaxConstantBuffers];
        for (uint32_t i = 0; i < sent; ++i)
            sizes[i] = boxes[i] != nullptr ? static_cast<uint32_t>(boxes[i]->size) : 0;
        device.CreateComputeConstantBuffers(static_cast<int>(sent), sizes, handles);
        for (uint32_t i = 0; i < sent; ++i)
        {
            if (boxes[i] != nullptr)
                boxes[i]->handle = handles[i];
        }
    }
    void Run(GfxCommandTag<kGfxCommandDestroyComputeConstantBuffers>, const int32_t count)
    {
        const uint32_t sent = static_cast<uint32_t>(std::clamp(count, 0, kMaxConstantBuffers));
        ConstantBufferBox* const* const boxes = ReadArray<ConstantBufferBox*>(stream, sent);
        ConstantBufferHandle handles[kMaxConstantBuffers];
        for (uint32_t i = 0; i < sent; ++i)
        {
            if (boxes[i] == nullptr)
                continue;
            // Copied out before the box is deleted, because the device needs the handles after the
            // loop. A null box leaves a default handle in its slot, so the positions still match.
            handles[i] = boxes[i]->handle;
            DeleteWithLabel(boxes[i], MemoryLabel::GfxThread);
        }
        device.DestroyComputeConstantBuffers(static_cast<int>(sent), handles);
    }
    void Run(GfxCommandTag<kGfxCommandCreateComputeBuffer>, const ComputeBufferID buffer, const uint64_t count,
             const uint64_t stride, const uint32_t flags)
    {
        device.CreateComputeBuffer(buffer, static_cast<size_t>(count), static_cast<size_t>(stride), flags);
    }
    void Run(GfxCommandTag<kGfxCommandDestroyComputeBuffer>, const ComputeBufferID buffer)
    {
        device.DestroyComputeBuffer(buffer);
    }
    void Run(GfxCommandTag<kGfxCommandResetComputeProgram>, ComputeProgramBox* const box)
    {
        // The device takes the handle by reference, so a null box needs a real variable to point
        // at. With a box, the reset reaches the handle stored in it.
        ComputeProgramHandle none;
        device.ResetComputeProgram(box != nullptr ? box->handle : none);
    }
    void Run(GfxCommandTag<kGfxCommandUpdateComputeConstantBuffers>, const int32_t count, const uint32_t dirtyMask)
    {
        const uint32_t sent = static_cast<uint32_t>(std::clamp(count, 0, kMaxConstantBuffers));
        // Copied out before the streamed data, which gives the ring space back.
        const GfxConstantBufferEntry* const entries = ReadArray<GfxConstantBufferEntry>(stream, sent);
        ConstantBufferHandle handles[kMaxConstantBuffers];
        uint32_t sizes[kMaxConstantBuffers] = {};
        uint32_t offsets[kMaxConstantBuffers] = {};
        int32_t bindings[kMaxConstantBuffers] = {};
        for (uint32_t i = 0; i < sent; ++i)
        {
            if (entries[i].box != nullptr)
                handles[i] = entries[i].box->handle;
            sizes[i] = static_cast<uint32_t>(entries[i].size);
            offsets[i] = static_cast<uint32_t>(entries[i].offset);
            bindings[i] = entries[i].binding;
        }
        // The data size stands behind the entries and not among the fixed fields, so it can be
        // read only once the entries have been taken.
        const uint64_t dataSize = ReadField<uint64_t>(stream);
        const uint8_t* const data = ReadStreamedData(dataSize);
        device.UpdateComputeConstantBuffers(static_cast<int>(sent), handles, dirtyMask, static_cast<size_t>(dataSize),
                                            data, sizes, offsets, bindings);
    }
    void Run(GfxCommandTag<kGfxCommandUpdateComputeResources>, const uint32_t textureCount)
    {
        const GfxComputeTextureEntry* const textures = ReadArray<GfxComputeTextureEntry>(stream, textureCount);
        const uint32_t readCount = ReadField<uint32_t>(stream);
        const GfxComputeReadBufferEntry* const reads = ReadArray<GfxComputeReadBufferEntry>(stream, readCount);
        const uint32_t writtenCount = ReadField<uint32_t>(stream);
        const GfxComputeWrittenEntry* const written = ReadArray<GfxComputeWrittenEntry>(stream, writtenCount);

        // The operation takes each group as parallel arrays.
        dynamic_array<int32_t>& words = worker.m_ComputeWords;
        // Four words for each texture, three for each read buffer and four for each written
        // resource: with 2, 1 and 1 that is 8 + 3 + 4 = 15. The array gets its full size before
        // pointers into it are handed out, since growing it later could move them.
        words.resize_uninitialized(size_t(4) * textureCount + size_t(3) * readCount + size_t(4) * writtenCount);
        int32_t* next = words.data();
        // Cuts the next slice off the array without a bounds check, so the slices taken below must
        // add up to the size computed above. A new array in a group needs its word added there as
        // well.
        const auto take = [&next](const uint32_t count)
        {
            int32_t* const taken = next;
            next += count;
            return taken;
        };
        ComputeResourceBindings bindings{};
        bindings.textureCount = static_cast<int32_t>(textureCount);
        int32_t* const textureIDs = take(textureCount);
        int32_t* const dimensions = take(textureCount);
        int32_t* const units = take(textureCount);
        // The sampler words are unsigned but share the signed array. The language allows an
        // integer to be accessed through the unsigned form of its own type.
        uint32_t* const samplers = reinterpret_cast<uint32_t*>(take(textureCount));
        for (uint32_t i = 0; i < textureCount; ++i)
        {
            textureIDs[i] = textures[i].texture;
            dimensions[i] = textures[i].dimension;
            units[i] = textures[i].unit;
            samplers[i] = textures[i].samplerWord;
        }
        bindings.textures = textureIDs;
        bindings.textureDimensions = dimensions;
        bindings.textureUnits = units;
        bindings.samplerWords = samplers;

        bindings.readBufferCount = static_cast<int32_t>(readCount);
        int32_t* const readBuffers = take(readCount);
        int32_t* const readBindings = take(readCount);
        int32_t* const readCounters = take(readCount);
        for (uint32_t i = 0; i < readCount; ++i)
        {
            readBuffers[i] = reads[i].buffer;
            readBindings[i] = reads[i].binding;
            readCounters[i] = reads[i].counterLocation;
        }
        bindings.readBuffers = readBuffers;
        bindings.readBufferBindings = readBindings;
        bindings.readBufferCounterLocations = readCounters;

        bindings.writtenCount = static_cast<int32_t>(writtenCount);
        int32_t* const writtenBuffers = take(writtenCount);
        int32_t* const writtenTextures = take(writtenCount);
        int32_t* const writtenBindings = take(writtenCount);
        int32_t* const writtenCounters = take(writtenCount);
        for (uint32_t i = 0; i < writtenCount; ++i)
        {
            writtenBuffers[i] = written[i].buffer;
            writtenTextures[i] = written[i].texture;
            writtenBindings[i] = written[i].binding;
            writtenCounters[i] = written[i].counterLocation;
        }
        bindings.writtenBuffers = writtenBuffers;
        bindings.writtenTextures = writtenTextures;
        bindings.writtenBindings = writtenBindings;
        bindings.writtenCounterLocations = writtenCounters;
        // The arrays lie in the worker's scratch memory and are overwritten by the next such
        // command, so the device must use them during this call.
        device.UpdateComputeResources(bindings);
    }
    void Run(GfxCommandTag<kGfxCommandDispatchComputeProgram>, ComputeProgramBox* const box, const int32_t x,
             const int32_t y, const int32_t z)
    {
        device.DispatchComputeProgram(BoxHandle(box), x, y, z);
    }
    void Run(GfxCommandTag<kGfxCommandDrawNullGeometry>, const GfxPrimitiveType topology, const int32_t vertexCount,
             const int32_t instanceCount)
    {
        device.DrawNullGeometry(topology, vertexCount, instanceCount);
    }
    void Run(GfxCommandTag<kGfxCommandDrawNullGeometryIndirect>, const GfxPrimitiveType topology,
             const ComputeBufferID argumentsBuffer, const uint32_t argumentsOffset)
    {
        device.DrawNullGeometryIndirect(topology, argumentsBuffer, argumentsOffset);
    }

    // The size of the local arrays in the constant buffer handlers and the limit the client
    // promises for one call. Change it on both sides together. Member bodies may use it although
    // it is declared last.
    static constexpr int kMaxConstantBuffers = 16;
};

namespace
{
using CommandHandler = void (*)(GfxDeviceWorker& worker, StreamBuffer& stream, GfxThreadableDevice& device);

// Expands into one ReadField for each field type, so the table's field list is also the byte
// layout. The order matters: as arguments of an ordinary function call, the reads could run in any
// order. A command without fields reads nothing.
template <class Payload, size_t... index>
Payload ReadPayload(StreamBuffer& stream, std::index_sequence<index...>)
{
    // A braced list reads the fields in order.
    return Payload{ReadField<std::tuple_element_t<index, Payload>>(stream)...};
}

template <GfxCommand command>
void RunHandler(GfxDeviceWorker& worker, StreamBuffer& stream, GfxThreadableDevice& device)
{
    using Traits = GfxCommandTraits<command>;
    using Payload = typename Traits::Payload;
    // The fixed fields are copied out of the stream before the handler starts, so they stay valid
    // even when the handler gives ring space back in the middle of its reads.
    Payload payload = ReadPayload<Payload>(stream, std::make_index_sequence<std::tuple_size_v<Payload>>{});
    GfxCommandHandlers handlers{worker, stream, device};
    std::apply([&handlers](const auto&... fields) { handlers.Run(GfxCommandTag<command>{}, fields...); }, payload);
    // Only after the handler has returned, because it may have passed the device pointers into the
    // stream, and the writer can overwrite released space.
    if constexpr ((Traits::kFlags & kGfxCommandRelease) != 0)
        stream.ReadReleaseData();
    if constexpr ((Traits::kFlags & kGfxCommandSync) != 0)
    {
        // The semaphore is the barrier: what the handler stored into reply
        // slots is visible to the thread that its signal wakes.
        handlers.SignalCommandDone();
    }
}

// Filled from the command list at compile time, so a command without a matching Run overload does
// not compile. A number in the range that the list leaves out keeps a null entry, which RunCommand
// tests for.
constexpr std::array<CommandHandler, kGfxCommandCount> kCommandHandlers = []
{
    std::array<CommandHandler, kGfxCommandCount> handlers{};
#define DEROZ_GFX_COMMAND_HANDLER(id, name, ...) handlers[id - kGfxCommandFirst] = &RunHandler<kGfxCommand##name>;
    DEROZ_GFX_COMMANDS(DEROZ_GFX_COMMAND_HANDLER)
#undef DEROZ_GFX_COMMAND_HANDLER
    return handlers;
}();

// Built from the same list and with the same index as the handler table, so the two cannot drift
// apart when a command is added.
constexpr std::array<GfxCommandInfo, kGfxCommandCount> kCommandInfos = []
{
    std::array<GfxCommandInfo, kGfxCommandCount> infos{};
#define DEROZ_GFX_COMMAND_INFO(id, name, ...)                                                                          \
    infos[id - kGfxCommandFirst] =                                                                                     \
        GfxCommandInfo{GfxCommandTraits<kGfxCommand##name>::kName, GfxCommandTraits<kGfxCommand##name>::kFlags};
    DEROZ_GFX_COMMANDS(DEROZ_GFX_COMMAND_INFO)
#undef DEROZ_GFX_COMMAND_INFO
    return infos;
}();
} // namespace

// For a number outside the table the name is null and the flags are 0, so callers must test the
// name before printing it.
GfxCommandInfo GetGfxCommandInfo(const int32_t command)
{
    const int32_t index = command - kGfxCommandFirst;
    if (index < 0 || index >= kGfxCommandCount)
        return GfxCommandInfo{nullptr, 0};
    return kCommandInfos[static_cast<size_t>(index)];
}

// Starts with the current stream on the main one and with neither a backend nor a thread; Startup
// supplies those.
GfxDeviceWorker::GfxDeviceWorker(const int maxCallDepth, StreamBuffer* const mainStream)
    : m_TemporaryBlock(MemoryLabel::GfxThread), m_StreamSources(MemoryLabel::GfxThread),
      m_ComputeWords(MemoryLabel::GfxThread), m_Backend(nullptr), m_Thread(nullptr), m_CurrentStream(mainStream),
      m_MainStream(mainStream), m_MaxCallDepth(maxCallDepth), m_CallDepth(0), m_CPUFenceCount(0), m_Quit(false),
      m_ReaderWaitAtFrameStart(0.0)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    while (m_CallDepth > 0)
        PopDisplayList();
    if (m_Thread != nullptr)
    {
        // The thread uses the backend, so it has to end before the backend is destroyed below. Its
        // loop ends only on a quit command, so that command must have been written before the
        // worker is deleted.
        m_Thread->WaitForExit(true);
        DeleteWithLabel(m_Thread, MemoryLabel::GfxThread);
        m_Thread = nullptr;
    }
    if (m_Backend != nullptr)
    {
        // With the thread gone, the calling thread becomes the owner of the backend device before
        // it destroys it.
        ClaimBackendGfxDevice();
        DestroyBackendGfxDevice();
        m_Backend = nullptr;
    }
}

// Names the previous command as well, because a handler that reads too much or too little shows up
// only here, when the bytes behind it are taken for a command number.
void GfxDeviceWorker::CommandNotHandled(const int lastCommand, const int command)
{
    ErrorString(FormatString("Gfx command not handled: %d (Last command: %d)", command, lastCommand));
}

void GfxDeviceWorker::Run()
{
    // The current stream is looked up again for each command, which is how a display list or a
    // secondary stream started by one command supplies the next.
    while (!m_Quit)
        RunCommand(*m_CurrentStream);
}

GfxThreadableDevice* GfxDeviceWorker::Startup(const GfxDeviceRenderer renderer, const bool startThread,
                                              uint32_t /*creationFlags*/)
{
    GfxDevice* const device = CreateBackendGfxDevice(renderer);
    if (device == nullptr)
        return nullptr;
    // The cast further down relies on this test. A backend that cannot change threads is deleted
    // and the caller gets null.
    if (!device->IsThreadable())
    {
        ErrorString("GfxDeviceWorker: the backend device cannot run on a render thread");
        DeleteWithLabel(device, MemoryLabel::GfxDevice);
        return nullptr;
    }
    m_Backend = static_cast<GfxThreadableDevice*>(device);
    SetBackendGfxDevice(device);
    // Without a thread the backend stays with the caller, who then uses it directly or runs the
    // commands itself.
    if (!startThread)
        return m_Backend;

    m_Thread = NewWithLabel<Thread>(MemoryLabel::GfxThread);
    m_Thread->SetName("DerozGfxDeviceWorker");
    // Must come before the thread starts, as its first act is to acquire the device that this
    // thread would otherwise still hold.
    m_Backend->ReleaseThreadOwnership();
    if (!m_Thread->Run(&GfxDeviceWorker::ThreadEntry, this, 0, GetThreadPlacement()))
    {
        // No render thread: the device stays with the calling thread.
        DeleteWithLabel(m_Thread, MemoryLabel::GfxThread);
        m_Thread = nullptr;
        // Undoes the release above, so a failed start leaves the caller with a backend it can use.
        // With m_Thread null again, the destructor does not wait for a thread.
        m_Backend->AcquireThreadOwnership();
        return m_Backend;
    }
    m_Thread->SetPriority(GetThreadPriority());
    return m_Backend;
}

void* GfxDeviceWorker::ThreadEntry(void* const data)
{
    GfxDeviceWorker* const worker = static_cast<GfxDeviceWorker*>(data);
    // The device must belong to this thread before it is told about its creation and before the
    // first command runs. The loop comes last and returns only after a quit command.
    worker->m_Backend->AcquireThreadOwnership();
    ClaimBackendGfxDevice();
    worker->m_Backend->OnDeviceCreated(true);
    worker->Run();
    return nullptr;
}

void GfxDeviceWorker::RunCommand(StreamBuffer& stream)
{
    // What earlier commands left unreleased goes back to the writer if the
    // reader has to wait, so commands that never release cannot fill the
    // ring for good.
    stream.ReadReleaseOnWait();
    const int32_t command = ReadField<int32_t>(stream);
    // Both ends are tested: a number below the first command gives a negative index, one past the
    // last gives an index equal to the count or larger. Either way the handler is null and the
    // error path runs.
    const int32_t index = command - kGfxCommandFirst;
    const CommandHandler handler =
        index >= 0 && index < kGfxCommandCount ? kCommandHandlers[static_cast<size_t>(index)] : nullptr;
    if (handler != nullptr && m_Backend != nullptr)
        handler(*this, stream, *m_Backend);
    else
        CommandNotHandled(s_LastCommand.load(std::memory_order_relaxed), command);
    // Stored after the handler has run, so an error about the current command names the one before
    // it.
    s_LastCommand.store(command, std::memory_order_relaxed);
}

bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* const list)
{
    // The lower limit wins: the array of replay streams must not be overrun even if the worker was
    // made with a larger depth. With a limit of 4, depths 0 to 3 are accepted and a fifth nested
    // call is refused.
    const int maxDepth = std::min(m_MaxCallDepth, kMaxReplayDepth);
    if (m_CallDepth >= maxDepth)
    {
        ErrorString(FormatString("Display lists nest deeper than %d levels; the call is skipped", maxDepth));
        // The reference came with the call, so it is dropped on refusal too; otherwise the list
        // would stay alive for good.
        list->Release(MemoryLabel::GfxThread);
        return false;
    }
    StreamBuffer& replay = m_ReplayStreams[m_CallDepth];
    replay.CreateReadOnly(list->GetBytes(), static_cast<int32_t>(list->GetSize()));
    // Holding the reference here keeps the list alive while its bytes are being read.
    // PopDisplayList gives it up.
    m_ReplayLists[m_CallDepth] = list;
    ++m_CallDepth;
    m_CurrentStream = &replay;
    return true;
}

void GfxDeviceWorker::PopDisplayList()
{
    if (m_CallDepth == 0)
        return;
    // Lowered first, because the innermost list sits in the slot one below the depth. At depth 2
    // that is slot 1.
    --m_CallDepth;
    ThreadedDisplayList* const list = m_ReplayLists[m_CallDepth];
    m_ReplayLists[m_CallDepth] = nullptr;
    m_ReplayStreams[m_CallDepth].Destroy();
    // Returns to the list outside this one: from depth 2 to slot 0, from depth 1 to the main
    // stream. The replay stream is closed before the list is released, as the release may free the
    // bytes it read.
    m_CurrentStream = m_CallDepth > 0 ? &m_ReplayStreams[m_CallDepth - 1] : m_MainStream;
    if (list != nullptr)
        list->Release(MemoryLabel::GfxThread);
}

void GfxDeviceWorker::CallDisplayList(ThreadedDisplayList* const list)
{
    if (list == nullptr)
        return;
    // Kept because popping the outermost list always goes back to the main stream, which need not
    // be the one that was current when this was called.
    StreamBuffer* const outerStream = m_CurrentStream;
    const int outerDepth = m_CallDepth;
    // The caller keeps its own reference. This extra one is dropped by PopDisplayList, or by
    // PushDisplayList if the nesting is too deep.
    list->Retain();
    if (!PushDisplayList(list))
        return;
    // Runs on this thread until the list has ended. A list called inside raises the depth further,
    // and the loop goes on until that one and this one are both popped.
    while (m_CallDepth > outerDepth)
        RunCommand(*m_CurrentStream);
    m_CurrentStream = outerStream;
}

void GfxDeviceWorker::WaitOnCPUFence(const uint32_t fence)
{
    // The signed difference keeps working when the counter wraps. Fence 5 with a count of 3 gives
    // 2 and waits; fence 2 with a count of 4294967295 gives 3 and waits too. It holds while the
    // two are less than 2 to the power 31 apart. The loop is needed because a signal may belong to
    // an earlier fence.
    while (static_cast<int32_t>(fence - m_CPUFenceCount.load(std::memory_order_acquire)) > 0)
        m_CPUFenceDone.WaitForSignal();
}

// Hands out a copy, so the caller can go on using it while the render thread stores the next
// frame's figures.
void GfxDeviceWorker::GetLastFrameStats(GfxDeviceStats& out)
{
    AutoLock lock(m_StatsMutex);
    out = m_LastFrameStats;
}

// Takes one of three routes: an address, a block streamed in pieces into the temporary memory, or
// bytes used where they lie in the stream. The last two can give ring space back, so a handler
// must have finished with earlier pointers into the stream before it calls this.
const void* GfxDeviceWorker::ReadBufferData(StreamBuffer& stream, const size_t size, const bool byAddress)
{
    // The size plays no part here, and the memory belongs to the sender, who must keep it until
    // the command has run.
    if (byAddress)
        return ReadField<const void*>(stream);
    // The writer has to reach the same decision for the same size, because the two forms are laid
    // out differently in the stream.
    if (IsStreamedBlock(stream, size))
    {
        m_TemporaryBlock.resize_uninitialized(size);
        stream.ReadStreamingData(m_TemporaryBlock.data(), static_cast<uint32_t>(size), 4, kStreamingChunkSize);
        return m_TemporaryBlock.data();
    }
    // What was read so far goes back first, so the block can fill the ring's free part.
    stream.ReadReleaseData();
    return ReadBytes(stream, static_cast<uint32_t>(size));
}

// Null takes the hooks out again. The handlers then read past a sent sheet without applying it,
// and apply a shared one without a release.
void SetGfxPropertySheetHooks(const GfxPropertySheetHooks* const hooks)
{
    gPropertySheetHooks.store(hooks, std::memory_order_release);
}

const GfxPropertySheetHooks* GetGfxPropertySheetHooks()
{
    return gPropertySheetHooks.load(std::memory_order_acquire);
}

// Call this before the stream's end command can run. Otherwise the end finds nothing to remove,
// and the entry added afterwards stays among the pending ones.
void AddPendingGfxSecondaryStream(void* const identity)
{
    SecondaryStreamLists& lists = GetSecondaryStreamLists();
    AutoLock lock(lists.mutex);
    lists.pending.push_back(identity);
}

// Gives true once for each finished stream, since the entry is removed as it is reported. It does
// not wait, so a caller may ask repeatedly. The identity is only compared and not dereferenced.
bool TakeFinishedGfxSecondaryStream(void* const identity)
{
    SecondaryStreamLists& lists = GetSecondaryStreamLists();
    AutoLock lock(lists.mutex);
    return RemoveIdentity(lists.finished, identity);
}
