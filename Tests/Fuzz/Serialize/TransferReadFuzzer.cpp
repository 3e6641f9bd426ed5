// Reads arbitrary bytes as one object's data through the binary, swapped and
// converting read kinds, over memory blocks of a size taken from the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

// The corrupted-stream report of the cached reader; its text is not needed here.
TempString FormatTempString(const char*, ...)
{
    return TempString();
}

namespace
{
// Takes at least nine stream bytes: one for the flag, four for the string length and four for the
// array count. FuzzObject and FuzzObjectNewer use that figure in CheckBounds; a field added here
// changes it.
struct FuzzElement
{
    bool m_Flag = false;
    std::string m_Name;
    std::vector<int16_t> m_Shorts;
    static const char* GetTypeString() { return "FuzzElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Flag);
        transfer.Align();
        TRANSFER(m_Name);
        TRANSFER(m_Shorts);
        transfer.Align();
    }
};

// Eight bytes at least in a stream and 64 KB in memory: a count read for an
// array of it must be bounded by the bytes left over eight, not over one.
struct FuzzWide
{
    int32_t m_First = 0;
    float m_Second = 0.0f;
    // Left out of Transfer on purpose: 1,000 elements need only 8,000 stream bytes but about 65 MB
    // of memory, so a count that is checked too loosely shows up quickly.
    uint8_t m_Unserialized[65536] = {};
    static const char* GetTypeString() { return "FuzzWide"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_First);
        TRANSFER(m_Second);
    }
};

// Stops the run when an array holds more elements than the input could, given
// the fewest bytes one element takes.
template <class T>
void CheckBounded(const std::vector<T>& elements, const uint64_t elementBytes, const uint64_t inputSize)
{
    // For FuzzWide at 8 bytes, an input of 64 bytes allows 8 elements, and a ninth stops the run.
    if (elements.size() * elementBytes > inputSize)
    {
        // Ends the process at once, which the fuzzer records as a crash with the input that led to
        // it.
        __builtin_trap();
    }
}

struct FuzzObject
{
    int32_t m_Int = 0;
    double m_Double = 0.0;
    std::string m_Name;
    std::vector<FuzzElement> m_Elements;
    std::vector<std::vector<float>> m_Nested;
    std::vector<uint8_t> m_Blob;
    FuzzPointer m_Pointer;
    std::vector<FuzzPointer> m_Pointers;
    std::vector<FuzzWide> m_Wide;
    bool m_Enabled = false;
    static const char* GetTypeString() { return "FuzzObject"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Int);
        TRANSFER(m_Double);
        TRANSFER(m_Name);
        TRANSFER(m_Elements);
        TRANSFER(m_Nested);
        // One variable serves both directions: it offers the current size when the tree is built
        // and receives the stored count when reading. The header must therefore come before the
        // resize, and the resize before data() is taken, since resizing can move the storage.
        uint32_t blobSize = static_cast<uint32_t>(m_Blob.size());
        transfer.TransferTypelessDataHeader("m_Blob", blobSize);
        if (transfer.IsReading())
        {
            m_Blob.resize(blobSize);
        }
        transfer.TransferTypelessData(blobSize, m_Blob.data());
        TRANSFER(m_Pointer);
        TRANSFER(m_Pointers);
        TRANSFER(m_Wide);
        TRANSFER(m_Enabled);
        transfer.Align();
    }

    void CheckBounds(const uint64_t inputSize) const
    {
        // These are lower bounds. Padding and the contents of strings and arrays are left out, so
        // a valid read cannot trip the check.
        CheckBounded(m_Elements, 1 + 4 + 4, inputSize);
        CheckBounded(m_Pointers, 12, inputSize);
        CheckBounded(m_Wide, 8, inputSize);
    }
};

// Another layout of the same object: fields reordered, one retyped, one added.
struct FuzzObjectNewer
{
    // Stored as an int32_t by FuzzObject, so this read needs one of the numeric converters. The
    // nested arrays go from float to double in the same way, inside two levels of array.
    float m_Int = 0.0f;
    std::vector<std::vector<double>> m_Nested;
    std::vector<FuzzElement> m_Elements;
    // Has no node in the stored tree, which covers a field that the data knows nothing about.
    int64_t m_Added = 0;
    FuzzPointer m_Pointer;
    std::vector<FuzzWide> m_Wide;
    int8_t m_Enabled = 0;
    // The same type string as FuzzObject, so that the stored root is taken as this type and the
    // differences are met field by field.
    static const char* GetTypeString() { return "FuzzObject"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Nested);
        TRANSFER(m_Elements);
        TRANSFER(m_Int);
        TRANSFER(m_Added);
        TRANSFER(m_Pointer);
        TRANSFER(m_Wide);
        TRANSFER(m_Enabled);
    }

    void CheckBounds(const uint64_t inputSize) const
    {
        CheckBounded(m_Elements, 1 + 4 + 4, inputSize);
        CheckBounded(m_Wide, 8, inputSize);
    }
};

// Describes the layout of FuzzObject, and both converting reads use it as the stored side. It is
// built on the first call and shared by later inputs; the numeric converters are registered in the
// same step, so they are present before any conversion starts.
const TypeTree& StoredTree()
{
    static TypeTree tree;
    static bool built = false;
    if (!built)
    {
        // A default object is enough, because the tree records fields and types, not values.
        FuzzObject object;
        TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone, &object, sizeof(object));
        transfer.BeginTransfer("Base", FuzzObject::GetTypeString(), &object, kNoTransferMetaFlags);
        object.Transfer(transfer);
        transfer.EndTransfer();
        RegisterNumericConverters();
        built = true;
    }
    return tree;
}

// Binary data carries no names, so the bytes are taken strictly in the order of
// FuzzObject::Transfer. The bounds are checked after the reader has ended, against the same size
// it was given.
template <class ReadTransfer>
void ReadBinary(CacheReaderBase& cacher, const uint64_t size, const uint32_t options)
{
    FuzzObject object;
    ReadTransfer transfer(options);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    object.Transfer(transfer);
    transfer.GetCachedReader().End();
    object.CheckBounds(size);
}

template <class T>
void ReadConverted(CacheReaderBase& cacher, const uint64_t size, const uint32_t options)
{
    T object;
    TypeTreeReadTransfer transfer;
    transfer.Setup(StoredTree().Root(), 0, size, options, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    // "Base" is the name StoredTree gives its root; the two must stay the same.
    transfer.BeginTransfer("Base", T::GetTypeString(), nullptr, true);
    object.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
    object.CheckBounds(size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    // Gives 4 to 512 bytes in powers of two: a first byte of 10 leaves 2, so 16. At 4 bytes an
    // eight-byte double has to be put together from more than one block.
    const size_t blockSize = static_cast<size_t>(4) << (data[0] % 8);
    const std::vector<uint8_t> payload(data + 1, data + size);

    const ExactSizeBlocks blocks(payload, blockSize);
    // An input of a single byte holds only the block size and leaves no payload to read.
    if (blocks.Empty())
    {
        return 0;
    }
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    // The four reads share one cacher, and each starts again at position 0 with its own object.
    // The last one combines byte swapping with the changed layout, so values are both swapped and
    // converted.
    ReadBinary<BinaryReadTransfer>(cacher, payload.size(), kTransferOptionsNone);
    ReadBinary<SwappedBinaryReadTransfer>(cacher, payload.size(), kTransferOptionSwapBytes);
    ReadConverted<FuzzObject>(cacher, payload.size(), kTransferOptionsNone);
    ReadConverted<FuzzObjectNewer>(cacher, payload.size(), kTransferOptionSwapBytes);
    return 0;
}
