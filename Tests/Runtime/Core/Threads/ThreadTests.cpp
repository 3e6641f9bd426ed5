/*
 * Runs the engine's thread, mutex, semaphore and clock wrappers against the real operating system,
 * next to a few checks of pure arithmetic. Thread bodies are functions taking one void pointer,
 * through which a test passes a probe, a flag or the Thread itself, and results are read once the
 * body has finished. Refused starts and self-joins are checked through the log text that
 * LogCapture collects. Several checks depend on Linux calls such as sched_getaffinity.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>

#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Support/LogCapture.h"

TEST(ThreadTests, EnginePrioritiesMapOntoTheSchedulerRange)
{
    struct PriorityCase
    {
        int32_t priority;
        int expected;
    };
    // Base 31, scheduler range 15..47.
    const PriorityCase cases[] = {{4, 47}, {2, 31}, {1, 23}, {3, 15}, {0, 15}, {-7, 15}};
    // Priority 4 maps to the top of the range, 2 to the base, and 1 halfway between bottom and
    // base: 15 + (31 - 15) / 2 = 23. The other values tried, 3 among them, give the bottom, so the
    // mapping does not rise with the number.
    for (const PriorityCase& testCase : cases)
        EXPECT_EQ(Thread::ComputeSchedulerPriority(testCase.priority, 31, 15, 47), testCase.expected)
            << "priority " << testCase.priority;
    // Rounded toward zero: 15 + (16 - 15) / 2.
    EXPECT_EQ(Thread::ComputeSchedulerPriority(1, 16, 15, 47), 15);
}

TEST(ThreadTests, SleepSplitsSecondsAndWholeMicroseconds)
{
    struct SleepCase
    {
        double seconds;
        int64_t wholeSeconds;
        int64_t nanoseconds;
    };
    // Parts of a microsecond are dropped: 0.0000015 s is 1.5 microseconds and leaves 1000 ns.
    const SleepCase cases[] = {{1.5, 1, 500000000}, {0.0000015, 0, 1000}, {0.0, 0, 0}, {2.0, 2, 0}};
    for (const SleepCase& testCase : cases)
    {
        // Starting at -1 makes the cases that expect 0 fail if an output is not written.
        int64_t wholeSeconds = -1;
        int64_t nanoseconds = -1;
        Thread::SplitSleepDuration(testCase.seconds, wholeSeconds, nanoseconds);
        EXPECT_EQ(wholeSeconds, testCase.wholeSeconds) << testCase.seconds;
        EXPECT_EQ(nanoseconds, testCase.nanoseconds) << testCase.seconds;
    }
}

namespace
{

struct NameProbe
{
    char name[32];
};

void* ReadOwnName(void* userData)
{
    auto* const probe = static_cast<NameProbe*>(userData);
    // Asks the system from inside the thread, so the test sees the name really applied and not the
    // string stored in the Thread.
    pthread_getname_np(pthread_self(), probe->name, sizeof(probe->name));
    return nullptr;
}

} // namespace

TEST(ThreadTests, RunsNamedBodyAndJoins)
{
    Thread thread;
    EXPECT_EQ(thread.GetPriority(), Thread::kNormalPriority);
    thread.SetName("Worker Thread");
    NameProbe probe = {};
    thread.Run(ReadOwnName, &probe);
    // The join has to come before probe.name is read, since the other thread writes it.
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_STREQ(probe.name, "Worker Thread");

    // Names longer than the system allows are cut to 15 characters.
    thread.SetName("AsyncReadManagerThread");
    thread.Run(ReadOwnName, &probe);
    thread.WaitForExit();
    EXPECT_STREQ(probe.name, "AsyncReadManage");
}

namespace
{

void* SpinUntilQuit(void* userData)
{
    auto* const thread = static_cast<Thread*>(userData);
    // Ends only on the quit signal, so a plain join without that signal would wait forever.
    while (!thread->IsQuitSignaled())
        Thread::Sleep(0.0);
    return nullptr;
}

} // namespace

TEST(ThreadTests, WaitForExitSignalsQuitAndTheThreadCanRunAgain)
{
    Thread thread;
    // The second round starts the same object again after it was told to quit and joined.
    for (int run = 0; run < 2; ++run)
    {
        thread.Run(SpinUntilQuit, &thread);
        EXPECT_TRUE(thread.IsRunning());
        thread.WaitForExit(true);
        EXPECT_FALSE(thread.IsRunning());
    }
    // Priority stored while not running is applied at the next start.
    thread.SetPriority(Thread::kLowPriority);
    EXPECT_EQ(thread.GetPriority(), Thread::kLowPriority);
    thread.Run(SpinUntilQuit, &thread);
    thread.WaitForExit(true);
}

TEST(ThreadTests, RefusedCreationIsLoggedAndLeavesTheThreadNotRunning)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Unstartable");
    std::atomic<bool> ran{false};
    // No system can map a 64 TB stack.
    const size_t impossibleStack = size_t(1) << 46;
    // The body would set the flag if it ever ran, so ran staying false confirms that no thread was
    // started.
    EXPECT_FALSE(thread.Run(
        [](void* flag) -> void*
        {
            static_cast<std::atomic<bool>*>(flag)->store(true);
            return nullptr;
        },
        &ran, impossibleStack));
    EXPECT_FALSE(thread.IsRunning());
    // Waiting for a thread that was never created has to return at once instead of blocking.
    thread.WaitForExit();
    EXPECT_FALSE(ran.load());
    EXPECT_NE(capture.Text().find("Thread 'Unstartable' could not be created: "), std::string::npos) << capture.Text();
}

namespace
{

struct SelfJoinProbe
{
    Thread* thread;
};

void* JoinSelf(void* userData)
{
    // Called on the thread that is to be joined. The system refuses such a join with an error
    // code, which ends up in the log.
    static_cast<SelfJoinProbe*>(userData)->thread->WaitForExit(false);
    return nullptr;
}

} // namespace

TEST(ThreadTests, JoiningItselfLogsBothMessages)
{
    LogCapture capture;
    // Static: the body's wrapper still touches the object after it joined itself.
    static Thread thread;
    thread.SetName("SelfJoiner");
    // The probe lives in this frame, so the test must not return before the body has read it; the
    // loop below sees to that.
    SelfJoinProbe probe{&thread};
    thread.Run(JoinSelf, &probe);
    // The self-join cleared the handle; wait for the body to finish.
    while (thread.IsRunning())
        Thread::Sleep(0.001);
    const std::string text = capture.Text();
    EXPECT_NE(text.find("***Thread 'SelfJoiner' tried to join itself!***"), std::string::npos) << text;
    EXPECT_NE(text.find("Error joining threads: 35"), std::string::npos) << text; // EDEADLK
}

TEST(ThreadTests, MainThreadIsRecorded)
{
    Thread::SetCurrentThreadAsMainThread();
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    // Starts with the opposite of the expected answer, so the check fails if the thread does not
    // write it.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = Thread::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);

    // Recording another thread moves the answer to it.
    bool movedIsMain = false;
    std::thread(
        [&]
        {
            Thread::SetCurrentThreadAsMainThread();
            movedIsMain = Thread::CurrentThreadIsMainThread();
        })
        .join();
    // Read before this thread is recorded again, because the answer follows the last thread
    // recorded.
    const bool thisIsMain = Thread::CurrentThreadIsMainThread();
    Thread::SetCurrentThreadAsMainThread();
    EXPECT_TRUE(movedIsMain);
    EXPECT_FALSE(thisIsMain);
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST(ThreadTests, MonotonicTicksConvertToNanoseconds)
{
    // One tick equals one nanosecond here, so the conversion leaves the number unchanged.
    EXPECT_EQ(MachTicksToNanoseconds(1234567), 1234567u);
    const uint64_t before = GetMachAbsoluteTime();
    Thread::Sleep(0.002);
    // A sleep may last longer than asked, so only the lower bound is checked: 0.002 s is 2000000
    // ns.
    EXPECT_GE(MachTicksToNanoseconds(GetMachAbsoluteTime() - before), 2000000u);
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_GE(GetTimeSinceStartup(), 0.0);
}

// The count follows the processors the caller may run on, not those online:
// a thread confined to one of them counts one.
TEST(ThreadTests, ProcessorCountIsTheProcessorsTheCallerMayRunOn)
{
    int confined = 0;
    bool confinedOk = false;
    // An id of 0 applies the affinity to the calling thread. Using a separate thread leaves the
    // test's own processor set as it was for the second half.
    std::thread(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(sched_getcpu(), &one);
            confinedOk = sched_setaffinity(0, sizeof(one), &one) == 0;
            confined = GetProcessorCount();
        })
        .join();
    ASSERT_TRUE(confinedOk);
    EXPECT_EQ(confined, 1);

    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(GetProcessorCount(), CPU_COUNT(&allowed));
}

TEST(MutexTests, IsRecursiveAndExclusive)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    bool otherAcquired = true;
    // The attempt has to come from another thread, as the owner of a recursive mutex would get it
    // again.
    std::thread([&] { otherAcquired = mutex.TryLock(); }).join();
    EXPECT_FALSE(otherAcquired);
    // Two successful locks need two unlocks; after just one the mutex would still be held and the
    // next thread would be refused.
    mutex.Unlock();
    mutex.Unlock();
    std::thread(
        [&]
        {
            otherAcquired = mutex.TryLock();
            if (otherAcquired)
                mutex.Unlock();
        })
        .join();
    EXPECT_TRUE(otherAcquired);
}

TEST(SemaphoreTests, EachSignalReleasesOneWait)
{
    Semaphore semaphore;
    std::atomic<int> woken{0};
    std::thread waiter(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                semaphore.WaitForSignal();
                woken.fetch_add(1);
            }
        });
    // One signal plus two make up the three waits. They may arrive before the waiter has started,
    // so the semaphore must keep them; a lost signal would show as a hang in join.
    semaphore.Signal();
    semaphore.Signal(2);
    waiter.join();
    EXPECT_EQ(woken.load(), 3);
}
