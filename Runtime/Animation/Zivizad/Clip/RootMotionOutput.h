#pragma once

#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"

// The root motion of one evaluation, carried by every animation playable beside its values
// and human pose, and the operations that mixers and layers sum, blend and copy it with.
// The motion flag says the playable produces root motion, the human flag a human pose;
// the mask's root and foot-goal bits select the human parts.
namespace zivizad
{
struct alignas(16) RootMotionOutput
{
    float deltaTime;
    math::float4 velocity;
    math::float4 angularVelocity;
    math::xform prevMotionX;
    math::xform motionX;
    math::xform motionStartX;
    math::xform motionStopX;
    math::xform prevRootX;
    math::xform prevLeftFootX;
    math::xform prevRightFootX;
    math::xform targetX;
    float gravityWeight;
    float horizontalWeight; // 0 when the horizontal position is baked into the pose
    float leftFootSpeedT;
    float leftFootSpeedQ;
    float rightFootSpeedT;
    float rightFootSpeedQ;
};

// Zeros and eight identity transforms: a freshly allocated output.
void RootMotionOutputInit(RootMotionOutput& output);
// Before a playable evaluates: times, velocities and weights 0, motionX to targetX identity;
// prevMotionX and the foot speeds stay.
void RootMotionOutputReset(RootMotionOutput& output);
// Before a mixer sums: velocities, weights and foot speeds 0, motionX to targetX zero
// rotations with unit scales; deltaTime and prevMotionX stay.
void RootMotionOutputClearForSum(RootMotionOutput& output);
void RootMotionOutputAdd(RootMotionOutput& sum, const RootMotionOutput& input, bool motion, bool human,
                         const HumanPoseMask& mask, float weight);
// Completes a sum: rotations get the missing weight as identity, gravity and horizontal
// weights are divided by a positive total.
void RootMotionOutputFinish(RootMotionOutput& sum, bool motion, bool human, const HumanPoseMask& mask,
                            float weightTotal);
// source over destination by weight; a weight of 1 or more copies.
void RootMotionOutputBlend(RootMotionOutput& destination, const RootMotionOutput& source, bool motion, bool human,
                           const HumanPoseMask& mask, float weight);
void RootMotionOutputCopy(RootMotionOutput& destination, const RootMotionOutput& source, bool motion, bool human,
                          const HumanPoseMask& mask);
} // namespace zivizad
