/*
 * Builds the cache's root path from a library folder that an installed callback supplies, and
 * reads, writes, moves, measures and cleans folders of the cache. GetCacheRootPath asks the
 * callback afresh on each call, and the temporary-folder functions return early when the root is
 * empty. WriteCacheFolderInfo and ReadCacheFolderInfo are two halves of one line-based format, so
 * a change to the order of the lines in one needs the same change in the other. The callback
 * pointer is the only state held in memory; the rest lives on disk.
 */
#include "Runtime/Files/Cache/CacheFolders.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Paths/TemporaryCacheDirectory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Files/FileSystem/FileCopyMove.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

namespace
{
// Atomic, so a thread that loads it while another installs a source gets either the old pointer or
// the new one.
std::atomic<CachingLibraryPathSource> s_LibraryPathSource{nullptr};

constexpr int kTemporaryFolderAttempts = 100;

// The non-empty lines of the text.
CacheFileNames SplitCacheInfoLines(const EngineString& text)
{
    CacheFileNames lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == EngineString::npos)
            end = text.size();
        // Two '\n' in a row give end == start and add nothing: "-1\n\n5" yields the two lines "-1"
        // and "5". Names in an information file must therefore not be empty, or the lines found
        // would fall short of the count.
        if (end > start)
            lines.emplace_back(std::string_view(text).substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Text that does not start with a number parses as 0, which the reader relies on to refuse foreign
// files.
int64_t ParseCacheInfoNumber(const EngineString& line)
{
    return std::strtoll(line.c_str(), nullptr, 10);
}
} // namespace

void SetCachingLibraryPathSource(const CachingLibraryPathSource source)
{
    s_LibraryPathSource.store(source);
}

EngineString GetCacheRootPath()
{
    const CachingLibraryPathSource source = s_LibraryPathSource.load();
    const char* const library = source != nullptr ? source() : nullptr;
    if (library == nullptr || library[0] == '\0')
        return EngineString();
    return AppendPathName(library, "DerozCache");
}

bool IsCachingEnabled()
{
    return !GetCacheRootPath().empty();
}

uint64_t GetCacheTimeNow()
{
    return static_cast<uint64_t>(time(nullptr));
}

uint64_t WriteCacheFolderInfo(const std::string_view folder, const CacheFileNames& names)
{
    return WriteCacheFolderInfo(folder, names, GetCacheTimeNow());
}

uint64_t WriteCacheFolderInfo(const std::string_view folder, const CacheFileNames& names, const uint64_t time)
{
    // Two names at time 1700 start the file with "-1\n1700\n2\n"; the names follow in the order
    // given.
    EngineString text(FormatString("-1\n%llu\n%llu\n", static_cast<unsigned long long>(time),
                                   static_cast<unsigned long long>(names.size())));
    for (const EngineString& name : names)
    {
        text += name;
        text += '\n';
    }

    const EngineString path = AppendPathName(folder, "__info");
    File file;
    if (!file.Open(path.c_str(), kFileOpenWrite, kCacheInfoOpenFlags))
        return 0;
    SetFileFlags(path, kCacheInfoFileFlags, kCacheInfoFileFlags);
    const bool written = file.Write(text.data(), text.size());
    // Closed even after a failed write, and a failed close also makes the result 0, since buffered
    // data may not have reached the disk.
    const bool closed = file.Close();
    return written && closed ? text.size() : 0;
}

bool ReadCacheFolderInfo(const std::string_view folder, uint64_t* time, CacheFileNames* names)
{
    EngineString text;
    if (!ReadStringFromFile(text, AppendPathName(folder, "__info")))
        return false;
    const CacheFileNames lines = SplitCacheInfoLines(text);
    // The first line must be a negative number. Both a positive number and plain text (parsed as
    // 0) are refused here, before either output is touched.
    if (lines.size() < 2 || ParseCacheInfoNumber(lines[0]) >= 0)
        return false;
    const int64_t stamp = ParseCacheInfoNumber(lines[1]);
    // Stored before the names are checked, so a caller can receive a time even when the result is
    // false. Zero and negative stamps become 0.
    if (time != nullptr)
        *time = stamp > 0 ? static_cast<uint64_t>(stamp) : 0;
    // Without a names vector the third line only has to exist; its value is not parsed.
    if (names == nullptr)
        return lines.size() > 2;
    if (lines.size() < 3)
        return false;

    // The count comes from the file: only the lines that are there are taken.
    const int64_t count = ParseCacheInfoNumber(lines[2]);
    // The three header lines are not names. With a count of 3 and two names in the file, present
    // is 2: both names are returned, but the result is false.
    const size_t present = lines.size() - 3;
    names->clear();
    for (size_t index = 0; index < present && static_cast<int64_t>(index) < count; ++index)
        names->push_back(lines[3 + index]);
    // At least one name line is required, so a count of 0 with nothing after it gives false.
    const size_t required = count > 0 ? static_cast<size_t>(count) : 1;
    return present >= required;
}

EngineString GetCachingTempFolder()
{
    const EngineString root = GetCacheRootPath();
    if (root.empty())
        return EngineString();
    const EngineString temp = AppendPathName(root, "Temp");
    ErrorAndReturnValueIf(!CreateDirectoryRecursive(temp), "Failed to get Caching Temp directory!", EngineString());
    return CreateUniqueTemporaryDirectory(temp + "/", kTemporaryFolderAttempts);
}

void CleanCachingTempFolder()
{
    const EngineString root = GetCacheRootPath();
    if (root.empty())
        return;
    const EngineString temp = AppendPathName(root, "Temp");
    if (!DirectoryExists(temp))
        return;
    FolderContents contents;
    GetFolderContents(temp, 0, contents);
    for (const EngineString& item : contents)
    {
        // A folder still being written holds its "__lock" locked.
        const EngineString lock = AppendPathName(item, "__lock");
        // An item without a "__lock", which includes a plain file lying in the folder, counts as
        // abandoned and is deleted.
        if (!FileExists(lock) || !IsPathLocked(lock))
            DeleteFileOrDirectory(item);
    }
}

bool MoveCacheFolder(const std::string_view source, const std::string_view destination)
{
    // Copied because a string_view need not end in a null character, while the file entries and
    // messages below take C strings.
    const EngineString from(source);
    const EngineString to(destination);
    FileEntry sourceEntry(from.c_str());
    FileEntry destinationEntry(to.c_str());
    // An existing destination is refused, not merged or replaced; a caller that wants to overwrite
    // has to remove it first.
    ErrorAndReturnValueIf(
        destinationEntry.Exists(),
        FormatString("Unable to move cache folder '%s' to '%s': destination exists", from.c_str(), to.c_str()), false);
    ErrorAndReturnValueIf(!MoveFileOrDirectory(sourceEntry, destinationEntry, 0),
                          FormatString("Unable to move cache folder '%s' to '%s': error code - %d", from.c_str(),
                                       to.c_str(), static_cast<int>(sourceEntry.GetErrorCode())),
                          false);
    destinationEntry.SetFileFlags(kFileFlagDontBackup, 0);
    return true;
}

// Recurses into subfolders: a 10-byte file beside a subfolder holding a 5-byte file gives 15. A
// path that is missing or names a plain file gives 0.
uint64_t GetDirectorySize(const std::string_view path)
{
    if (!DirectoryExists(path))
        return 0;
    FolderContents contents;
    GetFolderContents(path, 0, contents);
    uint64_t size = 0;
    for (const EngineString& item : contents)
        size += DirectoryExists(item) ? GetDirectorySize(item) : GetFileLength(item);
    return size;
}
