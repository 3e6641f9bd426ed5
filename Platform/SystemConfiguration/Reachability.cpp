/*
 * Answers whether the default route is reachable, either from the machine's own network interfaces
 * or from an override. Override flags and status bits share one atomic word, so a query racing
 * with a change never mixes old flags with new status.
 */
#include "Platform/SystemConfiguration/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <atomic>

namespace
{
// Bit 63 set: an override is installed; bit 62: it reads as a failure.
constexpr uint64_t kOverrideSet = 1ull << 63;
// Flags fill the low 32 bits: an override of 2 with readable false stores bits 63, 62 and 1.
constexpr uint64_t kOverrideUnreadable = 1ull << 62;
std::atomic<uint64_t> s_ReachabilityOverride{0};

bool MachineHasNetworkInterface()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next)
    {
        // Entries may carry a null address, so that test must precede reading the family.
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = entry->ifa_addr->sa_family;
        found = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(interfaces);
    return found;
}
} // namespace

bool GetDefaultRouteReachabilityFlags(uint32_t& flags)
{
    const uint64_t override = s_ReachabilityOverride.load(std::memory_order_acquire);
    if ((override & kOverrideSet) != 0)
    {
        flags = static_cast<uint32_t>(override);
        return (override & kOverrideUnreadable) == 0;
    }
    // A failed interface listing also ends here: flags are 0, yet the query succeeds.
    flags = MachineHasNetworkInterface() ? static_cast<uint32_t>(kReachabilityReachable) : 0u;
    return true;
}

void SetReachabilityFlagsOverride(const uint32_t flags, const bool readable)
{
    s_ReachabilityOverride.store(kOverrideSet | (readable ? 0 : kOverrideUnreadable) | flags,
                                 std::memory_order_release);
}

void ClearReachabilityFlagsOverride()
{
    s_ReachabilityOverride.store(0, std::memory_order_release);
}
