/*
 * Collects objects, types, external files and pointer mappings, then lays them out as one
 * serialized file in the format version the settings name. Adding an object only records it; its
 * bytes are made in Write, so a pointer may lead to an object added later. Write serializes first,
 * sorts by local identifier, assigns byte positions, builds the metadata from those and fills in
 * the header last, each step needing the sizes or order the one before it settled. While objects
 * write themselves, a process-wide hook sends their pointers to the writer active on the thread.
 */
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/SerializedFile/SerializedObjectRead.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{

// Objects start at multiples of 8 in the file, the data area at a multiple of 16.
constexpr uint64_t kObjectAlignment = 8;
constexpr uint64_t kDataAlignment = 16;

// A root without fields, named: every name of a stored tree must resolve.
TypeTree MakeBareTree()
{
    TypeTree tree(MemoryLabel::TypeTree);
    tree.SetTypeName(0, "Object");
    tree.SetFieldName(0, CommonString::kBase);
    return tree;
}

// Rounds up to the next multiple: 21 with an alignment of 8 gives (21 + 7) / 8 * 8 = 24, while 24
// stays 24.
uint64_t AlignUp(const uint64_t value, const uint64_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// Appends values in the metadata's byte order; Align4 counts from the block's first byte.
class MetadataWriter
{
public:
    // Bytes already in the block are left out of the alignment count, such as the byte-order flag
    // Write puts first for old versions.
    MetadataWriter(dynamic_array<uint8_t>& bytes, const bool swap) : m_Bytes(bytes), m_Start(bytes.size()), m_Swap(swap)
    {
    }

    // The argument's type decides how many bytes are stored, which is why callers cast to the
    // exact width. The value is taken by copy, so swapping leaves the caller's untouched.
    template <class T>
    void Write(T value)
    {
        if (m_Swap)
        {
            SwapEndianBytes(value);
        }
        WriteBytes(&value, sizeof(value));
    }
    void WriteBytes(const void* data, const size_t size)
    {
        const uint8_t* const first = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), first, first + size);
    }
    // The terminating zero is stored too and is what ends the string; no length is written.
    void WriteString(const char* text) { WriteBytes(text, std::strlen(text) + 1); }
    void Align4()
    {
        // Adds no bytes or up to three: after 5 bytes it adds three zeros, after 8 none.
        while ((m_Bytes.size() - m_Start) % 4 != 0)
        {
            m_Bytes.push_back(0);
        }
    }
    // Hashes are four 32-bit words in the file's byte order.
    void WriteHash(const Hash128& hash)
    {
        uint8_t bytes[16];
        std::memcpy(bytes, hash.hashData.bytes, sizeof(bytes));
        if (m_Swap)
        {
            for (int word = 0; word < 4; ++word)
            {
                // Reverses the bytes within a word but keeps the words in order: 00 01 02 03
                // becomes 03 02 01 00.
                std::reverse(bytes + word * 4, bytes + word * 4 + 4);
            }
        }
        WriteBytes(bytes, sizeof(bytes));
    }

private:
    dynamic_array<uint8_t>& m_Bytes;
    size_t m_Start;
    bool m_Swap;
};

// Both counts come before the data, so a reader knows where the node array ends and the string
// block begins. Nodes are written field by field, not as one block, because each field has to be
// swapped by its own width.
void WriteTypeTreeBlob(MetadataWriter& writer, const TypeTree& tree)
{
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    const dynamic_array<char>& strings = tree.GetStrings();
    writer.Write(static_cast<uint32_t>(nodes.size()));
    writer.Write(static_cast<uint32_t>(strings.size()));
    for (const TypeTreeNode& node : nodes)
    {
        writer.Write(node.m_Version);
        writer.Write(node.m_Level);
        writer.Write(node.m_IsArray);
        writer.Write(node.m_Type);
        writer.Write(node.m_Name);
        writer.Write(node.m_ByteSize);
        writer.Write(node.m_Index);
        writer.Write(node.m_MetaFlag);
    }
    writer.WriteBytes(strings.data(), strings.size());
}

// Writes a node and then its descendants depth first. Nothing marks the end of a node, so the
// child count must match the children that follow.
void WriteTypeTreeNode(MetadataWriter& writer, const int32_t version, const TypeTreeIterator& node)
{
    const TypeTreeNode& data = node.GetNode();
    writer.WriteString(node.Type());
    writer.WriteString(node.Name());
    writer.Write(data.m_ByteSize);

    int32_t childCount = 0;
    // The children are counted in a pass of their own because the count is stored ahead of them.
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        ++childCount;
    }
    // Version 3 stores neither the index nor the meta flag; version 2 has an extra zero word
    // before the index.
    if (version == 3)
    {
        writer.Write(static_cast<int32_t>(data.m_IsArray));
        writer.Write(static_cast<int32_t>(data.m_Version));
    }
    else
    {
        if (version == 2)
        {
            writer.Write(int32_t{0});
        }
        writer.Write(data.m_Index);
        writer.Write(static_cast<int32_t>(data.m_IsArray));
        writer.Write(static_cast<int32_t>(data.m_Version));
        writer.Write(static_cast<int32_t>(data.m_MetaFlag));
    }
    writer.Write(childCount);
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        WriteTypeTreeNode(writer, version, child);
    }
}

} // namespace

// The pointer hook is a plain function that receives only an instance ID, so it finds its writer
// here. This is set only while SerializeObjects runs.
thread_local SerializedFileWriter* SerializedFileWriter::s_Active = nullptr;

SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterSettings& settings)
    : m_Settings(settings), m_ExternalGUIDs(MemoryLabel::Serialization), m_ExternalTypes(MemoryLabel::Serialization),
      m_ScriptFileIndices(MemoryLabel::Serialization), m_ScriptLocalIdentifiers(MemoryLabel::Serialization),
      m_InstanceMappings(MemoryLabel::Serialization), m_TypeScripts(MemoryLabel::Serialization),
      m_UnresolvedInstanceIDs(MemoryLabel::Serialization)
{
}

// The writer owns the type trees. Objects passed to AddObject are borrowed and are not deleted
// here.
SerializedFileWriter::~SerializedFileWriter()
{
    for (TypeEntry& type : m_Types)
    {
        DeleteWithLabel(type.tree, MemoryLabel::TypeTree);
    }
}

// The returned file ID is counted from 1, as 0 stands for this file: the first external gets 1,
// the second 2.
int32_t SerializedFileWriter::AddExternal(const char* path, const GUID& guid, const int32_t type)
{
    m_ExternalPaths.emplace_back(path);
    m_ExternalGUIDs.push_back(guid);
    m_ExternalTypes.push_back(type);
    return static_cast<int32_t>(m_ExternalPaths.size());
}

// Unlike an external's file ID, this index is counted from 0. It is the value to pass as an
// object's scriptTypeIndex.
int16_t SerializedFileWriter::AddScriptType(const int32_t fileIndex, const int64_t localIdentifier)
{
    m_ScriptFileIndices.push_back(fileIndex);
    m_ScriptLocalIdentifiers.push_back(localIdentifier);
    return static_cast<int16_t>(m_ScriptFileIndices.size() - 1);
}

// Earlier mappings of the same instance are kept in the list, but the lookups let the latest one
// win.
void SerializedFileWriter::MapInstanceID(const int32_t instanceID, const int32_t fileID, const int64_t localIdentifier)
{
    m_InstanceMappings.push_back(InstanceMapping{instanceID, fileID, localIdentifier});
}

// Gives an instance the place another has at this moment; mapping the other again later does not
// carry over. When the other is unmapped, nothing is added.
bool SerializedFileWriter::MapLike(const int32_t instanceID, const int32_t other)
{
    // The last mapping of an instance is the one written.
    for (size_t index = m_InstanceMappings.size(); index-- > 0;)
    {
        if (m_InstanceMappings[index].instanceID == other)
        {
            // Copied rather than referenced, because MapInstanceID appends to the same array and
            // may move its elements.
            const InstanceMapping like = m_InstanceMappings[index];
            MapInstanceID(instanceID, like.fileID, like.localIdentifier);
            return true;
        }
    }
    return false;
}

// Types are written in the order they are first asked for here. Callers finish with the returned
// reference before another type is added.
SerializedFileWriter::TypeEntry& SerializedFileWriter::FindOrAddType(const int32_t typeID)
{
    for (TypeEntry& type : m_Types)
    {
        if (type.typeID == typeID)
        {
            return type;
        }
    }
    m_Types.push_back(TypeEntry{typeID, nullptr, Hash128(), Hash128()});
    return m_Types.back();
}

// May be called before or after the type's objects are added. The entry it makes has no tree yet,
// and the first object of the type supplies one.
void SerializedFileWriter::SetTypeHashes(const int32_t typeID, const Hash128& scriptIdentityHash,
                                         const Hash128& typeHash)
{
    TypeEntry& type = FindOrAddType(typeID);
    type.scriptIdentityHash = scriptIdentityHash;
    type.typeHash = typeHash;
}

// Gives each distinct script its own type ID, in the order scripts first appear: the first keeps
// the class ID, the second gets -1, the third -2. The order of AddObject calls therefore decides
// these IDs.
int32_t SerializedFileWriter::TypeIDOf(Object& object, const int32_t classID)
{
    // Script components are told by their class and the script backing, not a
    // run-time type query: the writer links without the scripting layer's type data.
    if (classID != MonoBehaviour::kClassID || !object.IsScriptBacked())
        return classID;
    const int32_t script = static_cast<const MonoBehaviour&>(object).GetScriptInstanceID();
    const auto known = std::find(m_TypeScripts.begin(), m_TypeScripts.end(), script);
    // For a new script this is the array's size before the append, which is the position it is
    // about to take. It has to be computed first, as appending may invalidate the iterator.
    const int32_t index = static_cast<int32_t>(known - m_TypeScripts.begin());
    if (known == m_TypeScripts.end())
        m_TypeScripts.push_back(script);
    return index == 0 ? classID : -index;
}

// The object must live until Write, which reads its state then; changes made in between are
// stored. The type tree, however, is generated at once from the first object of its type.
void SerializedFileWriter::AddObject(Object& object, const int64_t localIdentifier, const int16_t scriptTypeIndex)
{
    const int32_t classID = object.GetClassIDVirtual();
    const int32_t typeID = TypeIDOf(object, classID);
    m_Objects.push_back(PendingObject{localIdentifier, classID, typeID, scriptTypeIndex, &object,
                                      dynamic_array<uint8_t>(MemoryLabel::Serialization)});
    // File ID 0 makes pointers to this object local to the file being written.
    MapInstanceID(object.GetInstanceID(), 0, localIdentifier);

    TypeEntry& type = FindOrAddType(typeID);
    if (type.tree == nullptr)
    {
        type.tree = NewWithLabel<TypeTree>(MemoryLabel::TypeTree, MemoryLabel::TypeTree);
        GenerateTypeTreeForObject(object, *type.tree, kTransferOptionsNone);
    }
}

// The bytes are copied now and stored unchanged, so they must already be in the file's byte order.
// No instance is mapped: pointers to this object need their own MapInstanceID call.
void SerializedFileWriter::AddRawObject(const int64_t localIdentifier, const int32_t classID, const int32_t typeID,
                                        const void* bytes, const size_t size, const TypeTree* tree,
                                        const int16_t scriptTypeIndex)
{
    PendingObject pending{localIdentifier, classID, typeID,
                          scriptTypeIndex, nullptr, dynamic_array<uint8_t>(MemoryLabel::Serialization)};
    const uint8_t* const first = static_cast<const uint8_t*>(bytes);
    pending.bytes.assign(first, first + size);
    m_Objects.push_back(std::move(pending));

    TypeEntry& type = FindOrAddType(typeID);
    if (type.tree == nullptr)
    {
        // The tree is copied, so the caller keeps its own. Only the type's first tree counts; one
        // passed with a later object is ignored.
        type.tree = tree != nullptr ? NewWithLabel<TypeTree>(MemoryLabel::TypeTree, *tree)
                                    : NewWithLabel<TypeTree>(MemoryLabel::TypeTree, MakeBareTree());
    }
}

void SerializedFileWriter::SerializeObjects()
{
    // Pointers are mapped through this writer's table while its objects write themselves.
    const PersistentPointerHooks previous = GetPersistentPointerHooks();
    PersistentPointerHooks hooks;
    hooks.instanceIDToLocalIdentifier = &MapInstanceIDForWrite;
    SetPersistentPointerHooks(hooks);
    s_Active = this;
    // Starts the list afresh, so after a repeated Write it holds only the IDs the latest pass
    // could not map.
    m_UnresolvedInstanceIDs.clear();

    const uint32_t options = kTransferOptionSerializedFile | (m_Settings.bigEndian ? kTransferOptionSwapBytes : 0u);
    for (PendingObject& pending : m_Objects)
    {
        if (pending.object == nullptr)
        {
            // Raw objects already hold their final bytes.
            continue;
        }
        BlockMemoryCacheWriter cache(MemoryLabel::Serialization);
        BinaryWriteTransfer transfer(options);
        transfer.GetCachedWriter().Init(&cache);
        pending.object->TransferBinaryWrite(transfer);
        transfer.GetCachedWriter().End();

        // The cache keeps its data in blocks, so it is joined into one array here. This replaces
        // bytes from an earlier Write, and the array's size is what the layout goes by.
        pending.bytes.resize_uninitialized(static_cast<size_t>(cache.GetFileLength()));
        MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        reader.DirectRead(pending.bytes.data(), 0, pending.bytes.size());
    }

    s_Active = nullptr;
    SetPersistentPointerHooks(previous);
}

// A null pointer gives a default identifier and is not reported. An unmapped instance gives the
// same, but its ID is noted once in the unresolved list.
PPtrFileIdentifier SerializedFileWriter::MapInstanceIDForWrite(const int32_t instanceID)
{
    PPtrFileIdentifier identifier;
    if (instanceID == 0 || s_Active == nullptr)
    {
        return identifier;
    }
    bool mapped = false;
    for (const InstanceMapping& mapping : s_Active->m_InstanceMappings)
    {
        // The scan goes on after a match so that the last mapping wins: an instance mapped to file
        // 0 and later to file 2 is written with file 2. MapLike keeps the same rule by searching
        // backwards.
        if (mapping.instanceID == instanceID)
        {
            identifier.m_FileID = mapping.fileID;
            identifier.m_PathID = mapping.localIdentifier;
            mapped = true;
        }
    }
    dynamic_array<int32_t>& unresolved = s_Active->m_UnresolvedInstanceIDs;
    if (!mapped && std::find(unresolved.begin(), unresolved.end(), instanceID) == unresolved.end())
        unresolved.push_back(instanceID);
    return identifier;
}

// The byte starts run parallel to m_Objects, so the objects must already be in their final order.
// Fields have no tags; a reader finds them by order and version alone.
void SerializedFileWriter::WriteMetadata(dynamic_array<uint8_t>& metadata,
                                         const dynamic_array<uint32_t>& byteStarts) const
{
    const int32_t version = m_Settings.version;
    MetadataWriter writer(metadata, m_Settings.bigEndian);

    if (HasEngineVersionString(version))
    {
        writer.WriteString(m_Settings.engineVersion.c_str());
    }
    if (HasTargetPlatform(version))
    {
        writer.Write(m_Settings.targetPlatform);
    }

    // Before version 13 a file without type trees lists no types.
    const bool typeTrees = m_Settings.typeTrees;
    if (HasTypeHashes(version))
    {
        // With type hashes the types are listed even without trees, and this flag tells whether a
        // tree follows each one.
        writer.Write(static_cast<uint8_t>(typeTrees ? 1 : 0));
        writer.Write(static_cast<int32_t>(m_Types.size()));
    }
    else
    {
        writer.Write(static_cast<int32_t>(typeTrees ? m_Types.size() : 0));
    }
    for (const TypeEntry& type : m_Types)
    {
        // Agrees with the count of 0 written above; entries written here would be read as the
        // object table.
        if (!HasTypeHashes(version) && !typeTrees)
        {
            break;
        }
        writer.Write(type.typeID);
        if (HasTypeHashes(version))
        {
            // Negative IDs are those TypeIDOf gives to the second and later scripts, or ones a
            // caller passed in itself.
            if (type.typeID < 0)
            {
                writer.WriteHash(type.scriptIdentityHash);
            }
            writer.WriteHash(type.typeHash);
        }
        if (typeTrees)
        {
            const TypeTree bare = MakeBareTree();
            // A type known only from SetTypeHashes has no tree, yet a reader expects one for each
            // type listed.
            const TypeTree& tree = type.tree != nullptr ? *type.tree : bare;
            if (UsesTypeTreeBlob(version))
            {
                WriteTypeTreeBlob(writer, tree);
            }
            else
            {
                WriteTypeTreeNode(writer, version, tree.Root());
            }
        }
    }
    if (HasSkippedWordAfterTypes(version))
    {
        writer.Write(int32_t{0});
    }

    writer.Write(static_cast<int32_t>(m_Objects.size()));
    for (size_t index = 0; index < m_Objects.size(); ++index)
    {
        const PendingObject& object = m_Objects[index];
        if (HasWideLocalIdentifiers(version))
        {
            // The padding goes before each wide identifier, because the fields of the previous row
            // can end off a multiple of four.
            writer.Align4();
            writer.Write(object.localIdentifier);
        }
        else
        {
            // The older layout has 32 bits here, so local identifiers must fit in them.
            writer.Write(static_cast<int32_t>(object.localIdentifier));
        }
        writer.Write(byteStarts[index]);
        writer.Write(static_cast<uint32_t>(object.bytes.size()));
        writer.Write(object.typeID);
        writer.Write(static_cast<uint16_t>(object.classID));
        // Versions without script type indices still have this 16-bit slot, so it is filled with
        // zero.
        writer.Write(HasScriptTypeIndices(version) ? object.scriptTypeIndex : int16_t{0});
        if (HasStrippedFlag(version))
        {
            writer.Write(uint8_t{0});
        }
    }

    if (HasScriptTypeIndices(version))
    {
        writer.Write(static_cast<int32_t>(m_ScriptFileIndices.size()));
        for (size_t index = 0; index < m_ScriptFileIndices.size(); ++index)
        {
            writer.Write(m_ScriptFileIndices[index]);
            if (HasWideLocalIdentifiers(version))
            {
                writer.Align4();
                writer.Write(m_ScriptLocalIdentifiers[index]);
            }
            else
            {
                writer.Write(static_cast<int32_t>(m_ScriptLocalIdentifiers[index]));
            }
        }
    }

    writer.Write(static_cast<int32_t>(m_ExternalPaths.size()));
    // The position in this list is the file ID less one, matching what AddExternal returned.
    for (size_t index = 0; index < m_ExternalPaths.size(); ++index)
    {
        if (HasExternalExtraString(version))
        {
            writer.WriteString("");
        }
        if (HasExternalGUIDs(version))
        {
            // The GUID is swapped word by word, not reversed as a whole.
            for (const uint32_t word : m_ExternalGUIDs[index].data)
            {
                writer.Write(word);
            }
            writer.Write(m_ExternalTypes[index]);
        }
        writer.WriteString(m_ExternalPaths[index].c_str());
    }
    if (HasExternalGUIDs(version))
    {
        writer.WriteString("");
    }
}

void SerializedFileWriter::Write(dynamic_array<uint8_t>& file)
{
    SerializeObjects();
    // Must come before the byte starts are computed, as they and the metadata go by position in
    // m_Objects. Objects with equal identifiers keep the order they were added in.
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [](const PendingObject& a, const PendingObject& b)
                     { return a.localIdentifier < b.localIdentifier; });

    const int32_t version = m_Settings.version;
    const bool metadataFirst = HasMetadataAfterHeader(version);

    // Old files keep the data right after the header and their byte starts absolute.
    dynamic_array<uint32_t> byteStarts(MemoryLabel::Serialization);
    uint64_t dataSize = 0;
    const uint64_t firstObject = metadataFirst ? 0 : AlignUp(kSerializedFileHeaderSize, kObjectAlignment);
    for (const PendingObject& object : m_Objects)
    {
        // With firstObject 0, objects of 10 and 4 bytes start at 0 and 16 and dataSize ends at 20.
        // Subtracting firstObject below keeps dataSize a length, not a position, in the old layout
        // too.
        const uint64_t start = AlignUp(firstObject + dataSize, kObjectAlignment);
        // Starts and sizes are stored in 32 bits, so the whole file has to stay below 4 GiB.
        byteStarts.push_back(static_cast<uint32_t>(start));
        dataSize = start + object.bytes.size() - firstObject;
    }

    dynamic_array<uint8_t> metadata(MemoryLabel::Serialization);
    if (!metadataFirst)
    {
        // In the old layout the byte-order flag leads the metadata and counts towards its size;
        // otherwise it is in the header.
        metadata.push_back(m_Settings.bigEndian ? 1 : 0);
    }
    WriteMetadata(metadata, byteStarts);

    uint64_t dataOffset = 0;
    uint64_t fileSize = 0;
    uint64_t metadataPosition = 0;
    if (metadataFirst)
    {
        // If header and metadata take 100 bytes together, the data begins at 112. In the old
        // layout the offset stays 0, since the byte starts are already absolute.
        dataOffset = AlignUp(kSerializedFileHeaderSize + metadata.size(), kDataAlignment);
        metadataPosition = kSerializedFileHeaderSize;
        fileSize = dataOffset + dataSize;
    }
    else
    {
        metadataPosition = firstObject + dataSize;
        fileSize = metadataPosition + metadata.size();
    }

    file.clear();
    // The zero fill supplies the padding between objects and before the data, which nothing writes
    // later.
    file.resize_initialized(static_cast<size_t>(fileSize), 0);
    const uint32_t header[4] = {static_cast<uint32_t>(metadata.size()), static_cast<uint32_t>(fileSize),
                                static_cast<uint32_t>(version), static_cast<uint32_t>(dataOffset)};
    for (int word = 0; word < 4; ++word)
    {
        uint32_t bigEndian = header[word];
        // The header's four words are big-endian whatever the settings say, so the swap is
        // unconditional.
        SwapEndianBytes(bigEndian);
        std::memcpy(file.data() + word * 4, &bigEndian, 4);
    }
    file[16] = metadataFirst && m_Settings.bigEndian ? 1 : 0;
    std::memcpy(file.data() + metadataPosition, metadata.data(), metadata.size());
    for (size_t index = 0; index < m_Objects.size(); ++index)
    {
        const dynamic_array<uint8_t>& bytes = m_Objects[index].bytes;
        // An empty array may have no buffer, and memcpy needs valid pointers even for zero bytes.
        if (!bytes.empty())
        {
            std::memcpy(file.data() + dataOffset + byteStarts[index], bytes.data(), bytes.size());
        }
    }
}

// The whole file is built in memory first. The result tells only whether the bytes were written;
// pointers left unresolved do not make it false.
bool SerializedFileWriter::WriteToFile(const char* path)
{
    dynamic_array<uint8_t> file(MemoryLabel::Serialization);
    Write(file);
    return WriteBytesToFile(file.data(), file.size(), std::string(path));
}
