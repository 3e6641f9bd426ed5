/*
 * Turns a mixer's constant description into a running graph of kit groups and units, and keeps
 * that graph in step with snapshots, exposed values and mutes. CreateMemory first checks the whole
 * constant, so that later code can follow its indexes without further tests, then builds the graph
 * and pushes the first values. Update computes every parameter's current value, compares it with
 * the one last applied and forwards just the changes, either to the kit or into atomics that the
 * units read on the mixer thread. The constant must stay in place until DestroyMemory has released
 * the units and freed their records.
 */
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <new>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/GUID.h"

namespace
{
constexpr const char* kSourcePath = "Runtime/Audio/mixer/audiomixerruntime";
// Marks "no value yet" in two arrays: an applied value that no real parameter equals, and an
// exposed value that has not been set and so leaves the snapshot's value alone.
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
constexpr std::memory_order kRelaxedOrder = std::memory_order_relaxed;

void PrintConsole(const int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(level, format, arguments);
    va_end(arguments);
}

// Kit failures go to the console, not the log; the run time goes on.
void CheckKit(const AudioKit::Result result, const int line)
{
    if (result != AudioKit::kOK)
    {
        PrintConsole(5, "FMOD error in %s line %d: code=%s (%d)\n", kSourcePath, line, AudioKit::GetErrorText(result),
                     result);
    }
}
// A macro, so that the line reported is the one of the kit call and not one inside CheckKit.
#define MIXER_KIT_CHECK(call) CheckKit((call), __LINE__)

// Covers the built-in targets only. Whether a plugin is a target depends on the flags in its
// definition, which CreateMemory looks up.
bool IsSidechainTargetType(const int32_t type)
{
    return type == kAudioMixerEffectDuckVolume || type == kAudioMixerEffectReceive;
}

// Every reference of a constant checked against its counts and the block it lies in.
class ConstantValidator
{
public:
    // The size covers the whole block, header and all tables; every pointer is later measured
    // against its end.
    ConstantValidator(const AudioMixerConstant& constant, const size_t size)
        : m_Constant(constant), m_Begin(reinterpret_cast<uintptr_t>(&constant)), m_End(m_Begin + size)
    {
    }

    // Returns null for a valid constant, otherwise the reason for the first failure. The order
    // matters: the header's size comes before its counts, each table before its entries, and each
    // index before it is followed.
    const char* Check() const
    {
        const AudioMixerConstant& c = m_Constant;
        if (m_End - m_Begin < sizeof(AudioMixerConstant))
            return "the constant is shorter than its header";
        if (c.groupCount == 0 || c.snapshotCount == 0)
            return "the constant has no master group or no snapshot";
        // The GUID count is widened to 64 bits before it is multiplied. In 32 bits, 0x40000000
        // groups times four would wrap to 0 and pass as an empty table.
        if (!Holds(c.groups, c.groupCount) || !Holds(c.groupGUIDs, uint64_t{c.groupCount} * 4) ||
            !Holds(c.effects, c.effectCount) || !Holds(c.snapshots, c.snapshotCount) ||
            !Holds(c.exposedParameterIndices, c.exposedParameterCount))
            return "a table lies outside the constant";
        if (!HoldsNames(c.groupNames.Get(), c.groupCount))
            return "the group names lie outside the constant";

        // Snapshot 0 sets the number of parameters and the others must match it, because Update
        // reads any snapshot's values with the same index it uses for the per-parameter arrays.
        const uint32_t parameterCount = c.snapshots[0].valueCount;
        for (uint32_t i = 0; i < c.snapshotCount; ++i)
        {
            const AudioMixerSnapshotConstant& snapshot = c.snapshots[i];
            if (snapshot.valueCount != parameterCount || !Holds(snapshot.values, parameterCount) ||
                !Holds(snapshot.overrideTransitionTypes, snapshot.overrideCount) ||
                !Holds(snapshot.overrideParameterIndices, snapshot.overrideCount))
                return "a snapshot's values lie outside the constant";
            for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
            {
                // The cast turns a negative index into a huge one, so a single comparison rejects
                // both ends of the range.
                if (!IsParameter(static_cast<uint32_t>(snapshot.overrideParameterIndices[o]), parameterCount))
                    return "a snapshot override names no parameter";
            }
        }

        // Together with the walk below this gives each chain of parents its end: only group 0 has
        // -1, and all other groups lead to it.
        if (c.groups[0].parentIndex != -1)
            return "the master group has a parent";
        for (uint32_t g = 0; g < c.groupCount; ++g)
        {
            const AudioMixerGroupConstant& group = c.groups[g];
            if (!IsParameter(group.volumeIndex, parameterCount) || !IsParameter(group.pitchIndex, parameterCount))
                return "a group names no parameter";
            if (g == 0)
                continue;
            // Every group reaches the master through its parents, without a cycle.
            uint32_t at = g;
            // A chain without a cycle has fewer steps than there are groups. If groups 1 and 2 of
            // three name each other as parent, the walk alternates between them until step reaches
            // 3 and is rejected. The parent is checked before it is used as the next index.
            for (uint32_t step = 0; at != 0; ++step)
            {
                const int32_t parent = c.groups[at].parentIndex;
                if (parent < 0 || static_cast<uint32_t>(parent) >= c.groupCount || step >= c.groupCount)
                    return "a group's parent is not a group on the way to the master";
                at = static_cast<uint32_t>(parent);
            }
        }

        uint32_t sidechainOwners = 0;
        for (uint32_t e = 0; e < c.effectCount; ++e)
        {
            const AudioMixerEffectConstant& effect = c.effects[e];
            // Leaves -5 to -2 for the mixer's own units and everything from 1 up for kit and
            // plugin effects.
            if (effect.type == 0 || effect.type == -1 || effect.type < kAudioMixerEffectDuckVolume)
                return "an effect has no known type";
            if (effect.groupIndex >= c.groupCount)
                return "an effect names no group";
            if (!IsOptional(effect.sendTarget, c.effectCount) || !IsOptional(effect.dryReference, c.effectCount) ||
                !IsOptional(effect.wetMixIndex, parameterCount))
                return "an effect names no effect or parameter";
            if (!Holds(effect.parameterIndices, effect.parameterCount))
                return "an effect's parameters lie outside the constant";
            for (uint32_t p = 0; p < effect.parameterCount; ++p)
            {
                if (!IsParameter(effect.parameterIndices[p], parameterCount))
                    return "an effect names no parameter";
            }
            // The type's distance from 1000 is the position of its name, so type 1002 needs three
            // names in the list.
            if (effect.type >= kAudioMixerEffectFirstPlugin &&
                !HoldsNames(c.effectNames.Get(), static_cast<uint64_t>(effect.type - kAudioMixerEffectFirstPlugin) + 1))
                return "a plugin effect's name lies outside the constant";
            // Plugin targets are not counted here; they take a buffer at creation if one is left.
            sidechainOwners += IsSidechainTargetType(effect.type) ? 1 : 0;
        }
        if (sidechainOwners > c.sidechainBufferCount)
            return "more side-chain targets than side-chain buffers";

        for (uint32_t i = 0; i < c.exposedParameterCount; ++i)
        {
            if (!IsParameter(static_cast<uint32_t>(c.exposedParameterIndices[i]), parameterCount))
                return "an exposed parameter names no parameter";
        }
        return nullptr;
    }

private:
    static bool IsParameter(const uint32_t index, const uint32_t count) { return index < count; }
    static bool IsOptional(const uint32_t index, const uint32_t count)
    {
        return index == kAudioMixerNoIndex || index < count;
    }

    // count elements from the pointer's target, all inside the block (nothing needed for none).
    template <class T>
    bool Holds(const OffsetPtr<T>& pointer, const uint64_t count) const
    {
        // An empty table may have any pointer, null included, since nothing will be read through
        // it.
        if (count == 0)
            return true;
        const uintptr_t at = reinterpret_cast<uintptr_t>(pointer.Get());
        // The address is known to be at or before the end before the two are subtracted, and the
        // room is divided by the element size instead of multiplying the count, so neither step
        // can overflow. With 100 bytes left, two effects of 40 bytes fit and a third is refused.
        return !pointer.IsNull() && at >= m_Begin && at <= m_End && (at - m_Begin) % alignof(T) == 0 &&
               count <= (m_End - at) / sizeof(T);
    }

    // count NUL-terminated names back to back, all inside the block.
    bool HoldsNames(const char* names, const uint64_t count) const
    {
        if (count == 0)
            return true;
        uintptr_t at = reinterpret_cast<uintptr_t>(names);
        if (names == nullptr || at < m_Begin || at >= m_End)
            return false;
        // Each search is limited to the bytes that remain. If a name ends on the last byte, the
        // next search has length 0, finds nothing and the list is refused as too short.
        for (uint64_t found = 0; found < count; ++found)
        {
            const void* const end = std::memchr(reinterpret_cast<const void*>(at), 0, m_End - at);
            if (end == nullptr)
                return false;
            at = reinterpret_cast<uintptr_t>(end) + 1;
        }
        return true;
    }

    const AudioMixerConstant& m_Constant;
    uintptr_t m_Begin;
    // One past the last byte of the block.
    uintptr_t m_End;
};

// Steps over index names, so 0 gives the first. It has no bounds of its own and relies on the
// validator having found that many names inside the block.
const char* NthName(const char* names, uint32_t index)
{
    while (index-- > 0)
        names += std::strlen(names) + 1;
    return names;
}

// Returns zero-filled memory, or null both for an empty array and for a failed allocation. The
// caller must tell the two apart by the count, as AllocateAll does.
template <class T>
T* AllocateArray(zivizad::memory::Allocator& allocator, const uint64_t count, const uint64_t alignment)
{
    if (count == 0)
        return nullptr;
    // The caller owns the block and hands it back to the same allocator.
    void* const block = allocator.Allocate(count * sizeof(T), alignment);
    if (block != nullptr)
        std::memset(block, 0, static_cast<size_t>(count * sizeof(T)));
    return static_cast<T*>(block);
}

void FreeArray(zivizad::memory::Allocator& allocator, void* const block)
{
    allocator.Free(block);
}

void SetBypassIfChanged(AudioKit::DSP* const dsp, const bool bypass)
{
    bool current = false;
    MIXER_KIT_CHECK(dsp->getBypass(&current));
    if (current != bypass)
        MIXER_KIT_CHECK(dsp->setBypass(bypass));
}

// Kit and plugin effects are bypassed when their wet level is 0 or when the effect or its group
// asks for it. A send stops only at level 0, whatever its group says. Duck Volume, Receive and the
// embedded fader stay on, so that bypassing a group's effects does not drop its volume.
void ApplyBypassRule(const AudioMixerConstant& constant, AudioMixerMemory& memory, const uint32_t index)
{
    const AudioMixerEffectConstant& effect = constant.effects[index];
    AudioMixerEffectMemory& record = memory.effects[index];
    if (record.dsp == nullptr)
        return;
    const float wet = record.wetLevel.load(kRelaxedOrder);
    const bool candidate = wet == 0.0f || constant.groups[effect.groupIndex].bypassEffects != 0 || effect.bypass != 0;
    bool bypass = false;
    if (effect.type >= 0)
        bypass = candidate;
    else if (effect.type == kAudioMixerEffectSend)
        bypass = wet == 0.0f;
    SetBypassIfChanged(record.dsp, bypass);
}

// The dry connection's share beside (1 - wet): the referenced effect's stored level read as decibels.
float DryFactor(const AudioMixerConstant& constant, const AudioMixerMemory& memory, const uint32_t index)
{
    const uint32_t reference = constant.effects[index].dryReference;
    // Without a usable reference the factor is exactly 1, as the fast power of 0 dB has no
    // rounding, and the dry path gets plainly 1 - wet.
    if (reference == kAudioMixerNoIndex || memory.effects[reference].dryConnection == nullptr)
        return AudioMixerFastMath::DecibelsToLinear(0.0f);
    return AudioMixerFastMath::DecibelsToLinear(memory.effects[reference].wetLevel.load(kRelaxedOrder));
}

// Maps progress to the share of the way from start to end. At progress 0.25 the types 0 to 5 give
// 0.25, 0.15625, 0.0625, 0.5, 1 and 0: type 4 jumps as soon as the transition has begun, type 5
// when it is complete. An unknown type gives 0, which keeps the start value.
float TransitionFactor(const int32_t type, const float progress)
{
    const float h = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
    switch (type)
    {
    case 0:
        return progress;
    case 1:
        return 3.0f * h * h - 2.0f * h * h * h;
    case 2:
        return progress * progress;
    case 3:
        return std::sqrt(progress);
    case 4:
        return progress > 1e-9f ? 1.0f : 0.0f;
    case 5:
        return progress < 1.0f ? 0.0f : 1.0f;
    default:
        return 0.0f;
    }
}

float Interpolate(const float start, const float end, const int32_t type, const float progress)
{
    // Equal ends need no curve, which is the usual case for parameters that a transition does not
    // touch.
    if (start == end)
        return start;
    return start + TransitionFactor(type, progress) * (end - start);
}

// The wrapper lives only for this call, while the definition behind it is kept for the process.
// The data pointer becomes the unit's effectData, so it must point to the record type that the
// unit's callbacks cast it to. The result may be null.
AudioKit::DSP* CreateUnit(AudioKit::System* const system, const AudioMixerEffectUnit unit, void* const data,
                          float* const sidechain, const size_t sidechainLength)
{
    AudioPluginEffect effect(GetAudioMixerEffectDefinition(unit));
    // The faders read their input and write their whole output.
    if (unit == AudioMixerEffectUnit::kVUFader || unit == AudioMixerEffectUnit::kEmbeddedFader)
        effect.MarkPureProcess();
    return effect.CreateDSP(system, data, sidechain, sidechainLength, nullptr);
}

// Made bypassed and added to the group's chain; the bypass is lifted once the graph is whole.
void AddToGroup(AudioKit::ChannelGroup* const group, AudioKit::DSP* const dsp, const bool bypassFirst)
{
    if (dsp == nullptr)
        return;
    // The bypass is set before the unit joins the chain, so it does not process while its
    // neighbours are still being added.
    if (bypassFirst)
        MIXER_KIT_CHECK(dsp->setBypass(true));
    if (group != nullptr)
        MIXER_KIT_CHECK(group->addDSP(dsp, nullptr));
}

// Fetches the current plugin list on each call and returns the first entry with this name, or
// null. The comparison is limited to the size of the name field, so a name that fills it
// completely is still compared within bounds.
const AudioPluginEffect* FindPluginEffect(const char* const name)
{
    int count = 0;
    AudioPluginEffect** const effects = RefreshAudioPluginEffects(&count);
    for (int i = 0; i < count; ++i)
    {
        const AudioEffectDefinition* const definition = effects[i]->GetDefinition();
        if (definition != nullptr && std::strncmp(definition->name, name, sizeof(definition->name)) == 0)
            return effects[i];
    }
    return nullptr;
}

// Makes one unit per effect and adds it to its group in the constant's order. Side-chain buffers
// must have been handed out before, because a send may name a target that comes later in the list.
// An effect without a unit keeps a null dsp, and later steps skip it on that sign.
void CreateEffects(const AudioMixerConstant& constant, AudioMixerMemory& memory, AudioKit::System* const system,
                   const float sampleRate)
{
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioMixerEffectMemory& record = memory.effects[e];
        AudioKit::ChannelGroup* const group = memory.groups[effect.groupIndex];
        const size_t slot = memory.sidechainSlotLength;
        switch (effect.type)
        {
        case kAudioMixerEffectDuckVolume:
            record.dsp = CreateUnit(system, AudioMixerEffectUnit::kDuckVolume, &record, record.sidechainBuffer, slot);
            AddToGroup(group, record.dsp, true);
            break;
        case kAudioMixerEffectReceive:
            record.dsp = CreateUnit(system, AudioMixerEffectUnit::kReceive, &record, record.sidechainBuffer, slot);
            AddToGroup(group, record.dsp, true);
            break;
        case kAudioMixerEffectSend:
        {
            // Without a target that owns a buffer there is nothing to send to: no unit, no report.
            if (effect.sendTarget == kAudioMixerNoIndex || memory.effects[effect.sendTarget].sidechainBuffer == nullptr)
                continue;
            // The send borrows its target's buffer and length. With no length in its own record,
            // the unit would add nothing.
            record.sidechainBuffer = memory.effects[effect.sendTarget].sidechainBuffer;
            record.sidechainLength = memory.effects[effect.sendTarget].sidechainLength;
            record.dsp = CreateUnit(system, AudioMixerEffectUnit::kSend, &record, record.sidechainBuffer, slot);
            AddToGroup(group, record.dsp, true);
            break;
        }
        case kAudioMixerEffectEmbeddedFader:
        {
            AudioMixerFaderRecord& fader = memory.embeddedFaders[effect.groupIndex];
            AudioMixerRuntime::InitFaderCoefficients(fader, sampleRate);
            // The embedded fader takes the group's volume over from the VU fader. Exactly one of
            // the two may carry the gain flag: with both set, Update would give each the target
            // and the volume would be applied twice.
            fader.flags.fetch_or(kAudioMixerFaderGain, kRelaxedOrder);
            memory.vuFaders[effect.groupIndex].flags.fetch_and(~static_cast<uint32_t>(kAudioMixerFaderGain),
                                                               kRelaxedOrder);
            record.dsp = CreateUnit(system, AudioMixerEffectUnit::kEmbeddedFader, &fader, nullptr, 0);
            AddToGroup(group, record.dsp, true);
            break;
        }
        default:
            // Types from 1 to 999 are the kit's own effect numbers and go to it unchanged; from
            // 1000 on they select a plugin by name.
            if (effect.type < kAudioMixerEffectFirstPlugin)
            {
                const AudioKit::Result result = system->createDSPByType(effect.type, &record.dsp);
                if (result != AudioKit::kOK || record.dsp == nullptr)
                {
                    record.dsp = nullptr;
                    ErrorString("Could not initialise internal audio effect");
                }
                else
                {
                    AddToGroup(group, record.dsp, false);
                }
            }
            else
            {
                const char* const name = NthName(constant.effectNames.Get(),
                                                 static_cast<uint32_t>(effect.type - kAudioMixerEffectFirstPlugin));
                const AudioPluginEffect* const plugin = FindPluginEffect(name);
                if (plugin == nullptr)
                {
                    ErrorString(FormatTempString("Audio effect %s could not be found. Check that the project contains "
                                                 "the correct native audio plugin libraries and that the importer "
                                                 "settings are set up correctly.",
                                                 name));
                    // Goes on to the next effect, since the missing plugin has just been reported
                    // and the general message below would only repeat it.
                    continue;
                }
                record.dsp = plugin->CreateDSP(system, nullptr, record.sidechainBuffer, slot, nullptr);
                if (record.dsp == nullptr)
                {
                    ErrorString(FormatTempString("Audio effect %s could not be found. Check that the project contains "
                                                 "the correct native audio plugin libraries and that the importer "
                                                 "settings are set up correctly.",
                                                 plugin->GetDefinition()->name));
                }
                else
                {
                    AddToGroup(group, record.dsp, false);
                }
            }
            break;
        }
        // Reached by the paths that tried to make a unit and got none. For kit and plugin effects
        // it adds the type number to the message above.
        if (record.dsp == nullptr)
        {
            ErrorString(FormatTempString("AudioMixer: Instantiation of DSP effect of type %d failed. The target "
                                         "platform does not seem to support it.\n",
                                         effect.type));
        }
    }
}

// The effect's first input and first output: the wet path goes through the effect, the
// dry path straight from its input to its output.
void ConnectWetAndDry(AudioMixerEffectMemory& record)
{
    AudioKit::DSP* input = nullptr;
    AudioKit::DSP* output = nullptr;
    void* wet = nullptr;
    MIXER_KIT_CHECK(record.dsp->getInput(0, &input, nullptr));
    MIXER_KIT_CHECK(record.dsp->getOutput(0, &output, &wet));
    // At either end of an incomplete chain no dry path can be made. Both connections then stay
    // null, and Update uses the wet level for the bypass alone.
    if (input == nullptr || output == nullptr)
        return;
    void* dry = nullptr;
    MIXER_KIT_CHECK(output->addInput(input, &dry));
    record.wetConnection = wet;
    record.dryConnection = dry;
}

// Allocates everything whose size the constant determines, and reports false if any array that
// needs memory did not get it. It frees nothing itself: the memory block was zeroed, so FreeAll
// can be given a partly filled one. The side-chain pool is missing here because its size depends
// on the kit's buffer length.
bool AllocateAll(const AudioMixerConstant& constant, AudioMixerMemory& memory, zivizad::memory::Allocator& allocator,
                 const uint32_t parameterCount)
{
    const uint32_t groups = constant.groupCount;
    memory.groups = AllocateArray<AudioKit::ChannelGroup*>(allocator, groups, 8);
    memory.faderDSPs = AllocateArray<AudioKit::DSP*>(allocator, groups, 8);
    memory.embeddedFaders = AllocateArray<AudioMixerFaderRecord>(allocator, groups, 4);
    memory.vuFaders = AllocateArray<AudioMixerFaderRecord>(allocator, groups, 4);
    memory.effects = AllocateArray<AudioMixerEffectMemory>(allocator, constant.effectCount, 4);
    memory.groupMuted = AllocateArray<uint8_t>(allocator, groups, 1);
    memory.parameterCount = parameterCount;
    memory.startValues = AllocateArray<float>(allocator, parameterCount, 4);
    memory.currentValues = AllocateArray<float>(allocator, parameterCount, 4);
    memory.appliedValues = AllocateArray<float>(allocator, parameterCount, 4);
    memory.dirty = AllocateArray<uint8_t>(allocator, parameterCount, 1);
    memory.targetValues = AllocateArray<float>(allocator, parameterCount, 4);
    memory.exposedValues = AllocateArray<float>(allocator, constant.exposedParameterCount, 4);
    // A null array is an error only if its count is not 0. The group arrays need no such test, as
    // the validator demands at least the master.
    const bool perParameter =
        parameterCount == 0 ||
        (memory.startValues != nullptr && memory.currentValues != nullptr && memory.appliedValues != nullptr &&
         memory.dirty != nullptr && memory.targetValues != nullptr);
    return memory.groups != nullptr && memory.faderDSPs != nullptr && memory.embeddedFaders != nullptr &&
           memory.vuFaders != nullptr && memory.groupMuted != nullptr && perParameter &&
           (constant.effectCount == 0 || memory.effects != nullptr) &&
           (constant.exposedParameterCount == 0 || memory.exposedValues != nullptr);
}

// The units must be released before this, since they point into these records. The memory block
// goes last because it holds the pointers to all the others.
void FreeAll(AudioMixerMemory* const memory, zivizad::memory::Allocator& allocator)
{
    void* const arrays[] = {memory->groups,        memory->faderDSPs,  memory->embeddedFaders, memory->vuFaders,
                            memory->effects,       memory->groupMuted, memory->startValues,    memory->currentValues,
                            memory->appliedValues, memory->dirty,      memory->targetValues,   memory->exposedValues,
                            memory->sidechainPool};
    for (void* const block : arrays)
        FreeArray(allocator, block);
    FreeArray(allocator, memory);
}
} // namespace

namespace AudioMixerRuntime
{
// Returns null for an invalid constant, a missing system or a failed main allocation. Kit errors
// after that are only reported: the mixer is returned with null entries where a group or unit
// could not be made. The result keeps a pointer to the constant and must be given back through
// DestroyMemory with the same allocator.
AudioMixerMemory* CreateMemory(const AudioMixerConstant& constant, const size_t constantSize,
                               AudioKit::System* const system, zivizad::memory::Allocator& allocator,
                               int startSnapshotIndex, const bool suspendEnabled)
{
    if (const char* const fault = ConstantValidator(constant, constantSize).Check())
    {
        ErrorString(FormatTempString("AudioMixer: the mixer constant is invalid (%s); nothing was created.", fault));
        return nullptr;
    }
    if (system == nullptr)
        return nullptr;

    const int lastSnapshot = static_cast<int>(constant.snapshotCount) - 1;
    // An index out of range is moved to the nearest snapshot: with three snapshots, 7 becomes 2
    // and -1 becomes 0.
    startSnapshotIndex =
        startSnapshotIndex < 0 ? 0 : (startSnapshotIndex > lastSnapshot ? lastSnapshot : startSnapshotIndex);

    AudioMixerMemory* const memory = AllocateArray<AudioMixerMemory>(allocator, 1, 8);
    if (memory == nullptr)
        return nullptr;
    const uint32_t parameterCount = constant.snapshots[0].valueCount;
    if (!AllocateAll(constant, *memory, allocator, parameterCount))
    {
        FreeAll(memory, allocator);
        return nullptr;
    }
    memory->constant = &constant;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        // The memory is zeroed already; the placement new starts the lifetime of the records and
        // their atomics in it.
        new (&memory->embeddedFaders[g]) AudioMixerFaderRecord{};
        new (&memory->vuFaders[g]) AudioMixerFaderRecord{};
    }
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        new (&memory->effects[e]) AudioMixerEffectMemory{};

    // A permanently muted group with two uses: the master hangs under it until ConnectToOutput
    // gives it a real output, and sounds for a muted group are sent there.
    MIXER_KIT_CHECK(system->createChannelGroup("MuteGroup", &memory->muteGroup));
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->setMute(true));

    int sampleRate = 48000;
    int outputChannels = 8;
    int format = 0;
    int maxInputChannels = 0;
    int resampler = 0;
    int bits = 0;
    if (system->getSoftwareFormat(&sampleRate, &format, &outputChannels, &maxInputChannels, &resampler, &bits) !=
        AudioKit::kOK)
    {
        // Set again because the failed call may have changed some of the values.
        sampleRate = 48000;
        outputChannels = 8;
    }
    unsigned int bufferLength = 0;
    int bufferCount = 0;
    if (system->getDSPBufferSize(&bufferLength, &bufferCount) != AudioKit::kOK)
        bufferLength = 0;

    const char* name = constant.groupNames.Get();
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (g == 0)
        {
            // Only the master is metered from the start, so just its VU fader needs the
            // coefficients here; embedded faders get theirs in CreateEffects.
            InitFaderCoefficients(memory->vuFaders[0], static_cast<float>(sampleRate));
            memory->vuFaders[0].flags.fetch_or(kAudioMixerFaderMetering, kRelaxedOrder);
        }
        // Each VU fader starts as the carrier of its group's volume, until an embedded fader in
        // that group takes the flag away.
        memory->vuFaders[g].flags.fetch_or(kAudioMixerFaderGain, kRelaxedOrder);
        MIXER_KIT_CHECK(system->createChannelGroup(name, &memory->groups[g]));
        name += std::strlen(name) + 1;
    }
    // A second pass, because a group may come before its parent in the constant and all groups
    // must exist before they are linked.
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        AudioKit::ChannelGroup* const parent =
            g == 0 ? memory->muteGroup : memory->groups[static_cast<uint32_t>(constant.groups[g].parentIndex)];
        if (parent != nullptr && memory->groups[g] != nullptr)
            MIXER_KIT_CHECK(parent->addGroup(memory->groups[g]));
    }

    // Side-chain buffers: one slot per target, taken in effect order while slots remain.
    memory->sidechainSlotLength = static_cast<size_t>(bufferLength) * static_cast<size_t>(outputChannels);
    // With blocks of 1024 frames and 8 channels a slot has 8192 floats. If the buffer length is
    // unknown the slots are empty and the pool stays null; then no effect gets a side-chain buffer
    // and sends are left without a unit.
    memory->sidechainPool =
        AllocateArray<float>(allocator, uint64_t{constant.sidechainBufferCount} * memory->sidechainSlotLength, 4);
    uint32_t nextSlot = 0;
    for (uint32_t e = 0; e < constant.effectCount && memory->sidechainPool != nullptr; ++e)
    {
        const int32_t type = constant.effects[e].type;
        bool target = IsSidechainTargetType(type);
        if (type >= kAudioMixerEffectFirstPlugin)
        {
            const AudioPluginEffect* const plugin = FindPluginEffect(
                NthName(constant.effectNames.Get(), static_cast<uint32_t>(type - kAudioMixerEffectFirstPlugin)));
            // A plugin that is not installed takes no slot.
            target = plugin != nullptr && (plugin->GetDefinition()->flags & kAudioEffectFlagSideChainTarget) != 0;
        }
        // Once the slots are used up, further targets keep a null buffer and a length of 0, which
        // the units treat as no side chain.
        if (target && nextSlot < constant.sidechainBufferCount)
        {
            memory->effects[e].sidechainBuffer = memory->sidechainPool + memory->sidechainSlotLength * nextSlot++;
            memory->effects[e].sidechainLength = memory->sidechainSlotLength;
        }
    }

    CreateEffects(constant, *memory, system, static_cast<float>(sampleRate));

    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const uint32_t flags = memory->vuFaders[g].flags.load(kRelaxedOrder);
        // A VU fader whose gain went to an embedded fader has nothing left to do unless it meters,
        // so it gets no unit. The check must follow CreateEffects, which moves the flag.
        if ((flags & (kAudioMixerFaderGain | kAudioMixerFaderMetering)) == 0)
            continue;
        memory->faderDSPs[g] = CreateUnit(system, AudioMixerEffectUnit::kVUFader, &memory->vuFaders[g], nullptr, 0);
        AddToGroup(memory->groups[g], memory->faderDSPs[g], true);
    }

    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioMixerEffectMemory& record = memory->effects[e];
        record.wetConnection = nullptr;
        record.dryConnection = nullptr;
        record.wetLevel.store(record.dsp != nullptr ? 1.0f : 0.0f, kRelaxedOrder);
        // Connects a dry path only after the faders have joined, when each unit has its final
        // neighbours. Sends are left out because they use the wet level inside their own unit, and
        // Duck Volume and Receive have no dry path.
        if (record.dsp != nullptr && effect.wetMixIndex != kAudioMixerNoIndex &&
            effect.type != kAudioMixerEffectDuckVolume && effect.type != kAudioMixerEffectReceive &&
            effect.type != kAudioMixerEffectSend)
            ConnectWetAndDry(record);
    }

    memory->snapshotIndex = startSnapshotIndex;
    for (uint32_t p = 0; p < parameterCount; ++p)
    {
        // No finite value equals minus infinity, so the first Update treats every parameter as
        // changed and sends it.
        memory->appliedValues[p] = kMinusInfinity;
        memory->startValues[p] = constant.snapshots[0].values[p];
    }
    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
        memory->exposedValues[i] = kMinusInfinity;
    // A finished transition with no duration makes the first Update take the start snapshot's
    // values directly for the known transition types, although the start values come from snapshot
    // 0.
    memory->transitionProgress = 1.0f;
    memory->transitionDuration = 0.0f;
    memory->blendToTargets = false;

    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        if (memory->effects[e].dsp != nullptr)
            MIXER_KIT_CHECK(memory->effects[e].dsp->setBypass(false));
    }
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (memory->faderDSPs[g] != nullptr)
            MIXER_KIT_CHECK(memory->faderDSPs[g]->setBypass(false));
    }

    // Only the master follows the suspend level, since the whole mixer sleeps and wakes with it.
    // The flag must be set before the Update below, which checks it.
    if (suspendEnabled)
        memory->vuFaders[0].flags.fetch_or(kAudioMixerFaderSuspendLevel, kRelaxedOrder);

    // No time passes, but all parameters are sent. The huge threshold lies above any level of a
    // fresh master, so with suspension enabled a mixer that plays nothing starts asleep.
    Update(constant, *memory, system, 0.0f, 10000.0f);
    return memory;
}

// Works in a fixed order: snapshot blend, overrides, exposed values, the changed flags, then
// groups and effects. Each step replaces values of the one before, and the flags must be taken
// from the final result.
void Update(const AudioMixerConstant& constant, AudioMixerMemory& memory, AudioKit::System*, const float deltaTime,
            const float suspendThreshold)
{
    // Progress of the current transition.
    float progress =
        memory.transitionDuration <= 0.0f ? 1.0f : memory.transitionProgress + deltaTime / memory.transitionDuration;
    // A transition of 2 seconds moves on by 0.05 for each 0.1 seconds passed. The limit keeps a
    // late call from running past the end values.
    progress = progress > 1.0f ? 1.0f : progress;
    memory.transitionProgress = progress;

    // Current values: blended towards the targets, or moved towards the snapshot.
    const uint32_t parameterCount = memory.parameterCount;
    if (memory.blendToTargets)
    {
        for (uint32_t p = 0; p < parameterCount; ++p)
            memory.currentValues[p] = Interpolate(memory.startValues[p], memory.targetValues[p], 0, progress);
    }
    else
    {
        const AudioMixerSnapshotConstant& snapshot = constant.snapshots[memory.snapshotIndex];
        for (uint32_t p = 0; p < parameterCount; ++p)
            memory.currentValues[p] =
                Interpolate(memory.startValues[p], snapshot.values[p], snapshot.transitionType, progress);
        // Overrides give single parameters their own curve. They start again from the start value
        // and must come after the general pass, which would otherwise replace them.
        for (uint32_t o = 0; o < snapshot.overrideCount; ++o)
        {
            const uint32_t p = static_cast<uint32_t>(snapshot.overrideParameterIndices[o]);
            memory.currentValues[p] =
                Interpolate(memory.startValues[p], snapshot.values[p], snapshot.overrideTransitionTypes[o], progress);
        }
    }

    for (uint32_t i = 0; i < constant.exposedParameterCount; ++i)
    {
        // An exposed value that has been set wins over snapshot and transition alike.
        if (memory.exposedValues[i] != kMinusInfinity)
            memory.currentValues[constant.exposedParameterIndices[i]] = memory.exposedValues[i];
    }
    for (uint32_t p = 0; p < parameterCount; ++p)
        memory.dirty[p] = memory.currentValues[p] != memory.appliedValues[p] ? 1 : 0;

    // Groups: volumes into the faders that carry the gain, pitch onto the kit group.
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const AudioMixerGroupConstant& group = constant.groups[g];
        AudioKit::ChannelGroup* const kitGroup = memory.groups[g];
        if (memory.dirty[group.volumeIndex])
        {
            // -80 dB and below become a gain of exactly 0, and -6 dB about 0.501. The units ramp
            // to the new target by themselves, so storing it is enough.
            const float gain = AudioMixerFastMath::DecibelsToLinear(memory.currentValues[group.volumeIndex]);
            for (AudioMixerFaderRecord* const fader : {&memory.vuFaders[g], &memory.embeddedFaders[g]})
            {
                if ((fader->flags.load(kRelaxedOrder) & kAudioMixerFaderGain) != 0)
                    fader->targetGain.store(gain, kRelaxedOrder);
            }
        }
        if (memory.dirty[group.pitchIndex] && kitGroup != nullptr)
            MIXER_KIT_CHECK(kitGroup->setPitch(memory.currentValues[group.pitchIndex]));
    }

    // Effects: wet and dry mixes, bypass, then every changed parameter by its position.
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioMixerEffectMemory& record = memory.effects[e];
        if (effect.wetMixIndex != kAudioMixerNoIndex && memory.dirty[effect.wetMixIndex] && record.dsp != nullptr)
        {
            const float wet = AudioMixerFastMath::DecibelsToLinear(memory.currentValues[effect.wetMixIndex]);
            // The level must be stored before ApplyBypassRule, which reads it from the record. For
            // a send this store is also what its unit ramps towards.
            record.wetLevel.store(wet, kRelaxedOrder);
            if (record.wetConnection != nullptr)
            {
                MIXER_KIT_CHECK(static_cast<AudioKit::DSPConnection*>(record.wetConnection)->setMix(wet));
                // As wet rises, dry falls: without a reference, -6 dB gives about 0.501 wet and
                // 0.499 dry.
                if (record.dryConnection != nullptr)
                    MIXER_KIT_CHECK(static_cast<AudioKit::DSPConnection*>(record.dryConnection)
                                        ->setMix((1.0f - wet) * DryFactor(constant, memory, e)));
            }
            ApplyBypassRule(constant, memory, e);
        }
        if (record.dsp == nullptr)
            continue;
        for (uint32_t position = 0; position < effect.parameterCount; ++position)
        {
            // The position is the unit's own parameter number, while p is the place of its value
            // among the snapshot's values.
            const uint32_t p = effect.parameterIndices[position];
            if (!memory.dirty[p])
                continue;
            const AudioKit::Result result =
                record.dsp->setParameter(static_cast<int>(position), memory.currentValues[p]);
            // A value the kit refuses as an invalid float is passed over silently; other errors
            // are reported.
            if (result != AudioKit::kErrInvalidFloat)
                MIXER_KIT_CHECK(result);
        }
    }

    // Values whose kit call failed are marked as applied too, so they are not sent again until
    // they change.
    for (uint32_t p = 0; p < parameterCount; ++p)
        memory.appliedValues[p] = memory.currentValues[p];

    // Suspension: asleep once nothing plays, the level is low and the hold has run out.
    AudioMixerFaderRecord& master = memory.vuFaders[0];
    // While something plays, each call renews the hold time, which therefore counts from the last
    // Update that saw a playing channel.
    if (HasPlayingChannels(memory.groups[0]))
    {
        SetSuspended(memory, false);
    }
    else if ((master.flags.load(kRelaxedOrder) & kAudioMixerFaderSuspendLevel) != 0 &&
             master.meanSquareLevel.load(kRelaxedOrder) < suspendThreshold &&
             master.suspendHoldCounter.load(kRelaxedOrder) == 0)
    {
        // -1 marks the mixer as put to sleep. The test above wants exactly 0, so later calls do
        // not suspend again, and the fader lowers only positive counters.
        master.suspendHoldCounter.store(-1, kRelaxedOrder);
        SetSuspended(memory, true);
    }
}

// Needs the constant and allocator that CreateMemory was given. Null memory is accepted and does
// nothing.
void DestroyMemory(AudioMixerMemory* const memory, const AudioMixerConstant& constant, AudioKit::System* const system,
                   zivizad::memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        if (memory->effects[e].dsp != nullptr)
            MIXER_KIT_CHECK(memory->effects[e].dsp->release());
    }
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        if (memory->faderDSPs[g] != nullptr)
            MIXER_KIT_CHECK(memory->faderDSPs[g]->release());
        if (memory->groups[g] != nullptr)
            MIXER_KIT_CHECK(memory->groups[g]->release());
    }
    if (memory->muteGroup != nullptr)
        MIXER_KIT_CHECK(memory->muteGroup->release());
    // The units point into the records freed below, so the kit is updated once after the releases
    // and before that memory goes.
    if (system != nullptr)
        MIXER_KIT_CHECK(system->update());
    FreeAll(memory, allocator);
}

// A linear search over four words per group; returns -1 if no group has this GUID.
int FindGroupIndex(const AudioMixerConstant& constant, const GUID& guid)
{
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        const uint32_t* const words = &constant.groupGUIDs[g * 4];
        if (words[0] == guid.data[0] && words[1] == guid.data[1] && words[2] == guid.data[2] &&
            words[3] == guid.data[3])
            return static_cast<int>(g);
    }
    return -1;
}

AudioKit::ChannelGroup* GetGroupChannelGroup(const AudioMixerConstant& constant, const AudioMixerMemory& memory,
                                             const GUID& guid)
{
    const int index = FindGroupIndex(constant, guid);
    if (index < 0)
        return nullptr;
    return memory.groupMuted[index] ? memory.muteGroup : memory.groups[index];
}

// Takes the master from the mute group to a real output. Without an output or a master nothing
// changes.
void ConnectToOutput(AudioMixerMemory& memory, AudioKit::ChannelGroup* const output)
{
    if (output != nullptr && memory.groups[0] != nullptr)
        MIXER_KIT_CHECK(output->addGroup(memory.groups[0]));
}

// Affects this one group and not its children. The stored byte steers later GetGroupChannelGroup
// calls to the mute group, and the loop tells the group's plugins through their state flags. An
// index out of range is ignored.
void SetGroupMuted(const AudioMixerConstant& constant, AudioMixerMemory& memory, const uint32_t groupIndex,
                   const bool muted)
{
    if (groupIndex >= constant.groupCount)
        return;
    memory.groupMuted[groupIndex] = muted ? 1 : 0;
    for (uint32_t e = 0; e < constant.effectCount; ++e)
    {
        const AudioMixerEffectConstant& effect = constant.effects[e];
        AudioKit::DSP* const dsp = memory.effects[e].dsp;
        // Negative types are the mixer's own units, which do not look at the muted flag.
        if (effect.groupIndex != groupIndex || effect.type < 0 || dsp == nullptr)
            continue;
        void* user = nullptr;
        MIXER_KIT_CHECK(dsp->getUserData(&user));
        if (user == nullptr)
            continue;
        // A plugin unit's user data starts with the state shared with the plugin; the
        // mixer thread reads its flags meanwhile.
        std::atomic_ref<uint32_t> flags(static_cast<AudioEffectState*>(user)->flags);
        // Changes the one bit as an atomic operation, so the other flags in the word keep their
        // values.
        if (muted)
            flags.fetch_or(kAudioEffectStateIsMuted, kRelaxedOrder);
        else
            flags.fetch_and(~static_cast<uint32_t>(kAudioEffectStateIsMuted), kRelaxedOrder);
    }
}

// Needed after a bypass setting of a group or effect has changed, because Update applies the rule
// only when a wet level changes.
void UpdateBypass(const AudioMixerConstant& constant, AudioMixerMemory& memory)
{
    for (uint32_t e = 0; e < constant.effectCount; ++e)
        ApplyBypassRule(constant, memory, e);
}

// Looks at the group's own channels first, then at its child groups by recursion, and stops at the
// first one that plays. Channels the kit gives no answer for count as not playing.
bool HasPlayingChannels(AudioKit::ChannelGroup* const group)
{
    if (group == nullptr)
        return false;
    int channels = 0;
    MIXER_KIT_CHECK(group->getNumChannels(&channels));
    for (int i = 0; i < channels; ++i)
    {
        AudioKit::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == AudioKit::kOK && channel != nullptr &&
            channel->isPlaying(&playing) == AudioKit::kOK && playing)
            return true;
    }
    int groups = 0;
    MIXER_KIT_CHECK(group->getNumGroups(&groups));
    for (int i = 0; i < groups; ++i)
    {
        AudioKit::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == AudioKit::kOK && HasPlayingChannels(child))
            return true;
    }
    return false;
}

// Sleeping means switching off the head unit of the master's chain. Nothing is done if the master
// or its head is missing.
void SetSuspended(AudioMixerMemory& memory, const bool suspended)
{
    AudioKit::ChannelGroup* const master = memory.groups[0];
    AudioKit::DSP* head = nullptr;
    if (master == nullptr || master->getDSPHead(&head) != AudioKit::kOK || head == nullptr)
        return;
    bool active = false;
    MIXER_KIT_CHECK(head->getActive(&active));
    // Arms the hold only if the master was already running. The sample rate as a count of frames
    // is one second: with 48000 and blocks of 1024, the fader reaches 0 after 47 blocks. Waking
    // from sleep leaves the counter at -1 until the next call.
    if (active && !suspended)
    {
        AudioKit::System* system = nullptr;
        int sampleRate = 0;
        if (head->getSystemObject(&system) == AudioKit::kOK && system != nullptr &&
            system->getSoftwareFormat(&sampleRate, nullptr, nullptr, nullptr, nullptr, nullptr) == AudioKit::kOK)
            memory.vuFaders[0].suspendHoldCounter.store(sampleRate, kRelaxedOrder);
    }
    MIXER_KIT_CHECK(head->setActive(!suspended));
}

// Writes one byte per group into an array of at least groupCount bytes. If any group is soloed,
// mute flags are ignored and only soloed groups and their descendants stay audible. Take groups 1
// and 2 under the master and 3 under 2: solo on 2 gives 1, 1, 0, 0 and, without any solo, mute on
// 2 gives 0, 0, 1, 1.
void ComputeGroupMutes(const AudioMixerConstant& constant, uint8_t* const muted)
{
    bool anySolo = false;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
        anySolo = anySolo || constant.groups[g].solo != 0;
    for (uint32_t g = 0; g < constant.groupCount; ++g)
    {
        // The group and its ancestors (validated: the walk ends at the master).
        bool flagged = false;
        for (int32_t at = static_cast<int32_t>(g); at >= 0 && !flagged; at = constant.groups[at].parentIndex)
            flagged = anySolo ? constant.groups[at].solo != 0 : constant.groups[at].mute != 0;
        muted[g] = (anySolo ? !flagged : flagged) ? 1 : 0;
    }
}
} // namespace AudioMixerRuntime
