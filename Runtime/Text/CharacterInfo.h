#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"

// One character of a font: where its image lies in the font texture (uv),
// where its quad lies relative to the pen and baseline (vert, height
// negative), the pen advance before tracking, the request it answers (size 0
// is the font's own size; style bit 0 bold, bit 1 italic) and whether the
// image is stored transposed. size, style and lastUsedFrame are run-time
// state and not serialized.
struct CharacterInfo
{
    static constexpr uint32_t kUnassignedIndex = 0xFFFFFFFFu;

    uint32_t index = kUnassignedIndex;
    Rectf uv{0.0f, 0.0f, 0.0f, 0.0f};
    Rectf vert{0.0f, 0.0f, 0.0f, 0.0f};
    float advance = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    int32_t lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
