#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineConstant.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"

using zivizad::NameID;

namespace
{
class AnimatorBatchTest : public AnimatorTest
{
protected:
    // Idle ramps the root's x, Jump its y; the trigger "Jump" takes any state to Jump at once.
    AnimatorController& RootController()
    {
        return HeroController({&RampClip(0, false, {}, 0.0f, ""), &RampClip(1, false, {}, 0.0f, "")});
    }

    static void Append(std::vector<uint8_t>& bytes, const void* const data, const size_t size)
    {
        const uint8_t* const first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }

    // What the frame leaves that scripts and the next frame read: the root's pose, the layer's
    // current, next and left states' records, whether it is in transition, the playing clip's
    // time and rate, the machine steps that took the quiet way, the weights of the playable's,
    // the layer's and the state's ports, and the Animator's parameters.
    static std::vector<uint8_t> Observed(Animator& animator)
    {
        std::vector<uint8_t> bytes;
        const Transform& root = TransformOf(*animator.GetGameObjectPtr());
        const Vector3f position = root.GetLocalPosition();
        const Quaternionf rotation = root.GetLocalRotation();
        const Vector3f scale = root.GetLocalScale();
        Append(bytes, &position, sizeof(position));
        Append(bytes, &rotation, sizeof(rotation));
        Append(bytes, &scale, sizeof(scale));
        const uint8_t pending = root.GetPendingChanges();
        Append(bytes, &pending, sizeof(pending));
        AnimatorControllerPlayable* const playable = animator.GetControllerPlayable();
        if (playable == nullptr)
            return bytes;
        for (const int32_t which : {kCurrentState, kNextState, kExitState})
        {
            AnimatorStateInfo info{};
            const bool found = playable->GetAnimatorStateInfo(0, which, info);
            Append(bytes, &found, sizeof(found));
            Append(bytes, &info, sizeof(info));
        }
        const bool inTransition = playable->IsLayerInTransition(0);
        Append(bytes, &inTransition, sizeof(inTransition));
        const zivizad::StateMachineMemory* const memory = playable->GetStateMachineMemory(0);
        const AnimationPlayable* const layers = playable->GetAnimationInput(0);
        const AnimationPlayable* const states = layers != nullptr ? layers->GetAnimationInput(0) : nullptr;
        if (memory != nullptr && states != nullptr)
        {
            if (const AnimationPlayable* const clip = states->GetAnimationInput(memory->m_CurrentStateIndex))
            {
                const double time = clip->GetTime();
                const float rate = static_cast<const AnimationClipPlayable*>(clip)->GetSpeed();
                Append(bytes, &time, sizeof(time));
                Append(bytes, &rate, sizeof(rate));
            }
        }
        const uint32_t quietSteps = playable->GetQuietStepCount();
        Append(bytes, &quietSteps, sizeof(quietSteps));
        const float weights[] = {
            playable->GetInputWeight(0), layers != nullptr ? layers->GetInputWeight(0) : -2.0f,
            states != nullptr && memory != nullptr ? states->GetInputWeight(memory->m_CurrentStateIndex) : -2.0f};
        Append(bytes, weights, sizeof(weights));
        float speed = 0.0f;
        int32_t count = 0;
        bool grounded = false;
        animator.GetFloat(NameID("Speed"), speed);
        animator.GetInteger(NameID("Count"), count);
        animator.GetBool(NameID("Grounded"), grounded);
        Append(bytes, &speed, sizeof(speed));
        Append(bytes, &count, sizeof(count));
        Append(bytes, &grounded, sizeof(grounded));
        return bytes;
    }

    static double DeltaOf(const int frame) { return frame == 0 ? 0.0 : 0.05 + 0.01 * (frame % 3); }

    // The same change, made between frames 8 and 9 (and, for a second one, 12 and 13), on an
    // Animator the batch steps and on one that walks its whole graph every frame: 24 frames
    // leave the same bytes. The first is in the batch when the change comes.
    void ExpectPairEqual(const char* const name, const std::function<void(Hero&, int)>& change)
    {
        AnimatorController& controller = RootController();
        Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
        pair[1].animator->SetSettledFramesAllowed(false);
        bool batchedAtChange = false;
        for (int frame = 0; frame < 24; ++frame)
        {
            if (frame == 9)
                batchedAtChange = pair[0].animator->IsBatched();
            for (Hero& hero : pair)
            {
                if (frame == 9 || frame == 13)
                    change(hero, frame);
                if (DirectorGraphState* const state = hero.animator->GetGraphState())
                    state->Advance(DeltaOf(frame));
            }
            RunStages(*pair[0].animator);
            EXPECT_EQ(Observed(*pair[0].animator), Observed(*pair[1].animator)) << name << ", frame " << frame;
        }
        EXPECT_TRUE(batchedAtChange) << name;
        EXPECT_EQ(pair[1].animator->GetBatchedFrameCount(), 0u) << name;
        for (Hero& hero : pair)
            DestroyObjectNow(hero.animator);
        GetDirectorManager().RunStage(kDirectorPreLateUpdate);
    }

    static AnimationPlayable& StatesOf(Animator& animator)
    {
        return *animator.GetControllerPlayable()->GetAnimationInput(0)->GetAnimationInput(0);
    }

    static int32_t CurrentState(Animator& animator)
    {
        return animator.GetControllerPlayable()->GetStateMachineMemory(0)->m_CurrentStateIndex;
    }
};
} // namespace

// A quiet Animator writing its root alone joins its pass's batch after a few settled frames and
// is stepped there frame after frame, writing what an Animator walking its whole graph writes.
TEST_F(AnimatorBatchTest, ASettledRootAnimatorJoinsTheBatchAndWritesWhatAWholeWalkWrites)
{
    AnimatorController& controller = RootController();
    Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    for (int frame = 0; frame < 40; ++frame)
    {
        for (Hero& hero : pair)
            hero.animator->GetGraphState()->Advance(DeltaOf(frame));
        RunStages(*pair[0].animator);
        EXPECT_EQ(Observed(*pair[0].animator), Observed(*pair[1].animator)) << "frame " << frame;
    }
    EXPECT_TRUE(pair[0].animator->IsBatched());
    EXPECT_FALSE(pair[1].animator->IsBatched());
    EXPECT_GT(pair[0].animator->GetBatchedFrameCount(), 30u);
    EXPECT_NE(TransformOf(*pair[0].gameObject).GetLocalPosition().x, 0.0f) << "the root was animated";
    for (Hero& hero : pair)
        DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// Every setter and call that can change what a batched Animator's frame does takes it out of
// the batch (or its frame finds the change): its frames stay those of a whole walk.
TEST_F(AnimatorBatchTest, EveryChangeBetweenFramesLeavesWhatAWholeWalkLeaves)
{
    AnimatorController& other = HeroController({&RampClip(2, false, {}, 0.0f, ""), &RampClip(0, false, {}, 0.0f, "")});
    const struct
    {
        const char* name;
        std::function<void(Hero&, int)> change;
    } cases[] = {
        {"SetTrigger", [](Hero& hero, int) { hero.animator->SetTrigger(NameID("Jump")); }},
        {"SetTrigger and ResetTrigger",
         [](Hero& hero, int)
         {
             hero.animator->SetTrigger(NameID("Jump"));
             hero.animator->ResetTrigger(NameID("Jump"));
         }},
        {"SetFloat", [](Hero& hero, int frame) { hero.animator->SetFloat(NameID("Speed"), frame == 9 ? 2.0f : 0.5f); }},
        {"SetInteger", [](Hero& hero, int frame) { hero.animator->SetInteger(NameID("Count"), frame); }},
        {"SetBool", [](Hero& hero, int frame) { hero.animator->SetBool(NameID("Grounded"), frame != 9); }},
        {"the playable's SetTrigger",
         [](Hero& hero, int) { hero.animator->GetControllerPlayable()->SetTrigger(NameID("Jump")); }},
        {"the playable's SetFloat",
         [](Hero& hero, int) { hero.animator->GetControllerPlayable()->SetFloat(NameID("Speed"), 3.0f); }},
        {"SetSpeed", [](Hero& hero, int frame) { hero.animator->SetSpeed(frame == 9 ? 0.5f : 2.0f); }},
        {"Rebind", [](Hero& hero, int) { hero.animator->Rebind(); }},
        {"Bind", [](Hero& hero, int) { hero.animator->Bind(); }},
        {"SetController and Rebind",
         [&other](Hero& hero, int)
         {
             hero.animator->SetController(&other);
             hero.animator->Rebind();
         }},
        {"SetCullingMode", [](Hero& hero, int frame)
         { hero.animator->SetCullingMode(frame == 9 ? Animator::kCullUpdateTransforms : Animator::kAlwaysAnimate); }},
        {"SetCullingMode completely", [](Hero& hero, int frame)
         { hero.animator->SetCullingMode(frame == 9 ? Animator::kCullCompletely : Animator::kAlwaysAnimate); }},
        {"SetApplyRootMotion", [](Hero& hero, int frame) { hero.animator->SetApplyRootMotion(frame == 9); }},
        {"disabled and enabled", [](Hero& hero, int frame) { hero.animator->SetEnabled(frame != 9); }},
        {"game object deactivated and activated",
         [](Hero& hero, int frame) { hero.gameObject->SetActive(frame != 9); }},
        {"SetSettledFramesAllowed",
         [](Hero& hero, int frame)
         {
             if (hero.animator->GetSettledFrameCount() != 0)
                 hero.animator->SetSettledFramesAllowed(frame != 9);
         }},
        {"state weight", [](Hero& hero, int frame)
         { StatesOf(*hero.animator).SetInputWeight(CurrentState(*hero.animator), frame == 9 ? 0.3f : 1.0f); }},
        {"state weight 0", [](Hero& hero, int frame)
         { StatesOf(*hero.animator).SetInputWeight(CurrentState(*hero.animator), frame == 9 ? 0.0f : 1.0f); }},
        {"layer weight", [](Hero& hero, int)
         { hero.animator->GetControllerPlayable()->GetAnimationInput(0)->SetInputWeight(0, 0.5f); }},
        {"the playable's own weight",
         [](Hero& hero, int) { hero.animator->GetControllerPlayable()->SetInputWeight(0, 0.5f); }},
        {"clip paused and played",
         [](Hero& hero, int frame)
         {
             StatesOf(*hero.animator)
                 .GetAnimationInput(CurrentState(*hero.animator))
                 ->SetPlayState(frame == 9 ? 0 : kPlayStatePlaying);
         }},
        {"the clip's speed",
         [](Hero& hero, int frame)
         {
             static_cast<AnimationClipPlayable*>(
                 StatesOf(*hero.animator).GetAnimationInput(CurrentState(*hero.animator)))
                 ->SetSpeed(frame == 9 ? 0.5f : 2.0f);
         }},
        {"quiet steps off and on",
         [](Hero& hero, int frame) { hero.animator->GetControllerPlayable()->SetQuietStepsAllowed(frame != 9); }},
        {"another game object made", [](Hero&, int) { MakeGameObject("Bystander", {}); }},
    };
    for (const auto& c : cases)
        ExpectPairEqual(c.name, c.change);
}

// A controller asset's data released, then read again with a faster Idle state, as an unload
// and a reload leave it: the members take the whole way as the others do.
TEST_F(AnimatorBatchTest, AControllerReleasedAndReadAgainLeavesWhatAWholeWalkLeaves)
{
    AnimatorController& faster = RootController();
    zivizad::ControllerConstant& constant = const_cast<zivizad::ControllerConstant&>(*faster.GetControllerConstant());
    constant.m_StateMachineArray[0]->m_StateConstantArray[0]->m_Speed = 2.5f;
    const std::vector<uint8_t> bytes = WriteBinary(faster);
    ExpectPairEqual("controller released and read again",
                    [&bytes](Hero& hero, int frame)
                    {
                        AnimatorController& controller = static_cast<AnimatorController&>(
                            *static_cast<RuntimeAnimatorController*>(hero.animator->GetController()));
                        const bool loaded = controller.GetControllerConstant() != nullptr;
                        if (frame == 9 && loaded)
                            controller.ReleaseRuntimeData();
                        if (frame != 13 || loaded)
                            return;
                        ReadControllerBytes(controller, bytes);
                    });
}

// Off, every frame walks and evaluates the whole tree: no frame is the batch's. The counts of
// the batch's frames stay as they were.
TEST_F(AnimatorBatchTest, SettledFramesOffLeaveTheBatchForGood)
{
    Hero hero = MakeHero(&RootController());
    for (int frame = 0; frame < 8; ++frame)
        Frame(*hero.animator, DeltaOf(frame));
    ASSERT_TRUE(hero.animator->IsBatched());
    const uint32_t batched = hero.animator->GetBatchedFrameCount();
    const uint32_t settled = hero.animator->GetSettledFrameCount();
    const uint32_t evaluations = hero.animator->GetSettledEvaluationCount();
    EXPECT_GT(batched, 3u);
    hero.animator->SetSettledFramesAllowed(false);
    EXPECT_EQ(hero.animator->GetSettledEvaluationCount(), evaluations);
    for (int frame = 8; frame < 16; ++frame)
        Frame(*hero.animator, DeltaOf(frame));
    EXPECT_FALSE(hero.animator->IsBatched());
    EXPECT_EQ(hero.animator->GetBatchedFrameCount(), batched);
    EXPECT_EQ(hero.animator->GetSettledFrameCount(), settled);
    DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// A take-out counts the settled frames from none again: the Animator joins again only after
// the frames the entry asks for.
TEST_F(AnimatorBatchTest, AnAnimatorTakenOutJoinsAgainAfterTheEntryFrames)
{
    Hero hero = MakeHero(&RootController());
    for (int frame = 0; frame < 8; ++frame)
        Frame(*hero.animator, DeltaOf(frame));
    ASSERT_TRUE(hero.animator->IsBatched());
    // A new speed takes it out; the frames stay settled.
    hero.animator->SetSpeed(1.5f);
    EXPECT_FALSE(hero.animator->IsBatched());
    Frame(*hero.animator, DeltaOf(8));
    EXPECT_FALSE(hero.animator->IsBatched()) << "one settled frame";
    for (int frame = 9; frame < 12; ++frame)
        Frame(*hero.animator, DeltaOf(frame));
    EXPECT_TRUE(hero.animator->IsBatched());
    DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// A member destroyed takes its record out, the last one taking its place: the others stay in
// the batch and keep writing what whole walks write.
TEST_F(AnimatorBatchTest, ADestroyedMemberLeavesTheOthersBatched)
{
    AnimatorController& controller = RootController();
    std::vector<Hero> batched;
    std::vector<Hero> whole;
    for (int i = 0; i < 4; ++i)
    {
        batched.push_back(MakeHero(&controller));
        whole.push_back(MakeHero(&controller));
        whole.back().animator->SetSettledFramesAllowed(false);
    }
    for (int frame = 0; frame < 20; ++frame)
    {
        if (frame == 8)
        {
            EXPECT_TRUE(batched[1].animator->IsBatched());
            for (std::vector<Hero>* const group : {&batched, &whole})
            {
                DestroyObjectNow((*group)[1].animator);
                group->erase(group->begin() + 1);
            }
        }
        for (size_t i = 0; i < batched.size(); ++i)
        {
            const double delta = DeltaOf(frame) + 0.01 * static_cast<double>(i);
            batched[i].animator->GetGraphState()->Advance(delta);
            whole[i].animator->GetGraphState()->Advance(delta);
        }
        RunStages(*batched[0].animator);
        for (size_t i = 0; i < batched.size(); ++i)
            EXPECT_EQ(Observed(*batched[i].animator), Observed(*whole[i].animator)) << i << ", frame " << frame;
    }
    for (const Hero& hero : batched)
        EXPECT_TRUE(hero.animator->IsBatched());
    for (std::vector<Hero>* const group : {&batched, &whole})
    {
        for (const Hero& hero : *group)
            DestroyObjectNow(hero.animator);
    }
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// What keeps an Animator out: a clip with events, a bound child, culling by renderers. Another
// Animator's events keep no one out but in the passes that dispatch one, whose scripts may run
// after the jobs.
TEST_F(AnimatorBatchTest, AnimatorsWithEventsChildrenOrCullingStayOutOfTheBatch)
{
    AnimationEvent mark;
    mark.time = 0.5f;
    mark.functionName = "Mark";
    Hero withEvents = MakeHero(&HeroController({&RampClip(0, false, {mark}, 0.0f, ""), &RampClip(1, false)}));
    Hero withChild = MakeHero(&HeroController({&RampClip(0, false), &RampClip(1, false)}));
    Hero culled = MakeHero(&RootController());
    culled.animator->SetCullingMode(Animator::kCullUpdateTransforms);
    AnimatorController& controller = RootController();
    Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    for (int frame = 0; frame < 40; ++frame)
    {
        for (const Hero* const hero : {&withEvents, &withChild, &culled, &pair[0], &pair[1]})
            hero->animator->GetGraphState()->Advance(DeltaOf(frame));
        RunStages(*pair[0].animator);
        EXPECT_EQ(Observed(*pair[0].animator), Observed(*pair[1].animator)) << "frame " << frame;
    }
    EXPECT_FALSE(withEvents.animator->IsBatched());
    EXPECT_GT(withEvents.animator->GetSettledFrameCount(), 20u) << "settled, but with events to collect";
    EXPECT_FALSE(withChild.animator->IsBatched());
    EXPECT_FALSE(culled.animator->IsBatched());
    EXPECT_TRUE(pair[0].animator->IsBatched());
    EXPECT_GT(pair[0].animator->GetBatchedFrameCount(), 20u);
    for (const Hero* const hero : {&withEvents, &withChild, &culled, &pair[0], &pair[1]})
        DestroyObjectNow(hero->animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// A clip whose curve drives a parameter changes the values each frame's quiet step is asked
// for: its Animator stays out of the batch, its frames those of a whole walk, also after frames
// that left the values standing (no time passed).
TEST_F(AnimatorBatchTest, AClipDrivingAParameterKeepsItsAnimatorOutOfTheBatch)
{
    AnimatorController& controller =
        HeroController({&RampClip(0, true, {}, 0.0f, ""), &RampClip(1, false, {}, 0.0f, "")});
    Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
    pair[1].animator->SetSettledFramesAllowed(false);
    for (int frame = 0; frame < 24; ++frame)
    {
        for (Hero& hero : pair)
            hero.animator->GetGraphState()->Advance(frame >= 3 && frame < 9 ? 0.0 : DeltaOf(frame));
        RunStages(*pair[0].animator);
        EXPECT_EQ(Observed(*pair[0].animator), Observed(*pair[1].animator)) << "frame " << frame;
        EXPECT_FALSE(pair[0].animator->IsBatched()) << "frame " << frame;
        float lifts[2] = {};
        for (int i = 0; i < 2; ++i)
            pair[i].animator->GetFloat(NameID("Lift"), lifts[i]);
        EXPECT_EQ(lifts[0], lifts[1]) << "frame " << frame;
    }
    float lift = 0.0f;
    pair[0].animator->GetFloat(NameID("Lift"), lift);
    EXPECT_GT(lift, 0.0f) << "the curve drove it";
    for (Hero& hero : pair)
        DestroyObjectNow(hero.animator);
    GetDirectorManager().RunStage(kDirectorPreLateUpdate);
}

// The batch's steps run where the evaluation jobs run: with 4 workers the bytes are those of
// the waiting thread alone, triggers taking some members out on the way.
TEST_F(AnimatorBatchTest, TheBatchWritesTheSameBytesWithAndWithoutWorkers)
{
    AnimatorController& controller = RootController();
    const auto run = [&](const int workers, const int count)
    {
        if (workers > 0)
            InitializeJobSystem(workers);
        std::vector<Hero> heroes;
        for (int i = 0; i < count; ++i)
            heroes.push_back(MakeHero(&controller));
        RunHeroFrames(heroes, 14, 9, 3);
        std::vector<uint8_t> bytes;
        uint32_t batchedFrames = 0;
        for (const Hero& hero : heroes)
        {
            const std::vector<uint8_t> observed = Observed(*hero.animator);
            bytes.insert(bytes.end(), observed.begin(), observed.end());
            batchedFrames += hero.animator->GetBatchedFrameCount();
            DestroyObjectNow(hero.animator);
        }
        GetDirectorManager().RunStage(kDirectorPreLateUpdate);
        if (workers > 0)
            CleanupJobSystem();
        return std::make_pair(bytes, batchedFrames);
    };
    for (const int count : {64, 1024})
    {
        const auto serial = run(0, count);
        const auto parallel = run(4, count);
        EXPECT_EQ(serial.first, parallel.first) << count;
        EXPECT_EQ(serial.second, parallel.second) << count;
        EXPECT_GT(serial.second, static_cast<uint32_t>(count) * 5) << count;
    }
}

// Between the evaluation and write passes a change to a member (or to what the batch's stamp
// holds) sends it through the write pass's whole way: the bytes stay those of whole walks.
TEST_F(AnimatorBatchTest, ChangesBetweenTheEvaluationAndWritePassesLeaveWhatAWholeWalkLeaves)
{
    const struct
    {
        const char* name;
        std::function<void(Hero&)> change;
    } cases[] = {
        {"root moved", [](Hero& hero) { TransformOf(*hero.gameObject).SetLocalPosition(Vector3f(0.0f, 0.0f, 3.0f)); }},
        {"root written, not sent", [](Hero& hero)
         { TransformOf(*hero.gameObject).SetLocalPositionWithoutNotification(Vector3f(0.0f, 0.0f, 3.0f)); }},
        {"disabled", [](Hero& hero) { hero.animator->SetEnabled(false); }},
        {"game object deactivated", [](Hero& hero) { hero.gameObject->SetActive(false); }},
        {"Rebind", [](Hero& hero) { hero.animator->Rebind(); }},
        {"SetTrigger", [](Hero& hero) { hero.animator->SetTrigger(NameID("Jump")); }},
        {"state weight",
         [](Hero& hero) { StatesOf(*hero.animator).SetInputWeight(CurrentState(*hero.animator), 0.5f); }},
        {"another game object made", [](Hero&) { MakeGameObject("Bystander", {}); }},
    };
    DirectorManager& manager = GetDirectorManager();
    for (const auto& c : cases)
    {
        AnimatorController& controller = RootController();
        Hero pair[] = {MakeHero(&controller), MakeHero(&controller)};
        pair[1].animator->SetSettledFramesAllowed(false);
        bool batchedAtChange = false;
        for (int frame = 0; frame < 16; ++frame)
        {
            for (Hero& hero : pair)
            {
                if (DirectorGraphState* const state = hero.animator->GetGraphState())
                    state->Advance(DeltaOf(frame));
            }
            manager.RunStage(kDirectorPreLateUpdate);
            if (frame == 9)
            {
                batchedAtChange = pair[0].animator->IsBatched();
                for (Hero& hero : pair)
                    c.change(hero);
            }
            manager.RunStage(kDirectorPreLateUpdateEnd);
            if (frame == 12)
            {
                for (Hero& hero : pair)
                {
                    hero.animator->SetEnabled(true);
                    hero.gameObject->SetActive(true);
                }
            }
            EXPECT_EQ(Observed(*pair[0].animator), Observed(*pair[1].animator)) << c.name << ", frame " << frame;
        }
        EXPECT_TRUE(batchedAtChange) << c.name;
        for (Hero& hero : pair)
            DestroyObjectNow(hero.animator);
        manager.RunStage(kDirectorPreLateUpdate);
    }
}

// Passes whose Animators are all members write and send what whole walks do (the whole walks
// here in the physics stages' lists, so that the members are alone in theirs): roots written
// without notice (every one, or the last member's alone), a child's change sent through its root,
// nothing; the first member taken out and back in on the way, which changes the order of the
// members' records and who they are.
TEST_F(AnimatorBatchTest, PassesOfMembersAloneLeaveWhatWholeWalksLeave)
{
    const struct
    {
        const char* name;
        bool child;
        bool lastOnly;
        std::function<void(Hero&)> change;
    } cases[] = {
        {"nothing, no child", false, false, [](Hero&) {}},
        {"root written, not sent, no child", false, false,
         [](Hero& hero)
         { TransformOf(*hero.gameObject).SetLocalPositionWithoutNotification(Vector3f(0.0f, 0.0f, 3.0f)); }},
        {"last root written, not sent, no child", false, true,
         [](Hero& hero)
         { TransformOf(*hero.gameObject).SetLocalPositionWithoutNotification(Vector3f(0.0f, 0.0f, 3.0f)); }},
        {"child written, not sent", true, false,
         [](Hero& hero) { hero.bone->SetLocalPositionWithoutNotification(Vector3f(0.0f, 2.0f, 0.0f)); }},
    };
    constexpr int kHeroes = 3;
    DirectorManager& manager = GetDirectorManager();
    for (const auto& c : cases)
    {
        AnimatorController& controller = RootController();
        std::vector<Hero> members;
        std::vector<Hero> wholes;
        for (int i = 0; i < kHeroes; ++i)
        {
            members.push_back(MakeHero(&controller));
            wholes.push_back(MakeHero(&controller, Animator::kUpdateAnimatePhysics));
            wholes.back().animator->SetSettledFramesAllowed(false);
        }
        for (std::vector<Hero>* const heroes : {&members, &wholes})
        {
            for (Hero& hero : *heroes)
            {
                if (!c.child)
                    hero.bone->SetParent(nullptr, kSetParentWithoutMessages);
            }
        }
        bool batchedAtChange = false;
        bool rejoined = false;
        for (int frame = 0; frame < 40; ++frame)
        {
            for (std::vector<Hero>* const heroes : {&members, &wholes})
            {
                for (Hero& hero : *heroes)
                    hero.animator->GetGraphState()->Advance(DeltaOf(frame));
                if (frame == 10)
                    heroes->front().animator->SetSpeed(1.5f);
            }
            manager.RunStage(kDirectorPreLateUpdate);
            manager.RunStage(kDirectorFixedUpdate);
            if (frame >= 9)
            {
                batchedAtChange = batchedAtChange || members.back().animator->IsBatched();
                for (std::vector<Hero>* const heroes : {&members, &wholes})
                {
                    for (size_t i = c.lastOnly ? heroes->size() - 1 : 0; i < heroes->size(); ++i)
                        c.change((*heroes)[i]);
                }
            }
            rejoined = rejoined || (frame > 10 && members.front().animator->IsBatched());
            manager.RunStage(kDirectorPreLateUpdateEnd);
            manager.RunStage(kDirectorFixedUpdateEnd);
            for (int i = 0; i < kHeroes; ++i)
            {
                EXPECT_EQ(Observed(*members[i].animator), Observed(*wholes[i].animator))
                    << c.name << ", hero " << i << ", frame " << frame;
                EXPECT_EQ(members[i].bone->GetPendingChanges(), wholes[i].bone->GetPendingChanges())
                    << c.name << ", hero " << i << ", frame " << frame;
            }
        }
        EXPECT_TRUE(batchedAtChange) << c.name;
        EXPECT_TRUE(rejoined) << c.name;
        for (std::vector<Hero>* const heroes : {&members, &wholes})
        {
            for (Hero& hero : *heroes)
                DestroyObjectNow(hero.animator);
        }
        manager.RunStage(kDirectorPreLateUpdate);
        manager.RunStage(kDirectorFixedUpdate);
    }
}
