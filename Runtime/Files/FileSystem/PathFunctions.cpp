#include "Runtime/Files/FileSystem/PathFunctions.h"

#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

bool DirectoryExists(const std::string& path)
{
    FileEntry entry(ToAbsolutePath(path).c_str());
    return entry.IsDirectory() && entry.Exists();
}

bool FileExists(const std::string& path)
{
    FileEntry entry(ToAbsolutePath(path).c_str());
    return !entry.IsDirectory() && entry.Exists();
}

bool IsAbsoluteFilePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(path.c_str());
}

std::string ToAbsolutePath(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(path.c_str()) : path;
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.GetHandler() != nullptr && entry.GetHandler()->CreateDirectory(entry))
        return true;

    FileSystem* fileSystem = GetFileSystem();
    const std::string reason = fileSystem != nullptr ? fileSystem->GetLastErrorText() : std::string();
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(), reason.c_str());
    return false;
}

bool GetFolderContents(const std::string& path, const uint32_t flags, std::set<std::string>& contents)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return true;
    std::vector<FileEntryInfo> entries;
    fileSystem->Enumerate(path.c_str(), entries, false, flags);
    for (const FileEntryInfo& info : entries)
        contents.insert(info.path);
    return true;
}

bool ReadStringFromFile(std::string& text, const std::string& path)
{
    FileEntry entry(path.c_str());
    const uint64_t size = entry.GetFileSize();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead))
    {
        text.clear();
        return false;
    }
    text.resize(size);
    if (size == 0)
        return true;

    uint64_t count = 0;
    if (!accessor.Read(size, text.data(), &count) || count != size)
    {
        text.clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, const uint64_t size, const std::string& path)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileOpenWrite))
        return false;
    uint64_t count = 0;
    const bool written = accessor.Write(size, data, &count);
    accessor.Close();
    return written;
}

bool ReadFromFile(const std::string& path, void* buffer, const uint64_t position, const uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileOpenRead))
        return false;
    uint64_t count = 0;
    const bool read = accessor.ReadAt(position, size, buffer, &count);
    accessor.Close();
    return read;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->Delete(path.c_str(), true);
}

uint64_t GetFileLength(const std::string& path)
{
    FileEntry entry(path.c_str());
    return entry.GetFileSize();
}

bool SetFileFlags(const std::string& path, const uint32_t mask, const uint32_t value)
{
    FileEntry entry(path.c_str());
    return entry.SetFileFlags(mask, value);
}

bool IsFileCreated(const std::string& path)
{
    FileEntry entry(path.c_str());
    return entry.Exists();
}

bool IsPathLocked(const std::string& path)
{
    FileEntry entry(path.c_str());
    return entry.IsLocked();
}

void SetCurrentDirectory(const std::string& path)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetCurrentDirectory(path.c_str());
}

void ClearCurrentDirectory()
{
    SetCurrentDirectory(std::string());
}
