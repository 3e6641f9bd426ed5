#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Preload/IntegrationQueue.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

class Object;

// What a load needs of the layers above, installed at start-up; unset
// entries are skipped.
struct LoadOperationHooks
{
    // The asynchronous texture uploads a load starts for the textures it
    // reads, installed by the texture layer; unset: textures integrate like
    // any asset. Starts the upload of a freshly read texture; false when the
    // object is no texture or needs no upload.
    bool (*startAsyncUpload)(Object& object, uint64_t& handle, uint64_t& ticket);
    bool (*isAsyncUploadComplete)(uint64_t handle, uint64_t ticket);
    // Loading thread, as a load or scene load starts reading.
    void (*loadStarted)();
    // True while assets generated from the loaded ones are still in work: the
    // load is not done before.
    bool (*generatedAssetsPending)();
};
void SetLoadOperationHooks(const LoadOperationHooks& hooks);
const LoadOperationHooks& GetLoadOperationHooks();

// The queues through which the loading thread hands objects to the main
// thread while it goes on reading: instance IDs ready for integration (A),
// and textures whose upload must complete first (B).
struct IntegrationQueues
{
    struct UploadRecord
    {
        uint64_t handle;
        uint64_t ticket;
        int32_t instanceID;
        int32_t unused;
    };
    static_assert(sizeof(UploadRecord) == 24);

    IntegrationQueues();

    IntegrationQueue readyInstanceIDs;
    IntegrationQueue uploads;
};

// Reads a list of objects on the loading thread and integrates them on the
// main thread in time slices.
class LoadOperation : public PreloadManagerOperation
{
public:
    // Takes the list; the operation frees it once read.
    LoadOperation(const int32_t* instanceIDs, int count);

    void Perform() override;
    bool IntegrateTimeSliced(int timeLimitMs) override;
    void IntegrateMainThread() override;

    // The per-object callback of the reads (loading thread): textures wait
    // for their upload; animation clips, textures and meshes are queued at
    // once so that they integrate while the thread reads on.
    static void ObjectLoaded(Object* object, void* integrationQueues);
    // Classes integrated while the thread still reads.
    static bool IsAssetClassNeedingEarlyIntegration(const Object& object);

protected:
    LoadOperation();
    // The first step of every load's Perform.
    static void NotifyLoadStarted();
    // Main thread: takes ready records within the limit; true when both
    // queues are empty.
    bool IntegrateQueues(int timeLimitMs);
    // Queue A receives every object still waiting in the persistent
    // manager's queue.
    void QueueAllWaitingObjects();
    void ReleaseQueues();

    IntegrationQueues m_Queues;

private:
    dynamic_array<int32_t> m_InstanceIDs;
};

// Reads the listed objects and integrates them.
LoadOperation* CreateLoadOperation(const int32_t* instanceIDs, int count);
