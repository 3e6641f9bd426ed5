/*
 * Checks how the avatar records are created, sized and released, and how root motion moves an
 * avatar and its planted feet. The constant maps human nodes to avatar nodes and decides which
 * buffers the workspace and output get; it only borrows the skeletons and the human. Root motion
 * then runs in steps: ComputeHumanRootMotion puts a scaled delta into the workspace, StabilizeFoot
 * corrects the foot goals against that delta, and IntegrateRootMotion moves the avatar transform
 * kept in memory. The release tests compare the allocator's list of freed blocks with an expected
 * order, so changing the order of the frees breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarRootMotion.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
// A small human: hips, spine and two feet, inside an avatar skeleton with an extra root.
struct SmallHuman
{
    // The ids link the two skeletons: human nodes 0 to 3 carry ids 11 to 14, which the avatar
    // skeleton has at indices 1 to 4. Id 10, the extra root, has no human counterpart.
    SkeletonBuilder humanSkeleton{{-1, 0, 0, 0}, {11, 12, 13, 14}};
    SkeletonBuilder avatarSkeleton{{-1, 0, 1, 1, 1}, {10, 11, 12, 13, 14}};
    Human human{};

    explicit SmallHuman(const float scale = 1.0f, const float feetSpacing = 0.0f)
    {
        human.m_RootX = math::XformIdentity();
        // The human refers to the builder's skeleton, and avatar constants refer to both, so a
        // SmallHuman has to outlive the constants made from it. The tests declare it first for
        // that reason.
        human.m_Skeleton.Set(&humanSkeleton.skeleton);
        human.m_Scale = scale;
        human.m_FeetSpacing = feetSpacing;
    }
};

// Gives blocks.size() when the block is not in the list, so comparing with the size tests for
// absence.
size_t IndexOf(const std::vector<void*>& blocks, const void* const block)
{
    return static_cast<size_t>(std::find(blocks.begin(), blocks.end(), block) - blocks.begin());
}

// The avatar records of one Animator, built and freed together.
struct Avatar
{
    CountingAllocator& allocator;
    AvatarConstant* constant;
    AvatarInput* input = CreateAvatarInput(*constant, allocator);
    AvatarMemory* memory = CreateAvatarMemory(*constant, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(*constant, allocator);
    AvatarOutput* output = CreateAvatarOutput(*constant, true, true, allocator);

    ~Avatar()
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
        // The constant goes last, after the records that were created from it.
        DestroyAvatarConstant(constant, allocator);
    }

    RootMotionOutput& motion() const { return *output->m_RootMotionOutput; }
    // Goal 0 is the left foot and goal 1 the right foot in the tests below.
    HumanGoal& goal(const int g) const { return output->m_PlacedHumanPose->m_GoalArray[g]; }
};
} // namespace

TEST(ZivizadAvatarTests, AnAnimatorWithoutAvatarGetsNoSkeletonRecords)
{
    CountingAllocator allocator;
    // Null for both skeletons and the human is a valid request and gives a constant with unset
    // index arrays. The workspace then has no body poses, and the output gets root motion only if
    // the last flag asks for it.
    AvatarConstant* const constant =
        CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::XformIdentity(), allocator);
    EXPECT_TRUE(constant->m_HumanSkeletonIndexArray.m_Data.IsNull());
    EXPECT_TRUE(constant->m_RootMotionSkeletonIndexArray.m_Data.IsNull());
    EXPECT_FALSE(IsHumanoid(*constant));
    AvatarWorkspace* const workspace = CreateAvatarWorkspace(*constant, allocator);
    EXPECT_EQ(workspace->m_BodySkeletonPoseLocal, nullptr);
    EXPECT_EQ(workspace->m_BodySkeletonPoseScratch, nullptr);
    AvatarOutput* const plain = CreateAvatarOutput(*constant, true, false, allocator);
    EXPECT_EQ(plain->m_RootMotionOutput, nullptr);
    AvatarOutput* const moving = CreateAvatarOutput(*constant, false, true, allocator);
    ASSERT_NE(moving->m_RootMotionOutput, nullptr);
    ExpectXformNear(moving->m_RootMotionOutput->targetX, math::XformIdentity(), 0.0f);
    EXPECT_EQ(moving->m_SkeletonMatrixPoseOutput, nullptr);
    EXPECT_EQ(moving->m_HumanPose, nullptr);

    const std::vector<void*> made = allocator.allocated;
    DestroyAvatarOutput(moving, allocator);
    DestroyAvatarOutput(plain, allocator);
    DestroyAvatarWorkspace(workspace, allocator);
    DestroyAvatarConstant(constant, allocator);
    // Releasing a null constant must do nothing; a recorded free here would upset the comparison
    // below.
    DestroyAvatarConstant(nullptr, allocator);
    std::vector<void*> freed = allocator.freed;
    // The order of release does not matter in this test, so both lists are sorted. A leaked block
    // would make the freed list shorter, and a block released twice would make it longer.
    std::sort(freed.begin(), freed.end());
    std::vector<void*> expected = made;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(freed, expected); // every block once, nothing for the unset value array
}

TEST(ZivizadAvatarTests, HumanoidRecordsAndTheirReleaseOrder)
{
    SmallHuman small;
    CountingAllocator allocator;
    AvatarConstant* const constant = CreateAvatarConstant(&small.avatarSkeleton.skeleton, nullptr, nullptr,
                                                          &small.human, nullptr, -1, math::XformIdentity(), allocator);
    const BlobArray<int32_t>& toAvatar = constant->m_HumanSkeletonIndexArray;
    // Indexed by human node: ids 11 to 14 are found at avatar indices 1 to 4.
    EXPECT_EQ(std::vector<int32_t>(toAvatar.begin(), toAvatar.end()), (std::vector<int32_t>{1, 2, 3, 4}));
    const BlobArray<int32_t>& toHuman = constant->m_HumanSkeletonReverseIndexArray;
    // Indexed by avatar node: the extra root has no human node and gets -1, and the others map
    // back to 0 to 3.
    EXPECT_EQ(std::vector<int32_t>(toHuman.begin(), toHuman.end()), (std::vector<int32_t>{-1, 0, 1, 2, 3}));

    AvatarWorkspace* const workspace = CreateAvatarWorkspace(*constant, allocator);
    ASSERT_NE(workspace->m_BodySkeletonPoseGlobal, nullptr);
    // Body poses are sized by the human skeleton with its 4 nodes, while the output pose below is
    // sized by the avatar skeleton with 5.
    EXPECT_EQ(workspace->m_BodySkeletonPoseGlobal->m_X.size(), 4u);
    AvatarOutput* const output = CreateAvatarOutput(*constant, true, false, allocator);
    ASSERT_NE(output->m_SkeletonPoseOutput, nullptr);
    EXPECT_EQ(output->m_SkeletonPoseOutput->m_X.size(), 5u);
    ASSERT_NE(output->m_PlacedHumanPose, nullptr);

    // Emptying the list first makes the comparison cover the blocks of one release and not earlier
    // ones.
    allocator.freed.clear();
    // Taken before the release, which frees the blocks they are read from.
    const std::vector<void*> workspaceOrder = {workspace->m_BodySkeletonPoseScratch->m_X.begin(),
                                               workspace->m_BodySkeletonPoseScratch,
                                               workspace->m_BodySkeletonPoseGlobal->m_X.begin(),
                                               workspace->m_BodySkeletonPoseGlobal,
                                               workspace->m_BodySkeletonPoseLocal->m_X.begin(),
                                               workspace->m_BodySkeletonPoseLocal,
                                               workspace};
    DestroyAvatarWorkspace(workspace, allocator);
    EXPECT_EQ(allocator.freed, workspaceOrder);

    allocator.freed.clear();
    const std::vector<void*> outputOrder = {output->m_SkeletonPoseOutput->m_X.begin(),
                                            output->m_SkeletonPoseOutput,
                                            output->m_RootMotionOutput,
                                            output->m_PlacedHumanPose,
                                            output->m_HumanPose,
                                            output};
    DestroyAvatarOutput(output, allocator);
    EXPECT_EQ(allocator.freed, outputOrder);

    allocator.freed.clear();
    // toAvatar and toHuman refer to arrays inside the constant and are unusable after the release,
    // so the block addresses are read here. The skeleton and the human do not appear in the list,
    // because the constant does not own them.
    const std::vector<void*> constantOrder = {toAvatar.begin(), toHuman.begin(), constant};
    DestroyAvatarConstant(constant, allocator);
    EXPECT_EQ(allocator.freed, constantOrder);
}

TEST(ZivizadAvatarTests, EvaluationOutputsAreMadeCopiedAndFreed)
{
    CountingAllocator allocator;
    ValueArrayConstant* const values = CreateValueArrayConstant(kFloatValue, 2, allocator);
    // m_Index is the slot within the array of the value's type. Two floats need two different
    // slots, or they would share one.
    values->m_Values[0].m_Index = 0;
    values->m_Values[1].m_Index = 1;
    EvaluationOutput* const generic = CreateEvaluationOutput(*values, 0, false, 0, allocator);
    EXPECT_EQ(generic->m_RootMotionOutput, nullptr);
    EvaluationOutput* const human = CreateEvaluationOutput(*values, 0, true, 1, allocator);
    EXPECT_NE(human->m_RootMotionOutput, nullptr);
    EXPECT_EQ(human->m_SecondHumanPose, nullptr);
    // A second argument of 1 is what adds the second human pose; the output before it was made
    // with 0 and has none.
    EvaluationOutput* const full = CreateEvaluationOutput(*values, 1, true, 0, allocator);
    ASSERT_NE(full->m_SecondHumanPose, nullptr);

    human->m_ValueArray->m_FloatValues[1] = 4.0f;
    human->m_HumanPose->m_DoFArray[3] = 0.5f;
    human->m_RootMotionOutput->velocity = {1, 2, 3, 0};
    // The source has no second human pose and the destination has one, so the copy has to cope
    // with a record that exists on one side only.
    CopyEvaluationOutput(*human, *full, true, true, FullHumanPoseMask());
    EXPECT_EQ(full->m_ValueArray->m_FloatValues[1], 4.0f);
    EXPECT_EQ(full->m_HumanPose->m_DoFArray[3], 0.5f);
    EXPECT_EQ(full->m_RootMotionOutput->velocity.y, 2.0f);

    allocator.freed.clear();
    const std::vector<void*> order = {full->m_ValueArray->m_FloatValues.Get(),
                                      full->m_ValueArray,
                                      full->m_ValueArrayMask->m_FloatValues.Get(),
                                      full->m_ValueArrayMask,
                                      full->m_RootMotionOutput,
                                      full->m_HumanPose,
                                      full->m_SecondHumanPose,
                                      full};
    DestroyEvaluationOutput(full, allocator);
    EXPECT_EQ(allocator.freed, order);
    DestroyEvaluationOutput(human, allocator);
    DestroyEvaluationOutput(generic, allocator);
    DestroyValueArrayConstant(values, allocator);
    // Two of the released outputs have unset members. No null may show up among the freed blocks,
    // so unset records have to be skipped and not passed on to the allocator.
    EXPECT_EQ(IndexOf(allocator.freed, nullptr), allocator.freed.size());
}

TEST(ZivizadAvatarTests, MotionDeltas)
{
    RootMotionOutput motion;
    RootMotionOutputInit(motion);
    motion.deltaTime = 0.5f;
    motion.velocity = {2, 0, 0, 0};
    motion.angularVelocity = {0, 3.1415927f, 0, 0};
    // The delta is velocity times time: 2 × 0.5 = 1 along x, and π × 0.5, a quarter turn, about y.
    const xform delta = MotionDeltaX(motion);
    ExpectFloat4Near(delta.t, {1, 0, 0, 0});
    ExpectFloat4Near(delta.q, kQuarterY, 5e-5f); // within the polynomial sine
    // Without angular velocity there is no axis to normalise, and the rotation must be exactly the
    // identity.
    motion.angularVelocity = {0, 0, 0, 0};
    ExpectFloat4Near(MotionDeltaRotation(motion), math::kQuaternionIdentity, 0.0f);
    // A velocity is a delta divided by time. For a time of zero the result has to be zero,
    // replacing the old velocity of 2, and not infinite.
    motion.deltaTime = 0.0f;
    SetMotionVelocity(motion, delta);
    ExpectFloat4Near(motion.velocity, {0, 0, 0, 0}, 0.0f);
}

TEST(ZivizadAvatarTests, HumanRootMotionFirstEvaluationAndZeroTime)
{
    SmallHuman small(2.0f, 0.1f);
    CountingAllocator allocator;
    Avatar avatar{allocator, CreateAvatarConstant(&small.avatarSkeleton.skeleton, nullptr, nullptr, &small.human,
                                                  nullptr, -1, math::XformIdentity(), allocator)};
    avatar.goal(0).m_X.t = {-0.2f, 0, 0, 0};
    avatar.goal(1).m_X.t = {0.2f, 0, 0, 0};
    avatar.motion().deltaTime = 0.0f;
    avatar.motion().velocity = {5, 0, 0, 0};
    ComputeHumanRootMotion(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    // With zero time there are no foot speeds to compare, so the weight stays at an even 0.5 and
    // the pivot is the midpoint of feet at -0.2 and 0.2. The velocity of 5 moves nothing.
    EXPECT_EQ(avatar.memory->m_PivotWeight, 0.5f);
    ExpectFloat4Near(avatar.memory->m_Pivot, {0, 0, 0, 0});
    ExpectXformNear(avatar.workspace->m_AvatarX, math::XformIdentity(), kRenormalizedUlp);

    // The first evaluation: a moving left foot shifts the pivot towards it, the motion
    // itself is not corrected, and the workspace gets the scaled delta.
    avatar.motion().deltaTime = 0.5f;
    avatar.motion().velocity = {1, 0, 0, 0};
    avatar.motion().horizontalWeight = 1.0f;
    // The foot speeds add the body's velocity of 1 to the feet's own movement. Left: (-0.2 + 0.5)
    // / 0.5 + 1 = 1.6. Right: (0.2 - 0.5) / 0.5 + 1 = 0.4.
    avatar.motion().prevLeftFootX.t = {-0.5f, 0, 0, 0};
    avatar.motion().prevRightFootX.t = {0.5f, 0, 0, 0};
    ComputeHumanRootMotion(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    ExpectFloat4Near(avatar.motion().velocity, {1, 0, 0, 0}, 0.0f);
    EXPECT_NEAR(avatar.memory->m_PivotWeight, 0.8f, 1e-5f); // foot speeds 1.6 and 0.4
    // The weight of 1.6 / 2.0 = 0.8 belongs to the right foot's position: 0.2 × -0.2 + 0.8 × 0.2 =
    // 0.12. The pivot therefore lies nearer to the slower foot.
    ExpectFloat4Near(avatar.memory->m_Pivot, {0.12f, 0, 0, 0}, 1e-5f);
    // Velocity 1 × time 0.5 × human scale 2 = 1.
    ExpectFloat4Near(avatar.workspace->m_AvatarX.t, {1, 0, 0, 0}, 1e-6f);
    // Computing the motion leaves the avatar transform in memory alone; it moves only in
    // IntegrateRootMotion at the end of this test.
    ExpectXformNear(avatar.memory->m_AvatarX, math::XformIdentity(), kRenormalizedUlp);

    avatar.input->m_StabilizeFeet = true;
    avatar.input->m_DeltaTime = 0.5f;
    StabilizeFoot(Foot::Left, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    EXPECT_EQ(avatar.goal(0).m_WeightT, 1.0f);
    EXPECT_EQ(avatar.goal(0).m_WeightR, 1.0f);
    // Not stabilised, only spaced: humanScale 2 x spacing 0.1 towards -z for the left foot.
    ExpectFloat4Near(avatar.goal(0).m_X.t, {-0.2f, 0, -0.2f, 0}, 1e-6f);

    IntegrateRootMotion(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory);
    ExpectFloat4Near(avatar.memory->m_AvatarX.t, {1, 0, 0, 0}, 1e-6f);
}

TEST(ZivizadAvatarTests, PlantedFeetFollowTheBodyAtMostAtItsSpeed)
{
    struct Case
    {
        float bodySpeed;
        float footDrift; // units per second the clip's foot goal moves away
        float expectedMove;
    };
    // A foot with a still body does not move at all. With a body speed of 2 the foot may follow
    // its goal at up to 4, twice the body speed: a drift of 10 is cut to 4, while a drift of 3
    // stays below the limit and is followed fully.
    const Case cases[] = {{0.0f, 0.05f, 0.0f}, {2.0f, 10.0f, 4.0f}, {2.0f, 3.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SmallHuman small;
        CountingAllocator allocator;
        Avatar avatar{allocator, CreateAvatarConstant(&small.avatarSkeleton.skeleton, nullptr, nullptr, &small.human,
                                                      nullptr, -1, math::XformIdentity(), allocator)};
        const float dt = 0.1f;
        // On a first evaluation there is no earlier foot position to hold on to and the foot is
        // not stabilised, so the flag has to be off for this test.
        avatar.memory->m_FirstEval = false;
        avatar.input->m_StabilizeFeet = true;
        avatar.input->m_DeltaTime = dt;
        // StabilizeFoot takes the body's movement from the workspace, where ComputeHumanRootMotion
        // would normally have put it. It is a distance per step, hence speed × dt.
        avatar.workspace->m_AvatarX.t = {c.bodySpeed * dt, 0, 0, 0};
        avatar.goal(1).m_X.t = {c.footDrift * dt, 0, 0, 0};
        StabilizeFoot(Foot::Right, *avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
        EXPECT_NEAR(avatar.memory->m_RightFootX.t.x, c.expectedMove * dt, 1e-6f) << c.bodySpeed << " " << c.footDrift;
        // The limited position goes to two places: into memory as the starting point of the next
        // step, and into the goal that the IK pass will solve for.
        EXPECT_NEAR(avatar.goal(1).m_X.t.x, c.expectedMove * dt, 1e-6f);
    }
}

TEST(ZivizadAvatarTests, NonHumanoidAvatarsAreLeftAlone)
{
    SkeletonBuilder skeleton{{-1, 0}};
    CountingAllocator allocator;
    Avatar avatar{allocator, CreateAvatarConstant(&skeleton.skeleton, nullptr, nullptr, nullptr, nullptr, -1,
                                                  math::XformIdentity(), allocator)};
    // An arbitrary marker that shows whether ComputeHumanRootMotion writes to the workspace. For
    // an avatar without a human it must not.
    avatar.workspace->m_AvatarX.t = {9, 9, 9, 0};
    avatar.motion().deltaTime = 1.0f;
    avatar.motion().velocity = {1, 0, 0, 0};
    ComputeHumanRootMotion(*avatar.constant, *avatar.input, *avatar.memory, *avatar.workspace, *avatar.output);
    ExpectFloat4Near(avatar.workspace->m_AvatarX.t, {9, 9, 9, 0}, 0.0f);
    EXPECT_EQ(avatar.memory->m_PivotWeight, 0.5f);
    // Integration still applies to such avatars, without a human scale: 1 × 1 = 1.
    IntegrateRootMotion(*avatar.constant, *avatar.input, *avatar.output, *avatar.memory);
    ExpectFloat4Near(avatar.memory->m_AvatarX.t, {1, 0, 0, 0}, 1e-6f);
}
