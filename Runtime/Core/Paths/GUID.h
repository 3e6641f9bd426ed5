#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

// 128-bit identifier held as four 32-bit words.
struct GUID
{
    uint32_t data[4];

    GUID() : data{0, 0, 0, 0} {}
    GUID(const uint32_t a, const uint32_t b, const uint32_t c, const uint32_t d) : data{a, b, c, d} {}

    // The 16 bytes read as four little-endian words.
    static GUID FromBytes(const uint8_t bytes[16]);

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    bool operator==(const GUID& o) const
    {
        return data[0] == o.data[0] && data[1] == o.data[1] && data[2] == o.data[2] && data[3] == o.data[3];
    }

    // Serialized as "GUID": "data[0]" .. "data[3]" (unsigned int).
    static const char* GetTypeString() { return "GUID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[4] = {"data[0]", "data[1]", "data[2]", "data[3]"};
        for (int i = 0; i < 4; ++i)
        {
            transfer.Transfer(data[i], kNames[i]);
        }
    }
};

// Each word as 8 lowercase hexadecimal digits, most significant first.
EngineString GUIDToString(const GUID& guid);

// 16 random bytes from the platform's UUID generator. The platform layer (or
// a test) may install its own source; the default reads the kernel's random
// source.
using RandomGUIDBytesSource = void (*)(uint8_t out[16]);
void SetRandomGUIDBytesSource(RandomGUIDBytesSource source);
void GenerateRandomGUIDBytes(uint8_t out[16]);
