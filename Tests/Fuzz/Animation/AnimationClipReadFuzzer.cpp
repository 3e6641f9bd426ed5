// Reads arbitrary bytes as the outside-data part of a stored animation clip (the compressed
// rotation curves, the muscle record and its clip blob) through the plain, swapped and
// converting reads, then decodes the curves and walks every array the record claims; a clip
// that passes the load-time check block by block is sampled.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/ClipRootMotion.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Memory/BlobBounds.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Tests/Fuzz/Animation/FuzzBlobAllocator.h"
#include "Tests/Fuzz/Serialize/FuzzReadKinds.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"

namespace
{
// A stored generic binding, the script as a plain instance identifier.
struct StoredBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    int32_t script = 0;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(path);
        TRANSFER(attribute);
        TRANSFER(script);
        TRANSFER(classID);
        TRANSFER(customType);
        TRANSFER(isPPtrCurve);
    }
};
// EvaluateThroughBindingSet copies these records bytewise into GenericBinding objects. The fields
// add up to 4 + 4 + 4 + 2 + 1 + 1 = 16 bytes. Only the size is compared here, so a change in field
// order has to be matched by hand.
static_assert(sizeof(StoredBinding) == sizeof(GenericBinding), "the runtime binding's layout");

struct StoredBindingConstant
{
    dynamic_array<StoredBinding> genericBindings{MemoryLabel::DynamicArray};
    // Plain 32-bit identifiers here, later viewed in place as PPtr<Object>.
    dynamic_array<int32_t> pptrCurveMapping{MemoryLabel::DynamicArray};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(genericBindings);
        TRANSFER(pptrCurveMapping);
    }
};

struct StoredClipData
{
    // Not owned. It must be set before a reading transfer, which uses it without a null check, and
    // must outlive this object because the muscle record lives in its memory.
    FuzzBlobAllocator* allocator = nullptr;
    CompressedAnimationCurveList m_CompressedRotationCurves;
    uint32_t m_MuscleClipSize = 0;
    // Stays null until a reading transfer gets as far as the record. The allocator frees it, not
    // this struct.
    zivizad::ClipMuscleConstant* m_MuscleClip = nullptr;
    StoredBindingConstant m_ClipBindingConstant;

    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(6);
        transfer.Transfer(m_CompressedRotationCurves, "m_CompressedRotationCurves", 1);
        TRANSFER(m_MuscleClipSize);
        // Supplies the record's layout to a transfer that does not read and so has no allocated
        // record to describe.
        zivizad::ClipMuscleConstant layout;
        if constexpr (blob::kIsReading<TransferFunction>)
        {
            // Has to come before the record is transferred, so that the arrays inside it are
            // placed in the same allocator. Sample later takes that allocator's blocks as the only
            // memory the clip may point into.
            SetTransferBlobAllocator(transfer, allocator);
            // The size is whatever the input claims, so the reservation is also bounded by the
            // bytes that are left. A claim of 4,000,000,000 with 100 bytes left reserves 2 * 100 +
            // 15 = 215 bytes.
            allocator->Chain().Reserve(std::min<uint64_t>(m_MuscleClipSize, 2 * blob::BytesLeftToRead(transfer)) + 15);
            m_MuscleClip = blob::NewElements<zivizad::ClipMuscleConstant>(allocator, 1);
        }
        transfer.Transfer(m_MuscleClip != nullptr ? *m_MuscleClip : layout, "m_MuscleClip");
        TRANSFER(m_ClipBindingConstant);
    }
};

// Reads the first four bytes of each element as a float, so that an array shorter than its claimed
// count is actually touched past its end. The copy works for element types that are not floats.
// With a count of 0 the pointer is never used and may be null.
template <class T>
float Sum(const T* const values, const uint64_t count)
{
    float sum = 0.0f;
    for (uint64_t i = 0; i < count; ++i)
    {
        float first;
        __builtin_memcpy(&first, &values[i], sizeof(float));
        sum += first;
    }
    return sum;
}

// Clip time, the muscle record's transforms and the generic root motion at awkward times
// and speeds.
void SampleMotion(const zivizad::ClipMuscleConstant& muscle, zivizad::ClipMemory& memory)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Writing to a volatile keeps the compiler from dropping calls whose results nobody else uses.
    volatile float sink = 0.0f;
    for (const float time : {0.25f, -0.75f, 1e9f, nan})
    {
        // With four times this gives 20 combinations. Negative zero equals zero in comparisons but
        // carries the sign bit, so it can take a different path wherever the sign itself is used.
        for (const float speed : {1.0f, -0.0f, 0.0f, -1e9f, nan})
        {
            float normalized = 0.0f;
            float cycles = 0.0f;
            // The reverse argument, time < 0.0f, is true only for -0.75, since a comparison with
            // NaN is false.
            const float clipTime =
                zivizad::ComputeClipTime(muscle.m_LoopTime, time, muscle.m_StartTime, muscle.m_StopTime,
                                         muscle.m_CycleOffset, speed, time < 0.0f, normalized, cycles);
            sink = sink + zivizad::SampleMotionX(muscle, memory, clipTime).t.x +
                   zivizad::SampleRootX(muscle, memory, clipTime).q.w +
                   zivizad::SampleGoalX(muscle, memory, 3, clipTime).t.z;
            zivizad::ClipSampleInput input;
            // A fixed starting point makes the step vary with the time: 0.25 steps backwards by
            // 0.25, while 1e9 is a huge jump ahead.
            input.previousTime = 0.5f;
            input.time = time;
            input.speed = speed;
            // Reusing the time also brings the negative, huge and NaN values into the cycle
            // offset.
            input.cycleOffset = time;
            zivizad::RootMotionOutput output;
            zivizad::RootMotionOutputInit(output);
            zivizad::EvaluateClipRootMotion(muscle, input, output, memory);
            sink = sink + output.velocity.x + output.angularVelocity.y;
        }
    }
    sink = sink + zivizad::GetMotionStartX(muscle).t.x + zivizad::GetMotionStopX(muscle).q.y +
           zivizad::GetRootStartX(muscle).t.y + zivizad::GetRootStopX(muscle).q.w;
    zivizad::HumanPose pose;
    // The array's length comes from the input and need not fit the pose, so the count is passed
    // along with the pointer.
    zivizad::HumanPoseFromCurveValues(muscle, muscle.m_ValueArrayReferencePose.begin(),
                                      muscle.m_ValueArrayReferencePose.size(), pose);
    zivizad::HumanPoseFromDeltaStart(muscle, muscle.m_ValueArrayDelta.begin(), muscle.m_ValueArrayDelta.size(), pose);
    sink = sink + pose.m_DoFArray[7];
}

// The binding set of the accepted clip and its bindings, and one frame through its maps:
// no map may name a curve past the clip's buffer.
void EvaluateThroughBindingSet(const zivizad::ClipMuscleConstant& muscle, const StoredBindingConstant& bindings,
                               zivizad::ClipMemory& memory, zivizad::ClipOutput& samples,
                               zivizad::memory::Allocator& heap)
{
    std::vector<GenericBinding> generic(bindings.genericBindings.size());
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!generic.empty())
        std::memcpy(generic.data(), bindings.genericBindings.data(), generic.size() * sizeof(GenericBinding));
    // Holds bare pointers into the local copy and the stored bindings, so both must stay alive
    // while the set is built.
    const ClipBindingSource source{&muscle, generic.data(), static_cast<uint32_t>(generic.size()),
                                   reinterpret_cast<const PPtr<Object>*>(bindings.pptrCurveMapping.data()),
                                   static_cast<uint32_t>(bindings.pptrCurveMapping.size())};
    ClipBindingSet* const set = BuildClipBindingSet(&source, 1, 1, nullptr, heap);
    const zivizad::ValueArrayConstant& layout = *set->clipSet->m_Values;
    // Both value arrays and the mask come from the set's own layout, so that the indices in its
    // binding map fit all three.
    zivizad::ValueArray* const defaults = zivizad::CreateValueArray(layout, heap);
    zivizad::ValueArray* const values = zivizad::CreateValueArray(layout, heap);
    zivizad::ValueArrayMask* const mask = zivizad::CreateValueArrayMask(layout, heap);
    // Fills the samples that the next call distributes through the map, so it has to run first.
    zivizad::EvaluateClip(*muscle.m_Clip, 0.5f, memory, samples);
    // The set was built from a single source, so its clip is at index 0.
    zivizad::ValueArrayFromClipSamples(*defaults, samples.m_Values, set->clipSet->m_Clips[0].m_Binding, sizeof(int32_t),
                                       *values, *mask, 0);
    zivizad::DestroyValueArrayMask(mask, heap);
    zivizad::DestroyValueArray(values, heap);
    zivizad::DestroyValueArray(defaults, heap);
    // Goes last because the layout reference points into the set.
    DestroyClipBindingSet(set, heap);
}

// The check a clip load runs over the blocks the record was read into; an accepted clip
// must sample without leaving its arrays.
void Sample(const zivizad::ClipMuscleConstant& muscle, const StoredBindingConstant& bindings,
            FuzzBlobAllocator& allocator)
{
    // The caller has already ruled out a null clip.
    const zivizad::Clip& clip = *muscle.m_Clip;
    std::vector<zivizad::memory::BlobRange> ranges;
    // Collects the start and end of each block the record was read into. Validation compares the
    // clip's pointers with these ranges, so a missing block would get good clips rejected.
    allocator.Chain().ForEachBlock(
        [&ranges](const void* const begin, const void* const end) {
            ranges.push_back({begin, end});
        });
    // Nothing below checks bounds for itself, so a clip that fails either test must not be
    // sampled. The index check runs only once the clip itself has passed.
    if (!zivizad::ValidateClip(clip, zivizad::memory::BlobRanges{ranges.data(), ranges.size()}) ||
        !zivizad::ValidateMuscleClipIndices(muscle))
        return;
    // Sampling state in an allocator of its own, freed as a whole.
    zivizad::memory::ChainedAllocator heap(4096);
    const uint32_t curveCount = zivizad::GetClipCurveCount(clip);
    zivizad::ClipMemory* const memory = zivizad::CreateClipMemory(clip, curveCount, heap);
    zivizad::ClipOutput* const output = zivizad::CreateClipOutput(clip, heap);
    if (memory != nullptr && output != nullptr && output->m_Values != nullptr)
    {
        // All times share one memory object, so its state carries over. Going from 0.75 back to
        // 0.25 shows whether something left from the later time is wrongly reused, and the last
        // three lie far outside the clip or are no number at all.
        for (const float time : {0.0f, 0.75f, 0.25f, 1e9f, -2.0f, std::numeric_limits<float>::quiet_NaN()})
            zivizad::EvaluateClip(clip, time, *memory, *output);
        // Asks for the last curve. Without curves it asks for curve 0, because 0 - 1 would wrap
        // round to 4294967295.
        zivizad::EvaluateClipCurve(clip, 0.5f, *memory, curveCount > 0 ? curveCount - 1 : 0);
        SampleMotion(muscle, *memory);
        EvaluateThroughBindingSet(muscle, bindings, *memory, *output, heap);
    }
    // Also reached when one of the creations returned null, so both calls have to accept null.
    zivizad::DestroyClipOutput(output, heap);
    zivizad::DestroyClipMemory(memory, heap);
}

void Exercise(const StoredClipData& stored)
{
    QuaternionCurveList curves;
    // Runs before the muscle record is looked at, so the curves are exercised even when there is
    // no record.
    DecompressRotationCurves(stored.m_CompressedRotationCurves, curves);
    volatile float sink = 0.0f;
    for (const QuaternionCurve& curve : curves)
    {
        for (int k = 0; k < curve.curve.GetKeyCount(); ++k)
            sink = sink + curve.curve.GetKey(k).time + curve.curve.GetKey(k).outSlope.w;
    }

    const zivizad::ClipMuscleConstant* const muscle = stored.m_MuscleClip;
    if (muscle == nullptr)
        return;
    sink = sink + Sum(muscle->m_ValueArrayDelta.begin(), muscle->m_ValueArrayDelta.size()) +
           Sum(muscle->m_ValueArrayReferencePose.begin(), muscle->m_ValueArrayReferencePose.size());
    if (!muscle->m_Clip.IsNull())
    {
        const zivizad::Clip& clip = *muscle->m_Clip;
        // This happens before any validation, so the reads alone must have made each claimed size
        // match its memory. A null array counts as empty whatever size is stored beside it.
        sink =
            sink +
            Sum(clip.m_StreamedClip.data.Get(), clip.m_StreamedClip.data.IsNull() ? 0 : clip.m_StreamedClip.dataSize) +
            Sum(clip.m_DenseClip.m_SampleArray.Get(),
                clip.m_DenseClip.m_SampleArray.IsNull() ? 0 : clip.m_DenseClip.m_SampleArraySize) +
            Sum(clip.m_ConstantClip.data.Get(), clip.m_ConstantClip.data.IsNull() ? 0 : clip.m_ConstantClip.dataSize);
        if (!clip.m_Binding.IsNull() && !clip.m_Binding->m_Values.IsNull())
            sink = sink + Sum(clip.m_Binding->m_Values.Get(), clip.m_Binding->m_Count);
        // Comes last, since only here is the clip validated and, if accepted, sampled.
        Sample(*muscle, stored.m_ClipBindingConstant, *stored.allocator);
    }
}
// The muscle record as version 1 stored it.
void StoreMuscleRecordAsVersion1(TypeTree& tree)
{
    // Changes every node at level 1, not just the muscle record. Nodes at other levels keep their
    // version.
    for (uint32_t i = 0; i < tree.GetNodes().size(); ++i)
    {
        if (tree.GetNodes()[i].m_Level == 1)
            tree.GetNodes()[i].m_Version = 1;
    }
}

} // namespace

// Splits the input into a selector byte and the stored data, reads the data in the way the
// selector picks and exercises the result. For example, selector 0x27 gives blocks of 64 + 2 * 16
// = 96 bytes, kind 3 with the version 1 tree, and the flag from bit 2 set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    // One byte for the selector and at least one of data are needed.
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const std::vector<uint8_t> bytes(data + 1, data + size);
    // The upper four bits set the block size, from 64 to 304 bytes in steps of 16, so that values
    // end up split across block borders at different places.
    const ExactSizeBlocks blocks(bytes, 64 + (selector >> 4) * 16);
    if (blocks.Empty())
        return 0;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    // Declared before the stored data and so destroyed after it, because the muscle record points
    // into its memory.
    FuzzBlobAllocator allocator(bytes.size(), sizeof(zivizad::ClipMuscleConstant));
    StoredClipData stored;
    stored.allocator = &allocator;
    // The tree is edited only for kind 3. The other kinds get no callback.
    ReadStoredKind(stored, selector % 4, (selector & 4) != 0, cacher, bytes.size(),
                   selector % 4 == 3 ? &StoreMuscleRecordAsVersion1 : nullptr);
    Exercise(stored);
    return 0;
}
