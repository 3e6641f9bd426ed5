#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Tests/Runtime/Platform/WWWConnectionTestSupport.h"
#include "Tests/Runtime/Platform/WebTestServer.h"

namespace
{
std::atomic<bool> gWebCancelReturned{false};
std::atomic<int> gWebReportsAfterCancel{0};
std::atomic<int> gWebDataReports{0};

void CountDataReport(void*, const uint8_t*, size_t, uint32_t)
{
    gWebDataReports.fetch_add(1);
    if (gWebCancelReturned.load())
        gWebReportsAfterCancel.fetch_add(1);
    // Slow reports widen the window in which a cancel arrives.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

void StreamUntilTheClientLeaves(const WebTestServer::Request&, const int socket)
{
    WebTestServer::Send(socket, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 20000; ++i)
    {
        if (send(socket, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0)
            return;
    }
}

TEST(WWWConnectionThreadTests, NoReportArrivesAfterCancelOrDestroyReturns)
{
    WWWConnectionCallbacks callbacks{};
    callbacks.receivedData = &CountDataReport;
    SetWWWConnectionCallbacks(callbacks);
    WebTestServer server(&StreamUntilTheClientLeaves);
    for (const bool destroyOnly : {false, true})
    {
        gWebCancelReturned = false;
        gWebReportsAfterCancel = 0;
        gWebDataReports = 0;
        WWWConnection* const connection =
            WWWConnectionCreate(nullptr, "GET", nullptr, 0, server.Url("/stream").c_str());
        WWWConnectionStart(connection, nullptr, 0, false);
        while (gWebDataReports.load() < 3)
            std::this_thread::yield();
        if (destroyOnly)
        {
            WWWConnectionDestroy(connection);
            gWebCancelReturned = true;
        }
        else
        {
            WWWConnectionCancel(connection);
            gWebCancelReturned = true;
            EXPECT_TRUE(WWWConnectionIsRequestDone(connection));
            WWWConnectionWait(connection);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(gWebReportsAfterCancel.load(), 0) << (destroyOnly ? "destroy" : "cancel");
        if (!destroyOnly)
            WWWConnectionDestroy(connection);
    }
    // The threads end once their connections let go.
    ShutdownWWWConnectionQueues();
    SetWWWConnectionCallbacks(WWWConnectionCallbacks{});
}

TEST(WWWConnectionThreadTests, ManyConnectionsFinishTogether)
{
    InstallWebRecordCallbacks();
    WebTestServer server([](const WebTestServer::Request& request, const int socket)
                         { WebTestServer::Respond(socket, "200 OK", "", request.Path()); });
    constexpr int kConnections = 24;
    std::vector<WebRecord> records(kConnections);
    std::vector<WWWConnection*> connections;
    for (int i = 0; i < kConnections; ++i)
    {
        connections.push_back(WWWConnectionCreate(&records[static_cast<size_t>(i)], "GET", nullptr, 0,
                                                  server.Url("/" + std::to_string(i)).c_str()));
        WWWConnectionStart(connections.back(), nullptr, 0, false);
    }
    for (int i = 0; i < kConnections; ++i)
    {
        while (!WWWConnectionIsRequestDone(connections[static_cast<size_t>(i)]))
            std::this_thread::yield();
        WWWConnectionDestroy(connections[static_cast<size_t>(i)]);
        const std::lock_guard<std::mutex> lock(records[static_cast<size_t>(i)].mutex);
        EXPECT_EQ(records[static_cast<size_t>(i)].data, "/" + std::to_string(i));
    }
    ShutdownWWWConnectionQueues();
    SetWWWConnectionCallbacks(WWWConnectionCallbacks{});
}
} // namespace
