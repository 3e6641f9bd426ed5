#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Support/Eventually.h"

using namespace NetKit;

namespace
{
struct Received
{
    uint8_t identifier;
    std::vector<uint8_t> data;
    SystemAddress from;
};

// Takes packets until one arrives (RPCs are executed by Receive).
bool Next(Peer& peer, Received& out, const bool executeRPCs = false)
{
    return Eventually(
        [&]
        {
            Packet* const packet = executeRPCs ? peer.Receive() : peer.ReceiveIgnoreRPC();
            if (packet == nullptr)
                return false;
            out = Received{packet->data[0], std::vector<uint8_t>(packet->data, packet->data + packet->length),
                           packet->systemAddress};
            peer.DeallocatePacket(packet);
            return true;
        });
}

class PeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Startup(4, 0, "127.0.0.1"));
        ASSERT_TRUE(client.Startup(0, 0, "127.0.0.1"));
    }

    uint16_t ServerPort() const { return server.GetInternalID().port; }

    void ConnectClient(const char* password = "", int length = 0)
    {
        ASSERT_TRUE(client.Connect("127.0.0.1", ServerPort(), password, length));
        Received accepted;
        ASSERT_TRUE(Next(client, accepted));
        ASSERT_EQ(accepted.identifier, ID_CONNECTION_REQUEST_ACCEPTED);
        Received incoming;
        ASSERT_TRUE(Next(server, incoming));
        ASSERT_EQ(incoming.identifier, ID_NEW_INCOMING_CONNECTION);
        clientAddress = incoming.from;
    }

    Peer server;
    Peer client;
    SystemAddress clientAddress;
};

TEST_F(PeerTest, ReliableMessagesArriveInOrderAndCloseNotifiesTheOtherSide)
{
    ConnectClient();
    EXPECT_EQ(client.GetGuidFromSystemAddress(server.GetInternalID()), server.GetMyGUID());
    EXPECT_EQ(server.GetGuidFromSystemAddress(clientAddress), client.GetMyGUID());
    EXPECT_EQ(client.GetExternalID(SystemAddress::Unassigned()), clientAddress);

    for (uint32_t i = 0; i < 200; ++i)
    {
        BitStream message;
        message.Write<uint8_t>(ID_USER_PACKET_ENUM);
        message.Write<uint32_t>(i);
        ASSERT_TRUE(client.Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    }
    for (uint32_t i = 0; i < 200; ++i)
    {
        Received message;
        ASSERT_TRUE(Next(server, message));
        BitStream stream(message.data.data(), message.data.size());
        uint8_t identifier = 0;
        uint32_t index = 0;
        ASSERT_TRUE(stream.Read(identifier) && stream.Read(index));
        EXPECT_EQ(index, i);
    }

    client.CloseConnection(server.GetInternalID(), true);
    Received closed;
    ASSERT_TRUE(Next(server, closed));
    EXPECT_EQ(closed.identifier, ID_DISCONNECTION_NOTIFICATION);
    EXPECT_EQ(closed.from, clientAddress);
    EXPECT_FALSE(server.IsConnected(clientAddress));
}

TEST_F(PeerTest, RefusedAttemptsReportWhy)
{
    // Wrong password, then a closed port (answered at once by the system).
    server.SetIncomingPassword("secret", 6);
    ASSERT_TRUE(client.Connect("127.0.0.1", ServerPort(), "guess", 5));
    Received refused;
    ASSERT_TRUE(Next(client, refused));
    EXPECT_EQ(refused.identifier, ID_INVALID_PASSWORD);

    Peer closed;
    ASSERT_TRUE(closed.Startup(0, 0, "127.0.0.1"));
    const uint16_t closedPort = closed.GetInternalID().port;
    closed.Shutdown(0);
    ASSERT_TRUE(client.Connect("127.0.0.1", closedPort, nullptr, 0));
    Received failed;
    ASSERT_TRUE(Next(client, failed));
    EXPECT_EQ(failed.identifier, ID_CONNECTION_ATTEMPT_FAILED);

    // A full server refuses with 18.
    server.SetIncomingPassword(nullptr, 0);
    server.SetMaximumIncomingConnections(0);
    ASSERT_TRUE(client.Connect("127.0.0.1", ServerPort(), nullptr, 0));
    Received full;
    ASSERT_TRUE(Next(client, full));
    EXPECT_EQ(full.identifier, ID_NO_FREE_INCOMING_CONNECTIONS);
}

TEST_F(PeerTest, AHostNameIsResolvedAndAnUnboundPeerReportsLoopbackAsItself)
{
    ASSERT_TRUE(client.Connect("localhost", ServerPort(), nullptr, 0));
    Received accepted;
    ASSERT_TRUE(Next(client, accepted));
    EXPECT_EQ(accepted.identifier, ID_CONNECTION_REQUEST_ACCEPTED);
    EXPECT_FALSE(client.Connect("", ServerPort(), nullptr, 0));

    Peer everywhere;
    ASSERT_TRUE(everywhere.Startup(0, 0));
    EXPECT_EQ(std::string(everywhere.GetInternalID().ToString(false).c_str()), "127.0.0.1");
}

TEST_F(PeerTest, TheIncomingPasswordKeepsAtMost255Bytes)
{
    const std::string longPassword(300, 'p');
    server.SetIncomingPassword(longPassword.data(), int(longPassword.size()));
    char stored[400];
    int length = sizeof(stored);
    server.GetIncomingPassword(stored, &length);
    EXPECT_EQ(length, 255);
    ConnectClient(longPassword.data(), int(longPassword.size()));
}

TEST_F(PeerTest, DatagramsFromSystemsThatNeverConnectedAreDropped)
{
    ConnectClient();
    const int stranger = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(ServerPort());
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A data datagram as a connected peer would send it: reliable off, sequence 0.
    const uint8_t forged[] = {0xC3, 0, 0, 0, 0, 0, ID_USER_PACKET_ENUM, 1};
    sendto(stranger, forged, sizeof(forged), 0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
    close(stranger);

    BitStream marker;
    marker.Write<uint8_t>(ID_USER_PACKET_ENUM + 1);
    ASSERT_TRUE(client.Send(&marker, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false));
    Received first;
    ASSERT_TRUE(Next(server, first));
    EXPECT_EQ(first.identifier, ID_USER_PACKET_ENUM + 1);
}

uint32_t s_CalledBits = 0;
uint64_t s_CalledTimestamp = 0;
std::vector<uint8_t> s_CalledPayload;

void RecordCall(RPCParameters* const parameters)
{
    s_CalledBits = parameters->numberOfBitsOfData;
    s_CalledTimestamp = parameters->remoteTimestamp;
    s_CalledPayload.assign(parameters->input, parameters->input + (parameters->numberOfBitsOfData + 7) / 8);
}

TEST_F(PeerTest, ACallCarriesItsPayloadAndTimestampToTheRegisteredHandler)
{
    ConnectClient();
    server.RegisterAsRemoteProcedureCall("Record", &RecordCall);
    BitStream payload;
    payload.Write<uint16_t>(0xBEEF);
    payload.WriteBit(true);
    const uint64_t timestamp = 123456789;
    ASSERT_TRUE(
        client.RPC("Record", &payload, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, &timestamp));
    ASSERT_TRUE(
        client.RPC("Missing", &payload, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.GetInternalID(), false, nullptr));

    Received call;
    ASSERT_TRUE(Next(server, call));
    ASSERT_EQ(call.identifier, ID_TIMESTAMP);
    EXPECT_EQ(call.data[9], ID_RPC);
    EXPECT_EQ(server.HandleRPCPacket(call.data.data(), uint32_t(call.data.size()), call.from), nullptr);
    EXPECT_EQ(s_CalledBits, 17u);
    EXPECT_EQ(s_CalledTimestamp, timestamp);
    EXPECT_EQ(s_CalledPayload, (std::vector<uint8_t>{0xBE, 0xEF, 0x80}));

    Received missing;
    ASSERT_TRUE(Next(server, missing));
    const char* const error = server.HandleRPCPacket(missing.data.data(), uint32_t(missing.data.size()), missing.from);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), "Unknown RPC function Missing");
    const uint8_t truncated[] = {ID_RPC, 0, 0};
    EXPECT_NE(server.HandleRPCPacket(truncated, sizeof(truncated), missing.from), nullptr);
}
} // namespace
