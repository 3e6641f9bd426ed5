#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// The first object of an assets file: the assets to load before anything
// else of that file, and the names of the files they depend on.
class PreloadData : public NamedObject
{
public:
    static constexpr int32_t kClassID = 150;

    explicit PreloadData(MemoryLabel label);

    bool ExtraQuery() const override { return true; }
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // The assets' instance IDs in list order; the array takes the list's length.
    void GetAssetInstanceIDs(dynamic_array<int32_t>& instanceIDs) const;

    static void RegisterClassInfo();

    dynamic_array<PPtr<Object>> m_Assets;
    std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::Serialization>> m_Dependencies;
};

// Expands a preload list read from a PreloadData by the preload tables of
// assets in loaded bundles, named by its dependencies. Filled by the bundle
// layer at start-up; without it the list stays as read. Called on the loading
// thread.
using PreloadDependencyCollector = void (*)(const PreloadData& preload, dynamic_array<int32_t>& instanceIDs);
void SetPreloadDependencyCollector(PreloadDependencyCollector collector);
void ExpandPreloadDependencies(const PreloadData& preload, dynamic_array<int32_t>& instanceIDs);
