/*
 * Runs 64 animation controllers over one set of shared constants twice, once inline and once as
 * jobs on four workers, and demands bit-identical results. SharedController builds the constants
 * in a blob and must outlive the ControllerInstance objects, which refer to it and own their
 * mutable records. RunControllers repeats a frame of two phases: the main thread sets parameters,
 * then every instance advances its machine and samples the clip. After the last frame the
 * instances append their numbers in creation order, so the order in which jobs finish cannot show
 * in the result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/Names/WellKnownNames.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineEvaluation.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineRecords.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tools/AnimationData/ClipBuilder.h"
#include "Tools/AnimationData/ControllerBuilder.h"

using namespace zivizad;

namespace
{
// Idle and Jump, a second each, Idle to Jump on the bool "Jump", over one clip of three
// streamed ramps: the constants every instance shares.
struct SharedController
{
    SharedController()
    {
        ControllerBuilder build(blob);
        parameters = build.New<ValueArrayConstant>();
        auto* const entry = static_cast<ValueConstant*>(blob.Allocate(sizeof(ValueConstant), 4));
        *entry = {NameID("Jump"), 0, kBoolValue, 0};
        parameters->m_Count = 1;
        parameters->m_Values.Set(entry);
        machine = build.New<StateMachineConstant>();
        std::vector<StateConstant*> states = build.Records(machine->m_StateConstantArray, 2);
        states[0]->m_FullPathID = NameID("Base.Idle");
        states[1]->m_FullPathID = NameID("Base.Jump");
        // Idle gets the one transition, to state index 1. Jump gets none, so a machine that has
        // jumped has no way back.
        build.Array(states[0]->m_TransitionConstantArray, 1)[0].Set(build.Transition(1, NameID("Jump"), kConditionIf));

        ClipBuilder ramps;
        for (int curve = 0; curve < 3; ++curve)
        {
            // Keys name their curve by index, so each curve is added before its keys. The keys
            // span 0 to 1.75 s because Jump samples the clip a second further on than Idle.
            ramps.AddStreamedCurve();
            for (int key = 0; key < 8; ++key)
                ramps.AddStreamedKey(0.25f * static_cast<float>(key), curve, 0.1f, -0.2f,
                                     1.0f + static_cast<float>(curve), static_cast<float>(key * (curve + 1)));
        }
        clip = ramps.Build(blob);
    }

    memory::ChainedAllocator blob{8192};
    ValueArrayConstant* parameters = nullptr;
    StateMachineConstant* machine = nullptr;
    Clip* clip = nullptr;
};

// One controller's own records: its machine's memory, workspace and output, its parameter
// values, and the clip's key cache and values.
struct ControllerInstance
{
    // The step depends on index % 5 and runs from 0.05 to 0.09 s, so neighbouring controllers
    // reach different times: over 12 frames index 0 advances 0.6 s and index 4 advances 1.08 s.
    ControllerInstance(const SharedController& shared, const int index, memory::Allocator& heap)
        : constant(shared), allocator(heap), delta(0.05f + 0.01f * static_cast<float>(index % 5))
    {
        machineMemory = CreateStateMachineMemory(*constant.machine, allocator);
        workspace = CreateStateMachineWorkspace(*constant.machine, 0, allocator);
        output = CreateStateMachineOutput(*constant.machine, 0, allocator);
        values = CreateValueArray(*constant.parameters, allocator);
        // The workspace is created from the machine constant alone, so the parameter constant is
        // attached here, before the first evaluation.
        workspace->m_Parameters = constant.parameters;
        clipMemory = CreateClipMemory(*constant.clip, GetClipCurveCount(*constant.clip), allocator);
        clipOutput = CreateClipOutput(*constant.clip, allocator);
    }

    ~ControllerInstance()
    {
        DestroyClipOutput(clipOutput, allocator);
        DestroyClipMemory(clipMemory, allocator);
        DestroyValueArray(values, allocator);
        DestroyStateMachineOutput(output, allocator);
        DestroyStateMachineWorkspace(workspace, allocator);
        DestroyStateMachineMemory(machineMemory, allocator);
    }

    // A copy would hold the same raw pointers, and both destructors would destroy the same
    // records.
    ControllerInstance(const ControllerInstance&) = delete;
    ControllerInstance& operator=(const ControllerInstance&) = delete;

    // The evaluate step: the machine advances, then the clip is sampled at the playing
    // state's time, a second further on in Jump.
    void Evaluate()
    {
        StateMachineInput input{};
        input.m_DeltaTime = delta;
        input.m_Parameters = constant.parameters;
        input.m_Values = values;
        EvaluateStateMachine(*constant.machine, input, *workspace, *machineMemory, *output);
        // Read after the machine has advanced, so the clip follows a state change within the same
        // frame. With state 1 at 0.3 s the clip is sampled at 1.3 s.
        const float offset = machineMemory->m_CurrentStateIndex == 1 ? 1.0f : 0.0f;
        EvaluateClip(*constant.clip, offset + machineMemory->m_CurrentStatePreviousTime, *clipMemory, *clipOutput);
    }

    void Record(std::vector<float>& into) const
    {
        into.push_back(static_cast<float>(machineMemory->m_CurrentStateIndex));
        into.push_back(machineMemory->m_CurrentStatePreviousTime);
        into.push_back(machineMemory->m_TransitionTime);
        into.insert(into.end(), clipOutput->m_Values, clipOutput->m_Values + GetClipCurveCount(*constant.clip));
    }

    const SharedController& constant;
    memory::Allocator& allocator;
    const float delta;
    StateMachineMemory* machineMemory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    ValueArray* values = nullptr;
    ClipMemory* clipMemory = nullptr;
    ClipOutput* clipOutput = nullptr;
};

void EvaluateJob(void* const userData, const uint32_t index)
{
    // userData is the data() of the vector of instances, so the vector must not grow while jobs
    // run. The index picks one instance, and its mutable records belong to no other job.
    static_cast<std::unique_ptr<ControllerInstance>*>(userData)[index]->Evaluate();
}

// 64 controllers over one shared constant, frame by frame: parameters set on the main
// thread, then every controller evaluated as one job each, inline without workers.
std::vector<float> RunControllers(const SharedController& shared, const int workers)
{
    if (workers > 0)
        InitializeJobSystem(workers);
    memory::ZivizadAllocator heap{MemoryLabel::Animation};
    std::vector<std::unique_ptr<ControllerInstance>> instances;
    for (int i = 0; i < 64; ++i)
        instances.push_back(std::make_unique<ControllerInstance>(shared, i, heap));
    for (int frame = 0; frame < 12; ++frame)
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            // Set in the sixth frame and left on. Even indices jump and odd ones stay in Idle, so
            // both states are evaluated side by side.
            if (frame == 5 && i % 2 == 0)
                instances[i]->values->m_BoolValues.Get()[0] = true;
        }
        if (workers > 0)
        {
            JobFence fence;
            ScheduleJobForEach(fence, &EvaluateJob, instances.data(), static_cast<uint32_t>(instances.size()));
            // Waits for the whole frame before the loop goes on: the main thread writes parameters
            // and later reads the records without any lock.
            SyncJobFence(fence);
        }
        else
        {
            for (uint32_t i = 0; i < instances.size(); ++i)
                EvaluateJob(instances.data(), i);
        }
    }
    std::vector<float> result;
    for (const auto& instance : instances)
        instance->Record(result);
    instances.clear();
    if (workers > 0)
        CleanupJobSystem();
    return result;
}
} // namespace

TEST(ZivizadControllerConcurrencyTest, ControllersSharingAConstantEvaluateTheSameOnFourWorkers)
{
    const SharedController shared;
    const std::vector<float> serial = RunControllers(shared, 0);
    const std::vector<float> parallel = RunControllers(shared, 4);
    ASSERT_EQ(serial.size(), parallel.size());
    // Compares bits, not values: even 0.0 against -0.0 would fail, so a result that varies with
    // scheduling has no tolerance to hide in.
    EXPECT_EQ(std::memcmp(serial.data(), parallel.data(), serial.size() * sizeof(float)), 0);
    // Each controller records three machine numbers and three curve values, so 384 floats over 64
    // controllers give a stride of 6. Index 3 is the first controller's first clip value and index
    // 9 the second's.
    const size_t stride = serial.size() / 64;
    EXPECT_EQ(serial[0], 1.0f) << "the first controller jumped";
    EXPECT_EQ(serial[stride], 0.0f) << "the second one idles";
    EXPECT_NE(serial[3], serial[stride + 3]) << "the clip follows the state";
}
