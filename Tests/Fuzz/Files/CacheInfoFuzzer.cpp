// The bundle cache's information files lie on disk where anything may have
// written them: any bytes as a cache's "__info" and as an item folder's are
// read by the cache opening and indexing the folder, and by the item reader.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Tests/Fuzz/Files/FuzzFileSystem.h"

namespace
{
const std::string& LibraryFolder()
{
    static const std::string folder = []
    {
        char pattern[] = "/tmp/deroz-fuzz-cache-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        return std::string(pattern);
    }();
    return folder;
}

void WriteWhole(const std::string& path, const uint8_t* data, const size_t size)
{
    FILE* const stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        std::abort();
    std::fwrite(data, 1, size, stream);
    std::fclose(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InitializeFuzzFileSystem();
    SetCachingLibraryPathSource([] { return LibraryFolder().c_str(); });
    if (size == 0)
        return 0;
    // The first byte splits the rest: the cache's information, then the item's.
    const size_t split = std::min<size_t>(size - 1, static_cast<size_t>(data[0]) * 2);
    const uint8_t* const cacheInfo = data + 1;
    const uint8_t* const itemInfo = data + 1 + split;
    const size_t itemSize = size - 1 - split;

    const std::string root = LibraryFolder() + "/DerozCache";
    const std::string folder = root + "/Fuzz";
    const std::string item = folder + "/0123456789abcdef@7";
    ::mkdir(root.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    ::mkdir(item.c_str(), 0700);
    WriteWhole(folder + "/__info", cacheInfo, split);
    WriteWhole(item + "/__info", itemInfo, itemSize);
    WriteWhole(item + "/CAB-0123", data, std::min<size_t>(size, 16));

    uint64_t time = 0;
    CacheFileNames names;
    ReadCacheFolderInfo(item, &time, &names);
    if (names.size() > itemSize)
        std::abort();
    ReadCacheFolderInfo(item, &time, nullptr);
    {
        Cache cache;
        cache.Init("Fuzz", true);
        cache.WaitForIndex();
        std::vector<CacheEntry> entries;
        cache.CopyIndex(entries);
        if (entries.size() > 1)
            std::abort();
        for (const CacheEntry& entry : entries)
        {
            if (entry.version != 7 || entry.size > static_cast<uint64_t>(size) * 2 + 64)
                std::abort();
        }
        cache.SetMaximumBytes(8);
        cache.EnsureSpaceWithinQuota(4);
        cache.WriteCacheInfo(true);
    }
    // An expired or evicted item is gone; the next input starts afresh.
    std::remove((item + "/CAB-0123").c_str());
    std::remove((item + "/__info").c_str());
    ::rmdir(item.c_str());
    return 0;
}
