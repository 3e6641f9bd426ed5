/*
 * Runs curl-backed WWW downloads against an in-process web server, once for plain text and once
 * for an asset bundle streamed into the cache. Each test sets up a server that answers with a
 * fixed body, fetches it through the fixture's blocking Download helper, checks the result and
 * releases the download. The fixture installs the curl implementation before a test and clears the
 * platform factory after it, so downloads belong between SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Runtime/Files/AssetBundles/AssetBundleLoadTestSupport.h"
#include "Runtime/Files/Web/AssetBundleStreamLoader.h"
#include "Runtime/Network/CurlWWW.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
// Answers every request with one body, sent in pieces of the given size.
WebTestServer::Handler ServeBodyInPieces(std::string body, const size_t piece)
{
    // The lambda owns the body, so the handler stays valid after this function returns. The piece
    // size has to be above zero, because the loop advances by it; a 10-byte body in pieces of 4
    // goes out as 4, 4 and 2 bytes.
    return [body = std::move(body), piece](const WebTestServer::Request&, const int socket)
    {
        WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                                        "\r\nConnection: close\r\n\r\n");
        for (size_t offset = 0; offset < body.size(); offset += piece)
            WebTestServer::Send(socket, body.substr(offset, std::min(piece, body.size() - offset)));
    };
}

class CurlWWWTests : public AssetBundleLoadTest
{
protected:
    void SetUp() override
    {
        AssetBundleLoadTest::SetUp();
        InstallCurlWWW();
    }
    void TearDown() override
    {
        WWW::SetPlatformFactory(nullptr);
        AssetBundleLoadTest::TearDown();
    }

    static WWW* Download(const std::string& url, const bool cached)
    {
        // The caller owns the returned download and has to call Release on it.
        WWW* download = WWW::Create(url.c_str(), nullptr, 0, WWWHeaderMap(), cached, 0, 0, 0);
        download->BlockUntilDone();
        return download;
    }
};

TEST_F(CurlWWWTests, TextDownloadArrivesWithTheVersionHeaderAndNoLoader)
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

TEST_F(CurlWWWTests, BundleDownloadIsConvertedIntoTheCacheAndLoads)
{
    const dynamic_array<uint8_t> file = MakeBundleFile(31);
    const ArchiveTestWriter::Bytes archive = WebArchive(file);
    // One-byte pieces let the archive arrive split at arbitrary points, while 65536 sends it in
    // large chunks; both have to give the same bundle.
    for (const size_t piece : {size_t(1), size_t(65536)})
    {
        SCOPED_TRACE(piece);
        WebTestServer server(ServeBodyInPieces(std::string(archive.begin(), archive.end()), piece));
        const std::string url = server.Url("/bundles/generated.bundle");
        WWW* download = Download(url, true);
        AssetBundleStreamLoader* loader = download->GetStreamLoader();
        ASSERT_NE(loader, nullptr);
        ASSERT_EQ(download->GetErrorWithURL(), nullptr);
        EXPECT_EQ(download->GetStreamExpectedSize(), archive.size());

        // The main thread's integration step.
        AssetBundleLoadFromStreamAsyncOperation* operation = loader->GetOperation();
        operation->IntegrateMainThread();
        ASSERT_EQ(operation->GetResult(), 0) << operation->GetErrorMessage().c_str();
        const int32_t bundleID = operation->GetBundleInstanceID();
        ASSERT_NE(bundleID, 0);
        // 31 is the value given to MakeBundleFile above, so reading it back shows that the content
        // came through download, conversion and loading.
        EXPECT_EQ(ValueOf(std::string("archive:/") + kBundleFile + "/" + kBundleFile, 2), 31);

        const std::string folder =
            m_Folder + "/DerozCache/Shared/" + std::string(CachingManager::GetCacheFolderName(url, 0, 0));
        EXPECT_TRUE(std::filesystem::exists(folder + "/__data"));
        EXPECT_FALSE(std::filesystem::exists(folder + "/__lock"));
        // Unloaded before the next piece size, because the next round loads the same bundle file
        // name again.
        UnloadAssetBundle(*static_cast<AssetBundle*>(Object::IDToPointer(bundleID)), true);
        download->Release();
    }
}
} // namespace
