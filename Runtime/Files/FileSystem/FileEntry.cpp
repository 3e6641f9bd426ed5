#include "Runtime/Files/FileSystem/FileEntry.h"

#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

FileEntry::FileEntry()
{
    Clear();
}

FileEntry::FileEntry(const char* path)
{
    Clear();
    SetPath(path);
}

FileEntry::FileEntry(const FileEntry& other)
{
    Clear();
    CopyBinding(other);
}

FileEntry& FileEntry::operator=(const FileEntry& other)
{
    if (this != &other)
        CopyBinding(other);
    return *this;
}

FileEntry::~FileEntry()
{
    if (m_Handler != nullptr)
        m_Handler->Release(*this);
    SetHandler(nullptr);
}

void FileEntry::SetHandler(FileSystemHandler* handler)
{
    if (handler == m_Handler)
        return;
    if (handler != nullptr)
        handler->RetainUse();
    FileSystemHandler* const previous = m_Handler;
    m_Handler = handler;
    if (previous != nullptr)
        previous->ReleaseUse();
}

void FileEntry::ResetBinding()
{
    SetHandler(nullptr);
    m_AccessHandler = nullptr;
    m_Handle = nullptr;
    m_ErrorCode = kFileErrorNone;
}

void FileEntry::CopyBinding(const FileEntry& other)
{
    CopyFilePath(m_Path, other.m_Path);
    SetHandler(other.m_Handler);
    m_AccessHandler = other.m_AccessHandler;
    m_Handle = nullptr;
    m_ErrorCode = kFileErrorNone;
    if (m_Handler != nullptr)
        m_Handler->Attach(*this);
}

void FileEntry::SetPath(const char* path)
{
    ResetBinding();
    SetPathWithoutBinding(path);

    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return;
    // The handler is chosen on the path as the caller wrote it; the reference
    // keeps it alive until the entry holds its own use.
    const FileSystemHandlerReference handler = fileSystem->FindHandler(path != nullptr ? path : "");
    if (handler)
        handler->Attach(*this);
}

void FileEntry::SetPathWithoutBinding(const char* path, const bool normaliseSeparators)
{
    CopyFilePath(m_Path, path);
    if (!normaliseSeparators)
        return;
    for (char* c = m_Path; *c != '\0'; ++c)
    {
        if (*c == '\\')
            *c = '/';
    }
}

void FileEntry::Clear()
{
    m_Path[0] = '\0';
    ResetBinding();
}

const char* FileEntry::GetFileName() const
{
    return FindFileNameInPath(m_Path);
}

bool FileEntry::Exists()
{
    return m_Handler != nullptr && m_Handler->Exists(*this);
}

bool FileEntry::IsDirectory()
{
    return m_Handler != nullptr && m_Handler->IsDirectory(*this);
}

bool FileEntry::IsExistingDirectory()
{
    return IsDirectory() && Exists();
}

bool FileEntry::Delete(const bool recursive)
{
    return m_Handler != nullptr && m_Handler->Delete(*this, recursive);
}

bool FileEntry::CreateDirectory()
{
    return m_Handler != nullptr && m_Handler->CreateDirectory(*this);
}

bool FileEntry::CreateAsFile()
{
    return m_Handler != nullptr && m_Handler->CreateAsFile(*this);
}

bool FileEntry::IsLocked()
{
    return m_Handler != nullptr && m_Handler->IsLocked(*this);
}

bool FileEntry::SetFileFlags(const uint32_t mask, const uint32_t value)
{
    return m_Handler != nullptr && m_Handler->SetFileFlags(*this, mask, value);
}

bool FileEntry::Lock(const int32_t operation, FileAccessor* accessor)
{
    if (m_Handler == nullptr || !m_Handler->Lock(*this, operation))
        return false;
    if (accessor != nullptr)
        accessor->TakeOverLockedEntry(*this);
    return true;
}

uint64_t FileEntry::GetFileSize()
{
    return m_AccessHandler != nullptr ? m_AccessHandler->Size(*this) : 0;
}
