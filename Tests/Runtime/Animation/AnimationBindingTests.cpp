/*
 * Checks how a clip's curves are matched to the transforms and component fields of a small
 * hierarchy, and how sampled values are written back. The usual path is a TestClip, turned into a
 * binding set by Set, resolved against the root by Bind; the test then fills the output's value
 * array by hand and calls the Apply functions. Later tests bring in an avatar, whose skeleton
 * nodes decide which curves drive a transform directly. The fixture keeps the sets and targets
 * until TearDown, which destroys them and compares what was allocated with what was freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Tests/Runtime/Animation/Support/SkeletonBuilder.h"
#include "Tests/Runtime/Animation/Support/TestClipSource.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/CountingAllocator.h"

namespace
{
// A component with an animatable float that counts the notifications it gets.
class GainComponent : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 326; // unused by the scene test classes

    explicit GainComponent(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    // Only mode 16 counts, so set-up calls made with another mode, such as the 4 used in
    // MakePanel, leave the counter alone.
    void PostLoadSetup(const int mode) override { notified += mode == 16 ? 1 : 0; }
    DECLARE_OBJECT_TRANSFERS;

    float m_Gain = 0.0f;
    float m_Bias = 0.0f;
    int notified = 0;
};
} // namespace

// The names passed here are what a clip's property hash is matched against, so NameID("m_Gain")
// finds the first field. The counter is not transferred and therefore can't be bound by name.
template <class TransferFunction>
void GainComponent::Transfer(TransferFunction& transfer)
{
    Deroz::Component::Transfer(transfer);
    transfer.Transfer(m_Gain, "m_Gain");
    transfer.Transfer(m_Bias, "m_Bias");
}

IMPLEMENT_OBJECT_TRANSFERS(GainComponent, "GainComponent", 1)

namespace
{
// Hashes a path relative to the animated root, such as "Arm/Hand". The root itself is written as 0
// in the tests. One test also uses this for a property name, since the hash is the same.
uint32_t PathOf(const char* const path)
{
    return zivizad::NameID(path);
}

class AnimationBindingTest : public SceneObjectTest
{
protected:
    // GainComponent has to be known by its id before SetUp asks MakeGameObject for arms that carry
    // one.
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(
            GainComponent::kClassID,
            []
            {
                Object::RegisterClass(GainComponent::kClassID, Deroz::Component::kClassID, "Gain",
                                      sizeof(GainComponent), &ProduceObject<GainComponent>, false);
            },
            nullptr, nullptr, nullptr);
    }

    // "Panel", a rect transform below the root.
    Deroz::GameObject* MakePanel()
    {
        Deroz::GameObject* const panel = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        panel->Reset();
        panel->SetName("Panel");
        panel->PostLoadSetup(4);
        panel->Activate();
        // The rect transform is this object's only transform, so TransformOf(*panel) yields it and
        // a test can cast the result to UI::RectTransform.
        FakeAddComponent(*panel, UI::RectTransform::kClassID);
        TransformOf(*panel).SetParent(&TransformOf(*root), kSetParentWithoutMessages);
        // Sends the change made by the new parent now, so that pending changes seen later come
        // from the code under test.
        TransformOf(*root).SendPendingTransformChanges();
        return panel;
    }

    // Leaves a posed hierarchy with no changes pending. The base set-up comes first because the
    // registry and the objects are made on top of it.
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        CreateAnimationBindingRegistry();
        // Root, Arm (gain), Arm/Hand, a second Arm (gain), Leg, Foot.
        root = MakeGameObject("Root", {});
        arm = MakeGameObject("Arm", {GainComponent::kClassID});
        hand = MakeGameObject("Hand", {});
        otherArm = MakeGameObject("Arm", {GainComponent::kClassID});
        leg = MakeGameObject("Leg", {});
        foot = MakeGameObject("Foot", {});
        // The order of the pairs is the order of the siblings: the first Arm comes before the
        // second, which the duplicate path test relies on.
        for (const auto& [child, parent] : {std::pair{arm, root}, std::pair{hand, arm}, std::pair{otherArm, root},
                                            std::pair{leg, root}, std::pair{foot, root}})
            TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWithoutMessages);
        // These two positions are the poses that the trimming test's constants are compared with;
        // the other objects stay at the origin.
        TransformOf(*hand).SetLocalPosition(Vector3f(1, 2, 3));
        TransformOf(*foot).SetLocalPosition(Vector3f(0, 0, 4));
        TransformOf(*root).SendPendingTransformChanges();
    }

    void TearDown() override
    {
        // Targets go before the binding sets they were made from, and both go while the hierarchy
        // and the registry still exist.
        for (BoundTargetSet* const targets : bound)
            DestroyBoundTargetSet(targets, heap);
        for (ClipBindingSet* const set : sets)
            DestroyClipBindingSet(set, heap);
        std::vector<void*> allocated = heap.allocated;
        std::vector<void*> freed = heap.freed;
        // Freeing null is recorded too but matches no allocation, so those entries are dropped.
        // Sorting then makes the order of frees irrelevant: a block missing from one list, or
        // freed twice, makes the lists differ.
        freed.erase(std::remove(freed.begin(), freed.end(), nullptr), freed.end());
        std::sort(allocated.begin(), allocated.end());
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(allocated, freed);
        DestroyAnimationBindingRegistry();
        SceneObjectTest::TearDown();
    }

    // Builds a binding set from this one clip. The fixture owns it, and the reference stays valid
    // when the vector grows, because the vector stores pointers.
    const ClipBindingSet& Set(const TestClip& clip)
    {
        const ClipBindingSource source = clip.Source();
        sets.push_back(BuildClipBindingSet(&source, 1, 1, nullptr, heap));
        return *sets.back();
    }

    // Binds below root without an avatar. With trim set, constant curves at the end that already
    // match the pose are dropped. TearDown destroys the result.
    BoundTargetSet& Bind(const ClipBindingSet& set, const bool trim)
    {
        bound.push_back(BindGenericTargets(set, TransformOf(*root), nullptr, nullptr, trim, heap));
        return *bound.back();
    }

    // Only for arm and otherArm, the objects made with this component, as the lookup's result is
    // dereferenced at once.
    GainComponent& Gain(Deroz::GameObject* const gameObject)
    {
        return *static_cast<GainComponent*>(gameObject->QueryComponent(GainComponent::kClassID));
    }

    zivizad::memory::ChainedAllocator clips{4096};
    // Every build and destroy call takes this allocator, which lets TearDown account for each
    // block.
    CountingAllocator heap;
    std::vector<ClipBindingSet*> sets;
    std::vector<BoundTargetSet*> bound;
    // A test that destroys one of these objects sets its pointer to null, so nothing reaches it
    // afterwards.
    Deroz::GameObject* root = nullptr;
    Deroz::GameObject* arm = nullptr;
    Deroz::GameObject* hand = nullptr;
    Deroz::GameObject* otherArm = nullptr;
    Deroz::GameObject* leg = nullptr;
    Deroz::GameObject* foot = nullptr;
};
} // namespace

// Two siblings share the path "Arm", and its hash can't tell them apart. A depth-first walk meets
// the first Arm, then its Hand, then the second Arm, so both the position and the gain belong to
// the first.
TEST_F(AnimationBindingTest, DuplicatePathsBindTheFirstTransformInDepthFirstOrder)
{
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Arm"), kTransformPositionAttribute),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Gain"), 0, false, PathOf("Arm"))},
                        4, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    ASSERT_EQ(targets.transformTargetCount, 1u);
    EXPECT_EQ(targets.transformTargets[0].targetObject, &TransformOf(*arm));
    ASSERT_EQ(targets.floatTargetCount, 1u);
    EXPECT_EQ(targets.floatTargets[0].targetObject, &Gain(arm));
    EXPECT_EQ(targets.transformChangeMask, 3);

    zivizad::ValueArray& values = *targets.output->valueArray;
    values.m_PositionValues.Get()[0] = zivizad::math::float4{5, 6, 7, 0};
    values.m_FloatValues.Get()[0] = 0.5f;
    ApplyTransformValues(targets, values, &TransformOf(*root));
    ApplyFloatValues(targets, values);
    // The repeat carries the same 0.5, so it finds nothing to change and must not raise the
    // notification count.
    ApplyFloatValues(targets, values);
    EXPECT_EQ(TransformOf(*arm).GetLocalPosition(), Vector3f(5, 6, 7));
    EXPECT_EQ(TransformOf(*otherArm).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_NE(TransformOf(*arm).GetPendingChanges(), 0) << "sent once per hierarchy by the caller";
    TransformOf(*root).SendPendingTransformChanges();
    EXPECT_EQ(TransformOf(*arm).GetPendingChanges(), 0);
    EXPECT_EQ(Gain(arm).m_Gain, 0.5f);
    EXPECT_EQ(Gain(arm).notified, 1) << "notified once, for the write that changed the value";
    EXPECT_EQ(Gain(otherArm).m_Gain, 0.0f);
}

TEST_F(AnimationBindingTest, OnlyTrailingConstantsEqualToThePoseAreTrimmed)
{
    // Arm animated; constants, in value order: Arm/Hand equal to its pose within 1e-5, Leg
    // differing, Foot equal.
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Arm"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Arm/Hand"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Leg"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Foot"), kTransformPositionAttribute)},
                        3, {1, 2, 3.000005f, 0, 1, 0, 0, 0, 4});
    // Three animated values cover Arm. The nine constants follow, three to a curve: Arm/Hand (1,
    // 2, 3.000005), Leg (0, 1, 0) and Foot (0, 0, 4).
    const ClipBindingSet& set = Set(clip);
    ASSERT_EQ(set.animatedTransformCount, 1u);
    // Trimming depends on the order of the constants, so the expected counts only hold if the set
    // kept Arm/Hand in front and Foot last.
    ASSERT_EQ(set.transformBindings[1].path, PathOf("Arm/Hand"));
    ASSERT_EQ(set.transformBindings[3].path, PathOf("Foot"));

    const BoundTargetSet& untrimmed = Bind(set, false);
    EXPECT_EQ(untrimmed.transformTargetCount, 4u);
    // Going from the end, Foot equals its pose and is dropped. Leg has y = 1 against a pose of 0,
    // which stops the trimming, so 4 - 1 = 3 targets remain.
    const BoundTargetSet& trimmed = Bind(set, true);
    EXPECT_EQ(trimmed.transformTargetCount, 3u) << "the equal curve before the differing one stays";
    // The flag tells that no constant is left, not that some were dropped, so it stays false here.
    EXPECT_FALSE(trimmed.constantsTrimmed);
    EXPECT_EQ(trimmed.output->values->m_Count, 3u);
    // Three position slots remain, and slot 1 belongs to Arm/Hand. It holds the transform's own
    // 3.0 rather than the clip's 3.000005, which shows that the array was filled from the pose.
    EXPECT_EQ(trimmed.output->valueArray->m_PositionCount, 3u);
    // The value array starts with the current pose.
    EXPECT_EQ(trimmed.output->valueArray->m_PositionValues.Get()[1].z, 3.0f);

    // Every constant equal: all dropped.
    TransformOf(*leg).SetLocalPosition(Vector3f(0, 1, 0));
    // With Leg moved onto its constant nothing stops the trimming any more. Arm/Hand is off by
    // only 0.000005, so it goes as well and the animated Arm is the one target left.
    const BoundTargetSet& allTrimmed = Bind(set, true);
    EXPECT_EQ(allTrimmed.transformTargetCount, 1u);
    EXPECT_TRUE(allTrimmed.constantsTrimmed);
}

// Path 0 addresses the root. Its values have slots in the value array like the others, but the
// general write passes over them and a separate call decides whether the root moves.
TEST_F(AnimationBindingTest, TheRootsCurvesAreWrittenOnlyThroughTheRootCall)
{
    const TestClip clip(clips,
                        {TransformCurve(0, kTransformPositionAttribute), TransformCurve(0, kTransformScaleAttribute),
                         TransformCurve(PathOf("Leg"), kTransformPositionAttribute)},
                        9, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    EXPECT_EQ(targets.transformChangeMask, 11);
    EXPECT_EQ(targets.rootRotationIndex, -1);
    // Root and Leg both have a position curve, and the test does not depend on which comes first.
    // The only scale curve must have index 0, and a missing rotation is marked by -1.
    EXPECT_GE(targets.rootPositionIndex, 0);
    EXPECT_EQ(targets.rootScaleIndex, 0);
    // With all three indices at -1 the clip has nothing for the root, so no root write is needed
    // even when motion is not skipped.
    BoundTargetSet rootless{};
    rootless.rootPositionIndex = rootless.rootRotationIndex = rootless.rootScaleIndex = -1;
    EXPECT_FALSE(RootTransformNeedsWrite(rootless, false));

    zivizad::ValueArray& values = *targets.output->valueArray;
    // Every position slot gets the same value, so the checks hold whichever slot is the root's.
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        values.m_PositionValues.Get()[i] = zivizad::math::float4{9, 9, 9, 0};
    values.m_ScaleValues.Get()[0] = zivizad::math::float4{2, 2, 2, 1};
    ApplyTransformValues(targets, values, &TransformOf(*root));
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(TransformOf(*leg).GetLocalPosition(), Vector3f(9, 9, 9));

    EXPECT_TRUE(RootTransformNeedsWrite(targets, true)) << "scale is written even when motion is skipped";
    // The last argument skips the root's motion: position stays at the origin while scale becomes
    // 2. The second call, with false, writes the position too.
    ApplyRootTransformValues(targets, values, TransformOf(*root), true);
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(TransformOf(*root).GetLocalScale(), Vector3f(2, 2, 2));
    ApplyRootTransformValues(targets, values, TransformOf(*root), false);
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_EQ(TransformOf(*root).GetPendingChanges(), 0);
    EXPECT_EQ(TransformOf(*leg).GetPendingChanges(), 0) << "the root call sends the hierarchy's changes";
}

TEST_F(AnimationBindingTest, WithARectTransformEveryTransformWriteGoesThroughTheSetters)
{
    Deroz::GameObject* const panel = MakePanel();

    const TestClip clip(clips,
                        {TransformCurve(PathOf("Leg"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Panel"), kTransformPositionAttribute)},
                        6, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    // One rect transform among the targets changes how the whole set is written, including Leg,
    // which has a plain transform.
    EXPECT_TRUE(targets.hasRectTransform);
    zivizad::ValueArray& values = *targets.output->valueArray;
    values.m_PositionValues.Get()[0] = zivizad::math::float4{4, 0, 0, 0};
    values.m_PositionValues.Get()[1] = zivizad::math::float4{5, 0, 0, 0};
    ApplyTransformValues(targets, values, &TransformOf(*root));
    // Which slot belongs to which object is left open. The x values are 4 and 5, so their sum is 9
    // in either order.
    EXPECT_EQ(TransformOf(*leg).GetLocalPosition().x + TransformOf(*panel).GetLocalPosition().x, 9.0f);
    // No send is called between the write and this check, unlike in the duplicate path test, where
    // the change stayed pending until the caller sent it.
    EXPECT_EQ(TransformOf(*leg).GetPendingChanges(), 0) << "each setter sent its change";
    EXPECT_EQ(TransformOf(*panel).GetPendingChanges(), 0);
}

// The field is written as a float, not through a transform curve, so the float write itself has to
// mark the rect transform's position as changed.
TEST_F(AnimationBindingTest, AnAnimatedRectFieldMarksItsRectTransformsPositionPending)
{
    Deroz::GameObject* const panel = MakePanel();

    // The size about a centred pivot leaves the local position where it was.
    const TestClip clip(
        clips, {Property(UI::RectTransform::kClassID, PathOf("m_SizeDelta.x"), 0, false, PathOf("Panel"))}, 1, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    ASSERT_EQ(targets.floatTargetCount, 1u);
    // A kind of 0 would mean that the field was not bound.
    ASSERT_NE(targets.floatTargets[0].kind, 0);
    zivizad::ValueArray& values = *targets.output->valueArray;
    values.m_FloatValues.Get()[0] = 40.0f;
    ApplyFloatValues(targets, values);
    auto& rect = static_cast<UI::RectTransform&>(TransformOf(*panel));
    EXPECT_EQ(rect.GetSizeDelta().x, 40.0f);
    // The mask picks out the position bit, as other changes may be pending along with it.
    EXPECT_EQ(rect.GetPendingChanges() & kTransformPositionChanged, kTransformPositionChanged);
    TransformOf(*root).SendPendingTransformChanges();
    EXPECT_EQ(rect.GetPendingChanges(), 0);

    // The field already holds 40, so this second write must leave the state just sent untouched.
    ApplyFloatValues(targets, values);
    EXPECT_EQ(rect.GetPendingChanges(), 0) << "an unchanged value marks nothing";
}

TEST_F(AnimationBindingTest, ADestroyedObjectsTargetsAreClearedAndSkipped)
{
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Leg"), kTransformPositionAttribute),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Gain"), 0, false, PathOf("Arm")),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Bias"), 0, false, PathOf("Arm"))},
                        5, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    // Both targets must be bound at this point, or the zero kinds checked after the destruction
    // would prove nothing.
    ASSERT_NE(targets.floatTargets[0].kind, 0);
    ASSERT_NE(targets.floatTargets[1].kind, 0);

    // Arm itself survives and loses only its component, which two float targets share, so both
    // have to be cleared. Leg is destroyed as a whole object.
    DestroyObjectNow(&Gain(arm));
    FakeDestroyObjectWithChecks(leg, 0);
    leg = nullptr;
    for (uint32_t i = 0; i < targets.floatTargetCount; ++i)
    {
        EXPECT_EQ(targets.floatTargets[i].kind, 0);
        EXPECT_EQ(targets.floatTargets[i].targetObject, nullptr);
    }
    EXPECT_EQ(targets.transformTargets[0].targetObject, nullptr);
    zivizad::ValueArray& values = *targets.output->valueArray;
    // The value array keeps its slots after the targets are cleared. Applying it must simply pass
    // over them, here even without a root.
    values.m_FloatValues.Get()[0] = 3.0f;
    ApplyFloatValues(targets, values);
    ApplyTransformValues(targets, values, nullptr);
}

// Values are stored by kind, in target order. A target whose object is gone must still use up its
// slot, or the next position target would get x = 1 where it should get 2.
TEST_F(AnimationBindingTest, TargetsAfterADestroyedOneKeepTheirOwnValues)
{
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Leg"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Foot"), kTransformScaleAttribute),
                         TransformCurve(PathOf("Foot"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Arm/Hand"), kTransformPositionAttribute)},
                        4, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    zivizad::ValueArray& values = *targets.output->valueArray;
    ASSERT_EQ(values.m_PositionCount, 3u);
    // Each slot gets its own x (1, 2, 3), so a value that reaches the wrong transform shows up.
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        values.m_PositionValues.Get()[i] = zivizad::math::float4{static_cast<float>(i + 1), 1, 2, 0};
    values.m_ScaleValues.Get()[0] = zivizad::math::float4{3, 3, 3, 1};
    ApplyTransformValues(targets, values, &TransformOf(*root));
    // Records where each target's transform ends up while all objects are alive. There is one
    // entry per target, so Foot, with a scale and a position curve, appears twice.
    std::vector<std::pair<Transform*, Vector3f>> written;
    for (uint32_t i = 0; i < targets.transformTargetCount; ++i)
    {
        auto* const transform = static_cast<Transform*>(targets.transformTargets[i].targetObject);
        written.emplace_back(transform, transform->GetLocalPosition());
    }
    // Back to the origin, so that a match further down can only come from the second write.
    for (const auto& entry : written)
        entry.first->SetLocalPositionWithoutNotification(Vector3f(0, 0, 0));

    // The first position target's object goes; the later targets write what they wrote.
    uint32_t firstPosition = 0;
    // The scale target may come first, so the search goes by kind. It ends because three position
    // curves were bound, and its index also fits the recorded list.
    while (targets.transformTargets[firstPosition].kind != kTransformPositionAttribute)
        ++firstPosition;
    Transform* const first = written[firstPosition].first;
    Deroz::GameObject* gone = &first->GetGameObject();
    // The chosen object is Leg, Foot or Hand depending on the binding order. Its fixture pointer
    // is set to null before the object goes.
    for (Deroz::GameObject** const object : {&leg, &foot, &hand})
        *object = *object == gone ? nullptr : *object;
    FakeDestroyObjectWithChecks(gone, 0);
    ApplyTransformValues(targets, values, &TransformOf(*root));
    for (const auto& [transform, position] : written)
    {
        // The destroyed transform is only compared by address here and never read. If it was
        // Foot's, both of its entries are skipped.
        if (transform != first)
            EXPECT_EQ(transform->GetLocalPosition(), position);
    }
    if (foot != nullptr)
        EXPECT_EQ(TransformOf(*foot).GetLocalScale(), Vector3f(3, 3, 3));
}

// A transform that belongs to a human node gets no direct write from its own curve, yet the curve
// keeps its place in the output for later stages to read.
TEST_F(AnimationBindingTest, ACurveOnAHumanoidBoneIsLeftToTheHumanPose)
{
    // Skeleton: the root, Arm (a human bone) and Leg.
    SkeletonBuilder skeleton({-1, 0, 0}, {0, PathOf("Arm"), PathOf("Leg")});
    zivizad::Human human{};
    // The two arrays are inverses: human node 0 is skeleton node 1, the Arm, and -1 marks skeleton
    // nodes without a human counterpart.
    int32_t humanToAvatar[1] = {1};
    int32_t avatarToHuman[3] = {-1, 0, -1};
    zivizad::AvatarConstant avatar{};
    avatar.m_AvatarSkeleton.Set(&skeleton.skeleton);
    avatar.m_Human.Set(&human);
    avatar.m_HumanSkeletonIndexArray.m_Size = 1;
    avatar.m_HumanSkeletonIndexArray.m_Data.Set(humanToAvatar);
    avatar.m_HumanSkeletonReverseIndexArray.m_Size = 3;
    avatar.m_HumanSkeletonReverseIndexArray.m_Data.Set(avatarToHuman);
    avatar.m_RootMotionBoneIndex = -1;

    const TestClip clip(clips,
                        {TransformCurve(PathOf("Arm"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Leg"), kTransformPositionAttribute)},
                        6, {});
    // Called directly because the fixture's Bind passes no avatar. Adding the result to the bound
    // list still leaves its destruction to TearDown.
    bound.push_back(BindGenericTargets(Set(clip), TransformOf(*root), &avatar, nullptr, false, heap));
    const BoundTargetSet& targets = *bound.back();
    ASSERT_EQ(targets.transformTargetCount, 2u);
    EXPECT_EQ(targets.transformTargets[0].targetObject, nullptr) << "Arm: the human pose drives it";
    EXPECT_EQ(targets.transformTargets[1].targetObject, &TransformOf(*leg));
    // The node map still names both nodes' curves.
    ASSERT_EQ(targets.output->nodeCount, 3u);
    // The root has no curve, hence -1. Arm keeps position index 0 although its target has no
    // object, and Leg has index 1.
    EXPECT_EQ(targets.output->nodeMap[0].positionIndex, -1);
    EXPECT_EQ(targets.output->nodeMap[1].positionIndex, 0);
    EXPECT_EQ(targets.output->nodeMap[2].positionIndex, 1);

    // The avatar points at locals of this test, so the pointers are cleared before any of them is
    // destroyed.
    avatar.m_AvatarSkeleton.Set(nullptr);
    avatar.m_Human.Set(nullptr);
    avatar.m_HumanSkeletonIndexArray.m_Data.Set(nullptr);
    avatar.m_HumanSkeletonReverseIndexArray.m_Data.Set(nullptr);
}

namespace
{
// Root, Arm, Arm/Hand and Leg as skeleton nodes 0-3; Hand is the human description's one
// node; the default pose puts each node at (node, 0, 0).
struct SkeletonAvatar
{
    // Points the avatar at arrays and structures inside this same object, which therefore has to
    // outlive every use of the avatar.
    SkeletonAvatar()
    {
        avatar.m_AvatarSkeleton.Set(&skeleton.skeleton);
        avatar.m_SkeletonNameIDArray.m_Size = 4;
        avatar.m_SkeletonNameIDArray.m_Data.Set(names);
        avatar.m_Human.Set(&human);
        avatar.m_HumanSkeletonIndexArray.m_Size = 1;
        avatar.m_HumanSkeletonIndexArray.m_Data.Set(humanToAvatar);
        avatar.m_HumanSkeletonReverseIndexArray.m_Size = 4;
        avatar.m_HumanSkeletonReverseIndexArray.m_Data.Set(avatarToHuman);
        avatar.m_RootMotionBoneIndex = -1;
        // The x of each position is the node's index, which differs from the scene: Hand is at (2,
        // 0, 0) here and at (1, 2, 3) there. A test can thus tell which pose a value came from.
        for (int node = 0; node < 4; ++node)
        {
            poses[node].t = zivizad::math::float4{static_cast<float>(node), 0, 0, 0};
            poses[node].q = zivizad::math::float4{0, 0, 0, 1};
            poses[node].s = zivizad::math::float4{1, 1, 1, 1};
        }
        pose.m_X.m_Size = 4;
        pose.m_X.m_Data.Set(poses);
        avatar.m_DefaultPose.Set(&pose);
    }
    // Undoes the constructor's links before the members they point at are destroyed.
    ~SkeletonAvatar()
    {
        avatar.m_AvatarSkeleton.Set(nullptr);
        avatar.m_SkeletonNameIDArray.m_Data.Set(nullptr);
        avatar.m_Human.Set(nullptr);
        avatar.m_HumanSkeletonIndexArray.m_Data.Set(nullptr);
        avatar.m_HumanSkeletonReverseIndexArray.m_Data.Set(nullptr);
        avatar.m_DefaultPose.Set(nullptr);
        pose.m_X.m_Data.Set(nullptr);
    }

    // The first list holds the parents, so node 2 lies below node 1, and nodes 1 and 3 below the
    // root. These ids hash full paths, while the names array below hashes each node's own name.
    SkeletonBuilder skeleton{{-1, 0, 1, 0}, {0, PathOf("Arm"), PathOf("Arm/Hand"), PathOf("Leg")}};
    uint32_t names[4] = {0, zivizad::NameID("Arm"), zivizad::NameID("Hand"), zivizad::NameID("Leg")};
    zivizad::Human human{};
    // Human node 0 is skeleton node 2, the Hand, and the reverse array leads from 2 back to 0.
    int32_t humanToAvatar[1] = {2};
    int32_t avatarToHuman[4] = {-1, -1, 0, -1};
    zivizad::math::xform poses[4];
    zivizad::SkeletonPose pose;
    zivizad::AvatarConstant avatar{};
};
} // namespace

// Mapping starts from the human node and includes its parents: Hand is node 2, its parent Arm is 1
// and the root is 0. Node 3 is on no such chain, so its entry stays null.
TEST_F(AnimationBindingTest, TheHierarchyFormMapsTheHumanNodesAndTheirAncestors)
{
    SkeletonAvatar skeleton;
    SkeletonTransformMap* const map = BindSkeletonToHierarchy(TransformOf(*root), skeleton.avatar, heap);
    ASSERT_EQ(map->nodeCount, 4u);
    EXPECT_EQ(map->transforms[0], &TransformOf(*root));
    EXPECT_EQ(map->transforms[1], &TransformOf(*arm)) << "the first Arm";
    EXPECT_EQ(map->transforms[2], &TransformOf(*hand));
    EXPECT_EQ(map->transforms[3], nullptr) << "Leg is no human node's ancestor";
    EXPECT_EQ(map->transformChangeMask, 3);
    // The z of 3 is Hand's position in the scene; the avatar's default pose has 0 there.
    EXPECT_EQ(map->pose->m_X[2].t.z, 3.0f);

    // The pose goes back from node 1 on; the root and scales stay.
    map->pose->m_X[0].t = zivizad::math::float4{7, 7, 7, 0};
    map->pose->m_X[1].t = zivizad::math::float4{8, 8, 8, 0};
    // Deliberately not of unit length: w = 2 must arrive at the transform as 1, so the write
    // normalizes rotations.
    map->pose->m_X[1].q = zivizad::math::float4{0, 0, 0, 2};
    // The last argument is the first node to write, so the root's (7, 7, 7) is ignored.
    WriteSkeletonPoseToTransforms(*map, *map->pose, 1);
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(TransformOf(*arm).GetLocalPosition(), Vector3f(8, 8, 8));
    EXPECT_EQ(TransformOf(*arm).GetLocalRotation().w, 1.0f);

    // Destroying the object clears its map entry. The next write starts at node 0 and has to pass
    // over the null entries 2 and 3.
    FakeDestroyObjectWithChecks(hand, 0);
    hand = nullptr;
    EXPECT_EQ(map->transforms[2], nullptr);
    WriteSkeletonPoseToTransforms(*map, *map->pose, 0);
    // The fixture does not track maps, so this one must be freed before TearDown compares the
    // allocations.
    DestroySkeletonTransformMap(map, heap);
}

// In this form the curves drive skeleton nodes instead of scene transforms. The map of exposed
// transforms links those nodes to the objects in the scene.
TEST_F(AnimationBindingTest, TheSkeletonFormFillsValuesFromTheDefaultPoseAndBindsExposedChildren)
{
    SkeletonAvatar skeleton;
    SkeletonTransformMap* const map = BindExposedTransforms(TransformOf(*root), skeleton.avatar, heap);
    ASSERT_EQ(map->exposedCount, 3u) << "both Arms and Leg: the root's children the avatar names";
    EXPECT_EQ(map->exposed[0].transform, &TransformOf(*arm));
    EXPECT_EQ(map->exposed[0].drivingNode, 1);
    EXPECT_EQ(map->exposed[2].transform, &TransformOf(*leg));

    // Arm scaled and moved; Leg's rotation constant at its default pose; a gain on Arm.
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Arm"), kTransformPositionAttribute),
                         TransformCurve(PathOf("Arm"), kTransformScaleAttribute),
                         TransformCurve(PathOf("Leg"), kTransformRotationAttribute),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Gain"), 0, false, PathOf("Arm"))},
                        3 + 3, {0, 0, 0, 1, 0.25f});
    // The 3 + 3 animated values are Arm's position and scale. Of the five constants, four form
    // Leg's identity rotation and the last is the gain of 0.25.
    const ClipBindingSet& set = Set(clip);
    bound.push_back(BindGenericTargetsToSkeleton(set, TransformOf(*root), skeleton.avatar, nullptr, *map, true, heap));
    const BoundTargetSet& targets = *bound.back();
    EXPECT_EQ(targets.transformTargetCount, 0u);
    EXPECT_EQ(targets.transformChangeMask, 0);
    EXPECT_TRUE(targets.constantsTrimmed) << "Leg's rotation equals the default pose";
    // There is one flag per exposed transform. The first Arm has a scale curve and is marked,
    // while Leg has none.
    ASSERT_EQ(targets.scaleFlagCount, 3u);
    EXPECT_EQ(targets.scaleFlags[0], 1);
    EXPECT_EQ(targets.scaleFlags[2], 0);
    // Component fields are still bound to scene objects, and trimming Leg's rotation does not
    // remove the gain constant.
    ASSERT_EQ(targets.floatTargetCount, 1u);
    EXPECT_EQ(targets.floatTargets[0].targetObject, &Gain(arm));

    const BindingOutput& output = *targets.output;
    EXPECT_EQ(output.nodeMap[1].positionIndex, 0);
    EXPECT_EQ(output.nodeMap[1].scaleIndex, 0);
    EXPECT_EQ(output.nodeMap[3].rotationIndex, -1) << "trimmed";
    // In the scene Arm is at x = 0, so the 1 shows that the starting values come from the avatar's
    // default pose.
    EXPECT_EQ(output.valueArray->m_PositionValues.Get()[0].x, 1.0f) << "node 1's default position";
    // Leg's curve was the only rotation, so trimming it leaves no quaternion slot at all.
    EXPECT_EQ(output.valueArray->m_QuaternionCount, 0u);
    DestroySkeletonTransformMap(map, heap);
}
