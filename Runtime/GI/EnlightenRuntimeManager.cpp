/*
 * Keeps the GI kit's systems, probe sets, lights, environment and materials in step with the
 * loaded scene. A scene load reads the data named by the scene mapping into the data store,
 * compares it with what the update manager holds, and adds or removes the difference. A frame
 * turns queued materials into albedo updates, sends changed inputs, runs the manager and uploads
 * the written atlas textures. Systems go by two hashes: the radiosity hash keys the stored data
 * and m_CurrentSystems, while the guid, equal to the input system hash, keys m_Systems and both
 * queues.
 */
#include "Runtime/GI/EnlightenRuntimeManager.h"

#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/GI/GIChangeDetection.h"
#include "Runtime/GI/GIEnvironmentUpdates.h"
#include "Runtime/GI/GILightUpdates.h"
#include "Runtime/GI/GITextures.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/HLRTThreadGroup.h"
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Image/SharedTextureData.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
EnlightenRuntimeManager* g_Manager = nullptr;
// Stands in when no lightmap settings are loaded, as the usage otherwise comes from them.
constexpr float kDefaultCPUUsage = 25.0f;
constexpr int32_t kLightGatherMask = 4;
constexpr int32_t kOutputUpdaterFormat = 5;
constexpr int32_t kFalloffTableSize = 16;
// Thirteen falling distances for table entries 2 to 14, so the table runs from far to near. The
// count has to match the loop in GetFalloffTable, which reads index i - 2.
constexpr float kFalloffSampleDistances[] = {0.68138516f, 0.53452247f, 0.44320264f, 0.37796447f, 0.32732683f,
                                             0.2857143f,  0.25f,       0.21821789f, 0.18898223f, 0.1611646f,
                                             0.13363062f, 0.10482848f, 0.07142857f};

EngineString HexOf(const Hash128& hash)
{
    return Hash128ToString(hash);
}

// Null when no lightmap settings are loaded, so callers have to check it before they look up a
// renderer, system or atlas.
EnlightenSceneMapping* GetSceneMapping()
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    return settings != nullptr ? &settings->GetEnlightenSceneMapping() : nullptr;
}

bool RealtimeLightmapsEnabled()
{
    return GetGISettings().m_EnableRealtimeLightmaps;
}

// Pairs each probe set's hash with the index of its first probe in the scene. AddProbeSet needs
// that index to find where in m_ProbeOutput the set writes. A scene without probes gives an empty
// list.
EnlightenRuntimeManager::ProbeSetInformationList ProbeSetInformationOf(LightProbes* const probes)
{
    EnlightenRuntimeManager::ProbeSetInformationList list(MemoryLabel::TempAlloc);
    if (probes == nullptr)
        return list;
    for (const ProbeSetIndex& set : probes->GetData().m_ProbeSets)
        list.push_back(EnlightenRuntimeManager::ProbeSetInformation{set.m_Hash, set.m_Offset});
    return list;
}

// Answers -1 for an unknown hash, because 0 is a valid first probe.
int32_t FirstProbeOf(const EnlightenRuntimeManager::ProbeSetInformationList& list, const Hash128& hash)
{
    for (const EnlightenRuntimeManager::ProbeSetInformation& entry : list)
    {
        if (entry.hash == hash)
            return entry.firstProbe;
    }
    return -1;
}

// Textures are held by instance ID and looked up at each use, so one destroyed elsewhere gives
// null and not a dangling pointer. ID 0 marks an empty slot, and the class check covers an ID that
// names another kind of object.
Texture2D* LiveTexture(const int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->IsDerivedFromClass(Texture2D::kClassID) ? static_cast<Texture2D*>(object)
                                                                                : nullptr;
}

uint8_t* WritablePixels(Texture2D& texture)
{
    // Unsharing comes before the pointer is taken, since it may replace the data, and writes must
    // not reach pixels that another holder shares.
    texture.UnshareTextureData();
    SharedTextureData* const data = const_cast<SharedTextureData*>(texture.GetTextureData());
    return data != nullptr && data->GetDataSize() != 0 ? data->GetData() : nullptr;
}

// An empty list gives an empty set, which UpdateSystems and UpdateProbeSets treat as a request to
// remove everything.
SortedHashSet MakeSet(const dynamic_array<Hash128>& hashes)
{
    SortedHashSet set;
    if (!hashes.empty())
        set.Assign(hashes.begin(), hashes.end());
    return set;
}
} // namespace

// --- Life cycle

EnlightenRuntimeManager::EnlightenRuntimeManager(const int32_t processorCount) : m_ProcessorCount(processorCount)
{
    SetAtlasOutputSource(this);
}

EnlightenRuntimeManager::~EnlightenRuntimeManager()
{
    // UpdateSceneData gave the probes the address of m_ProbeOutput, a member of this object, so
    // they have to let go of it first.
    if (LightProbes* const probes = GetSceneLightProbes())
        probes->SetRuntimeCoefficients(nullptr);
    // Shutdown takes systems and probe sets out while the manager still runs. Stopping the worker
    // and releasing the manager comes after that.
    Shutdown();
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->StopWorkerThread();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // Sets that systems still held are free now.
    ReleaseAllAtlasTextures();
    DEROZ_FREE(MemoryLabel::GI, m_EnvironmentBuffer);
    m_EnvironmentBuffer = nullptr;
    DEROZ_FREE(MemoryLabel::GI, m_FalloffTable);
    m_FalloffTable = nullptr;
    // The update manager was created with a pointer to this allocator, so the cube maps go after
    // the manager.
    m_TextureAllocator.ReleaseCubemaps();
    // Another source may have been registered since the constructor ran, and that one is left in
    // place.
    if (GetAtlasOutputSource() == this)
        SetAtlasOutputSource(nullptr);
}

void EnlightenRuntimeManager::FlushUpdateManager()
{
    if (m_UpdateManager != nullptr)
        m_UpdateManager->FlushCommands();
}

// Compares against empty sets, so everything current counts as removed. With unload the stored
// data goes too; without it the store keeps the data, and RecreateUpdateManager can add the same
// objects again.
void EnlightenRuntimeManager::RemoveAll(const bool unload)
{
    SortedHashSet none;
    UpdateSystems(none, unload);
    SortedHashSet noProbeSets;
    const ProbeSetInformationList empty(MemoryLabel::TempAlloc);
    UpdateProbeSets(noProbeSets, unload, empty);
}

void EnlightenRuntimeManager::Shutdown()
{
    RemoveAll(true);
    if (m_UpdateManager != nullptr)
    {
        // The manager works off the removals queued by RemoveAll before the atlas sets are
        // released. ReleaseAllAtlasTextures refuses a set that still has users, so the order
        // matters.
        m_UpdateManager->Update();
        m_UpdateManager->FlushCommands();
    }
    m_MaterialQueue.clear();
    m_AlbedoQueue.clear();
    ReleaseAllAtlasTextures();
    m_Lights.ClearAndDeallocate();
    m_EnvironmentHash = Hash128();
    m_DataStore.Clear();
}

// Replaces the update manager with one for the current worker thread count and fills it from the
// store. Objects are removed without unloading, because the resync at the end needs their data.
// The flush, the worker stop and the release keep this order so that no queued command or running
// worker touches a released manager.
void EnlightenRuntimeManager::RecreateUpdateManager()
{
    RemoveAll(false);
    if (m_UpdateManager != nullptr)
    {
        m_UpdateManager->FlushCommands();
        m_UpdateManager->StopWorkerThread();
        m_UpdateManager->Release();
        m_UpdateManager = nullptr;
    }
    // The new manager knows no lights and no environment. With the list emptied, the next
    // UpdateLights sends every gathered light again; with the hash at zero, which stands for no
    // environment, a realtime one counts as changed.
    m_Lights.ClearAndDeallocate();
    m_EnvironmentHash = Hash128();

    m_WorkerThreadCount = CalculateGIWorkerThreadCount(m_ProcessorCount);
    HLRTThreadGroup* const group = HLRTThreadGroup::Create(m_WorkerThreadCount);
    m_UpdateManager = HLRTManager::Create(HLRTManager::MakeProperties(&m_TextureAllocator, group));
    // Forced, because the settings may equal the remembered properties although the new manager
    // has not received them.
    UpdateWorkerProperties(true);
    ResyncFromStore(ProbeSetInformationOf(GetSceneLightProbes()));
}

// Brings the manager in line with the store's committed sets. RecreateUpdateManager itself ends
// with a call to this method, so the return after it avoids a second pass.
void EnlightenRuntimeManager::ResyncFromStore(const ProbeSetInformationList& probeSets)
{
    if (m_UpdateManager == nullptr)
    {
        RecreateUpdateManager();
        return;
    }
    UpdateSystems(m_DataStore.GetCommittedSystems(), true);
    UpdateProbeSets(m_DataStore.GetCommittedProbeSets(), true, probeSets);
}

// Copies the GI settings into the worker properties, with 1.0 for each scale and threshold when no
// settings are loaded. Unless forced, unchanged values return early, so the per-frame call does
// not reset the update counters each time.
void EnlightenRuntimeManager::UpdateWorkerProperties(const bool force)
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    const float indirect = settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0f;
    const float bounce = settings != nullptr ? settings->GetGISettings().m_BounceScale : 1.0f;
    const float coherence = settings != nullptr ? settings->GetGISettings().m_TemporalCoherenceThreshold : 1.0f;
    if (!force && m_WorkerProperties.mode == 2 && m_WorkerProperties.indirectOutputScale == indirect &&
        m_WorkerProperties.bounceScale == bounce && m_WorkerProperties.temporalCoherenceThreshold == coherence)
        return;
    m_WorkerProperties.convergenceThreshold = 0.2f;
    m_WorkerProperties.indirectOutputScale = indirect;
    m_WorkerProperties.bounceScale = bounce;
    m_WorkerProperties.temporalCoherenceThreshold = coherence;
    m_WorkerProperties.mode = 2;
    // The values are remembered even without a manager; RecreateUpdateManager sends them later
    // through its forced call.
    if (m_UpdateManager == nullptr)
        return;
    m_UpdateManager->SetWorkerProperties(m_WorkerProperties);
    m_UpdateManager->SetUpdateCounterOfEveryObject(-1);
}

// --- The module interface

bool EnlightenRuntimeManager::UpdateEmissionColor(Renderer& renderer, const ColorRGBAf& color)
{
    // Changes the emission of one renderer's instance in the stored system data. Answers false
    // when the renderer has no system in the mapping or the data does not take the color, and then
    // nothing is queued.
    EnlightenSceneMapping* const mapping = GetSceneMapping();
    if (mapping == nullptr)
        return false;
    const EnlightenRendererInformation* const information = mapping->FindRendererInformation(renderer.GetInstanceID());
    // The system ID comes from scene data and is used as an index, so it is checked against both
    // ends of the list.
    if (information == nullptr || information->systemId < 0 ||
        size_t(information->systemId) >= mapping->m_Systems.size())
        return false;
    const EnlightenSystemInformation& system = mapping->m_Systems[size_t(information->systemId)];
    RadiosityData* const data = m_DataStore.FindSystemData(system.radiositySystemHash);
    if (!SetSystemEmissionColor(information->instanceHash, data, color))
        return false;
    // The color is already in the stored data, so the system skips the material queue and goes
    // straight to the albedo queue. The lookup above used the radiosity hash, but the queue holds
    // input system hashes.
    InsertSorted(m_AlbedoQueue, system.inputSystemHash);
    return true;
}

// Only queues the renderer's system; its materials are read in the next Update that gets past the
// busy check. A zero hash means the renderer belongs to no system, and false reports that nothing
// was queued.
bool EnlightenRuntimeManager::MarkRendererMaterialsDirty(const int32_t rendererInstanceID)
{
    EnlightenSceneMapping* const mapping = GetSceneMapping();
    const Hash128 hash = mapping != nullptr ? mapping->GetInputSystemHashOfRenderer(rendererInstanceID) : Hash128();
    if (hash == Hash128())
        return false;
    InsertSorted(m_MaterialQueue, hash);
    return true;
}

void EnlightenRuntimeManager::SceneLoaded(const int32_t sceneHandle)
{
    EngineString path;
    RuntimeSceneManager* const scenes = GetRuntimeSceneManagerPtr();
    RuntimeScene* const scene = scenes != nullptr ? scenes->GetSceneByHandle(sceneHandle) : nullptr;
    if (scene != nullptr)
    {
        const BuildSettings* const build = GetBuildSettingsPtr();
        // A scene with a build index takes its level file name from the build settings. Without an
        // index, without settings or with an empty name, the scene's own path decides the folder.
        if (scene->GetBuildIndex() >= 0 && build != nullptr)
            path = build->GetLevelFileName(scene->GetBuildIndex());
        if (path.empty())
            path = scene->GetPath();
    }
    const EngineString folder = GetGIDataFolderOfScenePath(path);
    static_cast<IEnlighten*>(this)->UpdateSceneData(folder.c_str());
}

// Moves the manager from the previous scene content to the current one. New data is loaded first,
// then the probe output is sized, then systems and probe sets are exchanged, and only then does
// the store commit and drop what is no longer wanted. The steps depend on each other: probe sets
// need the output array at its final size, and stored data may go only after its users have been
// removed.
void EnlightenRuntimeManager::UpdateSceneData(const char* const dataFolder)
{
    const char* const folder = dataFolder != nullptr ? dataFolder : "";
    // Lets the kit finish earlier commands before the store and the probe output change beneath
    // them.
    FlushUpdateManager();

    SortedHashSet wantedSystems;
    SortedHashSet wantedProbeSets;
    if (EnlightenSceneMapping* const mapping = GetSceneMapping())
    {
        dynamic_array<Hash128> hashes(MemoryLabel::TempAlloc);
        mapping->GetRadiositySystemHashes(hashes);
        wantedSystems = MakeSet(hashes);
        hashes.clear();
        mapping->GetProbesetHashes(hashes);
        wantedProbeSets = MakeSet(hashes);
    }
    LightProbes* const probes = GetSceneLightProbes();
    if (probes != nullptr)
        probes->RebuildProbeSetLookup();

    LoadSystemData(folder, wantedSystems);
    LoadProbeSetData(folder, wantedProbeSets);

    // CommitPending has not run yet, so the committed sets are still the previous ones. The count
    // alone is not enough: 120 probes before and 120 now, but in other sets, still need cleared
    // output and new addresses.
    const uint32_t probeCount = probes != nullptr ? probes->GetProbeCount() : 0;
    if (probeCount != m_ProbeOutput.size() ||
        wantedProbeSets.GetContentHash() != m_DataStore.GetCommittedProbeSets().GetContentHash())
        ResizeProbeOutput(probeCount);

    const ProbeSetInformationList probeSets = ProbeSetInformationOf(probes);
    // A new manager is first filled from the previously committed sets; the two calls below then
    // bring it to the wanted ones.
    if (m_UpdateManager == nullptr)
        RecreateUpdateManager();

    UpdateSystems(wantedSystems, true);
    UpdateProbeSets(wantedProbeSets, true, probeSets);

    m_DataStore.CommitPending();
    m_DataStore.RemoveUnwantedSystems(wantedSystems);
    m_DataStore.RemoveUnwantedProbeSets(wantedProbeSets);

    // Compares once more, now against the committed sets. When they match what the manager holds,
    // the difference is zero and the call changes nothing.
    ResyncFromStore(probeSets);

    // Hands over the address of the array object, not of its elements, so a later resize does not
    // break the link. The destructor clears it.
    if (probes != nullptr)
        probes->SetRuntimeCoefficients(&m_ProbeOutput);

    if (RealtimeLightmapsEnabled())
    {
        MarkAllMaterialsDirty();
        // Zero already means no environment, so all ones is used to differ from both that and a
        // computed hash. The next UpdateEnvironment then renders or clears the environment.
        m_EnvironmentHash = Hash128(~uint64_t(0), ~uint64_t(0));
    }
    UpdateAtlasTextureTable();
}

void EnlightenRuntimeManager::MarkAllMaterialsDirty()
{
    // The keys of m_Systems are guids, which is what the material queue expects.
    for (const auto& entry : m_Systems)
        InsertSorted(m_MaterialQueue, entry.first);
}

// --- The frame

void EnlightenRuntimeManager::Update()
{
    // Runs one frame's GI work. Without realtime lightmaps or a manager nothing happens, and
    // queued changes stay queued.
    if (!RealtimeLightmapsEnabled() || m_UpdateManager == nullptr)
        return;
    // The count depends on the CPU usage setting as well as on the processors, so it can change
    // while running. It is compared before the busy check, which means a busy manager is replaced
    // too.
    if (CalculateGIWorkerThreadCount(m_ProcessorCount) != m_WorkerThreadCount)
        RecreateUpdateManager();
    // A busy manager ends the frame here. Neither queue has been cleared, so the changes wait, and
    // a system marked several times meanwhile is still one entry.
    if (m_UpdateManager->IsBusy())
        return;

    // Materials come first, because each system they update joins m_AlbedoQueue and is then issued
    // in this same frame. Environment, lights and worker properties follow, so the manager's
    // update below sees all inputs of the frame.
    ProcessMaterialQueue();
    UpdateEnvironment();
    UpdateLights();
    UpdateWorkerProperties(false);

    if (!m_AlbedoQueue.empty())
    {
        for (const Hash128& hash : m_AlbedoQueue)
        {
            if (!IssueAlbedoUpdate(hash))
                ErrorString("Failed to issue albedo update.");
        }
        // Counts batches, not systems: three queued systems add one. The queue is emptied
        // afterwards, including entries whose update could not be issued.
        ++m_AlbedoBatchCounter;
        m_AlbedoQueue.clear();
    }

    m_UpdateManager->Update();
    UploadAtlasTextures();
    ReleaseUnusedAtlasTextures();
}

// --- Systems

bool EnlightenRuntimeManager::LoadSystemData(const char* const folder, SortedHashSet& wanted)
{
    // Loads the data of systems the store does not have yet, so a system kept from the previous
    // scene is not read again. All four parts are tried even if an early one fails, since their
    // results are combined only afterwards. A failure is logged and the remaining hashes are still
    // loaded; AddRemoveSystems later skips a system without a core.
    bool all = true;
    for (const Hash128& hash : wanted)
    {
        if (m_DataStore.FindSystemData(hash) != nullptr)
            continue;
        const bool input = m_DataStore.LoadInputWorkspace(folder, hash);
        const bool visibility = m_DataStore.LoadVisibilityData(folder, hash);
        const bool core = m_DataStore.LoadSystemCore(folder, hash);
        const bool albedo = m_DataStore.LoadClusterAlbedoWorkspace(folder, hash);
        if (!(input && visibility && core && albedo))
        {
            ErrorString(FormatString("Failed loading Enlighten system data for hash: 0x%s", HexOf(hash).c_str()));
            all = false;
        }
    }
    return all;
}

// Applies the difference between the current systems and the wanted ones. With A and B current and
// B and C wanted, A is removed, C is added and B is left running. With unload, the stored data of
// A is dropped as well.
void EnlightenRuntimeManager::UpdateSystems(SortedHashSet& wanted, const bool unload)
{
    SortedHashDifference<SortedHashMap, SortedHashSet> difference(MemoryLabel::TempAlloc);
    if (CalculateSortedHashDifference(m_CurrentSystems, wanted, difference) == 0)
        return;
    AddRemoveSystems(difference);
    if (!unload)
        return;
    for (const SortedHashMapEntry& removed : difference.toRemove)
    {
        // The removal was only handed to the manager so far. Flushing its commands first keeps the
        // kit from using data that the next line frees.
        FlushUpdateManager();
        m_DataStore.RemoveSystem(removed.key);
    }
}

// Removes first, then adds. A system that cannot be added is reported and skipped, and the others
// go on.
void EnlightenRuntimeManager::AddRemoveSystems(const SortedHashDifference<SortedHashMap, SortedHashSet>& difference)
{
    for (const SortedHashMapEntry& removed : difference.toRemove)
    {
        // In an entry of m_CurrentSystems the key is the radiosity hash and the value is the guid.
        // The manager and two of the maps go by the guid, m_CurrentSystems by the key.
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveSystem(removed.value, false);
        m_GuidToAssetHash.erase(removed.value);
        m_Systems.erase(removed.value);
        m_CurrentSystems.Erase(removed.key);
    }
    for (const Hash128& hash : difference.toAdd)
    {
        RadiosityData* const data = m_DataStore.FindSystemData(hash);
        if (data == nullptr || data->systemCore == nullptr)
        {
            WarningString(
                FormatString("Error adding Enlighten system data: %s. RadiosityData is missing.", HexOf(hash).c_str()));
            continue;
        }
        if (m_UpdateManager == nullptr)
            continue;
        // The guid is read from the core data up front, so a failed add can be undone by guid and
        // does not need the system pointer.
        const Hash128 guid = GIKit::GetSystemGuid(*data->systemCore);
        GIKit::CpuSystem* const system =
            m_UpdateManager->AllocateSystem(data->systemCore, data->inputWorkspace, data->visibilityData, 1);
        if (system == nullptr)
        {
            ErrorString(
                FormatString("Error adding Enlighten system %s: Failed to allocate system.", HexOf(hash).c_str()));
            continue;
        }
        if (!m_UpdateManager->AddSystem(system))
        {
            m_UpdateManager->RemoveSystem(guid, false);
            ErrorString(FormatString("Error adding Enlighten system %s: Failed to add system to manager.",
                                     HexOf(hash).c_str()));
            continue;
        }
        m_UpdateManager->SetParameter(GIKit::ObjectKind::System, guid, GIKit::ObjectParameter::EnvironmentGuid,
                                      m_EnvironmentGuid);
        // Recorded only once the manager has taken the system. One that failed stays out of
        // m_CurrentSystems, so the next comparison lists it as missing and tries it again.
        m_CurrentSystems.Add(SortedHashMapEntry{hash, guid});
        m_Systems.emplace(guid, system);
        m_GuidToAssetHash[guid] = hash;
        // A new system has had no materials sent yet, so it is queued to get its albedo and
        // emission in the next frame's work.
        InsertSorted(m_MaterialQueue, guid);
    }
    if (m_UpdateManager != nullptr && !(difference.toAdd.empty() && difference.toRemove.empty()))
        m_UpdateManager->SetUpdateCounterOfEveryObject(-1);
}

// The pitch is that of a whole atlas row, not of the system's own rectangle, because the kit
// writes straight into the atlas. A 256 texel wide atlas at 4 bytes a texel gives 1024, however
// narrow the system is. Without an atlas the answer is 0.
int32_t EnlightenRuntimeManager::GetAtlasRowPitch(const Hash128& inputSystemHash)
{
    EnlightenSceneMapping* const mapping = GetSceneMapping();
    const EnlightenSystemAtlasInformation* const atlas =
        mapping != nullptr ? mapping->GetAtlasByInputHash(inputSystemHash) : nullptr;
    return atlas != nullptr ? int32_t(TextureFormatRowBytes(atlas->atlasSize, TextureFormat::RGBA32)) : 0;
}

// Finds or creates the texture set of the system's atlas and answers the address of the system's
// first texel in it. Once set is filled in, the caller answers for one use of it, even if the
// result is null; CreateAtlasOutput gives that use back.
void* EnlightenRuntimeManager::GetAtlasOutputPixels(const Hash128& inputSystemHash, AtlasTextureSet*& set,
                                                    const int32_t output)
{
    set = nullptr;
    EnlightenSceneMapping* const mapping = GetSceneMapping();
    const EnlightenSystemInformation* const system =
        mapping != nullptr ? mapping->GetSystemByInputHash(inputSystemHash) : nullptr;
    const EnlightenSystemAtlasInformation* const atlas =
        system != nullptr ? mapping->GetAtlasOfSystem(system) : nullptr;
    if (atlas == nullptr)
        return nullptr;

    // Sets are keyed by atlas, so all systems of one atlas share the same textures. The lookup
    // inserts a null entry for a new atlas, which is filled at once; only an existing set has its
    // count raised here.
    AtlasTextureSet*& entry = m_AtlasTextures[atlas->atlasHash];
    if (entry == nullptr)
        entry = new (DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, sizeof(AtlasTextureSet), alignof(AtlasTextureSet)))
            AtlasTextureSet();
    else
        entry->useCount.fetch_add(1, std::memory_order_acq_rel);
    set = entry;

    const int slot = output == GIKit::CpuSystem::kDirectionalityOutput ? 1 : 0;
    const int32_t size = atlas->atlasSize;
    // Textures are made on first use, and again if they were destroyed meanwhile. A fresh one is
    // marked dirty, so its initial content is uploaded even before the kit has written to it.
    if (LiveTexture(set->textures[slot]) == nullptr)
    {
        Texture2D* const created = CreateGILightmapTexture(size, size, kGIOutputIrradiance, "Deroz GI SystemTex RGBM");
        set->textures[slot] = created != nullptr ? created->GetInstanceID() : 0;
        set->dirty[slot].store(true, std::memory_order_release);
    }

    // The directionality output involves two textures. Slot 1 is the one the kit writes; slot 2 is
    // filled here, once per request, from the texture stored with the system data.
    if (output == GIKit::CpuSystem::kDirectionalityOutput)
    {
        Texture2D* directionality = LiveTexture(set->textures[2]);
        if (directionality == nullptr)
        {
            directionality =
                CreateGILightmapTexture(size, size, kGIOutputDirectionality, "Deroz GI SystemTex Directionality");
            set->textures[2] = directionality != nullptr ? directionality->GetInstanceID() : 0;
        }
        RadiosityData* const data = m_DataStore.FindSystemData(system->radiositySystemHash);
        uint8_t* const pixels = directionality != nullptr ? WritablePixels(*directionality) : nullptr;
        if (pixels != nullptr && data != nullptr && data->rgbxTexture != nullptr)
        {
            const GIKit::RGBXTexture& rgbx = *data->rgbxTexture;
            const int64_t row = TextureFormatRowBytes(size, TextureFormat::RGBA32);
            // Rows and columns outside the atlas are left out.
            const int64_t width = std::min<int64_t>(rgbx.GetWidth(), int64_t(size) - system->atlasOffsetX);
            const int64_t height = std::min<int64_t>(rgbx.GetHeight(), int64_t(size) - system->atlasOffsetY);
            // The copy is clipped to the atlas: a 64 texel wide texture at offset 224 of a 256
            // wide atlas keeps 32 columns. An offset past the atlas makes the width negative, and
            // the loop condition stops that before the cast to size_t would turn it into a huge
            // length.
            for (int64_t y = 0; y < height && width > 0 && system->atlasOffsetX >= 0 && system->atlasOffsetY >= 0; ++y)
                std::memcpy(pixels + (system->atlasOffsetY + y) * row + int64_t(system->atlasOffsetX) * 4,
                            rgbx.GetTexels() + y * int64_t(rgbx.GetWidth()), size_t(width) * 4);
        }
        set->dirty[2].store(true, std::memory_order_release);
    }

    // The slot is looked up again because creating the texture may have failed. Negative offsets
    // would point before the pixels, so they give null as well.
    Texture2D* const texture = LiveTexture(set->textures[slot]);
    uint8_t* const pixels = texture != nullptr ? WritablePixels(*texture) : nullptr;
    if (pixels == nullptr || system->atlasOffsetX < 0 || system->atlasOffsetY < 0)
        return nullptr;
    // With 1024 bytes a row and 4 bytes a pixel, offset (16, 32) lies at 32 * 1024 + 16 * 4 =
    // 32832 bytes.
    const int64_t row = TextureFormatRowBytes(texture->GetDataWidth(), texture->GetTextureFormat());
    return pixels + int64_t(system->atlasOffsetY) * row +
           int64_t(system->atlasOffsetX) * TextureFormatBytesPerPixel(texture->GetTextureFormat());
}

// Wraps the system's atlas rectangle in a texture the kit can write to. On success set names the
// atlas set whose use the output holds; on failure both the result and set are null.
GIKit::IOutputTexture* EnlightenRuntimeManager::CreateAtlasOutput(const Hash128& inputSystemHash, const int32_t output,
                                                                  const int32_t format, const int32_t width,
                                                                  const int32_t height, AtlasTextureSet*& set)
{
    set = nullptr;
    // The kit writes width x height texels from the first one on: a damaged
    // mapping whose rectangle leaves the atlas gets no output at all.
    EnlightenSceneMapping* const mapping = GetSceneMapping();
    const EnlightenSystemInformation* const system =
        mapping != nullptr ? mapping->GetSystemByInputHash(inputSystemHash) : nullptr;
    const EnlightenSystemAtlasInformation* const atlas =
        system != nullptr ? mapping->GetAtlasOfSystem(system) : nullptr;
    // The sums are made in 64 bits so that large values cannot wrap past the test. In a 256 wide
    // atlas, offset 224 with width 64 reaches 288 and is refused. Negative offsets are turned away
    // later, in GetAtlasOutputPixels.
    if (atlas != nullptr && (width < 0 || height < 0 || int64_t(system->atlasOffsetX) + width > atlas->atlasSize ||
                             int64_t(system->atlasOffsetY) + height > atlas->atlasSize))
    {
        WarningString(FormatString("GI system %s does not fit its atlas: no output.", HexOf(inputSystemHash).c_str()));
        return nullptr;
    }
    const int32_t pitch = GetAtlasRowPitch(inputSystemHash);
    void* const pixels = GetAtlasOutputPixels(inputSystemHash, set, output);
    GIKit::IOutputTexture* const texture =
        pixels != nullptr
            ? DerozGPUTexture::Create(DerozGPUTextureUpdater::Create(
                  format, pitch, pixels, width, height, GetActiveColorSpace(), kOutputUpdaterFormat, output))
            : nullptr;
    // An output without a texture writes nowhere and does not hold the set,
    // nor does its system keep it: the set may go at the next frame.
    if (texture == nullptr && set != nullptr)
    {
        set->useCount.fetch_sub(1, std::memory_order_acq_rel);
        set = nullptr;
    }
    return texture;
}

// Follows the radiosity hash to the guid, the guid to the running system, and the system to its
// atlas set. A null at any step, or a texture destroyed meanwhile, gives null. The slot is checked
// because it indexes the set's texture array.
Texture2D* EnlightenRuntimeManager::GetSystemTexture(const Hash128& radiositySystemHash, const int slot)
{
    if (slot < 0 || slot >= AtlasTextureSet::kSlotCount)
        return nullptr;
    const SortedHashMapEntry* const current = m_CurrentSystems.Find(radiositySystemHash);
    if (current == m_CurrentSystems.end())
        return nullptr;
    const auto system = m_Systems.find(current->value);
    if (system == m_Systems.end())
        return nullptr;
    // The map holds the kit's base type; the cast finds the atlas link, and a system of another
    // type or without an atlas has no texture to offer.
    const AtlasedSystem* const atlased = dynamic_cast<const AtlasedSystem*>(system->second);
    if (atlased == nullptr || atlased->atlas == nullptr)
        return nullptr;
    return LiveTexture(atlased->atlas->textures[slot]);
}

// Publishes the atlas textures to the lightmap settings. One entry is added for each atlas, also
// for those without textures, so an entry's position in the table equals the atlas index in the
// mapping.
void EnlightenRuntimeManager::UpdateAtlasTextureTable()
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    dynamic_array<RealtimeLightmapTextures> table(MemoryLabel::TempAlloc);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        // Black is the default for all three, so an atlas without a usable system adds no light
        // and still has valid texture IDs.
        RealtimeLightmapTextures entry{GetBlackTextureID(), GetBlackTextureID(), GetBlackTextureID()};
        // Systems of one atlas write into the same texture set, so the first system is enough to
        // find the textures.
        if (atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size())
        {
            const EnlightenSystemInformation& system = mapping.m_Systems[size_t(atlas.firstSystemId)];
            Texture2D* textures[3];
            for (int slot = 0; slot < 3; ++slot)
                textures[slot] = GetSystemTexture(system.radiositySystemHash, slot);
            if (textures[0] == nullptr)
                WarningString(FormatString("GI output for inputsystem: %s (%s) is missing.",
                                           HexOf(system.inputSystemHash).c_str(),
                                           HexOf(system.radiositySystemHash).c_str()));
            entry.dynamicLightmap = textures[0] != nullptr ? textures[0]->GetTextureID() : GetBlackTextureID();
            entry.dynamicDirectionality = textures[1] != nullptr ? textures[1]->GetTextureID() : GetBlackTextureID();
            entry.dynamicNormal = textures[2] != nullptr ? textures[2]->GetTextureID() : GetBlackTextureID();
        }
        table.push_back(entry);
    }
    settings->SetRealtimeLightmapTextures(table.data(), table.size());
}

void EnlightenRuntimeManager::UploadAtlasTextures()
{
    bool uploaded = false;
    for (const auto& entry : m_AtlasTextures)
    {
        AtlasTextureSet& set = *entry.second;
        for (int slot = 0; slot < AtlasTextureSet::kSlotCount; ++slot)
        {
            // Reads and clears the flag in one atomic step. A write that sets the flag after the
            // exchange is not lost: it is picked up by the next upload.
            if (!set.dirty[slot].exchange(false, std::memory_order_acq_rel))
                continue;
            uploaded = true;
            if (Texture2D* const texture = LiveTexture(set.textures[slot]))
                texture->ApplyWithoutMipmaps();
        }
    }
    // Rises by one per call in which a flag was set, not per texture.
    if (uploaded)
        ++m_TextureUploadCounter;
}

// Destroys the textures that still exist and sets each ID to 0, so LiveTexture no longer finds
// them. The set's own memory stays with the caller.
void EnlightenRuntimeManager::ReleaseAtlasSet(AtlasTextureSet& set)
{
    for (int32_t& id : set.textures)
    {
        if (Texture2D* const texture = LiveTexture(id))
            DestroyObjectNow(texture);
        id = 0;
    }
}

// Sets are not freed where their count drops but here, from the frame update after the upload.
// Giving up a use therefore needs no more than an atomic decrement. The set was built by placement
// new, so its destructor is called by hand before the memory is freed.
void EnlightenRuntimeManager::ReleaseUnusedAtlasTextures()
{
    for (auto entry = m_AtlasTextures.begin(); entry != m_AtlasTextures.end();)
    {
        AtlasTextureSet* const set = entry->second;
        if (set->useCount.load(std::memory_order_acquire) > 0)
        {
            ++entry;
            continue;
        }
        ReleaseAtlasSet(*set);
        set->~AtlasTextureSet();
        DEROZ_FREE(MemoryLabel::GI, set);
        // Erasing answers the following entry, which keeps the iteration valid.
        entry = m_AtlasTextures.erase(entry);
    }
}

// Like the per-frame release, but a set still in use is reported as an error and kept, because a
// system may yet write into its pixels. The destructor calls this a second time, after the manager
// is gone, to collect such sets.
void EnlightenRuntimeManager::ReleaseAllAtlasTextures()
{
    for (auto entry = m_AtlasTextures.begin(); entry != m_AtlasTextures.end();)
    {
        AtlasTextureSet* const set = entry->second;
        if (set->useCount.load(std::memory_order_acquire) > 0)
        {
            ErrorString("Attempting to release atlas texture that is in use. Cannot release texture.");
            ++entry;
            continue;
        }
        ReleaseAtlasSet(*set);
        set->~AtlasTextureSet();
        DEROZ_FREE(MemoryLabel::GI, set);
        entry = m_AtlasTextures.erase(entry);
    }
}

AtlasTextureSet* EnlightenRuntimeManager::FindAtlasSet(const Hash128& atlasHash) const
{
    const auto found = m_AtlasTextures.find(atlasHash);
    return found != m_AtlasTextures.end() ? found->second : nullptr;
}

// Expects the guid; a radiosity hash first has to go through m_CurrentSystems.
GIKit::CpuSystem* EnlightenRuntimeManager::FindSystem(const Hash128& guid) const
{
    const auto found = m_Systems.find(guid);
    return found != m_Systems.end() ? found->second : nullptr;
}

GIKit::CpuProbeSet* EnlightenRuntimeManager::FindProbeSet(const Hash128& guid) const
{
    const auto found = m_ProbeSets.find(guid);
    return found != m_ProbeSets.end() ? found->second : nullptr;
}

// --- Probe sets

bool EnlightenRuntimeManager::LoadProbeSetData(const char* const folder, SortedHashSet& wanted)
{
    // Sets already in the store are not loaded again. A failed load makes the result false but
    // does not stop the others.
    bool all = true;
    for (const Hash128& hash : wanted)
    {
        if (m_DataStore.FindProbeSetData(hash) == nullptr && !m_DataStore.LoadProbeSet(folder, hash))
            all = false;
    }
    return all;
}

// The probe set counterpart of UpdateSystems. The list of first probes matters only for sets being
// added, which is why calls that remove everything pass an empty one.
void EnlightenRuntimeManager::UpdateProbeSets(SortedHashSet& wanted, const bool unload,
                                              const ProbeSetInformationList& probeSets)
{
    SortedHashDifference<SortedHashMap, SortedHashSet> difference(MemoryLabel::TempAlloc);
    if (CalculateSortedHashDifference(m_CurrentProbeSets, wanted, difference) == 0)
        return;
    AddRemoveProbeSets(difference, probeSets);
    if (!unload)
        return;
    for (const SortedHashMapEntry& removed : difference.toRemove)
    {
        // As with systems, the kit has to be done with the set before its stored data goes.
        FlushUpdateManager();
        m_DataStore.RemoveProbeSet(removed.key);
    }
}

void EnlightenRuntimeManager::AddRemoveProbeSets(const SortedHashDifference<SortedHashMap, SortedHashSet>& difference,
                                                 const ProbeSetInformationList& probeSets)
{
    for (const SortedHashMapEntry& removed : difference.toRemove)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveProbeSet(removed.value, false);
        m_GuidToAssetHash.erase(removed.value);
        m_ProbeSets.erase(removed.value);
        m_CurrentProbeSets.Erase(removed.key);
    }
    for (const Hash128& hash : difference.toAdd)
    {
        ProbeSetData* const data = m_DataStore.FindProbeSetData(hash);
        if (data == nullptr || data->probeSetCore == nullptr)
        {
            WarningString(FormatString("Error adding Enlighten probeset %s: Data not available.", HexOf(hash).c_str()));
            continue;
        }
        // Only accepted sets are recorded, so a refused one is tried again at the next comparison.
        if (AddProbeSet(hash, *data, probeSets))
            m_CurrentProbeSets.Add(SortedHashMapEntry{hash, GIKit::GetProbeSetGuid(*data->probeSetCore)});
    }
    if (m_UpdateManager != nullptr && !(difference.toAdd.empty() && difference.toRemove.empty()))
        m_UpdateManager->SetUpdateCounterOfEveryObject(-1);
}

// Creates a probe set in the kit that writes its results straight into m_ProbeOutput, starting at
// the set's first probe. The array must not move while the set is in the manager;
// ResizeProbeOutput sees to that.
bool EnlightenRuntimeManager::AddProbeSet(const Hash128& hash, const ProbeSetData& data,
                                          const ProbeSetInformationList& probeSets)
{
    const int32_t first = FirstProbeOf(probeSets, hash);
    // A set that the scene's probe data does not name has no place in the output. It is refused
    // without a message.
    if (first < 0 || m_UpdateManager == nullptr)
        return false;
    // First probe 10 with 5 probes needs 15 elements, so an output of 14 refuses the set. The sum
    // below is made in 64 bits and cannot wrap.
    const uint32_t count = data.positions != nullptr ? data.positions->count : 0;
    // A set whose probes lie past the output would write outside it.
    ErrorAndReturnValueIf(
        uint64_t(first) + count > m_ProbeOutput.size(),
        FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", HexOf(hash).c_str()), false);
    float* const output =
        m_ProbeOutput.empty() ? nullptr : reinterpret_cast<float*>(m_ProbeOutput.data() + size_t(first));
    const float* const positions =
        data.positions != nullptr ? reinterpret_cast<const float*>(data.positions->positions) : nullptr;
    GIKit::CpuProbeSet* const probeSet =
        m_UpdateManager->AllocateProbeSet(data.probeSetCore, 0, positions, count, 9, output);
    ErrorAndReturnValueIf(
        probeSet == nullptr,
        FormatString("Error adding Enlighten probe set: Failed to allocate probe set %s.", HexOf(hash).c_str()), false);
    // Copied before the set is handed to the manager, so the calls below need not read it from the
    // set.
    const Hash128 guid = probeSet->guid;
    if (!m_UpdateManager->AddProbeSet(probeSet))
    {
        // The manager did not take the set, so it is released here; no map has an entry for it
        // yet.
        probeSet->Release();
        ErrorString(FormatString("Error adding Enlighten probe set: Failed to add probe set %s to update manager.",
                                 HexOf(hash).c_str()));
        return false;
    }
    m_UpdateManager->SetParameter(GIKit::ObjectKind::ProbeSet, guid, GIKit::ObjectParameter::EnvironmentGuid,
                                  m_EnvironmentGuid);
    m_ProbeSets[guid] = probeSet;
    m_GuidToAssetHash[guid] = hash;
    return true;
}

void EnlightenRuntimeManager::ResizeProbeOutput(const uint32_t count)
{
    FlushUpdateManager();
    // Probe sets in the kit write into the array from their first probe:
    // they leave it and come back with addresses in the resized one.
    if (m_CurrentProbeSets.size() > 0)
    {
        SortedHashSet none;
        const ProbeSetInformationList empty(MemoryLabel::TempAlloc);
        // Without unload, the data stays in the store, ready for the sets to be added again. The
        // flush after it completes the removal before the memory can move.
        UpdateProbeSets(none, false, empty);
        FlushUpdateManager();
    }
    if (count > m_ProbeOutput.capacity())
        m_ProbeOutput.reserve(count);
    m_ProbeOutput.resize_uninitialized(count);
    // The resize leaves the elements uninitialized, so they are cleared; probes the kit has not
    // written yet then read as zero.
    if (count > 0)
        std::memset(static_cast<void*>(m_ProbeOutput.data()), 0, sizeof(SphericalHarmonicsL2) * count);
}

// --- Inputs

Hash128 EnlightenRuntimeManager::GetEnvironmentHash() const
{
    // A zero hash stands for an environment that is not realtime. UpdateEnvironment takes it as a
    // request to clear.
    return GetGISettings().IsEnvironmentLightingRealtime() ? ComputeEnvironmentHash() : Hash128();
}

// Renders and sends the environment only when its hash has changed, which keeps the costly render
// out of most frames.
void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = GetEnvironmentHash();
    if (hash == m_EnvironmentHash || m_UpdateManager == nullptr)
        return;
    if (hash != Hash128())
    {
        // The buffer is reused while the resolution stays the same. Resolution 8 needs 8 * 8 * 96
        // = 6144 bytes; another resolution frees it and allocates anew. The size is remembered
        // only if the allocation worked.
        const int32_t size = m_EnvironmentResolution * m_EnvironmentResolution * 96;
        if (m_EnvironmentBufferSize != size || m_EnvironmentBuffer == nullptr)
        {
            DEROZ_FREE(MemoryLabel::GI, m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, size_t(size), 16));
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? size : 0;
        }
        const bool rendered =
            m_EnvironmentBuffer != nullptr &&
            RenderGIEnvironment(m_EnvironmentResolution, reinterpret_cast<float*>(m_EnvironmentBuffer));
        // If there is no buffer or the render fails, the environment is cleared, so the kit does
        // not go on lighting with the previous one.
        if (rendered)
            m_UpdateManager->SetEnvironment(m_EnvironmentGuid, m_EnvironmentResolution, m_EnvironmentBuffer);
        else
            m_UpdateManager->ClearEnvironment(m_EnvironmentGuid);
    }
    else
        m_UpdateManager->ClearEnvironment(m_EnvironmentGuid);
    m_UpdateManager->EnvironmentChanged();
    m_EnvironmentHash = hash;
}

// Lists the scene's GI lights by hash and compares them with those already sent. The hash is the
// key, so a light whose hash changed appears as one removal and one addition, and unchanged lights
// cost nothing further.
void EnlightenRuntimeManager::UpdateLights()
{
    dynamic_array<LightComponent*> lights(MemoryLabel::TempAlloc);
    CollectGILights(kLightGatherMask, false, lights);
    GILightList gathered;
    for (LightComponent* const light : lights)
        gathered.Add(GILightListEntry{ComputeLightHash(*light), light->GetInstanceID()});
    SortedHashDifference<GILightList, GILightList> difference(MemoryLabel::TempAlloc);
    if (CalculateSortedHashDifference(m_Lights, gathered, difference) != 0)
        ApplyLightChanges(difference);
}

void EnlightenRuntimeManager::ApplyLightChanges(const SortedHashDifference<GILightList, GILightList>& difference)
{
    for (const GILightListEntry& removed : difference.toRemove)
    {
        if (m_UpdateManager != nullptr)
            m_UpdateManager->RemoveLight(removed.key);
        // Each change is mirrored in m_Lights, so the list again equals the gathered one when both
        // loops are done.
        m_Lights.Erase(removed.key);
    }
    for (const GILightListEntry& added : difference.toAdd)
    {
        m_Lights.Add(added);
        // The list holds instance IDs, not pointers, so the light is looked up again and may be
        // gone by now.
        Object* const found = FindLight(added.instanceID);
        if (found != nullptr)
            SendLightToGI(added.key, *static_cast<LightComponent*>(found), m_UpdateManager);
    }
}

// Updating a system adds to the albedo queue, not to this one, so the loop does not disturb its
// own container. Every entry is dropped afterwards, whether its update worked or not.
void EnlightenRuntimeManager::ProcessMaterialQueue()
{
    for (const Hash128& hash : m_MaterialQueue)
        UpdateSystemMaterials(hash);
    m_MaterialQueue.clear();
}

// The system joins the albedo queue only if its material data was updated, so Update issues no
// albedo work for a system that has nothing to send.
bool EnlightenRuntimeManager::UpdateSystemMaterials(const Hash128& inputSystemHash)
{
    if (!UpdateSystemAlbedoAndEmission(inputSystemHash, true, false))
        return false;
    InsertSorted(m_AlbedoQueue, inputSystemHash);
    return true;
}

// Rebuilds the system's albedo and emissive buffers from its material data and passes them to the
// manager. Answers false when the system is no longer known or one of its buffers is missing; the
// caller logs it.
bool EnlightenRuntimeManager::IssueAlbedoUpdate(const Hash128& inputSystemHash)
{
    RadiosityData* const data = m_DataStore.FindSystemData(GetRadiositySystemHash(inputSystemHash));
    if (data == nullptr || m_UpdateManager == nullptr)
        return false;
    GIKit::AlbedoBuffer* const albedo = data->GetAlbedoBuffer();
    GIKit::EmissiveBuffer* const emissive = data->GetEmissiveBuffer();
    GIKit::DynamicMaterialWorkspace* const workspace = data->GetDynamicMaterialWorkspace();
    if (albedo == nullptr || emissive == nullptr || workspace == nullptr || data->materialData == nullptr)
        return false;
    // Both buffers are refilled before the record that points to them is sent, so the manager is
    // not told of a change before the new values are in place.
    GIKit::UpdateAlbedoBuffer(workspace, data->materialData, albedo);
    GIKit::UpdateEmissiveBuffer(workspace, data->materialData, emissive);
    GIKit::SystemAlbedoData record;
    record.albedoBuffer = albedo;
    record.emissiveBuffer = emissive;
    record.changed = true;
    m_UpdateManager->SetParameter(GIKit::ObjectKind::System, inputSystemHash, record);
    return true;
}

// Translates a guid, which is also the input system hash, into the hash the data store uses. A
// zero hash means that the system is not currently added. The map also holds probe set guids.
Hash128 EnlightenRuntimeManager::GetRadiositySystemHash(const Hash128& guid) const
{
    const auto found = m_GuidToAssetHash.find(guid);
    return found != m_GuidToAssetHash.end() ? found->second : Hash128();
}

// Builds the table on first use and keeps it until the destructor frees it. A failed allocation
// answers null and is tried again at the next call.
const float* EnlightenRuntimeManager::GetFalloffTable()
{
    if (m_FalloffTable == nullptr)
    {
        m_FalloffTable =
            static_cast<float*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, sizeof(float) * kFalloffTableSize, 16));
        if (m_FalloffTable == nullptr)
            return nullptr;
        m_FalloffTable[0] = 0.0f;
        m_FalloffTable[1] = 0.0f;
        // The attenuation takes a squared distance: entry 8 uses sample 6, which is 0.25, and
        // passes 0.0625. Entries 0, 1 and 15 are fixed, so the table begins at 0 and ends at 1
        // whatever the function gives between them.
        for (int i = 2; i <= 14; ++i)
        {
            const float distance = kFalloffSampleDistances[i - 2];
            m_FalloffTable[i] = LightAttenuation(distance * distance, 1.0f);
        }
        m_FalloffTable[15] = 1.0f;
    }
    return m_FalloffTable;
}

// Keeps the queue sorted and free of duplicates, so a system marked many times in a frame is
// processed once. The binary search relies on every insertion going through here with the same
// ordering.
void EnlightenRuntimeManager::InsertSorted(dynamic_array<Hash128>& queue, const Hash128& key)
{
    Hash128* const at = std::lower_bound(queue.begin(), queue.end(), key, GIKeyLess);
    if (at != queue.end() && *at == key)
        return;
    queue.insert(at, key);
}

// --- Module functions

EnlightenRuntimeManager* GetEnlightenRuntimeManager()
{
    return g_Manager;
}

bool IsEnlightenRuntimeManagerCreated()
{
    return g_Manager != nullptr;
}

// A plain function for the player loop hook; the null check covers calls while no manager exists.
void EnlightenRuntimeManagerFrameUpdate()
{
    if (g_Manager != nullptr)
        g_Manager->Update();
}

// A second call does nothing while a manager exists. The manager is published as the engine's GI
// interface and hooked into the player loop only after its constructor has finished.
void InitializeEnlightenRuntimeManager()
{
    if (g_Manager != nullptr)
        return;
    g_Manager =
        new (DEROZ_MALLOC_ALIGNED(MemoryLabel::GI, sizeof(EnlightenRuntimeManager), alignof(EnlightenRuntimeManager)))
            EnlightenRuntimeManager(GetProcessorCount());
    SetIEnlighten(g_Manager);
    GetPlayerLoopHooks().giUpdate = &EnlightenRuntimeManagerFrameUpdate;
}

// The frame hook and the interface are taken away before the manager is destroyed, so neither can
// lead to a half destroyed object. The hook is cleared only if it is still this one. The manager
// was built by placement new, so its destructor is called explicitly.
void CleanupEnlightenRuntimeManager()
{
    if (g_Manager == nullptr)
        return;
    if (GetPlayerLoopHooks().giUpdate == &EnlightenRuntimeManagerFrameUpdate)
        GetPlayerLoopHooks().giUpdate = nullptr;
    SetIEnlighten(nullptr);
    g_Manager->~EnlightenRuntimeManager();
    DEROZ_FREE(MemoryLabel::GI, g_Manager);
    g_Manager = nullptr;
}

int32_t CalculateGIWorkerThreadCount(const int32_t processorCount)
{
    LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    const float usage = settings != nullptr ? float(settings->GetRuntimeCPUUsage()) : kDefaultCPUUsage;
    return CalculateGIWorkerThreadCount(processorCount, usage);
}

// The data folder lies in a GI folder beside the scene and carries the scene's name without
// extension: Levels/Town.scene leads to Levels/GI/Town.
EngineString GetGIDataFolderOfScenePath(const std::string_view scenePath)
{
    const EngineString directory = DeleteLastPathNameComponent(scenePath);
    const EngineString name = DeletePathNameExtension(GetLastPathNameComponent(scenePath));
    return AppendPathName(AppendPathName(directory, "GI"), name);
}
