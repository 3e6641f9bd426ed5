#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// A job's data: the head the device fills, then what the job writes.
struct FillJob
{
    GeometryJobDataHead head;
    uint8_t value;
    // When given, a job that runs before the gate opened writes 0xEE.
    const std::atomic<int>* gate;
};

// Writes the job's value into every mapped vertex byte and value + index
// position into every mapped index.
void FillMappedBuffers(void* data)
{
    FillJob& job = *static_cast<FillJob*>(data);
    const bool early = job.gate != nullptr && job.gate->load() == 0;
    if (job.head.vertexData != nullptr)
        std::memset(job.head.vertexData, early ? 0xEE : job.value, job.head.vertexBytes);
    uint16_t* const indices = static_cast<uint16_t*>(job.head.indexData);
    for (uint32_t i = 0; indices != nullptr && i < job.head.indexBytes / 2; ++i)
        indices[i] = uint16_t(job.value + i);
}

void OpenGate(void* data)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    static_cast<std::atomic<int>*>(data)->store(1);
}

struct SliceJob
{
    DynamicVBOGeometryJobDataHead head;
    uint32_t stride;
    uint8_t value;
};

// Fills the job's vertex slice with its value and its indices with their
// positions in the slice.
void FillDynamicSlice(void* data)
{
    SliceJob& job = *static_cast<SliceJob*>(data);
    if (job.head.vertexData != nullptr)
        std::memset(job.head.vertexData, job.value, size_t(job.head.vertexCount) * job.stride);
    for (uint32_t i = 0; job.head.indexData != nullptr && i < job.head.indexCount; ++i)
        job.head.indexData[i] = uint16_t(job.value * 100 + i);
}

// A slice job that also counts its runs.
struct CountedSliceJob
{
    SliceJob slice;
    std::atomic<int> runs{0};
};

void FillDynamicSliceCounted(void* data)
{
    FillDynamicSlice(data);
    static_cast<CountedSliceJob*>(data)->runs.fetch_add(1);
}

// Every geometry-job test runs without workers (the waiting thread runs the
// jobs), with one and with three; all must give the same bytes.
class GeometryJobTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override { InitializeJobSystem(GetParam()); }
    void TearDown() override { CleanupJobSystem(); }

    VertexBuffer* MakeVertexBuffer(RecordingGfxDevice& device, const size_t size)
    {
        VertexBuffer* const buffer = device.CreateVertexBuffer();
        device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, size, nullptr, 0);
        return buffer;
    }
    IndexBuffer* MakeIndexBuffer(RecordingGfxDevice& device, const size_t size)
    {
        IndexBuffer* const buffer = device.CreateIndexBuffer();
        device.UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, size, nullptr, 0);
        return buffer;
    }
};

std::string WorkerCountName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}
} // namespace

TEST_P(GeometryJobTest, JobsFillTheirMappedRangesAndEndingUnmapsThem)
{
    RecordingGfxDevice device;
    VertexBuffer* const vertices = MakeVertexBuffer(device, 64);
    IndexBuffer* const indices = MakeIndexBuffer(device, 32);

    FillJob jobData[2] = {{{}, 0x11, nullptr}, {{}, 0x22, nullptr}};
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    const GeometryJobFence other = device.CreateGeometryJobFence();
    const GeometryJobData jobs[2] = {
        {fence, &jobData[0].head, JobFence(), vertices, 0, 32, indices, 0, 16},
        {other, &jobData[1].head, JobFence(), vertices, 32, 32, indices, 16, 16},
    };
    device.ScheduleGeometryJobs(&FillMappedBuffers, jobs, 2);
    device.EndGeometryJob(fence);
    device.EndGeometryJob(other);

    EXPECT_EQ(device.CallsNamed("EndBufferWrite"),
              (std::vector<std::string>{"EndBufferWrite(vb1, 32)", "EndBufferWrite(ib2, 16)", "EndBufferWrite(vb1, 32)",
                                        "EndBufferWrite(ib2, 16)"}));
    const std::vector<uint8_t>& vertexBytes = device.BufferBytes(vertices);
    EXPECT_EQ(vertexBytes[0], 0x11);
    EXPECT_EQ(vertexBytes[31], 0x11);
    EXPECT_EQ(vertexBytes[32], 0x22);
    EXPECT_EQ(vertexBytes[63], 0x22);
    uint16_t written[16];
    std::memcpy(written, device.BufferBytes(indices).data(), sizeof(written));
    EXPECT_EQ(written[7], 0x11 + 7);
    EXPECT_EQ(written[8], 0x22);

    // A finished handle is no longer valid: ending it again does nothing.
    device.ClearCalls();
    device.EndGeometryJob(fence);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 0u);
}

TEST_P(GeometryJobTest, ARangeThatCannotBeMappedReachesTheJobAsNull)
{
    RecordingGfxDevice device;
    VertexBuffer* const vertices = MakeVertexBuffer(device, 16);

    FillJob jobData{{}, 0x33, nullptr};
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    const GeometryJobData job{fence, &jobData.head, JobFence(), vertices, 8, 64, nullptr, 0, 0};
    device.ScheduleGeometryJobs(&FillMappedBuffers, &job, 1);
    device.EndAllGeometryJobs();

    EXPECT_EQ(jobData.head.vertexData, nullptr);
    EXPECT_EQ(jobData.head.vertexBytes, 64u);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 0u);
    EXPECT_EQ(device.BufferBytes(vertices), std::vector<uint8_t>(16, 0));
}

// Jobs of strides 12 and 16 share one chunk whose stride is a multiple of
// both: 5 x 12 bytes, then the second job at the next multiple of 16 (64),
// 112 bytes in all, which is 3 vertices of 48 bytes.
TEST_P(GeometryJobTest, DynamicVBOJobsShareOneChunkAtTheirOwnStrides)
{
    RecordingGfxDevice device;
    SliceJob slices[2] = {{{}, 12, 1}, {{}, 16, 2}};
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    const DynamicVBOGeometryJobData jobs[2] = {{fence, &slices[0].head, 12, 5, 6}, {fence, &slices[1].head, 16, 3, 3}};
    DynamicVBOChunkHandle chunk;
    device.ScheduleDynamicVBOGeometryJobs(&FillDynamicSlice, jobs, 2, kPrimitiveTriangles, &chunk);
    device.EndGeometryJob(fence);

    EXPECT_EQ(device.CallsNamed("DynamicVBO.GetChunk"), std::vector<std::string>{"DynamicVBO.GetChunk(48, 3, 9, 0)"});
    EXPECT_EQ(device.CallsNamed("DynamicVBO.ReleaseChunk"),
              std::vector<std::string>{"DynamicVBO.ReleaseChunk(0, 3, 9)"});
    EXPECT_EQ(static_cast<uint8_t*>(slices[1].head.vertexData) - static_cast<uint8_t*>(chunk.vertexData), 64);
    EXPECT_EQ(slices[1].head.indexData - static_cast<uint16_t*>(chunk.indexData), 6);

    const RecordingGfxDevice::DynamicChunk& written = *device.DynamicChunks()[0];
    std::vector<uint8_t> expected(144, 0);
    std::memset(expected.data(), 1, 60);
    std::memset(expected.data() + 64, 2, 48);
    EXPECT_EQ(written.vertices, expected);
    EXPECT_EQ(written.indices, (std::vector<uint16_t>{100, 101, 102, 103, 104, 105, 200, 201, 202}));

    device.ClearCalls();
    device.EndGeometryJob(fence);
    EXPECT_EQ(device.CountCalls("DynamicVBO.ReleaseChunk"), 0u);
}

// One chunk is open at a time: a second dynamic-VBO schedule first finishes
// the pending one, which is released with its own counts.
TEST_P(GeometryJobTest, ASecondDynamicVBOScheduleReleasesThePendingChunkFirst)
{
    RecordingGfxDevice device;
    SliceJob first{{}, 8, 1};
    SliceJob second{{}, 8, 2};
    const GeometryJobFence firstFence = device.CreateGeometryJobFence();
    const GeometryJobFence secondFence = device.CreateGeometryJobFence();
    const DynamicVBOGeometryJobData firstJob{firstFence, &first.head, 8, 4, 6};
    const DynamicVBOGeometryJobData secondJob{secondFence, &second.head, 8, 2, 3};
    device.ScheduleDynamicVBOGeometryJobs(&FillDynamicSlice, &firstJob, 1, kPrimitiveTriangles, nullptr);
    device.ScheduleDynamicVBOGeometryJobs(&FillDynamicSlice, &secondJob, 1, kPrimitiveTriangles, nullptr);
    device.EndGeometryJob(secondFence);
    device.EndGeometryJob(firstFence);

    EXPECT_EQ(device.CallsNamed("DynamicVBO.ReleaseChunk"),
              (std::vector<std::string>{"DynamicVBO.ReleaseChunk(0, 4, 6)", "DynamicVBO.ReleaseChunk(1, 2, 3)"}));
    EXPECT_EQ(device.DynamicChunks()[1]->vertices, std::vector<uint8_t>(16, 2));
}

// A schedule of many small jobs (a count no run length divides) runs each
// job exactly once, in its own slice of the chunk.
TEST_P(GeometryJobTest, ManyDynamicVBOJobsRunOnceEachInTheirOwnSlices)
{
    RecordingGfxDevice device;
    constexpr int kJobCount = 37;
    std::vector<CountedSliceJob> slices(kJobCount);
    std::vector<DynamicVBOGeometryJobData> jobs;
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    for (int i = 0; i < kJobCount; ++i)
    {
        slices[size_t(i)].slice = SliceJob{{}, 4, uint8_t(i + 1)};
        jobs.push_back(DynamicVBOGeometryJobData{fence, &slices[size_t(i)].slice.head, 4, 2, 1});
    }
    device.ScheduleDynamicVBOGeometryJobs(&FillDynamicSliceCounted, jobs.data(), kJobCount, kPrimitiveTriangles,
                                          nullptr);
    device.EndGeometryJob(fence);

    const RecordingGfxDevice::DynamicChunk& written = *device.DynamicChunks()[0];
    ASSERT_EQ(written.vertices.size(), size_t(kJobCount) * 8);
    for (int i = 0; i < kJobCount; ++i)
    {
        EXPECT_EQ(slices[size_t(i)].runs.load(), 1) << i;
        EXPECT_EQ(written.vertices[size_t(i) * 8], uint8_t(i + 1)) << i;
        EXPECT_EQ(written.vertices[size_t(i) * 8 + 7], uint8_t(i + 1)) << i;
        EXPECT_EQ(written.indices[size_t(i)], uint16_t((i + 1) * 100)) << i;
    }
}

// Many jobs go to the job system in batches; each waits for its
// dependency, and ending all of them leaves every handle invalid.
TEST_P(GeometryJobTest, ManyJobsWithADependencyAllFinish)
{
    RecordingGfxDevice device;
    constexpr int kJobCount = 200;
    VertexBuffer* const vertices = MakeVertexBuffer(device, kJobCount * 8);
    std::atomic<int> gate{0};
    JobFence gateFence;
    ScheduleJob(gateFence, &OpenGate, &gate);

    std::vector<FillJob> jobData(kJobCount);
    std::vector<GeometryJobData> jobs(kJobCount);
    std::vector<GeometryJobFence> fences(kJobCount);
    for (int i = 0; i < kJobCount; ++i)
    {
        jobData[size_t(i)].value = uint8_t(i);
        jobData[size_t(i)].gate = &gate;
        fences[size_t(i)] = device.CreateGeometryJobFence();
        jobs[size_t(i)] = GeometryJobData{
            fences[size_t(i)], &jobData[size_t(i)].head, gateFence, vertices, uint32_t(i * 8), 8, nullptr, 0, 0};
    }
    device.ScheduleGeometryJobs(&FillMappedBuffers, jobs.data(), kJobCount);
    device.EndAllGeometryJobs();
    SyncJobFence(gateFence);

    const std::vector<uint8_t>& bytes = device.BufferBytes(vertices);
    for (int i = 0; i < kJobCount; ++i)
        ASSERT_EQ(bytes[size_t(i) * 8 + 7], uint8_t(i)) << i;
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), size_t(kJobCount));
    device.ClearCalls();
    device.EndGeometryJob(fences[3]);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 0u);
}

// Waiting on a handle's job fence waits for its jobs (after their
// dependency) and leaves the buffers mapped until the handle ends.
TEST_P(GeometryJobTest, AHandlesJobFenceWaitsForItsJobsWithoutEndingIt)
{
    RecordingGfxDevice device;
    VertexBuffer* const vertices = MakeVertexBuffer(device, 16);
    std::atomic<int> gate{0};
    JobFence gateFence;
    ScheduleJob(gateFence, &OpenGate, &gate);
    FillJob jobData = {{}, 0x33, &gate};
    const GeometryJobFence fence = device.CreateGeometryJobFence();
    const GeometryJobData job = {fence, &jobData.head, gateFence, vertices, 0, 16, nullptr, 0, 0};
    device.ScheduleGeometryJobs(&FillMappedBuffers, &job, 1);

    JobFence jobs = device.GetGeometryJobFence(fence);
    ASSERT_TRUE(jobs.HasGroup());
    SyncJobFence(jobs);
    ASSERT_NE(jobData.head.vertexData, nullptr);
    EXPECT_EQ(static_cast<const uint8_t*>(jobData.head.vertexData)[15], 0x33);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 0u);

    device.EndGeometryJob(fence);
    SyncJobFence(gateFence);
    EXPECT_EQ(device.CountCalls("EndBufferWrite"), 1u);
    EXPECT_FALSE(device.GetGeometryJobFence(fence).HasGroup());
}

INSTANTIATE_TEST_SUITE_P(WorkerCounts, GeometryJobTest, ::testing::Values(0, 1, 3), WorkerCountName);
