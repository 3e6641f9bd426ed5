/*
 * Splits the destruction of objects between the calling thread, which unregisters them, and a
 * low-priority worker, which runs their destructors and frees their memory. Both
 * DestroyObjectsInBatches overloads cut their input into batches, and Commit unregisters a batch
 * and writes it to a stream that the worker drains in order. The global worker pointer chooses the
 * path: while it is null, Commit does the worker's half itself. Stopping queues an empty batch
 * behind the others and joins the thread.
 */
#include "Runtime/Player/GarbageCollector/BatchDelete.h"

#include <algorithm>

#include "Runtime/Core/Buffers/StreamBuffer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject/Object.h"

// Stream layout of a batch: a 32-bit count padded to 8 bytes, then count
// object pointers. Count 0 stops the thread. The reader makes the same two
// reservations per batch as the writer, as the stream requires.

namespace
{

// With 64-bit pointers a full batch takes 8 + 256 * 8 = 2056 bytes, so about 500 full batches fit
// in the stream at once.
constexpr int32_t kBatchDeleteStreamSize = 0x100000;
constexpr uint32_t kBatchHeaderSize = 8;
constexpr uint32_t kBatchAlignment = 8;

struct BatchDeleteThread
{
    Thread thread;
    StreamBuffer stream;
};

BatchDeleteThread* gBatchDeleteThread = nullptr;

void* BatchDeleteThreadBody(void* userData)
{
    StreamBuffer& stream = static_cast<BatchDeleteThread*>(userData)->stream;
    for (;;)
    {
        const void* header = stream.GetReadPointer(kBatchHeaderSize, kBatchAlignment);
        const uint32_t count = header != nullptr ? *static_cast<const uint32_t*>(header) : 0;
        if (count == 0)
        {
            stream.ReadReleaseData();
            return nullptr;
        }
        Object* const* objects =
            static_cast<Object* const*>(stream.GetReadPointer(count * sizeof(Object*), kBatchAlignment));
        for (uint32_t i = 0; objects != nullptr && i < count; ++i)
        {
            if (objects[i] != nullptr)
                Object::DestructAndFree(objects[i]);
        }
        // Released only after the last destructor: the loop reads the pointers straight from the
        // stream's memory, which the writer may reuse from here on.
        stream.ReadReleaseData();
    }
}

} // namespace

BatchDelete BatchDelete::Reserve(const uint32_t count)
{
    BatchDelete batch;
    // For 600 objects the loops below get batches of 256, 256 and 88. A count of 0 gives a batch
    // that is full at once and that Commit ignores.
    batch.reservedCount = std::min(count, kMaxObjectsPerBatch);
    batch.count = 0;
    return batch;
}

void BatchDelete::Commit(BatchDelete& batch)
{
    const uint32_t used = batch.count;
    const uint32_t slots = batch.reservedCount;
    // Cleared before any cleanup runs, so committing the same batch again does nothing. The
    // pointers themselves stay in the batch and are read until this call ends.
    batch.count = 0;
    batch.reservedCount = 0;
    if (slots == 0)
        return;

    {
        // The objects are seldom in cache: each is fetched a few places
        // before it is unregistered.
        constexpr uint32_t kPrefetchDistance = 8;
        // Covers the places the main loop never prefetches. With 20 objects this loop fetches 0 to
        // 7, and the main loop fetches 8 to 19 while it handles 0 to 11.
        for (uint32_t i = 0; i < std::min(used, kPrefetchDistance); ++i)
            __builtin_prefetch(batch.objects[i]);
        AutoLock lock(GetInstanceIDMapMutex());
        for (uint32_t i = 0; i < used; ++i)
        {
            if (i + kPrefetchDistance < used)
                __builtin_prefetch(batch.objects[i + kPrefetchDistance]);
            if (batch.objects[i] != nullptr)
                Object::UnregisterAndCleanup(batch.objects[i]);
        }
    }

    // The map's lock is released by now, so destructors run outside it on either path.
    if (gBatchDeleteThread == nullptr)
    {
        for (uint32_t i = 0; i < used; ++i)
        {
            if (batch.objects[i] != nullptr)
                Object::DestructAndFree(batch.objects[i]);
        }
        return;
    }

    StreamBuffer& stream = gBatchDeleteThread->stream;
    uint32_t* header = static_cast<uint32_t*>(stream.GetWritePointer(kBatchHeaderSize, kBatchAlignment));
    Object** objects = static_cast<Object**>(stream.GetWritePointer(slots * sizeof(Object*), kBatchAlignment));
    *header = slots;
    std::copy(batch.objects, batch.objects + used, objects);
    // The header holds the slot count, so the reader walks the unused slots too: with 88 reserved
    // and 80 used, the last 8 must be null for it to skip them.
    std::fill(objects + used, objects + slots, nullptr);
    stream.WriteSubmitData();
}

void DestroyObjectsInBatches(const int32_t* instanceIDs, const int32_t count)
{
    int32_t next = 0;
    while (next < count)
    {
        BatchDelete batch = BatchDelete::Reserve(static_cast<uint32_t>(count - next));
        {
            AutoLock lock(GetInstanceIDMapMutex());
            // The batch never has more room than there are IDs left, so filling it cannot run past
            // the end. IDs are looked up one batch at a time, so an object destroyed while an
            // earlier batch was committed is not found and gets skipped.
            while (!batch.IsFull())
                batch.Add(Object::IDToPointerNoLock(instanceIDs[next++]));
        }
        BatchDelete::Commit(batch);
    }
}

// The pointers are not checked again: each must appear once and stay valid until its own batch is
// committed, whatever the cleanup of earlier batches destroys.
void DestroyObjectsInBatches(Object* const* objects, const int32_t count)
{
    int32_t next = 0;
    while (next < count)
    {
        BatchDelete batch = BatchDelete::Reserve(static_cast<uint32_t>(count - next));
        while (!batch.IsFull())
            batch.Add(objects[next++]);
        BatchDelete::Commit(batch);
    }
}

bool StartBatchDeleteThread()
{
    if (gBatchDeleteThread != nullptr)
        return true;
    BatchDeleteThread* worker = NewWithLabel<BatchDeleteThread>(MemoryLabel::GarbageCollector);
    worker->stream.Create(StreamBuffer::kModeThreaded, kBatchDeleteStreamSize);
    worker->thread.SetName("BatchDeleteObjects");
    worker->thread.SetPriority(Thread::kLowPriority);
    if (!worker->thread.Run(&BatchDeleteThreadBody, worker))
    {
        DeleteWithLabel(worker, MemoryLabel::GarbageCollector);
        return false;
    }
    // Published only once the thread runs. After a failed start it stays null, and commits go on
    // deleting on their own thread.
    gBatchDeleteThread = worker;
    return true;
}

void StopBatchDeleteThread()
{
    BatchDeleteThread* worker = gBatchDeleteThread;
    if (worker == nullptr)
        return;
    void* header = worker->stream.GetWritePointer(kBatchHeaderSize, kBatchAlignment);
    // A count of 0 tells the worker to leave its loop. The stream is read in order, so batches
    // committed before it are deleted first.
    if (header != nullptr)
        *static_cast<uint32_t*>(header) = 0;
    worker->stream.WriteSubmitData();
    worker->thread.WaitForExit(false);
    gBatchDeleteThread = nullptr;
    // The worker reads from this stream until it exits, so the join has to come first.
    worker->stream.Destroy();
    DeleteWithLabel(worker, MemoryLabel::GarbageCollector);
}

bool IsBatchDeleteThreadRunning()
{
    return gBatchDeleteThread != nullptr;
}
