/*
 * Runs the humanoid passes on a synthetic avatar and checks what they leave in the shared records.
 * Retargeting puts the placed human pose into the workspace's local body pose, the IK pass moves
 * that pose to the weighted goals and stores the feet in memory, and WriteAvatarPose turns the
 * result into an output skeleton pose. The calls have to come in that order, because the later
 * steps work on what the earlier ones left in the workspace. Two further tests check that unusable
 * avatars make the passes do nothing, and that a matrix splits back into translation, rotation and
 * scale.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::float4x4;
using zivizad::math::xform;

namespace
{
// The synthetic avatar's records, with a local and a matrix output.
struct AvatarRun
{
    CountingAllocator allocator; // outlives the builder, which frees the constant with it
    HumanBuilder human;
    // Members are initialised in declaration order, so the constant has to follow the allocator
    // and the builder it is made from, and precede the records created from it.
    AvatarConstant& constant = human.MakeAvatarConstant(allocator);
    AvatarInput* input = CreateAvatarInput(constant, allocator);
    AvatarMemory* memory = CreateAvatarMemory(constant, allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(constant, allocator);
    AvatarOutput* output = CreateAvatarOutput(constant, true, true, allocator);
    AvatarOutput* matrixOutput = CreateAvatarOutput(constant, false, true, allocator);

    AvatarRun()
    {
        memory->m_AvatarX.t = {1.0f, 0.0f, 2.0f, 0.0f};
        memory->m_AvatarX.q = kQuarterY;
        HumanPose& placed = *output->m_PlacedHumanPose;
        placed.m_RootX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        placed.m_DoFArray[21] = 0.4f;
        placed.m_DoFArray[39] = 0.3f;
        placed.m_DoFArray[18] = -0.2f;
    }

    // The destructor body runs before the members are destroyed, so the records are released while
    // the allocator still exists. The constant is not released here because the builder does that.
    ~AvatarRun()
    {
        DestroyAvatarOutput(matrixOutput, allocator);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
    }

    HumanPose& placed() const { return *output->m_PlacedHumanPose; }
    // Returns a copy, so a test can keep the pose from before a pass and compare it with the one
    // after.
    std::vector<xform> Local() const
    {
        return {workspace->m_BodySkeletonPoseLocal->m_X.begin(), workspace->m_BodySkeletonPoseLocal->m_X.end()};
    }
    void Retarget() { RetargetPass(constant, *input, *output, *memory, *workspace, true); }
    void IK(const bool hints = false) { IKPass(constant, *input, *output, *memory, *workspace, hints); }
};

void ExpectAllWeightsCleared(const HumanPose& pose)
{
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        EXPECT_EQ(goal.m_WeightT, 0.0f);
        EXPECT_EQ(goal.m_WeightR, 0.0f);
        EXPECT_EQ(goal.m_HintWeightT, 0.0f);
    }
    ExpectFloat4Near(pose.m_LookAtWeight, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f);
}
} // namespace

TEST(ZivizadAvatarPassesTests, WithoutWeightsTheIKPassOnlyPlacesTheRootAndStoresTheFeet)
{
    struct Case
    {
        const char* name;
        float4 lookAtWeight;
    };
    // In the second case three look-at weights are 1 and the fourth is 0. That single zero must be
    // enough to leave the look-at unsolved, although its position is set.
    const Case cases[] = {{"no weights", {0.0f, 0.0f, 0.0f, 0.0f}}, {"one look-at weight 0", {1.0f, 1.0f, 1.0f, 0.0f}}};
    for (const Case& c : cases)
    {
        AvatarRun run;
        run.Retarget();
        std::vector<xform> before = run.Local();
        // The root is moved after retargeting, so the local pose still holds the old one. The IK
        // pass must carry the new root into node 0 and leave the other nodes as they were.
        run.placed().m_RootX.t = {0.5f, 0.9f, 0.1f, 0.0f};
        run.placed().m_LookAtPosition = {3.0f, 3.0f, 3.0f, 0.0f};
        run.placed().m_LookAtWeight = c.lookAtWeight;
        run.IK();
        before[0] = run.placed().m_RootX;
        EXPECT_TRUE(SameXforms(run.Local(), before)) << c.name;
        ExpectXformNear(run.memory->m_LeftFootX, run.placed().m_GoalArray[0].m_X, 0.0f);
        ExpectXformNear(run.memory->m_RightFootX, run.placed().m_GoalArray[1].m_X, 0.0f);
        ExpectAllWeightsCleared(run.placed());
    }
}

TEST(ZivizadAvatarPassesTests, AGoalWeightSetBeforeTheIKPassSolvesThatFrameOnly)
{
    AvatarRun run;
    run.Retarget();
    // Retargeting itself ends with cleared weights, so a goal weight takes effect only when it is
    // set between the two passes.
    ExpectAllWeightsCleared(run.placed());
    HumanGoal& foot = run.placed().m_GoalArray[0];
    // The goal moves by about 0.23 units (the root of 0.05² + 0.2² + 0.1²), far more than the 1e-3
    // the solved foot may miss it by.
    foot.m_X.t = foot.m_X.t + float4{0.05f, 0.2f, 0.1f, 0.0f};
    foot.m_WeightT = 1.0f;
    const float4 target = foot.m_X.t;
    run.IK();
    ExpectAllWeightsCleared(run.placed());
    SkeletonPose& local = *run.workspace->m_BodySkeletonPoseLocal;
    SkeletonPose& global = *run.workspace->m_BodySkeletonPoseGlobal;
    // Global transforms are rebuilt from the local pose, so the check measures the pose that is
    // handed on and not whatever the pass left in the global one.
    LocalToGlobalPose(run.human.skeleton, local, global);
    EXPECT_LT(math::Length3(global.m_X[static_cast<uint32_t>(run.human.Node(bone::LeftFoot))].t - target), 1e-3f);

    const std::vector<xform> solved = run.Local();
    // The weights are zero again by now, so a second pass has no goal to solve and must keep the
    // solved pose instead of pulling the leg once more.
    run.IK();
    EXPECT_TRUE(SameXforms(run.Local(), solved));
}

TEST(ZivizadAvatarPassesTests, HintsComeFromTheSkeletonWhenAsked)
{
    AvatarRun run;
    run.Retarget();
    run.IK(true);
    const SkeletonPose& global = *run.workspace->m_BodySkeletonPoseGlobal;
    // With hints on, the pass fills the hint of goal 3 from the skeleton: it equals the global
    // position of the right lower arm exactly, hence the tolerance of 0.
    ExpectFloat4Near(run.placed().m_GoalArray[3].m_HintT,
                     global.m_X[static_cast<uint32_t>(run.human.Node(bone::RightLowerArm))].t, 0.0f);
}

TEST(ZivizadAvatarPassesTests, WrittenPosesPutTheHumanUnderTheAvatarRootInBothForms)
{
    AvatarRun run;
    run.Retarget();
    run.IK();
    const std::vector<xform> local = run.Local();
    WriteAvatarPose(run.constant, *run.input, *run.output, *run.memory, *run.workspace);
    // matrixOutput went through neither Retarget nor IK. It can still match the first output
    // because the pose comes from the workspace and memory that both calls share.
    WriteAvatarPose(run.constant, *run.input, *run.matrixOutput, *run.memory, *run.workspace);

    const SkeletonPose& written = *run.output->m_SkeletonPoseOutput;
    ExpectXformNear(written.m_X[0], run.memory->m_AvatarX, 0.0f);
    const SkeletonMatrixPose& matrices = *run.matrixOutput->m_SkeletonMatrixPoseOutput;
    for (uint32_t i = 0; i < written.m_X.size(); ++i)
    {
        const float4x4 expected = math::XformToMatrix(written.m_X[i]);
        ExpectFloat4Near(matrices.m_X[i].c0, expected.c0, 2e-5f);
        ExpectFloat4Near(matrices.m_X[i].c1, expected.c1, 2e-5f);
        ExpectFloat4Near(matrices.m_X[i].c2, expected.c2, 2e-5f);
        ExpectFloat4Near(matrices.m_X[i].c3, expected.c3, 2e-5f);
    }

    // The hips land where the placed root puts them, whatever the avatar nodes above hold.
    CountingAllocator allocator;
    SkeletonPose* const global = CreateSkeletonPose(run.human.avatarSkeleton, allocator);
    LocalToGlobalPose(run.human.avatarSkeleton, written, *global);
    const uint32_t hips = static_cast<uint32_t>(run.human.Node(bone::Hips));
    // The avatar transform is not a factor here, although node 0 of the written pose holds it: the
    // placed root is already in the same space as m_AvatarX. The nodes between the avatar root and
    // the hips therefore have to cancel it out. In this avatar skeleton the hips sit one index
    // later than in the human skeleton.
    const xform expected = math::XformMul(local[0], local[hips]);
    ExpectFloat4Near(global->m_X[hips + 1].t, expected.t, 2e-5f);
    // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
    EXPECT_GT(std::fabs(math::Dot(global->m_X[hips + 1].q, expected.q)), 0.99999f);
    DestroySkeletonPose(global, allocator);
}

TEST(ZivizadAvatarPassesTests, AvatarsThePassesCannotServeAreRefusedAndLeftAlone)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. The change has
        // to be made before MakeAvatarConstant, which builds the constant from the builder's data.
        void (*breakIt)(HumanBuilder&);
    };
    const Case cases[] = {
        {"a human node without an avatar node", [](HumanBuilder& h) { h.avatarIds[5] = 12345u; }},
        {"a limb bone without axes",
         [](HumanBuilder& h) { h.nodes[static_cast<size_t>(h.Node(bone::LeftLowerArm))].m_AxesId = -1; }},
        {"no head", [](HumanBuilder& h) { h.human.m_HumanBoneIndex[bone::Head] = -1; }},
    };
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        HumanBuilder human;
        c.breakIt(human);
        AvatarConstant& constant = human.MakeAvatarConstant(allocator);
        EXPECT_NE(HumanAvatarFault(constant), nullptr) << c.name;
        AvatarInput* const input = CreateAvatarInput(constant, allocator);
        AvatarMemory* const memory = CreateAvatarMemory(constant, allocator);
        AvatarWorkspace* const workspace = CreateAvatarWorkspace(constant, allocator);
        AvatarOutput* const output = CreateAvatarOutput(constant, true, true, allocator);
        // Serves as a marker: passes that run clear the goal weights, so a weight that is still 1
        // after all three calls shows that they returned early.
        output->m_PlacedHumanPose->m_GoalArray[0].m_WeightT = 1.0f;
        RetargetPass(constant, *input, *output, *memory, *workspace, true);
        IKPass(constant, *input, *output, *memory, *workspace, true);
        WriteAvatarPose(constant, *input, *output, *memory, *workspace);
        EXPECT_EQ(output->m_PlacedHumanPose->m_GoalArray[0].m_WeightT, 1.0f) << c.name;
        ExpectXformNear(output->m_SkeletonPoseOutput->m_X[0], math::XformIdentity(), 0.0f);
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(memory, allocator);
        DestroyAvatarInput(input, allocator);
    }
    CountingAllocator allocator;
    HumanBuilder sound;
    // The unchanged builder reports no fault, which ties the refusals above to the one change made
    // in each case.
    EXPECT_EQ(HumanAvatarFault(sound.MakeAvatarConstant(allocator)), nullptr);
}

TEST(ZivizadAvatarPassesTests, MatricesGiveBackTranslationRotationAndScale)
{
    float4x4 m;
    m.c0 = {2.0f, 0.0f, 0.0f, 0.0f};
    // The x part of 1 makes the matrix sheared. The expected y and z scales are therefore not the
    // column lengths: the second column is about 3.16 long and gives 1.4142, the third is 4 long
    // and gives 2.8284.
    m.c1 = {1.0f, 3.0f, 0.0f, 0.0f};
    m.c2 = {0.0f, 0.0f, 4.0f, 0.0f};
    m.c3 = {5.0f, 6.0f, 7.0f, 1.0f};
    const xform x = MatrixToXform(m);
    ExpectFloat4Near(x.t, {5.0f, 6.0f, 7.0f, 0.0f}, 0.0f);
    ExpectFloat4Near(x.q, {0.0f, 0.0f, 0.2028f, 0.9792f}, 1e-4f);
    ExpectFloat4Near(x.s, {2.0f, 1.4142f, 2.8284f, 1.0f}, 1e-4f);

    // A matrix without any axis direction must still give a usable result: identity rotation, zero
    // scale, and a w of 1 in the scale.
    const xform zero = MatrixToXform({});
    ExpectFloat4Near(zero.q, math::kQuaternionIdentity, kRenormalizedUlp);
    ExpectFloat4Near(zero.s, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);

    xform built = {{1.0f, -2.0f, 3.0f, 0.0f},
                   AxisAngle(math::QuatNormalize({1.0f, 2.0f, -1.0f, 0.0f}), 2.0f),
                   {0.5f, 2.0f, 1.5f, 1.0f}};
    const xform back = MatrixToXform(math::XformToMatrix(built));
    ExpectFloat4Near(back.t, built.t, 0.0f);
    // A matrix does not keep the sign of the quaternion it was built from, so the expected value
    // is flipped to the side of the result first.
    ExpectFloat4Near(back.q, math::Dot(back.q, built.q) < 0.0f ? -built.q : built.q, 1e-6f);
    ExpectFloat4Near(back.s, built.s, 2e-6f);
}
