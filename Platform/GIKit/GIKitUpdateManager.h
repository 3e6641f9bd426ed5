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

// The solve settings of the kit's worker; a record whose sixth field is not
// greater than 0 is ignored.
struct UpdateManagerWorkerProperties
{
    int32_t mode = 1;
    float indirectOutputScale = 1.0f;
    float bounceScale = 0.9f;
    float temporalCoherenceThreshold = 1.0f;
    float convergenceThreshold = 0.0625f;
    float fixedPointScale = 1.0f;
    int32_t reserved = 0;
    uint8_t flags[4] = {0, 1, 1, 1};
};

// What the kit needs to add a system: its GUID and output size, and whether
// it has directional data (then output 1 is solved too).
struct SystemDescription
{
    Hash128 guid;
    int32_t outputWidth = 0;
    int32_t outputHeight = 0;
    bool directional = false;
    // Input points of the system's workspace.
    uint32_t inputPointCount = 0;
};

// The kit's light types and its record of one light (fields the light type
// does not use stay unfilled).
enum LightType : int32_t
{
    kLightTypeSpot = 0,
    kLightTypePoint = 1,
    kLightTypeDirectional = 2,
};
struct LightRecord
{
    int32_t type = 0;
    bool flag = false;
    uint64_t word = 0;
    float first[4] = {};
    float second[4] = {};
    float third[4] = {};
    int32_t next = 0;
    float range = 0.0f;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    const float* falloffTable = nullptr;
};

// The kit's record of a light the solver uses.
struct KitLight
{
    Hash128 key;
    LightRecord record;
    bool directional;
    bool changed;
};

// What a probe set writes per probe: 9 coefficients for each of red, green
// and blue.
constexpr int32_t kProbeCoefficientCount = 27;

// Objects a set-parameter command addresses, and the parameters it sets.
enum class ObjectKind : int32_t
{
    System,
    ProbeSet,
};
enum class ObjectParameter : int32_t
{
    EnvironmentGuid,
    AlbedoData,
};

// A system's albedo and emissive buffers as a set-parameter command hands
// them to the system.
struct SystemAlbedoData
{
    uint8_t reserved[16] = {};
    const AlbedoBuffer* albedoBuffer = nullptr;
    const EmissiveBuffer* emissiveBuffer = nullptr;
    uint8_t reservedTail[8] = {};
    bool changed = false;
};

// The commands of the update manager, as its log lists them.
enum class CommandType : int32_t
{
    AddSystem,
    RemoveSystem,
    AddProbeSet,
    RemoveProbeSet,
    UpdateLight,
    RemoveLight,
    SetEnvironment,
    ClearEnvironment,
    EnvironmentChanged,
    SetParameter,
    SetWorkerProperties,
    SetUpdateCounter,
    CopyInputLighting,
    Update,
};
const char* GetCommandTypeName(CommandType type);

struct CommandLogEntry
{
    CommandType type;
    Hash128 guid;
};

// A system's GUID and output description as its core holds them: the GUID
// in header bytes 32 to 47, the output size at 16 and 20, the output count
// (2 with directionality) at 24.
Hash128 GetSystemGuid(const RadSystemCore& core);
bool DescribeSystem(const RadSystemCore& core, SystemDescription& description);
// A probe set's GUID: header bytes 16 to 31 of its core.
Hash128 GetProbeSetGuid(const RadProbeSetCore& core);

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

    // Called by the kit for each output the system needs while it sets the
    // system up: the plain system asks the allocator.
    virtual void CreateOutputTexture(IGpuTextureAllocator* allocator, int32_t output, int32_t format);
    // Called by the kit on its worker after a solve wrote outputs.
    virtual void CommitOutputTextures() {}

    IOutputTexture* outputs[kOutputCount] = {};
    bool outputUpdated[kOutputCount] = {};
    SystemDescription description;
    Hash128 environmentGuid;
    // The buffers the last albedo-data parameter gave, and how many came.
    SystemAlbedoData albedoData;
    int32_t albedoDataUpdates = 0;
    // Updates left before the system stops being solved; -1 never stops.
    int32_t updateCounter = -1;
};

// A group of probes the kit solves, writing each probe's coefficients to
// consecutive records from its output address.
class CpuProbeSet
{
public:
    static CpuProbeSet* Create(const Hash128& guid, const float* positions, uint32_t probeCount, float* output);
    void Release();

    Hash128 guid;
    Hash128 environmentGuid;
    uint32_t probeCount = 0;
    float* positions = nullptr;
    float* output = nullptr;
    int32_t updateCounter = -1;

private:
    CpuProbeSet() = default;
    ~CpuProbeSet() = default;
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

    // Makes a system of a core (its outputs are created through the system's
    // own operation on the calling thread); null without a core or when the
    // core's description is refused.
    CpuSystem* AllocateSystem(const RadSystemCore* core, const InputWorkspace* inputWorkspace,
                              const PrecomputedVisibilityData* visibility, int32_t outputs);
    CpuSystem* AllocateSystem(const SystemDescription& description);
    // A probe set of a core writing `probeCount` records from `output`; null
    // without a core or output.
    CpuProbeSet* AllocateProbeSet(const RadProbeSetCore* core, int32_t flags, const float* positions,
                                  uint32_t probeCount, int32_t shOrder, float* output);

    // Commands, from one thread (the main thread). While the worker does not
    // run they execute at once. Added objects belong to the manager.
    bool AddSystem(CpuSystem* system);
    void RemoveSystem(const Hash128& guid, bool immediate);
    bool AddProbeSet(CpuProbeSet* probeSet);
    void RemoveProbeSet(const Hash128& guid, bool immediate);
    void UpdateLight(const Hash128& key, const LightRecord& record, bool directional, bool changed, int32_t first,
                     int32_t second);
    void RemoveLight(const Hash128& key);
    // Copies resolution x resolution x 96 bytes of texels.
    void SetEnvironment(const Hash128& guid, int32_t resolution, const void* texels);
    void ClearEnvironment(const Hash128& guid);
    void EnvironmentChanged();
    void SetParameter(ObjectKind kind, const Hash128& guid, ObjectParameter parameter, const Hash128& value);
    // The albedo-data parameter of a system.
    void SetParameter(ObjectKind kind, const Hash128& guid, const SystemAlbedoData& value);
    void SetWorkerProperties(const UpdateManagerWorkerProperties& properties);
    // Queues the copy of the system's current input lighting (four floats a
    // point) into a new kit-allocated buffer stored at *buffer when it runs
    // (null for no such system); the caller frees it through the kit.
    void CopyInputLighting(const Hash128& guid, float** buffer);
    void SetUpdateCounterOfEveryObject(int32_t counter);
    // Waits until the worker executed every queued command.
    void FlushCommands();
    // Flushes, then stops and joins the worker thread.
    void StopWorkerThread();
    // Commands queued and not executed yet, an update among them.
    bool IsBusy() const;
    // Tests: while held the worker takes no command, so queued work keeps
    // the manager busy; releasing it lets the worker catch up.
    void HoldWorker(bool hold);
    bool IsWorkerRunning() const { return m_WorkerThread.IsRunning(); }

    const UpdateManagerProperties& GetProperties() const { return m_Properties; }
    // Read after FlushCommands (or while the worker does not run).
    int32_t GetSystemCount() const { return m_SystemCount; }
    CpuSystem* FindSystem(const Hash128& guid) const;
    int32_t GetProbeSetCount() const { return m_ProbeSetCount; }
    CpuProbeSet* FindProbeSet(const Hash128& guid) const;
    int32_t GetLightCount() const { return m_LightCount; }
    const KitLight* FindLight(const Hash128& key) const;
    const Hash128& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    int32_t GetEnvironmentResolution() const { return m_EnvironmentResolution; }
    const uint8_t* GetEnvironmentTexels() const { return m_EnvironmentTexels; }
    const UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }

    // The commands queued (or run at once) since the last clear, oldest first,
    // main thread. A log that reaches kCommandLogLimit entries drops its older
    // half, so a run that never clears it stays bounded.
    static constexpr size_t kCommandLogLimit = 4096;
    const CommandLogEntry* GetCommandLog() const { return m_CommandLog; }
    size_t GetCommandLogSize() const { return m_CommandLogSize; }
    size_t CountLoggedCommands(CommandType type) const;
    void ClearCommandLog() { m_CommandLogSize = 0; }
    // The kit steps taken in the current parallel phase (items run and the
    // calls that found nothing left).
    size_t GetPhaseStepCount() const { return m_NextItem.load(std::memory_order_relaxed); }
    int64_t GetCompletedUpdateCount() const { return m_CompletedUpdates.load(std::memory_order_acquire); }

    // The solved texel of an output (byte order r, g, b, a), as the kit
    // writes it: a function of the GUID, the position and the update.
    static uint32_t SolvedTexel(const Hash128& guid, int32_t output, int32_t x, int32_t y, int64_t update);
    // A point's solved input lighting (red, green, blue, 1).
    static void SolvedInputLighting(const Hash128& guid, uint32_t point, int32_t lightCount, float* rgba);
    // A solved probe coefficient: a function of the probe's position, the
    // coefficient, the number of lights and the update.
    static float SolvedProbeCoefficient(const float* position, int32_t coefficient, int32_t lightCount, int64_t update);

protected:
    UpdateManagerProperties m_Properties;

private:
    struct Command
    {
        CommandType type;
        Hash128 guid;
        CpuSystem* system;
        CpuProbeSet* probeSet;
        LightRecord light;
        bool flags[2];
        int32_t values[2];
        uint8_t* texels;
        ObjectKind kind;
        ObjectParameter parameter;
        UpdateManagerWorkerProperties workerProperties;
        SystemAlbedoData albedoData;
        float** lightingBuffer;
    };

    void Enqueue(const Command& command);
    void Execute(const Command& command);
    void ExecuteAddSystem(CpuSystem* system);
    void ExecuteRemoveSystem(const Hash128& guid);
    void ExecuteAddProbeSet(CpuProbeSet* probeSet);
    void ExecuteRemoveProbeSet(const Hash128& guid);
    void ExecuteUpdateLight(const Command& command);
    void ExecuteRemoveLight(const Hash128& key);
    void DestroySystem(CpuSystem* system);
    void RunUpdate();
    void RunPhase(int32_t phase, size_t itemCount, const char* name);
    static void* WorkerMain(void* manager);
    void WorkerLoop();

    friend bool ExecuteNextWorkItem(CpuWorker* worker, int32_t threadIndex);
    void RunWorkItem(int32_t phase, size_t item);
    void SolveSystem(CpuSystem& system);
    void SolveProbeSet(CpuProbeSet& probeSet);

    Command m_Commands[kCommandCapacity];
    std::atomic<uint64_t> m_Enqueued{0};
    std::atomic<uint64_t> m_Executed{0};
    std::atomic<bool> m_WorkerHeld{false};
    Semaphore m_CommandSignal;
    Thread m_WorkerThread;
    CpuWorker m_Worker{*this};

    // Worker-side state (the main thread reads it only after a flush).
    CpuSystem** m_Systems = nullptr;
    int32_t m_SystemCount = 0;
    int32_t m_SystemCapacity = 0;
    CpuProbeSet** m_ProbeSets = nullptr;
    int32_t m_ProbeSetCount = 0;
    int32_t m_ProbeSetCapacity = 0;
    KitLight* m_Lights = nullptr;
    int32_t m_LightCount = 0;
    int32_t m_LightCapacity = 0;
    Hash128 m_EnvironmentGuid;
    int32_t m_EnvironmentResolution = 0;
    uint8_t* m_EnvironmentTexels = nullptr;
    UpdateManagerWorkerProperties m_WorkerProperties;

    // Main-thread side.
    CommandLogEntry* m_CommandLog = nullptr;
    size_t m_CommandLogSize = 0;
    size_t m_CommandLogCapacity = 0;
    int64_t m_UpdateIndex = 0;
    std::atomic<int64_t> m_CompletedUpdates{0};

    // The current parallel phase.
    int32_t m_Phase = 0;
    size_t m_PhaseItemCount = 0;
    std::atomic<size_t> m_NextItem{0};
};

} // namespace GIKit
