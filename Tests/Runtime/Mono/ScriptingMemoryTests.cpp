/*
 * Checks how the managed heap behaves at its limit and after a level load. The first test caps the
 * collector's heap, then compares an allocation on the managed side, which raises, with one on the
 * engine side, which gives null. The second counts collections around ResetAfterLevelLoad with the
 * scripting hooks installed and again once they are removed. Heap limit and hooks are
 * process-wide, so both must be undone.
 */
#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManagedExceptionCapture.h"

#include <string>

#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingModule.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Tests/Runtime/Mono/ScriptingTestImage.h"

namespace
{
class ScriptingMemoryTests : public ::testing::Test
{
protected:
    void SetUp() override { SeamTests::InitializeSeamTests(); }
    // Repeats the reset done inside the test, because a failed ASSERT would leave that test with
    // the cap still in place.
    void TearDown() override { GC_set_max_heap_size(0); } // 0: no limit
};
} // namespace

TEST_F(ScriptingMemoryTests, ExhaustedManagedHeapGivesTheEngineReportAndOutOfMemoryException)
{
    // Cap the heap where it stands: a string twice its size cannot be had.
    const size_t heapSize = ManagedHeapSize();
    GC_set_max_heap_size(heapSize);
    // As many units as the heap has bytes: a 1 MiB heap would be asked for 2 MiB of text.
    const int32_t length = static_cast<int32_t>(heapSize); // two bytes per unit

    LogCapture log;
    System::Exception* const exception = RaisedManagedException([&] { System::String::Allocate(length); });
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->GetManagedClass()->fullName, "System.OutOfMemoryException");
    EXPECT_NE(log.Text().find("Could not allocate memory: System out of memory!"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("MemoryLabel: GarbageCollector"), std::string::npos) << log.Text();

    // Engine-side allocations give null instead of raising.
    log.Clear();
    // This source text lives in native memory, which the managed cap does not limit.
    const std::string big(heapSize, 'x');
    EXPECT_EQ(ScriptingStringNewLength(big.data(), big.size()), nullptr);
    EXPECT_NE(log.Text().find("Could not allocate memory"), std::string::npos);

    GC_set_max_heap_size(0);
    EXPECT_NE(System::String::Allocate(4), nullptr) << "the heap serves again once it may grow";
}

TEST_F(ScriptingMemoryTests, TheResetAfterALevelLoadCollectsTheManagedHeapWhileTheScriptingHooksAreInstalled)
{
    InstallScriptingPlayerHooks();
    // Read after the hooks are installed, so that a collection during installation would not be
    // counted.
    const GC_word beforeReset = GC_get_gc_no();
    ResetAfterLevelLoad();
    const GC_word afterReset = GC_get_gc_no();
    RemoveScriptingPlayerHooks();
    EXPECT_EQ(afterReset, beforeReset + 1) << "one full collection";

    ResetAfterLevelLoad();
    EXPECT_EQ(GC_get_gc_no(), afterReset) << "removed with the other scripting hooks";
}
