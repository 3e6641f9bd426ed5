#include "Runtime/Network/MasterServerInterface.h"

#include <cstring>
#include <ctime>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"

using namespace NetKit;

namespace
{
constexpr char kMasterServerInterfaceTypeName[] = "MasterServerInterface";
constexpr unsigned kMasterServerConnectAttempts = 12;
constexpr unsigned kMasterServerAttemptIntervalMs = 500;
// Columns of a host row: cells 0 to 3 are the master server's own.
constexpr size_t kFirstHostCell = 4;
constexpr size_t kHostCellCount = 9;

MasterServerInterface* s_InstalledMasterServerInterface = nullptr;

int64_t MasterServerWallClock()
{
    return int64_t(std::time(nullptr));
}

int32_t MasterServerDebugLevel()
{
    const NetworkManager* const manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void MasterServerInfo(const EngineString& text)
{
    if (MasterServerDebugLevel() > 0)
        LogString(text);
}

void MasterServerFull(const EngineString& text)
{
    if (MasterServerDebugLevel() >= 2)
        LogString(text);
}

void SetNumberCell(DatabaseCellUpdate& cell, const char* name, const double value)
{
    cell.columnName = name;
    cell.columnType = kNumericColumn;
    cell.value.empty = false;
    cell.value.number = value;
}

void SetTextCell(DatabaseCellUpdate& cell, const char* name, const EngineString& value)
{
    cell.columnName = name;
    cell.columnType = kStringColumn;
    cell.value.empty = false;
    cell.value.text = value;
}
} // namespace

MasterServerInterface::MasterServerInterface(const MemoryLabel label)
    : GlobalGameManager(label), m_Peer(Peer::GetInstance()),
      m_RegistrationClient(NewWithLabel<LightweightDatabaseClient>(MemoryLabel::Network)), m_PendingRegister(false),
      m_PendingQuery(false), m_HostID(-1), m_Registered(false), m_LastHostUpdateTime(0),
      m_MasterServerAddress(0, kDefaultPort), m_Header{2, 0, 0}, m_UpdateRate(10), m_ServerNotCounted(false),
      m_WallClock(&MasterServerWallClock)
{
    m_LastQueryTime = m_WallClock();
}

MasterServerInterface::~MasterServerInterface()
{
    if (m_Peer != nullptr)
        PrepareForDelete();
    DeleteWithLabel(m_RegistrationClient, MemoryLabel::Network);
}

void MasterServerInterface::PrepareForDelete()
{
    m_QueryClient.Detach();
    m_RegistrationClient->Detach();
    Peer::DestroyInstance(m_Peer);
    m_Peer = nullptr;
    if (GetInstanceID() != 0)
        GlobalGameManager::PrepareForDelete();
}

void MasterServerInterface::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kMasterServerInterfaceTypeName,
                          sizeof(MasterServerInterface), &ProduceObject<MasterServerInterface>, false);
}

void MasterServerInterface::ResetOnQuit()
{
    if (m_Peer != nullptr)
        m_Peer->Shutdown(100, 0, LOW_PRIORITY);
    m_HostList.clear();
    m_MasterServerAddress = SystemAddress(0, kDefaultPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_HostID = -1;
    m_Registered = false;
    m_UpdateRate = 10;
    m_ServerNotCounted = false;
}

void MasterServerInterface::ResolveAddress()
{
    static constexpr char kUnresolved[] = "Cannot resolve master server address, you must be connected to the "
                                          "internet before using it or set the address to something accessible to "
                                          "you.";
    if (m_MasterServerAddress.binaryAddress != 0)
        return;
    if (m_MasterServerHost.empty())
        ErrorString(kUnresolved);
    else
        ResolveHostIfUnset(m_MasterServerAddress, m_MasterServerHost.c_str(), kUnresolved);
}

bool MasterServerInterface::EnsureRegistrationConnection()
{
    ResolveAddress();
    NetworkManager& manager = GetNetworkManager();
    Peer* const peer = manager.GetPeer();
    if (peer->IsActive() && peer->IsConnected(m_MasterServerAddress))
        return true;
    if (!peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 0,
                       kMasterServerConnectAttempts, kMasterServerAttemptIntervalMs))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -5);
    }
    MasterServerInfo(FormatString("Attempting to connect to master server at %s:%d",
                                  m_MasterServerAddress.ToString(false).c_str(), int(m_MasterServerAddress.port)));
    m_PendingRegister = true;
    return false;
}

void MasterServerInterface::RegisterHost(const EngineString& gameType, const EngineString& gameName,
                                         const EngineString& comment)
{
    const int64_t now = m_WallClock();
    if (m_PendingRegister || now - 2 < m_LastHostUpdateTime)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendNetworkMessageToAll(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendNetworkMessageToAll(kOnMasterServerEvent, 1);
        return;
    }
    NetworkManager& manager = GetNetworkManager();
    if (manager.GetLocalPort() == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendNetworkMessageToAll(kOnMasterServerEvent, 2);
        return;
    }
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    m_RegistrationClient->Attach(manager.GetPeer());
    if (!EnsureRegistrationConnection())
        return;
    if (RebuildCells() == CellsOutcome::kFailed)
        return;
    m_LastHostUpdateTime = now;
    SendUpdateRow(false);
    MasterServerFull(FormatString(
        "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, "
        "%d, %s, \"%s\"",
        manager.IsNATEnabled() ? "" : "non-", m_GameName.c_str(), int(m_Cells[2].value.number),
        int(m_Cells[3].value.number), m_Cells[4].value.number != 0.0 ? "password protected" : "not password protected",
        m_Comment.c_str()));
    m_Registered = true;
}

void MasterServerInterface::SendHostUpdate()
{
    if (!EnsureRegistrationConnection() || RebuildCells() != CellsOutcome::kChanged)
        return;
    m_LastHostUpdateTime = m_WallClock();
    if (m_HostID != -1)
    {
        SendUpdateRow(true);
        MasterServerInfo(FormatString("Sent host update to master server with identifier %d", m_HostID));
    }
    else
    {
        SendUpdateRow(false);
        MasterServerInfo("Sent new host update to master server");
    }
    m_Registered = true;
}

MasterServerInterface::CellsOutcome MasterServerInterface::RebuildCells()
{
    LocalAddressList addresses;
    const int count = GetLocalAddressList(addresses);
    ErrorAndReturnValueIf(count <= 0, "Could not retrieve internal IP address. Host registration failed.",
                          CellsOutcome::kFailed);
    const NetworkManager& manager = GetNetworkManager();
    const int32_t self = m_ServerNotCounted ? 0 : 1;
    const double nat = manager.IsNATEnabled() ? 1.0 : 0.0;
    const double players = manager.GetPlayerCount() + self;
    const double limit = manager.GetMaxConnections() + self;
    const double password = manager.HasIncomingPassword() ? 1.0 : 0.0;
    const double port = manager.GetLocalPort();
    std::vector<uint8_t> ip(size_t(count) * kLocalAddressLength);
    std::memcpy(ip.data(), addresses, ip.size());

    const DatabaseCell* const stored[kCellCount] = {&m_Cells[0].value, &m_Cells[1].value, &m_Cells[2].value,
                                                    &m_Cells[3].value, &m_Cells[4].value, &m_Cells[5].value,
                                                    &m_Cells[6].value, &m_Cells[7].value};
    const bool unchanged = !stored[1]->text.empty() && stored[0]->number == nat && stored[1]->text == m_GameName &&
                           stored[2]->number == players && stored[3]->number == limit &&
                           stored[4]->number == password && stored[5]->binary == ip && stored[6]->number == port &&
                           !stored[7]->empty && stored[7]->text == m_Comment;
    if (unchanged)
        return CellsOutcome::kUnchanged;

    for (DatabaseCellUpdate& cell : m_Cells)
        cell = DatabaseCellUpdate();
    SetNumberCell(m_Cells[0], "NAT", nat);
    SetTextCell(m_Cells[1], "Game name", m_GameName);
    SetNumberCell(m_Cells[2], "Connected players", players);
    SetNumberCell(m_Cells[3], "Player limit", limit);
    SetNumberCell(m_Cells[4], "Password protected", password);
    m_Cells[5].columnName = "IP address";
    m_Cells[5].columnType = kBinaryColumn;
    m_Cells[5].value.empty = false;
    m_Cells[5].value.binary = ip;
    SetNumberCell(m_Cells[6], "Port", port);
    SetTextCell(m_Cells[7], "Comment", m_Comment);
    return CellsOutcome::kChanged;
}

void MasterServerInterface::SendUpdateRow(const bool withIdentifier)
{
    BitStream message;
    LightweightDatabaseClient::WriteUpdateRow(message, m_Header, m_GameType, withIdentifier ? &m_HostID : nullptr,
                                              m_Cells, kCellCount);
    m_RegistrationClient->Send(message, m_MasterServerAddress);
}

void MasterServerInterface::QueryHostList(const EngineString& gameType)
{
    m_LastQueryTime = m_WallClock();
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveAddress();
    if (m_Peer->IsActive() && m_Peer->IsConnected(m_MasterServerAddress))
    {
        BitStream message;
        LightweightDatabaseClient::WriteQueryTable(message, m_Header, m_GameType);
        m_QueryClient.Send(message, m_MasterServerAddress);
        return;
    }
    if (!m_Peer->IsActive() && !m_Peer->Startup(1, 0))
        SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -2);
    m_QueryClient.Attach(m_Peer);
    if (!m_Peer->Connect(m_MasterServerAddress.ToString(false).c_str(), m_MasterServerAddress.port, nullptr, 0, 0,
                         kMasterServerConnectAttempts, kMasterServerAttemptIntervalMs))
    {
        if (m_Peer->NumberOfConnections() < 1)
        {
            ErrorString("Internal error while attempting to connect to master server.");
            SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, -3);
        }
        else
            ErrorString("Internal error while connecting to master server. Too many connected peers.");
    }
    m_PendingQuery = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* const manager = GetNetworkManagerPtr())
    {
        if (manager->GetPeer()->IsConnected(m_MasterServerAddress))
        {
            BitStream message;
            LightweightDatabaseClient::WriteRemoveRow(message, m_GameType, m_HostID);
            manager->GetPeer()->Send(&message, HIGH_PRIORITY, RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        }
        if (manager->IsServer())
            m_RegistrationClient->Detach();
    }
    m_HostID = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::CloseQueryConnection()
{
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
    m_QueryClient.Detach();
}

void MasterServerInterface::HandlePacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    const SystemAddress sender = packet.systemAddress;
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    switch (packet.data[0])
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        MasterServerInfo(FormatString("Connected to master server at %s", sender.ToString().c_str()));
        if (m_PendingRegister)
        {
            m_PendingRegister = false;
            RegisterHost(EngineString(m_GameType), EngineString(m_GameName), EngineString(m_Comment));
        }
        if (m_PendingQuery)
        {
            m_PendingQuery = false;
            QueryHostList(EngineString(m_GameType));
        }
        return;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString(FormatString("Failed to connect to master server at %s", sender.ToString().c_str()));
        SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_ATTEMPT_FAILED);
        m_PendingRegister = false;
        m_Registered = false;
        return;
    case ID_ALREADY_CONNECTED:
        ErrorString("Already connected to the master server, the server probably hasn't cleaned up because of an "
                    "abrupt disconnection.");
        SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_ALREADY_CONNECTED);
        m_PendingQuery = false;
        return;
    case ID_DISCONNECTION_NOTIFICATION:
        MasterServerInfo("Disconnected from master server");
        SendNetworkMessageToAll(kOnDisconnectedFromMasterServer, ID_DISCONNECTION_NOTIFICATION);
        m_PendingQuery = false;
        return;
    case ID_CONNECTION_LOST:
        if (GetNetworkManager().IsServer())
        {
            MasterServerInfo("Lost connection to master server, reconnecting and resending host info");
            m_PendingRegister = false;
            m_Registered = false;
            SendHostUpdate();
            return;
        }
        ErrorString("Connection with master server lost");
        SendNetworkMessageToAll(kOnDisconnectedFromMasterServer, ID_CONNECTION_LOST);
        m_PendingQuery = false;
        return;
    case ID_CONNECTION_BANNED:
        ErrorString("Temporarily banned from the master server");
        SendNetworkMessageToAll(kOnFailedToConnectToMasterServer, ID_CONNECTION_BANNED);
        return;
    case ID_DATABASE_QUERY_REPLY:
        ReadHostList(packet);
        return;
    case ID_DATABASE_UNKNOWN_TABLE:
        ErrorString("Unkown game type");
        return;
    case ID_DATABASE_INCORRECT_PASSWORD:
        ErrorString("Incorrect master server password");
        return;
    case kHostIdentifier:
    {
        uint32_t identifier = 0;
        ErrorAndReturnIf(sender != m_MasterServerAddress || !stream.Read(identifier),
                         FormatString("Host identifier from %s ignored: it is not the master server or is malformed.",
                                      sender.ToString().c_str()));
        MasterServerInfo(FormatString("Received identifier %u from master server", identifier));
        SendNetworkMessageToAll(kOnMasterServerEvent, 3);
        m_HostID = int32_t(identifier);
        return;
    }
    case kRedirect:
        HandleRedirect(packet);
        return;
    case kTextMessage:
    {
        uint32_t length = 0;
        if (!stream.Read(length) || length == 0 || length > stream.GetNumberOfUnreadBits() / 8)
            return;
        const EngineString text(reinterpret_cast<const char*>(packet.data + 5), length);
        LogString(FormatString("Message from master server: %s", text.c_str()));
        return;
    }
    default:
        ErrorString(
            FormatString("Unknown message from master server (%s) %d", sender.ToString().c_str(), int(packet.data[0])));
        return;
    }
}

void MasterServerInterface::ReadHostList(Packet& packet)
{
    MasterServerInfo("Incoming host list query response from master server.");
    m_HostList.clear();
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    DatabaseTable table;
    table.Read(stream);
    for (const DatabaseTable::Row& row : table.rows)
    {
        if (row.cells.size() < kFirstHostCell + kHostCellCount)
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        const DatabaseCell* const cells = row.cells.data() + kFirstHostCell;
        const DatabaseCell& name = cells[1];
        const DatabaseCell& ip = cells[5];
        const DatabaseCell& port = cells[6];
        const DatabaseCell& key = cells[8];
        if (name.empty || name.text.empty() || ip.empty || ip.binary.empty() || port.empty ||
            int32_t(port.number) == 0 || key.empty || key.text.empty())
        {
            ErrorString("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData host{};
        host.useNat = int32_t(cells[0].number);
        host.gameType = m_GameType;
        host.gameName = name.text;
        host.connectedPlayers = int32_t(cells[2].number);
        host.playerLimit = int32_t(cells[3].number);
        if (ip.binary.size() % kLocalAddressLength != 0)
            ErrorString(
                FormatString("Malformed data inside IP information packet. Size was %f", double(ip.binary.size())));
        else
            for (size_t slot = 0; slot < ip.binary.size(); slot += kLocalAddressLength)
            {
                const char* const text = reinterpret_cast<const char*>(ip.binary.data() + slot);
                const size_t length = strnlen(text, kLocalAddressLength);
                if (length == 0)
                    break;
                host.ip.emplace_back(text, length);
            }
        host.port = int32_t(port.number);
        host.passwordProtected = cells[4].number != 0.0;
        host.comment = cells[7].empty ? EngineString() : cells[7].text;
        host.guid = key.text;
        m_HostList.push_back(std::move(host));
    }
    SendNetworkMessageToAll(kOnMasterServerEvent, 4);
}

void MasterServerInterface::HandleRedirect(Packet& packet)
{
    const SystemAddress sender = packet.systemAddress;
    BitStream stream(packet.data, packet.length);
    stream.IgnoreBits(8);
    SystemAddress masterServer;
    SystemAddress facilitator;
    // A redirect counts only from the master server this client talks to.
    ErrorAndReturnIf(sender != m_MasterServerAddress || !masterServer.Read(stream) || !facilitator.Read(stream),
                     FormatString("Redirect from %s ignored: it is not the master server or is malformed.",
                                  sender.ToString().c_str()));
    NetworkManager& manager = GetNetworkManager();
    const SystemAddress previous = m_MasterServerAddress;
    manager.ChangeFacilitator(facilitator);
    manager.SetPreviousMasterServerAddress(previous);
    m_MasterServerAddress = masterServer;
    m_PendingRegister = false;
    m_Registered = false;
    if (manager.IsServer())
    {
        manager.GetPeer()->CloseConnection(previous, true, 0, LOW_PRIORITY);
        MasterServerInfo(FormatString("Redirecting master server host updates to %s", masterServer.ToString().c_str()));
        MasterServerInfo(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
        SendHostUpdate();
        return;
    }
    MasterServerInfo(
        FormatString("Redirecting master server host list queries to %s", masterServer.ToString().c_str()));
    MasterServerInfo(FormatString("Changing facilitator location to %s", facilitator.ToString().c_str()));
    m_Peer->Shutdown(200, 0, LOW_PRIORITY);
    m_QueryClient.Detach();
    QueryHostList(EngineString(m_GameType));
}

void MasterServerInterface::UpdateFrame()
{
    if (m_Peer == nullptr)
        return;
    const int64_t now = m_WallClock();
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_PendingRegister)
        SendHostUpdate();
    if (!m_Peer->IsActive())
        return;
    if (!m_Registered && !m_PendingRegister && now - m_LastQueryTime > 20)
        m_Peer->Shutdown(50, 0, LOW_PRIORITY);
    while (Packet* const packet = m_Peer->Receive())
    {
        HandlePacket(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

MasterServerInterface* GetMasterServerInterfacePtr()
{
    if (s_InstalledMasterServerInterface != nullptr)
        return s_InstalledMasterServerInterface;
    return static_cast<MasterServerInterface*>(GetManagerPointerFromContext(kMasterServerInterface));
}

void SetMasterServerInterface(MasterServerInterface* const interface)
{
    s_InstalledMasterServerInterface = interface;
}
