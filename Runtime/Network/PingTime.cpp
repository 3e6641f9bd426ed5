/*
 * Measures one round trip by sending an echo request over a connected socket and timing the wait
 * for an answer. A worker enters through Run, which performs the measurement and then gives up the
 * reference it was handed. Other threads poll the outcome through the locked getters while the
 * measurement may still be under way.
 */
#include "Runtime/Network/PingTime.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Platform/NetKit/Peer.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Network/LocalAddress.h"

namespace
{
int OpenICMPSocket()
{
    // Unlike a raw socket, a datagram ICMP socket needs no raw-socket privilege, though the system
    // may still restrict who opens one.
    return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
}

const PingTime::Transport kICMPTransport = {&OpenICMPSocket, 0};
// Atomic because a worker may load it while another thread installs a transport. Just the pointer
// is stored, so an installed transport must outlive the runs that use it.
std::atomic<const PingTime::Transport*> s_Transport{&kICMPTransport};
} // namespace

// The count starts at 1 for the creator. A null address becomes an empty one, which RunOnce
// refuses.
PingTime::PingTime(const char* const address)
    : m_Time(-1), m_Done(0), m_Address(address != nullptr ? address : ""), m_ReferenceCount(1)
{
}

PingTime* PingTime::Create(const char* const address)
{
    return NewWithLabel<PingTime>(MemoryLabel::Network, address);
}

void PingTime::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_seq_cst);
}

void PingTime::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        DeleteWithLabel(this, MemoryLabel::Network);
}

void PingTime::SetTransport(const Transport* const transport)
{
    s_Transport.store(transport != nullptr ? transport : &kICMPTransport);
}

int32_t PingTime::GetTime()
{
    AutoLock lock(m_Mutex);
    return m_Time;
}

bool PingTime::IsDone()
{
    AutoLock lock(m_Mutex);
    return m_Done != 0;
}

EngineString PingTime::GetAddress()
{
    AutoLock lock(m_Mutex);
    return m_Address;
}

void PingTime::SetTime(const int32_t time)
{
    AutoLock lock(m_Mutex);
    m_Time = time;
}

void PingTime::SetDone(const bool done)
{
    AutoLock lock(m_Mutex);
    m_Done = done ? 1 : 0;
}

void PingTime::BuildEchoRequest(uint8_t (&packet)[64])
{
    std::memset(packet, 0, sizeof(packet));
    packet[0] = 8;
    std::memset(packet + 8, 'X', 55);
    // Computed while bytes 2 and 3 are still 0, because the sum covers its own field; filling the
    // field first would change the result.
    const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
}

void* PingTime::Run(void* const job)
{
    PingTime* const ping = static_cast<PingTime*>(job);
    ping->RunOnce();
    // The job may be freed here, so nothing may touch it afterwards.
    ping->Release();
    return nullptr;
}

void PingTime::RunOnce()
{
    SetTime(-1);
    SetDone(false);

    const EngineString address = GetAddress();
    ErrorAndReturnIf(address.empty(), "No IP present in PingTime structure.");
    const Transport& transport = *s_Transport.load();
    const int icmp = transport.openSocket();
    if (icmp < 0)
    {
        std::perror("Ping: Error creating socket");
        return;
    }
    // Limits the blocking recv below to one second, so a silent host cannot hold the worker thread
    // for good.
    const timeval timeout{1, 0};
    if (setsockopt(icmp, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        std::perror("Ping: Error setting socket options");
        close(icmp);
        return;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(transport.port);
    if (inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1 ||
        connect(icmp, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
    {
        std::perror("Ping: Error during connect");
        close(icmp);
        return;
    }

    uint8_t request[64];
    BuildEchoRequest(request);
    // Taken right before sending, so that socket setup does not count towards the round trip.
    const uint64_t start = NetKit::Peer::GetTimeMS();
    if (send(icmp, request, sizeof(request), MSG_NOSIGNAL) != ssize_t(sizeof(request)))
    {
        std::perror("Ping: Error sending ICMP packet");
        close(icmp);
        return;
    }

    uint8_t reply[64];
    const ssize_t received = recv(icmp, reply, sizeof(reply), 0);
    int32_t time = -1;
    if (received < 0)
        std::perror("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
    {
        ConsolePrintf("Ping: Nothing to receive");
        close(icmp);
        return;
    }
    else
        time = int32_t(NetKit::Peer::GetTimeMS() - start);

    if (close(icmp) != 0)
        std::perror("Ping: Error closing socket");
    // The time goes in before the done flag, each under its own lock: a poller that sees done then
    // reads the final time. After a timeout that time is -1.
    SetTime(time);
    SetDone(true);
}
