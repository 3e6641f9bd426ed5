/*
 * Carries scene changes and update requests from the engine to a worker thread, which applies them
 * in order and writes solved texels and probe coefficients. The public methods pack their
 * arguments into a command, and Enqueue logs it and then puts it in a ring buffer, or runs it at
 * once while the worker is stopped. The system, probe set, light and environment state is changed
 * without locks, because one thread at a time executes commands. An update command runs three
 * phases one after another, whose items pool threads claim through a shared atomic counter.
 * Callers flush before they read that state, and shutdown drains the ring before anything is
 * freed.
 */
#include "Platform/GIKit/GIKitUpdateManager.h"

#include <cstring>
#include <new>

namespace GIKit
{
namespace
{
// Indexed by the phase constants below, so the names and the constants must keep the same order.
const char* const kPhaseNames[] = {"Enlighten Input Lighting", "Enlighten Solvers",
                                   "Enlighten Dynamic Object Interpolation"};
constexpr int32_t kInputLightingPhase = 0;
constexpr int32_t kSolvePhase = 1;
constexpr int32_t kInterpolationPhase = 2;
// Thread groups up to this size get their task array on the stack in RunPhase; larger ones cost an
// allocation per phase.
constexpr int32_t kMaxStackTasks = 64;
constexpr size_t kEnvironmentBytesPerTexel = 96;

// Makes room for one more element, doubling the kit-allocated storage.
template <class T, class Count>
void Reserve(T*& data, Count& capacity, const Count count, const char* const description)
{
    // Callers write at data[count] right after this, so one free slot must exist on return.
    if (count < capacity)
        return;
    // Capacity goes 0, 8, 16, 32 and so on, which keeps the number of copies small as a list
    // grows.
    const Count grown = capacity == 0 ? Count(8) : Count(capacity * 2);
    T* const larger = static_cast<T*>(Allocate(sizeof(T) * size_t(grown), 16, description));
    // Elements move as raw bytes and no constructor or destructor runs, so T must tolerate that.
    // An empty list has no storage yet, and a null source must not reach memcpy.
    if (count > 0)
        std::memcpy(static_cast<void*>(larger), data, sizeof(T) * size_t(count));
    Free(data, description);
    data = larger;
    capacity = grown;
}

// Copies bytes instead of casting the header pointer, so the offset needs no particular alignment.
// The caller guarantees that a whole hash lies behind it.
Hash128 ReadGuid(const uint8_t* const header, const size_t at)
{
    Hash128 guid;
    std::memcpy(guid.hashData.bytes, header + at, sizeof(guid.hashData.bytes));
    return guid;
}

// Whether an object with this counter is solved this update (and the
// counter's next value).
bool TakeUpdate(int32_t& counter)
{
    // A negative counter means no limit and is left as it is. A counter of 2 gives true (now 1),
    // true (now 0), then false on later calls until a command sets it again.
    if (counter < 0)
        return true;
    if (counter == 0)
        return false;
    --counter;
    return true;
}
} // namespace

// The switch has no default, so a compiler can warn when a new command type lacks a name. A value
// outside the enum yields an empty string, not null.
const char* GetCommandTypeName(const CommandType type)
{
    switch (type)
    {
    case CommandType::AddSystem:
        return "AddSystem";
    case CommandType::RemoveSystem:
        return "RemoveSystem";
    case CommandType::AddProbeSet:
        return "AddProbeSet";
    case CommandType::RemoveProbeSet:
        return "RemoveProbeSet";
    case CommandType::UpdateLight:
        return "UpdateLight";
    case CommandType::RemoveLight:
        return "RemoveLight";
    case CommandType::SetEnvironment:
        return "SetEnvironment";
    case CommandType::ClearEnvironment:
        return "ClearEnvironment";
    case CommandType::EnvironmentChanged:
        return "EnvironmentChanged";
    case CommandType::SetParameter:
        return "SetParameter";
    case CommandType::SetWorkerProperties:
        return "SetWorkerProperties";
    case CommandType::SetUpdateCounter:
        return "SetUpdateCounter";
    case CommandType::CopyInputLighting:
        return "CopyInputLighting";
    case CommandType::Update:
        return "Update";
    }
    return "";
}

Hash128 GetSystemGuid(const RadSystemCore& core)
{
    return ReadGuid(core.header, 32);
}

// Fills everything except inputPointCount, which the caller sets from the input workspace. On
// false the GUID is already written, so the description must not be used.
bool DescribeSystem(const RadSystemCore& core, SystemDescription& description)
{
    description.guid = GetSystemGuid(core);
    if (!GetTextureSize(&core, 0, description.outputWidth, description.outputHeight))
        return false;
    int32_t outputCount = 0;
    std::memcpy(&outputCount, core.header + 24, sizeof(outputCount));
    // One output means irradiance alone; a count of 2 or more turns on the directionality output
    // as well.
    description.directional = outputCount >= 2;
    return true;
}

Hash128 GetProbeSetGuid(const RadProbeSetCore& core)
{
    return ReadGuid(core.header, 16);
}

// --- Systems and probe sets

void CpuSystem::CreateOutputTexture(IGpuTextureAllocator* const allocator, const int32_t output, const int32_t format)
{
    // A filled slot is kept, so a repeated call does not leak the first texture. Without an
    // allocator the slot stays null, and SolveSystem then skips that output.
    if (allocator != nullptr && outputs[output] == nullptr)
        outputs[output] = allocator->CreateTexture(description.outputWidth, description.outputHeight, format);
}

CpuSystem::~CpuSystem()
{
    for (IOutputTexture*& output : outputs)
    {
        if (output != nullptr)
            output->Release();
        output = nullptr;
    }
}

// Makes a probe set with its own copy of the positions, four floats a probe, so 3 probes take 48
// bytes. The output address is only borrowed: its memory must outlive the probe set, as solves
// write to it directly. With no probes, positions stays null.
CpuProbeSet* CpuProbeSet::Create(const Hash128& guid, const float* const positions, const uint32_t probeCount,
                                 float* const output)
{
    auto* const probeSet = new (Allocate(sizeof(CpuProbeSet), 16, "CpuProbeSet")) CpuProbeSet();
    probeSet->guid = guid;
    probeSet->probeCount = probeCount;
    probeSet->output = output;
    if (probeCount > 0)
    {
        const size_t bytes = size_t(probeCount) * 4 * sizeof(float);
        probeSet->positions = static_cast<float*>(Allocate(bytes, 16, "CpuProbeSet positions"));
        // Missing positions become zeros, so the solver can read them without a check of its own.
        if (positions != nullptr)
            std::memcpy(probeSet->positions, positions, bytes);
        else
            std::memset(probeSet->positions, 0, bytes);
    }
    return probeSet;
}

// The destructor is defaulted and does not free the positions, so they go first, while the member
// can still be read. The object's own storage goes last.
void CpuProbeSet::Release()
{
    Free(positions, "CpuProbeSet positions");
    this->~CpuProbeSet();
    Free(this, "CpuProbeSet");
}

// Claims one item by raising the shared counter, so two threads cannot get the same index. The
// relaxed order gives unique indices and nothing more; the phase fields must already be visible to
// the pool threads when the group starts their tasks. The counter runs past the item count: 3
// items and 4 threads that each call until false leave it at 7.
bool ExecuteNextWorkItem(CpuWorker* const worker, int32_t)
{
    MultithreadCpuUpdateManager& manager = worker->GetManager();
    const size_t item = manager.m_NextItem.fetch_add(1, std::memory_order_relaxed);
    if (item >= manager.m_PhaseItemCount)
        return false;
    manager.RunWorkItem(manager.m_Phase, item);
    return true;
}

// --- The manager

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties,
                                                         IReleasable* const ownedObject)
    : m_Properties(properties)
{
    // The separate argument replaces whatever owned object the copied properties named. The thread
    // gets its name here but starts with the first Update.
    m_Properties.ownedObject = ownedObject;
    m_WorkerThread.SetName("Enlighten Worker");
}

// Pairs with an object built in memory from the kit's allocator, so a manager on the stack or from
// plain new must not be released this way.
void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Free(this, "MultithreadCpuUpdateManager this");
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    // Must come first: the worker uses the lists and the thread group freed below. Stopping also
    // drains the ring, so an object whose add was still queued reaches its list and is destroyed
    // with the others.
    StopWorkerThread();
    for (int32_t i = 0; i < m_SystemCount; ++i)
        DestroySystem(m_Systems[i]);
    Free(m_Systems, "CpuSystem list");
    for (int32_t i = 0; i < m_ProbeSetCount; ++i)
        m_ProbeSets[i]->Release();
    Free(m_ProbeSets, "CpuProbeSet list");
    Free(m_Lights, "Light list");
    Free(m_EnvironmentTexels, "Environment texels");
    Free(m_CommandLog, "Command log");
    // The manager gives up its hold on the group here, after the worker has left WorkerLoop, whose
    // last step still calls StopThreads on it.
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    m_Properties.m_ThreadGroup = nullptr;
    if (m_Properties.ownedObject != nullptr)
        m_Properties.ownedObject->Release();
    m_Properties.ownedObject = nullptr;
}

// An override must also take its memory from Allocate, since DestroySystem hands the pointer to
// Free. The virtual destructor takes care of derived members.
CpuSystem* MultithreadCpuUpdateManager::CreateSystem()
{
    return new (Allocate(sizeof(CpuSystem), 16, "CpuSystem")) CpuSystem();
}

CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const RadSystemCore* const core,
                                                       const InputWorkspace* const inputWorkspace,
                                                       const PrecomputedVisibilityData*, int32_t)
{
    SystemDescription description;
    if (core == nullptr || !DescribeSystem(*core, description))
        return nullptr;
    // Set after DescribeSystem, which leaves this field alone. CopyInputLighting later sizes its
    // buffer by it.
    description.inputPointCount = GetNumberOfPointsInInputWorkspace(inputWorkspace);
    return AllocateSystem(description);
}

// The caller owns the result until AddSystem takes it.
CpuSystem* MultithreadCpuUpdateManager::AllocateSystem(const SystemDescription& description)
{
    CpuSystem* const system = CreateSystem();
    // The description has to be in place before the textures are made, because CreateOutputTexture
    // reads the width and height from it.
    system->description = description;
    // Output format 6 is written as 8-bit RGBA texels.
    const int32_t textureFormat = m_Properties.m_IrradianceOutputFormat == kOutputFormatRGBA8
                                      ? kTextureTypeRGBA8
                                      : m_Properties.m_IrradianceOutputFormat;
    system->CreateOutputTexture(m_Properties.textureAllocator, CpuSystem::kIrradianceOutput, textureFormat);
    if (description.directional)
        system->CreateOutputTexture(m_Properties.textureAllocator, CpuSystem::kDirectionalityOutput, textureFormat);
    return system;
}

CpuProbeSet* MultithreadCpuUpdateManager::AllocateProbeSet(const RadProbeSetCore* const core, int32_t,
                                                           const float* const positions, const uint32_t probeCount,
                                                           int32_t, float* const output)
{
    // A null output is accepted when there are no probes, as nothing will be written.
    if (core == nullptr || (output == nullptr && probeCount > 0))
        return nullptr;
    return CpuProbeSet::Create(GetProbeSetGuid(*core), positions, probeCount, output);
}

// Until the first call starts the worker, commands run on the calling thread; from then on they go
// through the ring. If the thread cannot start, no update is queued and the next call tries again.
void MultithreadCpuUpdateManager::Update()
{
    if (!m_WorkerThread.IsRunning())
    {
        if (!m_WorkerThread.Run(&MultithreadCpuUpdateManager::WorkerMain, this))
            return;
    }
    Command command{};
    command.type = CommandType::Update;
    Enqueue(command);
}

// Passes ownership to the manager, which destroys the system on removal, on replacement by another
// with the same GUID, or at shutdown. On false the caller has passed nothing on.
bool MultithreadCpuUpdateManager::AddSystem(CpuSystem* const system)
{
    if (system == nullptr)
        return false;
    Command command{};
    command.type = CommandType::AddSystem;
    command.guid = system->description.guid;
    command.system = system;
    Enqueue(command);
    return true;
}

// The system is destroyed when the command executes, not when this returns, so a pointer from
// FindSystem must be dropped before the next flush. A GUID that matches nothing is ignored.
void MultithreadCpuUpdateManager::RemoveSystem(const Hash128& guid, bool)
{
    Command command{};
    command.type = CommandType::RemoveSystem;
    command.guid = guid;
    Enqueue(command);
}

// Ownership passes as in AddSystem. The output memory stays the caller's and must remain valid
// until the removal has executed.
bool MultithreadCpuUpdateManager::AddProbeSet(CpuProbeSet* const probeSet)
{
    if (probeSet == nullptr)
        return false;
    Command command{};
    command.type = CommandType::AddProbeSet;
    command.guid = probeSet->guid;
    command.probeSet = probeSet;
    Enqueue(command);
    return true;
}

void MultithreadCpuUpdateManager::RemoveProbeSet(const Hash128& guid, bool)
{
    Command command{};
    command.type = CommandType::RemoveProbeSet;
    command.guid = guid;
    Enqueue(command);
}

// The record is copied, but its falloffTable is copied as a pointer, so the table must stay alive
// as long as the manager holds the light.
void MultithreadCpuUpdateManager::UpdateLight(const Hash128& key, const LightRecord& record, const bool directional,
                                              const bool changed, const int32_t first, const int32_t second)
{
    Command command{};
    command.type = CommandType::UpdateLight;
    command.guid = key;
    command.light = record;
    command.flags[0] = directional;
    command.flags[1] = changed;
    command.values[0] = first;
    command.values[1] = second;
    Enqueue(command);
}

void MultithreadCpuUpdateManager::RemoveLight(const Hash128& key)
{
    Command command{};
    command.type = CommandType::RemoveLight;
    command.guid = key;
    Enqueue(command);
}

// Copies the texels at once, so the caller may reuse its buffer after the call. The copy belongs
// to the command and then to the manager, which frees it when the environment is replaced or
// cleared. A resolution of 4 copies 4 x 4 x 96 = 1536 bytes.
void MultithreadCpuUpdateManager::SetEnvironment(const Hash128& guid, const int32_t resolution,
                                                 const void* const texels)
{
    Command command{};
    command.type = CommandType::SetEnvironment;
    command.guid = guid;
    // Without the clamp a negative resolution would turn into a huge size when converted to
    // size_t.
    command.values[0] = resolution > 0 ? resolution : 0;
    const size_t bytes = size_t(command.values[0]) * size_t(command.values[0]) * kEnvironmentBytesPerTexel;
    // With null texels the command is still sent, so the GUID and resolution change and the stored
    // texels become null.
    if (bytes > 0 && texels != nullptr)
    {
        command.texels = static_cast<uint8_t*>(Allocate(bytes, 16, "Environment texels"));
        std::memcpy(command.texels, texels, bytes);
    }
    Enqueue(command);
}

// Takes effect only if the GUID is still the current one when the command runs, so a late clear
// cannot drop a newer environment.
void MultithreadCpuUpdateManager::ClearEnvironment(const Hash128& guid)
{
    Command command{};
    command.type = CommandType::ClearEnvironment;
    command.guid = guid;
    Enqueue(command);
}

// Sets the update counters back to -1, so objects whose counter had reached 0 are solved again.
void MultithreadCpuUpdateManager::EnvironmentChanged()
{
    Command command{};
    command.type = CommandType::EnvironmentChanged;
    Enqueue(command);
}

void MultithreadCpuUpdateManager::SetParameter(const ObjectKind kind, const Hash128& guid,
                                               const ObjectParameter parameter, const Hash128& value)
{
    Command command{};
    command.type = CommandType::SetParameter;
    command.guid = guid;
    command.kind = kind;
    command.parameter = parameter;
    // The 128-bit value travels in fields the command already has: the low half in the light's
    // word, the high half split over two 32-bit values. A high half of 0x0000000200000001 becomes
    // values 1 and 2. Execute joins them again, so both places must agree on the layout.
    command.light.word = value.hashData.u64[0];
    command.values[0] = int32_t(value.hashData.u64[1] & 0xFFFFFFFFu);
    command.values[1] = int32_t(value.hashData.u64[1] >> 32);
    Enqueue(command);
}

// Copies the two buffer pointers, not the buffers, and the system keeps them after the command has
// run.
void MultithreadCpuUpdateManager::SetParameter(const ObjectKind kind, const Hash128& guid,
                                               const SystemAlbedoData& value)
{
    Command command{};
    command.type = CommandType::SetParameter;
    command.guid = guid;
    command.kind = kind;
    command.parameter = ObjectParameter::AlbedoData;
    command.albedoData = value;
    Enqueue(command);
}

void MultithreadCpuUpdateManager::SetWorkerProperties(const UpdateManagerWorkerProperties& properties)
{
    Command command{};
    command.type = CommandType::SetWorkerProperties;
    command.workerProperties = properties;
    Enqueue(command);
}

// The address is written when the command runs, perhaps on the worker, so the pointer variable
// must live until then. Read it after FlushCommands.
void MultithreadCpuUpdateManager::CopyInputLighting(const Hash128& guid, float** const buffer)
{
    Command command{};
    command.type = CommandType::CopyInputLighting;
    command.guid = guid;
    command.lightingBuffer = buffer;
    Enqueue(command);
}

// Reaches the objects present when the command runs; one added later starts at its own default of
// -1.
void MultithreadCpuUpdateManager::SetUpdateCounterOfEveryObject(const int32_t counter)
{
    Command command{};
    command.type = CommandType::SetUpdateCounter;
    command.values[0] = counter;
    Enqueue(command);
}

// Counts what the log still holds, so commands dropped with the older half are missing from the
// result.
size_t MultithreadCpuUpdateManager::CountLoggedCommands(const CommandType type) const
{
    size_t count = 0;
    for (size_t i = 0; i < m_CommandLogSize; ++i)
        count += m_CommandLog[i].type == type ? 1 : 0;
    return count;
}

// Expects one producer thread: the log has no lock, and the ring index is read and written back in
// two steps.
void MultithreadCpuUpdateManager::Enqueue(const Command& command)
{
    if (m_CommandLogSize == kCommandLogLimit)
    {
        // At 4096 entries the newest 2048 move to the front and the rest are lost. A pointer from
        // GetCommandLog keeps its address here, but its entries change.
        constexpr size_t kept = kCommandLogLimit / 2;
        std::memmove(static_cast<void*>(m_CommandLog), m_CommandLog + (m_CommandLogSize - kept),
                     sizeof(CommandLogEntry) * kept);
        m_CommandLogSize = kept;
    }
    Reserve(m_CommandLog, m_CommandLogCapacity, m_CommandLogSize, "Command log");
    m_CommandLog[m_CommandLogSize++] = CommandLogEntry{command.type, command.guid};
    // With no worker there is nobody to race with, so the command takes effect before this returns
    // and the ring counters stay unchanged.
    if (!m_WorkerThread.IsRunning())
    {
        Execute(command);
        return;
    }
    const uint64_t enqueued = m_Enqueued.load(std::memory_order_relaxed);
    // Waits while all 256 slots hold unexecuted commands, as a write would overwrite one of them.
    // A held worker frees no slot, so a producer with a full ring stays here until the hold ends.
    while (enqueued - m_Executed.load(std::memory_order_acquire) >= kCommandCapacity)
        Thread::Sleep(0.0001);
    // The counters only grow and the modulo picks the slot: command 300 goes to slot 44.
    m_Commands[enqueued % kCommandCapacity] = command;
    // The release store publishes the filled slot. Stored any earlier, the worker could read a
    // half-written command.
    m_Enqueued.store(enqueued + 1, std::memory_order_release);
    m_CommandSignal.Signal();
}

// The caller is the producer, so the enqueued count cannot change during the wait. The acquire
// load makes the worker's changes visible, which is what lets the main thread read the lists
// afterwards. Does not return while the worker is held with commands pending.
void MultithreadCpuUpdateManager::FlushCommands()
{
    while (m_Executed.load(std::memory_order_acquire) < m_Enqueued.load(std::memory_order_relaxed))
        Thread::Sleep(0.0001);
}

bool MultithreadCpuUpdateManager::IsBusy() const
{
    return m_Executed.load(std::memory_order_acquire) < m_Enqueued.load(std::memory_order_relaxed);
}

void MultithreadCpuUpdateManager::HoldWorker(const bool hold)
{
    m_WorkerHeld.store(hold, std::memory_order_release);
    // The worker uses up the signals that arrive while it is held. Without this extra one the
    // backlog would sit until the next command.
    if (!hold)
        m_CommandSignal.Signal();
}

// The order matters: a held worker would keep the flush waiting forever, and the quit flag is
// checked only after a wake-up, so the signal must follow it. Joining comes last.
void MultithreadCpuUpdateManager::StopWorkerThread()
{
    if (!m_WorkerThread.IsRunning())
        return;
    HoldWorker(false);
    FlushCommands();
    m_WorkerThread.SignalQuit();
    m_CommandSignal.Signal();
    m_WorkerThread.WaitForExit();
}

void* MultithreadCpuUpdateManager::WorkerMain(void* const manager)
{
    static_cast<MultithreadCpuUpdateManager*>(manager)->WorkerLoop();
    return nullptr;
}

// Starts and stops the pool threads from the worker itself, so they live exactly as long as this
// loop.
void MultithreadCpuUpdateManager::WorkerLoop()
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StartThreads();
    for (;;)
    {
        m_CommandSignal.WaitForSignal();
        if (m_WorkerHeld.load(std::memory_order_acquire))
            continue;
        const uint64_t enqueued = m_Enqueued.load(std::memory_order_acquire);
        // One wake-up may run several commands, and the signals left over then find nothing to do.
        for (uint64_t next = m_Executed.load(std::memory_order_relaxed); next < enqueued; ++next)
        {
            Execute(m_Commands[next % kCommandCapacity]);
            // Stored after Execute, because this hands the slot back to the producer. Execute
            // reads the command in place, so an earlier store would let Enqueue overwrite it
            // during use.
            m_Executed.store(next + 1, std::memory_order_release);
        }
        // A quit waits until the ring is empty, so a command queued before it is not lost.
        if (m_WorkerThread.IsQuitSignaled() &&
            m_Executed.load(std::memory_order_relaxed) == m_Enqueued.load(std::memory_order_acquire))
            break;
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
}

// Runs on the worker, or on the calling thread while the worker is stopped. Either way no parallel
// phase is active between two commands, so the lists may change here without locks.
void MultithreadCpuUpdateManager::Execute(const Command& command)
{
    switch (command.type)
    {
    case CommandType::AddSystem:
        ExecuteAddSystem(command.system);
        break;
    case CommandType::RemoveSystem:
        ExecuteRemoveSystem(command.guid);
        break;
    case CommandType::AddProbeSet:
        ExecuteAddProbeSet(command.probeSet);
        break;
    case CommandType::RemoveProbeSet:
        ExecuteRemoveProbeSet(command.guid);
        break;
    case CommandType::UpdateLight:
        ExecuteUpdateLight(command);
        break;
    case CommandType::RemoveLight:
        ExecuteRemoveLight(command.guid);
        break;
    case CommandType::SetEnvironment:
        // Takes over the command's texel copy, so the previous one has to be freed first.
        Free(m_EnvironmentTexels, "Environment texels");
        m_EnvironmentGuid = command.guid;
        m_EnvironmentResolution = command.values[0];
        m_EnvironmentTexels = command.texels;
        break;
    case CommandType::ClearEnvironment:
        if (command.guid == m_EnvironmentGuid)
        {
            Free(m_EnvironmentTexels, "Environment texels");
            m_EnvironmentTexels = nullptr;
            m_EnvironmentResolution = 0;
        }
        break;
    case CommandType::EnvironmentChanged:
        for (int32_t i = 0; i < m_SystemCount; ++i)
            m_Systems[i]->updateCounter = -1;
        for (int32_t i = 0; i < m_ProbeSetCount; ++i)
            m_ProbeSets[i]->updateCounter = -1;
        break;
    case CommandType::SetParameter:
    {
        // The casts to uint32_t stop sign extension: a value of -1 in the lower part would
        // otherwise set the upper 32 bits too.
        const Hash128 value(command.light.word,
                            uint64_t(uint32_t(command.values[0])) | (uint64_t(uint32_t(command.values[1])) << 32));
        if (command.kind == ObjectKind::System)
        {
            CpuSystem* const system = FindSystem(command.guid);
            if (system != nullptr && command.parameter == ObjectParameter::AlbedoData)
            {
                system->albedoData = command.albedoData;
                ++system->albedoDataUpdates;
            }
            else if (system != nullptr)
                system->environmentGuid = value;
        }
        else if (command.parameter == ObjectParameter::AlbedoData)
            break;
        else if (CpuProbeSet* const probeSet = FindProbeSet(command.guid))
            probeSet->environmentGuid = value;
        break;
    }
    case CommandType::SetWorkerProperties:
        // The comparison is also false for NaN, so such a record leaves the previous settings in
        // place.
        if (command.workerProperties.fixedPointScale > 0.0f)
            m_WorkerProperties = command.workerProperties;
        break;
    case CommandType::SetUpdateCounter:
        for (int32_t i = 0; i < m_SystemCount; ++i)
            m_Systems[i]->updateCounter = command.values[0];
        for (int32_t i = 0; i < m_ProbeSetCount; ++i)
            m_ProbeSets[i]->updateCounter = command.values[0];
        break;
    case CommandType::CopyInputLighting:
    {
        if (command.lightingBuffer == nullptr)
            break;
        *command.lightingBuffer = nullptr;
        const CpuSystem* const system = FindSystem(command.guid);
        const uint32_t points = system != nullptr ? system->description.inputPointCount : 0;
        if (system == nullptr)
            break;
        // Ten points ask for 10 x 16 + 16 = 176 bytes. A system without points still asks for 16,
        // so null stays the mark of an unknown system. The caller's pointer is set after the
        // buffer is filled.
        auto* const lighting =
            static_cast<float*>(Allocate(size_t(points) * 4 * sizeof(float) + 16, 16, "inputBuffer"));
        for (uint32_t point = 0; point < points; ++point)
            SolvedInputLighting(command.guid, point, m_LightCount, lighting + size_t(point) * 4);
        *command.lightingBuffer = lighting;
        break;
    }
    case CommandType::Update:
        RunUpdate();
        break;
    }
}

// Removing first keeps GUIDs unique, which the find and remove loops rely on when they stop at the
// first match. The same object must not be added again while it is in the list, as this step would
// destroy it.
void MultithreadCpuUpdateManager::ExecuteAddSystem(CpuSystem* const system)
{
    ExecuteRemoveSystem(system->description.guid);
    Reserve(m_Systems, m_SystemCapacity, m_SystemCount, "CpuSystem list");
    m_Systems[m_SystemCount++] = system;
}

void MultithreadCpuUpdateManager::ExecuteRemoveSystem(const Hash128& guid)
{
    for (int32_t i = 0; i < m_SystemCount; ++i)
    {
        if (m_Systems[i]->description.guid != guid)
            continue;
        DestroySystem(m_Systems[i]);
        // Fills the gap with the last entry, so removing the first of A, B, C leaves C, B. The
        // list order, and with it the work item numbers, may therefore change between updates.
        m_Systems[i] = m_Systems[--m_SystemCount];
        return;
    }
}

// Same replacement rule as for systems: an older set with this GUID is released before the new one
// is stored.
void MultithreadCpuUpdateManager::ExecuteAddProbeSet(CpuProbeSet* const probeSet)
{
    ExecuteRemoveProbeSet(probeSet->guid);
    Reserve(m_ProbeSets, m_ProbeSetCapacity, m_ProbeSetCount, "CpuProbeSet list");
    m_ProbeSets[m_ProbeSetCount++] = probeSet;
}

void MultithreadCpuUpdateManager::ExecuteRemoveProbeSet(const Hash128& guid)
{
    for (int32_t i = 0; i < m_ProbeSetCount; ++i)
    {
        if (m_ProbeSets[i]->guid != guid)
            continue;
        m_ProbeSets[i]->Release();
        m_ProbeSets[i] = m_ProbeSets[--m_ProbeSetCount];
        return;
    }
}

void MultithreadCpuUpdateManager::ExecuteUpdateLight(const Command& command)
{
    for (int32_t i = 0; i < m_LightCount; ++i)
    {
        if (m_Lights[i].key == command.guid)
        {
            m_Lights[i].record = command.light;
            // The mark stays set until RunUpdate clears it, so a change followed by an unchanged
            // update before the next solve is not forgotten.
            m_Lights[i].changed = m_Lights[i].changed || command.flags[1];
            return;
        }
    }
    Reserve(m_Lights, m_LightCapacity, m_LightCount, "Light list");
    m_Lights[m_LightCount++] = KitLight{command.guid, command.light, command.flags[0], command.flags[1]};
}

void MultithreadCpuUpdateManager::ExecuteRemoveLight(const Hash128& key)
{
    for (int32_t i = 0; i < m_LightCount; ++i)
    {
        if (m_Lights[i].key == key)
        {
            // The last light moves into the gap, so a pointer from FindLight may now name another
            // light.
            m_Lights[i] = m_Lights[--m_LightCount];
            return;
        }
    }
}

// Undoes CreateSystem. The destructor call is virtual, so a derived system releases its own
// members before the storage goes.
void MultithreadCpuUpdateManager::DestroySystem(CpuSystem* const system)
{
    system->~CpuSystem();
    Free(system, "CpuSystem");
}

CpuSystem* MultithreadCpuUpdateManager::FindSystem(const Hash128& guid) const
{
    for (int32_t i = 0; i < m_SystemCount; ++i)
    {
        if (m_Systems[i]->description.guid == guid)
            return m_Systems[i];
    }
    return nullptr;
}

CpuProbeSet* MultithreadCpuUpdateManager::FindProbeSet(const Hash128& guid) const
{
    for (int32_t i = 0; i < m_ProbeSetCount; ++i)
    {
        if (m_ProbeSets[i]->guid == guid)
            return m_ProbeSets[i];
    }
    return nullptr;
}

// Points into the light array itself, so the result is valid only until a light is added or
// removed. Systems and probe sets are separate allocations and do not move when their lists grow.
const KitLight* MultithreadCpuUpdateManager::FindLight(const Hash128& key) const
{
    for (int32_t i = 0; i < m_LightCount; ++i)
    {
        if (m_Lights[i].key == key)
            return &m_Lights[i];
    }
    return nullptr;
}

void MultithreadCpuUpdateManager::RunUpdate()
{
    // Raised before the phases, so the first update solves with index 1. The pool threads read it
    // during the solve and it must not change until they finish.
    ++m_UpdateIndex;
    const size_t items = size_t(m_SystemCount) + size_t(m_ProbeSetCount);
    RunPhase(kInputLightingPhase, size_t(m_SystemCount), kPhaseNames[kInputLightingPhase]);
    RunPhase(kSolvePhase, items, kPhaseNames[kSolvePhase]);
    RunPhase(kInterpolationPhase, 0, kPhaseNames[kInterpolationPhase]);
    // Cleared after the phases, so the marks cover the whole update and then start afresh.
    for (int32_t i = 0; i < m_LightCount; ++i)
        m_Lights[i].changed = false;
    // Published last with release order, so a thread that sees the new count through
    // GetCompletedUpdateCount also sees the outputs written for it.
    m_CompletedUpdates.store(m_UpdateIndex, std::memory_order_release);
}

// The phase, item count and counter are set before a task starts, since ExecuteNextWorkItem reads
// all three. Returning means the phase is finished, so the next one may overwrite them.
void MultithreadCpuUpdateManager::RunPhase(const int32_t phase, const size_t itemCount, const char* const name)
{
    m_Phase = phase;
    m_PhaseItemCount = itemCount;
    m_NextItem.store(0, std::memory_order_relaxed);
    IThreadGroup* const group = m_Properties.m_ThreadGroup;
    const int32_t threads = group != nullptr ? group->GetNumThreads() : 0;
    // Without pool threads the current thread takes the items itself until none is left.
    if (threads <= 0)
    {
        while (ExecuteNextWorkItem(&m_Worker, 0))
        {
        }
        return;
    }
    TaskProcessor stackTasks[kMaxStackTasks];
    TaskProcessor* const tasks =
        threads <= kMaxStackTasks
            ? stackTasks
            : static_cast<TaskProcessor*>(Allocate(sizeof(TaskProcessor) * size_t(threads), 16, "TaskProcessor"));
    for (int32_t i = 0; i < threads; ++i)
        tasks[i] = TaskProcessor{&m_Worker, m_Properties.m_Limiter, i};
    // Blocks until the tasks are done, which is why the stack array and the phase fields can be
    // reused afterwards.
    group->ExecuteTasks(tasks, name);
    if (tasks != stackTasks)
        Free(tasks, "TaskProcessor");
}

// Red and green shift with the column and row and wrap at 256: a first GUID byte of 250 at x = 10
// gives 4. Blue is the low byte of the update, so update 257 gives 1. Alpha tells the outputs
// apart, 255 for irradiance and 128 otherwise. Red sits in the lowest byte, which comes first in
// memory on a little-endian machine.
uint32_t MultithreadCpuUpdateManager::SolvedTexel(const Hash128& guid, const int32_t output, const int32_t x,
                                                  const int32_t y, const int64_t update)
{
    const uint32_t r = uint8_t(guid.hashData.bytes[0] + x);
    const uint32_t g = uint8_t(guid.hashData.bytes[1] + y);
    const uint32_t b = uint8_t(update);
    const uint32_t a = output == CpuSystem::kIrradianceOutput ? 255u : 128u;
    return r | (g << 8) | (b << 16) | (a << 24);
}

// Red repeats every ten points, so point 13 gives about 0.3. A first GUID byte of 51 gives a green
// of 0.2, and blue rises from 0.5 to 1 once there is a light.
void MultithreadCpuUpdateManager::SolvedInputLighting(const Hash128& guid, const uint32_t point,
                                                      const int32_t lightCount, float* const rgba)
{
    rgba[0] = float(point % 10) * 0.1f;
    rgba[1] = float(guid.hashData.bytes[0]) / 255.0f;
    rgba[2] = lightCount > 0 ? 1.0f : 0.5f;
    rgba[3] = 1.0f;
}

// For a position starting 4, 8, coefficient 2, one light and update 17 the sum is 1 + 1 + 0.02 + 1
// + 0.001 = 3.021. The update part repeats every 16 updates.
float MultithreadCpuUpdateManager::SolvedProbeCoefficient(const float* const position, const int32_t coefficient,
                                                          const int32_t lightCount, const int64_t update)
{
    return position[0] * 0.25f + position[1] * 0.125f + float(coefficient) * 0.01f + float(lightCount) +
           float(update % 16) * 0.001f;
}

void MultithreadCpuUpdateManager::RunWorkItem(const int32_t phase, const size_t item)
{
    // The counters are spent in the solve phase alone; taking them in another phase too would use
    // up two per update.
    if (phase != kSolvePhase)
        return;
    // Item numbers cover the systems first and then the probe sets: with 2 systems, item 3 is
    // probe set 1. An item touches just its own object, so the counter needs no lock while other
    // threads run other items.
    if (item < size_t(m_SystemCount))
    {
        CpuSystem& system = *m_Systems[item];
        if (TakeUpdate(system.updateCounter))
            SolveSystem(system);
        return;
    }
    CpuProbeSet& probeSet = *m_ProbeSets[item - size_t(m_SystemCount)];
    if (TakeUpdate(probeSet.updateCounter))
        SolveProbeSet(probeSet);
}

void MultithreadCpuUpdateManager::SolveSystem(CpuSystem& system)
{
    const SystemDescription& description = system.description;
    // The output constants are consecutive, so the loop covers irradiance alone or irradiance and
    // directionality.
    const int32_t last = description.directional ? CpuSystem::kDirectionalityOutput : CpuSystem::kIrradianceOutput;
    bool wrote = false;
    for (int32_t output = CpuSystem::kIrradianceOutput; output <= last; ++output)
    {
        IOutputTexture* const texture = system.outputs[output];
        IGpuTextureUpdater* const updater = texture != nullptr ? texture->GetUpdater() : nullptr;
        // The loop below writes four bytes a texel, so textures of other types are passed over, as
        // are empty slots.
        if (updater == nullptr || !updater->IsTextureType(kTextureTypeRGBA8))
            continue;
        auto* const texels = static_cast<uint8_t*>(updater->GetWriteAddress(0));
        if (texels == nullptr)
            continue;
        const int32_t pitch = updater->GetPitch();
        updater->OnBeginWrite();
        for (int32_t y = 0; y < description.outputHeight; ++y)
        {
            // The pitch is the distance between rows in bytes and may exceed width x 4. The offset
            // is computed in ptrdiff_t so that it does not overflow 32 bits.
            uint8_t* const row = texels + ptrdiff_t(y) * pitch;
            for (int32_t x = 0; x < description.outputWidth; ++x)
            {
                const uint32_t texel = SolvedTexel(description.guid, output, x, y, m_UpdateIndex);
                std::memcpy(row + ptrdiff_t(x) * 4, &texel, 4);
            }
        }
        updater->OnEndWrite();
        updater->OnOutputWritten();
        system.outputUpdated[output] = true;
        wrote = true;
    }
    // Called once after both outputs, and not at all if none was written. It runs on the thread
    // that claimed the item, a pool thread when there is a group, so an override must allow for
    // that.
    if (wrote)
        system.CommitOutputTextures();
}

// The output must have room for 27 floats a probe. Probe 2 writes from float 54 and reads its
// position from float 8.
void MultithreadCpuUpdateManager::SolveProbeSet(CpuProbeSet& probeSet)
{
    if (probeSet.output == nullptr)
        return;
    for (uint32_t probe = 0; probe < probeSet.probeCount; ++probe)
    {
        float* const record = probeSet.output + size_t(probe) * kProbeCoefficientCount;
        const float* const position = probeSet.positions + size_t(probe) * 4;
        for (int32_t coefficient = 0; coefficient < kProbeCoefficientCount; ++coefficient)
            record[coefficient] = SolvedProbeCoefficient(position, coefficient, m_LightCount, m_UpdateIndex);
    }
}
} // namespace GIKit
