/*
 * Runs the GL buffer pool and the constant blocks built on it through reuse, frame tracking,
 * eviction and clearing. A released buffer becomes free at once if no draw used it; otherwise it
 * stays in flight until the frame of its last use is known to be complete, by a fence or, without
 * sync objects, by counting frame ends. Tests therefore depend on the order RecordUse, Release,
 * EndFrame. Contents are checked by reading the buffers back through a mapping.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLESLiveContextTest.h"
#include "Runtime/Graphics/Backends/GLES/ConstantBuffersGLES.h"
#include "Runtime/Graphics/Backends/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Backends/GLES/GLCallLayerGLES.h"
#include "Tests/Support/LogCapture.h"

// The buffer pool on a real context (Mesa llvmpipe): real buffers, real
// fences.
class GLBufferPoolTest : public GLESLiveContextTest
{
protected:
    void TearDown() override
    {
        // The pool goes first, while the context that its GL buffers belong to still exists.
        DestroyBufferPoolGLES();
        GLESLiveContextTest::TearDown();
    }

    // The buffer's bytes, read through a mapping.
    std::vector<uint8_t> ReadBufferBytes(const DataBufferGLES& buffer)
    {
        // The filler matches none of the contents the tests expect, so a failed mapping cannot
        // pass for a correct read.
        std::vector<uint8_t> bytes(buffer.GetSize(), 0xCD);
        const void* const mapped =
            layer.MapBufferRange(buffer.GetGLBuffer(), buffer.GetTarget(), 0, buffer.GetSize(), GL_MAP_READ_BIT);
        EXPECT_NE(mapped, nullptr);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, bytes.size());
        layer.UnmapBuffer(buffer.GetGLBuffer(), buffer.GetTarget());
        return bytes;
    }
};

TEST_F(GLBufferPoolTest, RequestsReuseAFreeBufferLessThanHalfAgainTheirSize)
{
    BufferPoolGLES& pool = GetBufferPoolGLES();
    DataBufferGLES* const small = pool.Acquire(1400, kDataBufferDynamicVertices, false);
    DataBufferGLES* const large = pool.Acquire(1500, kDataBufferDynamicVertices, false);
    DataBufferGLES* const otherUsage = pool.Acquire(1400, kDataBufferStreamVertices, false);
    // Acquire alone makes no storage; the first upload does.
    EXPECT_FALSE(small->IsAllocated());
    small->Upload(0, 1400, std::vector<uint8_t>(1400, 1).data());
    EXPECT_TRUE(small->IsAllocated());
    // Never used by a draw: never in flight, free at once.
    for (DataBufferGLES* const buffer : {small, large, otherUsage})
    {
        EXPECT_FALSE(buffer->IsInFlight());
        buffer->Release();
    }
    EXPECT_EQ(pool.GetFreeCount(), 3u);
    EXPECT_EQ(pool.GetInFlightCount(), 0u);

    // A request for 1000 bytes accepts a free buffer below 1500 bytes with the same usage. The one
    // of 1400 qualifies, the one of 1500 just misses, and the third has another usage.
    EXPECT_EQ(pool.Acquire(1000, kDataBufferDynamicVertices, false), small);
    DataBufferGLES* const fresh = pool.Acquire(1000, kDataBufferDynamicVertices, false);
    EXPECT_NE(fresh, large);
    // The 1500-byte buffer and the one with the other usage are still free.
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    small->Release();
    fresh->Release();
}

TEST_F(GLBufferPoolTest, ReturnedBufferStaysInFlightUntilTheFenceOfItsFrameSignals)
{
    // Fences need sync objects, so the test means nothing without this capability.
    ASSERT_TRUE(GetGraphicsCaps().gles.isES3OrDesktop);
    BufferPoolGLES& pool = GetBufferPoolGLES();
    DataBufferGLES* const buffer = pool.Acquire(256, kDataBufferUniforms, false);
    buffer->Upload(0, 256, std::vector<uint8_t>(256, 7).data());
    buffer->RecordUse();
    // A new pool starts at frame 4, the number the checks below build on.
    EXPECT_EQ(buffer->GetLastUseFrame(), 4u);
    buffer->Release();
    EXPECT_EQ(pool.GetInFlightCount(), 1u);

    // The first frame end only places the fence of frame 4.
    layer.Submit(1);
    pool.EndFrame();
    EXPECT_EQ(pool.GetCurrentFrame(), 5u);
    EXPECT_EQ(pool.GetCompletedFrame(), 0u);
    EXPECT_EQ(pool.GetInFlightCount(), 1u);
    // The first buffer is still in flight, so an equal request has to get a different one.
    DataBufferGLES* const other = pool.Acquire(256, kDataBufferUniforms, false);
    EXPECT_NE(other, buffer);

    // The GPU has finished: the next frame end reads the signalled fence.
    layer.Submit(1);
    pool.EndFrame();
    EXPECT_EQ(pool.GetCompletedFrame(), 4u);
    EXPECT_EQ(pool.GetInFlightCount(), 0u);
    // Same size and usage, and no longer in flight, so the first buffer is handed out again.
    EXPECT_EQ(pool.Acquire(256, kDataBufferUniforms, false), buffer);
    buffer->Release();
    other->Release();
}

TEST_F(GLBufferPoolTest, WithoutSyncObjectsABufferIsReusableFourFrameEndsAfterItsLastUse)
{
    // Turns off the use of fences, so completion is judged by the number of frame ends alone.
    GetGraphicsCaps().gles.isES3OrDesktop = false;
    BufferPoolGLES& pool = GetBufferPoolGLES();
    DataBufferGLES* const buffer = pool.Acquire(64, kDataBufferStreamIndices, false);
    buffer->RecordUse();
    buffer->Release();
    for (int frameEnd = 1; frameEnd <= 4; ++frameEnd)
    {
        EXPECT_EQ(pool.GetInFlightCount(), 1u) << frameEnd;
        pool.EndFrame();
        // The completed frame trails the current one by 4. The buffer was used at frame 4, so it
        // is freed when the fourth frame end makes the current frame 8 and the completed one 4.
        EXPECT_EQ(pool.GetCurrentFrame() - pool.GetCompletedFrame(), 4u);
    }
    EXPECT_EQ(pool.GetInFlightCount(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), 1u);
}

TEST_F(GLBufferPoolTest, IdleBuffersAreEvictedOnTenthFramesLargeOnesSooner)
{
    GetGraphicsCaps().gles.isES3OrDesktop = false;
    struct Case
    {
        size_t size;
        uint32_t keptAt;    // a tenth frame at which it is still pooled
        uint32_t evictedBy; // the tenth frame that frees it
    };
    // Used at frame 4: 300,000 bytes need 9 idle frames, 100 bytes 59.
    for (const Case& c : {Case{300000, 10, 20}, Case{100, 60, 70}})
    {
        // A new pool for each case restarts the frame count and keeps the previous case's buffer
        // out of the free count.
        DestroyBufferPoolGLES();
        BufferPoolGLES& fresh = GetBufferPoolGLES();
        DataBufferGLES* const buffer = fresh.Acquire(c.size, kDataBufferDynamicVertices, false);
        buffer->RecordUse();
        buffer->Release();
        while (fresh.GetCurrentFrame() < c.keptAt)
            fresh.EndFrame();
        EXPECT_EQ(fresh.GetFreeCount(), 1u) << c.size;
        while (fresh.GetCurrentFrame() < c.evictedBy)
            fresh.EndFrame();
        EXPECT_EQ(fresh.GetFreeCount(), 0u) << c.size;
    }
}

TEST_F(GLBufferPoolTest, ClearOnReuseZeroesEveryByte)
{
    BufferPoolGLES& pool = GetBufferPoolGLES();
    // An odd size: the tail after the last whole word must be zeroed too.
    DataBufferGLES* const buffer = pool.Acquire(1001, kDataBufferCompute, false);
    buffer->Upload(0, 1001, std::vector<uint8_t>(1001, 0x5A).data());
    EXPECT_EQ(ReadBufferBytes(*buffer), std::vector<uint8_t>(1001, 0x5A));
    buffer->Release();
    // The request for 1000 bytes gets the 1001-byte buffer back, and all 1001 bytes must be
    // cleared, including the one beyond the request.
    ASSERT_EQ(pool.Acquire(1000, kDataBufferCompute, true), buffer);
    EXPECT_EQ(ReadBufferBytes(*buffer), std::vector<uint8_t>(1001, 0));
    buffer->Release();

    DataBufferGLES* const cleared = pool.Acquire(10, kDataBufferUniforms, true);
    // Clearing needs storage, so a new buffer requested this way is allocated without waiting for
    // an upload.
    EXPECT_TRUE(cleared->IsAllocated());
    EXPECT_EQ(ReadBufferBytes(*cleared), std::vector<uint8_t>(10, 0));
    cleared->Release();

    // Writes past the storage reach no GL call.
    LogCapture capture;
    // Bytes 8 to 11 would end 2 bytes past the 10-byte buffer, so the upload is refused and
    // logged.
    cleared->Upload(8, 4, "abcd");
    EXPECT_NE(capture.Text().find("past its 10 bytes"), std::string::npos) << capture.Text();
}

TEST_F(GLBufferPoolTest, DataTargetsFollowTheWorkaroundsAndCopyBuffers)
{
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    struct Case
    {
        bool mali;
        bool copyBuffer;
        uint32_t usage;
        GLBufferTarget target;
    };
    // With a copy buffer target, data goes through it, except that the Mali workaround keeps index
    // and vertex buffers on their own targets. Uniform data uses the copy target even then, and
    // falls back to the array target when there is none.
    const Case cases[] = {
        {true, true, kDataBufferStaticIndices, kGLBufferElementArray},
        {false, true, kDataBufferStaticIndices, kGLBufferCopyWrite},
        {false, false, kDataBufferStaticIndices, kGLBufferElementArray},
        {true, true, kDataBufferStreamVertices, kGLBufferArray},
        {false, true, kDataBufferStreamVertices, kGLBufferCopyWrite},
        {true, true, kDataBufferUniforms, kGLBufferCopyWrite},
        {true, false, kDataBufferUniforms, kGLBufferArray},
    };
    BufferPoolGLES& pool = GetBufferPoolGLES();
    for (const Case& c : cases)
    {
        gles.useMaliWorkarounds = c.mali;
        gles.hasCopyBuffer = c.copyBuffer;
        // Built directly and not through Acquire, so no pooled buffer from an earlier row is
        // reused. The capabilities have to be set before this line.
        DataBufferGLES buffer(pool, 16, c.usage, false);
        EXPECT_EQ(buffer.GetTarget(), c.target) << c.mali << c.copyBuffer << " usage " << c.usage;
    }
    LogCapture capture;
    // The capture has to exist already, as the error is logged during construction. An unknown
    // usage falls back to dynamic draw.
    DataBufferGLES invalid(pool, 16, 11, false);
    EXPECT_EQ(invalid.GetGLUsage(), static_cast<uint32_t>(GL_DYNAMIC_DRAW));
    EXPECT_NE(capture.Text().find("ERROR: Invalid DataBufferGLES usage: 11"), std::string::npos);
}

TEST_F(GLBufferPoolTest, ConstantBlocksUploadOnlyChangedBytes)
{
    ConstantBuffersGLES constants;
    constants.Add(3, 16);
    // Adding the same block again must not create a second one.
    constants.Add(3, 16);
    ASSERT_EQ(constants.GetCount(), 1u);
    // A block is found only with its own size; 32 does not match the 16 it was added with.
    EXPECT_EQ(constants.Find(3, -1, 32), -1);
    const int index = constants.Find(3, 2, 16);
    ASSERT_EQ(index, 0);
    // A new block starts dirty, so its first Commit uploads the whole of it.
    EXPECT_TRUE(constants.IsDirty(index));

    const float value = 1.5f;
    constants.SetData(index, 4, &value, 4);
    constants.Commit();
    EXPECT_FALSE(constants.IsDirty(index));
    const DataBufferGLES* const buffer = constants.GetBuffer(index);
    // Only bytes 4 to 7 were set; the rest of the block must reach the GPU as zeros.
    std::vector<uint8_t> expected(16, 0);
    std::memcpy(&expected[4], &value, 4);
    EXPECT_EQ(ReadBufferBytes(*buffer), expected);
    EXPECT_EQ(layer.GetInteger(GL_UNIFORM_BUFFER_BINDING), static_cast<int32_t>(buffer->GetGLBuffer()));

    // The same 4 bytes again leave the block clean; so do equal longer writes.
    constants.SetData(index, 4, &value, 4);
    // Rewrites all 16 bytes with the values they already have, which must not mark the block
    // dirty.
    constants.SetData(index, 0, expected.data(), 16);
    EXPECT_FALSE(constants.IsDirty(index));

    // A change while the GPU may still read the buffer takes another one.
    constants.RecordUse();
    const float other = 2.0f;
    constants.SetData(index, 4, &other, 4);
    EXPECT_TRUE(constants.IsDirty(index));
    constants.Commit();
    // The old buffer went back to the pool, where it counts as in flight. Its pointer is used only
    // for comparing addresses.
    EXPECT_NE(constants.GetBuffer(index), buffer);
    EXPECT_EQ(GetBufferPoolGLES().GetInFlightCount(), 1u);

    LogCapture capture;
    // Offset 14 plus 4 bytes ends at 18, past the 16-byte block, so an error is logged.
    constants.SetData(index, 14, &other, 4);
    EXPECT_NE(capture.Text().find("past a 16-byte block"), std::string::npos) << capture.Text();
    constants.Clear();
    EXPECT_EQ(constants.GetCount(), 0u);
}
