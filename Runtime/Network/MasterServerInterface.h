#pragma once

#include <cstdint>
#include <vector>

#include "Platform/NetKit/LightweightDatabaseClient.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

namespace NetKit
{
class Peer;
struct Packet;
} // namespace NetKit

// A game server as the master server lists it.
struct HostData
{
    int32_t useNat;
    EngineString gameType;
    EngineString gameName;
    int32_t connectedPlayers;
    int32_t playerLimit;
    std::vector<EngineString> ip;
    int32_t port;
    bool passwordProtected;
    EngineString comment;
    EngineString guid;
};

// Registers a running server with a master server (a lobby speaking the
// lightweight-database messages), keeps the registration current, and
// fetches the hosts of one game type (class 155, context slot 14).
// Registrations go over the network manager's peer, so the master server
// sees the server's public address; queries over a peer of its own. Main
// thread only.
class MasterServerInterface : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 155;
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr uint8_t kHostIdentifier = 200;
    static constexpr uint8_t kRedirect = 201;
    static constexpr uint8_t kTextMessage = 202;
    static constexpr int kCellCount = 8;

    using HostList = std::vector<HostData, STLLabelAllocator<HostData, MemoryLabel::Network>>;

    explicit MasterServerInterface(MemoryLabel label = MemoryLabel::Network);
    ~MasterServerInterface() override;

    void PrepareForDelete() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void QuitHook() override { ResetOnQuit(); }

    void ResetOnQuit();
    void UpdateFrame();

    void RegisterHost(const EngineString& gameType, const EngineString& gameName, const EngineString& comment);
    void SendHostUpdate();
    void QueryHostList(const EngineString& gameType);
    void UnregisterHost();
    void CloseQueryConnection();
    void HandlePacket(NetKit::Packet& packet);

    const HostList& GetHostList() const { return m_HostList; }
    const NetKit::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const NetKit::SystemAddress& address) { m_MasterServerAddress = address; }
    // The host name the address is resolved from while its IPv4 part is 0;
    // empty by default, so nothing is dialled unless configured.
    void SetMasterServerHost(const EngineString& host) { m_MasterServerHost = host; }
    int32_t GetHostID() const { return m_HostID; }
    bool IsRegistered() const { return m_Registered; }
    void SetUpdateRate(const int32_t seconds) { m_UpdateRate = seconds; }
    void SetDedicatedServer(const bool notCounted) { m_ServerNotCounted = notCounted; }
    NetKit::Peer* GetPeer() const { return m_Peer; }
    // Whole seconds of the wall clock for the update and query gates.
    void SetWallClock(int64_t (*clock)()) { m_WallClock = clock; }

    static void RegisterClassInfo();

private:
    enum class CellsOutcome
    {
        kFailed,
        kUnchanged,
        kChanged,
    };
    void ResolveAddress();
    bool EnsureRegistrationConnection();
    CellsOutcome RebuildCells();
    void SendUpdateRow(bool withIdentifier);
    void ReadHostList(NetKit::Packet& packet);
    void HandleRedirect(NetKit::Packet& packet);

    NetKit::Peer* m_Peer;
    NetKit::LightweightDatabaseClient m_QueryClient;
    NetKit::LightweightDatabaseClient* m_RegistrationClient;
    bool m_PendingRegister;
    bool m_PendingQuery;
    EngineString m_GameType;
    EngineString m_GameName;
    EngineString m_Comment;
    HostList m_HostList;
    int32_t m_HostID;
    bool m_Registered;
    int64_t m_LastHostUpdateTime;
    NetKit::SystemAddress m_MasterServerAddress;
    uint8_t m_Header[3];
    int32_t m_UpdateRate;
    NetKit::DatabaseCellUpdate m_Cells[kCellCount];
    bool m_ServerNotCounted;
    int64_t m_LastQueryTime;
    EngineString m_MasterServerHost;
    int64_t (*m_WallClock)();
};

// The installed interface, else the loaded one; null when neither.
MasterServerInterface* GetMasterServerInterfacePtr();
// Tests and sessions put one in place; null puts the loaded one back. The
// caller keeps ownership.
void SetMasterServerInterface(MasterServerInterface* interface);
