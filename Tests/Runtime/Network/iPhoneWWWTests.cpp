#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <string>

#include "Runtime/Files/AssetBundles/AssetBundleLoadTestSupport.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
// Answers every request with one body, sent in pieces of the given size.
WebTestServer::Handler ServeBodyInPieces(std::string body, const size_t piece)
{
    return [body = std::move(body), piece](const WebTestServer::Request&, const int socket)
    {
        WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                        "\r\nConnection: close\r\n\r\n");
        for (size_t offset = 0; offset < body.size(); offset += piece)
            WebTestServer::Send(socket, body.substr(offset, std::min(piece, body.size() - offset)));
    };
}

// Sends the response head and the first part of the body, then waits for the
// test to open the gate (bounded) before sending the rest.
struct Gate
{
    std::atomic<bool> open{false};
    void Wait(WebTestServer& server) const
    {
        for (int i = 0; i < 5000 && !open.load() && !server.Stopping(); ++i)
            usleep(1000);
    }
};

class iPhoneWWWTests : public AssetBundleLoadTest
{
protected:
    void SetUp() override
    {
        AssetBundleLoadTest::SetUp();
        InstalliPhoneWWW();
    }
    void TearDown() override
    {
        WWW::SetPlatformFactory(nullptr);
        AssetBundleLoadTest::TearDown();
    }

    static WWW* Download(const std::string& url, const bool cached)
    {
        WWW* download = WWW::Create(url.c_str(), nullptr, 0, WWWHeaderMap(), cached, 0, 0, 0);
        download->BlockUntilDone();
        return download;
    }
};

TEST_F(iPhoneWWWTests, TextDownloadArrivesWithTheVersionHeaderAndNoLoader)
{
    const std::string text(100000, 't');
    WebTestServer server(ServeBodyInPieces(text, 1000));
    WWW* download = Download(server.Url("/notes.txt"), false);
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetErrorWithURL(), nullptr);
    EXPECT_EQ(download->GetStreamLoader(), nullptr);
    ASSERT_EQ(download->GetSize(), text.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize()), text);
    download->Release();

    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_NE(server.Requests()[0].head.find("X-Deroz-Version: 5.3.5p7\r\n"), std::string::npos)
        << server.Requests()[0].head;
}

TEST_F(iPhoneWWWTests, BundleDownloadIsConvertedIntoTheCacheAndLoads)
{
    const dynamic_array<uint8_t> file = MakeBundleFile(31);
    const ArchiveTestWriter::Bytes archive = WebArchive(file);
    for (const size_t piece : {size_t(1), size_t(65536)})
    {
        SCOPED_TRACE(piece);
        WebTestServer server(ServeBodyInPieces(std::string(archive.begin(), archive.end()), piece));
        const std::string url = server.Url("/bundles/generated.bundle");
        WWW* download = Download(url, true);
        AssetBundleStreamLoader* loader = download->GetStreamLoader();
        ASSERT_NE(loader, nullptr);
        // The blocking wait marked the loader complete.
        EXPECT_TRUE(loader->IsComplete());
        EXPECT_FALSE(loader->IsListed());
        EXPECT_TRUE(download->IsDone());
        EXPECT_TRUE(download->IsCached());
        EXPECT_EQ(loader->GetTotalFed(), archive.size());
        ASSERT_EQ(download->GetErrorWithURL(), nullptr);
        EXPECT_EQ(download->GetStreamExpectedSize(), archive.size());

        // The main thread's integration step.
        AssetBundleLoadFromStreamAsyncOperation* operation = loader->GetOperation();
        operation->IntegrateMainThread();
        ASSERT_EQ(operation->GetResult(), 0) << operation->GetErrorMessage().c_str();
        const int32_t bundleID = operation->GetBundleInstanceID();
        ASSERT_NE(bundleID, 0);
        EXPECT_EQ(ValueOf(std::string("archive:/") + kBundleFile + "/" + kBundleFile, 2), 31);

        const std::string folder =
            m_Folder + "/DerozCache/Shared/" + std::string(CachingManager::GetCacheFolderName(url, 0, 0));
        EXPECT_TRUE(std::filesystem::exists(folder + "/__data"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/__lock"));
        UnloadAssetBundle(*static_cast<AssetBundle*>(Object::IDToPointer(bundleID)), true);
        download->Release();
    }
}

TEST_F(iPhoneWWWTests, BundleCutShortEndsAnyWait)
{
    const dynamic_array<uint8_t> file = MakeBundleFile(32);
    const ArchiveTestWriter::Bytes archive = WebArchive(file);
    const std::string half(archive.begin(), archive.begin() + static_cast<long>(archive.size() / 2));
    // Cancelled by the script, or the server closing early: either way the
    // blocking wait returns and the download is done.
    for (const bool cancel : {true, false})
    {
        SCOPED_TRACE(cancel);
        Gate gate;
        WebTestServer* serverPointer = nullptr;
        WebTestServer server(
            [&](const WebTestServer::Request&, const int socket)
            {
                WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) +
                                                "\r\nConnection: close\r\n\r\n" + half);
                if (cancel)
                    gate.Wait(*serverPointer);
            });
        serverPointer = &server;
        WWW* download = WWW::Create(server.Url("/cut.bundle").c_str(), nullptr, 0, WWWHeaderMap(), false, 0, 0, 0);
        if (cancel)
        {
            while (download->GetPartialSize() < half.size())
                usleep(1000);
            download->Cancel();
        }
        download->BlockUntilDone();
        EXPECT_TRUE(download->IsDone());
        ASSERT_NE(download->GetStreamLoader(), nullptr);
        EXPECT_FALSE(download->GetStreamLoader()->IsComplete());
        if (!cancel)
        {
            EXPECT_TRUE(download->GetStreamLoader()->HasFailed());
            EXPECT_NE(download->GetError(), nullptr);
        }
        gate.open = true;
        download->Release();
    }
}

TEST_F(iPhoneWWWTests, EmptyPostIsAGetAndUploadProgressFollowsTheResponse)
{
    Gate gate;
    WebTestServer* serverPointer = nullptr;
    WebTestServer server(
        [&](const WebTestServer::Request&, const int socket)
        {
            gate.Wait(*serverPointer);
            WebTestServer::Respond(socket, "200 OK", "", "answer");
        });
    serverPointer = &server;
    const char body[] = "payload";
    for (const size_t length : {size_t(0), sizeof(body) - 1})
    {
        SCOPED_TRACE(length);
        gate.open = false;
        WWW* download = WWW::Create(server.Url("/form").c_str(), body, length, WWWHeaderMap(), false, 0, 0, 0);
        while (server.RequestCount() == (length == 0 ? 0u : 1u))
            usleep(1000);
        EXPECT_FALSE(download->IsDone());
        if (length == 0)
        {
            EXPECT_EQ(download->GetUploadProgress(), 0.0f);
        }
        EXPECT_EQ(download->GetETA(), 0.0);
        gate.open = true;
        download->BlockUntilDone();
        EXPECT_EQ(download->GetUploadProgress(), 1.0f);
        EXPECT_EQ(download->GetSize(), 6u);
        download->Release();
    }
    const std::vector<WebTestServer::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].head.substr(0, 4), "GET ");
    EXPECT_FALSE(requests[0].HasHeader("Content-Length"));
    EXPECT_EQ(requests[1].head.substr(0, 5), "POST ");
    EXPECT_EQ(requests[1].body, "payload");
}

TEST_F(iPhoneWWWTests, HeadersOfOneNameInTwoCasesSendTheFirst)
{
    WebTestServer server([](const WebTestServer::Request&, const int socket)
                         { WebTestServer::Respond(socket, "200 OK", "ETag: \"v1\"\r\n", ""); });
    WWWHeaderMap headers;
    headers["accept"] = "second";
    headers["Accept"] = "first";
    WWW* download = WWW::Create(server.Url("/h").c_str(), nullptr, 0, headers, false, 0, 0, 0);
    download->BlockUntilDone();
    const std::string head = server.Requests().at(0).head;
    EXPECT_NE(head.find("Accept: first\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("second"), std::string::npos) << head;

    const EngineString response = download->GetResponseHeaders();
    EXPECT_NE(std::string(response.c_str()).find("ETag: \"v1\"\r\n"), std::string::npos) << response.c_str();
    EXPECT_NE(std::string(response.c_str()).find("Status: HTTP/1.1 200 "), std::string::npos) << response.c_str();
    download->Release();
}

TEST_F(iPhoneWWWTests, WithoutALengthProgressIsHalfUntilDone)
{
    Gate gate;
    WebTestServer* serverPointer = nullptr;
    WebTestServer server(
        [&](const WebTestServer::Request&, const int socket)
        {
            WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nfirst part,");
            gate.Wait(*serverPointer);
            WebTestServer::Send(socket, " second part");
        });
    serverPointer = &server;
    WWW* download = WWW::Create(server.Url("/stream").c_str(), nullptr, 0, WWWHeaderMap(), false, 0, 0, 0);
    while (download->GetPartialSize() == 0)
        usleep(1000);
    EXPECT_EQ(download->GetProgress(), 0.5f);
    EXPECT_EQ(static_cast<iPhoneWWW*>(download)->GetExpectedLength(), 0u);
    EXPECT_FALSE(download->IsDataComplete());
    gate.open = true;
    download->BlockUntilDone();
    EXPECT_EQ(download->GetProgress(), 1.0f);
    EXPECT_TRUE(download->IsDataComplete());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize()),
              "first part, second part");
    download->Release();
}

TEST_F(iPhoneWWWTests, EstimateStaysFiniteOnAnEmptyFirstPieceAndFollowsTheData)
{
    Gate gate;
    Gate end;
    WebTestServer* serverPointer = nullptr;
    WebTestServer server(
        [&](const WebTestServer::Request&, const int socket)
        {
            WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n");
            gate.Wait(*serverPointer);
            WebTestServer::Send(socket, "0123456789");
            end.Wait(*serverPointer);
        });
    serverPointer = &server;
    iPhoneWWW* download =
        static_cast<iPhoneWWW*>(WWW::Create(server.Url("/twenty").c_str(), nullptr, 0, WWWHeaderMap(), false, 0, 0, 0));
    while (download->GetExpectedLength() == 0)
        usleep(1000);
    EXPECT_EQ(download->GetETA(), 0.0);
    WWWConnectionReceivedData(&download->GetTransport(), reinterpret_cast<const uint8_t*>(""), 0, 20);
    EXPECT_EQ(download->GetETA(), 0.0);
    gate.open = true;
    while (download->GetPartialSize() < 10)
        usleep(1000);
    const double estimate = download->GetETA();
    EXPECT_TRUE(std::isfinite(estimate));
    EXPECT_GT(estimate, 0.0);
    EXPECT_FLOAT_EQ(download->GetProgress(), 0.5f);
    download->Cancel();
    end.open = true;
    download->Release();
}

TEST_F(iPhoneWWWTests, CancelEndsTheDownloadAtOnceWithCode17)
{
    Gate gate;
    WebTestServer* serverPointer = nullptr;
    WebTestServer server(
        [&](const WebTestServer::Request&, const int socket)
        {
            WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nbegin");
            gate.Wait(*serverPointer);
        });
    serverPointer = &server;
    iPhoneWWW* download =
        static_cast<iPhoneWWW*>(WWW::Create(server.Url("/long").c_str(), nullptr, 0, WWWHeaderMap(), false, 0, 0, 0));
    while (download->GetPartialSize() == 0)
        usleep(1000);
    EXPECT_FALSE(download->IsDone());
    download->Cancel();
    EXPECT_TRUE(download->IsDone());
    EXPECT_EQ(download->GetRequestError(), kWebRequestErrorAborted);
    EXPECT_FALSE(download->IsDataComplete());
    download->BlockUntilDone();
    gate.open = true;
    download->Release();
}

TEST_F(iPhoneWWWTests, ServerAndConnectionErrorsCompleteWithTheirText)
{
    WebTestServer server([](const WebTestServer::Request&, const int socket)
                         { WebTestServer::Respond(socket, "404 Not Found", "", "missing page"); });
    WWW* missing = Download(server.Url("/missing"), false);
    EXPECT_TRUE(missing->IsDone());
    ASSERT_NE(missing->GetError(), nullptr);
    EXPECT_STREQ(missing->GetError(), "not found");
    EXPECT_EQ(static_cast<iPhoneWWW*>(missing)->GetResponseCode(), 404);
    EXPECT_EQ(static_cast<iPhoneWWW*>(missing)->GetRequestError(), kWebRequestErrorUnknown);
    missing->Release();

    WWW* malformed = Download("http://[bad", false);
    EXPECT_TRUE(malformed->IsDone());
    EXPECT_STREQ(malformed->GetError(), "Malformed URL");
    malformed->Release();
}
} // namespace
