#include "Runtime/Files/FileSystem/File.h"

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/Local/LocalFileSystemPosix.h"

File::File() : m_Entry(nullptr), m_Accessor(nullptr), m_Position(0)
{
}

File::~File()
{
    Close();
}

bool File::Open(const char* path, const FileOpenMode mode, const uint32_t flags)
{
    const FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool File::Open(const FileEntry& entry, const FileOpenMode mode, const uint32_t flags)
{
    Close();
    m_Position = 0;
    m_Entry = NewWithLabel<FileEntry>(MemoryLabel::Resource, entry);
    m_Accessor = NewWithLabel<FileAccessor>(MemoryLabel::Resource);
    if (OpenWithRetry(mode, flags))
        return true;
    Close();
    return false;
}

bool File::OpenWithRetry(const FileOpenMode mode, const uint32_t flags)
{
    // Any failure is retried, not only a lock held elsewhere.
    const int attempts = (flags & kFileOpenRetry) ? kRetryAttempts : 1;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (attempt > 0)
            Thread::Sleep(kRetryPauseSeconds);
        if (m_Accessor->Open(*m_Entry, mode, flags))
            return true;
    }
    return false;
}

bool File::Close()
{
    bool result = true;
    // A close without an open handle (after a failed open) is harmless.
    if (m_Accessor != nullptr && m_Accessor->GetEntry().GetHandle() != nullptr && !m_Accessor->Close())
    {
        ErrorString(TempString("Closing file ").append(m_Entry != nullptr ? m_Entry->GetPath() : ""));
        result = false;
    }
    DeleteWithLabel(m_Accessor, MemoryLabel::Resource);
    m_Accessor = nullptr;
    DeleteWithLabel(m_Entry, MemoryLabel::Resource);
    m_Entry = nullptr;
    return result;
}

uint64_t File::ReadAt(const uint64_t position, void* buffer, const uint64_t size)
{
    if (m_Accessor == nullptr)
        return 0;
    uint64_t count = 0;
    m_Accessor->ReadAt(position, size, buffer, &count);
    m_Position = position + count;
    return count;
}

uint64_t File::ReadAtInTwo(const uint64_t position, void* first, const uint64_t firstSize, void* second,
                           const uint64_t secondSize)
{
    if (m_Accessor == nullptr)
        return 0;
    FileEntry& entry = m_Accessor->GetEntry();
    uint64_t count = 0;
    if (auto* const local = dynamic_cast<LocalFileSystemPosix*>(entry.GetAccessHandler()))
    {
        local->ReadAtInTwo(entry, position, first, firstSize, second, secondSize, &count);
    }
    else
    {
        m_Accessor->ReadAt(position, firstSize, first, &count);
        uint64_t secondCount = 0;
        if (count == firstSize && secondSize > 0)
            m_Accessor->ReadAt(position + firstSize, secondSize, second, &secondCount);
        count += secondCount;
    }
    m_Position = position + count;
    return count;
}

uint64_t File::Read(void* buffer, const uint64_t size)
{
    return ReadAt(m_Position, buffer, size);
}

bool File::Write(const void* data, const uint64_t size)
{
    if (m_Accessor == nullptr)
        return false;
    uint64_t count = 0;
    const bool written = m_Accessor->WriteAt(m_Position, size, data, &count);
    m_Position += count;
    return written && count == size;
}

uint64_t File::GetFileLength()
{
    return m_Entry != nullptr ? m_Entry->GetFileSize() : 0;
}

bool File::Lock(const int32_t operation)
{
    return m_Entry != nullptr && m_Entry->Lock(operation);
}
