#include "Runtime/Player/Resources/ResourceManager.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
constexpr int32_t kMonoScriptClassID = 115;

using ResourceVisitedSet = std::set<int32_t, std::less<int32_t>, STLLabelAllocator<int32_t, MemoryLabel::TempAlloc>>;

// Keys compare byte by byte.
struct ContainerKeyOrder
{
    bool operator()(const ResourceManager::ContainerEntry& a, const ResourceManager::ContainerEntry& b) const
    {
        return std::string_view(a.first) < std::string_view(b.first);
    }
    bool operator()(const ResourceManager::ContainerEntry& a, const std::string_view key) const
    {
        return std::string_view(a.first) < key;
    }
    bool operator()(const std::string_view key, const ResourceManager::ContainerEntry& b) const
    {
        return key < std::string_view(b.first);
    }
};

bool DependencyLess(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}

// The class of an object without loading it.
int32_t ClassIDOfInstance(const int32_t instanceID)
{
    if (const Object* const object = Object::IDToPointer(instanceID))
        return object->GetClassID();
    PersistentManager* const manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
}

// Keys are stored with A to Z in lower case.
TempString LowerCaseKey(const char* const path)
{
    TempString key(path != nullptr ? path : "");
    for (char& character : key)
    {
        if (character >= 'A' && character <= 'Z')
            character = static_cast<char>(character + ('a' - 'A'));
    }
    return key;
}

void ResolveInstance(const int32_t instanceID)
{
    PPtr<Object> pointer;
    pointer.SetInstanceID(instanceID);
    static_cast<void>(static_cast<Object*>(pointer));
}
} // namespace

template <class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

ResourceManager::ResourceManager(const MemoryLabel label) : GlobalGameManager(label)
{
}

ResourceManager::Range ResourceManager::GetPathRange(const char* const path) const
{
    const TempString key = LowerCaseKey(path);
    return std::equal_range(m_Container.begin(), m_Container.end(), std::string_view(key), ContainerKeyOrder());
}

void ResourceManager::AddResource(const char* const path, const PPtr<Object> object)
{
    const TempString key = LowerCaseKey(path);
    const auto at =
        std::upper_bound(m_Container.begin(), m_Container.end(), std::string_view(key), ContainerKeyOrder());
    m_Container.insert(at, ContainerEntry{EngineString(key.c_str()), object});
}

void ResourceManager::AddDependencies(const PPtr<Object> object, const PPtr<Object>* const dependencies,
                                      const size_t count)
{
    const auto at =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), object.GetInstanceID(),
                         [](const Dependency& entry, const int32_t id) { return entry.m_Object.GetInstanceID() < id; });
    Dependency* record = nullptr;
    if (at != m_DependentAssets.end() && at->m_Object.GetInstanceID() == object.GetInstanceID())
        record = &*at;
    else
    {
        Dependency added;
        added.m_Object = object;
        record = &*m_DependentAssets.insert(at, std::move(added));
    }
    for (size_t i = 0; i < count; ++i)
        record->m_Dependencies.push_back(dependencies[i]);
}

bool ResourceManager::IsKeyInFolder(const char* const key, const char* const folder)
{
    return IsPathInsideFolder(key != nullptr ? key : "", folder != nullptr ? folder : "");
}

const ResourceManager::Dependency* ResourceManager::FindDependency(const int32_t instanceID) const
{
    const auto found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                         [](const Dependency& entry, const int32_t id) { return entry.m_Object.GetInstanceID() < id; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::PreloadDependencies(const int32_t instanceID)
{
    PreloadDependencyPass(instanceID, true);
    PreloadDependencyPass(instanceID, false);
}

// A depth-first walk of the dependency records, each record entered once.
// Kept on an explicit stack: the chain of records comes from data and may be
// as long as the table.
void ResourceManager::PreloadDependencyPass(const int32_t instanceID, const bool scriptsOnly)
{
    struct Frame
    {
        const Dependency* record;
        size_t next;
    };

    ResourceVisitedSet visited;
    std::vector<Frame, STLLabelAllocator<Frame, MemoryLabel::TempAlloc>> stack;
    const auto enter = [&](const int32_t id)
    {
        if (visited.count(id) != 0)
            return;
        const Dependency* const record = FindDependency(id);
        if (record == nullptr)
            return;
        visited.insert(id);
        stack.push_back(Frame{record, 0});
    };

    enter(instanceID);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        if (frame.next >= frame.record->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int32_t dependency = frame.record->m_Dependencies[frame.next++].GetInstanceID();
        if (!scriptsOnly || ClassIDOfInstance(dependency) == kMonoScriptClassID)
            ResolveInstance(dependency);
        enter(dependency);
    }
}

void ResourceManager::SortAfterRead()
{
    std::stable_sort(m_Container.begin(), m_Container.end(), ContainerKeyOrder());
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    if (transfer.IsReading())
        SortAfterRead();
}

IMPLEMENT_OBJECT_TRANSFERS(ResourceManager, "ResourceManager", 1)

void ResourceManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "ResourceManager", sizeof(ResourceManager),
                          &ProduceObject<ResourceManager>, false);
}

ResourceManager& GetResourceManager()
{
    return *static_cast<ResourceManager*>(GetManagerFromContext(kResourceManager));
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerPointerFromContext(kResourceManager));
}
