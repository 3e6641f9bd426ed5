#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Tests/Runtime/Platform/WWWConnectionTestSupport.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
using Events = std::vector<std::string>;

// Runs one request to the end and answers what it reported.
void RunRequest(WebRecord& record, const std::string& url, bool blocking = false, const char* method = "GET",
                const std::string& body = "")
{
    WWWConnection* const connection = WWWConnectionCreate(&record, method, nullptr, 0, url.c_str());
    ASSERT_NE(connection, nullptr) << url;
    WWWConnectionStart(connection, body.empty() ? nullptr : body.data(), static_cast<uint32_t>(body.size()), blocking);
    WWWConnectionWait(connection);
    EXPECT_TRUE(WWWConnectionIsRequestDone(connection));
    // Finished already: waiting again returns at once.
    WWWConnectionWait(connection);
    WWWConnectionDestroy(connection);
}

void RouteTestRequests(const WebTestServer::Request& request, const int socket)
{
    const std::string path = request.Path();
    if (path.rfind("/redirect", 0) == 0)
        WebTestServer::Respond(socket, "302 Found", "Location: /target\r\n", "moved");
    else if (path == "/to-file")
        WebTestServer::Respond(socket, "302 Found", "Location: file:///etc/passwd\r\n", "");
    else if (path == "/missing")
        WebTestServer::Respond(socket, "404 Not Found", "Content-Type: text/plain\r\n", "nothing here");
    else if (path == "/auth" || path == "/auth-always")
    {
        // user:secret
        if (path == "/auth" && request.head.find("Authorization: Basic dXNlcjpzZWNyZXQ=") != std::string::npos)
            WebTestServer::Respond(socket, "200 OK", "", "welcome");
        else
            WebTestServer::Respond(socket, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"test\"\r\n", "no");
    }
    else if (path == "/echo")
        WebTestServer::Respond(socket, "200 OK", "", request.body);
    else
        WebTestServer::Respond(socket, "200 OK", "X-Test: yes\r\n", "body of " + path);
}

class WWWConnectionTests : public ::testing::Test
{
protected:
    void SetUp() override { InstallWebRecordCallbacks(); }
    void TearDown() override { SetWWWConnectionCallbacks(WWWConnectionCallbacks{}); }

    WebTestServer m_Server{&RouteTestRequests};
};

TEST_F(WWWConnectionTests, CredentialsLeaveTheURLAndAnswerTheFirstChallengeOnly)
{
    const std::string port = std::to_string(m_Server.Port());
    WWWConnection* const connection = WWWConnectionCreate(
        nullptr, "GET", nullptr, 0, ("http://user:pa%40ss@127.0.0.1:" + port + "/a/b?q=1&r=2#part").c_str());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(std::string(WWWConnectionGetURL(connection)), "http://127.0.0.1:" + port + "/a/b?q=1&r=2#part");
    EXPECT_STREQ(WWWConnectionGetUser(connection), "user");
    EXPECT_STREQ(WWWConnectionGetPassword(connection), "pa@ss");
    WWWConnectionDestroy(connection);
    WWWConnection* const plain = WWWConnectionCreate(nullptr, "GET", nullptr, 0, "https://example.com/x?y#z");
    EXPECT_STREQ(WWWConnectionGetURL(plain), "https://example.com/x?y#z");
    EXPECT_STREQ(WWWConnectionGetUser(plain), "");
    WWWConnectionDestroy(plain);
    EXPECT_EQ(WWWConnectionCreate(nullptr, "GET", nullptr, 0, "not a url"), nullptr);

    WebRecord answered;
    RunRequest(answered, "http://user:secret@127.0.0.1:" + port + "/auth");
    EXPECT_EQ(answered.Events(), (Events{"response 200", "data", "finished"}));
    EXPECT_EQ(answered.data, "welcome");
    const auto requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Authorization"));
    EXPECT_TRUE(requests[1].HasHeader("Authorization"));

    for (const std::string& url :
         {"http://user:secret@127.0.0.1:" + port + "/auth-always", "http://127.0.0.1:" + port + "/auth"})
    {
        WebRecord refused;
        RunRequest(refused, url);
        ASSERT_EQ(refused.Events().size(), 2u) << url;
        EXPECT_EQ(refused.failureCode, kWWWErrorUserCancelledAuthentication) << url;
        EXPECT_EQ(refused.Events()[1], "finished");
    }
}

TEST_F(WWWConnectionTests, RedirectsAreFollowedOrReportedWhenBlocking)
{
    WebRecord followed;
    RunRequest(followed, m_Server.Url("/redirect"));
    EXPECT_EQ(followed.Events(), (Events{"response 200", "data", "finished"}));
    EXPECT_EQ(followed.data, "body of /target");

    const size_t before = m_Server.RequestCount();
    WebRecord reported;
    RunRequest(reported, m_Server.Url("/redirect-manual"), true);
    EXPECT_EQ(reported.Events(), Events{"response 302"});
    EXPECT_NE(reported.header.find("Location: " + m_Server.Url("/target") + "\n"), std::string::npos)
        << reported.header;
    EXPECT_EQ(reported.header.rfind("Status: HTTP/1.1 302 found\n", 0), 0u) << reported.header;
    // A 3xx announces no length, whatever the server said.
    EXPECT_EQ(reported.expectedLength, 0u);
    EXPECT_EQ(m_Server.RequestCount(), before + 1);

    // Redirects leave http and https never.
    WebRecord refused;
    RunRequest(refused, m_Server.Url("/to-file"));
    EXPECT_EQ(refused.failureCode, kWWWErrorRedirectRefused);
    EXPECT_EQ(refused.data, "");
}

TEST_F(WWWConnectionTests, CredentialsDoNotFollowARedirectToAnotherHost)
{
    WebTestServer other(&RouteTestRequests);
    WebTestServer bouncer(
        [&other](const WebTestServer::Request&, const int socket)
        { WebTestServer::Respond(socket, "302 Found", "Location: " + other.Url("/auth") + "\r\n", ""); });
    WebRecord record;
    RunRequest(record, "http://user:secret@127.0.0.1:" + std::to_string(bouncer.Port()) + "/start");
    EXPECT_EQ(record.failureCode, kWWWErrorUserCancelledAuthentication);
    for (const auto& request : other.Requests())
        EXPECT_FALSE(request.HasHeader("Authorization"));
}

TEST_F(WWWConnectionTests, ErrorStatusesReportAFailureThenTheResponse)
{
    WebRecord record;
    RunRequest(record, m_Server.Url("/missing"));
    EXPECT_EQ(record.Events(), (Events{"failed 404 not found", "response 404", "data", "finished"}));
    EXPECT_NE(record.header.find("Content-Type: text/plain\n"), std::string::npos);
    EXPECT_EQ(record.expectedLength, 12u);
    EXPECT_EQ(record.data, "nothing here");

    WebRecord unreachable;
    RunRequest(unreachable, "http://127.0.0.1:1/");
    EXPECT_EQ(unreachable.failureCode, kWWWErrorCannotConnectToHost);
    WebRecord unsupported;
    RunRequest(unsupported, "ftp://127.0.0.1/x");
    EXPECT_EQ(unsupported.failureCode, kWWWErrorUnsupportedURL);
}

TEST_F(WWWConnectionTests, BodiesAreSentWithTheirLength)
{
    WebRecord record;
    const std::string body(100000, 'b');
    RunRequest(record, m_Server.Url("/echo"), false, "POST", body);
    EXPECT_EQ(record.data, body);
    // Upload progress ends at the whole body, once.
    Events events = record.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "sent 100000"), 1);
    events.erase(std::remove(events.begin(), events.end(), "sent 100000"), events.end());
    EXPECT_EQ(events, (Events{"response 200", "data", "finished"}));
    const auto requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].head.find("Content-Length: 100000\r\n"), std::string::npos);
    EXPECT_EQ(requests[0].head.rfind("POST /echo ", 0), 0u);

    WebRecord put;
    RunRequest(put, m_Server.Url("/echo"), false, "PUT", "data");
    EXPECT_EQ(put.data, "data");
    WebRecord head;
    RunRequest(head, m_Server.Url("/x"), false, "HEAD");
    EXPECT_EQ(head.Events(), (Events{"response 200", "finished"}));
}

class WWWFileConnectionTests : public WWWConnectionTests
{
protected:
    void SetUp() override
    {
        WWWConnectionTests::SetUp();
        m_Folder = std::filesystem::temp_directory_path() / ("deroz-www-file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "data.bin", std::ios::binary) << "file contents";
        NSBundle::SetMainBundlePath(m_Folder.c_str());
        ResetDeviceInfoCaches();
    }
    void TearDown() override
    {
        NSBundle::SetMainBundlePath("");
        NSBundle::ResetMainBundle();
        ResetDeviceInfoCaches();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        WWWConnectionTests::TearDown();
    }
    std::filesystem::path m_Folder;
};

TEST_F(WWWFileConnectionTests, FileURLsReadOnlyTheApplicationsFolders)
{
    WebRecord record;
    RunRequest(record, "file://" + (m_Folder / "data.bin").string());
    EXPECT_EQ(record.Events(), (Events{"response 200", "data", "finished"}));
    EXPECT_TRUE(record.headerNull);
    EXPECT_EQ(record.data, "file contents");
    EXPECT_EQ(record.expectedLength, 13u);

    const struct
    {
        std::string url;
        int64_t code;
    } refused[] = {
        {"file:///etc/passwd", kWWWErrorNoPermissionsToReadFile},
        {"file://" + (m_Folder / "sub" / ".." / "gone").string(), kWWWErrorFileDoesNotExist},
        {"file://" + m_Folder.string() + "/../../etc/passwd", kWWWErrorNoPermissionsToReadFile},
        {"file://" + (m_Folder / "missing").string(), kWWWErrorFileDoesNotExist},
    };
    for (const auto& test : refused)
    {
        WebRecord denied;
        RunRequest(denied, test.url);
        EXPECT_EQ(denied.failureCode, test.code) << test.url;
        EXPECT_EQ(denied.data, "") << test.url;
        EXPECT_EQ(denied.Events().back(), "finished") << test.url;
    }
}

TEST_F(WWWConnectionTests, ConnectionsPastTheWebLimitWaitForAFreeThread)
{
    std::mutex mutex;
    std::condition_variable released;
    int releases = 0;
    WebTestServer holding(
        [&](const WebTestServer::Request&, const int socket)
        {
            std::unique_lock<std::mutex> lock(mutex);
            released.wait(lock, [&] { return releases > 0; });
            --releases;
            lock.unlock();
            WebTestServer::Respond(socket, "200 OK", "", "done");
        });
    const int limit = GetWWWConnectionWebThreadLimit();
    std::vector<WebRecord> records(static_cast<size_t>(limit + 1));
    std::vector<WWWConnection*> connections;
    for (int i = 0; i <= limit; ++i)
    {
        connections.push_back(
            WWWConnectionCreate(&records[static_cast<size_t>(i)], "GET", nullptr, 0, holding.Url("/hold").c_str()));
        WWWConnectionStart(connections.back(), nullptr, 0, false);
    }
    for (int waited = 0; waited < 1000 && holding.RequestCount() < static_cast<size_t>(limit); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(holding.RequestCount(), static_cast<size_t>(limit));
    // Every thread is taken: the last connection waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(holding.RequestCount(), static_cast<size_t>(limit));
    {
        const std::lock_guard<std::mutex> lock(mutex);
        releases = limit + 1;
    }
    released.notify_all();
    for (WWWConnection* const connection : connections)
    {
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
    }
    EXPECT_EQ(holding.RequestCount(), static_cast<size_t>(limit + 1));
    for (WebRecord& record : records)
        EXPECT_EQ(record.data, "done");
}

std::vector<std::string> s_WebAssertions;

void RecordWebAssertion(const AssertionFailure& failure)
{
    s_WebAssertions.push_back(std::string(failure.file) + ":" + std::to_string(failure.line) + " " +
                              failure.description);
}

// A provider that adds one field to every request it builds.
void ProviderAddingAField(WWWRequest& request, const char* method, const char* url, const WWWConnectionHeader* headers,
                          const size_t headerCount)
{
    request.SetURL(url);
    request.SetHTTPMethod(method);
    for (size_t i = 0; i < headerCount; ++i)
        request.SetHeaderField(headers[i].name, headers[i].value);
    request.SetHeaderField("X-Provider", "added");
}

// A delegate that answers every HTTP challenge with its own credential.
class AnsweringDelegate final : public WWWConnectionDelegate
{
public:
    bool HandleAuthenticationChallenge(WWWAuthenticationChallenge& challenge) override
    {
        if (challenge.kind != WWWAuthenticationChallenge::kHTTP)
            return false;
        challenge.answer = WWWAuthenticationChallenge::kAnswerCredential;
        challenge.user = "user";
        challenge.password = "secret";
        return true;
    }
};

// Restores the default classes and the assertion handler, whatever happens.
struct WebClassSettingsGuard
{
    WebClassSettingsGuard()
    {
        s_WebAssertions.clear();
        SetAssertionFailureHandler(&RecordWebAssertion);
    }
    ~WebClassSettingsGuard()
    {
        SetWWWConnectionDelegateClassName(nullptr);
        SetWWWRequestProviderClassName(nullptr);
        SetAssertionFailureHandler(nullptr);
    }
};

TEST_F(WWWConnectionTests, ClassNameSettingsChooseTheDelegateAndTheRequestProvider)
{
    const WebClassSettingsGuard guard;
    RegisterWWWConnectionClass({"TestAddingProvider", nullptr, &ProviderAddingAField});
    RegisterWWWConnectionClass(
        {"TestAnsweringDelegate",
         []() -> WWWConnectionDelegate* { return NewWithLabel<AnsweringDelegate>(MemoryLabel::Network); }, nullptr});
    const std::string base = "http://127.0.0.1:" + std::to_string(m_Server.Port());

    // A provider is no delegate class; an unknown name is no provider.
    SetWWWConnectionDelegateClassName("TestAddingProvider");
    EXPECT_EQ(WWWConnectionCreate(nullptr, "GET", nullptr, 0, (base + "/x").c_str()), nullptr);
    SetWWWConnectionDelegateClassName(nullptr);
    SetWWWRequestProviderClassName("NoSuchProvider");
    EXPECT_EQ(WWWConnectionCreate(nullptr, "GET", nullptr, 0, (base + "/x").c_str()), nullptr);
    EXPECT_EQ(s_WebAssertions, (Events{"Classes/Deroz/WWWConnection:92 You MUST subclass DerozWWWConnectionDelegate",
                                       "Classes/Deroz/WWWConnection:105 You MUST implement DerozWWWRequestProvider "
                                       "protocol"}));
    EXPECT_TRUE(m_Server.Requests().empty());

    // The substitutes at work: the provider's field goes out, and the
    // delegate answers a challenge the URL has no credentials for.
    SetWWWRequestProviderClassName("TestAddingProvider");
    SetWWWConnectionDelegateClassName("TestAnsweringDelegate");
    WebRecord answered;
    RunRequest(answered, base + "/auth");
    EXPECT_EQ(answered.Events(), (Events{"response 200", "data", "finished"}));
    EXPECT_EQ(answered.data, "welcome");
    const auto requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].head.find("\r\nX-Provider: added\r\n"), std::string::npos);
    EXPECT_TRUE(requests[1].HasHeader("Authorization"));

    // Answers a server keeps refusing stop counting: the challenge is cancelled.
    WebRecord refused;
    RunRequest(refused, base + "/auth-always");
    EXPECT_EQ(refused.failureCode, kWWWErrorUserCancelledAuthentication);
    EXPECT_EQ(s_WebAssertions.size(), 2u);
}

TEST(WWWConnectionDelegateTests, TheSelfSignedCertDelegateAcceptsOnlyAVerifiedServer)
{
    using Challenge = WWWAuthenticationChallenge;
    struct DelegateCase
    {
        Challenge::Kind kind;
        bool verified;
        bool handled;
        Challenge::Answer answer;
    };
    const DelegateCase cases[] = {
        {Challenge::kServerTrust, true, true, Challenge::kAnswerCredential},
        {Challenge::kServerTrust, false, true, Challenge::kAnswerCancel},
        {Challenge::kHTTP, false, false, Challenge::kAnswerNone},
    };
    WWWConnectionSelfSignedCertDelegate delegate;
    WWWConnectionDelegate base;
    for (const DelegateCase& entry : cases)
    {
        Challenge challenge{entry.kind, "example.com", entry.verified, Challenge::kAnswerNone, nullptr, nullptr};
        EXPECT_EQ(delegate.HandleAuthenticationChallenge(challenge), entry.handled);
        EXPECT_EQ(challenge.answer, entry.answer);
        Challenge untouched{entry.kind, "example.com", entry.verified, Challenge::kAnswerNone, nullptr, nullptr};
        EXPECT_FALSE(base.HandleAuthenticationChallenge(untouched))
            << "the base leaves every challenge to the transport";
    }
}

// What an asynchronous send handed back.
struct SendOutcome
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int64_t status = 0;
    std::string data;
    std::string header;
    int64_t errorCode = 0;
    std::thread::id thread;

    static void Handle(void* context, const WWWSendResult& result)
    {
        SendOutcome& outcome = *static_cast<SendOutcome*>(context);
        const std::lock_guard<std::mutex> lock(outcome.mutex);
        outcome.status = result.status;
        outcome.data.assign(reinterpret_cast<const char*>(result.data), result.length);
        outcome.header = result.header != nullptr ? result.header : "";
        outcome.errorCode = result.errorCode;
        outcome.thread = std::this_thread::get_id();
        outcome.finished = true;
        outcome.done.notify_all();
    }

    bool Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return done.wait_for(lock, std::chrono::seconds(30), [this] { return finished; });
    }
};

TEST_F(WWWConnectionTests, CustomAsynchronousSendRunsOnTheQueueAndHandsBackWhatCameBack)
{
    const std::string base = "http://127.0.0.1:" + std::to_string(m_Server.Port());
    SendOutcome found;
    SendOutcome missing;
    ASSERT_TRUE(WWWConnectionCustomSendAsynchronousRequest("GET", nullptr, 0, (base + "/hello").c_str(), nullptr, 0,
                                                           false, &SendOutcome::Handle, &found));
    const std::string body = "sent along";
    ASSERT_TRUE(WWWConnectionCustomSendAsynchronousRequest("POST", nullptr, 0, (base + "/missing").c_str(), body.data(),
                                                           static_cast<uint32_t>(body.size()), false,
                                                           &SendOutcome::Handle, &missing));
    ASSERT_TRUE(found.Wait());
    ASSERT_TRUE(missing.Wait());
    EXPECT_EQ(found.status, 200);
    EXPECT_EQ(found.data, "body of /hello");
    EXPECT_NE(found.header.find("X-Test: yes\n"), std::string::npos);
    EXPECT_EQ(found.errorCode, 0);
    EXPECT_NE(found.thread, std::this_thread::get_id());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.errorCode, 404);
    EXPECT_EQ(missing.data, "nothing here");
    EXPECT_FALSE(WWWConnectionCustomSendAsynchronousRequest("GET", nullptr, 0, "not a url", nullptr, 0, false,
                                                            &SendOutcome::Handle, &found));
}
} // namespace
