/*
 * Turns file names into the indices that the base manager uses for its file slots, and back again.
 * Both insert methods go through GetOrAddPathIndex, which searches a map keyed by lower-cased
 * path, while a parallel list holds the spelling to hand back. The base class's main mutex guards
 * both containers.
 */
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"

#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

namespace
{

EngineString ToLowerASCII(const char* path)
{
    EngineString lower(path);
    for (char& character : lower)
    {
        if (character >= 'A' && character <= 'Z')
        {
            character = static_cast<char>(character + ('a' - 'A'));
        }
    }
    return lower;
}

} // namespace

PathNamePersistentManager::PathNamePersistentManager() = default;

PathNamePersistentManager::~PathNamePersistentManager() = default;

int32_t PathNamePersistentManager::GetOrAddPathIndex(const char* path, const bool create)
{
    AutoLock lock(GetMainMutex());
    EngineString key = ToLowerASCII(path);
    const auto found = m_IndexByLowerCasePath.find(key);
    if (found != m_IndexByLowerCasePath.end())
    {
        return found->second;
    }
    if (!create)
    {
        return -1;
    }
    // The next index is the current path count: with paths 0 to 2 registered, a new one gets 3.
    const int32_t index = static_cast<int32_t>(m_Paths.size());
    m_IndexByLowerCasePath.emplace(std::move(key), index);
    m_Paths.emplace_back(path);
    // Adds the matching base-class slot under the same lock, so path index 3 is also file slot 3.
    AddFileSlot();
    return index;
}

int32_t PathNamePersistentManager::InsertExternalReferencePath(const ExternalReference& reference, const bool create)
{
    return GetOrAddPathIndex(reference.pathName.c_str(), create);
}

int32_t PathNamePersistentManager::InsertPathName(const char* path, const bool create)
{
    return GetOrAddPathIndex(path, create);
}

EngineString PathNamePersistentManager::GetPathName(const int32_t fileIndex)
{
    AutoLock lock(GetMainMutex());
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size())
    {
        return EngineString();
    }
    return m_Paths[fileIndex];
}

ExternalReference PathNamePersistentManager::GetExternalReference(const int32_t fileIndex)
{
    ExternalReference reference;
    reference.pathName = GetPathName(fileIndex);
    return reference;
}

void CreatePathNamePersistentManager()
{
    // The result can be dropped because the base constructor stores the new object as the
    // process-wide manager.
    NewWithLabel<PathNamePersistentManager>(MemoryLabel::Manager);
}
