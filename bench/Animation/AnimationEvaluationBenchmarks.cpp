// 1,000 hierarchies of ten bones, each evaluating one 30-curve clip (the bones' local
// positions) through clip -> mixer -> layer mixer into its bound value array and applying
// it to the transforms, one thread; against a plain loop evaluating the same 30 keyed
// curves for each hierarchy into the same transforms. Stops when a bone's position
// differs from the plain loop's by more than 1e-5.
#include "bench/Animation/AnimationEvaluationBenchmarks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Bindings/AnimationBinding.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tools/AnimationData/ClipBuilder.h"

namespace
{
constexpr int kHierarchies = 1000;
constexpr int kBones = 10;
// Each bone takes three consecutive curves, x then y then z, so bone b reads curves 3b to 3b + 2;
// bone 2 reads 6, 7 and 8. The bindings and the plain loop both rely on this layout.
constexpr int kCurves = 3 * kBones;
constexpr float kClipLength = 2.0f;
constexpr float kFrameDelta = 1.0f / 60.0f;

// Attaches a freshly reset Transform to the new object, which is what lets TransformOf dereference
// its query result without a check. The object is not activated here, because the benchmark calls
// the trees directly.
Deroz::GameObject* MakeGameObject(const char* const name)
{
    Deroz::GameObject* const gameObject = static_cast<Deroz::GameObject*>(
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    gameObject->SetName(name);
    Object* const transform =
        Object::CreateByClassID(Transform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    transform->Reset();
    gameObject->AppendComponentRaw(static_cast<Deroz::Component*>(transform));
    return gameObject;
}

Transform& TransformOf(const Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// Holds plain pointers and has no destructor, so dropping a Hierarchy releases nothing. The mixer
// between clip and tree is not kept, since after construction only the two ends are used: the time
// is set on the clip and evaluation starts at the tree.
struct Hierarchy
{
    Deroz::GameObject* root = nullptr;
    std::vector<Transform*> bones;
    AnimationLayerMixerPlayable* tree = nullptr;
    AnimationClipPlayable* clip = nullptr;
    BoundTargetSet* targets = nullptr;
    zivizad::ValueArrayMask* mask = nullptr;
};

struct EvaluationBench
{
    // Declared first so that it is constructed before the other members; the binding set, default
    // values, playables, targets and masks are all created from it.
    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    std::vector<AnimationCurve> curves;
    AnimationClip* clip = nullptr;
    ClipBindingSet* set = nullptr;
    zivizad::ValueArray* defaults = nullptr;
    // Borrows its pointers from set and defaults, so both must stay alive as long as any tree is
    // evaluated. All the hierarchies share this one constant.
    AnimationEvaluationConstant constant;
    std::vector<Hierarchy> hierarchies;
    // Advanced by both EvaluateTrees and EvaluateCurves and never wrapped here. The clip loops by
    // itself, and the plain loop applies fmod.
    float time = 0.0f;

    EvaluationBench()
    {
        // The static initializer runs this registration once per process, however many benches are
        // built. It has to come before the first CreateByClassID below.
        static const bool registered = []
        {
            // Objects keep their event lists in the event manager's pool.
            if (GetEventManager() == nullptr)
            {
                RegisterEventManagerInitCleanup();
                ExecuteInitializeCallbacks();
            }
            Object::StaticInitialize(nullptr);
            RegisterClassCallbacks(EditorExtension::kClassID, &EditorExtension::RegisterClassInfo, nullptr, nullptr,
                                   nullptr);
            RegisterClassCallbacks(Deroz::GameObject::kClassID, &Deroz::GameObject::RegisterClassInfo, nullptr, nullptr,
                                   nullptr);
            RegisterClassCallbacks(Transform::kClassID, &Transform::RegisterClassInfo, nullptr, nullptr, nullptr);
            RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassInfo, nullptr, nullptr,
                                   nullptr);
            // Runs after the registrations above so that it covers all four classes.
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;

        // 30 keyed curves over the clip's two seconds, streamed into the clip.
        StoredClip stored;
        ClipBuilder builder;
        for (int c = 0; c < kCurves; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k <= 8; ++k)
            {
                // Nine keys lie 0.25 s apart, so k = 3 gives t = 0.75. The 0.7 * c phase gives
                // each curve its own values, so a swapped curve or bone would show up in
                // CheckAgreement.
                const float t = kClipLength * static_cast<float>(k) / 8.0f;
                curve.AddKey(Keyframe(t, std::sin(0.7f * static_cast<float>(c) + 2.3f * t)));
            }
            builder.AddStreamed(curve);
            // The builder and the plain loop receive the same keys, in the same order, so any
            // difference comes from the evaluation path.
            curves.push_back(curve);
        }
        for (int b = 0; b < kBones; ++b)
        {
            GenericBinding binding;
            // The ID is made from the same name that the bone objects get below; if the two
            // spellings differed, the binding would not match its bone.
            binding.path = zivizad::NameID(("Bone" + std::to_string(b)).c_str());
            binding.attribute = kTransformPositionAttribute;
            binding.classID = 4;
            stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        // Placement new runs the constructor inside memory taken from the stored clip's allocator,
        // so the object must not be deleted on its own.
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        // The stop time and the loop flag make the clip wrap where the plain loop's fmod does.
        // Curve 0 starts at 0 and ends near -0.99, so wrapping at another point would give clearly
        // different positions.
        stored.m_MuscleClip->m_StopTime = kClipLength;
        stored.m_MuscleClip->m_LoopTime = true;
        stored.m_MuscleClipSize = 100;
        clip = static_cast<AnimationClip*>(
            Object::CreateByClassID(AnimationClip::kClassID, 0, MemoryLabel::Animation, CreationMode::RegisterNow));
        // The clip object gets its contents only here, by reading back what the stored clip
        // writes, so this must come before the binding set is built from it.
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());

        const AnimationClip* const clips[] = {clip};
        set = BuildClipBindingSetForClips(clips, 1, heap);
        defaults = zivizad::CreateValueArray(*set->clipSet->m_Values, heap);
        constant.values = set->clipSet->m_Values;
        constant.defaultValues = defaults;
        constant.clips = set->clipSet->m_Clips;
        constant.clipCount = set->clipSet->m_ClipCount;

        hierarchies.resize(kHierarchies);
        for (Hierarchy& hierarchy : hierarchies)
        {
            hierarchy.root = MakeGameObject("Root");
            for (int b = 0; b < kBones; ++b)
            {
                Deroz::GameObject* const bone = MakeGameObject(("Bone" + std::to_string(b)).c_str());
                // Binding below is given only the root, so every bone must already be parented to
                // it by then.
                TransformOf(*bone).SetParent(&TransformOf(*hierarchy.root), kSetParentWithoutMessages);
                hierarchy.bones.push_back(&TransformOf(*bone));
            }
            hierarchy.clip = NewAnimationPlayable<AnimationClipPlayable>(heap);
            hierarchy.clip->SetClip(clip);
            AnimationMixerPlayable* const mixer = NewAnimationPlayable<AnimationMixerPlayable>(heap);
            hierarchy.tree = NewAnimationPlayable<AnimationLayerMixerPlayable>(heap);
            ConnectQuiet(hierarchy.clip, mixer, -1, -1);
            ConnectQuiet(mixer, hierarchy.tree, -1, -1);
            // The visit starts at the layer mixer and reaches the other playables through their
            // connections, so it follows both ConnectQuiet calls.
            VisitAllocateMemory(*hierarchy.tree, constant);
            hierarchy.targets = BindGenericTargets(*set, TransformOf(*hierarchy.root), nullptr, nullptr, false, heap);
            // Built from the same value description as the bound output, so that mask and value
            // array cover the same values.
            hierarchy.mask = zivizad::CreateValueArrayMask(*hierarchy.targets->output->values, heap);
            // Sends the changes left over from the set-up, so the first evaluated frame does not
            // carry them.
            TransformOf(*hierarchy.root).SendPendingTransformChanges();
        }
    }

    // One frame of every hierarchy through its tree.
    void EvaluateTrees()
    {
        time += kFrameDelta;
        for (Hierarchy& hierarchy : hierarchies)
        {
            hierarchy.clip->SetTime(time);
            AnimationOutput output;
            // The output refers to the hierarchy's own value array and mask, which are reused
            // every frame. That is why they are cleared before the evaluation, and why the values
            // are applied only after the finish step.
            output.values = hierarchy.targets->output->valueArray;
            output.mask = hierarchy.mask;
            const AnimationEvaluationInput input;
            ClearAnimationOutput(constant, input, output);
            hierarchy.tree->Evaluate(constant, input, output);
            FinishAnimationOutput(constant, input, output);
            Transform& root = TransformOf(*hierarchy.root);
            ApplyTransformValues(*hierarchy.targets, *output.values, &root);
            root.SendPendingTransformChanges();
        }
    }

    // The same frame by evaluating the keyed curves into the same transforms.
    void EvaluateCurves()
    {
        time += kFrameDelta;
        // Wraps the running time into the clip: 2.5 s becomes 0.5 s.
        const float clipTime = std::fmod(time, kClipLength);
        for (Hierarchy& hierarchy : hierarchies)
        {
            for (int b = 0; b < kBones; ++b)
            {
                const Vector3f position(curves[static_cast<size_t>(3 * b)].Evaluate(clipTime),
                                        curves[static_cast<size_t>(3 * b + 1)].Evaluate(clipTime),
                                        curves[static_cast<size_t>(3 * b + 2)].Evaluate(clipTime));
                hierarchy.bones[static_cast<size_t>(b)]->SetLocalPositionWithoutNotification(position);
            }
            // The bones were set without notification, so one call on the root sends the changes
            // of all ten. EvaluateTrees ends each hierarchy the same way, which keeps this cost in
            // both measurements.
            TransformOf(*hierarchy.root).SendPendingTransformChanges();
        }
    }

    // Both paths write to the same transforms, so the tree results are copied out before the plain
    // loop overwrites them.
    void CheckAgreement()
    {
        // Each evaluation first adds a frame, so both sample at about 0.387 s. That lies between
        // the keys at 0.25 and 0.5, so interpolation is compared and not just key values.
        time = 0.37f;
        EvaluateTrees();
        std::vector<Vector3f> fromTrees;
        for (const Hierarchy& hierarchy : hierarchies)
        {
            for (const Transform* const bone : hierarchy.bones)
                fromTrees.push_back(bone->GetLocalPosition());
        }
        time = 0.37f;
        EvaluateCurves();
        size_t index = 0;
        for (const Hierarchy& hierarchy : hierarchies)
        {
            for (const Transform* const bone : hierarchy.bones)
            {
                // The index follows the same hierarchy and bone order in which the positions were
                // stored, 10,000 in all.
                const Vector3f difference = bone->GetLocalPosition() - fromTrees[index++];
                if (std::fabs(difference.x) > 1e-5f || std::fabs(difference.y) > 1e-5f ||
                    std::fabs(difference.z) > 1e-5f)
                {
                    std::fprintf(stderr, "the evaluated tree differs from the keyed curves\n");
                    std::exit(1);
                }
            }
        }
    }
};

// Built on the first call and then shared, so both benchmarks work on the same transforms and the
// same running time. Callers fetch it before their timing loop to keep the set-up out of the
// measurement.
EvaluationBench& Evaluations()
{
    static EvaluationBench bench;
    return bench;
}

void BM_EvaluateBoundHierarchies1000(benchmark::State& state)
{
    EvaluationBench& bench = Evaluations();
    for (auto _ : state)
        bench.EvaluateTrees();
}
BENCHMARK(BM_EvaluateBoundHierarchies1000);

void BM_KeyedCurvesIntoTransforms1000(benchmark::State& state)
{
    EvaluationBench& bench = Evaluations();
    for (auto _ : state)
        bench.EvaluateCurves();
}
BENCHMARK(BM_KeyedCurvesIntoTransforms1000);
} // namespace

// Builds the shared bench if nothing has used it yet, and does not return when the check fails.
void CheckAnimationEvaluationAgreement()
{
    Evaluations().CheckAgreement();
}
