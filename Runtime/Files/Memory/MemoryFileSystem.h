/*
 * Declares a file system whose files live in memory: a sorted map leads from a normalized key to a
 * node, and a file's node points to the object that stores its bytes. Callers come in through the
 * FileSystemHandler overrides, and MakeKey gives the form of a path that the map is keyed by.
 * Nodes hold no links to parents or children, so the tree exists in the key text alone. The
 * private node helpers share the map and rely on the caller for locking.
 */
#pragma once

#include <functional>
#include <map>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"

class MemoryFileData;

// A tree of named in-memory nodes served under a prefix ("mem:/"). Keys are
// case-insensitive for ASCII letters; a directory's children are the keys
// that begin with its key and '/'.
class MemoryFileSystem : public FileSystemHandler
{
public:
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

    bool Open(FileEntry& entry, FileOpenMode mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* count) override;
    bool Read(FileEntry& entry, uint64_t size, void* buffer, uint64_t* count) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* count) override;
    bool Write(FileEntry& entry, uint64_t size, const void* data, uint64_t* count) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, FileSeekOrigin origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    bool CanHandle(const char* path) override;
    EngineString ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void Attach(FileEntry& entry) override;
    void Release(FileEntry& entry) override;
    const char* GetName() override;
    bool GetParentDirectory(const char* path, EngineString& parent) override;
    const char* GetFileName(const char* path) override;
    bool IsDirectory(FileEntry& entry) override;
    bool ReservedQuery(FileEntry& entry) override;
    bool IsSymLink(FileEntry& entry) override;
    FileTimestamp GetLastModified(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool CreateAsFile(FileEntry& entry) override;
    bool CreateDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveSymLink(FileEntry& entry, FileEntry& resolved) override;
    bool Lock(FileEntry& entry, int32_t operation) override;
    bool Copy(FileEntry& source, FileEntry& target) override;
    bool Move(FileEntry& source, FileEntry& target) override;
    bool CheckAccess(FileEntry& entry, int32_t mode) override;
    bool Enumerate(FileEntry& entry, FileEntryInfoArray& out, bool recursive, uint32_t* context,
                   uint32_t flags) override;
    bool ReservedEntryOperation(FileEntry& entry) override;
    bool Exists(FileEntry& entry) override;

    // The node key of a path: prefix and leading '/' removed, one trailing
    // '/' removed, ASCII letters lower-cased.
    EngineString MakeKey(const char* path) const;
    const EngineString& GetPrefix() const { return m_Prefix; }

private:
    // The values are separate bits, so they can be combined: 1 | 2 = 3 is open for both read and
    // write. Node::state is a plain int32_t and can hold such a mix without a cast.
    enum NodeState : int32_t
    {
        kNodeOpenForRead = 1,
        kNodeOpenForWrite = 2,
        kNodeClosed = 8,
    };

    // With no child list here, work on a whole directory has to go by key: "a/b" lies under "a",
    // while "ab" does not, which is why the '/' belongs in the comparison.
    struct Node
    {
        MemoryFileData* data; // null for a directory
        FileTimestamp lastModified;
        int32_t state;
    };

    // Keys are looked up by view, without a copy.
    using NodeMap = std::map<EngineString, Node*, std::less<>,
                             STLLabelAllocator<std::pair<const EngineString, Node*>, MemoryLabel::File>>;

    // Callers hold m_Lock.
    Node* FindNode(std::string_view key);
    // Null data makes the node a directory. The key must already be in MakeKey form.
    Node* CreateNode(const EngineString& key, MemoryFileData* data);
    // The map holds raw pointers, so erasing an entry alone would not free its Node.
    void DestroyNode(NodeMap::iterator node);

    // With the prefix "mem:/", the path "mem:/Data/Level/" is keyed as "data/level"; a lookup with
    // the raw path would miss it.
    NodeMap m_Nodes;
    Mutex m_Lock;
    EngineString m_Prefix;
};
