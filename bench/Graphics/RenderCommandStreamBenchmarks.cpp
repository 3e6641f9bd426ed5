/*
 * Measures the cost of handing graphics commands to another thread, once with encoding, decoding
 * and device calls and once as raw bytes. In both cases the benchmark thread fills a threaded
 * ring, and a timed iteration ends by waiting for the consuming thread's signal, so it covers
 * reading as well as writing. The bare ring learns its command sizes by encoding one command of
 * each kind into a scratch buffer.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandWriter.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

// 1,000,000 commands (a viewport, a world matrix and a one-stream draw, in
// turn) through the 8 MiB ring to the render thread, which decodes them and
// calls a backend that only counts; the peer moves the same bytes through a
// bare two-thread StreamBuffer ring with the same publishes and releases and
// reads them without decoding.

namespace
{
constexpr int kCommandCount = 1000000;
constexpr int32_t kRingSize = 8 * 1024 * 1024;

// Counts the calls the stream makes.
class CountingDevice : public RecordingGfxDevice
{
public:
    using RecordingGfxDevice::RecordingGfxDevice;
    void SetViewport(const RectInt&) override { ++calls; }
    void SetWorldMatrix(const Matrix4x4f&) override { ++calls; }
    void DrawBuffers(GfxBuffer*, const VertexStreamSource*, int, const DrawBuffersRange*, int, VertexDeclaration*,
                     const VertexChannelBindings&) override
    {
        ++calls;
    }

    // Not atomic: the render thread raises it, and the benchmark reads it only after waiting for
    // the worker's signal.
    uint64_t calls = 0;
};

GfxDevice* CreateCountingDevice(const GfxDeviceRenderer renderer)
{
    CountingDevice* const device = NewWithLabel<CountingDevice>(MemoryLabel::GfxDevice, renderer);
    device->knobs.recordsCalls = false;
    return device;
}

Matrix4x4f BenchMatrix()
{
    Matrix4x4f matrix;
    for (int i = 0; i < 16; ++i)
        matrix[i] = static_cast<float>(i);
    return matrix;
}

void WriteCommands(StreamBuffer& ring, GfxBuffer* const vertices)
{
    const Matrix4x4f matrix = BenchMatrix();
    const VertexStreamSource streams[1] = {{vertices, 12}};
    const DrawBuffersRange ranges[1] = {{kPrimitiveTriangles, 0, 36, 0, 0, 24, 1}};
    const VertexChannelBindings bindings;
    for (int i = 0; i < kCommandCount; ++i)
    {
        switch (i % 3)
        {
        case 0:
            GfxCommandWriter::Write<kGfxCommandSetViewport>(ring, RectInt{i & 255, 0, 640, 480});
            break;
        case 1:
            GfxCommandWriter::Write<kGfxCommandSetWorldMatrix>(ring, matrix);
            break;
        default:
            GfxCommandWriter::DrawBuffers(ring, nullptr, streams, 1, ranges, 1, nullptr, bindings);
            break;
        }
    }
}

// The device layer is reset after the worker; another benchmark's main device
// is held aside meanwhile, and the capabilities are given back.
void BM_RenderCommandStream(benchmark::State& state)
{
    const MainGfxDeviceScope noMainDevice(nullptr);
    // Must come before Startup, which gets its device from this factory; the cast to
    // CountingDevice below relies on that.
    RegisterGfxBackendFactory(kGfxBackendGL, &CreateCountingDevice);
    StreamBuffer ring(StreamBuffer::kModeThreaded, kRingSize);
    std::unique_ptr<GfxDeviceWorker> worker = std::make_unique<GfxDeviceWorker>(4, &ring);
    CountingDevice* const device = static_cast<CountingDevice*>(worker->Startup(kGfxRendererOpenGLES3x, true, 0));
    if (device == nullptr)
    {
        state.SkipWithError("no backend device");
        return;
    }
    ThreadedVertexBuffer* const vertices = NewWithLabel<ThreadedVertexBuffer>(MemoryLabel::GfxThread);
    // Written ahead of the draws, since the commands are decoded in order and the first draw
    // already names this buffer.
    GfxCommandWriter::Write<kGfxCommandCreateVertexBuffer>(ring, static_cast<GfxBuffer*>(vertices));

    for (auto _ : state)
    {
        WriteCommands(ring, vertices);
        // The worker answers this command with the signal awaited below. Without the pair the loop
        // would time only the writing, and a backlog would run on into the next iteration.
        GfxCommandWriter::Write<kGfxCommandFinishRendering>(ring);
        worker->WaitForSignal();
    }
    state.SetItemsProcessed(state.iterations() * kCommandCount);
    benchmark::DoNotOptimize(device->calls);

    // The deletion goes through the ring as well, so it stays behind every draw that names the
    // buffer. Quit comes last, and its signal is awaited before the worker is destroyed.
    GfxCommandWriter::Write<kGfxCommandDeleteBuffer>(ring, static_cast<GfxBuffer*>(vertices));
    GfxCommandWriter::Write<kGfxCommandQuit>(ring);
    worker->WaitForSignal();
    worker.reset();
    RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
    ResetGfxDeviceForTests();
}

// The peer: per command one reservation of its size in the stream, the draws
// published and released as the stream does, read back without decoding.
struct BareRing
{
    StreamBuffer ring{StreamBuffer::kModeThreaded, kRingSize};
    Thread reader;
    std::atomic<uint64_t> bytesSeen{0};
    Semaphore done;

    // The bytes each command of the mix takes, as the stream lays them out.
    uint32_t sizes[3] = {};
    // Indexed by i % 3, like sizes. Writer and reader must use the same size and alignment for a
    // command, or they would disagree on where the next one starts.
    uint32_t alignments[3] = {4, 4, 8};

    BareRing()
    {
        StreamBuffer probe(StreamBuffer::kModeGrowable, 4096);
        GfxCommandWriter::Write<kGfxCommandSetViewport>(probe, RectInt{0, 0, 1, 1});
        sizes[0] = static_cast<uint32_t>(probe.GetCurrentSize());
        probe.Reset();
        GfxCommandWriter::Write<kGfxCommandSetWorldMatrix>(probe, BenchMatrix());
        sizes[1] = static_cast<uint32_t>(probe.GetCurrentSize());
        probe.Reset();
        // One stream and one range, as in WriteCommands, so that the size matches; the contents
        // are only measured, never drawn.
        const VertexStreamSource streams[1] = {{nullptr, 12}};
        const DrawBuffersRange ranges[1] = {};
        GfxCommandWriter::DrawBuffers(probe, nullptr, streams, 1, ranges, 1, nullptr, VertexChannelBindings());
        sizes[2] = static_cast<uint32_t>(probe.GetCurrentSize());
    }

    // Thread entry; data is the BareRing, which must outlive the thread. A pass reads one round in
    // the order WriteRound writes it, then a four-byte end word, and signals once. Zero in that
    // word ends the thread.
    static void* Read(void* data)
    {
        BareRing& bare = *static_cast<BareRing*>(data);
        for (;;)
        {
            bare.ring.ReadReleaseOnWait();
            uint64_t seen = 0;
            for (int i = 0; i < kCommandCount; ++i)
            {
                const int kind = i % 3;
                const uint8_t* const bytes =
                    static_cast<const uint8_t*>(bare.ring.GetReadPointer(bare.sizes[kind], bare.alignments[kind]));
                // Touches each command's memory. The source block starts with 1, so a round sums
                // to 1,000,000, and a timed round adds 1,000,001 with its end word.
                seen += bytes[0];
                if (kind == 2)
                    bare.ring.ReadReleaseData();
                else
                    bare.ring.ReadReleaseOnWait();
            }
            const uint32_t end = *static_cast<const uint32_t*>(bare.ring.GetReadPointer(4, 4));
            bare.ring.ReadReleaseData();
            bare.bytesSeen.fetch_add(seen + end, std::memory_order_relaxed);
            bare.done.Signal();
            if (end == 0)
                break;
        }
        return nullptr;
    }

    void WriteRound(const uint32_t end)
    {
        // Every command is copied from the start of this block, so no entry of sizes may exceed
        // 256.
        static const uint8_t source[256] = {1};
        for (int i = 0; i < kCommandCount; ++i)
        {
            const int kind = i % 3;
            void* const destination = ring.GetWritePointer(sizes[kind], alignments[kind]);
            std::memcpy(destination, source, sizes[kind]);
            // A viewport and a matrix are published together with the draw after them. The last
            // command, i = 999,999, is a viewport and goes out with the end word instead.
            if (kind == 2)
                ring.WriteSubmitData();
        }
        *static_cast<uint32_t*>(ring.GetWritePointer(4, 4)) = end;
        ring.WriteSubmitData();
        done.WaitForSignal();
    }
};

void BM_BareStreamBufferRing(benchmark::State& state)
{
    BareRing bare;
    bare.reader.Run(&BareRing::Read, &bare);
    for (auto _ : state)
        bare.WriteRound(1);
    // An uncounted round whose zero lets the reader leave its loop; without it WaitForExit would
    // wait on a thread still expecting data.
    bare.WriteRound(0);
    bare.reader.WaitForExit(true);
    state.SetItemsProcessed(state.iterations() * kCommandCount);
    benchmark::DoNotOptimize(bare.bytesSeen.load());
}
} // namespace

// Wall time, because the CPU time of the benchmark thread would leave out the work done on the
// other thread.
BENCHMARK(BM_RenderCommandStream)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareStreamBufferRing)->Unit(benchmark::kMillisecond)->UseRealTime();
