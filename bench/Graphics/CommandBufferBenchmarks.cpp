/*
 * Times the replay of a command buffer holding 10,000 commands against the same calls made
 * directly and against a bare walk over its bytes. Each benchmark builds its own CommandStream,
 * which installs a device that records nothing and encodes the commands before the timing starts.
 * Colours and vectors are computed from the command's index, so the direct calls carry the same
 * data as the stream.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Cameras/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Tests/Support/CommandBufferWriter.h"
#include "Tests/Support/RecordingGfxDevice.h"
#include "bench/Graphics/GraphicsBenchScopes.h"

namespace
{
constexpr int kCommandCount = 10000;
constexpr int kPropertyCount = 8;

// 10,000 commands on the non-recording device: clears alternating with global
// vectors over eight names. The peer makes the same device clears and sheet
// writes directly. The device is the main device while the stream lives; the
// property names stay with the process.
struct CommandStream
{
    // Declared before the scope that takes its address. Members are destroyed in reverse order, so
    // the scope ends while the device still exists.
    RecordingGfxDevice device{kGfxRendererNull};
    MainGfxDeviceScope deviceScope{&device};
    ShaderPassContext context;
    FastPropertyName names[kPropertyCount];
    RenderingCommandBuffer* buffer = nullptr;

    CommandStream()
    {
        device.knobs.recordsCalls = false;
        FastPropertyName::InitializeNameTable();
        for (int i = 0; i < kPropertyCount; ++i)
            names[i].index = FastPropertyName::InternName(("_BenchValue" + std::to_string(i)).c_str());

        CommandBufferWriter writer;
        for (int i = 0; i < kCommandCount; ++i)
        {
            // Clears take the even indices and vectors the odd ones, so i % 8 picks names 1, 3, 5
            // and 7. BM_DirectDeviceCalls repeats this choice and has to change along with it.
            if (i % 2 == 0)
                writer.ClearTarget(Color(i), 1, 1.0f, 0);
            else
                writer.SetGlobalVector(names[i % kPropertyCount], Value(i));
        }
        buffer = NewWithLabel<RenderingCommandBuffer>(MemoryLabel::Renderer);
        buffer->SetName("Benchmark");
        writer.WriteTo(*buffer);
    }
    ~CommandStream() { buffer->Release(); }

    // The mask keeps red between 0 and 1: i = 254 gives 254 / 255, and i = 256 starts again at 0.
    static ColorRGBAf Color(const int i) { return ColorRGBAf(float(i & 255) / 255.0f, 0.5f, 0.25f, 1.0f); }
    static Vector4f Value(const int i) { return Vector4f(float(i), 1.0f, 2.0f, 3.0f); }
};

void BM_CommandBufferExecute(benchmark::State& state)
{
    CommandStream stream;
    for (auto _ : state)
    {
        stream.buffer->Execute(stream.context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCommandCount);
}
BENCHMARK(BM_CommandBufferExecute);

void BM_DirectDeviceCalls(benchmark::State& state)
{
    CommandStream stream;
    GfxDevice& device = stream.device;
    for (auto _ : state)
    {
        for (int i = 0; i < kCommandCount; ++i)
        {
            if (i % 2 == 0)
            {
                const ColorRGBAf color = CommandStream::Color(i);
                const float rgba[4] = {color.r, color.g, color.b, color.a};
                device.Clear(1, rgba, 1.0f, 0);
            }
            else
            {
                stream.context.properties.SetVector(stream.names[i % kPropertyCount], CommandStream::Value(i), false);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCommandCount);
}
BENCHMARK(BM_DirectDeviceCalls);
} // namespace

namespace
{
// The floor: the same stream walked with its sizes known in advance and the
// same calls made, without bounds checks, dispatch or state saving.
void BM_CommandStreamWalkFloor(benchmark::State& state)
{
    CommandStream stream;
    GfxDevice& device = stream.device;
    // Points into the buffer's own storage, which the loop only reads.
    const uint8_t* const bytes = stream.buffer->GetStream();
    const size_t size = stream.buffer->GetStreamSize();
    for (auto _ : state)
    {
        size_t offset = 0;
        while (offset < size)
        {
            int32_t number;
            // memcpy reads each field without assuming that the byte pointer is aligned for it.
            std::memcpy(&number, bytes + offset, 4);
            // The constructor writes only two kinds of command, so anything that is not a clear is
            // read as a vector. A third kind would be misread here.
            if (number == kCommandClearTarget)
            {
                float rgba[4];
                float depth;
                // After the 4-byte command number come 16 bytes of colour. Bytes 20 to 23 are
                // skipped and the depth is read at 24, while the other arguments are the constants
                // the direct calls use.
                std::memcpy(rgba, bytes + offset + 4, 16);
                std::memcpy(&depth, bytes + offset + 24, 4);
                device.Clear(1, rgba, depth, 0);
            }
            else
            {
                FastPropertyName name;
                Vector4f value;
                std::memcpy(&name.index, bytes + offset + 4, 4);
                std::memcpy(&value, bytes + offset + 8, 16);
                stream.context.properties.SetVector(name, value, false);
            }
            // The number indexes the size table unchecked, and an entry of 0 would keep the loop
            // from ever ending.
            offset += kCommandFixedSizes[number];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCommandCount);
}
BENCHMARK(BM_CommandStreamWalkFloor);
} // namespace
