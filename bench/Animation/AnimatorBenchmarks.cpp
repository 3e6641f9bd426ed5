// 1,000 Animators of one state playing a 30-curve clip (the local positions of ten bones),
// both director passes per frame on two workers (and on one); against a plain loop
// evaluating the same 30,000 keyed curves into the same transforms. Stops when a bone's
// position differs from the plain loop's by more than 1e-5.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Tests/Runtime/Animation/Support/StoredClip.h"
#include "Tests/Runtime/Animation/Support/StoredController.h"
#include "Tools/AnimationData/ClipBuilder.h"
#include "Tools/AnimationData/ControllerBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kAnimators = 1000;
constexpr int kBones = 10;
constexpr int kCurves = 3 * kBones;
constexpr float kClipLength = 2.0f;
// A double, like the running time it is added to, so that rounding stays small over long runs; the
// plain loop narrows to float only when it samples.
constexpr double kFrameDelta = 1.0 / 60.0;

// Passed to the class system as one callback under the GameObject class ID, so this single call
// registers all eight classes.
void RegisterBenchClasses()
{
    EditorExtension::RegisterClassInfo();
    Deroz::GameObject::RegisterClassInfo();
    Deroz::Component::RegisterClassInfo();
    Transform::RegisterClassInfo();
    Behaviour::RegisterClassInfo();
    AnimationClip::RegisterClassInfo();
    AnimatorController::RegisterClassInfo();
    Animator::RegisterClassInfo();
}

// The AnimatorBench constructor calls this before it creates any object. The steps depend on their
// order: callbacks are registered before the classes are initialized, and the managers come last.
void StartWorld()
{
    if (GetEventManager() == nullptr)
    {
        RegisterEventManagerInitCleanup();
        ExecuteInitializeCallbacks();
    }
    Object::StaticInitialize(nullptr);
    RegisterBuiltinMessageDefinitions(nullptr);
    RegisterClassCallbacks(Deroz::GameObject::kClassID, &RegisterBenchClasses, &Deroz::GameObject::InitializeClass,
                           nullptr, nullptr);
    // The type registration argument is null here and in the two calls below because
    // RegisterBenchClasses already covers these classes; only their initialize and cleanup
    // callbacks are added.
    RegisterClassCallbacks(Behaviour::kClassID, nullptr, &Behaviour::InitializeClass, nullptr, nullptr);
    RegisterClassCallbacks(AnimatorController::kClassID, nullptr, &AnimatorController::InitializeClass, nullptr,
                           nullptr);
    RegisterClassCallbacks(Animator::kClassID, nullptr, &Animator::InitializeClass, nullptr, &Animator::CleanupClass);
    Object::InitializeAllClasses();
    Deroz::GameObject::CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    Object::CallInitializeClassCallbacks();
    Deroz::GameObject::InitializeMessageHandlers();
    CreateRuntimeSceneManager(nullptr);
    // Frame runs both of its passes through this manager.
    CreateDirectorManager();
}

// The cast is unchecked, so T must be the class that classID names or one of its bases, as where a
// Transform is created as a Component.
template <class T>
T* Create(const int32_t classID)
{
    return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
}

// The object is set up and activated before its Transform is added. An object from here always has
// a Transform, which TransformOf relies on.
Deroz::GameObject* MakeGameObject(const char* const name)
{
    Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->PostLoadSetup(4);
    gameObject->Activate();
    Deroz::Component* const transform = Create<Deroz::Component>(Transform::kClassID);
    transform->Reset();
    gameObject->AddComponentInternal(transform);
    return gameObject;
}

Transform& TransformOf(const Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// Entry i of bones holds the ten bone transforms under the root of animators[i]. Animators and
// plain loop write to the same transforms, so a result must be copied out before the other path
// runs.
struct AnimatorBench
{
    std::vector<AnimationCurve> curves;
    std::vector<Animator*> animators;
    std::vector<std::vector<Transform*>> bones;
    // Follows the Animators only as long as Frame alone advances it; Curves moves it on without
    // touching their graphs.
    double time = 0.0;
    // Sums over the frames counted in frames, turned into averages by RunAnimators.
    double evaluateSeconds = 0.0;
    double writeSeconds = 0.0;
    long frames = 0;

    AnimatorBench()
    {
        StartWorld();
        StoredClip stored;
        ClipBuilder builder;
        for (int c = 0; c < kCurves; ++c)
        {
            AnimationCurve curve;
            for (int k = 0; k <= 8; ++k)
            {
                // Keys are 0.25 s apart, from 0 to 2 s; k = 5 gives t = 1.25. The phase in the
                // value differs per curve, so mixed-up curves would not agree by chance.
                const float t = kClipLength * static_cast<float>(k) / 8.0f;
                curve.AddKey(Keyframe(t, std::sin(0.7f * static_cast<float>(c) + 2.3f * t)));
            }
            builder.AddStreamed(curve);
            // Kept in the order in which the builder gets them: curve 3b + 1 is the y position of
            // bone b in the clip and in the plain loop.
            curves.push_back(curve);
        }
        for (int b = 0; b < kBones; ++b)
        {
            GenericBinding binding;
            // Must be made from the same name as the bone objects below, because the binding finds
            // its bone through this ID.
            binding.path = zivizad::NameID(("Bone" + std::to_string(b)).c_str());
            binding.attribute = kTransformPositionAttribute;
            binding.classID = 4;
            stored.m_ClipBindingConstant.genericBindings.push_back(binding);
        }
        stored.m_MuscleClip =
            new (stored.allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
        stored.m_MuscleClip->m_Clip.Set(builder.Build(stored.allocator));
        // With looping on, the clip repeats after two seconds, matching the fmod in Curves for
        // runs of more than 120 frames.
        stored.m_MuscleClip->m_StopTime = kClipLength;
        stored.m_MuscleClip->m_LoopTime = true;
        stored.m_MuscleClipSize = 100;
        AnimationClip* const clip = Create<AnimationClip>(AnimationClip::kClassID);
        ReadStoredClip<BinaryReadTransfer>(*clip, stored.Write());

        // One controller asset, and through it one clip, is shared by all the Animators.
        AnimatorController& controller = MakeController(*clip);
        for (int i = 0; i < kAnimators; ++i)
        {
            Deroz::GameObject* const root = MakeGameObject("Actor");
            std::vector<Transform*> hierarchy;
            for (int b = 0; b < kBones; ++b)
            {
                Deroz::GameObject* const bone = MakeGameObject(("Bone" + std::to_string(b)).c_str());
                TransformOf(*bone).SetParent(&TransformOf(*root), kSetParentWithoutMessages);
                hierarchy.push_back(&TransformOf(*bone));
            }
            Animator* const animator = Create<Animator>(Animator::kClassID);
            animator->Reset();
            animator->SetController(&controller);
            root->AddComponentInternal(animator);
            // Rebinding comes last, when the bones are parented, the controller is set and the
            // Animator sits on its root object.
            animator->Rebind();
            animators.push_back(animator);
            bones.push_back(hierarchy);
        }
    }

    // Builds the controller's records in the allocator of a local StoredController, then has a new
    // asset read them. The returned reference is to that asset, not to the local data.
    static AnimatorController& MakeController(AnimationClip& clip)
    {
        using namespace zivizad;
        StoredController stored;
        stored.m_Name = "Actor";
        ControllerBuilder builder(stored.allocator);
        ControllerConstant* const controller = builder.New<ControllerConstant>();
        ValueArrayConstant* const parameters = builder.New<ValueArrayConstant>();
        controller->m_Values.Set(parameters);
        // The parameter list is left empty, and the default values are created from that same list
        // so that the two match.
        controller->m_DefaultValues.Set(CreateValueArray(*parameters, stored.allocator));
        std::vector<StateMachineConstant*> machines = builder.Records(controller->m_StateMachineArray, 1);
        machines[0]->m_MotionSetCount = 1;
        std::vector<StateConstant*> states = builder.Records(machines[0]->m_StateConstantArray, 1);
        states[0]->m_NameID = NameID("Play");
        states[0]->m_Loop = true;
        // The state's only motion set uses entry 0 of the blend tree array, which is filled just
        // below.
        builder.Values(states[0]->m_BlendTreeConstantIndexArray, {0});
        BlendTreeConstant* const tree = builder.New<BlendTreeConstant>();
        // A tree with a single leaf leaves nothing to blend, so the result can be compared
        // directly with the plain curves.
        builder.Array(tree->m_NodeArray, 1)[0].Set(builder.Leaf(0));
        builder.Array(states[0]->m_BlendTreeConstantArray, 1)[0].Set(tree);
        std::vector<LayerConstant*> layers = builder.Records(controller->m_LayerArray, 1);
        layers[0]->m_DefaultWeight = 1.0f;
        stored.m_Controller = controller;
        stored.m_ControllerSize = 1000;
        stored.m_AnimationClips.push_back(PPtr<AnimationClip>(&clip));
        AnimatorController* const asset = Create<AnimatorController>(AnimatorController::kClassID);
        ReadStoredController(*asset, stored);
        return *asset;
    }

    // One frame of every Animator: time advanced, the evaluate and write passes.
    void Frame()
    {
        time += kFrameDelta;
        // The graphs are advanced before the clock starts. The evaluate and write figures leave
        // this out, while the benchmark's own time includes it, so the two figures add up to less
        // than the reported frame time.
        for (Animator* const animator : animators)
            animator->GetGraphState()->Advance(kFrameDelta);
        DirectorManager& manager = GetDirectorManager();
        const auto start = std::chrono::steady_clock::now();
        // The evaluate pass must finish before the end stage, which writes its results to the
        // transforms. Reading the clock between the two gives the split.
        manager.RunStage(kDirectorPreLateUpdate);
        const auto evaluated = std::chrono::steady_clock::now();
        manager.RunStage(kDirectorPreLateUpdateEnd);
        const auto written = std::chrono::steady_clock::now();
        evaluateSeconds += std::chrono::duration<double>(evaluated - start).count();
        writeSeconds += std::chrono::duration<double>(written - evaluated).count();
        ++frames;
    }

    // The same frame by evaluating the keyed curves into the same transforms.
    void Curves()
    {
        time += kFrameDelta;
        const float clipTime = std::fmod(static_cast<float>(time), kClipLength);
        for (std::vector<Transform*>& hierarchy : bones)
        {
            for (int b = 0; b < kBones; ++b)
            {
                const Vector3f position(curves[static_cast<size_t>(3 * b)].Evaluate(clipTime),
                                        curves[static_cast<size_t>(3 * b + 1)].Evaluate(clipTime),
                                        curves[static_cast<size_t>(3 * b + 2)].Evaluate(clipTime));
                hierarchy[static_cast<size_t>(b)]->SetLocalPositionWithoutNotification(position);
            }
            // All ten bones share one parent, so sending from the first bone's parent covers the
            // whole hierarchy. This needs at least one bone in each entry.
            hierarchy[0]->GetParent()->SendPendingTransformChanges();
        }
    }

    void ResetFigures()
    {
        evaluateSeconds = writeSeconds = 0.0;
        frames = 0;
    }

    // Must run before any other Frame or Curves call, since it expects the bench's time and the
    // Animators' own time to be equal at the start.
    void CheckAgreement()
    {
        InitializeJobSystem(2);
        // 23 frames of 1/60 s end near 0.383 s, between the keys at 0.25 and 0.5, so interpolated
        // values are compared.
        for (int frame = 0; frame < 23; ++frame)
            Frame();
        // RunAnimators starts the job system with its own worker count, so the one used here is
        // shut down first.
        CleanupJobSystem();
        std::vector<Vector3f> fromAnimators;
        for (const std::vector<Transform*>& hierarchy : bones)
        {
            for (const Transform* const bone : hierarchy)
                fromAnimators.push_back(bone->GetLocalPosition());
        }
        // Curves adds a frame before it samples. Taking one off here makes it sample at the time
        // of the last Animator frame.
        time -= kFrameDelta;
        Curves();
        size_t index = 0;
        for (const std::vector<Transform*>& hierarchy : bones)
        {
            for (const Transform* const bone : hierarchy)
            {
                const Vector3f difference = bone->GetLocalPosition() - fromAnimators[index++];
                if (std::fabs(difference.x) > 1e-5f || std::fabs(difference.y) > 1e-5f ||
                    std::fabs(difference.z) > 1e-5f)
                {
                    std::fprintf(stderr, "the Animators differ from the keyed curves\n");
                    std::exit(1);
                }
            }
        }
        // Drops the 23 checking frames from the pass timings.
        ResetFigures();
    }
};

AnimatorBench& Bench()
{
    static AnimatorBench bench;
    return bench;
}

// Per-pass split of the last Animator run, in microseconds per frame.
double g_EvaluateMicroseconds[3] = {0.0, 0.0, 0.0};
// Both arrays are indexed by the worker count itself, so entries 1 and 2 are used and a higher
// count would need larger arrays.
double g_WriteMicroseconds[3] = {0.0, 0.0, 0.0};

// The library may call a benchmark several times with growing iteration counts. Each call resets
// the sums and overwrites its entry, so the last call's averages remain. Starting and stopping the
// job system stays outside the timed loop.
void RunAnimators(benchmark::State& state, const int workers)
{
    AnimatorBench& bench = Bench();
    InitializeJobSystem(workers);
    bench.ResetFigures();
    for (auto _ : state)
        bench.Frame();
    CleanupJobSystem();
    // Guards the division when no frame ran. Otherwise 0.5 s over 100 frames gives 5,000
    // microseconds per frame.
    if (bench.frames > 0)
    {
        g_EvaluateMicroseconds[workers] = bench.evaluateSeconds * 1e6 / static_cast<double>(bench.frames);
        g_WriteMicroseconds[workers] = bench.writeSeconds * 1e6 / static_cast<double>(bench.frames);
    }
}

void BM_Animators1000TwoWorkers(benchmark::State& state)
{
    RunAnimators(state, 2);
}
BENCHMARK(BM_Animators1000TwoWorkers);

void BM_Animators1000OneWorker(benchmark::State& state)
{
    RunAnimators(state, 1);
}
BENCHMARK(BM_Animators1000OneWorker);

// Runs on the calling thread alone, so no job system is started; both Animator benchmarks are
// compared with it.
void BM_KeyedCurves30000IntoTransforms(benchmark::State& state)
{
    AnimatorBench& bench = Bench();
    for (auto _ : state)
        bench.Curves();
}
BENCHMARK(BM_KeyedCurves30000IntoTransforms);
} // namespace

int main(int argc, char** argv)
{
    // Building the bench and checking it come first, so a mismatch ends the program before
    // anything is timed.
    Bench().CheckAgreement();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios are looked up by benchmark name after the run, so these strings must match the
    // registered function names.
    reporter.PrintRatio("1,000 Animators of one 30-curve state, both passes, two workers (vs 30,000 keyed curves "
                        "into the same transforms)",
                        "BM_Animators1000TwoWorkers", "BM_KeyedCurves30000IntoTransforms");
    reporter.PrintRatio("The same on one worker", "BM_Animators1000OneWorker", "BM_KeyedCurves30000IntoTransforms");
    // A worker count whose benchmark did not run, for example because of a filter argument, still
    // has its initial zeros and prints 0.0.
    for (const int workers : {2, 1})
        std::printf("Per frame on %d worker%s: evaluate pass %.1f us, write pass %.1f us\n", workers,
                    workers == 1 ? "" : "s", g_EvaluateMicroseconds[workers], g_WriteMicroseconds[workers]);
    benchmark::Shutdown();
    return 0;
}
