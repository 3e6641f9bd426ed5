/*
 * Builds small muscle clips in memory, plays them through playable trees and checks the root
 * motion, human poses and values that come out. A test makes its clips with MakeClip, hands them
 * together to Prepare, which derives the shared value layout, defaults and output buffers, then
 * builds nodes and calls Run. Because each clip curve is a straight ramp whose value equals the
 * clip time, expected numbers can be worked out by hand. The fixture's constant, input and output
 * are shared by all runs of a test, so results and flags carry over from one run to the next
 * unless set again. TearDown frees the playable trees before the data they were evaluated with.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Objects/ObjectModelFixture.h"
#include "Tools/AnimationData/ClipBuilder.h"

// Root motion and human poses through clip, mixer, layer mixer and pose playables.
namespace
{
constexpr uint16_t kAnimatorClassID = 95;
// Set on the motion and muscle bindings. The gravity weight binding uses the same class ID but
// custom type 0.
constexpr uint8_t kMuscleCustomType = 8;

// Options for MakeClip. The vectors are indexed by curve: 0 is "Ramp", 1 the motion's x, 2 the
// first muscle. An empty vector leaves the matching data out of the clip.
struct MotionClipSetup
{
    // Adds the constant gravity weight curve and its binding as curve 3, behind the three ramps.
    bool gravityCurve = false;
    bool loopBlendPositionY = false;
    // Per-curve start values; the reference pose when given.
    std::vector<float> deltaStarts;
    // May be shorter than the number of curves; the clip then carries the short array as it is.
    std::vector<float> referencePose;
    // Per-curve stop values (the starts when empty); a looping clip with loop-pose blending.
    std::vector<float> deltaStops;
    // Sets both m_LoopTime and m_LoopBlend, so a time past the end wraps and the pose is corrected
    // towards its start.
    bool loopBlend = false;
};

MotionClipSetup WithGravityCurve()
{
    MotionClipSetup setup;
    setup.gravityCurve = true;
    return setup;
}

MotionClipSetup WithVerticalLoopBlend()
{
    MotionClipSetup setup;
    setup.loopBlendPositionY = true;
    return setup;
}

// An empty reference keeps only the starts, which additive evaluation then subtracts instead.
MotionClipSetup WithReference(const std::vector<float>& starts, const std::vector<float>& reference)
{
    MotionClipSetup setup;
    setup.deltaStarts = starts;
    setup.referencePose = reference;
    return setup;
}

class AnimationMotionOutputTest : public ObjectModelTest
{
protected:
    // MakeClip creates clips by class ID, so AnimationClip has to be registered on top of the
    // classes the base fixture registers.
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // Frees in reverse order of dependence: nodes first, then outputs, then the defaults, and last
    // the binding set, because the defaults were created from a layout that lives inside the set.
    void TearDown() override
    {
        // Holds roots only. An input connected to a listed root must not be listed itself, or it
        // would be destroyed twice; Own takes care of that.
        for (AnimationPlayable* const node : nodes)
            node->DestroyTree(heap);
        for (AnimationOutput* const made : outputs)
            DestroyAnimationOutput(made, heap);
        zivizad::DestroyValueArray(defaults, heap);
        DestroyClipBindingSet(set, heap);
        ObjectModelTest::TearDown();
    }

    // Curve 0 a bound float "Ramp", curve 1 the motion's x (also goal 0's x), curve 2 the
    // first muscle, all 0 to 1 over the clip's second; curve 3 a constant 0.25 gravity
    // weight when asked for.
    AnimationClip& MakeClip(const MotionClipSetup& setup)
    {
        StoredClip stored;
        ClipBuilder builder;
        AnimationCurve ramp;
        // Two keys, (0, 0) and (1, 1), with all slopes 1 make the curve a straight line, so
        // sampling at 0.25 gives 0.25.
        for (const float time : {0.0f, 1.0f})
        {
            Keyframe key(time, time);
            key.inSlope = key.outSlope = 1.0f;
            ramp.AddKey(key);
        }
        // The order in which curves are added fixes their indices: three streamed ramps take 0 to
        // 2 and the constant follows as 3. The bindings below are pushed in the same order and
        // must stay in step.
        for (int curve = 0; curve < 3; ++curve)
            builder.AddStreamed(ramp);
        if (setup.gravityCurve)
            builder.AddConstant(0.25f);
        dynamic_array<GenericBinding>& bindings = stored.m_ClipBindingConstant.genericBindings;
        bindings.push_back(Binding(23, zivizad::NameID("Ramp"), 0));
        bindings.push_back(Binding(kAnimatorClassID, zivizad::NameID("MotionT.x"), kMuscleCustomType));
        bindings.push_back(Binding(kAnimatorClassID, zivizad::NameID("Muscle 0"), kMuscleCustomType));
        if (setup.gravityCurve)
            bindings.push_back(Binding(kAnimatorClassID, zivizad::GetWellKnownNameID(zivizad::kGravityWeightName), 0));
        zivizad::ClipMuscleConstant* const muscle =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        muscle->m_Clip.Set(builder.Build(stored.allocator));
        // Maps body motion and muscle slots to curve indices. The motion and the first goal share
        // curve 1, so the goal moves exactly with the body, which the human test relies on to get
        // a relative goal of 0.
        muscle->m_IndexArray[zivizad::kMotionTSlot] = 1;
        muscle->m_IndexArray[zivizad::kFirstGoalSlot] = 1;
        muscle->m_IndexArray[zivizad::kFirstMuscleSlot] = 2;
        muscle->m_LoopBlendPositionY = setup.loopBlendPositionY;
        muscle->m_LoopTime = setup.loopBlend;
        muscle->m_LoopBlend = setup.loopBlend;
        if (!setup.deltaStarts.empty())
        {
            auto* const deltas = static_cast<zivizad::ValueDelta*>(
                stored.allocator.Allocate(sizeof(zivizad::ValueDelta) * setup.deltaStarts.size(), 16));
            // Stops are read at the same index as the starts, so a non-empty deltaStops needs at
            // least as many entries. Without stops each start doubles as its stop, which makes the
            // loop correction start - stop zero.
            for (size_t i = 0; i < setup.deltaStarts.size(); ++i)
                deltas[i] = zivizad::ValueDelta{setup.deltaStarts[i],
                                                setup.deltaStops.empty() ? setup.deltaStarts[i] : setup.deltaStops[i]};
            muscle->m_ValueArrayDelta.m_Size = static_cast<uint32_t>(setup.deltaStarts.size());
            muscle->m_ValueArrayDelta.m_Data.Set(deltas);
        }
        if (!setup.referencePose.empty())
        {
            auto* const reference =
                static_cast<float*>(stored.allocator.Allocate(sizeof(float) * setup.referencePose.size(), 16));
            for (size_t i = 0; i < setup.referencePose.size(); ++i)
                reference[i] = setup.referencePose[i];
            // The size is that of the vector given, not the curve count, so a test can store a
            // reference that is too short.
            muscle->m_ValueArrayReferencePose.m_Size = static_cast<uint32_t>(setup.referencePose.size());
            muscle->m_ValueArrayReferencePose.m_Data.Set(reference);
        }
        stored.m_MuscleClip = muscle;
        stored.m_MuscleClipSize = 100;
        // The clip is filled by reading back the serialized form, as a loaded clip would be. The
        // structures built above belong to the allocator in the local StoredClip, which ends with
        // this method.
        AnimationClip* const clip = static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return *clip;
    }

    static GenericBinding Binding(const uint16_t classID, const uint32_t attribute, const uint8_t customType)
    {
        GenericBinding binding;
        binding.path = 3;
        binding.attribute = attribute;
        binding.classID = classID;
        binding.customType = customType;
        return binding;
    }

    // Call once per test, after all its clips are made and before the first Run: it fills the
    // single set and defaults that TearDown frees. The clips are bound together, so they share one
    // value layout.
    void Prepare(const std::vector<const AnimationClip*>& clips, const bool human)
    {
        set = BuildClipBindingSetForClips(clips.data(), static_cast<uint32_t>(clips.size()), heap);
        const zivizad::ValueArrayConstant& layout = *set->clipSet->m_Values;
        defaults = zivizad::CreateValueArray(layout, heap);
        constant.values = &layout;
        constant.defaultValues = defaults;
        constant.clips = set->clipSet->m_Clips;
        constant.clipCount = set->clipSet->m_ClipCount;
        constant.gravityWeightIndex = set->clipSet->m_GravityWeightIndex;
        // Either generic root motion or human evaluation is asked for. The human tests still read
        // output.rootMotion, so that buffer exists in both modes.
        constant.rootMotion = !human;
        constant.human = human;
        // Keeps a second human pose in the output, which the human tests compare with the first.
        constant.singleHumanPose = false;
        output = *Output();
    }

    // Creates a further output for the current constant and records it for TearDown. Prepare has
    // to run first.
    AnimationOutput* Output()
    {
        outputs.push_back(CreateAnimationOutput(constant, heap));
        return outputs.back();
    }

    // Setting the time twice gives the node a previous and a current time. With 0.25 then 0.5 the
    // evaluation sees a step of 0.25 seconds; equal times give a step of zero.
    AnimationClipPlayable& Node(const AnimationClip* const clip, const double previous, const double time)
    {
        AnimationClipPlayable* const node = NewAnimationPlayable<AnimationClipPlayable>(heap);
        node->SetClip(clip);
        node->SetTime(previous);
        node->SetTime(time);
        nodes.push_back(node);
        return *node;
    }

    // A tree not yet owned by the fixture: its root is.
    void Own(AnimationPlayable& root, const std::vector<AnimationPlayable*>& inputs)
    {
        for (AnimationPlayable* const input : inputs)
            std::erase(nodes, input);
        nodes.push_back(&root);
    }

    // Memory must be allocated for the tree before it is evaluated, and with the same constant.
    // The result lands in the member output, over that of the previous run.
    void Run(AnimationPlayable& root)
    {
        VisitAllocateMemory(root, constant);
        root.Evaluate(constant, input, output);
    }

    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    std::vector<AnimationPlayable*> nodes;
    std::vector<AnimationOutput*> outputs;
    ClipBindingSet* set = nullptr;
    zivizad::ValueArray* defaults = nullptr;
    AnimationEvaluationConstant constant;
    // Setting input.additive affects every later Run in the same test.
    AnimationEvaluationInput input;
    // Assigned from the first output Prepare creates. Destruction goes through the outputs list,
    // not through this member.
    AnimationOutput output;
};
} // namespace

TEST_F(AnimationMotionOutputTest, GenericClipsGiveTheirMotionAndGravityWeight)
{
    AnimationClip& plain = MakeClip({});
    AnimationClip& weighted = MakeClip(WithGravityCurve());
    Prepare({&plain, &weighted}, false);
    ASSERT_GE(constant.gravityWeightIndex, 0);
    for (AnimationClip* const clip : {&plain, &weighted})
    {
        // A value neither clip produces, so an evaluation that left the weight alone would fail
        // the check below.
        output.rootMotion->gravityWeight = -1.0f;
        Run(Node(clip, 0.25, 0.5));
        const zivizad::RootMotionOutput& motion = *output.rootMotion;
        EXPECT_NEAR(motion.motionX.t.x, 0.5f, 1e-5f);
        EXPECT_NEAR(motion.deltaTime, 0.25f, 1e-5f);
        // The x moves from 0.25 to 0.5 in 0.25 seconds, hence a velocity of 1.
        EXPECT_NEAR(motion.velocity.x, 1.0f, 1e-4f);
        EXPECT_FLOAT_EQ(motion.gravityWeight, clip == &weighted ? 0.25f : 1.0f) << "the clip's curve wins";
        EXPECT_EQ(output.humanPose, nullptr);
    }

    // No clip: the root motion is reset.
    output.rootMotion->velocity.x = 9.0f;
    Run(Node(nullptr, 0.0, 0.5));
    EXPECT_EQ(output.rootMotion->velocity.x, 0.0f);
    EXPECT_EQ(output.rootMotion->motionX.t.x, 0.0f);
}

TEST_F(AnimationMotionOutputTest, HumanOutputTakesTheMusclesAndAdditiveInputsTheirDifferenceFromTheReference)
{
    AnimationClip& plain = MakeClip(WithVerticalLoopBlend());
    AnimationClip& fromStarts = MakeClip(WithReference({0.0f, 0.0f, 0.2f}, {}));
    AnimationClip& fromReference = MakeClip(WithReference({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, 0.1f}));
    // Human evaluation for all three clips. In their starts and references, index 2 is the muscle,
    // the only curve with non-zero entries.
    Prepare({&plain, &fromStarts, &fromReference}, true);
    ASSERT_NE(output.secondHumanPose, nullptr);

    Run(Node(&plain, 0.25, 0.5));
    EXPECT_NEAR(output.humanPose->m_DoFArray[0], 0.5f, 1e-5f);
    // The humanoid clip motion: the goal relative to the body's motion, which moves it as well.
    EXPECT_NEAR(output.humanPose->m_GoalArray[0].m_X.t.x, 0.0f, 1e-5f);
    EXPECT_NEAR(output.secondHumanPose->m_DoFArray[0], 0.5f, 1e-5f) << "copied into the second pose";
    EXPECT_NEAR(output.rootMotion->motionX.t.x, 0.5f, 1e-5f);
    EXPECT_NEAR(output.rootMotion->deltaTime, 0.25f, 1e-5f);
    EXPECT_NEAR(output.rootMotion->velocity.x, 1.0f, 1e-4f);
    EXPECT_NEAR(output.rootMotion->prevMotionX.t.x, 0.25f, 1e-5f) << "sampled before the curves";
    EXPECT_EQ(output.rootMotion->gravityWeight, 1.0f) << "vertical loop blend";
    Run(Node(&fromStarts, 0.25, 0.5));
    // Same times as before, but this clip lacks the vertical loop blend and has no gravity curve,
    // so the weight drops from 1 to 0.
    EXPECT_EQ(output.rootMotion->gravityWeight, 0.0f);

    // Additive: relative to the reference pose (the curves' starts without one), goals at rest.
    input.additive = true;
    const struct
    {
        AnimationClip* clip;
        // The muscle samples 0.5 at half a second: less its start 0.2 it is 0.3, less the
        // reference 0.1 it is 0.4.
        float muscle;
    } cases[] = {{&fromStarts, 0.3f}, {&fromReference, 0.4f}};
    for (const auto& row : cases)
    {
        Run(Node(row.clip, 0.25, 0.5));
        EXPECT_NEAR(output.humanPose->m_DoFArray[0], row.muscle, 1e-5f);
        EXPECT_EQ(output.humanPose->m_GoalArray[0].m_X.t.x, 0.0f);
        EXPECT_EQ(output.humanPose->m_GoalArray[0].m_X.q.w, 1.0f);
        EXPECT_NEAR(output.secondHumanPose->m_DoFArray[0], row.muscle, 1e-5f);
    }
}

// The bound float "Ramp" (curve 0) is 0.5 at half the clip's second.
TEST_F(AnimationMotionOutputTest, AdditiveValuesAreRelativeToTheReferenceAndLoopPoseCorrectionClosesTheCycle)
{
    AnimationClip& plain = MakeClip({});
    AnimationClip& fromStarts = MakeClip(WithReference({0.2f, 0.0f, 0.0f}, {}));
    AnimationClip& fromReference = MakeClip(WithReference({0.2f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}));
    AnimationClip& shortReference = MakeClip(WithReference({0.2f, 0.0f, 0.0f}, {0.1f}));
    MotionClipSetup looping = WithReference({0.0f, 0.0f, 0.0f}, {});
    looping.deltaStops = {0.5f, 0.0f, 0.0f};
    looping.loopBlend = true;
    AnimationClip& loopBlended = MakeClip(looping);
    // Copied after loopBlend is set, so this clip loops and blends too; only its starts and stops
    // differ.
    MotionClipSetup additiveLoop = looping;
    additiveLoop.deltaStarts = {0.2f, 0.0f, 0.0f};
    additiveLoop.deltaStops = {0.7f, 0.0f, 0.0f};
    AnimationClip& additiveLooped = MakeClip(additiveLoop);
    Prepare({&plain, &fromStarts, &fromReference, &shortReference, &loopBlended, &additiveLooped}, false);
    // Only "Ramp" takes a place in the value array. The motion and muscle bindings do not, so
    // index 0 below is the ramp.
    ASSERT_EQ(output.values->m_FloatCount, 1u);

    const struct
    {
        AnimationClip* clip;
        bool additive;
        double time;
        float ramp;
    } cases[] = {
        {&plain, false, 0.5, 0.5f},
        {&plain, true, 0.5, 0.5f},          // no deltas: nothing to be relative to
        {&fromStarts, false, 0.5, 0.5f},    // not additive: as sampled
        {&fromStarts, true, 0.5, 0.3f},     // minus the curve's start
        {&fromReference, true, 0.5, 0.4f},  // minus the reference pose
        {&shortReference, true, 0.5, 0.3f}, // a reference too short for the curves: the starts
        // Looping with loop-pose blending: plus t * (start - stop), the cycle ends at its start.
        {&loopBlended, false, 0.5, 0.25f},
        {&loopBlended, false, 1.5, 0.25f},
        {&loopBlended, false, 0.0, 0.0f},
        // Additive first, then the correction: 0.5 - 0.2 + 0.5 * (0.2 - 0.7).
        {&additiveLooped, true, 0.5, 0.05f},
    };
    for (const auto& row : cases)
    {
        input.additive = row.additive;
        // Previous and current time are equal, since only the sampled value matters here. At 1.5
        // the looping clip wraps to 0.5: 0.5 + 0.5 * (0 - 0.5) = 0.25, the same as in the first
        // cycle.
        Run(Node(row.clip, row.time, row.time));
        EXPECT_NEAR(output.values->m_FloatValues.Get()[0], row.ramp, 1e-5f)
            << "case " << (&row - cases) << " additive " << row.additive << " time " << row.time;
        EXPECT_EQ(output.mask->m_FloatValues.Get()[0], 1);
    }
}

TEST_F(AnimationMotionOutputTest, MixersSumRootMotionAndPosesByWeight)
{
    AnimationClip& clip = MakeClip({});
    Prepare({&clip}, false);
    AnimationClipPlayable& a = Node(&clip, 0.25, 0.5);
    AnimationClipPlayable& b = Node(&clip, 0.5, 1.0);
    AnimationMixerPlayable* const mixer = NewAnimationPlayable<AnimationMixerPlayable>(heap);
    // Both inputs are connected with -1 for the ports and are then addressed as 0 and 1 in the
    // order they were connected.
    ConnectQuiet(&a, mixer, -1, -1);
    ConnectQuiet(&b, mixer, -1, -1);
    Own(*mixer, {&a, &b});
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.25f);
    Run(*mixer);
    // Velocities 1 and 1 (0.25 s over 0.25, 0.5 over 0.5): weighted 0.75; gravity 1 each.
    EXPECT_NEAR(output.rootMotion->velocity.x, 0.75f, 1e-4f);
    // The input weights add up to 0.75, which scales the velocity but leaves the gravity weight at
    // 1.
    EXPECT_NEAR(output.rootMotion->gravityWeight, 1.0f, 1e-5f);

    // The output still holds the velocity of the run before, so a mixer that merely skipped its
    // inputs would leave 0.75 here.
    mixer->SetInputWeight(0, 0.0f);
    mixer->SetInputWeight(1, 0.0f);
    Run(*mixer);
    EXPECT_EQ(output.rootMotion->velocity.x, 0.0f) << "no weighted input: reset";
}

TEST_F(AnimationMotionOutputTest, HumanPosesBlendThroughMixersLayersAndPoses)
{
    AnimationClip& clip = MakeClip({});
    Prepare({&clip}, true);
    // Reads through the captured output, so each call gives the result of the latest run.
    const auto muscle = [&] { return output.humanPose->m_DoFArray[0]; };

    AnimationClipPlayable& half = Node(&clip, 0.0, 0.5);
    AnimationClipPlayable& full = Node(&clip, 0.0, 1.0);
    AnimationMixerPlayable* const mixer = NewAnimationPlayable<AnimationMixerPlayable>(heap);
    ConnectQuiet(&half, mixer, -1, -1);
    ConnectQuiet(&full, mixer, -1, -1);
    Own(*mixer, {&half, &full});
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetInputWeight(1, 0.25f);
    Run(*mixer);
    EXPECT_NEAR(muscle(), 0.5f * 0.5f + 0.25f * 1.0f, 1e-5f) << "muscles are not filled up";
    EXPECT_NEAR(output.secondHumanPose->m_DoFArray[0], 0.5f, 1e-5f);

    // Base layer at 0.5, a second layer at 1.0 with weight 0.5: override halfway, additive adds half.
    AnimationClipPlayable& base = Node(&clip, 0.0, 0.5);
    AnimationClipPlayable& top = Node(&clip, 0.0, 1.0);
    AnimationLayerMixerPlayable* const layers = NewAnimationPlayable<AnimationLayerMixerPlayable>(heap);
    ConnectQuiet(&base, layers, -1, -1);
    ConnectQuiet(&top, layers, -1, -1);
    Own(*layers, {&base, &top});
    // The override moves from 0.5 halfway towards 1.0, giving 0.75. As an additive layer the same
    // input adds 0.5 * 1.0 on top, giving 1.0; the clip has no deltas, so nothing is subtracted
    // first.
    layers->SetInputWeight(0, 1.0f);
    layers->SetInputWeight(1, 0.5f);
    Run(*layers);
    EXPECT_NEAR(muscle(), 0.75f, 1e-5f);
    layers->GetLayer(1).additive = true;
    Run(*layers);
    EXPECT_NEAR(muscle(), 0.5f + 0.5f * 1.0f, 1e-5f);

    // A pose playable replays the pose it captured.
    AnimationPosePlayable* const pose = NewAnimationPlayable<AnimationPosePlayable>(heap);
    nodes.push_back(pose);
    // Done by hand because Run would also evaluate. Capture needs this order: allocate, request,
    // then PreEvaluate, which takes the pose from the output passed to it.
    VisitAllocateMemory(*pose, constant);
    pose->RequestCapture();
    output.humanPose->m_DoFArray[0] = 0.7f;
    pose->PreEvaluate(constant, output);
    // A separate output, so the 0.7 written into the first one can arrive here only through the
    // captured pose.
    AnimationOutput& other = *Output();
    pose->Evaluate(constant, input, other);
    EXPECT_EQ(other.humanPose->m_DoFArray[0], 0.7f);
    EXPECT_EQ(other.secondHumanPose->m_DoFArray[0], output.secondHumanPose->m_DoFArray[0]);
}
