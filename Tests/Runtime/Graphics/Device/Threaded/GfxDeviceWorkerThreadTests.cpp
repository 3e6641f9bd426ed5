/*
 * Drives the ring and the render thread with a fixed pseudo-random stream of 100,000 commands, and
 * repeats the drawing calls on a second recording device in the test's own thread. Submits, CPU
 * fences and full syncs are mixed in at random, so the render thread runs behind the writer by
 * varying amounts. The two call logs are compared at each full sync and once more at the end. The
 * backend's log belongs to the render thread and may be touched only after a sync.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Tests/Runtime/Graphics/Device/Threaded/ThreadedDeviceFixture.h"

// A long mix of commands through the ring while the render thread consumes
// them: run under ThreadSanitizer, it must be free of races, and the backend
// must log what direct calls log.

namespace
{
using Writer = GfxCommandWriter;

class GfxDeviceWorkerThreadTest : public ThreadedDeviceFixture
{
};

// A small deterministic generator (xorshift).
class Random
{
public:
    uint32_t Next()
    {
        // A zero state would stay zero for good, so the seed must not be zero.
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    // The result lies in 0 to bound - 1; a bound of zero would divide by zero.
    int32_t Below(const uint32_t bound) { return static_cast<int32_t>(Next() % bound); }

private:
    uint32_t m_State = 0x9E3779B9u;
};
} // namespace

TEST_F(GfxDeviceWorkerThreadTest, AMixOfCommandsWithFlushesSyncsAndFencesMatchesDirectCalls)
{
    StartWorker();
    // Waits until the render thread has run everything written so far, so that clearing the log
    // below neither races with it nor leaves start-up calls behind.
    Sync();
    backend->ClearCalls();
    RecordingGfxDevice direct;
    Random random;
    std::vector<uint8_t> pixels(2048);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i);
    // Fences are counted from here; the expected count goes up with each fence written.
    uint32_t fence = worker->GetExecutedCPUFenceCount();

    const int kCommands = 100000;
    for (int i = 0; i < kCommands; ++i)
    {
        const int32_t a = random.Below(1000);
        const int32_t b = random.Below(1000);
        switch (random.Below(10))
        {
        case 0:
        {
            const RectInt rect{a, b, 64, 32};
            Writer::Write<kGfxCommandSetViewport>(ring, rect);
            direct.SetViewport(rect);
            break;
        }
        case 1:
        {
            Matrix4x4f matrix;
            for (int element = 0; element < 16; ++element)
                matrix[element] = static_cast<float>(a + element);
            Writer::Write<kGfxCommandSetWorldMatrix>(ring, matrix);
            direct.SetWorldMatrix(matrix);
            break;
        }
        case 2:
        {
            const float color[4] = {0.5f, static_cast<float>(a), 0.0f, 1.0f};
            Writer::Write<kGfxCommandClear>(ring, 7u, GfxClearColor{{color[0], color[1], color[2], color[3]}}, 1.0f, b);
            direct.Clear(7u, color, 1.0f, b);
            break;
        }
        case 3:
            Writer::Write<kGfxCommandDrawNullGeometry>(ring, kPrimitiveTriangles, a, b);
            direct.DrawNullGeometry(kPrimitiveTriangles, a, b);
            break;
        case 4:
            Writer::Write<kGfxCommandAddDrawCallStats>(ring, a, b, 1);
            direct.AddDrawCallStats(a, b, 1);
            break;
        case 5:
        {
            // In-line blocks of varying size; sometimes above the ring's free space.
            const size_t size = static_cast<size_t>(random.Below(2048));
            Writer::UploadTextureSubData2D(ring, 11, pixels.data(), size, 0, a, b, 4, 4, static_cast<TextureFormat>(4),
                                           kTexColorSpaceLinear);
            direct.UploadTextureSubData2D(11, pixels.data(), size, 0, a, b, 4, 4, static_cast<TextureFormat>(4),
                                          kTexColorSpaceLinear);
            break;
        }
        case 6:
            Writer::Write<kGfxCommandSetStencilState>(ring, static_cast<const ThreadedStencilState*>(nullptr), a);
            direct.SetStencilState(nullptr, a);
            break;
        case 7:
            // About one command in 200 is a fence and waits for it. Fences and submits have no
            // direct counterpart, so they must leave no trace in the backend's log.
            if (random.Below(20) == 0)
            {
                Writer::Write<kGfxCommandInsertCPUFence>(ring);
                worker->WaitOnCPUFence(++fence);
            }
            else if (random.Below(8) == 0)
            {
                ring.WriteSubmitData();
            }
            break;
        case 8:
            if (random.Below(50) == 0)
            {
                Sync();
                // Sync itself sends a FinishRendering to the backend, so the direct device needs
                // one too before the logs can match.
                direct.FinishRendering();
                ASSERT_EQ(backend->Calls(), direct.Calls()) << "after command " << i;
                // Both logs start afresh while the render thread has nothing to run, which keeps
                // each comparison short.
                backend->ClearCalls();
                direct.ClearCalls();
            }
            break;
        default:
            Writer::Write<kGfxCommandImmediateColor>(ring, 1.0f, static_cast<float>(a), 0.0f, 1.0f);
            direct.ImmediateColor(1.0f, static_cast<float>(a), 0.0f, 1.0f);
            break;
        }
    }
    Sync();
    direct.FinishRendering();
    EXPECT_EQ(backend->Calls(), direct.Calls());
    EXPECT_EQ(worker->GetExecutedCPUFenceCount(), fence);
}
