/*
 * Runs jobs that fill vertex and index memory and tracks what has to be closed once they are done.
 * Schedule maps the buffers of each job, while ScheduleDynamicVBO places all jobs of a call in one
 * dynamic-VBO chunk. Either way a Record, found by the index of a geometry fence, remembers the
 * job fence and the open mappings or chunk. End and EndAll pass records to Finish, which waits for
 * the jobs before it closes their memory. The GfxDevice methods at the end only forward to this
 * class.
 */
#include "Runtime/Graphics/Device/GeometryJobs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

namespace
{
// Records reserved up front, so that a frame's first schedules do not grow.
constexpr size_t kInitialGeometryJobRecords = 128;
// Jobs handed to the job system per batch.
constexpr int32_t kGeometryJobsPerKick = 64;

// Euclid's algorithm: 24 and 36 go through the pairs (36, 24), (24, 12) and (12, 0) and give 12.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b)
{
    while (b != 0)
    {
        const uint32_t remainder = a % b;
        a = b;
        b = remainder;
    }
    return a;
}

// Works for multiples that are not powers of two, as vertex strides often are: 100 rounded to 24
// is 123 / 24 * 24 = 120. The multiple must not be zero.
uint64_t RoundUpToMultiple(const uint64_t value, const uint64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// Runs of consecutive requests each thread claims in turn: per thread that
// runs them, this many claims balance the load, and a draw of many small
// jobs costs a few claims instead of a job record each.
constexpr uint32_t kChunkFillSlicesPerThread = 2;
} // namespace

// The job function and the heads of a dynamic-VBO schedule's requests, cut
// into runs of perSlice requests.
struct ChunkFillSlices
{
    JobFunc* function;
    // Points just behind this record in the same allocation, so freeing the record frees the array
    // too.
    DynamicVBOGeometryJobDataHead** heads;
    uint32_t count;
    uint32_t perSlice;
};

namespace
{
void RunChunkFillSlice(void* const userData, const uint32_t slice)
{
    const ChunkFillSlices& slices = *static_cast<const ChunkFillSlices*>(userData);
    const uint32_t begin = slice * slices.perSlice;
    // The last run may be shorter: 10 requests in runs of 4 are split into 0-3, 4-7 and 8-9.
    const uint32_t end = std::min(begin + slices.perSlice, slices.count);
    for (uint32_t i = begin; i < end; ++i)
        slices.function(slices.heads[i]);
}

// Frees the record and its array of pointers, not the heads themselves, which come from the
// caller's requests. The reference lets it clear the owner's pointer, so that a later Finish does
// not free the block again.
void FreeChunkFillSlices(ChunkFillSlices*& slices)
{
    FreeWithLabel(slices, MemoryLabel::TempJobAlloc);
    slices = nullptr;
}
} // namespace

GeometryJobTasks::GeometryJobTasks(GfxDevice& device)
    : m_Device(device), m_Fences(MemoryLabel::DynamicArray), m_Records(MemoryLabel::GfxDevice), m_ChunkRecord(0)
{
}

// Finds the record for a fence and grows the array when the index is new. Growing can move the
// records, so a reference from an earlier call must not be used after the next one.
GeometryJobTasks::Record& GeometryJobTasks::GetRecord(const GeometryJobFence fence)
{
    const uint32_t index = HandleAllocator::GetIndex(fence);
    if (m_Records.capacity() < kInitialGeometryJobRecords)
        m_Records.reserve(kInitialGeometryJobRecords);
    if (index >= m_Records.size())
    {
        const size_t oldSize = m_Records.size();
        m_Records.resize_uninitialized(size_t(index) + 1);
        // The new records come uninitialized, and Finish reads their fields before anything is
        // scheduled. Zero bytes mean no buffers, no chunk and no slices. Gaps are cleared as well:
        // growing from 3 records to index 7 clears records 3 to 7.
        std::memset(static_cast<void*>(m_Records.data() + oldSize), 0, (m_Records.size() - oldSize) * sizeof(Record));
    }
    return m_Records[index];
}

void GeometryJobTasks::Schedule(JobFunc* const jobFunction, const GeometryJobData* const jobs, const int count)
{
    if (jobs == nullptr || count <= 0)
        return;

    // Without a job system (tools, tests of the device alone) the jobs run here.
    std::optional<JobBatchDispatcher> dispatcher;
    if (JobQueueExists())
        dispatcher.emplace(0, kGeometryJobsPerKick);

    for (int i = 0; i < count; ++i)
    {
        const GeometryJobData& job = jobs[i];
        Record& record = GetRecord(job.fence);
        // A handle scheduled again before it was ended: its earlier jobs are
        // finished first, so that no mapping is lost.
        Finish(record);

        GeometryJobDataHead* const head = job.jobData;
        void* vertexData = nullptr;
        if (job.vertexBuffer != nullptr)
            vertexData = m_Device.BeginBufferWrite(job.vertexBuffer, job.vertexOffset, job.vertexSize);
        // Only a write that really began is recorded, so that Finish ends no mapping that was
        // never opened.
        if (vertexData != nullptr)
        {
            record.vertexBuffer = job.vertexBuffer;
            record.vertexSize = job.vertexSize;
        }
        void* indexData = nullptr;
        if (job.indexBuffer != nullptr)
            indexData = m_Device.BeginBufferWrite(job.indexBuffer, job.indexOffset, job.indexSize);
        if (indexData != nullptr)
        {
            record.indexBuffer = job.indexBuffer;
            record.indexSize = job.indexSize;
        }
        // Filled before the job is scheduled, because it may start at once on another thread. The
        // sizes are set even when a pointer is null, so a job function has to test the pointers
        // and not the sizes.
        if (head != nullptr)
        {
            head->vertexData = vertexData;
            head->indexData = indexData;
            head->vertexBytes = job.vertexSize;
            head->indexBytes = job.indexSize;
        }

        if (dispatcher)
            dispatcher->ScheduleJob(record.fence, jobFunction, head, job.dependency);
        else
            jobFunction(head);
    }
    // The dispatcher's destruction hands over the jobs of the last batch.
}

// Measures all requests, reserves one chunk, points each head at its part and runs the jobs in
// slices. The whole call is tracked under the fence of the first request, so ending that fence
// finishes every job of the call.
void GeometryJobTasks::ScheduleDynamicVBO(JobFunc* const jobFunction, const DynamicVBOGeometryJobData* const jobs,
                                          const int count, const GfxPrimitiveType topology,
                                          DynamicVBOChunkHandle* const outChunk)
{
    if (jobs == nullptr || count <= 0)
        return;

    // One chunk of the dynamic VBO is open at a time: a schedule still
    // pending is finished before the next one takes a chunk.
    if (m_ChunkRecord < m_Records.size() && m_Records[m_ChunkRecord].holdsChunk)
        Finish(m_Records[m_ChunkRecord]);

    // Every job's vertices start at a multiple of its own stride inside one
    // chunk whose stride is a multiple of all of them.
    uint32_t chunkStride = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t stride = jobs[i].vertexStride;
        if (stride == 0 || jobs[i].vertexCount == 0)
            continue;
        // Builds the least common multiple of the strides, dividing before multiplying to keep the
        // intermediate value small: 24 and 36 give 24 / 12 * 36 = 72. Requests without vertices
        // are skipped, as a zero stride would break the division.
        chunkStride = chunkStride == 0 ? stride : chunkStride / GreatestCommonDivisor(chunkStride, stride) * stride;
    }
    uint64_t vertexBytes = 0;
    uint64_t indexCount = 0;
    for (int i = 0; i < count; ++i)
    {
        if (jobs[i].vertexStride != 0 && jobs[i].vertexCount != 0)
        {
            // Rounding up lets a job's vertices be addressed by a whole index in its own stride.
            // Two vertices of 24 bytes end at 48; a following vertex of 36 bytes starts at 72 and
            // ends at 108.
            vertexBytes = RoundUpToMultiple(vertexBytes, jobs[i].vertexStride);
            vertexBytes += uint64_t(jobs[i].vertexStride) * jobs[i].vertexCount;
        }
        indexCount += jobs[i].indexCount;
    }
    // Counts in units of the common stride, not the vertices of the jobs: 108 bytes at stride 72
    // reserve 2 chunk vertices, or 144 bytes.
    const uint64_t chunkVertices = chunkStride != 0 ? (vertexBytes + chunkStride - 1) / chunkStride : 0;

    DynamicVBOChunkHandle chunk;
    bool haveChunk = false;
    if (chunkVertices != 0 || indexCount != 0)
    {
        DynamicVBO* const dynamicVBO = m_Device.GetDynamicVBO();
        // Checked in 64 bits before the counts are narrowed for GetChunk; an index takes two
        // bytes. On this error, as when no chunk is available, the jobs still run, but with null
        // data pointers.
        if (uint64_t(chunkStride) * chunkVertices > 0xFFFFFFFFu || indexCount * 2 > 0xFFFFFFFFu)
            ErrorString(
                FormatString("Geometry jobs ask for %llu vertex bytes and %llu indices: more than a chunk holds",
                             (unsigned long long)vertexBytes, (unsigned long long)indexCount));
        else if (dynamicVBO != nullptr)
            haveChunk =
                dynamicVBO->GetChunk(chunkStride, uint32_t(chunkVertices), uint32_t(indexCount), topology, chunk);
    }

    Record& record = GetRecord(jobs[0].fence);
    // Waits for earlier work under the same fence and releases its slices or mappings before the
    // record is filled again.
    Finish(record);

    // One block: the record, then the heads.
    void* const block =
        MallocWithLabel(sizeof(ChunkFillSlices) + sizeof(DynamicVBOGeometryJobDataHead*) * size_t(count),
                        alignof(ChunkFillSlices), MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    ChunkFillSlices* const slices = new (block) ChunkFillSlices{
        jobFunction,
        reinterpret_cast<DynamicVBOGeometryJobDataHead**>(static_cast<uint8_t*>(block) + sizeof(ChunkFillSlices)),
        uint32_t(count), 1};
    uint64_t vertexOffset = 0;
    uint64_t indexOffset = 0;
    for (int i = 0; i < count; ++i)
    {
        const DynamicVBOGeometryJobData& job = jobs[i];
        DynamicVBOGeometryJobDataHead* const head = job.jobData;
        void* vertexData = nullptr;
        if (job.vertexStride != 0 && job.vertexCount != 0)
        {
            // Repeats the arithmetic of the measuring loop above. The two must stay in step, or
            // jobs would write past the reserved space or into each other's part.
            vertexOffset = RoundUpToMultiple(vertexOffset, job.vertexStride);
            if (haveChunk)
                vertexData = static_cast<uint8_t*>(chunk.vertexData) + vertexOffset;
            vertexOffset += uint64_t(job.vertexStride) * job.vertexCount;
        }
        uint16_t* indexData = nullptr;
        if (job.indexCount != 0 && haveChunk)
            indexData = static_cast<uint16_t*>(chunk.indexData) + indexOffset;
        indexOffset += job.indexCount;
        if (head != nullptr)
        {
            head->vertexData = vertexData;
            head->indexData = indexData;
            head->vertexCount = job.vertexCount;
            head->indexCount = job.indexCount;
        }
        slices->heads[i] = head;
    }

    // Noted only when a chunk was obtained. m_ChunkRecord tells the next schedule which record to
    // finish before it takes another chunk.
    if (haveChunk)
    {
        // These are the reserved totals, and Finish releases the chunk with them whatever the jobs
        // wrote.
        record.chunkVertexCount = uint32_t(chunkVertices);
        record.chunkIndexCount = uint32_t(indexCount);
        record.holdsChunk = true;
        m_Chunk = chunk;
        m_ChunkRecord = HandleAllocator::GetIndex(jobs[0].fence);
    }
    // Without a chunk the caller receives the empty handle.
    if (outChunk != nullptr)
        *outChunk = chunk;

    // Runs every request as one slice on this thread, so the block can be freed at once and is
    // never stored in the record. The chunk stays open until Finish.
    if (!JobQueueExists())
    {
        slices->perSlice = uint32_t(count);
        RunChunkFillSlice(slices, 0);
        FreeWithLabel(block, MemoryLabel::TempJobAlloc);
        return;
    }
    const uint32_t wanted = (GetJobQueueWorkerThreadCount() + 1) * kChunkFillSlicesPerThread;
    // Rounds up so that no request is left over. With 3 workers wanted is 8, so 100 requests give
    // runs of 13 and 8 slices, the last holding 9.
    slices->perSlice = (uint32_t(count) + wanted - 1) / wanted;
    // The jobs read this block while they run, so the record keeps it until Finish has waited for
    // them.
    record.slices = slices;
    ScheduleJobForEach(record.fence, &RunChunkFillSlice, slices,
                       (uint32_t(count) + slices->perSlice - 1) / slices->perSlice, nullptr,
                       kJobScheduleNoSentinelDependency);
}

// Waits for the record's jobs, then frees their slices and closes what they wrote to. The wait has
// to come first, since running jobs still use that memory. The fields are reset afterwards, so
// finishing a record twice does not close anything twice.
void GeometryJobTasks::Finish(Record& record)
{
    if (record.vertexBuffer != nullptr || record.indexBuffer != nullptr)
    {
        SyncJobFence(record.fence);
        FreeChunkFillSlices(record.slices);
        if (record.vertexBuffer != nullptr)
            m_Device.EndBufferWrite(record.vertexBuffer, record.vertexSize);
        if (record.indexBuffer != nullptr)
            m_Device.EndBufferWrite(record.indexBuffer, record.indexSize);
        record.vertexBuffer = nullptr;
        record.indexBuffer = nullptr;
        record.vertexSize = 0;
        record.indexSize = 0;
    }
    else if (record.holdsChunk)
    {
        SyncJobFence(record.fence);
        FreeChunkFillSlices(record.slices);
        DynamicVBO* const dynamicVBO = m_Device.GetDynamicVBO();
        // A chunk of an older frame may have been reused by now, so a handle that is no longer
        // valid is dropped without a release.
        if (dynamicVBO != nullptr && dynamicVBO->IsHandleValid(m_Chunk))
            dynamicVBO->ReleaseChunk(m_Chunk, record.chunkVertexCount, record.chunkIndexCount);
        m_Chunk = DynamicVBOChunkHandle();
        record.chunkVertexCount = 0;
        record.chunkIndexCount = 0;
        record.holdsChunk = false;
    }
    else
    {
        SyncJobFence(record.fence);
        FreeChunkFillSlices(record.slices);
    }
}

// A handle that is no longer valid is ignored, so ending the same fence twice has no further
// effect.
void GeometryJobTasks::End(const GeometryJobFence fence)
{
    if (!m_Fences.IsValid(fence))
        return;
    m_Fences.Free(fence);
    const uint32_t index = HandleAllocator::GetIndex(fence);
    // A fence that was never scheduled may have an index beyond the records.
    if (index < m_Records.size())
        Finish(m_Records[index]);
}

// Finishes every record, which leaves no job running and no mapping or chunk open, and only then
// frees all the handles.
void GeometryJobTasks::EndAll()
{
    for (Record& record : m_Records)
        Finish(record);
    m_Fences.FreeAll();
}

// Gives the job fence without waiting for it. An invalid handle, or one that has no record yet,
// gives a default JobFence.
JobFence GeometryJobTasks::GetJobFence(const GeometryJobFence fence) const
{
    if (!m_Fences.IsValid(fence))
        return JobFence();
    const uint32_t index = HandleAllocator::GetIndex(fence);
    return index < m_Records.size() ? m_Records[index].fence : JobFence();
}

// --- The device's geometry-job operations

GeometryJobFence GfxDevice::CreateGeometryJobFence()
{
    return m_GeometryJobs->CreateFence();
}

JobFence GfxDevice::GetGeometryJobFence(const GeometryJobFence fence) const
{
    return m_GeometryJobs->GetJobFence(fence);
}

void GfxDevice::ScheduleGeometryJobs(JobFunc* const jobFunction, const GeometryJobData* const jobs, const int count)
{
    m_GeometryJobs->Schedule(jobFunction, jobs, count);
}

void GfxDevice::ScheduleDynamicVBOGeometryJobs(JobFunc* const jobFunction, const DynamicVBOGeometryJobData* const jobs,
                                               const int count, const GfxPrimitiveType topology,
                                               DynamicVBOChunkHandle* const outChunk)
{
    m_GeometryJobs->ScheduleDynamicVBO(jobFunction, jobs, count, topology, outChunk);
}

void GfxDevice::EndGeometryJob(const GeometryJobFence fence)
{
    // Blocks until the jobs under this fence are done, so their buffers or chunk are closed on
    // return.
    m_GeometryJobs->End(fence);
}

void GfxDevice::EndAllGeometryJobs()
{
    m_GeometryJobs->EndAll();
}
