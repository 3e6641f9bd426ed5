#pragma once

#include <cstdint>

#include "Runtime/Files/FileSystem/FileSystemTypes.h"

class FileAccessor;
class FileAccessorHandler;
class FileSystemHandler;

// A path bound once to the handler that serves it. Entries live on the stack
// of their users and are used by one thread at a time. A bound entry holds a
// use of its handler (FileSystemHandler::RetainUse), so the handler is not
// unmounted and destroyed under it.
class FileEntry
{
public:
    FileEntry();
    explicit FileEntry(const char* path);
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    // Copies path and binding; the copy is closed, without error, and
    // attached again so that its handler can rebind it.
    void CopyBinding(const FileEntry& other);
    // Resets the binding, copies and normalises the path and binds it through
    // the registry.
    void SetPath(const char* path);
    void Clear();

    const char* GetPath() const { return m_Path; }
    const char* GetFileName() const;

    bool Exists();
    bool IsDirectory();
    bool IsExistingDirectory();
    bool Delete(bool recursive);
    bool CreateDirectory();
    bool CreateAsFile();
    bool IsLocked();
    bool SetFileFlags(uint32_t mask, uint32_t value);
    // When the lock is taken and an accessor is given, the accessor's entry
    // becomes a copy of this one and takes over its open handle.
    bool Lock(int32_t operation, FileAccessor* accessor = nullptr);
    uint64_t GetFileSize();

    // The binding, as handlers set and read it.
    FileSystemHandler* GetHandler() const { return m_Handler; }
    FileAccessorHandler* GetAccessHandler() const { return m_AccessHandler; }
    void* GetHandle() const { return m_Handle; }
    FileErrorCode GetErrorCode() const { return m_ErrorCode; }
    void SetHandler(FileSystemHandler* handler);
    void SetAccessHandler(FileAccessorHandler* handler) { m_AccessHandler = handler; }
    void SetHandle(void* handle) { m_Handle = handle; }
    void SetErrorCode(const FileErrorCode code) { m_ErrorCode = code; }
    // Sets the path without rebinding (handlers rewriting a path while
    // attaching, the registry's enumeration of a path as given).
    void SetPathWithoutBinding(const char* path, bool normaliseSeparators = true);

private:
    void ResetBinding();

    char m_Path[kFilePathBufferSize];
    FileSystemHandler* m_Handler = nullptr;
    FileAccessorHandler* m_AccessHandler;
    void* m_Handle;
    FileErrorCode m_ErrorCode;
};
