/*
 * Runs graphics commands down two paths and compares the call logs they leave. MakeCases builds a
 * list of cases, each with one closure that writes commands to the ring and one that calls a
 * device directly; the main test runs the first, waits for the render thread, runs the second and
 * compares. Both devices live through the whole list, so a case has to release what it creates. A
 * closing loop over the command ids fails when a named command has no case. The second test looks
 * at what the logs do not show: payload bytes, dropped references and destroyed sheets.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Handles/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ThreadedDeviceFixture.h"

// Every command with a handler, written to the ring and executed by the render
// thread against one recording device, leaves the same calls with the same
// arguments as the direct calls of the same operations on another.

namespace
{
using Writer = GfxCommandWriter;

// What the worker side of a case writes with.
struct ThreadedSide
{
    // Both are references to the fixture's objects: the ring the test thread writes and the worker
    // that executes it.
    StreamBuffer& stream;
    GfxDeviceWorker& worker;

    // Writes one command and, if its traits carry the sync flag, blocks until the render thread
    // signals. That wait is what lets a case pass the address of a local as the reply and read it
    // on the next line. Commands written through the Writer's own functions skip this wait, so a
    // case that uses those must not read results before a sync.
    template <GfxCommand command, class... Arguments>
    void Put(const Arguments&... arguments)
    {
        Writer::Write<command>(stream, arguments...);
        // The flag is a compile-time constant of the command, so a command without it gets no wait
        // at all.
        if constexpr ((GfxCommandTraits<command>::kFlags & kGfxCommandSync) != 0)
            worker.WaitForSignal();
    }
};

// One command's two renderings. The command field names the case in failure messages and marks the
// command as covered; it does not choose what the closures do, so several cases can share one
// sequence under different commands.
struct RoundTripCase
{
    GfxCommand command;
    std::function<void(ThreadedSide&)> threaded;
    std::function<void(RecordingGfxDevice&)> direct;
};

// The command carries exactly the operation's arguments.
template <GfxCommand command, class Method, class... Arguments>
RoundTripCase Same(const Method method, const Arguments... arguments)
{
    // The closures run long after this function has returned, so method and arguments are captured
    // by copy. A pointer argument is copied as a pointer, and what it points to has to live until
    // the case has run.
    return RoundTripCase{command, [=](ThreadedSide& side) { side.Put<command>(arguments...); },
                         [=](RecordingGfxDevice& device) { (device.*method)(arguments...); }};
}

// The cases do not free a proxy themselves. They hand it to a delete, dealloc or destroy command,
// and the render thread disposes of it after the commands written before that one.
template <class T, class... Arguments>
T* NewProxy(Arguments&&... arguments)
{
    return NewWithLabel<T>(MemoryLabel::GfxThread, std::forward<Arguments>(arguments)...);
}

// Stand-ins for objects the recording device only logs by address.
template <class T>
T* FakeObject()
{
    // One static block per T, so repeated calls with the same T give the same address and both
    // sides log the same pointer. T and const T are separate instantiations with separate
    // addresses. No T is ever constructed here, so nothing may read the block as one.
    static uint64_t storage[8];
    return reinterpret_cast<T*>(storage);
}

// Counts its own destruction, which shows that a reference carried by a command was dropped. The
// counter is atomic because the render thread does the destroying, and it is held by reference, so
// it has to outlive the object.
class CountedObject : public ThreadSharedObject
{
public:
    explicit CountedObject(std::atomic<int>& destroyed) : m_Destroyed(destroyed) {}
    ~CountedObject() override { m_Destroyed.fetch_add(1); }

private:
    std::atomic<int>& m_Destroyed;
};

// Written by the hook on the render thread and read by the test without a lock; the test may look
// at it only after Sync.
std::string gSheetBytes;
std::atomic<int> gSheetsDestroyed{0};
std::atomic<int> gSheetsReleased{0};
// The hooks are filled by position: build a sheet from bytes, destroy a built sheet, release a
// shared one. The render thread calls them while executing the two property sheet commands, and
// the two counters keep destroying and releasing apart.
const GfxPropertySheetHooks kSheetHooks{
    [](const uint8_t* bytes, const size_t size)
    {
        // Copied with its explicit size, because the bytes come without a terminator and belong to
        // the caller.
        gSheetBytes.assign(reinterpret_cast<const char*>(bytes), size);
        // The same address the direct case passes to ApplyPropertySheet, so the two logs can
        // agree.
        return FakeObject<ShaderPropertySheet>();
    },
    [](ShaderPropertySheet*) { gSheetsDestroyed.fetch_add(1); },
    [](const ShaderPropertySheet*) { gSheetsReleased.fetch_add(1); },
    nullptr,
    nullptr,
};

std::atomic<int> gPluginCalls{0};
void PluginCallback(int)
{
    gPluginCalls.fetch_add(1);
}

// Sixteen consecutive values, so a dropped or swapped element changes the logged matrix. Bases 1,
// 20 and 40 for world, view and projection give 1 to 16, 20 to 35 and 40 to 55, which never
// overlap.
Matrix4x4f TestMatrix(const float base)
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = base + static_cast<float>(i);
    return matrix;
}

std::vector<uint8_t> Bytes(const size_t size, const uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The cast keeps the low eight bits: with seed 3 the bytes run 3, 10, 17, and byte 37 is 262,
    // stored as 6. Since 7 is odd, no value repeats within 256 bytes, so a shifted copy shows up.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

ChannelLayout TestLayout()
{
    // Zeroed first, so channel 0 with three components is the one channel described. Both sides
    // call this function and so ask for equal layouts.
    ChannelLayout layout{};
    layout.channels[0].format = 0;
    layout.channels[0].dimension = 3;
    return layout;
}

// A surface record made on the render thread (the worker side) and its
// direct counterpart, each released by the case.
ThreadedRenderSurface* AllocThreadedSurface(ThreadedSide& side, const bool color)
{
    ThreadedRenderSurface* const record = NewProxy<ThreadedRenderSurface>();
    // Clears the whole record, so members the case does not set are zero or null when the render
    // thread reads them.
    std::memset(static_cast<void*>(record), 0, sizeof(*record));
    record->colorSurface = color;
    record->width = 8;
    record->height = 4;
    // The record is filled in before the command is written, because from then on the render
    // thread may read it. The caller can use the record in further commands at once: the ring
    // keeps them behind this one.
    side.Put<kGfxCommandAllocRenderSurface>(record, color);
    return record;
}

// Puts an operation between the creation and release of an 8 by 4 color surface, on both sides.
// The logs therefore hold the allocation, the operation and the deallocation. The cases for the
// allocation and deallocation commands pass empty operations, since the frame around them is
// already what they test.
template <class Operation>
RoundTripCase WithSurface(const GfxCommand command, Operation threadedOperation,
                          std::function<void(RecordingGfxDevice&, RenderSurfaceBase*)> directOperation)
{
    return RoundTripCase{command,
                         [=](ThreadedSide& side)
                         {
                             ThreadedRenderSurface* const record = AllocThreadedSurface(side, true);
                             threadedOperation(side, record);
                             // The cast gives the argument the base class type; Put deduces its
                             // types from what it is handed.
                             side.Put<kGfxCommandDeallocRenderSurface>(static_cast<RenderSurfaceBase*>(record));
                         },
                         [=](RecordingGfxDevice& device)
                         {
                             RenderSurfaceBase* const surface = device.AllocRenderSurface(true);
                             // The direct surface gets the same description by hand that
                             // AllocThreadedSurface writes into the record, so calls that depend
                             // on it see equal surfaces.
                             surface->colorSurface = true;
                             surface->width = 8;
                             surface->height = 4;
                             directOperation(device, surface);
                             device.DeallocRenderSurface(surface);
                         }};
}

// A vertex buffer of 16 bytes on each side, deleted by the case.
template <class Operation>
RoundTripCase WithBuffer(const GfxCommand command, Operation threadedOperation,
                         std::function<void(RecordingGfxDevice&, GfxBuffer*)> directOperation)
{
    // Both sides create the buffer, size it and delete it around the operation. The cases for
    // creating and deleting a vertex buffer pass empty operations and compare just this frame.
    return RoundTripCase{command,
                         [=](ThreadedSide& side)
                         {
                             GfxBuffer* const proxy = NewProxy<ThreadedVertexBuffer>();
                             side.Put<kGfxCommandCreateVertexBuffer>(proxy);
                             // Null data with size 16 gives the buffer its size without contents,
                             // so an operation can write into part of it.
                             Writer::UpdateBuffer(side.stream, proxy, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16,
                                                  nullptr, 0);
                             threadedOperation(side, proxy);
                             // Written behind the operation's commands, so the proxy is still
                             // there when the render thread executes those.
                             side.Put<kGfxCommandDeleteBuffer>(proxy);
                         },
                         [=](RecordingGfxDevice& device)
                         {
                             GfxBuffer* const buffer = device.CreateVertexBuffer();
                             device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, nullptr, 0);
                             directOperation(device, buffer);
                             device.DeleteBuffer(buffer);
                         }};
}

// Builds the list in groups that are appended one after another. Their order has no meaning for
// coverage, but the cases run in it on the same two devices. A new command gets its case here;
// without one the coverage loop in the main test fails.
std::vector<RoundTripCase> MakeCases()
{
    const Matrix4x4f matrix = TestMatrix(1.0f);
    // A local, so the closures that need it capture it by copy. The static tables below need no
    // capture and are still there when the closures run, after this function has returned.
    const TextureFormat format = static_cast<TextureFormat>(4);
    static const std::vector<uint8_t> pixels = Bytes(64, 3);
    static const GfxTextureBinding bindings[2] = {{0, 0, 11}, {1, 2, 12}};
    static const Matrix4x4f bones[2] = {TestMatrix(2.0f), TestMatrix(3.0f)};
    // Static because the counted object keeps a reference to it and is destroyed on the render
    // thread, possibly after the closure that made it has ended.
    static std::atomic<int> meshDataDestroyed{0};

    std::vector<RoundTripCase> cases = {
        Same<kGfxCommandInvalidateState>(&GfxDevice::InvalidateState),
        Same<kGfxCommandSetDeviceSetting>(&GfxDevice::SetDeviceSetting, 7),
        {kGfxCommandClear,
         [](ThreadedSide& side) {
             // The color travels inside a struct, by value. The direct call takes a pointer to
             // four floats, which the render thread has to produce from that struct.
             side.Put<kGfxCommandClear>(7u, GfxClearColor{{0.1f, 0.2f, 0.3f, 0.4f}}, 0.5f, 3);
         },
         [](RecordingGfxDevice& device)
         {
             const float color[4] = {0.1f, 0.2f, 0.3f, 0.4f};
             device.Clear(7u, color, 0.5f, 3);
         }},
        Same<kGfxCommandSetUserBackfaceMode>(&GfxDevice::SetUserBackfaceMode, true),
        Same<kGfxCommandSetForceCullMode>(&GfxDevice::SetForceCullMode, 2),
        Same<kGfxCommandSetInvertProjectionMatrix>(&GfxDevice::SetInvertProjectionMatrix, true),
        Same<kGfxCommandBlendBarrier>(&GfxDevice::BlendBarrier),
    };

    // State objects: created from the proxy's description, then set through it.
    const auto stateCases = [&cases]<class Proxy>(const GfxCommand create, const GfxCommand set, auto put,
                                                  auto directCreate, auto directSet)
    {
        // Each state type gives two cases: one that creates the state, and one that creates and
        // then sets it. The bool handed to put picks between them.
        cases.push_back({create,
                         [put](ThreadedSide& side)
                         {
                             // Static, because the render thread may read the proxy after this
                             // closure has returned. There is one per state type, as the enclosing
                             // lambda is instantiated for each Proxy.
                             static Proxy proxy{};
                             put(side, &proxy, false);
                         },
                         [directCreate](RecordingGfxDevice& device) { directCreate(device); }});
        cases.push_back({set,
                         [put](ThreadedSide& side)
                         {
                             // A different object from the one in the create case, so this case
                             // starts with a proxy that has not been through a create command.
                             static Proxy proxy{};
                             put(side, &proxy, true);
                         },
                         [directCreate, directSet](RecordingGfxDevice& device)
                         { directSet(device, directCreate(device)); }});
    };
    // Proxy appears in no parameter and cannot be deduced, so the call operator has to be named to
    // pass it.
    stateCases.operator()<ThreadedBlendState>(
        kGfxCommandCreateBlendState, kGfxCommandSetBlendState,
        [](ThreadedSide& side, ThreadedBlendState* proxy, const bool set)
        {
            // Written in both cases: the set command goes through the proxy and needs the state
            // that the create command makes for it.
            side.Put<kGfxCommandCreateBlendState>(proxy);
            if (set)
                side.Put<kGfxCommandSetBlendState>(static_cast<const ThreadedBlendState*>(proxy));
        },
        [](RecordingGfxDevice& device) { return device.CreateBlendState(GfxBlendState{}); },
        [](RecordingGfxDevice& device, const DeviceBlendState* state) { device.SetBlendState(state); });
    stateCases.operator()<ThreadedDepthState>(
        kGfxCommandCreateDepthState, kGfxCommandSetDepthState,
        [](ThreadedSide& side, ThreadedDepthState* proxy, const bool set)
        {
            side.Put<kGfxCommandCreateDepthState>(proxy);
            if (set)
                side.Put<kGfxCommandSetDepthState>(static_cast<const ThreadedDepthState*>(proxy));
        },
        [](RecordingGfxDevice& device) { return device.CreateDepthState(GfxDepthState{}); },
        [](RecordingGfxDevice& device, const DeviceDepthState* state) { device.SetDepthState(state); });
    stateCases.operator()<ThreadedStencilState>(
        kGfxCommandCreateStencilState, kGfxCommandSetStencilState,
        [](ThreadedSide& side, ThreadedStencilState* proxy, const bool set)
        {
            side.Put<kGfxCommandCreateStencilState>(proxy);
            // The stencil state is the one set call here with a second argument; the 5 has to come
            // out unchanged beside the state.
            if (set)
                side.Put<kGfxCommandSetStencilState>(static_cast<const ThreadedStencilState*>(proxy), 5);
        },
        [](RecordingGfxDevice& device) { return device.CreateStencilState(GfxStencilState{}); },
        [](RecordingGfxDevice& device, const DeviceStencilState* state) { device.SetStencilState(state, 5); });
    stateCases.operator()<ThreadedRasterState>(
        kGfxCommandCreateRasterState, kGfxCommandSetRasterState,
        [](ThreadedSide& side, ThreadedRasterState* proxy, const bool set)
        {
            side.Put<kGfxCommandCreateRasterState>(proxy);
            if (set)
                side.Put<kGfxCommandSetRasterState>(static_cast<const ThreadedRasterState*>(proxy));
        },
        [](RecordingGfxDevice& device) { return device.CreateRasterState(GfxRasterState{}); },
        [](RecordingGfxDevice& device, const DeviceRasterState* state) { device.SetRasterState(state); });

    // Commands with optional data or data of variable length use the Writer's own functions, here
    // for texture bindings, sheet bytes and shader parameters. Commands with a fixed set of
    // arguments go through Put, directly or by way of Same.
    const std::vector<RoundTripCase> more = {
        Same<kGfxCommandSetSRGBWrite>(&GfxDevice::SetSRGBWrite, true),
        Same<kGfxCommandSetWorldMatrix>(&GfxDevice::SetWorldMatrix, matrix),
        Same<kGfxCommandSetViewMatrix>(&GfxDevice::SetViewMatrix, TestMatrix(20.0f)),
        Same<kGfxCommandSetProjectionMatrix>(&GfxDevice::SetProjectionMatrix, TestMatrix(40.0f)),
        Same<kGfxCommandSetLODFade>(&GfxDevice::SetLODFade, 0.25f),
        Same<kGfxCommandSetNegativeScaleWinding>(&GfxDevice::SetNegativeScaleWinding, true),
        Same<kGfxCommandSetViewport>(&GfxDevice::SetViewport, RectInt{1, 2, 3, 4}),
        Same<kGfxCommandSetScissorRect>(&GfxDevice::SetScissorRect, RectInt{5, 6, 7, 8}),
        Same<kGfxCommandDisableScissor>(&GfxDevice::DisableScissor),
        Same<kGfxCommandSetWireframe>(&GfxDevice::SetWireframe, true),
        {kGfxCommandSetTextures,
         [](ThreadedSide& side) { Writer::SetTextures(side.stream, kShaderFragment, 2, bindings); },
         [](RecordingGfxDevice& device) { device.SetTextures(kShaderFragment, 2, bindings); }},
        Same<kGfxCommandSetTextureParams>(&GfxDevice::SetTextureParams, 11, kTexDim2D, kTexFilterBilinear,
                                          kTexWrapClamp, 4, 0.5f, true, kTexColorSpaceSRGB,
                                          kTexShadowSamplingCompareDepths),
        {kGfxCommandApplyPropertySheet,
         [](ThreadedSide& side) { Writer::ApplyPropertySheet(side.stream, "sheet bytes", 11); },
         [](RecordingGfxDevice& device) { device.ApplyPropertySheet(*FakeObject<ShaderPropertySheet>()); }},
        {kGfxCommandApplySharedPropertySheet,
         [](ThreadedSide& side)
         { side.Put<kGfxCommandApplySharedPropertySheet>(FakeObject<const ShaderPropertySheet>()); },
         [](RecordingGfxDevice& device) { device.ApplySharedPropertySheet(*FakeObject<ShaderPropertySheet>()); }},
        {kGfxCommandCreateGpuProgram,
         [](ThreadedSide& side)
         {
             // Only the first 3 characters are the source: the render thread copies them.
             GpuProgram* reply = FakeObject<GpuProgram>();
             // The output and the reply live on this stack, so Put has to wait for the render
             // thread before the closure may end. The reply starts as a non-null fake, so the null
             // expected below can only have come from the render thread's answer.
             CreateGpuProgramOutput output;
             side.Put<kGfxCommandCreateGpuProgram>(
                 GfxGpuProgramRequest{kShaderGpuProgramUnknown, "abcdef", 3, &output, &reply});
             EXPECT_EQ(reply, nullptr);
         },
         [](RecordingGfxDevice& device)
         {
             CreateGpuProgramOutput output;
             // Three characters of "abcdef" make "abc", here as a terminated string of its own.
             device.CreateGpuProgram(kShaderGpuProgramUnknown, "abc", output);
         }},
        {kGfxCommandSetShadersThreadable,
         [](ThreadedSide& side)
         {
             // Zeroed, so just the vertex stage has a program and a layout. The direct side builds
             // the same picture with arrays whose second entry is set.
             GfxShaderProgramsRecord programs{};
             programs.programs[kShaderVertex] = FakeObject<GpuProgram>();
             programs.layouts[kShaderVertex] = FakeObject<const GpuProgramParamLayout>();
             const uint8_t values[6] = {1, 2, 3, 4, 5, 6};
             // The stage without a program has a null pointer and size 0, the vertex stage six
             // bytes. These arrays end with the closure, so the command cannot rely on their
             // addresses later.
             const uint8_t* const buffers[kShaderTypeCount] = {nullptr, values};
             const uint32_t sizes[kShaderTypeCount] = {0, 6};
             Writer::SetShadersThreadable(side.stream, programs, buffers, sizes);
         },
         [](RecordingGfxDevice& device)
         {
             GpuProgram* const programs[kShaderTypeCount] = {nullptr, FakeObject<GpuProgram>()};
             const GpuProgramParamLayout* const layouts[kShaderTypeCount] = {nullptr,
                                                                             FakeObject<const GpuProgramParamLayout>()};
             // These are zeros against 1 to 6 on the threaded side, and the logs must still match.
             // What this case compares therefore does not include the parameter bytes.
             const uint8_t values[6] = {};
             const uint8_t* const buffers[kShaderTypeCount] = {nullptr, values};
             device.SetShadersThreadable(programs, layouts, buffers);
         }},
        Same<kGfxCommandDestroySubProgram>(&GfxDevice::DestroySubProgram, static_cast<ShaderSubProgram*>(nullptr)),
        Same<kGfxCommandRegisterConstantBuffer>(&GfxDevice::RegisterConstantBuffer, 5, 64),
        Same<kGfxCommandDestroyGpuProgram>(&GfxDevice::DestroyGpuProgram, static_cast<GpuProgram*>(nullptr)),
        Same<kGfxCommandEndAllGeometryJobs>(&GfxDevice::EndAllGeometryJobs),
        Same<kGfxCommandEndGeometryJob>(&GfxDevice::EndGeometryJob, 3u),
        {kGfxCommandScheduleGeometryJobs,
         [](ThreadedSide& side) { Writer::ScheduleGeometryJobs(side.stream, nullptr, nullptr, 0); },
         [](RecordingGfxDevice& device) { device.ScheduleGeometryJobs(nullptr, nullptr, 0); }},
        {kGfxCommandScheduleDynamicVBOGeometryJobs,
         [](ThreadedSide& side) {
             // The command carries the chunk handle by value, while the device method takes a
             // pointer to one. With no jobs and a count of 0, the case checks the call itself.
             Writer::ScheduleDynamicVBOGeometryJobs(side.stream, nullptr, nullptr, 0, kPrimitiveLines,
                                                    DynamicVBOChunkHandle{});
         },
         [](RecordingGfxDevice& device)
         {
             DynamicVBOChunkHandle chunk;
             device.ScheduleDynamicVBOGeometryJobs(nullptr, nullptr, 0, kPrimitiveLines, &chunk);
         }},
    };
    cases.insert(cases.end(), more.begin(), more.end());

    // Dynamic batching: begun, one empty mesh, ended.
    const auto batching = [](const GfxCommand command)
    {
        // The three batching commands belong together: a mesh needs a batch that was begun, and a
        // begun batch has to be ended. So the three cases run one and the same sequence, and the
        // command merely labels which of them is covered.
        return RoundTripCase{
            command,
            [](ThreadedSide& side)
            {
                // Put takes the types as it finds them, so suffixes and casts state the widths,
                // and the null pointer is given its real type instead of nullptr_t.
                side.Put<kGfxCommandBeginDynamicBatching>(VertexChannelBindings(), 1u, 12u,
                                                          static_cast<VertexDeclaration*>(nullptr), uint64_t(10),
                                                          uint64_t(20), kPrimitiveTriangles);
                side.Put<kGfxCommandDynamicBatchMesh>(TestMatrix(5.0f), VertexBufferData{}, 0u, 0u,
                                                      static_cast<const uint16_t*>(nullptr), 0u, 0);
                // Leaves neither device inside a batch when the next case starts.
                side.Put<kGfxCommandEndDynamicBatching>(kTransformTypeNoScale);
            },
            [](RecordingGfxDevice& device)
            {
                device.BeginDynamicBatching(VertexChannelBindings(), 1u, 12u, nullptr, 10, 20, kPrimitiveTriangles);
                device.DynamicBatchMesh(TestMatrix(5.0f), VertexBufferData{}, 0, 0, nullptr, 0, 0);
                device.EndDynamicBatching(kTransformTypeNoScale);
            }};
    };
    cases.push_back(batching(kGfxCommandBeginDynamicBatching));
    cases.push_back(batching(kGfxCommandDynamicBatchMesh));
    cases.push_back(batching(kGfxCommandEndDynamicBatching));

    const std::vector<RoundTripCase> rest = {
        Same<kGfxCommandAddBatchingStats>(&GfxDevice::AddBatchingStats, 1, 2, 3),
        Same<kGfxCommandAddDrawCallStats>(&GfxDevice::AddDrawCallStats, 4, 5, 6),
        Same<kGfxCommandAddSetPassCall>(&GfxDevice::AddSetPassCall),
        // The reference travels with the command and is dropped without a backend call.
        {kGfxCommandReleaseSharedMeshData,
         [](ThreadedSide& side)
         {
             // Static and therefore kept from an earlier run of the case, so it is set back first.
             // The count is not checked here; the second test does that with a counter of its own.
             meshDataDestroyed = 0;
             side.Put<kGfxCommandReleaseSharedMeshData>(static_cast<ThreadSharedObject*>(
                 NewWithLabel<CountedObject>(MemoryLabel::VertexData, meshDataDestroyed)));
         },
         [](RecordingGfxDevice&) {}},
        {kGfxCommandReleaseSharedTextureData,
         [](ThreadedSide& side)
         { side.Put<kGfxCommandReleaseSharedTextureData>(static_cast<SharedTextureData*>(nullptr)); },
         [](RecordingGfxDevice&) {}},
        {kGfxCommandReleaseAsyncCommandArg,
         [](ThreadedSide& side)
         { side.Put<kGfxCommandReleaseAsyncCommandArg>(static_cast<GfxDeviceAsyncCommand::Arg*>(nullptr)); },
         [](RecordingGfxDevice&) {}},
        {kGfxCommandCreateGPUSkinPoseBuffer,
         [](ThreadedSide& side)
         {
             // The creation case, and also a check that a proxy whose backend pointer stayed null
             // can be deleted.
             ThreadedGPUSkinPoseBuffer* const proxy = NewProxy<ThreadedGPUSkinPoseBuffer>();
             side.Put<kGfxCommandCreateGPUSkinPoseBuffer>(proxy);
             // No backend buffer was made: the proxy goes without a backend delete.
             side.Put<kGfxCommandDeleteGPUSkinPoseBuffer>(proxy);
         },
         [](RecordingGfxDevice& device) { device.CreateGPUSkinPoseBuffer(); }},
        {kGfxCommandDeleteGPUSkinPoseBuffer,
         [](ThreadedSide& side)
         {
             ThreadedGPUSkinPoseBuffer* const proxy = NewProxy<ThreadedGPUSkinPoseBuffer>();
             // Set by hand, so the delete has a backend object to pass on. The direct side deletes
             // the same fake address.
             proxy->backend = FakeObject<GPUSkinPoseBuffer>();
             side.Put<kGfxCommandDeleteGPUSkinPoseBuffer>(proxy);
         },
         [](RecordingGfxDevice& device) { device.DeleteGPUSkinPoseBuffer(FakeObject<GPUSkinPoseBuffer>()); }},
        {kGfxCommandUpdateSkinPoseBuffer,
         [](ThreadedSide& side)
         {
             // Static and not given to a delete command, so it stays valid for as long as the
             // render thread may read it. Its backend is a fake, which lets the update reach the
             // device without a create.
             static ThreadedGPUSkinPoseBuffer proxy;
             proxy.backend = FakeObject<GPUSkinPoseBuffer>();
             Writer::UpdateSkinPoseBuffer(side.stream, &proxy, bones, 2);
         },
         [](RecordingGfxDevice& device) { device.UpdateSkinPoseBuffer(FakeObject<GPUSkinPoseBuffer>(), bones, 2); }},
        {kGfxCommandSkinOnGPU,
         [](ThreadedSide& side)
         {
             // Null buffers, a null pose proxy and an empty stream record have to arrive as plain
             // null pointers. The last argument travels as the byte 1 and has to come out as true.
             side.Put<kGfxCommandSkinOnGPU>(GfxStreamSourceRecord{}, static_cast<GfxBuffer*>(nullptr),
                                            static_cast<ThreadedGPUSkinPoseBuffer*>(nullptr),
                                            static_cast<GfxBuffer*>(nullptr), 9, 2, TestLayout(), uint8_t(1));
         },
         [](RecordingGfxDevice& device)
         { device.SkinOnGPU(nullptr, nullptr, nullptr, nullptr, 9, 2, TestLayout(), true); }},
        WithSurface(
            kGfxCommandAllocRenderSurface, [](ThreadedSide&, RenderSurfaceBase*) {},
            [](RecordingGfxDevice&, RenderSurfaceBase*) {}),
        WithSurface(
            kGfxCommandDeallocRenderSurface, [](ThreadedSide&, RenderSurfaceBase*) {},
            [](RecordingGfxDevice&, RenderSurfaceBase*) {}),
        WithSurface(
            kGfxCommandCreateColorSurfacePlatform,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            {
                side.Put<kGfxCommandCreateColorSurfacePlatform>(record, kRTFormatARGBHalf);
                // The platform part goes before WithSurface deallocates the record itself, in the
                // same order on both sides.
                side.Put<kGfxCommandDestroyRenderSurfacePlatform>(record);
            },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            {
                device.CreateColorSurfacePlatform(surface, kRTFormatARGBHalf);
                device.DestroyRenderSurfacePlatform(surface);
            }),
        WithSurface(
            kGfxCommandCreateDepthSurfacePlatform,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandCreateDepthSurfacePlatform>(record, kDepthFormat24); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.CreateDepthSurfacePlatform(surface, kDepthFormat24); }),
        WithSurface(
            kGfxCommandDestroyRenderSurfacePlatform,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandDestroyRenderSurfacePlatform>(record); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.DestroyRenderSurfacePlatform(surface); }),
        WithSurface(
            kGfxCommandDiscardContents,
            [](ThreadedSide& side, RenderSurfaceBase* record) { side.Put<kGfxCommandDiscardContents>(record); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            {
                RenderSurfaceHandle handle(surface);
                device.DiscardContents(handle);
            }),
        WithSurface(
            kGfxCommandCopyRenderSurfaceDesc,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandCopyRenderSurfaceDesc>(record, record); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.CopyRenderSurfaceDesc(surface, surface); }),
        WithSurface(
            kGfxCommandSetRenderTargets,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            {
                // The depth handle is left empty on purpose for this case; the direct side shows
                // what becomes of it. The color handle refers to the threaded record and has to be
                // replaced by the backend's surface.
                RenderTargetSetup setup{};
                setup.color[0] = RenderSurfaceHandle(record);
                setup.colorCount = 1;
                setup.mipLevel = 2;
                setup.cubemapFace = -1;
                side.Put<kGfxCommandSetRenderTargets>(setup);
            },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            {
                RenderTargetSetup setup{};
                setup.color[0] = RenderSurfaceHandle(surface);
                setup.colorCount = 1;
                setup.mipLevel = 2;
                setup.cubemapFace = -1;
                // The threaded setup has no depth surface, and the logs agree when the direct one
                // names the back buffer's. The render thread therefore fills in an empty depth
                // handle this way.
                setup.depth = device.GetBackBufferDepthSurface();
                device.SetRenderTargets(setup);
            }),
        WithSurface(
            kGfxCommandResolveColorSurface,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandResolveColorSurface>(record, static_cast<RenderSurfaceBase*>(nullptr)); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.ResolveColorSurface(RenderSurfaceHandle(surface), RenderSurfaceHandle()); }),
        WithSurface(
            kGfxCommandResolveDepthIntoTexture,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandResolveDepthIntoTexture>(static_cast<RenderSurfaceBase*>(nullptr), record); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.ResolveDepthIntoTexture(RenderSurfaceHandle(), RenderSurfaceHandle(surface)); }),
        WithSurface(
            kGfxCommandEndRenderingToSurface,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandEndRenderingToSurface>(record, 3, 5); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.EndRenderingToSurface(RenderSurfaceHandle(surface), 3, 5); }),
        WithSurface(
            kGfxCommandSetBackBufferColorDepthSurface,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { side.Put<kGfxCommandSetBackBufferColorDepthSurface>(record, static_cast<RenderSurfaceBase*>(nullptr)); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.SetBackBufferColorDepthSurface(surface, nullptr); }),
        WithSurface(
            kGfxCommandGrabIntoRenderTexture,
            [](ThreadedSide& side, RenderSurfaceBase* record) {
                side.Put<kGfxCommandGrabIntoRenderTexture>(record, static_cast<RenderSurfaceBase*>(nullptr), 1, 2, 3,
                                                           4);
            },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.GrabIntoRenderTexture(RenderSurfaceHandle(surface), RenderSurfaceHandle(), 1, 2, 3, 4); }),
        WithSurface(
            kGfxCommandSetRenderSurfaceName,
            [](ThreadedSide& side, RenderSurfaceBase* record)
            { Writer::SetRenderSurfaceName(side.stream, record, "shadow map"); },
            [](RecordingGfxDevice& device, RenderSurfaceBase* surface)
            { device.SetRenderSurfaceName(RenderSurfaceHandle(surface), "shadow map"); }),
        Same<kGfxCommandRegisterNativeTexture>(&GfxDevice::RegisterNativeTexture, 12, FakeObject<void>(), kTexDim2D),
        Same<kGfxCommandUnregisterNativeTexture>(&GfxDevice::UnregisterNativeTexture, 12),
        {kGfxCommandUploadTexture2D,
         [format](ThreadedSide& side)
         {
             // Pointer and size go in together, and the bytes follow the command. The later upload
             // cases reuse the same 64 bytes, whatever extents they state.
             Writer::UploadTexture2D(side.stream, 11, kTexDim2D, pixels.data(), pixels.size(), 4, 4, format, 1, 0,
                                     kTexColorSpaceSRGB, 3);
         },
         [format](RecordingGfxDevice& device) {
             device.UploadTexture2D(11, kTexDim2D, pixels.data(), pixels.size(), 4, 4, format, 1, 0, kTexColorSpaceSRGB,
                                    3);
         }},
        {kGfxCommandUploadTextureSubData2D,
         [format](ThreadedSide& side)
         {
             Writer::UploadTextureSubData2D(side.stream, 11, pixels.data(), pixels.size(), 1, 2, 3, 4, 4, format,
                                            kTexColorSpaceLinear);
         },
         [format](RecordingGfxDevice& device) {
             device.UploadTextureSubData2D(11, pixels.data(), pixels.size(), 1, 2, 3, 4, 4, format,
                                           kTexColorSpaceLinear);
         }},
        {kGfxCommandUploadTextureCube,
         [format](ThreadedSide& side) {
             Writer::UploadTextureCube(side.stream, 13, pixels.data(), pixels.size(), 8, 2, format, 1, 0,
                                       kTexColorSpaceLinear);
         },
         [format](RecordingGfxDevice& device)
         { device.UploadTextureCube(13, pixels.data(), pixels.size(), 8, 2, format, 1, 0, kTexColorSpaceLinear); }},
        {kGfxCommandUploadTexture3D,
         [format](ThreadedSide& side)
         { Writer::UploadTexture3D(side.stream, 14, pixels.data(), pixels.size(), 2, 2, 4, format, 1, 0); },
         [format](RecordingGfxDevice& device)
         { device.UploadTexture3D(14, pixels.data(), pixels.size(), 2, 2, 4, format, 1, 0); }},
        Same<kGfxCommandDeleteTexture>(&GfxDevice::DeleteTexture, 11),
        {kGfxCommandCreateSparseTexture,
         [format](ThreadedSide& side)
         {
             // The reply starts at -1 by -1, so the 1 by 1 read afterwards must have been written
             // by the render thread. Put's wait makes the read valid.
             SparseTextureInfo reply{-1, -1};
             side.Put<kGfxCommandCreateSparseTexture>(15, 64, 32, format, 1, kTexColorSpaceLinear, &reply);
             EXPECT_EQ(reply.tileWidth, 1);
             EXPECT_EQ(reply.tileHeight, 1);
         },
         [format](RecordingGfxDevice& device)
         { device.CreateSparseTexture(15, 64, 32, format, 1, kTexColorSpaceLinear); }},
        {kGfxCommandUploadSparseTextureTile,
         [](ThreadedSide& side)
         { Writer::UploadSparseTextureTile(side.stream, 15, 1, 2, 0, pixels.data(), pixels.size(), 16); },
         [](RecordingGfxDevice& device) { device.UploadSparseTextureTile(15, 1, 2, 0, pixels.data(), 64, 16); }},
        {kGfxCommandSetTextureName, [](ThreadedSide& side) { Writer::SetTextureName(side.stream, 11, "albedo"); },
         [](RecordingGfxDevice& device) { device.SetTextureName(11, "albedo"); }},
        Same<kGfxCommandBeginFrame>(&GfxDevice::BeginFrame),
        Same<kGfxCommandEndFrame>(&GfxDevice::EndFrame),
        {kGfxCommandPresentFrame,
         [](ThreadedSide& side)
         {
             // Two presents in one case, because one command leads to two device methods: without
             // a parameter block PresentFrame is called, with one PresentFrameWithParams.
             Writer::PresentFrame(side.stream, false, 1, nullptr);
             // A block of 36 raw bytes is passed off as the parameter struct, with the same
             // contents on both sides.
             static const uint8_t parameters[36] = {9};
             Writer::PresentFrame(side.stream, false, 2, reinterpret_cast<const GfxPresentParams*>(parameters));
         },
         [](RecordingGfxDevice& device)
         {
             static const uint8_t parameters[36] = {9};
             device.PresentFrame();
             device.PresentFrameWithParams(reinterpret_cast<const GfxPresentParams*>(parameters));
         }},
        Same<kGfxCommandSetDynamicVBOFrameIndex>(&GfxDevice::SetDynamicVBOFrameIndex, uint16_t(3)),
        {kGfxCommandHandleInvalidState,
         [](ThreadedSide& side)
         {
             // Starts as false, so true proves that an answer was written.
             bool reply = false;
             side.Put<kGfxCommandHandleInvalidState>(&reply);
             EXPECT_TRUE(reply);
         },
         [](RecordingGfxDevice& device) { device.HandleInvalidState(); }},
        Same<kGfxCommandFinishRendering>(&GfxDevice::FinishRendering),
        {kGfxCommandInsertCPUFence,
         [](ThreadedSide& side)
         {
             // The count is read before the fence is written; read afterwards, it might already
             // include it. With 0 fences executed the case waits for number 1. This thread is the
             // only one to insert fences here, so the count is exactly that number after the wait.
             const uint32_t fence = side.worker.GetExecutedCPUFenceCount() + 1;
             side.Put<kGfxCommandInsertCPUFence>();
             // Waits for the fence itself. The direct side is empty, so the fence must not show up
             // as a call on the backend.
             side.worker.WaitOnCPUFence(fence);
             EXPECT_EQ(side.worker.GetExecutedCPUFenceCount(), fence);
         },
         [](RecordingGfxDevice&) {}},
        {kGfxCommandAcquireThreadOwnership,
         [](ThreadedSide& side)
         {
             // Released first, so the acquire takes back something given up and the device is
             // owned again when the case ends.
             side.Put<kGfxCommandReleaseThreadOwnership>();
             side.Put<kGfxCommandAcquireThreadOwnership>();
         },
         [](RecordingGfxDevice& device)
         {
             device.ReleaseThreadOwnership();
             device.AcquireThreadOwnership();
         }},
        Same<kGfxCommandReleaseThreadOwnership>(&GfxDevice::ReleaseThreadOwnership),
        Same<kGfxCommandImmediateNormal>(&GfxDevice::ImmediateNormal, 0.0f, 1.0f, 0.0f),
        Same<kGfxCommandImmediateColor>(&GfxDevice::ImmediateColor, 1.0f, 0.5f, 0.25f, 1.0f),
        Same<kGfxCommandImmediateTexCoordAll>(&GfxDevice::ImmediateTexCoordAll, 0.5f, 0.5f, 0.0f),
        Same<kGfxCommandImmediateTexCoord>(&GfxDevice::ImmediateTexCoord, 1, 0.25f, 0.75f, 0.0f),
    };
    cases.insert(cases.end(), rest.begin(), rest.end());

    // A triangle in immediate mode, with and without a channel assignment.
    const auto immediate = [](const GfxCommand command, const bool withBindings)
    {
        // A vertex is valid only between begin and end, so the three immediate-mode cases send the
        // whole triangle and differ in the command they stand for and in the channel assignment.
        return RoundTripCase{command,
                             [withBindings](ThreadedSide& side)
                             {
                                 VertexChannelBindings channels;
                                 channels.Bind(0, 0);
                                 // Either the address of a local or null. The assignment has to be
                                 // written by content, since the local ends with the closure, and
                                 // its absence has to reach the device as null again.
                                 Writer::ImmediateBegin(side.stream, kPrimitiveTriangles,
                                                        withBindings ? &channels : nullptr);
                                 side.Put<kGfxCommandImmediateVertex>(0.0f, 0.0f, 0.0f);
                                 side.Put<kGfxCommandImmediateVertex>(1.0f, 0.0f, 0.0f);
                                 side.Put<kGfxCommandImmediateVertex>(0.0f, 1.0f, 0.0f);
                                 side.Put<kGfxCommandImmediateEnd>();
                             },
                             [withBindings](RecordingGfxDevice& device)
                             {
                                 VertexChannelBindings channels;
                                 channels.Bind(0, 0);
                                 device.ImmediateBegin(kPrimitiveTriangles, withBindings ? &channels : nullptr);
                                 device.ImmediateVertex(0.0f, 0.0f, 0.0f);
                                 device.ImmediateVertex(1.0f, 0.0f, 0.0f);
                                 device.ImmediateVertex(0.0f, 1.0f, 0.0f);
                                 device.ImmediateEnd();
                             }};
    };
    // The begin case passes an assignment, the other two pass null, so both forms are run.
    cases.push_back(immediate(kGfxCommandImmediateBegin, true));
    cases.push_back(immediate(kGfxCommandImmediateVertex, false));
    cases.push_back(immediate(kGfxCommandImmediateEnd, false));

    // Static, so both closures can name it without a capture and pass the same destination
    // address.
    static uint8_t screenshot[16];
    const std::vector<RoundTripCase> queries = {
        {kGfxCommandCaptureScreenshot,
         [](ThreadedSide& side)
         {
             // Preset to the opposite of the expected answer: the recording device reports
             // failure, and false can only come from it.
             bool reply = true;
             side.Put<kGfxCommandCaptureScreenshot>(1, 2, 2, 2, static_cast<uint8_t*>(screenshot), &reply);
             EXPECT_FALSE(reply);
         },
         [](RecordingGfxDevice& device) { device.CaptureScreenshot(1, 2, 2, 2, screenshot); }},
        {kGfxCommandReadbackImage,
         [](ThreadedSide& side)
         {
             // Preset to true for the same reason as in the screenshot case.
             bool reply = true;
             side.Put<kGfxCommandReadbackImage>(FakeObject<ImageView>(), 1, 2, 3, 4, 5, 6, &reply);
             EXPECT_FALSE(reply);
         },
         [](RecordingGfxDevice& device) { device.ReadbackImage(*FakeObject<ImageView>(), 1, 2, 3, 4, 5, 6); }},
        Same<kGfxCommandSetActiveContext>(&GfxDevice::SetActiveContext, FakeObject<void>()),
        {kGfxCommandSyncAsyncTextureUpload,
         [](ThreadedSide& side) {
             // The ticket packs the upload's pointer and number into one record. The render thread
             // takes them apart again: null and 4 are separate arguments of the direct call, ahead
             // of the 8.
             side.Put<kGfxCommandSyncAsyncTextureUpload>(static_cast<void*>(nullptr),
                                                         GfxAsyncUploadTicket{nullptr, 4, 0}, 8);
         },
         [](RecordingGfxDevice& device) { device.SyncAsyncTextureUpload(nullptr, nullptr, 4, 8); }},
        Same<kGfxCommandResetFrameStats>(&GfxDevice::ResetFrameStats),
        Same<kGfxCommandBeginFrameStats>(&GfxDevice::BeginFrameStats),
        {kGfxCommandEndFrameStats,
         [](ThreadedSide& side)
         {
             // Ending the frame's statistics needs a begin before it, so both calls appear in both
             // logs.
             side.Put<kGfxCommandBeginFrameStats>();
             side.Put<kGfxCommandEndFrameStats>();
         },
         [](RecordingGfxDevice& device)
         {
             device.BeginFrameStats();
             device.EndFrameStats();
         }},
        Same<kGfxCommandSaveStats>(&GfxDevice::SaveStats),
        Same<kGfxCommandRestoreStats>(&GfxDevice::RestoreStats),
        // Copied by the render thread without a backend call.
        {kGfxCommandSynchronizeStats,
         [](ThreadedSide& side)
         {
             // Gives the statistics something to synchronize. It is also the one call this case's
             // own commands leave in the log, as the direct side shows.
             side.Put<kGfxCommandAddDrawCallStats>(1, 2, 3);
             side.Put<kGfxCommandSynchronizeStats>();
         },
         [](RecordingGfxDevice& device) { device.AddDrawCallStats(1, 2, 3); }},
        Same<kGfxCommandSetGlobalDepthBias>(&GfxDevice::SetGlobalDepthBias, 1.5f, 2.5f),
        {kGfxCommandCreateIndexBuffer,
         [](ThreadedSide& side)
         {
             GfxBuffer* const proxy = NewProxy<ThreadedIndexBuffer>();
             // Created and deleted without an update in between, unlike the vertex buffers that
             // WithBuffer sets up.
             side.Put<kGfxCommandCreateIndexBuffer>(proxy);
             side.Put<kGfxCommandDeleteBuffer>(proxy);
         },
         [](RecordingGfxDevice& device) { device.DeleteBuffer(device.CreateIndexBuffer()); }},
        WithBuffer(
            kGfxCommandCreateVertexBuffer, [](ThreadedSide&, GfxBuffer*) {}, [](RecordingGfxDevice&, GfxBuffer*) {}),
        WithBuffer(
            kGfxCommandDeleteBuffer, [](ThreadedSide&, GfxBuffer*) {}, [](RecordingGfxDevice&, GfxBuffer*) {}),
        WithBuffer(
            kGfxCommandUpdateBuffer,
            [](ThreadedSide& side, GfxBuffer* proxy) {
                // The second update of this buffer: WithBuffer has sized it to 16 bytes without
                // contents, and this one makes it 64 bytes with data, another mode and another
                // label.
                Writer::UpdateBuffer(side.stream, proxy, kGfxBufferModeImmutable, kGfxBufferLabelInternal, 64,
                                     pixels.data(), 0);
            },
            [](RecordingGfxDevice& device, GfxBuffer* buffer)
            { device.UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelInternal, 64, pixels.data(), 0); }),
        WithBuffer(
            kGfxCommandEndBufferWrite,
            [](ThreadedSide& side, GfxBuffer* proxy)
            { Writer::EndBufferWrite(side.stream, proxy, 4, 8, pixels.data()); },
            [](RecordingGfxDevice& device, GfxBuffer* buffer)
            {
                // One command with the bytes inside stands for this whole sequence of begin, copy
                // and end. Offset 4 plus 8 bytes ends at 12, within the 16 that WithBuffer set up.
                std::memcpy(device.BeginBufferWrite(buffer, 4, 8), pixels.data(), 8);
                device.EndBufferWrite(buffer, 8);
            }),
        WithBuffer(
            kGfxCommandSetBufferName,
            [](ThreadedSide& side, GfxBuffer* proxy) { Writer::SetBufferName(side.stream, proxy, "vertices"); },
            [](RecordingGfxDevice& device, GfxBuffer* buffer) { device.SetBufferName(buffer, "vertices"); }),
        {kGfxCommandGetVertexDeclaration,
         [](ThreadedSide& side)
         {
             // Static, since the command carries its address and no command in this case deletes
             // it.
             static ThreadedVertexDeclaration proxy(TestLayout());
             side.Put<kGfxCommandGetVertexDeclaration>(&proxy, TestLayout());
         },
         [](RecordingGfxDevice& device) { device.GetVertexDeclaration(TestLayout()); }},
        // An indexed draw of one stream: every proxy stands in for its backend object.
        {kGfxCommandDrawBuffers,
         [](ThreadedSide& side)
         {
             GfxBuffer* const vertices = NewProxy<ThreadedVertexBuffer>();
             GfxBuffer* const indices = NewProxy<ThreadedIndexBuffer>();
             static ThreadedVertexDeclaration declaration(TestLayout());
             // The proxies are empty until the render thread has executed these commands. They
             // stand ahead of the draw in the ring, so the draw finds the backend objects in
             // place.
             side.Put<kGfxCommandCreateVertexBuffer>(vertices);
             side.Put<kGfxCommandCreateIndexBuffer>(indices);
             side.Put<kGfxCommandGetVertexDeclaration>(&declaration, TestLayout());
             const VertexStreamSource streams[1] = {{vertices, 12}};
             // The second range starts at byte 6, right behind the three 16-bit indices of the
             // first: 3 * 2 = 6. Two topologies in one call show that the ranges are kept
             // separate.
             const DrawBuffersRange ranges[2] = {{kPrimitiveTriangles, 0, 3, 0, 0, 3, 1},
                                                 {kPrimitiveLines, 6, 2, 0, 0, 3, 1}};
             VertexChannelBindings channels;
             channels.Bind(0, 0);
             // Streams, ranges and channels are locals, so the writer has to put their contents
             // into the ring. The buffers inside them are proxies, which the render thread
             // exchanges for the backend's.
             Writer::DrawBuffers(side.stream, indices, streams, 1, ranges, 2, &declaration, channels);
             // Deleted by commands behind the draw, not by the test thread, which does not know
             // when the draw has run.
             side.Put<kGfxCommandDeleteBuffer>(vertices);
             side.Put<kGfxCommandDeleteBuffer>(indices);
         },
         [](RecordingGfxDevice& device)
         {
             GfxBuffer* const vertices = device.CreateVertexBuffer();
             GfxBuffer* const indices = device.CreateIndexBuffer();
             VertexDeclaration* const declaration = device.GetVertexDeclaration(TestLayout());
             const VertexStreamSource streams[1] = {{vertices, 12}};
             const DrawBuffersRange ranges[2] = {{kPrimitiveTriangles, 0, 3, 0, 0, 3, 1},
                                                 {kPrimitiveLines, 6, 2, 0, 0, 3, 1}};
             VertexChannelBindings channels;
             channels.Bind(0, 0);
             device.DrawBuffers(indices, streams, 1, ranges, 2, declaration, channels);
             device.DeleteBuffer(vertices);
             device.DeleteBuffer(indices);
         }},
    };
    cases.insert(cases.end(), queries.begin(), queries.end());

    // A dynamic-VBO chunk filled through the stream, then drawn by the client's handle.
    const auto chunk = [](const GfxCommand command)
    {
        // A chunk can be drawn only after it was filled, so both commands use one sequence: fill,
        // then draw through the handle.
        return RoundTripCase{command,
                             [](ThreadedSide& side)
                             {
                                 // Three vertices of 8 bytes each make the 24 bytes.
                                 static const std::vector<uint8_t> vertices = Bytes(24, 1);
                                 static const uint16_t indices[3] = {0, 1, 2};
                                 DynamicVBOChunkHandle client;
                                 // Numbers made up by the case. The render thread gets its own
                                 // chunk from the backend and has to find it again by this client
                                 // handle when the draw arrives.
                                 client.chunkID = 77;
                                 client.frameStamp = 5;
                                 // Stride 8, three vertices, three indices and the topology: the
                                 // same numbers the direct side passes to GetChunk. Vertex and
                                 // index data follow the record.
                                 Writer::DynamicVBOChunk(side.stream,
                                                         GfxDynamicVBOChunkRecord{8, 3, 3, kPrimitiveTriangles, client},
                                                         vertices.data(), indices);
                                 const ChunkDrawRange range{8, 0, 3, 0, 3};
                                 GfxDynamicVBODrawRecord draw{};
                                 draw.channelMask = 1;
                                 draw.chunk = client;
                                 draw.rangeCount = 1;
                                 // The range travels behind the record, so rangeCount has to match
                                 // the number of ranges handed over.
                                 Writer::DynamicVBODrawChunk(side.stream, draw, &range);
                             },
                             [](RecordingGfxDevice& device)
                             {
                                 static const std::vector<uint8_t> vertices = Bytes(24, 1);
                                 static const uint16_t indices[3] = {0, 1, 2};
                                 DynamicVBO* const vbo = device.GetDynamicVBO();
                                 DynamicVBOChunkHandle handle;
                                 // A fatal assertion returns from the enclosing function, which
                                 // has to be void. Here it leaves just this closure, and the
                                 // comparison afterwards reports the missing calls as well.
                                 ASSERT_TRUE(vbo->GetChunk(8, 3, 3, kPrimitiveTriangles, handle));
                                 // Without the ring the caller fills the chunk itself, and has to
                                 // do so before ReleaseChunk, which states how many vertices and
                                 // indices were written.
                                 std::memcpy(handle.vertexData, vertices.data(), vertices.size());
                                 std::memcpy(handle.indexData, indices, sizeof(indices));
                                 vbo->ReleaseChunk(handle, 3, 3);
                                 const ChunkDrawRange range{8, 0, 3, 0, 3};
                                 vbo->DrawChunk(handle, VertexChannelBindings(), 1, nullptr, &range, 1);
                             }};
    };
    cases.push_back(chunk(kGfxCommandDynamicVBOChunk));
    cases.push_back(chunk(kGfxCommandDynamicVBODrawChunk));

    // Not every command lists its fields in the order of the device method: reading back a compute
    // buffer carries the size before the destination, while the method takes it last. Such cases
    // spell out both sides instead of using Same.
    const std::vector<RoundTripCase> compute = {
        Same<kGfxCommandIssuePluginEvent>(&GfxDevice::IssuePluginEvent, 5),
        Same<kGfxCommandIssuePluginEventAndData>(&GfxDevice::IssuePluginEventAndData,
                                                 static_cast<GfxPluginEventCallback>(&PluginCallback), 9),
        {kGfxCommandSetComputeBufferData,
         [](ThreadedSide& side) { Writer::SetComputeBufferData(side.stream, 3, pixels.data(), 32); },
         [](RecordingGfxDevice& device) { device.SetComputeBufferData(3, pixels.data(), 32); }},
        {kGfxCommandGetComputeBufferData,
         [](ThreadedSide& side) { side.Put<kGfxCommandGetComputeBufferData>(3, uint64_t(16), FakeObject<void>()); },
         [](RecordingGfxDevice& device) { device.GetComputeBufferData(3, FakeObject<void>(), 16); }},
        Same<kGfxCommandCopyComputeBufferCount>(&GfxDevice::CopyComputeBufferCount, 1, 2, 8u),
        Same<kGfxCommandSetRandomWriteTargetTexture>(&GfxDevice::SetRandomWriteTargetTexture, 1, 11),
        Same<kGfxCommandSetRandomWriteTargetBuffer>(&GfxDevice::SetRandomWriteTargetBuffer, 2, 3),
        Same<kGfxCommandClearRandomWriteTargets>(&GfxDevice::ClearRandomWriteTargets),
        {kGfxCommandCreateComputeProgram,
         [](ThreadedSide& side)
         {
             // The box stands in for the program handle until the render thread has created the
             // program. It is handed over twice: to be filled by the create command and disposed
             // of by the destroy command.
             ComputeProgramBox* const box = NewProxy<ComputeProgramBox>();
             Writer::CreateComputeProgram(side.stream, box, pixels.data(), 8);
             side.Put<kGfxCommandDestroyComputeProgram>(box);
         },
         [](RecordingGfxDevice& device)
         {
             ComputeProgramHandle program = device.CreateComputeProgram(pixels.data(), 8);
             device.DestroyComputeProgram(program);
         }},
        {kGfxCommandDestroyComputeProgram,
         [](ThreadedSide& side)
         {
             ComputeProgramBox* const box = NewProxy<ComputeProgramBox>();
             // Puts a handle in the box without a create command, so the log holds the destroy
             // call alone.
             box->handle.object = FakeObject<void>();
             side.Put<kGfxCommandDestroyComputeProgram>(box);
         },
         [](RecordingGfxDevice& device)
         {
             ComputeProgramHandle program{FakeObject<void>()};
             device.DestroyComputeProgram(program);
         }},
        {kGfxCommandResolveComputeProgramResources,
         [](ThreadedSide& side)
         {
             // Static, because no command disposes of it and the render thread may still read it
             // after the closure has ended.
             static ComputeProgramBox box{ComputeProgramHandle{FakeObject<void>()}};
             side.Put<kGfxCommandResolveComputeProgramResources>(&box, FakeObject<ComputeShaderKernel>(),
                                                                 FakeObject<ComputeConstantBufferList>(),
                                                                 FakeObject<ComputeShaderResources>(), true);
         },
         [](RecordingGfxDevice& device)
         {
             device.ResolveComputeProgramResources(
                 ComputeProgramHandle{FakeObject<void>()}, *FakeObject<ComputeShaderKernel>(),
                 *FakeObject<ComputeConstantBufferList>(), *FakeObject<ComputeShaderResources>(), true);
         }},
        {kGfxCommandCreateComputeConstantBuffers,
         [](ThreadedSide& side)
         {
             ConstantBufferBox* boxes[2] = {NewProxy<ConstantBufferBox>(), NewProxy<ConstantBufferBox>()};
             // On the threaded side each size sits in its buffer's box; the direct call takes the
             // sizes as an array of their own, 16 and 32 in the same order.
             boxes[0]->size = 16;
             boxes[1]->size = 32;
             Writer::CreateComputeConstantBuffers(side.stream, 2, boxes);
             // The boxes are given up here, and the array that held their addresses ends with the
             // closure.
             Writer::DestroyComputeConstantBuffers(side.stream, 2, boxes);
         },
         [](RecordingGfxDevice& device)
         {
             const uint32_t sizes[2] = {16, 32};
             ConstantBufferHandle handles[2];
             device.CreateComputeConstantBuffers(2, sizes, handles);
             device.DestroyComputeConstantBuffers(2, handles);
         }},
        {kGfxCommandDestroyComputeConstantBuffers,
         [](ThreadedSide& side)
         {
             // This box has not been through a create command. Unlike the pose buffer without a
             // backend object, it still leads to a backend call, with a default handle as on the
             // direct side.
             ConstantBufferBox* boxes[1] = {NewProxy<ConstantBufferBox>()};
             Writer::DestroyComputeConstantBuffers(side.stream, 1, boxes);
         },
         [](RecordingGfxDevice& device)
         {
             ConstantBufferHandle handles[1];
             device.DestroyComputeConstantBuffers(1, handles);
         }},
        Same<kGfxCommandCreateComputeBuffer>(&GfxDevice::CreateComputeBuffer, 4, size_t(100), size_t(16), 2u),
        Same<kGfxCommandDestroyComputeBuffer>(&GfxDevice::DestroyComputeBuffer, 4),
        {kGfxCommandUpdateComputeConstantBuffers,
         [](ThreadedSide& side)
         {
             // One entry holds what the direct call takes as parallel arrays: no box, binding 2,
             // size 16 and offset 0. The 16 data bytes are shared by both sides.
             const GfxConstantBufferEntry entries[1] = {{nullptr, 2, 16, 0}};
             Writer::UpdateComputeConstantBuffers(side.stream, 1, entries, 1u, pixels.data(), 16);
         },
         [](RecordingGfxDevice& device)
         {
             ConstantBufferHandle handles[1];
             const uint32_t sizes[1] = {16};
             const uint32_t offsets[1] = {0};
             const int32_t bindings[1] = {2};
             device.UpdateComputeConstantBuffers(1, handles, 1u, 16, pixels.data(), sizes, offsets, bindings);
         }},
        {kGfxCommandResetComputeProgram,
         [](ThreadedSide& side) { side.Put<kGfxCommandResetComputeProgram>(static_cast<ComputeProgramBox*>(nullptr)); },
         [](RecordingGfxDevice& device)
         {
             // A null box has to reach the backend as a default handle.
             ComputeProgramHandle program;
             device.ResetComputeProgram(program);
         }},
        {kGfxCommandUpdateComputeResources,
         [](ThreadedSide& side)
         {
             const TextureID textures[1] = {11};
             // One array serves as dimensions, units, buffers and bindings. It needs two elements
             // because readBufferCount is 2; the single texture uses the first.
             const int32_t words[2] = {2, 3};
             const uint32_t samplers[1] = {7};
             ComputeResourceBindings resources{};
             resources.textureCount = 1;
             resources.textures = textures;
             resources.textureDimensions = words;
             resources.textureUnits = words;
             resources.samplerWords = samplers;
             resources.readBufferCount = 2;
             resources.readBuffers = words;
             resources.readBufferBindings = words;
             resources.readBufferCounterLocations = words;
             Writer::UpdateComputeResources(side.stream, resources);
         },
         [](RecordingGfxDevice& device)
         {
             // Just the counts are set and the pointers stay null, yet the logs must match. The
             // recording device therefore cannot be reading the arrays, and this case compares the
             // counts, not their contents.
             ComputeResourceBindings resources{};
             resources.textureCount = 1;
             resources.readBufferCount = 2;
             device.UpdateComputeResources(resources);
         }},
        {kGfxCommandDispatchComputeProgram,
         [](ThreadedSide& side)
         { side.Put<kGfxCommandDispatchComputeProgram>(static_cast<ComputeProgramBox*>(nullptr), 1, 2, 3); },
         [](RecordingGfxDevice& device) { device.DispatchComputeProgram(ComputeProgramHandle(), 1, 2, 3); }},
        Same<kGfxCommandDrawNullGeometry>(&GfxDevice::DrawNullGeometry, kPrimitivePoints, 6, 2),
        Same<kGfxCommandDrawNullGeometryIndirect>(&GfxDevice::DrawNullGeometryIndirect, kPrimitiveLines, 5, 16u),
        Same<kGfxCommandSetStereoTarget>(&GfxDevice::SetStereoTarget, 1),
        Same<kGfxCommandStereoHookA>(&GfxDevice::StereoHookA, 2),
        Same<kGfxCommandStereoHookB>(&GfxDevice::StereoHookB, 3),
        Same<kGfxCommandStereoHookC>(&GfxDevice::StereoHookC, 4),
        {kGfxCommandSetGpuProgramName,
         [](ThreadedSide& side) { Writer::SetGpuProgramName(side.stream, FakeObject<GpuProgram>(), "skinning"); },
         [](RecordingGfxDevice& device) { device.SetGpuProgramName(FakeObject<GpuProgram>(), "skinning"); }},
        Same<kGfxCommandSetDisplayTarget>(&GfxDevice::SetDisplayTarget, 1),
        Same<kGfxCommandProcessAsyncTextureUploads>(&GfxDevice::ProcessAsyncTextureUploads, 2, 4),
    };
    cases.insert(cases.end(), compute.begin(), compute.end());

    // A secondary stream: the render thread reads it to its end, then the ring again.
    const auto secondary = [](const GfxCommand command)
    {
        return RoundTripCase{command,
                             [](ThreadedSide& side)
                             {
                                 // Stream, view and identity are static because the render thread
                                 // works on them through their addresses. Both secondary cases run
                                 // this same closure and so share them.
                                 static StreamBuffer recorded(StreamBuffer::kModeGrowable, 256);
                                 static StreamBuffer view;
                                 static int identity;
                                 // The second case would otherwise append to the commands of the
                                 // first.
                                 recorded.Reset();
                                 Writer::Write<kGfxCommandSetViewport>(recorded, RectInt{9, 8, 7, 6});
                                 // The end command has to close the recorded stream: it sends the
                                 // render thread back to the ring, and carries the identity under
                                 // which the stream is reported as finished.
                                 Writer::Write<kGfxCommandEndSecondaryStream>(recorded, static_cast<void*>(&identity));
                                 // The view covers the recorded bytes without owning them, so
                                 // recorded must not grow or be reset until the render thread has
                                 // read to the end.
                                 view.CreateReadOnly(recorded.GetBuffer(), recorded.GetCurrentSize());
                                 // Registered before the switch is written; afterwards the render
                                 // thread could finish the stream before it was known as pending.
                                 AddPendingGfxSecondaryStream(&identity);
                                 side.Put<kGfxCommandSwitchToSecondaryStream>(&view);
                                 // Sits in the ring behind the switch. When it has run, the
                                 // secondary stream has been read to its end and the thread is
                                 // back on the ring, which the check below relies on.
                                 side.Put<kGfxCommandFinishRendering>();
                                 EXPECT_TRUE(TakeFinishedGfxSecondaryStream(&identity));
                             },
                             [](RecordingGfxDevice& device)
                             {
                                 // The viewport comes from the secondary stream and the finish
                                 // from the ring, so this order also shows that the stream was run
                                 // at the switch.
                                 device.SetViewport(RectInt{9, 8, 7, 6});
                                 device.FinishRendering();
                             }};
    };
    cases.push_back(secondary(kGfxCommandSwitchToSecondaryStream));
    cases.push_back(secondary(kGfxCommandEndSecondaryStream));
    return cases;
}

// Chunk identifiers come from one process-wide counter, so two devices never
// hand out the same ones.
std::vector<std::string> WithoutChunkIDs(std::vector<std::string> calls)
{
    // Works on the copy taken by value; the device's own log stays as it was.
    for (std::string& call : calls)
    {
        for (const char* const name : {"DynamicVBO.ReleaseChunk(", "DynamicVBO.DrawChunk("})
        {
            // Replaces the first argument of a matching call: "DynamicVBO.ReleaseChunk(12, 3, 3)"
            // becomes "DynamicVBO.ReleaseChunk(#, 3, 3)". The identifier ends at the first comma,
            // or at the bracket if it stands alone. Other arguments are still compared.
            const size_t length = std::strlen(name);
            if (call.compare(0, length, name) == 0)
                call = name + std::string("#") + call.substr(call.find_first_of(",)", length));
        }
    }
    return calls;
}

class GfxCommandRoundTripTest : public ThreadedDeviceFixture
{
protected:
    void SetUp() override
    {
        ThreadedDeviceFixture::SetUp();
        // Installed before the worker starts, so the render thread does not execute a property
        // sheet command without them.
        SetGfxPropertySheetHooks(&kSheetHooks);
        StartWorker();
        // Waits until the worker has caught up, so that a test starts with an idle render thread.
        Sync();
    }
    void TearDown() override
    {
        // The base class goes first and takes the threaded device down; the hooks stay until no
        // command can need them.
        ThreadedDeviceFixture::TearDown();
        SetGfxPropertySheetHooks(nullptr);
    }
};
} // namespace

TEST_F(GfxCommandRoundTripTest, EveryCommandCallsTheBackendAsADirectCallDoes)
{
    // One direct device serves the whole list, just as one backend does on the other side, so
    // state left over from earlier cases is the same for both.
    RecordingGfxDevice direct;
    ThreadedSide side{ring, *worker};
    std::set<int32_t> covered;
    for (const RoundTripCase& testCase : MakeCases())
    {
        // A mismatch in the shared comparison below would not say which case it came from; the
        // trace adds the command's name.
        SCOPED_TRACE(GetGfxCommandInfo(testCase.command).name);
        covered.insert(testCase.command);
        // The test thread may touch the backend's log here because the Sync before has left the
        // render thread with nothing to do.
        backend->ClearCalls();
        direct.ClearCalls();
        testCase.threaded(side);
        // Many cases return while their commands are still in the ring, so the backend's log is
        // complete only after this.
        Sync();
        testCase.direct(direct);
        // Mirrors the finish call that Sync leaves on the backend, so that both logs end alike.
        direct.FinishRendering();
        EXPECT_EQ(WithoutChunkIDs(backend->Calls()), WithoutChunkIDs(direct.Calls()));
    }

    // The quit command ends the thread: the worker tests cover it.
    covered.insert(kGfxCommandQuit);
    // Display lists need a client to record them: its tests cover them.
    covered.insert(kGfxCommandCallDisplayList);
    covered.insert(kGfxCommandEndDisplayList);
    // Ids without a name are gaps and are skipped. A command added with a name and no case in
    // MakeCases fails here, so the list cannot silently fall behind.
    for (int32_t id = kGfxCommandFirst; id <= kGfxCommandLast; ++id)
    {
        if (GetGfxCommandInfo(id).name != nullptr)
        {
            EXPECT_EQ(covered.count(id), 1u) << "no round trip for " << GetGfxCommandInfo(id).name;
        }
    }
}

TEST_F(GfxCommandRoundTripTest, WhatTravelsWithACommandReachesTheBackend)
{
    // Property sheets: rebuilt from the bytes and destroyed; a shared one loses its reference.
    gSheetsDestroyed = 0;
    // The hooks also ran in the other test if it came first, and their counters are global.
    gSheetsReleased = 0;
    // Length 11 covers "sheet bytes" without its terminator, and the hook must get exactly that
    // many.
    Writer::ApplyPropertySheet(ring, "sheet bytes", 11);
    GfxCommandWriter::Write<kGfxCommandApplySharedPropertySheet>(ring, FakeObject<const ShaderPropertySheet>());

    // A buffer's bytes, then a write into part of it.
    GfxBuffer* const proxy = NewProxy<ThreadedVertexBuffer>();
    // From here on the proxy belongs to the ring's order: the update and the partial write below
    // find the buffer that this command creates.
    GfxCommandWriter::Write<kGfxCommandCreateVertexBuffer>(ring, proxy);
    const std::vector<uint8_t> bytes = Bytes(32, 1);
    Writer::UpdateBuffer(ring, proxy, kGfxBufferModeDynamic, kGfxBufferLabelDefault, bytes.size(), bytes.data(), 0);
    const std::vector<uint8_t> patch = Bytes(8, 100);
    // Offset 24 plus 8 bytes ends exactly at 32, the last position a write may reach in this
    // buffer.
    Writer::EndBufferWrite(ring, proxy, 24, patch.size(), patch.data());

    // A shared mesh record: the render thread drops the reference it carried.
    std::atomic<int> destroyed{0};
    // The object starts with the one reference that the command carries, so dropping it destroys
    // the object. The counter is a local, which works because Sync below waits for that before the
    // test goes on.
    GfxCommandWriter::Write<kGfxCommandReleaseSharedMeshData>(
        ring, static_cast<ThreadSharedObject*>(NewWithLabel<CountedObject>(MemoryLabel::VertexData, destroyed)));
    // The results are read after this point only; before it the render thread may still be writing
    // them.
    Sync();

    EXPECT_EQ(gSheetBytes, "sheet bytes");
    // One each: the sheet rebuilt from bytes is destroyed, the shared one is released and not
    // destroyed.
    EXPECT_EQ(gSheetsDestroyed.load(), 1);
    EXPECT_EQ(gSheetsReleased.load(), 1);
    std::vector<uint8_t> expected = bytes;
    // The expected contents are the first 24 bytes of the update followed by the 8 patched ones.
    std::copy(patch.begin(), patch.end(), expected.begin() + 24);
    // The proxy's backend pointer is set by the render thread, so it can be read here after the
    // Sync and before the delete below.
    EXPECT_EQ(backend->BufferBytes(GetThreadedBuffer(proxy)->backend), expected);
    EXPECT_EQ(destroyed.load(), 1);
    // Dropping the reference is the render thread's own work and must not appear as a device call.
    EXPECT_TRUE(backend->CallsNamed("ReleaseSharedMeshData").empty());

    // Deleted last, as the checks above still use the proxy. The second Sync makes sure the delete
    // has run before the fixture is taken down.
    GfxCommandWriter::Write<kGfxCommandDeleteBuffer>(ring, proxy);
    Sync();
}
