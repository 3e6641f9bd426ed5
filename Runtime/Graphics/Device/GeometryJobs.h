#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxBuffer;
class GfxDevice;
struct ChunkFillSlices;

// A handle of a geometry-job fence (24-bit index, 8-bit version).
using GeometryJobFence = uint32_t;

// The head of a mapped-buffer geometry job's data; the device fills it
// before the job runs. A pointer is null when its range could not be mapped
// (the byte count is still the one requested).
struct GeometryJobDataHead
{
    void* vertexData;
    void* indexData;
    uint32_t vertexBytes;
    uint32_t indexBytes;
};

// The head of a dynamic-VBO geometry job's data: the job's slice of the
// shared chunk (null without vertices or indices, or when no chunk could be
// had) and its counts.
struct DynamicVBOGeometryJobDataHead
{
    void* vertexData;
    uint16_t* indexData;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// One job of GfxDevice::ScheduleGeometryJobs, filled by the caller. The job
// function receives jobData, whose head the device fills.
struct GeometryJobData
{
    GeometryJobFence fence;
    GeometryJobDataHead* jobData;
    // A fence the job waits for; empty for none.
    JobFence dependency;
    GfxBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexSize;
    GfxBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexSize;
};

// One job of GfxDevice::ScheduleDynamicVBOGeometryJobs.
struct DynamicVBOGeometryJobData
{
    GeometryJobFence fence;
    DynamicVBOGeometryJobDataHead* jobData;
    uint32_t vertexStride;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// The device's geometry jobs: fence handles, one record per handle index
// with what its jobs write into, and the dynamic-VBO chunk of the pending
// dynamic-VBO schedule. Scheduling and finishing run on the thread that
// owns the device; the jobs write only into the memory handed to them, and
// a record is finished (its buffers unmapped, its chunk released) only
// after its job fence completed.
class GeometryJobTasks
{
public:
    explicit GeometryJobTasks(GfxDevice& device);
    GeometryJobTasks(const GeometryJobTasks&) = delete;
    GeometryJobTasks& operator=(const GeometryJobTasks&) = delete;

    GeometryJobFence CreateFence() { return m_Fences.Allocate(); }
    void Schedule(JobFunc* jobFunction, const GeometryJobData* jobs, int count);
    void ScheduleDynamicVBO(JobFunc* jobFunction, const DynamicVBOGeometryJobData* jobs, int count,
                            GfxPrimitiveType topology, DynamicVBOChunkHandle* outChunk);
    void End(GeometryJobFence fence);
    void EndAll();
    // The job fence of the handle's scheduled jobs; empty when none is pending.
    JobFence GetJobFence(GeometryJobFence fence) const;

private:
    struct Record
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        uint32_t vertexSize;
        uint32_t indexSize;
        JobFence fence;
        // Counts the chunk is released with, when the record's jobs write
        // into the dynamic VBO.
        uint32_t chunkVertexCount;
        uint32_t chunkIndexCount;
        bool holdsChunk;
        // The dynamic-VBO jobs' runs of requests, kept until they ended.
        ChunkFillSlices* slices;
    };

    Record& GetRecord(GeometryJobFence fence);
    void Finish(Record& record);

    GfxDevice& m_Device;
    HandleAllocator m_Fences;
    dynamic_array<Record> m_Records;
    // The chunk of the pending dynamic-VBO schedule and its record; one
    // chunk is open at a time.
    DynamicVBOChunkHandle m_Chunk;
    uint32_t m_ChunkRecord;
};
