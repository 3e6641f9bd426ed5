#include "Platform/GIKit/GIKitUpdateManager.h"

#include <cstring>
#include <new>

namespace GIKit
{
namespace
{
const char* const kPhaseNames[] = {"Enlighten Input Lighting", "Enlighten Solvers",
                                   "Enlighten Dynamic Object Interpolation"};
constexpr int32_t kInputLightingPhase = 0;
constexpr int32_t kSolvePhase = 1;
constexpr int32_t kInterpolationPhase = 2;
constexpr int32_t kMaxStackTasks = 64;
} // namespace

void CpuSystem::InitialiseOutputs(IGpuTextureAllocator* const allocator, const int32_t format)
{
    if (allocator == nullptr)
        return;
    const int32_t last = description.directional ? kDirectionalityOutput : kIrradianceOutput;
    for (int32_t output = kIrradianceOutput; output <= last; ++output)
    {
        if (outputs[output] == nullptr)
            outputs[output] = allocator->CreateTexture(description.outputWidth, description.outputHeight, format);
    }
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

bool ExecuteNextWorkItem(CpuWorker* const worker, int32_t)
{
    MultithreadCpuUpdateManager& manager = worker->GetManager();
    const size_t item = manager.m_NextItem.fetch_add(1, std::memory_order_relaxed);
    if (item >= manager.m_PhaseItemCount)
        return false;
    manager.RunWorkItem(manager.m_Phase, item);
    return true;
}

MultithreadCpuUpdateManager::MultithreadCpuUpdateManager(const UpdateManagerProperties& properties,
                                                         IReleasable* const ownedObject)
    : m_Properties(properties)
{
    m_Properties.ownedObject = ownedObject;
    m_WorkerThread.SetName("Enlighten Worker");
}

void MultithreadCpuUpdateManager::Release()
{
    this->~MultithreadCpuUpdateManager();
    Free(this, "MultithreadCpuUpdateManager this");
}

MultithreadCpuUpdateManager::~MultithreadCpuUpdateManager()
{
    StopWorkerThread();
    for (int32_t i = 0; i < m_SystemCount; ++i)
        DestroySystem(m_Systems[i]);
    Free(m_Systems, "CpuSystem list");
    m_Systems = nullptr;
    m_SystemCount = 0;
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->Release();
    m_Properties.m_ThreadGroup = nullptr;
    if (m_Properties.ownedObject != nullptr)
        m_Properties.ownedObject->Release();
    m_Properties.ownedObject = nullptr;
}

CpuSystem* MultithreadCpuUpdateManager::CreateSystem()
{
    return new (Allocate(sizeof(CpuSystem), 16, "CpuSystem")) CpuSystem();
}

void MultithreadCpuUpdateManager::Update()
{
    if (!m_WorkerThread.IsRunning())
    {
        if (!m_WorkerThread.Run(&MultithreadCpuUpdateManager::WorkerMain, this))
            return;
    }
    Enqueue(Command{CommandType::Update, {}});
}

void MultithreadCpuUpdateManager::EnqueueAddSystem(const SystemDescription& description)
{
    Enqueue(Command{CommandType::AddSystem, description});
}

void MultithreadCpuUpdateManager::EnqueueRemoveSystem(const Hash128& guid)
{
    SystemDescription description;
    description.guid = guid;
    Enqueue(Command{CommandType::RemoveSystem, description});
}

void MultithreadCpuUpdateManager::Enqueue(const Command& command)
{
    if (!m_WorkerThread.IsRunning())
    {
        Execute(command);
        return;
    }
    const uint64_t enqueued = m_Enqueued.load(std::memory_order_relaxed);
    while (enqueued - m_Executed.load(std::memory_order_acquire) >= kCommandCapacity)
        Thread::Sleep(0.0001);
    m_Commands[enqueued % kCommandCapacity] = command;
    m_Enqueued.store(enqueued + 1, std::memory_order_release);
    m_CommandSignal.Signal();
}

void MultithreadCpuUpdateManager::FlushCommands()
{
    while (m_Executed.load(std::memory_order_acquire) < m_Enqueued.load(std::memory_order_relaxed))
        Thread::Sleep(0.0001);
}

bool MultithreadCpuUpdateManager::IsBusy() const
{
    return m_Executed.load(std::memory_order_acquire) < m_Enqueued.load(std::memory_order_relaxed);
}

void MultithreadCpuUpdateManager::StopWorkerThread()
{
    if (!m_WorkerThread.IsRunning())
        return;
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

void MultithreadCpuUpdateManager::WorkerLoop()
{
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StartThreads();
    for (;;)
    {
        m_CommandSignal.WaitForSignal();
        const uint64_t enqueued = m_Enqueued.load(std::memory_order_acquire);
        for (uint64_t next = m_Executed.load(std::memory_order_relaxed); next < enqueued; ++next)
        {
            Execute(m_Commands[next % kCommandCapacity]);
            m_Executed.store(next + 1, std::memory_order_release);
        }
        if (m_WorkerThread.IsQuitSignaled() &&
            m_Executed.load(std::memory_order_relaxed) == m_Enqueued.load(std::memory_order_acquire))
            break;
    }
    if (m_Properties.m_ThreadGroup != nullptr)
        m_Properties.m_ThreadGroup->StopThreads();
}

void MultithreadCpuUpdateManager::Execute(const Command& command)
{
    switch (command.type)
    {
    case CommandType::AddSystem:
        AddSystem(command.description);
        break;
    case CommandType::RemoveSystem:
        RemoveSystem(command.description.guid);
        break;
    case CommandType::Update:
        RunUpdate();
        break;
    }
}

void MultithreadCpuUpdateManager::AddSystem(const SystemDescription& description)
{
    RemoveSystem(description.guid);
    if (m_SystemCount == m_SystemCapacity)
    {
        const int32_t capacity = m_SystemCapacity == 0 ? 8 : m_SystemCapacity * 2;
        auto** const systems =
            static_cast<CpuSystem**>(Allocate(sizeof(CpuSystem*) * size_t(capacity), 16, "CpuSystem list"));
        if (m_SystemCount > 0)
            std::memcpy(systems, m_Systems, sizeof(CpuSystem*) * size_t(m_SystemCount));
        Free(m_Systems, "CpuSystem list");
        m_Systems = systems;
        m_SystemCapacity = capacity;
    }
    CpuSystem* const system = CreateSystem();
    system->description = description;
    system->InitialiseOutputs(m_Properties.textureAllocator, m_Properties.m_IrradianceOutputFormat);
    m_Systems[m_SystemCount++] = system;
}

void MultithreadCpuUpdateManager::RemoveSystem(const Hash128& guid)
{
    for (int32_t i = 0; i < m_SystemCount; ++i)
    {
        if (m_Systems[i]->description.guid != guid)
            continue;
        DestroySystem(m_Systems[i]);
        m_Systems[i] = m_Systems[--m_SystemCount];
        return;
    }
}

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

void MultithreadCpuUpdateManager::RunUpdate()
{
    ++m_UpdateIndex;
    RunPhase(kInputLightingPhase, size_t(m_SystemCount), kPhaseNames[kInputLightingPhase]);
    RunPhase(kSolvePhase, size_t(m_SystemCount), kPhaseNames[kSolvePhase]);
    RunPhase(kInterpolationPhase, 0, kPhaseNames[kInterpolationPhase]);
    m_CompletedUpdates.store(m_UpdateIndex, std::memory_order_release);
}

void MultithreadCpuUpdateManager::RunPhase(const int32_t phase, const size_t itemCount, const char* const name)
{
    m_Phase = phase;
    m_PhaseItemCount = itemCount;
    m_NextItem.store(0, std::memory_order_relaxed);
    IThreadGroup* const group = m_Properties.m_ThreadGroup;
    const int32_t threads = group != nullptr ? group->GetNumThreads() : 0;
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
    group->ExecuteTasks(tasks, name);
    if (tasks != stackTasks)
        Free(tasks, "TaskProcessor");
}

uint32_t MultithreadCpuUpdateManager::SolvedTexel(const Hash128& guid, const int32_t output, const int32_t x,
                                                  const int32_t y, const int64_t update)
{
    const uint32_t r = uint8_t(guid.hashData.bytes[0] + x);
    const uint32_t g = uint8_t(guid.hashData.bytes[1] + y);
    const uint32_t b = uint8_t(update);
    const uint32_t a = output == CpuSystem::kIrradianceOutput ? 255u : 128u;
    return r | (g << 8) | (b << 16) | (a << 24);
}

void MultithreadCpuUpdateManager::RunWorkItem(const int32_t phase, const size_t item)
{
    CpuSystem& system = *m_Systems[item];
    if (phase != kSolvePhase)
        return;
    const SystemDescription& description = system.description;
    const int32_t last = description.directional ? CpuSystem::kDirectionalityOutput : CpuSystem::kIrradianceOutput;
    for (int32_t output = CpuSystem::kIrradianceOutput; output <= last; ++output)
    {
        IOutputTexture* const texture = system.outputs[output];
        IGpuTextureUpdater* const updater = texture != nullptr ? texture->GetUpdater() : nullptr;
        if (updater == nullptr || !updater->IsTextureType(kTextureTypeRGBA8))
            continue;
        auto* const texels = static_cast<uint8_t*>(updater->GetWriteAddress(0));
        if (texels == nullptr)
            continue;
        const int32_t pitch = updater->GetPitch();
        updater->OnBeginWrite();
        for (int32_t y = 0; y < description.outputHeight; ++y)
        {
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
    }
}
} // namespace GIKit
