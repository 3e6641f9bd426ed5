/*
 * Posts messages to a MainThreadMessageQueue and checks that ProcessMessages runs them once, on
 * the calling thread, including ones posted by a running message. CountingMessage writes into a
 * shared RunRecord that must outlive the queued messages, and ChainMessage posts its own
 * successor. The last test follows the process-wide queue through the initialize and cleanup
 * passes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Runtime/Core/Containers/MainThreadMessageQueue.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
constexpr int kPosters = 4;
constexpr int kMessagesPerPoster = 500;

// Counts how often each message ran and on which thread.
struct RunRecord
{
    std::atomic<int> runs[kPosters * kMessagesPerPoster] = {};
    std::atomic<int> offMainThread{0};
    // Taken when the record is built, so the record must be created on the thread that calls
    // ProcessMessages.
    std::thread::id mainThread = std::this_thread::get_id();
};

class CountingMessage : public MainThreadMessage
{
public:
    CountingMessage(RunRecord& record, const int index) : m_Record(record), m_Index(index) {}
    void Perform() override
    {
        m_Record.runs[m_Index].fetch_add(1);
        if (std::this_thread::get_id() != m_Record.mainThread)
            m_Record.offMainThread.fetch_add(1);
    }

private:
    RunRecord& m_Record;
    int m_Index;
};

// Posts a follow-up message while it runs.
class ChainMessage : public MainThreadMessage
{
public:
    ChainMessage(MainThreadMessageQueue& queue, int& count, const int remaining)
        : m_Queue(queue), m_Count(count), m_Remaining(remaining)
    {
    }
    void Perform() override
    {
        ++m_Count;
        // The first queue argument is where the message goes; the remaining arguments go to the
        // ChainMessage constructor. Counting down to 0 ends the chain.
        if (m_Remaining > 0)
            PostMainThreadMessage<ChainMessage>(m_Queue, m_Queue, m_Count, m_Remaining - 1);
    }

private:
    MainThreadMessageQueue& m_Queue;
    int& m_Count;
    int m_Remaining;
};
} // namespace

TEST(MainThreadMessageQueueTests, MessagesPostedFromSeveralThreadsRunOnceOnTheMainThread)
{
    MainThreadMessageQueue queue;
    RunRecord record;
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
    {
        posters.emplace_back(
            [&queue, &record, poster]
            {
                // Each poster has its own block of 500 indices: poster 3 covers 1500 to 1999, so
                // no two messages share a counter.
                for (int i = 0; i < kMessagesPerPoster; ++i)
                    PostMainThreadMessage<CountingMessage>(queue, record, poster * kMessagesPerPoster + i);
            });
    }
    // Run messages while they arrive, then the rest.
    for (int frame = 0; frame < 20; ++frame)
        queue.ProcessMessages();
    // Joining comes before the last ProcessMessages, as a poster still running could add messages
    // after it.
    for (std::thread& poster : posters)
        poster.join();
    queue.ProcessMessages();

    int runOnce = 0;
    // A message that ran twice or not at all adds nothing, so lost and repeated runs cannot cancel
    // out in the sum.
    for (const std::atomic<int>& runs : record.runs)
        runOnce += runs.load() == 1 ? 1 : 0;
    EXPECT_EQ(runOnce, kPosters * kMessagesPerPoster);
    EXPECT_EQ(record.offMainThread.load(), 0);
}

TEST(MainThreadMessageQueueTests, MessagesPostedWhileProcessingRunInTheSameCall)
{
    MainThreadMessageQueue queue;
    int count = 0;
    queue.ProcessMessages();
    // The chain runs with 20 down to 0 remaining, which makes 21 runs.
    PostMainThreadMessage<ChainMessage>(queue, queue, count, 20);
    queue.ProcessMessages();
    EXPECT_EQ(count, 21);
    queue.ProcessMessages();
    EXPECT_EQ(count, 21);
}

TEST(MainThreadMessageQueueTests, TheProcessWideQueueLivesBetweenInitAndCleanupPasses)
{
    RegisterMainThreadMessageQueueInitCleanup();
    EXPECT_EQ(GetMainThreadMessageQueue(), nullptr);
    ExecuteInitializeCallbacks();
    ASSERT_NE(GetMainThreadMessageQueue(), nullptr);

    // A message still queued at cleanup is destroyed without running.
    RunRecord record;
    PostMainThreadMessage<CountingMessage>(*GetMainThreadMessageQueue(), record, 0);
    ExecuteCleanupCallbacks();
    EXPECT_EQ(GetMainThreadMessageQueue(), nullptr);
    EXPECT_EQ(record.runs[0].load(), 0);
}
