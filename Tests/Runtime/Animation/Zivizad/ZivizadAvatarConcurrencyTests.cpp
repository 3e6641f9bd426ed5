/*
 * Checks that avatars sharing one constant get bit-identical poses whether their steps run inline
 * or as jobs. Each PosedAvatar owns its input, memory, workspace and output, and the constant is
 * shared as const, so jobs with different indices write to different records. RunSteps takes all
 * avatars through retarget, IK and write, finishing one step before the next starts, and returns
 * the poses joined in index order. The test runs it once without workers and once with them, then
 * compares the bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"

using namespace zivizad;

namespace
{
// One avatar's records over a constant that every avatar shares, posed by its index.
struct PosedAvatar
{
    explicit PosedAvatar(const AvatarConstant& shared, const int index, memory::Allocator& heap)
        : constant(shared), allocator(heap)
    {
        input = CreateAvatarInput(constant, allocator);
        avatarMemory = CreateAvatarMemory(constant, allocator);
        workspace = CreateAvatarWorkspace(constant, allocator);
        output = CreateAvatarOutput(constant, true, true, allocator);
        HumanPose& placed = *output->m_PlacedHumanPose;
        HumanPoseReset(placed);
        // Root, muscles and avatar position depend on the index, so a mix-up between avatars
        // changes the result. The muscle values run from -0.08 to 0.08: the first is -0.08 for
        // avatar 0 and -0.06 for avatar 1. The pattern repeats after nine avatars, but the
        // positions do not.
        placed.m_RootX.t = {0.0f, 1.0f, 0.01f * static_cast<float>(index), 0.0f};
        for (int dof = 0; dof < 52; ++dof)
            placed.m_DoFArray[dof] = 0.02f * static_cast<float>((dof + index) % 9) - 0.08f;
        avatarMemory->m_AvatarX.t = {static_cast<float>(index), 0.0f, 0.0f, 0.0f};
    }

    ~PosedAvatar()
    {
        DestroyAvatarOutput(output, allocator);
        DestroyAvatarWorkspace(workspace, allocator);
        DestroyAvatarMemory(avatarMemory, allocator);
        DestroyAvatarInput(input, allocator);
    }

    PosedAvatar(const PosedAvatar&) = delete;
    PosedAvatar& operator=(const PosedAvatar&) = delete;

    // The steps as an Animator runs them: retarget, then IK with a reaching left hand, then
    // the write.
    void Retarget()
    {
        RetargetPass(constant, *input, *output, *avatarMemory, *workspace, true);
        // Set after the pass, so the IK step sees this target whatever the retarget leaves in the
        // goals.
        HumanGoal& hand = output->m_PlacedHumanPose->m_GoalArray[2];
        hand.m_X.t = math::float4{-0.4f, 1.3f, 0.3f, 0.0f};
        hand.m_WeightT = 1.0f;
    }
    void IK() { IKPass(constant, *input, *output, *avatarMemory, *workspace, true); }
    void Write() { WriteAvatarPose(constant, *input, *output, *avatarMemory, *workspace); }

    std::vector<math::xform> Pose() const
    {
        const SkeletonPose& pose = *output->m_SkeletonPoseOutput;
        // A copy, since the output is destroyed together with the avatar at the end of RunSteps.
        return {pose.m_X.begin(), pose.m_X.end()};
    }

    const AvatarConstant& constant;
    memory::Allocator& allocator;
    AvatarInput* input = nullptr;
    AvatarMemory* avatarMemory = nullptr;
    AvatarWorkspace* workspace = nullptr;
    AvatarOutput* output = nullptr;
};

using AvatarList = std::vector<std::unique_ptr<PosedAvatar>>;

// Turns a member function into a plain function that the job system can call. Each index touches
// one avatar, so the jobs need no lock.
template <void (PosedAvatar::*Step)()>
void StepJob(void* const userData, const uint32_t index)
{
    ((*static_cast<AvatarList*>(userData))[index].get()->*Step)();
}

// Each step as one job group over the avatars, waited for; inline without workers.
std::vector<math::xform> RunSteps(const AvatarConstant& constant, const int workers, const int count)
{
    // Declared before the avatars and so destroyed after them; their destructors still use it.
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    AvatarList avatars;
    for (int i = 0; i < count; ++i)
        avatars.push_back(std::make_unique<PosedAvatar>(constant, i, heap));
    JobForEachFunc* const steps[] = {&StepJob<&PosedAvatar::Retarget>, &StepJob<&PosedAvatar::IK>,
                                     &StepJob<&PosedAvatar::Write>};
    for (JobForEachFunc* const step : steps)
    {
        // The count only chooses between inline and jobs. The number of threads is set by
        // InitializeJobSystem, which must have run before a non-zero count is passed.
        if (workers == 0)
        {
            for (uint32_t i = 0; i < avatars.size(); ++i)
                step(&avatars, i);
            continue;
        }
        JobFence fence;
        ScheduleJobForEach(fence, step, &avatars, static_cast<uint32_t>(avatars.size()));
        // A step reads what the previous one left in the same avatar, so the whole group has to
        // finish first.
        SyncJobFence(fence);
    }
    std::vector<math::xform> poses;
    for (const std::unique_ptr<PosedAvatar>& avatar : avatars)
    {
        const std::vector<math::xform> pose = avatar->Pose();
        poses.insert(poses.end(), pose.begin(), pose.end());
    }
    return poses;
}
} // namespace

TEST(ZivizadAvatarConcurrencyTests, AvatarsSharingAConstantPoseTheSameOnWorkersAsInline)
{
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    // Declared after the heap, because its destructor returns the constant to that heap.
    HumanBuilder human;
    const AvatarConstant& constant = human.MakeAvatarConstant(heap);
    const std::vector<math::xform> serial = RunSteps(constant, 0, 48);
    InitializeJobSystem(4);
    const std::vector<math::xform> workers = RunSteps(constant, 4, 48);
    // Shut down before the assertions, as a failing ASSERT leaves the test at once.
    CleanupJobSystem();
    // Equal sizes are required before memcmp reads the same number of bytes from both.
    ASSERT_EQ(serial.size(), workers.size());
    EXPECT_EQ(std::memcmp(serial.data(), workers.data(), serial.size() * sizeof(math::xform)), 0);
    // Compares avatar 0 with avatar 1, which starts at a 48th of the list. If all poses were
    // alike, the equality above would not notice swapped avatars.
    EXPECT_NE(std::memcmp(&serial[0], &serial[serial.size() / 48], serial.size() / 48 * sizeof(math::xform)), 0)
        << "the avatars were posed apart";
}
