/*
 * Serves file entries from the local disk. Open stores a FILE* in the entry, and reading, writing
 * and seeking fetch it back and fail without one. Streams opened only for reading are worked
 * through their descriptor, writable ones through stdio and its buffer; the two ways must not be
 * mixed on one stream, or its position goes wrong. Stream operations such as Open, Read, Write and
 * Close turn errno into the entry's error code. Enumerate and IsLocked walk directories with a set
 * of device and inode pairs, so symbolic links cannot lead them in circles.
 */
#include "Runtime/Files/Local/LocalFileSystemPosix.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <set>
#include <stdio_ext.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/FileSystem/FileCopyMove.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

namespace
{
FileTimestamp TimestampFromSeconds(const time_t seconds)
{
    FileTimestamp timestamp;
    timestamp.SetSeconds(int64_t(seconds));
    return timestamp;
}

// The cast holds only for entries whose handle was set by this handler's Open; an entry that is
// not open gives null.
FILE* GetStream(const FileEntry& entry)
{
    return static_cast<FILE*>(entry.GetHandle());
}

// Sets the entry's errorCode from the stream's state; true when no error.
bool UpdateStreamError(FileEntry& entry, FILE* stream)
{
    // errno counts only when the stream's error flag is set; otherwise it may be left over from an
    // unrelated call.
    entry.SetErrorCode(ferror(stream) ? FileErrorCodeFromErrno(errno) : kFileErrorNone);
    return entry.GetErrorCode() == kFileErrorNone;
}

// The entry's stream positioned from the beginning; null without a handle or
// when the seek fails (errorCode set).
FILE* SeekStream(FileEntry& entry, const uint64_t position)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return nullptr;
    // For a stream open both ways this seek is also what permits a switch between reading and
    // writing, which stdio does not allow without one.
    if (fseeko(stream, static_cast<off_t>(position), SEEK_SET) != 0)
    {
        entry.SetErrorCode(FileErrorCodeFromErrno(errno));
        return nullptr;
    }
    return stream;
}

// A stream opened for reading only is read through its descriptor with
// positioned reads and never through stdio, so its buffer stays empty and the
// descriptor's offset is the stream's position.
int ReadOnlyDescriptor(FILE* stream)
{
    // -1 marks a writable stream and sends callers down the stdio path.
    return __fwritable(stream) ? -1 : fileno(stream);
}

// Sets the entry's errorCode from a descriptor call's result; true when no error.
bool UpdateDescriptorError(FileEntry& entry, const bool failed)
{
    entry.SetErrorCode(failed ? FileErrorCodeFromErrno(errno) : kFileErrorNone);
    return !failed;
}

// A positioned read of a read-only stream. When placed, the position ends
// after the bytes read, as after a seek and a read.
bool ReadOnlyReadAt(FileEntry& entry, const int descriptor, const uint64_t position, iovec* parts, const int count,
                    uint64_t* bytes, const bool placed)
{
    uint64_t done = 0;
    const bool read = ReadDescriptorPartsAt(descriptor, position, parts, count, done);
    // Kept because lseek may overwrite errno; when both calls fail, the entry reports why the read
    // failed.
    const int readError = errno;
    // With position 100 and 40 bytes read, the offset ends at 140. Without placed, no seek is made
    // here.
    const bool moved = !placed || ::lseek(descriptor, static_cast<off_t>(position + done), SEEK_SET) >= 0;
    if (!read)
        errno = readError;
    if (bytes != nullptr)
        *bytes = done;
    return UpdateDescriptorError(entry, !read || !moved);
}

// Lists one directory. A directory that is already being listed further up
// (reached again through a symbolic link) is listed but not entered again.
bool EnumerateDirectory(const char* path, FileEntryInfoArray& out, const bool recursive, const uint32_t flags,
                        LocalFileSystemPosix::DirectoryIdentitySet& ancestors)
{
    DIR* directory = opendir(path);
    if (directory == nullptr)
        return false;

    TempString base(path);
    // A path such as "/" already ends with the separator and gets no second one.
    if (base.empty() || base.back() != '/')
        base.push_back('/');

    bool result = true;
    while (const dirent* item = readdir(directory))
    {
        // These two would lead back into this directory and its parent.
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;

        FileEntryInfo info;
        snprintf(info.path, sizeof(info.path), "%s%s", base.c_str(), item->d_name);
        struct stat status = {};
        struct stat linkStatus = {};
        // lstat describes the link itself, stat what it points to. For a link whose target is
        // missing only lstat succeeds, so its data are used and the entry is listed as a link and
        // not as a directory.
        const bool linkKnown = lstat(info.path, &linkStatus) == 0;
        const bool statKnown = stat(info.path, &status) == 0;
        if (!statKnown && linkKnown)
            status = linkStatus;
        info.isDirectory = (statKnown || linkKnown) && S_ISDIR(status.st_mode);
        info.isSymLink = linkKnown && S_ISLNK(linkStatus.st_mode);
        info.isHidden = item->d_name[0] == '.';
        info.lastModified = (statKnown || linkKnown) ? TimestampFromSeconds(status.st_mtime) : FileTimestamp{};

        // A directory dropped by the flags is not entered either, so everything below it is left
        // out as well.
        if (!ShouldKeepEnumeratedEntry(item->d_name, info.isDirectory, flags))
            continue;
        out.push_back(info);

        const LocalFileSystemPosix::DirectoryIdentity identity{status.st_dev, status.st_ino};
        // insert reports false when the directory is already in the chain being walked, as for a
        // link "a/loop" that points to "a".
        if (recursive && info.isDirectory && ancestors.insert(identity).second)
        {
            const TempString childPath(info.path);
            const bool listed = EnumerateDirectory(childPath.c_str(), out, recursive, flags, ancestors);
            // The set holds only the current chain, so a directory reached through two separate
            // links is entered both times.
            ancestors.erase(identity);
            if (!listed)
            {
                // One subdirectory that cannot be listed ends the whole walk with false; entries
                // found so far stay in out.
                result = false;
                break;
            }
        }
    }
    closedir(directory);
    return result;
}
} // namespace

FileErrorCode FileErrorCodeFromErrno(const int error)
{
    switch (error)
    {
    case 0:
        return kFileErrorNone;
    case EPERM:
    case EACCES:
        return kFileErrorAccessDenied;
    case ENOENT:
        return kFileErrorNotFound;
    // rename gives this when the paths lie on different file systems; Move passes it on through
    // the source entry, so a caller can tell it from other failures.
    case EXDEV:
        return kFileErrorCrossDevice;
    // An errno without a code of its own still counts as a failure.
    default:
        return kFileErrorOther;
    }
}

LocalFileSystemPosix::LocalFileSystemPosix() = default;
LocalFileSystemPosix::~LocalFileSystemPosix() = default;

bool LocalFileSystemPosix::Open(FileEntry& entry, const FileOpenMode mode, uint32_t)
{
    // Cleared so that an older value is not taken for this open's error; a failure that leaves it
    // at 0 is reported as EINVAL below.
    errno = 0;
    FILE* stream = nullptr;
    switch (mode)
    {
    case kFileOpenRead:
        stream = fopen(entry.GetPath(), "rb");
        break;
    case kFileOpenWrite:
        stream = fopen(entry.GetPath(), "wb");
        break;
    case kFileOpenReadWrite:
        // "r+b" keeps the content but needs an existing file. "w+b" creates one and would empty an
        // existing file, so it comes second.
        stream = fopen(entry.GetPath(), "r+b");
        if (stream == nullptr)
            stream = fopen(entry.GetPath(), "w+b");
        break;
    case kFileOpenAppend:
        stream = fopen(entry.GetPath(), "ab");
        // Where an "ab" stream first stands is left to the library; the seek makes Position start
        // at the end of the file.
        if (stream != nullptr)
            fseeko(stream, 0, SEEK_END);
        break;
    default:
        errno = EINVAL;
        break;
    }

    // Set on failure too: the null handle makes later reads and writes return false and Close
    // return true.
    entry.SetHandle(stream);
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
    entry.SetErrorCode(stream == nullptr ? FileErrorCodeFromErrno(errno != 0 ? errno : EINVAL) : kFileErrorNone);
    return entry.GetErrorCode() == kFileErrorNone;
}

bool LocalFileSystemPosix::ReadAt(FileEntry& entry, const uint64_t position, const uint64_t size, void* buffer,
                                  uint64_t* count)
{
    FILE* const readOnly = GetStream(entry);
    if (readOnly != nullptr && ReadOnlyDescriptor(readOnly) >= 0)
    {
        iovec part{buffer, static_cast<size_t>(size)};
        return ReadOnlyReadAt(entry, ReadOnlyDescriptor(readOnly), position, &part, 1, count, true);
    }
    FILE* stream = SeekStream(entry, position);
    if (stream == nullptr)
        return false;
    // An item size of 1 makes fread's result a byte count.
    const size_t bytes = fread(buffer, 1, size, stream);
    if (count != nullptr)
        *count = bytes;
    // Reaching the end of the file is no error here: the result is true and count tells how much
    // came, whereas Read gives false when no byte came.
    return UpdateStreamError(entry, stream);
}

// Fills two buffers from one continuous range. With position 100, firstSize 16 and secondSize 64,
// bytes 100 to 115 go to first and 116 to 179 to second.
bool LocalFileSystemPosix::ReadAtInTwo(FileEntry& entry, const uint64_t position, void* first, const uint64_t firstSize,
                                       void* second, const uint64_t secondSize, uint64_t* count)
{
    FILE* const stream = GetStream(entry);
    if (stream != nullptr && ReadOnlyDescriptor(stream) >= 0)
    {
        iovec parts[2] = {{first, static_cast<size_t>(firstSize)}, {second, static_cast<size_t>(secondSize)}};
        // Unlike ReadAt, this passes false for placed, so no seek follows the read. An empty
        // second part is left out of the list.
        return ReadOnlyReadAt(entry, ReadOnlyDescriptor(stream), position, parts, secondSize > 0 ? 2 : 1, count, false);
    }

    uint64_t firstDone = 0;
    const bool firstRead = ReadAt(entry, position, firstSize, first, &firstDone);
    uint64_t secondDone = 0;
    // After a failed or short first read the second is skipped, since its bytes would not join on
    // to the first part; the result then depends on firstRead alone.
    const bool secondRead = !firstRead || firstDone < firstSize || secondSize == 0 ||
                            ReadAt(entry, position + firstSize, secondSize, second, &secondDone);
    if (count != nullptr)
        *count = firstDone + secondDone;
    return firstRead && secondRead;
}

bool LocalFileSystemPosix::Read(FileEntry& entry, const uint64_t size, void* buffer, uint64_t* count)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return false;
    if (const int descriptor = ReadOnlyDescriptor(stream); descriptor >= 0)
    {
        uint8_t* const bytes = static_cast<uint8_t*>(buffer);
        uint64_t done = 0;
        bool failed = false;
        // read may deliver less than was asked for, so the loop goes on until the size is reached,
        // the file ends (0) or an error occurs (-1).
        while (done < size)
        {
            const ssize_t result = ::read(descriptor, bytes + done, size - done);
            // A signal interrupted the call before any byte arrived, so it is simply repeated.
            if (result < 0 && errno == EINTR)
                continue;
            failed = result < 0;
            if (result <= 0)
                break;
            done += static_cast<uint64_t>(result);
        }
        if (count != nullptr)
            *count = done;
        // A request for 0 bytes also gives false without an error code. After an error, count
        // still tells how many bytes arrived before it.
        return UpdateDescriptorError(entry, failed) && done > 0;
    }
    const size_t bytes = fread(buffer, 1, size, stream);
    if (count != nullptr)
        *count = bytes;
    // The end of the file gives false with code 0.
    return UpdateStreamError(entry, stream) && bytes > 0;
}

bool LocalFileSystemPosix::WriteAt(FileEntry& entry, const uint64_t position, const uint64_t size, const void* data,
                                   uint64_t* count)
{
    // When the seek fails nothing is written and count keeps its old value.
    if (SeekStream(entry, position) == nullptr)
        return false;
    return Write(entry, size, data, count);
}

bool LocalFileSystemPosix::Write(FileEntry& entry, const uint64_t size, const void* data, uint64_t* count)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return false;
    // The bytes may only reach the stream's buffer here, so an error such as a full disk can first
    // show up in Close.
    const size_t bytes = fwrite(data, 1, size, stream);
    if (count != nullptr)
        *count = bytes;
    return UpdateStreamError(entry, stream);
}

bool LocalFileSystemPosix::Close(FileEntry& entry)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return true;
    // Cleared first because fclose ends the stream even when it reports an error; a second Close
    // must not touch it again.
    entry.SetHandle(nullptr);
    entry.SetErrorCode(fclose(stream) != 0 ? FileErrorCodeFromErrno(errno) : kFileErrorNone);
    return entry.GetErrorCode() == kFileErrorNone;
}

bool LocalFileSystemPosix::Seek(FileEntry& entry, const int64_t offset, const FileSeekOrigin origin)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return false;
    // Any origin other than current or end counts from the beginning.
    const int whence = origin == kFileSeekCurrent ? SEEK_CUR : origin == kFileSeekEnd ? SEEK_END : SEEK_SET;
    // Read continues from the descriptor's offset, so that is what has to move.
    if (const int descriptor = ReadOnlyDescriptor(stream); descriptor >= 0)
        return ::lseek(descriptor, static_cast<off_t>(offset), whence) >= 0;
    return fseeko(stream, static_cast<off_t>(offset), whence) == 0;
}

uint64_t LocalFileSystemPosix::Position(FileEntry& entry)
{
    FILE* stream = GetStream(entry);
    if (stream == nullptr)
        return 0;
    const int descriptor = ReadOnlyDescriptor(stream);
    // Moving by 0 from the current offset only reports it. For a writable stream ftello also
    // accounts for bytes still in the buffer.
    const off_t position = descriptor >= 0 ? ::lseek(descriptor, 0, SEEK_CUR) : ftello(stream);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

bool LocalFileSystemPosix::SetLength(FileEntry& entry, const uint64_t length)
{
    // Flushed first, because buffered bytes written after the cut could lengthen the file again.
    if (FILE* stream = GetStream(entry))
        fflush(stream);
    // A length above the current size extends the file with zero bytes.
    return truncate(entry.GetPath(), static_cast<off_t>(length)) == 0;
}

uint64_t LocalFileSystemPosix::Size(FileEntry& entry)
{
    // Buffered writes of an open stream count too.
    if (FILE* stream = GetStream(entry))
        fflush(stream);
    struct stat status = {};
    // A path that cannot be examined gives 0, the same as an empty file.
    if (stat(entry.GetPath(), &status) != 0)
        return 0;
    return static_cast<uint64_t>(status.st_size);
}

bool LocalFileSystemPosix::CanHandle(const char*)
{
    // Accepts every path, so a handler meant for special prefixes has to be asked before this one.
    return true;
}

EngineString LocalFileSystemPosix::ToAbsolutePath(const char* path)
{
    if (IsAbsolutePath(path))
        return EngineString(path);
    // With the home folder "/home/u", "~/data" becomes "/home/u/data": only the '~' is replaced.
    if (path != nullptr && path[0] == '~')
        return GetHomeFolder() + (path + 1);
    return AppendPathName(GetCurrentDirectory(), path != nullptr ? path : "");
}

bool LocalFileSystemPosix::IsAbsolutePath(const char* path)
{
    return path != nullptr && path[0] == '/';
}

void LocalFileSystemPosix::Attach(FileEntry& entry)
{
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
}

// Nothing to do, as this handler keeps no data per entry beyond the stream that Close ends.
void LocalFileSystemPosix::Release(FileEntry&)
{
}

const char* LocalFileSystemPosix::GetName()
{
    return "Local";
}

bool LocalFileSystemPosix::GetParentDirectory(const char* path, EngineString& parent)
{
    EngineString copy(path != nullptr ? path : "");
    NormalizePathSeparators(copy);
    // Trailing separators go first, so "/a/b/" gives "/a" just as "/a/b" does.
    while (!copy.empty() && copy.back() == '/')
        copy.pop_back();
    const size_t separator = copy.rfind('/');
    // Reached for a bare name such as "a" and for "/", which is empty by now; parent stays
    // unchanged.
    if (separator == EngineString::npos)
        return false;
    parent = copy.substr(0, separator);
    return true;
}

const char* LocalFileSystemPosix::GetFileName(const char* path)
{
    return FindFileNameInPath(path);
}

bool LocalFileSystemPosix::IsDirectory(FileEntry& entry)
{
    struct stat status = {};
    // stat follows links, so a link to a directory counts as one. Delete therefore asks IsSymLink
    // as well.
    return stat(entry.GetPath(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool LocalFileSystemPosix::ReservedQuery(FileEntry&)
{
    return false;
}

bool LocalFileSystemPosix::IsSymLink(FileEntry& entry)
{
    struct stat status = {};
    // lstat looks at the link itself, so a link whose target is missing is recognised too.
    return lstat(entry.GetPath(), &status) == 0 && S_ISLNK(status.st_mode);
}

FileTimestamp LocalFileSystemPosix::GetLastModified(FileEntry& entry)
{
    struct stat status = {};
    if (stat(entry.GetPath(), &status) != 0)
        return FileTimestamp{};
    return TimestampFromSeconds(status.st_mtime);
}

bool LocalFileSystemPosix::IsLocked(FileEntry& entry)
{
    DirectoryIdentitySet ancestors;
    return IsLockedBelow(entry, ancestors);
}

// A directory is locked when anything in it is. A directory already being
// checked further up (reached again through a symbolic link) is not entered
// again.
bool LocalFileSystemPosix::IsLockedBelow(FileEntry& entry, DirectoryIdentitySet& ancestors)
{
    const char* const path = entry.GetPath();
    if (DirectoryExists(path))
    {
        struct stat status = {};
        if (stat(path, &status) != 0)
            return false;
        const DirectoryIdentity identity{status.st_dev, status.st_ino};
        if (!ancestors.insert(identity).second)
            return false;

        FolderContents contents;
        GetFolderContents(path, 0, contents);
        bool locked = false;
        for (const EngineString& item : contents)
        {
            FileEntry child(item.c_str());
            // Recursing directly hands the ancestor set on; child.IsLocked would begin with an
            // empty one and could follow a link cycle without end.
            locked = child.GetHandler() == this ? IsLockedBelow(child, ancestors) : child.IsLocked();
            // Leaves only the loop, so that the identity is still erased below.
            if (locked)
                break;
        }
        ancestors.erase(identity);
        return locked;
    }
    if (!FileExists(path))
        return false;

    // The probe is opened in a copy, so the caller's entry keeps its own handle and error code.
    FileEntry probe(entry);
    // A file that cannot be opened for reading counts as locked, whatever the reason.
    if (!Open(probe, kFileOpenRead, 0))
        return true;
    const int descriptor = fileno(GetStream(probe));
    // flock locks belong to the open file, not to the process, so this also detects a lock that
    // Lock holds through another entry in the same process.
    const bool locked = flock(descriptor, LOCK_EX | LOCK_NB) != 0;
    // This is only a question, so a lock that was obtained is given back at once.
    if (!locked)
        flock(descriptor, LOCK_UN);
    Close(probe);
    return locked;
}

bool LocalFileSystemPosix::ReservedOption(FileEntry&, int32_t)
{
    return false;
}

bool LocalFileSystemPosix::SetFileFlags(FileEntry&, uint32_t, uint32_t)
{
    // The flags have no effect here; true keeps callers that set them from seeing a failure.
    return true;
}

bool LocalFileSystemPosix::CreateAsFile(FileEntry& entry)
{
    // Mode "w" empties an existing file, so callers that want to keep one must test for it
    // beforehand.
    FILE* stream = fopen(entry.GetPath(), "w");
    if (stream == nullptr)
        return false;
    fclose(stream);
    return true;
}

bool LocalFileSystemPosix::CreateDirectory(FileEntry& entry)
{
    // The process's umask can take permissions away from 0755. The call fails when the parent is
    // missing or the name is already in use.
    return mkdir(entry.GetPath(), 0755) == 0;
}

bool LocalFileSystemPosix::Delete(FileEntry& entry, const bool recursive)
{
    if (IsDirectory(entry))
    {
        // Asked separately because IsDirectory follows links: the content of a link's target must
        // not be deleted.
        const bool symLink = IsSymLink(entry);
        if (recursive && !symLink)
        {
            FileEntryInfoArray children(MemoryLabel::TempAlloc);
            uint32_t context = 0;
            // Lists direct children only, as each deletes its own subtree. The list is complete
            // before the first removal, so deleting cannot disturb the reading of the directory.
            Enumerate(entry, children, false, &context, 0);
            for (const FileEntryInfo& child : children)
            {
                FileEntry childEntry(child.path);
                // A child that cannot be deleted keeps the directory non-empty, which makes the
                // rmdir below fail and report it.
                childEntry.Delete(true);
            }
        }
        // rmdir removes only empty directories, so without recursive a directory with content
        // stays and the result is false.
        if (!symLink)
            return rmdir(entry.GetPath()) == 0;
    }
    // A file, or a symbolic link to a directory: the link goes, not its target.
    return unlink(entry.GetPath()) == 0;
}

bool LocalFileSystemPosix::DeleteTree(FileEntry& entry)
{
    Delete(entry, true);
    return true;
}

bool LocalFileSystemPosix::ResolveSymLink(FileEntry& entry, FileEntry& resolved)
{
    // Anything that is not a link resolves to its own path.
    if (!IsSymLink(entry))
    {
        resolved.SetPath(entry.GetPath());
        return true;
    }
    char target[1024];
    const ssize_t length = readlink(entry.GetPath(), target, sizeof(target));
    // readlink cuts a long target without notice and adds no terminator. A result of 1024 bytes
    // may have been cut and is refused; 1023 still leaves room for the final zero.
    if (length < 0 || length >= static_cast<ssize_t>(sizeof(target)))
        return false;
    target[length] = '\0';
    resolved.SetPath(target);
    return true;
}

// Takes or drops an flock lock on the entry's open file. Operations other than kFileLockUnlock go
// to flock itself, with LOCK_NB added so that a lock held elsewhere gives false at once instead of
// waiting. Unlocking also closes the entry, which must be opened again before further use.
bool LocalFileSystemPosix::Lock(FileEntry& entry, const int32_t operation)
{
    if (operation == kFileLockUnlock)
    {
        FILE* stream = GetStream(entry);
        if (stream == nullptr || flock(fileno(stream), LOCK_UN) != 0)
            return false;
        return Close(entry);
    }

    // The read-write mode creates a missing file, so a lock can be taken on a path that does not
    // exist yet.
    if (GetStream(entry) == nullptr && !Open(entry, kFileOpenReadWrite, 1))
        return false;
    // The open handle holds the lock.
    if (flock(fileno(GetStream(entry)), operation | LOCK_NB) == 0)
        return true;
    Close(entry);
    return false;
}

bool LocalFileSystemPosix::Copy(FileEntry& source, FileEntry& target)
{
    return CopyFileBytes(source, target);
}

bool LocalFileSystemPosix::Move(FileEntry& source, FileEntry& target)
{
    const EngineString from = ToAbsolutePath(source.GetPath());
    const EngineString to = ToAbsolutePath(target.GetPath());
    // rename replaces an existing target file without asking, so a caller that wants to keep it
    // must check first. The outcome is recorded in source only.
    source.SetErrorCode(rename(from.c_str(), to.c_str()) != 0 ? FileErrorCodeFromErrno(errno) : kFileErrorNone);
    return source.GetErrorCode() == kFileErrorNone;
}

bool LocalFileSystemPosix::CheckAccess(FileEntry& entry, const int32_t mode)
{
    // With the lowest bit set the answer is false without a look at the disk; otherwise existence
    // alone decides.
    if (mode & 1)
        return false;
    return Exists(entry);
}

bool LocalFileSystemPosix::Enumerate(FileEntry& entry, FileEntryInfoArray& out, const bool recursive, uint32_t*,
                                     const uint32_t flags)
{
    DirectoryIdentitySet ancestors;
    struct stat status = {};
    // The starting directory joins the chain first, so a link further down that points back to it
    // is listed but not entered. If stat fails, opendir decides the result.
    if (stat(entry.GetPath(), &status) == 0)
        ancestors.insert({status.st_dev, status.st_ino});
    return EnumerateDirectory(entry.GetPath(), out, recursive, flags, ancestors);
}

bool LocalFileSystemPosix::ReservedEntryOperation(FileEntry& entry)
{
    return NotSupported(entry);
}

bool LocalFileSystemPosix::Exists(FileEntry& entry)
{
    // access follows links, so a link whose target is missing does not exist here although
    // IsSymLink finds it.
    return access(entry.GetPath(), F_OK) == 0;
}

EngineString LocalFileSystemPosix::GetApplicationPath()
{
    // Nothing fills the application path on this platform.
    return EngineString();
}

EngineString LocalFileSystemPosix::GetApplicationContentsPath()
{
    // GetDataFolder and, through it, GetManagedFolder build on this path, so a change here moves
    // both.
    return DeleteLastPathNameComponent(GetApplicationPath());
}

EngineString LocalFileSystemPosix::GetManagedFolder()
{
    return AppendPathName(GetDataFolder(), "Managed");
}

EngineString LocalFileSystemPosix::GetDataFolder()
{
    return AppendPathName(GetApplicationContentsPath(), "Data");
}

EngineString LocalFileSystemPosix::GetCachesFolder()
{
    const EngineString userData = GetUserDataFolder();
    // Without a user folder the empty answer is passed on, and no folder is created.
    if (userData.empty())
        return EngineString();
    // The path is returned whether or not the folder could be created. The global function is
    // named with "::" because the member of the same name takes an entry.
    const EngineString caches = AppendPathName(userData, "Caches");
    ::CreateDirectory(caches);
    return caches;
}

EngineString LocalFileSystemPosix::GetUserDataFolder()
{
    return GetUserConfigFolder();
}

EngineString LocalFileSystemPosix::GetUserConfigFolder()
{
    const char* home = getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return EngineString();
    const EngineString folder = AppendPathName(home, ".config/deroz3d");
    struct stat status = {};
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    {
        ConsolePrintf("Creating user config folder: %s\n", folder.c_str());
        // 0700 gives access to the owner only. The path is returned even when the folder could not
        // be made.
        mkdir(folder.c_str(), 0700);
    }
    return folder;
}

EngineString LocalFileSystemPosix::GetLastErrorText()
{
    return EngineString();
}

bool LocalFileSystemPosix::ReservedLocalQuery()
{
    return false;
}

bool LocalFileSystemPosix::GetAvailableDiskSpace(const char* path, uint64_t& bytes)
{
    struct statvfs status = {};
    // bytes is left unchanged on failure.
    if (statvfs(path, &status) != 0)
    {
        ConsolePrintf("statvfs failed with errno=%d; path was %s\n", errno, path);
        return false;
    }
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000. Both are widened first, so the product is not computed in a narrower
    // type.
    bytes = static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
    return true;
}

EngineString LocalFileSystemPosix::GetHomeFolder()
{
    std::lock_guard<std::mutex> lock(m_HomeFolderLock);
    // Looked up once and then kept, so later changes to HOME go unnoticed; an empty result is
    // looked up again on the next call.
    if (m_HomeFolder.empty())
    {
        // HOME wins whenever it is set; the user database is asked only when it is not.
        if (const char* home = getenv("HOME"))
        {
            m_HomeFolder = home;
        }
        else if (const passwd* user = getpwuid(getuid()))
        {
            if (user->pw_dir != nullptr)
                m_HomeFolder = user->pw_dir;
        }
    }
    return m_HomeFolder;
}
