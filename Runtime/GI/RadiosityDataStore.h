#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "Platform/GIKit/GIKit.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/GI/GIRecordReaders.h"
#include "Runtime/GI/SortedHashContainers.h"

// The probe positions of a "pos" file: a count, then that many (x, y, z, w).
struct ProbeSetPositions
{
    struct Position
    {
        float x, y, z, w;
    };
    Position* positions = nullptr;
    uint32_t count = 0;

    static ProbeSetPositions* Create();
    static void Destroy(ProbeSetPositions* positions);
};

// Everything loaded for one GI system; the material buffers (the last five
// members) are made together on first request.
class RadiosityData
{
public:
    RadiosityData() = default;
    ~RadiosityData();
    RadiosityData(const RadiosityData&) = delete;
    RadiosityData& operator=(const RadiosityData&) = delete;

    GIKit::InputWorkspace* inputWorkspace = nullptr;
    GIKit::PrecomputedVisibilityData* visibilityData = nullptr;
    GIKit::RadSystemCore* systemCore = nullptr;
    GIKit::ClusterAlbedoWorkspaceMaterialData* materialData = nullptr;
    GIKit::RGBXTexture* rgbxTexture = nullptr;
    GIImage* texelMap = nullptr;

    // Each getter makes the material buffers when its member is still empty
    // and answers the member as it then is (null when they cannot be made).
    uint8_t* GetAlbedoTextureData();
    uint8_t* GetEmissiveTextureData();
    GIKit::AlbedoBuffer* GetAlbedoBuffer();
    GIKit::EmissiveBuffer* GetEmissiveBuffer();
    GIKit::DynamicMaterialWorkspace* GetDynamicMaterialWorkspace();
    uint8_t* PeekAlbedoTextureData() const { return m_AlbedoTextureData; }
    uint8_t* PeekEmissiveTextureData() const { return m_EmissiveTextureData; }
    // The size of the albedo and emissive textures: half the core's output
    // size; false without a system core.
    bool GetAlbedoTextureSize(int32_t& width, int32_t& height) const;

    // Releases every member and empties it.
    void Release();

private:
    bool CreateMaterialBuffers();
    void ReleaseMaterialBuffers();

    uint8_t* m_AlbedoTextureData = nullptr;
    uint8_t* m_EmissiveTextureData = nullptr;
    GIKit::DynamicMaterialWorkspace* m_DynamicMaterialWorkspace = nullptr;
    GIKit::AlbedoBuffer* m_AlbedoBuffer = nullptr;
    GIKit::EmissiveBuffer* m_EmissiveBuffer = nullptr;
};

// Everything loaded for one probe set.
struct ProbeSetData
{
    ProbeSetData() = default;
    ~ProbeSetData();
    ProbeSetData(const ProbeSetData&) = delete;
    ProbeSetData& operator=(const ProbeSetData&) = delete;
    void Release();

    GIKit::RadProbeSetCore* probeSetCore = nullptr;
    ProbeSetPositions* positions = nullptr;
};

// Loads a scene's GI files by key from its GI data folder and keeps what was
// loaded; keys loaded since the last commit are pending. Main thread only.
class RadiosityDataStore
{
public:
    RadiosityDataStore();
    // Releases the entries still present.
    ~RadiosityDataStore();
    RadiosityDataStore(const RadiosityDataStore&) = delete;
    RadiosityDataStore& operator=(const RadiosityDataStore&) = delete;

    bool LoadInputWorkspace(std::string_view folder, const Hash128& key);
    bool LoadVisibilityData(std::string_view folder, const Hash128& key);
    bool LoadClusterAlbedoWorkspace(std::string_view folder, const Hash128& key);
    // The core, then its "rgb" and "ecm" files; a failure of either of those
    // removes the whole system. Success makes the key pending.
    bool LoadSystemCore(std::string_view folder, const Hash128& key);
    bool LoadProbeSet(std::string_view folder, const Hash128& key);

    void RemoveSystem(const Hash128& key);
    void RemoveProbeSet(const Hash128& key);
    void CommitPending();
    void RemoveUnwantedSystems(SortedHashSet& wanted);
    void RemoveUnwantedProbeSets(SortedHashSet& wanted);
    // Clearing the GI state keeps the store as it is.
    void Clear() {}

    RadiosityData* FindSystemData(const Hash128& key);
    ProbeSetData* FindProbeSetData(const Hash128& key);

    SortedHashSet& GetCommittedSystems() { return m_CommittedSystems; }
    SortedHashSet& GetPendingSystems() { return m_PendingSystems; }
    SortedHashSet& GetCommittedProbeSets() { return m_CommittedProbeSets; }
    SortedHashSet& GetPendingProbeSets() { return m_PendingProbeSets; }
    size_t GetSystemEntryCount() const { return m_Systems.size(); }
    size_t GetProbeSetEntryCount() const { return m_ProbeSets.size(); }

private:
    struct KeyOrder
    {
        bool operator()(const Hash128& a, const Hash128& b) const { return GIKeyLess(a, b); }
    };

    RadiosityData& GetOrCreateSystem(const Hash128& key);
    ProbeSetData& GetOrCreateProbeSet(const Hash128& key);

    SortedHashSet m_CommittedSystems;
    SortedHashSet m_PendingSystems;
    std::map<Hash128, RadiosityData*, KeyOrder> m_Systems;
    SortedHashSet m_CommittedProbeSets;
    SortedHashSet m_PendingProbeSets;
    std::map<Hash128, ProbeSetData*, KeyOrder> m_ProbeSets;
};

// The probe positions of a "pos" stream; null when the count or the positions
// are not all there.
ProbeSetPositions* ReadProbeSetPositions(GIKit::IStream& stream);
