#pragma once

#include <cstdint>

namespace zivizad
{
inline constexpr int kMuscleCurveCount = 155;
inline constexpr int kMuscleCurveNameCapacity = 128;

// The attribute names of a humanoid clip's root, motion, goal, muscle, finger and
// translation-DoF curves in their fixed slots, with (slot, identifier) pairs sorted by
// identifier for the lookup.
struct MuscleCurveNames
{
    char names[kMuscleCurveCount][kMuscleCurveNameCapacity];
    // Slot in the low word, identifier in the high word.
    uint64_t ids[kMuscleCurveCount];

    void Build();
    // The slot whose name has the identifier, or -1.
    int32_t Find(uint32_t id) const;
};

// Builds the process-wide table (once; later calls find it built).
void BuildMuscleCurveNames();
const MuscleCurveNames& GetMuscleCurveNames();
int32_t FindMuscleCurveIndex(uint32_t id);
} // namespace zivizad
