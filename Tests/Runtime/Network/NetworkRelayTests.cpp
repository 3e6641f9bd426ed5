// NAT punch-through, the relay proxy and the connection tester, against
// scripted facilitator, proxy and tester peers on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

using namespace NetKit;

namespace
{
struct RelayMessage
{
    std::string name;
    int32_t value;
    bool operator==(const RelayMessage&) const = default;
};

std::vector<RelayMessage> s_RelayMessages;
int64_t s_WallNow = 1000;

void RecordRelayMessage(const MessageDefinition& message, bool, const int32_t value)
{
    s_RelayMessages.push_back(RelayMessage{message.name, value});
}

int64_t TestWallClock()
{
    return s_WallNow;
}

SystemAddress Loopback(const uint16_t port)
{
    return SystemAddress(htonl(INADDR_LOOPBACK), port);
}

// A bare kit peer playing a facilitator, a proxy or a tester by hand.
struct ScriptedServer
{
    Peer peer;
    ScriptedServer() { peer.Startup(8, 0, "127.0.0.1"); }
    SystemAddress Address() const { return Loopback(peer.GetInternalID().port); }
    bool Send(const BitStream& message, const SystemAddress& target)
    {
        return peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
    }
};

class NetworkRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_RelayMessages.clear();
        s_WallNow = 1000;
        SetNetworkMessageSink(&RecordRelayMessage);
        manager.SetWallClock(&TestWallClock);
    }
    void TearDown() override { SetNetworkMessageSink(nullptr); }

    void Dispatch(const SystemAddress& sender, std::vector<uint8_t> bytes, const NetGUID guid = NetGUID(42))
    {
        Packet packet{sender, guid, uint32_t(bytes.size()), uint32_t(bytes.size() * 8), bytes.data()};
        manager.DispatchPacket(packet);
    }
    void Dispatch(const SystemAddress& sender, const BitStream& stream)
    {
        Dispatch(sender, std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed()));
    }

    // The next packet the scripted peer takes, running the manager's frames.
    std::vector<uint8_t> NextPacket(ScriptedServer& scripted, const uint8_t skipped = 0xFF)
    {
        std::vector<uint8_t> bytes;
        Eventually(
            [&]
            {
                manager.UpdateFrame();
                Packet* const packet = scripted.peer.Receive();
                if (packet == nullptr)
                    return false;
                if (packet->data[0] != skipped)
                    bytes.assign(packet->data, packet->data + packet->length);
                scripted.peer.DeallocatePacket(packet);
                return !bytes.empty();
            });
        return bytes;
    }

    SystemAddress TesterPeer() const
    {
        return Loopback(manager.GetConnectionTester()->GetPeer()->GetInternalID().port);
    }

    void StartServer()
    {
        ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
        s_RelayMessages.clear();
    }

    NetworkManager manager;
};
} // namespace

TEST_F(NetworkRelayTest, PunchThroughOutcomesAreLoggedAndNotifiedByWhoInitiated)
{
    const SystemAddress facilitator = Loopback(50005);
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
        bool notified;
    };
    const Case cases[] = {
        {{69, 0, 0, 0, 0, 0, 0, 0, 9}, "NAT target 9 not connected to NAT facilitator 127.0.0.1:50005\n", true},
        {{71, 0, 0, 0, 0, 0, 0, 0, 9}, "Connection to target 9 lost\n", true},
        // No bit after the identifier: a failed incoming attempt.
        {{73}, "Receiving NAT punchthrough attempt from target 42 failed\n", false},
        {{73, 0x00}, "Receiving NAT punchthrough attempt from target 42 failed\n", false},
        {{73, 0x80}, "Initiating NAT punchthrough attempt to target 42 failed\n", true},
    };
    for (const Case& c : cases)
    {
        s_RelayMessages.clear();
        LogCapture log;
        Dispatch(facilitator, c.bytes);
        EXPECT_NE(log.Text().find(c.error), std::string::npos) << log.Text();
        if (c.notified)
            EXPECT_EQ(s_RelayMessages, (std::vector<RelayMessage>{{"OnFailedToConnect", c.bytes[0]}}));
        else
            EXPECT_TRUE(s_RelayMessages.empty());
    }
}

TEST_F(NetworkRelayTest, TheFacilitatorGetsThePunchThroughRequestAndASucceededPunchConnects)
{
    ScriptedServer facilitator;
    ScriptedServer target;
    manager.SetDebugLevel(1);
    manager.SetFacilitatorAddress(facilitator.Address());
    manager.SetNatTarget(NetGUID(0x0102030405060708ull));
    manager.AttachNatPunchthrough();
    ASSERT_TRUE(manager.GetPeer()->Startup(4, 0, "127.0.0.1"));
    ASSERT_TRUE(manager.GetPeer()->Connect("127.0.0.1", facilitator.Address().port, nullptr, 0));

    LogCapture log;
    const std::vector<uint8_t> request = NextPacket(facilitator, ID_NEW_INCOMING_CONNECTION);
    EXPECT_EQ(request, (std::vector<uint8_t>{ID_NAT_PUNCHTHROUGH_REQUEST, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(log.Text().find("Doing NAT punch through to 72623859790382856 using 127.0.0.1:"), std::string::npos);

    // The punched path leads to the target, which the manager now connects to.
    Dispatch(target.Address(), {ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1});
    EXPECT_TRUE(manager.GetPeer()->IsConnected(target.Address(), true));
    EXPECT_NE(log.Text().find("Successfully performed NAT punchthrough to"), std::string::npos);
    // An accepted punch from the other side opens nothing.
    ScriptedServer other;
    Dispatch(other.Address(), {ID_NAT_PUNCHTHROUGH_SUCCEEDED, 0});
    EXPECT_FALSE(manager.GetPeer()->IsConnected(other.Address(), true));
}

TEST_F(NetworkRelayTest, ARedirectedFacilitatorIsDialledOnlyWhenTheOldOneWasConnected)
{
    StartServer();
    ScriptedServer oldFacilitator;
    ScriptedServer newFacilitator;
    manager.SetFacilitatorAddress(oldFacilitator.Address());

    manager.ChangeFacilitator(newFacilitator.Address());
    EXPECT_EQ(manager.GetFacilitatorAddress(), newFacilitator.Address());
    EXPECT_FALSE(manager.GetPeer()->IsConnected(newFacilitator.Address(), true));

    ScriptedServer third;
    ASSERT_TRUE(manager.GetPeer()->Connect("127.0.0.1", newFacilitator.Address().port, nullptr, 0));
    ASSERT_TRUE(Eventually(
        [&]
        {
            manager.UpdateFrame();
            return manager.GetPeer()->IsConnected(newFacilitator.Address());
        }));
    manager.ChangeFacilitator(third.Address());
    EXPECT_TRUE(manager.GetPeer()->IsConnected(third.Address(), true));

    // The previous facilitator's goodbye is ignored; the current one's is
    // answered by reconnecting.
    LogCapture log;
    Dispatch(newFacilitator.Address(), {ID_CONNECTION_LOST});
    EXPECT_TRUE(log.Text().empty()) << log.Text();
    manager.GetPeer()->CloseConnection(third.Address(), false);
    Dispatch(third.Address(), {ID_CONNECTION_LOST});
    EXPECT_NE(log.Text().find("Connection lost to NAT facilitator, reconnecting.\n"), std::string::npos);
    EXPECT_TRUE(manager.GetPeer()->IsConnected(third.Address(), true));
    EXPECT_TRUE(s_RelayMessages.empty());
}

TEST_F(NetworkRelayTest, APongConnectsToItsSenderAndSixSilentSecondsFail)
{
    ScriptedServer server;
    manager.WaitForPong();
    s_WallNow += 5;
    manager.UpdateFrame();
    EXPECT_TRUE(manager.IsWaitingForPong());
    Dispatch(server.Address(), {ID_PONG});
    EXPECT_FALSE(manager.IsWaitingForPong());
    EXPECT_TRUE(manager.GetPeer()->IsConnected(server.Address(), true));

    manager.WaitForPong();
    s_WallNow += 6;
    LogCapture log;
    manager.UpdateFrame();
    EXPECT_FALSE(manager.IsWaitingForPong());
    EXPECT_NE(log.Text().find("Unable to connect internally to NAT target(s), no response."), std::string::npos);
    EXPECT_EQ(s_RelayMessages, (std::vector<RelayMessage>{{"OnFailedToConnect", -5}}));
}

TEST_F(NetworkRelayTest, AServerBehindTheProxyGetsARelayPortAndServesRelayedClients)
{
    manager.SetDebugLevel(2);
    StartServer();
    ScriptedServer proxy;
    manager.SetUseProxy(true);
    manager.SetProxyAddress(proxy.Address());
    ASSERT_TRUE(manager.GetPeer()->Connect("127.0.0.1", proxy.Address().port, nullptr, 0));
    EXPECT_EQ(NextPacket(proxy, ID_NEW_INCOMING_CONNECTION), (std::vector<uint8_t>{136, 0, 0, 0, 1}));
    const SystemAddress server = Loopback(uint16_t(manager.GetLocalPort()));

    // Port 0: no relay, the server is told -1 and keeps its relay port.
    BitStream answer;
    answer.Write<uint8_t>(136);
    answer.Write<int32_t>(3);
    answer.Write<uint16_t>(0);
    Dispatch(proxy.Address(), answer);
    EXPECT_EQ(s_RelayMessages.back(), (RelayMessage{"OnServerInitialized", -1}));
    EXPECT_EQ(manager.GetRelayPort(), 0);
    answer.Reset();
    answer.Write<uint8_t>(136);
    answer.Write<int32_t>(3);
    answer.Write<uint16_t>(4321);
    Dispatch(proxy.Address(), answer);
    EXPECT_EQ(s_RelayMessages.back(), (RelayMessage{"OnServerInitialized", -2}));
    EXPECT_EQ(manager.GetRelayPort(), 4321);

    // A relayed init request registers the client behind the proxy; the
    // reply goes to the proxy with the relay header.
    const SystemAddress client = Loopback(7777);
    BitStream relayed;
    relayed.Write<uint8_t>(ID_PROXY_FROM_CLIENT);
    client.Write(relayed);
    relayed.Write<uint8_t>(ID_INIT_REQUEST);
    relayed.Write<int32_t>(1);
    relayed.Write<int32_t>(1);
    ASSERT_TRUE(proxy.Send(relayed, server));
    const std::vector<uint8_t> reply = NextPacket(proxy);
    ASSERT_GE(reply.size(), 8u);
    EXPECT_EQ(reply[0], ID_PROXY_TO_CLIENT);
    EXPECT_EQ(reply[7], ID_INIT_REPLY);
    const NetworkPlayerEntry* const entry = manager.FindPlayer(client);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->proxied);
    EXPECT_EQ(s_RelayMessages.back(), (RelayMessage{"OnPlayerConnected", 1}));

    // A 135 from a peer that is not the proxy speaks for nobody.
    ScriptedServer forger;
    BitStream forged;
    forged.Write<uint8_t>(ID_PROXY_FROM_CLIENT);
    client.Write(forged);
    forged.Write<uint8_t>(ID_DISCONNECTION_NOTIFICATION);
    LogCapture log;
    Dispatch(forger.Address(), forged);
    EXPECT_NE(log.Text().find("which is not the configured proxy, was ignored."), std::string::npos);
    EXPECT_EQ(manager.GetPlayerCount(), 1);

    // With a timestamp header the client's identifier is the byte at 16.
    BitStream goodbye;
    goodbye.Write<uint8_t>(ID_PROXY_FROM_CLIENT);
    client.Write(goodbye);
    goodbye.Write<uint8_t>(ID_TIMESTAMP);
    goodbye.Write<uint64_t>(123456);
    goodbye.Write<uint8_t>(ID_DISCONNECTION_NOTIFICATION);
    Dispatch(proxy.Address(), goodbye);
    EXPECT_EQ(manager.GetPlayerCount(), 0);
    EXPECT_EQ(s_RelayMessages.back(), (RelayMessage{"OnPlayerDisconnected", 1}));

    Dispatch(proxy.Address(), {ID_PROXY_FROM_CLIENT, 0, 0, 0, 0, 0, 1, 99});
    EXPECT_NE(log.Text().find("Unhandled relayed message 99 from"), std::string::npos);
}

TEST_F(NetworkRelayTest, TheNATTestMapsTheTypeCodesToStatuses)
{
    // Without a configured tester nothing is dialled.
    {
        LogCapture log;
        manager.StartConnectionTest(true);
        EXPECT_EQ(manager.GetConnectionTester(), nullptr);
        EXPECT_EQ(manager.GetConnectionTesterStatus(), -2);
        EXPECT_NE(log.Text().find("no connection tester address is set."), std::string::npos);
    }

    struct Case
    {
        uint8_t natType;
        int32_t status;
    };
    for (const Case c : {Case{0, 2}, Case{1, 7}, Case{2, 8}, Case{3, 5}, Case{4, 6}, Case{5, -2}})
    {
        ScriptedServer tester;
        manager.SetConnectionTesterAddress(tester.Address());
        manager.StartConnectionTest(true);
        EXPECT_EQ(manager.GetConnectionTesterStatus(), -1);
        const std::vector<uint8_t> request = NextPacket(tester, ID_NEW_INCOMING_CONNECTION);
        ASSERT_EQ(request.size(), 3u);
        EXPECT_EQ(request[0], ID_NAT_TYPE_DETECTION_REQUEST);
        EXPECT_NE(request[1] << 8 | request[2], 0);

        LogCapture log;
        BitStream answer;
        answer.Write<uint8_t>(ID_NAT_TYPE_DETECTION_RESULT);
        answer.Write<uint8_t>(c.natType);
        ASSERT_TRUE(tester.Send(answer, TesterPeer()));
        ASSERT_TRUE(Eventually(
            [&]
            {
                manager.UpdateFrame();
                return manager.GetConnectionTester()->GetTestState() == ConnectionTester::kNoTest;
            }));
        EXPECT_EQ(manager.GetConnectionTesterStatus(), c.status) << int(c.natType);
        EXPECT_EQ(log.Text().find("Connection Tester returned invalid NAT type.") != std::string::npos, c.status == -2);
    }
}

TEST_F(NetworkRelayTest, ThePortTestEndsUnreachableReachableOrTimedOut)
{
    StartServer();
    // Unreachable: the tester answers 254.
    {
        ScriptedServer tester;
        manager.SetConnectionTesterAddress(tester.Address());
        manager.StartConnectionTest(false);
        const std::vector<uint8_t> request = NextPacket(tester, ID_NEW_INCOMING_CONNECTION);
        BitStream expected;
        expected.Write<uint8_t>(253);
        expected.Write<int32_t>(manager.GetLocalPort());
        EXPECT_EQ(request, std::vector<uint8_t>(expected.GetData(), expected.GetData() + 5));
        BitStream answer;
        answer.Write<uint8_t>(254);
        tester.Send(answer, TesterPeer());
        EXPECT_TRUE(Eventually(
            [&]
            {
                manager.UpdateFrame();
                return manager.GetConnectionTesterStatus() == 3;
            }));
    }
    // Reachable: the tester connects to the manager's port.
    {
        ScriptedServer tester;
        manager.SetConnectionTesterAddress(tester.Address());
        manager.StartConnectionTest(false);
        NextPacket(tester, ID_NEW_INCOMING_CONNECTION);
        ASSERT_TRUE(tester.peer.Connect("127.0.0.1", uint16_t(manager.GetLocalPort()), nullptr, 0));
        EXPECT_TRUE(Eventually(
            [&]
            {
                manager.UpdateFrame();
                return manager.GetConnectionTesterStatus() == 2;
            }));
        EXPECT_FALSE(manager.GetConnectionTester()->GetPeer()->IsActive());
    }
    // No answer for 61 s: -2, and it stays.
    {
        ScriptedServer tester;
        manager.SetConnectionTesterAddress(tester.Address());
        manager.StartConnectionTest(false);
        NextPacket(tester, ID_NEW_INCOMING_CONNECTION);
        s_WallNow += 60;
        manager.UpdateFrame();
        EXPECT_EQ(manager.GetConnectionTesterStatus(), -1);
        s_WallNow += 1;
        LogCapture log;
        manager.UpdateFrame();
        EXPECT_EQ(manager.GetConnectionTesterStatus(), -2);
        EXPECT_NE(log.Text().find("Timeout during connection test"), std::string::npos);
        BitStream answer;
        answer.Write<uint8_t>(254);
        tester.Send(answer, TesterPeer());
        for (int i = 0; i < 50; ++i)
            manager.UpdateFrame();
        EXPECT_EQ(manager.GetConnectionTesterStatus(), -2);
    }
}
