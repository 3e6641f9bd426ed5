#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
const float kHalfSqrt2 = std::sqrt(0.5f);

// A chain root -> Bone -> Hand: Bone one up and turned a quarter about z, Hand two along
// Bone's x. The avatar names Bone and Hand, so the root's children of those names are
// exposed.
struct ChainAvatar
{
    ChainAvatar()
    {
        avatar.m_AvatarSkeleton.Set(&skeleton.skeleton);
        avatar.m_SkeletonNameIDArray.m_Size = 3;
        avatar.m_SkeletonNameIDArray.m_Data.Set(names);
        avatar.m_RootMotionBoneIndex = -1;
        for (zivizad::math::xform& x : poses)
            x = zivizad::math::XformIdentity();
        poses[1].t = zivizad::math::float4{0, 1, 0, 0};
        poses[1].q = zivizad::math::float4{0, 0, kHalfSqrt2, kHalfSqrt2};
        poses[2].t = zivizad::math::float4{2, 0, 0, 0};
        pose.m_X.m_Size = 3;
        pose.m_X.m_Data.Set(poses);
        avatar.m_DefaultPose.Set(&pose);
    }
    ChainAvatar(const ChainAvatar&) = delete;
    ChainAvatar& operator=(const ChainAvatar&) = delete;

    SkeletonBuilder skeleton{{-1, 0, 1}, {0, zivizad::NameID("Bone"), zivizad::NameID("Bone/Hand")}};
    uint32_t names[3] = {0, zivizad::NameID("Bone"), zivizad::NameID("Hand")};
    zivizad::math::xform poses[3];
    zivizad::SkeletonPose pose;
    zivizad::AvatarConstant avatar{};
};

class AnimatorSkeletonTest : public AnimatorTest
{
protected:
    struct Rig
    {
        Animator* animator;
        Transform* bone; // exposed
        Transform* hand; // exposed
        Transform* prop; // a child the avatar does not name
    };

    // "Hero" at (10, 0, 0) with the children Bone, Hand and Prop; its Animator has no
    // transform hierarchy and plays Bone's ramp along x.
    Rig MakeRig()
    {
        Deroz::GameObject& root = *MakeGameObject("Hero", {});
        TransformOf(root).SetPosition(Vector3f(10, 0, 0));
        Rig rig{nullptr, nullptr, nullptr, nullptr};
        Transform** const children[3] = {&rig.bone, &rig.hand, &rig.prop};
        const char* const childNames[3] = {"Bone", "Hand", "Prop"};
        for (int i = 0; i < 3; ++i)
        {
            Transform& child = TransformOf(*MakeGameObject(childNames[i], {}));
            child.SetParent(&TransformOf(root), kSetParentWithoutMessages);
            child.SetLocalPosition(Vector3f(5, 5, 5));
            *children[i] = &child;
        }
        rig.animator = static_cast<Animator*>(FakeAddComponent(root, Animator::kClassID));
        rig.animator->m_HasTransformHierarchy = false;
        rig.animator->m_Controller = &HeroController({&RampClip(0, false), &RampClip(1, false)});
        rig.animator->SetAvatarConstant(&chain.avatar);
        rig.animator->Rebind();
        return rig;
    }

    // Raw skeleton matrices of the nodes through the module's skinning job.
    static std::vector<Matrix4x4f> RawPose(Animator& animator, const std::vector<uint16_t>& nodes)
    {
        std::vector<uint16_t> bones = nodes;
        std::vector<Matrix4x4f> out(nodes.size());
        SkinPoseJobData data{};
        data.animator = &animator;
        data.boneIndices = bones.data();
        data.boneCount = static_cast<int32_t>(bones.size());
        data.direct = 1;
        data.output = out.data();
        SkinningPoseJob(&data);
        return out;
    }

    // A translation then a quarter turn about z.
    static Matrix4x4f TurnedAt(const float x, const float y)
    {
        Matrix4x4f m;
        m.SetIdentity();
        m.Get(0, 0) = 0.0f;
        m.Get(0, 1) = -1.0f;
        m.Get(1, 0) = 1.0f;
        m.Get(1, 1) = 0.0f;
        m.Get(0, 3) = x;
        m.Get(1, 3) = y;
        return m;
    }

    static void ExpectMatrix(const Matrix4x4f& actual, const Matrix4x4f& expected, const std::string& what)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
    }

    static void ExpectTurned(const Transform& transform)
    {
        const Quaternionf q = transform.GetLocalRotation();
        EXPECT_NEAR(std::fabs(q.z), kHalfSqrt2, 1e-5f);
        EXPECT_NEAR(std::fabs(q.w), kHalfSqrt2, 1e-5f);
    }

    ChainAvatar chain;
};
} // namespace

TEST_F(AnimatorSkeletonTest, BonesMapOntoTheSkeletonOfAnAnimatorWithoutHierarchy)
{
    Rig rig = MakeRig();
    ZivizadAnimation module;
    rig.animator->ClearBindings();
    const uint32_t hashes[2] = {zivizad::NameID("Hand"), zivizad::NameID("Bone")};
    uint16_t indices[2] = {};
    EXPECT_TRUE(module.MapBoneHashes(rig.animator, hashes, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    EXPECT_TRUE(rig.animator->IsBound()) << "bound on demand";

    LogCapture log;
    const uint32_t missing[2] = {zivizad::NameID("Bone"), zivizad::NameID("Tail")};
    EXPECT_FALSE(module.MapBoneHashes(rig.animator, missing, 2, indices));
    EXPECT_EQ(indices[0], 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("The input bones do not match the skeleton of the Avatar(NULL)."),
              std::string::npos);

    // With its hierarchy kept, the bones are real transforms.
    rig.animator->m_HasTransformHierarchy = true;
    EXPECT_FALSE(module.MapBoneHashes(rig.animator, hashes, 2, indices));
    int32_t count = 0;
    EXPECT_EQ(rig.animator->BuildSkinningPose(count), nullptr);
}

TEST_F(AnimatorSkeletonTest, TheSkinningPoseIsTheSkeletonsGlobalMatrices)
{
    Rig rig = MakeRig();
    // Before any write: the default pose, its root where the Animator stands.
    std::vector<Matrix4x4f> pose = RawPose(*rig.animator, {0, 1, 2});
    Matrix4x4f root;
    root.SetIdentity();
    root.Get(0, 3) = 10.0f;
    ExpectMatrix(pose[0], root, "root");
    ExpectMatrix(pose[1], TurnedAt(10, 1), "Bone");
    ExpectMatrix(pose[2], TurnedAt(10, 3), "Hand: two along the turned Bone's x");

    // After a frame, the written pose: Bone a quarter along x.
    Frame(*rig.animator, 0.25);
    pose = RawPose(*rig.animator, {1, 2});
    ExpectMatrix(pose[0], TurnedAt(10.25f, 0), "animated Bone");
    ExpectMatrix(pose[1], TurnedAt(10.25f, 2), "Hand below it");
}

TEST_F(AnimatorSkeletonTest, TheWrittenPoseReachesOnlyTheExposedTransforms)
{
    Rig rig = MakeRig();
    ASSERT_TRUE(rig.animator->HasBindingSet());
    Frame(*rig.animator, 0.25);

    // Each exposed child takes its node's pose relative to the root.
    EXPECT_NEAR(rig.bone->GetLocalPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(rig.bone->GetLocalPosition().y, 0.0f, 1e-5f);
    ExpectTurned(*rig.bone);
    EXPECT_NEAR(rig.hand->GetLocalPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(rig.hand->GetLocalPosition().y, 2.0f, 1e-5f);
    ExpectTurned(*rig.hand);
    EXPECT_EQ(rig.hand->GetLocalScale(), Vector3f(1, 1, 1)) << "no scale curve: scale left alone";
    EXPECT_EQ(rig.bone->GetPendingChanges(), 0) << "the changes were sent";

    EXPECT_EQ(rig.prop->GetLocalPosition(), Vector3f(5, 5, 5));
    EXPECT_EQ(rig.prop->GetLocalRotation().w, 1.0f);

    Frame(*rig.animator, 0.25);
    EXPECT_NEAR(rig.hand->GetLocalPosition().x, 0.5f, 1e-5f);
}
