#pragma once

#include <cstdint>
#include <map>

#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Modules/IEnlighten.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/DerozGPUTextures.h"
#include "Runtime/GI/RadiosityDataStore.h"
#include "Runtime/GI/SortedHashContainers.h"

class HLRTManager;
struct ColorRGBA32;
class LightProbes;
class Texture2D;
struct ProbeSetIndex;

// The engine's owner of real-time GI: keeps the kit's systems, probe sets,
// lights, environment and materials in step with the loaded scenes, drives
// the update manager once a frame and publishes its atlas textures to the
// lightmap settings and its probe coefficients to the light probes.
// Main thread only; the kit's threads work on the commands it queues.
class EnlightenRuntimeManager final : public IEnlighten, public IAtlasOutputSource
{
public:
    // Probe-set hash to the index of the set's first probe.
    struct ProbeSetInformation
    {
        Hash128 hash;
        int32_t firstProbe;
    };
    using ProbeSetInformationList = dynamic_array<ProbeSetInformation>;

    explicit EnlightenRuntimeManager(int32_t processorCount);
    ~EnlightenRuntimeManager();
    EnlightenRuntimeManager(const EnlightenRuntimeManager&) = delete;
    EnlightenRuntimeManager& operator=(const EnlightenRuntimeManager&) = delete;

    // IEnlighten.
    bool UpdateEmissionColor(Renderer& renderer, const ColorRGBAf& color) override;
    bool MarkRendererMaterialsDirty(int32_t rendererInstanceID) override;
    void SceneLoaded(int32_t sceneHandle) override;
    void UpdateSceneData(const char* dataFolder) override;
    void MarkAllMaterialsDirty() override;

    // Once a frame, after the renderers' update.
    void Update();
    void RecreateUpdateManager();
    void ResyncFromStore(const ProbeSetInformationList& probeSets);
    void UpdateWorkerProperties(bool force);
    void RemoveAll(bool unload);
    void Shutdown();

    // Systems and atlases.
    bool LoadSystemData(const char* folder, SortedHashSet& wanted);
    void UpdateSystems(SortedHashSet& wanted, bool unload);
    void AddRemoveSystems(const SortedHashDifference<SortedHashMap, SortedHashSet>& difference);
    int32_t GetAtlasRowPitch(const Hash128& inputSystemHash);
    void* GetAtlasOutputPixels(const Hash128& inputSystemHash, AtlasTextureSet*& set, int32_t output);
    GIKit::IOutputTexture* CreateAtlasOutput(const Hash128& inputSystemHash, int32_t output, int32_t format,
                                             int32_t width, int32_t height, AtlasTextureSet*& set) override;
    Texture2D* GetSystemTexture(const Hash128& radiositySystemHash, int slot);
    void UpdateAtlasTextureTable();
    void UploadAtlasTextures();
    void ReleaseUnusedAtlasTextures();
    void ReleaseAllAtlasTextures();

    // Probe sets.
    bool LoadProbeSetData(const char* folder, SortedHashSet& wanted);
    void UpdateProbeSets(SortedHashSet& wanted, bool unload, const ProbeSetInformationList& probeSets);
    void AddRemoveProbeSets(const SortedHashDifference<SortedHashMap, SortedHashSet>& difference,
                            const ProbeSetInformationList& probeSets);
    bool AddProbeSet(const Hash128& hash, const ProbeSetData& data, const ProbeSetInformationList& probeSets);
    void ResizeProbeOutput(uint32_t count);

    // Inputs.
    Hash128 GetEnvironmentHash() const;
    void UpdateEnvironment();
    void UpdateLights();
    void ApplyLightChanges(const SortedHashDifference<GILightList, GILightList>& difference);
    void ProcessMaterialQueue();
    bool UpdateSystemMaterials(const Hash128& inputSystemHash);
    bool IssueAlbedoUpdate(const Hash128& inputSystemHash);

    // Debug textures of one system (types 1 albedo, 2 emission, 3 irradiance,
    // 4 the kit's output 1, 7 lit input points); the key changes when new
    // data of the type arrived.
    Hash128 GetGIDebugTextureKey(const Hash128& inputSystemHash, int32_t type) const;
    // A new texture the caller destroys; null for a missing piece or type.
    Texture2D* GetGIDebugTexture(const Hash128& inputSystemHash, int32_t type);
    bool GetGIDebugTextureSize(const Hash128& inputSystemHash, int32_t type, int32_t& width, int32_t& height);
    bool FillGIDebugTexels(const Hash128& inputSystemHash, int32_t type, ColorRGBA32* texels, int64_t count);
    int32_t GetInputLightingPointCount(const Hash128& inputSystemHash);
    // The lit colour of each input point of the system (alpha 1).
    bool ReadInputLighting(const Hash128& inputSystemHash, dynamic_array<ColorRGBAf>& points);

    // The radiosity-system or probe-set hash of a kit GUID; zero when absent.
    Hash128 GetRadiositySystemHash(const Hash128& guid) const;
    // The kit's light falloff table (16 floats), made on first request.
    const float* GetFalloffTable();

    RadiosityDataStore& GetDataStore() { return m_DataStore; }
    HLRTManager* GetUpdateManager() const { return m_UpdateManager; }
    int32_t GetWorkerThreadCount() const { return m_WorkerThreadCount; }
    const GIKit::UpdateManagerWorkerProperties& GetWorkerProperties() const { return m_WorkerProperties; }
    const dynamic_array<SphericalHarmonicsL2>& GetProbeOutput() const { return m_ProbeOutput; }
    const Hash128& GetStoredEnvironmentHash() const { return m_EnvironmentHash; }
    const Hash128& GetEnvironmentGuid() const { return m_EnvironmentGuid; }
    SortedHashMap& GetCurrentSystems() { return m_CurrentSystems; }
    SortedHashMap& GetCurrentProbeSets() { return m_CurrentProbeSets; }
    GILightList& GetLights() { return m_Lights; }
    const dynamic_array<Hash128>& GetMaterialQueue() const { return m_MaterialQueue; }
    const dynamic_array<Hash128>& GetAlbedoQueue() const { return m_AlbedoQueue; }
    int32_t GetAlbedoBatchCounter() const { return m_AlbedoBatchCounter; }
    int32_t GetTextureUploadCounter() const { return m_TextureUploadCounter; }
    size_t GetAtlasSetCount() const { return m_AtlasTextures.size(); }
    AtlasTextureSet* FindAtlasSet(const Hash128& atlasHash) const;
    GIKit::CpuSystem* FindSystem(const Hash128& guid) const;
    GIKit::CpuProbeSet* FindProbeSet(const Hash128& guid) const;
    // The processor count the thread rule reads (tests stand in other machines).
    void SetProcessorCount(const int32_t count) { m_ProcessorCount = count; }

private:
    struct KeyOrder
    {
        bool operator()(const Hash128& a, const Hash128& b) const { return GIKeyLess(a, b); }
    };

    static void InsertSorted(dynamic_array<Hash128>& queue, const Hash128& key);
    void ReleaseAtlasSet(AtlasTextureSet& set);
    void FlushUpdateManager();

    dynamic_array<Hash128> m_MaterialQueue{MemoryLabel::GI};
    dynamic_array<Hash128> m_AlbedoQueue{MemoryLabel::GI};
    int32_t m_AlbedoBatchCounter = 0;
    int32_t m_TextureUploadCounter = 0;
    RadiosityDataStore m_DataStore;
    int32_t m_WorkerThreadCount = 1;
    HLRTManager* m_UpdateManager = nullptr;
    GIKit::UpdateManagerWorkerProperties m_WorkerProperties;
    DerozGPUTextureAllocator m_TextureAllocator;
    std::map<Hash128, Hash128, KeyOrder> m_GuidToAssetHash;
    std::map<Hash128, GIKit::CpuSystem*, KeyOrder> m_Systems;
    std::map<Hash128, AtlasTextureSet*, KeyOrder> m_AtlasTextures;
    GILightList m_Lights;
    std::map<Hash128, GIKit::CpuProbeSet*, KeyOrder> m_ProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_ProbeOutput{MemoryLabel::GI};
    SortedHashMap m_CurrentSystems;
    SortedHashMap m_CurrentProbeSets;
    Hash128 m_EnvironmentHash;
    int32_t m_EnvironmentResolution = 8;
    uint8_t* m_EnvironmentBuffer = nullptr;
    int32_t m_EnvironmentBufferSize = 0;
    Hash128 m_EnvironmentGuid{0, 8};
    int32_t m_ProcessorCount;
    float* m_FalloffTable = nullptr;
};

// The process-wide instance: null before initialisation and after clean-up.
EnlightenRuntimeManager* GetEnlightenRuntimeManager();
bool IsEnlightenRuntimeManagerCreated();
// Creates the manager, registers it as the GI module interface and installs
// the frame hook; the clean-up undoes all of it.
void InitializeEnlightenRuntimeManager();
void CleanupEnlightenRuntimeManager();
void EnlightenRuntimeManagerFrameUpdate();
// The pool threads for the processors at the lightmap settings' CPU usage
// (25 % without lightmap settings).
int32_t CalculateGIWorkerThreadCount(int32_t processorCount);

// The GI data folder of a scene path: "Levels/Forest.scene" gives
// "Levels/GI/Forest".
EngineString GetGIDataFolderOfScenePath(std::string_view scenePath);
