// Reading one object from its byte range, and the layout checks around it.
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFile/SerializedObjectRead.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{
// All six hide-flag bits: objects of built-in resource files are never shown or saved.
constexpr int kAllHideFlags = 0x3F;
} // namespace

void GenerateTypeTreeForObject(Object& object, TypeTree& tree, const uint32_t transferFlags)
{
    // The replacement takes over the old tree's memory label, and starting from a bare root keeps
    // a second call from adding to nodes left by the first.
    tree = TypeTree(tree.GetMemoryLabel());
    TypeTreeBuildTransfer transfer(tree, transferFlags);
    object.TransferTypeTreeBuild(transfer);
}

bool TypeTreesEqual(const TypeTreeIterator& a, const TypeTreeIterator& b)
{
    return AreTypeTreesEqual(a, b);
}

// A missing tree on either side also gives kLayoutDiffers. ReadObject tests storedTree separately,
// so a record without one still takes a plain read. Once this has run the state is no longer
// kUndecided, so later objects of the type skip the comparison.
void DecideConversion(StoredTypeRecord& record, const TypeTree* builtTree)
{
    const bool same = record.storedTree != nullptr && builtTree != nullptr &&
                      TypeTreesEqual(record.storedTree->Root(), builtTree->Root());
    record.conversionState = same ? StoredTypeRecord::kSameLayout : StoredTypeRecord::kLayoutDiffers;
}

// Only logs: the object keeps whatever was read, and ReadObject carries on after the call.
void ReportSerializationLayoutMismatch(const int32_t classID, const uint32_t expectedBytes, const uint64_t readBytes,
                                       Object& object)
{
    if (classID == kMonoBehaviourClassID)
    {
        // This text stays in the message when the hook is unset or knows no class name for the
        // behaviour.
        TempString description("script unknown or not yet loaded");
        const SerializedScriptHooks& hooks = GetSerializedScriptHooks();
        const char* const scriptClass =
            hooks.getLoadedScriptClassName != nullptr ? hooks.getLoadedScriptClassName(&object) : nullptr;
        if (scriptClass != nullptr)
        {
            description = FormatTempString("probably %s?", scriptClass);
        }
        ErrorStringObject(FormatTempString("A script behaviour (%s) has a different serialization layout when loading. "
                                           "(Read %d bytes but expected %d bytes)\nDid you #ifdef DEROZ_EDITOR a "
                                           "section of your serialized properties in any of your scripts?",
                                           description.c_str(), static_cast<int>(readBytes),
                                           static_cast<int>(expectedBytes))
                              .c_str(),
                          object.GetInstanceID());
        return;
    }
    ErrorStringObject(FormatTempString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but "
                                       "expected %d bytes)",
                                       Object::ClassIDToString(classID), static_cast<int>(readBytes),
                                       static_cast<int>(expectedBytes))
                          .c_str(),
                      object.GetInstanceID());
}

// Appends in object-table order without clearing the array first. Entries whose class is unknown,
// has no factory or is abstract are left out, so the result can be shorter than the table.
void SerializedFile::ListCreatableObjects(dynamic_array<int64_t>& localIdentifiers) const
{
    for (const ObjectTableEntry& entry : m_Objects)
    {
        const ClassInfo* const info = Object::FindClassInfo(entry.classID);
        if (info != nullptr && info->factory != nullptr && !info->isAbstract)
        {
            localIdentifiers.push_back(entry.localIdentifier);
        }
    }
}

// Finds the object's table entry, settles once per type whether the stored layout matches the
// class, then reads the byte range in one of three ways: converting through the stored tree, plain
// with swapped bytes, or plain in native order. An unknown identifier returns early with the
// object untouched, converted set to false and storedTree not written.
void SerializedFile::ReadObject(const int64_t localIdentifier, const int readMode, const bool persistent,
                                const TypeTree** storedTree, bool* converted, Object& object)
{
    if (converted != nullptr)
    {
        *converted = false;
    }
    const ObjectTableEntry* const entry = FindObject(localIdentifier);
    if (entry == nullptr)
    {
        return;
    }

    StoredTypeRecord& record = GetOrAddTypeRecord(entry->typeID);
    // The comparison only makes sense for an object of the very class the record describes. When
    // the two differ the state stays undecided, and a stored tree then still leads to the
    // converting read.
    if (HasTypeTrees() && object.GetClassID() == entry->typeID &&
        record.conversionState == StoredTypeRecord::kUndecided)
    {
        TypeTree built(MemoryLabel::TypeTree);
        GenerateTypeTreeForObject(object, built, m_Options | kTransferOptionTypeTreeForComparison);
        DecideConversion(record, &built);
    }

    object.SetIsPersistent(persistent);
    uint32_t flags = m_Options | kTransferOptionSerializedFile;
    if (IsBigEndian())
    {
        flags |= kTransferOptionSwapBytes;
    }
    if (readMode == 1)
    {
        flags |= kTransferOptionThreadedObjectRead;
    }
    // Table offsets are relative to the serialized file, which may itself begin inside a larger
    // one: with a start offset of 4096 and a byteStart of 200, the reader is positioned at 4296.
    const uint64_t start = m_StartOffset + entry->byteStart;
    const uint32_t size = entry->byteSize;
    const MemoryLabel label = object.GetMemoryLabel();

    // Testing for anything but kSameLayout sends undecided records here too, since a plain read is
    // right only when the layouts are known to match.
    if (record.storedTree != nullptr && record.conversionState != StoredTypeRecord::kSameLayout)
    {
        TypeTreeReadTransfer transfer;
        transfer.Setup(record.storedTree->Root(), start, size, flags, label);
        transfer.GetCachedReader().Init(m_Reader, start, size);
        // The stored tree may lack fields the class has now, and the transfer has no data for
        // those, so the reset has to come before it; afterwards it would discard what was read.
        object.Reset();
        object.TransferTypeTreeRead(transfer);
        // With a size of 40, ending after 36 bytes passes silently here, while ending after 44 has
        // run into data beyond the object and is logged.
        const uint64_t end = transfer.GetCachedReader().End();
        // Fields the class no longer has are skipped, so reading less is expected.
        if (end > start + size)
        {
            ReportSerializationLayoutMismatch(object.GetClassID(), size, end - start, object);
        }
        if (converted != nullptr)
        {
            *converted = true;
        }
    }
    else if (IsBigEndian())
    {
        SwappedBinaryReadTransfer transfer(flags, label);
        transfer.GetCachedReader().Init(m_Reader, start, size);
        object.TransferSwappedBinaryRead(transfer);
        const uint64_t end = transfer.GetCachedReader().End();
        // A plain read has no tree to skip fields by, so it must consume the range exactly; both
        // 36 and 44 bytes of an expected 40 are reported.
        if (end != start + size)
        {
            ReportSerializationLayoutMismatch(object.GetClassID(), size, end - start, object);
        }
    }
    else
    {
        BinaryReadTransfer transfer(flags, label);
        transfer.GetCachedReader().Init(m_Reader, start, size);
        // The companion images are handed over only on this native-order path, and before the
        // transfer starts, so fields that refer to them can be resolved during the read.
        transfer.GetCachedReader().SetResourceImages(m_Companions);
        object.TransferBinaryRead(transfer);
        const uint64_t end = transfer.GetCachedReader().End();
        if (end != start + size)
        {
            ReportSerializationLayoutMismatch(object.GetClassID(), size, end - start, object);
        }
    }

    if (storedTree != nullptr)
    {
        *storedTree = record.storedTree;
    }
    // Done after the transfer, so hide flags read from the data cannot replace these. The
    // qualified name calls Object's own setter even if a derived class overrides it.
    if (IsBuiltinResourceFile())
    {
        object.Object::SetHideFlags(kAllHideFlags);
    }
}
