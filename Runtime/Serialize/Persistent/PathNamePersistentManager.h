#pragma once

#include <unordered_map>
#include <vector>

#include "Runtime/Serialize/Persistent/PersistentManager.h"

// The persistent manager that names files by path. Paths are matched without regard
// to ASCII letter case and keep the letter case they were first registered with;
// file indices are dense from 0 and never reused.
class PathNamePersistentManager final : public PersistentManager
{
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    int32_t GetOrAddPathIndex(const char* path, bool create);

    int32_t InsertExternalReferencePath(const ExternalReference& reference, bool create) override;
    int32_t InsertPathName(const char* path, bool create) override;
    EngineString GetPathName(int32_t fileIndex) override;
    ExternalReference GetExternalReference(int32_t fileIndex) override;

private:
    using PathIndexMap =
        std::unordered_map<EngineString, int32_t, std::hash<EngineString>, std::equal_to<EngineString>,
                           STLLabelAllocator<std::pair<const EngineString, int32_t>, MemoryLabel::Serialization>>;

    PathIndexMap m_IndexByLowerCasePath;
    std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::Serialization>> m_Paths;
};

// Creates the process-wide manager (memory label Manager); see GetPersistentManager.
void CreatePathNamePersistentManager();
