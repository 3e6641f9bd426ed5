#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/MessageIdentifiers.h"
#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

namespace NetKit
{
class Peer;

// One received message: the bytes of a user packet, or a one-byte notice of
// a connection event, with the remote system it concerns.
struct Packet
{
    SystemAddress systemAddress;
    NetGUID guid;
    uint32_t length;
    uint32_t bitSize;
    uint8_t* data;
};

// What a remote procedure's handler is given.
struct RPCParameters
{
    const uint8_t* input;
    uint32_t numberOfBitsOfData;
    SystemAddress sender;
    // Milliseconds of the sender's clock; 0 when the call carried none.
    uint64_t remoteTimestamp;
    const char* functionName;
    Peer* recipient;
};

using RPCFunction = void (*)(RPCParameters* parameters);

// A peer over one UDP socket. Connections are set up by a request and an
// answer; reliable messages are numbered, acknowledged, resent and handed
// out in order. The peer's own thread reads the socket and runs the timers;
// every call may come from any thread (one mutex guards the state, and RPC
// handlers run on the thread that executes the packet, outside it).
class Peer
{
public:
    static constexpr uint32_t kMaxPasswordLength = 255;
    // A connection that has heard nothing for this long is lost.
    static constexpr uint64_t kConnectionTimeoutMs = 10000;
    static constexpr uint64_t kOccasionalPingMs = 5000;
    static constexpr uint64_t kResendMs = 100;

    static Peer* GetInstance();
    static void DestroyInstance(Peer* peer);

    Peer();
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // Binds the socket (port 0 takes an ephemeral one) on the address text,
    // every interface when it is null. maxConnections bounds incoming ones.
    bool Startup(uint16_t maxConnections, uint16_t port, const char* bindAddress = nullptr);
    // Tells every connected system, then closes the socket.
    void Shutdown(uint32_t blockDurationMs, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const { return m_Socket.load(std::memory_order_acquire) >= 0; }
    void SetMaximumIncomingConnections(uint16_t count) { m_MaxIncoming = count; }

    // At most kMaxPasswordLength bytes are kept; null or length 0 clears it.
    void SetIncomingPassword(const char* password, int length);
    void GetIncomingPassword(char* password, int* length) const;
    void DisableSecurity() {}
    void SetOccasionalPing(bool enabled) { m_OccasionalPing = enabled; }

    // Starts an attempt; its outcome arrives as a packet (14, or 15, 16, 18
    // or 23). False when the peer is inactive, the host is not an IPv4
    // address or the system is already connected or being connected.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex = 0,
                 unsigned attemptCount = 12, unsigned attemptIntervalMs = 500, uint32_t timeoutMs = 0);
    void CloseConnection(const SystemAddress& target, bool notify, uint8_t orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    bool IsConnected(const SystemAddress& target, bool includeInProgress = false,
                     bool includeDisconnecting = false) const;
    uint16_t NumberOfConnections() const;

    // The next packet or null; RPC packets (11) are handed out like others.
    Packet* ReceiveIgnoreRPC();
    // The next packet or null; RPC packets are executed instead.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // True when queued for a connected target (or, with broadcast, for every
    // connected system except the target).
    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, char orderingChannel,
              const SystemAddress& target, bool broadcast);
    bool Send(const uint8_t* data, uint32_t length, PacketPriority priority, PacketReliability reliability,
              char orderingChannel, const SystemAddress& target, bool broadcast);

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    // Sends a call; with a timestamp the packet starts with the timestamp
    // header. With relayDestination the packet, preceded by the relay header
    // (134 and that address), goes to target (the relay) instead.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             char orderingChannel, const SystemAddress& target, bool broadcast, const uint64_t* includedTimestamp,
             const SystemAddress* relayDestination = nullptr);
    // Executes an RPC packet; null, or the text of what went wrong.
    const char* HandleRPCPacket(const uint8_t* data, uint32_t length, const SystemAddress& sender);
    // The packet form of a call, shared with relays and tests.
    static void WriteRPCPacket(BitStream& output, const char* name, const BitStream* parameters,
                               const uint64_t* includedTimestamp);

    // The own address with the unassigned target (this socket's bound
    // address), else the address the target's connection uses locally.
    SystemAddress GetInternalID(const SystemAddress& target = SystemAddress::Unassigned(), int index = 0) const;
    // The own address as the target sees it; with the unassigned target the
    // one the first connection reported.
    SystemAddress GetExternalID(const SystemAddress& target) const;
    // The own GUID for the unassigned address; unassigned for an unknown one.
    NetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    NetGUID GetMyGUID() const { return m_Guid; }
    int GetAveragePing(const SystemAddress& target) const;

    // Milliseconds of a steady clock.
    static uint64_t GetTimeMS();

private:
    enum class State
    {
        Connecting,
        Connected,
    };
    struct Pending
    {
        uint32_t sequence;
        std::vector<uint8_t> datagram;
        uint64_t lastSent;
    };
    struct Connection
    {
        SystemAddress address;
        NetGUID guid;
        State state;
        bool incoming;
        unsigned attemptsLeft;
        unsigned attemptIntervalMs;
        uint64_t nextAttempt;
        std::string password;
        uint64_t lastHeard;
        uint64_t lastPing;
        int averagePing;
        uint32_t nextSendSequence;
        uint32_t nextDeliverSequence;
        std::map<uint32_t, std::vector<uint8_t>> early;
        std::deque<Pending> unacknowledged;
        std::vector<uint32_t> toAcknowledge;
        SystemAddress externalAddress;
    };

    struct ReceiveBatch;
    struct ReceiveBatchDelete
    {
        void operator()(ReceiveBatch* batch) const;
    };

    static void* NetworkThread(void* peer);
    void HandleBatch(const ReceiveBatch& batch, int count);
    void ReadOnCaller();
    void ReadErrorQueue();
    void SendAcknowledgements();
    void HandleDatagram(const uint8_t* data, size_t length, const SystemAddress& sender);
    void HandleConnectRequest(BitStream& stream, const SystemAddress& sender);
    void HandleData(Connection& connection, const uint8_t* data, size_t length);
    void RunTimers(uint64_t now);
    void QueueNotice(MessageIdentifier identifier, const SystemAddress& address, const NetGUID& guid);
    void QueuePacket(const uint8_t* data, size_t length, const SystemAddress& address, const NetGUID& guid);
    bool SendTo(const SystemAddress& target, const uint8_t* data, size_t length) const;
    bool SendData(Connection& connection, const uint8_t* data, uint32_t length, PacketReliability reliability);
    Connection* FindConnection(const SystemAddress& address);
    const Connection* FindConnection(const SystemAddress& address) const;
    void RemoveConnection(const SystemAddress& address);

    // Guards everything below but the socket number and the queue size.
    mutable Mutex m_Mutex;
    Thread m_Thread;
    std::atomic<int> m_Socket;
    // Held by a caller reading the socket, and by Shutdown while it closes it;
    // taken before m_Mutex.
    Mutex m_CallerReadMutex;
    std::unique_ptr<ReceiveBatch, ReceiveBatchDelete> m_CallerBatch;
    SystemAddress m_BoundAddress;
    NetGUID m_Guid;
    uint16_t m_MaxIncoming;
    bool m_OccasionalPing;
    std::string m_IncomingPassword;
    std::vector<std::unique_ptr<Connection>> m_Connections;
    std::deque<Packet*> m_Received;
    // The queue's size, readable without the lock.
    std::atomic<size_t> m_ReceivedCount;
    std::vector<Packet*> m_FreePackets;
    std::map<std::string, RPCFunction> m_RPCs;
    std::string m_RPCError;
};
} // namespace NetKit
