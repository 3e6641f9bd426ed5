#include "Runtime/Files/FileSystem/FileCopyMove.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

namespace
{
bool SameHandlers(const FileEntry& a, const FileEntry& b)
{
    return a.GetHandler() == b.GetHandler() && a.GetAccessHandler() == b.GetAccessHandler();
}

bool DeleteEntry(FileEntry& entry, const bool recursive)
{
    return entry.GetHandler() != nullptr && entry.GetHandler()->Delete(entry, recursive);
}

bool IsCrossDeviceOrNotSupported(const FileErrorCode code)
{
    return code == kFileErrorCrossDevice || code == kFileErrorNotSupported;
}

void LogCleanupFailure(const FileEntry& source, const FileEntry& target)
{
    ErrorString(FormatString("Unable to cleanup copied data after failed file move operation from '%s' to '%s'.",
                             source.GetPath(), target.GetPath()));
}

void LogRollbackFailure(const FileEntry& source, const FileEntry& target, const FileEntry& backup)
{
    ErrorString(FormatString("Error while rolling data back after failed file move operation from '%s' to '%s'. "
                             "Backup is located at '%s'",
                             source.GetPath(), target.GetPath(), backup.GetPath()));
}

// Moves one entry onto another served by the same handlers; a mismatch leaves
// errorCode 10 on mismatchCarrier.
bool MoveOnSameHandler(FileEntry& from, FileEntry& to, FileEntry& mismatchCarrier)
{
    if (!SameHandlers(from, to) || from.GetHandler() == nullptr)
    {
        mismatchCarrier.SetErrorCode(kFileErrorCrossDevice);
        return false;
    }
    return from.GetHandler()->Move(from, to);
}
} // namespace

bool CopyFileBytes(FileEntry& source, FileEntry& target)
{
    FileAccessor reader;
    FileAccessor writer;
    if (!reader.Open(source, kFileOpenRead) || !writer.Open(target, kFileOpenWrite))
        return false;

    const uint64_t size = reader.Size();
    if (size == 0)
        return writer.Close();

    const uint64_t bufferSize = std::min<uint64_t>(size, kFileCopyChunkSize);
    void* buffer = DEROZ_MALLOC(MemoryLabel::TempAlloc, bufferSize);
    uint64_t copied = 0;
    bool result = true;
    while (copied < size)
    {
        uint64_t bytesRead = 0;
        uint64_t bytesWritten = 0;
        // A read that yields nothing before the expected size (the source
        // shrank) ends the copy as a failure instead of looping.
        const uint64_t wanted = std::min<uint64_t>(bufferSize, size - copied);
        if (!reader.Read(wanted, buffer, &bytesRead) || bytesRead == 0)
        {
            result = false;
            break;
        }
        if (!writer.Write(bytesRead, buffer, &bytesWritten) || bytesWritten != bytesRead)
        {
            result = false;
            break;
        }
        copied += bytesWritten;
    }
    DEROZ_FREE(MemoryLabel::TempAlloc, buffer);
    if (!result)
        return false;
    return writer.Close();
}

bool CopyFileOrDirectory(FileEntry& source, FileEntry& target, const uint32_t flags)
{
    FileSystemHandler* sourceHandler = source.GetHandler();
    FileSystemHandler* targetHandler = target.GetHandler();
    if (sourceHandler == nullptr || targetHandler == nullptr)
        return false;

    if (flags & kCopyDeleteTarget)
        targetHandler->Delete(target, true);

    if (sourceHandler->IsDirectory(source))
    {
        targetHandler->CreateDirectory(target);
        FileEntryInfoArray children(MemoryLabel::TempAlloc);
        uint32_t context = 0;
        sourceHandler->Enumerate(source, children, false, &context, 0);
        for (const FileEntryInfo& child : children)
        {
            FileEntry childSource(child.path);
            const TempString childTargetPath =
                TempString(target.GetPath()).append("/").append(childSource.GetFileName());
            FileEntry childTarget(childTargetPath.c_str());
            if (!CopyFileOrDirectory(childSource, childTarget, kCopyDeleteTarget))
                return false;
        }
        return true;
    }

    if (SameHandlers(source, target))
        return sourceHandler->Copy(source, target);

    return CopyFileBytes(source, target);
}

bool MoveByCopy(FileEntry& source, FileEntry& target, const uint32_t flags)
{
    if (!CopyFileOrDirectory(source, target, flags))
    {
        if (!DeleteEntry(target, true))
            LogCleanupFailure(source, target);
        return false;
    }

    FileSystemHandler* sourceHandler = source.GetHandler();
    if (sourceHandler != nullptr && !sourceHandler->IsDirectory(source))
    {
        if (sourceHandler->Delete(source, false))
            return true;
    }
    else if (sourceHandler != nullptr)
    {
        // Move the source aside first so that a failed delete can be undone.
        const EngineString asidePath = AppendPathNameExtension(source.GetPath(), "tmp");
        FileEntry aside(asidePath.c_str());
        FileEntry* toDelete = &aside;
        if (!SameHandlers(aside, source))
        {
            source.SetErrorCode(kFileErrorCrossDevice);
            toDelete = &source;
        }
        else if (!sourceHandler->Move(source, aside))
        {
            if (!IsCrossDeviceOrNotSupported(source.GetErrorCode()))
            {
                if (!DeleteEntry(target, true))
                    LogCleanupFailure(source, target);
                return false;
            }
            toDelete = &source;
        }

        if (DeleteEntry(*toDelete, true))
            return true;
        source.SetErrorCode(toDelete->GetErrorCode());
        if (!CopyFileOrDirectory(target, source, 0))
            LogRollbackFailure(source, target, target);
        return false;
    }

    if (DeleteEntry(target, false))
        return false;
    LogCleanupFailure(source, target);
    return false;
}

bool MoveFileOrDirectory(FileEntry& source, FileEntry& target, const uint32_t flags)
{
    if (SameHandlers(source, target) && source.GetHandler() != nullptr)
    {
        if (source.GetHandler()->Move(source, target))
            return true;
        if (!IsCrossDeviceOrNotSupported(source.GetErrorCode()))
            return false;
    }
    else
    {
        source.SetErrorCode(kFileErrorCrossDevice);
    }

    FileEntry backup;
    bool backedUp = false;
    if ((flags & kMoveModeMask) == kMoveWithBackup && target.Exists())
    {
        const EngineString backupPath = AppendPathNameExtension(target.GetPath(), "bak");
        backup.SetPath(backupPath.c_str());
        if (!MoveOnSameHandler(target, backup, target))
            return false;
        backup.SetFileFlags(kMoveBackupFileFlagsMask, kMoveBackupFileFlagsValue);
        backedUp = true;
    }

    if (MoveByCopy(source, target, flags))
    {
        if (backedUp && !DeleteEntry(backup, true))
        {
            ErrorString(FormatString("Unable to delete backup after file move operation from '%s' to '%s'.",
                                     source.GetPath(), target.GetPath()));
        }
        return true;
    }

    if (backedUp && !MoveOnSameHandler(backup, target, backup))
        LogRollbackFailure(source, target, backup);
    return false;
}
