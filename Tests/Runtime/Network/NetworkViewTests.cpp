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
    NetworkViewID OwnedBy(const int32_t playerID)
    {
        for (uint32_t id = 1; id < 100000; ++id)
            if (manager->GetViewIDAllocator().FindOwner(NetworkViewID{0, id, 0}) == playerID)
                return NetworkViewID{0, id, 0};
        ADD_FAILURE() << "no batch of player " << playerID;
        return NetworkViewID{0, 0, 0};
    }

    // A delta state of a transform as a sender packs it after the view ID.
    static BitStream TransformState(Vector3f position, dynamic_array<uint8_t>& previous)
    {
        BitStream stream;
        dynamic_array<uint8_t> next(MemoryLabel::Network);
        StatePacker packer(stream, &next, previous.data(), int32_t(previous.size()), false);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        Vector3f scale(1.0f, 1.0f, 1.0f);
        packer.Serialize(position, 0.00001f);
        packer.Serialize(rotation, 0.0001f);
        packer.Serialize(scale, 0.00001f);
        previous = next;
        return stream;
    }

    NetworkManager* manager = nullptr;
    SystemAddress serverAddress;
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
