/*
 * Runs connections and messages over one UDP socket. A socket thread and, when nothing is queued,
 * the receiving caller read datagrams in batches; HandleDatagram sorts them by first byte, updates
 * the connection and queues packets for Receive. m_Mutex guards this shared state, and helpers
 * such as HandleDatagram and RunTimers expect their caller to hold it. Reliable messages are
 * numbered, kept until acknowledged, resent by RunTimers and put in order by the receiver. Startup
 * must come before connecting or sending, and Shutdown ends the thread before it closes the
 * socket.
 */
#include "Platform/NetKit/Peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/NetKit/StringCompressor.h"

namespace NetKit
{
namespace
{
// The first byte of every datagram: how the peer handles it.
enum DatagramType : uint8_t
{
    // These values travel on the wire, so both ends must use the same ones.
    kConnectRequest = 0xC0,
    kConnectAccept = 0xC1,
    kConnectRefused = 0xC2,
    kData = 0xC3,
    kAcknowledge = 0xC4,
    kDisconnect = 0xC5,
    kPing = 0xC6,
    kPong = 0xC7,
};

constexpr uint8_t kRelayHeader = 134;
// The largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP header.
constexpr size_t kMaxDatagram = 65507;
// Packets up to this size come from a free list of blocks.
constexpr size_t kPooledPacketBytes = 256;
// Limits the idle blocks to 256 * 256 = 65536 payload bytes plus their Packet headers.
constexpr size_t kMaxFreePackets = 256;
// Reliable messages held for in-order delivery at most.
constexpr uint32_t kReceiveWindow = 8192;

// binaryAddress is kept in network byte order and copied as it is, while port is kept in host
// order and converted.
sockaddr_in ToSockaddr(const SystemAddress& address)
{
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_addr.s_addr = address.binaryAddress;
    result.sin_port = htons(address.port);
    return result;
}

SystemAddress FromSockaddr(const sockaddr_in& address)
{
    return SystemAddress(address.sin_addr.s_addr, ntohs(address.sin_port));
}

// Compares every byte whatever the first difference.
bool SamePassword(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // XOR gives zero for equal bytes and OR keeps every set bit, so one mismatch anywhere leaves a
    // non-zero result. Two empty passwords match.
    uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference = uint8_t(difference | (uint8_t(a[i]) ^ uint8_t(b[i])));
    return difference == 0;
}
// Dotted text, else the system's resolver (IPv4 only).
bool ResolveHost(const char* const host, SystemAddress& address)
{
    if (host == nullptr || *host == '\0')
        return false;
    // Tried first so that an address in text form needs no resolver call, which may block.
    if (address.FromString(host))
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return false;
    // Only the first answer is used. No service was asked for, so the port has no meaning here and
    // Connect sets it afterwards.
    address = FromSockaddr(*reinterpret_cast<const sockaddr_in*>(found->ai_addr));
    freeaddrinfo(found);
    return true;
}
} // namespace

// The instance has to go back through DestroyInstance, which deletes it under the same memory
// label.
Peer* Peer::GetInstance()
{
    return NewWithLabel<Peer>(MemoryLabel::Network);
}

void Peer::DestroyInstance(Peer* const peer)
{
    DeleteWithLabel(peer, MemoryLabel::Network);
}

Peer::Peer() : m_Socket(-1), m_MaxIncoming(0), m_OccasionalPing(false), m_ReceivedCount(0)
{
    std::random_device random;
    // random_device gives 32 bits a call, so two draws fill the 64-bit GUID.
    m_Guid = NetGUID((uint64_t(random()) << 32) | random());
}

Peer::~Peer()
{
    // Shutdown ends the thread and frees the queued packets but leaves the free list alone, so
    // those blocks are released here afterwards.
    Shutdown(0);
    for (Packet* const packet : m_FreePackets)
        DEROZ_FREE(MemoryLabel::Network, packet);
}

// The steady clock does not run backwards, so the unsigned differences in RunTimers cannot wrap.
// Its values mean nothing on another machine.
uint64_t Peer::GetTimeMS()
{
    return uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// A call on an active peer returns false and leaves the running socket alone. With port 0 the
// system picks one, which is read back into m_BoundAddress.
bool Peer::Startup(const uint16_t maxConnections, const uint16_t port, const char* const bindAddress)
{
    AutoLock lock(m_Mutex);
    if (IsActive())
        return false;
    SystemAddress bind(htonl(INADDR_ANY), port);
    if (bindAddress != nullptr && !bind.FromString(bindAddress))
        return false;
    // Set after the parse, so the port argument holds whatever the parse left in the field.
    bind.port = port;

    // Non-blocking matters for sending too: SendTo runs with m_Mutex held and must not wait for
    // buffer space.
    const int udp = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (udp < 0)
        return false;
    // Port-unreachable answers to connection requests come back through the
    // error queue, so a closed port fails an attempt at once.
    const int on = 1;
    setsockopt(udp, IPPROTO_IP, IP_RECVERR, &on, sizeof(on));
    // Asks for 4 << 20 = 4194304 bytes so that bursts can wait between two reads. The result is
    // not checked, as a smaller buffer works too.
    const int bufferSize = 4 << 20;
    setsockopt(udp, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
    const sockaddr_in local = ToSockaddr(bind);
    if (::bind(udp, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
    {
        close(udp);
        return false;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof(bound);
    getsockname(udp, reinterpret_cast<sockaddr*>(&bound), &length);
    m_BoundAddress = FromSockaddr(bound);
    // Bound to every interface: the own address is given as loopback, which
    // every local comparison of an owner with this peer agrees on.
    if (m_BoundAddress.binaryAddress == htonl(INADDR_ANY))
        m_BoundAddress.binaryAddress = htonl(INADDR_LOOPBACK);
    // Stored before the thread starts, because NetworkThread loads the handle just once on entry.
    m_Socket.store(udp, std::memory_order_release);
    m_MaxIncoming = maxConnections;
    m_Thread.SetName("NetKit Peer");
    if (!m_Thread.Run(&Peer::NetworkThread, this))
    {
        close(udp);
        m_Socket.store(-1, std::memory_order_release);
        return false;
    }
    return true;
}

// Datagrams read by one recvmmsg call.
struct Peer::ReceiveBatch
{
    static constexpr unsigned kCount = 32;

    // 32 slots of 65507 bytes come to 2096224 bytes; with a full-size slot for each datagram none
    // is cut short.
    ReceiveBatch() : storage(size_t(kCount) * kMaxDatagram, MemoryLabel::Network) {}

    // The count read (0 when none or on an error); never waits.
    int Read(const int socketHandle)
    {
        // The headers are rebuilt before each call because recvmmsg overwrites fields such as the
        // name length.
        for (unsigned i = 0; i < kCount; ++i)
        {
            vectors[i] = iovec{storage.data() + size_t(i) * kMaxDatagram, kMaxDatagram};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof(senders[i]);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
        }
        const int count = recvmmsg(socketHandle, messages, kCount, MSG_DONTWAIT, nullptr);
        return count > 0 ? count : 0;
    }

    dynamic_array<uint8_t> storage;
    mmsghdr messages[kCount];
    iovec vectors[kCount];
    sockaddr_in senders[kCount];
};

// Empty datagrams are skipped because HandleDatagram reads the first byte without a length check.
// The caller holds m_Mutex.
void Peer::HandleBatch(const ReceiveBatch& batch, const int count)
{
    for (int i = 0; i < count; ++i)
        if (batch.messages[i].msg_len > 0)
            HandleDatagram(static_cast<const uint8_t*>(batch.vectors[i].iov_base), batch.messages[i].msg_len,
                           FromSockaddr(batch.senders[i]));
}

// Matches the NewWithLabel call in ReadOnCaller; the default deleter would not release under the
// label.
void Peer::ReceiveBatchDelete::operator()(ReceiveBatch* const batch) const
{
    DeleteWithLabel(batch, MemoryLabel::Network);
}

void* Peer::NetworkThread(void* const userData)
{
    Peer& peer = *static_cast<Peer*>(userData);
    const int socketHandle = peer.m_Socket.load(std::memory_order_acquire);

    // Datagrams are read outside the lock; Shutdown closes the socket only
    // after this thread has ended.
    ReceiveBatch batch;
    while (!peer.m_Thread.IsQuitSignaled())
    {
        // The wait ends after 10 ms at the latest, so timers and the quit signal are looked at
        // even when nothing arrives.
        pollfd wait{socketHandle, POLLIN, 0};
        poll(&wait, 1, 10);
        for (;;)
        {
            // A full batch means more may be waiting, so 70 datagrams are read as 32, 32 and 6,
            // and the short batch ends the drain. The lock is taken anew for each batch, which
            // lets other callers in between.
            const int count = batch.Read(socketHandle);
            AutoLock lock(peer.m_Mutex);
            peer.HandleBatch(batch, count);
            if (count < int(ReceiveBatch::kCount))
            {
                // The timers come last, so acknowledgements just read have already stopped their
                // resends and lastHeard is fresh when the timeout is tested.
                peer.ReadErrorQueue();
                peer.SendAcknowledgements();
                peer.RunTimers(GetTimeMS());
                break;
            }
        }
    }
    return nullptr;
}

void Peer::ReadOnCaller()
{
    // One caller at a time; a caller finding another one reading goes on.
    if (!m_CallerReadMutex.TryLock())
        return;
    // Shutdown takes m_CallerReadMutex before it closes the socket, so a handle loaded here stays
    // open for the whole read.
    const int socketHandle = m_Socket.load(std::memory_order_acquire);
    if (socketHandle >= 0)
    {
        // The batch holds about 2 MB, so it is made on the first read by a caller and then kept.
        if (m_CallerBatch == nullptr)
            m_CallerBatch.reset(NewWithLabel<ReceiveBatch>(MemoryLabel::Network));
        const int count = m_CallerBatch->Read(socketHandle);
        if (count > 0)
        {
            AutoLock lock(m_Mutex);
            HandleBatch(*m_CallerBatch, count);
            // Sent right away rather than left for the socket thread's next pass.
            SendAcknowledgements();
        }
    }
    m_CallerReadMutex.Unlock();
}

// The arguments are not used, and nothing waits for outstanding acknowledgements: unsent and
// unacknowledged messages go with their connections.
void Peer::Shutdown(uint32_t, uint8_t, PacketPriority)
{
    // Joined before a lock is taken: the thread locks m_Mutex itself, so waiting for it with the
    // lock held could deadlock.
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(true);
    // Lock order: the caller-read lock, then the state lock.
    AutoLock readLock(m_CallerReadMutex);
    AutoLock lock(m_Mutex);
    if (IsActive())
    {
        // The notice is sent once and not repeated; a system that misses it finds out through its
        // own timeout.
        const uint8_t notice = kDisconnect;
        for (const std::unique_ptr<Connection>& connection : m_Connections)
            if (connection->state == State::Connected)
                SendTo(connection->address, &notice, 1);
        close(m_Socket.load(std::memory_order_acquire));
    }
    // From here on the steps also work on empty state, so the destructor can call Shutdown after
    // an explicit one.
    m_Socket.store(-1, std::memory_order_release);
    m_Connections.clear();
    // Only packets still queued are freed. Those already returned by Receive belong to the caller.
    for (Packet* const packet : m_Received)
        DEROZ_FREE(MemoryLabel::Network, packet);
    m_Received.clear();
    m_ReceivedCount.store(0, std::memory_order_release);
}

void Peer::SetIncomingPassword(const char* const password, const int length)
{
    AutoLock lock(m_Mutex);
    m_IncomingPassword.clear();
    // A null or empty password leaves the stored one empty, and then only requests with an empty
    // password match. Connect cuts at the same length, so an overlong password still matches
    // itself.
    if (password != nullptr && length > 0)
        m_IncomingPassword.assign(password, std::min<size_t>(size_t(length), kMaxPasswordLength));
}

void Peer::GetIncomingPassword(char* const password, int* const length) const
{
    AutoLock lock(m_Mutex);
    // length is the capacity on entry and the number of bytes copied on return: a stored size of 8
    // with capacity 5 copies 5 and sets 5. With a null password it receives the stored size
    // instead. No terminator is added.
    const int capacity = length != nullptr ? *length : 0;
    const int count = std::min<int>(capacity, int(m_IncomingPassword.size()));
    if (password != nullptr && count > 0)
        std::memcpy(password, m_IncomingPassword.data(), size_t(count));
    if (length != nullptr)
        *length = password != nullptr ? count : int(m_IncomingPassword.size());
}

// Only starts an attempt. True means the attempt was entered in the list; its outcome arrives
// later as a queued notice.
bool Peer::Connect(const char* const host, const uint16_t port, const char* const password, const int passwordLength,
                   unsigned, const unsigned attemptCount, const unsigned attemptIntervalMs, uint32_t)
{
    AutoLock lock(m_Mutex);
    SystemAddress target;
    if (!IsActive() || !ResolveHost(host, target))
        return false;
    target.port = port;
    // Lookups go by address and take the first match, so an address may have one entry only,
    // whatever its state.
    if (FindConnection(target) != nullptr)
        return false;

    std::unique_ptr<Connection> connection = std::make_unique<Connection>();
    connection->address = target;
    connection->state = State::Connecting;
    connection->incoming = false;
    // A count of 0 still makes one attempt. With 3 attempts 500 ms apart, requests go out at about
    // 0, 500 and 1000 ms and the failure notice follows at about 1500.
    connection->attemptsLeft = attemptCount == 0 ? 1 : attemptCount;
    connection->attemptIntervalMs = attemptIntervalMs;
    // Zero makes the first request due at once, so the RunTimers call below sends it without
    // waiting for the socket thread.
    connection->nextAttempt = 0;
    if (password != nullptr && passwordLength > 0)
        connection->password.assign(password, std::min<size_t>(size_t(passwordLength), kMaxPasswordLength));
    connection->lastHeard = GetTimeMS();
    connection->lastPing = connection->lastHeard;
    // -1 stands for no measurement yet; GetAveragePing gives the same value for an unknown
    // address.
    connection->averagePing = -1;
    connection->nextSendSequence = 0;
    connection->nextDeliverSequence = 0;
    m_Connections.push_back(std::move(connection));
    RunTimers(GetTimeMS());
    return true;
}

// The closing side queues no notice for itself, and packets received earlier stay in the queue. An
// attempt still in progress is dropped without telling the other system.
void Peer::CloseConnection(const SystemAddress& target, const bool notify, uint8_t, PacketPriority)
{
    AutoLock lock(m_Mutex);
    const Connection* const connection = FindConnection(target);
    if (connection == nullptr)
        return;
    if (notify && connection->state == State::Connected)
    {
        const uint8_t notice = kDisconnect;
        SendTo(target, &notice, 1);
    }
    // This destroys the connection, so the pointer found above must not be used afterwards.
    RemoveConnection(target);
}

bool Peer::IsConnected(const SystemAddress& target, const bool includeInProgress, bool) const
{
    AutoLock lock(m_Mutex);
    const Connection* const connection = FindConnection(target);
    // An entry is either connected or still connecting, so includeInProgress accepts whatever was
    // found.
    return connection != nullptr && (connection->state == State::Connected || includeInProgress);
}

uint16_t Peer::NumberOfConnections() const
{
    AutoLock lock(m_Mutex);
    uint16_t count = 0;
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        count = uint16_t(count + (connection->state == State::Connected ? 1 : 0));
    return count;
}

Packet* Peer::ReceiveIgnoreRPC()
{
    // With nothing queued the caller reads the socket itself rather than
    // wait for the socket thread to wake.
    if (m_ReceivedCount.load(std::memory_order_acquire) == 0)
        ReadOnCaller();
    // Looked at again because ReadOnCaller may have queued something. The atomic count lets an
    // idle poll return without taking m_Mutex.
    if (m_ReceivedCount.load(std::memory_order_acquire) == 0)
        return nullptr;
    AutoLock lock(m_Mutex);
    // Another thread may have taken the last packet between the count and the lock.
    if (m_Received.empty())
        return nullptr;
    Packet* const packet = m_Received.front();
    m_Received.pop_front();
    // Stored under the lock so that the count follows the queue.
    m_ReceivedCount.store(m_Received.size(), std::memory_order_release);
    // The caller now owns the packet and gives it back through DeallocatePacket.
    return packet;
}

// Runs RPC packets on the way and returns the first packet of another kind, so registered
// functions execute on the thread that calls Receive.
Packet* Peer::Receive()
{
    while (Packet* const packet = ReceiveIgnoreRPC())
    {
        // A timestamp puts one identifier byte and 8 bytes of time in front, so the real
        // identifier is data[9] and the packet needs 10 bytes. Queued packets hold at least one
        // byte, so data[0] exists.
        const bool timestamped = packet->length >= 10 && packet->data[0] == ID_TIMESTAMP;
        const uint8_t identifier = timestamped ? packet->data[9] : packet->data[0];
        if (identifier != ID_RPC)
            return packet;
        HandleRPCPacket(packet->data, packet->length, packet->systemAddress);
        DeallocatePacket(packet);
    }
    return nullptr;
}

void Peer::DeallocatePacket(Packet* const packet)
{
    if (packet == nullptr)
        return;
    // A length of up to 256 shows that QueuePacket gave the block the full pooled capacity. The
    // length field must therefore come back unchanged, or a block of the wrong size could enter
    // the free list.
    if (packet->length <= kPooledPacketBytes)
    {
        AutoLock lock(m_Mutex);
        if (m_FreePackets.size() < kMaxFreePackets)
        {
            m_FreePackets.push_back(packet);
            return;
        }
    }
    DEROZ_FREE(MemoryLabel::Network, packet);
}

bool Peer::Send(const BitStream* const stream, const PacketPriority priority, const PacketReliability reliability,
                const char orderingChannel, const SystemAddress& target, const bool broadcast)
{
    if (stream == nullptr)
        return false;
    // Whole bytes are sent, so the receiver sees a multiple of 8 bits. A message whose exact bit
    // count matters has to carry it, as RPC packets do.
    return Send(stream->GetData(), stream->GetNumberOfBytesUsed(), priority, reliability, orderingChannel, target,
                broadcast);
}

bool Peer::Send(const uint8_t* const data, const uint32_t length, PacketPriority, const PacketReliability reliability,
                char, const SystemAddress& target, const bool broadcast)
{
    AutoLock lock(m_Mutex);
    if (!IsActive() || data == nullptr || length == 0)
        return false;
    // Without broadcast, target is the receiver. With it, target is the one connection left out.
    if (!broadcast)
    {
        Connection* const connection = FindConnection(target);
        return connection != nullptr && connection->state == State::Connected &&
               SendData(*connection, data, length, reliability);
    }
    // The send stands to the left of the or, so it still runs for the remaining connections after
    // one has succeeded. The result is true if at least one send was taken.
    bool sent = false;
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if (connection->state == State::Connected && connection->address != target)
            sent = SendData(*connection, data, length, reliability) || sent;
    return sent;
}

bool Peer::SendData(Connection& connection, const uint8_t* const data, const uint32_t length,
                    const PacketReliability reliability)
{
    // The 6 bytes are the type, the reliable flag and a 32-bit sequence, which leaves 65507 - 6 =
    // 65501 bytes for a message.
    if (length + 6 > kMaxDatagram)
        return false;
    const bool reliable = reliability == RELIABLE || reliability == RELIABLE_ORDERED;
    std::vector<uint8_t> datagram;
    datagram.reserve(length + 6);
    datagram.push_back(kData);
    datagram.push_back(reliable ? 1 : 0);
    // Unreliable messages must not use up a number: the receiver would wait for it and hold back
    // all later reliable messages.
    const uint32_t sequence = reliable ? connection.nextSendSequence++ : 0;
    // The most significant byte goes first, so sequence 258 is written as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8)
        datagram.push_back(uint8_t(sequence >> shift));
    datagram.insert(datagram.end(), data, data + length);
    // A failed send is an error only for unreliable messages. A reliable one is kept and RunTimers
    // tries it again.
    if (!SendTo(connection.address, datagram.data(), datagram.size()) && !reliable)
        return false;
    // The whole datagram is kept, header included, so a resend carries the same sequence. It is
    // moved only after SendTo has read it.
    if (reliable)
        connection.unacknowledged.push_back({sequence, std::move(datagram), GetTimeMS()});
    return true;
}

// Registering a name again replaces its function. Registering null makes calls to the name fail as
// unknown.
void Peer::RegisterAsRemoteProcedureCall(const char* const name, const RPCFunction function)
{
    AutoLock lock(m_Mutex);
    if (name != nullptr)
        m_RPCs[name] = function;
}

// Writes an optional timestamp, the identifier, the compressed name, a bit count and the parameter
// bits. The name must not be null, which RPC checks before it calls.
void Peer::WriteRPCPacket(BitStream& output, const char* const name, const BitStream* const parameters,
                          const uint64_t* const includedTimestamp)
{
    if (includedTimestamp != nullptr)
    {
        output.Write<uint8_t>(ID_TIMESTAMP);
        output.Write<uint64_t>(*includedTimestamp);
    }
    output.Write<uint8_t>(ID_RPC);
    StringCompressor::EncodeString(name, std::strlen(name), StringCompressor::kMaxCharacters, output);
    // The exact count is needed because Send pads the packet to whole bytes. Null parameters are
    // written as zero bits.
    const uint32_t bitCount = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    output.Write<uint32_t>(bitCount);
    if (parameters != nullptr)
        output.WriteStream(*parameters);
}

bool Peer::RPC(const char* const name, const BitStream* const parameters, const PacketPriority priority,
               const PacketReliability reliability, const char orderingChannel, const SystemAddress& target,
               const bool broadcast, const uint64_t* const includedTimestamp,
               const SystemAddress* const relayDestination)
{
    if (name == nullptr)
        return false;
    BitStream packet;
    // The destination travels inside the message, ahead of the ordinary RPC packet; target still
    // selects the connection it is sent over.
    if (relayDestination != nullptr)
    {
        packet.Write<uint8_t>(kRelayHeader);
        relayDestination->Write(packet);
    }
    WriteRPCPacket(packet, name, parameters, includedTimestamp);
    return Send(&packet, priority, reliability, orderingChannel, target, broadcast);
}

// Returns null once the function has run, else an error text. The text for an unknown name lives
// in m_RPCError and changes with the next such call.
const char* Peer::HandleRPCPacket(const uint8_t* const data, const uint32_t length, const SystemAddress& sender)
{
    BitStream stream(data, length);
    uint8_t identifier = 0;
    // Stays 0 for a packet without a timestamp, and the function is given that value.
    uint64_t timestamp = 0;
    stream.Read(identifier);
    if (identifier == ID_TIMESTAMP)
    {
        stream.Read(timestamp);
        stream.Read(identifier);
    }
    EngineString name;
    uint32_t bitCount = 0;
    if (identifier != ID_RPC || !StringCompressor::DecodeString(name, StringCompressor::kMaxCharacters, stream) ||
        !stream.Read(bitCount) || bitCount > stream.GetNumberOfUnreadBits())
        return "Malformed RPC packet";

    // The lock covers the lookup alone. The function is copied out and called after it, so a slow
    // one does not hold up the socket thread.
    RPCFunction function = nullptr;
    {
        AutoLock lock(m_Mutex);
        const std::map<std::string, RPCFunction>::const_iterator found = m_RPCs.find(name.c_str());
        if (found != m_RPCs.end())
            function = found->second;
    }
    if (function == nullptr)
    {
        m_RPCError = "Unknown RPC function " + std::string(name.c_str());
        return m_RPCError.c_str();
    }
    // 13 bits need (13 + 7) / 8 = 2 bytes.
    std::vector<uint8_t> payload((bitCount + 7) / 8);
    // Reads the whole bytes first: 8 of 13 bits, with 5 left for the step below.
    stream.ReadBits(payload.data(), bitCount - bitCount % 8);
    if (bitCount % 8 != 0)
    {
        // The last bits go to the top of the last byte, as the stream keeps them.
        uint8_t rest = 0;
        stream.ReadBits(&rest, bitCount % 8);
        // ReadBits returned the rest right-aligned, so with 5 bits left the value 10110, or 0x16,
        // moves up by 3 to 0xB0.
        payload.back() = uint8_t(rest << (8 - bitCount % 8));
    }
    // The payload is a local buffer, so a function that needs the bytes after it returns has to
    // copy them.
    RPCParameters parameters{payload.data(), bitCount, sender, timestamp, name.c_str(), this};
    function(&parameters);
    return nullptr;
}

SystemAddress Peer::GetInternalID(const SystemAddress& target, int) const
{
    AutoLock lock(m_Mutex);
    // An unassigned target asks for this peer's own address. A known connection gives the same
    // answer, since one socket serves them all.
    if (target.IsUnassigned() || FindConnection(target) != nullptr)
        return IsActive() ? m_BoundAddress : SystemAddress::Unassigned();
    return SystemAddress::Unassigned();
}

SystemAddress Peer::GetExternalID(const SystemAddress& target) const
{
    AutoLock lock(m_Mutex);
    // An unassigned target takes the first connection that has an address. On outgoing connections
    // it is the one the accepting side saw and sent back; on incoming ones it is the bound
    // address.
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if ((target.IsUnassigned() || connection->address == target) && !connection->externalAddress.IsUnassigned())
            return connection->externalAddress;
    return SystemAddress::Unassigned();
}

NetGUID Peer::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    AutoLock lock(m_Mutex);
    // An unassigned address stands for this peer itself. For an outgoing attempt the stored GUID
    // is filled in only when the accept arrives.
    if (address.IsUnassigned())
        return m_Guid;
    const Connection* const connection = FindConnection(address);
    return connection != nullptr ? connection->guid : NetGUID();
}

int Peer::GetAveragePing(const SystemAddress& target) const
{
    AutoLock lock(m_Mutex);
    const Connection* const connection = FindConnection(target);
    return connection != nullptr ? connection->averagePing : -1;
}

void Peer::SendAcknowledgements()
{
    // A full datagram takes 1 + 2 + 1024 * 4 = 4099 bytes, and 2500 waiting numbers go out as
    // 1024, 1024 and 452.
    constexpr size_t kPerDatagram = 1024;
    for (const std::unique_ptr<Connection>& connection : m_Connections)
    {
        std::vector<uint32_t>& sequences = connection->toAcknowledge;
        for (size_t start = 0; start < sequences.size(); start += kPerDatagram)
        {
            const size_t count = std::min(kPerDatagram, sequences.size() - start);
            BitStream ack;
            ack.Write<uint8_t>(kAcknowledge);
            ack.Write<uint16_t>(uint16_t(count));
            for (size_t i = 0; i < count; ++i)
                ack.Write<uint32_t>(sequences[start + i]);
            // Acknowledgements are not tracked themselves. If one is lost, the other side resends
            // the message and HandleData acknowledges it again.
            SendTo(connection->address, ack.GetData(), ack.GetNumberOfBytesUsed());
        }
        sequences.clear();
    }
}

// Takes the network errors that IP_RECVERR has collected for earlier sends and returns once the
// queue is empty. The caller holds m_Mutex.
void Peer::ReadErrorQueue()
{
    for (;;)
    {
        uint8_t payload[64];
        uint8_t control[512];
        sockaddr_in offender{};
        iovec vector{payload, sizeof(payload)};
        msghdr message{};
        // For the error queue this receives the address the failed datagram was sent to, which is
        // what connections are looked up by.
        message.msg_name = &offender;
        message.msg_namelen = sizeof(offender);
        message.msg_iov = &vector;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        if (recvmsg(m_Socket, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0)
            return;
        bool refused = false;
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR)
                refused = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header))->ee_errno == ECONNREFUSED;
        Connection* const connection = FindConnection(FromSockaddr(offender));
        // A refusal ends only an attempt in progress. An established connection is left to its
        // timeout.
        if (refused && connection != nullptr && connection->state == State::Connecting)
        {
            // Queued before the removal, because address and GUID are read from the connection.
            QueueNotice(ID_CONNECTION_ATTEMPT_FAILED, connection->address, connection->guid);
            RemoveConnection(connection->address);
        }
    }
}

// Needs at least one byte and m_Mutex held. Cases that remove the connection return at once, as
// the pointer is dead from then on.
void Peer::HandleDatagram(const uint8_t* const data, const size_t length, const SystemAddress& sender)
{
    const uint8_t type = data[0];
    // Handled before the lookup because this is the one type a system without a connection may
    // send.
    if (type == kConnectRequest)
    {
        BitStream stream(data, length);
        stream.IgnoreBits(8);
        HandleConnectRequest(stream, sender);
        return;
    }

    // Everything else comes only from a system we are connected to (or are
    // connecting to, for its answer).
    Connection* const connection = FindConnection(sender);
    if (connection == nullptr)
        return;
    // Any datagram from the address counts as a sign of life, whatever its type.
    connection->lastHeard = GetTimeMS();
    if (type == kData)
    {
        HandleData(*connection, data, length);
        return;
    }
    BitStream stream(data, length);
    stream.IgnoreBits(8);

    switch (type)
    {
    case kConnectAccept:
    {
        // A repeated request may bring a second accept; it is ignored here, so the notice is
        // queued once.
        if (connection->state != State::Connecting)
            return;
        uint64_t guid = 0;
        if (!stream.Read(guid) || !connection->externalAddress.Read(stream))
            return;
        // Set only after both fields were read, so a cut-off accept leaves the attempt running and
        // the next request can still succeed.
        connection->guid = NetGUID(guid);
        connection->state = State::Connected;
        QueueNotice(ID_CONNECTION_REQUEST_ACCEPTED, sender, connection->guid);
        return;
    }
    case kConnectRefused:
    {
        uint8_t reason = 0;
        if (connection->state != State::Connecting || !stream.Read(reason))
            return;
        // The reason is a plain byte from the network. Only these four identifiers are passed on
        // as they are, and any other value is reported as a failed attempt.
        const bool known = reason == ID_ALREADY_CONNECTED || reason == ID_NO_FREE_INCOMING_CONNECTIONS ||
                           reason == ID_INVALID_PASSWORD || reason == ID_CONNECTION_BANNED;
        QueueNotice(known ? MessageIdentifier(reason) : ID_CONNECTION_ATTEMPT_FAILED, sender, connection->guid);
        RemoveConnection(sender);
        return;
    }
    case kDisconnect:
    {
        // The notice is for established connections; an entry still connecting is removed without
        // one.
        if (connection->state == State::Connected)
            QueueNotice(ID_DISCONNECTION_NOTIFICATION, sender, connection->guid);
        RemoveConnection(sender);
        return;
    }
    case kPing:
    case kPong:
    {
        uint64_t time = 0;
        if (!stream.Read(time))
            return;
        if (type == kPong)
        {
            // The pong returns the time from the ping, so both readings come from this machine's
            // clock: sent at 5000 and back at 5042 gives 42. The latest round trip replaces the
            // earlier value.
            connection->averagePing = int(GetTimeMS() - time);
            return;
        }
        BitStream pong;
        pong.Write<uint8_t>(kPong);
        pong.Write<uint64_t>(time);
        SendTo(sender, pong.GetData(), pong.GetNumberOfBytesUsed());
        return;
    }
    case kAcknowledge:
    {
        // A count, then that many sequence numbers.
        uint16_t count = 0;
        if (!stream.Read(count))
            return;
        std::deque<Pending>& pending = connection->unacknowledged;
        for (uint16_t i = 0; i < count; ++i)
        {
            // Numbers read before a short list ends stay applied. One no longer pending is passed
            // over, since a resent message can be acknowledged twice.
            uint32_t sequence = 0;
            if (!stream.Read(sequence))
                return;
            for (auto entry = pending.begin(); entry != pending.end(); ++entry)
                if (entry->sequence == sequence)
                {
                    // Erasing invalidates the iterator, so the search has to stop here.
                    pending.erase(entry);
                    break;
                }
        }
        return;
    }
    default:
        return;
    }
}

// Queues unreliable messages as they come and reliable ones in sequence order. The length test
// guarantees at least one payload byte, which Receive relies on. The caller holds m_Mutex.
void Peer::HandleData(Connection& connection, const uint8_t* const data, const size_t length)
{
    // Type, reliable flag, sequence (most significant byte first), payload.
    if (connection.state != State::Connected || length <= 6)
        return;
    const bool reliable = data[1] != 0;
    const uint32_t sequence =
        (uint32_t(data[2]) << 24) | (uint32_t(data[3]) << 16) | (uint32_t(data[4]) << 8) | data[5];
    const SystemAddress sender = connection.address;
    const uint8_t* const payload = data + 6;
    const size_t payloadLength = length - 6;
    if (!reliable)
    {
        QueuePacket(payload, payloadLength, sender, connection.guid);
        return;
    }
    // Sequence numbers are compared by their signed distance so they may wrap.
    // A message too far ahead is neither kept nor acknowledged: the sender
    // resends it once the window has moved.
    const int32_t ahead = int32_t(sequence - connection.nextDeliverSequence);
    // With 0xFFFFFFFF expected, sequence 1 gives a distance of 2 and counts as early, not old.
    // With 10 expected, 8202 is the last one kept and 8203 is dropped.
    if (ahead > int32_t(kReceiveWindow))
        return;
    // Acknowledged together once the socket is drained.
    connection.toAcknowledge.push_back(sequence);
    // Delivered before. It was still acknowledged above, because a resend suggests that the first
    // acknowledgement did not arrive in time.
    if (ahead < 0)
        return;
    if (ahead > 0)
    {
        // emplace keeps an entry that already exists, so a second copy of an early message changes
        // nothing.
        connection.early.emplace(sequence, std::vector<uint8_t>(payload, payload + payloadLength));
        return;
    }
    QueuePacket(payload, payloadLength, sender, connection.guid);
    // Filling a gap can release messages that came early: with 6 and 7 held, the arrival of 5
    // delivers 5, 6 and 7 and leaves 8 expected.
    ++connection.nextDeliverSequence;
    for (auto next = connection.early.find(connection.nextDeliverSequence); next != connection.early.end();
         next = connection.early.find(connection.nextDeliverSequence))
    {
        QueuePacket(next->second.data(), next->second.size(), sender, connection.guid);
        // QueuePacket has copied the bytes by now, so the stored message can go.
        connection.early.erase(next);
        ++connection.nextDeliverSequence;
    }
}

void Peer::HandleConnectRequest(BitStream& stream, const SystemAddress& sender)
{
    uint64_t guid = 0;
    uint8_t passwordLength = 0;
    char password[kMaxPasswordLength] = {};
    if (!stream.Read(guid) || !stream.Read(passwordLength) || !stream.ReadBytes(password, passwordLength))
        return;

    const auto answer = [&](const uint8_t reason)
    {
        const uint8_t refusal[2] = {kConnectRefused, reason};
        SendTo(sender, refusal, sizeof(refusal));
    };
    Connection* const existing = FindConnection(sender);
    // The same GUID on an incoming entry is a repeated request and goes on to the accept below. A
    // different GUID, or an address this peer has itself called, is refused.
    if (existing != nullptr && (existing->guid.g != guid || !existing->incoming))
    {
        answer(ID_ALREADY_CONNECTED);
        return;
    }
    if (existing == nullptr)
    {
        // Tested before the free places, so a wrong password is reported as such even when the
        // peer is full.
        if (!SamePassword(m_IncomingPassword, std::string(password, passwordLength)))
        {
            answer(ID_INVALID_PASSWORD);
            return;
        }
        // Only incoming connections count against the limit; the ones this peer opened take no
        // place.
        uint16_t incoming = 0;
        for (const std::unique_ptr<Connection>& connection : m_Connections)
            incoming = uint16_t(incoming + (connection->incoming ? 1 : 0));
        if (incoming >= m_MaxIncoming)
        {
            answer(ID_NO_FREE_INCOMING_CONNECTIONS);
            return;
        }
        std::unique_ptr<Connection> connection = std::make_unique<Connection>();
        connection->address = sender;
        connection->guid = NetGUID(guid);
        // Connected at once, with no third message. If the accept is lost, the other side's next
        // request brings another one.
        connection->state = State::Connected;
        connection->incoming = true;
        connection->attemptsLeft = 0;
        connection->attemptIntervalMs = 0;
        connection->nextAttempt = 0;
        connection->lastHeard = GetTimeMS();
        connection->lastPing = connection->lastHeard;
        connection->averagePing = -1;
        connection->nextSendSequence = 0;
        connection->nextDeliverSequence = 0;
        connection->externalAddress = m_BoundAddress;
        m_Connections.push_back(std::move(connection));
        // Queued only for a new entry, so repeated requests do not announce the same system twice.
        QueueNotice(ID_NEW_INCOMING_CONNECTION, sender, NetGUID(guid));
    }
    // A repeated request (the answer was lost) is answered again.
    BitStream accept;
    accept.Write<uint8_t>(kConnectAccept);
    accept.Write<uint64_t>(m_Guid.g);
    // Sends back the address the request came from, which the other side stores as its external
    // address.
    sender.Write(accept);
    SendTo(sender, accept.GetData(), accept.GetNumberOfBytesUsed());
}

// Sends due requests, resends and pings and drops connections whose time is up. The index moves on
// only past entries that stay, since erasing one brings the next into the same place. The caller
// holds m_Mutex.
void Peer::RunTimers(const uint64_t now)
{
    for (size_t i = 0; i < m_Connections.size();)
    {
        Connection& connection = *m_Connections[i];
        if (connection.state == State::Connecting)
        {
            if (now < connection.nextAttempt)
            {
                ++i;
                continue;
            }
            // Reached only after the interval of the last request has run out, so that request
            // gets its full time for an answer.
            if (connection.attemptsLeft == 0)
            {
                QueueNotice(ID_CONNECTION_ATTEMPT_FAILED, connection.address, connection.guid);
                m_Connections.erase(m_Connections.begin() + ptrdiff_t(i));
                continue;
            }
            BitStream request;
            request.Write<uint8_t>(kConnectRequest);
            request.Write<uint64_t>(m_Guid.g);
            request.Write<uint8_t>(uint8_t(connection.password.size()));
            request.WriteBytes(connection.password.data(), connection.password.size());
            SendTo(connection.address, request.GetData(), request.GetNumberOfBytesUsed());
            --connection.attemptsLeft;
            connection.nextAttempt = now + connection.attemptIntervalMs;
            ++i;
            continue;
        }

        // Attempts in progress never come this far; they are limited by their attempt count
        // instead.
        if (now - connection.lastHeard > kConnectionTimeoutMs)
        {
            QueueNotice(ID_CONNECTION_LOST, connection.address, connection.guid);
            m_Connections.erase(m_Connections.begin() + ptrdiff_t(i));
            continue;
        }
        for (Pending& pending : connection.unacknowledged)
            if (now - pending.lastSent >= kResendMs)
            {
                // The same bytes go out again with their old sequence, so the receiver can tell a
                // repeat from a new message.
                SendTo(connection.address, pending.datagram.data(), pending.datagram.size());
                pending.lastSent = now;
            }
        if (m_OccasionalPing && now - connection.lastPing >= kOccasionalPingMs)
        {
            BitStream ping;
            ping.Write<uint8_t>(kPing);
            ping.Write<uint64_t>(now);
            SendTo(connection.address, ping.GetData(), ping.GetNumberOfBytesUsed());
            connection.lastPing = now;
        }
        ++i;
    }
}

// A notice is a packet of just the identifier byte. It shares the queue with data, so the
// application sees both in the order they happened.
void Peer::QueueNotice(const MessageIdentifier identifier, const SystemAddress& address, const NetGUID& guid)
{
    const uint8_t byte = identifier;
    QueuePacket(&byte, 1, address, guid);
}

void Peer::QueuePacket(const uint8_t* const data, const size_t length, const SystemAddress& address,
                       const NetGUID& guid)
{
    // The packet and its bytes are one block; small blocks are reused.
    Packet* packet = nullptr;
    if (length <= kPooledPacketBytes && !m_FreePackets.empty())
    {
        // Any free block will do, because all of them were allocated with the full 256 payload
        // bytes.
        packet = m_FreePackets.back();
        m_FreePackets.pop_back();
    }
    else
    {
        // A 5-byte message still gets 256 bytes, so its block can later serve any other small
        // message.
        const size_t capacity = length <= kPooledPacketBytes ? kPooledPacketBytes : length;
        packet = static_cast<Packet*>(DEROZ_MALLOC(MemoryLabel::Network, sizeof(Packet) + capacity));
    }
    packet->systemAddress = address;
    packet->guid = guid;
    packet->length = uint32_t(length);
    packet->bitSize = uint32_t(length * 8);
    // The payload starts right behind the Packet, so freeing the packet frees its bytes too.
    packet->data = reinterpret_cast<uint8_t*>(packet + 1);
    std::memcpy(packet->data, data, length);
    m_Received.push_back(packet);
    // Stored after the push, so the count never announces a packet before it is in the queue.
    m_ReceivedCount.store(m_Received.size(), std::memory_order_release);
}

// True means the socket took the whole datagram, not that it arrived.
bool Peer::SendTo(const SystemAddress& target, const uint8_t* const data, const size_t length) const
{
    const sockaddr_in address = ToSockaddr(target);
    return sendto(m_Socket, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) ==
           ssize_t(length);
}

// The caller holds m_Mutex. The list stores pointers to connections, so a result stays valid when
// the list grows and ends only when that connection is removed.
Peer::Connection* Peer::FindConnection(const SystemAddress& address)
{
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if (connection->address == address)
            return connection.get();
    return nullptr;
}

const Peer::Connection* Peer::FindConnection(const SystemAddress& address) const
{
    for (const std::unique_ptr<Connection>& connection : m_Connections)
        if (connection->address == address)
            return connection.get();
    return nullptr;
}

void Peer::RemoveConnection(const SystemAddress& address)
{
    for (auto connection = m_Connections.begin(); connection != m_Connections.end(); ++connection)
        if ((*connection)->address == address)
        {
            // The address may be a reference into the connection being destroyed, so it must not
            // be compared again after this.
            m_Connections.erase(connection);
            return;
        }
}
} // namespace NetKit
