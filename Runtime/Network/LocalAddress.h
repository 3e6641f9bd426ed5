#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

struct ifaddrs;
namespace NetKit
{
struct SystemAddress;
}

constexpr int kLocalAddressCount = 10;
constexpr int kLocalAddressLength = 16;
using LocalAddressList = char[kLocalAddressCount][kLocalAddressLength];

// This device's IPv4 address: the local end of a UDP socket connected (no
// data sent) towards probeAddress on port 80, or, without such a route, the
// first interface address; "0.0.0.0" when there is none.
EngineString GetLocalIP(const char* probeAddress = nullptr);
// Up to ten dotted addresses of the interfaces that are up, loopback left
// out, NUL-padded; answers the count.
int GetLocalAddressList(LocalAddressList& list);

// The public endpoint GetLocalIP connects towards when given none.
void SetLocalIPProbeAddress(const char* address);

// The system's interface list (getifaddrs and freeifaddrs by default); null
// puts the system's back. Tests describe their own interfaces with it.
using InterfaceListGetter = int (*)(ifaddrs** list);
using InterfaceListRelease = void (*)(ifaddrs* list);
void SetInterfaceListSource(InterfaceListGetter getter, InterfaceListRelease release);

// Fills the address's IPv4 part from the host name when it is 0; logs the
// message as an error when the name does not resolve.
void ResolveHostIfUnset(NetKit::SystemAddress& address, const char* hostName, const char* errorMessage);

// The Internet checksum (RFC 1071) of the bytes: 16-bit words in memory
// order, an odd last byte added, carries folded, complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t length);
