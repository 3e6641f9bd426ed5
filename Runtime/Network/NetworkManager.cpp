/*
 * Runs one peer's networking session: it starts a server or dials one, sorts incoming packets, and
 * sends view state and remote calls. UpdateFrame drives it, pulling packets and passing them
 * through DispatchPacket to HandlePacket, which branches into registration, state updates, NAT,
 * relay and buffered-call code. A server registers a client on its init request, and the client
 * takes its role from the reply in ApplyServerInit. Handlers share m_Packet, valid only while a
 * packet is dispatched, and m_BitStream, a scratch stream that each use must reset or refill.
 * Disconnect returns the session state to its starting values.
 */
#include "Runtime/Network/NetworkManager.h"

#include <algorithm>
#include <ctime>

#include "Platform/NetKit/MessageIdentifiers.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkRPC.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

using namespace NetKit;

namespace
{
constexpr char kNetworkManagerTypeName[] = "NetworkManager";
// Has all 32 bits set, so GroupBit answers true for whatever group number is asked. Sessions and
// new player entries start with this mask.
constexpr uint32_t kAllGroups = 0xFFFFFFFFu;
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kConnectionTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
constexpr unsigned kConnectAttempts = 12;
constexpr unsigned kConnectAttemptIntervalMs = 500;

// Set through SetNetworkManager and preferred over the manager of the context. Nothing here
// deletes it, so whoever installs a manager keeps ownership and must install null before freeing
// it.
NetworkManager* s_InstalledNetworkManager = nullptr;
// Owned here, unlike the installed manager: GetNetworkManager makes it when no other manager
// exists, and ResetNetworkManagerOnQuit deletes it.
NetworkManager* s_IdleNetworkManager = nullptr;

// The master server talks to the manager that GetNetworkManager answers.
MasterServerInterface* MasterServerOf(const NetworkManager* const manager)
{
    const NetworkManager* const current = GetNetworkManagerPtr();
    // The idle manager counts only while there is no current one. A manager that is neither gets
    // null, so the Disconnect in its constructor or a later one cannot unregister the host that
    // the current manager's session has announced.
    if (current != manager && (current != nullptr || s_IdleNetworkManager != manager))
        return nullptr;
    return GetMasterServerInterfacePtr();
}

// Default for m_RealtimeClock, which paces state sending in UpdateFrame. Without a time manager it
// stays at 0, so after one send at 0 the test 0 > 0 + 1/rate fails and no further state goes out
// until a clock runs.
float RealtimeSinceStartup()
{
    const TimeManager* const time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}

// Default for m_WallClock, counted in whole seconds. The pong deadline is measured with it, so
// that wait is only accurate to about a second.
int64_t WallClockSeconds()
{
    return int64_t(std::time(nullptr));
}

SystemAddress AddressOf(const uint32_t hostOrderAddress, const uint16_t port)
{
    return SystemAddress(hostOrderAddress, port);
}

// The group is taken modulo 32, so numbers outside 0 to 31 wrap instead of shifting out of range:
// group 33 tests bit 1, and group -1 becomes 4294967295 and tests bit 31.
bool GroupBit(const uint32_t mask, const int32_t group)
{
    return (mask & (1u << (uint32_t(group) % 32))) != 0;
}

// The managers by their peers, for the internal calls' handlers.
std::vector<NetworkManager*, STLLabelAllocator<NetworkManager*, MemoryLabel::Network>> s_ManagersByPeer;

// Linear search, which suits the few managers alive at once. It gives null for a peer whose
// manager has already left the list in PrepareForDelete.
NetworkManager* ManagerOfPeer(const Peer* const peer)
{
    for (NetworkManager* const manager : s_ManagersByPeer)
        if (manager->GetPeer() == peer)
            return manager;
    return nullptr;
}

// Turns a member function into the plain function pointer that the peer's call registration takes.
// The manager is found again through the receiving peer, since a plain function carries no object;
// a call for a peer without a manager is dropped.
template <void (NetworkManager::*Handler)(const RPCParameters&)>
void InternalRPC(RPCParameters* const parameters)
{
    if (NetworkManager* const manager = ManagerOfPeer(parameters->recipient))
        (manager->*Handler)(*parameters);
}

using SerializedPrefabEntry = SerializedPair<GUID, GameObjectReference>;
using SerializedPrefabMap = SerializedMap<SerializedPrefabEntry, MemoryLabel::TempAlloc>;
} // namespace

// Orders GUIDs word by word, the first differing word deciding: {1, 9, 0, 0} comes before {2, 0,
// 0, 0}. Equal GUIDs return false in both directions, the strict ordering that a sorted container
// needs.
bool NetworkManager::GUIDLess::operator()(const GUID& a, const GUID& b) const
{
    for (int i = 0; i < 4; ++i)
        if (a.data[i] != b.data[i])
            return a.data[i] < b.data[i];
    return false;
}

// Starts with no role and player ID -1, then lets Disconnect bring the session fields to the same
// state that a finished session leaves. The last send time of -1 makes the first state send due at
// once, even at clock value 0.
NetworkManager::NetworkManager(const MemoryLabel label)
    : GlobalGameManager(label), m_ReceivingEnabled(true), m_Sendrate(15.0f), m_LastSendTime(-1.0f), m_PeerType(kNoRole),
      m_PlayerID(-1), m_HighestPlayerID(0), m_MinimumAllocatableViewIDs(100), m_Peer(nullptr), m_Packet(nullptr),
      m_LevelPrefix(0), m_DebugLevel(0), m_SendGroups(0), m_NatPunchthroughAttached(false),
      m_UsedPlayerSlots(MemoryLabel::Default), m_TesterStatus(-1), m_MaxConnections(0), m_UseProxy(false),
      m_RelayPort(0), m_RealtimeClock(&RealtimeSinceStartup), m_WaitingForPong(false), m_PongWaitStart(0),
      m_ConnectionTester(nullptr), m_WallClock(&WallClockSeconds)
{
    // The peer must exist before anything below: the call registrations and Disconnect both go
    // through it. Every manager owns its own instance and gives it back in PrepareForDelete.
    m_Peer = Peer::GetInstance();
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkInstantiate",
                                          &InternalRPC<&NetworkManager::RPCNetworkInstantiate>);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCReceiveViewIDBatch",
                                          &InternalRPC<&NetworkManager::RPCReceiveViewIDBatch>);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCRequestViewIDBatch",
                                          &InternalRPC<&NetworkManager::RPCRequestViewIDBatch>);
    m_Peer->RegisterAsRemoteProcedureCall("__RPCNetworkDestroy", &InternalRPC<&NetworkManager::RPCNetworkDestroy>);
    // From here InternalRPC can find this manager by its peer. Without the entry the four internal
    // calls registered above would be dropped silently.
    s_ManagersByPeer.push_back(this);
    m_Peer->SetOccasionalPing(true);
    Disconnect(0, true);
    // The three service addresses start with a port but a zero host, which stands for "not
    // configured". StartConnectionTest and the proxy branch of ConnectToServer refuse to go on
    // while the host is zero.
    m_FacilitatorAddress = AddressOf(0, kFacilitatorPort);
    m_ConnectionTesterAddress = AddressOf(0, kConnectionTesterPort);
    m_ProxyAddress = AddressOf(0, kProxyPort);
}

// PrepareForDelete clears m_Peer, so the peer doubles as the mark that the teardown has not run
// yet. This keeps a manager that was already prepared from destroying its peer twice.
NetworkManager::~NetworkManager()
{
    if (m_Peer != nullptr)
        PrepareForDelete();
    m_PingThread.WaitForExit(true);
    DestroyConnectionTester();
}

// Takes the manager out of the peer list before the peer is destroyed, so ManagerOfPeer can no
// longer match a peer that is gone. The ping thread is stopped first, before the jobs still queued
// are released.
void NetworkManager::PrepareForDelete()
{
    if (m_PingThread.IsRunning())
        m_PingThread.WaitForExit(true);
    s_ManagersByPeer.erase(std::remove(s_ManagersByPeer.begin(), s_ManagersByPeer.end(), this), s_ManagersByPeer.end());
    // The last manager gone, the list gives its storage back: the engine
    // ends holding what it held at start-up.
    if (s_ManagersByPeer.empty())
        decltype(s_ManagersByPeer)().swap(s_ManagersByPeer);
    Peer::DestroyInstance(m_Peer);
    m_Peer = nullptr;
    // QueuePing took one reference for each queued job, and jobs that never ran still hold it. The
    // job that was running is not in the queue any more, so it is not released here a second time.
    for (PingTime* const job : m_PingQueue)
        job->Release();
    m_PingQueue.clear();
    m_SynchronizedViews.clear();
    m_NonSynchronizedViews.clear();
    m_AllViews.clear();
    // A manager created without an instance ID skips the base class step.
    if (GetInstanceID() != 0)
        GlobalGameManager::PrepareForDelete();
}

// Restores the serialized settings only: debug level, send rate and the prefab table. The session
// is untouched; Disconnect handles that.
void NetworkManager::Reset()
{
    GlobalGameManager::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

// Rebuilds the reverse table from the loaded one. Only m_AssetToPrefab is serialized, so without
// this step FindPrefabGUID would answer from an older table or find nothing.
void NetworkManager::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    m_PrefabToAsset.clear();
    for (const auto& [guid, prefab] : m_AssetToPrefab)
        m_PrefabToAsset.emplace(prefab, guid);
}

// Returns false and keeps the existing prefab when the GUID is already present. The reverse table
// is not updated here, so FindPrefabGUID sees the new pair once PostLoadSetup has run.
bool NetworkManager::AddAssetToPrefab(const GUID& guid, const int32_t prefabInstanceID)
{
    return m_AssetToPrefab.emplace(guid, prefabInstanceID).second;
}

// Returns null for a prefab that is not registered. The pointer leads into m_PrefabToAsset and
// must not be kept across a PostLoadSetup, which clears that table.
const GUID* NetworkManager::FindPrefabGUID(const int32_t prefabInstanceID) const
{
    const auto found = m_PrefabToAsset.find(prefabInstanceID);
    return found != m_PrefabToAsset.end() ? &found->second : nullptr;
}

// One body serves reading, writing and reference remapping. The table goes through a temporary
// list of pairs, because its in-memory form holds bare instance IDs while the serialized form
// needs object references.
template <class TransferFunction>
void NetworkManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DebugLevel, "m_DebugLevel");
    transfer.Transfer(m_Sendrate, "m_Sendrate");

    // Filled beforehand for transfers that do not read, so that a writer has data to write and a
    // remapper has references to visit. A reader starts with an empty list.
    SerializedPrefabMap prefabs;
    if (!transfer.IsReading())
        for (const auto& [guid, prefab] : m_AssetToPrefab)
            prefabs.push_back(SerializedPrefabEntry{guid, GameObjectReference{prefab}});
    transfer.Transfer(prefabs, "m_AssetToPrefab", kMetaFlagHidden);

    bool refill = transfer.IsReading();
    // A type tree read may meet data without this field. The table is then left as it was, where
    // refilling from the empty list would wipe it.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        refill = transfer.DidReadLastField();
    // A remap that only visits references must not touch the table; one that writes back has
    // changed the instance IDs in the temporary list, and they have to be copied into the real
    // table.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        refill = transfer.IsWritingBack();
    if (refill)
    {
        // A GUID that comes again keeps its first prefab.
        m_AssetToPrefab.clear();
        for (const SerializedPrefabEntry& entry : prefabs)
            m_AssetToPrefab.emplace(entry.first, entry.second.instanceID);
    }
}

IMPLEMENT_OBJECT_TRANSFERS(NetworkManager, kNetworkManagerTypeName, 1)

void NetworkManager::RegisterClassInfo()
{
    // The base class must be registered first, as the call below names it as parent. The lookup
    // avoids registering it twice when another manager class has already done so.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kNetworkManagerTypeName, sizeof(NetworkManager),
                          &ProduceObject<NetworkManager>, false);
}

// Session events, shown from debug level 1. The callers format the text before the level is
// checked, so a silent call still costs the formatting.
void NetworkManager::NetworkInfo(const EngineString& text) const
{
    if (m_DebugLevel > 0)
        LogString(text);
}

// Finer detail such as relayed calls and batch numbers, shown from debug level 2.
void NetworkManager::NetworkLog(const EngineString& text) const
{
    if (m_DebugLevel >= 2)
        LogString(text);
}

// Connection and roles.

int32_t NetworkManager::InitializeServer(const int32_t connections, const uint16_t port, const char* const bindAddress)
{
    // A running session is ended first. Parameters are kept (false), so an incoming password set
    // before this call still guards the new server.
    if (m_Peer->IsActive())
        Disconnect(0, false);
    // The peer takes a 16-bit limit, and clamping avoids wrap-around: 70000 becomes 65535 instead
    // of 4464, and -5 becomes 0. m_MaxConnections below keeps the number as it was asked for.
    const uint16_t maximum = uint16_t(std::clamp(connections, 0, 0xFFFF));
    ErrorAndReturnValueIf(!m_Peer->Startup(maximum, port, bindAddress),
                          FormatString("Failed to initialize network interface. Is the listen port already in use?"),
                          -1);
    m_MaxConnections = connections;
    // Role, player ID, send mask and allocator are all set before the initialized message goes
    // out, so a script that reacts to it by creating views or sending calls already finds a
    // working server. The server is player 0 and clients count from 1.
    m_PeerType = kServerRole;
    m_PlayerID = 0;
    m_SendGroups = kAllGroups;
    m_ViewIDAllocator.Init(m_ViewIDAllocator.GetBatchSize(), uint32_t(m_MinimumAllocatableViewIDs), 0, 0);
    NetworkInfo(FormatString("Running as server. Player ID is 0.\n"));
    SendNetworkMessageToAll(kOnServerInitialized, 0);
    return 0;
}

// Returns 0 when the request was issued, -2 when the proxy cannot be resolved or dialled, and -3
// when the peer cannot start or connect. A 0 does not mean connected: the outcome arrives later as
// a packet in HandlePacket, and the role stays unset until ApplyServerInit.
int32_t NetworkManager::ConnectToServer(const char* const host, const uint16_t port, const EngineString& password)
{
    // Must come before dialling. HandlePacket starts a punch-through when the facilitator accepts
    // a connection while NAT support is attached, and a direct connect must not take that path.
    DetachNatPunchthrough();
    if (!m_Peer->IsActive() && !m_Peer->Startup(0, 0))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return -3;
    }

    if (m_UseProxy)
    {
        static constexpr char kUnresolvedProxy[] =
            "Cannot resolve proxy address, make sure you are connected to the internet before connecting to a "
            "server.";
        // With neither an address nor a host name there is nothing to resolve, so the error is
        // reported directly. Whichever branch runs, the zero check below decides whether to go on.
        if (m_ProxyAddress.binaryAddress == 0 && m_ProxyHost.empty())
            ErrorString(kUnresolvedProxy);
        else
            ResolveHostIfUnset(m_ProxyAddress, m_ProxyHost.c_str(), kUnresolvedProxy);
        if (m_ProxyAddress.binaryAddress == 0)
            return -2;
        const EngineString proxyHost = m_ProxyAddress.ToString(false);
        if (!m_Peer->Connect(proxyHost.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             int(m_ProxyPassword.size()), 0, kConnectAttempts, kConnectAttemptIntervalMs, 0))
        {
            ErrorString(FormatString("Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str()));
            return -2;
        }
        NetworkInfo(FormatString("Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str()));
        // Only the proxy is dialled. The real server's address and password are stored here
        // because they are needed later, when the proxy accepts and HandlePacket writes them into
        // the init request.
        m_ServerAddress.FromString(host);
        m_ServerAddress.port = port;
        // An empty password leaves the stored one in place instead of clearing it; Disconnect is
        // what clears it.
        if (!password.empty())
            m_ServerPassword = password;
    }
    else if (!m_Peer->Connect(host, port, password.c_str(), int(password.size()), 0, kConnectAttempts,
                              kConnectAttemptIntervalMs, 0))
    {
        ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                    "existing connections.");
        return -3;
    }
    NetworkInfo(FormatString("Running as client. No player ID set yet."));
    return 0;
}

// Ends the session and restores the starting state, and is also used by the constructor. Buffered
// calls, players, slots and the level prefix go whatever the flag says; resetParameters only
// decides whether security and the incoming password are dropped too.
void NetworkManager::Disconnect(const uint32_t timeoutMs, const bool resetParameters)
{
    if (MasterServerInterface* const masterServer = MasterServerOf(this))
    {
        masterServer->UnregisterHost();
        masterServer->CloseQueryConnection();
    }
    m_Peer->Shutdown(timeoutMs, 0, LOW_PRIORITY);
    // Sent while m_PeerType and the player list still describe the old session, so handlers can
    // look them up. A peer with no role was never in a session and sends nothing.
    if (m_PeerType == kServerRole || m_PeerType == kClientRole)
        SendNetworkMessageToAll(kOnDisconnectedFromServer, ID_DISCONNECTION_NOTIFICATION);
    if (resetParameters)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword(nullptr, 0);
    }

    ClearPlayerList();
    m_PeerType = kNoRole;
    m_ReceivingEnabled = true;
    m_SendGroups = 0;
    m_LevelPrefix = 0;
    m_BufferedRPCs.clear();
    m_ServerAddress = SystemAddress::Unassigned();
    m_ServerPassword.clear();
    // With the highest ID back at 0, the first client of the next server session becomes player 1
    // again.
    m_PlayerID = -1;
    m_HighestPlayerID = 0;
    m_LastSendTime = -1.0f;
    m_WaitingForPong = false;
    // Slots index per-player data inside the views. They are forgotten together with the players,
    // and the views drop their own session data in the loop below, so the next session starts at
    // slot 0 with both sides agreeing.
    m_UsedPlayerSlots.clear();
    m_UsedPlayerSlots.shrink_to_fit();

    for (ListNode<INetworkView>* node = m_AllViews.first(); node != nullptr && node != m_AllViews.end();
         node = node->GetNext())
        node->GetOwner()->ClearOnDisconnect();
}

// Only empties the list. The slots in m_UsedPlayerSlots stay taken, and Disconnect frees those
// separately.
void NetworkManager::ClearPlayerList()
{
    m_Players.clear();
}

// Does nothing unless the input manager reports that the application should quit. It goes further
// than Disconnect: service addresses, proxy settings, the tester and the view ID minimum return to
// their defaults as well.
void NetworkManager::ResetOnQuit()
{
    const InputManager* const input = GetInputManagerPtr();
    if (input == nullptr || !input->GetShouldQuit())
        return;
    // Gives the peer 100 ms for its shutdown, where InitializeServer passes 0 when it restarts the
    // session.
    Disconnect(100, true);
    m_MinimumAllocatableViewIDs = 100;
    DetachNatPunchthrough();
    m_FacilitatorAddress = AddressOf(0, kFacilitatorPort);
    m_ConnectionTesterAddress = AddressOf(0, kConnectionTesterPort);
    DestroyConnectionTester();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    m_PingThread.WaitForExit(true);
    m_ProxyAddress = AddressOf(0, kProxyPort);
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

// An empty password is passed as null with length 0, the same form Disconnect uses to remove one.
// HasIncomingPassword then answers false.
void NetworkManager::SetIncomingPassword(const EngineString& password)
{
    m_Peer->SetIncomingPassword(password.empty() ? nullptr : password.c_str(), int(password.size()));
}

bool NetworkManager::HasIncomingPassword() const
{
    int length = 0;
    // Passing no buffer asks for the length alone, which is all that is needed to tell whether a
    // password is set.
    m_Peer->GetIncomingPassword(nullptr, &length);
    return length != 0;
}

// The frame.

void NetworkManager::QueuePing(PingTime* const job)
{
    if (job == nullptr)
        return;
    // Balanced in one of three places: by the finished run, in StartPingJobs when the thread
    // cannot start, or in PrepareForDelete for jobs still waiting.
    job->Retain();
    m_PingQueue.push_back(job);
}

// Starts at most one job per call and none while another is running, so pings go out one after the
// other in the order they were queued.
void NetworkManager::StartPingJobs()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // The thread is not running here, but the previous run still has to be waited for before the
    // same thread object is started again.
    m_PingThread.WaitForExit(true);
    m_PingThread.SetName("Network Ping");
    PingTime* const job = m_PingQueue.front();
    m_PingQueue.pop_front();
    // The queue's reference passes to the run, which drops it at its end.
    if (!m_PingThread.Run(&PingTime::Run, job))
        job->Release();
}

// One frame: check the pong deadline, update the tester, start a ping, handle the waiting packets,
// then send view state if it is due. Received changes are therefore applied before this frame's
// state is sent.
void NetworkManager::UpdateFrame()
{
    m_Packet = m_ReceivingEnabled ? m_Peer->ReceiveIgnoreRPC() : nullptr;
    // The deadline is checked before the packets are handled. With a wait begun at second 100, the
    // frame at second 106 reports failure even if the pong is among the packets about to be read,
    // and that pong then no longer triggers a connect.
    if (m_WaitingForPong && m_WallClock() - m_PongWaitStart >= 6)
    {
        m_WaitingForPong = false;
        ErrorString("Unable to connect internally to NAT target(s), no response.");
        SendNetworkMessageToAll(kOnFailedToConnect, -5);
    }
    if (m_ConnectionTester != nullptr)
        m_TesterStatus = m_ConnectionTester->Update();
    StartPingJobs();

    MasterServerInterface* const masterServer = MasterServerOf(this);
    while (m_Packet != nullptr)
    {
        // DispatchPacket clears m_Packet when it ends, so the packet is held in a local for the
        // release below.
        Packet* const packet = m_Packet;
        // Packets from the master server bypass HandlePacket, which would otherwise take its
        // connection events for those of a game server or a client.
        if (masterServer != nullptr && packet->systemAddress == masterServer->GetMasterServerAddress())
            masterServer->HandlePacket(*packet);
        else
            DispatchPacket(*packet);
        m_Peer->DeallocatePacket(packet);
        // The flag is read again for each packet, so a handler that switches receiving off stops
        // the loop after the current one.
        m_Packet = m_ReceivingEnabled ? m_Peer->ReceiveIgnoreRPC() : nullptr;
    }
    m_Packet = nullptr;
    if (!m_Peer->IsActive())
        return;

    // State goes out at most m_Sendrate times per second and only when somebody is connected: at
    // 15 the gap is about 0.067 s. The time of this send becomes the new base, so a long frame
    // causes one send and not several to catch up.
    const float now = m_RealtimeClock();
    if (now > m_LastSendTime + 1.0f / m_Sendrate && !m_Players.empty())
    {
        const SystemAddress internal = m_Peer->GetInternalID();
        for (ListNode<INetworkView>* node = m_SynchronizedViews.first();
             node != nullptr && node != m_SynchronizedViews.end(); node = node->GetNext())
        {
            INetworkView& view = *node->GetOwner();
            // m_SendGroups is this peer's own mask and silences a group for everybody; the masks
            // in the player entries apply to single players.
            if (!GroupBit(m_SendGroups, view.GetGroup()))
                continue;
            // A client reports only the views it owns, and only to the server, which passes state
            // on to the others. This matches HandleStateUpdate, where the server refuses state
            // from anyone but the owner.
            if (m_PeerType == kClientRole && view.GetOwnerAddress() == internal)
                view.SendState(m_ServerAddress, false);
            else if (m_PeerType == kServerRole)
                view.SendStateToOthers();
        }
        m_LastSendTime = now;
    }
    Thread::Sleep(0.0);
}

// Finds the message identifier and publishes the packet in m_Packet for the handlers, then clears
// it so that nothing keeps using a packet that UpdateFrame is about to free.
void NetworkManager::DispatchPacket(Packet& packet)
{
    if (packet.length == 0)
        return;
    m_Packet = &packet;
    uint8_t identifier = packet.data[0];
    // A timestamped message is one identifier byte, eight bytes of time and then the real
    // identifier, at index 9, so at least 10 bytes are needed. A shorter one keeps the timestamp
    // identifier and ends in the default branch as unhandled.
    if (identifier == ID_TIMESTAMP)
        identifier = packet.length >= 10 ? packet.data[9] : uint8_t(ID_TIMESTAMP);
    HandlePacket(identifier);
    m_Packet = nullptr;
}

// Central switch over the identifier found by DispatchPacket. Connection events mean different
// things depending on who sent them, so those cases compare the sender with the facilitator, proxy
// and tester addresses before treating it as a server or client.
void NetworkManager::HandlePacket(const uint8_t identifier)
{
    if (m_Packet == nullptr)
        return;
    const SystemAddress sender = m_Packet->systemAddress;
    // Shared ending of the failure cases: log the text and tell scripts the connection failed,
    // with the packet identifier as the code.
    const auto failed = [&](const char* message, const int32_t code)
    {
        ErrorString(message);
        SendNetworkMessageToAll(kOnFailedToConnect, code);
    };

    switch (identifier)
    {
    case ID_INTERNAL_PING:
        return;
    case ID_RPC:
    {
        // The peer looks up the registered function and calls it. For the internal calls this
        // leads through InternalRPC back into this manager.
        const char* const error = m_Peer->HandleRPCPacket(m_Packet->data, m_Packet->length, sender);
        if (error != nullptr)
            ErrorString(FormatString("%s", error));
        return;
    }
    case ID_CONNECTION_REQUEST_ACCEPTED:
    {
        // This peer dialled the facilitator in order to reach another one through NAT, so
        // acceptance starts the punch-through. A server's link to the facilitator has its own case
        // below and needs no further step.
        if (sender == m_FacilitatorAddress && m_NatPunchthroughAttached && m_PeerType != kServerRole)
        {
            StartPunchThrough();
            return;
        }
        if (sender == m_FacilitatorAddress && m_PeerType == kServerRole)
        {
            NetworkInfo(FormatString("Connected to facilitator at %s\n", sender.ToString().c_str()));
            return;
        }
        // A server behind the proxy now asks it for a relay port. A client connected to the same
        // proxy fails the role test and goes on to send its init request.
        if (sender == m_ProxyAddress && m_PeerType == kServerRole)
        {
            InitRelayService();
            return;
        }
        // The client's init request.
        m_BitStream.Reset();
        SystemAddress target = sender;
        // The proxied request carries what the proxy needs to reach the server: its address, the
        // password if there is one, and whether NAT support is attached. A single bit tells the
        // reader whether a length and password bytes follow.
        if (m_UseProxy)
        {
            m_BitStream.Write<uint8_t>(ID_PROXY_INIT_REQUEST);
            m_BitStream.Write<int32_t>(1);
            m_ServerAddress.Write(m_BitStream);
            m_BitStream.WriteBit(!m_ServerPassword.empty());
            if (!m_ServerPassword.empty())
            {
                m_BitStream.Write<uint64_t>(m_ServerPassword.size());
                m_BitStream.WriteBytes(m_ServerPassword.c_str(), m_ServerPassword.size());
            }
            m_BitStream.WriteBit(m_NatPunchthroughAttached);
            m_BitStream.Write<int32_t>(kNetworkProtocolVersion);
            NetworkInfo(
                FormatString("Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str()));
            target = m_ProxyAddress;
        }
        else
        {
            m_BitStream.Write<uint8_t>(ID_INIT_REQUEST);
            m_BitStream.Write<int32_t>(kNetworkProtocolVersion);
            // Remembered because ApplyServerInit accepts the reply only from this address.
            m_ServerAddress = sender;
        }
        if (!SendScratchStream(target))
            ErrorString("Failed to send client init to server.");
        NetworkInfo(FormatString("Connected to %s\n", sender.ToString().c_str()));
        return;
    }
    case ID_CONNECTION_ATTEMPT_FAILED:
        failed(FormatString("The connection request to %s failed. Are you sure the server can be connected to?",
                            sender.ToString().c_str())
                   .c_str(),
               ID_CONNECTION_ATTEMPT_FAILED);
        return;
    case ID_ALREADY_CONNECTED:
        failed(FormatString("Failed to connect to %s because this system is already connected. This can occur "
                            "when the network connection is disconnected too quickly for the remote system to "
                            "receive the disconnect notification, for example when using Network.Disconnect(0).",
                            sender.ToString().c_str())
                   .c_str(),
               ID_ALREADY_CONNECTED);
        return;
    case ID_NEW_INCOMING_CONNECTION:
        // A connection coming in from the tester shows that this peer can be reached from outside.
        // It is not a player, so it is caught before the role tests.
        if (sender == m_ConnectionTesterAddress)
        {
            if (m_ConnectionTester != nullptr)
            {
                m_ConnectionTester->ReportReachable();
                m_TesterStatus = m_ConnectionTester->GetStatus();
            }
        }
        else if (m_PeerType == kServerRole)
            NetworkInfo(FormatString("New connection established (%s)", sender.ToString().c_str()));
        else
        {
            // Only a server accepts peers. The connection is closed here so that a client or idle
            // peer does not keep a link that none of its handlers would serve.
            m_Peer->CloseConnection(sender, true, 0, LOW_PRIORITY);
            ErrorString("New incoming connection but not a server.");
        }
        return;
    case ID_NO_FREE_INCOMING_CONNECTIONS:
        failed("The system we attempted to connect to is not accepting new connections.",
               ID_NO_FREE_INCOMING_CONNECTIONS);
        return;
    case ID_DISCONNECTION_NOTIFICATION:
    case ID_CONNECTION_LOST:
        // After ChangeFacilitator the old endpoint's disconnect can still arrive. It was expected,
        // so it must not reach RemovePlayer, which would report an unknown client.
        if ((sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress) &&
            m_PeerType == kServerRole)
            return;
        if (sender == m_ConnectionTesterAddress)
            return;
        // A server needs the facilitator for as long as it runs, so losing it leads to a redial,
        // not to the removal of a player.
        if (sender == m_FacilitatorAddress && m_PeerType == kServerRole)
        {
            ReconnectFacilitator();
            return;
        }
        if (m_UseProxy && sender == m_ProxyAddress)
        {
            NetworkLog(FormatString("Lost connection to proxy server at %s", sender.ToString().c_str()));
            if (m_PeerType == kClientRole)
                SendNetworkMessageToAll(kOnDisconnectedFromServer, identifier);
            return;
        }
        if (m_PeerType == kServerRole)
        {
            // The ID is looked up for the message before RemovePlayer erases the entry; afterwards
            // it would print as -1.
            NetworkInfo(FormatString("A client has disconnected from this server. Player ID %d, IP %s",
                                     FindPlayerID(sender), sender.ToString().c_str()));
            RemovePlayer(sender);
            return;
        }
        LogString("The server has disconnected from the client. Most likely the server has shut down.");
        // Reached by peers that are not servers once the tester and the proxy are ruled out, so
        // what was lost is taken to be the game server.
        LoseServer(identifier);
        return;
    case ID_RSA_PUBLIC_KEY_MISMATCH:
        failed("We preset an RSA public key which does not match what the system we connected to is using.",
               ID_RSA_PUBLIC_KEY_MISMATCH);
        return;
    case ID_CONNECTION_BANNED:
        failed("We are banned from the system we attempted to connect to.", ID_CONNECTION_BANNED);
        return;
    case ID_INVALID_PASSWORD:
        // Behind a proxy two passwords are in play, and the sender tells which of them was
        // refused.
        failed(m_UseProxy && sender == m_ProxyAddress
                   ? "The proxy server is using a password and has refused our connection because we did not "
                     "set it correctly."
                   : "The remote system is using a password and has refused our connection because we did not "
                     "set the correct password.",
               ID_INVALID_PASSWORD);
        return;
    case ID_MODIFIED_PACKET:
        ErrorString("A packet has been tampered with in transit.");
        return;
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        // The stream is left at its first byte, since HandleStateUpdate reads the identifier and
        // an optional timestamp itself. The init request below skips its identifier instead,
        // because RegisterClient expects to start at the version.
        m_BitStream.SetData(m_Packet->data, m_Packet->length);
        HandleStateUpdate(sender);
        return;
    case ID_INIT_REPLY:
        ApplyServerInit();
        return;
    case ID_REMOVE_RPCS:
        HandleRemoveRPCsRequest();
        return;
    case ID_INIT_REQUEST:
        m_BitStream.SetData(m_Packet->data, m_Packet->length);
        m_BitStream.IgnoreBits(8);
        // An unassigned address marks a direct client, so RegisterClient uses the packet's sender.
        RegisterClient(SystemAddress::Unassigned());
        return;
    case ID_PONG:
        LogString(FormatString("Received pong from %s", sender.ToString().c_str()));
        // Connects to the address that answered. Clearing the flag first means that further pongs
        // from other targets are logged but do not start a second connect.
        if (m_WaitingForPong)
        {
            m_WaitingForPong = false;
            ConnectToServer(sender.ToString(false).c_str(), sender.port, m_ServerPassword);
        }
        return;
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    case ID_NAT_PUNCHTHROUGH_FAILED:
    case ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        HandleNATMessage(identifier);
        return;
    case ID_PROXY_FROM_CLIENT:
        HandleRelayedMessage();
        return;
    case ID_PROXY_SERVER_INIT:
        HandleProxyServerInit();
        return;
    default:
        ErrorString(FormatString("Unhandled message %d from %s", int(m_Packet->data[0]), sender.ToString().c_str()));
        return;
    }
}

// NAT punch-through, relay proxy and connection tester.

void NetworkManager::AttachNatPunchthrough()
{
    m_NatPunchthrough.Attach(m_Peer);
    m_NatPunchthroughAttached = true;
}

// May be called at any time: the flag makes a second call, or one without an earlier attach, do
// nothing.
void NetworkManager::DetachNatPunchthrough()
{
    if (!m_NatPunchthroughAttached)
        return;
    m_NatPunchthroughAttached = false;
    m_NatPunchthrough.Detach();
}

// Runs once the facilitator has accepted the connection. The result comes later as one of the NAT
// messages, where HandleNATMessage connects to the target on success.
void NetworkManager::StartPunchThrough()
{
    NetworkInfo(FormatString("Connected to facilitator at %s\n", m_Packet->systemAddress.ToString().c_str()));
    char facilitator[32];
    snprintf(facilitator, sizeof(facilitator), "%s", m_FacilitatorAddress.ToString().c_str());
    NetworkInfo(
        FormatString("Doing NAT punch through to %s using %s\n", m_NatTargetGUID.ToString().c_str(), facilitator));
    m_NatPunchthrough.OpenNAT(m_NatTargetGUID, m_FacilitatorAddress);
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    // The kit forgets a closed connection at once, so whether the old
    // facilitator was connected is asked before closing it.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress);
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, LOW_PRIORITY);
    // Kept so that HandlePacket can recognise the late disconnect of the old facilitator and
    // ignore it.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    // The new facilitator is dialled only if the old one was in use; otherwise the address is just
    // stored until something needs it.
    if (wasConnected && !m_Peer->Connect(address.ToString(false).c_str(), address.port, nullptr, 0, 0, kConnectAttempts,
                                         kConnectAttemptIntervalMs, 0))
        ErrorString("Internal problem connecting to new facilitator address");
}

// Only sends the connect request. If the facilitator does not answer, that shows up later as a
// failed attempt in HandlePacket.
void NetworkManager::ReconnectFacilitator()
{
    if (m_Peer->Connect(m_FacilitatorAddress.ToString(false).c_str(), m_FacilitatorAddress.port, nullptr, 0, 0,
                        kConnectAttempts, kConnectAttemptIntervalMs, 0))
        LogString("Connection lost to NAT facilitator, reconnecting.\n");
    else
        ErrorString(
            FormatString("Failed to reconnect to NAT facilitator at %s\n", m_FacilitatorAddress.ToString().c_str()));
}

// Starts the wait that UpdateFrame ends after six seconds. The pong branch of HandlePacket ends it
// earlier and connects to whoever answered.
void NetworkManager::WaitForPong()
{
    m_WaitingForPong = true;
    m_PongWaitStart = m_WallClock();
}

// The three failures and the success are told apart here. Scripts hear of a failure only if this
// side was trying to connect; a failed attempt by somebody else is just logged.
void NetworkManager::HandleNATMessage(const uint8_t identifier)
{
    const SystemAddress sender = m_Packet->systemAddress;
    m_BitStream.SetData(m_Packet->data, m_Packet->length);
    m_BitStream.IgnoreBits(8);
    switch (identifier)
    {
    case ID_NAT_TARGET_NOT_CONNECTED:
    case ID_NAT_CONNECTION_TO_TARGET_LOST:
    {
        // If the message is too short to hold the target, this all-ones value is what the error
        // text shows.
        uint64_t target = ~0ull;
        m_BitStream.Read(target);
        const EngineString text = NetGUID(target).ToString();
        ErrorString(identifier == ID_NAT_TARGET_NOT_CONNECTED
                        ? FormatString("NAT target %s not connected to NAT facilitator %s\n", text.c_str(),
                                       sender.ToString().c_str())
                        : FormatString("Connection to target %s lost\n", text.c_str()));
        SendNetworkMessageToAll(kOnFailedToConnect, identifier);
        return;
    }
    case ID_NAT_PUNCHTHROUGH_FAILED:
    {
        bool initiated = false;
        // A message without the extra bit counts as not initiated here, so it is logged without a
        // failure message to scripts.
        if (m_BitStream.GetNumberOfUnreadBits() > 0)
            m_BitStream.ReadBit(initiated);
        const EngineString guid = m_Packet->guid.ToString();
        if (initiated)
        {
            ErrorString(FormatString("Initiating NAT punchthrough attempt to target %s failed\n", guid.c_str()));
            SendNetworkMessageToAll(kOnFailedToConnect, identifier);
        }
        else
            ErrorString(FormatString("Receiving NAT punchthrough attempt from target %s failed\n", guid.c_str()));
        return;
    }
    default:
    {
        // The second byte tells which side began. The side that was contacted does nothing more,
        // since the initiator will now connect to it; if both dialled, they would open two
        // connections for one session.
        const bool initiated = m_Packet->length > 1 && m_Packet->data[1] != 0;
        if (!initiated)
        {
            NetworkInfo(
                FormatString("Successfully accepted NAT punchthrough connection from %s\n", sender.ToString().c_str()));
            return;
        }
        NetworkInfo(FormatString("Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str()));
        // The target's address is known only now, after the punch-through. It replaces the stored
        // server address, and the accepted connection then continues with the usual init request.
        m_ServerAddress = sender;
        if (!m_Peer->Connect(sender.ToString(false).c_str(), sender.port, m_ServerPassword.c_str(),
                             int(m_ServerPassword.size()), 0, kConnectAttempts, kConnectAttemptIntervalMs, 0))
            ErrorString("Failed to connect. This is caused by an incorrect parameters, internal error or too many "
                        "existing connections.");
        return;
    }
    }
}

// Asks the proxy for a relay port. HandleProxyServerInit takes the answer, and only then do
// scripts learn whether the server can be reached through the proxy.
void NetworkManager::InitRelayService()
{
    ErrorAndReturnIf(!m_UseProxy, "Connected to proxy server but proxy support not enabled.");
    m_BitStream.Reset();
    m_BitStream.Write<uint8_t>(ID_PROXY_SERVER_INIT);
    m_BitStream.Write<int32_t>(1);
    if (SendScratchStream(m_ProxyAddress))
        NetworkInfo(FormatString("Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str()));
    else
        ErrorString("Failed to send server init to proxy server.");
}

void NetworkManager::HandleProxyServerInit()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Only the configured proxy of a server hands out a relay port.
    ErrorAndReturnIf(m_PeerType != kServerRole || !m_UseProxy || sender != m_ProxyAddress,
                     FormatString("Relay service answer from %s, which is not the configured proxy, was ignored.",
                                  sender.ToString().c_str()));
    m_BitStream.SetData(m_Packet->data, m_Packet->length);
    m_BitStream.IgnoreBits(8);
    int32_t version = 0;
    uint16_t port = 0;
    ErrorAndReturnIf(!m_BitStream.Read(version) || !m_BitStream.Read(port),
                     "Malformed relay service answer from the proxy server was ignored.");
    NetworkLog(FormatString("Proxy version %d", version));
    // Port 0 means the proxy had none to give. The server keeps running, but scripts get the
    // initialized message with -1 where the server's player ID would stand on success.
    if (port == 0)
    {
        NetworkLog("Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkMessageToAll(kOnServerInitialized, -1);
        return;
    }
    // GetPlayerPort gives this port out as the server's own, since clients reach it at the proxy.
    m_RelayPort = port;
    NetworkLog(
        FormatString("Successfully initialized relay service from proxy server. Using port %u.", unsigned(port)));
    SendNetworkMessageToAll(kOnServerInitialized, kServerPlayer);
}

// Unwraps a message that the proxy passes on for a client and handles it as if the client had sent
// it. The client's address from the message, not the packet's sender, is used to find the player.
void NetworkManager::HandleRelayedMessage()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Relayed messages count only from the configured proxy of a server:
    // another peer could otherwise speak for any client.
    ErrorAndReturnIf(m_PeerType != kServerRole || !m_UseProxy || sender != m_ProxyAddress,
                     FormatString("Relayed message from %s, which is not the configured proxy, was ignored.",
                                  sender.ToString().c_str()));
    m_BitStream.SetData(m_Packet->data, m_Packet->length);
    m_BitStream.IgnoreBits(8);
    SystemAddress client;
    ErrorAndReturnIf(!client.Read(m_BitStream) || m_Packet->length < 8,
                     FormatString("Malformed relayed message from %s was ignored.", sender.ToString().c_str()));
    // The layout is the relay identifier at byte 0, the client address in bytes 1 to 6 and the
    // inner message from byte 7, hence the minimum length of 8. With a timestamp at byte 7, its
    // eight bytes fill 8 to 15 and the real identifier is at 16, which needs 17 bytes.
    uint8_t identifier = m_Packet->data[7];
    if (identifier == ID_TIMESTAMP)
        identifier = m_Packet->length >= 17 ? m_Packet->data[16] : uint8_t(ID_TIMESTAMP);
    switch (identifier)
    {
    case ID_STATE_UPDATE:
    case ID_STATE_INITIAL:
        NetworkLog(FormatString("State update from client %s, through proxy", client.ToString().c_str()));
        // The stream now stands right behind the address, at the inner identifier, which is where
        // HandleStateUpdate starts reading.
        HandleStateUpdate(client);
        return;
    case ID_RPC:
    {
        // The seven bytes of relay header are cut off so that the peer sees an ordinary call, with
        // the client given as its sender.
        const char* const error = m_Peer->HandleRPCPacket(m_Packet->data + 7, m_Packet->length - 7, client);
        if (error != nullptr)
            ErrorString(FormatString("Error receiving proxy RPC: %s", error));
        return;
    }
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo(FormatString("A proxied client has disconnected from this server. Player ID %d, IP %s",
                                 FindPlayerID(client), client.ToString().c_str()));
        RemovePlayer(client);
        return;
    case ID_INIT_REQUEST:
    {
        // Skips the inner identifier. The number read next is logged as the proxy's; the network
        // protocol version follows it and is read by RegisterClient.
        m_BitStream.IgnoreBits(8);
        int32_t version = 0;
        ErrorAndReturnIf(!m_BitStream.Read(version), FormatString("Malformed relayed init request from %s was ignored.",
                                                                  client.ToString().c_str()));
        NetworkLog(FormatString("Proxy version %d", version));
        RegisterClient(client);
        return;
    }
    default:
        ErrorString(FormatString("Unhandled relayed message %d from %s", int(identifier), sender.ToString().c_str()));
        return;
    }
}

void NetworkManager::StartConnectionTest(const bool natTest)
{
    // A test still running is dropped, so there is at most one tester and m_TesterStatus belongs
    // to the newest request.
    DestroyConnectionTester();
    // The tester is a configured endpoint: nothing is dialled without one.
    if (m_ConnectionTesterAddress.binaryAddress == 0)
    {
        ErrorString("Cannot start a connection test: no connection tester address is set.");
        m_TesterStatus = ConnectionTester::kError;
        return;
    }
    m_TesterStatus = ConnectionTester::kUndetermined;
    m_ConnectionTester =
        NewWithLabel<ConnectionTester>(MemoryLabel::Network, *this, m_ConnectionTesterAddress,
                                       natTest ? ConnectionTester::kNATTest : ConnectionTester::kPortTest, m_WallClock);
}

// Clears the pointer because UpdateFrame and HandlePacket use it as the sign that a test is
// running.
void NetworkManager::DestroyConnectionTester()
{
    DeleteWithLabel(m_ConnectionTester, MemoryLabel::Network);
    m_ConnectionTester = nullptr;
}

// Sends whatever the caller has built in m_BitStream. The ordered, reliable channel 0 is the one
// SendRPC uses too, so replies and calls to the same target arrive in the order they were sent.
bool NetworkManager::SendScratchStream(const SystemAddress& target)
{
    return m_Peer->Send(&m_BitStream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, false);
}

// Gives a client its player ID, slot and first view ID batches, then replays the buffered calls.
// The stream must stand at the protocol version on entry; a direct and a relayed request both
// arrive that way.
void NetworkManager::RegisterClient(const SystemAddress& relayedAddress)
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Only a server registers players, and a connection registers once: a
    // repeated request would take a second identity for the same peer.
    ErrorAndReturnIf(m_PeerType != kServerRole, FormatString("Init request from %s ignored: this peer is not a server.",
                                                             sender.ToString().c_str()));
    const SystemAddress address = relayedAddress.IsUnassigned() ? sender : relayedAddress;
    ErrorAndReturnIf(
        FindPlayer(address) != nullptr,
        FormatString("Init request from %s ignored: the player is already registered.", address.ToString().c_str()));

    int32_t version = 0;
    // The version has to be read before the Reset below, since the reply is built in the same
    // stream that holds the request. It is logged and not compared with this peer's own.
    ErrorAndReturnIf(!m_BitStream.Read(version),
                     FormatString("Malformed init request from %s was ignored.", sender.ToString().c_str()));
    // IDs only count up during a session, so a departed player's ID is not given to someone else.
    // Slots, in contrast, are reused.
    const int32_t playerID = ++m_HighestPlayerID;
    NetworkLog(FormatString("Network protocol version %d connected", version));
    m_BitStream.Reset();

    NetworkPlayerEntry entry{playerID, AllocatePlayerSlot(),     address, kAllGroups, kAllGroups, false,
                             false,    m_Packet->guid.ToString()};
    if (!relayedAddress.IsUnassigned())
    {
        entry.proxied = true;
        NetworkInfo(FormatString("Registering new proxied client %s", relayedAddress.ToString().c_str()));
        // A proxied reply is wrapped with the client's address so that the proxy knows whom to
        // pass it to. The ordinary reply follows in the same stream.
        m_BitStream.Write<uint8_t>(ID_PROXY_TO_CLIENT);
        relayedAddress.Write(m_BitStream);
    }
    m_Players.push_back(entry);

    const uint32_t batchSize = m_ViewIDAllocator.GetBatchSize();
    // Rounds up so that the batches cover the minimum: for 100 IDs and batches of 30 it is 99 / 30
    // + 1 = 4, and for batches of 50 it is 99 / 50 + 1 = 2. A batch size of 0 would divide by zero
    // and yields one batch instead.
    const uint32_t batchCount = batchSize == 0 ? 1 : (uint32_t(m_MinimumAllocatableViewIDs) - 1) / batchSize + 1;
    // ApplyServerInit reads exactly this order: a number it ignores, the server's player ID, the
    // new player's ID, batch size, batch count and the batches. Both sides have to change
    // together.
    m_BitStream.Write<uint8_t>(ID_INIT_REPLY);
    m_BitStream.Write<int32_t>(1);
    m_BitStream.Write<int32_t>(m_PlayerID);
    m_BitStream.Write<int32_t>(playerID);
    m_BitStream.Write<uint32_t>(batchSize);
    m_BitStream.Write<uint32_t>(batchCount);
    for (uint32_t i = 0; i < batchCount; ++i)
        m_BitStream.Write<uint32_t>(m_ViewIDAllocator.AddBatchOwner(playerID));
    NetworkLog(FormatString("Allocated %d batches of size %d for player %d", batchCount, batchSize, playerID));

    // Goes to the packet's sender, which for a relayed client is the proxy and not the client
    // itself.
    if (SendScratchStream(sender))
        NetworkInfo(FormatString("Sent initalization to player %d", playerID));
    else
        ErrorString("Failed to send initialization message to new client");

    // Must follow the reply. The client knows the server as a player only after ApplyServerInit,
    // and RPCNetworkInstantiate ignores senders that are not in the player list, so objects
    // replayed earlier would be lost. Scripts hear of the player last and can build on the
    // replayed state.
    SendBufferedRPCs(entry);
    SendNetworkMessageToAll(kOnPlayerConnected, playerID);
}

// Turns a connected peer into a client. Everything is read and checked before the first field
// changes, so a malformed reply leaves the peer without a role but otherwise as it was. A second
// reply is refused because the role is set by then.
void NetworkManager::ApplyServerInit()
{
    const SystemAddress sender = m_Packet->systemAddress;
    // Only the server this client connected to hands out its identity; behind
    // the relay proxy its reply comes from the proxy.
    ErrorAndReturnIf(m_PeerType != kNoRole || sender != (m_UseProxy ? m_ProxyAddress : m_ServerAddress),
                     FormatString("Initialization reply from %s ignored: it is not the server this peer connected to.",
                                  sender.ToString().c_str()));
    m_BitStream.SetData(m_Packet->data, m_Packet->length);
    m_BitStream.IgnoreBits(8);
    int32_t ignored = 0;
    int32_t serverPlayer = 0;
    int32_t ownPlayer = 0;
    uint32_t batchSize = 0;
    uint32_t batchCount = 0;
    // The batch count comes from the network and is checked against the bits that are left, at 32
    // bits per batch. The product is taken in 64 bits: 134217728 * 32 is 4294967296, which would
    // wrap to 0 in 32 bits and pass.
    if (!m_BitStream.Read(ignored) || !m_BitStream.Read(serverPlayer) || !m_BitStream.Read(ownPlayer) ||
        !m_BitStream.Read(batchSize) || !m_BitStream.Read(batchCount) ||
        uint64_t(batchCount) * 32 > m_BitStream.GetNumberOfUnreadBits())
    {
        ErrorString("Malformed initialization reply from the server was ignored.");
        return;
    }
    m_PlayerID = ownPlayer;
    m_ViewIDAllocator.Init(batchSize, uint32_t(m_MinimumAllocatableViewIDs), serverPlayer, ownPlayer);
    for (uint32_t i = 0; i < batchCount; ++i)
    {
        uint32_t batch = 0;
        m_BitStream.Read(batch);
        m_ViewIDAllocator.FeedBatch(batch);
    }

    // A client's list holds just the server. HandleStateUpdate and RPCNetworkInstantiate look up
    // their sender in it, and UpdateFrame sends state only when it is not empty.
    m_Players.push_back(
        NetworkPlayerEntry{serverPlayer, 0, sender, kAllGroups, kAllGroups, false, false, EngineString()});
    m_PeerType = kClientRole;
    m_SendGroups = kAllGroups;
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    SendNetworkMessageToAllNoArgument(kOnConnectedToServer);
    NetworkInfo(FormatString("Set player ID to %d\n", ownPlayer));
}

// Applies one view's state after checking, in order, that the view exists, that the sender's group
// is open and that the sender may write this view. The stream must start at the identifier; the
// view reads the rest from where the header ends.
void NetworkManager::HandleStateUpdate(const SystemAddress& sender)
{
    uint8_t identifier = 0;
    double timestamp = -1.0;
    m_BitStream.Read(identifier);
    if (identifier == ID_TIMESTAMP)
    {
        uint64_t ms = 0;
        // Milliseconds become seconds, so 12500 gives 12.5. The value -1 tells the view that the
        // message carried no time.
        timestamp = m_BitStream.Read(ms) ? double(ms) / 1000.0 : -1.0;
        m_BitStream.Read(identifier);
    }
    NetworkViewID viewID{0, 0, 0};
    ErrorAndReturnIf(!viewID.ReadPacked(m_BitStream),
                     FormatString("Malformed state update from %s was ignored.", sender.ToString().c_str()));
    const NetworkMessageInfo info{timestamp, FindPlayerID(sender), viewID};

    INetworkView* const view = FindView(viewID);
    ErrorAndReturnIf(view == nullptr,
                     FormatString("Received state update for view id' %s' but the NetworkView doesn't exist",
                                  viewID.ToString().c_str()));
    const NetworkPlayerEntry* const entry = FindPlayer(sender);
    // The mask belongs to the sender's entry, so receiving can be closed per player and group. A
    // sender who is not in the list is treated like a closed group.
    if (entry == nullptr || !GroupBit(entry->receiveGroups, view->GetGroup()))
    {
        if (m_DebugLevel > 0)
            LogMessageString(FormatString("Received state update for view '%s' and ignored it because the channel %d "
                                          "is disabled.\n",
                                          viewID.ToString().c_str(), view->GetGroup()),
                             kLogModeMessage, __LINE__, view->GetInstanceID());
        return;
    }
    if (m_PeerType == kClientRole)
    {
        // On a client, an owner address with a nonzero host marks a view as this player's own. Its
        // state starts here, so accepting an update would overwrite the newer local values.
        ErrorAndReturnIf(view->GetOwnerAddress().binaryAddress != 0,
                         "State update for an object this players owns has been received. Packet was ignored.");
        const SystemAddress expected = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        ErrorAndReturnIf(expected != sender,
                         FormatString("State update was received from someone else than the server. Packet was "
                                      "ignored. Sender was %s",
                                      sender.ToString().c_str()));
    }
    else if (m_PeerType == kServerRole && view->GetOwnerAddress() != sender)
    {
        // The server applies a view's state only from the player who owns it.
        ErrorString(FormatString("State update for view '%s' from %s, which does not own it, was ignored.",
                                 viewID.ToString().c_str(), sender.ToString().c_str()));
        return;
    }
    view->ReceiveState(m_BitStream, info, identifier);
}

// Announces the departure while the player is still listed, then erases the entry and frees its
// slot. Scripts can therefore still ask for the address of the player who left.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    const int32_t playerID = FindPlayerID(address);
    ErrorAndReturnIf(playerID == -1, "A client which was not in the connected player list disconnected. ???");
    for (NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
        {
            // Makes BroadcastRPC pass over this player while handlers of the message below run,
            // since the entry is still in the list but its connection is gone.
            entry.disconnected = true;
            break;
        }
    SendNetworkMessageToAll(kOnPlayerDisconnected, playerID);

    // The entry is searched for again because script handlers have just run and may have changed
    // the list; an iterator kept from before could be stale.
    for (auto entry = m_Players.begin(); entry != m_Players.end(); ++entry)
        if (entry->address == address)
        {
            if (entry->playerSlot >= 0 && size_t(entry->playerSlot) < m_UsedPlayerSlots.size())
                m_UsedPlayerSlots[size_t(entry->playerSlot)] = 0;
            m_Players.erase(entry);
            return;
        }
}

// Scripts are told before the role is cleared, so in their handlers this peer still counts as a
// client. The rest of the session state stays until Disconnect or the next start.
void NetworkManager::LoseServer(const uint8_t identifier)
{
    SendNetworkMessageToAll(kOnDisconnectedFromServer, identifier);
    m_PeerType = kNoRole;
    ClearPlayerList();
}

// Hands out the lowest free index, or a new one at the end: with slots 1, 0, 1 it returns 1, and
// with 1, 1 it returns 2. The new player is put in scope of each existing view.
int32_t NetworkManager::AllocatePlayerSlot()
{
    for (size_t slot = 0; slot < m_UsedPlayerSlots.size(); ++slot)
    {
        if (m_UsedPlayerSlots[slot] != 0)
            continue;
        m_UsedPlayerSlots[slot] = 1;
        for (ListNode<INetworkView>* node = m_AllViews.first(); node != nullptr && node != m_AllViews.end();
             node = node->GetNext())
        {
            // A reused slot may still be marked as having received the initial state, because its
            // previous player did. Without the reset the new player would be taken to have it
            // already.
            node->GetOwner()->SetInitialStateSent(int32_t(slot), false);
            node->GetOwner()->SetScope(int32_t(slot), true);
        }
        return int32_t(slot);
    }
    m_UsedPlayerSlots.push_back(1);
    const int32_t slot = int32_t(m_UsedPlayerSlots.size() - 1);
    for (ListNode<INetworkView>* node = m_AllViews.first(); node != nullptr && node != m_AllViews.end();
         node = node->GetNext())
        node->GetOwner()->SetScope(slot, true);
    return slot;
}

// Lookups.

NetworkPlayerEntry* NetworkManager::FindPlayerEntry(const SystemAddress& address)
{
    // The pointer leads into m_Players, so do not keep it across anything that adds or removes
    // players. The const version, FindPlayer, has the same limit.
    for (NetworkPlayerEntry& entry : m_Players)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

const NetworkPlayerEntry* NetworkManager::FindPlayer(const SystemAddress& address) const
{
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.address == address)
            return &entry;
    return nullptr;
}

// Returns -1 for an unknown address. RemoveRPCs reads -1 as "any player", so a result from here
// must be checked before it is passed there, as HandleRemoveRPCsRequest does.
int32_t NetworkManager::FindPlayerID(const SystemAddress& address) const
{
    const NetworkPlayerEntry* const entry = FindPlayer(address);
    return entry != nullptr ? entry->playerID : -1;
}

SystemAddress NetworkManager::GetPlayerAddress(const int32_t playerID) const
{
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return entry.address;
    return SystemAddress::Unassigned();
}

// An address that is not in the player list counts as closed for each group.
bool NetworkManager::IsReceivingEnabled(const SystemAddress& address, const int32_t group) const
{
    const NetworkPlayerEntry* const entry = FindPlayer(address);
    return entry != nullptr && GroupBit(entry->receiveGroups, group);
}

bool NetworkManager::IsSendingEnabled(const SystemAddress& address, const int32_t group) const
{
    const NetworkPlayerEntry* const entry = FindPlayer(address);
    if (entry == nullptr)
    {
        NetworkInfo(FormatString("NetworkPlayer instance not found for address %s, probably not connected",
                                 address.ToString().c_str()));
        return false;
    }
    return GroupBit(entry->sendGroups, group);
}

// Searches both lists one by one and reports a miss itself, so callers get null together with an
// error already in the log. It is meant for IDs that are expected to exist.
INetworkView* NetworkManager::FindView(const NetworkViewID& viewID) const
{
    for (const List<INetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (ListNode<INetworkView>* node = list->first(); node != nullptr && node != list->end();
             node = node->GetNext())
            if (node->GetOwner()->GetViewID() == viewID)
                return node->GetOwner();
    ErrorString(
        FormatString("View ID %s not found during lookup. Strange behaviour may occur", viewID.ToString().c_str()));
    return nullptr;
}

EngineString NetworkManager::GetPlayerIPAddress(const int32_t playerID) const
{
    // A server behind the proxy is reached at the proxy, so its own address is reported as the
    // proxy's. GetPlayerPort and GetPlayerGUID make the same exception, and the three answers
    // belong together.
    if (playerID == kServerPlayer && m_UseProxy && IsServer())
        return m_ProxyAddress.ToString(false);
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return entry.address.ToString(false);
    return EngineString();
}

uint16_t NetworkManager::GetPlayerPort(const int32_t playerID) const
{
    if (playerID == kServerPlayer && m_UseProxy && IsServer())
        return m_RelayPort;
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return entry.address.port;
    return 0;
}

EngineString NetworkManager::GetPlayerGUID(const int32_t playerID) const
{
    // Here the GUID is the one the peer knows for the proxy. Other players use the text saved when
    // they registered, and an unknown player gives "0" where the address lookup gives an empty
    // string.
    if (playerID == kServerPlayer && m_UseProxy && IsServer())
        return m_Peer->GetGuidFromSystemAddress(m_ProxyAddress).ToString();
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
            return entry.guid;
    return EngineString("0");
}

EngineString NetworkManager::GetExternalIP() const
{
    return m_Peer->GetExternalID(SystemAddress::Unassigned()).ToString(false);
}

int32_t NetworkManager::GetExternalPort() const
{
    return m_Peer->GetExternalID(SystemAddress::Unassigned()).port;
}

int32_t NetworkManager::GetLocalPort() const
{
    // Without a started peer there is no bound port, and 0 is returned.
    return m_Peer->IsActive() ? m_Peer->GetInternalID().port : 0;
}

// RPCs.

void NetworkManager::RegisterRPC(const char* const name, const RPCFunction function)
{
    m_Peer->RegisterAsRemoteProcedureCall(name, function);
}

// Sends a call to one player. For a proxied player the packet goes to the proxy and the client's
// address travels along as the final recipient, so callers need not treat the two kinds
// differently.
bool NetworkManager::SendRPC(const char* const name, const BitStream& payload, const PacketPriority priority,
                             const NetworkPlayerEntry& entry, const uint64_t* const timestamp)
{
    if (entry.proxied)
        return m_Peer->RPC(name, &payload, priority, RELIABLE_ORDERED, 0, m_ProxyAddress, false, timestamp,
                           &entry.address);
    return m_Peer->RPC(name, &payload, priority, RELIABLE_ORDERED, 0, entry.address, false, timestamp);
}

void NetworkManager::ForwardAndBufferRPC(const char* const name, const int32_t mode, const NetworkViewID& viewID,
                                         const int32_t group, const uint64_t senderTimestampMs,
                                         const SystemAddress& sender, const BitStream& payload)
{
    NetworkLog(FormatString("Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str()));
    if (m_PeerType != kServerRole)
        return;
    // Decides on relaying from the two low bits of the mode: 1 and 2 pass, 0 and 3 do not. Mode 6,
    // used for instantiation, gives (6 - 1) & 2 = 0 and is relayed. The original sender is
    // excluded, having already run the call.
    if (((mode - 1) & 2) == 0)
        BroadcastRPC(name, payload, HIGH_PRIORITY, sender, &senderTimestampMs, group);
    // Bit 4 asks for buffering, independent of relaying: mode 6 has it and is replayed to later
    // players, while mode 2 is only relayed.
    if ((mode & 4) != 0)
        AddToBuffer(name, FindPlayerID(sender), viewID, group, payload);
}

void NetworkManager::BroadcastRPC(const char* const name, const BitStream& payload, const PacketPriority priority,
                                  const SystemAddress& excluded, const uint64_t* const timestamp, const int32_t group)
{
    for (const NetworkPlayerEntry& entry : m_Players)
    {
        // The excluded address is normally the player the call came from. A failed send is
        // reported and the loop goes on, so one bad connection does not keep the call from the
        // rest.
        if (entry.address == excluded || !IsSendingEnabled(entry.address, group) || entry.disconnected)
            continue;
        if (SendRPC(name, payload, priority, entry, timestamp))
            continue;
        ErrorString(FormatString(entry.proxied ? "Couldn't send RPC function '%s' through proxy\n"
                                               : "Couldn't send RPC function '%s'\n",
                                 name));
    }
}

// Sends to a single player by ID, on behalf of a call aimed at one target. The timestamp is taken
// now, from this peer's clock, and is not the one of the original sender.
void NetworkManager::SendRPCToPlayer(const char* const name, const BitStream& payload, const int32_t playerID)
{
    const NetworkPlayerEntry* target = nullptr;
    for (const NetworkPlayerEntry& entry : m_Players)
        if (entry.playerID == playerID)
        {
            target = &entry;
            break;
        }
    ErrorAndReturnIf(
        target == nullptr,
        FormatString("Couldn't relay RPC call '%s' because the player %d is not connected", name, playerID));
    const uint64_t timestamp = GetTime();
    if (target->proxied)
        NetworkLog(FormatString("Server sending proxied relay specific target RPC '%s' to %s", name,
                                target->address.ToString().c_str()));
    if (!SendRPC(name, payload, HIGH_PRIORITY, *target, &timestamp))
        ErrorString(FormatString("Couldn't relay RPC call '%s'", name));
}

// Name and payload are stored in the record itself, because the caller's stream is often a local
// that is gone when SendBufferedRPCs replays the call. Records keep their order of arrival, which
// the replay relies on.
void NetworkManager::AddToBuffer(const char* const name, const int32_t playerID, const NetworkViewID& viewID,
                                 const int32_t group, const BitStream& payload)
{
    BufferedRPC& record = m_BufferedRPCs.emplace_back();
    record.name = name;
    record.viewID = viewID;
    record.playerID = playerID;
    record.group = group;
    record.payload.WriteStream(payload);
    NetworkInfo(FormatString("Added RPC '%s' to buffer.", name));
}

// Replays all buffered calls in the order they were added, so an object's instantiation precedes
// later calls on it. They carry the time of the replay, not of the original call. Group masks are
// not consulted here.
void NetworkManager::SendBufferedRPCs(const NetworkPlayerEntry& entry)
{
    const uint64_t timestamp = GetTime();
    for (const BufferedRPC& record : m_BufferedRPCs)
    {
        if (SendRPC(record.name.c_str(), record.payload, HIGH_PRIORITY, entry, &timestamp))
            continue;
        ErrorString(entry.proxied ? "Couldn't send buffered RPCs to proxied client"
                                  : "Couldn't send buffered RPCs to client");
    }
}

// On a client this only sends a request to the server, which holds the buffer. Elsewhere it
// removes the matching records directly.
void NetworkManager::RemoveRPCs(const int32_t playerID, const NetworkViewID& viewID, const uint32_t groupMask)
{
    if (m_PeerType == kClientRole)
    {
        m_BitStream.Reset();
        m_BitStream.Write<uint8_t>(ID_REMOVE_RPCS);
        m_BitStream.Write<int32_t>(playerID);
        viewID.WritePacked(m_BitStream);
        m_BitStream.Write<uint32_t>(groupMask);
        if (SendScratchStream(m_ServerAddress))
            NetworkInfo(FormatString("Sent remove RPCs player command to server"));
        else
            ErrorString("Failed to send remove RPCs command to network");
        return;
    }

    int32_t removed = 0;
    for (auto record = m_BufferedRPCs.begin(); record != m_BufferedRPCs.end();)
    {
        // All three conditions must hold, with an unassigned view ID and player -1 acting as
        // wildcards. For example, mask 5 covers groups 0 and 2, so a record in group 1 stays even
        // if player and view match.
        const bool matches = GroupBit(groupMask, record->group) &&
                             (viewID.IsUnassigned() || viewID == record->viewID) &&
                             (playerID == -1 || playerID == record->playerID);
        if (!matches)
        {
            ++record;
            continue;
        }
        NetworkInfo(FormatString("RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                                 record->name.c_str(), record->viewID.ToString().c_str(), record->playerID,
                                 record->group));
        // Erasing gives the next record, so the iterator is advanced either here or in the branch
        // above, but not in both.
        record = m_BufferedRPCs.erase(record);
        ++removed;
    }
    NetworkInfo(FormatString("%d RPC function were removed with RemoveRPC", removed));
}

void NetworkManager::HandleRemoveRPCsRequest()
{
    m_BitStream.SetData(m_Packet->data, m_Packet->length);
    m_BitStream.IgnoreBits(8);
    int32_t playerID = -1;
    NetworkViewID viewID{0, 0, 0};
    uint32_t groupMask = 0;
    ErrorAndReturnIf(!m_BitStream.Read(playerID) || !viewID.ReadPacked(m_BitStream) || !m_BitStream.Read(groupMask),
                     "Malformed remove RPCs request was ignored.");
    // Only the server keeps a buffer for others; anybody else has parsed the message and drops it.
    if (m_PeerType != kServerRole)
        return;
    // A client removes only its own calls, whatever player it names.
    const int32_t sender = FindPlayerID(m_Packet->systemAddress);
    ErrorAndReturnIf(sender == -1, FormatString("Remove RPCs request from %s, which is no player, was ignored.",
                                                m_Packet->systemAddress.ToString().c_str()));
    RemoveRPCs(sender, viewID, groupMask);
}

// View identifier batches and network destruction.

void NetworkManager::RPCRequestViewIDBatch(const RPCParameters& parameters)
{
    if (m_PeerType != kServerRole)
        return;
    const NetworkPlayerEntry* const entry = FindPlayer(parameters.sender);
    ErrorAndReturnIf(entry == nullptr, "Failed to send RPC batch to because he is not in the player list!");
    // The allocator records the player as the owner of the batch. RPCNetworkInstantiate later
    // relies on that record to decide whether the player may use an ID.
    const uint32_t batch = m_ViewIDAllocator.AddBatchOwner(entry->playerID);
    BitStream payload;
    payload.Write<uint32_t>(batch);
    if (SendRPC("__RPCReceiveViewIDBatch", payload, HIGH_PRIORITY, *entry, nullptr))
        NetworkLog(FormatString("Sent batch %d of size %d to %d\n", int(batch), int(m_ViewIDAllocator.GetBatchSize()),
                                entry->playerID));
    else
        ErrorString("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(const RPCParameters& parameters)
{
    // The bit count is rounded up to whole bytes: 32 bits give 4 bytes and 33 bits give 5.
    BitStream payload(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    uint32_t batch = 0;
    ErrorAndReturnIf(!payload.Read(batch) || parameters.sender != m_ServerAddress, "Failed receiving RPC batch index");
    // The batch is stored before the request is marked as answered, so the allocator does not
    // count the request as finished while the new IDs are still missing.
    m_ViewIDAllocator.FeedBatch(batch);
    m_ViewIDAllocator.BatchRequestAnswered();
}

void NetworkManager::RPCNetworkDestroy(const RPCParameters& parameters)
{
    BitStream payload(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID{0, 0, 0};
    ErrorAndReturnIf(!viewID.ReadPacked(payload), "Malformed Network.Destroy was ignored.");
    NetworkInfo(FormatString("Network destroying view ID '%s'", viewID.ToString().c_str()));
    // Group 0 is used for forwarding when the view is not found here. The server still passes the
    // call on, because other players may have the object.
    int32_t group = 0;
    INetworkView* const view = FindView(viewID);
    if (view != nullptr)
    {
        // Only the server, or the player who owns the view, destroys it.
        const bool fromServer = m_PeerType == kClientRole && parameters.sender == m_ServerAddress;
        const bool fromOwner = m_PeerType == kServerRole && view->GetOwnerAddress() == parameters.sender;
        ErrorAndReturnIf(!fromServer && !fromOwner,
                         FormatString("Network.Destroy of view '%s' from %s, which neither owns it nor is the server, "
                                      "was ignored.",
                                      viewID.ToString().c_str(), parameters.sender.ToString().c_str()));
        // Read before the object is scheduled for destruction, as the broadcast at the end still
        // needs it.
        group = view->GetGroup();
        if (Object* const gameObject = view->GetGameObject())
            DestroyObjectDelayed(gameObject, -1.0f);
    }
    else
        ErrorString(FormatString("Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                                 "located.",
                                 viewID.ToString().c_str()));
    if (m_PeerType == kServerRole)
    {
        // Reading the view ID moved the stream, and the broadcast has to send the whole payload.
        // The sender is left out.
        payload.ResetReadPointer();
        BroadcastRPC("__RPCNetworkDestroy", payload, HIGH_PRIORITY, parameters.sender, nullptr, group);
    }
}

namespace
{
// The contents of one instantiation message in reading order. The server reads it twice, once to
// check the view IDs and once to create the object.
struct InstantiationRecord
{
    int32_t group = 0;
    int32_t guidWords[4] = {};
    char componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    dynamic_array<NetworkViewID> viewIDs{MemoryLabel::TempAlloc};
};

// Returns false for a message that is cut short or claims an impossible count; the record may then
// be partly filled and must not be used. The order of the reads is the wire format.
bool ReadInstantiationRecord(BitStream& stream, InstantiationRecord& record)
{
    StatePacker packer(stream, true);
    int32_t count = 0;
    packer.Serialize(record.group);
    for (int32_t& word : record.guidWords)
        packer.Serialize(word);
    packer.Serialize(record.componentIndex);
    packer.Serialize(record.position, -1.0f);
    packer.Serialize(record.rotation, -1.0f);
    packer.Serialize(count);
    // Each identifier takes at least 16 bits.
    if (!packer.ReadOK() || count < 0 || uint64_t(count) * 16 > stream.GetNumberOfUnreadBits())
        return false;
    record.viewIDs.resize_initialized(size_t(count), NetworkViewID{0, 0, 0});
    for (NetworkViewID& id : record.viewIDs)
        packer.Serialize(id);
    return packer.ReadOK();
}
} // namespace

// Reads the same payload several times: the group first, then on a server the whole record for the
// ownership check, then the instantiation, and last the forwarding. Each pass begins with a reset
// of the read pointer.
void NetworkManager::RPCNetworkInstantiate(const RPCParameters& parameters)
{
    BitStream payload(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    int32_t group = 0;
    const NetworkPlayerEntry* const entry = FindPlayer(parameters.sender);
    if (!payload.Read(group) || entry == nullptr || !GroupBit(entry->receiveGroups, group))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Only the server, or a player on the server, instantiates here.
    ErrorAndReturnIf(m_PeerType == kClientRole && parameters.sender != m_ServerAddress,
                     FormatString("Network.Instantiate from %s, which is not the server, was ignored.",
                                  parameters.sender.ToString().c_str()));
    if (m_PeerType == kServerRole)
    {
        // A player instantiates only with identifiers of its own batches.
        InstantiationRecord record;
        payload.ResetReadPointer();
        bool owned = ReadInstantiationRecord(payload, record);
        // A single foreign ID refuses the whole message, and so does a malformed record. A prefab
        // without views has no IDs, and the check then passes.
        for (const NetworkViewID& id : record.viewIDs)
            owned = owned && m_ViewIDAllocator.FindOwner(id) == entry->playerID;
        ErrorAndReturnIf(!owned,
                         FormatString("Network.Instantiate from player %d with view IDs it does not own was ignored.",
                                      entry->playerID));
    }
    payload.ResetReadPointer();
    NetworkInstantiate(payload, parameters.sender, parameters.remoteTimestamp);
    payload.ResetReadPointer();
    // Mode 6 relays to the others and also buffers, so that players who join later receive the
    // object too. On a client the function returns without sending.
    ForwardAndBufferRPC("__RPCNetworkInstantiate", 6, NetworkViewID{0, 0, 0}, group, parameters.remoteTimestamp,
                        parameters.sender, payload);
}

namespace
{
// Passed through the clone function's untyped context pointer. After the clone is made, the
// remaining count tells NetworkInstantiate whether the IDs matched the views.
struct InstantiatedViewIDs
{
    const NetworkViewID* cursor;
    int32_t remaining;
};

// Callback for the clone function. The clone may be a game object or a component of one, so the
// game object is found first, and the IDs are then handed out from its transform downwards.
void AssignBeforeSetUp(Object& clone, void* const context)
{
    Deroz::GameObject* root = CastToGameObject(&clone);
    if (root == nullptr)
        if (Deroz::Component* const component = CastToComponent(&clone))
            root = component->GetGameObjectPtr();
    Transform* const transform = root != nullptr ? static_cast<Transform*>(root->QueryTransform()) : nullptr;
    InstantiatedViewIDs& ids = *static_cast<InstantiatedViewIDs*>(context);
    if (transform != nullptr)
        NetworkManager::AssignInstantiatedViewIDs(*transform, ids.cursor, ids.remaining, true);
}
} // namespace

// Creates the object described by the stream and returns null if the record, the prefab or the
// component index is unusable. It does not check whether the sender may do this;
// RPCNetworkInstantiate does that before calling.
Object* NetworkManager::NetworkInstantiate(BitStream& stream, const SystemAddress& sender, const uint64_t timestampMs)
{
    InstantiationRecord record;
    ErrorAndReturnValueIf(!ReadInstantiationRecord(stream, record), "Malformed Network.Instantiate was ignored.",
                          nullptr);
    const int32_t* const guidWords = record.guidWords;

    const GUID guid{uint32_t(guidWords[0]), uint32_t(guidWords[1]), uint32_t(guidWords[2]), uint32_t(guidWords[3])};
    // GUIDs are used on the wire because instance IDs differ between peers. Both sides need the
    // prefab in their table for the object to appear.
    const auto found = m_AssetToPrefab.find(guid);
    ErrorAndReturnValueIf(
        found == m_AssetToPrefab.end(),
        "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
        "project",
        nullptr);
    Deroz::GameObject* const prefab = CastToGameObject(InstanceIDToObjectOrLoad(found->second));
    ErrorAndReturnValueIf(prefab == nullptr, "Network.Instantiate sent component but found asset is not a prefab.",
                          nullptr);
    Object* source = prefab;
    // The index travels as a char, which may be signed. As an unsigned byte, -1 becomes 255, which
    // selects the whole prefab; other values pick a component, whose owner is then cloned with it.
    const uint8_t index = uint8_t(record.componentIndex);
    if (index != 255)
    {
        ErrorAndReturnValueIf(index >= prefab->GetComponentCount(),
                              "Network.Instantiate component index is out of bounds.", nullptr);
        source = prefab->GetComponentPtrAtIndex(index);
    }
    InstantiatedViewIDs ids{record.viewIDs.data(), int32_t(record.viewIDs.size())};
    Object* const clone =
        InstantiateWithPositionAndRotation(*source, record.position, record.rotation, &AssignBeforeSetUp, &ids);
    if (clone == nullptr)
        return nullptr;
    // The count is 0 only for an exact match: three IDs for two views leave 1, and one ID for two
    // views ends at -1. The object is kept in both cases and the mismatch is reported.
    if (ids.remaining != 0)
        ErrorString("Network.Instantiate received non-matching number of view id's as contained in prefab");
    Deroz::GameObject* const root = clone->IsDerivedFromClass(Deroz::GameObject::kClassID)
                                        ? static_cast<Deroz::GameObject*>(clone)
                                        : static_cast<Deroz::Component*>(clone)->GetGameObjectPtr();
    if (root != nullptr)
        if (Transform* const transform = static_cast<Transform*>(root->QueryTransform()))
            SendOnNetworkInstantiate(*transform, timestampMs, sender);
    return clone;
}

// Walks a hierarchy in a fixed order, first the components of an object and then its children,
// each in full. With assign false it only counts the views in remaining and leaves the cursor
// alone. Sender and receiver must walk in the same order, because IDs are matched to views by
// position.
void NetworkManager::AssignInstantiatedViewIDs(Transform& transform, const NetworkViewID*& cursor, int32_t& remaining,
                                               const bool assign)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        INetworkView* const view = dynamic_cast<INetworkView*>(gameObject->GetComponentPtrAtIndex(i));
        if (view == nullptr)
            continue;
        if (!assign)
        {
            ++remaining;
            continue;
        }
        if (remaining <= 0)
        {
            // Marks that there were more views than IDs, which 0 could not be told apart from an
            // exact match. Views met later in the walk find the count below 1 and stop here again,
            // without reading past the array.
            remaining = -1;
            return;
        }
        view->SetViewID(*cursor++);
        --remaining;
    }
    for (size_t child = 0; child < transform.GetChildrenCount(); ++child)
        if (Transform* const next = transform.GetChild(child))
            AssignInstantiatedViewIDs(*next, cursor, remaining, assign);
}

NetworkViewID NetworkManager::GetNextSceneViewID() const
{
    // Starts from 0, so the first scene view gets ID 1, and with 3 and 7 in use the next is 8.
    // Gaps are not filled.
    uint32_t largest = 0;
    for (ListNode<INetworkView>* node = m_AllViews.first(); node != nullptr && node != m_AllViews.end();
         node = node->GetNext())
    {
        const NetworkViewID id = node->GetOwner()->GetViewID();
        if (id.kind == NetworkViewID::kSceneKind)
            largest = std::max(largest, id.id);
    }
    return NetworkViewID::MakeScene(largest + 1);
}

// Returns the ID unchanged if it is a scene ID without level prefix, above 0 and not used by
// another view; otherwise a new one. The view is only compared with, not changed, so the caller
// has to store the result.
NetworkViewID NetworkManager::ValidateSceneViewID(const INetworkView* const view, const NetworkViewID& viewID) const
{
    bool valid = viewID.kind == NetworkViewID::kSceneKind && viewID.levelPrefix == 0 && viewID.id > 0;
    for (const List<INetworkView>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews})
        for (ListNode<INetworkView>* node = list->first(); valid && node != nullptr && node != list->end();
             node = node->GetNext())
            if (node->GetOwner() != view && node->GetOwner()->GetViewID() == viewID)
                valid = false;
    if (valid)
        return viewID;
    LogString(FormatString("Fixing invalid scene view ID %s", viewID.ToString().c_str()));
    return GetNextSceneViewID();
}

// Access.

NetworkManager* GetNetworkManagerPtr()
{
    // May return null, and does not name the idle manager, so code that should do nothing without
    // a real manager uses this instead of GetNetworkManager.
    if (s_InstalledNetworkManager != nullptr)
        return s_InstalledNetworkManager;
    return static_cast<NetworkManager*>(GetManagerPointerFromContext(kNetworkManager));
}

NetworkManager& GetNetworkManager()
{
    NetworkManager* const manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        return *manager;
    // No session and no loaded manager: a peer that never starts, made on
    // first use and freed by the quit sequence.
    if (s_IdleNetworkManager == nullptr)
        s_IdleNetworkManager = NewWithLabel<NetworkManager>(MemoryLabel::Network);
    return *s_IdleNetworkManager;
}

// Passing null returns to the manager of the context. The previous manager is neither disconnected
// nor deleted.
void SetNetworkManager(NetworkManager* const manager)
{
    s_InstalledNetworkManager = manager;
}

void UpdateNetworkManagers()
{
    // The idle manager is not updated. The session runs before the master server interface, so
    // answers that the packet loop handed to it are in place when its own update begins.
    NetworkManager* const manager = GetNetworkManagerPtr();
    if (manager != nullptr)
        manager->UpdateFrame();
    if (MasterServerInterface* const masterServer = GetMasterServerInterfacePtr())
        masterServer->UpdateFrame();
}

namespace
{
// Ends the current session first and frees the idle manager last, because script calls made during
// the reset may still ask GetNetworkManager for one.
void ResetNetworkManagerOnQuit()
{
    if (NetworkManager* const manager = GetNetworkManagerPtr())
        manager->ResetOnQuit();
    if (MasterServerInterface* const masterServer = GetMasterServerInterfacePtr())
        masterServer->ResetOnQuit();
    DeleteWithLabel(s_IdleNetworkManager, MemoryLabel::Network);
    s_IdleNetworkManager = nullptr;
}
} // namespace

// Connects the networking to the player loop and the quit sequence. Until this has run, no frame
// update reaches the managers.
void RegisterNetworkServices()
{
    GetPlayerLoopHooks().updateNetworkManagers = &UpdateNetworkManagers;
    // The quit sequence: the session ends before the objects go.
    EngineCallbackRegistry::Get().beforeShutdown.Register(&ResetNetworkManagerOnQuit);
}
