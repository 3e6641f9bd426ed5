#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

class Object;
class TypeTree;

struct SerializedFileWriterSettings
{
    int32_t version = kNewestSerializedFileVersion; // 2 to 15
    bool bigEndian = false;
    bool typeTrees = true;
    EngineString engineVersion{kSerializedFileEngineVersion};
    int32_t targetPlatform = kSerializedFileBuildTarget;
};

// Writes a serialized file in any version and byte order the engine reads: objects
// through their BinaryWriteTransfer (with the 0x200 option for the other byte order),
// their types through TypeTreeBuildTransfer, then the metadata and header of the
// chosen version. Persistent pointers are written through the writer's own table of
// instance IDs (objects added here map to {0, their local identifier}); another
// thread must not read files through the persistent manager while Write runs.
class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterSettings& settings);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    // An external file; pointers name it with its file ID, which this returns (1 for the first).
    int32_t AddExternal(const char* path, const GUID& guid = GUID(), int32_t type = 0);
    // An entry of the script-type table (version 11 and later); answers its index.
    int16_t AddScriptType(int32_t fileIndex, int64_t localIdentifier);
    // Pointers holding this instance ID are written as {fileID, localIdentifier}.
    void MapInstanceID(int32_t instanceID, int32_t fileID, int64_t localIdentifier);
    // Pointers holding instanceID are written as those holding other are now;
    // false, nothing changed, when other is not mapped.
    bool MapLike(int32_t instanceID, int32_t other);

    // The object is written when the file is (it must live until then) under its class ID
    // as type ID (a script component of a second script under that script's own type, see
    // TypeIDOf); its instance ID maps to {0, localIdentifier}.
    void AddObject(Object& object, int64_t localIdentifier, int16_t scriptTypeIndex = -1);
    // Bytes already laid out in the file's byte order, with the stored tree of their type
    // (copied; null writes a bare root when the file has type trees).
    void AddRawObject(int64_t localIdentifier, int32_t classID, int32_t typeID, const void* bytes, size_t size,
                      const TypeTree* tree, int16_t scriptTypeIndex = -1);
    // Script identity hash and type hash of a type (versions 13 and later).
    void SetTypeHashes(int32_t typeID, const Hash128& scriptIdentityHash, const Hash128& typeHash);

    // The whole file, objects in ascending local identifier order.
    void Write(dynamic_array<uint8_t>& file);
    bool WriteToFile(const char* path);
    // The instance IDs the pointers of the last Write held that name neither
    // an object of the file nor a mapped one (written as null pointers), each
    // once, in the order met.
    const dynamic_array<int32_t>& GetUnresolvedInstanceIDs() const { return m_UnresolvedInstanceIDs; }

private:
    struct PendingObject
    {
        int64_t localIdentifier;
        int32_t classID;
        int32_t typeID;
        int16_t scriptTypeIndex;
        Object* object; // null for raw objects
        dynamic_array<uint8_t> bytes;
    };
    struct TypeEntry
    {
        int32_t typeID;
        TypeTree* tree; // owned
        Hash128 scriptIdentityHash;
        Hash128 typeHash;
    };
    // The type of an object: its class, but for script components of a
    // second script on a type of that script's own (-1, -2, ...), so that
    // each script's fields have their tree.
    int32_t TypeIDOf(Object& object, int32_t classID);

    struct InstanceMapping
    {
        int32_t instanceID;
        int32_t fileID;
        int64_t localIdentifier;
    };

    static PPtrFileIdentifier MapInstanceIDForWrite(int32_t instanceID);
    TypeEntry& FindOrAddType(int32_t typeID);
    void SerializeObjects();
    void WriteMetadata(dynamic_array<uint8_t>& metadata, const dynamic_array<uint32_t>& byteStarts) const;

    SerializedFileWriterSettings m_Settings;
    std::vector<PendingObject, STLLabelAllocator<PendingObject, MemoryLabel::Serialization>> m_Objects;
    std::vector<TypeEntry, STLLabelAllocator<TypeEntry, MemoryLabel::Serialization>> m_Types;
    std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::Serialization>> m_ExternalPaths;
    dynamic_array<GUID> m_ExternalGUIDs;
    dynamic_array<int32_t> m_ExternalTypes;
    dynamic_array<int32_t> m_ScriptFileIndices;
    dynamic_array<int64_t> m_ScriptLocalIdentifiers;
    dynamic_array<InstanceMapping> m_InstanceMappings;
    // The scripts of the script components added, in order of their first object.
    dynamic_array<int32_t> m_TypeScripts;
    dynamic_array<int32_t> m_UnresolvedInstanceIDs;

    // The writer whose objects are being serialized on this thread.
    static thread_local SerializedFileWriter* s_Active;
};
