#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Paths/GUID.h"

class CacheReaderBase;
class MetadataReader;
class Object;
class ResourceImage;
class TypeTree;

// One object of the file's object table. The byte start already includes the data offset.
struct ObjectTableEntry
{
    int64_t localIdentifier;
    uint32_t byteStart;
    uint32_t byteSize;
    int32_t typeID;
    int16_t classID;
    int16_t scriptTypeIndex; // -1: none
    uint8_t stripped;
};

// The script of a script object: an external file index (0 this file) and the
// script's local identifier there.
struct ScriptTypeReference
{
    int32_t fileIndex;
    int64_t localIdentifier;
};

// A file this file's persistent pointers refer to; its file ID is its index plus 1.
struct ExternalReference
{
    EngineString pathName;
    int32_t type = 0;
    GUID guid;
};

// A stored type and, once decided, whether its layout matches the running class.
struct StoredTypeRecord
{
    enum ConversionState : int32_t
    {
        kUndecided = -1,
        kSameLayout = 0,
        kLayoutDiffers = 1,
    };

    Hash128 scriptIdentityHash;
    Hash128 typeHash;
    TypeTree* storedTree = nullptr; // owned; null when the file has no type trees
    int32_t conversionState = kUndecided;
};

// The in-memory form of one open serialized file: its header, type map, object table,
// script types and external references, read whole at open time, and the block-cached
// reader through which objects are read later. It has no lock of its own: the
// persistent manager opens, reads and closes files under its main mutex.
class SerializedFile
{
public:
    enum OpenResult : int
    {
        kOpenSucceeded = 0,
        kOpenInvalid = -1,
        kOpenTooNew = 1,
    };

    static constexpr int kCompanionCount = 3;

    // A new file (memory label Serialization) with one reference; Release destroys it.
    static SerializedFile* Create();
    void Retain();
    void Release();

    // Opens the file at path through a block-cached reader with blockSize-byte blocks.
    // Companion images (three slots, any may be null) become the file's own. size -1
    // takes the whole length of the file. Answers an OpenResult.
    int Open(const char* path, ResourceImage* const* companions, size_t blockSize, uint32_t options,
             uint64_t startOffset, int64_t size);
    // The same over a reader the caller keeps alive while the file is open.
    int OpenFromReader(CacheReaderBase* reader, ResourceImage* const* companions, uint32_t options,
                       uint64_t startOffset, int64_t size);

    bool HasObject(int64_t localIdentifier) const;
    // -1 when the object is absent.
    int32_t GetClassID(int64_t localIdentifier) const;
    // False when the object is absent; the script reference is {-1, 0} without one.
    bool GetCreationInfo(int64_t localIdentifier, int32_t& classID, ScriptTypeReference& script,
                         MemoryLabel& label) const;
    // Objects whose class the class registry can create, in table order.
    void ListCreatableObjects(dynamic_array<int64_t>& localIdentifiers) const;
    int64_t GetHighestLocalIdentifier() const;
    const TypeTree* GetStoredTypeTreeOfObject(int64_t localIdentifier) const;
    StoredTypeRecord& GetOrAddTypeRecord(int32_t typeID);
    const ObjectTableEntry* FindObject(int64_t localIdentifier) const;

    // Fills the object from its byte range; see SerializedFileReadObject.cpp. readMode 1 is
    // an on-demand or loading-thread read. No effect when the object is not in the table.
    void ReadObject(int64_t localIdentifier, int readMode, bool persistent, const TypeTree** storedTree,
                    bool* converted, Object& object);

    const dynamic_array<ObjectTableEntry>& GetObjectTable() const { return m_Objects; }
    const dynamic_array<ScriptTypeReference>& GetScriptTypes() const { return m_ScriptTypes; }
    size_t GetExternalCount() const { return m_Externals.size(); }
    const ExternalReference& GetExternal(const size_t index) const { return m_Externals[index]; }
    // Appends an external reference (files registered as being written).
    void AddExternal(const ExternalReference& reference) { m_Externals.push_back(reference); }

    int32_t GetFormatVersion() const { return m_FormatVersion; }
    bool IsBigEndian() const { return m_Endianness != 0; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetOptions() const { return m_Options; }
    bool IsBuiltinResourceFile() const { return (m_Options & 0x1000000u) != 0; }
    bool IsStreamOpened() const { return m_StreamOpened != 0; }
    void SetStreamOpened(const bool opened) { m_StreamOpened = opened ? 1 : 0; }
    uint64_t GetStartOffset() const { return m_StartOffset; }
    CacheReaderBase* GetReader() const { return m_Reader; }
    ResourceImage* const* GetCompanions() const { return m_Companions; }
    size_t GetTypeCount() const { return m_Types.size(); }
    // The stored type records in type-ID order; a type ID is the class ID,
    // negative for script types. Stops when the visitor answers false.
    template <class Visitor>
    bool VisitTypeRecords(Visitor visitor) const
    {
        for (const auto& type : m_Types)
        {
            if (!visitor(type.first, type.second))
                return false;
        }
        return true;
    }

private:
    SerializedFile();
    ~SerializedFile();
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    int ParseHeader();
    bool ParseMetadata(MetadataReader& reader, uint64_t dataOffset, uint64_t objectLimit);
    bool ReadTypeList(MetadataReader& reader);
    bool ReadObjectTable(MetadataReader& reader, uint64_t dataOffset, uint64_t objectLimit);
    bool ReadScriptTypes(MetadataReader& reader);
    bool ReadExternals(MetadataReader& reader);
    bool CheckEngineVersion(const char* engineVersion) const;
    bool RecoverScriptReferences();
    void FixUpClassIDs();
    void StoreTypeTree(int32_t typeID, TypeTree* tree);

    using TypeMap = std::map<int32_t, StoredTypeRecord, std::less<int32_t>,
                             STLLabelAllocator<std::pair<const int32_t, StoredTypeRecord>, MemoryLabel::Serialization>>;
    using ExternalTable =
        std::vector<ExternalReference, STLLabelAllocator<ExternalReference, MemoryLabel::Serialization>>;

    TypeMap m_Types;
    uint64_t m_StartOffset = 0;
    uint64_t m_AvailableSize = 0;
    dynamic_array<ObjectTableEntry> m_Objects;
    // Whether the table's identifiers ascend, and the entry FindObject found last:
    // a load asks for each object in turn, and often several times.
    bool m_ObjectsAscend = false;
    mutable std::atomic<size_t> m_LastFoundObject{0};
    int32_t m_FormatVersion = 0;
    uint8_t m_Endianness = 0;
    uint32_t m_Options = 0;
    uint8_t m_HasTypeTrees = 0;
    int32_t m_TargetPlatform = -2;
    uint8_t m_StreamOpened = 0;
    dynamic_array<ScriptTypeReference> m_ScriptTypes;
    ExternalTable m_Externals;
    CacheReaderBase* m_Reader = nullptr;
    bool m_OwnsReader = false;
    ResourceImage* m_Companions[kCompanionCount] = {};
    std::atomic<int32_t> m_ReferenceCount{1};
};
