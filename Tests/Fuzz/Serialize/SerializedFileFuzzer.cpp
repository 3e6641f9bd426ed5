// Opens arbitrary bytes as a serialized file and reads every object it lists through
// the plain, swapped and converting reads over its stored type tree. Half of the
// inputs are taken as whole files (header checks); the other half get a header that
// fits their length, so that the metadata parser sees arbitrary blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

// Services the reader links against but never calls here.
TempString FormatTempString(const char*, ...)
{
    return TempString();
}
bool ReadFromFile(std::string_view, void*, uint64_t, uint64_t)
{
    return false;
}
uint64_t GetFileLength(std::string_view)
{
    return 0;
}

namespace
{

// Field names and types a stored tree may well contain.
struct FuzzObject
{
    int32_t m_Value = 0;
    float m_Scale = 0.0f;
    std::string m_Name;
    std::vector<uint8_t> m_Bytes;
    std::vector<std::vector<int16_t>> m_Nested;
    FuzzPointer m_Script;
    std::vector<FuzzPointer> m_Pointers;
    static const char* GetTypeString() { return "FuzzObject"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Value);
        TRANSFER(m_Scale);
        TRANSFER(m_Name);
        TRANSFER(m_Bytes);
        // The same sequence runs for each kind of read, so the alignment step after the byte array
        // is part of the layout: the nested array's count is looked for at the next aligned
        // position, not right behind the last byte.
        transfer.Align();
        TRANSFER(m_Nested);
        TRANSFER(m_Script);
        TRANSFER(m_Pointers);
    }
};

// Overwrites four bytes in place, most significant first: 0x01020304 is stored as 1, 2, 3, 4. The
// vector must already reach offset + 4, since nothing is appended here.
void PutBigEndian(std::vector<uint8_t>& file, const size_t offset, const uint32_t value)
{
    file[offset] = static_cast<uint8_t>(value >> 24);
    file[offset + 1] = static_cast<uint8_t>(value >> 16);
    file[offset + 2] = static_cast<uint8_t>(value >> 8);
    file[offset + 3] = static_cast<uint8_t>(value);
}

// A header of the chosen version around a metadata block and a data area.
std::vector<uint8_t> WrapInHeader(const int32_t version, const bool bigEndian, const uint8_t* metadata,
                                  const size_t metadataSize, const uint8_t* data, const size_t dataSize)
{
    // The header is reserved as zeros and filled in last, because the sizes and offsets it holds
    // are known only once the blocks behind it are in place.
    std::vector<uint8_t> file(kSerializedFileHeaderSize, 0);
    if (HasMetadataAfterHeader(version))
    {
        file.insert(file.end(), metadata, metadata + metadataSize);
        const size_t dataOffset = file.size();
        file.insert(file.end(), data, data + dataSize);
        // In this layout the metadata size counts the block alone, and the byte order flag sits in
        // the header at byte 16. The data offset is taken before the data is appended, so it
        // equals header size plus metadata size.
        PutBigEndian(file, 0, static_cast<uint32_t>(metadataSize));
        PutBigEndian(file, 12, static_cast<uint32_t>(dataOffset));
        file[16] = bigEndian ? 1 : 0;
    }
    else
    {
        file.insert(file.end(), data, data + dataSize);
        // In this layout the data comes first and the byte order flag is the first byte of the
        // trailing metadata. That is why the size stored below is metadataSize + 1: 20 bytes of
        // metadata are recorded as 21.
        file.push_back(bigEndian ? 1 : 0);
        file.insert(file.end(), metadata, metadata + metadataSize);
        PutBigEndian(file, 0, static_cast<uint32_t>(metadataSize + 1));
    }
    // Must follow the inserts of both branches, as it records the final length of the file.
    PutBigEndian(file, 4, static_cast<uint32_t>(file.size()));
    PutBigEndian(file, 8, static_cast<uint32_t>(version));
    return file;
}

// Reads each listed object twice, into a fresh FuzzObject each time so that no value carries over:
// first swapped, then either plain when no type tree is stored or converting when one is.
void ReadObjects(SerializedFile& file, CacheReaderBase& reader)
{
    for (const ObjectTableEntry& entry : file.GetObjectTable())
    {
        int32_t classID = 0;
        ScriptTypeReference script{};
        MemoryLabel label = MemoryLabel::BaseObject;
        // The results are dropped; the lookup itself is what is being exercised.
        file.GetCreationInfo(entry.localIdentifier, classID, script, label);
        // The table's byteStart counts from the file's start offset, while the cached reader wants
        // a position in the whole stream.
        const uint64_t start = file.GetStartOffset() + entry.byteStart;
        {
            FuzzObject object;
            // Swaps whatever byte order the file declares, unlike the converting read below, which
            // follows IsBigEndian.
            SwappedBinaryReadTransfer transfer(kTransferOptionSwapBytes);
            transfer.GetCachedReader().Init(&reader, start, entry.byteSize);
            object.Transfer(transfer);
            transfer.GetCachedReader().End();
        }
        const TypeTree* const tree = file.GetStoredTypeTreeOfObject(entry.localIdentifier);
        if (tree == nullptr)
        {
            FuzzObject object;
            BinaryReadTransfer transfer;
            transfer.GetCachedReader().Init(&reader, start, entry.byteSize);
            object.Transfer(transfer);
            transfer.GetCachedReader().End();
            continue;
        }
        // Touch every name of the stored tree.
        size_t nameBytes = 0;
        for (uint32_t node = 0; node < tree->GetNodes().size(); ++node)
        {
            const TypeTreeIterator iterator(tree, node);
            // strlen walks each string to its terminator, so the string offsets of every node are
            // really followed and not just carried along.
            nameBytes += std::strlen(iterator.Type()) + std::strlen(iterator.Name());
        }
        // The volatile store gives the sum a visible use; without it the compiler could drop the
        // loop's string reads.
        volatile size_t touched = nameBytes;
        (void)touched;

        FuzzObject object;
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree->Root(), start, entry.byteSize, file.IsBigEndian() ? kTransferOptionSwapBytes : 0,
                       MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&reader, start, entry.byteSize);
        // The root is opened under the name the file itself stored, so that name cannot be what
        // stops the read. Setup and Init have to come before it, and EndTransfer closes it before
        // the reader ends.
        transfer.BeginTransfer(tree->Root().Name(), FuzzObject::GetTypeString(), nullptr, true);
        object.Transfer(transfer);
        transfer.EndTransfer();
        transfer.GetCachedReader().End();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    // The comma expression runs the registration once per process, on the first input, before any
    // converting read can need a converter.
    static const bool converters = (RegisterNumericConverters(), true);
    (void)converters;
    // The wrapped form takes three control bytes: version, byte order and split. Exactly three
    // bytes still pass and give an empty body.
    if (size < 3)
    {
        return 0;
    }

    std::vector<uint8_t> file;
    if (data[0] & 0x80)
    {
        file.assign(data + 1, data + size);
    }
    else
    {
        // The top bit is clear here, so data[0] is 0 to 127 and the remainder picks one of 14
        // consecutive versions. For 0x45, 69 % 14 is 13, the newest of them.
        const int32_t version = kOldestSerializedFileVersion + data[0] % 14;
        const bool bigEndian = (data[1] & 1) != 0;
        const size_t body = size - 3;
        // Splits the body in proportion to data[2]: with a body of 100 bytes, 51 gives 20 bytes of
        // metadata and 80 of data, 0 gives no metadata and 255 gives all of it. The result cannot
        // exceed the body, so the subtraction in the next call does not wrap.
        const size_t metadataSize = body * data[2] / 255;
        file = WrapInHeader(version, bigEndian, data + 3, metadataSize, data + 3 + metadataSize, body - metadataSize);
    }
    if (file.empty())
    {
        return 0;
    }

    // Declared before the reader, so the blocks are destroyed after it.
    const ExactSizeBlocks blocks(file, 256);
    MemoryCacherReadBlocks reader = blocks.MakeCacher();

    SerializedFile* const serializedFile = SerializedFile::Create();
    // Taken from the first byte in both input forms. In the wrapped form the same bit also takes
    // part in choosing the version.
    const uint32_t options = (data[0] & 0x40) != 0 ? kBuiltinResourceFileOption : 0;
    if (serializedFile->OpenFromReader(&reader, nullptr, options, 0, -1) == SerializedFile::kOpenSucceeded)
    {
        serializedFile->GetHighestLocalIdentifier();
        ReadObjects(*serializedFile, reader);
    }
    // Reached whether or not the open succeeded, so a rejected file is released too.
    serializedFile->Release();
    return 0;
}
