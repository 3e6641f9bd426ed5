/*
 * Drives AnimationClipPlayable nodes by calling them directly and compares sampled values, clip
 * times and collected events with worked numbers. Test clips are built as StoredClip data, written
 * to bytes and read into AnimationClip objects, so the nodes see clips that came through
 * serialisation. The fixture turns those clips into one binding set, whose layout sizes the
 * default, current, output and mask buffers that its nodes share. A test therefore makes its clips
 * first, calls Prepare with them, then makes nodes and evaluates them. Release undoes Prepare and
 * Node and may run more than once in a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationClipPlayableValues.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Objects/ObjectModelFixture.h"
#include "Tools/AnimationData/ClipBuilder.h"

namespace
{
class AnimationClipPlayableTest : public ObjectModelTest
{
protected:
    // Clips are made through Object::CreateByClassID, so their class has to be registered before a
    // test body runs. The base fixture registers its own classes first.
    void RegisterClasses() override
    {
        ObjectModelTest::RegisterClasses();
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // The nodes hold clips given to SetClip and the binding set was built from clips, so both go
    // before the base fixture takes its objects down.
    void TearDown() override
    {
        Release();
        ObjectModelTest::TearDown();
    }

    // The nodes, buffers and binding set Prepare and Node made.
    void Release()
    {
        // DestroyTree takes a node's inputs with it, so this list may hold roots only: a node that
        // gets connected below another has to be made outside Node, or it would be destroyed
        // twice.
        for (AnimationPlayable* const node : nodes)
            node->DestroyTree(heap);
        nodes.clear();
        zivizad::DestroyValueArrayMask(mask, heap);
        zivizad::DestroyValueArray(values, heap);
        zivizad::DestroyValueArray(current, heap);
        zivizad::DestroyValueArray(defaults, heap);
        DestroyClipBindingSet(set, heap);
        // Null pointers let Release run again, as it does when a test calls it and TearDown
        // follows. The addresses in constant and output are not cleared, so nothing may be
        // evaluated between here and the next Prepare.
        mask = nullptr;
        values = current = defaults = nullptr;
        set = nullptr;
    }

    // A clip whose float curve "Ramp" goes 0 to 1 over its second, with an event at 0.
    AnimationClip& MakeClip(const bool loop, const float stopTime = 1.0f)
    {
        StoredClip stored;
        ClipBuilder builder;
        AnimationCurve ramp;
        // Each key's value equals its time and both slopes match the line between the keys, so the
        // interpolation is straight and a sample reads back as the time within the cycle: 0.25 at
        // 0.25 s.
        for (const float time : {0.0f, 1.0f})
        {
            Keyframe key(time, time);
            key.inSlope = key.outSlope = 1.0f;
            ramp.AddKey(key);
        }
        builder.AddStreamed(ramp);
        GenericBinding binding;
        binding.path = 3;
        binding.attribute = zivizad::NameID("Ramp");
        binding.classID = 23;
        stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        // The record lives in the StoredClip's allocator, which goes when this function returns.
        // The clip is unaffected, because it is filled below from the written bytes.
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        stored.m_MuscleClip->m_StopTime = stopTime;
        stored.m_MuscleClip->m_LoopTime = loop;
        // The size need not match the record: one that is too small only spreads the data over
        // more blocks, as AnimationClipTests checks with a size of 1.
        stored.m_MuscleClipSize = 100;
        AnimationEvent event;
        event.time = 0.0f;
        event.functionName = "OnStart";
        stored.m_Events.push_back(event);
        AnimationClip* const clip = static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return *clip;
    }

    // The clip's binding set, evaluation constant and output buffers.
    void Prepare(const std::vector<const AnimationClip*>& clips)
    {
        // The layout is a reference into the set, and constant keeps pointers into it as well, so
        // the set has to live as long as anything evaluates. Release destroys it after the
        // buffers.
        set = BuildClipBindingSetForClips(clips.data(), static_cast<uint32_t>(clips.size()), heap);
        const zivizad::ValueArrayConstant& layout = *set->clipSet->m_Values;
        defaults = zivizad::CreateValueArray(layout, heap);
        current = zivizad::CreateValueArray(layout, heap);
        values = zivizad::CreateValueArray(layout, heap);
        mask = zivizad::CreateValueArrayMask(layout, heap);
        // A clip that animates no float, such as one with a scale alone, has an empty float
        // section without a first element to write. The markers -5 and 42 lie outside the ramp's 0
        // to 1, so a result shows which array it came from.
        if (defaults->m_FloatCount != 0)
        {
            defaults->m_FloatValues.Get()[0] = -5.0f;
            current->m_FloatValues.Get()[0] = 42.0f;
        }
        constant.values = &layout;
        constant.defaultValues = defaults;
        constant.clips = set->clipSet->m_Clips;
        constant.clipCount = set->clipSet->m_ClipCount;
        output.values = values;
        output.mask = mask;
    }

    // Makes a root node and lists it for Release to destroy. A null clip is allowed and gives a
    // node with nothing to sample.
    AnimationClipPlayable& Node(const AnimationClip* const clip)
    {
        AnimationClipPlayable* const node = NewAnimationPlayable<AnimationClipPlayable>(heap);
        node->SetClip(clip);
        nodes.push_back(node);
        return *node;
    }

    // The node's memory has to be allocated before Evaluate. What comes back is the first float of
    // the shared output buffer, so a node that writes nothing returns whatever was there before
    // the call.
    float Sampled(AnimationClipPlayable& node, const double time)
    {
        node.SetTime(time);
        VisitAllocateMemory(node, constant);
        node.Evaluate(constant, input, output);
        return values->m_FloatValues.Get()[0];
    }

    // Declared first and so destroyed last, after the members whose contents were allocated from
    // it.
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    std::vector<AnimationPlayable*> nodes;
    ClipBindingSet* set = nullptr;
    zivizad::ValueArray* defaults = nullptr;
    zivizad::ValueArray* current = nullptr;
    zivizad::ValueArray* values = nullptr;
    zivizad::ValueArrayMask* mask = nullptr;
    AnimationEvaluationConstant constant;
    // The current values stay unset except in the test of a node without a clip, which is the one
    // that reads them.
    AnimationEvaluationInput input;
    AnimationOutput output;
};

// PrepareFrame scales the span from last to now by the node's speed and adds it to the node's
// time. The update ID lets it recognise a second call within the same update.
PlayableFrameData Frame(const int32_t updateId, const double last, const double now)
{
    PlayableFrameData frame;
    frame.m_UpdateId = updateId;
    frame.m_LastTime = last;
    frame.m_Time = now;
    return frame;
}
} // namespace

TEST_F(AnimationClipPlayableTest, ClipTimeWrapsLoopsClampsAndReverses)
{
    AnimationClip& looping = MakeClip(true);
    AnimationClip& once = MakeClip(false);
    AnimationClip& empty = MakeClip(false, 0.0f);
    Prepare({&looping, &once, &empty});
    AnimationClipPlayable& node = Node(&looping);
    // 2.25 s is two whole cycles and 0.25 s, where the ramp's value is 0.25. Played backwards, the
    // same time counts from the end of the cycle: 1 - 0.25 = 0.75.
    EXPECT_NEAR(Sampled(node, 2.25), 0.25f, 1e-5f);
    EXPECT_EQ(mask->m_FloatValues.Get()[0], 1);
    node.SetDirectionSpeed(-1.0f);
    EXPECT_NEAR(Sampled(node, 2.25), 0.75f, 1e-5f);

    // Repeated evaluations write identical bytes.
    const float first = Sampled(node, 1.3);
    const float again = Sampled(node, 1.3);
    // The bytes are compared because == would also accept 0 for -0.
    EXPECT_EQ(std::memcmp(&first, &again, sizeof(float)), 0);

    // SampleTimeOf is called directly here, so the test allocates the node's memory itself, which
    // Sampled does elsewhere. A clip that does not loop holds its ends: 3.0 becomes the stop time
    // 1.0 and -3.0 becomes 0.
    AnimationClipPlayable& clamped = Node(&once);
    clamped.SetTime(3.0);
    clamped.AllocateMemory(constant);
    float cycle = 0.0f;
    EXPECT_EQ(clamped.SampleTimeOf(3.0f, cycle), 1.0f) << "past the end: the stop time";
    EXPECT_EQ(clamped.SampleTimeOf(-3.0f, cycle), 0.0f);

    // Normalising divides by the clip's length, which gives no usable number when the length is 0,
    // so the expected result is pinned to 0 whatever time is asked for.
    AnimationClipPlayable& zero = Node(&empty);
    zero.AllocateMemory(constant);
    EXPECT_EQ(zero.SampleTimeOf(5.0f, cycle), 0.0f) << "length 0 samples at normalised time 0";
}

TEST_F(AnimationClipPlayableTest, PrepareFrameAdvancesOncePerUpdateAndMarksTheFirstAdvancingFrame)
{
    AnimationClip& clip = MakeClip(true);
    Prepare({&clip});
    AnimationClipPlayable& node = Node(&clip);
    // A frame from 0 to 0 must not use up the first-frame state, because the next frame that
    // really advances is the one that has to catch events at the clip's start.
    node.PrepareFrame(Frame(1, 0.0, 0.0));
    EXPECT_EQ(node.GetEventState(), AnimationClipPlayable::kEventsNeverAdvanced) << "no time passed";
    node.SetSpeed(2.0f);
    // 0.25 s at speed 2 advances the node by 0.5. The second call carries the same update ID and
    // adds nothing; otherwise the time would be 1.0.
    node.PrepareFrame(Frame(2, 0.0, 0.25));
    node.PrepareFrame(Frame(2, 0.0, 0.25));
    EXPECT_FLOAT_EQ(static_cast<float>(node.GetTime()), 0.5f) << "the same update advances once";
    EXPECT_EQ(node.GetEventFlags(), AnimationClipPlayable::kEventFlagFromStart);
    EXPECT_EQ(node.GetEventState(), AnimationClipPlayable::kEventsFirstFrame);

    // The first advancing frame's events start before 0, so an event at 0 is crossed.
    VisitAllocateMemory(node, constant);
    ClipEventList events(MemoryLabel::TempAlloc);
    node.CollectAnimationEvents(events, 1.0f);
    ASSERT_EQ(events.size(), 1u);
    // A forward window leaves out its own start, so one starting at exactly 0 would miss the
    // clip's event at 0. From -1e-6 to 0.5 the event lies inside.
    EXPECT_EQ(events[0].previousTime, -1e-6f);
    EXPECT_FLOAT_EQ(events[0].time, 0.5f);
    EXPECT_EQ(events[0].clipInstanceID, clip.GetInstanceID());

    // Another 0.25 s at speed 2 takes the time from 0.5 to 1.0, and the from-start flag lasts no
    // longer than the frame that set it.
    node.PrepareFrame(Frame(3, 0.25, 0.5));
    EXPECT_EQ(node.GetEventState(), AnimationClipPlayable::kEventsRunning);
    EXPECT_EQ(node.GetEventFlags(), AnimationClipPlayable::kEventFlagNone);

    // Paused (a state machine's clip): PrepareFrame moves nothing.
    node.SetPlayState(0);
    // If the node were still playing, this half second at speed 2 would bring its time to 2.0.
    node.PrepareFrame(Frame(4, 0.5, 1.0));
    EXPECT_FLOAT_EQ(static_cast<float>(node.GetTime()), 1.0f);
}

// A state left by a transition: its clip weighs nothing but fires its events up to where the
// transition ended (a looping clip of 1 s, running from 1.5 to 1.9 s).
TEST_F(AnimationClipPlayableTest, AClipOfALeftStateFiresItsEventsUpToTheExitPoint)
{
    AnimationClip& looping = MakeClip(true);
    AnimationClip& once = MakeClip(false);
    Prepare({&looping, &once});
    const struct
    {
        AnimationClip* clip;
        // The record holds the exit time in clip lengths, the transition's duration, and whether
        // that duration is in seconds instead of clip lengths. In the second row 1.6 + 0.25 =
        // 1.85, which wraps to 0.85.
        ClipExitRecord record;
        // The expected ends of the event window, wrapped into the cycle: 1.9 and 1.5 s give 0.9
        // and 0.5 unless the exit point moves them.
        float now;
        float before;
    } cases[] = {
        {&looping, {0.6f, 0.2f, false}, 0.8f, 0.5f},  // 0.6 + 0.2 of the clip's length
        {&looping, {1.6f, 0.25f, true}, 0.85f, 0.5f}, // a fixed quarter second, cycles wrapped
        {&looping, {0.6f, 0.0f, false}, 0.6f, 0.5f},  // an instant transition
        {&looping, {0.2f, 0.1f, false}, 0.3f, 0.3f},  // left before the last frame's time
        {&looping, {2.0f, 0.0f, false}, 1.0f, 0.5f},  // on a cycle's end: from that end
        {&looping, {0.9f, 0.5f, false}, 0.9f, 0.5f},  // passing the stop time: no limit
        {&once, {0.6f, 0.2f, false}, 1.0f, 1.0f},     // not looping: no limit (clamped)
    };
    // An exit point of 0.3 lies before the window's start at 0.5, so both ends fall on 0.3. With
    // 0.9 + 0.5 = 1.4 the transition runs past the stop time and the window keeps its own end,
    // 0.9.
    for (const auto& row : cases)
    {
        SCOPED_TRACE(&row - cases);
        AnimationClipPlayable& node = Node(row.clip);
        VisitAllocateMemory(node, constant);
        // Two advancing frames take the node past its first-frame state. The SetTime calls then
        // fix the window: after them 1.5 is the previous time and 1.9 the current one.
        node.PrepareFrame(Frame(1, 0.0, 0.5));
        node.PrepareFrame(Frame(2, 0.5, 1.5));
        node.SetTime(1.5);
        node.SetTime(1.9);
        ClipEventList events(MemoryLabel::TempAlloc);
        node.CollectAnimationEvents(events, 0.0f);
        EXPECT_TRUE(events.empty()) << "weighing nothing, nothing fires";
        // The weight stays 0, so the flag and the record alone make the difference. An entry is
        // collected even for an empty window, as in the row from 0.3 to 0.3.
        node.SetEventFlags(AnimationClipPlayable::kEventFlagToExitPoint);
        node.SetExitRecord(row.record);
        node.CollectAnimationEvents(events, 0.0f);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_NEAR(events[0].time, row.now, 1e-5f);
        EXPECT_NEAR(events[0].previousTime, row.before, 1e-5f);
    }
}

TEST_F(AnimationClipPlayableTest, WithoutAClipOnlyClearedDefaultsWriteTheCurrentValues)
{
    AnimationClip& clip = MakeClip(true);
    Prepare({&clip});
    AnimationClipPlayable& node = Node(nullptr);
    input.currentValues = current;
    // 7 marks the output and the mask starts set, so reading back 7 with a mask of 0 shows that
    // the node wrote no value and still cleared its mask.
    values->m_FloatValues.Get()[0] = 7.0f;
    zivizad::SetValueArrayMask(*mask, 1);
    EXPECT_EQ(Sampled(node, 0.5), 7.0f) << "nothing written";
    EXPECT_EQ(mask->m_FloatValues.Get()[0], 0);
    node.SetWriteDefaultValues(false);
    EXPECT_EQ(Sampled(node, 0.5), 42.0f) << "every current value";
    EXPECT_EQ(mask->m_FloatValues.Get()[0], 1);

    // Finishing a pass fills what nobody wrote with the defaults.
    zivizad::ClearValueArrayMask(*mask);
    FinishAnimationOutput(constant, input, output);
    EXPECT_EQ(values->m_FloatValues.Get()[0], -5.0f);
}

TEST_F(AnimationClipPlayableTest, QuietWiringLeavesTheTreeCleanAndOutsideConnectionsMarkIt)
{
    AnimationClip& clip = MakeClip(true);
    Prepare({&clip});
    AnimationClipPlayable& parent = Node(&clip);
    AnimationClipPlayable* const child = NewAnimationPlayable<AnimationClipPlayable>(heap);
    child->SetClip(&clip);
    ASSERT_TRUE(ConnectQuiet(child, &parent, -1, -1));
    EXPECT_FALSE(parent.IsDirty());
    EXPECT_FALSE(parent.CanPrepareInJob());
    AnimationClipPlayable* const late = NewAnimationPlayable<AnimationClipPlayable>(heap);
    // The new node hangs below child, so parent turns dirty only if the mark is seen through the
    // level between them.
    ASSERT_TRUE(Playable::Connect(late, child, -1, -1));
    EXPECT_TRUE(parent.IsDirty()) << "a dirty input makes the tree dirty";
    parent.PreEvaluate(constant, output);
    EXPECT_FALSE(parent.IsDirty());

    dynamic_array<const AnimationClip*> clips(MemoryLabel::TempAlloc);
    // The node without a clip adds nothing, while parent and child name the same clip and it is
    // listed twice: duplicates are kept.
    parent.CollectClips(clips);
    EXPECT_EQ(clips.size(), 2u);
    // Both calls start at the parent and are checked on the child, which shows that they walk down
    // through the inputs.
    VisitAllocateMemory(parent, constant);
    EXPECT_TRUE(child->IsAllocated());
    parent.InvalidateMemory();
    EXPECT_FALSE(child->IsAllocated());
    // The tree goes with its root (TearDown).
}

namespace
{
// Each kind stands for one bound value with a fixed number of curves: one for Float, four for
// Rotation, three for the others.
enum class Animated
{
    Position,
    Rotation,
    Euler,
    Scale,
    Float
};

// A looping one-second clip animating one value of each kind given, on a path of its own:
// curve i ramps from 0 to i + 1.
AnimationClip& MixedClip(const std::vector<Animated>& kinds)
{
    StoredClip stored;
    ClipBuilder builder;
    int curve = 0;
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        GenericBinding binding;
        binding.path = zivizad::NameID(("Node" + std::to_string(i)).c_str());
        binding.classID = 4;
        int curves = 3;
        switch (kinds[i])
        {
        case Animated::Position:
            binding.attribute = kTransformPositionAttribute;
            break;
        case Animated::Rotation:
            binding.attribute = kTransformRotationAttribute;
            curves = 4;
            break;
        case Animated::Euler:
            binding.attribute = kTransformEulerAttribute;
            binding.customType = 10 + 4; // rotation order 4
            break;
        case Animated::Scale:
            binding.attribute = kTransformScaleAttribute;
            break;
        case Animated::Float:
            binding.classID = 23;
            binding.attribute = zivizad::NameID("Ramp");
            curves = 1;
            break;
        }
        stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        // The curve counter runs on across bindings, so each curve has a slope of its own and a
        // swapped component would change the output. After a position with slopes 1 to 3, a
        // rotation gets 4 to 7.
        for (int c = 0; c < curves; ++c, ++curve)
        {
            AnimationCurve ramp;
            for (const float time : {0.0f, 1.0f})
            {
                Keyframe key(time, time * static_cast<float>(curve + 1));
                key.inSlope = key.outSlope = static_cast<float>(curve + 1);
                ramp.AddKey(key);
            }
            builder.AddStreamed(ramp);
        }
    }
    stored.m_MuscleClip =
        new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
    stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
    stored.m_MuscleClip->m_StopTime = 1.0f;
    stored.m_MuscleClip->m_LoopTime = true;
    stored.m_MuscleClipSize = 100;
    AnimationClip* const clip = static_cast<AnimationClip*>(
        Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
    ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
    return *clip;
}

// Joins the sections as raw bytes in a fixed order, so that comparing two arrays of the same
// layout is exact to the bit. An empty section adds nothing.
std::vector<uint8_t> ValueBytes(const zivizad::ValueArray& values)
{
    std::vector<uint8_t> bytes;
    const auto append = [&bytes](const auto& section, const uint32_t count)
    {
        const auto* const begin = reinterpret_cast<const uint8_t*>(section.Get());
        if (count != 0)
            bytes.insert(bytes.end(), begin, begin + count * sizeof(*section.Get()));
    };
    append(values.m_IntValues, values.m_IntCount);
    append(values.m_FloatValues, values.m_FloatCount);
    append(values.m_PositionValues, values.m_PositionCount);
    append(values.m_QuaternionValues, values.m_QuaternionCount);
    append(values.m_ScaleValues, values.m_ScaleCount);
    return bytes;
}
} // namespace

// The settled evaluation through the copies kept for an output writes the bytes the clip's own
// look-ups write, into the output and the layer's kept values, for every kind of animated value,
// at times in and past the cycle, before it and played backwards; with more values than it
// keeps, or for another output, or once the clip's memory went, it declines and writes nothing.
TEST_F(AnimationClipPlayableTest, KeptCopiesWriteWhatTheClipsLookUpsWrite)
{
    struct Case
    {
        std::vector<Animated> kinds;
        // Whether the node is expected to use its kept copies: four animated values still fit,
        // five do not.
        bool kept;
    };
    const Case cases[] = {
        {{Animated::Position, Animated::Rotation, Animated::Scale, Animated::Float}, true},
        {{Animated::Euler, Animated::Scale}, true},
        {{Animated::Position, Animated::Rotation, Animated::Scale}, true},
        {{Animated::Scale}, true},
        {{Animated::Position, Animated::Rotation, Animated::Euler, Animated::Scale, Animated::Float}, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.kinds.size());
        AnimationClip& clip = MixedClip(test.kinds);
        Prepare({&clip});
        const zivizad::ValueArrayConstant& layout = *set->clipSet->m_Values;
        zivizad::ValueArray* const arrays[] = {
            zivizad::CreateValueArray(layout, heap), zivizad::CreateValueArray(layout, heap),
            zivizad::CreateValueArray(layout, heap), zivizad::CreateValueArray(layout, heap)};
        zivizad::ValueArray& looked = *arrays[0];
        zivizad::ValueArray& lookedKept = *arrays[1];
        zivizad::ValueArray& copied = *arrays[2];
        zivizad::ValueArray& copiedKept = *arrays[3];
        // All four arrays start from the same bytes, so a difference found later comes from an
        // evaluation. The arrays are local to the case, and Release does not know them.
        for (zivizad::ValueArray* const array : arrays)
            zivizad::ValueArrayCopy(*defaults, *array);
        // Each with its own key cache: the copies' walks are not the look-ups'.
        AnimationClipPlayable& reference = Node(&clip);
        AnimationClipPlayable& node = Node(&clip);
        VisitAllocateMemory(reference, constant);
        VisitAllocateMemory(node, constant);
        // Ties the node to this one output and its kept values. It follows the allocation, and
        // InvalidateMemory below ends its effect.
        node.KeepSettledCopies(copied, copiedKept);
        for (const float speed : {1.0f, -1.0f})
        {
            reference.SetDirectionSpeed(speed);
            node.SetDirectionSpeed(speed);
            // Both nodes take the same times in the same order, since each carries a key cache
            // from one sample to the next. The times jump back and forth, and 3.0 falls exactly on
            // a cycle's end.
            for (const double time : {0.3, 1.7, -0.4, 3.0, 0.9})
            {
                reference.SetTime(time);
                node.SetTime(time);
                reference.EvaluateAnimatedValues(looked, lookedKept);
                const std::vector<uint8_t> before = ValueBytes(copied);
                ASSERT_EQ(node.EvaluateKeptCopies(copied), test.kept);
                if (!test.kept)
                {
                    EXPECT_EQ(ValueBytes(copied), before) << "declined: nothing written";
                    continue;
                }
                EXPECT_EQ(ValueBytes(copied), ValueBytes(looked)) << time;
                EXPECT_EQ(ValueBytes(copiedKept), ValueBytes(lookedKept)) << time;
                EXPECT_NE(ValueBytes(copied), ValueBytes(*defaults));
            }
        }
        EXPECT_FALSE(node.EvaluateKeptCopies(looked)) << "another output";
        node.InvalidateMemory();
        EXPECT_FALSE(node.EvaluateKeptCopies(copied)) << "the clip's memory went";
        for (zivizad::ValueArray* const array : arrays)
            zivizad::DestroyValueArray(array, heap);
        // Prepare overwrites the fixture's pointers without freeing what they held, so each case
        // has to release its own set and buffers before the next one starts.
        Release();
    }
}
