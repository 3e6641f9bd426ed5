/*
 * Checks how a StreamedResource is stored and read back. The first test fixes the byte layout and
 * reads it natively, byte-swapped and through a type tree; the second pins the tree's text dump;
 * the third shows that certain source paths come back as an empty resource with a logged message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/AsyncRead/StreamedResource.h"
#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{

StreamedResource MakeResource(const char* source)
{
    StreamedResource resource;
    resource.m_Source = source;
    // Needs more than 32 bits, so an offset cut to four bytes would not compare equal.
    resource.m_Offset = 0x1122334455ull;
    resource.m_Size = 4096;
    return resource;
}

} // namespace

TEST(StreamedResourceTransferTests, BinaryLayoutAndEveryReadKind)
{
    StreamedResource written = MakeResource("abc.resource");
    const std::vector<uint8_t> native = WriteBinary(written);
    // 32-bit length, 12 bytes, already 4-aligned, then two 8-byte values.
    ASSERT_EQ(native.size(), 4u + 12u + 8u + 8u);
    EXPECT_EQ(native[0], 12);
    EXPECT_EQ(std::string(native.begin() + 4, native.begin() + 16), "abc.resource");
    // Index 16 follows the 4-byte length and 12 characters. 0x55 is the lowest byte of the offset,
    // so native data is little-endian.
    EXPECT_EQ(native[16], 0x55);

    const std::vector<uint8_t> swapped = WriteBinary(written, kTransferOptionSwapBytes);
    // Swapped, the length 12 is stored as 0, 0, 0, 12.
    EXPECT_EQ(swapped[3], 12);
    TypeTree tree;
    BuildTypeTree(written, tree);

    StreamedResource read;
    ReadBinary<BinaryReadTransfer>(native, read);
    EXPECT_EQ(read, written);
    // Emptied between reads, so that a read which does nothing cannot pass on the previous result.
    read = StreamedResource();
    ReadBinary<SwappedBinaryReadTransfer>(swapped, read, kTransferOptionSwapBytes);
    EXPECT_EQ(read, written);
    read = StreamedResource();
    ReadConverted(tree, native, read);
    EXPECT_EQ(read, written);

    // A source of odd length is followed by the 4-byte alignment.
    StreamedResource odd = MakeResource("a.bin");
    // 4 length bytes and 5 characters make 9, padded to 12, which is the 4 + 8 in the sum.
    EXPECT_EQ(WriteBinary(odd).size(), 4u + 8u + 8u + 8u);
}

TEST(StreamedResourceTransferTests, TypeTreeNamesTypesAndFlags)
{
    StreamedResource resource = MakeResource("x");
    TypeTree tree;
    BuildTypeTree(resource, tree);
    const std::string dump = DumpTypeTree(tree);
    // The string's array aligns after it; every field carries meta flag 1, the
    // characters 0.
    EXPECT_EQ(dump, "StreamedResource Base -1 0 0 1 0x8000\n"
                    "  string m_Source -1 1 0 1 0x8001\n"
                    "    Array Array -1 2 1 1 0x4001\n"
                    "      int size 4 3 0 1 0x1\n"
                    "      char data 1 4 0 1 0x0\n"
                    "  UInt64 m_Offset 8 5 0 1 0x1\n"
                    "  UInt64 m_Size 8 6 0 1 0x1\n");
}

TEST(StreamedResourceTransferTests, ReadingASourceOutsideTheDataFoldersEmptiesIt)
{
    for (const char* source : {"/etc/passwd", "../../secret", "~/x", "file:///etc/passwd"})
    {
        StreamedResource written = MakeResource(source);
        const std::vector<uint8_t> bytes = WriteBinary(written);
        StreamedResource read;
        ErrorLogCapture errors;
        ReadBinary<BinaryReadTransfer>(bytes, read);
        // The offset and size are in the bytes too, yet the result must equal a default resource.
        EXPECT_EQ(read, StreamedResource()) << source;
        EXPECT_FALSE(errors.Messages().empty()) << source;
    }
}
