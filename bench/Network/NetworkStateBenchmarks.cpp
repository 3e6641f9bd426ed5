// 10,000 state updates of a view with 64 bytes of state, sent by a client
// peer over loopback and taken by the server's network manager in its frames:
// the manager reads each packet, finds the view and its owner, and hands the
// state to it. The peer is a plain UDP socket pair moving the same 10,000
// datagrams (the same bytes) with sendto and recvfrom. Both send in bursts of
// 100 and drain each burst before the next, so neither overruns the socket's
// buffer. The updates travel unreliable, as a view's unreliable state
// synchronization sends them and as the plain loop does; the reliable,
// ordered variant (numbered, acknowledged and kept for resending) is
// measured beside it. An update lost on the way ends its burst's wait after
// a second and is counted.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kUpdates = 10000;
constexpr int kBurst = 100;
constexpr size_t kStateBytes = 64;

void IgnoreMessage(const MessageDefinition&, bool, int32_t)
{
}

class CountingView final : public INetworkView
{
public:
    CountingView(const NetworkViewID id, const NetKit::SystemAddress owner) : m_ID(id), m_Owner(owner) {}
    NetworkViewID GetViewID() const override { return m_ID; }
    void SetViewID(const NetworkViewID& id) override { m_ID = id; }
    int32_t GetGroup() const override { return 0; }
    NetKit::SystemAddress GetOwnerAddress() const override { return m_Owner; }
    void SendState(const NetKit::SystemAddress&, bool) override {}
    void SendStateToOthers() override {}
    void ReceiveState(NetKit::BitStream& stream, const NetworkMessageInfo&, uint8_t) override
    {
        stream.ReadBytes(state, kStateBytes);
        ++received;
    }
    void SetScope(int32_t, bool) override {}
    void SetInitialStateSent(int32_t, bool) override {}
    void ClearOnDisconnect() override {}

    uint8_t state[kStateBytes];
    int received = 0;

private:
    NetworkViewID m_ID;
    NetKit::SystemAddress m_Owner;
};

NetKit::BitStream StateMessage(const NetworkViewID& id)
{
    NetKit::BitStream message;
    message.Write<uint8_t>(ID_STATE_UPDATE);
    id.WritePacked(message);
    uint8_t state[kStateBytes];
    for (size_t i = 0; i < kStateBytes; ++i)
        state[i] = uint8_t(i * 7);
    message.WriteBytes(state, kStateBytes);
    return message;
}

void ManagerStateUpdates(benchmark::State& state, const NetKit::PacketReliability reliability)
{
    SetNetworkMessageSink(&IgnoreMessage);
    NetworkManager server;
    server.InitializeServer(4, 0, "127.0.0.1");
    NetKit::Peer client;
    client.Startup(0, 0, "127.0.0.1");
    const NetKit::SystemAddress serverAddress(htonl(INADDR_LOOPBACK), uint16_t(server.GetLocalPort()));
    client.Connect("127.0.0.1", serverAddress.port, nullptr, 0);
    // The handshake: accepted, then the init request and the server's reply.
    bool registered = false;
    while (!registered)
    {
        server.UpdateFrame();
        if (NetKit::Packet* const packet = client.Receive())
        {
            if (packet->data[0] == NetKit::ID_CONNECTION_REQUEST_ACCEPTED)
            {
                NetKit::BitStream request;
                request.Write<uint8_t>(ID_INIT_REQUEST);
                request.Write<int32_t>(1);
                client.Send(&request, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, serverAddress, false);
            }
            registered = packet->data[0] == ID_INIT_REPLY;
            client.DeallocatePacket(packet);
        }
    }

    const NetworkViewID id{0, 60, 0};
    CountingView view(id, client.GetInternalID());
    server.LinkSynchronizedView(view.m_StateNode);
    const NetKit::BitStream message = StateMessage(id);
    int64_t lost = 0;
    for (auto _ : state)
    {
        view.received = 0;
        int expected = 0;
        for (int sent = 0; sent < kUpdates; sent += kBurst)
        {
            for (int i = 0; i < kBurst; ++i)
                client.Send(&message, NetKit::HIGH_PRIORITY, reliability, 0, serverAddress, false);
            expected += kBurst;
            const uint64_t deadline = NetKit::Peer::GetTimeMS() + 1000;
            while (view.received < expected && NetKit::Peer::GetTimeMS() < deadline)
                server.UpdateFrame();
            lost += expected - view.received;
            expected = view.received;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUpdates);
    state.counters["lost"] = double(lost);
    view.m_StateNode.RemoveFromList();
    server.Disconnect(0, true);
    SetNetworkMessageSink(nullptr);
}
void BM_ManagerStateUpdates(benchmark::State& state)
{
    ManagerStateUpdates(state, NetKit::UNRELIABLE_SEQUENCED);
}
BENCHMARK(BM_ManagerStateUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManagerReliableStateUpdates(benchmark::State& state)
{
    ManagerStateUpdates(state, NetKit::RELIABLE_ORDERED);
}
BENCHMARK(BM_ManagerReliableStateUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainUDPStateUpdates(benchmark::State& state)
{
    const auto bound = []
    {
        const int handle = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
        const int bufferSize = 4 << 20;
        setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
        return handle;
    };
    const int sender = bound();
    const int receiver = bound();
    sockaddr_in target{};
    socklen_t length = sizeof(target);
    getsockname(receiver, reinterpret_cast<sockaddr*>(&target), &length);
    const NetKit::BitStream message = StateMessage(NetworkViewID{0, 60, 0});

    uint8_t buffer[2048];
    for (auto _ : state)
    {
        for (int sent = 0; sent < kUpdates; sent += kBurst)
        {
            for (int i = 0; i < kBurst; ++i)
                sendto(sender, message.GetData(), message.GetNumberOfBytesUsed(), 0,
                       reinterpret_cast<const sockaddr*>(&target), sizeof(target));
            for (int i = 0; i < kBurst; ++i)
                benchmark::DoNotOptimize(recvfrom(receiver, buffer, sizeof(buffer), 0, nullptr, nullptr));
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kUpdates);
    close(sender);
    close(receiver);
}
BENCHMARK(BM_PlainUDPStateUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("10,000 state updates of a 64-byte view over loopback (manager vs plain UDP)",
                        "BM_ManagerStateUpdates", "BM_PlainUDPStateUpdates");
    reporter.PrintRatio("the same, reliable and ordered", "BM_ManagerReliableStateUpdates", "BM_PlainUDPStateUpdates");
    benchmark::Shutdown();
    return 0;
}
