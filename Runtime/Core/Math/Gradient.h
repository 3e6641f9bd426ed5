#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"

// Colour ramp of up to eight colour keys and eight alpha keys; times are
// 0..65535 for 0..1. The r, g, b of m_Keys[i] belong to colour key i, its a to
// alpha key i.
struct Gradient
{
    static constexpr int kMaxKeys = 8;

    struct ColorKey
    {
        ColorRGBAf color;
        float time;
    };
    struct AlphaKey
    {
        float alpha;
        float time;
    };

    Gradient();

    // At most eight keys are used; fewer than two become two.
    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);

    // Brings key counts read from data into 2..8; the transfers call it after
    // every read.
    void RepairKeyCounts();

    // Serialized as "GradientNEW" (66 bytes, then alignment): every member is
    // flagged hidden; the keys are packed colours, whose byte-swapped read
    // reverses each whole 32-bit word.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i], 0x1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i], 0x1);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i], 0x1);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys", 0x1);
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys", 0x1);
        transfer.Align();
        if (transfer.IsReading())
            RepairKeyCounts();
    }

    // Serialized fields, in order.
    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};

// Flat table of the gradient at each of its key times, for fast evaluation.
struct OptimizedGradient
{
    static constexpr int kMaxEntries = 2 * Gradient::kMaxKeys;

    uint32_t colors[kMaxEntries];
    uint32_t times[kMaxEntries];
    // Entry i: 0x1000000 / (time i - time i-1) + 1.
    uint32_t reciprocalSteps[kMaxEntries];
    uint32_t count;

    static void Build(const Gradient& gradient, OptimizedGradient& out);
};
