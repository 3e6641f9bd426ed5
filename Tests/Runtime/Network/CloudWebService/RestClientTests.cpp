/*
 * Tests the REST client and its downloaders against a local HTTP server, on top of the platform's
 * WWW implementation. A client gets a downloader and a URL, starts a request and is then polled
 * until the downloader reports completion. The server chooses its answer from the path, so a test
 * selects a status, an ETag or an echo through the URL. Header parsing and the refusals of the
 * file downloader are checked without any network.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Network/CloudWebService/RestFileDownloader.h"
#include "Runtime/Network/CloudWebService/WWWRestClient.h"
#include "Runtime/Network/CloudWebService/WebFileDownloader.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
using namespace DerozEngine::CloudWebService;

// Counts instead of setting a flag, so that a completion reported twice is noticed.
struct CountingListener final : IRestDownloaderListener
{
    void OnRequestCompleted(RestDownloader*) override { ++completions; }
    int completions = 0;
};

// Answers "/status/<code>" with that status, "/etag" with an ETag and the
// rest with "body"; "/echo" repeats the method and body.
void Serve(const WebTestServer::Request& request, const int socket)
{
    const std::string path = request.Path();
    // rfind with position 0 tests for the prefix; the 8 below is its length, so "/status/404"
    // leaves "404".
    if (path.rfind("/status/", 0) == 0)
    {
        const std::string code = path.substr(8);
        // HTTP allows no body with 204 and 304, so these are answered without one.
        const std::string body = code == "204" || code == "304" ? "" : "body";
        WebTestServer::Respond(socket, code + " Answer", "", body);
    }
    else if (path == "/etag")
        WebTestServer::Respond(socket, "200 OK", "ETag: \"v1\"\r\n", "tagged");
    else if (path == "/echo")
        WebTestServer::Respond(socket, "200 OK", "", request.head.substr(0, request.head.find(' ')) + request.body);
    else
        WebTestServer::Respond(socket, "200 OK", "", "body");
}

class RestClientTests : public testing::Test
{
protected:
    // Requests need a platform factory. It is global state, so TearDown removes it again for later
    // tests.
    void SetUp() override
    {
        InitializeFileSystem();
        InstalliPhoneWWW();
        char pattern[] = "/tmp/deroz-rest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override
    {
        WWW::SetPlatformFactory(nullptr);
        std::filesystem::remove_all(m_Folder);
        CleanupFileSystem();
    }

    // Polls as the main thread does every frame (bounded).
    static void RunToCompletion(WWWRestClient& client, const RestDownloader& downloader)
    {
        // Gives up quietly after 5000 polls, about five seconds of sleeping, so callers must check
        // IsComplete themselves.
        for (int frame = 0; frame < 5000 && !downloader.IsComplete(); ++frame)
        {
            client.Update();
            if (!downloader.IsComplete())
                usleep(1000);
        }
    }

    static std::string Contents(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::filesystem::path m_Folder;
};

// An error text takes precedence over the headers: its leading number becomes the status, and text
// without a number gives 0. Without an error, a status on the first line or in a Status header is
// used, and 200 if there is neither. A status line that comes later is ignored.
TEST(RestHeaderParsingTests, StatusComesFromTheStatusLineTheStatusHeaderOrTheError)
{
    struct Case
    {
        const char* text;
        const char* error;
        uint32_t status;
    };
    // The last case holds a number too large for 32 bits, which must end as 999999999 instead of
    // wrapping round; its null header text must be accepted as well.
    const std::vector<Case> cases = {
        {"HTTP/1.1 201 Created\r\nX: y\r\n", nullptr, 201},
        {"", nullptr, 200},
        {"X-Only: header\n", nullptr, 200},
        {"Status: HTTP/1.1 304 not modified\r\nETag: \"a\"\r\n", nullptr, 304},
        {"X: y\nHTTP/1.1 500 Late\n", nullptr, 200},
        {"HTTP/1.1 200 OK\n", "404 Not Found", 404},
        {"", "Could not resolve host", 0},
        {nullptr, "99999999999999 huge", 999999999},
    };
    for (const Case& c : cases)
    {
        WWWRestHeaderMap headers;
        EXPECT_EQ(ParseStatusAndHeaders(c.text, headers, c.error), c.status) << (c.text ? c.text : "null");
    }

    WWWRestHeaderMap headers;
    // Lines are split at the line feed, so the carriage return stays in the value. The name ends
    // at the first colon, which keeps "a: b" whole, and the status line and the line without a
    // colon are not stored.
    ParseStatusAndHeaders("HTTP/1.1 200 OK\r\nETag: \"abc\"\r\nx-lower: a: b\r\nnocolon\r\n", headers, nullptr);
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers["ETAG"], "\"abc\"\r");
    EXPECT_EQ(headers["X-LOWER"], "a: b\r");
}

// Response names are stored in upper case and looked up regardless of case, while request headers
// are found just by the spelling they were set with.
TEST_F(RestClientTests, ResponseHeadersAreFoundThroughTheUpperCaseKey)
{
    WebTestServer server(&Serve);
    CountingListener listener;
    RestDownloader downloader(&listener);
    WWWRestClient client;
    client.SetDownloader(&downloader);
    client.SetUrl(server.Url("/etag").c_str());
    client.SetRequestHeader("If-None-Match", "\"v0\"");
    ASSERT_TRUE(client.Get());
    RunToCompletion(client, downloader);
    ASSERT_TRUE(downloader.IsComplete());
    EXPECT_FALSE(downloader.HasError());
    EXPECT_EQ(listener.completions, 1);
    EXPECT_EQ(client.GetStatusCode(), 200u);
    const EngineString* etag = client.GetResponseHeader("ETag");
    ASSERT_NE(etag, nullptr);
    // The carriage return kept by the parser is part of the value, so code comparing ETags has to
    // expect it.
    EXPECT_EQ(*etag, "\"v1\"\r");
    EXPECT_EQ(client.GetResponseHeader("Missing"), nullptr);
    ASSERT_NE(client.GetRequestHeader("If-None-Match"), nullptr);
    EXPECT_EQ(client.GetRequestHeader("if-none-match"), nullptr);
    EXPECT_TRUE(server.Requests().at(0).HasHeader("If-None-Match"));
}

TEST_F(RestClientTests, SuccessIsTwoHundredToTwoHundredFour)
{
    WebTestServer server(&Serve);
    // 204 and 205 mark the upper edge of the success range.
    const std::vector<std::pair<int, bool>> cases = {{200, true},  {201, true},  {204, true}, {205, false},
                                                     {304, false}, {404, false}, {500, false}};
    for (const auto& [code, success] : cases)
    {
        SCOPED_TRACE(code);
        // A new downloader and client for each status, so no result carries over from the case
        // before.
        RestDownloader downloader;
        WWWRestClient client;
        client.SetDownloader(&downloader);
        client.SetUrl(server.Url("/status/" + std::to_string(code)).c_str());
        ASSERT_TRUE(client.Post());
        RunToCompletion(client, downloader);
        ASSERT_TRUE(downloader.IsComplete());
        // The downloader reports every status outside the range as an error, even 205 and 304,
        // whose numbers the client still returns.
        EXPECT_EQ(downloader.HasError(), !success);
        // Statuses of 400 and above fail with the platform's text, which
        // carries no number.
        EXPECT_EQ(client.GetStatusCode(), code < 400 ? static_cast<uint32_t>(code) : 0u);
    }
}

// The same Post call is made twice, and just the presence of a body decides which method the
// server sees.
TEST_F(RestClientTests, PostWithoutABodyIsAGet)
{
    WebTestServer server(&Serve);
    const std::string body = "{\"event\":1}";
    for (const bool withBody : {false, true})
    {
        RestDownloader downloader;
        WWWRestClient client;
        client.SetDownloader(&downloader);
        client.SetUrl(server.Url("/echo").c_str());
        if (withBody)
            client.SetBody(body.data(), body.size());
        ASSERT_TRUE(client.Post());
        RunToCompletion(client, downloader);
        EXPECT_TRUE(downloader.IsComplete());
    }
    const std::vector<WebTestServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The space is part of the comparison, so the method must match as a whole word.
    EXPECT_EQ(requests[0].head.substr(0, 4), "GET ");
    EXPECT_EQ(requests[1].head.substr(0, 5), "POST ");
    EXPECT_EQ(requests[1].body, body);
}

TEST_F(RestClientTests, WithoutAPlatformDownloadNothingStarts)
{
    WWW::SetPlatformFactory(nullptr);
    CountingListener listener;
    RestDownloader downloader(&listener);
    WWWRestClient client;
    client.SetDownloader(&downloader);
    client.SetUrl("http://127.0.0.1:1/none");
    // A failed start is reported by the return value alone: later polls neither complete the
    // request nor call the listener.
    EXPECT_FALSE(client.Get());
    client.Update();
    EXPECT_FALSE(client.IsDone());
    EXPECT_FALSE(downloader.IsComplete());
    EXPECT_EQ(listener.completions, 0);
}

// The client is fully set up before the thread starts, so the two threads share just the start and
// the polling.
TEST_F(RestClientTests, RequestStartedOnAnotherThreadIsPolledToItsEnd)
{
    WebTestServer server(&Serve);
    RestDownloader downloader;
    WWWRestClient client;
    client.SetDownloader(&downloader);
    client.SetUrl(server.Url("/job").c_str());
    std::atomic<bool> started{false};
    std::thread job(
        [&]
        {
            client.Post();
            started = true;
        });
    // The poll runs while the request is being started.
    for (int frame = 0; frame < 5000 && !downloader.IsComplete(); ++frame)
    {
        client.Update();
        usleep(200);
    }
    // Joined before any check, since the thread uses locals of this test and a thread destroyed
    // while joinable ends the program.
    job.join();
    EXPECT_TRUE(started);
    EXPECT_TRUE(downloader.IsComplete());
    EXPECT_FALSE(downloader.HasError());
}

// Old contents must survive a failed request, while a success replaces them, even with nothing:
// 204 leaves an empty file.
TEST_F(RestClientTests, FileDownloaderWritesSuccessesAndKeepsTheFileOtherwise)
{
    WebTestServer server(&Serve);
    const std::filesystem::path target = m_Folder / "saved.json";
    struct Case
    {
        const char* path;
        bool error;
        const char* contents;
    };
    // The file exists with old contents; only a success replaces them.
    const std::vector<Case> cases = {{"/status/304", true, "old"},
                                     {"/status/404", true, "old"},
                                     {"/fresh", false, "body"},
                                     {"/status/204", false, ""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Restores the old contents for each case, as an earlier success may have replaced them.
        std::ofstream(target, std::ios::binary) << "old";
        // Serves as the downloader and also owns the client, so both arguments of the polling
        // helper come from this one object.
        WebFileDownloader<WWWRestClient, WWWRestHeaderMap> download;
        ASSERT_TRUE(download.SetPath(target.c_str()));
        EXPECT_EQ(download.GetFileName(), target.c_str());
        download.GetClient().SetUrl(server.Url(c.path).c_str());
        ASSERT_TRUE(download.GetClient().Get());
        RunToCompletion(download.GetClient(), download);
        ASSERT_TRUE(download.IsComplete());
        EXPECT_EQ(download.HasError(), c.error);
        EXPECT_EQ(Contents(target), c.contents);
    }

    // A missing file is created empty by SetPath.
    const std::filesystem::path created = m_Folder / "created.bin";
    RestFileDownloader file;
    ASSERT_TRUE(file.SetPath(created.c_str()));
    EXPECT_TRUE(std::filesystem::exists(created));
    // The return value is the number of bytes accepted. Successive calls append, so 3 and 2 give
    // the 5 bytes of "abcde".
    EXPECT_EQ(file.OnData("abc", 3), 3u);
    EXPECT_EQ(file.OnData("de", 2), 2u);
    file.OnSuccess();
    EXPECT_EQ(file.GetBytesWritten(), 5u);
    EXPECT_EQ(Contents(created), "abcde");
}

TEST_F(RestClientTests, FileDownloaderRefusesPathsItCannotUse)
{
    // A path climbing out of its folder, one under a missing folder, and a
    // file that cannot be opened for writing accept no data.
    RestFileDownloader climbing;
    // Resolves to a file beside the test folder, one level above it.
    const std::string outside = (m_Folder / "sub" / ".." / ".." / "escaped").string();
    EXPECT_FALSE(climbing.SetPath(outside.c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.parent_path() / "escaped"));
    // Accepting 0 bytes tells the caller that the data was refused.
    EXPECT_EQ(climbing.OnData("x", 1), 0u);

    RestFileDownloader missing;
    // SetPath can create a missing file, but not the folders above it.
    EXPECT_FALSE(missing.SetPath((m_Folder / "no" / "such" / "file").c_str()));
    EXPECT_EQ(missing.OnData("x", 1), 0u);

    // Replaced by a folder after SetPath: no one can open it for writing.
    const std::filesystem::path replaced = m_Folder / "replaced.bin";
    RestFileDownloader unopenable;
    ASSERT_TRUE(unopenable.SetPath(replaced.c_str()));
    std::filesystem::remove(replaced);
    std::filesystem::create_directory(replaced);
    // The file is opened for writing when data arrives and not by SetPath, so the failure appears
    // here.
    EXPECT_EQ(unopenable.OnData("x", 1), 0u);
    EXPECT_TRUE(unopenable.HasOpenFailed());
    // The failure lasts: further data is refused as well.
    EXPECT_EQ(unopenable.OnData("x", 1), 0u);
    unopenable.OnError();
    EXPECT_TRUE(unopenable.HasError());
}
} // namespace
