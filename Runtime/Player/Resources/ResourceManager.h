#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

// The project's resource assets by path (context slot 12): lower-case asset
// paths mapped to objects, and for some objects the objects to load with
// them. Load by path and load-all-in-folder query it. Objects are loaded on
// demand through the persistent manager. Read at start-up, then unchanged;
// main thread only.
class ResourceManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 147;

    using ContainerEntry = SerializedPair<EngineString, PPtr<Object>>;
    // Ordered by key; entries of one key keep their stored order.
    using Container = SerializedMap<ContainerEntry, MemoryLabel::Resource>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    // The objects that must be loaded with an object.
    struct Dependency
    {
        PPtr<Object> m_Object;
        dynamic_array<PPtr<Object>> m_Dependencies{MemoryLabel::Resource};

        static const char* GetTypeString() { return "ResourceManager_Dependency"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    using DependencyList = std::vector<Dependency, STLLabelAllocator<Dependency, MemoryLabel::Resource>>;

    explicit ResourceManager(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    // Resource tables answer the object query that bundles and tag managers answer.
    bool ExtraQuery() const override { return true; }
    DECLARE_OBJECT_TRANSFERS;

    // The entries whose key is the path in lower case (A to Z only).
    Range GetPathRange(const char* path) const;
    // Every entry in key order.
    const Container& GetAll() const { return m_Container; }
    const DependencyList& GetDependentAssets() const { return m_DependentAssets; }
    // Loads what the object depends on: the scripts among them first, then
    // everything. An object without a record has nothing to load.
    void PreloadDependencies(int32_t instanceID);

    // Adds an entry under the path in lower case, after any of the same key;
    // how a build writes its table.
    void AddResource(const char* path, PPtr<Object> object);
    // Records what the object must be loaded with (its scripts among them),
    // after any dependencies it already has; also for builds.
    void AddDependencies(PPtr<Object> object, const PPtr<Object>* dependencies, size_t count);

    // Whether a key lies in a folder of load-all: the folder itself or below
    // it, letters compared in any case; the empty folder holds every key.
    static bool IsKeyInFolder(const char* key, const char* folder);

    static void RegisterClassInfo();

private:
    const Dependency* FindDependency(int32_t instanceID) const;
    void PreloadDependencyPass(int32_t instanceID, bool scriptsOnly);
    void SortAfterRead();

    Container m_Container;
    // Sorted by the instance ID of m_Object, for binary search.
    DependencyList m_DependentAssets;
};

// The manager in context slot 12; the Ptr form answers null while none is loaded.
ResourceManager& GetResourceManager();
ResourceManager* GetResourceManagerPtr();
