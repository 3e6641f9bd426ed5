#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

class Cache;

// The process-wide owner of the current bundle cache ("Shared" under the
// cache root) and of the compression setting that stream loads read.
class CachingManager
{
public:
    CachingManager();
    ~CachingManager();
    CachingManager(const CachingManager&) = delete;
    CachingManager& operator=(const CachingManager&) = delete;

    void Initialize();
    void SetCurrentCache(std::string_view folder, uint64_t maximumBytes);
    Cache& GetCurrentCache() { return *m_Cache; }

    // The item name of a downloaded bundle: the SHA-1 (hex) of the address's
    // last component cut before any '?', followed by the version hash's 32
    // hexadecimal digits when the hash is not zero.
    static EngineString GetCacheFolderName(std::string_view url, uint64_t hashFirst, uint64_t hashSecond);
    void MarkFolderUnused(std::string_view path);

    bool GetCompressionEnabled() const { return m_CompressionEnabled; }

private:
    Cache* m_Cache;
    bool m_CompressionEnabled;
};

// Created and initialised on the first call.
CachingManager& GetCachingManager();
// Destroys the manager (its index reader joined); the next use creates a new one.
void ReleaseCachingManager();
