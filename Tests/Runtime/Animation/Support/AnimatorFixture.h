/*
 * Builds animation clips and animator controllers in their stored form, reads them into real
 * engine assets and plays them on Animators stepped by hand. Clip and controller factories fill a
 * local stored record with structures from its allocator and read the asset from that record
 * before returning. MakeHero then binds a controller to a small hierarchy, and the frame helpers
 * advance graph time before running the director's stages. Names are matched as hashes, so the
 * path or parameter hashed into a clip has to be the same text as the object or controller
 * parameter it drives. The director manager exists between SetUp and TearDown, and the frame
 * helpers need it.
 */
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Animation/Support/StoredController.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"
#include "Tools/AnimationData/ClipBuilder.h"

// Animators on a director without the player loop: a hero controller of two states, Idle
// (a one-second loop moving "Bone" along x) and Jump (moving it along y and driving the
// "Lift" parameter), entered from any state on the trigger "Jump"; the parameters Speed
// (float), Count (int), Grounded (bool), Jump (trigger) and Lift (float, curve-driven).
template <class Base>
class AnimatorTestBase : public Base
{
protected:
    // The custom binding type of muscle and motion curves.
    static constexpr uint8_t kMotionCustomType = 8;

    // The factories create clips, controllers and Animators by class ID, so these three classes
    // are registered on top of whatever the base fixture registers.
    void RegisterTestClasses() override
    {
        Base::RegisterTestClasses();
        RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(AnimatorController::kClassID, &AnimatorController::RegisterClassInfo,
                               &AnimatorController::InitializeClass, nullptr, nullptr);
        RegisterClassCallbacks(Animator::kClassID, &Animator::RegisterClassInfo, &Animator::InitializeClass, nullptr,
                               &Animator::CleanupClass);
    }

    void SetUp() override
    {
        Base::SetUp();
        // The manager is created after the base's SetUp and destroyed before the base's TearDown,
        // so its lifetime lies inside that of the base fixture.
        CreateDirectorManager();
    }

    void TearDown() override
    {
        DestroyDirectorManager();
        Base::TearDown();
    }

    // A looping one-second clip ramping one position axis of "Bone" (or the path given) from
    // 0 to 1, a float curve of the Animator's "Lift" when asked, and root motion along x at a
    // speed.
    static AnimationClip& RampClip(const int axis, const bool lift, const AnimationEventList& events = {},
                                   const float motionSpeed = 0.0f, const char* const path = "Bone")
    {
        // This record is local and its allocator supplies the clip's structures, so the asset has
        // to be read from it before the function returns.
        StoredClip stored;
        ClipBuilder builder;
        AnimationCurve ramp;
        AnimationCurve flat;
        for (const float time : {0.0f, 1.0f})
        {
            // The keys are (0, 0) and (1, 1) with slope 1 on both sides, which makes the cubic
            // between them a straight line. The value therefore equals the time, 0.25 at 0.25 s,
            // and a test can work out expected positions by hand.
            Keyframe key(time, time);
            key.inSlope = key.outSlope = 1.0f;
            ramp.AddKey(key);
            flat.AddKey(Keyframe(time, 0.0f));
        }
        // A position takes three curves in x, y, z order, so the two axes that do not move still
        // need a flat one. Axis 1 gives flat, ramp, flat; an axis outside 0 to 2 gives three flat
        // curves and no movement.
        for (int i = 0; i < 3; ++i)
            builder.AddStreamed(i == axis ? ramp : flat);
        // One position binding covers all three curves added above. Bindings are pushed in the
        // same order as their curves: position, then the optional lift, then the optional motion.
        // Changing one order without the other would pair curves with the wrong targets.
        GenericBinding binding;
        binding.path = zivizad::NameID(path);
        binding.attribute = kTransformPositionAttribute;
        binding.classID = 4;
        stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        // The zero path and the Animator's class ID aim this curve at a parameter of the Animator
        // instead of a child object, with the hashed parameter name as attribute. Of the
        // controllers built here, HeroController is the one that declares "Lift".
        if (lift)
        {
            builder.AddStreamed(ramp);
            GenericBinding parameter;
            parameter.path = 0;
            parameter.attribute = zivizad::NameID("Lift");
            parameter.classID = Animator::kClassID;
            stored.m_ClipBindingConstant.genericBindings.push_back(parameter);
        }
        // Stays -1 when there is no root motion, in which case the motion slot below is left as
        // the constructor set it.
        int motionCurve = -1;
        if (motionSpeed != 0.0f)
        {
            AnimationCurve motion;
            for (const float time : {0.0f, 1.0f})
            {
                // The slope equals the speed, so the curve is a straight line here too: a speed of
                // 2 gives keys (0, 0) and (1, 2) and an even 2 units per second. A negative speed
                // moves the other way, and 0 adds no curve at all.
                Keyframe key(time, motionSpeed * time);
                key.inSlope = key.outSlope = motionSpeed;
                motion.AddKey(key);
            }
            motionCurve = builder.AddStreamed(motion);
            GenericBinding binding;
            binding.path = 0;
            binding.attribute = zivizad::NameID("MotionT.x");
            binding.classID = Animator::kClassID;
            binding.customType = kMotionCustomType;
            stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        stored.m_Events = events;
        // Placement new puts the constant in the record's allocator with 16-byte alignment. The
        // memory belongs to that allocator, so there is no matching delete.
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        // The binding alone does not mark the curve as root motion for the muscle clip; this slot
        // records which curve holds the x translation.
        if (motionCurve >= 0)
            stored.m_MuscleClip->m_IndexArray[zivizad::kMotionTSlot] = motionCurve;
        stored.m_MuscleClip->m_LoopTime = true;
        stored.m_MuscleClipSize = 100;
        AnimationClip* const clip = Base::template Create<AnimationClip>(AnimationClip::kClassID);
        // The clip is filled from the bytes the record writes, so it goes through the same kind of
        // read as serialized data. Anything set on the record after this call would not reach the
        // clip.
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());
        return *clip;
    }

    // One motion set of looping "Base Layer." states, state i playing clip i.
    static std::vector<zivizad::StateConstant*> ClipStates(ControllerBuilder& builder,
                                                           zivizad::StateMachineConstant& machine,
                                                           const std::vector<const char*>& names)
    {
        using namespace zivizad;
        machine.m_MotionSetCount = 1;
        // The returned pointers follow the order of the names. Callers rely on that order, using
        // positions such as states[1] and the same numbers as transition destinations.
        std::vector<StateConstant*> states =
            builder.Records(machine.m_StateConstantArray, static_cast<uint32_t>(names.size()));
        for (uint32_t i = 0; i < states.size(); ++i)
        {
            states[i]->m_NameID = NameID(names[i]);
            // The name ID hashes "Idle" alone, while the path ID hashes "Base Layer.Idle". The
            // full path is the same as the path here, and HeroController uses it as the key for a
            // state's behaviours.
            states[i]->m_PathID = NameID((std::string("Base Layer.") + names[i]).c_str());
            states[i]->m_FullPathID = states[i]->m_PathID;
            states[i]->m_Loop = true;
            // The single motion set uses blend tree 0, the one stored below.
            // InterruptingController overwrites this entry with -1 to leave a state without
            // motion.
            builder.Values(states[i]->m_BlendTreeConstantIndexArray, {0});
            BlendTreeConstant* const tree = builder.New<BlendTreeConstant>();
            // The leaf's number is an index into the controller's clip list, so callers must pass
            // clips in the same order as the state names.
            builder.Array(tree->m_NodeArray, 1)[0].Set(builder.Leaf(i));
            builder.Array(states[i]->m_BlendTreeConstantArray, 1)[0].Set(tree);
        }
        return states;
    }

    // The behaviours play on the Jump state; with speedPacesIdle the float "Speed" drives Idle's speed.
    static AnimatorController& HeroController(const std::vector<AnimationClip*>& clips,
                                              const std::vector<MonoBehaviour*>& behaviours = {},
                                              const bool speedPacesIdle = false)
    {
        using namespace zivizad;
        StoredController stored;
        stored.m_Name = "Hero";
        ControllerBuilder builder(stored.allocator);
        ControllerConstant* const controller = builder.New<ControllerConstant>();
        ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
        // The memory is raw, so all five entries are assigned in full before use, and m_Count must
        // agree with the number allocated.
        ValueConstant* const values =
            static_cast<ValueConstant*>(stored.allocator.Allocate(5 * sizeof(ValueConstant), 4));
        // The last number is the parameter's index among values of its storage kind, not its place
        // in this list. Speed and Lift are floats 0 and 1, Count is int 0, and the trigger Jump
        // shares the bool storage with Grounded, so it is 1 there.
        values[0] = {NameID("Speed"), 0, kFloatValue, 0};
        values[1] = {NameID("Count"), 0, kIntValue, 0};
        values[2] = {NameID("Grounded"), 0, kBoolValue, 0};
        values[3] = {NameID("Jump"), 0, kTriggerValue, 1};
        values[4] = {NameID("Lift"), 0, kFloatValue, 1};
        parameters->m_Count = 5;
        parameters->m_Values.Set(values);
        controller->m_Values.Set(parameters);
        // The default array is laid out from the parameter list, so the list has to be complete
        // first. The lines below then set Speed to 0.5, Count to 3 and Grounded to true by their
        // storage indices.
        ValueArray* const defaults = CreateValueArray(*parameters, stored.allocator);
        defaults->m_FloatValues.Get()[0] = 0.5f;
        defaults->m_IntValues.Get()[0] = 3;
        defaults->m_BoolValues.Get()[0] = true;
        controller->m_DefaultValues.Set(defaults);

        std::vector<StateMachineConstant*> machines = builder.Records(controller->m_StateMachineArray, 1);
        const std::vector<StateConstant*> states = ClipStates(builder, *machines[0], {"Idle", "Jump"});
        // Speed then scales Idle's playback, and its default of 0.5 makes Idle run at half its
        // state speed until a test sets another value.
        if (speedPacesIdle)
            states[0]->m_SpeedParamID = NameID("Speed");
        // Destination 1 is Jump's position in the state list. Being stored on the machine's
        // any-state array, the transition does not depend on Idle being current, and its zero
        // duration switches without a cross-fade.
        TransitionConstant* const jump = builder.Transition(1, NameID("Jump"), kConditionIf);
        jump->m_TransitionDuration = 0.0f;
        builder.Array(machines[0]->m_AnyStateTransitionConstantArray, 1)[0].Set(jump);
        std::vector<LayerConstant*> layers = builder.Records(controller->m_LayerArray, 1);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[0]->m_BodyMask = FullHumanPoseMask();
        stored.m_Controller = controller;
        stored.m_ControllerSize = 2000;
        // The table maps hashes back to readable text. "Jump" names both a parameter and a state,
        // and both have the same hash.
        for (const char* const name : {"Speed", "Count", "Grounded", "Jump", "Lift", "Idle", "Jump"})
            stored.m_TOS.push_back({NameID(name), EngineString(name)});
        // Order is kept, so clip i here is the clip that leaf i of the blend trees refers to.
        for (AnimationClip* const clip : clips)
            stored.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
        if (!behaviours.empty())
        {
            // The key is Jump's full path with layer 0, and the value is a start and a count into
            // the index list, which in turn points into the behaviour list. Three behaviours give
            // the range {0, 3} and the indices 0, 1, 2. Without behaviours the description stays
            // empty.
            StateMachineBehaviourVectorDescription& description = stored.m_StateMachineBehaviourVectorDescription;
            description.m_StateMachineBehaviourRanges.push_back(
                {{states[1]->m_FullPathID, 0}, {0, static_cast<uint32_t>(behaviours.size())}});
            for (uint32_t i = 0; i < behaviours.size(); ++i)
            {
                description.m_StateMachineBehaviourIndices.push_back(i);
                stored.m_StateMachineBehaviours.push_back(PPtr<MonoBehaviour>(behaviours[i]));
            }
        }
        AnimatorController* const asset = Base::template Create<AnimatorController>(AnimatorController::kClassID);
        // Last step on purpose: the asset is read from the finished record, whose allocator goes
        // away when this function returns.
        ReadStoredController(*asset, stored);
        return *asset;
    }

    // Idle, Walk and Run playing the three clips, on the bools "Walk" and "Run": Idle goes to
    // Run on "Run" (first, in a quarter of its length) and to Walk on "Walk" in half its
    // length, which Idle's earlier transitions interrupt. A still Run has no motion and
    // writes no defaults.
    static AnimatorController& InterruptingController(const std::vector<AnimationClip*>& clips,
                                                      const bool stillRun = false)
    {
        using namespace zivizad;
        StoredController stored;
        stored.m_Name = "Interrupting";
        ControllerBuilder builder(stored.allocator);
        ControllerConstant* const controller = builder.New<ControllerConstant>();
        ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
        auto* const values = static_cast<ValueConstant*>(stored.allocator.Allocate(2 * sizeof(ValueConstant), 4));
        // Both parameters are bools, so their storage indices run 0 and 1. Unlike triggers, they
        // keep their value after a transition, until a test changes them.
        values[0] = {NameID("Walk"), 0, kBoolValue, 0};
        values[1] = {NameID("Run"), 0, kBoolValue, 1};
        parameters->m_Count = 2;
        parameters->m_Values.Set(values);
        controller->m_Values.Set(parameters);
        controller->m_DefaultValues.Set(CreateValueArray(*parameters, stored.allocator));
        std::vector<StateMachineConstant*> machines = builder.Records(controller->m_StateMachineArray, 1);
        const std::vector<StateConstant*> states = ClipStates(builder, *machines[0], {"Idle", "Walk", "Run"});
        if (stillRun)
        {
            // Index -1 means no blend tree for the motion set, so Run animates nothing. With
            // default writing off as well, properties it does not animate keep their last values
            // instead of going back to their defaults.
            builder.Values(states[2]->m_BlendTreeConstantIndexArray, {-1});
            states[2]->m_WriteDefaultValues = false;
        }
        // The order carries meaning: Run sits before Walk, so it wins when both bools are set, and
        // it counts as an earlier transition that may interrupt the blend to Walk. Swapping the
        // two would take that away.
        OffsetPtr<TransitionConstant>* const idle = builder.Array(states[0]->m_TransitionConstantArray, 2);
        TransitionConstant* const run = builder.Transition(2, NameID("Run"), kConditionIf);
        TransitionConstant* const walk = builder.Transition(1, NameID("Walk"), kConditionIf);
        // Half of a one-second Idle is a 0.5 s blend, long enough for a test to set "Run" partway,
        // say 0.2 s in, and see the interruption. Run keeps the duration the builder gives it.
        walk->m_TransitionDuration = 0.5f;
        // Lets transitions of the source state, Idle, interrupt this blend; without it the blend
        // to Walk would run to its end before "Run" could act.
        walk->m_InterruptionSource = 1;
        idle[0].Set(run);
        idle[1].Set(walk);
        std::vector<LayerConstant*> layers = builder.Records(controller->m_LayerArray, 1);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[0]->m_BodyMask = FullHumanPoseMask();
        stored.m_Controller = controller;
        stored.m_ControllerSize = 2000;
        for (const char* const name : {"Walk", "Run", "Idle"})
            stored.m_TOS.push_back({NameID(name), EngineString(name)});
        for (AnimationClip* const clip : clips)
            stored.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
        AnimatorController* const asset = Base::template Create<AnimatorController>(AnimatorController::kClassID);
        ReadStoredController(*asset, stored);
        return *asset;
    }

    // Idle and Jump playing clips 0 and 1: any state goes to Jump at once on the trigger
    // "Jump", Idle to Jump at its exit time 0.5 while the float "Speed" is above 1, and Jump
    // back to Idle at its exit time 0.9 in 0.3 seconds.
    static AnimatorController& ReturningController(const std::vector<AnimationClip*>& clips)
    {
        using namespace zivizad;
        StoredController stored;
        stored.m_Name = "Returning";
        ControllerBuilder builder(stored.allocator);
        ControllerConstant* const controller = builder.New<ControllerConstant>();
        ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
        auto* const values = static_cast<ValueConstant*>(stored.allocator.Allocate(2 * sizeof(ValueConstant), 4));
        // Each parameter is the first of its storage kind, one float and one trigger, so both have
        // index 0.
        values[0] = {NameID("Speed"), 0, kFloatValue, 0};
        values[1] = {NameID("Jump"), 0, kTriggerValue, 0};
        parameters->m_Count = 2;
        parameters->m_Values.Set(values);
        controller->m_Values.Set(parameters);
        controller->m_DefaultValues.Set(CreateValueArray(*parameters, stored.allocator));
        std::vector<StateMachineConstant*> machines = builder.Records(controller->m_StateMachineArray, 1);
        const std::vector<StateConstant*> states = ClipStates(builder, *machines[0], {"Idle", "Jump"});
        TransitionConstant* const jump = builder.Transition(1, NameID("Jump"), kConditionIf);
        jump->m_TransitionDuration = 0.0f;
        builder.Array(machines[0]->m_AnyStateTransitionConstantArray, 1)[0].Set(jump);
        TransitionConstant* const fast = builder.Transition(1, NameID("Speed"), kConditionGreater);
        // The threshold goes on the one condition the builder made for "Speed". The comparison is
        // strict, so a Speed of exactly 1 does not pass while 1.1 does.
        fast->m_ConditionConstantArray[0]->m_EventThreshold = 1.0f;
        // The exit time and the condition must both hold. With a one-second Idle at normal speed,
        // the blend starts at 0.5 s and, taking 0.2 s, ends at about 0.7 s.
        fast->m_HasExitTime = true;
        fast->m_ExitTime = 0.5f;
        fast->m_TransitionDuration = 0.2f;
        builder.Array(states[0]->m_TransitionConstantArray, 1)[0].Set(fast);
        // Made directly instead of through the condition helper because it has no condition:
        // reaching the exit time is enough.
        TransitionConstant* const back = builder.New<TransitionConstant>();
        back->m_DestinationState = 0;
        back->m_HasExitTime = true;
        back->m_ExitTime = 0.9f;
        // Starting at 0.9 s, the blend lasts until about 1.2 s, so Jump's one-second loop wraps
        // while it is still fading out. Tests can thus see a loop boundary inside a transition.
        back->m_TransitionDuration = 0.3f;
        builder.Array(states[1]->m_TransitionConstantArray, 1)[0].Set(back);
        std::vector<LayerConstant*> layers = builder.Records(controller->m_LayerArray, 1);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[0]->m_BodyMask = FullHumanPoseMask();
        stored.m_Controller = controller;
        stored.m_ControllerSize = 2000;
        for (const char* const name : {"Speed", "Jump", "Idle"})
            stored.m_TOS.push_back({NameID(name), EngineString(name)});
        for (AnimationClip* const clip : clips)
            stored.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
        AnimatorController* const asset = Base::template Create<AnimatorController>(AnimatorController::kClassID);
        ReadStoredController(*asset, stored);
        return *asset;
    }

    // One "Move" state blending clips 0 and 1 in 1D on the float "Blend", at state speed 1.5
    // times the float "Pace" (1 by default).
    static AnimatorController& BlendController(const std::vector<AnimationClip*>& clips)
    {
        using namespace zivizad;
        StoredController stored;
        stored.m_Name = "Blend";
        ControllerBuilder builder(stored.allocator);
        ControllerConstant* const controller = builder.New<ControllerConstant>();
        ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
        auto* const values = static_cast<ValueConstant*>(stored.allocator.Allocate(2 * sizeof(ValueConstant), 4));
        values[0] = {NameID("Blend"), 0, kFloatValue, 0};
        values[1] = {NameID("Pace"), 0, kFloatValue, 1};
        parameters->m_Count = 2;
        parameters->m_Values.Set(values);
        controller->m_Values.Set(parameters);
        ValueArray* const defaults = CreateValueArray(*parameters, stored.allocator);
        // Float 1 is Pace. It multiplies the state's speed, so a value of 0 would hold the state
        // still; 1 leaves the 1.5 set below unchanged.
        defaults->m_FloatValues.Get()[1] = 1.0f;
        controller->m_DefaultValues.Set(defaults);
        std::vector<StateMachineConstant*> machines = builder.Records(controller->m_StateMachineArray, 1);
        StateConstant& move = *ClipStates(builder, *machines[0], {"Move"})[0];
        // Replaces the single-clip tree that ClipStates stored for this state. The tree index list
        // still says 0, so the state now plays the blend.
        builder.Array(move.m_BlendTreeConstantArray, 1)[0].Set(builder.Tree(0, NameID("Blend"), {0, 1}));
        // Together with Pace at 1, a frame of 0.1 s moves the state forward by 0.15 s of clip
        // time. Setting Pace to 2 would make it 0.3 s.
        move.m_Speed = 1.5f;
        move.m_SpeedParamID = NameID("Pace");
        std::vector<LayerConstant*> layers = builder.Records(controller->m_LayerArray, 1);
        layers[0]->m_DefaultWeight = 1.0f;
        layers[0]->m_BodyMask = FullHumanPoseMask();
        stored.m_Controller = controller;
        stored.m_ControllerSize = 2000;
        for (const char* const name : {"Blend", "Pace", "Move"})
            stored.m_TOS.push_back({NameID(name), EngineString(name)});
        for (AnimationClip* const clip : clips)
            stored.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
        AnimatorController* const asset = Base::template Create<AnimatorController>(AnimatorController::kClassID);
        ReadStoredController(*asset, stored);
        return *asset;
    }

    // Holds plain pointers for tests to reach the objects; copying or dropping a Hero neither
    // creates nor destroys any of them.
    struct Hero
    {
        Deroz::GameObject* gameObject;
        Transform* bone;
        Animator* animator;
    };

    // A "Hero" with a child "Bone" and an Animator bound to the controller.
    Hero MakeHero(AnimatorController* const controller, const int32_t updateMode = Animator::kUpdateNormal)
    {
        Deroz::GameObject& root = *Base::MakeGameObject("Hero", {});
        Deroz::GameObject& bone = *Base::MakeGameObject("Bone", {});
        // The child is attached before the Animator binds, since the clips find it by the path
        // "Bone" relative to the Animator's object. Giving RampClip another path calls for a
        // matching hierarchy.
        Base::TransformOf(bone).SetParent(&Base::TransformOf(root), kSetParentWithoutMessages);
        Animator* const animator = static_cast<Animator*>(FakeAddComponent(root, Animator::kClassID));
        // The update mode is set before binding, and RunStages later reads the same field to
        // choose which stages to run.
        animator->m_UpdateMode = updateMode;
        animator->SetController(controller);
        // Binding comes last, when the hierarchy, the mode and the controller are all in place.
        animator->Rebind();
        return Hero{&root, &Base::TransformOf(bone), animator};
    }

    // Frames of many heroes' graphs, each advanced by a step of its own (0.05 s plus 0.01 s for
    // each of five groups), every jumpEvery-th hero triggered to "Jump" at frame jumpFrame.
    static void RunHeroFrames(const std::vector<Hero>& heroes, const int frames, const int jumpFrame,
                              const size_t jumpEvery)
    {
        DirectorManager& manager = GetDirectorManager();
        for (int frame = 0; frame < frames; ++frame)
        {
            for (size_t i = 0; i < heroes.size(); ++i)
            {
                // With jumpEvery at 3, heroes 0, 3 and 6 jump. It must not be 0 once jumpFrame is
                // reached, while a jumpFrame outside the frames run means that no hero jumps. The
                // trigger is set before the stages, so the same frame's evaluation can use it.
                if (frame == jumpFrame && i % jumpEvery == 0)
                    heroes[i].animator->SetTrigger(zivizad::NameID("Jump"));
                // Hero 7 falls in group 2 and advances by 0.07 s, so neighbouring heroes drift
                // apart in time. Each hero needs a graph state here, as there is no null check
                // like the one in Frame.
                heroes[i].animator->GetGraphState()->Advance(0.05 + 0.01 * static_cast<double>(i % 5));
            }
            // The stages run once per frame, after all heroes have advanced, so their graphs are
            // evaluated together. These are the stages of the normal update mode; heroes on the
            // physics mode need the fixed-update pair.
            manager.RunStage(kDirectorPreLateUpdate);
            manager.RunStage(kDirectorPreLateUpdateEnd);
        }
    }

    // One frame of the Animator's graph: time advanced, then the evaluate and write stages.
    static void Frame(Animator& animator, const double delta)
    {
        // An Animator without a graph skips the time step, but the stages still run.
        if (DirectorGraphState* const state = animator.GetGraphState())
            state->Advance(delta);
        RunStages(animator);
    }

    // Runs the evaluate stage and then the end stage that writes the results, without advancing
    // time. The Animator is used just to choose the pair of stages: RunStage is not told about it,
    // so the call is not limited to that Animator's graph.
    static void RunStages(const Animator& animator)
    {
        DirectorManager& manager = GetDirectorManager();
        const bool physics = animator.m_UpdateMode == Animator::kUpdateAnimatePhysics;
        manager.RunStage(physics ? kDirectorFixedUpdate : kDirectorPreLateUpdate);
        manager.RunStage(physics ? kDirectorFixedUpdateEnd : kDirectorPreLateUpdateEnd);
    }

    static AnimatorStateInfo StateOf(Animator& animator, const int32_t layer = 0)
    {
        // Zeroed first, so fields the query leaves alone read as 0 and not as leftover memory. The
        // query's outcome is not reported to the caller.
        AnimatorStateInfo info{};
        animator.GetCurrentStateInfo(layer, info);
        return info;
    }
};

// Ready-to-use form of the helpers on top of the scene object fixture. Another base can be used if
// it offers the same members: class registration, SetUp, TearDown, Create, MakeGameObject and
// TransformOf.
class AnimatorTest : public AnimatorTestBase<SceneObjectTest>
{
};
