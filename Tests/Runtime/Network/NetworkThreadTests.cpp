#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/PingTime.h"
#include "Support/Eventually.h"

using namespace NetKit;

namespace
{
int OpenUDP()
{
    return socket(AF_INET, SOCK_DGRAM, 0);
}
} // namespace

// The main thread reads a running job's fields and drops its reference while
// the worker measures and frees it.
TEST(NetworkThreadTests, APingJobIsReadAndReleasedWhileTheWorkerRunsIt)
{
    const int silentHost = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(silentHost, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    socklen_t length = sizeof(local);
    getsockname(silentHost, reinterpret_cast<sockaddr*>(&local), &length);
    const PingTime::Transport transport{&OpenUDP, ntohs(local.sin_port)};
    PingTime::SetTransport(&transport);

    PingTime* const watched = PingTime::Create("127.0.0.1");
    PingTime* const dropped = PingTime::Create("127.0.0.1");
    Thread first;
    Thread second;
    watched->Retain();
    dropped->Retain();
    ASSERT_TRUE(first.Run(&PingTime::Run, watched));
    ASSERT_TRUE(second.Run(&PingTime::Run, dropped));
    dropped->Release();
    EXPECT_TRUE(Eventually([&] { return watched->IsDone() && !watched->GetAddress().empty(); }));
    EXPECT_EQ(watched->GetTime(), -1);
    first.WaitForExit(false);
    second.WaitForExit(false);
    watched->Release();

    PingTime::SetTransport(nullptr);
    close(silentHost);
}

// The peers' own threads read the sockets while the main thread sends,
// receives and closes.
TEST(NetworkThreadTests, PeersExchangeMessagesWhileTheirThreadsRun)
{
    Peer server;
    Peer client;
    ASSERT_TRUE(server.Startup(2, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Startup(0, 0, "127.0.0.1"));
    ASSERT_TRUE(client.Connect("127.0.0.1", server.GetInternalID().port, nullptr, 0));
    ASSERT_TRUE(Eventually([&] { return client.IsConnected(server.GetInternalID()); }));

    int received = 0;
    for (int i = 0; i < 300; ++i)
    {
        BitStream message;
        message.Write<uint8_t>(ID_USER_PACKET_ENUM);
        message.Write<int32_t>(i);
        ASSERT_TRUE(client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
        while (Packet* const packet = server.ReceiveIgnoreRPC())
        {
            received += packet->data[0] == ID_USER_PACKET_ENUM ? 1 : 0;
            server.DeallocatePacket(packet);
        }
    }
    EXPECT_TRUE(Eventually(
        [&]
        {
            while (Packet* const packet = server.ReceiveIgnoreRPC())
            {
                received += packet->data[0] == ID_USER_PACKET_ENUM ? 1 : 0;
                server.DeallocatePacket(packet);
            }
            return received == 300;
        }));
    client.Shutdown(0);
    server.Shutdown(0);
}
