#pragma once

#include <cstdint>

class Object;

// Objects are deleted in two halves: the main thread unregisters them (no
// instance ID reaches them any more) and hands them over in batches; the
// "BatchDeleteObjects" thread runs their destructors and frees their memory,
// touching nothing else. While the thread is not running (before engine
// initialisation, after cleanup) a batch is finished on the main thread when
// it is committed.
struct BatchDelete
{
    static constexpr uint32_t kMaxObjectsPerBatch = 256;

    // Room for min(count, 256) objects.
    static BatchDelete Reserve(uint32_t count);
    // Unregisters every object of the batch under the instance-ID map's lock,
    // then hands the batch to the thread, unused slots as null. The batch is
    // gathered here and copied into the thread's stream only once it is
    // unregistered, so a commit nested inside another (an object's destruction
    // callback destroying more) never publishes a batch still being filled.
    static void Commit(BatchDelete& batch);

    bool IsFull() const { return count == reservedCount; }
    void Add(Object* object) { objects[count++] = object; }

    uint32_t reservedCount;
    uint32_t count;
    Object* objects[kMaxObjectsPerBatch];
};

// Destroys the objects of the IDs (those still alive) in batches of 256.
void DestroyObjectsInBatches(const int32_t* instanceIDs, int32_t count);
// The same for objects known to be alive and registered: no lookups by ID.
void DestroyObjectsInBatches(Object* const* objects, int32_t count);

// Engine initialisation and cleanup. Stopping waits until every committed
// batch has been deleted.
bool StartBatchDeleteThread();
void StopBatchDeleteThread();
bool IsBatchDeleteThreadRunning();
