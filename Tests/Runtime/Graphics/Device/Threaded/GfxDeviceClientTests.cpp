/*
 * Drives a GfxDeviceClient in front of a recording backend and checks which calls arrive there, in
 * what order and with which objects. A test calls Create, issues client calls, calls Sync so that
 * the render thread has caught up, and then reads the backend's record. The backend factory, the
 * property lookup, the sub-program query and the name table are global state, which the fixture
 * sets up before a test and undoes after it. The tests go from single features to a scene of 300
 * frames, whose calls must equal those of a device driven directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgramParamLayout.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandTable.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"
#include "Support/LogCapture.h"
#include "Support/RecordingGfxDevice.h"

// The device client in front of a recording backend, with a render thread
// (threaded) and without one (direct).

namespace
{
// A property sheet of the tests: values by name, 16 floats each.
using FakeSheet = std::map<int32_t, std::array<float, 16>>;

// The cast only carries the address through interfaces that want a ShaderPropertySheet; FindFake
// casts it back before it looks inside. Code that opened the pointer as a real sheet would read
// the innards of a std::map.
const ShaderPropertySheet* AsSheet(const FakeSheet& sheet)
{
    return reinterpret_cast<const ShaderPropertySheet*>(&sheet);
}

// Looks in the sheet first and in the global sheet second, so a sheet's own value wins. The result
// is never null: a miss yields sixteen zeros, and only the source tells it from a stored zero. A
// hit points into the map, so the sheet has to outlive the use of the pointer.
const float* FindFake(const ShaderPropertySheet* const sheet, const ShaderPropertySheet* const global,
                      const int32_t name, ShaderPropertySource& source)
{
    for (const ShaderPropertySheet* candidate : {sheet, global})
    {
        if (candidate == nullptr)
            continue;
        const FakeSheet& values = *reinterpret_cast<const FakeSheet*>(candidate);
        const auto found = values.find(name);
        if (found != values.end())
        {
            source = ShaderPropertySource{0, candidate == sheet ? kPropertyFromSheet : kPropertyFromGlobalSheet};
            return found->second.data();
        }
    }
    static const float kZeros[16] = {};
    source = ShaderPropertySource{-1, kPropertyNotFound};
    return kZeros;
}

// Returns the same address under another type. It serves as an identity that travels to the
// backend and must not be opened as a GpuProgram, because ShaderListFixture passes the address of
// its layout here.
GpuProgram* FakeGpuProgram(ShaderSubProgram* const subProgram)
{
    return reinterpret_cast<GpuProgram*>(subProgram);
}
// Every sub-program counts as a vertex program, which fits ShaderListFixture: it fills the vertex
// slot alone.
int FakeStageKind(ShaderSubProgram*)
{
    return kShaderVertex;
}
const GfxSubProgramQuery kFakeQuery{&FakeGpuProgram, &FakeStageKind};

// Keeps the vertex-stage values of every SetShadersThreadable: per value
// parameter of the layout its floats (1 or 16).
class CapturingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;

    // Walks the vertex-stage buffer in step with the layout's value parameters, so both must be
    // present and in the same order. A parameter takes 4 leading bytes and then 16 bytes, or 64
    // for a matrix. The float p1 and the matrix p2 thus take 20 + 68 = 88 bytes and give 17
    // floats: p1 at index 0, p2 at 1 to 16.
    void SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                              const GpuProgramParamLayout* const layouts[kShaderTypeCount],
                              const uint8_t* const parameterBuffers[kShaderTypeCount]) override
    {
        RecordingGfxDevice::SetShadersThreadable(programs, layouts, parameterBuffers);
        std::vector<float> floats;
        const uint8_t* at = parameterBuffers[kShaderVertex];
        for (const GpuProgramValueParam& param : layouts[kShaderVertex]->GetValueParams())
        {
            at += 4;
            // A float still occupies 16 bytes in the buffer, but only its first 4 hold the value,
            // so the step below is larger than what is read here.
            const int count = param.isMatrix != 0 ? 16 : 1;
            for (int i = 0; i < count; ++i)
            {
                float value;
                std::memcpy(&value, at + 4 * i, 4);
                floats.push_back(value);
            }
            at += param.isMatrix != 0 ? 64 : 16;
        }
        values.push_back(floats);
    }

    // The pose buffer is left out of the stored objects, so the array order is source, skin data,
    // destination.
    void SkinOnGPU(VertexBuffer* const source, GfxBuffer* const skinData, GPUSkinPoseBuffer* const poseBuffer,
                   VertexBuffer* const destination, const int vertexCount, const int bonesPerVertex,
                   const ChannelLayout& layout, const bool lastThisFrame) override
    {
        RecordingGfxDevice::SkinOnGPU(source, skinData, poseBuffer, destination, vertexCount, bonesPerVertex, layout,
                                      lastThisFrame);
        skinned = {source, skinData, destination};
    }
    void BeginDynamicBatching(const VertexChannelBindings& bindings, const uint32_t channelMask,
                              const uint32_t vertexStride, VertexDeclaration* const declaration,
                              const uint32_t maxVertices, const uint32_t maxIndices,
                              const GfxPrimitiveType topology) override
    {
        RecordingGfxDevice::BeginDynamicBatching(bindings, channelMask, vertexStride, declaration, maxVertices,
                                                 maxIndices, topology);
        batchDeclaration = declaration;
    }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* const color, RenderSurfaceBase* const depth) override
    {
        RecordingGfxDevice::SetBackBufferColorDepthSurface(color, depth);
        backBuffers = {color, depth};
    }

    // One entry per SetShadersThreadable call, in call order. The base class does not know this
    // member, so ClearCalls leaves it alone and the entries add up over a test.
    std::vector<std::vector<float>> values;
    // What the last calls were given: backend objects, never proxies.
    std::array<GfxBuffer*, 3> skinned{};
    VertexDeclaration* batchDeclaration = nullptr;
    std::array<RenderSurfaceBase*, 2> backBuffers{};
};

// Registered as the GL factory in SetUp. Create relies on it when it casts the client's backend to
// CapturingDevice.
GfxDevice* CreateCapturingBackend(const GfxDeviceRenderer renderer)
{
    return NewWithLabel<CapturingDevice>(MemoryLabel::GfxDevice, renderer);
}

// The parameter chooses the mode: true runs a render thread, false calls the backend directly.
// Tests under the two alias names are plain TEST_F tests without a parameter, so they pass the
// mode to Create themselves and must not call GetParam.
class GfxDeviceClientTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ResetGfxDeviceForTests();
        RegisterGfxBackendFactory(kGfxBackendGL, &CreateCapturingBackend);
        FastPropertyName::InitializeNameTable();
        // The order matters, because the fake sheets are keyed by number while the shader layout
        // asks by text. With p0 interned first, p1 and p2 get the numbers 1 and 2 that the sheets
        // use.
        for (int i = 0; i < 8; ++i)
            FastPropertyName::InternName(("p" + std::to_string(i)).c_str());
        ShaderPropertyLookup lookup{};
        // One function can serve the three kinds of value, since a fake sheet stores 16 floats
        // under a name whether a float, a vector or a matrix is wanted.
        lookup.findFloat = lookup.findVector = lookup.findMatrix = &FindFake;
        SetShaderPropertyLookup(lookup);
        SetGfxSubProgramQuery(&kFakeQuery);
    }

    void TearDown() override
    {
        // The client goes first, while the hooks and the name table that its remaining work may
        // need are still in place. The global state is then taken down behind it.
        DeleteWithLabel(client, MemoryLabel::GfxDevice);
        client = nullptr;
        SetGfxSubProgramQuery(nullptr);
        SetShaderPropertyLookup(ShaderPropertyLookup{});
        FastPropertyName::CleanupNameTable();
        ResetGfxDeviceForTests();
        RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
    }

    // An ASSERT that fails in here leaves only this helper, not the calling test. The extra flags
    // are added to the mode, so a test can ask for a threaded client whose worker has no thread.
    void Create(const bool threaded, const uint32_t extraFlags = 0)
    {
        client = static_cast<GfxDeviceClient*>(
            CreateGfxDeviceClient(kGfxRendererOpenGLES3x, (threaded ? kGfxCreateThreaded : 0u) | extraFlags));
        ASSERT_NE(client, nullptr);
        backend = static_cast<CapturingDevice*>(client->GetBackend());
        ASSERT_NE(backend, nullptr);
        // Creating the client may itself reach the backend. Syncing before the clear makes sure
        // that such calls are in the record when it is emptied, so a test counts from zero.
        Sync();
        backend->ClearCalls();
    }

    // Everything written so far has run.
    void Sync() { client->FinishRendering(); }

    // Bytes the current (recording) stream holds.
    int32_t Written() { return client->GetCurrentStream().GetCurrentSize(); }

    GfxDeviceClient* client = nullptr;
    // Points at the device behind the client, and is not deleted here. With a render thread its
    // record is filled from that thread, so call Sync before reading it, unless the call under
    // test waits by itself.
    CapturingDevice* backend = nullptr;
};

using GfxDeviceClientThreadedTest = GfxDeviceClientTest;
using GfxDeviceClientDirectTest = GfxDeviceClientTest;
} // namespace

// --- Thread ownership, frames and fences

TEST_F(GfxDeviceClientThreadedTest, NestedOwnershipHandsTheBackendOverOnceEachWay)
{
    Create(true);
    // Ownership nests. The first call moves the backend to the main thread and the second only
    // deepens the nesting, which is why one release and one acquire are counted after both.
    client->AcquireThreadOwnership();
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsSerializing());
    EXPECT_EQ(backend->CountCalls("ReleaseThreadOwnership"), 1u); // the render thread gave it up
    EXPECT_EQ(backend->CountCalls("AcquireThreadOwnership"), 1u); // the main thread took it

    // No Sync is needed before the count: while the main thread owns the backend, the call runs at
    // once instead of going into the stream.
    client->SetViewport(RectInt{1, 2, 3, 4}); // straight to the backend
    EXPECT_EQ(backend->CountCalls("SetViewport"), 1u);
    // The nesting drops from 2 to 1 here, so the backend stays where it is. The next release
    // reaches 0 and hands it back, which adds the second release and the second acquire.
    client->ReleaseThreadOwnership();
    EXPECT_EQ(backend->CountCalls("ReleaseThreadOwnership"), 1u);
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsSerializing());
    EXPECT_EQ(backend->CountCalls("ReleaseThreadOwnership"), 2u);
    EXPECT_EQ(backend->CountCalls("AcquireThreadOwnership"), 2u);
}

TEST_F(GfxDeviceClientThreadedTest, ASecondPresentDoesNotSignalAndTheNextFrameWaitsOnce)
{
    Create(true);
    client->BeginFrame();
    // While recording, commands go to a buffer of their own, where the test can read them back
    // before EndRecording takes the recording away.
    ASSERT_TRUE(client->BeginRecording());
    client->PresentFrame();
    client->PresentFrame();
    // The recorded presents: the first signals, the second does not.
    StreamBuffer view;
    view.CreateReadOnly(client->GetCurrentStream().GetBuffer(), Written());
    for (const uint8_t expectedSignal : {1, 0})
    {
        EXPECT_EQ(GfxCommandStream::ReadField<int32_t>(view), kGfxCommandPresentFrame);
        EXPECT_EQ(GfxCommandStream::ReadField<GfxPresentHeader>(view).signal, expectedSignal);
    }
    ThreadedDisplayList* list = nullptr;
    // Ending the recording also runs it once. That sends the two presents to the backend, although
    // the list is released without being called.
    ASSERT_TRUE(client->EndRecording(&list, nullptr));
    list->Release(MemoryLabel::GfxThread);
    // One signal came; the first BeginFrame takes it, the second has none to wait for.
    client->BeginFrame();
    // If the client expected a signal for each present, this call would wait forever, as the
    // second present sent none. The test passes by getting beyond this line.
    client->BeginFrame();
    Sync();
    EXPECT_EQ(backend->CountCalls("PresentFrame"), 2u);
    EXPECT_EQ(backend->CountCalls("BeginFrame"), 3u);
}

TEST_F(GfxDeviceClientThreadedTest, EndFrameOutsideAFrameWritesNothing)
{
    Create(true);
    // Recording makes the effect measurable: the bytes written can be compared before and after,
    // with no render thread consuming them meanwhile.
    ASSERT_TRUE(client->BeginRecording());
    const int32_t before = Written();
    client->EndFrame();
    EXPECT_EQ(Written(), before);
    client->BeginFrame();
    client->EndFrame();
    EXPECT_GT(Written(), before);
    ASSERT_TRUE(client->EndRecording(nullptr, nullptr));
}

TEST_F(GfxDeviceClientThreadedTest, WaitingOnAFenceNotYetInsertedLogsInsteadOfBlocking)
{
    Create(true);
    // Reads the number that the next inserted fence will get without inserting it. Nothing in the
    // stream could complete that fence yet, so a plain wait on it would never end.
    const uint32_t next = client->GetNextCPUFence();
    {
        LogCapture log;
        client->WaitOnCPUFence(next);
        EXPECT_NE(log.Text().find("CPU fence is invalid or very old!"), std::string::npos);
    }
    // The refused wait used up no number, so the inserted fence gets the one announced above, and
    // waiting on it now is legal and logs nothing.
    EXPECT_EQ(client->InsertCPUFence(), next);
    LogCapture log;
    client->WaitOnCPUFence(next);
    EXPECT_EQ(log.Text(), "");
}

TEST_F(GfxDeviceClientThreadedTest, MirroredGettersAnswerWithoutTheRenderThread)
{
    // A worker that runs no thread: nothing written ever reaches the backend.
    Create(true, kGfxCreateWorkerWithoutThread);
    Matrix4x4f world;
    Matrix4x4f view;
    world.SetIdentity();
    view.SetIdentity();
    // Elements 12 and 13 are the x and y translation. The rest being identity, the combined
    // world-view matrix must hold 5 at 12 and 7 at 13, which shows that the client multiplies the
    // two itself.
    world[12] = 5.0f;
    view[13] = 7.0f;
    client->SetWorldMatrix(world);
    client->SetViewMatrix(view);
    client->SetViewport(RectInt{1, 2, 30, 40});
    client->SetScissorRect(RectInt{3, 4, 5, 6});
    RenderTargetSetup setup{};
    setup.color[0] = client->GetBackBufferColorSurface();
    setup.depth = client->GetBackBufferDepthSurface();
    setup.colorCount = 1;
    client->SetRenderTargets(setup);

    EXPECT_EQ(client->GetWorldMatrix()[12], 5.0f);
    EXPECT_EQ(client->GetWorldViewMatrix()[12], 5.0f);
    EXPECT_EQ(client->GetWorldViewMatrix()[13], 7.0f);
    EXPECT_EQ(client->GetViewport().width, 30);
    // Setting a scissor rectangle also switches the scissor on in the mirrored state; no separate
    // call enables it.
    EXPECT_TRUE(client->IsScissorEnabled());
    EXPECT_EQ(client->GetScissorRect().height, 6);
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), client->GetBackBufferColorSurface());
    EXPECT_EQ(client->GetActiveRenderDepthSurface(), client->GetBackBufferDepthSurface());
    EXPECT_EQ(client->GetActiveRenderTargetCount(), 1);
    // An empty record proves the point: the getters above could not have asked the backend, since
    // none of the setters had reached it.
    EXPECT_TRUE(backend->Calls().empty());
}

// --- State objects and proxies

TEST_F(GfxDeviceClientThreadedTest, PremadeDepthStatesNeverEnterTheMapAndEqualStencilsShareOneProxy)
{
    Create(true);
    // Two write flags and nine functions give 18 combinations. Each pair of calls must return one
    // and the same pointer, and the map for depth states, number 1, stays empty because these
    // states exist beforehand.
    for (uint8_t write = 0; write < 2; ++write)
        for (uint8_t function = 0; function < 9; ++function)
        {
            const GfxDepthState state{write, function};
            EXPECT_EQ(client->CreateDepthState(state), client->CreateDepthState(state));
        }
    EXPECT_EQ(client->GetStateMapSize(1), 0u);

    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    const DeviceStencilState* const first = client->CreateStencilState(stencil);
    EXPECT_EQ(client->CreateStencilState(stencil), first);
    Sync();
    EXPECT_EQ(backend->CountCalls("CreateStencilState"), 1u);
    EXPECT_EQ(client->GetStateMapSize(2), 1u);
    // The handle given out is the client's own proxy, cast to the device type. Its backend pointer
    // is filled when the creation runs on the render thread, so this check has to follow the Sync.
    EXPECT_NE(reinterpret_cast<const ThreadedStencilState*>(first)->backend, nullptr);
}

TEST_F(GfxDeviceClientThreadedTest, BufferWritesStageOnTheMainThread)
{
    Create(true);
    VertexBuffer* const buffer = client->CreateVertexBuffer();
    // Gives the buffer its size of 8 bytes without contents. The write of range (0, 0) below takes
    // its length from this size.
    client->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 8, nullptr, 0);
    // (0, 0): the whole buffer.
    uint8_t* const staging = static_cast<uint8_t*>(client->BeginBufferWrite(buffer, 0, 0));
    ASSERT_NE(staging, nullptr);
    EXPECT_EQ(GetThreadedBuffer(buffer)->writeSize, 8u);
    for (uint8_t i = 0; i < 8; ++i)
        staging[i] = static_cast<uint8_t>(10 + i);
    // Sends the 8 staged bytes on. The backend's own BeginBufferWrite happens only when that
    // command runs, so the later write that ends with 0 bytes leaves its count at 1.
    client->EndBufferWrite(buffer, 8);
    // Nothing written: nothing sent, the staging freed.
    ASSERT_NE(client->BeginBufferWrite(buffer, 0, 4), nullptr);
    client->EndBufferWrite(buffer, 0);
    EXPECT_EQ(GetThreadedBuffer(buffer)->writeStaging, nullptr);
    Sync();
    EXPECT_EQ(backend->CountCalls("BeginBufferWrite"), 1u);
    EXPECT_EQ(backend->BufferBytes(GetBackendBuffer(buffer)), (std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17}));
    client->DeleteBuffer(buffer);
    Sync();
    EXPECT_EQ(backend->CountCalls("DeleteBuffer"), 1u);
}

TEST_P(GfxDeviceClientTest, ASkinPoseBufferWithoutBackendIsFreedWithoutTheBackendDelete)
{
    Create(GetParam());
    // The recording backend makes no pose buffers.
    GPUSkinPoseBuffer* const poseBuffer = client->CreateGPUSkinPoseBuffer();
    // The caller gets a proxy even though the backend returned nothing, since a threaded client
    // cannot know that yet. Deleting it has to free the proxy and leave out the backend call, for
    // there is no object to delete.
    ASSERT_NE(poseBuffer, nullptr);
    client->DeleteGPUSkinPoseBuffer(poseBuffer);
    Sync();
    EXPECT_EQ(backend->CountCalls("CreateGPUSkinPoseBuffer"), 1u);
    EXPECT_EQ(backend->CountCalls("DeleteGPUSkinPoseBuffer"), 0u);
}

// --- Geometry jobs, batching, skinning and back buffers

namespace
{
// Fills the job's mapped vertex bytes with 1, 2, 3 ...
void FillMappedVertices(void* const data)
{
    // The job receives the caller's data, which must begin with this head; the client fills in the
    // mapped pointer and size before the job runs. Without a mapping the pointer is null and the
    // loop writes nothing.
    GeometryJobDataHead* const head = static_cast<GeometryJobDataHead*>(data);
    for (uint32_t i = 0; head->vertexData != nullptr && i < head->vertexBytes; ++i)
        static_cast<uint8_t*>(head->vertexData)[i] = static_cast<uint8_t>(i + 1);
}

// Each vertex of the job's slice holds its count (one word per vertex).
void FillChunkVertices(void* const data)
{
    // Writing the slice's own count marks which job filled which vertices, so both the split of
    // the chunk and the order of the slices can be checked afterwards.
    DynamicVBOGeometryJobDataHead* const head = static_cast<DynamicVBOGeometryJobDataHead*>(data);
    for (uint32_t i = 0; head->vertexData != nullptr && i < head->vertexCount; ++i)
        std::memcpy(static_cast<uint8_t*>(head->vertexData) + 4 * i, &head->vertexCount, 4);
}
} // namespace

TEST_P(GfxDeviceClientTest, GeometryJobsWriteThroughTheClientAndTheirDataMayGoWhenTheyEnd)
{
    Create(GetParam());
    VertexBuffer* const buffer = client->CreateVertexBuffer();
    client->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 8, nullptr, 0);

    // Mapped buffers: the data is the caller's until EndGeometryJob returns.
    const GeometryJobFence fence = client->CreateGeometryJobFence();
    // The head lives on the heap because the job may run after the scheduling call has returned.
    // It may be freed once EndGeometryJob has returned, even if the backend has not yet received
    // the bytes.
    auto* const head = NewWithLabel<GeometryJobDataHead>(MemoryLabel::TempJobAlloc);
    // The job covers 4 bytes from offset 2 of the 8-byte buffer, so the bytes 1 to 4 must end up
    // between two zeros on either side.
    const GeometryJobData job{fence, head, JobFence(), buffer, 2, 4, nullptr, 0, 0};
    client->ScheduleGeometryJobs(&FillMappedVertices, &job, 1);
    client->EndGeometryJob(fence);
    DeleteWithLabel(head, MemoryLabel::TempJobAlloc);
    // An ended or unknown fence ends nothing.
    client->EndGeometryJob(fence);

    // Dynamic-VBO jobs share one chunk, which the caller then draws.
    const GeometryJobFence chunkFence = client->CreateGeometryJobFence();
    struct TwoHeads
    {
        DynamicVBOGeometryJobDataHead first;
        DynamicVBOGeometryJobDataHead second;
    };
    auto* const heads = NewWithLabel<TwoHeads>(MemoryLabel::TempJobAlloc);
    // Both jobs name the same fence, so one EndGeometryJob finishes them together. Their slices of
    // 3 and 2 vertices with a stride of 4 lie one behind the other in a chunk of 5 vertices.
    const DynamicVBOGeometryJobData jobs[2] = {{chunkFence, &heads->first, 4, 3, 0},
                                               {chunkFence, &heads->second, 4, 2, 0}};
    DynamicVBOChunkHandle chunk;
    client->ScheduleDynamicVBOGeometryJobs(&FillChunkVertices, jobs, 2, kPrimitiveTriangles, &chunk);
    client->EndGeometryJob(chunkFence);
    DeleteWithLabel(heads, MemoryLabel::TempJobAlloc);
    const ChunkDrawRange range{4, 0, 5, 0, 0};
    client->GetDynamicVBO()->DrawChunk(chunk, VertexChannelBindings{}, 1, nullptr, &range, 1);
    Sync();

    EXPECT_EQ(backend->BufferBytes(GetBackendBuffer(buffer)), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 0, 0}));
    ASSERT_EQ(backend->DynamicChunks().size(), 1u);
    const auto& written = *backend->DynamicChunks()[0];
    std::vector<uint32_t> words(5);
    // Five vertices of 4 bytes need 20 bytes. The assertion stops the test before the copy could
    // run past a shorter chunk.
    ASSERT_GE(written.vertices.size(), 20u);
    std::memcpy(words.data(), written.vertices.data(), 20);
    EXPECT_EQ(words, (std::vector<uint32_t>{3, 3, 3, 2, 2}));
    EXPECT_EQ(written.drawCount, 1);
    // The jobs ran on the client's side: the backend scheduled none.
    EXPECT_EQ(backend->CountCalls("ScheduleGeometryJobs"), 0u);
    EXPECT_EQ(backend->CountCalls("ScheduleDynamicVBOGeometryJobs"), 0u);
    client->DeleteBuffer(buffer);
}

TEST_P(GfxDeviceClientTest, BatchingSkinningAndBackBufferSurfacesReachTheBackendAsItsOwnObjects)
{
    Create(GetParam());
    VertexDeclaration* const declaration = client->GetVertexDeclaration(ChannelLayout{});
    client->BeginDynamicBatching(VertexChannelBindings{}, 1, 12, declaration, 30, 0, kPrimitiveTriangles);
    Matrix4x4f matrix;
    matrix.SetIdentity();
    client->DynamicBatchMesh(matrix, VertexBufferData{}, 0, 0, nullptr, 0, 0);
    client->EndDynamicBatching(TransformType{});

    VertexBuffer* const source = client->CreateVertexBuffer();
    VertexBuffer* const destination = client->CreateVertexBuffer();
    VertexBuffer* const skinData = client->CreateVertexBuffer();
    GPUSkinPoseBuffer* const poses = client->CreateGPUSkinPoseBuffer();
    client->SkinOnGPU(source, skinData, poses, destination, 30, 4, ChannelLayout{}, true);

    RenderSurfaceBase* const color = client->AllocRenderSurface(true);
    RenderSurfaceBase* const depth = client->AllocRenderSurface(false);
    // The size is set before the surface becomes the back buffer, because the client copies the
    // description into its own record during that call.
    color->width = 640;
    color->height = 480;
    client->SetBackBufferColorDepthSurface(color, depth);
    Sync();

    EXPECT_EQ(backend->CountCalls("DynamicBatchMesh"), 1u);
    EXPECT_EQ(backend->CountCalls("EndDynamicBatching"), 1u);
    EXPECT_NE(backend->batchDeclaration, nullptr);
    // What the client hands out is a proxy. The backend has to see the object behind it, and the
    // check for null above rules out that two missing objects pass as equal.
    EXPECT_EQ(backend->batchDeclaration, GetBackendDeclaration(declaration));
    EXPECT_EQ(backend->skinned, (std::array<GfxBuffer*, 3>{GetBackendBuffer(source), GetBackendBuffer(skinData),
                                                           GetBackendBuffer(destination)}));
    EXPECT_NE(backend->skinned[0], nullptr);
    // The recorded text starts with object addresses that differ from run to run, so only its last
    // 12 characters are compared, the exact length of the expected ending.
    EXPECT_EQ(backend->CallsNamed("SkinOnGPU").back().substr(backend->CallsNamed("SkinOnGPU").back().size() - 12),
              "30, 4, true)");
    EXPECT_EQ(backend->backBuffers,
              (std::array<RenderSurfaceBase*, 2>{GetBackendSurface(color), GetBackendSurface(depth)}));
    // The client's back-buffer record describes the new surface.
    RenderSurfaceBase* const clientBackBuffer = client->GetBackBufferColorSurface().object;
    EXPECT_EQ(clientBackBuffer->width, 640);
    EXPECT_TRUE(clientBackBuffer->backBuffer);
    // The client keeps its own back-buffer object and updates it in place, so it takes over the
    // width and height but does not become the caller's surface.
    EXPECT_NE(clientBackBuffer, color);

    client->DeleteGPUSkinPoseBuffer(poses);
    for (VertexBuffer* const buffer : {source, destination, skinData})
        client->DeleteBuffer(buffer);
    client->DeallocRenderSurface(color);
    client->DeallocRenderSurface(depth);
}

TEST_P(GfxDeviceClientTest, ComputeConstantBuffersAreBoxesTheBackendHandlesFill)
{
    Create(GetParam());
    const uint32_t sizes[2] = {16, 64};
    ConstantBufferHandle buffers[2];
    client->CreateComputeConstantBuffers(2, sizes, buffers);
    ASSERT_NE(buffers[0].object, nullptr);
    // The size can be read before any Sync, because the client fills it in when it makes the box.
    // The backend's handle follows when the command runs.
    EXPECT_EQ(static_cast<ConstantBufferBox*>(buffers[1].object)->size, 64);
    // None at all: the backend is still asked, with none.
    client->CreateComputeConstantBuffers(0, nullptr, nullptr);

    const uint8_t data[80] = {};
    // Both buffers take their contents from one block of 16 + 64 = 80 bytes: the first reads from
    // offset 0, the second from offset 16.
    const uint32_t offsets[2] = {0, 16};
    const int32_t bindings[2] = {3, 5};
    client->UpdateComputeConstantBuffers(2, buffers, 2, sizeof(data), data, sizes, offsets, bindings);
    const TextureID textures[1] = {TextureID{7}};
    const int32_t dimensions[1] = {kTexDim2D};
    const int32_t units[1] = {1};
    const uint32_t samplers[1] = {0};
    const ComputeBufferID reads[2] = {ComputeBufferID{1}, ComputeBufferID{2}};
    const int32_t readBindings[2] = {0, 1};
    const int32_t counters[2] = {-1, -1};
    // Value initialisation leaves the counts that are not set below at 0, which is the last number
    // in the expected UpdateComputeResources(1, 2, 0).
    ComputeResourceBindings resources{};
    resources.textureCount = 1;
    resources.textures = textures;
    resources.textureDimensions = dimensions;
    resources.textureUnits = units;
    resources.samplerWords = samplers;
    resources.readBufferCount = 2;
    resources.readBuffers = reads;
    resources.readBufferBindings = readBindings;
    resources.readBufferCounterLocations = counters;
    client->UpdateComputeResources(resources);
    client->DestroyComputeConstantBuffers(2, buffers);
    // The caller's handles are cleared during the call itself, not when the backend has destroyed
    // its buffers, so they cannot be used again by mistake.
    EXPECT_EQ(buffers[0].object, nullptr);
    client->ProcessAsyncTextureUploads(2, 4);
    EXPECT_TRUE(client->SyncAsyncTextureUpload(nullptr, nullptr, 0, 4));
    Sync();

    EXPECT_EQ(backend->CallsNamed("CreateComputeConstantBuffers"),
              (std::vector<std::string>{"CreateComputeConstantBuffers(2)", "CreateComputeConstantBuffers(0)"}));
    EXPECT_EQ(backend->CallsNamed("UpdateComputeConstantBuffers"),
              (std::vector<std::string>{"UpdateComputeConstantBuffers(2, 2, 80)"}));
    EXPECT_EQ(backend->CallsNamed("UpdateComputeResources"),
              (std::vector<std::string>{"UpdateComputeResources(1, 2, 0)"}));
    EXPECT_EQ(backend->CallsNamed("DestroyComputeConstantBuffers"),
              (std::vector<std::string>{"DestroyComputeConstantBuffers(2)"}));
    EXPECT_EQ(backend->CallsNamed("ProcessAsyncTextureUploads"),
              (std::vector<std::string>{"ProcessAsyncTextureUploads(2, 4)"}));
    EXPECT_EQ(backend->CountCalls("SyncAsyncTextureUpload"), 1u);
}

// --- Display lists

namespace
{
// Records a shader set whose vertex stage reads float p1 and matrix p2.
struct ShaderListFixture
{
    // Parameters are added before MakeReady, and the names must be among those interned in SetUp.
    // The arrays point at the fixture's own layout, so a copied fixture would still refer to the
    // original.
    ShaderListFixture()
    {
        layout.AddVectorParam(0, kGpuProgramBaseFloat, 1, "p1", -1, nullptr);
        layout.AddMatrixParam(1, kGpuProgramBaseFloat, "p2", 4, 4, -1, nullptr);
        layout.MakeReady();
        programs[kShaderVertex] = reinterpret_cast<ShaderSubProgram*>(&layout);
        layouts[kShaderVertex] = &layout;
    }

    GpuProgramParamLayout layout;
    ShaderSubProgram* programs[kShaderTypeCount] = {};
    const GpuProgramParamLayout* layouts[kShaderTypeCount] = {};
};

std::array<float, 16> Filled(const float value)
{
    std::array<float, 16> values;
    values.fill(value);
    return values;
}
} // namespace

TEST_P(GfxDeviceClientTest, EachCallOfAListReplaysTheValuesOfItsOwnSheet)
{
    Create(GetParam());
    ShaderListFixture shader;
    FakeSheet first{{1, Filled(2.0f)}, {2, Filled(3.0f)}};
    FakeSheet second{{1, Filled(5.0f)}, {2, Filled(6.0f)}};
    const FakeSheet empty;

    ASSERT_TRUE(client->BeginRecording());
    client->SetShadersMainThread(shader.programs, shader.layouts, AsSheet(first));
    ThreadedDisplayList* list = nullptr;
    // The sheet passed here supplies the values for the run that ending the recording causes. The
    // two patches are the places, one for p1 and one for p2, that a later call overwrites from its
    // own sheet.
    ASSERT_TRUE(client->EndRecording(&list, AsSheet(first)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetPatchCount(), 2u);
    list->Call(AsSheet(second));
    list->Call(AsSheet(empty));
    Sync();
    list->Release(MemoryLabel::GfxThread);

    // Three runs are expected: the one made by EndRecording with the first sheet, and one for each
    // of the two calls.
    ASSERT_EQ(backend->values.size(), 3u);
    EXPECT_EQ(backend->values[0][0], 2.0f);
    EXPECT_EQ(backend->values[0][1], 3.0f);
    EXPECT_EQ(backend->values[1][0], 5.0f);
    // Index 0 is the float and 1 to 16 are the matrix, so 16 is its last element. Checking it
    // shows that the patch covers the whole matrix and not just its start.
    EXPECT_EQ(backend->values[1][16], 6.0f);
    // A name the sheet lacks: 0 for the float, identity for the matrix.
    const std::vector<float> identity = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The lookup itself returns zeros for a miss. The identity must therefore come from the
    // reported source kPropertyNotFound; using the returned values as they are would give a zero
    // matrix.
    EXPECT_EQ(backend->values[2], identity);
    EXPECT_TRUE(client->IsShaderActive(kShaderVertex));
}

TEST_P(GfxDeviceClientTest, SpoiledRecordingsYieldNoListButRunOnce)
{
    Create(GetParam());
    const uint8_t pixels[16] = {};
    // A texture upload, and a synchronous operation (which must not wait
    // for a list nobody runs).
    for (int spoiler = 0; spoiler < 2; ++spoiler)
    {
        SCOPED_TRACE(spoiler);
        backend->ClearCalls();
        ASSERT_TRUE(client->BeginRecording());
        client->SetViewport(RectInt{0, 0, 2, 2});
        if (spoiler == 0)
            client->UploadTexture2D(TextureID{42}, kTexDim2D, pixels, sizeof(pixels), 2, 2, TextureFormat(4), 1, 0,
                                    kTexColorSpaceLinear, 0);
        else
            client->FinishRendering();
        // The pointer starts out non-null on purpose, so the null check below proves that
        // EndRecording overwrites it even when it fails. The address is never used as a list.
        ThreadedDisplayList* list = reinterpret_cast<ThreadedDisplayList*>(const_cast<uint8_t*>(pixels));
        EXPECT_FALSE(client->EndRecording(&list, nullptr));
        EXPECT_EQ(list, nullptr);
        Sync();
        EXPECT_EQ(backend->CountCalls("SetViewport"), 1u);
        // The upload is counted once, from the recording. FinishRendering is counted twice, once
        // from the recording and once from the Sync just above.
        EXPECT_EQ(backend->CountCalls(spoiler == 0 ? "UploadTexture2D" : "FinishRendering"), spoiler == 0 ? 1u : 2u);
    }
}

TEST_P(GfxDeviceClientTest, AListCalledFromAReplayedListRunsOneLevelDeeper)
{
    Create(GetParam());
    ASSERT_TRUE(client->BeginRecording());
    client->SetViewport(RectInt{1, 0, 1, 1});
    ThreadedDisplayList* inner = nullptr;
    ASSERT_TRUE(client->EndRecording(&inner, nullptr));

    ASSERT_TRUE(client->BeginRecording());
    client->SetViewport(RectInt{2, 0, 1, 1});
    // During recording this call is written into the outer list as a command, between the two
    // viewports, and not replaced by the inner list's contents.
    inner->Call(nullptr);
    client->SetViewport(RectInt{3, 0, 1, 1});
    ThreadedDisplayList* outer = nullptr;
    ASSERT_TRUE(client->EndRecording(&outer, nullptr));
    // The inner list is given up before the outer one is called. The replays below still reach it,
    // so the outer list has to hold a reference of its own.
    inner->Release(MemoryLabel::GfxThread);
    Sync();
    // Ending the two recordings has already run them. The Sync before this line brings those
    // viewports into the record, so that clearing it leaves the two calls below alone to be
    // counted.
    backend->ClearCalls();
    outer->Call(nullptr);
    outer->Call(nullptr);
    Sync();
    outer->Release(MemoryLabel::GfxThread);

    const std::vector<std::string> viewports = backend->CallsNamed("SetViewport");
    // Two calls with three viewports each: 2 from the outer list, 1 from the inner one, then 3.
    // The 14 characters compared next are the 13 of "SetViewport((" and the digit.
    ASSERT_EQ(viewports.size(), 6u);
    for (size_t i = 0; i < viewports.size(); ++i)
        EXPECT_EQ(viewports[i].substr(0, 14), "SetViewport((" + std::string(1, "213213"[i])) << i;
    EXPECT_EQ(client->GetWorker()->GetCallDepth(), 0);
}

// --- Dynamic VBO

TEST_P(GfxDeviceClientTest, DynamicVBOChunksTravelToTheBackendsVBO)
{
    Create(GetParam());
    DynamicVBO* const vbo = client->GetDynamicVBO();
    ASSERT_NE(vbo, nullptr);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo->GetChunk(4, 100, 150, kPrimitiveTriangles, chunk));
    for (uint32_t i = 0; i < 100; ++i)
        std::memcpy(static_cast<uint8_t*>(chunk.vertexData) + 4 * i, &i, 4);
    for (uint16_t i = 0; i < 150; ++i)
        static_cast<uint16_t*>(chunk.indexData)[i] = static_cast<uint16_t>(i % 100);
    // Reports how much of the reserved chunk was really filled. The chunk's pointers belong to the
    // writing phase, so they are not used after this call.
    vbo->ReleaseChunk(chunk, 100, 150);
    vbo->DrawChunk(chunk, VertexChannelBindings{}, 1, nullptr, nullptr, 0);
    Sync();
    EXPECT_EQ(backend->CountCalls("DynamicVBO.GetChunk"), 1u);
    const std::vector<std::string> draws = backend->CallsNamed("DynamicVBO.DrawChunk");
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].substr(draws[0].size() - 3), " 0)"); // no ranges
    ASSERT_EQ(backend->DynamicChunks().size(), 1u);
    const auto& written = *backend->DynamicChunks()[0];
    uint32_t last = 0;
    // Vertex 99 starts at byte 396. Finding the number 99 there shows that the vertices arrived up
    // to the last one.
    std::memcpy(&last, written.vertices.data() + 4 * 99, 4);
    EXPECT_EQ(last, 99u);
    EXPECT_EQ(written.indices.size(), 150u);
}

TEST_F(GfxDeviceClientThreadedTest, AReleaseOfNoVerticesWritesNothingAndFreesTheStaging)
{
    Create(true);
    DynamicVBO* const vbo = client->GetDynamicVBO();
    ASSERT_TRUE(client->BeginRecording());
    // Measured before the chunk is requested, so the comparison below covers the request, the
    // empty release and the draw. None of them may leave a command in the stream.
    const int32_t before = Written();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo->GetChunk(16, 10, 0, kPrimitiveTriangles, chunk));
    vbo->ReleaseChunk(chunk, 0, 0);
    vbo->DrawChunk(chunk, VertexChannelBindings{}, 1, nullptr, nullptr, 0);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(static_cast<ThreadedDynamicVBO*>(vbo)->GetStagingCapacity(), 0u);
    ASSERT_TRUE(client->EndRecording(nullptr, nullptr));
}

TEST_F(GfxDeviceClientDirectTest, WithoutSerialisingTheBackendsVBOGetsEveryCall)
{
    Create(false);
    DynamicVBO* const vbo = client->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo->GetChunk(4, 3, 0, kPrimitiveTriangles, chunk));
    vbo->ReleaseChunk(chunk, 3, 0);
    vbo->DrawChunk(chunk, VertexChannelBindings{}, 1, nullptr, nullptr, 0);
    // Read without a Sync, as the calls of a direct client have already run in the backend when
    // they return.
    EXPECT_EQ(backend->CountCalls("DynamicVBO.GetChunk"), 1u);
    EXPECT_EQ(backend->CountCalls("DynamicVBO.ReleaseChunk"), 1u);
    EXPECT_EQ(backend->CountCalls("DynamicVBO.DrawChunk"), 1u);
}

// Runs each parameterised test once per mode. The lambda turns false into the suffix Direct and
// true into Threaded, which makes a failing mode visible in the test name.
INSTANTIATE_TEST_SUITE_P(ThreadedAndDirect, GfxDeviceClientTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Threaded" : "Direct"; });

// --- End to end

namespace
{
// A forward-rendered test scene: a few cubes, a textured quad and a
// particle system through the dynamic VBO, frame after frame.
class TestScene
{
public:
    // Takes the base device type, so the same scene can drive the recording device directly or go
    // through the client. The reference is kept, so the device must outlive the scene.
    explicit TestScene(GfxDevice& device) : m_Device(device)
    {
        GfxBlendState blend;
        blend.srcBlend = kBlendSrcAlpha;
        m_Blend = device.CreateBlendState(blend);
        m_Depth = device.CreateDepthState(GfxDepthState{1, kFuncLEqual});
        m_Raster = device.CreateRasterState(GfxRasterState{kCullBack, 0, 0.0f});
        GfxStencilState stencil;
        m_Stencil = device.CreateStencilState(stencil);
        m_Vertices = device.CreateVertexBuffer();
        m_Indices = device.CreateIndexBuffer();
        // 24 vertices of 32 bytes and 36 indices of 2 bytes. The contents have no shape to draw;
        // they only have to be the same in both runs.
        std::vector<uint8_t> vertices(24 * 32);
        for (size_t i = 0; i < vertices.size(); ++i)
            vertices[i] = static_cast<uint8_t>(i * 7);
        const std::vector<uint16_t> indices(36, 3);
        device.UpdateBuffer(m_Vertices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, vertices.size(),
                            vertices.data(), 0);
        device.UpdateBuffer(m_Indices, kGfxBufferModeImmutable, kGfxBufferLabelDefault, indices.size() * 2,
                            indices.data(), 0);
        ChannelLayout layout{};
        m_Declaration = device.GetVertexDeclaration(layout);
    }

    // What a frame sends depends on nothing but its number, so two runs over the same numbers
    // produce comparable records. Clocks or random values in here would break the comparison test.
    void Frame(const int frame)
    {
        GfxDevice& device = m_Device;
        device.BeginFrame();
        device.SetViewport(RectInt{0, 0, 640, 480});
        const float color[4] = {0.1f, 0.2f, 0.3f, 1.0f};
        device.Clear(7u, color, 1.0f, 0);
        Matrix4x4f view;
        view.SetIdentity();
        view[14] = -10.0f - static_cast<float>(frame % 7);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(view);
        device.SetDepthState(m_Depth);
        device.SetRasterState(m_Raster);
        // The reference value cycles through 0 to 3, so one state object is set with varying
        // references.
        device.SetStencilState(m_Stencil, frame & 3);
        VertexStreamSource stream{m_Vertices, 32};
        DrawBuffersRange range{};
        range.topology = kPrimitiveTriangles;
        range.indexCount = 36;
        range.vertexCount = 24;
        range.instanceCount = 1;
        VertexChannelBindings bindings{};
        bindings.channelMask = 3;
        for (int cube = 0; cube < 4; ++cube)
        {
            Matrix4x4f world;
            world.SetIdentity();
            // Moves each cube by its place in the row and by the frame: in frame 5 the four cubes
            // stand at x = 5, 7, 9 and 11.
            world[12] = static_cast<float>(cube * 2 + frame);
            device.SetWorldMatrix(world);
            device.DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, bindings);
        }
        // The textured quad, blended.
        device.SetBlendState(m_Blend);
        const GfxTextureBinding texture{0, 0, TextureID{77}};
        device.SetTextures(kShaderFragment, 1, &texture);
        // The range is reused for the quad. Only the two counts change, while topology and
        // instance count stay as set for the cubes.
        range.indexCount = 6;
        range.vertexCount = 4;
        device.DrawBuffers(m_Indices, &stream, 1, &range, 1, m_Declaration, bindings);
        // Particles: one quad per particle, a varying count.
        DynamicVBO& vbo = *device.GetDynamicVBO();
        // The count runs from 1 to 13 and starts over, so the chunk size changes between frames.
        // Frame 12 asks for 13 particles with 52 vertices and 78 indices, frame 13 for 1 particle
        // again.
        const uint32_t particles = 1 + static_cast<uint32_t>(frame % 13);
        DynamicVBOChunkHandle chunk;
        if (vbo.GetChunk(16, particles * 4, particles * 6, kPrimitiveTriangles, chunk))
        {
            // A vertex of 16 bytes holds 4 floats and a particle has 4 vertices, which makes 16
            // floats per particle.
            for (uint32_t i = 0; i < particles * 16; ++i)
                static_cast<float*>(chunk.vertexData)[i] = static_cast<float>(frame + i);
            for (uint32_t i = 0; i < particles * 6; ++i)
                static_cast<uint16_t*>(chunk.indexData)[i] = static_cast<uint16_t>(i % (particles * 4));
            vbo.ReleaseChunk(chunk, particles * 4, particles * 6);
            vbo.DrawChunk(chunk, bindings, 3, m_Declaration, nullptr, 0);
        }
        device.EndFrame();
        device.PresentFrame();
    }

    // There is no destructor that does this, so a test calls it while the device is still alive.
    // The deletions are then part of the recorded calls, after the last frame.
    void Release()
    {
        m_Device.DeleteBuffer(m_Vertices);
        m_Device.DeleteBuffer(m_Indices);
    }

private:
    GfxDevice& m_Device;
    const DeviceBlendState* m_Blend;
    const DeviceDepthState* m_Depth;
    const DeviceRasterState* m_Raster;
    const DeviceStencilState* m_Stencil;
    VertexBuffer* m_Vertices;
    IndexBuffer* m_Indices;
    VertexDeclaration* m_Declaration;
};

// Without chunk IDs: each dynamic VBO numbers its own chunks.
std::vector<std::string> SceneCallsWithoutChunkIDs(std::vector<std::string> calls)
{
    for (std::string& call : calls)
        for (const char* const name : {"DynamicVBO.ReleaseChunk(", "DynamicVBO.DrawChunk("})
        {
            const size_t length = std::strlen(name);
            // Replaces the text from the opening bracket up to the first comma or closing bracket,
            // so an ID of 17 in "DynamicVBO.DrawChunk(17, ..." becomes "#" and the remaining
            // arguments are still compared.
            if (call.compare(0, length, name) == 0)
                call = name + std::string("#") + call.substr(call.find_first_of(",)", length));
        }
    return calls;
}
} // namespace

TEST_P(GfxDeviceClientTest, ThreeHundredFramesReachTheBackendAsDirectCallsDo)
{
    // The direct run comes first: dynamic VBOs share process-wide chunk tables.
    std::vector<std::string> expected;
    {
        RecordingGfxDevice direct;
        TestScene scene(direct);
        direct.ClearCalls();
        for (int frame = 0; frame < 300; ++frame)
            scene.Frame(frame);
        scene.Release();
        // The client run ends with a Sync, which calls FinishRendering. The direct run needs the
        // same closing call, or the two records would differ by one.
        direct.FinishRendering();
        expected = SceneCallsWithoutChunkIDs(direct.Calls());
    }
    Create(GetParam());
    TestScene scene(*client);
    // The objects made by the scene's constructor must have reached the backend before the record
    // is cleared. Otherwise their creation would turn up among the calls of the first frame.
    Sync();
    backend->ClearCalls();
    for (int frame = 0; frame < 300; ++frame)
        scene.Frame(frame);
    scene.Release();
    Sync();
    const std::vector<std::string> calls = SceneCallsWithoutChunkIDs(backend->Calls());
    // Compares up to the shorter length and stops at the first difference, which names the call
    // that went astray. Missing or extra calls at the end are caught by the size check.
    for (size_t i = 0; i < std::min(calls.size(), expected.size()); ++i)
        ASSERT_EQ(calls[i], expected[i]) << "call " << i;
    EXPECT_EQ(calls.size(), expected.size());
}

TEST_P(GfxDeviceClientTest, ListsNestFourLevelsDeepAndAFifthIsSkipped)
{
    Create(GetParam());
    // List k sets viewport x = k, then calls list k - 1.
    std::vector<ThreadedDisplayList*> lists;
    {
        // Ending the recording of list 5 already runs it five levels deep, which logs the message
        // once. This capture keeps it out of the later one, and the Sync inside the scope makes
        // sure it comes in time.
        LogCapture quiet;
        for (int level = 1; level <= 5; ++level)
        {
            ASSERT_TRUE(client->BeginRecording());
            client->SetViewport(RectInt{level, 0, 1, 1});
            if (!lists.empty())
                lists.back()->Call(nullptr);
            ThreadedDisplayList* list = nullptr;
            ASSERT_TRUE(client->EndRecording(&list, nullptr));
            lists.push_back(list);
        }
        Sync();
    }
    backend->ClearCalls();
    LogCapture log;
    lists.back()->Call(nullptr);
    Sync();
    EXPECT_NE(log.Text().find("Display lists nest deeper than 4 levels"), std::string::npos);
    const std::vector<std::string> viewports = backend->CallsNamed("SetViewport");
    // Calling list 5 runs the lists 5, 4, 3 and 2, which set x to 5, 4, 3 and 2. List 1 would be
    // the fifth level and is left out.
    ASSERT_EQ(viewports.size(), 4u);
    for (size_t i = 0; i < viewports.size(); ++i)
        EXPECT_EQ(viewports[i].substr(0, 14), "SetViewport((" + std::to_string(5 - i)) << i;
    EXPECT_EQ(client->GetWorker()->GetCallDepth(), 0);
    for (ThreadedDisplayList* const list : lists)
        list->Release(MemoryLabel::GfxThread);
}

namespace
{
// Filled by the hook when the command runs on the render thread, so it may be read only after a
// Sync.
std::string gTravelledSheet;
// The hooks leave the sheet itself unopened. One gives the size as 5, one writes the 5 letters
// without a terminating zero, and the first receives the bytes on the other side and keeps them
// for the test.
const GfxPropertySheetHooks kTravellingSheetHooks{
    [](const uint8_t* bytes, const size_t size)
    {
        gTravelledSheet.assign(reinterpret_cast<const char*>(bytes), size);
        // Static storage gives a valid address to return as the rebuilt sheet without allocating,
        // which is why the hook that takes a sheet back has nothing to free.
        static uint64_t storage[4];
        return reinterpret_cast<ShaderPropertySheet*>(storage);
    },
    [](ShaderPropertySheet*) {},
    nullptr,
    [](const ShaderPropertySheet&) { return size_t(5); },
    [](const ShaderPropertySheet&, void* bytes) { std::memcpy(bytes, "sheet", 5); },
};
} // namespace

TEST_F(GfxDeviceClientThreadedTest, APropertySheetTravelsAsItsSerialisedBytes)
{
    Create(true);
    SetGfxPropertySheetHooks(&kTravellingSheetHooks);
    const FakeSheet sheet;
    client->ApplyPropertySheet(*AsSheet(sheet));
    // The sheet is rebuilt through the hooks when the command runs, so the stream has to be
    // drained before they are removed. TearDown does not reset them, so the test does it.
    Sync();
    SetGfxPropertySheetHooks(nullptr);
    EXPECT_EQ(gTravelledSheet, "sheet");
    EXPECT_EQ(backend->CountCalls("ApplyPropertySheet"), 1u);
}

TEST_P(GfxDeviceClientTest, AComputeProgramIsABoxTheBackendProgramFills)
{
    Create(GetParam());
    const uint8_t code[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ComputeProgramHandle program = client->CreateComputeProgram(code, sizeof(code));
    ASSERT_NE(program.object, nullptr);
    // The handle refers to a box whose program the backend may not have created yet. That works
    // because creation, dispatch and destruction reach the backend in the order they were issued.
    client->DispatchComputeProgram(program, 2, 3, 4);
    client->DestroyComputeProgram(program);
    EXPECT_EQ(program.object, nullptr);
    Sync();
    EXPECT_EQ(backend->CountCalls("CreateComputeProgram"), 1u);
    const std::vector<std::string> dispatches = backend->CallsNamed("DispatchComputeProgram");
    ASSERT_EQ(dispatches.size(), 1u);
    // The three group counts are searched for within the text, since the rest of the recorded call
    // is not fixed here.
    EXPECT_NE(dispatches[0].find("2, 3, 4"), std::string::npos) << dispatches[0];
    EXPECT_EQ(backend->CountCalls("DestroyComputeProgram"), 1u);
}
