/*
 * Exercises small engine helpers that share no state with one another: cached reads over split
 * blocks, growth of the dynamic array, and reading a pointer field whose stored form has no
 * children. The pointer test writes data with one holder type and reads it back through another,
 * using the type tree of the first. It installs global pointer hooks and clears them before it
 * ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/Streams/CachedReader.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/PersistentPointerHooks.h"

namespace
{

TEST(EngineHelpersTests, ReadAtAcrossBlockEdgesEqualsTheFastPath)
{
    // Blocks of 8 bytes with 4-byte reads make many reads straddle an edge. A read at position 6
    // takes two bytes from block 0 and two from block 1.
    constexpr size_t kBlockSize = 8;
    uint8_t blockBytes[4][kBlockSize];
    uint8_t flat[4 * kBlockSize];
    // The multiplier is odd, so the 32 byte values all differ and a byte taken from the wrong
    // place shows up.
    for (size_t i = 0; i < sizeof(flat); ++i)
        flat[i] = static_cast<uint8_t>(i * 37 + 5);
    for (size_t block = 0; block < 4; ++block)
        std::memcpy(blockBytes[block], flat + block * kBlockSize, kBlockSize);
    uint8_t* const blocks[4] = {blockBytes[0], blockBytes[1], blockBytes[2], blockBytes[3]};
    MemoryCacherReadBlocks cacher(blocks, sizeof(flat), kBlockSize);

    CachedReader reader;
    reader.Init(&cacher, 0, sizeof(flat));
    // Forward across every edge, then backwards into earlier blocks.
    std::vector<uint64_t> positions;
    for (uint64_t position = 0; position + 4 <= sizeof(flat); ++position)
        positions.push_back(position);
    // Starts at 27, since the test and decrement come before the body, and ends after position 0.
    // A plain >= 0 test would never end with an unsigned counter.
    for (uint64_t position = sizeof(flat) - 4; position-- > 0;)
        positions.push_back(position);
    for (const uint64_t position : positions)
    {
        uint32_t expected = 0;
        std::memcpy(&expected, flat + position, 4);
        uint32_t value = 0;
        reader.ReadAt(value, position);
        EXPECT_EQ(value, expected) << position;
        EXPECT_EQ(reader.GetPosition(), position + 4) << position;
    }
    reader.End();
}

TEST(EngineHelpersTests, PushBackAndReserveGrowAsDocumented)
{
    dynamic_array<uint32_t> words(MemoryLabel::TempAlloc);
    words.push_back(1u);
    EXPECT_EQ(words.capacity(), 1u);
    for (uint32_t i = 2; i <= 4; ++i)
        words.push_back(i);
    // Capacity doubles from 1 to 2 to 4. The array is now exactly full, so the fifth element
    // forces the step to 8.
    EXPECT_EQ(words.capacity(), 4u);
    // The new element is written through the returned reference, which must therefore point into
    // the storage after growth.
    words.push_back() = 5u;
    EXPECT_EQ(words.capacity(), 8u);
    EXPECT_EQ(words[4], 5u);

    // A viewed buffer is copied out on growth and never freed by the array.
    uint64_t outside[2] = {11, 22};
    dynamic_array<uint64_t> wide(MemoryLabel::TempAlloc);
    wide.assign_external(outside, outside + 2);
    EXPECT_FALSE(wide.owns_data());
    // Room for two is already there, so the array keeps viewing the outside buffer. Asking for
    // five makes it copy, and reserve gives exactly five without doubling.
    wide.reserve(2);
    EXPECT_EQ(wide.data(), outside);
    wide.reserve(5);
    EXPECT_TRUE(wide.owns_data());
    EXPECT_EQ(wide.capacity(), 5u);
    EXPECT_NE(wide.data(), outside);
    EXPECT_EQ(wide[1], 22u);
    wide.push_back(33);
    EXPECT_EQ(wide.size(), 3u);
    EXPECT_EQ(outside[1], 22u);
}

// A texture pointer as the texture classes will declare it.
struct TexturePointer
{
    // The 7 differs from the 555 returned by the hook, so a test can tell an untouched pointer
    // from a mapped one.
    int32_t m_InstanceID = 7;

    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }
};

} // namespace

// A specialization has to stand in a namespace enclosing the primary template, so the unnamed
// namespace is closed around it. It must also come before the first use of the traits for this
// type.
template <>
struct SerializeTraits<TexturePointer> : SerializeTraitsForPPtr<TexturePointer>
{
    static const char* GetTypeString() { return "PPtr<Texture>"; }
};

namespace
{

// The same field stored without its two children.
struct ChildlessTexturePointer
{
    // The type string equals that of TexturePointer, so the reader sees the same field type and
    // only the children are missing.
    static const char* GetTypeString() { return "PPtr<Texture>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};

template <class Pointer>
struct TextureHolder
{
    Pointer m_Texture;
    // Follows the pointer in the data, so a wrong number of bytes consumed for the pointer would
    // spoil this value.
    int32_t m_After = 99;

    static const char* GetTypeString() { return "TextureHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Texture);
        TRANSFER(m_After);
    }
};

// The hooks are plain functions without a context argument, so calls are recorded in a global that
// must be cleared before use.
std::vector<std::pair<int32_t, int64_t>> gMappedPairs;

int32_t RecordLocalIdentifier(const PPtrFileIdentifier& identifier)
{
    gMappedPairs.push_back({identifier.m_FileID, identifier.m_PathID});
    return 555;
}

PPtrFileIdentifier UnusedInstanceToLocal(int32_t)
{
    return {};
}

TEST(EngineHelpersTests, FileRelativeTextureReadWithoutStoredChildrenMapsTheZeroPair)
{
    TextureHolder<ChildlessTexturePointer> stored;
    TypeTree tree;
    BuildTypeTree(stored, tree);
    stored.m_After = 1234;
    const std::vector<uint8_t> bytes = WriteBinary(stored);

    SetPersistentPointerHooks({&RecordLocalIdentifier, &UnusedInstanceToLocal});
    gMappedPairs.clear();
    TextureHolder<TexturePointer> fileRelative;
    ReadConverted(tree, bytes, fileRelative, kTransferOptionSerializedFile);
    // Exactly one call is expected: with nothing stored, both parts stay 0, the pair is still
    // mapped, and the returned 555 lands in the instance ID.
    EXPECT_EQ(gMappedPairs, (std::vector<std::pair<int32_t, int64_t>>{{0, 0}}));
    EXPECT_EQ(fileRelative.m_Texture.m_InstanceID, 555);
    EXPECT_EQ(fileRelative.m_After, 1234);

    // Without the file-relative option the pointer keeps its value.
    TextureHolder<TexturePointer> plain;
    ReadConverted(tree, bytes, plain);
    EXPECT_EQ(plain.m_Texture.m_InstanceID, 7);
    EXPECT_EQ(plain.m_After, 1234);
    SetPersistentPointerHooks({});
}

} // namespace
