/*
 * Reads and writes a bundle's table of contents and answers lookups on it. Transfer loads the
 * preload table and the container, takes the separate path of TransferVersionOne for the oldest
 * layout, and ends by rebuilding the hash table from asset instance ID to container index. That
 * table stores positions, so whatever moves container entries has to be followed by
 * RebuildLookupTables. AppendPreloadTableSlice goes from asset to container entry to a range of
 * the preload table, while GetLevelNames works from the container paths alone.
 */
#include "Runtime/Files/AssetBundles/AssetBundle.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
constexpr size_t kMinimumAssetTableBuckets = 32;

using VersionOneContainer = SerializedMap<SerializedPair<EngineString, PPtr<Object>>, MemoryLabel::File>;
} // namespace

AssetBundle::AssetBundle(const MemoryLabel label)
    : NamedObject(label), m_PreloadTable(MemoryLabel::File), m_RuntimeCompatibility(1),
      m_IsStreamedSceneAssetBundle(false), m_Archive(nullptr), m_DataLocationIsCached(false),
      m_AssetTable(kMinimumAssetTableBuckets)
{
    // dense_hash_map needs its empty key before the first insert and its deleted key before an
    // erase. Both values are reserved from then on, which is why RebuildLookupTables skips the IDs
    // 0 and -1.
    m_AssetTable.set_empty_key(0);
    m_AssetTable.set_deleted_key(-1);
    SetHideFlags(kDefaultHideFlags);
}

AssetBundle::~AssetBundle()
{
    // Normally handed back by UnloadAssetBundle before the object goes.
    if (m_Archive != nullptr)
        m_Archive->Release();
}

// The version 1 container maps a path straight to an asset, with no preload slice. Index and size
// therefore stay 0, and AppendPreloadTableSlice succeeds for such an asset but appends nothing.
template <class TransferFunction>
void AssetBundle::TransferVersionOne(TransferFunction& transfer)
{
    VersionOneContainer container;
    PPtr<Object> mainAsset;
    transfer.Transfer(container, "m_Container");
    transfer.Transfer(mainAsset, "m_MainAsset");

    m_Container.clear();
    for (const auto& entry : container)
    {
        AssetInfo info;
        info.asset = entry.second;
        AddContainerEntry(entry.first.c_str(), info);
    }
    m_MainAsset = AssetInfo();
    m_MainAsset.asset = mainAsset;
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);

    bool readRuntimeCompatibility = true;
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Older bundles predate the stamp: they keep 0 and fail the runtime
        // check unless checks are off.
        m_RuntimeCompatibility = 0;
        readRuntimeCompatibility = !transfer.IsStoredVersion(2);
        if (transfer.IsStoredVersion(1))
        {
            TransferVersionOne(transfer);
            RebuildLookupTables();
            return;
        }
    }

    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    if (readRuntimeCompatibility)
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
    transfer.Align();

    // Stored entries may come in another order, while AddContainerEntry does a binary search that
    // relies on sorted paths. Sorting has to come before the rebuild because it changes the
    // indices that the lookup table records.
    if (transfer.IsReading())
        SortContainer();
    RebuildLookupTables();
}

IMPLEMENT_OBJECT_TRANSFERS(AssetBundle, "AssetBundle", 3)

void AssetBundle::RegisterClassInfo()
{
    // The base class must be registered before a class that names it as its parent.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "AssetBundle", sizeof(AssetBundle),
                          &ProduceObject<AssetBundle>, false);
}

void AssetBundle::SortContainer()
{
    // The sort is stable so that entries with equal paths keep their stored order, as
    // AddContainerEntry also does for inserted ones.
    std::stable_sort(m_Container.begin(), m_Container.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void AssetBundle::AddContainerEntry(const char* path, const AssetInfo& info)
{
    SerializedPair<EngineString, AssetInfo> entry;
    entry.first = path;
    entry.second = info;
    // After every entry with a path not greater: equal paths keep insertion order.
    const auto position = std::upper_bound(m_Container.begin(), m_Container.end(), entry,
                                           [](const auto& a, const auto& b) { return a.first < b.first; });
    m_Container.insert(position, entry);
    // The insertion shifts the index of each entry behind it, so the old table would point at the
    // wrong entries.
    RebuildLookupTables();
}

void AssetBundle::RebuildLookupTables()
{
    m_AssetTable.clear_no_resize();
    m_AssetTable.resize(kMinimumAssetTableBuckets);
    for (size_t index = 0; index < m_Container.size(); ++index)
    {
        const int32_t instanceID = m_Container[index].second.asset.GetInstanceID();
        if (instanceID == 0 || instanceID == -1)
            continue;
        // insert leaves an existing key alone. If entries 0 and 3 name the same asset, the table
        // keeps 0 and lookups use the slice of entry 0.
        m_AssetTable.insert(std::make_pair(instanceID, static_cast<uint32_t>(index)));
    }
}

bool AssetBundle::AppendPreloadTableSlice(const int32_t assetInstanceID, dynamic_array<int32_t>& instanceIDs) const
{
    const AssetTable::const_iterator found = m_AssetTable.find(assetInstanceID);
    if (found == m_AssetTable.end())
        return false;
    const AssetInfo& info = m_Container[found->second].second;
    // The sum is done in 64 bits because two large 32-bit values could overflow: 2147483647 plus 1
    // gives 2147483648 here and fails the range test. Index 4 with size 3 covers 4, 5 and 6 and
    // needs a table of at least 7. Nothing is appended when the slice is refused.
    const int64_t first = info.preloadIndex;
    const int64_t end = first + info.preloadSize;
    if (first < 0 || info.preloadSize < 0 || end > static_cast<int64_t>(m_PreloadTable.size()))
        return false;
    for (int64_t index = first; index < end; ++index)
        instanceIDs.push_back(m_PreloadTable[static_cast<size_t>(index)].GetInstanceID());
    return true;
}

void AssetBundle::GetLevelNames(LevelNames& names) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
    {
        const std::string_view path(entry.first);
        // Keeps the part after the last slash and before the last dot: "Scenes/Level.one.unity"
        // gives "Level.one". A path with neither is used whole.
        const size_t slash = path.rfind('/');
        std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot);
        names.emplace_back(name);
    }
}
