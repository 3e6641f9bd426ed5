#pragma once

#include <cstdint>

// Reachability of the zero IPv4 address (any host): the flags the system
// would report. The machine answers from its network interfaces: an
// interface that is up, not loopback and has an address makes the network
// reachable through a local network. A test (or a fake of another network)
// may replace the answer.
enum ReachabilityFlags : uint32_t
{
    kReachabilityTransientConnection = 1u << 0,
    kReachabilityReachable = 1u << 1,
    kReachabilityConnectionRequired = 1u << 2,
    kReachabilityIsWWAN = 1u << 18,
};

// False when the flags cannot be read.
bool GetDefaultRouteReachabilityFlags(uint32_t& flags);

// Replaces the machine's answer until cleared (tests). `readable` false makes
// the query fail.
void SetReachabilityFlagsOverride(uint32_t flags, bool readable = true);
void ClearReachabilityFlagsOverride();
