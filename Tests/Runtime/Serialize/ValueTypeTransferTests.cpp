/*
 * Checks how math, color, hash and GUID values are serialized. ValueTypes holds one field of each
 * kind and lists them in Transfer, which drives writing, reading and building the type tree alike.
 * One test writes the object in both byte orders and reads it back directly and by way of the
 * tree. The other inspects the tree's names, versions, flags and offsets, and the order of the
 * matrix elements in the stream.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// The fields hold mostly different, nonzero values, so that a field skipped or read from the wrong
// place shows up in the comparison.
struct ValueTypes
{
    Vector2f m_Vector2 = {1.0f, 2.0f};
    Vector3f m_Vector3 = {3.0f, 4.0f, 5.0f};
    Vector4f m_Vector4 = {6.0f, 7.0f, 8.0f, 9.0f};
    Quaternionf m_Rotation = {0.5f, -0.5f, 0.25f, 1.0f};
    Matrix4x4f m_Matrix;
    ColorRGBAf m_Color = {0.1f, 0.2f, 0.3f, 0.4f};
    ColorRGBA32 m_Color32 = {10, 20, 30, 40};
    Rectf m_Rect = {1.5f, 2.5f, 100.0f, 50.0f};
    AABB m_Bounds = {{1.0f, 2.0f, 3.0f}, {0.5f, 0.5f, 0.5f}};
    Hash128 m_Hash = {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};
    GUID m_Guid = {1, 2, 3, 0xFFFFFFFF};

    ValueTypes()
    {
        for (int i = 0; i < 16; ++i)
        {
            // Element i holds i + 0.5, so each element can be recognized by its value and a
            // transposed matrix would not compare equal.
            m_Matrix.m_Data[i] = static_cast<float>(i) + 0.5f;
        }
    }

    static const char* GetTypeString() { return "ValueTypes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of these calls is the order of the stream. The matrix test counts the floats
        // of the four fields before m_Matrix, so moving a field across it changes that offset.
        TRANSFER(m_Vector2);
        TRANSFER(m_Vector3);
        TRANSFER(m_Vector4);
        TRANSFER(m_Rotation);
        TRANSFER(m_Matrix);
        TRANSFER(m_Color);
        TRANSFER(m_Color32);
        TRANSFER(m_Rect);
        TRANSFER(m_Bounds);
        TRANSFER(m_Hash);
        TRANSFER(m_Guid);
    }

    bool operator==(const ValueTypes& o) const
    {
        // The memcmp parts compare bit for bit: 16 bytes for four floats, 64 for the sixteen of
        // the matrix. A new field must be added here as well, or the round trip does not check it.
        return m_Vector2 == o.m_Vector2 && m_Vector3 == o.m_Vector3 && std::memcmp(&m_Vector4, &o.m_Vector4, 16) == 0 &&
               std::memcmp(&m_Rotation, &o.m_Rotation, 16) == 0 &&
               std::memcmp(m_Matrix.m_Data, o.m_Matrix.m_Data, 64) == 0 && std::memcmp(&m_Color, &o.m_Color, 16) == 0 &&
               m_Color32.GetUInt32() == o.m_Color32.GetUInt32() && std::memcmp(&m_Rect, &o.m_Rect, 16) == 0 &&
               m_Bounds.m_Center == o.m_Bounds.m_Center && m_Bounds.m_Extent == o.m_Bounds.m_Extent &&
               m_Hash == o.m_Hash && m_Guid == o.m_Guid;
    }
};

ValueTypes Zeroed()
{
    ValueTypes zeroed;
    // The constructor has already filled in the expected values, so they are wiped here. Otherwise
    // a read that did nothing would still compare equal.
    std::memset(static_cast<void*>(&zeroed), 0, sizeof(zeroed));
    return zeroed;
}
} // namespace

TEST(ValueTypeTransferTests, RoundTripThroughEveryReadKindAndByteOrder)
{
    ValueTypes written;
    const std::vector<uint8_t> native = WriteBinary(written);
    const std::vector<uint8_t> swapped = WriteBinary(written, kTransferOptionSwapBytes);
    TypeTree tree;
    // The same tree serves both converted reads below, since byte order is passed as an option and
    // is not part of the tree.
    BuildTypeTree(written, tree);

    ValueTypes read = Zeroed();
    ReadBinary<BinaryReadTransfer>(native, read);
    EXPECT_TRUE(read == written);
    read = Zeroed();
    ReadBinary<SwappedBinaryReadTransfer>(swapped, read, kTransferOptionSwapBytes);
    EXPECT_TRUE(read == written);
    read = Zeroed();
    ReadConverted(tree, native, read);
    EXPECT_TRUE(read == written);
    read = Zeroed();
    ReadConverted(tree, swapped, read, kTransferOptionSwapBytes);
    EXPECT_TRUE(read == written);

    // Hash bytes are never swapped.
    const auto hashAt =
        std::search(native.begin(), native.end(), written.m_Hash.hashData.bytes, written.m_Hash.hashData.bytes + 16);
    // The position is used as an offset into the swapped stream next, so the search must have
    // succeeded.
    ASSERT_NE(hashAt, native.end());
    EXPECT_TRUE(std::equal(written.m_Hash.hashData.bytes, written.m_Hash.hashData.bytes + 16,
                           swapped.begin() + (hashAt - native.begin())));
}

TEST(ValueTypeTransferTests, TypeTreeNamesFlagsAndMatrixOrder)
{
    ValueTypes object;
    TypeTree tree;
    BuildTypeTree(object, tree);

    std::map<std::string, TypeTreeIterator> byName;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        // Level 1 keeps the direct children of the root. Names of deeper nodes can repeat between
        // fields and would overwrite each other in the map.
        if (node.GetNode().m_Level == 1)
        {
            byName[node.Name()] = node;
        }
    }
    EXPECT_STREQ(byName["m_Vector3"].Type(), "Vector3f");
    EXPECT_EQ(byName["m_Vector3"].GetNode().m_MetaFlag, uint32_t(kMetaFlagValueType));
    EXPECT_EQ(byName["m_Vector3"].GetNode().m_ByteSize, 12);
    EXPECT_STREQ(byName["m_Color"].Type(), "ColorRGBA");
    EXPECT_EQ(byName["m_Color"].Children().GetNode().m_MetaFlag, uint32_t(kMetaFlagValueType | kMetaFlagHidden));
    // Both color fields report the type "ColorRGBA". The version 2 and the single "rgba" child
    // tell the packed one apart.
    EXPECT_STREQ(byName["m_Color32"].Type(), "ColorRGBA");
    EXPECT_EQ(byName["m_Color32"].GetNode().m_Version, 2);
    EXPECT_STREQ(byName["m_Color32"].Children().Name(), "rgba");
    EXPECT_EQ(byName["m_Rect"].GetNode().m_Version, 2);
    EXPECT_STREQ(byName["m_Bounds"].Children().Name(), "m_Center");
    EXPECT_EQ(byName["m_Bounds"].Children().GetNode().m_MetaFlag, uint32_t(kMetaFlagValueType));
    // The bounds carry no flag themselves, although their m_Center child is marked as a value
    // type.
    EXPECT_EQ(byName["m_Bounds"].GetNode().m_MetaFlag, 0u);
    EXPECT_STREQ(byName["m_Hash"].Children().Name(), "bytes[0]");
    EXPECT_EQ(byName["m_Hash"].GetNode().m_ByteSize, 16);
    EXPECT_STREQ(byName["m_Guid"].Children().Next().Name(), "data[1]");

    // e01 is row 0, column 1: the float at index 4 of the column-major matrix.
    const TypeTreeIterator e01 = byName["m_Matrix"].Children().Next();
    EXPECT_STREQ(e01.Name(), "e01");
    const int32_t matrixOffset = static_cast<int32_t>(offsetof(ValueTypes, m_Matrix));
    // GetByteOffset counts from the start of the object in memory, so four floats of 4 bytes put
    // e01 at 16 bytes into the matrix.
    EXPECT_EQ(e01.GetByteOffset(), matrixOffset + 4 * 4);

    // In the stream the matrix follows the two, three and four floats of the vectors and the quaternion.
    ValueTypes written;
    const std::vector<uint8_t> bytes = WriteBinary(written);
    // 13 floats, or 52 bytes, come before the matrix, so its second float starts at byte 56.
    const size_t matrixInStream = sizeof(float) * (2 + 3 + 4 + 4);
    float second;
    std::memcpy(&second, bytes.data() + matrixInStream + sizeof(float), sizeof(float));
    // The stream goes row by row while memory goes column by column: the second float is 4.5 from
    // m_Data[4], where a plain memory copy would give 1.5.
    EXPECT_EQ(second, written.m_Matrix.m_Data[4]);
}
