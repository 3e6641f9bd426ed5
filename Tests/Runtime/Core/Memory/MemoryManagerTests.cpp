/*
 * Exercises the memory manager through its labelled allocate, reallocate and free calls, checking
 * which allocator owns each block and what is logged on failure. A global test environment sets up
 * the main thread's memory once before the tests, after making one block that a later test frees.
 * The tests share that single manager, so they compare counters with a baseline taken just before
 * and give back what they take. Teardown would break the other tests, so it runs in a child
 * process. Worker threads write results into variables that the test reads after the thread has
 * ended.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>
#include <unistd.h>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Support/LogCapture.h"
#include "SystemHeapRefusal.h"

namespace
{
// Made before the main thread's memory initialisation, freed by a test.
void* s_PreInitializationBlock = nullptr;

// Initialises the main thread's memory once for the whole process, as engine
// start-up does.
class MemoryEnvironment : public testing::Environment
{
public:
    // The order matters: the block has to be made before initialisation, since that is what places
    // it in the fallback allocator, and the thread is marked as the main one before its memory is
    // set up.
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMainThread();
        s_PreInitializationBlock = MallocWithLabel(48, 16, MemoryLabel::Utility, 0, __FILE__, __LINE__);
        InitializeMemoryForCurrentThread();
    }
};

// Registered during static initialisation, ahead of the test run. GoogleTest takes ownership of
// the environment and deletes it, so nothing here may do so.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);

MemoryManager& Manager()
{
    return GetMemoryManager();
}

// Gives "none" when no allocator claims the pointer, so a failed string comparison prints
// something readable instead of a null.
const char* OwnerName(const void* pointer)
{
    const BaseAllocator* const owner = Manager().GetAllocatorContainingPtr(pointer);
    return owner != nullptr ? owner->GetName() : "none";
}

} // namespace

TEST(MemoryManagerTests, OverviewListsTheSevenAllocatorsInOrder)
{
    ASSERT_TRUE(Manager().IsActive());
    TempString overview;
    Manager().AppendMemoryOverview(overview);

    const std::string text(overview.c_str());
    const char* const names[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete",   "ALLOC_GAMEOBJECT",
                                 "ALLOC_GFX",     "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    // Searching backwards from position 0 can match at the very start and nowhere else, which
    // makes this a prefix test.
    ASSERT_EQ(text.rfind("Memory overview\n\n", 0), 0u) << text;
    size_t position = std::strlen("Memory overview\n\n");
    for (const char* const name : names)
    {
        const size_t end = text.find('\n', position);
        ASSERT_NE(end, std::string::npos) << text;
        const std::string line = text.substr(position, end + 1 - position);
        char parsedName[32] = {};
        size_t used = 0;
        size_t peak = 0;
        size_t reserved = 0;
        // Zeroed because the %c conversion adds no terminator; the fourth byte stays zero for the
        // string comparison below.
        char tail[4] = {};
        // The bracketed set reads up to the closing bracket and so takes in the space before it.
        // That is why the name is compared with one trailing space.
        ASSERT_EQ(std::sscanf(line.c_str(), "[ %31[^]] ] used: %zuB | peak: %zuB | reserved: %zuB%3c", parsedName,
                              &used, &peak, &reserved, tail),
                  5)
            << line;
        EXPECT_EQ(std::string(parsedName), std::string(name) + " ") << line;
        EXPECT_STREQ(tail, " \n");
        // Rebuilding the line from the parsed numbers catches what the scan forgives, such as
        // extra blanks between the fields.
        EXPECT_EQ(
            line,
            FormatTempString("[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", name, used, peak, reserved).c_str());
        // This allocator reports zeros in the overview, even though blocks made by operator new
        // belong to it.
        if (std::strcmp(name, "IOS new_delete") == 0)
        {
            EXPECT_EQ(used + peak + reserved, 0u);
        }
        // The per-thread temporary allocator gives no peak here, whatever was used before.
        if (std::strcmp(name, "ALLOC_TEMP_THREAD") == 0)
        {
            EXPECT_EQ(peak, 0u);
        }
        position = end + 1;
    }
    // The seventh line must end the text, so an eighth allocator or a trailing note would fail
    // here.
    EXPECT_EQ(position, text.size());
}

TEST(MemoryManagerTests, LabelsRouteToTheirAllocators)
{
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    };
    // Several labels can share one allocator: TempOverflow lands with Default, and VertexData with
    // Texture.
    const Case cases[] = {{MemoryLabel::Default, "ALLOC_DEFAULT"},       {MemoryLabel::TempOverflow, "ALLOC_DEFAULT"},
                          {MemoryLabel::TempJobAlloc, "ALLOC_TEMP_JOB"}, {MemoryLabel::NewDelete, "IOS new_delete"},
                          {MemoryLabel::Texture, "ALLOC_GFX"},           {MemoryLabel::VertexData, "ALLOC_GFX"},
                          {MemoryLabel::BaseObject, "ALLOC_GAMEOBJECT"}, {MemoryLabel::Profiler, "ALLOC_PROFILER"},
                          {MemoryLabel::TempAlloc, "ALLOC_TEMP_THREAD"}};
    for (const Case& test : cases)
        EXPECT_STREQ(Manager().GetAllocator(test.label)->GetName(), test.allocator) << GetMemoryLabelName(test.label);
    // A custom label with nothing registered for it yields null rather than a default, so callers
    // must check.
    EXPECT_EQ(Manager().GetAllocator(CustomMemoryLabel(3)), nullptr);
}

TEST(MemoryManagerTests, BlocksFromBeforeInitializationAreFreedThroughTheFallback)
{
    ASSERT_NE(s_PreInitializationBlock, nullptr);
    EXPECT_STREQ(OwnerName(s_PreInitializationBlock), "ALLOC_FALLBACK");
    const int32_t before = Manager().GetFallbackAllocator()->GetNumberOfAllocations();
    // The block was made under Utility and is freed under Default. Neither label's allocator owns
    // it, so the free has to find the fallback by the pointer.
    FreeWithLabel(s_PreInitializationBlock, MemoryLabel::Default);
    EXPECT_EQ(Manager().GetFallbackAllocator()->GetNumberOfAllocations(), before - 1);
    s_PreInitializationBlock = nullptr;
}

// Covers requests the manager adjusts before they reach an allocator: size 0 becomes one byte, and
// an alignment below 16, including 0, becomes 16.
TEST(MemoryManagerTests, SizesAndAlignmentsAreNormalised)
{
    void* const one = MallocWithLabel(0, 8, MemoryLabel::Default, 0, __FILE__, __LINE__);
    void* const two = MallocWithLabel(0, 0, MemoryLabel::Default, 0, __FILE__, __LINE__);
    // Even empty requests need addresses of their own while both are live.
    EXPECT_NE(one, two);
    EXPECT_EQ(Manager().GetAllocator(MemoryLabel::Default)->GetPtrSize(one), 1u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % 16, 0u);

    void* const aligned = MallocWithLabel(100, 64, MemoryLabel::Default, 0, __FILE__, __LINE__);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);

    // The language requires a zero-length array new to return a distinct non-null pointer. The
    // owner check shows that the global operator reaches the allocator of the NewDelete label.
    int* const fromNew = new int[0];
    int* const another = new int[0];
    EXPECT_NE(fromNew, another);
    EXPECT_STREQ(OwnerName(fromNew), "IOS new_delete");
    delete[] fromNew;
    delete[] another;
    for (void* const pointer : {one, two, aligned})
        FreeWithLabel(pointer, MemoryLabel::Default);
}

// Sizes close to SIZE_MAX would wrap to a small number once padding is added, and the caller would
// receive a block far too short. They must be refused before that.
TEST(MemoryManagerTests, OverflowingSizeFailsWithTheOverflowMessage)
{
    LogCapture capture;
    EXPECT_EQ(MallocWithLabel(SIZE_MAX - 65536, 16, MemoryLabel::Default, 0, __FILE__, __LINE__), nullptr);
    // Accepting null lowers the message from error to warning but does not silence it, unlike the
    // out-of-memory case tested below.
    EXPECT_EQ(MallocWithLabel(SIZE_MAX - 10, 16, MemoryLabel::Default, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                              __LINE__),
              nullptr);
    void* const block = MallocWithLabel(64, 16, MemoryLabel::Default, 0, __FILE__, __LINE__);
    // A failed reallocation leaves the old block with its owner, so it is still freed on the next
    // line.
    EXPECT_EQ(ReallocWithLabel(block, SIZE_MAX - 100, 16, MemoryLabel::Default, 0, __FILE__, __LINE__), nullptr);
    FreeWithLabel(block, MemoryLabel::Default);

    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelError);
    EXPECT_EQ(capture.Entries()[1].level, kConsoleLevelWarning);
    for (const LogCapture::Entry& entry : capture.Entries())
        EXPECT_NE(entry.text.find("Overflow in memory allocator."), std::string::npos);
}

TEST(MemoryManagerTests, RefusedSystemHeapProducesTheOutOfMemoryReport)
{
    LogCapture capture;
    {
        // Requests of 1 MB or more are refused, so the 2 MB one fails while the smaller
        // allocations needed to build the report still succeed.
        SystemHeapRefusal refusal(1024 * 1024);
        // The file name and line are fixed values so that the report text can be compared exactly.
        // The alignment of 8 shows up there as 16, the adjusted value, and the size as 2097152
        // bytes.
        EXPECT_EQ(MallocWithLabel(2 * 1024 * 1024, 8, MemoryLabel::Texture, 0, "Texture.cpp", 42), nullptr);
    }
    ASSERT_EQ(capture.Entries().size(), 2u);
    const std::string& report = capture.Entries()[0].text;
    // Stops just before the first byte count, since the numbers from there on depend on what ran
    // earlier.
    const std::string expectedStart = "Could not allocate memory: System out of memory!\n"
                                      "Trying to allocate: 2097152B with 16 alignment. MemoryLabel: Texture\n"
                                      "Allocation happend at: Line:42 in Texture.cpp\n"
                                      "Memory overview\n\n"
                                      "[ ALLOC_DEFAULT ] used: ";
    EXPECT_EQ(report.substr(0, expectedStart.size()), expectedStart);
    EXPECT_NE(report.find("[ ALLOC_TEMP_THREAD ]"), std::string::npos);
    // The failure is logged twice: first the report by itself, then an error entry that contains
    // the same text.
    EXPECT_EQ(capture.Entries()[1].level, kConsoleLevelError);
    EXPECT_NE(capture.Entries()[1].text.find(expectedStart), std::string::npos);

    // A caller that accepts failure gets null and no report.
    capture.Clear();
    {
        // With a threshold of zero every size counts as too large, so even 64 bytes are refused.
        SystemHeapRefusal refusal(0);
        EXPECT_EQ(
            MallocWithLabel(64, 16, MemoryLabel::Default, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__),
            nullptr);
    }
    EXPECT_TRUE(capture.Entries().empty());
}

// The label passed to a free is a hint: when its allocator does not own the block, the true owner
// must still be found, and its count must drop.
TEST(MemoryManagerTests, WrongRegularLabelStillReachesTheOwner)
{
    void* const texture = MallocWithLabel(256, 16, MemoryLabel::Texture, 0, __FILE__, __LINE__);
    BaseAllocator* const gfx = Manager().GetAllocator(MemoryLabel::Texture);
    const int32_t before = gfx->GetNumberOfAllocations();
    FreeWithLabel(texture, MemoryLabel::Default);
    EXPECT_EQ(gfx->GetNumberOfAllocations(), before - 1);
}

TEST(MemoryManagerTests, ReallocateAllocatesFreesAndMovesBetweenAllocators)
{
    // With a null pointer the call acts as a plain allocation.
    void* const created = ReallocWithLabel(nullptr, 32, 16, MemoryLabel::Default, 0, __FILE__, __LINE__);
    ASSERT_NE(created, nullptr);
    // A size of zero gives back null here, whereas MallocWithLabel turns zero into a one-byte
    // block.
    EXPECT_EQ(ReallocWithLabel(created, 0, 16, MemoryLabel::Default, 0, __FILE__, __LINE__), nullptr);

    char* const texture = static_cast<char*>(MallocWithLabel(64, 16, MemoryLabel::Texture, 0, __FILE__, __LINE__));
    // Seven bytes include the terminator, so the moved copy can be compared as a string.
    std::memcpy(texture, "pixels", 7);
    BaseAllocator* const gfx = Manager().GetAllocator(MemoryLabel::Texture);
    const int32_t gfxBefore = gfx->GetNumberOfAllocations();
    // The block belongs to the graphics allocator but the label says Default. The contents must
    // move to the new label's allocator and the old block must be released by its owner, which the
    // count checks below.
    char* const moved =
        static_cast<char*>(ReallocWithLabel(texture, 4096, 16, MemoryLabel::Default, 0, __FILE__, __LINE__));
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved, "pixels");
    EXPECT_STREQ(OwnerName(moved), "ALLOC_DEFAULT");
    EXPECT_EQ(gfx->GetNumberOfAllocations(), gfxBefore - 1);
    FreeWithLabel(moved, MemoryLabel::Default);
}

TEST(MemoryManagerTests, MainThreadTempAllocUsesItsStackAndOverflowsToTheJobAllocator)
{
    // TempAlloc leads to one shared object that passes each call on to the calling thread's stack.
    // Its size figures are sums over the stacks.
    BaseAllocator* const router = Manager().GetAllocator(MemoryLabel::TempAlloc);
    ASSERT_TRUE(router->IsUsableOnThisThread());
    EXPECT_EQ(router->GetReservedMemorySize(), 1024u * 1024);

    void* const small = MallocWithLabel(1000, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
    EXPECT_STREQ(OwnerName(small), "ALLOC_TEMP_THREAD");
    // Twice the size of the 1 MB stack, so it cannot be placed there.
    void* const big = MallocWithLabel(2 * 1024 * 1024, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
    ASSERT_NE(big, nullptr);
    BaseAllocator* const tempJob = Manager().GetAllocator(MemoryLabel::TempJobAlloc);
    // Whole 256 KB blocks are counted. The result stays at one, so the 2 MB request does not
    // appear in the reserved size.
    EXPECT_EQ(static_cast<int32_t>(tempJob->GetReservedMemorySize() / (256 * 1024)), 1);
    FreeWithLabel(big, MemoryLabel::TempAlloc);

    // Sizes and alignments the inline path leaves to the manager still come
    // from the stack, normalised.
    void* const empty = MallocWithLabel(0, 0, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
    // The recorded size is the adjusted one byte, not the zero that was asked for.
    EXPECT_EQ(router->GetPtrSize(empty), 1u);
    void* const wide = MallocWithLabel(100, 64, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_STREQ(OwnerName(wide), "ALLOC_TEMP_THREAD");
    FreeWithLabel(wide, MemoryLabel::TempAlloc);
    FreeWithLabel(empty, MemoryLabel::TempAlloc);

    FreeWithLabel(small, MemoryLabel::TempAlloc);
    // The figure is absolute rather than relative to a baseline, so temporary memory leaked by an
    // earlier test on this thread would also fail here.
    EXPECT_EQ(router->GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(router->GetBookKeepingMemorySize(), 0u);
}

// A plain std::thread never sets up engine memory, so it has no temporary stack. Its TempAlloc
// requests must still succeed, taken from the allocator behind TempOverflow.
TEST(MemoryManagerTests, TempAllocOnAThreadWithoutStackIsServedAsTempOverflow)
{
    BaseAllocator* const defaultAllocator = Manager().GetAllocator(MemoryLabel::Default);
    // Both flags start with the value the test rejects, so a lambda that did not fill them in
    // would fail.
    bool ownedByDefault = false;
    bool routerUsable = true;
    std::thread worker(
        [&]
        {
            routerUsable = Manager().GetAllocator(MemoryLabel::TempAlloc)->IsUsableOnThisThread();
            void* const pointer = MallocWithLabel(128, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
            // Ownership is tested while the block is live; the result is checked after the join,
            // which also orders these writes before the reads.
            ownedByDefault = defaultAllocator->Contains(pointer);
            FreeWithLabel(pointer, MemoryLabel::TempAlloc);
        });
    worker.join();
    EXPECT_FALSE(routerUsable);
    EXPECT_TRUE(ownedByDefault);
}

namespace
{
// Filled in by the worker and read by the test once the thread has exited, so it needs no lock. It
// lives on the test's stack and must outlast the thread.
struct WorkerReport
{
    size_t reservedAtStart = 0;
    bool overflowed = false;
    size_t reservedAfterMaintenance = 0;
};

// Overflows the worker's small stack, frees the block, then runs maintenance. The free has to come
// first, because a stack does not change its size while overflow memory is live.
void* TemporaryWorker(void* userData)
{
    WorkerReport* const report = static_cast<WorkerReport*>(userData);
    BaseAllocator* const router = GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc);
    report->reservedAtStart = router->GetReservedMemorySize();
    // 100 KB cannot fit in the worker's 64 KB stack.
    void* const big = MallocWithLabel(100 * 1024, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
    report->overflowed = GetMemoryManager().GetAllocator(MemoryLabel::TempOverflow)->Contains(big);
    FreeWithLabel(big, MemoryLabel::TempAlloc);
    GetMemoryManager().ThreadFrameMaintenance();
    report->reservedAfterMaintenance = router->GetReservedMemorySize();
    return nullptr;
}
} // namespace

TEST(MemoryManagerTests, EngineThreadsGetASmallStackThatGrowsAfterOverflow)
{
    WorkerReport report;
    Thread thread;
    thread.SetName("MemoryWorker");
    thread.Run(TemporaryWorker, &report);
    thread.WaitForExit();
    // Summed over the main thread's 1 MB stack and the worker's own.
    EXPECT_EQ(report.reservedAtStart, 1024u * 1024 + 64 * 1024);
    EXPECT_TRUE(report.overflowed);
    // The worker's share went from 64 KB to 256 KB, making 1310720 bytes in all.
    EXPECT_EQ(report.reservedAfterMaintenance, 1024u * 1024 + 256 * 1024);
    // Once the thread has ended its stack must be gone from the sum, leaving the main thread's 1
    // MB.
    EXPECT_EQ(Manager().GetAllocator(MemoryLabel::TempAlloc)->GetReservedMemorySize(), 1024u * 1024);
}

TEST(MemoryManagerTests, TeardownReturnsEveryLabelToTheFallback)
{
    // The statement runs in a child process, so the manager used by the other tests stays up. Its
    // findings are folded into one flag, since the exit code is what the parent sees, and _exit
    // leaves without running static destructors against the dismantled memory system.
    EXPECT_EXIT(
        {
            void* const before = MallocWithLabel(64, 16, MemoryLabel::Default, 0, __FILE__, __LINE__);
            Manager().FrameMaintenance(true);
            CleanupMemoryForCurrentThread();
            bool ok = !Manager().IsActive() && Manager().IsInitialized() && Manager().GetAllocatorCount() == 0;
            void* const after = MallocWithLabel(64, 16, MemoryLabel::Texture, 0, __FILE__, __LINE__);
            ok = ok && Manager().GetAllocator(MemoryLabel::Texture) == Manager().GetFallbackAllocator();
            ok = ok && Manager().GetFallbackAllocator()->Contains(after);
            // The owner of this block is gone: freeing it is ignored.
            FreeWithLabel(before, MemoryLabel::Default);
            FreeWithLabel(after, MemoryLabel::Texture);
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

namespace
{
// Counts destructions in a variable owned by the test, so the number can still be read after the
// object is gone.
struct Counted
{
    explicit Counted(int& destroyed, const int value) : destroyedCount(destroyed), payload(value) {}
    ~Counted() { ++destroyedCount; }
    int& destroyedCount;
    int payload;
};

// The alignment exceeds the usual 16, so the typed allocation has to pass the type's own alignment
// on.
struct alignas(64) OverAligned
{
    char bytes[100];
};

struct FirstBase
{
    virtual ~FirstBase() = default;
    int first = 1;
};

// The virtual destructor lets a delete through this type run the destructor of the full object.
struct SecondBase
{
    virtual ~SecondBase() = default;
    int second = 2;
};

// Its SecondBase part does not start where the allocation starts.
struct Derived : FirstBase, SecondBase
{
    explicit Derived(int& destroyed) : destroyedCount(destroyed) {}
    ~Derived() override { ++destroyedCount; }
    int& destroyedCount;
};
} // namespace

TEST(MemoryManagerTests, TypedNewWithLabelConstructsUnderTheLabelAndDeleteDestroysOnce)
{
    int destroyed = 0;
    // The arguments after the label go to the constructor. The counter has to arrive as a
    // reference to this very variable, or the count below would stay at zero.
    Counted* const counted = NewWithLabel<Counted>(MemoryLabel::BaseObject, destroyed, 7);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->payload, 7);
    EXPECT_STREQ(OwnerName(counted), "ALLOC_GAMEOBJECT");
    DeleteWithLabel(counted, MemoryLabel::BaseObject);
    EXPECT_EQ(destroyed, 1);

    OverAligned* const aligned = NewWithLabel<OverAligned>(MemoryLabel::Default);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    DeleteWithLabel(aligned, MemoryLabel::Default);

    // Deleted through a base that is not at the start of the allocation.
    Derived* const derived = NewWithLabel<Derived>(MemoryLabel::Manager, destroyed);
    SecondBase* const base = derived;
    // Compared as void pointers on purpose: comparing the typed pointers would first convert
    // derived to SecondBase and find them equal.
    ASSERT_NE(static_cast<void*>(base), static_cast<void*>(derived));
    const int32_t before = Manager().GetAllocator(MemoryLabel::Manager)->GetNumberOfAllocations();
    // The pointer lies inside the allocation, so the delete must recover the address where the
    // block starts before freeing it. The count below drops by one when that works.
    DeleteWithLabel(base, MemoryLabel::Manager);
    // The counter carries on from the first object, so two means one destruction for each.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(Manager().GetAllocator(MemoryLabel::Manager)->GetNumberOfAllocations(), before - 1);

    // Deleting null is accepted. The cast is there because a bare nullptr carries no object type.
    DeleteWithLabel(static_cast<Counted*>(nullptr), MemoryLabel::Default);
}

TEST(MemoryManagerTests, TypedNewWithLabelReportsOutOfMemoryAtItsCaller)
{
    // 2 MB, above the 1 MB threshold set below, so its allocation is refused.
    struct Huge
    {
        char bytes[2 * 1024 * 1024];
    };
    LogCapture capture;
    {
        SystemHeapRefusal refusal(1024 * 1024);
        // Names the line of the call directly beneath, so nothing may be inserted between the two.
        // The report must point there and not into the template's own header.
        const int line = __LINE__ + 1;
        EXPECT_EQ(NewWithLabel<Huge>(MemoryLabel::Texture), nullptr);
        // Stops the test here if nothing was logged, because the next check reads the first entry.
        ASSERT_FALSE(capture.Entries().empty());
        EXPECT_NE(capture.Entries()[0].text.find(FormatTempString("Line:%d in %s", line, __FILE__).c_str()),
                  std::string::npos)
            << capture.Entries()[0].text;
    }
}
