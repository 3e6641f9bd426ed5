/*
 * Checks how an Animator drives an avatar's skeleton: mapping bone name hashes to node indices,
 * giving global matrices for skinning, and writing the pose to exposed transforms. A fixture holds
 * one small avatar and builds a flat rig around it, so that expected values can be worked out by
 * hand. Each test rebinds an Animator, lets frames of 0.25 seconds pass where it needs motion, and
 * compares the results with the default pose plus a ramp of one unit a second. The last test
 * builds its own hierarchies instead, to find the transform that curve paths start from.
 */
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
// Sine and cosine of 45 degrees, about 0.7071: the z and w of a quaternion turning 90 degrees
// about z, since a quaternion holds half the angle.
const float kHalfSqrt2 = std::sqrt(0.5f);

// A chain root -> Bone -> Hand: Bone one up and turned a quarter about z, Hand two along
// Bone's x. The avatar names Bone and Hand, so the root's children of those names are
// exposed.
struct ChainAvatar
{
    ChainAvatar()
    {
        // The avatar is given the addresses of members beside it, so this object has to outlive
        // its use by an Animator.
        avatar.m_AvatarSkeleton.Set(&skeleton.skeleton);
        avatar.m_SkeletonNameIDArray.m_Size = 3;
        avatar.m_SkeletonNameIDArray.m_Data.Set(names);
        // The nodes are 0 to 2, so -1 names none of them as the root motion bone.
        avatar.m_RootMotionBoneIndex = -1;
        for (zivizad::math::xform& x : poses)
            x = zivizad::math::XformIdentity();
        // Each node's pose is relative to its parent. Bone's turn carries Hand's (2, 0, 0) to (0,
        // 2, 0), so from the root Hand lies at (0, 1, 0) + (0, 2, 0) = (0, 3, 0).
        poses[1].t = zivizad::math::float4{0, 1, 0, 0};
        poses[1].q = zivizad::math::float4{0, 0, kHalfSqrt2, kHalfSqrt2};
        poses[2].t = zivizad::math::float4{2, 0, 0, 0};
        pose.m_X.m_Size = 3;
        pose.m_X.m_Data.Set(poses);
        avatar.m_DefaultPose.Set(&pose);
    }
    // A copied avatar could still refer to the skeleton, names and pose of the object it came
    // from.
    ChainAvatar(const ChainAvatar&) = delete;
    ChainAvatar& operator=(const ChainAvatar&) = delete;

    // Parent indices, -1 for the root, then the hash of each node's whole path from the root.
    SkeletonBuilder skeleton{{-1, 0, 1}, {0, zivizad::NameID("Bone"), zivizad::NameID("Bone/Hand")}};
    // Hashes of the last path part alone, in node order. Hand is "Bone/Hand" in the skeleton but
    // "Hand" here, and it is by this short name that the tests look it up.
    uint32_t names[3] = {0, zivizad::NameID("Bone"), zivizad::NameID("Hand")};
    zivizad::math::xform poses[3];
    zivizad::SkeletonPose pose;
    zivizad::AvatarConstant avatar{};
};

class AnimatorSkeletonTest : public AnimatorTest
{
protected:
    // Plain pointers to what MakeRig made; the struct owns nothing.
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
        // Points at the fields of the rig, so that the loop can fill them in the order of the
        // names.
        Transform** const children[3] = {&rig.bone, &rig.hand, &rig.prop};
        const char* const childNames[3] = {"Bone", "Hand", "Prop"};
        for (int i = 0; i < 3; ++i)
        {
            Transform& child = TransformOf(*MakeGameObject(childNames[i], {}));
            // Hand hangs directly under Hero, not under Bone: the hierarchy is flat, although the
            // skeleton is a chain.
            child.SetParent(&TransformOf(root), kSetParentWithoutMessages);
            // A position the pose never gives, so a transform still at (5, 5, 5) was not written.
            child.SetLocalPosition(Vector3f(5, 5, 5));
            *children[i] = &child;
        }
        rig.animator = static_cast<Animator*>(FakeAddComponent(root, Animator::kClassID));
        rig.animator->m_HasTransformHierarchy = false;
        // The first clip ramps x and the second y. No test here sets the trigger that leaves the
        // first state, so y does not ramp.
        rig.animator->SetController(&HeroController({&RampClip(0, false), &RampClip(1, false)}));
        rig.animator->SetAvatarConstant(&chain.avatar);
        // Comes last, so that binding finds the hierarchy switch, the controller and the avatar
        // already set.
        rig.animator->Rebind();
        return rig;
    }

    // Raw skeleton matrices of the nodes through the module's skinning job.
    static std::vector<Matrix4x4f> RawPose(Animator& animator, const std::vector<uint16_t>& nodes)
    {
        // The job data holds bare pointers into this copy and into the output; both live until the
        // direct call below has returned.
        std::vector<uint16_t> bones = nodes;
        std::vector<Matrix4x4f> out(nodes.size());
        SkinPoseJobData data{};
        data.animator = &animator;
        data.boneIndices = bones.data();
        data.boneCount = static_cast<int32_t>(bones.size());
        data.direct = 1;
        // Matrix i of the output belongs to nodes[i], not to node i: for {1, 2} the first one is
        // Bone's.
        data.output = out.data();
        SkinningPoseJob(&data);
        return out;
    }

    // A translation then a quarter turn about z.
    static Matrix4x4f TurnedAt(const float x, const float y)
    {
        // The indices are row, then column. The first column (0, 1, 0) sends x to y and the second
        // (-1, 0, 0) sends y to -x; the fourth holds the translation.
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

    // Compares by flat index, which works for either storage order as both matrices share it.
    static void ExpectMatrix(const Matrix4x4f& actual, const Matrix4x4f& expected, const std::string& what)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " element " << i;
    }

    static void ExpectTurned(const Transform& transform)
    {
        // A quaternion and its negative are the same rotation, so the signs are left out of the
        // comparison.
        const Quaternionf q = transform.GetLocalRotation();
        EXPECT_NEAR(std::fabs(q.z), kHalfSqrt2, 1e-5f);
        EXPECT_NEAR(std::fabs(q.w), kHalfSqrt2, 1e-5f);
    }

    // A member rather than a local of MakeRig, because the Animators are given the address of its
    // avatar and use it in later frames.
    ChainAvatar chain;
};
} // namespace

TEST_F(AnimatorSkeletonTest, BonesMapOntoTheSkeletonOfAnAnimatorWithoutHierarchy)
{
    Rig rig = MakeRig();
    ZivizadAnimation module;
    // MakeRig has already bound the Animator; clearing that makes the mapping call bind by itself.
    rig.animator->ClearBindings();
    // Asked for in the reverse of node order, so the results must follow the request: 2, then 1.
    const uint32_t hashes[2] = {zivizad::NameID("Hand"), zivizad::NameID("Bone")};
    uint16_t indices[2] = {};
    EXPECT_TRUE(module.MapBoneHashes(rig.animator, hashes, 2, indices));
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(indices[1], 1);
    EXPECT_TRUE(rig.animator->IsBound()) << "bound on demand";

    LogCapture log;
    const uint32_t missing[2] = {zivizad::NameID("Bone"), zivizad::NameID("Tail")};
    EXPECT_FALSE(module.MapBoneHashes(rig.animator, missing, 2, indices));
    // One unknown name fails the call, yet the known one is still mapped: this entry held 2 from
    // the first call and now holds Bone's 1.
    EXPECT_EQ(indices[0], 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].text.find("The input bones do not match the skeleton of the Avatar(NULL)."),
              std::string::npos);

    // With its hierarchy kept, the bones are real transforms.
    rig.animator->m_HasTransformHierarchy = true;
    // The very hashes that mapped above are now refused, and no skinning pose is built either.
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
    // The matrices include the Animator's own position, so each x below starts from 10.
    root.Get(0, 3) = 10.0f;
    ExpectMatrix(pose[0], root, "root");
    ExpectMatrix(pose[1], TurnedAt(10, 1), "Bone");
    ExpectMatrix(pose[2], TurnedAt(10, 3), "Hand: two along the turned Bone's x");

    // After a frame, the written pose: Bone a quarter along x.
    Frame(*rig.animator, 0.25);
    pose = RawPose(*rig.animator, {1, 2});
    // The position curve replaces Bone's whole default translation: (0, 1, 0) becomes (0.25, 0,
    // 0), so y falls from 1 to 0. No curve turns Bone, so it keeps the default quarter turn, and
    // Hand lands at 0 + 2 in y.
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
    // Hand's transform is a child of the root, so it gets the chain's combined pose: Bone's (0.25,
    // 0) plus its own two units turned onto y. It takes over Bone's turn in the same way.
    EXPECT_NEAR(rig.hand->GetLocalPosition().y, 2.0f, 1e-5f);
    ExpectTurned(*rig.hand);
    EXPECT_EQ(rig.hand->GetLocalScale(), Vector3f(1, 1, 1)) << "no scale curve: scale left alone";
    EXPECT_EQ(rig.bone->GetPendingChanges(), 0) << "the changes were sent";

    // Compared exactly, as nothing may have written it.
    EXPECT_EQ(rig.prop->GetLocalPosition(), Vector3f(5, 5, 5));
    EXPECT_EQ(rig.prop->GetLocalRotation().w, 1.0f);

    Frame(*rig.animator, 0.25);
    // Hand has no curve of its own; it follows Bone, now at 0.5 seconds.
    EXPECT_NEAR(rig.hand->GetLocalPosition().x, 0.5f, 1e-5f);
}

TEST_F(AnimatorSkeletonTest, CurvesBindBelowTheTransformWhereTheAvatarsSkeletonStarts)
{
    // A skeleton whose only path is nowhere in the hierarchy.
    SkeletonBuilder tail{{-1, 0}, {0, zivizad::NameID("Tail")}};
    zivizad::AvatarConstant unmatched{};
    unmatched.m_AvatarSkeleton.Set(&tail.skeleton);
    unmatched.m_RootMotionBoneIndex = -1;
    // The values double as indices into the arrays of transforms and names below. kNone is past
    // the last index checked, so with it all three transforms must stay where they were.
    enum Moved
    {
        kHero,
        kArmature,
        kBone,
        kNone,
    };
    // An avatar, the path both clips' curves are bound to, and the transform those curves should
    // move.
    struct Case
    {
        const char* what;
        const zivizad::AvatarConstant* avatar;
        const char* path;
        Moved moved;
    };
    // Hero -> Armature -> Bone -> Hand: the chain's paths start below Armature.
    const Case cases[] = {
        {"the chain's paths are Armature's", &chain.avatar, "Bone", kBone},
        {"a path through Armature is not below it", &chain.avatar, "Armature/Bone", kNone},
        {"the root curves are Armature's", &chain.avatar, "", kArmature},
        {"no avatar: the Animator's own transform", nullptr, "Armature/Bone", kBone},
        {"no avatar: the root curves are Hero's", nullptr, "", kHero},
        {"nothing matches: the Animator's own transform", &unmatched, "Armature/Bone", kBone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Deroz::GameObject& hero = *MakeGameObject("Hero", {});
        Transform* chainTransforms[3] = {&TransformOf(hero), nullptr, nullptr};
        Transform* parent = &TransformOf(hero);
        const char* const names[3] = {"Armature", "Bone", "Hand"};
        for (int i = 0; i < 3; ++i)
        {
            Transform& child = TransformOf(*MakeGameObject(names[i], {}));
            child.SetParent(parent, kSetParentWithoutMessages);
            child.SetLocalPosition(Vector3f(5, 5, 5));
            // Hand is there to complete the chain's paths but is not checked, so just Armature and
            // Bone are recorded after Hero.
            if (i < 2)
                chainTransforms[i + 1] = &child;
            parent = &child;
        }
        TransformOf(hero).SetLocalPosition(Vector3f(5, 5, 5));
        Animator& animator = *static_cast<Animator*>(FakeAddComponent(hero, Animator::kClassID));
        animator.SetController(
            &HeroController({&RampClip(0, false, {}, 0.0f, c.path), &RampClip(1, false, {}, 0.0f, c.path)}));
        animator.SetAvatarConstant(c.avatar);
        animator.Rebind();
        Frame(animator, 0.25);
        const char* const transformNames[3] = {"Hero", "Armature", "Bone"};
        for (int i = kHero; i <= kBone; ++i)
        {
            // A written position is replaced whole: after 0.25 seconds the ramp gives (0.25, 0,
            // 0), with nothing left of the 5s.
            const Vector3f expected = i == c.moved ? Vector3f(0.25f, 0.0f, 0.0f) : Vector3f(5, 5, 5);
            const Vector3f& position = chainTransforms[i]->GetLocalPosition();
            EXPECT_NEAR(Magnitude(position - expected), 0.0f, 1e-5f) << transformNames[i];
        }
        // A destroyed binding root leaves nothing to write at it.
        if (c.moved == kArmature)
        {
            // With Armature gone the root curves must not fall back to Hero, which would move it
            // away from (5, 5, 5).
            FakeDestroyObjectWithChecks(chainTransforms[kArmature]->GetGameObjectPtr(), 0);
            Frame(animator, 0.25);
            EXPECT_EQ(TransformOf(hero).GetLocalPosition(), Vector3f(5, 5, 5));
        }
        // The director would otherwise go on running this Animator in the frames of the later
        // cases.
        DestroyObjectNow(&animator);
    }

    // Without a transform hierarchy the node names pick Rig, whose children are exposed.
    Deroz::GameObject& hero = *MakeGameObject("Hero", {});
    // Hero has no child named Bone or Hand, while Rig has Bone. That one match is enough; there is
    // no transform for Hand.
    Transform& rig = TransformOf(*MakeGameObject("Rig", {}));
    rig.SetParent(&TransformOf(hero), kSetParentWithoutMessages);
    Transform& bone = TransformOf(*MakeGameObject("Bone", {}));
    bone.SetParent(&rig, kSetParentWithoutMessages);
    Animator& animator = *static_cast<Animator*>(FakeAddComponent(hero, Animator::kClassID));
    animator.m_HasTransformHierarchy = false;
    animator.SetController(&HeroController({&RampClip(0, false), &RampClip(1, false)}));
    animator.SetAvatarConstant(&chain.avatar);
    animator.Rebind();
    Frame(animator, 0.25);
    EXPECT_NEAR(bone.GetLocalPosition().x, 0.25f, 1e-5f);
    // No curve turns Bone, so the rotation can come only from the avatar's default pose, which
    // shows that the skeleton's pose reached the transform.
    ExpectTurned(bone);
}
