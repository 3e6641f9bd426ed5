#pragma once

#include <cstdint>

// Moving a limb bone's roll about its own length into the bone below, the lower bone's
// orientation kept. Bones are human bone numbers; both must be present with axes.
namespace zivizad
{
struct Human;
struct SkeletonPose;

// boneA keeps weight of its roll; the rest lands in boneB's local rotation.
void SolveLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, int32_t boneA, int32_t boneB,
                    const float* weight);
// The roll end bone boneB needs for its current orientation moves into middle bone boneA;
// boneB keeps that orientation. Stops below toleranceDegrees of roll.
void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, int32_t boneA, int32_t boneB,
                      int32_t iterations, float toleranceDegrees);
// The eight limb pairs, arms then legs, each with its twist weight.
void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& global);
} // namespace zivizad
