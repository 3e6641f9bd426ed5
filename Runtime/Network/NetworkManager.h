#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/NatPunchthroughClient.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/INetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ViewIDBatchAllocator.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

class ConnectionTester;
class Object;
class PingTime;
class Transform;

// The legacy multiplayer's message identifiers of the engine (the kit's own
// are in NetKit::MessageIdentifier).
enum NetworkMessageIdentifier : uint8_t
{
    ID_STATE_UPDATE = 127,
    ID_STATE_INITIAL = 128,
    ID_INIT_REPLY = 129,
    ID_REMOVE_RPCS = 130,
    ID_INIT_REQUEST = 131,
    ID_PROXY_INIT_REQUEST = 132,
    ID_PROXY_TO_CLIENT = 134,
    ID_PROXY_FROM_CLIENT = 135,
    ID_PROXY_SERVER_INIT = 136,
};

// A connected player as the network manager keeps it.
struct NetworkPlayerEntry
{
    int32_t playerID;
    // Index into the views' per-player arrays; 0 for the server on a client.
    int32_t playerSlot;
    NetKit::SystemAddress address;
    // Groups whose messages from this player are accepted.
    uint32_t receiveGroups;
    // Groups whose messages go to this player.
    uint32_t sendGroups;
    bool disconnected;
    bool proxied;
    EngineString guid;
};

using NetworkPlayerList = std::vector<NetworkPlayerEntry, STLLabelAllocator<NetworkPlayerEntry, MemoryLabel::Network>>;

// A call the server keeps for players who join later.
struct BufferedRPC
{
    EngineString name;
    NetworkViewID viewID;
    int32_t playerID;
    int32_t group;
    NetKit::BitStream payload;
};

// A persistent reference stored as "PPtr<GameObject>", held by instance ID.
struct GameObjectReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<GameObject>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

// The legacy multiplayer's project-wide manager (class 149, context slot 13).
// It owns one kit peer and plays no role (0), the server's (1) or a client's
// (2); keeps the connected players, takes every waiting packet once per
// frame and dispatches it, sends the synchronized views' state at the send
// rate, forwards and buffers the server's calls, and tells scripts of
// connection events. Main thread only, but for the ping jobs on its worker.
class NetworkManager : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 149;
    // The server's player index on a connected client.
    static constexpr int32_t kServerPlayer = -2;
    static constexpr int32_t kNetworkProtocolVersion = 1;

    using BufferedRPCList = std::deque<BufferedRPC, STLLabelAllocator<BufferedRPC, MemoryLabel::Network>>;
    // Word by word, data[0] first.
    struct GUIDLess
    {
        bool operator()(const GUID& a, const GUID& b) const;
    };
    using AssetToPrefabMap =
        std::map<GUID, int32_t, GUIDLess, STLLabelAllocator<std::pair<const GUID, int32_t>, MemoryLabel::Network>>;

    enum PeerRole : int32_t
    {
        kNoRole = 0,
        kServerRole = 1,
        kClientRole = 2,
    };

    explicit NetworkManager(MemoryLabel label = MemoryLabel::Network);
    ~NetworkManager() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void Reset() override;
    bool ExtraQuery() const override { return true; }
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    // The quit sequence's reset when the application really quits.
    void QuitHook() override { ResetOnQuit(); }
    void UpdateHook() override { UpdateFrame(); }

    void ResetOnQuit();
    void UpdateFrame();

    // Starts the peer listening on the port (0 picks one) at the bind address
    // (every interface when null) and enters the server role; the incoming
    // password is the one set before. 0, or -1 when the peer cannot start.
    int32_t InitializeServer(int32_t connections, uint16_t port, const char* bindAddress = nullptr);
    // Starts a client connection (the peer is started on an ephemeral port
    // first when it is not running): 0, -2 (proxy) or -3 (no attempt).
    int32_t ConnectToServer(const char* host, uint16_t port, const EngineString& password);
    void Disconnect(uint32_t timeoutMs, bool resetParameters);

    // Dispatches one packet as the frame does (by the identifier after a
    // timestamp header when there is one).
    void DispatchPacket(NetKit::Packet& packet);
    void HandlePacket(uint8_t identifier);
    void RegisterClient(const NetKit::SystemAddress& relayedAddress);
    void ApplyServerInit();
    void HandleStateUpdate(const NetKit::SystemAddress& sender);
    void RemovePlayer(const NetKit::SystemAddress& address);
    void LoseServer(uint8_t identifier);
    int32_t AllocatePlayerSlot();

    int32_t FindPlayerID(const NetKit::SystemAddress& address) const;
    const NetworkPlayerEntry* FindPlayer(const NetKit::SystemAddress& address) const;
    NetKit::SystemAddress GetPlayerAddress(int32_t playerID) const;
    bool IsReceivingEnabled(const NetKit::SystemAddress& address, int32_t group) const;
    bool IsSendingEnabled(const NetKit::SystemAddress& address, int32_t group) const;

    // The view with the identifier among the synchronized, then the other
    // views; logs "View ID ... not found during lookup" when there is none.
    INetworkView* FindView(const NetworkViewID& viewID) const;
    void LinkSynchronizedView(ListNode<INetworkView>& node) { m_SynchronizedViews.push_back(node); }
    void LinkNonSynchronizedView(ListNode<INetworkView>& node) { m_NonSynchronizedViews.push_back(node); }
    void LinkToAllViews(ListNode<INetworkView>& node) { m_AllViews.push_back(node); }

    int32_t GetPlayerCount() const { return int32_t(m_Players.size()); }
    size_t GetPlayerSlotCount() const { return m_UsedPlayerSlots.size(); }
    NetworkPlayerList GetPlayerList() const { return m_Players; }
    bool IsServer() const { return m_PeerType == kServerRole; }
    bool IsClient() const { return m_PeerType == kClientRole; }
    int32_t GetOwnPlayerID() const { return m_PlayerID; }
    int32_t GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(const int32_t level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_Sendrate; }
    void SetSendRate(const float rate) { m_Sendrate = rate; }
    int32_t GetMaxConnections() const { return m_MaxConnections; }
    bool IsNATEnabled() const { return m_NatPunchthroughAttached; }
    NetKit::Peer* GetPeer() const { return m_Peer; }
    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    void SetReceivingEnabled(const bool enabled) { m_ReceivingEnabled = enabled; }
    uint32_t GetSendGroups() const { return m_SendGroups; }
    ViewIDBatchAllocator& GetViewIDAllocator() { return m_ViewIDAllocator; }

    void SetIncomingPassword(const EngineString& password);
    bool HasIncomingPassword() const;
    uint64_t GetTime() const { return NetKit::Peer::GetTimeMS(); }
    NetKit::SystemAddress GetInternalAddress() const { return m_Peer->GetInternalID(); }
    EngineString GetLocalGUIDText() const { return m_Peer->GetMyGUID().ToString(); }
    EngineString GetPlayerIPAddress(int32_t playerID) const;
    uint16_t GetPlayerPort(int32_t playerID) const;
    EngineString GetPlayerGUID(int32_t playerID) const;

    // Script-facing answers (the scripting layer's NetworkPlayer and
    // NetworkViewID calls).
    virtual EngineString GetIPAddress(int32_t player) const { return GetPlayerIPAddress(player); }
    virtual int32_t GetPort(int32_t player) const { return GetPlayerPort(player); }
    virtual EngineString GetExternalIP() const;
    virtual int32_t GetExternalPort() const;
    // 0 while the peer is not active.
    virtual int32_t GetLocalPort() const;
    virtual int32_t GetPlayerID() const { return m_PlayerID; }
    virtual EngineString GetGUID(int32_t player) const { return GetPlayerGUID(player); }
    virtual EngineString GetLocalGUID() const { return GetLocalGUIDText(); }
    virtual int32_t GetViewIDOwner(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID); }

    // View identifier batches and network destruction: the handlers of the
    // internal calls, for the peer's handlers and tests.
    void RPCRequestViewIDBatch(const NetKit::RPCParameters& parameters);
    void RPCReceiveViewIDBatch(const NetKit::RPCParameters& parameters);
    void RPCNetworkDestroy(const NetKit::RPCParameters& parameters);
    void RPCNetworkInstantiate(const NetKit::RPCParameters& parameters);
    // Clones the prefab the record names at its place and hands its views
    // the identifiers; the clone, or null.
    Object* NetworkInstantiate(NetKit::BitStream& stream, const NetKit::SystemAddress& sender, uint64_t timestampMs);
    // Hands the identifiers to the views of the hierarchy, depth first, the
    // parent before its children; counts the views when assign is false.
    // Remaining ends -1 when the identifiers ran out.
    static void AssignInstantiatedViewIDs(Transform& transform, const NetworkViewID*& cursor, int32_t& remaining,
                                          bool assign);
    bool IsMine(const NetworkViewID& viewID) const { return m_ViewIDAllocator.FindOwner(viewID) == m_PlayerID; }
    // The largest scene identifier of all views plus 1.
    NetworkViewID GetNextSceneViewID() const;
    // The identifier when it is a scene identifier no other view holds, else
    // the next scene identifier (logged).
    NetworkViewID ValidateSceneViewID(const INetworkView* view, const NetworkViewID& viewID) const;

    // RPCs.
    void RegisterRPC(const char* name, NetKit::RPCFunction function);
    void ForwardAndBufferRPC(const char* name, int32_t mode, const NetworkViewID& viewID, int32_t group,
                             uint64_t senderTimestampMs, const NetKit::SystemAddress& sender,
                             const NetKit::BitStream& payload);
    void BroadcastRPC(const char* name, const NetKit::BitStream& payload, NetKit::PacketPriority priority,
                      const NetKit::SystemAddress& excluded, const uint64_t* timestamp, int32_t group);
    void SendRPCToPlayer(const char* name, const NetKit::BitStream& payload, int32_t playerID);
    void AddToBuffer(const char* name, int32_t playerID, const NetworkViewID& viewID, int32_t group,
                     const NetKit::BitStream& payload);
    void SendBufferedRPCs(const NetworkPlayerEntry& entry);
    void RemoveRPCs(int32_t playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void HandleRemoveRPCsRequest();
    size_t GetBufferedRPCCount() const { return m_BufferedRPCs.size(); }
    const BufferedRPCList& GetBufferedRPCs() const { return m_BufferedRPCs; }

    // Ping jobs run one at a time on the worker thread; the queue keeps one
    // reference of each.
    void QueuePing(PingTime* job);

    // Settings.
    const AssetToPrefabMap& GetAssetToPrefab() const { return m_AssetToPrefab; }
    // Adds an entry; a GUID already present keeps its prefab (false).
    bool AddAssetToPrefab(const GUID& guid, int32_t prefabInstanceID);
    // The GUID of a prefab's instance ID; null when unlisted.
    const GUID* FindPrefabGUID(int32_t prefabInstanceID) const;

    // Proxy settings (used by the relay forms of calls and replies).
    void SetUseProxy(const bool useProxy) { m_UseProxy = useProxy; }
    void SetProxyAddress(const NetKit::SystemAddress& address) { m_ProxyAddress = address; }
    bool IsUsingProxy() const { return m_UseProxy; }
    const NetKit::SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }

    // The host name the proxy address is resolved from while its IPv4 part
    // is 0; empty by default, so nothing is dialled unless configured.
    void SetProxyHost(const EngineString& host) { m_ProxyHost = host; }
    void SetProxyPassword(const EngineString& password) { m_ProxyPassword = password; }
    uint16_t GetRelayPort() const { return m_RelayPort; }

    // NAT punch-through: the server to reach (by GUID) through the
    // facilitator; attaching the plugin prepares a punch-through connection,
    // which starts once the facilitator accepts the connection.
    void SetNatTarget(const NetKit::NetGUID& target) { m_NatTargetGUID = target; }
    void AttachNatPunchthrough();
    void StartPunchThrough();
    const NetKit::SystemAddress& GetFacilitatorAddress() const { return m_FacilitatorAddress; }
    void SetFacilitatorAddress(const NetKit::SystemAddress& address) { m_FacilitatorAddress = address; }
    // Moves to a new facilitator; the connection is opened again only when
    // the current one was connected.
    void ChangeFacilitator(const NetKit::SystemAddress& address);
    void SetPreviousMasterServerAddress(const NetKit::SystemAddress& address)
    {
        m_PreviousMasterServerAddress = address;
    }
    // Waits for a pong from the server's internal addresses; the first to
    // answer is connected to, and none within 6 s fails the connection.
    void WaitForPong();
    bool IsWaitingForPong() const { return m_WaitingForPong; }

    // Relay proxy: the server registers for a relay port.
    void InitRelayService();

    // Connection tester: a new test (NAT type or port) replaces a running one.
    void SetConnectionTesterAddress(const NetKit::SystemAddress& address) { m_ConnectionTesterAddress = address; }
    void StartConnectionTest(bool natTest);
    ConnectionTester* GetConnectionTester() const { return m_ConnectionTester; }
    int32_t GetConnectionTesterStatus() const { return m_TesterStatus; }

    // The clock of the state sends (real time since start-up by default).
    void SetRealtimeClock(float (*clock)()) { m_RealtimeClock = clock; }
    // Whole seconds of the wall clock for the pong and tester time-outs.
    void SetWallClock(int64_t (*clock)()) { m_WallClock = clock; }

    static void RegisterClassInfo();

protected:
    NetworkPlayerEntry* FindPlayerEntry(const NetKit::SystemAddress& address);

private:
    bool SendScratchStream(const NetKit::SystemAddress& target);
    bool SendRPC(const char* name, const NetKit::BitStream& payload, NetKit::PacketPriority priority,
                 const NetworkPlayerEntry& entry, const uint64_t* timestamp);
    void NetworkInfo(const EngineString& text) const;
    void NetworkLog(const EngineString& text) const;
    void StartPingJobs();
    void ClearPlayerList();
    void DetachNatPunchthrough();
    void DestroyConnectionTester();
    void HandleNATMessage(uint8_t identifier);
    void HandleRelayedMessage();
    void HandleProxyServerInit();
    void ReconnectFacilitator();

    bool m_ReceivingEnabled;
    float m_Sendrate;
    float m_LastSendTime;
    int32_t m_PeerType;
    int32_t m_PlayerID;
    int32_t m_HighestPlayerID;
    int32_t m_MinimumAllocatableViewIDs;
    NetKit::Peer* m_Peer;
    NetKit::Packet* m_Packet;
    uint32_t m_LevelPrefix;
    NetKit::BitStream m_BitStream;
    NetKit::SystemAddress m_ServerAddress;
    EngineString m_ServerPassword;
    BufferedRPCList m_BufferedRPCs;
    List<INetworkView> m_SynchronizedViews;
    List<INetworkView> m_NonSynchronizedViews;
    List<INetworkView> m_AllViews;
    NetworkPlayerList m_Players;
    int32_t m_DebugLevel;
    ViewIDBatchAllocator m_ViewIDAllocator;
    uint32_t m_SendGroups;
    bool m_NatPunchthroughAttached;
    NetKit::SystemAddress m_FacilitatorAddress;
    NetKit::SystemAddress m_PreviousFacilitatorAddress;
    NetKit::SystemAddress m_PreviousMasterServerAddress;
    dynamic_array<uint8_t> m_UsedPlayerSlots;
    int32_t m_TesterStatus;
    NetKit::SystemAddress m_ConnectionTesterAddress;
    int32_t m_MaxConnections;
    Thread m_PingThread;
    std::deque<PingTime*, STLLabelAllocator<PingTime*, MemoryLabel::Network>> m_PingQueue;
    NetKit::SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    EngineString m_ProxyPassword;
    uint16_t m_RelayPort;
    AssetToPrefabMap m_AssetToPrefab;
    std::map<int32_t, GUID, std::less<int32_t>, STLLabelAllocator<std::pair<const int32_t, GUID>, MemoryLabel::Network>>
        m_PrefabToAsset;
    float (*m_RealtimeClock)();
    NetKit::NetGUID m_NatTargetGUID;
    NetKit::NatPunchthroughClient m_NatPunchthrough;
    bool m_WaitingForPong;
    int64_t m_PongWaitStart;
    ConnectionTester* m_ConnectionTester;
    EngineString m_ProxyHost;
    int64_t (*m_WallClock)();
};

// The installed manager, else the loaded one, else an idle one.
NetworkManager& GetNetworkManager();
// The installed or loaded manager; null when neither.
NetworkManager* GetNetworkManagerPtr();
// Tests and sessions put a manager in place; null puts the loaded one back.
// The caller keeps ownership.
void SetNetworkManager(NetworkManager* manager);

// The player loop's network step: the manager's frame update.
void UpdateNetworkManagers();
void RegisterNetworkServices();
