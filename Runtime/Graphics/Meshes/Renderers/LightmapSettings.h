#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/SphericalHarmonicsL2.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Lighting/GISettings.h"
#include "Runtime/Graphics/Lighting/TriangleBarycentric.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class LightProbes;
class Renderer;
class RuntimeScene;
class Texture;
class Texture2D;

// A persistent pointer held by instance ID, stored under the type name of the
// class it names ("PPtr<Object>", "PPtr<LightProbes>").
template <const char* const* kTypeName>
struct LightmapObjectReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return *kTypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

template <const char* const* kTypeName>
struct SerializeTraits<LightmapObjectReference<kTypeName>> : SerializeTraitsForPPtr<LightmapObjectReference<kTypeName>>
{
    static const char* GetTypeString() { return *kTypeName; }
};

extern const char* const kObjectReferenceTypeName;
extern const char* const kLightProbesReferenceTypeName;
using ObjectReference = LightmapObjectReference<&kObjectReferenceTypeName>;
using LightProbesReference = LightmapObjectReference<&kLightProbesReferenceTypeName>;

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Lightmap, "m_Lightmap");
        transfer.Transfer(m_IndirectLightmap, "m_IndirectLightmap");
    }
};

// The lightmaps (or realtime systems) one loaded scene brought.
struct SceneLightmapRange
{
    int32_t sceneHandle;
    uint32_t firstIndex;
    uint32_t count;
};

struct LightmapTextureIDPair
{
    TextureID main;
    TextureID indirect;
};

struct RealtimeLightmapTextures
{
    TextureID dynamicLightmap;
    TextureID dynamicDirectionality;
    TextureID dynamicNormal;
};

struct EnlightenRendererInformation
{
    ObjectReference renderer;
    Vector4f dynamicLightmapSTInSystem{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    Hash128 atlasHash;
    int32_t firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Lightmap indices from `from` on move by `shift`.
struct LightmapIndexShift
{
    static constexpr uint32_t kNoShiftFrom = 0xFFFFFFFFu;

    uint32_t from;
    int32_t shift;
};

// One entry of the scene mapping's renderer look-up.
struct EnlightenRendererLookup
{
    int32_t rendererInstanceID;
    uint32_t rendererIndex;
};

// How renderers map to the systems and atlases of the realtime GI kit, with
// the per-scene ranges of the systems additive loads brought (first system
// index, system count). A system's renderers are the run rendererIndex ..
// rendererIndex + rendererSize - 1 of m_Renderers; renderers, atlases and
// terrain chunks name systems by index.
struct EnlightenSceneMapping
{
    static constexpr uint32_t kNoRange = 0xFFFFFFFFu;

    dynamic_array<EnlightenRendererInformation> m_Renderers{MemoryLabel::DynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{MemoryLabel::DynamicArray};
    dynamic_array<Hash128> m_Probesets{MemoryLabel::DynamicArray};
    dynamic_array<SceneLightmapRange> m_SceneRanges{MemoryLabel::DynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{MemoryLabel::DynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{MemoryLabel::DynamicArray};
    // Run-time: (renderer instance ID, renderer index) sorted by ID.
    dynamic_array<EnlightenRendererLookup> m_RendererLookup{MemoryLabel::DynamicArray};

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Appends the loaded scene's renderers, systems, atlases and terrain
    // chunks (not its probe sets), rebased onto the current counts, and
    // records the scene's system range.
    void AppendScene(int32_t sceneHandle, const EnlightenSceneMapping& loaded);
    // After a full load every system belongs to the scene.
    void AssignToScene(int32_t sceneHandle);
    void RebuildLookup();
    // Index of the renderer's entry in m_Renderers, or -1; with several
    // entries of one renderer, the first.
    int32_t FindRenderer(int32_t rendererInstanceID) const;
    uint32_t FindSceneRange(int32_t sceneHandle) const;
    // Removes the range's systems with their renderers, the atlases their
    // atlasIndex values span and their terrain chunks, and the range; answers
    // the shift of the realtime lightmap (atlas) indices, {0xFFFFFFFF, 0}
    // when the range was the last one.
    LightmapIndexShift RemoveScene(uint32_t rangeIndex);

    // Queries of the GI run time and debug drawing (EnlightenSceneMapping.cpp).
    const EnlightenRendererInformation* GetRendererOfSystem(int32_t systemIndex) const;
    uint32_t GetRendererCountOfSystem(int32_t systemIndex) const;
    const EnlightenRendererInformation* FindRendererInformation(int32_t rendererInstanceID) const;
    Hash128 GetInputSystemHashOfRenderer(int32_t rendererInstanceID) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    void GetProbesetHashes(dynamic_array<Hash128>& hashes) const;
    int32_t FindSystemByInputHash(const Hash128& hash) const;
    const EnlightenSystemInformation* GetSystemByInputHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetAtlasByInputHash(const Hash128& hash) const;
    bool GetTerrainChunks(int32_t terrainInstanceID, int32_t& firstSystem, int32_t& chunksInX,
                          int32_t& chunksInY) const;
    bool GetTerrainChunkCounts(const Hash128& hash, int32_t& chunksInX, int32_t& chunksInY) const;
    bool GetTerrainChunkUVScaleOffset(int32_t terrainInstanceID, const Hash128& hash, Vector4f& scaleOffset) const;
    // The renderer's scale-offset inside its system, made relative to its own
    // realtime lightmap scale-offset when its UVs come from additional streams.
    Vector4f GetRendererUVScaleOffset(const Renderer* renderer, const EnlightenRendererInformation& information) const;
};

// The per-scene lighting data (class 157, manager slot 25): the lightmap
// textures renderers index, the lightmaps mode, the GI settings and the
// realtime GI scene mapping. The active scene's instance gathers the
// lightmaps of additively loaded scenes and drops them when they unload.
class LightmapSettings : public LevelGameManager
{
public:
    static constexpr int32_t kClassID = 157;
    // Renderer lightmap indices of 0xFFFE and above mean "no lightmap".
    static constexpr uint16_t kFirstSpecialLightmapIndex = 0xFFFE;
    static constexpr uint32_t kMaxLightmaps = 65533;
    static constexpr uint32_t kNoShiftFrom = LightmapIndexShift::kNoShiftFrom;

    using IndexShift = LightmapIndexShift;

    explicit LightmapSettings(MemoryLabel label);
    ~LightmapSettings() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PostLoadSetup(int mode) override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    // The three scene hooks in the engine callback registry.
    static void RegisterSceneCallbacks();
    static void UnregisterSceneCallbacks();

    const dynamic_array<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    void SetLightmaps(const LightmapData* lightmaps, size_t count);
    const dynamic_array<SceneLightmapRange>& GetSceneLightmapRanges() const { return m_SceneLightmapRanges; }
    const dynamic_array<LightmapTextureIDPair>& GetLightmapTextureIDs() const { return m_LightmapTextureIDs; }
    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    // The run-time lightmap mode (1 initially); 2 turns the directional lightmaps off.
    int32_t GetRuntimeLightmapMode() const { return m_RuntimeLightmapMode; }
    void SetRuntimeLightmapMode(const int32_t mode) { m_RuntimeLightmapMode = mode; }
    const dynamic_array<RealtimeLightmapTextures>& GetRealtimeLightmapTextures() const
    {
        return m_RealtimeLightmapTextures;
    }
    // "deroz_Lightmap_HDR": the decoding of the first lightmap's format, in
    // linear space when both the player and that texture are linear; plain
    // decoding without lightmaps.
    Vector4f GetLightmapDecodeParams() const;
    void SetLightmapsMode(const int32_t mode) { m_LightmapsMode = mode; }
    const GISettings& GetGISettings() const { return m_GISettings; }
    void SetGISettings(const GISettings& settings) { m_GISettings = settings; }
    int32_t GetRuntimeCPUUsage() const { return m_RuntimeCPUUsage; }
    void SetRuntimeCPUUsage(const int32_t percent) { m_RuntimeCPUUsage = percent; }
    EnlightenSceneMapping& GetEnlightenSceneMapping() { return m_EnlightenSceneMapping; }
    int32_t GetLightProbesInstanceID() const { return m_LightProbes.instanceID; }
    void SetLightProbesInstanceID(const int32_t instanceID) { m_LightProbes.instanceID = instanceID; }

    // The light probes m_LightProbes names; null when it is empty or names none.
    LightProbes* GetLightProbes() const;
    // Light probes with at least one probe position.
    bool HasLightProbes() const;
    // Light probes with at least one cell.
    bool HasLightProbeTetrahedra() const;
    // The probes' lighting at position, realtime GI weighted by
    // m_IndirectOutputScale; hint keeps the cell found between calls. Zero,
    // with hint -1, without light probes.
    void InterpolateLightProbes(const Vector3f& position, int32_t& tetrahedronHint,
                                SphericalHarmonicsL2& coefficients) const;
    // One probe's coefficients with the same weighting; zero without light probes.
    void GetLightProbeCoefficients(uint32_t probeIndex, SphericalHarmonicsL2& coefficients) const;

    // Refused with the limit error (nothing changes) when the total would
    // reach 65534.
    void AppendLightmaps(int32_t sceneHandle, const dynamic_array<LightmapData>& lightmaps);
    // {0xFFFFFFFF, 0} when the scene brought no lightmaps or its range was the last.
    IndexShift RemoveSceneLightmaps(int32_t sceneHandle);
    void SetRealtimeLightmapTextures(const RealtimeLightmapTextures* textures, size_t count);
    void RebuildLightmapTextureIDs();

    // The scene hooks.
    static void MergeLoadedScene(int32_t sceneHandle, Object* const* loadedObjects, size_t count);
    static void OnSceneLoaded(int32_t sceneHandle, Object* const* loadedObjects, size_t count, int loadMode);
    static void OnSceneUnloaded(int32_t sceneHandle);
    static void OnActiveSceneChanged(RuntimeScene* previous, RuntimeScene* active);

private:
    // Appends the loaded scene's lightmaps and realtime systems, shifting its renderers' indices.
    void MergeLoadedLightmaps(int32_t sceneHandle, const LightmapSettings& loaded, Object* const* loadedObjects,
                              size_t count);

    dynamic_array<LightmapTextureIDPair> m_LightmapTextureIDs{MemoryLabel::DynamicArray};
    dynamic_array<RealtimeLightmapTextures> m_RealtimeLightmapTextures{MemoryLabel::DynamicArray};
    LightProbesReference m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{MemoryLabel::DynamicArray};
    dynamic_array<SceneLightmapRange> m_SceneLightmapRanges{MemoryLabel::DynamicArray};
    int32_t m_RuntimeLightmapMode = 1;
    int32_t m_LightmapsMode;
    GISettings m_GISettings;
    EnlightenSceneMapping m_EnlightenSceneMapping;
    int32_t m_RuntimeCPUUsage;
};

// The active scene's settings; null when it has none.
LightmapSettings* GetLightmapSettingsIfLoaded();

// The light probes of the active scene's settings; null without settings or probes.
LightProbes* GetSceneLightProbes();

// The current lightmap settings' record, which sees every later change; a
// default record while no scene holds lightmap settings.
const GISettings& GetGISettings();

// "deroz_DynamicLightmap_HDR": (5, the float nearest 1/2.2 in gamma space or 1
// otherwise, 0, 0).
Vector4f GetDynamicLightmapDecodeParams();
// The texture's ID, or the built-in black texture's without a texture.
TextureID GetTextureIDOrBlack(const Texture* texture);
