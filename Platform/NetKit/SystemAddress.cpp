/*
 * Converts IPv4 endpoints between text, memory and a 48-bit stream form, and prints peer
 * identities in decimal. The address stays in network byte order throughout, while the port is a
 * host-order number. Parsing and reading work on locals and assign the members only after their
 * checks pass.
 */
#include "Platform/NetKit/SystemAddress.h"

#include <arpa/inet.h>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/NetKit/BitStream.h"

namespace NetKit
{
bool SystemAddress::FromString(const char* const text)
{
    *this = Unassigned();
    if (text == nullptr)
        return false;
    char host[INET_ADDRSTRLEN] = {};
    const char* const colon = std::strchr(text, ':');
    const size_t hostLength = colon != nullptr ? size_t(colon - text) : std::strlen(text);
    if (hostLength == 0 || hostLength >= sizeof(host))
        return false;
    std::memcpy(host, text, hostLength);
    in_addr parsed{};
    if (inet_pton(AF_INET, host, &parsed) != 1)
        return false;
    uint16_t parsedPort = 0;
    if (colon != nullptr)
    {
        char* end = nullptr;
        const unsigned long value = std::strtoul(colon + 1, &end, 10);
        // Refuses an empty port, trailing characters as in "80x", and values from 65536 up.
        if (end == colon + 1 || *end != '\0' || value > 0xFFFF)
            return false;
        parsedPort = uint16_t(value);
    }
    binaryAddress = parsed.s_addr;
    port = parsedPort;
    return true;
}

EngineString SystemAddress::ToString(const bool withPort) const
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = binaryAddress;
    inet_ntop(AF_INET, &address, text, sizeof(text));
    if (!withPort)
        return EngineString(text);
    char full[INET_ADDRSTRLEN + 8];
    std::snprintf(full, sizeof(full), "%s:%u", text, unsigned(port));
    return EngineString(full);
}

void SystemAddress::Write(BitStream& stream) const
{
    const uint32_t inverted = ~binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&inverted), 32);
    stream.Write<uint16_t>(port);
}

bool SystemAddress::Read(BitStream& stream)
{
    uint32_t inverted = 0;
    uint16_t readPort = 0;
    // Checking all 48 bits first means a short stream leaves both the object and the read position
    // unchanged.
    if (stream.GetNumberOfUnreadBits() < 48)
        return false;
    stream.ReadBits(reinterpret_cast<uint8_t*>(&inverted), 32);
    stream.Read(readPort);
    binaryAddress = ~inverted;
    port = readPort;
    return true;
}

EngineString NetGUID::ToString() const
{
    // The largest value has 20 digits, so 21 bytes with the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%" PRIu64, g);
    return EngineString(text);
}
} // namespace NetKit
