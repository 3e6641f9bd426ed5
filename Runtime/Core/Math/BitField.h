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
        // Version 1 masks had 16 layers; bit 5 set stood for the layers above them as well.
        if constexpr (requires { transfer.IsStoredVersion(1); })
        {
            if (transfer.IsStoredVersion(1) && (m_Bits & 0x20u) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};
