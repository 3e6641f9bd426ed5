#pragma once

#include <cstdint>

// A 32-bit mask, one bit per layer.
struct BitField
{
    uint32_t m_Bits;

    // Serialized as "BitField" (version 2) with one member, flagged hidden
    // and as a mask (0x400000).
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};
