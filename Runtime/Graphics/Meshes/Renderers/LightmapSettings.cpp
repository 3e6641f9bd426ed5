/*
 * Keeps the baked lightmaps, light probes and realtime lighting records of the loaded scenes in
 * one manager, and keeps the renderers' lightmap indices in step as scenes come and go. Scene
 * callbacks drive it: an additive load appends the new data and shifts the new renderers' indices
 * up, an unload cuts a scene's slice out and shifts the indices behind it down, and a change of
 * active scene copies the lists over. Per-scene ranges record whose slice is whose, so they must
 * change together with the lists. The sorted renderer lookup and the texture IDs are derived data,
 * rebuilt after such changes.
 */
#include "Runtime/Graphics/Meshes/Renderers/LightmapSettings.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Modules/IEnlighten.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Lighting/ForwardLights.h"
#include "Runtime/Graphics/Lighting/LightProbes.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Meshes/Renderers/RendererLighting.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"

const char* const kObjectReferenceTypeName = "PPtr<Object>";
const char* const kLightProbesReferenceTypeName = "PPtr<LightProbes>";

namespace
{
constexpr int kSettingsVersion = 6;
constexpr int32_t kDefaultLightmapsMode = 1;
constexpr int32_t kDefaultRuntimeCPUUsage = 25;
// Scene loads that keep the scenes already present.
constexpr int kAdditiveLoadMode = 1;
constexpr int kAdditiveAsyncLoadMode = 5;

LightmapSettings* LightmapSettingsOf(RuntimeScene* scene)
{
    if (scene == nullptr)
        return nullptr;
    Object* const manager = scene->GetLevelManager(kLightmapSettings);
    return manager != nullptr && manager->IsDerivedFromClass(LightmapSettings::kClassID)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

// Moves indices at or above from by shift and leaves lower ones and the special values at the top
// alone. With from 6 and shift -2, index 7 becomes 5 while 5 stays 5. A shift of 0 changes
// nothing, whatever from is.
uint16_t ShiftedIndex(const uint16_t index, const uint32_t from, const int32_t shift)
{
    if (index < from || index >= LightmapSettings::kFirstSpecialLightmapIndex)
        return index;
    // Computed in 64 bits so that neither a negative result nor one past the 16-bit range is lost
    // before the check.
    const int64_t shifted = int64_t(index) + shift;
    // A shift never produces the "no lightmap" values or wraps around.
    if (shifted < 0 || shifted >= LightmapSettings::kFirstSpecialLightmapIndex)
        return index;
    return static_cast<uint16_t>(shifted);
}

void SceneLoadedFromQueue(const int32_t sceneHandle, PostLoadQueue& queue, const int loadMode)
{
    // Flattens the buckets into one list, as the merge needs both the settings object and the
    // renderers, whichever bucket they sit in. The list lasts only for this call.
    dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
    for (int bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
    {
        for (const PostLoadQueue::Record& record : queue.GetBucket(bucket))
        {
            if (record.object != nullptr)
                objects.push_back(record.object);
        }
    }
    LightmapSettings::OnSceneLoaded(sceneHandle, objects.data(), objects.size(), loadMode);
}

void SceneUnloading(const int32_t sceneHandle)
{
    LightmapSettings::OnSceneUnloaded(sceneHandle);
}

template <class Element>
void AppendArray(dynamic_array<Element>& to, const dynamic_array<Element>& from)
{
    for (const Element& element : from)
        to.push_back(element);
}
} // namespace

// --- Records

template <class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderer, "renderer");
    transfer.Transfer(dynamicLightmapSTInSystem, "dynamicLightmapSTInSystem");
    transfer.Transfer(systemId, "systemId");
    transfer.Transfer(instanceHash, "instanceHash");
}

// Both rendererIndex and atlasIndex are positions in the lists of the mapping that owns the
// record, so AppendScene and RemoveScene must adjust them.
template <class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(rendererIndex, "rendererIndex");
    transfer.Transfer(rendererSize, "rendererSize");
    transfer.Transfer(atlasIndex, "atlasIndex");
    transfer.Transfer(atlasOffsetX, "atlasOffsetX");
    transfer.Transfer(atlasOffsetY, "atlasOffsetY");
    transfer.Transfer(inputSystemHash, "inputSystemHash");
    transfer.Transfer(radiositySystemHash, "radiositySystemHash");
}

template <class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(atlasSize, "atlasSize");
    transfer.Transfer(atlasHash, "atlasHash");
    transfer.Transfer(firstSystemId, "firstSystemId");
}

template <class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(firstSystemId, "firstSystemId");
    transfer.Transfer(numChunksInX, "numChunksInX");
    transfer.Transfer(numChunksInY, "numChunksInY");
}

// Scene ranges and the renderer lookup are not stored. LightmapSettings::Transfer rebuilds the
// lookup after reading, and the ranges come from AssignToScene or AppendScene.
template <class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Renderers, "m_Renderers");
    transfer.Transfer(m_Systems, "m_Systems");
    transfer.Transfer(m_Probesets, "m_Probesets");
    transfer.Transfer(m_SystemAtlases, "m_SystemAtlases");
    transfer.Transfer(m_TerrainChunks, "m_TerrainChunks");
}

void EnlightenSceneMapping::AppendScene(const int32_t sceneHandle, const EnlightenSceneMapping& loaded)
{
    // The sizes before anything is appended are the amounts by which the loaded scene's indices
    // move. With 5 systems present, loaded system 2 becomes system 7, and a record naming it is
    // raised by the same 5.
    const uint32_t rendererBase = uint32_t(m_Renderers.size());
    const int32_t systemBase = int32_t(m_Systems.size());
    const int32_t atlasBase = int32_t(m_SystemAtlases.size());
    // The loops copy each record by value, so the adjustment does not touch the loaded scene's own
    // mapping.
    for (EnlightenRendererInformation renderer : loaded.m_Renderers)
    {
        renderer.systemId += systemBase;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : loaded.m_Systems)
    {
        system.rendererIndex += rendererBase;
        system.atlasIndex += atlasBase;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : loaded.m_SystemAtlases)
    {
        atlas.firstSystemId += systemBase;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation chunks : loaded.m_TerrainChunks)
    {
        chunks.firstSystemId += systemBase;
        m_TerrainChunks.push_back(chunks);
    }
    // The range counts systems, not renderers or atlases; RemoveScene derives those two from the
    // systems.
    m_SceneRanges.push_back(SceneLightmapRange{sceneHandle, uint32_t(systemBase), uint32_t(loaded.m_Systems.size())});
    RebuildLookup();
}

// After a load that is not additive the whole list belongs to one scene, so a single range from 0
// replaces the old ones. An empty list gets no range, and FindSceneRange then reports kNoRange.
void EnlightenSceneMapping::AssignToScene(const int32_t sceneHandle)
{
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        m_SceneRanges.push_back(SceneLightmapRange{sceneHandle, 0, uint32_t(m_Systems.size())});
}

// Lets FindRenderer use a binary search. It must run after any change to m_Renderers, because the
// entries hold positions in that list.
void EnlightenSceneMapping::RebuildLookup()
{
    m_RendererLookup.clear();
    m_RendererLookup.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererLookup.push_back(EnlightenRendererLookup{m_Renderers[i].renderer.instanceID, uint32_t(i)});
    // Stability matters: std::unique keeps the first of each equal run, and a stable sort makes
    // that the lowest index. Renderers with instance IDs 30, 10, 30 end up as the entries (10, 1)
    // and (30, 0).
    std::stable_sort(m_RendererLookup.begin(), m_RendererLookup.end(),
                     [](const EnlightenRendererLookup& a, const EnlightenRendererLookup& b)
                     { return a.rendererInstanceID < b.rendererInstanceID; });
    // One entry per renderer: the lowest index stays.
    const auto duplicates = std::unique(m_RendererLookup.begin(), m_RendererLookup.end(),
                                        [](const EnlightenRendererLookup& a, const EnlightenRendererLookup& b)
                                        { return a.rendererInstanceID == b.rendererInstanceID; });
    m_RendererLookup.erase(duplicates, m_RendererLookup.end());
}

int32_t EnlightenSceneMapping::FindRenderer(const int32_t rendererInstanceID) const
{
    // The search gives the first entry not below the ID, which may belong to a larger ID, hence
    // the equality test.
    const auto found = std::lower_bound(m_RendererLookup.begin(), m_RendererLookup.end(), rendererInstanceID,
                                        [](const EnlightenRendererLookup& entry, const int32_t id)
                                        { return entry.rendererInstanceID < id; });
    return found != m_RendererLookup.end() && found->rendererInstanceID == rendererInstanceID
               ? int32_t(found->rendererIndex)
               : -1;
}

uint32_t EnlightenSceneMapping::FindSceneRange(const int32_t sceneHandle) const
{
    for (size_t i = 0; i < m_SceneRanges.size(); ++i)
    {
        if (m_SceneRanges[i].sceneHandle == sceneHandle)
            return uint32_t(i);
    }
    return kNoRange;
}

// Cuts one scene's systems, with their renderers and atlases, out of the lists and closes the
// gaps. The result tells the caller how to shift the renderers' realtime lightmap indices, which
// count atlases. Say a scene has systems 2 to 4 with atlas indices 1, 1 and 2, and another scene
// follows: atlases 1 and 2 go, system 5 becomes 2, and the result is from 3, shift -2. This relies
// on a scene's records being contiguous, as AppendScene leaves them.
LightmapIndexShift EnlightenSceneMapping::RemoveScene(const uint32_t rangeIndex)
{
    if (rangeIndex >= m_SceneRanges.size())
        return LightmapIndexShift{LightmapIndexShift::kNoShiftFrom, 0};
    const SceneLightmapRange range = m_SceneRanges[rangeIndex];
    const bool wasLast = rangeIndex + 1 == m_SceneRanges.size();
    // Stored data may name systems past the list: only what exists goes.
    const size_t systemEnd = std::min<size_t>(size_t(range.firstIndex) + range.count, m_Systems.size());
    const size_t systemBegin = std::min<size_t>(range.firstIndex, systemEnd);
    const int32_t first = int32_t(systemBegin);
    const int32_t last = int32_t(systemEnd);
    const int32_t removedSystems = last - first;
    // The range goes even when it covers no existing systems, so the scene is not found again.
    m_SceneRanges.erase(m_SceneRanges.begin() + rangeIndex);
    // A range without systems names no renderers or atlases.
    if (removedSystems == 0)
        return LightmapIndexShift{LightmapIndexShift::kNoShiftFrom, 0};

    // The renderers of the removed systems: from the first system's first
    // renderer to the last system's last one.
    const size_t rendererCount = m_Renderers.size();
    const EnlightenSystemInformation& firstSystem = m_Systems[systemBegin];
    const EnlightenSystemInformation& lastSystem = m_Systems[systemEnd - 1];
    const uint32_t rendererBegin = uint32_t(std::min<size_t>(firstSystem.rendererIndex, rendererCount));
    // The sum is 64-bit because index plus size may pass 32 bits. The lower bound rendererBegin
    // keeps the unsigned subtraction below from wrapping.
    const uint32_t rendererEnd = uint32_t(std::clamp<uint64_t>(
        uint64_t(lastSystem.rendererIndex) + lastSystem.rendererSize, rendererBegin, rendererCount));
    const uint32_t removedRenderers = rendererEnd - rendererBegin;

    // The atlases the removed systems' atlas indices span.
    const int32_t atlasCount = int32_t(m_SystemAtlases.size());
    // The starting values are inverted on purpose: if no system names a usable atlas, the clamp
    // below brings both ends to atlasCount and nothing is erased.
    int32_t atlasLow = atlasCount;
    int32_t atlasHigh = 0;
    for (size_t i = systemBegin; i < systemEnd; ++i)
    {
        const int32_t atlas = m_Systems[i].atlasIndex;
        // Only values up to atlasCount are taken, since std::clamp below needs a lower bound that
        // does not exceed its upper one.
        if (atlas >= 0 && atlas <= atlasCount)
            atlasLow = std::min(atlasLow, atlas);
        atlasHigh = std::max(atlasHigh, atlas + 1);
    }
    atlasHigh = std::clamp(atlasHigh, atlasLow, atlasCount);
    const int32_t removedAtlases = atlasHigh - atlasLow;

    // The bounds above were read from m_Systems, so erasing starts only now; firstSystem and
    // lastSystem must not be used from here on.
    m_Renderers.erase(m_Renderers.begin() + rendererBegin, m_Renderers.begin() + rendererEnd);
    m_Systems.erase(m_Systems.begin() + systemBegin, m_Systems.begin() + systemEnd);
    m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasLow, m_SystemAtlases.begin() + atlasHigh);

    // Everything after the removed parts moves down.
    for (size_t i = rendererBegin; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= removedSystems;
    for (size_t i = systemBegin; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= removedRenderers;
        m_Systems[i].atlasIndex -= removedAtlases;
    }
    for (size_t i = size_t(atlasLow); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= removedSystems;
    // The index advances only when an entry stays, since erase moves the next entry into position
    // i. Entries in front of the removed systems keep their index.
    for (size_t i = 0; i < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& chunks = m_TerrainChunks[i];
        if (chunks.firstSystemId >= first && chunks.firstSystemId < last)
        {
            m_TerrainChunks.erase(m_TerrainChunks.begin() + i);
            continue;
        }
        if (chunks.firstSystemId >= last)
            chunks.firstSystemId -= removedSystems;
        ++i;
    }
    // After the erase above, rangeIndex is the first range behind the removed one.
    for (size_t i = rangeIndex; i < m_SceneRanges.size(); ++i)
        m_SceneRanges[i].firstIndex -= uint32_t(removedSystems);
    RebuildLookup();

    // With the last range gone, no later scene has indices to move.
    if (wasLast)
        return LightmapIndexShift{LightmapIndexShift::kNoShiftFrom, 0};
    return LightmapIndexShift{uint32_t(atlasHigh), atlasLow - atlasHigh};
}

// --- Settings

LightmapSettings::LightmapSettings(const MemoryLabel label)
    : LevelGameManager(label), m_LightmapsMode(kDefaultLightmapsMode), m_RuntimeCPUUsage(kDefaultRuntimeCPUUsage)
{
}

LightmapSettings::~LightmapSettings() = default;

void LightmapSettings::Reset()
{
    LevelGameManager::Reset();
    m_LightmapsMode = kDefaultLightmapsMode;
    m_RuntimeCPUUsage = kDefaultRuntimeCPUUsage;
    m_GISettings.Reset();
}

// The texture IDs are not transferred, so they are derived here from the loaded lightmap
// references.
void LightmapSettings::PostLoadSetup(const int mode)
{
    LevelGameManager::PostLoadSetup(mode);
    RebuildLightmapTextureIDs();
}

// The order of these calls and the Align after the mode define the stored layout, so a field
// cannot be moved or added without regard to saved data.
template <class TransferFunction>
void LightmapSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_EnlightenSceneMapping, "m_EnlightenSceneMapping");
    transfer.Transfer(m_LightProbes, "m_LightProbes");
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
    transfer.Align();
    transfer.Transfer(m_GISettings, "m_GISettings");
    transfer.Transfer(m_RuntimeCPUUsage, "m_RuntimeCPUUsage");
    // Reading replaces m_Renderers, which leaves the positions held by an old lookup meaningless.
    if (transfer.IsReading())
        m_EnlightenSceneMapping.RebuildLookup();
    // Comes after the fields are read so that it overrides them. Stored version 3 or 2 resets only
    // the mode; version 1 resets the mode and turns baked lightmaps on as well.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Older settings had no mode (version 3) and no baked switch (version 1).
        if (transfer.IsStoredVersionAtMost(3))
            m_LightmapsMode = kDefaultLightmapsMode;
        if (transfer.IsStoredVersionAtMost(1))
            m_GISettings.m_EnableBakedLightmaps = true;
    }
}

IMPLEMENT_OBJECT_TRANSFERS(LightmapSettings, "LightmapSettings", kSettingsVersion)

void LightmapSettings::RegisterClassInfo()
{
    if (Object::FindClassInfo(LevelGameManager::kClassID) == nullptr)
        LevelGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, LevelGameManager::kClassID, "LightmapSettings", sizeof(LightmapSettings),
                          &ProduceObject<LightmapSettings>, false);
}

// Pairs with UnregisterSceneCallbacks; a callback added here has to be removed there with the same
// function pointer.
void LightmapSettings::RegisterSceneCallbacks()
{
    InstallRendererLightProbeHooks();
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    registry.afterSceneAwake.Register(&SceneLoadedFromQueue);
    registry.beforeSceneUnload.Register(&SceneUnloading);
    registry.activeSceneChanged.Register(&LightmapSettings::OnActiveSceneChanged);
}

void LightmapSettings::UnregisterSceneCallbacks()
{
    SetForwardLightProbeHooks(ForwardLightProbeHooks{});
    EngineCallbackRegistry& registry = EngineCallbackRegistry::Get();
    registry.afterSceneAwake.Unregister(&SceneLoadedFromQueue);
    registry.beforeSceneUnload.Unregister(&SceneUnloading);
    registry.activeSceneChanged.Unregister(&LightmapSettings::OnActiveSceneChanged);
}

// Replaces the whole list; the texture IDs are rebuilt at once because they run parallel to
// m_Lightmaps.
void LightmapSettings::SetLightmaps(const LightmapData* const lightmaps, const size_t count)
{
    m_Lightmaps.assign(lightmaps, lightmaps + count);
    RebuildLightmapTextureIDs();
}

void LightmapSettings::AppendLightmaps(const int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps)
{
    // A scene without lightmaps gets no range, so RemoveSceneLightmaps later reports no shift for
    // it.
    if (lightmaps.empty())
        return;
    // A total of exactly kMaxLightmaps is still accepted; one more refuses the whole append and
    // leaves the list and the ranges as they were.
    if (m_Lightmaps.size() + lightmaps.size() >= kMaxLightmaps + 1)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Can't append %i lightmaps, since that would exceed the %i lightmaps limit. ",
                      static_cast<int>(lightmaps.size()), static_cast<int>(kMaxLightmaps));
        ErrorString(message);
        return;
    }
    const uint32_t first = static_cast<uint32_t>(m_Lightmaps.size());
    AppendArray(m_Lightmaps, lightmaps);
    m_SceneLightmapRanges.push_back(SceneLightmapRange{sceneHandle, first, static_cast<uint32_t>(lightmaps.size())});
    RebuildLightmapTextureIDs();
}

// Erases the scene's slice and returns how the indices behind it must move. With scenes of 4, 2
// and 3 lightmaps, removing the second erases entries 4 and 5, moves the third range from 6 to 4
// and returns from 6, shift -2, so index 7 becomes 5.
LightmapSettings::IndexShift LightmapSettings::RemoveSceneLightmaps(const int32_t sceneHandle)
{
    const auto found = std::find_if(m_SceneLightmapRanges.begin(), m_SceneLightmapRanges.end(),
                                    [&](const SceneLightmapRange& range) { return range.sceneHandle == sceneHandle; });
    if (found == m_SceneLightmapRanges.end())
        return IndexShift{kNoShiftFrom, 0};

    // A copy, because erasing from the range list below invalidates found while the values are
    // still needed for the result. For the same reason wasLast is taken before that erase.
    const SceneLightmapRange removed = *found;
    const size_t end = std::min<size_t>(size_t(removed.firstIndex) + removed.count, m_Lightmaps.size());
    const size_t begin = std::min<size_t>(removed.firstIndex, end);
    m_Lightmaps.erase(m_Lightmaps.begin() + begin, m_Lightmaps.begin() + end);
    const bool wasLast = found + 1 == m_SceneLightmapRanges.end();
    for (auto later = found + 1; later != m_SceneLightmapRanges.end(); ++later)
        later->firstIndex -= removed.count;
    m_SceneLightmapRanges.erase(found);
    RebuildLightmapTextureIDs();

    if (wasLast)
        return IndexShift{kNoShiftFrom, 0};
    return IndexShift{removed.firstIndex + removed.count, -static_cast<int32_t>(removed.count)};
}

void LightmapSettings::SetRealtimeLightmapTextures(const RealtimeLightmapTextures* const textures, const size_t count)
{
    // Clearing first means a count of 0 empties the list without using the pointer.
    m_RealtimeLightmapTextures.clear();
    if (count != 0)
        m_RealtimeLightmapTextures.assign(textures, textures + count);
}

// Keeps one ID pair per lightmap at the same position, so it has to follow any change to
// m_Lightmaps. A reference that does not resolve gets the black texture instead of being left out,
// which would make the positions slip.
void LightmapSettings::RebuildLightmapTextureIDs()
{
    const auto idOf = [](const PPtr<Texture2D>& texture)
    {
        const Texture2D* const resolved = texture;
        return resolved != nullptr ? resolved->GetTextureID() : GetBlackTextureID();
    };
    m_LightmapTextureIDs.clear();
    for (const LightmapData& lightmap : m_Lightmaps)
        m_LightmapTextureIDs.push_back(
            LightmapTextureIDPair{idOf(lightmap.m_Lightmap), idOf(lightmap.m_IndirectLightmap)});
}

// --- Scene hooks

void LightmapSettings::MergeLoadedScene(const int32_t sceneHandle, Object* const* const loadedObjects,
                                        const size_t count)
{
    LightmapSettings* loaded = nullptr;
    for (size_t i = 0; i < count && loaded == nullptr; ++i)
    {
        if (loadedObjects[i] != nullptr && loadedObjects[i]->IsDerivedFromClass(kClassID))
            loaded = static_cast<LightmapSettings*>(loadedObjects[i]);
    }
    LightmapSettings* const current = GetLightmapSettingsIfLoaded();
    // If the loaded object is itself the current manager, merging would append its lists to
    // themselves.
    if (loaded == nullptr || current == nullptr || loaded == current)
        return;
    if (!loaded->m_Lightmaps.empty() || !loaded->m_EnlightenSceneMapping.m_Systems.empty())
        current->MergeLoadedLightmaps(sceneHandle, *loaded, loadedObjects, count);

    // The loaded scene's probes replace the current ones when it has any.
    if (loaded->HasLightProbes())
        current->m_LightProbes = loaded->m_LightProbes;
}

void LightmapSettings::MergeLoadedLightmaps(const int32_t sceneHandle, const LightmapSettings& loaded,
                                            Object* const* const loadedObjects, const size_t count)
{
    // A mismatch only warns: the current mode stays and the merge goes on.
    if (loaded.m_LightmapsMode != m_LightmapsMode)
    {
        char message[200];
        std::snprintf(message, sizeof(message),
                      "The loaded level has a different lightmaps mode than the current one. Current: %d. Loaded: "
                      "%d. Will use: %d.",
                      m_LightmapsMode, loaded.m_LightmapsMode, m_LightmapsMode);
        WarningString(message);
    }

    // A refused append shifts nothing: the loaded renderers then keep indices
    // that readers treat as out of range.
    const size_t lightmapCount = m_Lightmaps.size();
    // The same limit as in AppendLightmaps, tested ahead because the renderers are shifted before
    // the append. The two tests must agree, or renderers would be shifted for an append that is
    // then refused.
    const bool fits = lightmapCount + loaded.m_Lightmaps.size() < kMaxLightmaps + 1;
    const uint32_t atlasCount = static_cast<uint32_t>(m_EnlightenSceneMapping.m_SystemAtlases.size());
    if (fits && (lightmapCount != 0 || atlasCount != 0))
    {
        for (size_t i = 0; i < count; ++i)
        {
            Object* const object = loadedObjects[i];
            if (object == nullptr || !object->IsDerivedFromClass(Renderer::kClassID))
                continue;
            Renderer& renderer = *static_cast<Renderer*>(object);
            // Loaded indices count from 0 within their own scene, so they move up by the number of
            // entries already here. With 4 lightmaps and 2 atlases present, a baked index 1
            // becomes 5 and a realtime index 0 becomes 2; the special values stay.
            renderer.SetLightmapIndex(
                ShiftedIndex(renderer.GetLightmapIndex(), 0, static_cast<int32_t>(lightmapCount)));
            renderer.SetLightmapIndexDynamic(
                ShiftedIndex(renderer.GetLightmapIndexDynamic(), 0, static_cast<int32_t>(atlasCount)));
        }
    }
    AppendLightmaps(sceneHandle, loaded.m_Lightmaps);
    if (!loaded.m_EnlightenSceneMapping.m_Systems.empty())
        m_EnlightenSceneMapping.AppendScene(sceneHandle, loaded.m_EnlightenSceneMapping);
}

// An additive load merges; any other load treats the current lists as belonging wholly to the new
// scene and restarts the ranges from 0. IEnlighten is told last, when lists and ranges are up to
// date.
void LightmapSettings::OnSceneLoaded(const int32_t sceneHandle, Object* const* const loadedObjects, const size_t count,
                                     const int loadMode)
{
    if (loadMode == kAdditiveLoadMode || loadMode == kAdditiveAsyncLoadMode)
    {
        MergeLoadedScene(sceneHandle, loadedObjects, count);
    }
    else if (LightmapSettings* const current = GetLightmapSettingsIfLoaded())
    {
        current->m_SceneLightmapRanges.clear();
        if (!current->m_Lightmaps.empty())
            current->m_SceneLightmapRanges.push_back(
                SceneLightmapRange{sceneHandle, 0, static_cast<uint32_t>(current->m_Lightmaps.size())});
        current->m_EnlightenSceneMapping.AssignToScene(sceneHandle);
    }
    if (IEnlighten* const enlighten = GetIEnlighten())
        enlighten->SceneLoaded(sceneHandle);
}

// Both kinds of index are shifted in one pass over the renderers, so the two removals come first
// and their shifts are collected. A scene with no range in either list leaves both shifts at 0 and
// ends before the pass.
void LightmapSettings::OnSceneUnloaded(const int32_t sceneHandle)
{
    LightmapSettings* const current = GetLightmapSettingsIfLoaded();
    if (current == nullptr)
        return;
    IndexShift realtime{kNoShiftFrom, 0};
    EnlightenSceneMapping& mapping = current->m_EnlightenSceneMapping;
    const uint32_t range = mapping.FindSceneRange(sceneHandle);
    if (range != EnlightenSceneMapping::kNoRange)
    {
        realtime = mapping.RemoveScene(range);
        if (IEnlighten* const enlighten = GetIEnlighten())
            enlighten->UpdateSceneData("");
    }
    const IndexShift baked = current->RemoveSceneLightmaps(sceneHandle);
    if (baked.shift == 0 && realtime.shift == 0)
        return;

    dynamic_array<Object*> renderers(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(Renderer::kClassID, renderers, false);
    for (Object* const object : renderers)
    {
        if (object->IsPersistent())
            continue;
        Renderer& renderer = *static_cast<Renderer*>(object);
        // Renderers of the unloading scene may still be in this list; their indices lie below from
        // and stay as they are. One of the two shifts may be 0, which leaves that kind of index
        // unchanged.
        renderer.SetLightmapIndex(ShiftedIndex(renderer.GetLightmapIndex(), baked.from, baked.shift));
        renderer.SetLightmapIndexDynamic(
            ShiftedIndex(renderer.GetLightmapIndexDynamic(), realtime.from, realtime.shift));
    }
}

// The merged data sits in the current manager, so the manager of the newly active scene takes
// copies of it, and the previous one keeps its own. If either scene has no settings object,
// nothing is copied.
void LightmapSettings::OnActiveSceneChanged(RuntimeScene* const previous, RuntimeScene* const active)
{
    LightmapSettings* const from = LightmapSettingsOf(previous);
    LightmapSettings* const to = LightmapSettingsOf(active);
    if (from == nullptr || to == nullptr)
        return;
    to->m_LightProbes = from->m_LightProbes;
    if (from != to)
    {
        to->m_Lightmaps = from->m_Lightmaps;
        // The ranges have to travel with the lists, or a later unload could not find its slice.
        to->m_SceneLightmapRanges = from->m_SceneLightmapRanges;
        to->m_EnlightenSceneMapping = from->m_EnlightenSceneMapping;
        to->m_RealtimeLightmapTextures = from->m_RealtimeLightmapTextures;
    }
    to->RebuildLightmapTextureIDs();
}

LightmapSettings* GetLightmapSettingsIfLoaded()
{
    Object* const manager = GetManagerPointerFromContext(kLightmapSettings);
    return manager != nullptr && manager->IsDerivedFromClass(LightmapSettings::kClassID)
               ? static_cast<LightmapSettings*>(manager)
               : nullptr;
}

LightProbes* GetSceneLightProbes()
{
    const LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

const GISettings& GetGISettings()
{
    // A function-local static, so the returned reference stays valid when no settings are loaded.
    // The other reference points into the settings object and lasts only as long as that does.
    static const GISettings kDefaults;
    const LightmapSettings* const settings = GetLightmapSettingsIfLoaded();
    return settings != nullptr ? settings->GetGISettings() : kDefaults;
}

LightProbes* LightmapSettings::GetLightProbes() const
{
    // Resolves the instance ID on each call instead of keeping a pointer, so callers must expect
    // null.
    PPtr<LightProbes> probes;
    probes.SetInstanceID(m_LightProbes.instanceID);
    return probes;
}

// A set with zero probes counts as none; MergeLoadedScene relies on this to keep the current
// probes when a loaded scene brings an empty set.
bool LightmapSettings::HasLightProbes() const
{
    const LightProbes* const probes = GetLightProbes();
    return probes != nullptr && probes->GetProbeCount() != 0;
}

bool LightmapSettings::HasLightProbeTetrahedra() const
{
    const LightProbes* const probes = GetLightProbes();
    return probes != nullptr && probes->GetTetrahedronCount() != 0;
}

// Without probes the hint is reset to -1 and the result is zero, so a hint that belonged to other
// probes is not carried on. The weights and the outer parameter are demanded by InterpolateAt but
// dropped here.
void LightmapSettings::InterpolateLightProbes(const Vector3f& position, int32_t& tetrahedronHint,
                                              SphericalHarmonicsL2& coefficients) const
{
    const LightProbes* const probes = GetLightProbes();
    if (probes == nullptr)
    {
        tetrahedronHint = -1;
        coefficients.SetZero();
        return;
    }
    Vector4f weights;
    float outerParameter = 0.0f;
    probes->InterpolateAt(position, tetrahedronHint, weights, outerParameter, coefficients,
                          m_GISettings.m_IndirectOutputScale);
}

// Applies the same indirect scale as InterpolateLightProbes, so that single probes and
// interpolated values stay comparable.
void LightmapSettings::GetLightProbeCoefficients(const uint32_t probeIndex, SphericalHarmonicsL2& coefficients) const
{
    const LightProbes* const probes = GetLightProbes();
    if (probes == nullptr)
    {
        coefficients.SetZero();
        return;
    }
    probes->GetProbeCoefficients(probeIndex, coefficients, m_GISettings.m_IndirectOutputScale);
}

// The first lightmap speaks for the whole list, so the lightmaps are expected to share its format
// and colour space. An empty list and an unresolved first texture give the same fallback.
Vector4f LightmapSettings::GetLightmapDecodeParams() const
{
    const Texture2D* const texture = m_Lightmaps.empty() ? nullptr : static_cast<Texture2D*>(m_Lightmaps[0].m_Lightmap);
    if (texture == nullptr)
        return LightmapDecodeParams(0, false);
    const bool linear = GetActiveColorSpace() == 1 && texture->GetColorSpace() != 0;
    return LightmapDecodeParams(texture->GetLightmapFormat(), linear);
}

// Depends only on the active colour space, so unlike the baked variant it needs neither a loaded
// settings object nor a texture.
Vector4f GetDynamicLightmapDecodeParams()
{
    const float exponent = GetActiveColorSpace() == 0 ? 0.45454547f : 1.0f;
    return Vector4f(5.0f, exponent, 0.0f, 0.0f);
}

// Accepts null and falls back in the same way as RebuildLightmapTextureIDs.
TextureID GetTextureIDOrBlack(const Texture* const texture)
{
    return texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
}
