/*
 * Drives the process-wide init/cleanup table and the static object holders built on it. Registered
 * callbacks append lines to g_Calls, and the tests compare that log after each pass. Entries stay
 * in the table for the life of the process, so one long test covers the ordering and holder steps
 * in sequence, and each step relies on the ones before it. Filling the table is left to a death
 * test.
 */
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{

std::vector<std::string> g_Calls;

void RecordInit(void* userData)
{
    g_Calls.push_back("init " + std::string(static_cast<const char*>(userData)));
}

void RecordCleanup(void* userData)
{
    g_Calls.push_back("cleanup " + std::string(static_cast<const char*>(userData)));
}

// Registers a new entry from inside the init pass. Its order of -100 would put it first, but the
// others have been started by then, so it comes last in that pass.
void RegisterLateEntry(void* userData)
{
    RecordInit(userData);
    RegisterInitCleanupCallbacks(RecordInit, RecordCleanup, -100, const_cast<char*>("late"));
}

// Keeps the calls that end in one of the names, in the order they were made. A call that matched
// two names would be added twice, so no name may be the ending of another.
std::vector<std::string> CallsWith(const std::vector<std::string>& names)
{
    std::vector<std::string> filtered;
    for (const std::string& call : g_Calls)
        for (const std::string& name : names)
            if (call.size() > name.size() && call.compare(call.size() - name.size(), name.size(), name) == 0)
                filtered.push_back(call);
    return filtered;
}

struct Counted
{
    int value;
};
int g_DestroyedCount = 0;

} // namespace

// One test: the table is process-wide and keeps its entries.
TEST(InitCleanupTests, PassesRunByOrderAndOnlyOnce)
{
    g_Calls.clear();
    RegisterInitCleanupCallbacks(RecordInit, RecordCleanup, 5, const_cast<char*>("five"));
    RegisterInitCleanupCallbacks(RecordInit, RecordCleanup, -1, const_cast<char*>("minus"));
    RegisterInitCleanupCallbacks(RegisterLateEntry, RecordCleanup, 0, const_cast<char*>("zero"));
    // An entry without an init function is skipped by the init pass but still gets its cleanup
    // call.
    RegisterInitCleanupCallbacks(nullptr, RecordCleanup, 1, const_cast<char*>("cleanup-only"));

    ExecuteInitializeCallbacks();
    // The entry registered during the pass runs in the same pass, after the others.
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init minus", "init zero", "init five", "init late"}));

    g_Calls.clear();
    // The earlier entries have had their init call, so this pass runs the new one alone.
    RegisterInitCleanupCallbacks(RecordInit, RecordCleanup, 3, const_cast<char*>("after"));
    ExecuteInitializeCallbacks();
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"init after"}));

    g_Calls.clear();
    ExecuteCleanupCallbacks();
    // Cleanup runs from the highest order to the lowest: 5, 3, 1, 0, -1, -100. The late entry is
    // therefore last here too, this time because of its order.
    EXPECT_EQ(CallsWith({"five", "minus", "zero", "late", "after", "cleanup-only"}),
              (std::vector<std::string>{"cleanup five", "cleanup after", "cleanup cleanup-only", "cleanup zero",
                                        "cleanup minus", "cleanup late"}));

    // Static object holders: null until the init pass, null again after cleanup.
    static StaticObjectHolder holder;
    g_DestroyedCount = 0;
    SetupStaticObjectHolder(
        holder, "A name that is much longer than thirty-one characters", nullptr, kStaticObjectCreateOnInit, 0,
        MemoryLabel::Utility, sizeof(Counted), [](void* memory) -> void* { return new (memory) Counted{42}; },
        [](void*) { ++g_DestroyedCount; });
    EXPECT_EQ(holder.object, nullptr);
    // The name is cut to 31 characters, and the null area name reads back as an empty string.
    EXPECT_EQ(std::string(holder.name), "A name that is much longer than");
    EXPECT_EQ(std::string(holder.areaName), "");
    ExecuteInitializeCallbacks();
    ASSERT_NE(holder.object, nullptr);
    EXPECT_EQ(static_cast<Counted*>(holder.object)->value, 42);
    ExecuteCleanupCallbacks();
    EXPECT_EQ(holder.object, nullptr);
    EXPECT_EQ(g_DestroyedCount, 1);
    // With the object already null, a second cleanup must not destroy it again, so the count stays
    // at 1.
    ExecuteCleanupCallbacks();
    EXPECT_EQ(holder.object, nullptr);
    EXPECT_EQ(g_DestroyedCount, 1);

    // Created on first use: the init pass leaves it alone, the first use
    // creates it once, cleanup destroys it and a later use makes it again.
    static StaticObjectHolder lazyHolder;
    g_DestroyedCount = 0;
    SetupStaticObjectHolder(
        lazyHolder, nullptr, "Area", kStaticObjectCreateOnFirstUse, 0, MemoryLabel::Utility, sizeof(Counted),
        [](void* memory) -> void* { return new (memory) Counted{7}; }, [](void*) { ++g_DestroyedCount; });
    ExecuteInitializeCallbacks();
    EXPECT_EQ(lazyHolder.object, nullptr);
    void* const created = GetOrCreateStaticObject(lazyHolder);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(GetOrCreateStaticObject(lazyHolder), created);
    EXPECT_EQ(static_cast<Counted*>(created)->value, 7);
    ExecuteCleanupCallbacks();
    EXPECT_EQ(lazyHolder.object, nullptr);
    EXPECT_EQ(g_DestroyedCount, 1);
    // The holder stays usable after cleanup: this makes a second object, and the next cleanup
    // raises the count to 2.
    EXPECT_NE(GetOrCreateStaticObject(lazyHolder), nullptr);
    ExecuteCleanupCallbacks();
    EXPECT_EQ(g_DestroyedCount, 2);
}

TEST(InitCleanupDeathTest, The351stRegistrationStopsTheProcess)
{
    // The statement runs in a child process, so the full table does not touch the other tests. The
    // loop starts from the current count, which keeps the test independent of entries registered
    // earlier.
    EXPECT_DEATH(
        {
            while (GetInitCleanupCallbackCount() < kMaxInitCleanupCallbacks)
                RegisterInitCleanupCallbacks(nullptr, nullptr, 0, nullptr);
            RegisterInitCleanupCallbacks(nullptr, nullptr, 0, nullptr);
        },
        "Init/cleanup table is full");
}
