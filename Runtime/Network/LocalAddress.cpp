/*
 * Finds this machine's IPv4 addresses, resolves host names and computes the Internet checksum.
 * GetLocalIP asks the system which local address it would use to reach a probe address, and falls
 * back to the first entry of the interface list when that fails. The probe address and the pair of
 * functions that supply and free the interface list are file-wide state, replaceable through the
 * two setters.
 */
#include "Runtime/Network/LocalAddress.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"

namespace
{
// A public address only used to choose the outgoing route.
char s_ProbeAddress[INET_ADDRSTRLEN] = "8.8.8.8";
InterfaceListGetter s_GetInterfaces = &getifaddrs;
InterfaceListRelease s_ReleaseInterfaces = &freeifaddrs;

EngineString FirstListedAddress()
{
    LocalAddressList list;
    if (GetLocalAddressList(list) > 0)
        return EngineString(list[0]);
    return EngineString("0.0.0.0");
}
} // namespace

void SetLocalIPProbeAddress(const char* const address)
{
    // Null restores the default. The copy is cut to the buffer, which holds the longest dotted
    // IPv4 text and its terminator.
    std::snprintf(s_ProbeAddress, sizeof(s_ProbeAddress), "%s", address != nullptr ? address : "8.8.8.8");
}

void SetInterfaceListSource(const InterfaceListGetter getter, const InterfaceListRelease release)
{
    // The two are replaced only as a pair, because a list must be freed by the counterpart of the
    // function that made it.
    const bool custom = getter != nullptr && release != nullptr;
    s_GetInterfaces = custom ? getter : &getifaddrs;
    s_ReleaseInterfaces = custom ? release : &freeifaddrs;
}

// Connecting a UDP socket sends nothing; it only makes the system choose a route and bind a local
// address, which getsockname then reads.
EngineString GetLocalIP(const char* const probeAddress)
{
    // A descriptor of 0 is a valid socket; only a negative one is a failure.
    const int udp = socket(AF_INET, SOCK_DGRAM, 0);
    if (udp < 0)
    {
        std::perror("GetLocalIP: Error setting socket");
        return EngineString("0.0.0.0");
    }

    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(80);
    const char* const probe = probeAddress != nullptr ? probeAddress : s_ProbeAddress;
    // The probe must be a dotted IPv4 address; for a host name inet_pton does not return 1 and the
    // fallback is used.
    if (inet_pton(AF_INET, probe, &remote.sin_addr) != 1 ||
        connect(udp, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) != 0)
    {
        std::perror("GetLocalIP: Error during connect");
        EngineString fallback = FirstListedAddress();
        close(udp);
        return fallback;
    }

    sockaddr_in local{};
    socklen_t length = sizeof(local);
    char text[INET_ADDRSTRLEN] = {};
    if (getsockname(udp, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        inet_ntop(AF_INET, &local.sin_addr, text, sizeof(text)) == nullptr)
    {
        std::perror("GetLocalIP: Error using getsockname");
        EngineString fallback = FirstListedAddress();
        close(udp);
        return fallback;
    }
    close(udp);
    return EngineString(text);
}

int GetLocalAddressList(LocalAddressList& list)
{
    // Clearing first leaves the slots beyond the returned count as empty strings.
    std::memset(list, 0, sizeof(LocalAddressList));
    ifaddrs* interfaces = nullptr;
    if (s_GetInterfaces(&interfaces) != 0)
    {
        std::perror("Error getting interface addresses");
        return 0;
    }
    int count = 0;
    for (const ifaddrs* entry = interfaces; entry != nullptr && count < kLocalAddressCount; entry = entry->ifa_next)
    {
        // An interface may have no address at all, so null is tested before the family is read.
        // The AF_INET test is what permits the cast to sockaddr_in below.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char* const slot = list[count];
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, &address, slot, kLocalAddressLength) == nullptr)
        {
            ConsolePrintf("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            std::memset(slot, 0, kLocalAddressLength);
            continue;
        }
        // Loopback is written and then wiped without advancing count, so the next interface reuses
        // the slot: with lo0 before en0, en0's address ends up in list[0].
        if (std::strcmp(slot, "127.0.0.1") == 0)
        {
            std::memset(slot, 0, kLocalAddressLength);
            continue;
        }
        ++count;
    }
    s_ReleaseInterfaces(interfaces);
    return count;
}

// An address that is already set is kept and no lookup is made. The port is left alone in either
// case.
void ResolveHostIfUnset(NetKit::SystemAddress& address, const char* const hostName, const char* const errorMessage)
{
    if (address.binaryAddress != 0)
        return;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    ErrorAndReturnIf(hostName == nullptr || getaddrinfo(hostName, nullptr, &hints, &found) != 0 || found == nullptr,
                     errorMessage);
    // Takes the first result. Both sides are in network byte order, so nothing is swapped.
    address.binaryAddress = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
}

// The ones' complement sum of 16-bit words, inverted. Words are read in host order, and memcpy
// allows data at an odd address. Empty input gives 0xFFFF. Up to 128 KiB the 32-bit sum cannot
// overflow.
uint16_t InternetChecksum(const uint8_t* const data, const size_t length)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word = 0;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    // An odd last byte is added as the low half of a word.
    if (i < length)
        sum += data[i];
    // Carries above 16 bits are added back in. The second fold catches a carry made by the first:
    // 0x1FFFF becomes 0x10000, then 0x10001, whose low half 1 is inverted to 0xFFFE.
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return uint16_t(~sum);
}
