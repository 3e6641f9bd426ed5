/*
 * Drives a threaded graphics device worker from the test thread and checks what its render thread
 * did with the stream. Tests write commands into the fixture's ring, publish them, wait with
 * Sync() or a more specific wait, and only then read the recording backend, the log or the surface
 * records. That wait matters because the backend and the records are worked on by the render
 * thread while commands are pending. The cases cover startup and quit, unknown ids, fences, frame
 * timing, a full ring, surfaces, buffer bounds and large uploads. The last one runs without a
 * thread, so the caller has to execute the command itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Threads/Thread.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ThreadedDeviceFixture.h"

// The render thread: its start and end, what it reports and skips, its
// waits and its statistics.

namespace
{
using Writer = GfxCommandWriter;

// Since 13 is odd, i * 13 runs through all 256 byte values before it repeats. The i / 4096 term
// shifts the pattern by one for every 4096 bytes: byte 0 is 0 while byte 4096 is 1. Data displaced
// by a whole number of such pages therefore still compares as different, up to 256 pages.
std::vector<uint8_t> WorkerPattern(const size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 4096);
    return bytes;
}

// Keeps what a 2D texture upload received.
class UploadKeepingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;

    void UploadTexture2D(const TextureID texture, const TextureDimension dimension, const uint8_t* data,
                         const size_t dataSize, const int width, const int height, const TextureFormat format,
                         const int mipCount, const uint32_t uploadFlags, const TextureColorSpace colorSpace,
                         const int encoding) override
    {
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                            uploadFlags, colorSpace, encoding);
        receivedAt = data;
        // The bytes are copied during the call because the source block may be gone once the
        // upload returns.
        received.assign(data, data + dataSize);
    }

    // Kept for comparing addresses only. It must not be dereferenced after the upload, as the
    // memory behind it can already be freed.
    const uint8_t* receivedAt = nullptr;
    std::vector<uint8_t> received;
};

class GfxDeviceWorkerTest : public ThreadedDeviceFixture
{
};
} // namespace

TEST_F(GfxDeviceWorkerTest, AQuitOnlyStreamEndsTheRenderThread)
{
    StartWorker();
    EXPECT_TRUE(worker->IsThreaded());
    WriteAndWait<kGfxCommandQuit>();
    // The thread took the device over, then ran nothing but the quit.
    EXPECT_EQ(backend->Calls(), (std::vector<std::string>{"ReleaseThreadOwnership()", "AcquireThreadOwnership()",
                                                          "OnDeviceCreated(true)"}));
    EXPECT_EQ(GfxDeviceWorker::GetLastCommand(), kGfxCommandQuit);
    worker.reset(); // joins the finished thread
}

TEST_F(GfxDeviceWorkerTest, IdsWithoutAHandlerAreReportedAndSkipped)
{
    StartWorker();
    // Lets the startup commands finish before the log is captured, and leaves a known command,
    // 10072, as the last one. The first message below names it.
    Sync();
    LogCapture log;
    // Bare ids go in without any payload. Their order matters, because each message also names the
    // id read before it: 10164 is reported with 10002 as the last command, so an unhandled id
    // still counts as the last one.
    for (const int32_t id : {10002, 10164, 10092, 10107, 10112, 10118, 10126, 10148, 10000})
        GfxCommandStream::WriteField<int32_t>(ring, id);
    Writer::Write<kGfxCommandSetViewport>(ring, RectInt{1, 2, 3, 4});
    Sync();

    ASSERT_EQ(log.Entries().size(), 9u);
    EXPECT_NE(log.Entries()[0].text.find("Gfx command not handled: 10002 (Last command: 10072)"), std::string::npos);
    EXPECT_NE(log.Entries()[1].text.find("Gfx command not handled: 10164 (Last command: 10002)"), std::string::npos);
    EXPECT_NE(log.Entries()[8].text.find("Gfx command not handled: 10000 (Last command: 10148)"), std::string::npos);
    // Only the id was consumed: the next command still runs.
    EXPECT_EQ(backend->CallsNamed("SetViewport"), std::vector<std::string>{"SetViewport((1 2 3 4))"});
}

TEST_F(GfxDeviceWorkerTest, AFenceAlreadyPassedReturnsAtOnce)
{
    StartWorker();
    Writer::Write<kGfxCommandInsertCPUFence>(ring);
    Writer::Write<kGfxCommandInsertCPUFence>(ring);
    // Fences are counted from one, so waiting for 2 returns only after both inserts have been
    // executed.
    worker->WaitOnCPUFence(2);
    EXPECT_EQ(worker->GetExecutedCPUFenceCount(), 2u);
    // Passed fences (and fence 0) do not wait for a signal.
    worker->WaitOnCPUFence(1);
    worker->WaitOnCPUFence(2);
    worker->WaitOnCPUFence(0);
}

TEST_F(GfxDeviceWorkerTest, ABackendThatCannotBeCreatedStartsNoThread)
{
    RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
    // A second worker on the fixture's ring. StartWorker() is not called in this test, so no other
    // worker reads that ring.
    GfxDeviceWorker failed(4, &ring);
    EXPECT_EQ(failed.Startup(kGfxRendererOpenGLES3x, true, 0), nullptr);
    EXPECT_FALSE(failed.IsThreaded());
    EXPECT_EQ(failed.GetBackendDevice(), nullptr);
    // Not a backend this system makes at all.
    EXPECT_EQ(failed.Startup(kGfxRendererNull, true, 0), nullptr);
    EXPECT_FALSE(failed.IsThreaded());
}

TEST_F(GfxDeviceWorkerTest, TheWaitForCommandsIsNotCountedAsFrameTime)
{
    StartWorker();
    Writer::Write<kGfxCommandBeginFrameStats>(ring);
    // Publishes the begin command before the sleep. Left unpublished, it would reach the render
    // thread only after the pause, and the pause would fall outside the measured frame.
    ring.WriteSubmitData();
    // The render thread runs out of commands and sleeps for most of the frame.
    Thread::Sleep(0.1);
    Writer::Write<kGfxCommandEndFrameStats>(ring);
    Writer::Write<kGfxCommandPresentFrame>(ring, GfxPresentHeader{1, 0, {0, 0}, 1});
    worker->WaitForPresent();
    Sync();

    // Both limits are half of the 0.1 second sleep, which leaves room for scheduling. If the wait
    // were counted, the frame time would come out near 0.1 and fail the upper bound.
    EXPECT_GT(ring.GetReaderWaitTime(), 0.05);
    const float frameTime = backend->GetFrameStats().frameTime;
    EXPECT_GE(frameTime, 0.0f);
    EXPECT_LT(frameTime, 0.05f);
}

TEST_F(GfxDeviceWorkerTest, StateCommandsLargerThanTheRingDoNotStallBothThreads)
{
    // None of these commands releases and none publishes: the writer publishes
    // when it finds the ring full, the reader gives the space back when it
    // runs out.
    ring.Create(StreamBuffer::kModeThreaded, 64 * 1024);
    StartWorker();
    Sync();
    // A command takes 20 bytes, 4 for the id and 16 for the rectangle, so the total fills the ring
    // about six times.
    const int kCommands = 20000; // 400 KB of commands through 64 KB
    for (int i = 0; i < kCommands; ++i)
        Writer::Write<kGfxCommandSetViewport>(ring, RectInt{i, 0, 1, 1});
    Sync();
    const std::vector<std::string> viewports = backend->CallsNamed("SetViewport");
    // Stops the test on a wrong count, since back() on an empty vector is undefined. The index
    // written as x then shows that the last command, 19999, arrived intact.
    ASSERT_EQ(viewports.size(), size_t(kCommands));
    EXPECT_EQ(viewports.back(), "SetViewport((19999 0 1 1))");
}

TEST_F(GfxDeviceWorkerTest, ANullColourRecordBindsTheBackBuffer)
{
    StartWorker();
    ThreadedRenderSurface* const color = NewWithLabel<ThreadedRenderSurface>(MemoryLabel::GfxThread);
    ThreadedRenderSurface* const depth = NewWithLabel<ThreadedRenderSurface>(MemoryLabel::GfxThread);
    std::memset(static_cast<void*>(color), 0, sizeof(*color));
    std::memset(static_cast<void*>(depth), 0, sizeof(*depth));
    Writer::Write<kGfxCommandAllocRenderSurface>(ring, color, true);
    Writer::Write<kGfxCommandAllocRenderSurface>(ring, depth, false);
    Writer::Write<kGfxCommandSetBackBufferColorDepthSurface>(ring, static_cast<RenderSurfaceBase*>(color),
                                                             static_cast<RenderSurfaceBase*>(depth));
    // Value-initialised, so the colour and depth records are null although colorCount is 1. The
    // backend is expected to see the back buffer surfaces in their place.
    RenderTargetSetup setup{};
    setup.colorCount = 1;
    Writer::Write<kGfxCommandSetRenderTargets>(ring, setup);
    Sync();

    const RenderTargetSetup& bound = backend->GetCurrentRenderTargets();
    // Without this check the comparison below would also pass if both sides were null.
    ASSERT_NE(backend->GetBackBufferColorSurface().object, nullptr);
    EXPECT_EQ(bound.color[0], backend->GetBackBufferColorSurface());
    EXPECT_EQ(bound.depth, backend->GetBackBufferDepthSurface());
    EXPECT_EQ(bound.color[1].object, nullptr);

    Writer::Write<kGfxCommandDeallocRenderSurface>(ring, static_cast<RenderSurfaceBase*>(color));
    Writer::Write<kGfxCommandDeallocRenderSurface>(ring, static_cast<RenderSurfaceBase*>(depth));
    Sync();
}

TEST_F(GfxDeviceWorkerTest, AFailedPlatformSurfaceMarksBothRecords)
{
    StartWorker();
    Sync();
    // Changed only after the sync, when the render thread has no commands left that could read the
    // knob.
    backend->knobs.failDepthSurfaceCreation = true;
    ThreadedRenderSurface* const depth = NewWithLabel<ThreadedRenderSurface>(MemoryLabel::GfxThread);
    std::memset(static_cast<void*>(depth), 0, sizeof(*depth));
    Writer::Write<kGfxCommandAllocRenderSurface>(ring, depth, false);
    Writer::Write<kGfxCommandCreateDepthSurfacePlatform>(ring, static_cast<RenderSurfaceBase*>(depth), kDepthFormat24);
    Sync();
    // The failure has to show on the record the writer holds and on the backend surface it points
    // to. Both are read before the dealloc command is written.
    EXPECT_NE(depth->flags & kSurfaceCreateFailed, 0);
    EXPECT_NE(depth->backend->flags & kSurfaceCreateFailed, 0);
    Writer::Write<kGfxCommandDeallocRenderSurface>(ring, static_cast<RenderSurfaceBase*>(depth));
    Sync();
}

TEST_F(GfxDeviceWorkerTest, ABufferWritePastTheBufferIsRejected)
{
    struct Case
    {
        size_t offset;
        size_t size;
        bool accepted;
    };
    // The buffer holds 16 bytes.
    const Case cases[] = {{8, 8, true}, {8, 9, false}, {0, 17, false}, {17, 0, false}, {16, 0, true}};
    StartWorker();
    GfxBuffer* const proxy = NewWithLabel<ThreadedVertexBuffer>(MemoryLabel::GfxThread);
    Writer::Write<kGfxCommandCreateVertexBuffer>(ring, proxy);
    // Gives the buffer its 16 bytes without any initial data.
    Writer::UpdateBuffer(ring, proxy, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 16, nullptr, 0);
    Sync();
    // As long as the largest size in the table, so no case makes the writer read past the vector.
    const std::vector<uint8_t> data = WorkerPattern(17);
    for (const Case& testCase : cases)
    {
        // Labels a failure with offset and size in one number: offset 8 with size 9 shows as 809.
        SCOPED_TRACE(testCase.offset * 100 + testCase.size);
        // Calls and log start afresh for each case, so the counts below belong to one write.
        backend->ClearCalls();
        LogCapture log;
        Writer::EndBufferWrite(ring, proxy, testCase.offset, testCase.size, data.data());
        Writer::Write<kGfxCommandSetWireframe>(ring, true);
        Sync();
        EXPECT_EQ(backend->CountCalls("EndBufferWrite"), testCase.accepted ? 1u : 0u);
        EXPECT_EQ(log.Text().find("Illegal offset/size in BeginBufferWrite()") != std::string::npos,
                  !testCase.accepted);
        // The block was read either way: the stream stays in step.
        EXPECT_EQ(backend->CountCalls("SetWireframe"), 1u);
    }
    // Only the 8 + 8 case changes anything: bytes 8 to 15 take the first eight pattern bytes, 0,
    // 13, 26 up to 91. The first half staying zero shows that the rejected write of 17 bytes at
    // offset 0 left nothing behind.
    std::vector<uint8_t> expected(16, 0);
    std::memcpy(expected.data() + 8, data.data(), 8);
    EXPECT_EQ(backend->BufferBytes(GetThreadedBuffer(proxy)->backend), expected);
    Writer::Write<kGfxCommandDeleteBuffer>(ring, proxy);
    Sync();
}

TEST_F(GfxDeviceWorkerTest, CommandsWithoutData)
{
    StartWorker();
    Sync();
    backend->ClearCalls();
    // A tile without data reaches the backend with a null address; no block is read.
    Writer::UploadSparseTextureTile(ring, 15, 1, 2, 0, nullptr, 0, 16);
    // No constant buffers: the operation is called with none, nothing is stored.
    Writer::CreateComputeConstantBuffers(ring, 0, nullptr);
    Writer::Write<kGfxCommandSetWireframe>(ring, true);
    Sync();
    // The comparison covers the whole list, so an extra call would fail it too. The closing
    // FinishRendering() comes from Sync(), not from a command written here.
    EXPECT_EQ(backend->Calls(),
              (std::vector<std::string>{"UploadSparseTextureTile(15, 1, 2, 0, null, 0, 16)",
                                        "CreateComputeConstantBuffers(0)", "SetWireframe(true)", "FinishRendering()"}));
}

TEST_F(GfxDeviceWorkerTest, AnUploadAboveHalfTheRingArrivesStreamedFromTheTemporaryBlock)
{
    // Has to be registered before StartWorker(), which creates the backend. The static_cast
    // further down relies on this type.
    RegisterGfxBackendFactory(kGfxBackendGL,
                              [](const GfxDeviceRenderer renderer) -> GfxDevice*
                              { return NewWithLabel<UploadKeepingDevice>(MemoryLabel::GfxDevice, renderer); });
    StartWorker();
    const std::vector<uint8_t> pixels = WorkerPattern(size_t(kRingSize / 2) + 4096);
    Writer::UploadTexture2D(ring, 11, kTexDim2D, pixels.data(), pixels.size(), 1024, 1025,
                            static_cast<TextureFormat>(4), 1, 0, kTexColorSpaceLinear, 0);
    Sync();

    const UploadKeepingDevice& device = *static_cast<UploadKeepingDevice*>(backend);
    EXPECT_TRUE(device.received == pixels);
    const uint8_t* const ringBytes = static_cast<const uint8_t*>(ring.GetBuffer());
    // An address before the ring's first byte or at or after its end means the backend was not
    // handed ring memory directly.
    EXPECT_TRUE(device.receivedAt < ringBytes || device.receivedAt >= ringBytes + kRingSize);
    // The temporary block is freed after the upload.
    EXPECT_EQ(worker->GetTemporaryBlockCapacity(), 0u);
}

TEST_F(GfxDeviceWorkerTest, WithoutAThreadTheBackendStaysWithTheCaller)
{
    StartWorker(false);
    EXPECT_FALSE(worker->IsThreaded());
    EXPECT_TRUE(OwnsBackendGfxDevice());
    // Commands run on the calling thread.
    Writer::Write<kGfxCommandSetViewport>(ring, RectInt{1, 1, 2, 2});
    ring.WriteSubmitData();
    // With no render thread, nothing runs until the caller does this, and the command has to be
    // submitted first.
    worker->RunCommand(ring);
    EXPECT_EQ(backend->Calls(), std::vector<std::string>{"SetViewport((1 1 2 2))"});
}
