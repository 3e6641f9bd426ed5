// Downloads appended on the connections' threads while the main thread polls
// them, under ThreadSanitizer. The scripting collector stays out of this
// build: no handler gets a managed handle here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

// No handle is ever made here, so a call has nothing to release; the symbol only has to exist for
// the code that refers to it.
void ScriptingGCHandleFree(ScriptingGCHandle)
{
}

namespace
{
constexpr int kWaves = 40;
constexpr int kDownloadsPerWave = 25;
// 32 pieces of 128 bytes make a 4096-byte body, which leaves many moments at which a poll can find
// it half received.
constexpr size_t kPieces = 32;
constexpr size_t kPieceSize = 128;

std::string Body(const int index)
{
    std::string body;
    // The letter moves on with each piece, so a lost or swapped piece changes the text: index 1
    // gives 128 times 'b', then 'c', and starts again at 'a' after 'z'.
    for (size_t piece = 0; piece < kPieces; ++piece)
        body.append(kPieceSize, static_cast<char>('a' + (index + piece) % 26));
    return body;
}

// "/<index>" answers that download's body in pieces; odd ones announce their
// length.
void ServeInPieces(const WebTestServer::Request& request, const int socket)
{
    const int index = std::stoi(request.Path().substr(1));
    const std::string body = Body(index);
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // Without a length the client can't know the size in advance; in HTTP the end of the
    // connection then marks the end of the body.
    if (index % 2 == 1)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    WebTestServer::Send(socket, head + "\r\n");
    for (size_t offset = 0; offset < body.size(); offset += kPieceSize)
        WebTestServer::Send(socket, body.substr(offset, kPieceSize));
}

TEST(iPhoneWWWThreadTests, ChunkedDownloadsPolledWhileTheyGrow)
{
    InstalliPhoneWWW();
    for (int wave = 0; wave < kWaves; ++wave)
    {
        WebTestServer server(&ServeInPieces);
        std::vector<WWW*> downloads;
        for (int i = 0; i < kDownloadsPerWave; ++i)
        {
            // Indices run on across waves: wave 2, download 3 asks for "/53". As 25 is odd,
            // successive waves start with opposite parity.
            const int index = wave * kDownloadsPerWave + i;
            downloads.push_back(WWW::Create(server.Url("/" + std::to_string(index)).c_str(), nullptr, 0, WWWHeaderMap(),
                                            false, 0, 0, 0));
        }
        size_t done = 0;
        while (done < downloads.size())
        {
            // The count starts again on each pass, so polling ends only after a pass in which all
            // 25 reported being done.
            done = 0;
            for (WWW* download : downloads)
            {
                float progress = download->GetProgress();
                progress += download->GetUploadProgress();
                const double estimate = download->GetETA();
                // Size, pointer and first byte are read under one lock, so that they describe the
                // same state while the connection's thread appends. A size of 0 means that there
                // is no byte to read yet.
                download->LockPartialData();
                const size_t size = download->GetPartialSize();
                const uint8_t* data = download->GetPartialData();
                const uint8_t first = size > 0 ? data[0] : 0;
                download->UnlockPartialData();
                // The result is dropped: the call is made only so that it runs alongside the
                // connection's thread.
                download->GetResponseHeaders();
                EXPECT_EQ(download->GetError(), nullptr);
                EXPECT_GE(progress, 0.0f);
                EXPECT_GE(estimate, 0.0);
                (void)first;
                done += download->IsDone() ? 1 : 0;
            }
        }
        for (size_t i = 0; i < downloads.size(); ++i)
        {
            WWW* download = downloads[i];
            download->BlockUntilDone();
            const std::string expected = Body(wave * kDownloadsPerWave + static_cast<int>(i));
            ASSERT_EQ(download->GetSize(), expected.size());
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(download->GetData()), download->GetSize()), expected);
            EXPECT_EQ(download->GetProgress(), 1.0f);
            download->Release();
        }
    }
    WWW::SetPlatformFactory(nullptr);
}
} // namespace
