/*
 * Creates and destroys the animation module, registers its classes and internal calls, and serves
 * skinned meshes that follow an animator without transforms. Skinning takes two steps:
 * MapBoneHashes turns bone name hashes into skeleton node indices, then SkinningPoseJob uses node
 * indices to pick matrices from the animator's pose. Both reach the animator through a cast to its
 * pose source interface and handle getting none. The binding registry and the director manager are
 * created before the module object and destroyed after it.
 */
#include "Runtime/Animation/AnimationModule.h"

#include <cmath>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorPoseSource.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/PlayableBindings.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
// Null when the object is null or does not implement the interface; callers test for it.
IAnimatorPoseSource* PoseSourceOf(Object* const animator)
{
    return dynamic_cast<IAnimatorPoseSource*>(animator);
}

// The rigid inverse of a node's global matrix: the first two columns of its 3x3
// inverse made orthonormal, their cross product, and the inverted translation. A
// degenerate matrix (no scale, or collapsed columns) inverts to a pure translation.
Matrix4x4f RigidInverse(const Matrix4x4f& g)
{
    const Vector3f a = g.GetAxisX();
    const Vector3f b = g.GetAxisY();
    const Vector3f c = g.GetAxisZ();
    const float determinant = Dot(a, Cross(b, c));
    Vector3f first(1.0f, 0.0f, 0.0f);
    Vector3f second(0.0f, 1.0f, 0.0f);
    // The limit is on volume, not on one axis: a uniform scale of 0.005 has a determinant of
    // 1.25e-7 and keeps the identity axes.
    if (std::fabs(determinant) >= 1e-6f)
    {
        // Columns of the inverse: rows of the cofactor vectors over the determinant.
        const Vector3f r0 = Cross(b, c);
        const Vector3f r1 = Cross(c, a);
        const Vector3f r2 = Cross(a, b);
        // A uniform scale of 2 gives a determinant of 8 and r0 = (4, 0, 0), so first is (0.5, 0,
        // 0) and later normalises to (1, 0, 0): the scale drops out.
        first = Vector3f(r0.x, r1.x, r2.x) * (1.0f / determinant);
        second = Vector3f(r0.y, r1.y, r2.y) * (1.0f / determinant);
    }
    second = second - first * Dot(first, second);
    const float firstLength = Magnitude(first);
    const float secondLength = Magnitude(second);
    if (firstLength > 1e-6f && secondLength > 1e-6f)
    {
        first = first * (1.0f / firstLength);
        second = second * (1.0f / secondLength);
    }
    else
    {
        first = Vector3f(1.0f, 0.0f, 0.0f);
        second = Vector3f(0.0f, 1.0f, 0.0f);
    }
    // Built from the other two columns, not from the inverse, so a mirrored matrix still gives a
    // result without reflection.
    const Vector3f third = Cross(first, second);

    Matrix4x4f inverse;
    inverse.SetIdentity();
    const Vector3f columns[3] = {first, second, third};
    for (int column = 0; column < 3; ++column)
    {
        inverse.Get(0, column) = columns[column].x;
        inverse.Get(1, column) = columns[column].y;
        inverse.Get(2, column) = columns[column].z;
    }
    // The translation column is still zero here, so the position is only rotated. Without
    // rotation, a position of (4, 0, 0) ends as a translation of (-4, 0, 0), whatever the scale
    // was.
    const Vector3f translation = inverse.MultiplyVector3(g.GetPosition());
    inverse.Get(0, 3) = -translation.x;
    inverse.Get(1, 3) = -translation.y;
    inverse.Get(2, 3) = -translation.z;
    return inverse;
}

void SetBottomRow(Matrix4x4f& m)
{
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
}

void AnimationModuleNothing()
{
}
} // namespace

void ZivizadAnimation::RegisterAnimationBinding(const int32_t customType, const int32_t classID,
                                                IAnimationBinding* const binding)
{
    // Without a registry the binding is dropped silently, so registration has to come after
    // CreateAnimationModule. The registry takes the class before the custom type, the reverse of
    // this signature.
    if (AnimationBindingRegistry* const registry = GetAnimationBindingRegistry())
    {
        registry->RegisterCustomBinding(classID, customType, binding);
    }
}

bool ZivizadAnimation::MapBoneHashes(Object* const animator, const uint32_t* const hashes, const int count,
                                     uint16_t* const outIndices)
{
    IAnimatorPoseSource* const source = PoseSourceOf(animator);
    if (source == nullptr || source->HasTransformHierarchy())
    {
        return false;
    }
    // This can change the animator: Animator binds itself in this call when it is not bound yet.
    const zivizad::AvatarConstant* const avatar = source->GetAvatarConstantForSkinning();
    if (avatar == nullptr || avatar->m_AvatarSkeleton.IsNull())
    {
        return false;
    }
    const BlobArray<uint32_t>& names = avatar->m_SkeletonNameIDArray;
    for (int i = 0; i < count; ++i)
    {
        int32_t found = -1;
        // Stops at the first match, so of two nodes with the same hash the lower index wins.
        for (uint32_t node = 0; node < names.size() && found == -1; ++node)
        {
            found = names[node] == hashes[i] ? static_cast<int32_t>(node) : -1;
        }
        // A miss is written as 65535 before the call fails; the entries after it stay untouched.
        outIndices[i] = static_cast<uint16_t>(found);
        if (found == -1)
        {
            const char* const name = source->GetAvatarName();
            ErrorStringObject(FormatString("The input bones do not match the skeleton of the Avatar(%s).\nPlease check "
                                           "if the Avatar is generated in optimized mode, or if the Avatar is valid "
                                           "for the attached SkinnedMeshRenderer.",
                                           name != nullptr ? name : "NULL"),
                              source->GetAvatarInstanceID());
            return false;
        }
    }
    return true;
}

JobFence* ZivizadAnimation::GetPoseFence(Object* const animator)
{
    IAnimatorPoseSource* const source = PoseSourceOf(animator);
    return source != nullptr ? source->GetPoseFence() : nullptr;
}

SkinPoseFunction ZivizadAnimation::GetSkinPoseFunction() const
{
    return &SkinningPoseJob;
}

void SkinningPoseJob(SkinPoseJobData* const data)
{
    IAnimatorPoseSource* const source = PoseSourceOf(data->animator);
    int32_t nodeCount = 0;
    const Matrix4x4f* const pose = source != nullptr ? source->BuildSkinningPose(nodeCount) : nullptr;
    if (pose == nullptr)
    {
        // Every bone still gets a defined matrix, and there is no pose to give back on this path.
        ErrorString("no animated pose. thread failure.");
        for (int32_t i = 0; i < data->boneCount; ++i)
        {
            data->output[i].SetIdentity();
        }
        return;
    }

    // Only the root's rotation and position are taken out; its scale stays in the bone matrices. A
    // root index beyond the pose leaves the matrices in the pose's own space.
    const bool inPose = data->rootIndex < nodeCount;
    const Matrix4x4f inverseRoot = inPose ? RigidInverse(pose[data->rootIndex]) : Matrix4x4f().SetIdentity();
    const SharedMeshData* const mesh = data->sharedMeshData;
    for (int32_t i = 0; i < data->boneCount; ++i)
    {
        Matrix4x4f& out = data->output[i];
        const uint16_t node = data->boneIndices[i];
        // An index outside the pose gives identity instead of a read past its end.
        if (node >= nodeCount)
        {
            out.SetIdentity();
            continue;
        }
        if (data->direct != 0)
        {
            out = pose[node];
        }
        else if (mesh != nullptr && static_cast<size_t>(i) < mesh->bindPoses.size())
        {
            // The bind pose applies first, then the node, then the root inverse. Bones past the
            // end of bindPoses, such as bone 3 of a mesh with three, take the branch below
            // instead.
            Matrix4x4f bone;
            MultiplyMatrices4x4(inverseRoot, pose[node], bone);
            MultiplyMatrices4x4(bone, mesh->bindPoses[i], out);
        }
        else
        {
            MultiplyMatrices4x4(inverseRoot, pose[node], out);
        }
        SetBottomRow(out);
    }
    // The pose goes back to its source, after the last read from it.
    source->FreeSkinningPose(pose);
}

void CreateAnimationModule()
{
    if (GetIAnimation() != nullptr)
    {
        return;
    }
    CreateAnimationBindingRegistry();
    CreateDirectorManager();
    // Published last, so that whoever finds the module also finds the registry it forwards to.
    SetIAnimation(NewWithLabel<ZivizadAnimation>(MemoryLabel::Animation));
}

void DestroyAnimationModule()
{
    if (IAnimation* const module = GetIAnimation())
    {
        DeleteWithLabel(static_cast<ZivizadAnimation*>(module), MemoryLabel::Animation);
    }
    SetIAnimation(nullptr);
    DestroyDirectorManager();
    DestroyAnimationBindingRegistry();
}

void RegisterAnimationModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.postInitialize.Register(&AnimationModuleNothing);
    callbacks.initialize.Register(&CreateAnimationModule);
    callbacks.cleanup.Register(&DestroyAnimationModule);
}

void RegisterAnimationClasses(ClassRegistrationList& list)
{
    // A class may be listed before its base: AnimationClip precedes Motion and registers it itself
    // when missing.
    list.Add(DirectorPlayer::kClassID, &DirectorPlayer::RegisterClassInfo);
    list.Add(RuntimeAnimatorController::kClassID, &RuntimeAnimatorController::RegisterClassInfo);
    list.Add(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, &AnimationClip::InitializeClass);
    list.Add(Motion::kClassID, &Motion::RegisterClassInfo);
    list.Add(AnimatorController::kClassID, &AnimatorController::RegisterClassInfo,
             &AnimatorController::InitializeClass);
    // CleanupClass takes back the name tables and the script reload callback that InitializeClass
    // set up.
    list.Add(Animator::kClassID, &Animator::RegisterClassInfo, &Animator::InitializeClass, nullptr,
             &Animator::CleanupClass);
}

void RegisterAnimationInternalCalls()
{
    RegisterPlayableBindings();
    RegisterAnimatorBindings();
}
