// Any bytes as one packet dispatched by a server's network manager behind a
// relay proxy, from a registered player, from an address that belongs to no
// player or from the proxy, or as a host list or text message to a client's
// master server interface: the readers of every message bound their reads
// by the packet's bits.
#include <arpa/inet.h>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <vector>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

void IgnoreMessage(const MessageDefinition&, bool, int32_t)
{
}

const NetKit::SystemAddress kPlayer(htonl(INADDR_LOOPBACK), 40001);
const NetKit::SystemAddress kStranger(htonl(INADDR_LOOPBACK), 40002);
const NetKit::SystemAddress kProxy(htonl(INADDR_LOOPBACK), 40003);
const NetKit::SystemAddress kMasterServer(htonl(INADDR_LOOPBACK), 40004);

void Dispatch(NetworkManager& manager, const NetKit::SystemAddress& sender, std::vector<uint8_t> bytes)
{
    NetKit::Packet packet{sender, NetKit::NetGUID(7), uint32_t(bytes.size()), uint32_t(bytes.size() * 8), bytes.data()};
    manager.DispatchPacket(packet);
}

// A server with one registered player and one buffered call.
NetworkManager& Server()
{
    static NetworkManager* const server = []
    {
        SetConsoleOutputCallback(&QuietConsole);
        SetNetworkMessageSink(&IgnoreMessage);
        NetworkManager* const manager = NewWithLabel<NetworkManager>(MemoryLabel::Network);
        manager->InitializeServer(8, 0, "127.0.0.1");
        manager->SetUseProxy(true);
        manager->SetProxyAddress(kProxy);
        Dispatch(*manager, kPlayer, {131, 0, 0, 0, 1});
        NetKit::BitStream payload;
        manager->ForwardAndBufferRPC("Buffered", 4, NetworkViewID{0, 1, 0}, 0, 0, kPlayer, payload);
        return manager;
    }();
    return *server;
}

// A client's master server interface, given host lists and text messages.
MasterServerInterface& MasterServer()
{
    static MasterServerInterface* const masterServer = []
    {
        MasterServerInterface* const created = NewWithLabel<MasterServerInterface>(MemoryLabel::Network);
        created->SetMasterServerAddress(kMasterServer);
        return created;
    }();
    return *masterServer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* const data, const size_t size)
{
    if (size < 2)
        return 0;
    NetworkManager& server = Server();
    if ((data[0] & 3) == 3)
    {
        // Only the readers: no message that would dial another address.
        std::vector<uint8_t> bytes(data + 1, data + size);
        bytes[0] = (bytes[0] & 1) != 0 ? uint8_t(NetKit::ID_DATABASE_QUERY_REPLY) : MasterServerInterface::kTextMessage;
        NetKit::Packet packet{kMasterServer, NetKit::NetGUID(9), uint32_t(bytes.size()), uint32_t(bytes.size() * 8),
                              bytes.data()};
        MasterServer().HandlePacket(packet);
        return 0;
    }
    const NetKit::SystemAddress& sender = (data[0] & 3) == 1 ? kStranger : (data[0] & 3) == 2 ? kProxy : kPlayer;
    Dispatch(server, sender, std::vector<uint8_t>(data + 1, data + size));
    // Players registered by the inputs leave again, so a long run stays small.
    for (const NetworkPlayerEntry& entry : server.GetPlayerList())
        if (entry.address != kPlayer)
            server.RemovePlayer(entry.address);
    return 0;
}
