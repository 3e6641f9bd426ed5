/*
 * Offers one-call file operations on paths, each going to the registry or to an entry or accessor
 * that lives only for that call, so no state is kept here. Views are copied into terminated
 * strings because the layers below take C strings. Without a registry, ToAbsolutePath returns the
 * path unchanged, IsAbsoluteFilePath and DeleteFileOrDirectory return false, and GetFolderContents
 * adds nothing and returns true.
 */
#include "Runtime/Files/FileSystem/PathFunctions.h"

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

bool DirectoryExists(const std::string_view path)
{
    FileEntry entry(ToAbsolutePath(path).c_str());
    return entry.IsDirectory() && entry.Exists();
}

bool FileExists(const std::string_view path)
{
    FileEntry entry(ToAbsolutePath(path).c_str());
    // A missing path is not a directory either, so it is the Exists test that rejects it.
    return !entry.IsDirectory() && entry.Exists();
}

bool IsAbsoluteFilePath(const std::string_view path)
{
    FileSystem* fileSystem = GetFileSystem();
    // Without a registry even "/data" is not reported as absolute.
    return fileSystem != nullptr && fileSystem->IsAbsolutePath(TempString(path).c_str());
}

EngineString ToAbsolutePath(const std::string_view path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr ? fileSystem->ToAbsolutePath(TempString(path).c_str()) : EngineString(path);
}

bool CreateDirectory(const std::string_view path)
{
    const EngineString absolute = ToAbsolutePath(path);
    FileEntry entry(absolute.c_str());
    // Whatever already exists settles the answer: a directory is success, a file of that name is
    // failure, and the handler is not asked to create anything.
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.GetHandler() != nullptr && entry.GetHandler()->CreateDirectory(entry))
        return true;

    FileSystem* fileSystem = GetFileSystem();
    const EngineString reason = fileSystem != nullptr ? fileSystem->GetLastErrorText() : EngineString();
    ConsolePrintf("CreateDirectory '%s' failed: %s\n", absolute.c_str(), reason.c_str());
    return false;
}

bool GetFolderContents(const std::string_view path, const uint32_t flags, FolderContents& contents)
{
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr)
        return true;
    FileEntryInfoArray entries(MemoryLabel::TempAlloc);
    fileSystem->Enumerate(TempString(path).c_str(), entries, false, flags);
    // Paths are added to what the set already holds; being a set, it keeps them sorted and drops
    // duplicates.
    for (const FileEntryInfo& info : entries)
        contents.emplace(info.path);
    return true;
}

bool ReadStringFromFile(EngineString& text, const std::string_view path)
{
    FileEntry entry(TempString(path).c_str());
    // This size, taken before the open, is the exact count the read must deliver. If it is 100 and
    // the file shrinks to 80 in between, count differs from size and the text is emptied.
    const uint64_t size = entry.GetFileSize();
    FileAccessor accessor;
    if (!accessor.Open(entry, kFileOpenRead))
    {
        text.clear();
        return false;
    }
    // Tested before the cast to size_t below, which could otherwise cut a 64-bit size on a 32-bit
    // platform.
    if (size > text.max_size())
    {
        text.clear();
        return false;
    }
    text.resize(static_cast<size_t>(size));
    // An empty file is a success and must return here, because the local handler's Read gives
    // false when no byte arrives.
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

bool WriteBytesToFile(const void* data, const uint64_t size, const std::string_view path)
{
    FileAccessor accessor;
    // On the local disk this mode empties an existing file, so the data replaces the whole content
    // and not just its beginning.
    if (!accessor.Open(TempString(path).c_str(), kFileOpenWrite))
        return false;
    uint64_t count = 0;
    const bool written = accessor.Write(size, data, &count);
    accessor.Close();
    return written;
}

bool ReadFromFile(const std::string_view path, void* buffer, const uint64_t position, const uint64_t size)
{
    FileAccessor accessor;
    if (!accessor.Open(TempString(path).c_str(), kFileOpenRead))
        return false;
    uint64_t count = 0;
    const bool read = accessor.ReadAt(position, size, buffer, &count);
    accessor.Close();
    return read;
}

bool DeleteFileOrDirectory(const std::string_view path)
{
    FileSystem* fileSystem = GetFileSystem();
    return fileSystem != nullptr && fileSystem->Delete(TempString(path).c_str(), true);
}

uint64_t GetFileLength(const std::string_view path)
{
    FileEntry entry(TempString(path).c_str());
    return entry.GetFileSize();
}

bool SetFileFlags(const std::string_view path, const uint32_t mask, const uint32_t value)
{
    FileEntry entry(TempString(path).c_str());
    return entry.SetFileFlags(mask, value);
}

bool IsFileCreated(const std::string_view path)
{
    FileEntry entry(TempString(path).c_str());
    // Unlike FileExists, this holds for directories too.
    return entry.Exists();
}

bool IsPathLocked(const std::string_view path)
{
    FileEntry entry(TempString(path).c_str());
    return entry.IsLocked();
}

void SetCurrentDirectory(const std::string_view path)
{
    if (FileSystem* fileSystem = GetFileSystem())
        fileSystem->SetCurrentDirectory(TempString(path).c_str());
}

void ClearCurrentDirectory()
{
    // Takes the same route as setting a directory, so it too does nothing without a registry.
    SetCurrentDirectory(std::string_view());
}
