#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

// The kit's multithreaded CPU update manager: its own worker thread executes
// the commands the engine queues and runs the solver each update; the
// solver's parallel phases go to a thread group the engine supplies.
namespace GIKit
{
// Answers whether work should stop now.
class ILimiter
{
public:
    virtual ~ILimiter() = default;
    virtual bool ShouldStop() = 0;
};

class MultithreadCpuUpdateManager;

// The kit's worker as the thread group's tasks name it.
class CpuWorker
{
public:
    explicit CpuWorker(MultithreadCpuUpdateManager& manager) : m_Manager(manager) {}
    MultithreadCpuUpdateManager& GetManager() { return m_Manager; }

private:
    MultithreadCpuUpdateManager& m_Manager;
};

// One pool thread's share of a parallel phase.
struct TaskProcessor
{
    CpuWorker* worker;
    ILimiter* limiter;
    int32_t threadIndex;
};

// Runs the next queued work item of the worker's current phase; false when
// nothing was left.
bool ExecuteNextWorkItem(CpuWorker* worker, int32_t threadIndex);

// Pool threads the update manager's worker hands its parallel phases to.
class IThreadGroup : public IReleasable
{
public:
    virtual void StartThreads() = 0;
    virtual void StopThreads() = 0;
    virtual int32_t GetNumThreads() = 0;
    // One task per pool thread; returns when every task is done.
    virtual void ExecuteTasks(TaskProcessor* tasks, const char* name) = 0;
};

struct UpdateManagerProperties
{
    IGpuTextureAllocator* textureAllocator = nullptr;
    IReleasable* ownedObject = nullptr;
    int32_t m_IrradianceOutputFormat = 0;
    int32_t m_CubemapOutputFormat = 0;
    int32_t m_OutputFormatByteOrder = 0;
    int32_t m_SolveType = 0;
    int32_t dynamicObjectFormat = 0;
    int32_t dynamicObjectLayout = 0;
    void* m_StatsProfile = nullptr;
    IThreadGroup* m_ThreadGroup = nullptr;
    ILimiter* m_Limiter = nullptr;
    void* m_ThreadCreationCommand = nullptr;
    int64_t m_WorkerThreadAffinity = -1;
    int32_t m_InputLightingPrecisionHint = 0;
    bool m_UseEntireProbeSetSolver = false;
};

// What the kit needs to add a system: its GUID and output size, and whether
// it has directional data (then output 1 is solved too).
struct SystemDescription
{
    Hash128 guid;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    bool directional = false;
};

// The base of the systems the kit solves on the CPU: five output slots,
// each an output texture and a flag telling it was updated.
class CpuSystem
{
public:
    static constexpr int kOutputCount = 5;
    static constexpr int kIrradianceOutput = 0;
    static constexpr int kDirectionalityOutput = 1;

    CpuSystem() = default;
    // Releases the output textures still held.
    virtual ~CpuSystem();
    CpuSystem(const CpuSystem&) = delete;
    CpuSystem& operator=(const CpuSystem&) = delete;

    // Called by the kit when it adds the system: outputs the system does not
    // provide itself are asked of the allocator.
    virtual void InitialiseOutputs(IGpuTextureAllocator* allocator, int32_t format);

    IOutputTexture* outputs[kOutputCount] = {};
    bool outputUpdated[kOutputCount] = {};
    SystemDescription description;
};

class MultithreadCpuUpdateManager
{
public:
    static constexpr size_t kCommandCapacity = 256;

    MultithreadCpuUpdateManager(const UpdateManagerProperties& properties, IReleasable* ownedObject);
    MultithreadCpuUpdateManager(const MultithreadCpuUpdateManager&) = delete;
    MultithreadCpuUpdateManager& operator=(const MultithreadCpuUpdateManager&) = delete;

    // Destroys the manager and frees it through the kit's allocator.
    virtual void Release();
    // Stops the worker, releases the systems, the thread group and the
    // owned object.
    virtual ~MultithreadCpuUpdateManager();
    // Queues one update; the first call starts the worker thread.
    virtual void Update();
    virtual bool IsMultithreaded() { return true; }
    virtual int32_t GetSolveType() { return m_Properties.m_SolveType; }
    // The system factory.
    virtual CpuSystem* CreateSystem();

    // Commands, from one thread (the main thread). While the worker does not
    // run they execute at once.
    void EnqueueAddSystem(const SystemDescription& description);
    void EnqueueRemoveSystem(const Hash128& guid);
    // Waits until the worker executed every queued command.
    void FlushCommands();
    // Flushes, then stops and joins the worker thread.
    void StopWorkerThread();
    // Commands queued and not executed yet, an update among them.
    bool IsBusy() const;
    bool IsWorkerRunning() const { return m_WorkerThread.IsRunning(); }

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    // Read after FlushCommands (or while the worker does not run).
    int32_t GetSystemCount() const { return m_SystemCount; }
    CpuSystem* FindSystem(const Hash128& guid) const;
    // The kit steps taken in the current parallel phase (items run and the
    // calls that found nothing left).
    size_t GetPhaseStepCount() const { return m_NextItem.load(std::memory_order_relaxed); }
    int64_t GetCompletedUpdateCount() const { return m_CompletedUpdates.load(std::memory_order_acquire); }

    // The solved texel of an output (byte order r, g, b, a), as the kit
    // writes it: a function of the GUID, the position and the update.
    static uint32_t SolvedTexel(const Hash128& guid, int32_t output, int32_t x, int32_t y, int64_t update);

protected:
    UpdateManagerProperties m_Properties;

private:
    enum class CommandType : int32_t
    {
        AddSystem,
        RemoveSystem,
        Update,
    };
    struct Command
    {
        CommandType type;
        SystemDescription description;
    };

    void Enqueue(const Command& command);
    void Execute(const Command& command);
    void AddSystem(const SystemDescription& description);
    void RemoveSystem(const Hash128& guid);
    void DestroySystem(CpuSystem* system);
    void RunUpdate();
    void RunPhase(int32_t phase, size_t itemCount, const char* name);
    static void* WorkerMain(void* manager);
    void WorkerLoop();

    friend bool ExecuteNextWorkItem(CpuWorker* worker, int32_t threadIndex);
    void RunWorkItem(int32_t phase, size_t item);

    Command m_Commands[kCommandCapacity];
    std::atomic<uint64_t> m_Enqueued{0};
    std::atomic<uint64_t> m_Executed{0};
    Semaphore m_CommandSignal;
    Thread m_WorkerThread;
    CpuWorker m_Worker{*this};

    // Worker-side state (the main thread reads it only after a flush).
    CpuSystem** m_Systems = nullptr;
    int32_t m_SystemCount = 0;
    int32_t m_SystemCapacity = 0;
    int64_t m_UpdateIndex = 0;
    std::atomic<int64_t> m_CompletedUpdates{0};

    // The current parallel phase.
    int32_t m_Phase = 0;
    size_t m_PhaseItemCount = 0;
    std::atomic<size_t> m_NextItem{0};
};

} // namespace GIKit
