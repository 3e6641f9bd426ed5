#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Files/FileSystem/FileAccessorHandler.h"

// A file system: input/output plus the path operations. Operations a handler
// does not support answer "not supported" (errorCode 15 and false) unless a
// plainer default is given below.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool CanHandle(const char* path) = 0;
    virtual EngineString ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Binds the entry (handler and accessHandler); may rewrite its path.
    virtual void Attach(FileEntry& entry) = 0;
    virtual void Release(FileEntry& entry);
    virtual const char* GetName() = 0;
    virtual bool GetParentDirectory(const char* path, EngineString& parent);
    virtual const char* GetFileName(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    virtual bool ReservedQuery(FileEntry& entry);
    virtual bool IsSymLink(FileEntry& entry);
    virtual FileTimestamp GetLastModified(FileEntry& entry);
    virtual bool IsLocked(FileEntry& entry);
    virtual bool ReservedOption(FileEntry& entry, int32_t value);
    virtual bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value);
    virtual bool CreateAsFile(FileEntry& entry);
    virtual bool CreateDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    virtual bool DeleteTree(FileEntry& entry);
    virtual bool ResolveSymLink(FileEntry& entry, FileEntry& resolved);
    virtual bool Lock(FileEntry& entry, int32_t operation);
    // Both entries are served by this handler.
    virtual bool Copy(FileEntry& source, FileEntry& target);
    // Leaves the errorCode on the source.
    virtual bool Move(FileEntry& source, FileEntry& target);
    virtual FileExtendedAttributes GetExtendedAttributes(FileEntry& entry);
    virtual bool CheckAccess(FileEntry& entry, int32_t mode);
    virtual bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                           uint32_t flags) = 0;
    virtual bool ReservedEntryOperation(FileEntry& entry);
    virtual bool Exists(FileEntry& entry) = 0;

    // Uses of the handler: every entry bound to it and every reference that
    // FindHandler handed out holds one. Whoever destroys a handler first waits
    // until it is unused (Unmount does); a thread must not wait for a handler
    // it still uses itself.
    void RetainUse() { m_Uses.fetch_add(1, std::memory_order_relaxed); }
    void ReleaseUse()
    {
        if (m_Uses.fetch_sub(1, std::memory_order_acq_rel) == 1)
            m_Uses.notify_all();
    }
    void WaitUntilUnused();
    int32_t GetUseCount() const { return m_Uses.load(std::memory_order_acquire); }

protected:
    static bool NotSupported(FileEntry& entry);

private:
    std::atomic<int32_t> m_Uses{0};
};

// A use of a handler for as long as the reference lives (null when empty).
class FileSystemHandlerReference
{
public:
    FileSystemHandlerReference() = default;
    explicit FileSystemHandlerReference(FileSystemHandler* handler) : m_Handler(handler)
    {
        if (m_Handler != nullptr)
            m_Handler->RetainUse();
    }
    FileSystemHandlerReference(FileSystemHandlerReference&& other) noexcept : m_Handler(other.m_Handler)
    {
        other.m_Handler = nullptr;
    }
    FileSystemHandlerReference& operator=(FileSystemHandlerReference&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_Handler = other.m_Handler;
            other.m_Handler = nullptr;
        }
        return *this;
    }
    FileSystemHandlerReference(const FileSystemHandlerReference&) = delete;
    FileSystemHandlerReference& operator=(const FileSystemHandlerReference&) = delete;
    ~FileSystemHandlerReference() { Reset(); }

    FileSystemHandler* Get() const { return m_Handler; }
    FileSystemHandler* operator->() const { return m_Handler; }
    explicit operator bool() const { return m_Handler != nullptr; }
    void Reset()
    {
        if (m_Handler != nullptr)
            m_Handler->ReleaseUse();
        m_Handler = nullptr;
    }

private:
    FileSystemHandler* m_Handler = nullptr;
};

// The part of a path after the last '/', else after the last '\\', else the
// whole path.
const char* FindFileNameInPath(const char* path);
