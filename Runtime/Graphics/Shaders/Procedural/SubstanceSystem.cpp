/*
 * Runs a procedural texture engine on behalf of materials, splitting the work between the main
 * thread and a worker. Materials are copied into snapshots and queued as commands; the main thread
 * gathers commands for the worker and swaps the gathered queue over when the worker is idle, and
 * the worker answers through a second queue guarded by a small lock. Update drives the main side:
 * it runs the answers, hands over new work, serves the worker's image requests, steps animations
 * and uploads finished pixels. Atomic counters of commands, waiting outputs and fences tell when
 * everything has settled, which WaitForAll polls. Hooks into the player loop and the loading code
 * call Update and WaitForAll.
 */
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/LoadOperation.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
SubstanceSystem* gSubstanceSystem = nullptr;
// Set on the thread that runs the worker queue.
thread_local bool tIsWorkerThread = false;

// Largest command count after which a processed queue keeps its storage: 32 commands keep it, 33
// release it.
constexpr size_t kQueueKeepCapacity = 32;
// Replaces the active budget when CacheBudgetBytes returns 1, see ApplyMemoryBudget.
constexpr uint64_t kBudgetForLevelOne = 67108864;

// Finds the material without loading it. Null when the object is not in memory or is of another
// type, so callers use it where an absent material simply has nothing left to update.
ProceduralMaterial* LiveMaterial(const int32_t instanceID)
{
    return dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(instanceID));
}

// Live, else loaded from its file.
ProceduralMaterial* LoadedMaterial(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        object = LoadPersistentObject(instanceID);
    return dynamic_cast<ProceduralMaterial*>(object);
}

// Engine callback for one computed output; userData is the system given to substanceContextInit.
// The pixel buffer belongs to this function on entry: it is either freed or moved into the current
// outputs, where a later free is due.
void OutputCompleted(SubstanceHandle*, const uint32_t outputUID, const SubstanceTextureResult& result,
                     void* const userData)
{
    SubstanceSystem& system = *static_cast<SubstanceSystem*>(userData);
    const auto found = system.GetOutputDirectory().find(outputUID);
    const int32_t uploadFormat = UploadFormatOfKitFormat(result.format);
    bool accepted = found != system.GetOutputDirectory().end() && found->second.texture != 0;
    if (accepted && uploadFormat >= 0)
    {
        // The upload reads this many bytes: a shorter image is not taken.
        const int32_t mips = ResolvedMipCount(result.width, result.height, result.mipLevels);
        const int64_t needed = MipChainByteSize(result.width, result.height, TextureFormat(uploadFormat), mips);
        accepted = needed > 0 && result.byteSize >= uint64_t(needed);
    }
    if (!accepted)
    {
        OnFree(result.data);
        return;
    }
    // Outputs are keyed by texture ID, so a second result for the same texture replaces the first.
    // The old pixels are freed before the pointer is overwritten, or they would leak; a fresh
    // entry holds none.
    SubstanceOutput& entry = system.GetCurrentOutputs()[found->second.texture];
    FreeSubstanceOutput(entry);
    entry.pixels = result.data;
    entry.width = result.width;
    entry.height = result.height;
    entry.kitFormat = result.format;
    entry.extra = result.channelsOrder;
    entry.mipCount = result.mipLevels;
    entry.reserved = 0;
}

void UnpackNormalMapXInAlpha(ImageView& image)
{
    for (int32_t y = 0; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRow(y);
        for (int32_t x = 0; x < image.GetWidth(); ++x, row += 4)
        {
            const float nx = float(row[3]) / 255.0f * 2.0f - 1.0f;
            const float ny = float(row[1]) / 255.0f * 2.0f - 1.0f;
            // Rounded inputs can exceed unit length: alpha 255 and green 255 give 1 - 1 - 1 = -1,
            // which max turns into 0 so that sqrt never sees a negative number.
            const float z = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny)) * 255.0f;
            // Alpha must be copied to red before it is overwritten with 255 below.
            row[0] = row[3];
            row[2] = uint8_t(std::min(255.0f, z));
            row[3] = 255;
        }
    }
}

// A limit change or a reload walk left the procedural textures out: they
// are unloaded and generated again.
void ReloadProceduralMaterials()
{
    ProceduralMaterial::ReloadAll(true, true);
}

void UpdateProceduralMaterialsHook()
{
    if (SubstanceSystem* const system = GetSubstanceSystem())
        system->Update(false);
}

// Between the preload manager's integration steps; a forced step skips the
// animation.
void AdvanceDuringPreloadHook(const bool forced)
{
    SubstanceSystem* const system = GetSubstanceSystem();
    if (system != nullptr && system->IsProcessing())
        system->Update(forced);
}

void CountLoadHook()
{
    if (SubstanceSystem* const system = GetSubstanceSystem())
        system->IncrementLoadCounter();
}

bool IsProcessingHook()
{
    const SubstanceSystem* const system = GetSubstanceSystem();
    return system != nullptr && system->IsProcessing();
}

void WaitForAllHook()
{
    if (SubstanceSystem* const system = GetSubstanceSystem())
        system->WaitForAll(nullptr);
}

// Each hook table is read, changed in its own entries and written back, so entries set by other
// modules survive.
void InstallLoadingHooks()
{
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.advanceGeneratedAssets = &AdvanceDuringPreloadHook;
    SetPreloadManagerHooks(preload);
    LoadOperationHooks load = GetLoadOperationHooks();
    load.loadStarted = &CountLoadHook;
    load.generatedAssetsPending = &IsProcessingHook;
    SetLoadOperationHooks(load);
    ResourcesBindingsHooks resources = GetResourcesBindingsHooks();
    resources.finishGeneratedAssets = &WaitForAllHook;
    SetResourcesBindingsHooks(resources);
}

// Only the entries this module set are cleared.
void RemoveLoadingHooks()
{
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    if (preload.advanceGeneratedAssets == &AdvanceDuringPreloadHook)
        preload.advanceGeneratedAssets = nullptr;
    SetPreloadManagerHooks(preload);
    LoadOperationHooks load = GetLoadOperationHooks();
    if (load.loadStarted == &CountLoadHook)
        load.loadStarted = nullptr;
    if (load.generatedAssetsPending == &IsProcessingHook)
        load.generatedAssetsPending = nullptr;
    SetLoadOperationHooks(load);
    ResourcesBindingsHooks resources = GetResourcesBindingsHooks();
    if (resources.finishGeneratedAssets == &WaitForAllHook)
        resources.finishGeneratedAssets = nullptr;
    SetResourcesBindingsHooks(resources);
}
} // namespace

// Allocator given to the engine, and the partner of OnFree: both use the Substance label.
// Alignment is raised to at least 16, so a request for 4 gets 16 while 64 stays 64. A failed
// allocation is logged and null is returned to the caller.
void* OnMalloc(const size_t size, const size_t alignment)
{
    void* const memory =
        MallocWithLabel(size, std::max<size_t>(alignment, 16), MemoryLabel::Substance, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int(size)));
    return memory;
}

void OnFree(void* const memory)
{
    if (memory != nullptr)
        FreeWithLabel(memory, MemoryLabel::Substance);
}

// Clears the pointer after freeing, so calling it twice on the same output is harmless.
// UploadFinishedOutputs relies on this.
void FreeSubstanceOutput(SubstanceOutput& output)
{
    OnFree(output.pixels);
    output.pixels = nullptr;
}

SubstanceSystem* GetSubstanceSystem()
{
    return gSubstanceSystem;
}

SubstanceSystem* GetSubstanceSystemPtr()
{
    return gSubstanceSystem;
}

// Repeated calls return the existing system and install nothing twice. The worker thread is not
// started here; that is left to StartWorker.
SubstanceSystem* CreateSubstanceSystem()
{
    if (gSubstanceSystem == nullptr)
    {
        // The worker reads the download cache: it exists before the worker starts.
        GetCachingManager();
        gSubstanceSystem = NewWithLabel<SubstanceSystem>(MemoryLabel::Substance);
        GetPlayerLoopHooks().updateProceduralMaterials = &UpdateProceduralMaterialsHook;
        InstallLoadingHooks();
        RegisterTexturesReloadedCallback(&ReloadProceduralMaterials);
    }
    return gSubstanceSystem;
}

void DestroySubstanceSystem()
{
    SubstanceSystem* const system = gSubstanceSystem;
    if (system == nullptr)
        return;
    if (GetPlayerLoopHooks().updateProceduralMaterials == &UpdateProceduralMaterialsHook)
        GetPlayerLoopHooks().updateProceduralMaterials = nullptr;
    // The hooks and the reload callback are taken out before the system is deleted, so none of
    // them can call into it while it is being torn down.
    RemoveLoadingHooks();
    UnregisterTexturesReloadedCallback(&ReloadProceduralMaterials);
    DeleteWithLabel(system, MemoryLabel::Substance);
    // Cleared after the delete, so code reached from the destructor through GetSubstanceSystem
    // still finds the system.
    gSubstanceSystem = nullptr;
}

// The constructing thread is remembered as the main thread. WaitForAll steps the system only on
// that thread, so creating it elsewhere would move that role.
SubstanceSystem::SubstanceSystem() : m_ProcessorCount(GetProcessorCount()), m_MainThread(Thread::GetCurrentThreadID())
{
    m_WorkerSemaphore.Create();
    m_MainSemaphore.Create();
    SubstanceContextCallbacks callbacks{&OnMalloc, &OnFree, &OutputCompleted, this};
    substanceContextInit(&m_EngineContext, callbacks);
}

SubstanceSystem::~SubstanceSystem()
{
    if (m_WorkerRunning)
    {
        // The flag is stored before the signal because WorkerLoop tests it right after waking. The
        // worker then leaves without running its queue, and whatever is still queued is dropped
        // below once the thread has ended.
        m_Quit.store(true);
        m_WorkerSemaphore.Signal();
        m_Worker.WaitForExit(false);
        m_WorkerRunning = false;
    }
    // Frees what each unprocessed command owns, chosen by its type: a snapshot, pixels, a message
    // copy or an engine handle. A new command type that carries a resource needs a case here as
    // well as in RunCommand.
    const auto drop = [](dynamic_array<SubstanceCommand>& queue)
    {
        for (SubstanceCommand& command : queue)
        {
            switch (command.type)
            {
            case SubstanceCommandType::ApplyIdleBudget:
            case SubstanceCommandType::Compute:
            case SubstanceCommandType::RequestLink:
            case SubstanceCommandType::LinkedQueue:
            case SubstanceCommandType::ApplySnapshot:
                DeleteWithLabel(static_cast<ProceduralMaterialData*>(command.small.pointer), MemoryLabel::Substance);
                break;
            case SubstanceCommandType::OutputFinished:
                FreeSubstanceOutput(command.large.output);
                break;
            case SubstanceCommandType::ReportError:
                FreeWithLabel(command.large.message, MemoryLabel::Substance);
                break;
            case SubstanceCommandType::ReleaseHandle:
                substanceHandleRelease(static_cast<SubstanceHandle*>(command.small.pointer));
                break;
            default:
                break;
            }
        }
        queue.clear_dealloc();
    };
    drop(m_ToWorker);
    drop(m_WorkerQueue);
    drop(m_ToMain);
    for (ProceduralMaterialData* const snapshot : m_PendingLinks)
        DeleteWithLabel(snapshot, MemoryLabel::Substance);
    m_PendingLinks.clear();
    for (auto& finished : m_FinishedOutputs)
        for (FinishedOutput& output : finished.second)
            FreeSubstanceOutput(output.output);
    m_FinishedOutputs.clear();
    for (auto& current : m_CurrentOutputs)
        FreeSubstanceOutput(current.second);
    m_CurrentOutputs.clear();
    if (SubstanceLinkedData* const owner = m_BudgetOwner.exchange(nullptr))
        SubstanceLinkedData::Release(owner);
    // The context goes last, after the queued handles and the budget owner's reference have been
    // released, since those belong to the engine it represents.
    substanceContextRelease(m_EngineContext);
    m_EngineContext = nullptr;
}

void SubstanceSystem::StartWorker()
{
    m_Started.store(1);
    if (m_WorkerRunning)
        return;
    m_Worker.SetName("SubstanceWorker");
    // If the thread cannot be started the flag stays false, and WaitForAll then runs the worker's
    // queue itself through RunWorkerQueue.
    m_WorkerRunning = m_Worker.Run(&WorkerEntry, this);
}

void* SubstanceSystem::WorkerEntry(void* const userData)
{
    static_cast<SubstanceSystem*>(userData)->WorkerLoop();
    return nullptr;
}

void SubstanceSystem::WorkerLoop()
{
    tIsWorkerThread = true;
    for (;;)
    {
        m_WorkerSemaphore.WaitForSignal();
        if (m_Quit.load())
            break;
        ProcessCommands(m_WorkerQueue, false);
        // Busy drops to 0 only after ProcessCommands has emptied the queue. HandOverToWorker takes
        // the 0 as permission to swap, so clearing it earlier would let both threads touch the
        // same queue.
        m_WorkerBusy.store(0);
    }
    tIsWorkerThread = false;
}

// Runs handed over commands on the calling thread when there is no worker. It acts only if
// HandOverToWorker has set busy to 1, and reports whether it ran anything.
bool SubstanceSystem::RunWorkerQueue()
{
    if (m_WorkerRunning || m_WorkerBusy.load() != 1)
        return false;
    // The thread poses as the worker meanwhile, so that ReleaseEngineHandle, which sees busy at 1,
    // releases at once instead of posting the handle for later.
    tIsWorkerThread = true;
    ProcessCommands(m_WorkerQueue, false);
    tIsWorkerThread = false;
    m_WorkerBusy.store(0);
    return true;
}

// --- Queues

void SubstanceSystem::Post(dynamic_array<SubstanceCommand>& queue, const SubstanceCommand& command)
{
    // Storage doubles when full, going 0, 1, 2, 4 and so on, so a long run of posts reallocates
    // seldom.
    if (queue.size() == queue.capacity())
        queue.reserve(queue.capacity() == 0 ? 1 : queue.capacity() * 2);
    queue.push_back(command);
    m_PendingCommands.fetch_add(1);
}

// Pass lock as false only when the main queue lock is already held. The lock is a plain flag that
// does not know its owner, so taking it twice on one thread would wait on itself.
void SubstanceSystem::PostToMain(const SubstanceCommand& command, const bool lock)
{
    if (lock)
        LockMainQueue();
    Post(m_ToMain, command);
    if (lock)
        UnlockMainQueue();
}

// Takes the main queue flag or sleeps until it may be free. The sleeper is woken by Update after
// it has run the queue, not by UnlockMainQueue. Waking is no grant: the loop tries the exchange
// again, and a waiter that registers too late for one Update is signalled by the next.
void SubstanceSystem::LockMainQueue()
{
    for (;;)
    {
        int32_t expected = 0;
        if (m_MainLock.compare_exchange_strong(expected, 1))
            return;
        m_LockWaiter.store(1);
        m_MainSemaphore.WaitForSignal();
    }
}

void SubstanceSystem::UnlockMainQueue()
{
    m_MainLock.store(0);
}

void SubstanceSystem::ProcessCommands(dynamic_array<SubstanceCommand>& queue, const bool mainThread)
{
    for (size_t i = 0; i < queue.size(); ++i)
    {
        RunCommand(queue[i], mainThread);
        // Lowered after the command has run, so anything the command posted or counted is already
        // visible. IsProcessing therefore does not read idle between a command and its follow-up.
        m_PendingCommands.fetch_sub(1);
    }
    if (queue.size() > kQueueKeepCapacity)
        queue.clear_dealloc();
    else
        queue.clear();
}

void SubstanceSystem::RunCommand(SubstanceCommand& command, const bool)
{
    // Meaningful only for the types that carry a snapshot. Other cases read the IDs or treat the
    // pointer as an engine handle, and must not use this variable.
    ProceduralMaterialData* const snapshot = static_cast<ProceduralMaterialData*>(command.small.pointer);
    switch (command.type)
    {
    case SubstanceCommandType::AddHandleUser:
        // The handle takes up the small part of the command, so the material ID travels in the
        // fence field.
        AddHandleUser(static_cast<SubstanceHandle*>(command.small.pointer), int32_t(command.large.fence));
        break;
    case SubstanceCommandType::ApplyIdleBudget:
        if (snapshot->linkedData != nullptr)
            ApplyMemoryBudget(snapshot->linkedData, false, false);
        DeleteWithLabel(snapshot, MemoryLabel::Substance);
        break;
    case SubstanceCommandType::ReportError:
    {
        const int32_t materialID = command.small.ids.materialID;
        // The material may have to be loaded just to name it; if that fails the error is still
        // logged, with INVALID and object 0.
        ProceduralMaterial* const material = LoadedMaterial(materialID);
        ErrorStringObject(FormatString("%s Material(%s) Error Code (%u)", command.large.message,
                                       material != nullptr ? material->GetName() : "INVALID", command.small.ids.word),
                          material != nullptr ? material->GetInstanceID() : 0);
        FreeWithLabel(command.large.message, MemoryLabel::Substance);
        break;
    }
    case SubstanceCommandType::LinkPending:
        LinkPending();
        break;
    case SubstanceCommandType::Nothing:
        break;
    case SubstanceCommandType::Start:
        m_Started.store(1);
        break;
    case SubstanceCommandType::Compute:
        ComputeSnapshot(snapshot);
        break;
    case SubstanceCommandType::QueueWithBudget:
        if (ProceduralMaterial* const material = LoadedMaterial(command.small.ids.materialID))
            QueueSubstance(*material, true);
        break;
    case SubstanceCommandType::RequestLink:
        // The snapshot now belongs to the pending list and waits there for a LinkPending command,
        // so that requests gathered before it are linked together.
        m_PendingLinks.push_back(snapshot);
        m_PendingLinkCount.fetch_add(1);
        break;
    case SubstanceCommandType::LinkedQueue:
        // Applying the snapshot first gives the material its linked data. QueueSubstance then goes
        // on to a compute; without the link it would ask for linking again.
        if (ProceduralMaterial* const material = ApplySnapshotToMaterial(snapshot))
            QueueSubstance(*material, false);
        break;
    case SubstanceCommandType::ReleaseHandle:
        substanceHandleRelease(static_cast<SubstanceHandle*>(command.small.pointer));
        break;
    case SubstanceCommandType::ApplySnapshot:
        ApplySnapshotToMaterial(snapshot);
        break;
    case SubstanceCommandType::OutputFinished:
        // Here the word field holds the texture ID. The pixels move into the list, which
        // UploadFinishedOutputs empties and frees.
        m_FinishedOutputs[command.small.ids.materialID].push_back(
            FinishedOutput{int32_t(command.small.ids.word), command.large.output});
        m_OutputsAwaitingUpload.fetch_add(1);
        break;
    case SubstanceCommandType::WaitFence:
        if (IsGfxDeviceAvailable())
            GetGfxDevice().WaitOnCPUFence(command.large.fence);
        // Counted down even when no device exists and the wait was skipped, or IsProcessing would
        // stay true for good.
        m_FenceWaits.fetch_sub(1);
        break;
    case SubstanceCommandType::NothingComputed:
        if (ProceduralMaterial* const material = LiveMaterial(command.small.ids.materialID))
            material->AddPending(-1);
        break;
    }
}

// Consumes the snapshot whether or not the material could be loaded, so callers must not touch it
// afterwards. Returns null when there is no material to go on with.
ProceduralMaterial* SubstanceSystem::ApplySnapshotToMaterial(ProceduralMaterialData* const snapshot)
{
    ProceduralMaterial* const material = LoadedMaterial(snapshot->instanceID);
    if (material != nullptr)
        material->ApplySnapshot(*snapshot);
    DeleteWithLabel(snapshot, MemoryLabel::Substance);
    return material;
}

// --- Main thread

void SubstanceSystem::Update(const bool skipAnimation)
{
    // Any number of link requests since the last update yields one LinkPending. It is posted
    // behind the RequestLink commands in the same queue, so the worker has collected the snapshots
    // by the time it runs.
    if (m_LinkRequests.exchange(0) > 0)
    {
        SubstanceCommand link;
        link.type = SubstanceCommandType::LinkPending;
        PostToWorker(link);
    }
    int32_t expected = 0;
    // The lock is only tried, so a worker that is just posting does not stall the frame; the
    // answers then wait for the next update.
    if (m_MainLock.compare_exchange_strong(expected, 1))
    {
        ProcessCommands(m_ToMain, true);
        m_MainLock.store(0);
        if (m_LockWaiter.exchange(0) == 1)
            m_MainSemaphore.Signal();
    }
    // Comes after the answers have run, since they often queue new work, which can then leave in
    // the same update.
    HandOverToWorker();
    ServiceTextureRequest();
    // Animation rests while WaitForAll drains the queues and on a forced preload step.
    if (!m_WaitingForAll && !skipAnimation && IsGameRunning() && !m_Animated.empty())
    {
        TimeManager* const time = GetTimeManagerPtr();
        const float now = time != nullptr ? float(time->GetCurTime()) : 0.0f;
        for (size_t i = 0; i < m_Animated.size();)
        {
            if (ProceduralMaterial* const material = LoadedMaterial(m_Animated[i]))
            {
                material->UpdateAnimation(now);
                ++i;
            }
            else
                m_Animated.erase(m_Animated.begin() + ptrdiff_t(i));
        }
    }
    UploadFinishedOutputs();
}

// Busy going from 0 to 1 gives the worker sole use of its queue, so the swap needs no lock. If the
// worker is still at work, commands stay gathered for a later update. The swap returns the emptied
// queue, whose storage is used again.
void SubstanceSystem::HandOverToWorker()
{
    if (m_ToWorker.empty())
        return;
    int32_t expected = 0;
    if (!m_WorkerBusy.compare_exchange_strong(expected, 1))
        return;
    m_ToWorker.swap(m_WorkerQueue);
    if (m_WorkerRunning)
        m_WorkerSemaphore.Signal();
}

void SubstanceSystem::AddFinishedOutput(const int32_t materialID, const int32_t textureID,
                                        const SubstanceOutput& output)
{
    m_FinishedOutputs[materialID].push_back(FinishedOutput{textureID, output});
    m_OutputsAwaitingUpload.fetch_add(1);
}

// Uploads the outputs of a limited number of materials per call, which spreads the cost over
// frames. The limit counts materials, not textures, and a material's outputs go up together.
// Outputs of a material that is no longer in memory are freed and only the counter is corrected.
void SubstanceSystem::UploadFinishedOutputs()
{
    const size_t count = std::min<size_t>(m_FinishedOutputs.size(), kUploadsPerUpdate);
    for (size_t n = 0; n < count; ++n)
    {
        auto entry = m_FinishedOutputs.begin();
        SubstanceVector<FinishedOutput>& outputs = entry->second;
        if (ProceduralMaterial* const material = LiveMaterial(entry->first))
        {
            for (FinishedOutput& finished : outputs)
            {
                ProceduralTexture* const texture =
                    dynamic_cast<ProceduralTexture*>(Object::IDToPointer(finished.textureID));
                if (texture != nullptr)
                    texture->UploadSubstanceOutput(finished.output);
                else
                    FreeSubstanceOutput(finished.output);
                m_OutputsAwaitingUpload.fetch_sub(1);
            }
            // Frees whatever pixels the uploads left behind. Outputs already freed above hold null
            // and pass through unharmed.
            for (FinishedOutput& finished : outputs)
                FreeSubstanceOutput(finished.output);
            ProceduralMaterialData& data = material->GetData();
            if ((data.flags & ProceduralFlags::kHoldsLinkedDataUser) != 0)
            {
                // The flag is cleared together with the single decrement, so this material gives
                // back its use of the linked data once and not again on its next upload.
                data.flags &= ~ProceduralFlags::kHoldsLinkedDataUser;
                if (data.linkedData != nullptr)
                    data.linkedData->users.fetch_sub(1);
            }
            material->AddPending(-1);
        }
        else
        {
            for (FinishedOutput& finished : outputs)
                FreeSubstanceOutput(finished.output);
            m_OutputsAwaitingUpload.fetch_sub(int32_t(outputs.size()));
        }
        m_FinishedOutputs.erase(entry);
    }
    // Once the last waiting output has been handled, a fence is inserted and the worker waits on
    // it. m_FenceWaits keeps IsProcessing true until the device has passed that point.
    if (count > 0 && m_OutputsAwaitingUpload.load() == 0)
    {
        m_FenceWaits.fetch_add(1);
        SubstanceCommand fence;
        fence.type = SubstanceCommandType::WaitFence;
        fence.large.fence = IsGfxDeviceAvailable() ? GetGfxDevice().InsertCPUFence() : 0;
        PostToWorker(fence);
    }
}

bool SubstanceSystem::IsProcessing() const
{
    return m_PendingCommands.load() > 0 || m_OutputsAwaitingUpload.load() > 0 || m_FenceWaits.load() > 0;
}

// Blocks until IsProcessing is false. The main thread drives the system itself by calling Update;
// other threads merely sleep and depend on the main thread to go on updating.
void SubstanceSystem::WaitForAll(SubstanceProgress* const progress)
{
    m_WaitingForAll = true;
    int32_t linkedSeen = m_LinkedSnapshots.load();
    if (progress != nullptr)
        progress->total += m_PendingLinkCount.load();
    const bool stepping = !tIsWorkerThread && pthread_equal(Thread::GetCurrentThreadID(), m_MainThread) != 0;
    while (IsProcessing())
    {
        if (stepping)
        {
            Update(false);
            if (!m_WorkerRunning)
                RunWorkerQueue();
        }
        if (progress != nullptr)
        {
            const int32_t linked = m_LinkedSnapshots.load();
            // Progress grows by the snapshots linked since the last turn and is capped at the
            // total. With 10 seen before, 13 now, a total of 5 and a weight of 0.5, done becomes 3
            // and the output 3 * 0.5 / 5 = 0.3.
            progress->done = std::min(progress->total, progress->done + (linked - linkedSeen));
            linkedSeen = linked;
            if (progress->output != nullptr)
                *progress->output =
                    progress->total == 0 ? 1.0f : float(progress->done) * progress->weight / float(progress->total);
        }
        // Without a worker the main thread does the work in this loop, so sleeping would only
        // delay it.
        if (m_WorkerRunning || !stepping)
            Thread::Sleep(0.001);
    }
    m_WaitingForAll = false;
}

// Copies the material's data for use on the worker, so that commands do not read the live material
// there. The caller owns the result until it is put into a command, whose handler deletes it.
ProceduralMaterialData* SubstanceSystem::MakeSnapshot(ProceduralMaterial& material)
{
    ProceduralMaterialData* const snapshot = NewWithLabel<ProceduralMaterialData>(MemoryLabel::Substance);
    snapshot->CopyFrom(material.GetData());
    for (ProceduralOutputRecord& record : snapshot->outputs)
    {
        const PPtr<ProceduralTexture> texture(dynamic_cast<ProceduralTexture*>(Object::IDToPointer(record.texture)));
        // Records whether the output's texture object is in memory now, since this is looked up on
        // the calling side and not by the worker.
        record.hasContent = texture.GetInstanceID() != 0;
    }
    return snapshot;
}

// Looks only at commands not yet handed over, so a request made while the worker runs an earlier
// one is queued anew. Matches by linked data if given, else by material ID. Valid only for types
// whose command carries a snapshot, as the pointer is read as one.
bool SubstanceSystem::HasQueued(const SubstanceCommandType type, const int32_t materialID,
                                const SubstanceLinkedData* const linked) const
{
    for (const SubstanceCommand& command : m_ToWorker)
    {
        if (command.type != type)
            continue;
        const ProceduralMaterialData* const snapshot =
            static_cast<const ProceduralMaterialData*>(command.small.pointer);
        if (linked != nullptr ? snapshot->linkedData == linked : snapshot->instanceID == materialID)
            return true;
    }
    return false;
}

void SubstanceSystem::QueueSubstance(ProceduralMaterial& material, const bool budget)
{
    if (material.IsUnusable())
        return;
    material.CheckFrozen("QueueSubstance");
    ProceduralMaterialData& data = material.GetData();
    const bool running = IsGameRunning();
    if (data.linkedData == nullptr)
    {
        // Must be set before RequestLink takes its snapshot: LinkPending reads the flag from that
        // copy, and without it an on-request material would be linked but not computed while the
        // game runs.
        if (running && IsOnRequestBehavior(data.GetBehavior()))
            data.flags |= ProceduralFlags::kRequestedWhileRunning;
        if (RequestLink(material) && (!running || data.GetBehavior() != LoadingBehavior::BakeAndDiscard))
            material.AddPending(-1);
        return;
    }
    SubstanceCommand command;
    if (!budget)
    {
        if (HasQueued(SubstanceCommandType::Compute, material.GetInstanceID(), nullptr))
        {
            // The duplicate adds no command that would later lower the pending count, so it is
            // lowered here.
            material.AddPending(-1);
            return;
        }
        command.type = SubstanceCommandType::Compute;
    }
    else
    {
        DropDecodedImages(data.linkedData->engineHandle);
        if (HasQueued(SubstanceCommandType::ApplyIdleBudget, 0, data.linkedData))
            return;
        command.type = SubstanceCommandType::ApplyIdleBudget;
    }
    command.small.pointer = MakeSnapshot(material);
    PostToWorker(command);
}

// Returns true only when a request for this material is already waiting in the queue. A new
// request returns false, as does a material that is unusable or already linked.
bool SubstanceSystem::RequestLink(ProceduralMaterial& material)
{
    if (material.IsUnusable() || material.GetData().linkedData != nullptr)
        return false;
    if (HasQueued(SubstanceCommandType::RequestLink, material.GetInstanceID(), nullptr))
        return true;
    SubstanceCommand command;
    command.type = SubstanceCommandType::RequestLink;
    command.small.pointer = MakeSnapshot(material);
    PostToWorker(command);
    m_LinkRequests.fetch_add(1);
    return false;
}

void SubstanceSystem::AddAnimated(ProceduralMaterial& material)
{
    if ((material.GetFlags() & ProceduralFlags::kAnimated) == 0)
        return;
    if (std::find(m_Animated.begin(), m_Animated.end(), material.GetInstanceID()) == m_Animated.end())
        m_Animated.push_back(material.GetInstanceID());
}

void SubstanceSystem::RemoveAnimated(const int32_t materialID)
{
    m_Animated.erase(std::remove(m_Animated.begin(), m_Animated.end(), materialID), m_Animated.end());
}

bool SubstanceSystem::IsAnimated(const int32_t materialID) const
{
    return std::find(m_Animated.begin(), m_Animated.end(), materialID) != m_Animated.end();
}

void SubstanceSystem::AddHandleUser(SubstanceHandle* const handle, const int32_t materialID)
{
    AutoLock lock(m_HandleUsersMutex);
    m_HandleUsers[handle].insert(materialID);
}

const SubstanceSet<int32_t>* SubstanceSystem::GetHandleUsers(SubstanceHandle* const handle) const
{
    const auto found = m_HandleUsers.find(handle);
    return found != m_HandleUsers.end() ? &found->second : nullptr;
}

void SubstanceSystem::UnregisterMaterial(SubstanceHandle* const handle, const int32_t materialID)
{
    AutoLock lock(m_HandleUsersMutex);
    const auto found = m_HandleUsers.find(handle);
    if (found != m_HandleUsers.end())
        found->second.erase(materialID);
}

void SubstanceSystem::DropDecodedImages(SubstanceHandle* const handle)
{
    SubstanceVector<int32_t> users;
    {
        AutoLock lock(m_HandleUsersMutex);
        const auto found = m_HandleUsers.find(handle);
        if (found == m_HandleUsers.end())
            return;
        // The IDs are copied so that the mutex is free again before materials are looked up and
        // changed.
        users.assign(found->second.begin(), found->second.end());
    }
    for (const int32_t id : users)
        if (ProceduralMaterial* const material = LiveMaterial(id))
            for (ProceduralInputImage& image : material->GetData().imageInputs)
                image.DropDecoded();
}

void SubstanceSystem::ReleaseEngineHandle(SubstanceHandle* const handle)
{
    if (handle == nullptr)
        return;
    // A busy worker may be using the handle, so the release joins its queue and happens after the
    // current batch. On the worker itself, or when it is idle, the handle is released directly.
    if (!tIsWorkerThread && m_WorkerBusy.load() != 0)
    {
        SubstanceCommand command;
        command.type = SubstanceCommandType::ReleaseHandle;
        command.small.pointer = handle;
        PostToWorker(command);
        return;
    }
    substanceHandleRelease(handle);
}

void SubstanceSystem::ForgetLinkedData(SubstanceLinkedData* const linked)
{
    {
        AutoLock lock(m_HandleUsersMutex);
        m_HandleUsers.erase(linked->engineHandle);
    }
    SubstanceLinkedData* expected = linked;
    // Clears the budget owner only if it is still this record; another record that has taken over
    // is left in place.
    m_BudgetOwner.compare_exchange_strong(expected, nullptr);
}

// Main thread half of RequestTextureImage. Once the flag is taken, every path must signal, because
// the worker sleeps until then; its wait also keeps the destination pointer valid. When no image
// can be extracted, the destination is filled with red so the computation can go on.
void SubstanceSystem::ServiceTextureRequest()
{
    int32_t expected = 1;
    if (!m_TextureRequest.flag.compare_exchange_strong(expected, 0))
        return;
    ImageView& destination = *m_TextureRequest.destination;
    Texture* const texture = dynamic_cast<Texture*>(Object::IDToPointer(m_TextureRequest.textureID));
    if (texture != nullptr && texture->ExtractImage(destination, kImageBlitBilinear, false, 0))
    {
        if (texture->GetLightmapFormat() == 3 && destination.GetFormat() == TextureFormat::RGBA32)
            UnpackNormalMapXInAlpha(destination);
        destination.FlipRows();
        m_MainSemaphore.Signal();
        return;
    }
    if (texture != nullptr)
    {
        ProceduralMaterial* const material = LiveMaterial(m_TextureRequest.materialID);
        const char* const name = material != nullptr ? material->GetName() : "INVALID";
        if (texture->GetDataWidth() == 0)
            ErrorStringObject(
                FormatString("ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport",
                             name),
                texture->GetInstanceID());
        else
            ErrorStringObject(FormatString("ProceduralMaterial(%s): Texture input is compressed in undecompressable "
                                           "format, you should switch it to RAW, then reimport the material",
                                           name),
                              texture->GetInstanceID());
    }
    destination.Clear(ColorRGBA32{255, 0, 0, 255}, kImageClearColor | kImageClearAlpha);
    m_MainSemaphore.Signal();
}

// Fetches a texture's pixels from the main thread and blocks until ServiceTextureRequest has
// filled the destination. There is one request slot, so calls must not overlap.
void SubstanceSystem::RequestTextureImage(const int32_t materialID, const int32_t textureID,
                                          ImageView* const destination)
{
    m_TextureRequest.materialID = materialID;
    m_TextureRequest.textureID = textureID;
    m_TextureRequest.destination = destination;
    // Stored last: the main thread reads the other fields as soon as it sees 1.
    m_TextureRequest.flag.store(1);
    m_MainSemaphore.WaitForSignal();
}

// --- Worker thread

void SubstanceSystem::ReportError(const char* const message, const int32_t materialID, const uint32_t code)
{
    const size_t length = std::strlen(message);
    char* const copy =
        static_cast<char*>(MallocWithLabel(length + 1, 16, MemoryLabel::Substance, 0, __FILE__, __LINE__));
    if (copy == nullptr)
        return;
    // The command runs later on the main thread, so it carries its own copy of the text with the
    // closing zero. RunCommand or the destructor frees it.
    std::memcpy(copy, message, length + 1);
    SubstanceCommand command;
    command.type = SubstanceCommandType::ReportError;
    command.small.ids.materialID = materialID;
    command.small.ids.word = code;
    command.large.message = copy;
    PostToMain(command, true);
}

// Links the collected snapshots in one batch and sends each back to the main thread, which takes
// over its ownership. WaitForAll reads the linked count for its progress.
void SubstanceSystem::LinkPending()
{
    if (!m_PendingLinks.empty())
        PackSubstances(m_PendingLinks);
    if (m_PendingLinks.empty())
        return;
    const bool running = IsGameRunning();
    const int32_t lastID = m_PendingLinks.back()->instanceID;
    bool generate = false;
    for (ProceduralMaterialData* const snapshot : m_PendingLinks)
    {
        SubstanceCommand command;
        command.small.pointer = snapshot;
        // A usable snapshot goes on to computing unless the game is running, its behavior is on
        // request and no request was flagged. On-request material while running without the flag:
        // data applied only. The same material outside the running game: computed.
        if (!snapshot->IsUnusable() && ((snapshot->flags & ProceduralFlags::kRequestedWhileRunning) != 0 ||
                                        !(running && IsOnRequestBehavior(snapshot->GetBehavior()))))
        {
            command.type = SubstanceCommandType::LinkedQueue;
            if (!IsOnRequestBehavior(snapshot->GetBehavior()))
                generate = true;
        }
        else
            command.type = SubstanceCommandType::ApplySnapshot;
        PostToMain(command, true);
        m_LinkedSnapshots.fetch_add(1);
    }
    m_PendingLinkCount.fetch_sub(int32_t(m_PendingLinks.size()));
    m_PendingLinks.clear();
    if (generate)
    {
        SubstanceCommand command;
        // Posted after the loop, so the main thread applies the last material's link before it
        // handles this command, and the idle budget is queued behind the computes. QueueSubstance
        // needs that link to reach the budget branch.
        command.type = SubstanceCommandType::QueueWithBudget;
        command.small.ids.materialID = lastID;
        PostToMain(command, true);
    }
}

// Fills a settings record with processor use and a byte budget and passes it to the engine. The
// active budget applies while the record is in use, the idle one otherwise. With raise, the active
// level goes up by one first and the handle is not started afterwards.
void SubstanceSystem::ApplyMemoryBudget(SubstanceLinkedData* const linked, const bool active, const bool raise)
{
    uint8_t record[112] = {};
    const int count = m_ProcessorCount;
    // At least one processor remains in use: a count of 8 gives 4, while 1 or an unknown count of
    // 0 gives 1. With 4, entries 0 to 3 are marked as used and 4 to 31 are not.
    const int half = std::max(1, count > 0 ? count / 2 : 1);
    for (int i = 0; i < 32; ++i)
    {
        bool use = true;
        if (m_ProcessorUsage == ProcessorUsage::One)
            use = i == 0;
        else if (m_ProcessorUsage == ProcessorUsage::Half)
            use = i < half;
        record[4 + i] = use ? 9 : 1;
    }
    if (raise)
        ++linked->activeBudgetLevel;
    uint64_t bytes = CacheBudgetBytes(linked->idleBudgetLevel);
    if (active)
    {
        bytes = CacheBudgetBytes(linked->activeBudgetLevel);
        if (bytes == 1)
            bytes = kBudgetForLevelOne;
    }
    // Copied as bytes because the record is a plain byte array with no alignment promised for a
    // 64-bit write.
    std::memcpy(record + 72, &bytes, sizeof(bytes));
    if (substanceHandleSwitchHard(linked->engineHandle, 0, record, nullptr, 0) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!raise && substanceHandleStart(linked->engineHandle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

// Moves the active budget to this record and puts the previous owner back on its idle budget. If
// both share an engine handle the idle step is skipped, as it would act on the handle about to be
// made active.
void SubstanceSystem::SetBudgetOwner(SubstanceLinkedData* const linked)
{
    // The owner holds a reference, so a record the main thread releases
    // meanwhile stays valid here.
    linked->Retain();
    SubstanceLinkedData* const previous = m_BudgetOwner.exchange(nullptr);
    if (previous != nullptr && previous->engineHandle != linked->engineHandle)
        ApplyMemoryBudget(previous, false, false);
    ApplyMemoryBudget(linked, true, false);
    m_BudgetOwner.store(linked);
    // Released last, since the previous record is still read above. When the owner is set to
    // itself, this balances the Retain at the top.
    SubstanceLinkedData::Release(previous);
}
