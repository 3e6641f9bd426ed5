#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

namespace NetKit
{
class BitStream;

// An IPv4 endpoint. The address is kept in network byte order; the
// unassigned address has every address and port bit set.
struct SystemAddress
{
    uint32_t binaryAddress;
    uint16_t port;
    // Which connection of the peer it is; not part of equality.
    uint16_t systemIndex;

    SystemAddress() : binaryAddress(0xFFFFFFFFu), port(0xFFFF), systemIndex(0xFFFF) {}
    SystemAddress(uint32_t networkOrderAddress, uint16_t hostOrderPort)
        : binaryAddress(networkOrderAddress), port(hostOrderPort), systemIndex(0xFFFF)
    {
    }

    static SystemAddress Unassigned() { return SystemAddress(); }
    // Dotted IPv4 text, optionally with ":port"; false (and unassigned) when
    // the text is no IPv4 address.
    bool FromString(const char* text);
    // "a.b.c.d", or "a.b.c.d:port".
    EngineString ToString(bool withPort = true) const;
    bool IsUnassigned() const { return *this == Unassigned(); }

    // The four address bytes inverted, then the port most significant byte first.
    void Write(BitStream& stream) const;
    bool Read(BitStream& stream);

    bool operator==(const SystemAddress& other) const
    {
        return binaryAddress == other.binaryAddress && port == other.port;
    }
    bool operator!=(const SystemAddress& other) const { return !(*this == other); }
};

// The 64-bit identity a peer picks at start-up; all bits set when unassigned.
struct NetGUID
{
    uint64_t g;
    // The identifier of the connection it arrived on (0xFFFF when none).
    uint16_t systemIndex;

    NetGUID() : g(~0ull), systemIndex(0xFFFF) {}
    explicit NetGUID(uint64_t value) : g(value), systemIndex(0xFFFF) {}

    // Decimal text.
    EngineString ToString() const;
    bool operator==(const NetGUID& other) const { return g == other.g; }
    bool operator!=(const NetGUID& other) const { return g != other.g; }
};
} // namespace NetKit
