/*
 * Supplies the answers a file system gives for operations it does not override, plus helpers for
 * file names, path buffers and enumeration filters. The defaults come in two kinds: some record
 * the not-supported code in the entry, others just answer false, null or zeros and leave the entry
 * alone. WaitUntilUnused completes the use count kept by RetainUse and ReleaseUse.
 */
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

#include <cstring>

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"

bool FileSystemHandler::NotSupported(FileEntry& entry)
{
    entry.SetErrorCode(kFileErrorNotSupported);
    return false;
}

void FileSystemHandler::Release(FileEntry&)
{
}

void FileSystemHandler::WaitUntilUnused()
{
    // The wait returns once the count differs from the value passed in, so it is loaded again: a
    // drop from 2 to 1 may end a wait but not the loop. ReleaseUse notifies on reaching zero, and
    // the acquire load makes the last user's writes visible to the caller.
    for (int32_t uses = m_Uses.load(std::memory_order_acquire); uses != 0;
         uses = m_Uses.load(std::memory_order_acquire))
        m_Uses.wait(uses, std::memory_order_acquire);
}

bool FileSystemHandler::GetParentDirectory(const char*, EngineString&)
{
    return false;
}

// HandlerChain reads null as "no answer" and goes on to its next member.
const char* FileSystemHandler::GetFileName(const char*)
{
    return nullptr;
}

bool FileSystemHandler::ReservedQuery(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::IsSymLink(FileEntry& entry)
{
    return NotSupported(entry);
}

FileTimestamp FileSystemHandler::GetLastModified(FileEntry& entry)
{
    entry.SetErrorCode(kFileErrorNotSupported);
    return FileTimestamp{};
}

bool FileSystemHandler::IsLocked(FileEntry& entry)
{
    return NotSupported(entry);
}

bool FileSystemHandler::ReservedOption(FileEntry&, int32_t)
{
    return false;
}

bool FileSystemHandler::SetFileFlags(FileEntry&, uint32_t, uint32_t)
{
    // The error code stays as it was, so after this false it does not tell the cause.
    return false;
}

bool FileSystemHandler::CreateAsFile(FileEntry&)
{
    return false;
}

bool FileSystemHandler::DeleteTree(FileEntry&)
{
    return false;
}

bool FileSystemHandler::ResolveSymLink(FileEntry& entry, FileEntry&)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Lock(FileEntry& entry, int32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::Copy(FileEntry& source, FileEntry&)
{
    // The code goes to the source; the target entry is not touched.
    return NotSupported(source);
}

bool FileSystemHandler::Move(FileEntry& source, FileEntry&)
{
    return NotSupported(source);
}

FileExtendedAttributes FileSystemHandler::GetExtendedAttributes(FileEntry&)
{
    return FileExtendedAttributes{{0, 0}};
}

bool FileSystemHandler::CheckAccess(FileEntry& entry, int32_t)
{
    return NotSupported(entry);
}

bool FileSystemHandler::ReservedEntryOperation(FileEntry& entry)
{
    return NotSupported(entry);
}

const char* FindFileNameInPath(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // A '/' anywhere wins over a later '\\': "a/b\\c" gives "b\\c". A path ending in '/' gives an
    // empty name, and the result points into the caller's string.
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

void CopyFilePath(char (&destination)[kFilePathBufferSize], const char* source)
{
    if (source == nullptr)
    {
        destination[0] = '\0';
        return;
    }
    // The cap of 1039 leaves index 1039, the last of the buffer, for the NUL.
    const size_t length = strnlen(source, kMaxFilePathLength);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

bool ShouldKeepEnumeratedEntry(const char* fileName, const bool isDirectory, const uint32_t flags)
{
    // An empty name counts as visible. The directory and file bits are tested apart: a directory
    // ".git" passes with flags 2 but is dropped with flags 4.
    const bool hidden = fileName[0] == '.';
    if (isDirectory)
    {
        if (hidden && (flags & kEnumerateSkipHiddenDirectories))
            return false;
        if (!hidden && (flags & kEnumerateSkipVisibleDirectories))
            return false;
    }
    else
    {
        if (hidden && (flags & kEnumerateSkipHiddenFiles))
            return false;
        if (!hidden && (flags & kEnumerateSkipVisibleFiles))
            return false;
    }

    const size_t length = std::strlen(fileName);
    if (flags & kEnumerateSkipHiddenAndVersionControl)
    {
        // Applies to files and directories alike, so "CVS" and "notes~" are both dropped.
        if (hidden || StrICmp(fileName, "cvs") == 0 || EndsWith(fileName, length, "~", 1))
            return false;
    }
    if ((flags & kEnumerateSkipTemporaryFiles) && !isDirectory && EndsWithCaseInsensitive(fileName, length, ".tmp", 4))
        return false;
    return true;
}
