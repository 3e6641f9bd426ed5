/*
 * Times a 64 MB loopback download through WWWConnection against the curl command-line tool, and
 * holds the main function that prints the ratios. The connection reports its data through
 * process-wide callbacks, which here only add up the byte count. The main function also prints
 * ratios for the WWW and cloud event benchmarks, which register themselves in the same program.
 * The connection queues are shut down after all of these have run.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "Runtime/Platform/WWWConnection.h"
#include "Tests/Runtime/Platform/WebTestServer.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr size_t kDownloadBytes = 64u * 1024u * 1024u;

// One 64 MB body for every request.
WebTestServer& DownloadServer()
{
    static const std::string body(kDownloadBytes, 'd');
    static WebTestServer server([](const WebTestServer::Request&, const int socket)
                                { WebTestServer::Respond(socket, "200 OK", "", body); });
    return server;
}

// Global because the callback is a plain function pointer without captures. The add is atomic, so
// no chunk is lost if data arrives on another thread.
std::atomic<size_t> gDownloadedBytes{0};

// The engine's side of the transfer: the connection run to its end, the
// bytes counted as they arrive (the curl tool writes them to /dev/null).
void BM_WWWConnectionDownload64MB(benchmark::State& state)
{
    WWWConnectionCallbacks callbacks{};
    callbacks.receivedData = [](void*, const uint8_t*, const size_t length, uint32_t)
    { gDownloadedBytes.fetch_add(length, std::memory_order_relaxed); };
    SetWWWConnectionCallbacks(callbacks);
    const std::string url = DownloadServer().Url("/download");
    for (auto _ : state)
    {
        // Reset for each transfer; otherwise a second iteration would count up to 128 MB and fail
        // the size check below.
        gDownloadedBytes = 0;
        WWWConnection* const connection = WWWConnectionCreate(nullptr, "GET", nullptr, 0, url.c_str());
        WWWConnectionStart(connection, nullptr, 0, false);
        // Blocks until the transfer has ended. The connection may be destroyed and the byte count
        // read only after this.
        WWWConnectionWait(connection);
        WWWConnectionDestroy(connection);
        if (gDownloadedBytes.load() != kDownloadBytes)
            state.SkipWithError("incomplete download");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
    // Puts back empty callbacks, so that later transfers do not count into this benchmark's total.
    SetWWWConnectionCallbacks(WWWConnectionCallbacks{});
}
BENCHMARK(BM_WWWConnectionDownload64MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Peer: the curl tool, same URL, to /dev/null.
void BM_CurlToolDownload64MB(benchmark::State& state)
{
    const std::string command = "curl -s -o /dev/null " + DownloadServer().Url("/download");
    for (auto _ : state)
    {
        // The timed part includes starting a shell and the curl process, not just the transfer. A
        // non-zero status from either one marks the run as failed.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_CurlToolDownload64MB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("64 MB loopback download (connection vs the curl tool to /dev/null)",
                        "BM_WWWConnectionDownload64MB", "BM_CurlToolDownload64MB");
    // These benchmarks are defined beside the WWW and cloud event code and found here by name
    // alone, so a renamed function must be renamed here as well.
    reporter.PrintRatio("64 MB loopback download into memory (WWW vs a bare libcurl easy handle)", "BM_WWWDownload64MB",
                        "BM_CurlEasyDownload64MB");
    reporter.PrintRatio("100,000 analytics events queued and archived (event queue vs a plain write() loop)",
                        "BM_CloudEventQueueFlush100k", "BM_PlainWriteLoop100k");
    ShutdownWWWConnectionQueues();
    benchmark::Shutdown();
    return 0;
}
