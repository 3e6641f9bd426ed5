/*
 * Covers three small building blocks: versioned handles, a reference-counted record and UTF-16
 * text. HandleAllocator packs a slot index and a version into 32 bits and raises the version on
 * reuse, so an old handle to a reused slot is recognised as stale. WeakPtrSharedData destroys
 * itself on the last Release, which a derived record reports through a static counter. UTF16String
 * either owns converted units or borrows those of a managed string.
 */
#include <atomic>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Handles/HandleAllocator.h"
#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Handles/WeakPtrSharedData.h"

namespace
{
// Index in the low 24 bits, version in the top 8: Handle(1, 2) is 0x02000001. An index of 1 << 24
// or more would spill into the version.
uint32_t Handle(const uint32_t index, const uint32_t version)
{
    return index | (version << 24);
}
} // namespace

TEST(HandleAllocatorTests, HandlesCarryIndexAndVersionAndStaleHandlesAreInvalid)
{
    HandleAllocator allocator(MemoryLabel::DynamicArray);
    const uint32_t first = allocator.Allocate();
    const uint32_t second = allocator.Allocate();
    EXPECT_EQ(first, Handle(1, 1));
    EXPECT_EQ(second, Handle(2, 1));
    EXPECT_TRUE(allocator.IsValid(first));

    allocator.Free(first);
    EXPECT_FALSE(allocator.IsValid(first));
    const uint32_t again = allocator.Allocate();
    EXPECT_EQ(again, Handle(1, 2));
    EXPECT_FALSE(allocator.IsValid(first));
    EXPECT_TRUE(allocator.IsValid(again));
    EXPECT_TRUE(allocator.IsValid(second));

    // Handle 0 and indices never handed out are not valid.
    EXPECT_FALSE(allocator.IsValid(0));
    EXPECT_FALSE(allocator.IsValid(Handle(1000, 1)));
    EXPECT_EQ(allocator.AllocateIndex(), 3u);
}

TEST(HandleAllocatorTests, VersionWrapsToZeroAfter256Allocations)
{
    HandleAllocator allocator(MemoryLabel::DynamicArray);
    uint32_t handle = 0;
    // Allocation n gives version n modulo 256, so the last round yields version 0 on index 1, and
    // the whole handle equals 1. That handle is kept rather than freed so that it can be checked.
    for (int i = 0; i < 256; ++i)
    {
        handle = allocator.Allocate();
        EXPECT_EQ(HandleAllocator::GetIndex(handle), 1u);
        if (i != 255)
            allocator.Free(handle);
    }
    EXPECT_EQ(HandleAllocator::GetVersion(handle), 0u);
    EXPECT_EQ(handle, 1u);
    EXPECT_TRUE(allocator.IsValid(handle));
}

TEST(HandleAllocatorTests, FreeAllChainsFreedSlotsFromTheHighest)
{
    HandleAllocator allocator(MemoryLabel::DynamicArray);
    for (int i = 0; i < 3; ++i)
        allocator.Allocate();
    allocator.FreeAll();

    // A free slot keeps the index of the next free one in its low 24 bits, so the chain runs 3, 2,
    // 1 and the next Allocate takes slot 3.
    EXPECT_EQ(allocator.GetFreeHead(), 3u);
    EXPECT_EQ(allocator.GetSlot(3) & HandleAllocator::kIndexMask, 2u);
    EXPECT_EQ(allocator.GetSlot(2) & HandleAllocator::kIndexMask, 1u);
    // Reallocating hands the slots out again with raised versions.
    EXPECT_EQ(allocator.Allocate(), Handle(3, 2));
}

TEST(HandleAllocatorTests, ManyHandlesGrowTheSlotArrayAndStayDistinct)
{
    HandleAllocator allocator(MemoryLabel::DynamicArray);
    std::vector<uint32_t> handles;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(allocator.Allocate());
    for (size_t i = 0; i < handles.size(); i += 2)
        allocator.Free(handles[i]);
    for (size_t i = 0; i < handles.size(); ++i)
        EXPECT_EQ(allocator.IsValid(handles[i]), i % 2 == 1);
    EXPECT_EQ(allocator.GetSlotCount(), 1001u);
}

namespace
{
std::atomic<int> s_Destroyed{0};

struct TargetRecord : WeakPtrSharedData
{
    explicit TargetRecord(const MemoryLabel label) : WeakPtrSharedData(label) {}
    ~TargetRecord() override { s_Destroyed.fetch_add(1); }
    void* target = nullptr;
};
} // namespace

TEST(WeakPtrSharedDataTests, LastReleaseDestroysTheRecord)
{
    s_Destroyed.store(0);
    TargetRecord* const record = new (MemoryLabel::Audio) TargetRecord(MemoryLabel::Audio);
    EXPECT_EQ(sizeof(TargetRecord), 24u);
    EXPECT_EQ(record->GetRefCount(), 1);
    record->Retain();
    record->Release();
    EXPECT_EQ(s_Destroyed.load(), 0);
    // The count drops from 1 to 0 here and the record is gone, so the pointer must not be used
    // afterwards.
    record->Release();
    EXPECT_EQ(s_Destroyed.load(), 1);

    WeakPtrSharedData* const deleted = new (MemoryLabel::Audio) TargetRecord(MemoryLabel::Audio);
    // Deleting through the base pointer does not wait for a Release; the virtual destructor still
    // runs the derived one.
    delete deleted;
    EXPECT_EQ(s_Destroyed.load(), 2);
}

TEST(UTF16StringTests, ConvertsMultiByteCharactersToCodeUnits)
{
    struct Case
    {
        const char* utf8;
        std::vector<uint16_t> expected;
    };
    // The four-byte case is U+1F600: less 0x10000 it is 0xF600, whose upper ten bits 0x3D go onto
    // 0xD800 and lower ten bits 0x200 onto 0xDC00. The literal ending in b is split because a hex
    // escape would take b as another digit.
    const Case cases[] = {
        {"A", {0x41}},
        {"\xC3\xA9", {0xE9}},                   // two bytes
        {"\xE2\x82\xAC", {0x20AC}},             // three bytes
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}}, // four bytes: a surrogate pair
        {"a\xE2\x82\xAC"
         "b",
         {0x61, 0x20AC, 0x62}},
        {"\xED\xA0\x80", {0xFFFD}}, // an encoded surrogate is replaced
    };
    for (const Case& c : cases)
    {
        const UTF16String text(c.utf8);
        ASSERT_EQ(text.length, static_cast<int32_t>(c.expected.size())) << c.utf8;
        EXPECT_TRUE(text.owns);
        EXPECT_EQ(std::vector<uint16_t>(text.data, text.data + text.length), c.expected);
    }
}

TEST(UTF16StringTests, IllegalSequencesGiveAnEmptyText)
{
    // In order: a lone continuation byte, a cut-off sequence, two overlong forms, a value above
    // U+10FFFF and a byte that UTF-8 does not use. The last case shows that valid text before the
    // illegal byte is dropped too.
    for (const char* illegal : {"\x80", "\xC3", "\xC0\x80", "\xE0\x80\x80", "\xF4\x90\x80\x80", "ab\xFF"})
    {
        const UTF16String text(illegal);
        EXPECT_EQ(text.length, 0) << "input of " << std::strlen(illegal) << " bytes";
    }
}

TEST(UTF16StringTests, CopiesOwnTheirUnitsAndEmptyCopiesOwnNothing)
{
    const UTF16String empty("");
    EXPECT_EQ(empty.data, nullptr);
    EXPECT_FALSE(empty.owns);
    const UTF16String emptyCopy(empty);
    EXPECT_EQ(emptyCopy.data, nullptr);
    EXPECT_FALSE(emptyCopy.owns);

    const UTF16String text("\xE2\x82\xAC"
                           "x");
    const UTF16String copy(text);
    EXPECT_NE(copy.data, text.data);
    EXPECT_TRUE(copy.owns);
    ASSERT_EQ(copy.length, 2);
    EXPECT_EQ(copy.data[0], 0x20AC);
}

TEST(UTF16StringTests, ManagedStringsAreBorrowed)
{
    // A managed string: two header words, length at 16, units from 20.
    alignas(16) uint8_t managed[32] = {};
    const int32_t length = 3;
    const uint16_t units[3] = {'a', 0x20AC, 'c'};
    std::memcpy(managed + 16, &length, 4);
    std::memcpy(managed + 20, units, sizeof(units));

    UTF16String text("owned first");
    // The units stay in the managed buffer, so that buffer must outlive this use of the text.
    text.SetFromManagedString(managed);
    EXPECT_FALSE(text.owns);
    ASSERT_EQ(text.length, 3);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(text.data), managed + 20);
    EXPECT_EQ(text.data[1], 0x20AC);

    text.SetFromManagedString(nullptr);
    EXPECT_EQ(text.data, nullptr);
    EXPECT_EQ(text.length, 0);
}
