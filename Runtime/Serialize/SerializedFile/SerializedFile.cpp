/*
 * Turns the header and metadata block of a serialized file into lookup tables, then answers
 * questions about its objects from them. OpenFromReader stores the reader and range, and
 * ParseHeader locates and loads the metadata, which ParseMetadata walks with one cursor in file
 * order: types, objects, script types, externals. Two passes over the object table follow, one
 * recovering script references for older formats and one remapping class IDs. Later lookups go
 * through FindObject, which remembers its last hit. Objects point to their stored type by type ID
 * and to their script by an index into the script type list.
 */
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Files/Streams/CacheReaderBase.h"
#include "Runtime/Serialize/SerializedFile/MetadataReader.h"
#include "Runtime/Serialize/SerializedFile/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFile/StoredTypeTree.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// The metadata cursor swaps exactly when the file's endianness byte is nonzero, which is right
// only on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the reader swaps big-endian data into little-endian hosts");

namespace
{

constexpr char kScriptExtractionFailure[] = "Script extraction failure";
constexpr char kScriptFieldName[] = "m_Script";
constexpr uint32_t kInvalidMetadataSize = 0xFFFFFFFFu;
constexpr uint32_t kInvalidFileSize = 0xFFFFFFFFu;

// The header words are big-endian whatever the endianness byte says, so they are put together by
// shifts and not through MetadataReader. The bytes 00 00 01 02 give 258.
uint32_t ReadBigEndianWord(const uint8_t* bytes)
{
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | static_cast<uint32_t>(bytes[3]);
}

// Reads [position, position + size) of the stream; false when it lies past the stream.
bool ReadStreamRange(CacheReaderBase& reader, const uint64_t position, void* destination, const size_t size)
{
    const uint64_t length = reader.GetFileLength();
    // Subtracting after the first test keeps the comparison from wrapping, which position + size
    // could do. With length 100, position 90 and size 20, 10 < 20 refuses the read.
    if (position > length || length - position < size)
    {
        return false;
    }
    reader.DirectRead(destination, position, size);
    return true;
}

// Hashes are four 32-bit words in the file's byte order.
bool ReadHash(MetadataReader& reader, Hash128& hash)
{
    if (!reader.ReadBytes(hash.hashData.bytes, sizeof(hash.hashData.bytes)))
    {
        return false;
    }
    if (reader.IsSwapped())
    {
        // Only the bytes within each word turn round, while the words keep their order: 01 02 03
        // 04 becomes 04 03 02 01 in place.
        for (int word = 0; word < 4; ++word)
        {
            std::reverse(hash.hashData.bytes + word * 4, hash.hashData.bytes + word * 4 + 4);
        }
    }
    return true;
}

// Reads either form of local identifier into 64 bits. The wide form starts at a multiple of 4
// counted from the start of the metadata block, so the cursor must have been built over the whole
// block. The narrow form has no padding and is sign-extended.
bool ReadLocalIdentifier(MetadataReader& reader, const int32_t version, int64_t& localIdentifier)
{
    if (HasWideLocalIdentifiers(version))
    {
        reader.Align4();
        return reader.Read(localIdentifier);
    }
    int32_t narrow = 0;
    if (!reader.Read(narrow))
    {
        return false;
    }
    localIdentifier = narrow;
    return true;
}

// A script of the built-in resources that was stored as a script object.
int32_t MapBuiltinScriptClassID(const ExternalReference& external, const int64_t localIdentifier)
{
    if (localIdentifier != 12000)
    {
        return -1;
    }
    const GUID builtinGUID(0, 0, 14, 0);
    // Either match is enough. Formats without external GUIDs leave the GUID as constructed, so
    // there the path has to identify the file.
    if (external.pathName == "library/deroz default resources" || external.guid == builtinGUID)
    {
        return kBuiltinScriptClassID;
    }
    return -1;
}

// Compares an entry with a bare identifier, in the argument order std::lower_bound uses.
bool EntryLess(const ObjectTableEntry& entry, const int64_t localIdentifier)
{
    return entry.localIdentifier < localIdentifier;
}

} // namespace

// The destructor is private and the memory comes from the labelled allocator, so Release has to
// undo both steps by hand with the same label.
SerializedFile* SerializedFile::Create()
{
    void* const memory = DEROZ_MALLOC(MemoryLabel::Serialization, sizeof(SerializedFile));
    return ::new (memory) SerializedFile();
}

SerializedFile::SerializedFile() : m_Objects(MemoryLabel::Serialization), m_ScriptTypes(MemoryLabel::DynamicArray)
{
}

SerializedFile::~SerializedFile()
{
    // The type records own their trees but have no destructor that frees them, so the map's own
    // destruction would leak them.
    for (auto& [typeID, record] : m_Types)
    {
        DeleteWithLabel(record.storedTree, MemoryLabel::TypeTree);
    }
    // A reader passed to OpenFromReader stays the caller's; the companion images below are deleted
    // in either case.
    if (m_OwnsReader)
    {
        DeleteWithLabel(m_Reader, MemoryLabel::File);
    }
    for (ResourceImage*& companion : m_Companions)
    {
        DeleteWithLabel(companion, MemoryLabel::File);
    }
}

void SerializedFile::Retain()
{
    // Relaxed order is enough because the caller already holds a reference, so the count cannot
    // reach zero meanwhile.
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void SerializedFile::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other holders' earlier writes visible before the
    // destructor runs.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        this->~SerializedFile();
        DEROZ_FREE(MemoryLabel::Serialization, this);
    }
}

// Sets the members the parse depends on, then parses. The companions are taken over before
// anything can fail, so they belong to this file even when the result is not kOpenSucceeded, and
// the caller must not delete them. The read option is added to whatever options were given.
int SerializedFile::OpenFromReader(CacheReaderBase* reader, ResourceImage* const* companions, const uint32_t options,
                                   const uint64_t startOffset, const int64_t size)
{
    m_Reader = reader;
    m_OwnsReader = false;
    m_StartOffset = startOffset;
    m_AvailableSize = size == -1 ? reader->GetFileLength() : static_cast<uint64_t>(size);
    m_Options = options | kSerializedFileReadOption;
    for (int slot = 0; slot < kCompanionCount; ++slot)
    {
        m_Companions[slot] = companions != nullptr ? companions[slot] : nullptr;
    }
    return ParseHeader();
}

// Checks the header, finds the metadata block for the file's layout, loads it and runs the parse
// steps. Newer formats put the metadata right after the header and the endianness byte inside the
// header. Older ones put the metadata at the end of the file with the endianness byte first. Both
// branches reduce this to a position, a byte count, an offset to add to object starts and a limit
// no object may pass.
int SerializedFile::ParseHeader()
{
    uint8_t header[kSerializedFileHeaderSize];
    if (m_AvailableSize < kSerializedFileHeaderSize ||
        !ReadStreamRange(*m_Reader, m_StartOffset, header, kSerializedFileHeaderSize))
    {
        return kOpenInvalid;
    }
    const uint32_t metadataSize = ReadBigEndianWord(header);
    const uint32_t fileSize = ReadBigEndianWord(header + 4);
    const uint32_t version = ReadBigEndianWord(header + 8);
    const uint32_t dataOffset = ReadBigEndianWord(header + 12);

    if (metadataSize == kInvalidMetadataSize || version < static_cast<uint32_t>(kOldestSerializedFileVersion))
    {
        return kOpenInvalid;
    }
    // The comparison is unsigned, so a version with its top bit set counts as too new and the cast
    // below never gives a negative format version.
    if (version > static_cast<uint32_t>(kNewestSerializedFileVersion))
    {
        return kOpenTooNew;
    }
    m_FormatVersion = static_cast<int32_t>(version);

    // Every size is checked against the bytes actually there before anything is allocated.
    const bool fitsAvailable = m_StartOffset + fileSize <= m_AvailableSize;
    uint64_t metadataPosition = 0;
    uint64_t metadataBytes = 0;
    uint64_t objectLimit = 0;
    uint64_t objectDataOffset = 0;
    if (HasMetadataAfterHeader(m_FormatVersion))
    {
        // The sum is made in 64 bits, so a large metadata size cannot wrap round and pass as
        // small.
        if (dataOffset > fileSize || !fitsAvailable || fileSize == 0 || fileSize == kInvalidFileSize ||
            kSerializedFileHeaderSize + static_cast<uint64_t>(metadataSize) > fileSize)
        {
            return kOpenInvalid;
        }
        m_Endianness = header[16];
        metadataPosition = m_StartOffset + kSerializedFileHeaderSize;
        metadataBytes = metadataSize;
        objectLimit = fileSize;
        objectDataOffset = dataOffset;
    }
    else
    {
        if (metadataSize == 0 || fileSize < metadataSize || !fitsAvailable)
        {
            return kOpenInvalid;
        }
        // For a file size of 1000 and a metadata size of 200, the endianness byte is at 800, the
        // metadata takes the 199 bytes from 801, and objects must end by 800. Object starts are
        // already relative to the file's start here, so the data offset stays 0.
        const uint64_t endiannessPosition = m_StartOffset + (fileSize - metadataSize);
        if (!ReadStreamRange(*m_Reader, endiannessPosition, &m_Endianness, 1))
        {
            return kOpenInvalid;
        }
        metadataPosition = endiannessPosition + 1;
        metadataBytes = metadataSize - 1;
        objectLimit = fileSize - metadataSize;
    }
    // Only 0 (little-endian) and 1 (big-endian) are accepted.
    if (m_Endianness > 1)
    {
        return kOpenInvalid;
    }

    // This buffer is freed when the function returns, so the parse steps must copy whatever they
    // keep. Views from ReadString point into it.
    dynamic_array<uint8_t> metadata(MemoryLabel::Serialization);
    metadata.resize_uninitialized(static_cast<size_t>(metadataBytes));
    if (!ReadStreamRange(*m_Reader, metadataPosition, metadata.data(), metadata.size()))
    {
        return kOpenInvalid;
    }
    MetadataReader reader(metadata.data(), metadata.data() + metadata.size(), m_Endianness != 0);
    if (!ParseMetadata(reader, objectDataOffset, objectLimit))
    {
        return kOpenInvalid;
    }

    // Recovery needs the types, objects and script types read above, and must run before the class
    // ID pass: that pass changes some script objects' class IDs, which recovery selects by, and it
    // depends on the script indices recovery fills in.
    if (NeedsScriptReferenceRecovery(m_FormatVersion) && !RecoverScriptReferences())
    {
        return kOpenInvalid;
    }
    FixUpClassIDs();
    return kOpenSucceeded;
}

// Reads the sections in the order they are stored. The cursor has no index to jump by, so each
// step must consume exactly its own bytes or the following ones read from the wrong place. A false
// answer makes the whole open fail.
bool SerializedFile::ParseMetadata(MetadataReader& reader, const uint64_t dataOffset, const uint64_t objectLimit)
{
    std::string_view engineVersion;
    if (HasEngineVersionString(m_FormatVersion))
    {
        engineVersion = reader.ReadString();
    }
    if (HasTargetPlatform(m_FormatVersion))
    {
        if (!reader.Read(m_TargetPlatform))
        {
            return false;
        }
        ErrorAndReturnValueIf(
            m_TargetPlatform != kSerializedFileBuildTarget,
            FormatTempString(
                "The file can not be loaded because it was created for another build target that is not compatible "
                "with this platform.\nPlease make sure to build AssetBundles using the build target platform that "
                "it "
                "is used by.\nFile's Build target is: %d\n",
                m_TargetPlatform)
                .c_str(),
            false);
    }

    if (!ReadTypeList(reader))
    {
        return false;
    }
    if (HasSkippedWordAfterTypes(m_FormatVersion) && !reader.Skip(4))
    {
        return false;
    }
    if (!ReadObjectTable(reader, dataOffset, objectLimit))
    {
        return false;
    }
    // Without stored trees nothing describes the layout the objects were written with, so the
    // engine version has to match. An empty file or a built-in resource file is exempt. The test
    // comes after the object table because it needs to know whether there are objects. TempString
    // supplies the terminating zero that the view does not promise.
    if (!m_Objects.empty() && !HasTypeTrees() && !IsBuiltinResourceFile() &&
        !CheckEngineVersion(TempString(engineVersion).c_str()))
    {
        return false;
    }
    if (!ReadScriptTypes(reader) || !ReadExternals(reader))
    {
        return false;
    }
    if (HasExternalGUIDs(m_FormatVersion))
    {
        // The string is read and dropped. ReadString cannot fail, so nothing is checked.
        reader.ReadString();
    }
    return true;
}

// Takes ownership of the tree, which may be null. A type ID that occurs twice in the type list
// frees its earlier tree here, and the later one counts.
void SerializedFile::StoreTypeTree(const int32_t typeID, TypeTree* tree)
{
    StoredTypeRecord& record = GetOrAddTypeRecord(typeID);
    DeleteWithLabel(record.storedTree, MemoryLabel::TypeTree);
    record.storedTree = tree;
}

bool SerializedFile::ReadTypeList(MetadataReader& reader)
{
    int32_t typeCount = 0;
    // Newer formats store a flag byte before the count. Older ones have no flag, and there any
    // type at all means that trees are stored.
    if (HasTypeHashes(m_FormatVersion))
    {
        if (!reader.Read(m_HasTypeTrees) || !reader.Read(typeCount))
        {
            return false;
        }
    }
    else
    {
        if (!reader.Read(typeCount))
        {
            return false;
        }
        m_HasTypeTrees = typeCount > 0 ? 1 : 0;
    }
    // Each type takes at least its class ID (and its type hash in newer files).
    const uint64_t minimumTypeBytes = HasTypeHashes(m_FormatVersion) ? 4 + 16 : 4;
    // Bounds the count by the bytes left before the loop starts. With 100 bytes left and 20 per
    // type, a count of 6 is refused.
    if (typeCount < 0 || !reader.Fits(static_cast<uint64_t>(typeCount), minimumTypeBytes))
    {
        return false;
    }

    for (int32_t type = 0; type < typeCount; ++type)
    {
        int32_t classID = 0;
        if (!reader.Read(classID))
        {
            return false;
        }
        Hash128 scriptIdentityHash;
        Hash128 typeHash;
        if (HasTypeHashes(m_FormatVersion))
        {
            // Only negative class IDs, the script types, have an identity hash, and it comes
            // before the type hash. Reading it for other types would shift everything after it.
            if ((classID < 0 && !ReadHash(reader, scriptIdentityHash)) || !ReadHash(reader, typeHash))
            {
                return false;
            }
        }

        TypeTree* tree = nullptr;
        if (HasTypeTrees())
        {
            tree = NewWithLabel<TypeTree>(MemoryLabel::TypeTree, MemoryLabel::TypeTree);
            if (!ReadStoredTypeTree(reader, m_FormatVersion, *tree))
            {
                // No record owns the tree yet, so the failure path must delete it. Once
                // StoreTypeTree has run, the file's destructor does that.
                DeleteWithLabel(tree, MemoryLabel::TypeTree);
                return false;
            }
        }
        StoreTypeTree(classID, tree);
        // Finds the record StoreTypeTree has just added or reused, so the hashes always belong to
        // the same occurrence of the type as the tree.
        StoredTypeRecord& record = GetOrAddTypeRecord(classID);
        record.scriptIdentityHash = scriptIdentityHash;
        record.typeHash = typeHash;
    }
    return true;
}

// Reads the object table and turns each byte start into an offset from the start of the serialized
// file, refusing any object that would pass the limit. Later reads only have to add m_StartOffset.
bool SerializedFile::ReadObjectTable(MetadataReader& reader, const uint64_t dataOffset, const uint64_t objectLimit)
{
    int32_t objectCount = 0;
    if (!reader.Read(objectCount))
    {
        return false;
    }
    // This is 24 bytes with wide identifiers and 20 with narrow ones. Alignment padding and the
    // stripped flag are left out, so it is a lower bound that never refuses a count that really
    // fits.
    const uint64_t minimumEntryBytes = (HasWideLocalIdentifiers(m_FormatVersion) ? 8 : 4) + 4 + 4 + 4 + 2 + 2;
    if (objectCount < 0 || !reader.Fits(static_cast<uint64_t>(objectCount), minimumEntryBytes))
    {
        return false;
    }
    m_Objects.reserve(static_cast<size_t>(objectCount));

    for (int32_t index = 0; index < objectCount; ++index)
    {
        ObjectTableEntry entry{};
        uint16_t classID = 0;
        if (!ReadLocalIdentifier(reader, m_FormatVersion, entry.localIdentifier) || !reader.Read(entry.byteStart) ||
            !reader.Read(entry.byteSize) || !reader.Read(entry.typeID) || !reader.Read(classID))
        {
            return false;
        }
        // The stored 16 bits are reinterpreted as signed, so 0xFFFF becomes -1.
        entry.classID = static_cast<int16_t>(classID);
        entry.scriptTypeIndex = -1;
        // Both branches consume two bytes: the index where the format has one, otherwise a field
        // that is passed over, leaving -1 for no script.
        if (HasScriptTypeIndices(m_FormatVersion))
        {
            if (!reader.Read(entry.scriptTypeIndex))
            {
                return false;
            }
        }
        else if (!reader.Skip(2))
        {
            return false;
        }
        if (HasStrippedFlag(m_FormatVersion) && !reader.Read(entry.stripped))
        {
            return false;
        }

        // Both sums are made in 64 bits and checked before the start is narrowed. A byte start of
        // 100, a data offset of 4096 and a size of 50 give the range 4196 to 4246.
        const uint64_t start = entry.byteStart + dataOffset;
        const uint64_t end = start + entry.byteSize;
        if (end > 0xFFFFFFFFu || end > objectLimit)
        {
            return false;
        }
        entry.byteStart = static_cast<uint32_t>(start);
        m_Objects.push_back(entry);
    }
    // Equal neighbours still count as ascending. The result only decides whether FindObject may
    // try its remembered position.
    m_ObjectsAscend = std::is_sorted(m_Objects.begin(), m_Objects.end(),
                                     [](const ObjectTableEntry& left, const ObjectTableEntry& right)
                                     { return left.localIdentifier < right.localIdentifier; });
    return true;
}

// Where the text has a line break, only what follows the first one is compared, and it must be
// exactly "2"; the part before it is ignored. Without a line break the whole text must equal the
// engine's version.
bool SerializedFile::CheckEngineVersion(const char* engineVersion) const
{
    const char* const lineBreak = std::strchr(engineVersion, '\n');
    const bool matches = lineBreak != nullptr ? std::strcmp(lineBreak + 1, "2") == 0
                                              : std::strcmp(engineVersion, kSerializedFileEngineVersion) == 0;
    if (!matches)
    {
        ErrorString(FormatTempString(
                        "Invalid serialized file version. File: \"%s\". Expected version: 5.3.5p7. Actual version: %s.",
                        m_Reader->GetPathName().c_str(), engineVersion)
                        .c_str());
    }
    return matches;
}

bool SerializedFile::ReadScriptTypes(MetadataReader& reader)
{
    if (!HasScriptTypeIndices(m_FormatVersion))
    {
        return true;
    }
    int32_t count = 0;
    // An entry is a 4-byte file index and an identifier of 8 or 4 bytes. Padding before wide
    // identifiers is not counted, so this too is a lower bound.
    if (!reader.Read(count) || count < 0 ||
        !reader.Fits(static_cast<uint64_t>(count), HasWideLocalIdentifiers(m_FormatVersion) ? 12 : 8))
    {
        return false;
    }
    m_ScriptTypes.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
    {
        ScriptTypeReference reference{};
        if (!reader.Read(reference.fileIndex) ||
            !ReadLocalIdentifier(reader, m_FormatVersion, reference.localIdentifier))
        {
            return false;
        }
        m_ScriptTypes.push_back(reference);
    }
    return true;
}

bool SerializedFile::ReadExternals(MetadataReader& reader)
{
    int32_t count = 0;
    // Each entry holds at least its path's zero byte, and in newer files a dropped
    // string, the GUID and the type.
    uint64_t minimumEntryBytes = 1;
    if (HasExternalGUIDs(m_FormatVersion))
    {
        minimumEntryBytes += 16 + 4;
    }
    if (HasExternalExtraString(m_FormatVersion))
    {
        minimumEntryBytes += 1;
    }
    // With both the GUID and the extra string the minimum is 1 + 20 + 1 = 22 bytes per entry.
    if (!reader.Read(count) || count < 0 || !reader.Fits(static_cast<uint64_t>(count), minimumEntryBytes))
    {
        return false;
    }
    m_Externals.reserve(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
    {
        ExternalReference external;
        if (HasExternalExtraString(m_FormatVersion))
        {
            reader.ReadString();
        }
        if (HasExternalGUIDs(m_FormatVersion))
        {
            // The GUID is read as separate 32-bit words, so a swapped file turns the bytes within
            // each word and keeps the word order.
            for (uint32_t& word : external.guid.data)
            {
                if (!reader.Read(word))
                {
                    return false;
                }
            }
            if (!reader.Read(external.type))
            {
                return false;
            }
        }
        // The path comes last in the entry, after the dropped string, GUID and type, and is copied
        // because the view points into the metadata buffer.
        external.pathName.assign(reader.ReadString());
        m_Externals.push_back(external);
    }
    return true;
}

// For formats that need it, finds each script object's script by reading the pointer out of the
// object's own data. The stored type tree gives the pointer's offset, and the pair read there
// becomes an index into m_ScriptTypes, which grows when the pair is new. One object whose pointer
// cannot be located makes the open fail.
bool SerializedFile::RecoverScriptReferences()
{
    for (ObjectTableEntry& entry : m_Objects)
    {
        if (entry.classID != kMonoBehaviourClassID)
        {
            continue;
        }
        const auto type = m_Types.find(entry.typeID);
        const TypeTree* const tree = type != m_Types.end() ? type->second.storedTree : nullptr;
        ErrorAndReturnValueIf(tree == nullptr, kScriptExtractionFailure, false);

        // The script pointer's offset: the root's children (the level-1 nodes) before it,
        // with the stream aligned after flagged fields. A variable-sized field hides it.
        int64_t offset = -1;
        int64_t sum = 0;
        const dynamic_array<TypeTreeNode>& nodes = tree->GetNodes();
        // Index 0 is the root. Deeper nodes are skipped because the byte size of their level-1
        // parent already covers them.
        for (uint32_t index = 1; index < nodes.size(); ++index)
        {
            const TypeTreeNode& node = nodes[index];
            if (node.m_Level != 1)
            {
                continue;
            }
            if (std::strcmp(tree->GetString(node.m_Name), kScriptFieldName) == 0)
            {
                offset = sum;
                break;
            }
            if (node.m_ByteSize < 0)
            {
                break;
            }
            sum += node.m_ByteSize;
            // Rounds up to a multiple of 4. After a 12-byte field and a flagged 1-byte field the
            // sum goes from 13 to 16, while a sum of 16 stays as it is.
            if (node.m_MetaFlag & kMetaFlagAlignAfter)
            {
                sum = (sum + 3) & ~static_cast<int64_t>(3);
            }
        }
        // The pointer must lie inside the object's own bytes.
        ErrorAndReturnValueIf(offset < 0 || offset + 8 > static_cast<int64_t>(entry.byteSize), kScriptExtractionFailure,
                              false);

        // The pointer is two 32-bit words, the file index and then the local identifier. They come
        // straight from the stream and not through MetadataReader, so the swap for big-endian
        // files is done here.
        int32_t identifier[2] = {0, 0};
        if (!ReadStreamRange(*m_Reader, m_StartOffset + entry.byteStart + static_cast<uint64_t>(offset), identifier,
                             sizeof(identifier)))
        {
            ErrorString(kScriptExtractionFailure);
            return false;
        }
        if (IsBigEndian())
        {
            SwapEndianBytes(identifier[0]);
            SwapEndianBytes(identifier[1]);
        }

        const ScriptTypeReference reference{identifier[0], identifier[1]};
        size_t position = 0;
        // Objects that share a script get the same index. When nothing matches, the loop ends at
        // the list's size, which is the index the appended reference will have.
        while (position < m_ScriptTypes.size() &&
               (m_ScriptTypes[position].fileIndex != reference.fileIndex ||
                m_ScriptTypes[position].localIdentifier != reference.localIdentifier))
        {
            ++position;
        }
        if (position == m_ScriptTypes.size())
        {
            // The index is stored in 16 signed bits, so 32767 is the last one that can be added.
            ErrorAndReturnValueIf(position > 0x7FFF, kScriptExtractionFailure, false);
            m_ScriptTypes.push_back(reference);
        }
        entry.scriptTypeIndex = static_cast<int16_t>(position);
    }
    return true;
}

// Rewrites class IDs in the object table only. Type IDs stay as stored, so
// GetStoredTypeTreeOfObject still finds the tree the object was written with.
void SerializedFile::FixUpClassIDs()
{
    for (ObjectTableEntry& entry : m_Objects)
    {
        switch (entry.classID)
        {
        case kMonoBehaviourClassID:
        {
            // An object with no script, or with an index outside the list, keeps its class ID.
            if (entry.scriptTypeIndex < 0 || static_cast<size_t>(entry.scriptTypeIndex) >= m_ScriptTypes.size())
            {
                break;
            }
            const ScriptTypeReference& script = m_ScriptTypes[entry.scriptTypeIndex];
            // File indices count from 1 here, since 0 means this file: index 1 is m_Externals[0],
            // and an index equal to the table's size is still valid.
            if (script.fileIndex > 0 && static_cast<size_t>(script.fileIndex) <= m_Externals.size() &&
                MapBuiltinScriptClassID(m_Externals[script.fileIndex - 1], script.localIdentifier) ==
                    kBuiltinScriptClassID)
            {
                entry.classID = kBuiltinScriptClassID;
                // With the index cleared, GetCreationInfo reports no script for the object.
                entry.scriptTypeIndex = -1;
            }
            break;
        }
        // This and the following cases replace a stored class ID with another one, so GetClassID
        // and GetCreationInfo answer the replacement.
        case 241:
            entry.classID = 240;
            break;
        case 243:
            entry.classID = 273;
            break;
        case 245:
            entry.classID = 272;
            break;
        case 1012:
            entry.classID = 1011;
            break;
        default:
            break;
        }
    }
}

// Answers the table entry with the identifier, or null. It first tries the remembered position and
// the one after it, which makes reading objects in table order cheap, and then falls back to a
// binary search. The pointer refers into the table and lasts as long as the table is unchanged.
const ObjectTableEntry* SerializedFile::FindObject(const int64_t localIdentifier) const
{
    // The entry found last, or the one after it, when it is the first entry with the identifier.
    const size_t count = m_ObjectsAscend ? m_Objects.size() : 0;
    // Relaxed order suffices because the position is only a hint: it is checked against the
    // table's size and the entry's identifier before use.
    const size_t last = m_LastFoundObject.load(std::memory_order_relaxed);
    for (size_t index = last; index < count && index <= last + 1; ++index)
    {
        // Requiring a smaller predecessor makes this path agree with lower_bound on duplicates.
        // For the identifiers 5, 7, 7, both answer index 1 for 7, even when the hint is 2.
        if (m_Objects[index].localIdentifier == localIdentifier &&
            (index == 0 || m_Objects[index - 1].localIdentifier < localIdentifier))
        {
            m_LastFoundObject.store(index, std::memory_order_relaxed);
            return &m_Objects[index];
        }
    }
    const ObjectTableEntry* const found =
        std::lower_bound(m_Objects.begin(), m_Objects.end(), localIdentifier, EntryLess);
    if (found == m_Objects.end() || found->localIdentifier != localIdentifier)
    {
        return nullptr;
    }
    m_LastFoundObject.store(static_cast<size_t>(found - m_Objects.begin()), std::memory_order_relaxed);
    return found;
}

bool SerializedFile::HasObject(const int64_t localIdentifier) const
{
    return FindObject(localIdentifier) != nullptr;
}

int32_t SerializedFile::GetClassID(const int64_t localIdentifier) const
{
    const ObjectTableEntry* const entry = FindObject(localIdentifier);
    return entry != nullptr ? entry->classID : -1;
}

bool SerializedFile::GetCreationInfo(const int64_t localIdentifier, int32_t& classID, ScriptTypeReference& script,
                                     MemoryLabel& label) const
{
    const ObjectTableEntry* const entry = FindObject(localIdentifier);
    if (entry == nullptr)
    {
        return false;
    }
    classID = entry->classID;
    script = ScriptTypeReference{-1, 0};
    // An index outside the script type list is treated like no script, leaving {-1, 0}.
    if (entry->scriptTypeIndex >= 0 && static_cast<size_t>(entry->scriptTypeIndex) < m_ScriptTypes.size())
    {
        script = m_ScriptTypes[entry->scriptTypeIndex];
    }
    label = MemoryLabel::BaseObject;
    return true;
}

// Takes the last entry without scanning, so the answer is the highest only for a table in
// ascending order. An empty table gives 0.
int64_t SerializedFile::GetHighestLocalIdentifier() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifier;
}

// Null has several causes: the object is absent, its type ID has no record, or the record was
// stored without a tree.
const TypeTree* SerializedFile::GetStoredTypeTreeOfObject(const int64_t localIdentifier) const
{
    const ObjectTableEntry* const entry = FindObject(localIdentifier);
    if (entry == nullptr)
    {
        return nullptr;
    }
    const auto type = m_Types.find(entry->typeID);
    return type != m_Types.end() ? type->second.storedTree : nullptr;
}

// try_emplace leaves an existing record untouched and otherwise adds a default one, with no tree
// and an undecided conversion state. The reference stays valid while other types are added,
// because std::map does not move its elements.
StoredTypeRecord& SerializedFile::GetOrAddTypeRecord(const int32_t typeID)
{
    return m_Types.try_emplace(typeID).first->second;
}
