#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"

namespace zivizad
{
constexpr int kHandBoneCount = kFingerCount * kPhalanxCount;

// The finger bones of one hand: skeleton node per finger (thumb, index, middle, ring,
// little) and phalanx (proximal, intermediate, distal), -1 when absent.
struct Hand
{
    int32_t m_HandBoneIndex[kHandBoneCount];
};

inline int HandBoneIndex(const int finger, const int phalanx)
{
    return finger * kPhalanxCount + phalanx;
}
} // namespace zivizad
