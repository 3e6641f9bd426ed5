#pragma once

#include "Runtime/Animation/Zivizad/Human/HumanPose.h"

// Whole-pose operations of clip evaluation, mixers and layers. The pose parts are the root
// transform, the goal transforms (m_X only), both hands' finger muscles, the body muscles
// and the translation degrees of freedom; the look-at fields, goal weights and hints, grab
// transforms and the other hand floats are touched only by the two initialisers. A result
// may be the same record as the first pose argument.
namespace zivizad
{
constexpr int kMaskRootBit = 0;
constexpr int kMaskFirstMuscleBit = 1;
constexpr int kMaskFirstGoalBit = 53;
constexpr int kMaskLeftHandBit = 57;
constexpr int kMaskRightHandBit = 58;
constexpr int kMaskFirstTDoFBit = 59;

inline bool HumanPoseMaskBit(const HumanPoseMask& mask, const int bit)
{
    const uint32_t word = bit < 32 ? mask.word0 : bit < 64 ? mask.word1 : mask.word2;
    return ((word >> (bit % 32)) & 1u) != 0;
}

inline void SetHumanPoseMaskBit(HumanPoseMask& mask, const int bit, const bool value)
{
    uint32_t& word = bit < 32 ? mask.word0 : bit < 64 ? mask.word1 : mask.word2;
    const uint32_t flag = 1u << (bit % 32);
    word = value ? (word | flag) : (word & ~flag);
}

HumanPoseMask FullHumanPoseMask();
bool IsFullHumanPoseMask(const HumanPoseMask& mask);
bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);

void HumanPoseInit(HumanPose& pose);
void HandPoseInit(HandPose& pose);
void HandPoseCopyDoF(const HandPose& source, HandPose& destination);
// Rest: identity transforms, muscles 0.
void HumanPoseReset(HumanPose& pose);
// Zero for accumulation: transforms t 0, q (0, 0, 0, 0), s 1; muscles 0.
void HumanPoseClear(HumanPose& pose);
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool dofOnly = false);
// Parts whose bit is set are copied, the others set to rest.
void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask);
void HumanPoseApplyMask(HumanPose& pose, const HumanPoseMask& mask);
void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b);
// a relative to b; transforms get unit scales.
void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b);
void HumanPoseScale(HumanPose& result, const HumanPose& source, float weight);
void HumanPoseMirror(HumanPose& pose);
// The mixer's sum: HumanPoseClear, HumanPoseAccumulate per input, HumanPoseCompleteWeight.
void HumanPoseAccumulate(HumanPose& result, const HumanPose& input, float weight);
void HumanPoseCompleteWeight(HumanPose& pose, float weightSum);
// The layer mixer's steps; both do nothing unless weight > 0.
void HumanPoseBlend(HumanPose& result, const HumanPose& input, const HumanPoseMask& mask, float weight);
void HumanPoseAddBlend(HumanPose& result, const HumanPose& input, const HumanPoseMask& mask, float weight);
} // namespace zivizad
