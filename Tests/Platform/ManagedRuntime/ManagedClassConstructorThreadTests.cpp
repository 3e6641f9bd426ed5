/*
 * Races threads into a class constructor guard and checks that its body takes effect exactly once,
 * even after failed runs. The bodies write plain global statics and count their attempts in an
 * atomic; the racing threads call EnsureRun and then read those statics without a lock. Statics
 * and counter are reset before every round, and each round uses a new guard, since a guard that
 * has succeeded does not run its body again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Platform/ManagedRuntime/ManagedClassConstructor.h"

namespace
{

// The statics a class constructor fills: plain memory, as managed statics are.
struct Statics
{
    int runs = 0;
    int table[64] = {};
    bool reentered = false;
};

Statics gStatics;
std::atomic<int> gAttempts{0};
// Lets a body, which takes no arguments, reach the guard that is running it. It must be set before
// the threads start.
ManagedClassConstructor* gCurrent = nullptr;

void FillStatics()
{
    // Counted on entry, so a second run would show even if it left the same table behind.
    gAttempts.fetch_add(1);
    // A member reached from inside the body returns at once on its thread.
    gCurrent->EnsureRun();
    // Reached only when the nested EnsureRun returned; a guard that waited for itself would hang
    // here.
    gStatics.reentered = true;
    ++gStatics.runs;
    for (int i = 0; i < 64; ++i)
        gStatics.table[i] = i * i;
}

// Throws on its first two runs: each later access tries again.
void FillStaticsAfterTwoFailures()
{
    // fetch_add returns the old count, so attempts 0 and 1 throw before touching the statics and
    // attempt 2 fills them.
    if (gAttempts.fetch_add(1) < 2)
        throw std::runtime_error("type initializer failed");
    ++gStatics.runs;
    for (int i = 0; i < 64; ++i)
        gStatics.table[i] = i + 1;
}

// Starts the threads together; each ensures the constructor ran, then reads
// the statics it filled.
template <class Access>
void RaceThreads(const int count, Access access)
{
    // Holds the threads back until all exist, so that their first accesses overlap. The lambdas
    // capture by reference, which is sound because every thread is joined before this function
    // returns.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < count; ++t)
    {
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                access();
            });
    }
    go.store(true);
    for (std::thread& thread : threads)
        thread.join();
}

class ManagedClassConstructorThreadTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gStatics = Statics{};
        gAttempts.store(0);
    }
};

TEST_F(ManagedClassConstructorThreadTests, ThreadsRacingToAFirstAccessRunTheBodyOnceAndSeeItsStatics)
{
    for (int round = 0; round < 50; ++round)
    {
        // SetUp runs once per test, not per round, so each round resets for itself.
        gStatics = Statics{};
        gAttempts.store(0);
        ManagedClassConstructor constructor(&FillStatics);
        gCurrent = &constructor;
        std::atomic<int> wrong{0};
        RaceThreads(8,
                    [&]
                    {
                        constructor.EnsureRun();
                        // These are ordinary reads, so they rely on EnsureRun making the body's
                        // writes visible to threads that did not run it. The last entry, 63 * 63,
                        // is written last.
                        if (gStatics.runs != 1 || gStatics.table[63] != 63 * 63 || !gStatics.reentered)
                            wrong.fetch_add(1);
                    });
        ASSERT_EQ(wrong.load(), 0) << round;
        ASSERT_EQ(gAttempts.load(), 1) << round;
    }
    gCurrent = nullptr;
}

TEST_F(ManagedClassConstructorThreadTests, AFailedBodyIsTriedAgainByTheNextAccessUntilOneSucceeds)
{
    for (int round = 0; round < 50; ++round)
    {
        gStatics = Statics{};
        gAttempts.store(0);
        ManagedClassConstructor constructor(&FillStaticsAfterTwoFailures);
        std::atomic<int> failures{0};
        std::atomic<int> wrong{0};
        RaceThreads(6,
                    [&]
                    {
                        // A thread that receives the failure retries, so it leaves the loop only
                        // after an EnsureRun that returned normally.
                        for (;;)
                        {
                            try
                            {
                                constructor.EnsureRun();
                                break;
                            }
                            catch (const std::runtime_error&)
                            {
                                failures.fetch_add(1);
                            }
                        }
                        if (gStatics.runs != 1 || gStatics.table[63] != 64)
                            wrong.fetch_add(1);
                    });
        // Two throws give two catches across all six threads: a failure reaches only the caller
        // whose run threw, and the third attempt succeeds.
        ASSERT_EQ(failures.load(), 2) << round;
        ASSERT_EQ(gAttempts.load(), 3) << round;
        ASSERT_EQ(wrong.load(), 0) << round;
    }
}

} // namespace
