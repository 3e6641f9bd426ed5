/*
 * Tests a service handler without its manager: project folders, saved files, downloads and the
 * delivery of events. The fixture gives it a temporary documents folder and a listener that
 * records the callbacks. Network tests talk to a local server whose answers they choose, and step
 * the handler with Update until the expected state is reached. In the event tests a fake clock
 * advances between updates, so retry delays pass without real waiting. The results are checked at
 * both ends, in the requests the server saw and in the files left in the service folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/CloudServiceHandler.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Support/Eventually.h"
#include "Tests/Runtime/Network/CloudWebService/CloudTestSupport.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
using namespace DerozEngine::CloudWebService;

std::filesystem::path gDocuments;

// The two callbacks are recorded differently. Downloads are stored without a lock, as they are
// expected from within Update on the test thread, while restored files can arrive from elsewhere
// and are guarded by the mutex.
struct RecordingServiceListener final : ICloudServiceListener
{
    struct Download
    {
        std::string fileName;
        std::string etag;
        bool changed;
        uint32_t status;
        // How many requests the server had received when the callback came, from which a test can
        // tell whether the next download had already begun.
        size_t requestsSeen;
    };
    void OnFileDownloaded(const EngineString& fileName, const EngineString& etag, const bool changed,
                          const uint32_t status) override
    {
        // The server pointer is used without a check, so a test has to set it before its first
        // download finishes.
        downloads.push_back({fileName.c_str(), etag.c_str(), changed, status, server->RequestCount()});
    }
    void OnFileRestored(const EngineString& fileName, const EngineString& data, const bool success) override
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // Joins name and content as "state=short" and adds "!" on failure, so a missing file reads
        // "missing=!". The content is taken by size and keeps zero bytes.
        restored.push_back(std::string(fileName.c_str()) + "=" + std::string(data.data(), data.size()) +
                           (success ? "" : "!"));
    }
    WebTestServer* server = nullptr;
    std::vector<Download> downloads;
    std::mutex mutex;
    std::vector<std::string> restored;
};

// "/etag/<tag>" answers with the ETag "<tag>" (quoted), "/plain" without one.
void ServeFiles(const WebTestServer::Request& request, const int socket)
{
    const std::string path = request.Path();
    // rfind with position 0 tests only the start of the path. The prefix has six characters, so
    // "/etag/v1" leaves "v1" as the tag, and the body becomes "tagged /etag/v1".
    if (path.rfind("/etag/", 0) == 0)
        WebTestServer::Respond(socket, "200 OK", "ETag: \"" + path.substr(6) + "\"\r\n", "tagged " + path);
    else
        WebTestServer::Respond(socket, "200 OK", "", "plain");
}

class CloudServiceHandlerTests : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializeFileSystem();
        InstalliPhoneWWW();
        char pattern[] = "/tmp/deroz-cloud-handler-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gDocuments = pattern;
        SetDocumentsFolderPathSource([] { return EngineString(gDocuments.c_str()); });
        m_Handler.SetServiceType(kCloudServiceAnalytics);
        m_Handler.SetListener(&m_Listener);
    }
    void TearDown() override
    {
        // Comes first, so that the handler is no longer at work when its folder and the file
        // system go away. The result is ignored because a test may have left the handler
        // uninitialized.
        m_Handler.Shutdown();
        SetDocumentsFolderPathSource(nullptr);
        WWW::SetPlatformFactory(nullptr);
        std::filesystem::remove_all(gDocuments);
        CleanupFileSystem();
    }

    // Spells out the expected location by hand and does not ask the handler, so a wrong folder
    // cannot confirm itself.
    std::filesystem::path ServiceFolder() const { return gDocuments / "Deroz" / "project" / "Analytics"; }
    // Runs one update before each look at the condition. A failed ASSERT_TRUE leaves only this
    // helper, so after a timeout the calling test goes on to its own checks.
    void RunFramesUntil(const std::function<bool()>& done)
    {
        ASSERT_TRUE(Eventually(
            [&]
            {
                m_Handler.Update();
                return done();
            }));
    }

    CloudServiceHandler m_Handler;
    RecordingServiceListener m_Listener;
};

TEST_F(CloudServiceHandlerTests, InitializeMakesTheFoldersOnceAndRefusesOddProjectIds)
{
    // None of these names a folder of its own below "Deroz": "../escape", for one, would end up
    // beside it.
    for (const char* odd : {"", ".", "..", "a/b", "../escape"})
    {
        SCOPED_TRACE(odd);
        EXPECT_FALSE(m_Handler.Initialize(odd));
    }
    EXPECT_FALSE(m_Handler.Initialize(nullptr));
    EXPECT_FALSE(m_Handler.SaveFile("x", "data", 4));
    EXPECT_FALSE(m_Handler.ResetNetworkRetryIndex());

    ASSERT_TRUE(m_Handler.Initialize("project"));
    // A second Initialize is refused before it has any effect: the project ID stays and no folder
    // appears for "other".
    EXPECT_FALSE(m_Handler.Initialize("other"));
    EXPECT_EQ(m_Handler.GetProjectId(), "project");
    EXPECT_EQ(std::filesystem::path(m_Handler.GetServiceFolder().c_str()), ServiceFolder());
    EXPECT_TRUE(std::filesystem::is_directory(ServiceFolder() / "ArchivedEvents"));
    EXPECT_FALSE(std::filesystem::exists(gDocuments / "Deroz" / "other"));

    // Shut down, it can be initialized again.
    EXPECT_TRUE(m_Handler.Shutdown());
    EXPECT_FALSE(m_Handler.Shutdown());
    // Update answers true while there is nothing to run and false once the handler is initialized,
    // which the manager's list uses to decide who stays.
    EXPECT_TRUE(m_Handler.Update());
    EXPECT_TRUE(m_Handler.Initialize("project"));
    EXPECT_FALSE(m_Handler.Update());
}

TEST_F(CloudServiceHandlerTests, AnOlderCloudFolderMovesIntoTheServiceFolder)
{
    // The service folder used to lie one level deeper, under "Cloud". Initialize has to carry over
    // nested event folders as well as loose files, and to leave nothing at the old place.
    const std::filesystem::path older = gDocuments / "Deroz" / "project" / "Cloud" / "Analytics";
    std::filesystem::create_directories(older / "ArchivedEvents" / "1.00000000");
    WriteText(older / "ArchivedEvents" / "1.00000000" / "e", "{\"kept\":1}\n");
    WriteText(older / "config.json", "{}");
    ASSERT_TRUE(m_Handler.Initialize("project"));
    EXPECT_EQ(ReadText(ServiceFolder() / "ArchivedEvents" / "1.00000000" / "e"), "{\"kept\":1}\n");
    EXPECT_EQ(ReadText(ServiceFolder() / "config.json"), "{}");
    EXPECT_FALSE(std::filesystem::exists(older));
}

TEST_F(CloudServiceHandlerTests, SavedFilesRestoreWholeAndOddNamesAreRefused)
{
    ASSERT_TRUE(m_Handler.Initialize("project"));
    EngineString data;
    EXPECT_FALSE(m_Handler.RestoreFile("missing", data));
    EXPECT_TRUE(data.empty());

    const std::string withZero("a\0b", 3);
    ASSERT_TRUE(m_Handler.SaveFile("state", withZero.data(), withZero.size()));
    ASSERT_TRUE(m_Handler.RestoreFile("state", data));
    // Compared by size, because reading through c_str would stop at the zero and see only "a".
    EXPECT_EQ(std::string(data.data(), data.size()), withZero);

    ASSERT_TRUE(m_Handler.SaveFile("state", EngineString("short")));
    ASSERT_TRUE(m_Handler.RestoreFile("state", data));
    EXPECT_EQ(std::string(data.c_str()), "short");

    // Saving nothing succeeds, yet restoring it answers false, just as for a missing file. A
    // caller cannot tell the two apart by the result.
    ASSERT_TRUE(m_Handler.SaveFile("empty", "", 0));
    EXPECT_FALSE(m_Handler.RestoreFile("empty", data));
    EXPECT_TRUE(data.empty());

    for (const char* odd : {"", ".", "..", "../../escape", "sub/file"})
    {
        SCOPED_TRACE(odd);
        EXPECT_FALSE(m_Handler.SaveFile(odd, "x", 1));
        EXPECT_FALSE(m_Handler.RestoreFile(odd, data));
        EXPECT_FALSE(m_Handler.SaveFileFromServer(odd, "http://127.0.0.1:9/", WWWRestHeaderMap()));
    }
    // From Deroz/project/Analytics, "../../escape" leads up to Deroz/escape, so that is where a
    // file would turn up if the name had been accepted.
    EXPECT_FALSE(std::filesystem::exists(gDocuments / "Deroz" / "escape"));

    ASSERT_TRUE(m_Handler.RestoreFileAsync("state"));
    // The request itself is accepted although the file does not exist. The failure is reported
    // only through the listener.
    ASSERT_TRUE(m_Handler.RestoreFileAsync("missing"));
    // No Update is called in this wait, so the results must arrive without frames, and the list is
    // read under the listener's mutex.
    ASSERT_TRUE(Eventually(
        [&]
        {
            const std::lock_guard<std::mutex> lock(m_Listener.mutex);
            return m_Listener.restored.size() == 2;
        }));
    EXPECT_EQ(m_Listener.restored, (std::vector<std::string>{"state=short", "missing=!"}));
}

TEST_F(CloudServiceHandlerTests, DownloadsRunOneAfterAnotherAndCompareTheETag)
{
    WebTestServer server(&ServeFiles);
    m_Listener.server = &server;
    ASSERT_TRUE(m_Handler.Initialize("project"));

    // The ETag keeps the header line's CR: the comparison must not see it.
    WWWRestHeaderMap same;
    same[EngineString("If-None-Match")] = EngineString("\"v1\"");
    WWWRestHeaderMap other;
    other[EngineString("If-None-Match")] = EngineString("\"v0\"");
    // The server answers "v1" to both tagged requests. The first sent the same tag and is reported
    // as unchanged, the second sent "v0" and is changed. The plain answer has no ETag, which gives
    // an empty text and counts as changed too.
    ASSERT_TRUE(m_Handler.SaveFileFromServer("same.json", server.Url("/etag/v1").c_str(), same));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("other.json", server.Url("/etag/v1").c_str(), other));
    ASSERT_TRUE(m_Handler.SaveFileFromServer("plain.json", server.Url("/plain").c_str(), WWWRestHeaderMap()));
    // An odd header array drops its last element.
    const EngineString pairs[] = {EngineString("X-First"), EngineString("1"), EngineString("X-Dropped")};
    // Three elements make one full pair, X-First with 1, and a name without a value. The target is
    // null, but the listener still hears of this download.
    ASSERT_TRUE(m_Handler.SaveFileFromServer("pairs.json", server.Url("/plain").c_str(), pairs, 3, nullptr, "Done"));
    // No update has run yet, so the four are still waiting.
    EXPECT_EQ(m_Handler.GetPendingDownloadCount(), 4u);

    RunFramesUntil([&] { return m_Listener.downloads.size() == 4; });
    const auto& downloads = m_Listener.downloads;
    EXPECT_EQ(downloads[0].fileName, "same.json");
    EXPECT_EQ(downloads[0].etag, "\"v1\"");
    EXPECT_FALSE(downloads[0].changed);
    EXPECT_TRUE(downloads[1].changed);
    EXPECT_EQ(downloads[2].etag, "");
    EXPECT_TRUE(downloads[2].changed);
    for (size_t i = 0; i < downloads.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(downloads[i].status, 200u);
        // The next request starts only after this one's callbacks.
        EXPECT_EQ(downloads[i].requestsSeen, i + 1);
    }
    // The file is there with its content even though the download was reported as unchanged.
    EXPECT_EQ(ReadText(ServiceFolder() / "same.json"), "tagged /etag/v1");
    EXPECT_EQ(ReadText(ServiceFolder() / "pairs.json"), "plain");
    const std::vector<WebTestServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_TRUE(requests[3].HasHeader("X-First"));
    EXPECT_FALSE(requests[3].HasHeader("X-Dropped"));
    EXPECT_EQ(m_Handler.GetPendingDownloadCount(), 0u);
}

// The analytics road over the loopback: events queued over a few frames,
// blocks flushed, posted and deleted, with the first posts failing.
TEST_F(CloudServiceHandlerTests, EventsArriveExactlyOnceAndTheArchiveEmpties)
{
    FakeCloudClock clock;
    std::mutex mutex;
    // A multiset keeps repeated numbers. A plain set would hide an event that was delivered twice.
    std::multiset<int> accepted;
    std::atomic<int> posts{0};
    WebTestServer server(
        [&](const WebTestServer::Request& request, const int socket)
        {
            // The first three posts fail and their events are not counted, so they must be sent
            // again to show up at all.
            if (posts.fetch_add(1) < 3)
            {
                WebTestServer::Respond(socket, "500 Failing", "", "");
                return;
            }
            const nlohmann::json body = nlohmann::json::parse(request.body);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                for (const nlohmann::json& event : body["events"])
                    accepted.insert(event["n"].get<int>());
            }
            WebTestServer::Respond(socket, "200 OK", "", "");
        });
    const auto acceptedCount = [&]
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return accepted.size();
    };

    ASSERT_TRUE(m_Handler.Initialize("project"));
    ASSERT_TRUE(m_Handler.StartEventHandler("{\"session\":1}", 40, 5));
    DispatchConfig config;
    config.url = EngineString(server.Url("/events").c_str());
    config.eventsPerRequest = 25;
    config.continuousRequests = 0;
    config.retryIntervals.push_back(1);
    ASSERT_TRUE(m_Handler.StartEventDispatcher(config, WWWRestHeaderMap()));

    for (int frame = 0; frame < 10; ++frame)
    {
        for (int i = 0; i < 100; ++i)
        {
            // Numbers the events from 0 to 999 without gaps: frame 3 and i 7 give 307. The final
            // loop looks for exactly these numbers.
            CloudEvent* const event = CloudEvent::Create("{\"n\":" + std::to_string(frame * 100 + i) + "}");
            ASSERT_TRUE(m_Handler.QueueEvent(event));
            // Gives up the test's own reference right after queueing. What the handler still needs
            // later, it has to hold itself.
            event->Release();
        }
        m_Handler.Update();
    }
    RunFramesUntil(
        [&]
        {
            clock.Advance(1);
            // The count alone is not enough: the server notes the events before it answers, so the
            // handler may still have to delete the block and finish the request.
            return acceptedCount() == 1000 && SubfolderNames(ServiceFolder() / "ArchivedEvents").empty() &&
                   m_Handler.GetDispatcher().IsIdle();
        });
    // With at most 25 events to a request, 1000 events need at least 40 accepted posts. The three
    // failed ones make it 43.
    EXPECT_GE(posts.load(), 43);
    const std::lock_guard<std::mutex> lock(mutex);
    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ(accepted.count(n), 1u) << n;
}
TEST_F(CloudServiceHandlerTests, APostTheServerRefusesIsDroppedNotRetried)
{
    FakeCloudClock clock;
    std::atomic<int> posts{0};
    WebTestServer server(
        [&](const WebTestServer::Request&, const int socket)
        {
            // Only the first post is refused, so sending it again would succeed and show up as a
            // further request.
            const bool refuse = posts.fetch_add(1) == 0;
            WebTestServer::Respond(socket, refuse ? "404 Not Found" : "200 OK", "", "");
        });
    ASSERT_TRUE(m_Handler.Initialize("project"));
    ASSERT_TRUE(m_Handler.StartEventHandler("", 1, 100));
    DispatchConfig config;
    config.url = EngineString(server.Url("/events").c_str());
    ASSERT_TRUE(m_Handler.StartEventDispatcher(config, WWWRestHeaderMap()));
    for (const char* text : {"{\"refused\":1}", "{\"taken\":1}"})
    {
        CloudEvent* const event = CloudEvent::Create(text);
        ASSERT_TRUE(m_Handler.QueueEvent(event));
        event->Release();
    }
    RunFramesUntil(
        [&]
        {
            clock.Advance(1);
            return posts.load() == 2 && m_Handler.GetDispatcher().IsIdle() &&
                   SubfolderNames(ServiceFolder() / "ArchivedEvents").empty();
        });
    // The refused event is counted and no waiting time is left behind, unlike after a 500, where
    // the same events are posted again.
    EXPECT_EQ(m_Handler.GetDispatcher().GetRefusedEventCount(), 1u);
    EXPECT_EQ(m_Handler.GetDispatcher().GetPendingDelay(), 0u);
    const std::vector<WebTestServer::Request> requests = server.Requests();
    // Exactly two requests, one with each event, prove that the refused one was not repeated and
    // did not hold up the next.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].body.find("refused"), std::string::npos);
    EXPECT_NE(requests[1].body.find("taken"), std::string::npos);
}
} // namespace
