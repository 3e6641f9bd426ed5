/*
 * Checks what the dispatcher posts, when it posts it and what it leaves on disk. Queued events
 * pass through the real event handler and job thread to the dispatcher, which hands its requests
 * to a fake client. The tests complete those requests with chosen statuses and advance a fake
 * clock past the waits. Since follow-up work runs on the job thread, the helpers drain its queue
 * before results are read. Block folders in a temporary archive show which events are still
 * stored.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Runtime/Core/Hash/Hash128.h"
#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudEventHandler.h"
#include "Runtime/Network/CloudWebService/CloudJobScheduler.h"
#include "Runtime/Network/CloudWebService/DataDispatcher.h"
#include "Tests/Runtime/Network/CloudWebService/CloudTestSupport.h"

namespace
{
using namespace DerozEngine::CloudWebService;

constexpr const char* kUrl = "http://127.0.0.1:9/events";

// Rebuilds the expected data_block_id from the body: a 128-bit hash written as 32 hex digits.
// Equal bodies give equal ids, which is why a retry is expected to repeat its id.
std::string BlockIdOf(const std::string& body)
{
    // SpookyHash reads these as seeds before it overwrites them with the result, so they must
    // start at zero.
    uint64_t first = 0, second = 0;
    SpookyHash::Hash128(body.data(), body.size(), &first, &second);
    return Hash128ToString(Hash128(first, second)).c_str();
}

void SetFolderTime(const std::filesystem::path& folder, const int64_t seconds)
{
    // utimensat takes the access time first and the modification time second; both are set alike.
    timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// The event handler and the dispatcher wired as a service handler does,
// over a fake client.
class DataDispatcherTests : public testing::Test
{
protected:
    // The scheduler has to run before the two components that queue jobs on it are used, and the
    // listener link lets finished blocks reach the dispatcher.
    void SetUp() override
    {
        InitializeFileSystem();
        char pattern[] = "/tmp/deroz-cloud-dispatch-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        ASSERT_TRUE(m_Scheduler.Start());
        ASSERT_TRUE(m_Events.Initialize(m_Folder.string(), &m_Scheduler));
        ASSERT_TRUE(m_Dispatcher.Initialize(m_Folder.string(), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
        m_Events.SetListener(&m_Dispatcher);
        m_Config.url = kUrl;
    }
    // The scheduler stops after its users have shut down, and the folder goes last, when no job
    // can still write to it.
    void TearDown() override
    {
        m_Events.Shutdown();
        m_Dispatcher.Shutdown();
        m_Scheduler.Stop();
        std::filesystem::remove_all(m_Folder);
        CleanupFileSystem();
    }

    // Starting the dispatcher also scans the archive, so the drain makes sure that scan is over
    // before a test queues events.
    void StartAll(const uint32_t eventsPerBlock, const std::string& session = "{\"s\":1}")
    {
        ASSERT_TRUE(m_Events.Start(session, eventsPerBlock, 1000));
        ASSERT_TRUE(m_Dispatcher.Start(m_Config));
        DrainJobs(m_Scheduler);
    }
    // Does not wait for the job thread; the caller drains when it needs the result.
    void Queue(const std::string& text, const std::string& group = {})
    {
        CloudEvent* const event = CloudEvent::Create(text, group, 0);
        ASSERT_TRUE(m_Events.QueueEvent(event));
        event->Release();
    }
    // Numbers run from first, so a count of 21 from 100 queues 100 to 120. A block is posted once
    // its event count is reached, so the count has to match eventsPerBlock for a request to
    // appear.
    void QueueNumbered(const int count, const int first = 0)
    {
        for (int i = first; i < first + count; ++i)
            Queue("{\"i\":" + std::to_string(i) + "}");
        DrainJobs(m_Scheduler);
    }
    // Ends the request in flight and lets the job thread follow up.
    void Complete(const uint32_t status)
    {
        ASSERT_TRUE(m_Client.Complete(status));
        DrainJobs(m_Scheduler);
    }
    // Runs the dispatcher's update but not the handler's flush timer, so time passing here does
    // not flush a partly filled block.
    void Frame(const double seconds)
    {
        m_Clock.Advance(seconds);
        m_Dispatcher.Update();
        DrainJobs(m_Scheduler);
    }
    // Needs at least one recorded request. The result is a copy, because the list it comes from is
    // itself a temporary.
    FakeRestClient::Request Last() { return m_Client.Requests().back(); }

    FakeCloudClock m_Clock;
    std::filesystem::path m_Folder;
    // Declared before the components that use it and so destroyed after them; TearDown must
    // therefore stop it explicitly while they still exist.
    CloudJobScheduler m_Scheduler;
    CloudEventHandler m_Events;
    FakeRestClient m_Client;
    DataDispatcher m_Dispatcher{m_Client};
    DispatchConfig m_Config;
    // Lent to the dispatcher by pointer, so it has to stay in place until the shutdown.
    char m_Buffer[2048];
};

// With the default settings a request carries one event. Completing a request makes the job thread
// post the next, so the loop sees one more request each time and continuous_request counts from 1
// to 5.
TEST_F(DataDispatcherTests, DefaultsPostAFiveEventBlockInFiveRequests)
{
    StartAll(5);
    QueueNumbered(5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(m_Client.Requests().size(), static_cast<size_t>(i + 1));
        const FakeRestClient::Request request = Last();
        EXPECT_EQ(request.url, kUrl);
        EXPECT_EQ(request.body, "{\"header\":{\"s\":1},\"events\":[{\"i\":" + std::to_string(i) + "}]}");
        EXPECT_EQ(request.Header("event_count"), "1");
        EXPECT_EQ(request.Header("data_retry_count"), "1");
        EXPECT_EQ(request.Header("continuous_request"), std::to_string(i + 1));
        EXPECT_EQ(request.Header("expired_session_dropped"), "0");
        // The id covers the whole body, header included, and not just the events.
        EXPECT_EQ(request.Header("data_block_id"), BlockIdOf(request.body));
        EXPECT_EQ(request.Header("data_block_id").size(), 32u);
        EXPECT_EQ(request.Header("Accept"), "*/*");
        EXPECT_EQ(request.Header("Content-Type"), "application/json");
        // The block's folder holds the events not yet taken.
        ASSERT_EQ(SubfolderNames(m_Folder).size(), 1u);
        Complete(200);
    }
    EXPECT_TRUE(SubfolderNames(m_Folder).empty());
    EXPECT_TRUE(m_Dispatcher.IsIdle());
    EXPECT_FALSE(m_Client.InFlight());

    // Without a limit one request takes the block; no session, no header.
    m_Config.eventsPerRequest = 0;
    // The new limit reaches the dispatcher through Start, so both parts are stopped and started
    // again.
    ASSERT_TRUE(m_Dispatcher.Stop());
    ASSERT_TRUE(m_Events.Stop());
    StartAll(3, "");
    QueueNumbered(3);
    EXPECT_EQ(Last().body, "{\"events\":[{\"i\":0},{\"i\":1},{\"i\":2}]}");
    EXPECT_EQ(Last().Header("event_count"), "3");
}

// By default 20 requests may follow each other before a pause of 60 seconds. The first goes out
// when the block is full, 19 completions bring the total to 20, and the twentieth leaves event 20
// waiting.
TEST_F(DataDispatcherTests, LongRunsPauseAndTheCountRestartsWhenIdle)
{
    StartAll(21);
    QueueNumbered(21);
    for (int i = 0; i < 20; ++i)
        Complete(200);
    // The 21st request waits the continuous delay.
    EXPECT_EQ(m_Client.Requests().size(), 20u);
    EXPECT_EQ(m_Dispatcher.GetPendingDelay(), 60u);
    // Stops half a second short, so that the next half second lands exactly on the limit of 60.
    Frame(59.5);
    EXPECT_EQ(m_Client.Requests().size(), 20u);
    Frame(0.5);
    ASSERT_EQ(m_Client.Requests().size(), 21u);
    EXPECT_EQ(Last().Header("continuous_request"), "1");
    EXPECT_EQ(Last().body, "{\"header\":{\"s\":1},\"events\":[{\"i\":20}]}");
    Complete(200);
    EXPECT_TRUE(m_Dispatcher.IsIdle());

    // The previous request was number 1 of its run. Without a restart on becoming idle, this one
    // would be number 2.
    QueueNumbered(21, 100);
    EXPECT_EQ(Last().Header("continuous_request"), "1");
}

// The first failure already moves on to the second interval, so the waits are 30, 120 and 120, and
// the 5 is not used until the index is reset.
TEST_F(DataDispatcherTests, RetriesWaitTheIntervalsAndTheLastRepeats)
{
    m_Config.retryIntervals.push_back(5);
    m_Config.retryIntervals.push_back(30);
    m_Config.retryIntervals.push_back(120);
    StartAll(2);
    // One event goes out per request, so the second stays behind to show what follows the final
    // success.
    QueueNumbered(2);
    const std::string body = Last().body;

    const std::vector<uint32_t> waits = {30, 120, 120};
    for (size_t attempt = 0; attempt < waits.size(); ++attempt)
    {
        SCOPED_TRACE(attempt);
        Complete(500);
        EXPECT_EQ(m_Dispatcher.GetPendingDelay(), waits[attempt]);
        // Checks both sides of the limit: with a wait of 30, nothing is sent after 29 seconds and
        // the retry is sent after one more.
        Frame(waits[attempt] - 1);
        EXPECT_EQ(m_Client.Requests().size(), attempt + 1);
        Frame(1);
        ASSERT_EQ(m_Client.Requests().size(), attempt + 2);
        EXPECT_EQ(Last().body, body);
        // Counts tries and not failures: the first post carries 1, so the three retries carry 2, 3
        // and 4.
        EXPECT_EQ(Last().Header("data_retry_count"), std::to_string(attempt + 2));
        EXPECT_EQ(Last().Header("data_block_id"), BlockIdOf(body));
    }

    // Reset during a wait: the wait becomes the first interval.
    Complete(500);
    // The pending delay is the full interval and not the time left, as the next checks also show.
    EXPECT_EQ(m_Dispatcher.GetPendingDelay(), 120u);
    Frame(1);
    m_Dispatcher.ResetRetryIndex();
    EXPECT_EQ(m_Dispatcher.GetPendingDelay(), 5u);
    // The second that passed before the reset counts towards the new wait: 1 + 4 reaches 5, and
    // the fifth request goes out.
    Frame(4);
    ASSERT_EQ(m_Client.Requests().size(), 5u);
    Complete(200);
    EXPECT_EQ(Last().Header("data_retry_count"), "1");
    EXPECT_EQ(Last().body, "{\"header\":{\"s\":1},\"events\":[{\"i\":1}]}");
}

// A 4xx status drops the event and counts it as refused, except for 408 and 429. Those two, 500
// and status 0, which stands for no HTTP answer, keep the event for another try.
TEST_F(DataDispatcherTests, OnlyRefusalsThatCanPassLaterAreRetried)
{
    struct Case
    {
        uint32_t status;
        bool retried;
    };
    const std::vector<Case> cases = {{400, false}, {404, false}, {499, false}, {408, true},
                                     {429, true},  {500, true},  {0, true}};
    StartAll(1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        const size_t before = m_Client.Requests().size();
        // The status doubles as the event's number, which tells the bodies of the cases apart. The
        // block size is 1, so each event is posted at once.
        QueueNumbered(1, static_cast<int>(c.status));
        ASSERT_EQ(m_Client.Requests().size(), before + 1);
        const uint64_t refused = m_Dispatcher.GetRefusedEventCount();
        Complete(c.status);
        // No intervals configured: retries wait 60 seconds.
        EXPECT_EQ(m_Dispatcher.GetPendingDelay(), c.retried ? 60u : 0u);
        // Counts events, not requests; both are 1 here because a block holds a single event.
        EXPECT_EQ(m_Dispatcher.GetRefusedEventCount(), refused + (c.retried ? 0 : 1));
        if (c.retried)
        {
            // Waiting out the delay sends the retry, and its success leaves the dispatcher idle
            // for the next case.
            Frame(m_Dispatcher.GetPendingDelay());
            Complete(200);
        }
        EXPECT_TRUE(m_Dispatcher.IsIdle());
        EXPECT_TRUE(SubfolderNames(m_Folder).empty());
    }
}

// Builds an archive by hand with one folder per outcome: stored events are posted, while folders
// marked as sent, too old or without an events file are deleted.
TEST_F(DataDispatcherTests, ArchiveScanPostsStoredBlocksAndDropsTheRest)
{
    const auto makeFolder = [&](const std::string& name, const std::string& events, const bool marked)
    {
        std::filesystem::create_directory(m_Folder / name);
        // File e holds one event per line, s the session text, and the presence of d marks a block
        // as already sent.
        WriteText(m_Folder / name / "e", events);
        WriteText(m_Folder / name / "s", "{\"old\":1}");
        if (marked)
            WriteText(m_Folder / name / "d", "");
    };
    // The second line has a number in parentheses before its event, which must not appear in the
    // posted body.
    makeFolder("100.00000001", "{\"kept\":1}\n(1){\"kept\":2}\n", false);
    makeFolder("200.00000002", "{\"sent\":1}\n", true);
    makeFolder("300.00000003", "{\"expired\":1}\n", false);
    // One second more than 30 days before the fake clock's start. Set after the files are written,
    // because adding files to a folder updates its modification time.
    SetFolderTime(m_Folder / "300.00000003", FakeCloudClock::kStartEpoch - 2592001);
    std::filesystem::create_directory(m_Folder / "400.00000004");
    // A plain file in the archive is not a block.
    WriteText(m_Folder / "stray", "x");

    m_Config.eventsPerRequest = 0;
    StartAll(10);
    ASSERT_EQ(m_Client.Requests().size(), 1u);
    // The header comes from the folder's own session file and not from the session passed to
    // StartAll.
    EXPECT_EQ(Last().body, "{\"header\":{\"old\":1},\"events\":[{\"kept\":1},{\"kept\":2}]}");
    Complete(200);
    EXPECT_TRUE(SubfolderNames(m_Folder).empty());
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "stray"));

    // The expired block is counted in the next request, whenever the scan
    // met it.
    CloudEvent* const flush = CloudEvent::Create("{\"new\":1}", {}, kCloudEventFlushImmediately);
    ASSERT_TRUE(m_Events.QueueEvent(flush));
    flush->Release();
    DrainJobs(m_Scheduler);
    // The count may be in the first request or in the second, depending on the order in which the
    // folders are listed. Summing accepts 1 + 0 and 0 + 1, but not a block counted twice.
    int expired = 0;
    for (const FakeRestClient::Request& request : m_Client.Requests())
        expired += std::stoi(request.Header("expired_session_dropped"));
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(m_Client.Requests().size(), 2u);
}

// Saving at once gives the handler's current block a folder while it is still open for events. The
// scan must neither post nor delete that folder.
TEST_F(DataDispatcherTests, TheBlockStillBeingFilledStopsTheScan)
{
    ASSERT_TRUE(m_Events.Start("", 10, 1000));
    CloudEvent* const saved = CloudEvent::Create("{\"open\":1}", {}, kCloudEventSaveImmediately);
    ASSERT_TRUE(m_Events.QueueEvent(saved));
    saved->Release();
    DrainJobs(m_Scheduler);
    const std::vector<std::string> open = SubfolderNames(m_Folder);
    ASSERT_EQ(open.size(), 1u);
    std::filesystem::create_directory(m_Folder / "100.00000001");
    WriteText(m_Folder / "100.00000001" / "e", "{\"archived\":1}\n");

    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    DrainJobs(m_Scheduler);
    // Folders listed after the open one wait for a later scan.
    const std::vector<std::string> listing = SubfolderNames(m_Folder);
    // Directory order is unspecified, so the test reads the order it got and accepts either
    // result. A posted block keeps its folder until the request completes, so the archived one is
    // still listed.
    const bool archivedFirst = listing[0] == "100.00000001";
    EXPECT_EQ(m_Client.Requests().size(), archivedFirst ? 1u : 0u);
    if (archivedFirst)
        Complete(200);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / open[0]));

    // Flushed, the open block is posted; the archived one follows.
    CloudEvent* const flush = CloudEvent::Create("{\"close\":1}", {}, kCloudEventFlushImmediately);
    ASSERT_TRUE(m_Events.QueueEvent(flush));
    flush->Release();
    DrainJobs(m_Scheduler);
    // Each success may start another post, so this runs until nothing is left in flight.
    while (m_Client.InFlight())
        Complete(200);
    std::vector<std::string> bodies;
    for (const FakeRestClient::Request& request : m_Client.Requests())
        bodies.push_back(request.body);
    // One event per request: the archived one, the saved one and the one that closed the block.
    EXPECT_EQ(bodies.size(), 3u);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "{\"events\":[{\"archived\":1}]}"), 1);
    EXPECT_TRUE(SubfolderNames(m_Folder).empty());
}

// Each request carries one bare event, although a limit of 0 elsewhere puts a whole block into one
// request. The group name is added to the URL as a last path segment.
TEST_F(DataDispatcherTests, WithoutAnEventsKeyEachEventGoesToTheGroupUrl)
{
    m_Config.eventsKey = EngineString("");
    m_Config.eventsPerRequest = 0;
    StartAll(2);
    Queue("{\"a\":1}", "purchases");
    Queue("{\"b\":2}", "purchases");
    DrainJobs(m_Scheduler);
    // Completing the first request brings the second, which stays in flight until the end of the
    // test.
    Complete(200);
    const std::vector<FakeRestClient::Request> requests = m_Client.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(requests[i].url, std::string(kUrl) + "/purchases");
        EXPECT_EQ(requests[i].Header("event_count"), "1");
    }
    EXPECT_EQ(requests[0].body, "{\"a\":1}");
    EXPECT_EQ(requests[1].body, "{\"b\":2}");
}

// Quotes and backslashes in the path and the block name must be escaped in the report. Parsing
// throws on invalid JSON, and the parsed strings must equal the originals again.
TEST_F(DataDispatcherTests, DeleteFailureReportIsValidJson)
{
    const std::filesystem::path odd = m_Folder / "we\"ird\\dir";
    std::filesystem::create_directory(odd);
    // Borrows the fixture's client, buffer and scheduler, which this test leaves unused by the
    // fixture's own dispatcher.
    DataDispatcher dispatcher(m_Client);
    ASSERT_TRUE(dispatcher.Initialize(odd.string(), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    ASSERT_TRUE(dispatcher.Start(m_Config));
    DrainJobs(m_Scheduler);
    EventBlock block;
    block.name = EngineString("1.\"x\\");
    block.sessionInfo = EngineString("{\"s\":1}");
    // Sets one different flag for each file, so swapped fields would show: e reports result 1 and
    // locked 0, s reports result 0 and locked 1.
    block.deleteStatus.eventsDeleted = true;
    block.deleteStatus.sessionLocked = true;

    const EngineString body = dispatcher.BuildDeleteFailureBody(block);
    const nlohmann::json report = nlohmann::json::parse(body.c_str());
    EXPECT_EQ(report["header"]["s"], 1);
    const nlohmann::json& event = report["events"][0];
    EXPECT_EQ(event["type"], "error");
    EXPECT_EQ(event["name"], "delete_failed");
    EXPECT_EQ(event["custom_params"]["path"], odd.string());
    EXPECT_EQ(event["custom_params"]["folder"], "1.\"x\\");
    EXPECT_EQ(event["custom_params"]["files"],
              nlohmann::json::parse(R"([{"name":"e","result":1,"locked":0},{"name":"s","result":0,"locked":1}])"));
    // The local dispatcher must shut down before it goes out of scope, while the scheduler still
    // runs.
    dispatcher.Shutdown();
}

TEST_F(DataDispatcherTests, StateChangesFollowTheLifecycle)
{
    // Not initialized, so every change of state is refused, including the shutdown.
    DataDispatcher fresh(m_Client);
    EXPECT_FALSE(fresh.Start(m_Config));
    EXPECT_FALSE(fresh.Pause());
    EXPECT_FALSE(fresh.Stop());
    EXPECT_FALSE(fresh.Shutdown());

    // SetUp has already initialized this one, so a second call is refused.
    EXPECT_FALSE(m_Dispatcher.Initialize(m_Folder.string(), m_Buffer, sizeof(m_Buffer), &m_Scheduler));
    EXPECT_FALSE(m_Dispatcher.Pause());
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    // Starting again while running succeeds, whereas stopping a second time below does not.
    EXPECT_TRUE(m_Dispatcher.Start(m_Config));
    EXPECT_TRUE(m_Dispatcher.Pause());
    EXPECT_EQ(m_Dispatcher.GetState(), DataDispatcher::kPaused);
    EXPECT_TRUE(m_Dispatcher.Stop());
    EXPECT_FALSE(m_Dispatcher.Stop());
    DrainJobs(m_Scheduler);

    // A request completing after the stop gives its block back to the
    // archive instead of keeping its slot.
    ASSERT_TRUE(m_Events.Start("", 1, 1000));
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    // With one event per block this fills two blocks: one is in flight and the other waits when
    // the stop comes.
    QueueNumbered(2);
    ASSERT_TRUE(m_Dispatcher.Stop());
    Complete(500);
    for (uint32_t i = 0; i < CloudEventHandler::kBlockCount; ++i)
        EXPECT_FALSE(m_Events.GetBlock(i).heldByDispatcher);
    EXPECT_TRUE(m_Dispatcher.IsIdle());
    // Neither block was delivered, so both folders must remain for a later scan.
    EXPECT_EQ(SubfolderNames(m_Folder).size(), 2u);
}
} // namespace
