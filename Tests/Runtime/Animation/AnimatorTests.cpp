#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/RootMotionData.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

using zivizad::NameID;

namespace
{
// Takes root motion over, as a 2D rigid body does, and counts the transform changes it hears.
class MotionSink : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 326; // unused by the scene test classes

    explicit MotionSink(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    static inline RootMotionData received{};
    static inline int calls = 0;
    static inline int heard = 0;
};

// Takes "OnAnimatorMove", which leaves the root to it.
class MoveTaker : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 325; // unused by the scene test classes

    explicit MoveTaker(const MemoryLabel label) : Deroz::Component(label) {}
    int GetClassIDVirtual() const override { return kClassID; }

    static inline int calls = 0;
};

// An Animator as version 2 stored it: a switch for animating with physics.
struct StoredAnimatorVersion2
{
    PPtr<Object> m_GameObject;
    uint8_t m_Enabled = 1;
    PPtr<Object> m_Avatar;
    PPtr<Object> m_Controller;
    int32_t m_CullingMode = 1;
    int32_t m_UpdateMode = 0;
    bool m_ApplyRootMotion = true;
    bool m_LinearVelocityBlending = false;
    bool m_AnimatePhysics = false;
    bool m_WithSwitch = true;

    static const char* GetTypeString() { return "Animator"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_GameObject);
        TRANSFER(m_Enabled);
        transfer.Align();
        TRANSFER(m_Avatar);
        TRANSFER(m_Controller);
        TRANSFER(m_CullingMode);
        TRANSFER(m_UpdateMode);
        TRANSFER(m_ApplyRootMotion);
        TRANSFER(m_LinearVelocityBlending);
        if (m_WithSwitch)
            TRANSFER(m_AnimatePhysics);
        transfer.Align();
    }
};

class AnimatorRootMotionTest : public AnimatorTest
{
protected:
    void RegisterTestClasses() override
    {
        AnimatorTest::RegisterTestClasses();
        RegisterClassCallbacks(
            MotionSink::kClassID,
            []
            {
                Object::RegisterClass(MotionSink::kClassID, Deroz::Component::kClassID, "MotionSink",
                                      sizeof(MotionSink), &ProduceObject<MotionSink>, false);
            },
            nullptr, nullptr, nullptr);
        RegisterClassCallbacks(
            MoveTaker::kClassID,
            []
            {
                Object::RegisterClass(MoveTaker::kClassID, Deroz::Component::kClassID, "MoveTaker", sizeof(MoveTaker),
                                      &ProduceObject<MoveTaker>, false);
            },
            nullptr, nullptr, nullptr);
    }

    void RegisterHandlers() override
    {
        Deroz::GameObject::RegisterMessageHandler(
            MotionSink::kClassID, kOnAnimatorMoveBuiltin,
            [](Object*, int32_t, const MessageArgument& argument)
            {
                RootMotionData& data = *static_cast<RootMotionData*>(argument.value.pointerValue);
                MotionSink::received = data;
                ++MotionSink::calls;
                data.didApply = true;
            },
            kMessageArgumentRootMotion);
        Deroz::GameObject::RegisterMessageHandler(
            MoveTaker::kClassID, kOnAnimatorMove, [](Object*, int32_t, const MessageArgument&) { ++MoveTaker::calls; },
            kMessageArgumentNone);
        Deroz::GameObject::RegisterMessageHandler(
            MotionSink::kClassID, kOnTransformChanged,
            [](Object*, int32_t, const MessageArgument&) { ++MotionSink::heard; }, kMessageArgumentInt);
    }
};
} // namespace

TEST_F(AnimatorTest, ATriggerTakesItsTransitionAtTheNextEvaluationAndIsUsedUp)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    ASSERT_TRUE(animator.IsBound());
    ASSERT_TRUE(animator.HasBindingSet());

    Frame(animator, 0.0);
    EXPECT_EQ(StateOf(animator).normalizedTime, 0.0f) << "entered with the first time that passes";
    EXPECT_EQ(hero.bone->GetLocalPosition().x, 0.0f) << "the clip keeps still before its state has a duration";
    Frame(animator, 0.25);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Idle")));
    Frame(animator, 0.25);
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.5f, 1e-6f);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.5f, 1e-4f) << "the write pass moved the bone";

    EXPECT_EQ(animator.SetTrigger(NameID("Jump")), kParameterDone);
    bool set = false;
    EXPECT_EQ(animator.GetBool(NameID("Jump"), set), kParameterDone);
    EXPECT_TRUE(set);
    Frame(animator, 0.1);
    const AnimatorStateInfo state = StateOf(animator);
    EXPECT_EQ(state.nameHash, static_cast<int32_t>(NameID("Jump")));
    EXPECT_EQ(state.fullPathHash, static_cast<int32_t>(NameID("Base Layer.Jump")));
    EXPECT_EQ(state.loop, 1);
    EXPECT_FLOAT_EQ(state.length, 1.0f);
    EXPECT_EQ(animator.GetBool(NameID("Jump"), set), kParameterDone);
    EXPECT_FALSE(set) << "the transition used the trigger up";

    EXPECT_NEAR(state.normalizedTime, 0.1f, 1e-6f) << "entered at once, for the frame's time";
    Frame(animator, 0.5);
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.6f, 1e-6f);
    EXPECT_NEAR(hero.bone->GetLocalPosition().y, 0.6f, 1e-4f) << "the Jump clip keeps with its state";
    float lift = 0.0f;
    EXPECT_EQ(animator.GetFloat(NameID("Lift"), lift), kParameterDone);
    EXPECT_NEAR(lift, 0.6f, 1e-4f) << "the clip's curve drives the parameter";
}

// The root a pass finds is kept from frame to frame: a rect transform taking the game
// object's transform over between frames is the root the next frame flushes.
TEST_F(AnimatorTest, ARootTransformReplacedBetweenFramesIsTheOneTheNextFrameWrites)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Frame(*hero.animator, 0.0);
    Frame(*hero.animator, 0.25);
    ASSERT_NEAR(hero.bone->GetLocalPosition().x, 0.25f, 1e-4f);

    ASSERT_NE(FakeAddComponent(*hero.gameObject, UI::RectTransform::kClassID), nullptr);
    ASSERT_EQ(hero.gameObject->EnsureUniqueTransform(false, false), 2);
    Transform& root = TransformOf(*hero.gameObject);
    ASSERT_TRUE(root.IsRectTransform()) << "the first transform was merged into the rect transform and destroyed";
    ASSERT_EQ(hero.bone->GetParent(), &root);

    Frame(*hero.animator, 0.25);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(hero.bone->GetPendingChanges(), 0) << "the new root's hierarchy was flushed";
}

// The evaluation job walks the tree for its memory only after a node changed: a clip whose
// memory went between frames is allocated again and plays on.
TEST_F(AnimatorTest, ATreeWhoseMemoryWentIsAllocatedAgainByTheNextEvaluation)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Frame(*hero.animator, 0.0);
    Frame(*hero.animator, 0.25);
    Frame(*hero.animator, 0.25);
    ASSERT_NEAR(hero.bone->GetLocalPosition().x, 0.5f, 1e-4f);

    hero.animator->GetOwnControllerPlayable()->InvalidateMemory();
    Frame(*hero.animator, 0.25);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.75f, 1e-4f);
}

// A start state (0 before time passes, 1 after the first advancing frame, 2 once that frame
// is evaluated) past its steps is kept: a playable that starts over takes them again.
TEST_F(AnimatorTest, AStartStateTakesItsStepsAgainAfterThePlayableStartsOver)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& hero = HeroController({&idle, &jump});
    AnimatorController& other = InterruptingController({&idle, &jump, &idle});
    struct Change
    {
        const char* name;
        void (*apply)(Animator& animator, AnimatorController& other);
        int32_t after;
    };
    const Change changes[] = {
        {"none", [](Animator&, AnimatorController&) {}, 2},
        {"another controller on the playable",
         [](Animator& animator, AnimatorController& controller)
         { animator.GetOwnControllerPlayable()->SetController(&controller); },
         0},
        {"the same controller rebuilt",
         [](Animator& animator, AnimatorController&)
         {
             AnimatorControllerPlayable& playable = *animator.GetOwnControllerPlayable();
             RuntimeAnimatorController* const controller = playable.GetController();
             playable.SetController(nullptr);
             playable.SetController(controller);
         },
         0},
        {"a rebind", [](Animator& animator, AnimatorController&) { animator.Rebind(); }, 0},
    };
    for (const Change& change : changes)
    {
        Animator& animator = *MakeHero(&hero).animator;
        Frame(animator, 0.0);
        EXPECT_EQ(animator.GetOwnControllerPlayable()->GetStartedState(), 0) << change.name;
        Frame(animator, 0.25);
        EXPECT_EQ(animator.GetOwnControllerPlayable()->GetStartedState(), 2) << change.name;
        Frame(animator, 0.25);
        change.apply(animator, other);
        EXPECT_EQ(animator.GetOwnControllerPlayable()->GetStartedState(), change.after) << change.name;
        Frame(animator, 0.0);
        EXPECT_EQ(animator.GetOwnControllerPlayable()->GetStartedState(), change.after) << change.name;
        Frame(animator, 0.25);
        EXPECT_EQ(animator.GetOwnControllerPlayable()->GetStartedState(), 2) << change.name;
    }
}

TEST_F(AnimatorTest, ParameterCallsAnswerWithResultCodes)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    Hero bare = MakeHero(nullptr);

    float number = 1.0f;
    int32_t integer = 1;
    bool flag = false;
    struct Case
    {
        const char* what;
        int32_t code;
        int32_t expected;
    };
    const Case cases[] = {
        {"SetFloat on an int", animator.SetFloat(NameID("Count"), 1.0f), kParameterWrongType},
        {"SetFloat on an unknown id", animator.SetFloat(NameID("Nothing"), 1.0f), kParameterNotFound},
        {"SetFloat on a curve-driven float", animator.SetFloat(NameID("Lift"), 1.0f), kParameterDrivenByCurve},
        {"SetFloat on a float", animator.SetFloat(NameID("Speed"), 2.0f), kParameterDone},
        {"GetFloat of a bool", animator.GetFloat(NameID("Grounded"), number), kParameterWrongType},
        {"SetInteger on an int", animator.SetInteger(NameID("Count"), 7), kParameterDone},
        {"SetTrigger on a bool", animator.SetTrigger(NameID("Grounded")), kParameterDone},
        {"SetTrigger on a float", animator.SetTrigger(NameID("Speed")), kParameterWrongType},
        {"ResetTrigger on an unknown id", animator.ResetTrigger(NameID("Nothing")), kParameterNotFound},
        {"SetTrigger without a controller", bare.animator->SetTrigger(NameID("Jump")), kParameterNoControllerPlayable},
        {"GetInteger without a controller", bare.animator->GetInteger(NameID("Count"), integer),
         kParameterNoControllerPlayable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, c.expected) << c.what;
    EXPECT_EQ(number, 0.0f) << "a failed getter writes 0";
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(animator.GetFloat(NameID("Speed"), number), kParameterDone);
    EXPECT_EQ(number, 2.0f);
    EXPECT_EQ(animator.GetInteger(NameID("Count"), integer), kParameterDone);
    EXPECT_EQ(integer, 7);
    EXPECT_EQ(animator.GetBool(NameID("Grounded"), flag), kParameterDone);
    EXPECT_TRUE(flag) << "bools and triggers share their bytes";

    // A controller playable without a controller is not valid.
    AnimatorControllerPlayable loose;
    EXPECT_EQ(loose.SetFloat(NameID("Speed"), 1.0f), kParameterControllerNotValid);

    EXPECT_EQ(StringToHash(nullptr), 0);
    EXPECT_EQ(StringToHash(""), 0);
    EXPECT_EQ(static_cast<uint32_t>(StringToHash("Jump")), NameID("Jump")) << "the controller's hash of the name";

    AnimatorParameterList parameters;
    animator.GetParameters(parameters);
    ASSERT_EQ(parameters.size(), 5u);
    EXPECT_EQ(std::strcmp(parameters[0].name.c_str(), "Speed"), 0);
    EXPECT_EQ(parameters[0].defaultFloat, 0.5f);
    EXPECT_EQ(parameters[1].defaultInt, 3);
    EXPECT_TRUE(parameters[2].defaultBool);
    EXPECT_EQ(parameters[3].type, 9);
    AnimatorParameterList none;
    bare.animator->GetParameters(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(AnimatorTest, BadLayersLogAndAnswerZerosWhileNoControllerAnswersQuietly)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Hero bare = MakeHero(nullptr);
    Frame(*hero.animator, 0.1);

    ErrorLogCapture log;
    AnimatorStateInfo info{};
    info.nameHash = 5;
    EXPECT_FALSE(hero.animator->GetCurrentStateInfo(5, info));
    const AnimatorStateInfo zero{};
    EXPECT_EQ(std::memcmp(&info, &zero, sizeof(info)), 0);
    EXPECT_FALSE(hero.animator->GetCurrentStateInfo(-1, info));
    EXPECT_EQ(log.Count("Invalid Layer Index '5'"), 1u);
    EXPECT_EQ(log.Count("Invalid Layer Index '-1'"), 1u);

    const size_t before = log.Messages().size();
    EXPECT_FALSE(bare.animator->GetCurrentStateInfo(0, info));
    EXPECT_EQ(log.Messages().size(), before) << "no controller: no message";

    AnimatorStateInfo next{};
    EXPECT_FALSE(hero.animator->GetControllerPlayable()->GetAnimatorStateInfo(0, kNextState, next))
        << "no next state outside a transition";
}

TEST_F(AnimatorTest, SpeedScalesTheStateStepAndIgnoresValuesThatAreNotFinite)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    animator.SetSpeed(0.5f);
    animator.SetSpeed(std::numeric_limits<float>::quiet_NaN());
    animator.SetSpeed(std::numeric_limits<float>::infinity());
    EXPECT_EQ(animator.GetSpeed(), 0.5f);
    Frame(animator, 0.2);
    Frame(animator, 0.2);
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.2f, 1e-6f) << "0.4 s at half speed";
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.2f, 1e-4f) << "the clip slows down with the state";
}

TEST_F(AnimatorTest, CullingDecidesWhatRunsWithoutAVisibleRenderer)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller = HeroController({&idle, &jump});

    // Cull updates: states advance, transforms keep their values.
    Hero updates = MakeHero(&controller);
    updates.animator->SetCullingMode(Animator::kCullUpdateTransforms);
    updates.animator->SetupCulling();
    EXPECT_FALSE(updates.animator->IsVisible());
    Frame(*updates.animator, 0.1);
    Frame(*updates.animator, 0.3);
    EXPECT_NEAR(StateOf(*updates.animator).normalizedTime, 0.4f, 1e-6f);
    EXPECT_EQ(updates.bone->GetLocalPosition().x, 0.0f);

    // Cull completely: nothing runs.
    Hero complete = MakeHero(&controller);
    complete.animator->SetCullingMode(Animator::kCullCompletely);
    complete.animator->SetupCulling();
    Frame(*complete.animator, 0.1);
    Frame(*complete.animator, 0.3);
    EXPECT_EQ(StateOf(*complete.animator).normalizedTime, 0.0f);
    EXPECT_EQ(complete.bone->GetLocalPosition().x, 0.0f);

    // Always animate.
    Hero always = MakeHero(&controller);
    always.animator->SetupCulling();
    EXPECT_TRUE(always.animator->IsVisible());
}

TEST_F(AnimatorTest, ADisabledAnimatorIsSkippedAndAChangedClipUnbindsUntilTheNextPass)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller = HeroController({&idle, &jump});
    Hero hero = MakeHero(&controller);
    Animator& animator = *hero.animator;
    Frame(animator, 0.1);
    Frame(animator, 0.2);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.3f, 1e-4f);

    animator.SetEnabled(false);
    Frame(animator, 0.2);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.3f, 1e-4f) << "disabled: not written";
    animator.SetEnabled(true);

    controller.OnClipChanged();
    EXPECT_FALSE(animator.IsBound()) << "the controller's users heard of the change";
    Frame(animator, 0.1);
    EXPECT_TRUE(animator.IsBound()) << "bound again by the pass";

    // Dropped script tables take the bindings made through them along.
    EngineCallbackRegistry::Get().beforeScriptReload.Invoke();
    EXPECT_FALSE(animator.HasBindingSet());
    Frame(animator, 0.1);
    EXPECT_TRUE(animator.HasBindingSet());
}

TEST_F(AnimatorTest, AnimatePhysicsRunsAtTheFixedStages)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Deroz::GameObject& root = *MakeGameObject("Hero", {});
    Animator& animator = *static_cast<Animator*>(FakeAddComponent(root, Animator::kClassID));
    animator.m_UpdateMode = Animator::kUpdateAnimatePhysics;
    animator.SetController(&HeroController({&idle, &jump}));
    animator.Rebind();
    ASSERT_NE(animator.GetGraphState(), nullptr);
    EXPECT_EQ(animator.GetGraphState()->GetStage(), kDirectorFixedUpdate);
    DirectorManager& manager = GetDirectorManager();
    manager.RunStage(kDirectorPreLateUpdate);
    EXPECT_EQ(manager.GetBindings(kDirectorFixedUpdate, false).size(), 1u);
    EXPECT_TRUE(manager.GetBindings(kDirectorPreLateUpdate, false).empty());
}

// A component taking "OnAnimatorMove" added between frames takes the next frame's motion over.
TEST_F(AnimatorRootMotionTest, AComponentAddedForTheMoveTakesItFromTheNextFrame)
{
    AnimationClip& idle = RampClip(0, false, {}, 2.0f);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    hero.animator->SetApplyRootMotion(true);
    Frame(*hero.animator, 0.02);
    Frame(*hero.animator, 0.02);
    Transform& root = TransformOf(*hero.gameObject);
    const float start = root.GetPosition().x;
    Frame(*hero.animator, 0.02);
    EXPECT_NEAR(root.GetPosition().x - start, 0.04f, 1e-5f);
    ASSERT_NE(FakeAddComponent(*hero.gameObject, MoveTaker::kClassID), nullptr);
    MoveTaker::calls = 0;
    const float taken = root.GetPosition().x;
    Frame(*hero.animator, 0.02);
    Frame(*hero.animator, 0.02);
    EXPECT_EQ(MoveTaker::calls, 2);
    EXPECT_EQ(root.GetPosition().x, taken) << "the component moves the root, not the Animator";
}

// The same for an Animator whose root curves its pass's batch writes: the component is told of
// the root step from the next frame, as for an Animator walking its whole graph.
TEST_F(AnimatorRootMotionTest, AComponentAddedForTheMoveIsToldOfABatchedAnimatorsRootStep)
{
    AnimatorController& controller =
        HeroController({&RampClip(0, false, {}, 0.0f, ""), &RampClip(1, false, {}, 0.0f, "")});
    const Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    DirectorManager& manager = GetDirectorManager();
    for (int frame = 0; frame < 16; ++frame)
    {
        if (frame == 8)
        {
            ASSERT_TRUE(pair[0].animator->IsBatched());
            for (const Hero& hero : pair)
                ASSERT_NE(FakeAddComponent(*hero.gameObject, MoveTaker::kClassID), nullptr);
            MoveTaker::calls = 0;
        }
        for (const Hero& hero : pair)
            hero.animator->GetGraphState()->Advance(frame == 0 ? 0.0 : 0.05);
        manager.RunStage(kDirectorPreLateUpdate);
        manager.RunStage(kDirectorPreLateUpdateEnd);
        EXPECT_EQ(TransformOf(*pair[0].gameObject).GetLocalPosition(),
                  TransformOf(*pair[1].gameObject).GetLocalPosition())
            << "frame " << frame;
    }
    EXPECT_EQ(MoveTaker::calls, 16) << "each told in each frame after the component came";
    EXPECT_FALSE(pair[0].animator->IsBatched());
}

TEST_F(AnimatorRootMotionTest, RootMotionMovesTheObjectUnlessAComponentTakesItOver)
{
    AnimationClip& idle = RampClip(0, false, {}, 2.0f);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller = HeroController({&idle, &jump});

    Hero moved = MakeHero(&controller);
    moved.animator->SetApplyRootMotion(true);
    Frame(*moved.animator, 0.02);
    Frame(*moved.animator, 0.02);
    const float start = TransformOf(*moved.gameObject).GetPosition().x;
    Frame(*moved.animator, 0.02);
    EXPECT_NEAR(TransformOf(*moved.gameObject).GetPosition().x - start, 0.04f, 1e-5f) << "(2, 0, 0) for 0.02 s";

    Hero kept = MakeHero(&controller);
    kept.animator->SetApplyRootMotion(false);
    Frame(*kept.animator, 0.02);
    Frame(*kept.animator, 0.02);
    EXPECT_EQ(TransformOf(*kept.gameObject).GetPosition().x, 0.0f) << "root motion not applied";

    Hero body = MakeHero(&controller);
    ASSERT_NE(FakeAddComponent(*body.gameObject, MotionSink::kClassID), nullptr);
    ASSERT_TRUE(body.gameObject->WillHandleMessage(kOnAnimatorMoveBuiltin));
    body.animator->SetApplyRootMotion(true);
    MotionSink::calls = 0;
    Frame(*body.animator, 0.02);
    Frame(*body.animator, 0.02);
    EXPECT_GE(MotionSink::calls, 1);
    EXPECT_NEAR(MotionSink::received.velocity.x, 2.0f, 1e-3f);
    EXPECT_NEAR(MotionSink::received.targetRotation.w, 1.0f, 1e-6f);
    EXPECT_EQ(TransformOf(*body.gameObject).GetPosition().x, 0.0f) << "the component applied it, not the transform";
}

// The Animator's root curves tell every other listener of its game object, one added since
// the last write included, and reach the root's children.
TEST_F(AnimatorRootMotionTest, ARootCurveWriteReachesEveryOtherListenerAndTheChildren)
{
    AnimationClip& idle = RampClip(0, false, {}, 0.0f, "");
    AnimationClip& jump = RampClip(1, false, {}, 0.0f, "");
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    hero.animator->SetApplyRootMotion(false);
    Transform& root = TransformOf(*hero.gameObject);
    Frame(*hero.animator, 0.0);
    Frame(*hero.animator, 0.25);
    hero.bone->GetLocalToWorldMatrix();
    Frame(*hero.animator, 0.25);
    EXPECT_NEAR(root.GetPosition().x, 0.5f, 1e-4f);
    EXPECT_FALSE(hero.bone->IsWorldMatrixCacheValid()) << "the root's change reached its child alone";
    EXPECT_NEAR(hero.bone->GetLocalToWorldMatrix().GetPosition().x, 0.5f, 1e-4f);
    // The bone, which no curve binds, written deferred before a pass goes out with it.
    hero.bone->SetLocalPositionWithoutNotification(Vector3f(0.0f, 2.0f, 0.0f));
    Frame(*hero.animator, 0.25);
    EXPECT_EQ(hero.bone->GetPendingChanges(), 0);
    EXPECT_NEAR(hero.bone->GetLocalToWorldMatrix().GetPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(hero.bone->GetLocalToWorldMatrix().GetPosition().x, 0.75f, 1e-4f);

    ASSERT_NE(FakeAddComponent(*hero.gameObject, MotionSink::kClassID), nullptr);
    MotionSink::heard = 0;
    Frame(*hero.animator, 0.25);
    Frame(*hero.animator, 0.25);
    EXPECT_EQ(MotionSink::heard, 2) << "a listener added since the last write hears each one";
    EXPECT_FALSE(hero.bone->IsWorldMatrixCacheValid());
}

// A component taking "OnAnimatorMove" added between frames to an Animator writing root
// curves alone is told from the next frame on, and the curves are still written.
TEST_F(AnimatorRootMotionTest, ARootCurveAnimatorTellsAMoveTakerAddedBetweenFrames)
{
    AnimationClip& idle = RampClip(0, false, {}, 0.0f, "");
    AnimationClip& jump = RampClip(1, false, {}, 0.0f, "");
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    hero.animator->SetApplyRootMotion(false);
    Transform& root = TransformOf(*hero.gameObject);
    MoveTaker::calls = 0;
    Frame(*hero.animator, 0.0);
    Frame(*hero.animator, 0.25);
    Frame(*hero.animator, 0.25);
    EXPECT_EQ(MoveTaker::calls, 0);
    EXPECT_NEAR(root.GetPosition().x, 0.5f, 1e-4f);
    ASSERT_NE(FakeAddComponent(*hero.gameObject, MoveTaker::kClassID), nullptr);
    Frame(*hero.animator, 0.25);
    EXPECT_EQ(MoveTaker::calls, 1);
    EXPECT_NEAR(root.GetPosition().x, 0.75f, 1e-4f) << "the curves write the root with a taker too";
    Frame(*hero.animator, 0.25);
    EXPECT_EQ(MoveTaker::calls, 2);
}

// Whether the write job or the main thread sends the bone's changes, the same writes are
// counted, nothing stays pending, every cache below a change is invalidated and a listener
// of the bone hears each change; a deferred change of a transform the Animator does not
// bind, or of the root, still goes out with the pass.
TEST_F(AnimatorRootMotionTest, TheChildrensChangesGoOutOnceWhereverTheyAreSent)
{
    struct Case
    {
        const char* name;
        bool listener;     // the bone's game object takes "OnTransformChanged"
        bool grandchild;   // the bone has a child
        int unboundChild;  // a sibling the clip does not bind, written deferred before each pass:
                           // 1 from the start, 2 joining after the first pass
        bool rootDeferred; // the root written deferred before each pass
        uint64_t writes;   // counted a frame
    };
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller = HeroController({&idle, &jump});
    // Without workers the jobs run here: a deferred write on the main thread is counted when
    // made and again when sent.
    for (const Case c :
         {Case{"leaf", false, false, 0, false, 2}, Case{"listener", true, false, 0, false, 2},
          Case{"grandchild", false, true, 0, false, 2}, Case{"unbound sibling", false, false, 1, false, 4},
          Case{"late sibling", false, false, 2, false, 4}, Case{"root", false, false, 0, true, 4}})
    {
        Hero hero = MakeHero(&controller);
        Transform& root = TransformOf(*hero.gameObject);
        Transform* tip = nullptr;
        Transform* sibling = nullptr;
        if (c.grandchild)
        {
            tip = &TransformOf(*MakeGameObject("Tip", {}));
            tip->SetParent(hero.bone, kSetParentWithoutMessages);
            tip->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
        }
        if (c.unboundChild != 0)
            sibling = &TransformOf(*MakeGameObject("Other", {}));
        if (c.unboundChild == 1)
            sibling->SetParent(&root, kSetParentWithoutMessages);
        if (c.listener)
            ASSERT_NE(FakeAddComponent(*hero.bone->GetGameObjectPtr(), MotionSink::kClassID), nullptr);
        Frame(*hero.animator, 0.0);
        // Joining moves no component: the children are found changed all the same.
        if (c.unboundChild == 2)
            sibling->SetParent(&root, kSetParentWithoutMessages);
        MotionSink::heard = 0;
        for (int frame = 1; frame <= 3; ++frame)
        {
            for (Transform* const transform : {&root, hero.bone, tip, sibling})
            {
                if (transform != nullptr)
                    transform->GetLocalToWorldMatrix();
            }
            const uint64_t before = Transform::GetWriteCounts().otherTransforms;
            if (sibling != nullptr)
                sibling->SetLocalPositionWithoutNotification(Vector3f(0.0f, 0.0f, static_cast<float>(frame)));
            if (c.rootDeferred)
                root.SetLocalPositionWithoutNotification(Vector3f(0.0f, static_cast<float>(frame), 0.0f));
            Frame(*hero.animator, 0.1);
            EXPECT_EQ(Transform::GetWriteCounts().otherTransforms - before, c.writes) << c.name << " frame " << frame;
            for (Transform* const transform : {&root, hero.bone, tip, sibling})
            {
                if (transform == nullptr)
                    continue;
                EXPECT_EQ(transform->GetPendingChanges(), 0) << c.name;
                const Vector3f cached = transform->GetLocalToWorldMatrix().GetPosition();
                const Vector3f walked = transform->GetPosition();
                EXPECT_NEAR(cached.x, walked.x, 1e-5f) << c.name << " frame " << frame;
                EXPECT_NEAR(cached.y, walked.y, 1e-5f) << c.name << " frame " << frame;
                EXPECT_NEAR(cached.z, walked.z, 1e-5f) << c.name << " frame " << frame;
            }
            EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.1f * static_cast<float>(frame), 1e-4f) << c.name;
        }
        EXPECT_EQ(MotionSink::heard, c.listener ? 3 : 0) << c.name;
        // The director runs every Animator: this one stays out of the next case's counts.
        hero.animator->SetEnabled(false);
    }
}

TEST_F(AnimatorTest, OlderDataTurnsItsPhysicsSwitchIntoTheUpdateModeAndTheNameTablesHoldTheFingers)
{
    struct Case
    {
        bool withSwitch;
        bool animatePhysics;
        int32_t updateMode;
    };
    for (const Case c : {Case{true, true, Animator::kUpdateAnimatePhysics}, Case{true, false, Animator::kUpdateNormal},
                         Case{false, false, Animator::kUpdateNormal}})
    {
        StoredAnimatorVersion2 stored;
        stored.m_WithSwitch = c.withSwitch;
        stored.m_AnimatePhysics = c.animatePhysics;
        stored.m_UpdateMode = 2; // ignored: the switch decides
        TypeTree tree;
        BuildTypeTree(stored, tree);
        const std::vector<uint8_t> bytes = WriteBinary(stored);
        Animator& animator = *Create<Animator>(Animator::kClassID);
        TestBlocks blocks(bytes, 256);
        MemoryCacherReadBlocks cacher = blocks.MakeCacher();
        TypeTreeReadTransfer transfer;
        transfer.Setup(tree.Root(), 0, bytes.size(), 0, MemoryLabel::TempAlloc);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        animator.TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
        EXPECT_EQ(animator.m_UpdateMode, c.updateMode) << c.withSwitch << c.animatePhysics;
        EXPECT_EQ(animator.GetCullingMode(), 1);
        EXPECT_TRUE(animator.GetApplyRootMotion());
        EXPECT_TRUE(animator.m_HasTransformHierarchy) << "missing fields keep their defaults";
    }

    EXPECT_STREQ(Animator::GetBoneName(24), "Left Thumb Proximal");
    EXPECT_STREQ(Animator::GetBoneName(53), "Right Little Distal");
    EXPECT_STREQ(Animator::GetBoneName(54), "");
    EXPECT_STREQ(Animator::GetMuscleName(52), "Left Thumb 1 Stretched");
    EXPECT_STREQ(Animator::GetMuscleName(91), "Right Little 3 Stretched");
    EXPECT_STREQ(Animator::GetMuscleName(92), "");
}

TEST_F(AnimatorTest, ManyAnimatorsWriteTheSameBytesWithAndWithoutWorkers)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    AnimatorController& controller = HeroController({&idle, &jump});
    // Few Animators' jobs run on the waiting thread; enough of them are shared with the workers.
    const auto run = [&](const int workers, const int count)
    {
        if (workers > 0)
            InitializeJobSystem(workers);
        std::vector<Hero> heroes;
        for (int i = 0; i < count; ++i)
            heroes.push_back(MakeHero(&controller));
        RunHeroFrames(heroes, 6, 3, 2);
        std::vector<Vector3f> positions;
        for (const Hero& hero : heroes)
        {
            positions.push_back(hero.bone->GetLocalPosition());
            DestroyObjectNow(hero.animator);
        }
        GetDirectorManager().RunStage(kDirectorPreLateUpdate);
        if (workers > 0)
            CleanupJobSystem();
        return positions;
    };
    // 2048 Animators' passes are too large to stay cached: their jobs fetch the Animators after
    // their own ahead.
    for (const int count : {64, 1024, 2048})
    {
        const std::vector<Vector3f> serial = run(0, count);
        const std::vector<Vector3f> parallel = run(4, count);
        ASSERT_EQ(serial.size(), parallel.size());
        EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(Vector3f)), 0) << count;
        EXPECT_NE(serial[0].y, 0.0f) << "the triggered ones jumped";
        EXPECT_EQ(serial[1].y, 0.0f);
    }
}

namespace
{
void AppendBytes(std::vector<uint8_t>& bytes, const void* const data, const size_t size)
{
    const uint8_t* const first = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size);
}

void AppendClipState(std::vector<uint8_t>& bytes, const AnimationClipPlayable& clip)
{
    const double time = clip.GetTime();
    const float rate = clip.GetSpeed();
    const uint32_t flags = clip.GetEventFlags();
    AppendBytes(bytes, &time, sizeof(time));
    AppendBytes(bytes, &rate, sizeof(rate));
    AppendBytes(bytes, &flags, sizeof(flags));
}

// What an update leaves of an Animator's first layer: its state machine's memory (from the
// current state's index to its flags, a run without padding), the layer's kept output,
// every state's weight with its clip's (or its blend's weights and clips') time, rate and
// event flags, and the bone's pose.
void AppendLayerState(std::vector<uint8_t>& bytes, Animator& animator, const Transform& bone)
{
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    const zivizad::StateMachineMemory& memory = *playable.GetStateMachineMemory(0);
    const uint8_t* const first = reinterpret_cast<const uint8_t*>(&memory.m_CurrentStateIndex);
    AppendBytes(bytes, first, static_cast<size_t>(reinterpret_cast<const uint8_t*>(&memory.m_PromotePending) - first));
    const auto& layers = static_cast<const AnimationLayerMixerPlayable&>(*playable.GetAnimationInput(0));
    const zivizad::ValueArray& kept = *layers.GetLayerOutput(0)->values;
    AppendBytes(bytes, kept.m_PositionValues.Get(), kept.m_PositionCount * sizeof(zivizad::math::float4));
    const AnimationPlayable& states = *layers.GetAnimationInput(0);
    for (int32_t port = 0; port < states.GetInputCount(); ++port)
    {
        const float weight = states.GetInputWeight(port);
        AppendBytes(bytes, &weight, sizeof(weight));
        const AnimationPlayable* const state = states.GetAnimationInput(port);
        if (const auto* const clip = dynamic_cast<const AnimationClipPlayable*>(state))
            AppendClipState(bytes, *clip);
        else if (const auto* const blend = dynamic_cast<const AnimationMixerPlayable*>(state))
        {
            for (int32_t leaf = 0; leaf < blend->GetInputCount(); ++leaf)
            {
                const float leafWeight = blend->GetInputWeight(leaf);
                AppendBytes(bytes, &leafWeight, sizeof(leafWeight));
                if (const auto* const clip = dynamic_cast<const AnimationClipPlayable*>(blend->GetAnimationInput(leaf)))
                    AppendClipState(bytes, *clip);
            }
        }
    }
    const Vector3f position = bone.GetLocalPosition();
    AppendBytes(bytes, &position, sizeof(position));
}
} // namespace

// An update that leaves a state playing alone as the last one did connects nothing again:
// frame for frame, through a trigger, bools starting and interrupting a transition, a
// parameter and the speed changing, a blend's parameter and its state's speed parameter
// changing, the graph and memory are those of updates that each connect in full (the
// memory epoch moved before every frame).
TEST_F(AnimatorTest, AnUpdateThatChangesNothingLeavesTheGraphAsAFullOneWould)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    AnimationClip& run = RampClip(2, false);
    AnimatorController& heroController = HeroController({&idle, &jump});
    AnimatorController& walkerController = InterruptingController({&idle, &jump, &run});
    AnimatorController& blendController = BlendController({&idle, &run});
    const auto play = [&](const bool full)
    {
        const Hero hero = MakeHero(&heroController);
        const Hero walker = MakeHero(&walkerController);
        const Hero blender = MakeHero(&blendController);
        std::vector<std::vector<uint8_t>> frames;
        for (int frame = 0; frame < 40; ++frame)
        {
            if (frame == 10)
                hero.animator->SetTrigger(NameID("Jump"));
            if (frame == 14)
                hero.animator->SetFloat(NameID("Speed"), 2.0f);
            if (frame == 20)
                hero.animator->SetSpeed(0.5f);
            if (frame == 8)
                walker.animator->SetBool(NameID("Walk"), true);
            if (frame == 11)
                walker.animator->SetBool(NameID("Run"), true);
            if (frame == 9)
                blender.animator->SetFloat(NameID("Blend"), 0.25f);
            if (frame == 17)
                blender.animator->SetFloat(NameID("Pace"), 0.5f);
            if (frame == 23)
                blender.animator->SetSpeed(2.0f);
            const double delta = frame == 0 ? 0.0 : 0.07 + 0.01 * (frame % 3);
            hero.animator->GetGraphState()->Advance(delta);
            walker.animator->GetGraphState()->Advance(delta);
            blender.animator->GetGraphState()->Advance(delta);
            if (full)
                AdvanceAnimationMemoryEpoch();
            RunStages(*hero.animator);
            frames.emplace_back();
            AppendLayerState(frames.back(), *hero.animator, *hero.bone);
            AppendLayerState(frames.back(), *walker.animator, *walker.bone);
            AppendLayerState(frames.back(), *blender.animator, *blender.bone);
        }
        DestroyObjectNow(hero.animator);
        DestroyObjectNow(walker.animator);
        DestroyObjectNow(blender.animator);
        GetDirectorManager().RunStage(kDirectorPreLateUpdate);
        return frames;
    };
    const std::vector<std::vector<uint8_t>> settled = play(false);
    const std::vector<std::vector<uint8_t>> full = play(true);
    ASSERT_EQ(settled.size(), full.size());
    for (size_t frame = 0; frame < settled.size(); ++frame)
        EXPECT_EQ(settled[frame], full[frame]) << "frame " << frame;
    EXPECT_NE(settled[12], settled[11]) << "the frames differ as the states change";
}

namespace
{
template <class Values>
void AppendValueSections(std::vector<uint8_t>& bytes, const Values& values)
{
    const auto append = [&bytes](const auto& section, const uint32_t count)
    {
        if (count != 0)
            AppendBytes(bytes, section.Get(), count * sizeof(*section.Get()));
    };
    append(values.m_IntValues, values.m_IntCount);
    append(values.m_FloatValues, values.m_FloatCount);
    append(values.m_PositionValues, values.m_PositionCount);
    append(values.m_QuaternionValues, values.m_QuaternionCount);
    append(values.m_ScaleValues, values.m_ScaleCount);
}

std::vector<uint8_t> OutputBytes(const AnimationOutput& output)
{
    std::vector<uint8_t> bytes;
    AppendValueSections(bytes, *output.values);
    AppendValueSections(bytes, *output.mask);
    return bytes;
}

// The Animator's tree evaluated as it stands, by its controller playable and by the layer
// mixer below it (through every mixer between): the two outputs, each with the layer's kept
// output it left (restored between them).
std::vector<std::vector<uint8_t>> EvaluateBothWays(const Animator& animator)
{
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    AnimationPlayable& layers = *playable.GetAnimationInput(0);
    const AnimationOutput& kept = *static_cast<AnimationLayerMixerPlayable&>(layers).GetLayerOutput(0);
    const AnimationEvaluationConstant& constant = animator.GetEvaluationConstant();
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    AnimationOutput* const before = CreateAnimationOutput(constant, heap);
    AnimationOutput* const direct = CreateAnimationOutput(constant, heap);
    AnimationOutput* const walked = CreateAnimationOutput(constant, heap);
    const zivizad::HumanPoseMask full = zivizad::FullHumanPoseMask();
    CopyAnimationOutput(kept, *before, constant, full);
    const AnimationEvaluationInput input;
    std::vector<std::vector<uint8_t>> results;
    playable.Evaluate(constant, input, *direct);
    results.push_back(OutputBytes(*direct));
    results.push_back(OutputBytes(kept));
    CopyAnimationOutput(*before, kept, constant, full);
    layers.Evaluate(constant, input, *walked);
    results.push_back(OutputBytes(*walked));
    results.push_back(OutputBytes(kept));
    for (AnimationOutput* const output : {walked, direct, before})
        DestroyAnimationOutput(output, heap);
    return results;
}
} // namespace

// A controller evaluates a state playing one clip alone straight into its layer: frame for
// frame, through a trigger, transitions and an interruption, a blend and the speed changing,
// its output and the layer's kept output are the bytes the walk through the mixers gives.
TEST_F(AnimatorTest, AStatePlayingOneClipEvaluatesAsTheMixersBetweenWould)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    AnimationClip& run = RampClip(2, false);
    const Hero hero = MakeHero(&HeroController({&idle, &jump}));
    const Hero walker = MakeHero(&InterruptingController({&idle, &jump, &run}));
    const Hero blender = MakeHero(&BlendController({&idle, &run}));
    for (int frame = 0; frame < 30; ++frame)
    {
        if (frame == 6)
            hero.animator->SetTrigger(NameID("Jump"));
        if (frame == 8)
            walker.animator->SetBool(NameID("Walk"), true);
        if (frame == 11)
            walker.animator->SetBool(NameID("Run"), true);
        if (frame == 9)
            blender.animator->SetFloat(NameID("Blend"), 0.25f);
        if (frame == 14)
            hero.animator->SetSpeed(0.5f);
        const double delta = frame == 0 ? 0.0 : 0.07 + 0.01 * (frame % 3);
        for (const Hero* const animated : {&hero, &walker, &blender})
            animated->animator->GetGraphState()->Advance(delta);
        RunStages(*hero.animator);
        const Hero* const animated[] = {&hero, &walker, &blender};
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<std::vector<uint8_t>> results = EvaluateBothWays(*animated[i]->animator);
            EXPECT_EQ(results[0], results[2]) << "Animator " << i << " output, frame " << frame;
            EXPECT_EQ(results[1], results[3]) << "Animator " << i << " kept output, frame " << frame;
        }
    }
    for (const Hero* const animated : {&hero, &walker, &blender})
        DestroyObjectNow(animated->animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

namespace
{
// What scripts and the next frame read of an Animator after a frame: the layer's state (as
// above) with its whole kept output, the current, next and left states' records, whether it is in transition, the
// "Lift" parameter and the event requests of the frame.
std::vector<uint8_t> ObservedFrame(Animator& animator, const Transform& bone)
{
    std::vector<uint8_t> bytes;
    AppendLayerState(bytes, animator, bone);
    AnimatorControllerPlayable& playable = *animator.GetControllerPlayable();
    const auto& layers = static_cast<const AnimationLayerMixerPlayable&>(*playable.GetAnimationInput(0));
    const std::vector<uint8_t> kept = OutputBytes(*layers.GetLayerOutput(0));
    bytes.insert(bytes.end(), kept.begin(), kept.end());
    for (const int32_t which : {kCurrentState, kNextState, kExitState})
    {
        AnimatorStateInfo info{};
        const bool found = playable.GetAnimatorStateInfo(0, which, info);
        AppendBytes(bytes, &found, sizeof(found));
        AppendBytes(bytes, &info, sizeof(info));
    }
    const bool inTransition = playable.IsLayerInTransition(0);
    AppendBytes(bytes, &inTransition, sizeof(inTransition));
    const zivizad::StateMachineOutput& output = *playable.GetStateMachineOutput(0);
    for (const uint32_t messages :
         {output.m_CurrentStateMessages, output.m_NextStateMessages, output.m_ExitStateMessages})
        AppendBytes(bytes, &messages, sizeof(messages));
    AppendBytes(bytes, &output.m_Interrupted, sizeof(output.m_Interrupted));
    float lift = 0.0f;
    animator.GetFloat(NameID("Lift"), lift);
    AppendBytes(bytes, &lift, sizeof(lift));
    ClipEventList requests(MemoryLabel::TempAlloc);
    playable.CollectAnimationEvents(requests, 1.0f);
    for (const ClipEventRecord& request : requests)
    {
        AppendBytes(bytes, &request.clip, sizeof(request.clip));
        AppendBytes(bytes, &request.time, sizeof(request.time));
        AppendBytes(bytes, &request.previousTime, sizeof(request.previousTime));
        AppendBytes(bytes, &request.weight, sizeof(request.weight));
        AppendBytes(bytes, &request.state, sizeof(request.state));
    }
    return bytes;
}
} // namespace

// A frame whose graph stands as the last walk left it, one clip playing alone, prepares the
// controller and that clip without walking the graph, evaluates that clip's animated values
// alone after an evaluation that left them so, and a state no transition can leave with the
// parameters as they stand only advances its time: frame for frame, through loops of the
// clip, its events, a trigger's any-state transition at once, a transition over time, exit
// times with and without a condition, a parameter that lets one fire and stops it again, a
// speed change and a script weighing the playing state and pausing its clip, every value
// written and every state record read are those of an Animator walking its graph and
// updating its state machine whole every frame.
TEST_F(AnimatorTest, SettledFramesLeaveWhatFramesWalkingTheGraphLeave)
{
    AnimationEvent mark;
    mark.time = 0.5f;
    mark.functionName = "Mark";
    AnimationClip& idle = RampClip(0, false, {mark});
    AnimationClip& jump = RampClip(1, true, {mark});
    AnimationClip& run = RampClip(2, false);
    AnimatorController& heroController = HeroController({&idle, &jump});
    AnimatorController& walkerController = InterruptingController({&idle, &jump, &run});
    const Hero heroes[] = {MakeHero(&heroController), MakeHero(&heroController)};
    const Hero walkers[] = {MakeHero(&walkerController), MakeHero(&walkerController)};
    AnimatorController& returnerController = ReturningController({&idle, &jump});
    const Hero returners[] = {MakeHero(&returnerController), MakeHero(&returnerController)};
    for (const Hero* const pair : {heroes, walkers, returners})
    {
        pair[1].animator->SetSettledFramesAllowed(false);
        pair[1].animator->GetControllerPlayable()->SetQuietStepsAllowed(false);
    }
    int jumping = 0;
    int returnerEntries[2] = {0, 0}; // of Idle, of Jump
    int32_t returnerState = static_cast<int32_t>(NameID("Idle"));
    bool retriggered = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        // A trigger set while Jump goes back to Idle waits for Idle, where it fires at once.
        const bool retrigger =
            !retriggered && frame > 10 && returners[0].animator->GetControllerPlayable()->IsLayerInTransition(0);
        retriggered = retriggered || retrigger;
        for (int i = 0; i < 2; ++i)
        {
            if (frame == 25)
                heroes[i].animator->SetTrigger(NameID("Jump"));
            if (frame == 40)
                heroes[i].animator->SetSpeed(0.5f);
            if (frame == 30)
                walkers[i].animator->SetBool(NameID("Walk"), true);
            // A script's hand in the graph: the playing state's weight, then its clip paused and played.
            if (frame == 45 || frame == 50 || frame == 54)
            {
                AnimatorControllerPlayable& playable = *heroes[i].animator->GetControllerPlayable();
                AnimationPlayable& states = *playable.GetAnimationInput(0)->GetAnimationInput(0);
                const int32_t current = playable.GetStateMachineMemory(0)->m_CurrentStateIndex;
                if (frame == 45)
                    states.SetInputWeight(current, 0.5f);
                else
                    states.GetAnimationInput(current)->SetPlayState(frame == 50 ? 0 : kPlayStatePlaying);
            }
            // The same while the walker's Idle steps quietly: the state weighed 0.3 and whole
            // again, the layer weighed 0.5 (put back by the step), the speed, the clip paused and played.
            if (frame == 12 || frame == 16 || frame == 18 || frame == 20 || frame == 22 || frame == 24)
            {
                AnimatorControllerPlayable& playable = *walkers[i].animator->GetControllerPlayable();
                AnimationPlayable& layers = *playable.GetAnimationInput(0);
                AnimationPlayable& states = *layers.GetAnimationInput(0);
                const int32_t current = playable.GetStateMachineMemory(0)->m_CurrentStateIndex;
                if (frame == 12 || frame == 16)
                    states.SetInputWeight(current, frame == 12 ? 0.3f : 1.0f);
                else if (frame == 18)
                    layers.SetInputWeight(0, 0.5f);
                else if (frame == 20)
                    walkers[i].animator->SetSpeed(0.75f);
                else
                    states.GetAnimationInput(current)->SetPlayState(frame == 22 ? 0 : kPlayStatePlaying);
            }
            // The any-state trigger, then Idle's exit time let fire by "Speed" and held back again.
            if (frame == 10 || retrigger)
                returners[i].animator->SetTrigger(NameID("Jump"));
            if (frame == 40 || frame == 47)
                returners[i].animator->SetFloat(NameID("Speed"), frame == 40 ? 2.0f : 0.0f);
            const double delta = frame == 0 ? 0.0 : 0.07 + 0.01 * (frame % 3);
            for (const Hero* const pair : {heroes, walkers, returners})
                pair[i].animator->GetGraphState()->Advance(delta);
        }
        RunStages(*heroes[0].animator);
        for (const Hero* const pair : {heroes, walkers, returners})
        {
            const std::vector<uint8_t> settled = ObservedFrame(*pair[0].animator, *pair[0].bone);
            EXPECT_EQ(settled, ObservedFrame(*pair[1].animator, *pair[1].bone))
                << (pair == heroes ? "hero" : (pair == walkers ? "walker" : "returner")) << ", frame " << frame;
        }
        jumping += StateOf(*heroes[0].animator).nameHash == static_cast<int32_t>(NameID("Jump"));
        const int32_t returnerNow = StateOf(*returners[0].animator).nameHash;
        if (returnerNow != returnerState)
            ++returnerEntries[returnerNow == static_cast<int32_t>(NameID("Jump"))];
        returnerState = returnerNow;
    }
    EXPECT_GT(jumping, 0) << "the trigger took its transition";
    EXPECT_TRUE(retriggered);
    EXPECT_EQ(returnerEntries[1], 3) << "Jump on the trigger, on it again in Idle, and at Idle's exit time with Speed";
    EXPECT_GE(returnerEntries[0], 2) << "Idle at Jump's exit time";
    // The returner plays Jump, which its exit time can always leave, most of the time.
    const std::pair<const Hero*, uint32_t> quiet[] = {{heroes, 25u}, {walkers, 25u}, {returners, 5u}};
    for (const auto& [pair, least] : quiet)
    {
        EXPECT_EQ(pair[1].animator->GetControllerPlayable()->GetQuietStepCount(), 0u);
        EXPECT_GT(pair[0].animator->GetControllerPlayable()->GetQuietStepCount(), least);
    }
    EXPECT_EQ(heroes[1].animator->GetSettledFrameCount(), 0u);
    EXPECT_EQ(walkers[1].animator->GetSettledFrameCount(), 0u);
    EXPECT_GT(heroes[0].animator->GetSettledFrameCount(), 30u) << "most frames were settled";
    // The returners' transitions move the memory epoch the others' settled frames read too.
    EXPECT_GT(walkers[0].animator->GetSettledFrameCount(), 35u);
    EXPECT_EQ(heroes[1].animator->GetSettledEvaluationCount(), 0u);
    EXPECT_GT(heroes[0].animator->GetSettledEvaluationCount(), 30u);
    EXPECT_GT(walkers[0].animator->GetSettledEvaluationCount(), 40u);
    for (const Hero* const pair : {heroes, walkers, returners})
    {
        DestroyObjectNow(pair[0].animator);
        DestroyObjectNow(pair[1].animator);
    }
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// Alone in the scene, so that no other Animator moves the graph epochs: a settled frame stepping
// Idle quietly leaves it, as a whole update does, at the exit time a parameter set between two
// settled frames lets fire, and comes back to it after Jump.
TEST_F(AnimatorTest, AParameterSetBetweenSettledFramesLetsTheExitTimeFireAsAWholeUpdateWould)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    AnimatorController& controller = ReturningController({&idle, &jump});
    const Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    pair[1].animator->GetControllerPlayable()->SetQuietStepsAllowed(false);
    int jumps = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        for (const Hero& hero : pair)
        {
            if (frame == 3 || frame == 12)
                hero.animator->SetFloat(NameID("Speed"), frame == 3 ? 2.0f : 0.0f);
            hero.animator->GetGraphState()->Advance(frame == 0 ? 0.0 : 0.05);
        }
        RunStages(*pair[0].animator);
        EXPECT_EQ(ObservedFrame(*pair[0].animator, *pair[0].bone), ObservedFrame(*pair[1].animator, *pair[1].bone))
            << "frame " << frame;
        jumps += StateOf(*pair[0].animator).nameHash == static_cast<int32_t>(NameID("Jump"));
    }
    EXPECT_GT(jumps, 0) << "Idle was left at its exit time";
    EXPECT_EQ(StateOf(*pair[0].animator).nameHash, static_cast<int32_t>(NameID("Idle")));
    EXPECT_GT(pair[0].animator->GetSettledFrameCount(), 20u);
    for (const Hero& hero : pair)
        DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// Settled frames of a state of one clip whose speed a float parameter drives step it as whole
// updates do, the parameter changed between them.
TEST_F(AnimatorTest, SettledFramesStepAStateItsSpeedParameterDrivesAsWholeUpdates)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, true);
    AnimatorController& controller = HeroController({&idle, &jump}, {}, true);
    const Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    pair[1].animator->GetControllerPlayable()->SetQuietStepsAllowed(false);
    for (int frame = 0; frame < 30; ++frame)
    {
        for (const Hero& hero : pair)
        {
            if (frame == 1 || frame == 15)
                hero.animator->SetFloat(NameID("Speed"), frame == 1 ? 1.5f : 0.25f);
            hero.animator->GetGraphState()->Advance(frame == 0 ? 0.0 : 0.05 + 0.01 * (frame % 3));
        }
        RunStages(*pair[0].animator);
        EXPECT_EQ(ObservedFrame(*pair[0].animator, *pair[0].bone), ObservedFrame(*pair[1].animator, *pair[1].bone))
            << "frame " << frame;
    }
    EXPECT_EQ(pair[0].animator->GetControllerPlayable()->GetStateMachineMemory(0)->m_CurrentStateSpeedModifier, 0.25f);
    EXPECT_GT(pair[0].animator->GetSettledFrameCount(), 20u);
    EXPECT_EQ(pair[1].animator->GetSettledFrameCount(), 0u);
    for (const Hero& hero : pair)
        DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// A "Hero" Animator over an "Inner" one whose child is "Bone": the inner one animates
// "Bone", the outer one the path given. Debug builds report a transform both write.
TEST_F(AnimatorTest, NestedAnimatorsThatWriteOneTransformAreReportedInDebugBuilds)
{
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& inner = HeroController({&RampClip(0, false), &jump});
    const struct
    {
        const char* outerPath;
        bool shared;
    } cases[] = {{"Inner/Bone", true}, {"Inner", false}};
    for (const auto& c : cases)
    {
        Deroz::GameObject& hero = *MakeGameObject("Hero", {});
        Deroz::GameObject& middle = *MakeGameObject("Inner", {});
        Deroz::GameObject& bone = *MakeGameObject("Bone", {});
        TransformOf(middle).SetParent(&TransformOf(hero), kSetParentWithoutMessages);
        TransformOf(bone).SetParent(&TransformOf(middle), kSetParentWithoutMessages);
        Animator* const animators[] = {static_cast<Animator*>(FakeAddComponent(hero, Animator::kClassID)),
                                       static_cast<Animator*>(FakeAddComponent(middle, Animator::kClassID))};
        animators[0]->SetController(&HeroController({&RampClip(0, false, {}, 0.0f, c.outerPath), &jump}));
        animators[1]->SetController(&inner);
        for (Animator* const animator : animators)
            animator->Rebind();

        ErrorLogCapture log;
        for (Animator* const animator : animators)
            animator->GetGraphState()->Advance(0.25);
        RunStages(*animators[0]);
        const std::string first = "Animators on \"Hero\" and \"Inner\" both write the transform \"Bone\" in one pass";
        const std::string second = "Animators on \"Inner\" and \"Hero\" both write the transform \"Bone\" in one pass";
#ifndef NDEBUG
        const size_t expected = c.shared ? 1 : 0;
#else
        const size_t expected = 0;
#endif
        EXPECT_EQ(log.Count(first) + log.Count(second), expected) << c.outerPath;
        EXPECT_EQ(log.Messages().size(), expected) << c.outerPath;
        EXPECT_NEAR(TransformOf(bone).GetLocalPosition().x, 0.25f, 1e-5f) << "the writes themselves go on";
        for (Animator* const animator : animators)
            DestroyObjectNow(animator);
    }
}

// Idle, left for Jump at once after 0.8 of its second: its event at 0.7 still fires, with
// Idle's state, the one at 0.9 does not, and the next frame brings nothing more of it.
TEST_F(AnimatorTest, AStateLeftByATransitionFiresItsEventsUpToWhereItWasLeft)
{
    AnimationEvent mark;
    mark.time = 0.7f;
    mark.functionName = "Mark";
    AnimationEvent late = mark;
    late.time = 0.9f;
    late.functionName = "Late";
    AnimationClip& idle = RampClip(0, false, {mark, late});
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    const auto idleRequests = [&animator, &idle]()
    {
        ClipEventList requests(MemoryLabel::TempAlloc);
        animator.GetControllerPlayable()->CollectAnimationEvents(requests, 1.0f);
        std::vector<ClipEventRecord> found;
        for (const ClipEventRecord& request : requests)
        {
            if (request.clip == &idle)
                found.push_back(request);
        }
        return found;
    };
    Frame(animator, 0.0);
    Frame(animator, 0.5);
    animator.SetTrigger(NameID("Jump"));
    Frame(animator, 0.3);
    ASSERT_EQ(StateOf(animator).fullPathHash, static_cast<int32_t>(NameID("Base Layer.Jump")));
    const std::vector<ClipEventRecord> left = idleRequests();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NEAR(left[0].previousTime, 0.5f, 1e-5f);
    EXPECT_NEAR(left[0].time, 0.8f, 1e-5f);
    EXPECT_EQ(left[0].weight, 0.0f);
    EXPECT_EQ(left[0].state.fullPathHash, static_cast<int32_t>(NameID("Base Layer.Idle")));

    Frame(animator, 0.3);
    EXPECT_TRUE(idleRequests().empty());
}

// Idle (x) to Walk (y) interrupted halfway by Run (z): the blend carries on from the pose the
// interrupted transition had reached, not from Idle as it plays on.
TEST_F(AnimatorTest, AnInterruptedTransitionBlendsOnFromThePoseItHadReached)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& walk = RampClip(1, false);
    AnimationClip& run = RampClip(2, false);
    Hero hero = MakeHero(&InterruptingController({&idle, &walk, &run}));
    Animator& animator = *hero.animator;
    Frame(animator, 0.0);
    Frame(animator, 0.5);
    animator.SetBool(NameID("Walk"), true);
    Frame(animator, 0.1);
    Frame(animator, 0.1);
    const Vector3f reached = hero.bone->GetLocalPosition();
    ASSERT_GT(reached.x, 0.0f);
    ASSERT_GT(reached.y, 0.0f) << "Idle and Walk blend";

    animator.SetBool(NameID("Run"), true);
    Frame(animator, 0.1);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Idle")));
    AnimatorStateInfo next{};
    ASSERT_TRUE(animator.GetControllerPlayable()->GetAnimatorStateInfo(0, kNextState, next));
    EXPECT_EQ(next.nameHash, static_cast<int32_t>(NameID("Run")));
    const Vector3f frozen = hero.bone->GetLocalPosition();
    EXPECT_NEAR(frozen.x, reached.x, 1e-4f);
    EXPECT_NEAR(frozen.y, reached.y, 1e-4f);
    EXPECT_NEAR(frozen.z, 0.0f, 1e-4f);

    // Halfway into the quarter-second transition to Run: half the frozen pose, half Run.
    Frame(animator, 0.125);
    const Vector3f blended = hero.bone->GetLocalPosition();
    EXPECT_NEAR(blended.x, 0.5f * reached.x, 1e-3f);
    EXPECT_NEAR(blended.y, 0.5f * reached.y, 1e-3f);
    EXPECT_GT(blended.z, 0.0f);

    for (int i = 0; i < 3; ++i)
        Frame(animator, 0.25);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Run")));
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(hero.bone->GetLocalPosition().y, 0.0f, 1e-4f);
}

// Run without motion and without writing defaults keeps the bone where Idle had it when Run
// was entered, frame after frame, instead of returning it to its default.
TEST_F(AnimatorTest, AStateWithoutMotionOrDefaultsHoldsThePoseItWasEnteredWith)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& walk = RampClip(1, false);
    Hero hero = MakeHero(&InterruptingController({&idle, &walk, &walk}, true));
    Animator& animator = *hero.animator;
    Frame(animator, 0.0);
    Frame(animator, 0.6);
    const float entered = hero.bone->GetLocalPosition().x;
    ASSERT_NEAR(entered, 0.6f, 1e-4f);
    animator.SetBool(NameID("Run"), true);
    for (int i = 0; i < 6; ++i)
        Frame(animator, 0.1);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Run")));
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, entered, 1e-4f);
    Frame(animator, 0.1);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, entered, 1e-4f);
}

TEST_F(AnimatorTest, EventRequestsCarryTheStateThatPlaysTheirClip)
{
    AnimationEvent mark;
    mark.time = 0.5f;
    mark.functionName = "Mark";
    AnimationClip& idle = RampClip(0, false, {mark});
    AnimationClip& jump = RampClip(1, false, {mark});
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    const auto requestOf = [&animator](const AnimationClip& clip)
    {
        ClipEventList requests(MemoryLabel::TempAlloc);
        animator.GetControllerPlayable()->CollectAnimationEvents(requests, 1.0f);
        for (const ClipEventRecord& request : requests)
        {
            if (request.clip == &clip)
                return request;
        }
        return ClipEventRecord{};
    };
    Frame(animator, 0.0);
    Frame(animator, 0.25);
    const ClipEventRecord idling = requestOf(idle);
    ASSERT_EQ(idling.clip, &idle);
    EXPECT_EQ(idling.state.fullPathHash, static_cast<int32_t>(NameID("Base Layer.Idle")));
    EXPECT_EQ(idling.state.normalizedTime, StateOf(animator).normalizedTime);

    animator.SetTrigger(NameID("Jump"));
    Frame(animator, 0.25);
    const ClipEventRecord jumping = requestOf(jump);
    ASSERT_EQ(jumping.clip, &jump);
    EXPECT_EQ(jumping.state.fullPathHash, static_cast<int32_t>(NameID("Base Layer.Jump")));
}

// Whether a controller's clips have events is asked every frame: events a clip takes while
// it plays are requested from then on.
TEST_F(AnimatorTest, EventsAClipTakesWhileItPlaysAreRequested)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    Animator& animator = *hero.animator;
    Frame(animator, 0.0);
    Frame(animator, 0.25);
    ClipEventList requests(MemoryLabel::TempAlloc);
    animator.GetControllerPlayable()->CollectAnimationEvents(requests, 1.0f);
    EXPECT_TRUE(requests.empty());

    AnimationEvent mark;
    mark.time = 0.5f;
    mark.functionName = "Mark";
    idle.m_Events.push_back(mark);
    Frame(animator, 0.25);
    animator.GetControllerPlayable()->CollectAnimationEvents(requests, 1.0f);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].clip, &idle);
}

TEST_F(AnimatorTest, ACurveDrivenParameterKeepsTheControllersDefaultWhileNoStateDrivesIt)
{
    AnimatorController& controller = HeroController({&RampClip(0, false), &RampClip(1, true)});
    // Lift, the controller's second float, starts at 0.25; only Jump's clip drives it.
    zivizad::ValueArray& defaults =
        const_cast<zivizad::ValueArray&>(*controller.GetControllerConstant()->m_DefaultValues);
    defaults.m_FloatValues.Get()[1] = 0.25f;
    Hero hero = MakeHero(&controller);
    Animator& animator = *hero.animator;
    float lift = 0.0f;
    for (const double delta : {0.0, 0.25})
    {
        Frame(animator, delta);
        EXPECT_EQ(animator.GetFloat(NameID("Lift"), lift), kParameterDone);
        EXPECT_EQ(lift, 0.25f) << "Idle has no Lift curve";
    }
    animator.SetTrigger(NameID("Jump"));
    Frame(animator, 0.5);
    EXPECT_EQ(animator.GetFloat(NameID("Lift"), lift), kParameterDone);
    EXPECT_NEAR(lift, 0.5f, 1e-4f) << "Jump's curve drives it";
    EXPECT_EQ(defaults.m_FloatValues.Get()[1], 0.25f) << "the asset's defaults are only read";
}
