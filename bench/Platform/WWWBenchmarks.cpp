/*
 * Times a 64 MB download into memory through the engine's WWW class and through a plain libcurl
 * easy handle. Both fetch from one in-process test server, started on first use, which answers any
 * request with the same body. Each run checks the received size and reports an error if it falls
 * short, so a broken transfer does not pass as a fast one.
 */
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <string>
#include <vector>

#include "Runtime/Files/Web/WWW.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
constexpr size_t kWWWDownloadBytes = 64u * 1024u * 1024u;

WebTestServer& WWWDownloadServer()
{
    // Static, so the handler can use it without a capture. It is declared before the server and
    // therefore destroyed after it.
    static const std::string body(kWWWDownloadBytes, 'w');
    static WebTestServer server([](const WebTestServer::Request&, const int socket)
                                { WebTestServer::Respond(socket, "200 OK", "", body); });
    return server;
}

// The engine's web download, as scripts and bundles use it: the platform
// download with its transport, the body kept in memory.
void BM_WWWDownload64MB(benchmark::State& state)
{
    InstalliPhoneWWW();
    const std::string url = WWWDownloadServer().Url("/www");
    for (auto _ : state)
    {
        WWW* const download = WWW::Create(url.c_str(), nullptr, 0, WWWHeaderMap(), false, 0, 0, 0);
        download->BlockUntilDone();
        // Checks both size and error, since a transfer can break off after delivering part of the
        // body.
        if (download->GetSize() != kWWWDownloadBytes || download->GetError() != nullptr)
            state.SkipWithError("incomplete download");
        download->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWWWDownloadBytes));
    // Clears the global factory, so later code in the process does not go on using this platform
    // download.
    WWW::SetPlatformFactory(nullptr);
}
BENCHMARK(BM_WWWDownload64MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// libcurl write callback. It must return the full size * count: any other number tells libcurl
// that the write failed and ends the transfer.
size_t AppendToVector(char* data, const size_t size, const size_t count, void* vector)
{
    std::vector<char>& bytes = *static_cast<std::vector<char>*>(vector);
    bytes.insert(bytes.end(), data, data + size * count);
    return size * count;
}

// Peer: a bare libcurl easy handle on the same server, into memory reserved
// for the whole body up front.
void BM_CurlEasyDownload64MB(benchmark::State& state)
{
    const std::string url = WWWDownloadServer().Url("/easy");
    for (auto _ : state)
    {
        std::vector<char> bytes;
        // With the full size reserved, the inserts never reallocate, and the peer pays for one
        // copy of the data without any regrowth.
        bytes.reserve(kWWWDownloadBytes);
        CURL* const easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendToVector);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bytes);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
        const CURLcode result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (result != CURLE_OK || bytes.size() != kWWWDownloadBytes)
            state.SkipWithError("incomplete download");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWWWDownloadBytes));
}
BENCHMARK(BM_CurlEasyDownload64MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
