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
    int32_t GetGroup() const override { return m_Group; }
    SystemAddress GetOwnerAddress() const override { return m_Owner; }
    Object* GetGameObject() const override
    {
        ++destroyRequests;
        return nullptr;
    }
    void SendState(const SystemAddress&, bool) override {}
    void SendStateToOthers() override {}
    void ReceiveState(BitStream&, const NetworkMessageInfo&, const NetworkViewID&) override {}
    void SetScope(int32_t, bool) override {}
    void SetInitialStateSent(int32_t, bool) override {}
    void ClearOnDisconnect() override {}

    mutable int destroyRequests = 0;

private:
    NetworkViewID m_ID;
    SystemAddress m_Owner;
    int32_t m_Group;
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

    NetworkManager server;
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
