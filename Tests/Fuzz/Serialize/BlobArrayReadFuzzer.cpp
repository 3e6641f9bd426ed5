// Reads arbitrary bytes as blob arrays through the binary, swapped and converting
// read kinds: every array must fit in the input, whatever count it claims.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Blob/BlobArrayRef.h"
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
// Exactly sized heap blocks, all released with the allocator.
class FuzzAllocator final : public zivizad::memory::Allocator
{
public:
    // Blocks live until the allocator goes, so it has to outlive every use of the arrays it backs.
    ~FuzzAllocator()
    {
        for (void* const block : m_Blocks)
        {
            std::free(block);
        }
    }
    void* Allocate(const uint64_t size, const uint64_t) override
    {
        // No padding is added, so under the address sanitizer an access one element past the end
        // is reported. The requested alignment is ignored: malloc's own is enough for the 4-byte
        // elements used here.
        void* const block = std::malloc(static_cast<size_t>(size));
        m_Blocks.push_back(block);
        return block;
    }
    // Does nothing because the block stays in m_Blocks; releasing it here as well would free it
    // twice.
    void Free(void*) override {}

private:
    std::vector<void*> m_Blocks;
};

// Two blob arrays and the field after them.
struct FuzzBlob
{
    uint32_t floatCount = 0;
    OffsetPtr<float> floats;
    uint32_t wordCount = 0;
    OffsetPtr<uint32_t> words;
    int32_t m_After = 0;
    zivizad::memory::Allocator* allocator = nullptr;

    void Check(const uint64_t inputSize) const
    {
        // The sum is taken in 64 bits: counts of 0xFFFFFFFF and 1 would wrap to 0 in 32 bits and
        // pass. Four bytes an element is the least either array takes in the input; words stored
        // as doubles take eight, so for them the bound is only looser.
        if ((static_cast<uint64_t>(floatCount) + wordCount) * 4 > inputSize)
        {
            __builtin_trap();
        }
        // Touch every element: a count larger than its storage is caught by the sanitizer.
        uint32_t sum = 0;
        for (uint32_t i = 0; i < wordCount; ++i)
        {
            sum += words[i];
        }
        for (uint32_t i = 0; i < floatCount; ++i)
        {
            sum += floats[i] > 0.0f ? 1 : 0;
        }
        // The volatile store keeps the optimizer from dropping the loops above along with their
        // reads.
        volatile uint32_t sink = sum;
        (void)sink;
    }
};

// The stored layout the converting read walks: vectors of other element types, so the
// conversions and the per-element path run too.
struct FuzzStored
{
    std::vector<float> m_Floats;
    // Stored as double but read into uint32_t, so this field needs a conversion, while m_Floats
    // matches its target type.
    std::vector<double> m_Words;
    std::vector<int16_t> m_Named;
    int32_t m_After = 0;
    static const char* GetTypeString() { return "FuzzBlob"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Floats);
        TRANSFER(m_Words);
        TRANSFER(m_Named);
        // An odd count of two-byte elements can leave the position off a four-byte boundary, so
        // the layout aligns before m_After.
        transfer.Align();
        TRANSFER(m_After);
    }
};

const TypeTree& StoredTree()
{
    // Tree and converters are set up once, on the first call. ReadConverted calls this while
    // setting up its transfer, so the converters are registered before any field is read.
    static TypeTree tree;
    static bool built = false;
    if (!built)
    {
        FuzzStored stored;
        TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone, &stored, sizeof(stored));
        // FuzzStored::Transfer emits only the fields, so the root node around them is opened and
        // closed by hand.
        transfer.BeginTransfer("Base", FuzzStored::GetTypeString(), &stored, kNoTransferMetaFlags);
        stored.Transfer(transfer);
        transfer.EndTransfer();
        RegisterNumericConverters();
        built = true;
    }
    return tree;
}

// Reads two arrays and the integer after them straight from the bytes, with no tree: the order of
// the calls is the layout. The allocator is local, so Check has to run before the function
// returns.
template <class ReadTransfer>
void ReadBinary(CacheReaderBase& cacher, const uint64_t size, const uint32_t options)
{
    FuzzAllocator allocator;
    FuzzBlob blob;
    ReadTransfer transfer(options);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    BlobArrayRef<float>{&blob.floats, &blob.floatCount, &allocator}.Transfer(transfer);
    BlobArrayRef<uint32_t>{&blob.words, &blob.wordCount, &allocator}.Transfer(transfer);
    transfer.TransferBasicData(blob.m_After);
    transfer.GetCachedReader().End();
    blob.Check(size);
}

// Looks fields up by name in the stored tree. A field that is absent leaves its count at 0, which
// Check accepts, and gets no EndTransfer, as that call pairs only with a BeginTransfer that found
// its field.
void ReadConverted(CacheReaderBase& cacher, const uint64_t size, const uint32_t options)
{
    FuzzAllocator allocator;
    FuzzBlob blob;
    TypeTreeReadTransfer transfer;
    transfer.Setup(StoredTree().Root(), 0, size, options, MemoryLabel::TempAlloc);
    // TransferNamedBlobArray below takes no allocator argument, so the transfer carries it as user
    // data.
    transfer.SetUserData(&allocator);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    transfer.BeginTransfer("Base", "FuzzBlob", nullptr, true);
    if (transfer.BeginTransfer("m_Floats", "vector", nullptr, false) != TypeTreeReadTransfer::kFieldAbsent)
    {
        BlobArrayRef<float>{&blob.floats, &blob.floatCount, &allocator}.Transfer(transfer);
        transfer.EndTransfer();
    }
    if (transfer.BeginTransfer("m_Words", "vector", nullptr, false) != TypeTreeReadTransfer::kFieldAbsent)
    {
        BlobArrayRef<uint32_t>{&blob.words, &blob.wordCount, &allocator}.Transfer(transfer);
        transfer.EndTransfer();
    }
    blob.Check(size);
    OffsetPtr<uint32_t> named;
    uint32_t namedCount = 0;
    transfer.TransferNamedBlobArray(named, "m_Named", namedCount);
    // The named array is outside the blob and needs its own bound. Its elements are stored as
    // int16_t, two bytes each: 10 of them fit in a 24-byte input, though they fill 40 bytes once
    // widened to uint32_t.
    if (static_cast<uint64_t>(namedCount) * 2 > size)
    {
        __builtin_trap();
    }
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    if (size < 1)
    {
        return 0;
    }
    // Block sizes run from 4 to 512 bytes: a first byte of 10 gives 10 % 8 = 2, so 4 << 2 = 16.
    // Small blocks make reads cross block borders often.
    const size_t blockSize = static_cast<size_t>(4) << (data[0] % 8);
    const std::vector<uint8_t> payload(data + 1, data + size);

    const ExactSizeBlocks blocks(payload, blockSize);
    // A one-byte input has a selector but no payload, hence no blocks to read.
    if (blocks.Empty())
    {
        return 0;
    }
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    // The four reads share one cacher, but each starts again at offset 0 with a fresh blob and
    // allocator.
    ReadBinary<BinaryReadTransfer>(cacher, payload.size(), kTransferOptionsNone);
    ReadBinary<SwappedBinaryReadTransfer>(cacher, payload.size(), kTransferOptionSwapBytes);
    ReadConverted(cacher, payload.size(), kTransferOptionsNone);
    ReadConverted(cacher, payload.size(), kTransferOptionSwapBytes);
    return 0;
}
