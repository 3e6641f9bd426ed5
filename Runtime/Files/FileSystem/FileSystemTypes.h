#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Paths/FileTimestamp.h"

// Path buffers of entries and enumeration results: 1039 characters and a NUL.
constexpr size_t kFilePathBufferSize = 1040;
constexpr size_t kMaxFilePathLength = kFilePathBufferSize - 1;

enum FileOpenMode : int32_t
{
    kFileOpenRead = 0,
    kFileOpenWrite = 1,     // create or truncate
    kFileOpenReadWrite = 2, // open an existing file, or create it
    kFileOpenAppend = 3,    // create when missing, position at the end
};

enum FileSeekOrigin : int32_t
{
    kFileSeekBegin = 1,
    kFileSeekCurrent = 2,
    kFileSeekEnd = 3,
};

// The cause of the last failure, left in the entry.
enum FileErrorCode : uint8_t
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,
    kFileErrorCrossDevice = 10,
    kFileErrorOther = 14,
    kFileErrorNotSupported = 15,
};

// Advisory lock operations (the platform's flock values).
enum FileLockOperation : int32_t
{
    kFileLockShared = 1,
    kFileLockExclusive = 2,
    kFileLockUnlock = 8,
};

// Filters of FileSystemHandler::Enumerate; a set bit drops the candidate.
enum EnumerateFlags : uint32_t
{
    kEnumerateSkipHiddenFiles = 2,
    kEnumerateSkipHiddenDirectories = 4,
    kEnumerateSkipVisibleFiles = 8,
    kEnumerateSkipVisibleDirectories = 16,
    kEnumerateSkipHiddenAndVersionControl = 32, // '.' prefix, "cvs", '~' suffix
    kEnumerateSkipTemporaryFiles = 64,          // files ending in ".tmp"
};

// File flag bits 0 and 3 stand for the attribute that excludes a file from
// device backup.
enum FileFlags : uint32_t
{
    kFileFlagDontBackup = 1,
    kFileFlagExcludeFromBackup = 8,
};

// One element of an enumeration result.
struct FileEntryInfo
{
    char path[kFilePathBufferSize];
    FileTimestamp lastModified;
    bool isDirectory;
    bool isSymLink;
    bool isHidden;
};
// A directory listing; the caller picks the label of its buffer.
using FileEntryInfoArray = dynamic_array<FileEntryInfo>;

// The 16-byte extended-attribute value; zero in every handler.
struct FileExtendedAttributes
{
    uint64_t words[2];
};

// Copies at most kMaxFilePathLength characters and always NUL-terminates.
void CopyFilePath(char (&destination)[kFilePathBufferSize], const char* source);

// True when the name passes the EnumerateFlags filters.
bool ShouldKeepEnumeratedEntry(const char* fileName, bool isDirectory, uint32_t flags);
