/*
 * Builds a looping clip in memory, plays it through an animation tree on a director player, and
 * checks that the child transform follows the graph's clock. Time and pose move in separate steps:
 * Advance gives the graph state a delta, the kDirectorUpdate stage carries it to the clips, and
 * the tree's Evaluate writes the hierarchy. A position is therefore checked only after all three
 * have run in that order. The fixture supplies the class registrations and the director manager
 * that these steps rely on.
 */
#include <gtest/gtest.h>

#include <new>

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tests/Support/AnimationTreeHarness.h"
#include "Tools/AnimationData/ClipBuilder.h"

namespace
{
class TreePlayer : public DirectorPlayer
{
public:
    static constexpr int32_t kClassID = 321; // the director tests' player class

    explicit TreePlayer(const MemoryLabel label) : DirectorPlayer(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
};

class AnimationTreeOnDirectorTest : public SceneObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(
            TreePlayer::kClassID,
            []
            {
                // The base registers first because the next call names DirectorPlayer as
                // TreePlayer's parent class.
                DirectorPlayer::RegisterClassInfo();
                Object::RegisterClass(TreePlayer::kClassID, DirectorPlayer::kClassID, "TreePlayer", sizeof(TreePlayer),
                                      &ProduceObject<TreePlayer>, false);
            },
            nullptr, nullptr, nullptr);
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    void SetUp() override
    {
        // The manager is created after the base fixture's set-up and destroyed before its
        // tear-down, so it lives entirely inside the scene fixture.
        SceneObjectTest::SetUp();
        CreateDirectorManager();
    }

    void TearDown() override
    {
        DestroyDirectorManager();
        SceneObjectTest::TearDown();
    }

    // A looping one-second clip moving "Bone" from (0, 0, 0) to (1, 1, 1).
    static AnimationClip& MoveClip()
    {
        StoredClip stored;
        ClipBuilder builder;
        AnimationCurve ramp;
        for (const float time : {0.0f, 1.0f})
        {
            Keyframe key(time, time);
            // A slope of 1 at both keys matches the rise from (0, 0) to (1, 1), so the curve is a
            // straight line and its value equals the time: 0.25 s gives 0.25.
            key.inSlope = key.outSlope = 1.0f;
            ramp.AddKey(key);
        }
        for (int axis = 0; axis < 3; ++axis)
            builder.AddStreamed(ramp);
        GenericBinding binding;
        // The path must match the name of the test's child object under the root.
        binding.path = zivizad::NameID("Bone");
        binding.attribute = kTransformPositionAttribute;
        binding.classID = 4;
        stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        stored.m_MuscleClip->m_LoopTime = true;
        stored.m_MuscleClipSize = 100;
        AnimationClip* const clip = Create<AnimationClip>(AnimationClip::kClassID);
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return *clip;
    }
};
} // namespace

TEST_F(AnimationTreeOnDirectorTest, TheDirectorsWalkAdvancesTheClipsAndEvaluationMovesTheHierarchy)
{
    Deroz::GameObject& root = *MakeGameObject("Root", {});
    Deroz::GameObject& bone = *MakeGameObject("Bone", {});
    TransformOf(bone).SetParent(&TransformOf(root), kSetParentWithoutMessages);
    TreePlayer& player = *static_cast<TreePlayer*>(
        MakeGameObject("Director", {TreePlayer::kClassID})->QueryComponent(TreePlayer::kClassID));
    AnimationClip& clip = MoveClip();
    {
        // The inner scope destroys the tree before the test body ends, and so before TearDown
        // destroys the manager.
        AnimationTreeHarness tree({&clip}, TransformOf(root));
        tree.Play(player);
        DirectorManager& manager = GetDirectorManager();
        manager.RunStage(kDirectorUpdate);
        EXPECT_EQ(manager.GetBindings(kDirectorUpdate, false).size(), 1u)
            << "animation nodes prepare on the main thread";

        player.GetGraphState()->Advance(0.25);
        manager.RunStage(kDirectorUpdate);
        manager.RunStage(kDirectorUpdate); // the same update: no second advance
        // A second advance would have put x at 0.5 instead of 0.25.
        tree.Evaluate();
        EXPECT_NEAR(TransformOf(bone).GetLocalPosition().x, 0.25f, 1e-5f);
        EXPECT_EQ(TransformOf(bone).GetPendingChanges(), 0);

        // The clip time becomes 0.25 + 1.0 = 1.25 s, which wraps to 0.25; without looping, y would
        // not return to that value.
        player.GetGraphState()->Advance(1.0);
        manager.RunStage(kDirectorUpdate);
        tree.Evaluate();
        EXPECT_NEAR(TransformOf(bone).GetLocalPosition().y, 0.25f, 1e-5f) << "1.25 s of a looping 1 s clip";

        player.Stop();
        manager.RunStage(kDirectorUpdate);
    }
}
