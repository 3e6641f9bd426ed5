/*
 * Serves a file block by block from a few buffers, each paired with a read command whose status
 * tells whether the buffer is filled. A block wanted now is read on the calling thread if the
 * reader could get a file handle of its own, otherwise through the async read manager, which also
 * does the read-ahead. Direct reads go to the caller's memory instead. A buffer may be refilled or
 * freed only when its command is no longer in progress.
 */
#include "Runtime/Files/Streams/FileCacherRead.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

namespace
{
// Readers holding a handle of their own for reads on the calling thread.
constexpr int kMaxOpenDirectFiles = 64;
// Shared by all readers in the process. Relaxed order is enough, as the count guards no other
// data.
std::atomic<int> gOpenDirectFiles{0};
} // namespace

FileCacherRead::FileCacherRead(const char* path, const size_t blockSize) : m_BlockSize(blockSize)
{
    FileSystem* fileSystem = GetFileSystem();
    m_Path = fileSystem != nullptr ? EngineString(fileSystem->ToAbsolutePath(path)) : EngineString(path);
    FileEntry entry(m_Path.c_str());
    m_FileSize = entry.GetFileSize();
    for (CacheEntry& cacheEntry : m_Entries)
    {
        cacheEntry.buffer = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::File, m_BlockSize, 16));
    }
}

FileCacherRead::~FileCacherRead()
{
    if (m_DirectFile.IsOpen())
    {
        m_DirectFile.Close();
        gOpenDirectFiles.fetch_sub(1, std::memory_order_relaxed);
    }
    for (int entry = 0; entry < kEntryCount; ++entry)
    {
        // A read in progress still writes into the buffer, so it has to finish before the memory
        // is freed.
        Wait(entry);
        DEROZ_FREE(MemoryLabel::File, m_Entries[entry].buffer);
    }

    AsyncReadCommand close;
    close.path = m_Path;
    close.kind = kAsyncReadKindCloseCachedFile;
    AsyncReadRequest(close);
    // The command lives on this stack frame, so the destructor cannot return before the request is
    // done with it.
    AsyncReadWaitForCompletion(close);
}

bool FileCacherRead::IsPending(const int entry) const
{
    return m_Commands[entry].status.load() == kAsyncReadInProgress;
}

void FileCacherRead::Wait(const int entry)
{
    if (IsPending(entry))
    {
        AsyncReadWaitForCompletion(m_Commands[entry]);
    }
}

// Starts the read without waiting for it. The entry must not be pending, because its command is
// overwritten here.
bool FileCacherRead::IssueBlockRead(const int32_t block, const int entry)
{
    const uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    if (block < 0 || offset >= m_FileSize)
    {
        return false;
    }
    AsyncReadCommand& command = m_Commands[entry];
    command.path = m_Path;
    command.buffer = m_Entries[entry].buffer;
    // The last block may be short: with 4096-byte blocks and a 10000-byte file, block 2 starts at
    // 8192 and asks for 1808 bytes.
    command.size = std::min<uint64_t>(m_BlockSize, m_FileSize - offset);
    command.offset = offset;
    command.kind = kAsyncReadKindRead;
    // Set before the bytes arrive, so that a later lookup finds the read on its way instead of
    // starting a second one.
    m_Entries[entry].block = block;
    AsyncReadRequest(command);
    return true;
}

bool FileCacherRead::OpenDirectFile()
{
    if (m_DirectFile.IsOpen() || m_DirectFileFailed)
        return m_DirectFile.IsOpen();
    // Many open files must not use up the process's descriptors: past the
    // bound, a reader goes through the read thread's few cached handles.
    if (gOpenDirectFiles.fetch_add(1, std::memory_order_relaxed) >= kMaxOpenDirectFiles ||
        !m_DirectFile.Open(m_Path.c_str(), 0))
    {
        // Gives back the slot claimed in the condition, whether the bound or the open refused it.
        // The claim answers the count before it: the 64th holder sees 63 and passes, the next sees
        // 64 and does not.
        gOpenDirectFiles.fetch_sub(1, std::memory_order_relaxed);
        m_DirectFileFailed = true;
        return false;
    }
    return true;
}

// Needs the direct file open. It leaves the entry and command as a finished queued read would, so
// LockCacheBlock judges both by status. True means the read was tried; a short one shows only as
// kAsyncReadFailed.
bool FileCacherRead::ReadBlockHere(const int32_t block, const int entry)
{
    const uint64_t offset = static_cast<uint64_t>(block) * m_BlockSize;
    if (block < 0 || offset >= m_FileSize)
    {
        return false;
    }
    AsyncReadCommand& command = m_Commands[entry];
    command.buffer = m_Entries[entry].buffer;
    command.size = std::min<uint64_t>(m_BlockSize, m_FileSize - offset);
    command.offset = offset;
    m_Entries[entry].block = block;
    const bool read = m_DirectFile.ReadAt(offset, command.buffer, command.size) == command.size;
    command.status.store(read ? kAsyncReadDone : kAsyncReadFailed, std::memory_order_release);
    return true;
}

int FileCacherRead::FindOrChooseEntry(const int32_t block)
{
    for (int entry = 0; entry < kEntryCount; ++entry)
    {
        if (m_Entries[entry].block == block)
        {
            // This read may still be running or may have failed; LockCacheBlock waits for it and
            // checks.
            return entry;
        }
    }

    int chosen = -1;
    for (int entry = 0; entry < kEntryCount; ++entry)
    {
        if (!IsPending(entry))
        {
            chosen = entry;
        }
    }
    if (chosen < 0)
    {
        // Every buffer is the target of a running read, so one has to finish before it can be
        // reused.
        Wait(0);
        chosen = 0;
    }
    // A block needed now is read here: a trip through the read thread is
    // only worth it for read-ahead.
    if (!(OpenDirectFile() ? ReadBlockHere(block, chosen) : IssueBlockRead(block, chosen)))
    {
        // The block lies outside the file and no read was started. Clearing the number makes
        // LockCacheBlock see a mismatch and leave the window empty.
        m_Entries[chosen].block = -1;
    }
    return chosen;
}

void FileCacherRead::LockCacheBlock(const int32_t block, const uint8_t** start, const uint8_t** end)
{
    *start = *end = nullptr;
    const int entry = FindOrChooseEntry(block);

    // Read-ahead while the file is read block after block; after a jump (a
    // direct read past whole blocks, a seek) the next block is seldom wanted.
    const bool sequential = m_LastLockedBlock < 0 || block == m_LastLockedBlock + 1;
    // Locking 5 and then 6 is sequential and asks for 7 ahead; 9 after 6 is a jump, and 10 after 9
    // is sequential again.
    m_LastLockedBlock = block;
    const int other = 1 - entry;
    if (sequential && !IsPending(other) && m_Entries[other].block != block + 1 && m_Entries[other].locked == 0)
    {
        // Issued before the wait below, so that both reads can be under way together. At the end
        // of the file this does nothing.
        IssueBlockRead(block + 1, other);
    }

    Wait(entry);
    CacheEntry& cacheEntry = m_Entries[entry];
    const AsyncReadCommand& command = m_Commands[entry];
    if (cacheEntry.block != block || command.status.load() != kAsyncReadDone)
    {
        // Failed or never issued: forget the block so that a later lock reads it again.
        cacheEntry.block = -1;
        return;
    }
    // A flag and not a count: one unlock releases the block however often it was locked.
    cacheEntry.locked = 1;
    *start = cacheEntry.buffer;
    *end = cacheEntry.buffer + command.size;
}

// Only drops the hold. The entry keeps its block number and bytes, so a later lock can be served
// without a read.
void FileCacherRead::UnlockCacheBlock(const int32_t block)
{
    for (CacheEntry& entry : m_Entries)
    {
        if (entry.block == block && entry.locked != 0)
        {
            entry.locked = 0;
            return;
        }
    }
}

bool FileCacherRead::DirectRead(void* destination, const uint64_t position, const size_t size)
{
    if (m_FileSize < position || m_FileSize - position < size)
    {
        ErrorString("m_FileSize - position < size");
    }
    bool done = false;
    if (OpenDirectFile())
    {
        // No trip through the read thread: one wake-up less per direct read.
        done = m_DirectFile.ReadAt(position, destination, size) == size;
    }
    else
    {
        // A command of its own, because those of the entries may be busy with read-ahead.
        m_DirectCommand.path = m_Path;
        m_DirectCommand.buffer = destination;
        m_DirectCommand.size = size;
        m_DirectCommand.offset = position;
        m_DirectCommand.kind = kAsyncReadKindRead;
        AsyncReadRequest(m_DirectCommand);
        AsyncReadWaitForCompletion(m_DirectCommand);
        done = m_DirectCommand.status.load() == kAsyncReadDone;
    }
    if (!done)
    {
        ReportFailedDirectRead(destination, position, size);
        return false;
    }
    return true;
}

void FileCacherRead::ReportFailedDirectRead(void* const destination, const uint64_t position, const size_t size) const
{
    // Clears bytes that did arrive as well, so the caller never sees a partly filled result.
    std::memset(destination, 0, size);
    ErrorString(FormatString("Reading %zu bytes at %llu from '%s' failed", size,
                             static_cast<unsigned long long>(position), m_Path.c_str()));
}

CacheReaderBase::DirectReadResult FileCacherRead::DirectReadIntoEndBlock(void* const destination,
                                                                         const uint64_t position, const size_t size)
{
    const uint64_t end = position + size;
    const int32_t block = static_cast<int32_t>(end / m_BlockSize);
    const uint64_t blockStart = static_cast<uint64_t>(block) * m_BlockSize;
    // Only a block that starts inside the read, is not held or on its way
    // already, and is read on this thread.
    if (end > m_FileSize || end < position || blockStart <= position || blockStart >= m_FileSize || !OpenDirectFile())
        return DirectReadResult::kNotTaken;
    int chosen = -1;
    for (int entry = 0; entry < kEntryCount; ++entry)
    {
        // Held or on its way already: reading it again would put the same block into two entries.
        if (m_Entries[entry].block == block)
            return DirectReadResult::kNotTaken;
        // A pending entry qualifies too; its read-ahead is waited out below and then given up.
        if (m_Entries[entry].locked == 0)
            chosen = entry;
    }
    if (chosen < 0)
        return DirectReadResult::kNotTaken;
    Wait(chosen);

    // The block's bytes inside the read are copied over from the destination.
    CacheEntry& cacheEntry = m_Entries[chosen];
    AsyncReadCommand& command = m_Commands[chosen];
    const uint64_t blockSize = std::min<uint64_t>(m_BlockSize, m_FileSize - blockStart);
    // With 4096-byte blocks, 9000 bytes at 4096 end at 13096 in block 3, which starts at 12288. So
    // 808 bytes of the block belong to the read, and up to 3288 more go into the buffer behind
    // them.
    const size_t inRead = static_cast<size_t>(end - blockStart);
    const uint64_t done =
        m_DirectFile.ReadAtInTwo(position, destination, size, cacheEntry.buffer + inRead, blockSize - inRead);
    if (done < size)
    {
        // The buffer may have been written to, so the block it held before can no longer be served
        // from it.
        cacheEntry.block = -1;
        ReportFailedDirectRead(destination, position, size);
        return DirectReadResult::kFailed;
    }
    std::memcpy(cacheEntry.buffer, static_cast<const uint8_t*>(destination) + (blockStart - position), inRead);
    command.buffer = cacheEntry.buffer;
    command.size = blockSize;
    command.offset = blockStart;
    cacheEntry.block = block;
    // A block that came short is answered as an empty window, as after any failed block read.
    command.status.store(done == size + (blockSize - inRead) ? kAsyncReadDone : kAsyncReadFailed,
                         std::memory_order_release);
    // The next lock of this block finds it in the entry and needs no further read.
    return DirectReadResult::kDone;
}
