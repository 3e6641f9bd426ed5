/*
 * Stresses the event handler, the dispatcher and the job scheduler together, with two threads at
 * work and a fake clock and client. The test thread queues 600 numbered events, running a frame
 * after every third, and then keeps running frames until all have been delivered. Bodies of
 * successful requests are parsed and their numbers collected, while every fifth request fails to
 * force retries. At the end each number must have arrived exactly once and no block folder may
 * remain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/DataDispatcher.h"
#include "Tests/Runtime/Network/CloudWebService/CloudTestSupport.h"

namespace
{
using namespace DerozEngine::CloudWebService;

// The main thread queues, runs the flush timer and the dispatcher's frame
// and completes requests while the job thread adds, flushes, saves, posts
// and deletes; every event arrives once.
TEST(CloudThreadTests, QueueingWhileTheJobThreadFlushesAndTheTimerFires)
{
    InitializeFileSystem();
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/deroz-cloud-threads-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    {
        // The inner scope destroys everything that may use the folder or the file system before
        // both are cleaned up below.
        FakeCloudClock clock;
        CloudEventHandler events;
        FakeRestClient client;
        DataDispatcher dispatcher(client);
        // Declared last: stopped first, while what its jobs use still lives.
        CloudJobScheduler scheduler;
        char buffer[2048];
        ASSERT_TRUE(scheduler.Start());
        ASSERT_TRUE(events.Initialize(folder.string(), &scheduler));
        ASSERT_TRUE(dispatcher.Initialize(folder.string(), buffer, sizeof(buffer), &scheduler));
        events.SetListener(&dispatcher);
        DispatchConfig config;
        config.url = EngineString("http://127.0.0.1:9/events");
        config.eventsPerRequest = 0;
        config.continuousRequests = 0;
        // A retry falls due within three queueing frames of 0.4 seconds or two later frames of
        // 0.5.
        config.retryIntervals.push_back(1);
        ASSERT_TRUE(events.Start("{\"session\":1}", 7, 1));
        ASSERT_TRUE(dispatcher.Start(config));

        // A multiset keeps duplicates, so an event delivered twice shows as a count of 2.
        std::multiset<int> delivered;
        int completions = 0;
        const auto completeInFlight = [&]
        {
            if (!client.InFlight())
                return;
            // Read before completing, because a follow-up request would become the last one
            // recorded.
            const std::string body = client.Requests().back().body;
            // Completions 5, 10, 15 and so on fail. Their events are not collected, as they must
            // come again in a retry.
            const bool fail = ++completions % 5 == 0;
            if (!fail)
            {
                const nlohmann::json parsed = nlohmann::json::parse(body);
                for (const nlohmann::json& event : parsed["events"])
                    delivered.insert(event["n"].get<int>());
            }
            client.Complete(fail ? 500 : 200);
        };

        constexpr int kEvents = 600;
        for (int n = 0; n < kEvents; ++n)
        {
            // Events 0, 50, 100 and so on are saved at once; 97, 194 and the other multiples of 97
            // get flag 1. Event 0 matches both tests and takes the first.
            const uint32_t flags = n % 50 == 0 ? kCloudEventSaveImmediately : (n % 97 == 0 ? 1u : 0u);
            CloudEvent* const event = CloudEvent::Create("{\"n\":" + std::to_string(n) + "}", {}, flags);
            ASSERT_TRUE(events.QueueEvent(event));
            // Gives up the test's own reference; the event is not touched after this.
            event->Release();
            if (n % 3 == 0)
            {
                clock.Advance(0.4);
                events.UpdateFlushTimer();
                dispatcher.Update();
                completeInFlight();
            }
        }
        // Then frames until everything arrived, each after the job thread
        // has done what the last one handed it.
        for (int frame = 0; frame < 10000 && delivered.size() < kEvents; ++frame)
        {
            // Draining first lets a post started by the job thread become visible to this frame.
            DrainJobs(scheduler);
            clock.Advance(0.5);
            events.UpdateFlushTimer();
            dispatcher.Update();
            completeInFlight();
        }
        EXPECT_EQ(delivered.size(), static_cast<size_t>(kEvents));
        // The total alone could hide one lost event behind one duplicate, so each number is
        // checked too.
        for (int n = 0; n < kEvents; ++n)
            ASSERT_EQ(delivered.count(n), 1u) << n;
        EXPECT_TRUE(events.Stop());
        // Work queued by the stop must finish before its users shut down, and the scheduler stops
        // last.
        DrainJobs(scheduler);
        events.Shutdown();
        dispatcher.Shutdown();
        scheduler.Stop();
        EXPECT_TRUE(SubfolderNames(folder).empty());
    }
    std::filesystem::remove_all(folder);
    CleanupFileSystem();
}
} // namespace
