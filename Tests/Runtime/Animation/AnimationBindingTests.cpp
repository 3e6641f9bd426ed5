#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Animation/AnimationBindingRegistry.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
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
    void PostLoadSetup(const int mode) override { notified += mode == 16 ? 1 : 0; }
    DECLARE_OBJECT_TRANSFERS;

    float m_Gain = 0.0f;
    float m_Bias = 0.0f;
    int notified = 0;
};
} // namespace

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
uint32_t PathOf(const char* const path)
{
    return zivizad::NameID(path);
}

class AnimationBindingTest : public SceneObjectTest
{
protected:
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
        for (const auto& [child, parent] : {std::pair{arm, root}, std::pair{hand, arm}, std::pair{otherArm, root},
                                            std::pair{leg, root}, std::pair{foot, root}})
            TransformOf(*child).SetParent(&TransformOf(*parent), kSetParentWithoutMessages);
        TransformOf(*hand).SetLocalPosition(Vector3f(1, 2, 3));
        TransformOf(*foot).SetLocalPosition(Vector3f(0, 0, 4));
    }

    void TearDown() override
    {
        for (BoundTargetSet* const targets : bound)
            DestroyBoundTargetSet(targets, heap);
        for (ClipBindingSet* const set : sets)
            DestroyClipBindingSet(set, heap);
        std::vector<void*> allocated = heap.allocated;
        std::vector<void*> freed = heap.freed;
        freed.erase(std::remove(freed.begin(), freed.end(), nullptr), freed.end());
        std::sort(allocated.begin(), allocated.end());
        std::sort(freed.begin(), freed.end());
        EXPECT_EQ(allocated, freed);
        DestroyAnimationBindingRegistry();
        SceneObjectTest::TearDown();
    }

    const ClipBindingSet& Set(const TestClip& clip)
    {
        const ClipBindingSource source = clip.Source();
        sets.push_back(BuildClipBindingSet(&source, 1, 1, nullptr, heap));
        return *sets.back();
    }

    BoundTargetSet& Bind(const ClipBindingSet& set, const bool trim)
    {
        bound.push_back(BindGenericTargets(set, TransformOf(*root), nullptr, nullptr, trim, heap));
        return *bound.back();
    }

    GainComponent& Gain(Deroz::GameObject* const gameObject)
    {
        return *static_cast<GainComponent*>(gameObject->QueryComponent(GainComponent::kClassID));
    }

    zivizad::memory::ChainedAllocator clips{4096};
    CountingAllocator heap;
    std::vector<ClipBindingSet*> sets;
    std::vector<BoundTargetSet*> bound;
    Deroz::GameObject* root = nullptr;
    Deroz::GameObject* arm = nullptr;
    Deroz::GameObject* hand = nullptr;
    Deroz::GameObject* otherArm = nullptr;
    Deroz::GameObject* leg = nullptr;
    Deroz::GameObject* foot = nullptr;
};
} // namespace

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
    const ClipBindingSet& set = Set(clip);
    ASSERT_EQ(set.animatedTransformCount, 1u);
    ASSERT_EQ(set.transformBindings[1].path, PathOf("Arm/Hand"));
    ASSERT_EQ(set.transformBindings[3].path, PathOf("Foot"));

    const BoundTargetSet& untrimmed = Bind(set, false);
    EXPECT_EQ(untrimmed.transformTargetCount, 4u);
    const BoundTargetSet& trimmed = Bind(set, true);
    EXPECT_EQ(trimmed.transformTargetCount, 3u) << "the equal curve before the differing one stays";
    EXPECT_FALSE(trimmed.constantsTrimmed);
    EXPECT_EQ(trimmed.output->values->m_Count, 3u);
    EXPECT_EQ(trimmed.output->valueArray->m_PositionCount, 3u);
    // The value array starts with the current pose.
    EXPECT_EQ(trimmed.output->valueArray->m_PositionValues.Get()[1].z, 3.0f);

    // Every constant equal: all dropped.
    TransformOf(*leg).SetLocalPosition(Vector3f(0, 1, 0));
    const BoundTargetSet& allTrimmed = Bind(set, true);
    EXPECT_EQ(allTrimmed.transformTargetCount, 1u);
    EXPECT_TRUE(allTrimmed.constantsTrimmed);
}

TEST_F(AnimationBindingTest, TheRootsCurvesAreWrittenOnlyThroughTheRootCall)
{
    const TestClip clip(clips,
                        {TransformCurve(0, kTransformPositionAttribute), TransformCurve(0, kTransformScaleAttribute),
                         TransformCurve(PathOf("Leg"), kTransformPositionAttribute)},
                        9, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    EXPECT_EQ(targets.transformChangeMask, 11);
    EXPECT_EQ(targets.rootRotationIndex, -1);
    EXPECT_GE(targets.rootPositionIndex, 0);
    EXPECT_EQ(targets.rootScaleIndex, 0);
    BoundTargetSet rootless{};
    rootless.rootPositionIndex = rootless.rootRotationIndex = rootless.rootScaleIndex = -1;
    EXPECT_FALSE(RootTransformNeedsWrite(rootless, false));

    zivizad::ValueArray& values = *targets.output->valueArray;
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
        values.m_PositionValues.Get()[i] = zivizad::math::float4{9, 9, 9, 0};
    values.m_ScaleValues.Get()[0] = zivizad::math::float4{2, 2, 2, 1};
    ApplyTransformValues(targets, values, &TransformOf(*root));
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(TransformOf(*leg).GetLocalPosition(), Vector3f(9, 9, 9));

    EXPECT_TRUE(RootTransformNeedsWrite(targets, true)) << "scale is written even when motion is skipped";
    ApplyRootTransformValues(targets, values, TransformOf(*root), true);
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(0, 0, 0));
    EXPECT_EQ(TransformOf(*root).GetLocalScale(), Vector3f(2, 2, 2));
    ApplyRootTransformValues(targets, values, TransformOf(*root), false);
    EXPECT_EQ(TransformOf(*root).GetLocalPosition(), Vector3f(9, 9, 9));
    EXPECT_EQ(TransformOf(*root).GetPendingChanges(), 0);
    EXPECT_EQ(TransformOf(*leg).GetPendingChanges(), 0) << "the root call sends the hierarchy's changes";
}

TEST_F(AnimationBindingTest, ADestroyedObjectsTargetsAreClearedAndSkipped)
{
    const TestClip clip(clips,
                        {TransformCurve(PathOf("Leg"), kTransformPositionAttribute),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Gain"), 0, false, PathOf("Arm")),
                         Property(GainComponent::kClassID, zivizad::NameID("m_Bias"), 0, false, PathOf("Arm"))},
                        5, {});
    BoundTargetSet& targets = Bind(Set(clip), false);
    ASSERT_NE(targets.floatTargets[0].kind, 0);
    ASSERT_NE(targets.floatTargets[1].kind, 0);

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
    values.m_FloatValues.Get()[0] = 3.0f;
    ApplyFloatValues(targets, values);
    ApplyTransformValues(targets, values, nullptr);
}
