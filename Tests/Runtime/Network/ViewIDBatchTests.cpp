// View identifier batches between a server and a client manager over
// loopback, network destruction and scene identifier repair over stand-in
// views.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Objects/Messages/MessageDefinition.h"
#include "Support/Eventually.h"
#include "Support/LogCapture.h"

using namespace NetKit;

namespace
{
void IgnoreBatchMessage(const MessageDefinition&, bool, int32_t)
{
}

// A view with a fixed identity that counts the destructions asked of it.
class StandInView : public INetworkView
{
public:
    StandInView(NetworkManager& manager, const NetworkViewID id, const SystemAddress owner, const int32_t group = 0)
        : m_ID(id), m_Owner(owner), m_Group(group)
    {
        manager.LinkNonSynchronizedView(m_StateNode);
        manager.LinkToAllViews(m_AllViewsNode);
    }
    NetworkViewID GetViewID() const override { return m_ID; }
    void SetViewID(const NetworkViewID& id) override { m_ID = id; }
    int32_t GetGroup() const override { return m_Group; }
    SystemAddress GetOwnerAddress() const override { return m_Owner; }
    Object* GetGameObject() const override
    {
        ++destroyRequests;
        return nullptr;
    }
    void SendState(const SystemAddress&, bool) override {}
    void SendStateToOthers() override {}
    void ReceiveState(BitStream&, const NetworkMessageInfo&, uint8_t) override {}
    void SetScope(int32_t, bool) override {}
    void SetInitialStateSent(int32_t, bool) override {}
    void ClearOnDisconnect() override {}

    mutable int destroyRequests = 0;

private:
    NetworkViewID m_ID;
    SystemAddress m_Owner;
    int32_t m_Group;
};

// The manager with its player entries reachable, as group settings change them.
class GroupedNetworkManager : public NetworkManager
{
public:
    using NetworkManager::FindPlayerEntry;
};

RPCParameters Call(const BitStream& payload, const SystemAddress& sender)
{
    return RPCParameters{payload.GetData(), payload.GetNumberOfBitsUsed(), sender, 0, "", nullptr};
}

class ViewIDBatchTest : public ::testing::Test
{
protected:
    void SetUp() override { SetNetworkMessageSink(&IgnoreBatchMessage); }
    void TearDown() override { SetNetworkMessageSink(nullptr); }

    // The client joins the server and gets its identity and first batches.
    void Connect()
    {
        ASSERT_EQ(server.InitializeServer(8, 0, "127.0.0.1"), 0);
        ASSERT_EQ(client.ConnectToServer("127.0.0.1", uint16_t(server.GetLocalPort()), EngineString()), 0);
        ASSERT_TRUE(Frames([&] { return client.IsClient(); }));
        serverAddress = SystemAddress(htonl(INADDR_LOOPBACK), uint16_t(server.GetLocalPort()));
        clientAddress = server.GetPlayerAddress(1);
    }
    template <class Condition>
    bool Frames(Condition condition)
    {
        return Eventually(
            [&]
            {
                server.UpdateFrame();
                client.UpdateFrame();
                return condition();
            });
    }

    GroupedNetworkManager server;
    NetworkManager client;
    SystemAddress serverAddress;
    SystemAddress clientAddress;
};
} // namespace

TEST_F(ViewIDBatchTest, ARequestedBatchIsOwnedByTheClientAndFedOnlyFromTheServer)
{
    Connect();
    ASSERT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), 2u);
    BitStream none;
    ASSERT_TRUE(client.GetPeer()->RPC("__RPCRequestViewIDBatch", &none, HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                      serverAddress, false, nullptr));
    ASSERT_TRUE(Frames([&] { return client.GetViewIDAllocator().GetOwnBatches().size() == 3; }));
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches()[2], 2u);
    EXPECT_EQ(client.GetViewIDAllocator().GetOutstandingBatchRequests(), -1);
    EXPECT_EQ(server.GetViewIDOwner(NetworkViewID{0, 2 * 50 + 3, 0}), 1);
    EXPECT_TRUE(client.IsMine(NetworkViewID{0, 2 * 50 + 3, 0}));
    EXPECT_FALSE(server.IsMine(NetworkViewID{0, 2 * 50 + 3, 0}));

    // A batch from anyone but the server changes nothing.
    BitStream batch;
    batch.Write<uint32_t>(9);
    LogCapture log;
    client.RPCReceiveViewIDBatch(Call(batch, SystemAddress(htonl(INADDR_LOOPBACK), 9)));
    EXPECT_NE(log.Text().find("Failed receiving RPC batch index"), std::string::npos);
    EXPECT_EQ(client.GetViewIDAllocator().GetOwnBatches().size(), 3u);
    EXPECT_EQ(client.GetViewIDAllocator().GetOutstandingBatchRequests(), -1);

    // A request from an address that is no player gets nothing.
    log.Clear();
    server.RPCRequestViewIDBatch(Call(none, SystemAddress(htonl(INADDR_LOOPBACK), 9)));
    EXPECT_NE(log.Text().find("Failed to send RPC batch to because he is not in the player list!"), std::string::npos);
}

TEST_F(ViewIDBatchTest, ANetworkDestroyIsHonouredFromTheOwnerOrTheServerOnly)
{
    Connect();
    const NetworkViewID clientsID{0, 120, 0};
    const NetworkViewID serversID{0, 7, 0};
    StandInView clientsOnServer(server, clientsID, clientAddress);
    StandInView serversOnServer(server, serversID, SystemAddress(0, 0));
    StandInView serversOnClient(client, serversID, SystemAddress(0, 0));

    struct Case
    {
        NetworkManager* receiver;
        NetworkViewID id;
        SystemAddress sender;
        StandInView* view;
        bool honoured;
    };
    const SystemAddress stranger(htonl(INADDR_LOOPBACK), 9);
    const Case cases[] = {
        {&server, serversID, clientAddress, &serversOnServer, false},
        {&client, serversID, stranger, &serversOnClient, false},
        {&server, clientsID, clientAddress, &clientsOnServer, true},
        {&client, serversID, serverAddress, &serversOnClient, true},
    };
    for (const Case& c : cases)
    {
        BitStream payload;
        c.id.WritePacked(payload);
        LogCapture log;
        const int before = c.view->destroyRequests;
        c.receiver->RPCNetworkDestroy(Call(payload, c.sender));
        EXPECT_EQ(c.view->destroyRequests - before, c.honoured ? 1 : 0) << c.id.ToString().c_str();
        EXPECT_EQ(log.Text().find("neither owns it nor is the server") == std::string::npos, c.honoured);
    }

    // A missing view is reported.
    BitStream payload;
    NetworkViewID{0, 300, 0}.WritePacked(payload);
    LogCapture log;
    server.RPCNetworkDestroy(Call(payload, clientAddress));
    EXPECT_NE(log.Text().find("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 300' "
                              "could not be located."),
              std::string::npos)
        << log.Text();
}

TEST_F(ViewIDBatchTest, DuplicateOrNonSceneIdentifiersAreRepairedWithTheNextSceneIdentifier)
{
    const SystemAddress none(0, 0);
    StandInView first(server, NetworkViewID::MakeScene(3), none);
    StandInView second(server, NetworkViewID::MakeScene(3), none);
    StandInView third(server, NetworkViewID::MakeScene(7), none);
    StandInView allocated(server, NetworkViewID{0, 40, 0}, none);
    EXPECT_EQ(server.GetNextSceneViewID(), NetworkViewID::MakeScene(8));

    struct Case
    {
        const INetworkView* view;
        NetworkViewID id;
        NetworkViewID expected;
    };
    const Case cases[] = {
        {&third, NetworkViewID::MakeScene(7), NetworkViewID::MakeScene(7)},
        {&second, NetworkViewID::MakeScene(3), NetworkViewID::MakeScene(8)},
        {&allocated, NetworkViewID{0, 40, 0}, NetworkViewID::MakeScene(8)},
        {&third, NetworkViewID::MakeScene(0), NetworkViewID::MakeScene(8)},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(server.ValidateSceneViewID(c.view, c.id), c.expected) << c.id.ToString().c_str();
        EXPECT_EQ(log.Text().find("Fixing invalid scene view ID") != std::string::npos, !(c.id == c.expected));
    }
}

TEST_F(ViewIDBatchTest, AnInstantiationIsRelayedAndBufferedOnlyFromItsGroupAndWithOwnIdentifiers)
{
    Connect();
    const auto record = [](const int32_t group, const NetworkViewID id)
    {
        BitStream payload;
        StatePacker packer(payload, false);
        int32_t value = group;
        packer.Serialize(value);
        for (int32_t word : {1, 2, 3, 4})
            packer.Serialize(word);
        char component = char(255);
        packer.Serialize(component);
        Vector3f position(1.0f, 2.0f, 3.0f);
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 1.0f);
        packer.Serialize(position, -1.0f);
        packer.Serialize(rotation, -1.0f);
        int32_t count = 1;
        packer.Serialize(count);
        NetworkViewID viewID = id;
        packer.Serialize(viewID);
        return payload;
    };
    const NetworkViewID clientsID{0, 60, 0};
    // Batch 10 was never handed out.
    const NetworkViewID nobodysID{0, 500, 0};
    struct Case
    {
        int32_t group;
        NetworkViewID id;
        const char* logged;
        size_t buffered;
    };
    // The asset is not listed, so nothing is created, but a sound call is
    // still relayed and buffered for later players.
    const Case cases[] = {
        {0, nobodysID, "with view IDs it does not own was ignored.", 0},
        {0, clientsID, "because the asset couldn't be found in the project", 1},
    };
    server.SetDebugLevel(1);
    for (const Case& c : cases)
    {
        LogCapture log;
        const BitStream payload = record(c.group, c.id);
        server.RPCNetworkInstantiate(Call(payload, clientAddress));
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << log.Text();
        EXPECT_EQ(server.GetBufferedRPCCount(), c.buffered);
    }

    // A group the server does not take from this player: nothing happens.
    server.FindPlayerEntry(clientAddress)->receiveGroups &= ~(1u << 3);
    LogCapture log;
    const BitStream payload = record(3, clientsID);
    server.RPCNetworkInstantiate(Call(payload, clientAddress));
    EXPECT_NE(log.Text().find("Network.Instantiate was ignored since the group of the network view is disabled."),
              std::string::npos);
    EXPECT_EQ(log.Text().find("asset"), std::string::npos);
    EXPECT_EQ(server.GetBufferedRPCCount(), 1u);
}
