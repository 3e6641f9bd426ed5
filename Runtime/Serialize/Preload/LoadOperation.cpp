/*
 * Reads a list of objects on the loading thread and hands them to the main thread through two
 * queues. During Perform, ObjectLoaded is called for objects as they are read and queues those
 * that can go early; QueueAllWaitingObjects hands over the rest once reading ends. Meanwhile the
 * main thread calls IntegrateTimeSliced, which drains the queues within a time limit, and finally
 * IntegrateMainThread, which frees them. The hooks are shared by all operations.
 */
#include "Runtime/Serialize/Preload/LoadOperation.h"

#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
LoadOperationHooks gLoadOperationHooks{};

// A = instance IDs, B = upload records; B's chunk is the next power of two
// above its nominal 24576 bytes.
constexpr size_t kReadyQueueChunkSize = 4096;
constexpr size_t kUploadQueueChunkSize = 32768;
constexpr float kLoadProgressWeight = 0.9f;

constexpr int32_t kAnimationClipClassID = 74;
constexpr int32_t kTextureClassID = 27;
constexpr int32_t kMeshClassID = 43;

int64_t ElapsedMilliseconds(const uint64_t start)
{
    // Rounds down to whole milliseconds: 2.9 ms counts as 2, so a limit of 3 still lets another
    // record start.
    return static_cast<int64_t>(MachTicksToNanoseconds(GetMachAbsoluteTime() - start) / 1000000);
}
} // namespace

void SetLoadOperationHooks(const LoadOperationHooks& hooks)
{
    gLoadOperationHooks = hooks;
}

const LoadOperationHooks& GetLoadOperationHooks()
{
    return gLoadOperationHooks;
}

void LoadOperation::NotifyLoadStarted()
{
    if (gLoadOperationHooks.loadStarted != nullptr)
        gLoadOperationHooks.loadStarted();
}

IntegrationQueues::IntegrationQueues()
    : readyInstanceIDs(sizeof(int32_t), kReadyQueueChunkSize, MemoryLabel::Serialization),
      uploads(sizeof(UploadRecord), kUploadQueueChunkSize, MemoryLabel::Serialization)
{
}

LoadOperation::LoadOperation() : m_InstanceIDs(MemoryLabel::Thread)
{
}

LoadOperation::LoadOperation(const int32_t* instanceIDs, const int count) : m_InstanceIDs(MemoryLabel::Thread)
{
    // A null list or a count of zero or less leaves the list empty; Perform then runs with nothing
    // listed to read.
    if (instanceIDs != nullptr && count > 0)
        m_InstanceIDs.assign(instanceIDs, instanceIDs + count);
}

bool LoadOperation::IsAssetClassNeedingEarlyIntegration(const Object& object)
{
    return object.IsDerivedFromClass(kAnimationClipClassID) || object.IsDerivedFromClass(kTextureClassID) ||
           object.IsDerivedFromClass(kMeshClassID);
}

void LoadOperation::ObjectLoaded(Object* object, void* integrationQueues)
{
    if (object == nullptr)
        return;
    IntegrationQueues& queues = *static_cast<IntegrationQueues*>(integrationQueues);
    IntegrationQueues::UploadRecord upload{};
    if (gLoadOperationHooks.startAsyncUpload != nullptr &&
        gLoadOperationHooks.startAsyncUpload(*object, upload.handle, upload.ticket))
    {
        upload.instanceID = object->GetInstanceID();
        queues.uploads.Push(&upload);
        // An object with a running upload goes to the upload queue alone at this point; in the
        // ready queue it could be integrated before its upload is complete.
        return;
    }
    if (IsAssetClassNeedingEarlyIntegration(*object))
    {
        const int32_t instanceID = object->GetInstanceID();
        queues.readyInstanceIDs.Push(&instanceID);
    }
}

void LoadOperation::QueueAllWaitingObjects()
{
    InstanceIDSet waiting;
    GetPersistentManager().CollectQueuedInstanceIDs(waiting);
    // Objects of the classes that ObjectLoaded passes over reach the main thread only through this
    // loop. It pushes to the ready queue and so has to run on the loading thread, the queue's one
    // producer.
    for (const int32_t instanceID : waiting)
        m_Queues.readyInstanceIDs.Push(&instanceID);
}

void LoadOperation::Perform()
{
    NotifyLoadStarted();
    LoadProgress progress;
    progress.progressOutput = &m_Progress;
    progress.weight = kLoadProgressWeight;
    progress.total = static_cast<float>(m_InstanceIDs.size());
    progress.callbacks.push_back(LoadProgress::CallbackEntry{&LoadOperation::ObjectLoaded, &m_Queues});

    GetPersistentManager().ReadObjectsIntoQueue(m_InstanceIDs.data(), static_cast<int>(m_InstanceIDs.size()), progress);
    // Has to follow the read, as it collects only what is waiting at this moment.
    QueueAllWaitingObjects();

    m_InstanceIDs.clear_dealloc();
    m_Progress = 1.0f;
}

bool LoadOperation::IntegrateQueues(const int timeLimitMs)
{
    IntegrationQueue& ready = m_Queues.readyInstanceIDs;
    IntegrationQueue& uploads = m_Queues.uploads;
    if (ready.IsEmpty() && uploads.IsEmpty())
        return true;

    PersistentManager& persistentManager = GetPersistentManager();
    const uint64_t start = GetMachAbsoluteTime();
    // With a limit of 0 neither loop runs, and the result only tells whether the queues are empty.
    while (ElapsedMilliseconds(start) < timeLimitMs)
    {
        const void* const record = ready.Peek();
        if (record == nullptr)
            break;
        // The main thread does not block on the loading thread here. The record has not been
        // popped yet, so the next call tries it again.
        if (!persistentManager.TryLockQueue())
            return false;
        persistentManager.TakeReadyObjectAndIntegrate(*static_cast<const int32_t*>(record));
        // Popped after use, because the record pointer refers to the queue's own memory.
        ready.Pop();
    }

    // Measured from the same start, so both loops share one limit, and uploads get only the time
    // that the ready objects left.
    while (ElapsedMilliseconds(start) < timeLimitMs)
    {
        const void* const record = uploads.Peek();
        // Both queues are asked again, since the loading thread may have pushed more in the
        // meantime.
        if (record == nullptr)
            return ready.IsEmpty() && uploads.IsEmpty();
        const IntegrationQueues::UploadRecord& upload = *static_cast<const IntegrationQueues::UploadRecord*>(record);
        // Uploads are taken strictly in queue order: one that is incomplete at the front holds
        // back finished ones behind it.
        if (gLoadOperationHooks.isAsyncUploadComplete != nullptr &&
            !gLoadOperationHooks.isAsyncUploadComplete(upload.handle, upload.ticket))
            return false;
        if (!persistentManager.TryLockQueue())
            return false;
        persistentManager.TakeReadyObjectAndIntegrate(upload.instanceID);
        uploads.Pop();
    }
    return ready.IsEmpty() && uploads.IsEmpty();
}

bool LoadOperation::IntegrateTimeSliced(const int timeLimitMs)
{
    if (!IntegrateQueues(timeLimitMs))
        return false;
    // Empty queues alone do not finish the load; an unset hook counts as nothing pending.
    return gLoadOperationHooks.generatedAssetsPending == nullptr || !gLoadOperationHooks.generatedAssetsPending();
}

void LoadOperation::IntegrateMainThread()
{
    // Release must not overlap a Push. The preload manager calls this only after Perform has ended
    // and the queues were found empty.
    ReleaseQueues();
}

void LoadOperation::ReleaseQueues()
{
    m_Queues.readyInstanceIDs.Release();
    m_Queues.uploads.Release();
}

LoadOperation* CreateLoadOperation(const int32_t* instanceIDs, const int count)
{
    return AsyncOperation::Create<LoadOperation>(MemoryLabel::Serialization, instanceIDs, count);
}
