#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// On-disk pieces of the bundle download cache: its root under the platform's
// library folder, item information files, temporary folders and moves.
//
// Item information ("__info" in an item folder): "-1", the last-use time in
// seconds since 1970, the number of file names, then one name per line, each
// line ended by '\n'. Times are written and read as 64-bit decimals.

// Information files are opened with retries and excluded from device backup.
constexpr uint32_t kCacheInfoOpenFlags = 3;
constexpr uint32_t kCacheInfoFileFlags = 10;

using CacheFileNames = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::File>>;

// Where the platform keeps its library folder; answers null or "" when it has
// none. Installed by the platform layer (and tests); without it, or with an
// empty answer, the cache is disabled: no path under it is ever formed, so
// nothing is created or deleted relative to the current directory.
using CachingLibraryPathSource = const char* (*)();
void SetCachingLibraryPathSource(CachingLibraryPathSource source);

// library folder + "/DerozCache", or "" when the cache is disabled.
EngineString GetCacheRootPath();
bool IsCachingEnabled();

// Seconds since 1970.
uint64_t GetCacheTimeNow();

// Bytes written (0 on failure).
uint64_t WriteCacheFolderInfo(std::string_view folder, const CacheFileNames& names);
uint64_t WriteCacheFolderInfo(std::string_view folder, const CacheFileNames& names, uint64_t time);
bool ReadCacheFolderInfo(std::string_view folder, uint64_t* time, CacheFileNames* names);

// A new, created, unique folder under root + "/Temp"; "" on failure.
EngineString GetCachingTempFolder();
// Deletes every temporary folder that no writer holds locked.
void CleanCachingTempFolder();
bool MoveCacheFolder(std::string_view source, std::string_view destination);
uint64_t GetDirectorySize(std::string_view path);
