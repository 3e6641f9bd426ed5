#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Platform/SendMessageQueue.h"

// The queue alone, under ThreadSanitizer: posters on other threads while the
// main thread delivers.
namespace
{
std::vector<std::string> gQueueDelivered;
SendMessageQueue* gQueueUnderTest = nullptr;

void RecordQueuedMessage(const EngineString& target, const EngineString& method, const SendMessageArgument& argument)
{
    gQueueDelivered.push_back(std::string(target.c_str()) + "." + method.c_str() + " " +
                              std::to_string(argument.GetInteger()));
}

// A receiver that starts a poster and waits for it: with the queue locked
// during delivery the poster could never finish.
void WaitForAPoster(const EngineString& target, const EngineString& method, const SendMessageArgument& argument)
{
    RecordQueuedMessage(target, method, argument);
    if (argument.GetInteger() != 0)
        return;
    std::thread poster(
        []
        {
            for (int i = 1; i <= 3; ++i)
                gQueueUnderTest->Post("from", "thread", SendMessageArgument::Integer(i));
        });
    poster.join();
}

TEST(SendMessageQueueThreadTests, AReceiverWaitingForAPostingThreadFinishesAndGetsItsMessagesThisStep)
{
    SendMessageQueue queue;
    gQueueUnderTest = &queue;
    gQueueDelivered.clear();
    queue.Post("main", "start", SendMessageArgument::Integer(0));
    queue.Deliver(&WaitForAPoster);
    EXPECT_EQ(gQueueDelivered,
              (std::vector<std::string>{"main.start 0", "from.thread 1", "from.thread 2", "from.thread 3"}));
    EXPECT_EQ(queue.GetPendingCount(), 0u);
    gQueueUnderTest = nullptr;
}

TEST(SendMessageQueueThreadTests, EveryMessageOfConcurrentPostersIsDeliveredOnceInOrderPerPoster)
{
    SendMessageQueue queue;
    gQueueDelivered.clear();
    constexpr int kPosters = 4;
    constexpr int kMessages = 200;
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < kPosters; ++poster)
    {
        posters.emplace_back(
            [&queue, &finished, poster]
            {
                const std::string target = "poster" + std::to_string(poster);
                for (int i = 0; i < kMessages; ++i)
                    queue.Post(target.c_str(), "m", SendMessageArgument::Integer(i));
                finished.fetch_add(1);
            });
    }
    while (finished.load() < kPosters)
        queue.Deliver(&RecordQueuedMessage);
    for (std::thread& poster : posters)
        poster.join();
    queue.Deliver(&RecordQueuedMessage);

    ASSERT_EQ(gQueueDelivered.size(), static_cast<size_t>(kPosters * kMessages));
    int next[kPosters] = {};
    for (const std::string& message : gQueueDelivered)
    {
        const int poster = message[6] - '0';
        EXPECT_EQ(message, "poster" + std::to_string(poster) + ".m " + std::to_string(next[poster]));
        ++next[poster];
    }
}

TEST(SendMessageQueueThreadTests, PostedArgumentsAreCopiesWithTheirNestedValues)
{
    SendMessageArgument argument = SendMessageArgument::Array(3);
    argument.Element(0) = SendMessageArgument::String("text");
    argument.Element(1) = SendMessageArgument::Array(1);
    argument.Element(1).Element(0) = SendMessageArgument::Float(2.5f);
    argument.Element(2) = SendMessageArgument::OfKind(9);

    SendMessageQueue queue;
    queue.Post(nullptr, nullptr, argument);
    argument = SendMessageArgument::Integer(1);

    static SendMessageArgument sReceived;
    static std::string sTarget;
    queue.Deliver(
        [](const EngineString& target, const EngineString& method, const SendMessageArgument& received)
        {
            sTarget = std::string("[") + target.c_str() + "][" + method.c_str() + "]";
            sReceived = received;
        });
    EXPECT_EQ(sTarget, "[][]");
    ASSERT_EQ(sReceived.GetKind(), SendMessageArgument::kArray);
    ASSERT_EQ(sReceived.GetElementCount(), 3);
    EXPECT_EQ(sReceived.Element(0).GetString(), "text");
    ASSERT_EQ(sReceived.Element(1).GetElementCount(), 1);
    EXPECT_EQ(sReceived.Element(1).Element(0).GetFloat(), 2.5f);
    EXPECT_EQ(sReceived.Element(2).GetKind(), 9);
    sReceived = SendMessageArgument();
}
} // namespace
