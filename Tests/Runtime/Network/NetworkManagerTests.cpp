/*
 * Runs the network manager over real loopback sockets, mostly against bare kit peers that write
 * the manager's messages by hand. The fixture holds the server, and its helpers connect scripted
 * peers, send packets and run frames until a condition holds, because a manager moves on only when
 * its frame is updated. Results are observed through recorded script messages, captured log text,
 * calls received by the peers and views that count their state traffic. The recorders are globals
 * shared by the tests, so they are cleared around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <map>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

using namespace NetKit;

namespace
{
// Compared as a whole, so a message without a value has to be written with false and 0 to match.
struct SentMessage
{
    std::string name;
    bool hasValue;
    int32_t value;
    bool operator==(const SentMessage&) const = default;
};

std::vector<SentMessage> s_Messages;
// Called from inside the sink, which lets a test change the manager in the middle of its packet
// handling. Being a plain pointer, it takes only lambdas without captures.
void (*s_OnMessage)(const SentMessage&) = nullptr;

void RecordMessage(const MessageDefinition& message, const bool hasValue, const int32_t value)
{
    // The entry is stored first, and the callback gets a reference to it that stays valid only
    // until another message is appended.
    s_Messages.push_back(SentMessage{message.name, hasValue, value});
    if (s_OnMessage != nullptr)
        s_OnMessage(s_Messages.back());
}

// The manager with its player entries reachable, as the group settings of a
// session would change them.
class TestNetworkManager : public NetworkManager
{
public:
    using NetworkManager::FindPlayerEntry;
};

// A scripted peer of the test: a bare kit peer that speaks the manager's
// messages by hand.
struct ScriptedPeer
{
    Peer peer;
    SystemAddress server;
    std::vector<std::string> calls;

    ScriptedPeer() { peer.Startup(4, 0, "127.0.0.1"); }
    // The server knows a peer by this address, so tests use it to look up player entries and to
    // name the sender of a call.
    SystemAddress Address() const { return peer.GetInternalID(); }
};

// A remote call handler receives only its parameters, so the receiving peer's pointer is the way
// back to the scripted peer.
std::map<Peer*, ScriptedPeer*> s_ScriptedPeers;

void RecordCall(RPCParameters* const parameters)
{
    // The peer must already be in the map, since a missing one would yield a null pointer here.
    // Join adds it before it registers the calls.
    s_ScriptedPeers[parameters->recipient]->calls.push_back(parameters->functionName);
}

// Owns one server manager, started on demand, and the helpers that play the other side of the
// connection in the same thread.
class NetworkManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Messages.clear();
        s_OnMessage = nullptr;
        SetNetworkMessageSink(&RecordMessage);
    }
    void TearDown() override
    {
        SetNetworkMessageSink(nullptr);
        // The map points at locals of the test body, which no longer exist at this point.
        s_ScriptedPeers.clear();
    }

    void StartServer(const int32_t debugLevel = 0)
    {
        server.SetDebugLevel(debugLevel);
        ASSERT_EQ(server.InitializeServer(8, 0, "127.0.0.1"), 0);
        // The port is chosen by the system, so the address can be put together only after the
        // start. The IP goes in network byte order and the port in host order.
        serverAddress = SystemAddress(htonl(INADDR_LOOPBACK), uint16_t(server.GetLocalPort()));
    }

    // Frames of the managers until the condition holds.
    template <class Condition>
    bool Frames(Condition condition, std::vector<NetworkManager*> managers = {})
    {
        // Without a list only the fixture's server is updated; a test with a client manager has to
        // name each manager that should make progress.
        if (managers.empty())
            managers.push_back(&server);
        return Eventually(
            [&]
            {
                // Each frame runs before the condition is tested, so the condition sees the
                // effects of that frame.
                for (NetworkManager* const manager : managers)
                    manager->UpdateFrame();
                return condition();
            });
    }

    // The next packet of a scripted peer, running the server's frames meanwhile.
    std::vector<uint8_t> NextPacket(ScriptedPeer& scripted)
    {
        // Stays empty if no packet turns up in time, so callers have to expect an empty result.
        std::vector<uint8_t> bytes;
        Frames(
            [&]
            {
                Packet* const packet = scripted.peer.Receive();
                if (packet == nullptr)
                    return false;
                // Copied out first, because the packet's data goes away with DeallocatePacket.
                bytes.assign(packet->data, packet->data + packet->length);
                scripted.peer.DeallocatePacket(packet);
                return true;
            });
        return bytes;
    }

    void Send(ScriptedPeer& scripted, const BitStream& message)
    {
        // Reliable and ordered on a single channel: messages from one peer are handled in the
        // order sent. Tests use this to wait for the last one and then check the effects of the
        // earlier ones.
        ASSERT_TRUE(scripted.peer.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    }

    // Connects and registers a scripted client; answers its player ID.
    int32_t Join(ScriptedPeer& scripted)
    {
        // Entered before connecting, since buffered calls may arrive as soon as the peer has
        // joined and RecordCall needs the entry by then.
        s_ScriptedPeers[&scripted.peer] = &scripted;
        // The names have to be registered on this side for the peer to accept calls to them. They
        // are the names the tests forward.
        for (const char* name : {"Buffered", "Other", "Later"})
            scripted.peer.RegisterAsRemoteProcedureCall(name, &RecordCall);
        EXPECT_TRUE(scripted.peer.Connect("127.0.0.1", serverAddress.port, nullptr, 0));
        const std::vector<uint8_t> accepted = NextPacket(scripted);
        // at() throws on an empty vector, so a missing packet fails the test instead of reading
        // past the end.
        EXPECT_EQ(accepted.at(0), ID_CONNECTION_REQUEST_ACCEPTED);
        BitStream request;
        request.Write<uint8_t>(ID_INIT_REQUEST);
        request.Write<int32_t>(1);
        Send(scripted, request);
        const std::vector<uint8_t> reply = NextPacket(scripted);
        // Only the leading fields are read. The view identifier batches that follow are left in
        // the stream and have their own test.
        BitStream stream(reply.data(), reply.size());
        uint8_t identifier = 0;
        int32_t one = 0, serverID = 0, playerID = 0;
        stream.Read(identifier);
        stream.Read(one);
        stream.Read(serverID);
        stream.Read(playerID);
        EXPECT_EQ(identifier, ID_INIT_REPLY);
        return playerID;
    }

    // Lets the scripted peers take every call that has arrived.
    void Drain(const std::vector<ScriptedPeer*>& peers, const size_t expectedCalls)
    {
        // With expectedCalls at 0 the condition holds on the first pass, which suits tests that
        // expect nothing. The total includes calls from earlier drains, so lists are cleared first
        // where that matters.
        Frames(
            [&]
            {
                size_t total = 0;
                for (ScriptedPeer* const scripted : peers)
                {
                    // The returned packets are thrown away; what counts are the calls that
                    // RecordCall adds while the peer takes in its traffic.
                    while (Packet* const packet = scripted->peer.Receive())
                        scripted->peer.DeallocatePacket(packet);
                    total += scripted->calls.size();
                }
                return total >= expectedCalls;
            });
        // Whatever else is on the way arrives too.
        for (int i = 0; i < 20; ++i)
            for (ScriptedPeer* const scripted : peers)
                while (Packet* const packet = scripted->peer.Receive())
                    scripted->peer.DeallocatePacket(packet);
    }

    TestNetworkManager server;
    SystemAddress serverAddress;
};
} // namespace

TEST_F(NetworkManagerTest, TheInitReplyCarriesTheIdentityAndBatchesAndIsLoggedByLevel)
{
    // Which of the two log lines a debug level should produce: none at 0, the short one from 1 on,
    // the batch details at 2 only.
    struct Case
    {
        int32_t debugLevel;
        bool info;
        bool full;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}})
    {
        // A fresh manager and client for each level, so every round hands out player ID 1 again.
        TestNetworkManager manager;
        manager.SetDebugLevel(c.debugLevel);
        ASSERT_EQ(manager.InitializeServer(8, 0, "127.0.0.1"), 0);
        LogCapture log;
        ScriptedPeer client;
        ASSERT_TRUE(client.peer.Connect("127.0.0.1", uint16_t(manager.GetLocalPort()), nullptr, 0));
        std::vector<uint8_t> reply;
        ASSERT_TRUE(Eventually(
            [&]
            {
                manager.UpdateFrame();
                Packet* const packet = client.peer.Receive();
                if (packet == nullptr)
                    return false;
                // One loop plays both steps: the acceptance is answered with the init request, and
                // the next packet is kept as the reply.
                if (packet->data[0] == ID_CONNECTION_REQUEST_ACCEPTED)
                {
                    BitStream request;
                    request.Write<uint8_t>(ID_INIT_REQUEST);
                    request.Write<int32_t>(1);
                    client.peer.Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, packet->systemAddress, false);
                }
                else
                    reply.assign(packet->data, packet->data + packet->length);
                client.peer.DeallocatePacket(packet);
                return !reply.empty();
            }));

        BitStream stream(reply.data(), reply.size());
        uint8_t identifier = 0;
        int32_t one = 0, serverID = -1, playerID = 0;
        // The values start at numbers the reply shouldn't contain, so a field left unread can't
        // pass for a correct one.
        uint32_t batchSize = 0, batchCount = 0, first = 9, second = 9;
        // The && chain reads the fields in wire order and stops at the first one that is cut
        // short.
        ASSERT_TRUE(stream.Read(identifier) && stream.Read(one) && stream.Read(serverID) && stream.Read(playerID) &&
                    stream.Read(batchSize) && stream.Read(batchCount) && stream.Read(first) && stream.Read(second));
        EXPECT_EQ(identifier, ID_INIT_REPLY);
        EXPECT_EQ(serverID, 0);
        EXPECT_EQ(playerID, 1);
        EXPECT_EQ(batchSize, 50u);
        EXPECT_EQ(batchCount, 2u);
        EXPECT_EQ(first, 0u);
        EXPECT_EQ(second, 1u);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        // Batches 0 and 1 of size 50 cover the identifiers 0 to 99, and 60 falls into batch 1, so
        // it belongs to the new player.
        EXPECT_EQ(manager.GetViewIDAllocator().FindOwner(NetworkViewID{0, 60, 0}), 1);

        const std::string text = log.Text();
        // Comparing two booleans also fails the test when a line appears at a level that should
        // stay quiet.
        EXPECT_EQ(text.find("Sent initalization to player 1") != std::string::npos, c.info) << c.debugLevel;
        EXPECT_EQ(text.find("Allocated 2 batches of size 50 for player 1") != std::string::npos, c.full)
            << c.debugLevel;
        EXPECT_EQ(s_Messages.back(), (SentMessage{"OnPlayerConnected", true, 1}));
        // Emptied so that the next round can't find the previous round's message at the back.
        s_Messages.clear();
    }
}

TEST_F(NetworkManagerTest, AFreedSlotIsReusedButPlayerIDsAreNot)
{
    StartServer();
    ScriptedPeer clients[5];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Join(clients[i]), i + 1);

    // Taken while player 2 is still listed; after the disconnect there is no entry left to ask.
    const SystemAddress second = server.GetPlayerAddress(2);
    clients[1].peer.CloseConnection(serverAddress, true);
    ASSERT_TRUE(Frames([&] { return server.GetPlayerCount() == 3; }));
    EXPECT_EQ(s_Messages.back(), (SentMessage{"OnPlayerDisconnected", true, 2}));
    // -1 is the answer for an address without a player.
    EXPECT_EQ(server.FindPlayerID(second), -1);

    // The server has room for 8, so the reuse of the slot doesn't come from a lack of space.
    EXPECT_EQ(Join(clients[4]), 5);
    const NetworkPlayerList players = server.GetPlayerList();
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(players.back().playerID, 5);
    // Player 2 joined second and left slot 1 free. The newcomer takes that slot but gets ID 5, and
    // is listed last regardless of its slot.
    EXPECT_EQ(players.back().playerSlot, 1);
    EXPECT_EQ(players.back().guid, clients[4].peer.GetMyGUID().ToString());
}

TEST_F(NetworkManagerTest, UnknownAndShortTimestampedMessagesAreLoggedAndRepeatedInitRequestsRefused)
{
    StartServer();
    ScriptedPeer client;
    Join(client);
    LogCapture log;
    BitStream shortTimestamp;
    shortTimestamp.Write<uint8_t>(ID_TIMESTAMP);
    // Two bytes, where a timestamp takes eight, so no inner message can be reached and the packet
    // is reported as unhandled.
    shortTimestamp.Write<uint16_t>(5);
    Send(client, shortTimestamp);
    BitStream again;
    again.Write<uint8_t>(ID_INIT_REQUEST);
    again.Write<int32_t>(1);
    Send(client, again);
    const std::string from = client.Address().ToString().c_str();
    // Waits for the complaint about the second message. As one peer's messages keep their order,
    // the first has been logged by then.
    ASSERT_TRUE(Frames([&] { return log.Text().find("already registered") != std::string::npos; }));
    EXPECT_NE(log.Text().find("Unhandled message 27 from " + from), std::string::npos);
    EXPECT_EQ(server.GetPlayerCount(), 1);
}

TEST_F(NetworkManagerTest, WithReceivingDisabledPacketsWaitInTheKit)
{
    StartServer();
    ScriptedPeer client;
    // The handler of the first connection turns receiving off.
    s_OnMessage = [](const SentMessage& message)
    {
        // The lambda can't capture the fixture, so it goes through the global manager.
        if (message.name == "OnPlayerConnected")
            GetNetworkManager().SetReceivingEnabled(false);
    };
    // Set before Join, because the callback fires while the client is joining.
    SetNetworkManager(&server);
    Join(client);
    LogCapture log;
    BitStream unknown;
    unknown.Write<uint8_t>(200);
    Send(client, unknown);
    // The absence of a log line can't be waited for, so the packet gets 50 frames with a pause of
    // a millisecond each to arrive.
    for (int frame = 0; frame < 50; ++frame)
    {
        server.UpdateFrame();
        Thread::Sleep(0.001);
    }
    EXPECT_EQ(log.Text().find("Unhandled message 200"), std::string::npos);

    server.SetReceivingEnabled(true);
    // The packet is not sent again: the one that waited is delivered once receiving is back on.
    EXPECT_TRUE(Frames([&] { return log.Text().find("Unhandled message 200") != std::string::npos; }));
    // The fixture's teardown doesn't clear the global manager, so the test does it before the
    // server is destroyed.
    SetNetworkManager(nullptr);
}

TEST_F(NetworkManagerTest, AClientFailsOnAClosedPortAndIsInitializedOnlyByItsServer)
{
    TestNetworkManager client;
    // Started and shut down at once to find a port number on which nobody listens any more.
    Peer closed;
    ASSERT_TRUE(closed.Startup(0, 0, "127.0.0.1"));
    const uint16_t closedPort = closed.GetInternalID().port;
    closed.Shutdown(0);
    LogCapture log;
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", closedPort, EngineString()), 0);
    // The fixture's server was not started, so only the client needs frames.
    ASSERT_TRUE(Frames([&] { return !s_Messages.empty(); }, {&client}));
    EXPECT_EQ(s_Messages.back(), (SentMessage{"OnFailedToConnect", true, 15}));
    EXPECT_NE(log.Text().find("The connection request to 127.0.0.1:" + std::to_string(closedPort) + " failed."),
              std::string::npos);
    EXPECT_FALSE(client.IsClient());

    // A scripted server answers the init request; a stranger's reply is refused.
    ScriptedPeer scriptedServer;
    // The same manager is used again, which shows that a failed attempt leaves it able to connect.
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", scriptedServer.Address().port, EngineString()), 0);
    std::vector<uint8_t> request;
    SystemAddress clientAddress;
    // Sends the reply a real server would: server ID 0, the client's own ID, and two batches of 50
    // numbered 4 and 5, which cover the view identifiers 200 to 299.
    const auto sendReply = [&](const int32_t ownID)
    {
        BitStream reply;
        reply.Write<uint8_t>(ID_INIT_REPLY);
        reply.Write<int32_t>(1);
        reply.Write<int32_t>(0);
        reply.Write<int32_t>(ownID);
        reply.Write<uint32_t>(50);
        reply.Write<uint32_t>(2);
        reply.Write<uint32_t>(4);
        reply.Write<uint32_t>(5);
        scriptedServer.peer.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, clientAddress, false);
    };
    ASSERT_TRUE(Frames(
        [&]
        {
            Packet* const packet = scriptedServer.peer.Receive();
            if (packet == nullptr)
                return false;
            // Other packets, such as the notice of the connection itself, only supply the address.
            // The loop goes on until the request has come.
            if (packet->data[0] == ID_INIT_REQUEST)
                request.assign(packet->data, packet->data + packet->length);
            clientAddress = packet->systemAddress;
            scriptedServer.peer.DeallocatePacket(packet);
            if (request.empty())
                return false;
            sendReply(3);
            return true;
        },
        {&client}));
    // One byte for the identifier and four for the integer after it.
    EXPECT_EQ(request.size(), 5u);
    ASSERT_TRUE(Frames([&] { return client.IsClient(); }, {&client}));
    EXPECT_EQ(client.GetOwnPlayerID(), 3);
    EXPECT_EQ(s_Messages.back(), (SentMessage{"OnConnectedToServer", false, 0}));
    // 210 / 50 is 4, one of the batches granted to player 3, while 10 lies in batch 0, which was
    // not granted and counts as the server's.
    EXPECT_EQ(client.GetViewIDOwner(NetworkViewID{0, 210, 0}), 3);
    EXPECT_EQ(client.GetViewIDOwner(NetworkViewID{0, 10, 0}), 0);
    // A client lists a single player, the server, whose ID is 0. The unknown player 77 gets the
    // GUID text "0".
    EXPECT_EQ(client.GetPlayerCount(), 1);
    EXPECT_EQ(client.GetPlayerIPAddress(0), "127.0.0.1");
    EXPECT_EQ(client.GetPlayerGUID(77), "0");

    // A second reply would give the client another identity: refused.
    sendReply(9);
    ASSERT_TRUE(Frames([&] { return log.Text().find("Initialization reply from") != std::string::npos; }, {&client}));
    EXPECT_EQ(client.GetOwnPlayerID(), 3);

    // Leaving a session tells the scripts; an idle manager tells nothing.
    s_Messages.clear();
    client.Disconnect(0, true);
    // The whole list is compared, so a second message about the same disconnect would fail.
    EXPECT_EQ(s_Messages, (std::vector<SentMessage>{{"OnDisconnectedFromServer", true, 19}}));
    s_Messages.clear();
    client.Disconnect(0, true);
    EXPECT_TRUE(s_Messages.empty());
    EXPECT_EQ(client.GetOwnPlayerID(), -1);
}

TEST_F(NetworkManagerTest, CallsAreForwardedAndBufferedByMode)
{
    StartServer();
    ScriptedPeer sender, first, second;
    Join(sender);
    Join(first);
    Join(second);
    BitStream payload;
    payload.Write<int32_t>(7);

    // What a call mode should do on the server: send the call on to the other players, keep it for
    // later ones, or both.
    struct Case
    {
        int32_t mode;
        bool forwarded;
        bool buffered;
    };
    // The 4 in a mode stands for buffering, and a 1 or 2 next to it for forwarding: 4 only
    // buffers, 2 only forwards, and 5 = 4 + 1 does both.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false},
                          {4, false, true},  {5, true, true},  {6, true, true}};
    for (const Case& c : cases)
    {
        // Drain counts the lists' total length, so calls left from the previous case would end the
        // wait too early.
        first.calls.clear();
        second.calls.clear();
        sender.calls.clear();
        // The buffer keeps growing from case to case, so each case is judged by the difference.
        const size_t bufferedBefore = server.GetBufferedRPCCount();
        server.ForwardAndBufferRPC("Other", c.mode, NetworkViewID{0, 1, 0}, 0, 0, sender.Address(), payload);
        // The sender is drained along with the others, so that a call sent back to it would be
        // noticed.
        if (c.forwarded)
            Drain({&first, &second, &sender}, 2);
        else
            Drain({&first, &second, &sender}, 0);
        EXPECT_EQ(first.calls.size(), c.forwarded ? 1u : 0u) << c.mode;
        EXPECT_EQ(second.calls.size(), c.forwarded ? 1u : 0u) << c.mode;
        EXPECT_TRUE(sender.calls.empty()) << c.mode;
        EXPECT_EQ(server.GetBufferedRPCCount() - bufferedBefore, c.buffered ? 1u : 0u) << c.mode;
    }
    // The buffered entry carries the ID of the player who made the call, here the sender, who
    // joined first.
    EXPECT_EQ(server.GetBufferedRPCs().front().playerID, 1);
}

TEST_F(NetworkManagerTest, GroupsAndDisconnectedEntriesSkipForwardingAndLateJoinersGetTheBufferInOrder)
{
    StartServer();
    ScriptedPeer sender, muted, leaving, late;
    Join(sender);
    Join(muted);
    Join(leaving);
    // Clears bit 3 and leaves the other groups on, so the call in group 3 below is withheld from
    // this player.
    server.FindPlayerEntry(muted.Address())->sendGroups = ~(1u << 3);
    // Only the flag is set and the connection stays open, so a call forwarded by mistake would
    // still arrive and be seen.
    server.FindPlayerEntry(leaving.Address())->disconnected = true;

    BitStream payload;
    // Mode 5 forwards and buffers. Both connected players must be skipped, yet the call stays in
    // the buffer for the late joiner.
    server.ForwardAndBufferRPC("Buffered", 5, NetworkViewID{0, 1, 0}, 3, 0, sender.Address(), payload);
    server.ForwardAndBufferRPC("Later", 4, NetworkViewID{0, 2, 0}, 0, 0, sender.Address(), payload);
    Drain({&muted, &leaving}, 0);
    EXPECT_TRUE(muted.calls.empty());
    EXPECT_TRUE(leaving.calls.empty());

    Join(late);
    Drain({&late}, 2);
    // Compared as an ordered list: the buffer has to be replayed in the order the calls were made.
    EXPECT_EQ(late.calls, (std::vector<std::string>{"Buffered", "Later"}));
}

TEST_F(NetworkManagerTest, RemovingCallsLeavesNoneOfThePlayerAndAClientRemovesOnlyItsOwn)
{
    // Level 1, since the test reads the log lines about removed calls.
    StartServer(1);
    ScriptedPeer first, second;
    Join(first);
    Join(second);
    BitStream payload;
    // Leaves three buffered calls, by players 1, 2 and 1, so the removal has to skip one in the
    // middle.
    for (ScriptedPeer* scripted : {&first, &second, &first})
        server.ForwardAndBufferRPC("Buffered", 4, NetworkViewID{0, 1, 0}, 0, 0, scripted->Address(), payload);

    LogCapture log;
    // The calls belong to view 1 and still go, so the zero identifier doesn't limit the removal to
    // a view; the full mask takes in every group.
    server.RemoveRPCs(1, NetworkViewID{0, 0, 0}, 0xFFFFFFFFu);
    ASSERT_EQ(server.GetBufferedRPCCount(), 1u);
    EXPECT_EQ(server.GetBufferedRPCs().front().playerID, 2);
    EXPECT_NE(log.Text().find("2 RPC function were removed with RemoveRPC"), std::string::npos);
    EXPECT_NE(log.Text().find("RPC Buffered with AllocatedID: 1, player ID 1 and group 0, removed from RPC buffer."),
              std::string::npos);

    // Player 1 asks to remove player 2's calls: only its own (none left) go.
    log.Clear();
    BitStream request;
    // The request names its target player itself, and the server must not go by that: the sender
    // is player 1, the ID in the message is 2.
    request.Write<uint8_t>(ID_REMOVE_RPCS);
    request.Write<int32_t>(2);
    NetworkViewID{0, 0, 0}.WritePacked(request);
    request.Write<uint32_t>(0xFFFFFFFFu);
    Send(first, request);
    // The log was cleared above, so this can match only the removal asked for by the message.
    ASSERT_TRUE(Frames([&] { return log.Text().find("removed with RemoveRPC") != std::string::npos; }));
    EXPECT_NE(log.Text().find("0 RPC function were removed with RemoveRPC"), std::string::npos);
    EXPECT_EQ(server.GetBufferedRPCCount(), 1u);
}

namespace
{
// A view that records the state traffic the manager routes to it.
class RecordingView final : public INetworkView
{
public:
    // The owner address is what the server compares with the sender of an update, so a test
    // decides through it whose state is accepted.
    RecordingView(const NetworkViewID id, const SystemAddress owner, const int32_t group = 0)
        : m_ID(id), m_Owner(owner), m_Group(group)
    {
    }
    NetworkViewID GetViewID() const override { return m_ID; }
    void SetViewID(const NetworkViewID& id) override { m_ID = id; }
    int32_t GetGroup() const override { return m_Group; }
    SystemAddress GetOwnerAddress() const override { return m_Owner; }
    // Directed and broadcast sends share one counter, since the tests care about whether state was
    // sent, not to whom.
    void SendState(const SystemAddress&, bool) override { ++sent; }
    void SendStateToOthers() override { ++sent; }
    // Reads the single integer that StateUpdate puts after the header, so the stream has to arrive
    // positioned just behind the view identifier.
    void ReceiveState(BitStream& stream, const NetworkMessageInfo& info, uint8_t) override
    {
        int32_t value = 0;
        stream.Read(value);
        received.push_back(value);
        lastInfo = info;
    }
    void SetScope(int32_t, bool) override {}
    void SetInitialStateSent(int32_t, bool) override {}
    void ClearOnDisconnect() override {}

    int sent = 0;
    std::vector<int32_t> received;
    NetworkMessageInfo lastInfo{};

private:
    NetworkViewID m_ID;
    SystemAddress m_Owner;
    int32_t m_Group;
};

// Builds an update by hand: type, packed view identifier, one integer. With a timestamp, its own
// identifier and 64 bits of milliseconds go in front; null leaves that prefix out.
BitStream StateUpdate(const NetworkViewID& id, const int32_t value, const uint64_t* timestampMs = nullptr)
{
    BitStream message;
    if (timestampMs != nullptr)
    {
        message.Write<uint8_t>(ID_TIMESTAMP);
        message.Write<uint64_t>(*timestampMs);
    }
    message.Write<uint8_t>(ID_STATE_UPDATE);
    id.WritePacked(message);
    message.Write<int32_t>(value);
    return message;
}

// Read through TestClock in place of real time, so send intervals can be tested to the exact
// moment without waiting.
float s_Now = 0.0f;
float TestClock()
{
    return s_Now;
}
} // namespace

TEST_F(NetworkManagerTest, TheServerAppliesAViewsStateOnlyFromItsOwner)
{
    StartServer(1);
    ScriptedPeer owner, other;
    const int32_t ownerID = Join(owner);
    Join(other);
    RecordingView view(NetworkViewID{0, 60, 0}, owner.Address());
    server.LinkSynchronizedView(view.m_StateNode);
    server.LinkToAllViews(view.m_AllViewsNode);
    RecordingView muted(NetworkViewID{0, 61, 0}, owner.Address(), 5);
    server.LinkSynchronizedView(muted.m_StateNode);
    // Bit 5 is cleared for the owner, so the view in group 5 refuses state even from the player it
    // belongs to.
    server.FindPlayerEntry(owner.Address())->receiveGroups = ~(1u << 5);

    LogCapture log;
    Send(other, StateUpdate(view.GetViewID(), 1));
    const uint64_t at = 2500;
    Send(owner, StateUpdate(view.GetViewID(), 2, &at));
    Send(owner, StateUpdate(NetworkViewID{0, 99, 0}, 3));
    Send(owner, StateUpdate(muted.GetViewID(), 4));
    // The muted update is the last of the owner's three, so the two before it have been handled
    // once this line is logged.
    ASSERT_TRUE(Frames([&] { return log.Text().find("channel 5 is disabled") != std::string::npos; }));

    EXPECT_EQ(view.received, (std::vector<int32_t>{2}));
    EXPECT_EQ(view.lastInfo.sender, ownerID);
    // The message carries 2500 milliseconds and the view is told seconds.
    EXPECT_EQ(view.lastInfo.timestamp, 2.5);
    EXPECT_EQ(view.lastInfo.viewID, view.GetViewID());
    EXPECT_TRUE(muted.received.empty());
    EXPECT_NE(log.Text().find("which does not own it, was ignored"), std::string::npos);
    EXPECT_NE(log.Text().find("Received state update for view id' AllocatedID: 99' but the NetworkView doesn't exist"),
              std::string::npos);
}

TEST_F(NetworkManagerTest, StateIsSentAtTheSendRateOnlyWhilePlayersAreListed)
{
    StartServer();
    // Sets the send rate back to its default of 15 a second, on which the times below are based.
    server.Reset();
    server.SetRealtimeClock(&TestClock);
    RecordingView view(NetworkViewID{0, 1, 0}, SystemAddress(0, 0));
    server.LinkSynchronizedView(view.m_StateNode);
    s_Now = 1.0f;
    server.UpdateFrame();
    // A view is linked, but without players no state goes out.
    EXPECT_EQ(view.sent, 0);

    ScriptedPeer client;
    Join(client);
    // Joining runs frames of its own, which may already have sent state, so the counts start from
    // here.
    const int before = view.sent;
    // 15 sends a second: at most one per 1/15 s.
    struct Step
    {
        float time;
        int sends;
    };
    int expected = before;
    // Nine seconds have gone by, yet just one send follows: missed intervals are not made up.
    s_Now = 10.0f;
    server.UpdateFrame();
    ++expected;
    EXPECT_EQ(view.sent, expected);
    // The interval is about 0.067 s and runs from the last send. After 10.0, 10.05 is too early
    // and 10.07 is due; after that, 10.1 is again too early and 10.2 is due once.
    for (const Step& step : {Step{10.05f, 0}, Step{10.07f, 1}, Step{10.1f, 0}, Step{10.2f, 1}})
    {
        s_Now = step.time;
        server.UpdateFrame();
        expected += step.sends;
        EXPECT_EQ(view.sent, expected) << step.time;
    }
}

TEST_F(NetworkManagerTest, PacketsThatRunOutOfBitsChangeNothing)
{
    StartServer();
    ScriptedPeer client;
    Join(client);
    BitStream payload;
    // One buffered call gives the cut-off removal request something it could wrongly delete.
    server.ForwardAndBufferRPC("Buffered", 4, NetworkViewID{0, 1, 0}, 0, 0, client.Address(), payload);

    // Every packet ends before its fields do, some right after the identifier, some inside a
    // number and some behind a timestamp.
    const std::vector<std::vector<uint8_t>> packets = {
        {ID_INIT_REQUEST},
        {ID_INIT_REQUEST, 0, 0},
        {ID_INIT_REPLY, 0, 0, 0, 1},
        {ID_REMOVE_RPCS, 0xFF, 0xFF, 0xFF, 0xFF},
        {ID_STATE_UPDATE, 0x40},
        {ID_TIMESTAMP, 0, 0, 0, 0, 0, 0, 0, 1, ID_STATE_INITIAL},
        {ID_RPC, 0xFF, 0xFF, 0xFF, 0xFF, 1},
        {ID_TIMESTAMP, 1},
    };
    LogCapture log;
    // Once from a registered player and once from an address the server doesn't know, as the two
    // may take different paths.
    for (const SystemAddress sender : {client.Address(), SystemAddress(htonl(INADDR_LOOPBACK), 1)})
        for (std::vector<uint8_t> bytes : packets)
        {
            // Handed straight to the dispatcher without the kit. The loop works on a copy of the
            // bytes because the packet needs a pointer to writable data.
            Packet packet{sender, NetGUID(5), uint32_t(bytes.size()), uint32_t(bytes.size() * 8), bytes.data()};
            server.DispatchPacket(packet);
        }
    EXPECT_EQ(server.GetPlayerCount(), 1);
    EXPECT_EQ(server.GetBufferedRPCCount(), 1u);
    // The server must not take a new identity from a reply, whole or cut off, so its ID is still
    // 0.
    EXPECT_EQ(server.GetOwnPlayerID(), 0);
    EXPECT_TRUE(server.IsServer());
}

TEST_F(NetworkManagerTest, QueuedPingJobsRunOnTheWorkerInTurn)
{
    // A loopback host that answers two echo requests.
    const int host = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks one, and getsockname reads it back for the
    // transport below.
    bind(host, reinterpret_cast<const sockaddr*>(&local), sizeof(local));
    socklen_t length = sizeof(local);
    getsockname(host, reinterpret_cast<sockaddr*>(&local), &length);
    // Replaces the way pings are sent: ordinary datagram sockets aimed at the port of this test's
    // host.
    const PingTime::Transport transport{[] { return socket(AF_INET, SOCK_DGRAM, 0); }, ntohs(local.sin_port)};
    // The transport is a local handed over by pointer, so it has to be unset before the test
    // returns.
    PingTime::SetTransport(&transport);
    std::thread echo(
        [&]
        {
            // Answers exactly two requests by returning the same bytes, then ends, which is what
            // allows the join below to finish.
            for (int i = 0; i < 2; ++i)
            {
                uint8_t packet[64];
                sockaddr_in sender{};
                socklen_t senderLength = sizeof(sender);
                const ssize_t got =
                    recvfrom(host, packet, sizeof(packet), 0, reinterpret_cast<sockaddr*>(&sender), &senderLength);
                sendto(host, packet, size_t(got), 0, reinterpret_cast<const sockaddr*>(&sender), senderLength);
            }
        });

    PingTime* const first = PingTime::Create("127.0.0.1");
    PingTime* const second = PingTime::Create("127.0.0.1");
    server.QueuePing(first);
    server.QueuePing(second);
    EXPECT_TRUE(Frames([&] { return first->IsDone() && second->IsDone(); }));
    // Zero is accepted, as a loopback answer can take less than a millisecond.
    EXPECT_GE(first->GetTime(), 0);
    EXPECT_GE(second->GetTime(), 0);
    // Joined before the socket is closed, because the thread still uses it.
    echo.join();
    // The test holds on to both objects until it has read the results, then gives up its
    // references.
    first->Release();
    second->Release();
    PingTime::SetTransport(nullptr);
    close(host);
}

TEST_F(NetworkManagerTest, BehindTheProxyTheServerIsThePlayerTheProxyShows)
{
    StartServer();
    ScriptedPeer client;
    const int32_t playerID = Join(client);
    SystemAddress proxy;
    ASSERT_TRUE(proxy.FromString("10.0.0.5:10746"));
    server.SetProxyAddress(proxy);

    // The address alone has no effect: until the proxy is switched on, the server player has no
    // address to show.
    EXPECT_EQ(server.GetPlayerIPAddress(NetworkManager::kServerPlayer), "");
    server.SetUseProxy(true);
    EXPECT_EQ(server.GetPlayerIPAddress(NetworkManager::kServerPlayer), "10.0.0.5");
    // No connection to the proxy yet: its GUID is the unassigned one.
    EXPECT_EQ(server.GetPlayerGUID(NetworkManager::kServerPlayer), "18446744073709551615");
    // Other players keep their real address, port and GUID; the proxy stands in for the server
    // player alone.
    EXPECT_EQ(server.GetPlayerIPAddress(playerID), "127.0.0.1");
    EXPECT_EQ(server.GetPlayerPort(playerID), client.Address().port);
    EXPECT_EQ(server.GetPlayerGUID(playerID), client.peer.GetMyGUID().ToString());
    // An unknown player gives an empty text and port 0 instead of an error.
    EXPECT_EQ(server.GetPlayerIPAddress(99), "");
    EXPECT_EQ(server.GetPlayerPort(99), 0);
}

TEST_F(NetworkManagerTest, TwoManagersConnectAndTheClientSendsTheStateOfItsOwnViews)
{
    StartServer();
    server.SetRealtimeClock(&TestClock);
    TestNetworkManager client;
    client.SetRealtimeClock(&TestClock);
    ASSERT_EQ(client.ConnectToServer("127.0.0.1", serverAddress.port, EngineString()), 0);
    // Both managers run in this thread, so each has to get frames or the handshake would stall.
    ASSERT_TRUE(Frames([&] { return client.IsClient() && server.GetPlayerCount() == 1; }, {&server, &client}));
    EXPECT_EQ(client.GetOwnPlayerID(), 1);
    EXPECT_EQ(client.GetSendGroups(), 0xFFFFFFFFu);
    // Searched for instead of taken from the back, because both managers write to the same list
    // and either message may come last.
    EXPECT_NE(std::find(s_Messages.begin(), s_Messages.end(), SentMessage{"OnConnectedToServer", false, 0}),
              s_Messages.end());
    EXPECT_NE(std::find(s_Messages.begin(), s_Messages.end(), SentMessage{"OnPlayerConnected", true, 1}),
              s_Messages.end());

    // The client sends only the views it owns.
    RecordingView own(NetworkViewID{0, 60, 0}, client.GetInternalAddress());
    RecordingView servers(NetworkViewID{0, 1, 0}, SystemAddress(0, 0));
    client.LinkSynchronizedView(own.m_StateNode);
    client.LinkSynchronizedView(servers.m_StateNode);
    // Moves the clock far enough for a send to be due in the next frame.
    s_Now = 50.0f;
    client.UpdateFrame();
    EXPECT_EQ(own.sent, 1);
    EXPECT_EQ(servers.sent, 0);

    // The server loses its client when the client leaves.
    client.Disconnect(0, true);
    ASSERT_TRUE(Frames([&] { return server.GetPlayerCount() == 0; }));
    // The client reported its own disconnect to the same list before this wait, so the server's
    // message comes last.
    EXPECT_EQ(s_Messages.back(), (SentMessage{"OnPlayerDisconnected", true, 1}));
}
