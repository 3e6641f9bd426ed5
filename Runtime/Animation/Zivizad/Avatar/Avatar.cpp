/*
 * Allocates and frees the records that avatar and playable evaluation work on, from an allocator
 * the caller passes in. Which optional parts a record gets depends on the avatar constant and the
 * caller's flags, and a part not wanted stays null, so a null pointer is how later code tells that
 * it is absent. The constant comes first, since the workspace and the avatar output are shaped by
 * its skeletons and human. Each record goes back through its matching destroy with the allocator
 * that made it, which releases the owned parts before the record itself.
 */
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"

#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/CreateRules.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
namespace
{
// A null skeleton counts as zero nodes, so callers test for a missing and an empty skeleton with
// one comparison.
uint32_t NodeCount(const Skeleton* const skeleton)
{
    return skeleton == nullptr ? 0 : skeleton->m_Node.size();
}

// Null both for an avatar without a human and for a human without a skeleton.
const Skeleton* HumanSkeleton(const AvatarConstant& constant)
{
    const Human* const human = constant.m_Human.Get();
    return human == nullptr ? nullptr : human->m_Skeleton.Get();
}

// Gives back the record's own block and nothing it points to, with no destructor call, so it suits
// only records that own no further allocations. Null is let through because optional parts are
// often never made.
template <class T>
void FreeRecord(T* const record, memory::Allocator& allocator)
{
    if (record != nullptr)
    {
        allocator.Free(record);
    }
}

RootMotionOutput* CreateRootMotionOutput(memory::Allocator& allocator)
{
    RootMotionOutput* const output = memory::NewRecord<RootMotionOutput>(allocator, 16);
    RootMotionOutputInit(*output);
    return output;
}

HumanPose* CreateHumanPose(memory::Allocator& allocator)
{
    HumanPose* const pose = memory::NewRecord<HumanPose>(allocator, 16);
    HumanPoseReset(*pose);
    return pose;
}
} // namespace

bool IsHumanoid(const AvatarConstant& constant)
{
    // A human alone is not enough: with no skeleton, or one of zero nodes, the avatar is treated
    // as not humanoid.
    return NodeCount(HumanSkeleton(constant)) > 0;
}

AvatarConstant* CreateAvatarConstant(const Skeleton* const skeleton, const SkeletonPose* const skeletonPose,
                                     const SkeletonPose* const defaultPose, const Human* const human,
                                     const Skeleton* const rootMotionSkeleton, const int32_t rootMotionIndex,
                                     const math::xform& rootMotionX, memory::Allocator& allocator)
{
    AvatarConstant* const constant = memory::NewRecord<AvatarConstant>(allocator, 16);
    constant->m_RootMotionBoneIndex = rootMotionIndex;
    constant->m_RootMotionBoneX = rootMotionX;
    // The skeletons, poses and human stay the caller's: DestroyAvatarConstant does not free them,
    // so they must outlive the constant.
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);

    const Skeleton* const humanSkeleton = human == nullptr ? nullptr : human->m_Skeleton.Get();
    if (humanSkeleton != nullptr && skeleton != nullptr)
    {
        BlobArray<int32_t>& toAvatar = constant->m_HumanSkeletonIndexArray;
        memory::SetArray(toAvatar.m_Size, toAvatar.m_Data, NodeCount(humanSkeleton), allocator, 4);
        // Sized by the human skeleton and filled with avatar node indices. It must be complete
        // before the inversion below, which reads it.
        MapSkeletonNodes(toAvatar.begin(), *humanSkeleton, *skeleton);
        BlobArray<int32_t>& toHuman = constant->m_HumanSkeletonReverseIndexArray;
        memory::SetArray(toHuman.m_Size, toHuman.m_Data, NodeCount(skeleton), allocator, 4);
        // The opposite direction, sized by the avatar skeleton. If human node 0 maps to avatar
        // node 3, entry 3 here is 0; avatar nodes no human node maps to hold -1.
        InvertNodeMap(toHuman.begin(), toAvatar.begin(), *humanSkeleton, *skeleton);
    }
    else if (human == nullptr && rootMotionIndex != -1 && rootMotionSkeleton != nullptr && skeleton != nullptr)
    {
        BlobArray<int32_t>& map = constant->m_RootMotionSkeletonIndexArray;
        memory::SetArray(map.m_Size, map.m_Data, NodeCount(rootMotionSkeleton), allocator, 4);
        MapSkeletonNodes(map.begin(), *rootMotionSkeleton, *skeleton);
    }
    return constant;
}

void DestroyAvatarConstant(AvatarConstant* const constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
    {
        return;
    }
    // Only the index maps built by CreateAvatarConstant are freed here, before the constant that
    // holds their pointers.
    memory::FreeArray(constant->m_HumanSkeletonIndexArray.m_Data, allocator);
    memory::FreeArray(constant->m_HumanSkeletonReverseIndexArray.m_Data, allocator);
    memory::FreeArray(constant->m_RootMotionSkeletonIndexArray.m_Data, allocator);
    allocator.Free(constant);
}

AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarInput>(allocator, alignof(AvatarInput));
}

void DestroyAvatarInput(AvatarInput* const input, memory::Allocator& allocator)
{
    // The input holds plain values and no pointers, so freeing the one block is enough.
    FreeRecord(input, allocator);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* const avatarMemory, memory::Allocator& allocator)
{
    FreeRecord(avatarMemory, allocator);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarWorkspace* const workspace = memory::NewRecord<AvatarWorkspace>(allocator, 16);
    const Skeleton* const humanSkeleton = HumanSkeleton(constant);
    // Same node test as IsHumanoid, plus an avatar skeleton. When it fails the three poses keep
    // their null defaults.
    if (!constant.m_AvatarSkeleton.IsNull() && NodeCount(humanSkeleton) > 0)
    {
        // All three poses are sized by the human skeleton, not the avatar's, so they are indexed
        // by human node; m_HumanSkeletonIndexArray leads from there to avatar nodes.
        workspace->m_BodySkeletonPoseLocal = CreateSkeletonPose(*humanSkeleton, allocator);
        workspace->m_BodySkeletonPoseGlobal = CreateSkeletonPose(*humanSkeleton, allocator);
        workspace->m_BodySkeletonPoseScratch = CreateSkeletonPose(*humanSkeleton, allocator);
    }
    return workspace;
}

void DestroyAvatarWorkspace(AvatarWorkspace* const workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
    {
        return;
    }
    // These are null for an avatar that is not humanoid, so this relies on DestroySkeletonPose
    // accepting null.
    DestroySkeletonPose(workspace->m_BodySkeletonPoseScratch, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseGlobal, allocator);
    DestroySkeletonPose(workspace->m_BodySkeletonPoseLocal, allocator);
    allocator.Free(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, const bool localPose, const bool withMotion,
                                 memory::Allocator& allocator)
{
    // The value array and mask are left null here, yet DestroyAvatarOutput destroys them: whatever
    // is attached to those fields later becomes owned by the output and must come from the same
    // allocator.
    AvatarOutput* const output = memory::NewRecord<AvatarOutput>(allocator, alignof(AvatarOutput));
    const Skeleton* const skeleton = constant.m_AvatarSkeleton.Get();
    const bool hasHuman = !constant.m_Human.IsNull();
    if (NodeCount(skeleton) > 0)
    {
        // At most one of the two pose forms is made. With localPose set but no human, neither is,
        // so readers must check for null.
        if (localPose && hasHuman)
        {
            output->m_SkeletonPoseOutput = CreateSkeletonPose(*skeleton, allocator);
        }
        else if (!localPose)
        {
            output->m_SkeletonMatrixPoseOutput = CreateSkeletonMatrixPose(*skeleton, allocator);
        }
    }
    // Any one reason suffices. Without a human, with index -1 and withMotion false, the
    // root-motion output stays null.
    if (hasHuman || constant.m_RootMotionBoneIndex != -1 || withMotion)
    {
        output->m_RootMotionOutput = CreateRootMotionOutput(allocator);
    }
    if (hasHuman)
    {
        output->m_HumanPose = CreateHumanPose(allocator);
        output->m_PlacedHumanPose = CreateHumanPose(allocator);
    }
    return output;
}

void DestroyAvatarOutput(AvatarOutput* const output, memory::Allocator& allocator)
{
    if (output == nullptr)
    {
        return;
    }
    DestroyValueArray(output->m_ValueArray, allocator);
    DestroyValueArrayMask(output->m_ValueArrayMask, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    DestroySkeletonMatrixPose(output->m_SkeletonMatrixPoseOutput, allocator);
    FreeRecord(output->m_RootMotionOutput, allocator);
    FreeRecord(output->m_PlacedHumanPose, allocator);
    FreeRecord(output->m_HumanPose, allocator);
    allocator.Free(output);
}

EvaluationOutput* CreateEvaluationOutput(const ValueArrayConstant& values, const uint32_t withMotion, const bool human,
                                         const uint32_t skip, memory::Allocator& allocator)
{
    EvaluationOutput* const output = memory::NewRecord<EvaluationOutput>(allocator, alignof(EvaluationOutput));
    output->m_ValueArray = CreateValueArray(values, allocator);
    output->m_ValueArrayMask = CreateValueArrayMask(values, allocator);
    // Only bit 0 counts: withMotion 2 gives no motion output by itself, while 3 does. A human gets
    // one whatever the flag.
    if ((withMotion & 1u) != 0 || human)
    {
        output->m_RootMotionOutput = CreateRootMotionOutput(allocator);
    }
    if (human)
    {
        output->m_HumanPose = CreateHumanPose(allocator);
        // With a human, skip 0 gives two poses and skip 1 only the first; CopyEvaluationOutput
        // then passes the missing one by.
        if ((skip & 1u) == 0)
        {
            output->m_SecondHumanPose = CreateHumanPose(allocator);
        }
    }
    return output;
}

void DestroyEvaluationOutput(EvaluationOutput* const output, memory::Allocator& allocator)
{
    if (output == nullptr)
    {
        return;
    }
    DestroyValueArray(output->m_ValueArray, allocator);
    DestroyValueArrayMask(output->m_ValueArrayMask, allocator);
    FreeRecord(output->m_RootMotionOutput, allocator);
    FreeRecord(output->m_HumanPose, allocator);
    FreeRecord(output->m_SecondHumanPose, allocator);
    allocator.Free(output);
}

// Copies only parts present on both sides. A part missing from either leaves the destination's as
// it was, so outputs created with different flags can be mixed.
void CopyEvaluationOutput(const EvaluationOutput& source, EvaluationOutput& destination, const bool motion,
                          const bool human, const HumanPoseMask& mask)
{
    if (source.m_ValueArray != nullptr && destination.m_ValueArray != nullptr)
    {
        // Mind the argument order: this call takes the source first, while the other copies below
        // take the destination first.
        ValueArrayCopy(*source.m_ValueArray, *destination.m_ValueArray);
    }
    if (source.m_ValueArrayMask != nullptr && destination.m_ValueArrayMask != nullptr)
    {
        CopyValueArrayMask(*destination.m_ValueArrayMask, *source.m_ValueArrayMask);
    }
    if (source.m_RootMotionOutput != nullptr && destination.m_RootMotionOutput != nullptr)
    {
        // Runs even when motion and human are both false; the flags and mask are handed on for the
        // callee to choose what is copied.
        RootMotionOutputCopy(*destination.m_RootMotionOutput, *source.m_RootMotionOutput, motion, human, mask);
    }
    // Without human the destination's poses keep their earlier contents, even when both outputs
    // have them.
    if (!human)
    {
        return;
    }
    if (source.m_HumanPose != nullptr && destination.m_HumanPose != nullptr)
    {
        HumanPoseMaskedCopy(*destination.m_HumanPose, *source.m_HumanPose, mask);
    }
    if (source.m_SecondHumanPose != nullptr && destination.m_SecondHumanPose != nullptr)
    {
        HumanPoseMaskedCopy(*destination.m_SecondHumanPose, *source.m_SecondHumanPose, mask);
    }
}
} // namespace zivizad
