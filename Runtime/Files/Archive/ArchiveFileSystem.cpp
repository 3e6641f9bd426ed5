#include "Runtime/Files/Archive/ArchiveFileSystem.h"

#include <algorithm>
#include <new>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Archive/ArchiveReadFile.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

namespace
{
ArchiveReadFile* GetOpenFile(const FileEntry& entry)
{
    return static_cast<ArchiveReadFile*>(entry.GetHandle());
}

void DestroyOpenFile(ArchiveReadFile* file)
{
    DeleteWithLabel(file, MemoryLabel::File);
}

TempString MakeKey(const EngineString& nodePrefix, const EngineString& path)
{
    TempString key{std::string_view(nodePrefix)};
    key += path;
    return key;
}

std::string_view LastComponent(const std::string_view path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
} // namespace

ArchiveFileSystem::ArchiveFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // Two paths the hash map reserves; they cannot be mounted.
    m_MountedArchives.set_empty_key(EngineString(""));
    m_MountedArchives.set_deleted_key(EngineString("<>"));
}

ArchiveFileSystem::~ArchiveFileSystem()
{
    AutoLock lock(m_Mutex);
    for (auto& mounted : m_MountedArchives)
        mounted.second->Release();
}

bool ArchiveFileSystem::MountArchive(const char* archivePath, const char* nodePrefix)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const int32_t result = reader->Initialize(archivePath, 0);
    if (result != 0)
    {
        // A truncated file is reported here: the reader is silent about
        // short reads, which it retries for files still arriving.
        if (result > 0)
            ErrorString(FormatString("Unable to read header from archive file: %s", archivePath));
        reader->Release();
        return false;
    }
    reader->SetNodePrefix(nodePrefix);

    {
        AutoLock lock(m_Mutex);
        const EngineString key(archivePath);
        if (key.empty() || key == "<>" || !m_MountedArchives.insert(std::make_pair(key, reader)).second)
        {
            reader->CloseFile();
            reader->Release();
            return false;
        }
        PublishLocked(reader);
    }
    // Each node file opens the archive again.
    reader->CloseFile();
    return true;
}

bool ArchiveFileSystem::AddArchive(ArchiveStorageReader* reader)
{
    AutoLock lock(m_Mutex);
    PublishLocked(reader);
    return true;
}

void ArchiveFileSystem::PublishLocked(ArchiveStorageReader* reader)
{
    m_Readers.push_back(reader);
    const EngineString& nodePrefix = reader->GetNodePrefix();
    for (const ArchiveNode& node : reader->GetDirectory())
    {
        const TempString key = MakeKey(nodePrefix, node.path);
        const auto found = m_FileMap.find(std::string_view(key));
        if (found != m_FileMap.end())
            found->second = PublishedNode{reader, &node};
        else
            m_FileMap.emplace(EngineString(std::string_view(key)), PublishedNode{reader, &node});
    }
}

bool ArchiveFileSystem::RemoveArchive(ArchiveStorageReader* reader)
{
    AutoLock lock(m_Mutex);
    ArchiveStorageReader** const found = std::find(m_Readers.begin(), m_Readers.end(), reader);
    if (found == m_Readers.end())
        return true;
    // Keys go whatever reader they point at now: a withdrawn archive takes
    // the keys it shared with others along.
    const EngineString& nodePrefix = reader->GetNodePrefix();
    for (const ArchiveNode& node : reader->GetDirectory())
    {
        const auto key = m_FileMap.find(std::string_view(MakeKey(nodePrefix, node.path)));
        if (key != m_FileMap.end())
            m_FileMap.erase(key);
    }
    m_Readers.erase(found);
    return true;
}

bool ArchiveFileSystem::HasArchives()
{
    AutoLock lock(m_Mutex);
    return !m_Readers.empty();
}

// Only paths that begin with the prefix, at a component boundary, are this
// file system's.
bool ArchiveFileSystem::GetRelativePath(std::string_view path, std::string_view& key) const
{
    const std::string_view prefix(m_Prefix);
    if (path.substr(0, prefix.size()) != prefix)
        return false;
    path.remove_prefix(prefix.size());
    if (!prefix.empty() && !path.empty() && path.front() != '/' && prefix.back() != '/')
        return false;
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    key = path;
    return true;
}

const ArchiveFileSystem::PublishedNode* ArchiveFileSystem::FindNode(const char* path) const
{
    std::string_view key;
    if (path == nullptr || !GetRelativePath(path, key))
        return nullptr;
    const auto found = m_FileMap.find(key);
    return found != m_FileMap.end() ? &found->second : nullptr;
}

bool ArchiveFileSystem::Open(FileEntry& entry, const FileOpenMode mode, uint32_t)
{
    if (mode != kFileOpenRead)
        return false;

    ArchiveReadFile* file = nullptr;
    {
        AutoLock lock(m_Mutex);
        const PublishedNode* const node = FindNode(entry.GetPath());
        if (node == nullptr)
            return false;
        file = NewWithLabel<ArchiveReadFile>(MemoryLabel::File, node->reader, node->node);
    }
    if (!file->IsOpen())
    {
        DestroyOpenFile(file);
        entry.SetErrorCode(kFileErrorOther);
        return false;
    }
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
    entry.SetHandle(file);
    entry.SetErrorCode(kFileErrorNone);
    return true;
}

bool ArchiveFileSystem::ReadAt(FileEntry& entry, const uint64_t position, const uint64_t size, void* buffer,
                               uint64_t* count)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, count);
}

bool ArchiveFileSystem::Read(FileEntry& entry, const uint64_t size, void* buffer, uint64_t* count)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->Read(size, buffer, count);
}

bool ArchiveFileSystem::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool ArchiveFileSystem::Close(FileEntry& entry)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    if (file == nullptr)
        return false;
    DestroyOpenFile(file);
    entry.SetErrorCode(kFileErrorNone);
    entry.SetHandle(nullptr);
    return true;
}

bool ArchiveFileSystem::Seek(FileEntry& entry, const int64_t offset, const FileSeekOrigin origin)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t ArchiveFileSystem::Position(FileEntry& entry)
{
    ArchiveReadFile* file = GetOpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool ArchiveFileSystem::SetLength(FileEntry&, uint64_t)
{
    return false;
}

uint64_t ArchiveFileSystem::Size(FileEntry& entry)
{
    if (ArchiveReadFile* file = GetOpenFile(entry))
        return file->Size();
    AutoLock lock(m_Mutex);
    const PublishedNode* const node = FindNode(entry.GetPath());
    return node != nullptr ? node->node->size : 0;
}

bool ArchiveFileSystem::CanHandle(const char* path)
{
    std::string_view key;
    return path != nullptr && GetRelativePath(path, key);
}

EngineString ArchiveFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool ArchiveFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && BeginsWith(path, m_Prefix.c_str());
}

void ArchiveFileSystem::Attach(FileEntry& entry)
{
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
}

const char* ArchiveFileSystem::GetName()
{
    return "Archive";
}

bool ArchiveFileSystem::GetParentDirectory(const char* path, EngineString& parent)
{
    parent = DeleteLastPathNameComponent(path != nullptr ? path : "");
    AutoLock lock(m_Mutex);
    return FindNode(parent.c_str()) != nullptr;
}

const char* ArchiveFileSystem::GetFileName(const char* path)
{
    return path;
}

bool ArchiveFileSystem::IsDirectory(FileEntry& entry)
{
    AutoLock lock(m_Mutex);
    const PublishedNode* const node = FindNode(entry.GetPath());
    return node != nullptr && (node->node->flags & kNodeIsDirectory) != 0;
}

bool ArchiveFileSystem::ReservedQuery(FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::IsSymLink(FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::IsLocked(FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::CreateDirectory(FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::Delete(FileEntry&, bool)
{
    return false;
}

bool ArchiveFileSystem::ResolveSymLink(FileEntry&, FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::Lock(FileEntry&, int32_t)
{
    return false;
}

bool ArchiveFileSystem::Copy(FileEntry&, FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::CheckAccess(FileEntry&, int32_t)
{
    return false;
}

bool ArchiveFileSystem::Enumerate(FileEntry& entry, FileEntryInfoArray& out, const bool recursive, uint32_t*,
                                  const uint32_t flags)
{
    std::string_view key;
    if (!GetRelativePath(entry.GetPath(), key))
        return false;
    if (!key.empty() && key.back() == '/')
        key.remove_suffix(1);
    const bool absolute = IsAbsolutePath(entry.GetPath());

    AutoLock lock(m_Mutex);
    FileMap::const_iterator candidate = m_FileMap.begin();
    size_t skip = 0;
    if (!key.empty())
    {
        // A folder without a node of its own cannot be listed.
        const auto folder = m_FileMap.find(key);
        if (folder == m_FileMap.end())
            return false;
        candidate = std::next(folder);
        skip = key.size() + 1;
    }

    for (; candidate != m_FileMap.end(); ++candidate)
    {
        const std::string_view candidateKey(candidate->first);
        if (candidateKey.substr(0, key.size()) != key)
            break;
        // Keys such as "dir-x" or "dir2" sort among those of "dir/" but do
        // not belong to it.
        if (!key.empty() && (candidateKey.size() <= key.size() || candidateKey[key.size()] != '/'))
            continue;
        if (!recursive && candidateKey.find('/', skip) != std::string_view::npos)
            continue;

        FileEntryInfo info;
        if (absolute)
        {
            TempString path{std::string_view(m_Prefix)};
            path += "/";
            path += candidateKey;
            CopyFilePath(info.path, path.c_str());
        }
        else
        {
            CopyFilePath(info.path, TempString(candidateKey).c_str());
        }
        info.isDirectory = (candidate->second.node->flags & kNodeIsDirectory) != 0;
        info.lastModified = FileTimestamp{};
        info.isSymLink = false;
        info.isHidden = false;
        const TempString name(LastComponent(info.path));
        if (ShouldKeepEnumeratedEntry(name.c_str(), info.isDirectory, flags))
            out.push_back(info);
    }
    return true;
}

bool ArchiveFileSystem::ReservedEntryOperation(FileEntry&)
{
    return false;
}

bool ArchiveFileSystem::Exists(FileEntry& entry)
{
    AutoLock lock(m_Mutex);
    return FindNode(entry.GetPath()) != nullptr;
}

namespace
{
FileSystemHandler* CreateDataArchiveHandler(const char* mountPrefix, const char* archivePath)
{
    ArchiveFileSystem* handler = NewWithLabel<ArchiveFileSystem>(MemoryLabel::File, mountPrefix);
    if (handler->MountArchive(archivePath))
        return handler;
    DeleteWithLabel(handler, MemoryLabel::File);
    return nullptr;
}

void DestroyDataArchiveHandler(FileSystemHandler* handler)
{
    DeleteWithLabel(handler, MemoryLabel::File);
}
} // namespace

void InstallDataArchiveHooks(FileSystem& fileSystem)
{
    fileSystem.SetDataArchiveHooks(DataArchiveHooks{&CreateDataArchiveHandler, &DestroyDataArchiveHandler});
}
