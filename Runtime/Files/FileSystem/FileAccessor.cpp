#include "Runtime/Files/FileSystem/FileAccessor.h"

#include "Runtime/Files/FileSystem/FileAccessorHandler.h"

FileAccessor::FileAccessor() : m_IsOpen(false)
{
}

FileAccessor::~FileAccessor()
{
    if (m_IsOpen && m_Entry.GetAccessHandler() != nullptr)
        m_Entry.GetAccessHandler()->Close(m_Entry);
}

bool FileAccessor::Open(const FileEntry& entry, const FileOpenMode mode, const uint32_t flags)
{
    m_Entry = entry;
    m_Entry.SetHandle(nullptr);
    m_IsOpen = true;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Open(m_Entry, mode, flags);
}

bool FileAccessor::Open(const char* path, const FileOpenMode mode, const uint32_t flags)
{
    const FileEntry entry(path);
    return Open(entry, mode, flags);
}

bool FileAccessor::Close()
{
    if (!m_IsOpen)
        return true;
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Close(m_Entry);
}

bool FileAccessor::Read(const uint64_t size, void* buffer, uint64_t* count)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Read(m_Entry, size, buffer, count);
}

bool FileAccessor::ReadAt(const uint64_t position, const uint64_t size, void* buffer, uint64_t* count)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->ReadAt(m_Entry, position, size, buffer, count);
}

bool FileAccessor::Write(const uint64_t size, const void* data, uint64_t* count)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Write(m_Entry, size, data, count);
}

bool FileAccessor::WriteAt(const uint64_t position, const uint64_t size, const void* data, uint64_t* count)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->WriteAt(m_Entry, position, size, data, count);
}

bool FileAccessor::Seek(const int64_t offset, const FileSeekOrigin origin)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->Seek(m_Entry, offset, origin);
}

uint64_t FileAccessor::Position()
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr ? handler->Position(m_Entry) : 0;
}

uint64_t FileAccessor::Size()
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr ? handler->Size(m_Entry) : 0;
}

bool FileAccessor::Truncate(const uint64_t length)
{
    FileAccessorHandler* handler = m_Entry.GetAccessHandler();
    return handler != nullptr && handler->SetLength(m_Entry, length);
}

void FileAccessor::TakeOverLockedEntry(FileEntry& locked)
{
    if (m_IsOpen)
        Close();
    m_Entry = locked;
    m_Entry.SetHandle(locked.GetHandle());
    locked.SetHandle(nullptr);
    m_IsOpen = true;
}
