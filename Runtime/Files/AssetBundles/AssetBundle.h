#pragma once

#include <cstdint>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

class ArchiveStorageReader;

// One entry of a bundle's container: a slice of the preload table and the asset.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// What a loaded bundle holds (class 142): the preload table, the container of
// asset paths, the main asset, the compatibility stamp, its name and the names
// of the bundles it depends on. Created or found by the bundle load operation,
// which hands it the opened archive; destroyed only by UnloadAssetBundle.
class AssetBundle : public NamedObject
{
public:
    static constexpr int32_t kClassID = 142;
    static constexpr int kDefaultHideFlags = 61;

    using Container = SerializedMap<SerializedPair<EngineString, AssetInfo>, MemoryLabel::File>;
    using NameList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::File>>;
    using LevelNames = NameList;

    explicit AssetBundle(MemoryLabel label);
    ~AssetBundle() override;

    int GetClassIDVirtual() const override { return kClassID; }
    bool ExtraQuery() const override { return true; }
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();

    // Container entries are kept in byte order of their paths, equal paths
    // in insertion order; called after every change of the container.
    void RebuildLookupTables();
    // False when the asset is not in the container, or when its slice lies
    // outside the preload table (bundle data is outside input).
    bool AppendPreloadTableSlice(int32_t assetInstanceID, dynamic_array<int32_t>& instanceIDs) const;
    void GetLevelNames(LevelNames& names) const;
    // Adds an entry in container order (building bundles and tests).
    void AddContainerEntry(const char* path, const AssetInfo& info);

    dynamic_array<PPtr<Object>> m_PreloadTable;
    Container m_Container;
    AssetInfo m_MainAsset;
    uint32_t m_RuntimeCompatibility;
    EngineString m_AssetBundleName;
    NameList m_Dependencies;
    bool m_IsStreamedSceneAssetBundle;

    // Set by the load operation; the bundle holds one reference of the archive.
    ArchiveStorageReader* m_Archive;
    EngineString m_DataLocation;
    bool m_DataLocationIsCached;

private:
    template <class TransferFunction>
    void TransferVersionOne(TransferFunction& transfer);
    void SortContainer();

    // Asset instance ID -> index into m_Container (first entry wins).
    using AssetTable = google::dense_hash_map<int32_t, uint32_t, InstanceIDHash, std::equal_to<int32_t>,
                                              STLLabelAllocator<std::pair<const int32_t, uint32_t>, MemoryLabel::File>>;
    AssetTable m_AssetTable;
};
