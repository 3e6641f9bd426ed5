/*
 * Keeps a file tree in memory as one ordered map from normalised path keys to nodes, where a node
 * without data is a directory. Open finds or creates the node and stores in the entry a MemoryFile
 * that shares the node's data; reads, writes and seeks then go straight to that file without
 * taking m_Lock, which guards the map and the node states. Close drops the file's reference first
 * and then judges from the data's count whether the node is free again. Directory listing and
 * deletion rely on key order, which keeps everything below a directory together.
 */
#include "Runtime/Files/Memory/MemoryFileSystem.h"

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Runtime/Files/Memory/MultiBlocksMemoryFileData.h"

namespace
{
MemoryFile* GetOpenFile(const FileEntry& entry)
{
    return static_cast<MemoryFile*>(entry.GetHandle());
}

// Tests for any depth below the directory, never the directory itself. The '/' check stops mere
// name prefixes: "d/a" is under "d", but "dx" is not. The root's key is empty and has no slash
// after it, so every other key counts as under it.
bool IsUnder(const std::string_view key, const std::string_view directoryKey)
{
    if (directoryKey.empty())
        return !key.empty();
    return key.size() > directoryKey.size() && key.substr(0, directoryKey.size()) == directoryKey &&
           key[directoryKey.size()] == '/';
}

// Expects a key that IsUnder has accepted. For directory "d" the search starts at index 2: "d/a"
// has no further slash and is a direct child, while "d/b/c" has one at index 3 and is not.
bool IsDirectChild(const std::string_view key, const std::string_view directoryKey)
{
    const size_t start = directoryKey.empty() ? 0 : directoryKey.size() + 1;
    return key.find('/', start) == std::string_view::npos;
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    // The prefix is kept without its trailing slash because ToAbsolutePath and Enumerate put a
    // separator between prefix and path.
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // The root is a directory node under the empty key. Delete and Move refuse that key, so the
    // root lasts as long as the file system.
    CreateNode(EngineString(), nullptr);
}

MemoryFileSystem::~MemoryFileSystem()
{
    AutoLock lock(m_Lock);
    while (!m_Nodes.empty())
        DestroyNode(m_Nodes.begin());
}

// Maps the spellings of a path to one map key. With prefix "mem:", the paths "mem:/Dir/A.txt",
// "/dir/a.txt" and "Dir/A.TXT/" all become "dir/a.txt". The prefix itself is compared before
// lowering, so its case must match. A null path gives the root's key.
EngineString MemoryFileSystem::MakeKey(const char* path) const
{
    std::string_view view(path != nullptr ? path : "");
    // Only a prefix at the start names this file system.
    if (!m_Prefix.empty() && view.substr(0, m_Prefix.size()) == m_Prefix)
        view.remove_prefix(m_Prefix.size());
    while (!view.empty() && view.front() == '/')
        view.remove_prefix(1);
    if (!view.empty() && view.back() == '/')
        view.remove_suffix(1);

    EngineString key(view);
    for (char& c : key)
    {
        // Only ASCII letters are folded, 'A' (65) to 'a' (97); other bytes stay as they are and
        // remain significant.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string_view key)
{
    const auto found = m_Nodes.find(key);
    return found != m_Nodes.end() ? found->second : nullptr;
}

// Takes over the caller's reference to the data rather than adding one; null data makes a
// directory. The key must not be in the map yet, since the assignment would drop the pointer to
// the old node without freeing it. Parent directories are not created.
MemoryFileSystem::Node* MemoryFileSystem::CreateNode(const EngineString& key, MemoryFileData* data)
{
    Node* const node = NewWithLabel<Node>(MemoryLabel::File, Node{data, FileTimestamp{}, kNodeClosed});
    m_Nodes[key] = node;
    return node;
}

// Releases just the node's own reference, so a file still open on the data keeps its bytes. The
// iterator is dead afterwards, so a caller that is walking the map must fetch the next one first.
void MemoryFileSystem::DestroyNode(const NodeMap::iterator node)
{
    if (node->second->data != nullptr)
        node->second->data->Release();
    DeleteWithLabel(node->second, MemoryLabel::File);
    m_Nodes.erase(node);
}

bool MemoryFileSystem::Open(FileEntry& entry, const FileOpenMode mode, uint32_t)
{
    MemoryFile* file = nullptr;
    {
        AutoLock lock(m_Lock);
        const EngineString key = MakeKey(entry.GetPath());
        Node* node = FindNode(key);
        if (mode == kFileOpenRead)
        {
            // Reading never creates a node, and a file being written cannot be opened for reading.
            // Several readers may share a node.
            if (node == nullptr || (node->data != nullptr && node->state == kNodeOpenForWrite))
                return false;
            node->state = kNodeOpenForRead;
            // A directory has no data: its file makes its own, empty.
            file = MemoryFile::Create(MemoryLabel::File, node->data, mode);
        }
        else if (mode == kFileOpenWrite || mode == kFileOpenReadWrite || mode == kFileOpenAppend)
        {
            if (node == nullptr)
            {
                node = CreateNode(key, MultiBlocksMemoryFileData::Create(MemoryLabel::File));
            }
            // Directories cannot be written and a second writer is refused, but existing readers
            // do not stop a writer. A node created just above passes both tests.
            if (node->data == nullptr || node->state == kNodeOpenForWrite)
                return false;
            node->state = kNodeOpenForWrite;
            file = MemoryFile::Create(MemoryLabel::File, node->data, mode);
            // Write mode empties the shared data, append starts at its end, and read-write keeps
            // the contents and starts at 0.
            const bool prepared = mode == kFileOpenWrite    ? file->SetLength(0)
                                  : mode == kFileOpenAppend ? file->Seek(0, kFileSeekEnd)
                                                            : true;
            if (!prepared)
            {
                file->Close();
                node->state = kNodeClosed;
            }
        }
        else
        {
            return false;
        }
    }

    // A file closed after failed preparation is recognised here, so its removal and the error code
    // are handled outside the lock.
    if (!file->IsOpen())
    {
        MemoryFile::Destroy(file);
        entry.SetErrorCode(kFileErrorOther);
        return false;
    }
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
    entry.SetHandle(file);
    entry.SetErrorCode(kFileErrorNone);
    return true;
}

bool MemoryFileSystem::ReadAt(FileEntry& entry, const uint64_t position, const uint64_t size, void* buffer,
                              uint64_t* count)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->ReadAt(position, size, buffer, count);
}

bool MemoryFileSystem::Read(FileEntry& entry, const uint64_t size, void* buffer, uint64_t* count)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Read(size, buffer, count);
}

bool MemoryFileSystem::WriteAt(FileEntry& entry, const uint64_t position, const uint64_t size, const void* data,
                               uint64_t* count)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->WriteAt(position, size, data, count);
}

bool MemoryFileSystem::Write(FileEntry& entry, const uint64_t size, const void* data, uint64_t* count)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Write(size, data, count);
}

bool MemoryFileSystem::Close(FileEntry& entry)
{
    MemoryFile* file = GetOpenFile(entry);
    if (file == nullptr)
        return false;
    // The file must go before the count is looked at, because its reference would otherwise still
    // be included.
    MemoryFile::Destroy(file);
    entry.SetErrorCode(kFileErrorNone);
    entry.SetHandle(nullptr);

    AutoLock lock(m_Lock);
    Node* node = FindNode(MakeKey(entry.GetPath()));
    // A count of 1 means only the node holds the data, so no open file is left. With two readers
    // the count goes from 3 to 2 on the first close and the node stays open. The node may also be
    // gone, if it was deleted or moved while the file was open.
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kNodeClosed;
    return true;
}

bool MemoryFileSystem::Seek(FileEntry& entry, const int64_t offset, const FileSeekOrigin origin)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileEntry& entry)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileEntry& entry, const uint64_t length)
{
    MemoryFile* file = GetOpenFile(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileEntry& entry)
{
    // An open entry answers from its own file, without the lock or a lookup. Otherwise the path is
    // looked up, and a directory or a missing path gives 0.
    if (MemoryFile* file = GetOpenFile(entry))
        return file->Size();
    AutoLock lock(m_Lock);
    Node* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::CanHandle(const char* path)
{
    return path != nullptr && BeginsWith(path, m_Prefix.c_str());
}

EngineString MemoryFileSystem::ToAbsolutePath(const char* path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool MemoryFileSystem::IsAbsolutePath(const char* path)
{
    return path != nullptr && BeginsWith(path, m_Prefix.c_str());
}

void MemoryFileSystem::Attach(FileEntry& entry)
{
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
}

void MemoryFileSystem::Release(FileEntry&)
{
}

const char* MemoryFileSystem::GetName()
{
    return "Memory";
}

bool MemoryFileSystem::GetParentDirectory(const char* path, EngineString& parent)
{
    // The parent path is written even when the result is false; the result only tells whether that
    // parent has a node.
    parent = DeleteLastPathNameComponent(path != nullptr ? path : "");
    AutoLock lock(m_Lock);
    return FindNode(MakeKey(parent.c_str())) != nullptr;
}

const char* MemoryFileSystem::GetFileName(const char* path)
{
    return FindFileNameInPath(path);
}

bool MemoryFileSystem::IsDirectory(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    Node* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr && node->data == nullptr;
}

bool MemoryFileSystem::ReservedQuery(FileEntry&)
{
    return false;
}

bool MemoryFileSystem::IsSymLink(FileEntry&)
{
    return false;
}

FileTimestamp MemoryFileSystem::GetLastModified(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    Node* node = FindNode(MakeKey(entry.GetPath()));
    return node != nullptr ? node->lastModified : FileTimestamp{};
}

bool MemoryFileSystem::IsLocked(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    Node* node = FindNode(MakeKey(entry.GetPath()));
    // Being open for reading does not count as locked, and a directory never does.
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWrite;
}

bool MemoryFileSystem::CreateAsFile(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    const EngineString key = MakeKey(entry.GetPath());
    // An existing node of either kind makes this fail, and its contents are left alone.
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, MultiBlocksMemoryFileData::Create(MemoryLabel::File));
    return true;
}

bool MemoryFileSystem::CreateDirectory(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    const EngineString key = MakeKey(entry.GetPath());
    if (FindNode(key) != nullptr)
        return false;
    CreateNode(key, nullptr);
    return true;
}

bool MemoryFileSystem::Delete(FileEntry& entry, const bool recursive)
{
    const EngineString key = MakeKey(entry.GetPath());
    if (key.empty())
        return false;

    AutoLock lock(m_Lock);
    const auto node = m_Nodes.find(key);
    if (node == m_Nodes.end())
        return false;

    if (node->second->data == nullptr)
    {
        // Children follow the directory in key order once '/' is reached;
        // siblings such as "d-x" sort before them and are never touched.
        auto child = m_Nodes.lower_bound(std::string_view(TempString(key).append("/")));
        // The first candidate is enough to tell whether the directory is empty, and the refusal
        // comes before anything has been destroyed.
        if (child != m_Nodes.end() && IsUnder(child->first, key) && !recursive)
            return false;
        while (child != m_Nodes.end() && IsUnder(child->first, key))
        {
            const auto next = std::next(child);
            DestroyNode(child);
            child = next;
        }
    }
    DestroyNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::ResolveSymLink(FileEntry&, FileEntry&)
{
    return false;
}

bool MemoryFileSystem::Lock(FileEntry&, int32_t)
{
    AutoLock lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Copy(FileEntry&, FileEntry&)
{
    return false;
}

// Moves files only, by handing the data pointer from one node to the other; no bytes are copied.
// An existing target file is replaced unless it is open for writing.
bool MemoryFileSystem::Move(FileEntry& source, FileEntry& target)
{
    const EngineString sourceKey = MakeKey(source.GetPath());
    if (sourceKey.empty())
        return false;

    AutoLock lock(m_Lock);
    const auto sourceNode = m_Nodes.find(sourceKey);
    if (sourceNode == m_Nodes.end() || sourceNode->second->data == nullptr)
        return false;

    const EngineString targetKey = MakeKey(target.GetPath());
    Node* targetNode = FindNode(targetKey);
    if (targetNode != nullptr)
    {
        // Moving a file onto itself is refused too; going on would release the very data being
        // moved and then destroy its node.
        if (targetNode->data == nullptr || targetNode->state == kNodeOpenForWrite || targetNode == sourceNode->second)
            return false;
        // Only the target node's reference is dropped, so readers of the replaced file keep the
        // old bytes until they close.
        targetNode->data->Release();
    }
    else
    {
        targetNode = CreateNode(targetKey, nullptr);
    }
    targetNode->data = sourceNode->second->data;
    // The reference now belongs to the target. Clearing the pointer keeps DestroyNode from
    // releasing it, so the count stays unchanged through the move.
    sourceNode->second->data = nullptr;
    DestroyNode(sourceNode);
    return true;
}

bool MemoryFileSystem::CheckAccess(FileEntry&, int32_t)
{
    return false;
}

// Appends to the output without clearing it. A path that names a file succeeds and adds nothing,
// since no key lies below it.
bool MemoryFileSystem::Enumerate(FileEntry& entry, FileEntryInfoArray& out, const bool recursive, uint32_t*,
                                 const uint32_t flags)
{
    const bool absolute = IsAbsolutePath(entry.GetPath());
    const EngineString key = MakeKey(entry.GetPath());

    AutoLock lock(m_Lock);
    if (!key.empty() && FindNode(key) == nullptr)
        return false;

    auto child = key.empty() ? m_Nodes.begin() : m_Nodes.lower_bound(std::string_view(TempString(key).append("/")));
    for (; child != m_Nodes.end(); ++child)
    {
        // The root's own empty key comes first in a root listing. It has to be skipped before the
        // next test, which would reject it and end the loop at once.
        if (child->first.empty())
            continue;
        // Descendants are contiguous in key order, so the first key outside the directory ends the
        // listing.
        if (!IsUnder(child->first, key))
            break;
        if (!recursive && !IsDirectChild(child->first, key))
            continue;

        FileEntryInfo info;
        // Results take the form of the query: with prefix "mem:", key "dir/a" is reported as
        // "mem:/dir/a" for a prefixed path and as "dir/a" otherwise. Names come from the keys and
        // are therefore in lower case.
        if (absolute)
            CopyFilePath(info.path, TempString(m_Prefix).append("/").append(child->first).c_str());
        else
            CopyFilePath(info.path, child->first.c_str());
        info.isDirectory = child->second->data == nullptr;
        info.lastModified = child->second->lastModified;
        info.isSymLink = false;
        info.isHidden = false;
        const EngineString name = GetLastPathNameComponent(info.path);
        if (ShouldKeepEnumeratedEntry(name.c_str(), info.isDirectory, flags))
            out.push_back(info);
    }
    return true;
}

bool MemoryFileSystem::ReservedEntryOperation(FileEntry&)
{
    AutoLock lock(m_Lock);
    return false;
}

bool MemoryFileSystem::Exists(FileEntry& entry)
{
    AutoLock lock(m_Lock);
    // Directories count as well as files, and so does the root.
    return FindNode(MakeKey(entry.GetPath())) != nullptr;
}
