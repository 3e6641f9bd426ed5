// Network views on scene objects: scope, owner, the state sent to loopback
// players by a server and the state a view applies.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"

using namespace NetKit;

namespace
{
constexpr int32_t kMeshFilterClassID = 33;
// A state message: timestamp header (9 bytes), then the message byte.
constexpr size_t kMessageByte = 9;

int Count(const LogCapture& log, const std::string& text)
{
    int count = 0;
    const std::string all = log.Text();
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
        ++count;
    return count;
}

float FrozenClock()
{
    return -10.0f;
}

struct Player
{
    Peer peer;
    int32_t playerID = -1;

    Player() { peer.Startup(4, 0, "127.0.0.1"); }
};

class NetworkViewTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        GetRuntimeSceneManager().CreateEmptyActiveScene();
        manager = NewWithLabel<NetworkManager>(MemoryLabel::Network);
        SetNetworkManager(manager);
        // The tests send by hand: the manager's send interval never comes.
        manager->SetRealtimeClock(&FrozenClock);
        ASSERT_EQ(manager->InitializeServer(8, 0, "127.0.0.1"), 0);
        serverAddress = SystemAddress(htonl(INADDR_LOOPBACK), uint16_t(manager->GetLocalPort()));
        ship = MakeGameObject("Ship", {NetworkView::kClassID});
        view = &ComponentOf<NetworkView>(*ship);
        view->SetObserved(&TransformOf(*ship));
    }
    void TearDown() override
    {
        view = nullptr;
        SceneObjectTest::TearDown();
        SetNetworkManager(nullptr);
        DeleteWithLabel(manager, MemoryLabel::Network);
        if (client != nullptr)
            DeleteWithLabel(client, MemoryLabel::Network);
    }
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(NetworkView::kClassID, &NetworkView::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    template <class Condition>
    bool Frames(Condition condition)
    {
        return Eventually(
            [&]
            {
                manager->UpdateFrame();
                return condition();
            });
    }

    // The next packet of the player, or empty when none comes.
    std::vector<uint8_t> NextPacket(Player& player)
    {
        std::vector<uint8_t> bytes;
        Frames(
            [&]
            {
                Packet* const packet = player.peer.Receive();
                if (packet == nullptr)
                    return false;
                bytes.assign(packet->data, packet->data + packet->length);
                player.peer.DeallocatePacket(packet);
                return true;
            });
        return bytes;
    }

    // The state message bytes (127 or 128) each player got meanwhile.
    std::vector<std::vector<uint8_t>> StateMessages(Player& player)
    {
        std::vector<std::vector<uint8_t>> messages;
        for (int i = 0; i < 40; ++i)
        {
            manager->UpdateFrame();
            while (Packet* const packet = player.peer.Receive())
            {
                if (packet->length > kMessageByte && packet->data[0] == ID_TIMESTAMP &&
                    (packet->data[kMessageByte] == ID_STATE_UPDATE || packet->data[kMessageByte] == ID_STATE_INITIAL))
                    messages.emplace_back(packet->data, packet->data + packet->length);
                player.peer.DeallocatePacket(packet);
            }
            Thread::Sleep(0.001);
        }
        return messages;
    }

    static std::vector<uint8_t> Kinds(const std::vector<std::vector<uint8_t>>& messages)
    {
        std::vector<uint8_t> kinds;
        for (const std::vector<uint8_t>& message : messages)
            kinds.push_back(message[kMessageByte]);
        return kinds;
    }

    void Join(Player& player)
    {
        ASSERT_TRUE(player.peer.Connect("127.0.0.1", serverAddress.port, nullptr, 0));
        ASSERT_EQ(NextPacket(player).at(0), ID_CONNECTION_REQUEST_ACCEPTED);
        BitStream request;
        request.Write<uint8_t>(ID_INIT_REQUEST);
        request.Write<int32_t>(1);
        ASSERT_TRUE(player.peer.Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
        const std::vector<uint8_t> reply = NextPacket(player);
        BitStream stream(reply.data(), reply.size());
        uint8_t identifier = 0;
        int32_t one = 0, serverID = 0;
        stream.Read(identifier);
        stream.Read(one);
        stream.Read(serverID);
        stream.Read(player.playerID);
        ASSERT_EQ(identifier, ID_INIT_REPLY);
    }

    // An allocated identifier of a batch the player owns.
    NetworkViewID OwnedBy(const int32_t playerID, NetworkManager* const on = nullptr)
    {
        NetworkManager& allocating = on != nullptr ? *on : *manager;
        for (uint32_t id = 1; id < 100000; ++id)
            if (allocating.GetViewIDAllocator().FindOwner(NetworkViewID{0, id, 0}) == playerID)
                return NetworkViewID{0, id, 0};
        ADD_FAILURE() << "no batch of player " << playerID;
        return NetworkViewID{0, 0, 0};
    }

    // The server playing against a bare peer as its relay proxy.
    void ServeThroughProxy(Player& proxy)
    {
        proxyAddress = SystemAddress(htonl(INADDR_LOOPBACK), proxy.peer.GetInternalID().port);
        manager->SetUseProxy(true);
        manager->SetProxyAddress(proxyAddress);
        ASSERT_TRUE(manager->GetPeer()->Connect("127.0.0.1", proxyAddress.port, nullptr, 0));
        ASSERT_EQ(NextPacket(proxy).at(0), ID_NEW_INCOMING_CONNECTION);
    }

    // Forwards a client's message to the server as the proxy does: 135, the
    // client's address, the message.
    void RelayToServer(Player& proxy, const SystemAddress& from, const uint8_t* message, const size_t length)
    {
        BitStream relayed;
        relayed.Write<uint8_t>(ID_PROXY_FROM_CLIENT);
        from.Write(relayed);
        relayed.WriteBytes(message, length);
        ASSERT_TRUE(proxy.peer.Send(&relayed, HIGH_PRIORITY, RELIABLE_ORDERED, 0, serverAddress, false));
    }

    // The packets starting with the byte the proxy got while both managers ran.
    std::vector<std::vector<uint8_t>> ProxyPackets(Player& proxy, const uint8_t first)
    {
        std::vector<std::vector<uint8_t>> packets;
        for (int i = 0; i < 40; ++i)
        {
            manager->UpdateFrame();
            if (client != nullptr)
                client->UpdateFrame();
            while (Packet* const packet = proxy.peer.Receive())
            {
                if (packet->length > 0 && packet->data[0] == first)
                    packets.emplace_back(packet->data, packet->data + packet->length);
                proxy.peer.DeallocatePacket(packet);
            }
            Thread::Sleep(0.001);
        }
        return packets;
    }

    // A player the proxy registers with the server; answers its player ID.
    int32_t JoinThroughProxy(Player& proxy, const SystemAddress& hidden)
    {
        BitStream request;
        request.Write<uint8_t>(ID_INIT_REQUEST);
        request.Write<int32_t>(1);
        request.Write<int32_t>(1);
        RelayToServer(proxy, hidden, request.GetData(), request.GetNumberOfBytesUsed());
        const std::vector<std::vector<uint8_t>> replies = ProxyPackets(proxy, ID_PROXY_TO_CLIENT);
        EXPECT_EQ(replies.size(), 1u);
        const NetworkPlayerEntry* const entry = manager->FindPlayer(hidden);
        if (replies.empty() || entry == nullptr)
        {
            ADD_FAILURE() << "the proxied player was not registered";
            return -1;
        }
        lastInitReply = replies.front();
        return entry->playerID;
    }

    // A delta state of a transform as a sender packs it after the view ID.
    static void PackTransform(BitStream& stream, Vector3f position, dynamic_array<uint8_t>& previous)
    {
        dynamic_array<uint8_t> next(MemoryLabel::Network);
        StatePacker packer(stream, &next, previous.data(), int32_t(previous.size()), false);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f scale(1.0f, 1.0f, 1.0f);
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        previous = next;
    }
    static BitStream TransformState(Vector3f position, dynamic_array<uint8_t>& previous)
    {
        BitStream stream;
        PackTransform(stream, position, previous);
        return stream;
    }

    NetworkManager* manager = nullptr;
    NetworkManager* client = nullptr;
    SystemAddress serverAddress;
    SystemAddress proxyAddress;
    std::vector<uint8_t> lastInitReply;
    Deroz::GameObject* ship = nullptr;
    NetworkView* view = nullptr;
};
} // namespace

TEST_F(NetworkViewTest, TheServerSkipsTheOwnerAndSendsInitialStateToJoinersThenChangesOnly)
{
    Player owner, other, later;
    Join(owner);
    Join(other);
    view->SetViewID(OwnedBy(owner.playerID));
    EXPECT_EQ(view->GetOwnerAddress(), owner.peer.GetInternalID());

    view->SendStateToOthers();
    EXPECT_EQ(Kinds(StateMessages(other)), (std::vector<uint8_t>{ID_STATE_INITIAL}));
    EXPECT_TRUE(StateMessages(owner).empty());

    // Unchanged: nothing for the player who has the initial state, the
    // initial state for a newcomer.
    Join(later);
    view->SendStateToOthers();
    EXPECT_TRUE(StateMessages(other).empty());
    EXPECT_EQ(Kinds(StateMessages(later)), (std::vector<uint8_t>{ID_STATE_INITIAL}));

    // A move within the tolerance sends nothing; a real one an update to both.
    TransformOf(*ship).SetLocalPosition(Vector3f(0.000001f, 0.0f, 0.0f));
    view->SendStateToOthers();
    EXPECT_TRUE(StateMessages(other).empty());
    TransformOf(*ship).SetLocalPosition(Vector3f(3.0f, 0.0f, 0.0f));
    view->SendStateToOthers();
    EXPECT_EQ(Kinds(StateMessages(other)), (std::vector<uint8_t>{ID_STATE_UPDATE}));
    EXPECT_EQ(Kinds(StateMessages(later)), (std::vector<uint8_t>{ID_STATE_UPDATE}));
    EXPECT_TRUE(StateMessages(owner).empty());
}

TEST_F(NetworkViewTest, WithoutDeltaEveryIntervalSendsTheWholeState)
{
    Player player;
    Join(player);
    view->SetViewID(NetworkViewID::MakeScene(3));
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    for (int interval = 0; interval < 3; ++interval)
        view->SendStateToOthers();
    const std::vector<std::vector<uint8_t>> messages = StateMessages(player);
    ASSERT_EQ(Kinds(messages), (std::vector<uint8_t>{ID_STATE_INITIAL, ID_STATE_UPDATE, ID_STATE_UPDATE}));
    // Ten plain floats after the 16-bit identifier.
    EXPECT_EQ(messages[1].size(), kMessageByte + 1 + 2 + 40);
}

TEST_F(NetworkViewTest, AnUnsupportedObservedComponentIsReportedEachIntervalAndJoinersGetTheHeaderOnly)
{
    Deroz::GameObject* const mesh = MakeGameObject("Hull", {kMeshFilterClassID});
    view->SetObserved(mesh->QueryComponentExactClass(kMeshFilterClassID));
    view->SetViewID(NetworkViewID::MakeScene(4));
    Player player;
    Join(player);
    LogCapture log;
    view->SendStateToOthers();
    view->SendStateToOthers();
    const std::vector<std::vector<uint8_t>> messages = StateMessages(player);
    ASSERT_EQ(Kinds(messages), (std::vector<uint8_t>{ID_STATE_INITIAL}));
    EXPECT_EQ(messages[0].size(), kMessageByte + 1 + 2);
    EXPECT_EQ(Count(log, "Network View synchronization of  MeshFilter is not supported. Pack the state manually "
                         "from a script."),
              2);
}

TEST_F(NetworkViewTest, AnUpdateBeforeTheInitialStateIsRefusedAndACutMessageAppliesNothing)
{
    view->SetViewID(NetworkViewID::MakeScene(5));
    const NetworkMessageInfo info{-1.0, 1, view->GetViewID()};
    Transform& transform = TransformOf(*ship);
    dynamic_array<uint8_t> sent(MemoryLabel::Network);

    LogCapture log;
    BitStream early = TransformState(Vector3f(1.0f, 2.0f, 3.0f), sent);
    view->ReceiveState(early, info, ID_STATE_UPDATE);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Count(log, "but no initial state has ever been sent. Ignoring message."), 1);

    sent.clear();
    BitStream initial = TransformState(Vector3f(1.0f, 2.0f, 3.0f), sent);
    view->ReceiveState(initial, info, ID_STATE_INITIAL);
    EXPECT_TRUE(view->HasReceivedInitialState());
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));

    BitStream update = TransformState(Vector3f(1.0f, 7.0f, 3.0f), sent);
    BitStream cut(update.GetData(), 2);
    view->ReceiveState(cut, info, ID_STATE_UPDATE);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 2.0f, 3.0f));
    view->ReceiveState(update, info, ID_STATE_UPDATE);
    EXPECT_EQ(transform.GetLocalPosition(), Vector3f(1.0f, 7.0f, 3.0f));
}

TEST_F(NetworkViewTest, ScopeGrowsInScopeAndInitialStateBitsFollowTheSlots)
{
    // Asked beyond the array, a slot joins the scope; the slots the growth
    // passes over stay out until the manager hands them to a player.
    EXPECT_TRUE(view->IsInScope(6));
    EXPECT_FALSE(view->IsInScope(3));
    view->SetScope(6, false);
    EXPECT_FALSE(view->IsInScope(6));
    EXPECT_TRUE(view->IsInScope(9));

    Player player;
    Join(player);
    view->SetViewID(NetworkViewID::MakeScene(6));
    view->SetScope(manager->GetPlayerList().front().playerSlot, false);
    view->SendStateToOthers();
    EXPECT_TRUE(StateMessages(player).empty());
    view->SetScope(manager->GetPlayerList().front().playerSlot, true);
    view->SendStateToOthers();
    EXPECT_EQ(Kinds(StateMessages(player)), (std::vector<uint8_t>{ID_STATE_INITIAL}));
    // A disconnect forgets who had the initial state.
    view->ClearOnDisconnect();
    view->SendStateToOthers();
    EXPECT_EQ(Kinds(StateMessages(player)), (std::vector<uint8_t>{ID_STATE_INITIAL}));
}

TEST_F(NetworkViewTest, TheStoredFormKeepsModeObservedAndIdentifierAfterTheBehaviour)
{
    view->SetStateSynchronization(NetworkView::kSyncUnreliable);
    view->SetViewID(NetworkViewID::MakeScene(9));
    const std::vector<uint8_t> bytes = WriteObject(*view);

    Deroz::GameObject* const other = MakeGameObject("Other", {NetworkView::kClassID});
    NetworkView& read = ComponentOf<NetworkView>(*other);
    ReadObject<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.GetStateSynchronization(), NetworkView::kSyncUnreliable);
    EXPECT_EQ(read.GetObserved(), &TransformOf(*ship));
    EXPECT_EQ(read.GetViewID(), NetworkViewID::MakeScene(9));
    EXPECT_EQ(WriteObject(read), bytes);

    TypeTree tree;
    BuildObjectTypeTree(*view, tree);
    std::vector<std::string> fields;
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        if (node.GetNode().m_Level >= 1)
            fields.push_back(std::to_string(node.GetNode().m_Level) + " " + node.Type() + " " + node.Name() + " " +
                             std::to_string(node.GetNode().m_MetaFlag));
    }
    const std::vector<std::string> tail = {"1 int m_StateSynchronization 0", "1 PPtr<Component> m_Observed 0",
                                           "2 int m_FileID 1", "2 SInt64 m_PathID 1", "1 NetworkViewID m_ViewID 16",
                                           // The builder passes a field's flags on to its children.
                                           "2 unsigned int m_ID 16", "2 unsigned int m_Type 16"};
    ASSERT_GE(fields.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(fields.end() - std::ptrdiff_t(tail.size()), fields.end()), tail);
}

TEST_F(NetworkViewTest, PlayersBehindTheProxyGetRelayedCopiesAndTheirOwnStateComesInThroughIt)
{
    Player proxy, direct;
    ServeThroughProxy(proxy);
    manager->SetDebugLevel(2);
    const SystemAddress hidden(htonl(INADDR_LOOPBACK), 7777);
    const int32_t hiddenID = JoinThroughProxy(proxy, hidden);
    Join(direct);

    LogCapture log;
    view->SetViewID(NetworkViewID::MakeScene(8));
    view->SendStateToOthers();
    const std::vector<std::vector<uint8_t>> initial = ProxyPackets(proxy, ID_PROXY_TO_CLIENT);
    const std::vector<std::vector<uint8_t>> direct1 = StateMessages(direct);
    ASSERT_EQ(initial.size(), 1u);
    ASSERT_EQ(direct1.size(), 1u);
    // 134, the address bit-inverted in network order, the port big-endian,
    // then the very message a direct player gets.
    const std::vector<uint8_t> header = {ID_PROXY_TO_CLIENT, 0x80, 0xFF, 0xFF, 0xFE, 0x1E, 0x61};
    EXPECT_EQ(std::vector<uint8_t>(initial[0].begin(), initial[0].begin() + 7), header);
    EXPECT_EQ(std::vector<uint8_t>(initial[0].begin() + 7, initial[0].end()), direct1[0]);
    EXPECT_EQ(initial[0][7 + kMessageByte], ID_STATE_INITIAL);
    EXPECT_EQ(Count(log, "Sending initial state relay message through proxy, destination is 127.0.0.1:7777"), 1);

    TransformOf(*ship).SetLocalPosition(Vector3f(4.0f, 0.0f, 0.0f));
    view->SendStateToOthers();
    const std::vector<std::vector<uint8_t>> update = ProxyPackets(proxy, ID_PROXY_TO_CLIENT);
    const std::vector<std::vector<uint8_t>> direct2 = StateMessages(direct);
    ASSERT_EQ(update.size(), 1u);
    ASSERT_EQ(direct2.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(update[0].begin() + 7, update[0].end()), direct2[0]);
    EXPECT_EQ(update[0][7 + kMessageByte], ID_STATE_UPDATE);
    EXPECT_EQ(Count(log, "Sending state update relay message through proxy, destination is 127.0.0.1:7777"), 1);

    // A view the hidden player owns: its state comes through the proxy and
    // applies; the server's broadcast of it skips the owner behind the proxy.
    Deroz::GameObject* const scout = MakeGameObject("Scout", {NetworkView::kClassID});
    NetworkView& owned = ComponentOf<NetworkView>(*scout);
    owned.SetObserved(&TransformOf(*scout));
    owned.SetViewID(OwnedBy(hiddenID));
    EXPECT_EQ(owned.GetOwnerAddress(), hidden);
    BitStream message;
    dynamic_array<uint8_t> previous(MemoryLabel::Network);
    message.Write<uint8_t>(ID_TIMESTAMP);
    message.Write<uint64_t>(5000);
    message.Write<uint8_t>(ID_STATE_INITIAL);
    owned.GetViewID().WritePacked(message);
    PackTransform(message, Vector3f(0.0f, 6.0f, 0.0f), previous);
    RelayToServer(proxy, hidden, message.GetData(), message.GetNumberOfBytesUsed());
    EXPECT_TRUE(Frames([&] { return TransformOf(*scout).GetLocalPosition() == Vector3f(0.0f, 6.0f, 0.0f); }));
    EXPECT_TRUE(owned.HasReceivedInitialState());

    owned.SendStateToOthers();
    EXPECT_TRUE(ProxyPackets(proxy, ID_PROXY_TO_CLIENT).empty());
    EXPECT_EQ(Kinds(StateMessages(direct)), (std::vector<uint8_t>{ID_STATE_INITIAL}));
}

TEST_F(NetworkViewTest, AClientBehindTheProxyPrefixesItsStateAndTheServerAppliesItRelayed)
{
    Player proxy;
    ServeThroughProxy(proxy);
    client = NewWithLabel<NetworkManager>(MemoryLabel::Network);
    client->SetRealtimeClock(&FrozenClock);
    client->SetUseProxy(true);
    client->SetProxyAddress(proxyAddress);
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", serverAddress.port, EngineString()), 0);

    // The client asks the proxy (132) for the server; the proxy relays the
    // init request and hands the server's reply back unwrapped.
    const std::vector<std::vector<uint8_t>> asks = ProxyPackets(proxy, ID_PROXY_INIT_REQUEST);
    ASSERT_EQ(asks.size(), 1u);
    const SystemAddress hidden(htonl(INADDR_LOOPBACK), uint16_t(client->GetLocalPort()));
    const int32_t hiddenID = JoinThroughProxy(proxy, hidden);
    ASSERT_GE(lastInitReply.size(), 8u);
    BitStream reply;
    reply.WriteBytes(lastInitReply.data() + 7, lastInitReply.size() - 7);
    ASSERT_TRUE(proxy.peer.Send(&reply, HIGH_PRIORITY, RELIABLE_ORDERED, 0, hidden, false));
    ASSERT_TRUE(Eventually(
        [&]
        {
            client->UpdateFrame();
            return client->IsClient();
        }));
    EXPECT_EQ(client->GetOwnPlayerID(), hiddenID);

    // The client's own view; the server's copy of it under the same identifier.
    SetNetworkManager(client);
    Deroz::GameObject* const scout = MakeGameObject("Scout", {NetworkView::kClassID});
    NetworkView& own = ComponentOf<NetworkView>(*scout);
    own.SetObserved(&TransformOf(*scout));
    own.SetViewID(OwnedBy(hiddenID, client));
    TransformOf(*scout).SetLocalPosition(Vector3f(2.0f, 0.0f, 5.0f));
    own.SendState(proxyAddress, false);
    SetNetworkManager(manager);
    view->SetViewID(own.GetViewID());
    EXPECT_EQ(view->GetOwnerAddress(), hidden);

    // 133, then the state message as any client writes it.
    const std::vector<std::vector<uint8_t>> states = ProxyPackets(proxy, 133);
    ASSERT_EQ(states.size(), 1u);
    ASSERT_GT(states[0].size(), 1 + kMessageByte);
    EXPECT_EQ(states[0][1], ID_TIMESTAMP);
    EXPECT_EQ(states[0][1 + kMessageByte], ID_STATE_INITIAL);
    RelayToServer(proxy, hidden, states[0].data() + 1, states[0].size() - 1);
    EXPECT_TRUE(Frames([&] { return TransformOf(*ship).GetLocalPosition() == Vector3f(2.0f, 0.0f, 5.0f); }));

    // Destroyed while the client manager that lists it still exists.
    SetNetworkManager(client);
    FakeDestroyObjectWithChecks(scout, 0);
    SetNetworkManager(manager);
}
