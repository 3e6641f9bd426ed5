#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"

class ImageView;
class ProceduralMaterial;
struct SubstanceContext;

// Command kinds of the two queues.
enum class SubstanceCommandType : int32_t
{
    AddHandleUser = 0,
    ApplyIdleBudget = 1,
    ReportError = 2,
    LinkPending = 3,
    Nothing = 4,
    Start = 5,
    Compute = 6,
    QueueWithBudget = 7,
    RequestLink = 8,
    LinkedQueue = 9,
    ReleaseHandle = 10,
    ApplySnapshot = 11,
    OutputFinished = 12,
    WaitFence = 13,
    NothingComputed = 14,
};

struct SubstanceCommand
{
    SubstanceCommandType type = SubstanceCommandType::Nothing;
    // The 8-byte payload: a pointer, or a material ID and a second word.
    union
    {
        void* pointer;
        struct
        {
            int32_t materialID;
            uint32_t word;
        } ids;
    } small{};
    // The 16-byte payload: an output, a message text or a fence.
    union
    {
        SubstanceOutput output;
        char* message;
        uint32_t fence;
    } large{};
};

enum class ProcessorUsage : int32_t
{
    One = 1,
    Half = 2,
    All = 3,
};

// Progress of WaitForAll.
struct SubstanceProgress
{
    float* output = nullptr;
    float weight = 1.0f;
    int32_t total = 0;
    int32_t done = 0;
};

// The generator of procedural outputs: main-thread requests, one worker that
// links and computes, uploads on the main thread. The two threads meet only
// through the command queues and the atomic counters.
class SubstanceSystem
{
public:
    SubstanceSystem();
    ~SubstanceSystem();
    SubstanceSystem(const SubstanceSystem&) = delete;
    SubstanceSystem& operator=(const SubstanceSystem&) = delete;

    // Starts the worker (and marks the system started) or, without a thread,
    // leaves the worker queue to RunWorkerQueue (tests).
    void StartWorker();
    void SetStarted(bool started) { m_Started.store(started ? 1 : 0); }
    // Runs one handed-over worker queue on the calling thread (tests without
    // a worker thread).
    bool RunWorkerQueue();

    // --- Main thread
    void Update(bool skipAnimation);
    bool IsProcessing() const;
    void WaitForAll(SubstanceProgress* progress);
    bool RequestLink(ProceduralMaterial& material);
    void AddAnimated(ProceduralMaterial& material);
    void RemoveAnimated(int32_t materialID);
    bool IsAnimated(int32_t materialID) const;
    void UnregisterMaterial(SubstanceHandle* handle, int32_t materialID);
    void DropDecodedImages(SubstanceHandle* handle);
    void ReleaseEngineHandle(SubstanceHandle* handle);
    void ServiceTextureRequest();
    // Load operations count on the loading thread; materials read it on any thread.
    int32_t GetLoadCounter() const { return m_LoadCounter.load(std::memory_order_relaxed); }
    void IncrementLoadCounter() { m_LoadCounter.fetch_add(1, std::memory_order_relaxed); }
    void SetProcessorUsage(ProcessorUsage usage) { m_ProcessorUsage = usage; }
    // The processor count budgets are computed for (the device's by default).
    void SetProcessorCount(int count) { m_ProcessorCount = count; }
    void QueueSubstance(ProceduralMaterial& material, bool budget);

    // --- Either thread
    void ForgetLinkedData(SubstanceLinkedData* linked);

    // --- Worker thread
    void SetBudgetOwner(SubstanceLinkedData* linked);
    void ApplyMemoryBudget(SubstanceLinkedData* linked, bool active, bool raise);
    void ReportError(const char* message, int32_t materialID, uint32_t code);
    void PostToMain(const SubstanceCommand& command, bool lock);
    void LockMainQueue();
    void UnlockMainQueue();
    void LinkPending();
    void ComputeSnapshot(ProceduralMaterialData* snapshot);
    // Asks the main thread for an image input's pixels and waits for them.
    void RequestTextureImage(int32_t materialID, int32_t textureID, ImageView* destination);

    SubstanceContext* GetEngineContext() const { return m_EngineContext; }
    ProceduralMaterialData* GetCurrentSnapshot() const { return m_CurrentSnapshot; }
    SubstanceMap<int32_t, SubstanceOutput>& GetCurrentOutputs() { return m_CurrentOutputs; }
    SubstanceMap<uint32_t, ProceduralOutputRecord>& GetOutputDirectory() { return m_OutputDirectory; }
    SubstanceVector<ProceduralMaterialData*>& GetPendingLinkList() { return m_PendingLinks; }

    // --- Inspection (tests)
    int32_t GetPendingCommands() const { return m_PendingCommands.load(); }
    int32_t GetOutputsAwaitingUpload() const { return m_OutputsAwaitingUpload.load(); }
    int32_t GetFenceWaits() const { return m_FenceWaits.load(); }
    size_t GetFinishedMaterialCount() const { return m_FinishedOutputs.size(); }
    const dynamic_array<SubstanceCommand>& GetToWorkerQueue() const { return m_ToWorker; }
    const SubstanceSet<int32_t>* GetHandleUsers(SubstanceHandle* handle) const;
    void AddHandleUser(SubstanceHandle* handle, int32_t materialID);
    SubstanceLinkedData* GetBudgetOwner() const { return m_BudgetOwner.load(); }
    // Appends finished outputs as command 12 would (tests of the upload step).
    void AddFinishedOutput(int32_t materialID, int32_t textureID, const SubstanceOutput& output);

    static constexpr int kUploadsPerUpdate = 40;

private:
    void Post(dynamic_array<SubstanceCommand>& queue, const SubstanceCommand& command);
    void PostToWorker(const SubstanceCommand& command) { Post(m_ToWorker, command); }
    void ProcessCommands(dynamic_array<SubstanceCommand>& queue, bool mainThread);
    void RunCommand(SubstanceCommand& command, bool mainThread);
    ProceduralMaterial* ApplySnapshotToMaterial(ProceduralMaterialData* snapshot);
    void UploadFinishedOutputs();
    void HandOverToWorker();
    static void* WorkerEntry(void* userData);
    void WorkerLoop();
    ProceduralMaterialData* MakeSnapshot(ProceduralMaterial& material);
    bool HasQueued(SubstanceCommandType type, int32_t materialID, const SubstanceLinkedData* linked) const;

    SubstanceContext* m_EngineContext = nullptr;
    std::atomic<int32_t> m_LoadCounter{0};
    SubstanceMap<uint32_t, ProceduralOutputRecord> m_OutputDirectory;
    Semaphore m_WorkerSemaphore;
    Semaphore m_MainSemaphore;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    dynamic_array<SubstanceCommand> m_ToWorker{MemoryLabel::Substance};
    dynamic_array<SubstanceCommand> m_WorkerQueue{MemoryLabel::Substance};
    dynamic_array<SubstanceCommand> m_ToMain{MemoryLabel::Substance};
    std::atomic<int32_t> m_MainLock{0};
    std::atomic<int32_t> m_LockWaiter{0};
    std::atomic<int32_t> m_LinkRequests{0};
    SubstanceVector<ProceduralMaterialData*> m_PendingLinks;
    ProceduralMaterialData* m_CurrentSnapshot = nullptr;
    SubstanceMap<int32_t, SubstanceOutput> m_CurrentOutputs;
    struct FinishedOutput
    {
        int32_t textureID;
        SubstanceOutput output;
    };
    SubstanceMap<int32_t, SubstanceVector<FinishedOutput>> m_FinishedOutputs;
    std::atomic<int32_t> m_OutputsAwaitingUpload{0};
    std::atomic<int32_t> m_FenceWaits{0};
    std::atomic<int32_t> m_Started{0};
    struct TextureRequest
    {
        int32_t materialID = 0;
        int32_t textureID = 0;
        ImageView* destination = nullptr;
        std::atomic<int32_t> flag{0};
    } m_TextureRequest;
    SubstanceVector<int32_t> m_Animated;
    std::atomic<SubstanceLinkedData*> m_BudgetOwner{nullptr};
    ProcessorUsage m_ProcessorUsage = ProcessorUsage::All;
    int m_ProcessorCount;
    bool m_WaitingForAll = false;
    SubstanceMap<SubstanceHandle*, SubstanceSet<int32_t>> m_HandleUsers;
    // Records are released on either thread.
    Mutex m_HandleUsersMutex;
    // The pending link list's length and the snapshots linked so far, for
    // the progress of WaitForAll on the main thread.
    std::atomic<int32_t> m_PendingLinkCount{0};
    std::atomic<int32_t> m_LinkedSnapshots{0};
    Thread::ThreadID m_MainThread;
    Thread m_Worker;
    std::atomic<bool> m_Quit{false};
    bool m_WorkerRunning = false;
};

// The system, or null (the product never creates it).
SubstanceSystem* GetSubstanceSystem();
SubstanceSystem* GetSubstanceSystemPtr();
// Creates the system (with the kit's engine context) and publishes it.
SubstanceSystem* CreateSubstanceSystem();
void DestroySubstanceSystem();

// Labelled pixel memory of generated outputs.
void* OnMalloc(size_t size, size_t alignment);
void OnFree(void* memory);
// Frees an output's pixel data.
void FreeSubstanceOutput(SubstanceOutput& output);

// Links the snapshots of the pending list (worker).
void PackSubstances(SubstanceVector<ProceduralMaterialData*>& list);
uint32_t ShuffleOutputs(struct SubstanceLinkerHandle* handle, SubstanceVector<ProceduralOutputRecord>& outputs,
                        SubstanceInputs& inputs);
void OnLinkerUIDChanged(uint32_t kind, uint32_t oldUID, uint32_t newUID);
