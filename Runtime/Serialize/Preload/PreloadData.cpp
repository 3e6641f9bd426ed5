/*
 * Stores a list of assets and the names of dependencies, and turns the assets into plain instance
 * IDs for a loader. ExpandPreloadDependencies lets an installed collector work on such an ID list;
 * with none installed the list is left alone.
 */
#include "Runtime/Serialize/Preload/PreloadData.h"

#include <atomic>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
std::atomic<PreloadDependencyCollector> s_PreloadDependencyCollector{nullptr};
} // namespace

void SetPreloadDependencyCollector(const PreloadDependencyCollector collector)
{
    s_PreloadDependencyCollector.store(collector);
}

void ExpandPreloadDependencies(const PreloadData& preload, dynamic_array<int32_t>& instanceIDs)
{
    // Loaded once into a local, so that the null check and the call use the same pointer even if
    // another thread stores a new one in between.
    const PreloadDependencyCollector collector = s_PreloadDependencyCollector.load();
    if (collector != nullptr)
        collector(preload, instanceIDs);
}

PreloadData::PreloadData(const MemoryLabel label) : NamedObject(label), m_Assets(label)
{
}

void PreloadData::GetAssetInstanceIDs(dynamic_array<int32_t>& instanceIDs) const
{
    // Replaces whatever the array held. The new elements start uninitialised, and the loop writes
    // each of them.
    instanceIDs.resize_uninitialized(m_Assets.size());
    for (size_t index = 0; index < m_Assets.size(); ++index)
        instanceIDs[index] = m_Assets[index].GetInstanceID();
}

// The remap walk visits only the assets: the dependencies are names.
template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    // The base class comes first, then the fields in stored order; reading and writing share this
    // sequence.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

IMPLEMENT_OBJECT_TRANSFERS(PreloadData, "PreloadData", 1)

void PreloadData::RegisterClassInfo()
{
    // The base is registered first, because the registration below names it as parent.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "PreloadData", sizeof(PreloadData),
                          &ProduceObject<PreloadData>, false);
}
