/*
 * Mixes the unit graph and carries the public calls that shape it. Setters change control-side
 * fields under KitCall and mark the unit or its links, while rendering reads the separate copies
 * under render, so a change is heard once the copies are refreshed. Rendering pulls:
 * RenderUnitBlock asks a unit's inputs for their blocks, sums them and applies the unit's own
 * step, at most once per tick. Several shortcuts skip buffer passes, and they are built to give
 * the same samples as the plain path. Memory the render may still read is retired, or destroyed
 * only after a render pass has ended.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/AudioKit/AudioKitInternal.h"

namespace AudioKit
{
namespace Detail
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

bool ContainsUnit(const dynamic_array<DSPImpl*>& list, const DSPImpl* unit)
{
    for (const DSPImpl* entry : list)
    {
        if (entry == unit)
            return true;
    }
    return false;
}

// Erases the first match and keeps the order of the rest, so the index order seen through
// getOutput survives.
void RemoveUnit(dynamic_array<DSPImpl*>& list, const DSPImpl* unit)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == unit)
        {
            list.erase(list.begin() + i);
            return;
        }
    }
}

// True when from reaches to by following inputs.
bool ReachesThroughInputs(const DSPImpl* from, const DSPImpl* to, int depth)
{
    if (from == to)
        return true;
    // A chain deeper than this counts as reaching. The search stays bounded, and addInput refuses
    // such a link with the same error as a loop.
    if (depth > 256)
        return true;
    for (const DSPImpl* input : from->inputs)
    {
        if (ReachesThroughInputs(input, to, depth + 1))
            return true;
    }
    return false;
}

const char* BuiltinUnitName(const int type)
{
    switch (type)
    {
    case kDSPTypeMixer:
        return "Mixer";
    case kDSPTypeOscillator:
        return "Oscillator";
    case kDSPTypeLowPass:
        return "Lowpass";
    case kDSPTypeHighPass:
        return "Highpass";
    case kDSPTypeEcho:
        return "Echo";
    case kDSPTypeSfxReverb:
        return "SFX Reverb";
    default:
        return "Unknown";
    }
}

// Bounds the index in setParameter and getParameter. It has to agree with the slots that
// SetBuiltinDefaults fills and the processing reads. Types that are not listed have 0 parameters,
// so each index is refused for them.
int BuiltinParameterCount(const int type)
{
    switch (type)
    {
    case kDSPTypeOscillator:
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
        return 2;
    case kDSPTypeEcho:
        return 4;
    case kDSPTypeSfxReverb:
        return 3;
    default:
        return 0;
    }
}

// The reverb's comb and all-pass lines, laid out in the unit's delay line.
constexpr unsigned int kCombLengths[4] = {1116, 1188, 1277, 1356};
constexpr unsigned int kAllPassLengths[2] = {556, 441};
// 5934 floats in one block. The lines lie end to end: combs at 0, 1116, 2304 and 3581, all-passes
// at 4937 and 5493. ProcessReverb walks the same order by adding up the lengths.
constexpr unsigned int kReverbLineTotal = 1116 + 1188 + 1277 + 1356 + 556 + 441;

// The echo's line: its delay in frames, of every output channel.
unsigned int EchoLineLength(const DSPImpl& unit, const float delay, const int channels)
{
    const double sampleRate = unit.system->sampleRate;
    // The delay is held between one frame and 5000 ms, so the cast gets a positive value and the
    // line is never empty. 500 ms at 48000 Hz gives 24000 frames, which is 48000 floats in stereo.
    const unsigned int delayFrames =
        static_cast<unsigned int>(std::fmax(1.0, std::fmin(5000.0, delay) * sampleRate / 1000.0));
    return delayFrames * channels;
}

// Four parallel combs feed two all-passes in series, all on one mono signal that goes to every
// channel. The output holds only the reverb, since the dry input is not added here.
void ProcessReverb(DSPImpl& unit, const float* in, float* out, const unsigned int frames, const int channels)
{
    // Without a line, from a failed allocation or none made yet, the reverb is silent instead of
    // passing its input dry.
    if (unit.render.delayLine == nullptr)
    {
        std::memset(out, 0, sizeof(float) * frames * channels);
        return;
    }
    // Silent input for longer than the tail lasts: nothing left to hear.
    bool silent = true;
    for (size_t i = 0; silent && i < static_cast<size_t>(frames) * channels; ++i)
        silent = in[i] == 0.0f;
    // Twice the decay time plus the length of all lines, in frames. The default 1.49 s at 48000 Hz
    // gives 143040 + 5934 = 148974 frames, about 3.1 s of silent input before the work stops.
    const double tailFrames =
        (unit.render.parameters[1] > 0.1f ? unit.render.parameters[1] : 0.1f) * unit.system->sampleRate * 2.0 +
        kReverbLineTotal;
    // The count is left as it is on this path, so it does not grow during long silence. The first
    // block with a non-zero sample sets it back to 0 and the lines run again.
    if (silent && unit.phase > tailFrames)
    {
        std::memset(out, 0, sizeof(float) * frames * channels);
        return;
    }
    unit.phase = silent ? unit.phase + frames : 0.0;
    // Room level in millibels, decay time in seconds, wet level 0..1.
    const float roomGain = std::pow(10.0f, unit.render.parameters[0] / 2000.0f);
    // The same lower bound of 0.1 s as in the tail above; it also keeps the division in the comb
    // feedback away from zero. The room gain is a level: the default -1000 gives 10 to the power
    // -0.5, about 0.316.
    const float decay = unit.render.parameters[1] > 0.1f ? unit.render.parameters[1] : 0.1f;
    const float wet = unit.render.parameters[2] * roomGain;
    float* const lines = unit.render.delayLine;
    // phase counts the silent input frames; linePositions: 0..3 combs, 4..5 all-passes; filterState 4..7: the combs'
    // damping memories.
    const float sampleRate = static_cast<float>(unit.system->sampleRate);
    for (unsigned int frame = 0; frame < frames; ++frame)
    {
        float mono = 0.0f;
        for (int c = 0; c < channels; ++c)
            mono += in[frame * channels + c];
        mono *= 0.015f;
        float sum = 0.0f;
        unsigned int offset = 0;
        for (int comb = 0; comb < 4; ++comb)
        {
            const unsigned int length = kCombLengths[comb];
            // Chosen so that the trips round the comb during the decay time multiply to 0.001, a
            // fall of 60 dB. With length 1116, decay 1.49 s and 48000 Hz the exponent is 1116 /
            // 71520 and the feedback about 0.898. Longer combs make fewer trips and so get a lower
            // value.
            const float feedback = std::pow(0.001f, static_cast<float>(length) / (decay * sampleRate));
            unsigned int& position = unit.linePositions[comb];
            const float output = lines[offset + position];
            // A one-pole low-pass in the feedback path. Its weights add up to 1, so a steady
            // signal keeps the full feedback while high frequencies die away sooner.
            unit.filterState[4 + comb] = output * 0.8f + unit.filterState[4 + comb] * 0.2f;
            lines[offset + position] = mono + unit.filterState[4 + comb] * feedback;
            position = position + 1 < length ? position + 1 : 0;
            sum += output;
            offset += length;
        }
        for (int pass = 0; pass < 2; ++pass)
        {
            const unsigned int length = kAllPassLengths[pass];
            unsigned int& position = unit.linePositions[4 + pass];
            // Read the old sample before overwriting its slot: it is the delayed signal for both
            // the output and the new content. The offset runs on from the combs, so these lines
            // start at 4937.
            const float buffered = lines[offset + position];
            const float output = buffered - sum;
            lines[offset + position] = sum + buffered * 0.5f;
            position = position + 1 < length ? position + 1 : 0;
            sum = output;
            offset += length;
        }
        for (int c = 0; c < channels; ++c)
            out[frame * channels + c] = sum * wet;
    }
}

// The block loops work on distinct buffers, which lets the compiler vectorise
// them; each sample is computed alone, so the results stay exact.
void AddInto(float* __restrict dest, const float* __restrict source, const size_t count)
{
    // As __restrict promises, the two buffers must not overlap; the same holds for the other block
    // loops.
    for (size_t i = 0; i < count; ++i)
        dest[i] += source[i];
}

void AddScaledInto(float* __restrict dest, const float* __restrict source, const size_t count, const float scale)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] += source[i] * scale;
}

// The first input of a sum: what adding it to a cleared buffer gives (0 + x
// turns -0 into +0), in one pass.
void StartSum(float* __restrict dest, const float* __restrict source, const size_t count)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = 0.0f + source[i];
}

// Overwrites dest, so the buffer needs no clearing before the first input.
void StartScaledSum(float* __restrict dest, const float* __restrict source, const size_t count, const float scale)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = 0.0f + source[i] * scale;
}

// A lone input's sum into an effect's input and its dry output at once.
void StartSumTwice(float* __restrict in, float* __restrict out, const float* __restrict source, const size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const float value = 0.0f + source[i];
        in[i] = value;
        out[i] = value;
    }
}

// A lone input's sum scaled by a group's gain, in one pass.
void ScaleSum(float* __restrict dest, const float* __restrict source, const size_t count, const float scale)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = (0.0f + source[i]) * scale;
}

// A plain channel that plays only into its output at full mix: it mixes
// straight into that unit's input, saving a buffer pass per voice.
bool MixesStraightIn(const DSPImpl& input, const float mix)
{
    // Each condition guards a reader of the channel's own block. A second output would need that
    // block again, an input would have to be mixed into it, and a reverb level needs it to scale
    // the send. A mix other than 1 would have to scale the channel alone, which is impossible once
    // it is inside the sum.
    return mix == 1.0f && input.kind == kUnitChannel && input.channel != nullptr &&
           input.render.links->inputCount == 0 && input.render.links->outputCount == 1 &&
           input.channel->side->mixing.reverbLevel <= 0.0f;
}

// A rendered input added to a sum (or starting it) at the connection's mix.
void SumBlock(float* __restrict dest, const float* __restrict source, const size_t count, const float mix,
              const bool summed)
{
    // summed tells whether dest already holds a sum. When false, dest may contain old samples and
    // is overwritten, so a wrong flag either loses earlier inputs or adds stale sound.
    if (!summed && mix == 1.0f)
        StartSum(dest, source, count);
    else if (!summed)
        StartScaledSum(dest, source, count, mix);
    else if (mix == 1.0f)
        AddInto(dest, source, count);
    else
        AddScaledInto(dest, source, count, mix);
}

// As SumBlock for a deferred head's block: each sample is first what the
// head would have written, (0 + x) x scale.
void SumScaledBlock(float* __restrict dest, const float* __restrict source, const size_t count, const float scale,
                    const float mix, const bool summed)
{
    if (!summed && mix == 1.0f)
    {
        for (size_t i = 0; i < count; ++i)
            dest[i] = 0.0f + (0.0f + source[i]) * scale;
    }
    else if (!summed)
    {
        // The two factors are applied one after the other on purpose. Float multiplication rounds
        // at each step, so source times (scale x mix) could differ from writing the head's block
        // first and mixing it afterwards.
        for (size_t i = 0; i < count; ++i)
            dest[i] = 0.0f + ((0.0f + source[i]) * scale) * mix;
    }
    else if (mix == 1.0f)
    {
        for (size_t i = 0; i < count; ++i)
            dest[i] += (0.0f + source[i]) * scale;
    }
    else
    {
        for (size_t i = 0; i < count; ++i)
            dest[i] += ((0.0f + source[i]) * scale) * mix;
    }
}

// The root's and a group mix's output: a sum that starts from +0 (cleared,
// or a first input's 0 + x) and so never holds -0, which makes 0 + x of it x.
bool SumsFromZero(const DSPImpl& unit)
{
    return unit.kind == kUnitRoot || unit.kind == kUnitGroupMix;
}

// Leaves out the 0 + x step, because it is used on a head's input buffer, which already holds a
// finished sum.
void ScaleInto(float* __restrict dest, const float* __restrict source, const size_t count, const float scale)
{
    for (size_t i = 0; i < count; ++i)
        dest[i] = source[i] * scale;
}

void RecordHistory(ChannelGroupImpl& group, const float* out, const unsigned int frames, const int channels)
{
    float* const history = group.render.history;
    // The ring exists only after getSpectrum has asked for it. It is laid out for one channel
    // count, so with another count the frame offsets would be wrong and nothing is recorded.
    if (history == nullptr || group.render.historyChannels != static_cast<unsigned int>(channels))
        return;
    // The spectrum reads the ring on the caller's thread as it is written.
    unsigned int position = group.historyPosition.load(std::memory_order_relaxed);
    for (unsigned int frame = 0; frame < frames; ++frame)
    {
        float* const slot = history + static_cast<size_t>(position) * channels;
        for (int c = 0; c < channels; ++c)
            std::atomic_ref<float>(slot[c]).store(out[static_cast<size_t>(frame) * channels + c],
                                                  std::memory_order_relaxed);
        // The ring holds twice the largest number of bins, which is just what the largest
        // transform reads.
        position = (position + 1) % (2 * kSpectrumMaxValues);
    }
    // Stored once per block. It names the next slot to write, which is the oldest frame, so the
    // newest one lies just before it.
    group.historyPosition.store(position, std::memory_order_relaxed);
}

// Weight of one sample in the spectrum's window, with x running from 0 at the first sample to 1 at
// the last. count must be at least 2, or the division has a zero divisor. Type 1, for example,
// gives 0 at both ends and 1 in the middle, and type 0 leaves the samples unweighted.
float WindowWeight(const int windowType, const int index, const int count)
{
    const double x = static_cast<double>(index) / static_cast<double>(count - 1);
    switch (windowType)
    {
    case 1:
        return static_cast<float>(1.0 - std::fabs(2.0 * x - 1.0));
    case 2:
        return static_cast<float>(0.54 - 0.46 * std::cos(kTwoPi * x));
    case 3:
        return static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * x));
    case 4:
        return static_cast<float>(0.42 - 0.5 * std::cos(kTwoPi * x) + 0.08 * std::cos(2.0 * kTwoPi * x));
    case 5:
        return static_cast<float>(0.35875 - 0.48829 * std::cos(kTwoPi * x) + 0.14128 * std::cos(2.0 * kTwoPi * x) -
                                  0.01168 * std::cos(3.0 * kTwoPi * x));
    default:
        return 1.0f;
    }
}

// In-place radix-2 transform of count complex values (re, im interleaved).
void TransformInPlace(float* data, const unsigned int count)
{
    // Puts the values in bit-reversed order, with j as the reversal of i. This needs a count that
    // is a power of two. For 8 values, i = 1 gives j = 4 and the two are swapped.
    for (unsigned int i = 1, j = 0; i < count; ++i)
    {
        unsigned int bit = count >> 1;
        // Adds one to j from the top bit down: leading ones are cleared, then the next zero bit is
        // set.
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair comes up twice, as (1, 4) and (4, 1). Swapping only when i is lower keeps the
        // second visit from undoing the first.
        if (i < j)
        {
            std::swap(data[2 * i], data[2 * j]);
            std::swap(data[2 * i + 1], data[2 * j + 1]);
        }
    }
    // Joins transforms of half the length into full ones, doubling until the whole count is
    // covered. The negative angle makes it the forward transform; no scaling is applied, so
    // getSpectrum divides the result itself.
    for (unsigned int length = 2; length <= count; length <<= 1)
    {
        const double angle = -kTwoPi / length;
        for (unsigned int start = 0; start < count; start += length)
        {
            for (unsigned int k = 0; k < length / 2; ++k)
            {
                const float wr = static_cast<float>(std::cos(angle * k));
                const float wi = static_cast<float>(std::sin(angle * k));
                float* const a = data + 2 * (start + k);
                float* const b = data + 2 * (start + k + length / 2);
                const float tr = b[0] * wr - b[1] * wi;
                const float ti = b[0] * wi + b[1] * wr;
                // b is written before a changes, because both results need the old value of a.
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}
} // namespace

DSPImpl::DSPImpl() = default;

// The buffers and the links go back to the system that handed them out, while the delay line comes
// from KitAlloc and is freed directly. No render pass may still use the unit here, which is why
// DSP::release waits first.
DSPImpl::~DSPImpl()
{
    if (system != nullptr)
    {
        system->GiveUnitBlock(buffer);
        system->GiveUnitBlock(inputBuffer);
    }
    KitFree(delayLine, kMemoryDSPBuffer);
    if (system != nullptr)
        system->GiveLinks(links);
}

float ChannelGroupImpl::EffectivePitch() const
{
    float product = 1.0f;
    for (const ChannelGroupImpl* group = this; group != nullptr; group = group->render.parent)
        product *= group->render.pitch;
    return product;
}

// Looks at this group only. A muted parent needs no check here, since its own head puts a gain of
// 0 on everything below it.
bool ChannelGroupImpl::IsAudible() const
{
    return !render.paused && !render.mute;
}

// A connection is stored on the output's side, in an array parallel to its inputs, so the same
// index serves both. Returns null when the two are not linked directly.
DSPConnectionImpl* FindConnection(const DSPImpl* const output, const DSPImpl* const input)
{
    for (size_t i = 0; i < output->inputs.size(); ++i)
    {
        if (output->inputs[i] == input)
            return output->inputConnections[i];
    }
    return nullptr;
}

// The control-side form of RendersIntoScratch, asked when links are made to decide whether a
// channel needs its own buffers. Keep the two in step: a channel judged scratch-only here but not
// in the render would have nowhere to write. A group head is excluded because it may pass its
// input's block on to its consumers, while the shared scratch gets reused by other channels.
bool ChannelRendersIntoScratch(const DSPImpl& unit)
{
    return unit.kind == kUnitChannel && unit.inputs.empty() && unit.outputs.size() == 1 &&
           unit.outputs[0]->kind != kUnitGroupHead;
}

// The same test on the link copy that the render uses, so it stays valid while control calls
// change the lists.
bool RendersIntoScratch(const DSPImpl& unit)
{
    const RenderLinks& links = *unit.render.links;
    return unit.kind == kUnitChannel && links.inputCount == 0 && links.outputCount == 1 && !links.outputIsHead;
}

// Links input into output and returns the connection, or null when memory runs out. Linking a pair
// twice returns the existing connection with its mix untouched. There is no loop check here:
// callers must rule loops out first, as addInput and addGroup do.
DSPConnectionImpl* ConnectUnits(DSPImpl* const output, DSPImpl* const input)
{
    if (DSPConnectionImpl* const existing = FindConnection(output, input))
        return existing;
    // Made before either list is touched, so a failed allocation leaves the graph as it was.
    DSPConnectionImpl* const connection = KitNew<DSPConnectionImpl>(kMemoryNormal);
    if (connection == nullptr)
        return nullptr;
    connection->output = output;
    connection->input = input;
    output->inputs.push_back(input);
    output->inputConnections.push_back(connection);
    if (!ContainsUnit(input->outputs, output))
        input->outputs.push_back(output);
    // Both ends change: the render's copies hold the input list of one and the output count of the
    // other, and the shortcuts depend on both.
    output->system->MarkLinksChanged(output);
    output->system->MarkLinksChanged(input);
    // Linked units get their buffers now, not in the render (a channel's
    // unit only when linked past what the scratch block allows).
    for (DSPImpl* const unit : {output, input})
    {
        // The new link is already in the lists, so the test sees the result. A channel that gains
        // a second output no longer fits the scratch block and gets its buffers here.
        if (unit->kind != kUnitChannel || !ChannelRendersIntoScratch(*unit))
            unit->system->EnsureUnitBuffers(unit);
    }
    return connection;
}

// Drops the link from both ends. The connection object is deleted, so a connection pointer handed
// out earlier is invalid afterwards. Units that are not linked are left as they are, which lets
// disconnectFrom try both directions.
void DisconnectUnits(DSPImpl* const output, DSPImpl* const input)
{
    for (size_t i = 0; i < output->inputs.size(); ++i)
    {
        if (output->inputs[i] == input)
        {
            KitDelete(output->inputConnections[i], kMemoryNormal);
            output->inputs.erase(output->inputs.begin() + i);
            // inputs and inputConnections must lose the same index together, or later lookups pair
            // units with the wrong connection.
            output->inputConnections.erase(output->inputConnections.begin() + i);
            output->system->MarkLinksChanged(output);
            break;
        }
    }
    RemoveUnit(input->outputs, output);
    input->system->MarkLinksChanged(input);
}

// Fills the control-side values only; the echo and the reverb also need PrepareBuiltinLine to make
// the line that these values call for.
void SetBuiltinDefaults(DSPImpl& unit)
{
    switch (unit.type)
    {
    case kDSPTypeOscillator:
        // Slot 0 picks the waveform, 0 being the sine, and slot 1 is the frequency in Hz.
        unit.parameters[0] = 0.0f;
        unit.parameters[1] = 220.0f;
        break;
    case kDSPTypeLowPass:
        unit.parameters[0] = 5000.0f;
        unit.parameters[1] = 1.0f;
        break;
    case kDSPTypeHighPass:
        unit.parameters[0] = 5000.0f;
        unit.parameters[1] = 1.0f;
        break;
    case kDSPTypeEcho:
        // Delay in ms, feedback, dry level and wet level. A single click is heard at 1, then every
        // 500 ms at 1, 0.5, 0.25 and so on, since the feedback acts only from the second repeat.
        unit.parameters[0] = 500.0f;
        unit.parameters[1] = 0.5f;
        unit.parameters[2] = 1.0f;
        unit.parameters[3] = 1.0f;
        break;
    case kDSPTypeSfxReverb:
        // Room level in millibels, decay time in seconds and wet level.
        unit.parameters[0] = -1000.0f;
        unit.parameters[1] = 1.49f;
        unit.parameters[2] = 1.0f;
        break;
    default:
        break;
    }
}

// Gives the echo or the reverb a delay line of the length its parameters need. Returns true when
// no line is needed or the present one fits, and false only when the allocation fails.
bool PrepareBuiltinLine(DSPImpl& unit)
{
    unsigned int needed = 0;
    if (unit.type == kDSPTypeSfxReverb)
        needed = kReverbLineTotal;
    else if (unit.type == kDSPTypeEcho)
        needed = EchoLineLength(unit, unit.parameters[0], unit.system->outputChannels);
    // An unchanged length keeps the line and the sound in it, so setting feedback or levels does
    // not cut the echo off.
    if (needed == 0 || (unit.delayLine != nullptr && unit.delayLength == needed))
        return true;
    // A new line starts silent, from its start (the render's place in it
    // goes back to 0 when it takes the line).
    unit.system->Retire(RetiredMemory::kBlock, unit.delayLine, kMemoryDSPBuffer);
    unit.delayLine = static_cast<float*>(KitAlloc(sizeof(float) * needed, kMemoryDSPBuffer));
    // A length of 0 goes with a null line, so the next call tries the allocation again.
    unit.delayLength = unit.delayLine != nullptr ? needed : 0;
    // Marked even after a failure, because the render must let go of the line that was just
    // retired.
    unit.system->MarkDirty(&unit);
    return unit.delayLine != nullptr;
}

// Runs one block of a built-in effect with the render copies of its parameters. Phase, filter
// memory and delay position live in the unit and carry over from block to block, so a unit must be
// processed once per tick and no more.
void ProcessBuiltinUnit(DSPImpl& unit, const float* in, float* out, const unsigned int frames, const int channels)
{
    const size_t count = static_cast<size_t>(frames) * channels;
    const double sampleRate = unit.system->sampleRate;
    switch (unit.type)
    {
    case kDSPTypeOscillator:
    {
        // The part of a cycle covered by one frame: 220 Hz at 48000 Hz gives about 0.00458. The
        // input is ignored and all channels get the same value.
        const double step = unit.render.parameters[1] / sampleRate;
        const int waveform = static_cast<int>(unit.render.parameters[0]);
        for (unsigned int frame = 0; frame < frames; ++frame)
        {
            float value;
            switch (waveform)
            {
            case 1:
                value = unit.phase < 0.5 ? 1.0f : -1.0f;
                break;
            case 2:
                value = static_cast<float>(2.0 * unit.phase - 1.0);
                break;
            case 3:
                // Rises from -1 at phase 0 to 1 at phase 0.5 and falls back again, passing 0 at
                // 0.25 and 0.75.
                value = static_cast<float>(unit.phase < 0.5 ? 4.0 * unit.phase - 1.0 : 3.0 - 4.0 * unit.phase);
                break;
            default:
                value = static_cast<float>(std::sin(kTwoPi * unit.phase));
                break;
            }
            for (int c = 0; c < channels; ++c)
                out[frame * channels + c] = value;
            unit.phase += step;
            // Keeps the phase in 0 to 1, which the waveform formulas expect, and stops it from
            // losing precision as it grows. Taking the floor also handles negative frequencies.
            unit.phase -= std::floor(unit.phase);
        }
        return;
    }
    case kDSPTypeLowPass:
    case kDSPTypeHighPass:
    {
        const float cutoff = unit.render.parameters[0] > 1.0f ? unit.render.parameters[0] : 1.0f;
        // Smoothing factor of a one-pole filter: 5000 Hz at 48000 Hz gives about 0.48, so each
        // frame moves the state 48 percent of the way to the input. The cutoff is held at 1 Hz or
        // more so the factor stays above 0.
        const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoff / sampleRate));
        const int stateChannels = channels < 16 ? channels : 16;
        for (unsigned int frame = 0; frame < frames; ++frame)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[frame * channels + c];
                float& low = unit.filterState[c < stateChannels ? c : stateChannels - 1];
                low += a * (x - low);
                // The high-pass is what the low-pass leaves over, so both types share one state
                // and one update.
                out[frame * channels + c] = unit.type == kDSPTypeLowPass ? low : x - low;
            }
        }
        return;
    }
    case kDSPTypeEcho:
    {
        // The line has to match the delay and channel count of this very block, or the position
        // could run out of it. Until a fitting line arrives the sound passes dry.
        if (unit.render.delayLine == nullptr ||
            unit.render.delayLength != EchoLineLength(unit, unit.render.parameters[0], channels))
        {
            std::memcpy(out, in, sizeof(float) * count);
            return;
        }
        for (unsigned int frame = 0; frame < frames; ++frame)
        {
            for (int c = 0; c < channels; ++c)
            {
                const float x = in[frame * channels + c];
                // delayPosition counts floats, not frames, and points at the first channel of the
                // current frame. The slot holds what was written one full delay ago, so it is read
                // before the new value replaces it.
                float& line = unit.render.delayLine[unit.delayPosition + c];
                const float delayed = line;
                line = x + delayed * unit.render.parameters[1];
                out[frame * channels + c] = x * unit.render.parameters[2] + delayed * unit.render.parameters[3];
            }
            unit.delayPosition += channels;
            // The length is a whole multiple of the channel count, so the position lands exactly
            // on the end and channels never swap places at the wrap.
            if (unit.delayPosition >= unit.render.delayLength)
                unit.delayPosition = 0;
        }
        return;
    }
    case kDSPTypeSfxReverb:
        ProcessReverb(unit, in, out, frames, channels);
        return;
    default:
        std::memcpy(out, in, sizeof(float) * count);
        return;
    }
}

// Renders a unit for callers that need plain samples, writing out the gain of a deferred head if
// there is one. Returns null when the unit has no buffer to render into.
float* RenderUnit(DSPImpl* const unit, const unsigned int frames)
{
    const RenderedBlock block = RenderUnitBlock(unit, frames);
    if (!block.scaled)
        return const_cast<float*>(block.samples);
    // Another consumer of a deferred head: its output is written after all.
    const size_t count = static_cast<size_t>(frames) * unit->system->outputChannels;
    ScaleSum(unit->render.buffer, block.samples, count, block.scale);
    // From now on the head's own buffer holds its output, so later requests in this tick take the
    // written block instead of scaling again.
    unit->deferred = nullptr;
    return unit->render.buffer;
}

// Returns a unit's block for the current tick, rendering it on the first request. When scaled is
// set, the samples belong to another unit and the consumer must apply the scale itself. Null
// samples mean that the unit gave nothing, and the summing loop skips it.
RenderedBlock RenderUnitBlock(DSPImpl* const unit, const unsigned int frames)
{
    SystemImpl& system = *unit->system;
    // A unit that feeds several outputs is asked several times in a tick. Processing it again
    // would move its phase, delay or source position twice for one block.
    if (unit->renderedTick == system.tick)
    {
        if (unit->deferred != nullptr)
            return RenderedBlock{unit->deferred, unit->deferredScale, true};
        return RenderedBlock{unit->output != nullptr ? unit->output : unit->render.buffer, 1.0f, false};
    }
    unit->renderedTick = system.tick;
    const RenderLinks& links = *unit->render.links;
    unit->deferred = nullptr;
    unit->output = nullptr;
    float* out = unit->render.buffer;
    // A buffer made for another block length is not used, since the block might not fit in it.
    // Only a scratch channel can still render then.
    if (!(unit->render.buffer != nullptr && unit->render.bufferFrames == system.dspBufferLength))
    {
        if (!RendersIntoScratch(*unit) || system.channelScratch == nullptr)
            return RenderedBlock{nullptr, 1.0f, false};
        // The scratch block is shared, so its content lasts only until the next such channel
        // renders; the consumer has to sum it straight away.
        out = system.channelScratch;
        unit->output = out;
    }
    const int channels = system.outputChannels;
    const size_t count = static_cast<size_t>(frames) * channels;
    const RenderedBlock written{out, 1.0f, false};
    // An inactive unit (an effect, or a suspended group's head) neither pulls its
    // inputs nor makes sound.
    const bool switchable = unit->kind == kUnitDescribed || unit->kind == kUnitBuiltin || unit->kind == kUnitGroupHead;
    if (switchable && !unit->render.active)
    {
        // Returning before the inputs are pulled also saves their work: what feeds only this unit
        // does not advance while it is inactive.
        std::memset(out, 0, sizeof(float) * count);
        return written;
    }
    // The root and a group's mix pass their summed input on: they sum
    // straight into their output.
    const bool passesInput = unit->kind == kUnitRoot || unit->kind == kUnitGroupMix;
    float* const in = passesInput ? out : unit->render.inputBuffer;
    // A group head or an effect over one rendered input at full mix folds
    // that input's sum (0 + x) into its own pass.
    const bool loneInput = (unit->kind == kUnitGroupHead || unit->kind == kUnitDescribed) && links.inputCount == 1 &&
                           links.inputs[0].mix == 1.0f && !MixesStraightIn(*links.inputs[0].unit, 1.0f);
    // May be null when the input could not render. The summing loop is skipped for a lone input,
    // so summed stays false and the input buffer is cleared below.
    const float* const lone = loneInput ? RenderUnit(links.inputs[0].unit, frames) : nullptr;
    // Whether in holds the sum so far: inputs add in their order to zeros
    // (or to the reverb's sends), the first rendered one copied in.
    bool summed = lone != nullptr;
    // The reverb listens to the channels' sends, not to its connections.
    if (unit == system.render.reverb && system.reverbSend != nullptr)
    {
        // The sends take the place of the cleared buffer; the real inputs, if any, are added to
        // them afterwards.
        std::memcpy(in, system.reverbSend, sizeof(float) * count);
        summed = true;
    }
    for (size_t i = 0; !loneInput && i < links.inputCount; ++i)
    {
        DSPImpl* const input = links.inputs[i].unit;
        const float mix = links.inputs[i].mix;
        if (MixesStraightIn(*input, mix))
        {
            // The channel never goes through RenderUnitBlock on this path, so it is marked as
            // rendered here and the block notes of an earlier tick are dropped.
            input->renderedTick = system.tick;
            input->deferred = nullptr;
            input->output = nullptr;
            // MixChannel adds to its target, so the sum must start from zeros when this is the
            // first input.
            if (!summed)
                std::memset(in, 0, sizeof(float) * count);
            summed = true;
            MixChannel(*input->channel, in, frames);
            continue;
        }
        const RenderedBlock rendered = RenderUnitBlock(input, frames);
        if (rendered.samples == nullptr)
            continue;
        if (rendered.scaled)
            SumScaledBlock(in, rendered.samples, count, rendered.scale, mix, summed);
        else
            SumBlock(in, rendered.samples, count, mix, summed);
        summed = true;
    }
    // A channel without inputs is left out because one that renders into scratch may have no input
    // buffer to clear.
    if (!summed && (unit->kind != kUnitChannel || links.inputCount != 0))
        std::memset(in, 0, sizeof(float) * count);
    switch (unit->kind)
    {
    case kUnitChannel:
        // Cleared first, since MixChannel adds to what is there.
        std::memset(out, 0, sizeof(float) * count);
        if (unit->channel != nullptr)
        {
            if (unit->channel->side->render.sound != nullptr)
                MixChannel(*unit->channel, out, frames);
            else
                MixUnitChannel(*unit->channel, in, out, frames);
            // The send is taken from the finished block, after the channel's own mixing, and adds
            // up over all channels in this tick.
            const float send = unit->channel->side->mixing.reverbLevel;
            if (send > 0.0f && system.reverbSend != nullptr)
            {
                for (size_t i = 0; i < count; ++i)
                    system.reverbSend[i] += out[i] * send;
            }
        }
        break;
    case kUnitGroupHead:
    {
        ChannelGroupImpl& group = *unit->group;
        // A paused or muted group gives silence, but its inputs have been rendered by now, so
        // effects below it keep running and do not jump when it is heard again.
        const float gain = group.IsAudible() ? group.render.volume : 0.0f;
        // With a lone input the head only has a gain to apply, so it passes the input's block and
        // the gain on. A group whose spectrum is recorded has to write its samples, because the
        // history needs them.
        if (lone != nullptr && group.render.history == nullptr)
        {
            // The consumers fold the gain into their own pass.
            unit->deferred = lone;
            unit->deferredScale = gain;
            return RenderedBlock{lone, gain, true};
        }
        if (lone != nullptr)
            ScaleSum(out, lone, count, gain);
        else
            ScaleInto(out, in, count, gain);
        // Recorded after the gain, so the spectrum follows the group's volume and shows nothing
        // while it is muted.
        RecordHistory(group, out, frames, channels);
        break;
    }
    case kUnitDescribed:
    {
        // A bypassed unit, or one without a read callback, passes its input dry. The pure flag
        // marks a callback that may be handed another unit's block and needs no dry copy in its
        // output.
        const bool calls = !unit->render.bypass && unit->description.read != nullptr;
        const bool pure = calls && (unit->description.flags & kDSPFlagPureRead) != 0;
        // The input passes dry unless the callback writes the output: a
        // callback that returns early or fails leaves the sound untouched.
        // A pure callback reads a lone summing unit's output as it is (its
        // sums start from +0, so 0 + x is x).
        float* source = in;
        float* target = out;
        if (lone != nullptr && pure && SumsFromZero(*links.inputs[0].unit))
        {
            source = const_cast<float*>(lone);
            // An in-place callback over a sum nothing else reads writes
            // over that sum, which keeps one buffer warm instead of two.
            if ((unit->description.flags & kDSPFlagInPlace) != 0 &&
                links.inputs[0].unit->render.links->outputCount == 1)
                target = source;
        }
        else if (lone != nullptr && pure)
        {
            // This input may hold -0, so it is copied through 0 + x to give the callback the same
            // samples as the plain path. The output is not filled, as the callback writes it.
            StartSum(in, lone, count);
        }
        else if (lone != nullptr)
        {
            // Fills the callback's input and the dry output in one pass, which a callback that is
            // not pure needs.
            StartSumTwice(in, out, lone, count);
        }
        else if (!pure)
        {
            std::memcpy(out, in, sizeof(float) * count);
        }
        // After an error the dry input replaces whatever was partly written. In the in-place case
        // both are one buffer, so there is nothing to copy back.
        if (calls && unit->description.read(&unit->state, source, target, frames, channels, channels) != kOK &&
            target != source)
            std::memcpy(target, source, sizeof(float) * count);
        if (target != out)
        {
            // Noted so that a further request in this tick finds the block in the input's buffer
            // and not in this unit's own.
            unit->output = target;
            return RenderedBlock{target, 1.0f, false};
        }
        break;
    }
    case kUnitBuiltin:
        if (unit->render.bypass)
            std::memcpy(out, in, sizeof(float) * count);
        else
            ProcessBuiltinUnit(*unit, in, out, frames, channels);
        break;
    default:
        // The root and the group mixes: their sum is already in out.
        break;
    }
    return written;
}
} // namespace Detail

using namespace Detail;

// ---- DSP

Result DSP::release()
{
    if (const Result fault = EnterCall("DSP::release"))
        return fault;
    DSPImpl* const unit = Impl(this);
    // Only effect units can be released by the caller. The root, heads, mixes and channel units
    // belong to the graph's owners, which would be left pointing at freed memory.
    if (unit->kind != kUnitDescribed && unit->kind != kUnitBuiltin)
        return kErrInvalidHandle;
    SystemImpl* const system = unit->system;
    {
        // Released in steps: detach under the lock, wait without it, then destroy under it again.
        // The inner scope ends the first lock before the wait, and a pass already running can
        // finish with the unit still alive.
        KitCall guard(*system);
        system->DetachUnit(unit);
    }
    // The release callback runs once no block renders the unit.
    system->WaitForRenderPass();
    KitCall guard(*system);
    system->DestroyUnit(unit);
    return kOK;
}

Result DSP::setUserData(void* const userData)
{
    if (const Result fault = EnterCall("DSP::setUserData"))
        return fault;
    Impl(this)->userData = userData;
    return kOK;
}

Result DSP::getUserData(void** const userData)
{
    if (const Result fault = EnterCall("DSP::getUserData"))
        return fault;
    return ReturnThrough(userData, Impl(this)->userData);
}

Result DSP::setBypass(const bool bypass)
{
    if (const Result fault = EnterCall("DSP::setBypass"))
        return fault;
    KitCall guard(*Impl(this)->system);
    Impl(this)->bypass = bypass;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result DSP::getBypass(bool* const bypass)
{
    if (const Result fault = EnterCall("DSP::getBypass"))
        return fault;
    return ReturnThrough(bypass, Impl(this)->bypass);
}

Result DSP::setActive(const bool active)
{
    if (const Result fault = EnterCall("DSP::setActive"))
        return fault;
    KitCall guard(*Impl(this)->system);
    // Differs from bypass: an inactive unit outputs silence and does not pull its inputs, while a
    // bypassed one still passes its input through.
    Impl(this)->active = active;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result DSP::getActive(bool* const active)
{
    if (const Result fault = EnterCall("DSP::getActive"))
        return fault;
    if (active == nullptr)
        return kErrInvalidParam;
    DSPImpl* const unit = Impl(this);
    // Only these kinds obey the flag in the render, so the others report true whatever was stored.
    const bool switchable = unit->kind == kUnitDescribed || unit->kind == kUnitBuiltin || unit->kind == kUnitGroupHead;
    *active = switchable ? unit->active : true;
    return kOK;
}

Result DSP::setParameter(const int index, const float value)
{
    if (const Result fault = EnterCall("DSP::setParameter"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    if (unit->kind == kUnitDescribed)
    {
        if (index < 0 || index >= unit->description.numParameters)
            return kErrInvalidParam;
        // The callback runs under the kit lock and its result goes straight to the caller. Without
        // a callback the value is accepted and has no effect.
        return unit->description.setParameter != nullptr ? unit->description.setParameter(&unit->state, index, value)
                                                         : kOK;
    }
    if (index < 0 || index >= BuiltinParameterCount(unit->type))
        return kErrInvalidParam;
    unit->parameters[index] = value;
    unit->system->MarkDirty(unit);
    // A new echo delay needs a line of another length. If that allocation fails the value stays
    // stored, and setting a parameter again retries it.
    return PrepareBuiltinLine(*unit) ? kOK : kErrMemory;
}

Result DSP::getParameter(const int index, float* const value, char* const valueText, const int valueTextLength)
{
    if (const Result fault = EnterCall("DSP::getParameter"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    float result = 0.0f;
    // The callback gets this buffer without its size, so it must write at most 32 bytes. It starts
    // out empty for callbacks that write no text.
    char text[32] = {};
    if (unit->kind == kUnitDescribed)
    {
        if (index < 0 || index >= unit->description.numParameters)
            return kErrInvalidParam;
        if (unit->description.getParameter != nullptr)
        {
            const Result status = unit->description.getParameter(&unit->state, index, &result, text);
            if (status != kOK)
                return status;
        }
    }
    else
    {
        if (index < 0 || index >= BuiltinParameterCount(unit->type))
            return kErrInvalidParam;
        result = unit->parameters[index];
        std::snprintf(text, sizeof(text), "%g", result);
    }
    if (value != nullptr)
        *value = result;
    // Cut to the caller's length, always with a terminator.
    if (valueText != nullptr && valueTextLength > 0)
        std::snprintf(valueText, static_cast<size_t>(valueTextLength), "%s", text);
    return kOK;
}

Result DSP::getNumParameters(int* const count)
{
    if (const Result fault = EnterCall("DSP::getNumParameters"))
        return fault;
    if (count == nullptr)
        return kErrInvalidParam;
    DSPImpl* const unit = Impl(this);
    *count = unit->kind == kUnitDescribed ? unit->description.numParameters : BuiltinParameterCount(unit->type);
    return kOK;
}

Result DSP::getInput(const int index, DSP** const input, void** const connection)
{
    if (const Result fault = EnterCall("DSP::getInput"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    if (input == nullptr || index < 0 || static_cast<size_t>(index) >= unit->inputs.size())
        return kErrInvalidParam;
    *input = unit->inputs[static_cast<size_t>(index)];
    if (connection != nullptr)
        *connection = static_cast<DSPConnection*>(unit->inputConnections[static_cast<size_t>(index)]);
    return kOK;
}

Result DSP::getOutput(const int index, DSP** const output, void** const connection)
{
    if (const Result fault = EnterCall("DSP::getOutput"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    if (output == nullptr || index < 0 || static_cast<size_t>(index) >= unit->outputs.size())
        return kErrInvalidParam;
    *output = unit->outputs[static_cast<size_t>(index)];
    // The connection is filed with the output unit, so it has to be looked up there.
    if (connection != nullptr)
        *connection = static_cast<DSPConnection*>(FindConnection(unit->outputs[static_cast<size_t>(index)], unit));
    return kOK;
}

Result DSP::getNumInputs(int* const count)
{
    if (const Result fault = EnterCall("DSP::getNumInputs"))
        return fault;
    if (count == nullptr)
        return kErrInvalidParam;
    KitCall guard(*Impl(this)->system);
    *count = static_cast<int>(Impl(this)->inputs.size());
    return kOK;
}

Result DSP::getNumOutputs(int* const count)
{
    if (const Result fault = EnterCall("DSP::getNumOutputs"))
        return fault;
    if (count == nullptr)
        return kErrInvalidParam;
    KitCall guard(*Impl(this)->system);
    *count = static_cast<int>(Impl(this)->outputs.size());
    return kOK;
}

Result DSP::addInput(DSP* const target, void** const connection)
{
    if (const Result fault = EnterCall("DSP::addInput"))
        return fault;
    DSPImpl* const unit = Impl(this);
    if (target == nullptr)
        return kErrInvalidParam;
    DSPImpl* const input = Impl(target);
    KitCall guard(*unit->system);
    // Refuses a link when the new input already draws on this unit, directly or through others,
    // since rendering would then go round in circles. A unit is also refused as its own input,
    // because the search starts by comparing the two. Units of different systems cannot be mixed.
    if (input->system != unit->system || ReachesThroughInputs(input, unit, 0))
        return kErrDSPConnection;
    DSPConnectionImpl* const made = ConnectUnits(unit, input);
    if (made == nullptr)
        return kErrMemory;
    if (connection != nullptr)
        *connection = static_cast<DSPConnection*>(made);
    return kOK;
}

Result DSP::disconnectFrom(DSP* const target)
{
    if (const Result fault = EnterCall("DSP::disconnectFrom"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    // disconnectAll takes the guard again and enters the hooks as a call of its own, so KitCall
    // has to allow nesting on one thread, and a fault armed for "DSP::disconnectAll" shows up here
    // too.
    if (target == nullptr)
        return disconnectAll(true, true);
    // The caller need not know which way the link runs. The graph has no loops, so at most one of
    // the two calls finds a connection.
    DisconnectUnits(unit, Impl(target));
    DisconnectUnits(Impl(target), unit);
    return kOK;
}

Result DSP::disconnectAll(const bool inputs, const bool outputs)
{
    if (const Result fault = EnterCall("DSP::disconnectAll"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    // DisconnectUnits shortens this list each time, which ends the loop.
    while (inputs && !unit->inputs.empty())
        DisconnectUnits(unit, unit->inputs.back());
    while (outputs && !unit->outputs.empty())
        DisconnectUnits(unit->outputs.back(), unit);
    return kOK;
}

Result DSP::remove()
{
    if (const Result fault = EnterCall("DSP::remove"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    // Its outputs take its inputs over, so the chain stays whole.
    for (DSPImpl* const output : unit->outputs)
    {
        // Links are made before the unit is taken out, while its own lists still name both sides.
        // The new links do not take over the mixes of the old ones.
        for (DSPImpl* const input : unit->inputs)
            ConnectUnits(output, input);
    }
    while (!unit->inputs.empty())
        DisconnectUnits(unit, unit->inputs.back());
    while (!unit->outputs.empty())
        DisconnectUnits(unit->outputs.back(), unit);
    return kOK;
}

Result DSP::reset()
{
    if (const Result fault = EnterCall("DSP::reset"))
        return fault;
    DSPImpl* const unit = Impl(this);
    KitCall guard(*unit->system);
    // A described unit with its own reset callback clears its state at once, under the lock. Units
    // without one take the counter below.
    if (unit->kind == kUnitDescribed && unit->description.reset != nullptr)
        return unit->description.reset(&unit->state);
    // The render clears its state when it takes the new count.
    ++unit->resetCount;
    unit->system->MarkDirty(unit);
    return kOK;
}

Result DSP::getInfo(char* const name, unsigned int* const version, int* const channels, int* const configWidth,
                    int* const configHeight)
{
    if (const Result fault = EnterCall("DSP::getInfo"))
        return fault;
    DSPImpl* const unit = Impl(this);
    const char* text = "";
    switch (unit->kind)
    {
    case kUnitDescribed:
        text = unit->description.name;
        break;
    case kUnitBuiltin:
        text = BuiltinUnitName(unit->type);
        break;
    case kUnitRoot:
        text = "Root";
        break;
    case kUnitGroupHead:
        text = "ChannelGroup";
        break;
    case kUnitGroupMix:
        text = "ChannelGroup Mix";
        break;
    case kUnitChannel:
        text = "Channel";
        break;
    }
    if (name != nullptr)
    {
        // 32 bytes: names longer than 31 characters are cut.
        std::snprintf(name, 32, "%.31s", text);
    }
    if (version != nullptr)
        *version = unit->kind == kUnitDescribed ? unit->description.version : 0;
    if (channels != nullptr)
        *channels = unit->kind == kUnitDescribed ? unit->description.channels : 0;
    if (configWidth != nullptr)
        *configWidth = 0;
    if (configHeight != nullptr)
        *configHeight = 0;
    return kOK;
}

Result DSP::getType(int* const type)
{
    if (const Result fault = EnterCall("DSP::getType"))
        return fault;
    return ReturnThrough(type, Impl(this)->type);
}

Result DSP::getSystemObject(System** const system)
{
    if (const Result fault = EnterCall("DSP::getSystemObject"))
        return fault;
    return ReturnThrough(system, Impl(this)->system);
}

// ---- ChannelGroup

Result ChannelGroup::release()
{
    if (const Result fault = EnterCall("ChannelGroup::release"))
        return fault;
    ChannelGroupImpl* const group = Impl(this);
    SystemImpl* const system = group->system;
    // The master group lives as long as the system, so the caller cannot release it.
    if (group == system->master)
        return kErrInvalidHandle;
    KitCall guard(*system);
    system->DestroyGroup(group);
    return kOK;
}

Result ChannelGroup::addGroup(ChannelGroup* const child)
{
    if (const Result fault = EnterCall("ChannelGroup::addGroup"))
        return fault;
    ChannelGroupImpl* const group = Impl(this);
    if (child == nullptr || child == this)
        return kErrInvalidParam;
    ChannelGroupImpl* const added = Impl(child);
    KitCall guard(*group->system);
    // Walks up from this group: meeting the child on the way means it already contains this group,
    // and the link would close a loop. With A inside B, A.addGroup(B) is refused. Adding a direct
    // child again passes and just renews its link.
    for (const ChannelGroupImpl* ancestor = group; ancestor != nullptr; ancestor = ancestor->parent)
    {
        if (ancestor == added)
            return kErrInvalidParam;
    }
    // Leaves the old parent first; otherwise the child would be heard through both.
    while (!added->head->outputs.empty())
        DisconnectUnits(added->head->outputs.back(), added->head);
    ConnectUnits(group->mix, added->head);
    // The parent pointer and the link must change together: the link carries the sound, and the
    // pointer gives the pitch product and the group counts.
    added->parent = group;
    group->system->MarkDirty(added);
    return kOK;
}

Result ChannelGroup::getParentGroup(ChannelGroup** const parent)
{
    if (const Result fault = EnterCall("ChannelGroup::getParentGroup"))
        return fault;
    return ReturnThrough(parent, Impl(this)->parent);
}

Result ChannelGroup::addDSP(DSP* const dsp, void** const connection)
{
    if (const Result fault = EnterCall("ChannelGroup::addDSP"))
        return fault;
    ChannelGroupImpl* const group = Impl(this);
    if (dsp == nullptr)
        return kErrInvalidParam;
    DSPImpl* const unit = Impl(dsp);
    if (unit->kind != kUnitDescribed && unit->kind != kUnitBuiltin)
        return kErrDSPConnection;
    KitCall guard(*group->system);
    // The unit goes right below the head and takes over the head's inputs.
    DSPImpl* const head = group->head;
    // Takes the first input each time, so the inputs reach the new unit in their old order and are
    // summed as before. Each added unit sits nearest the head: after adding A and then B the sound
    // runs mix, A, B, head.
    while (!head->inputs.empty())
    {
        DSPImpl* const input = head->inputs[0];
        DisconnectUnits(head, input);
        ConnectUnits(unit, input);
    }
    DSPConnectionImpl* const made = ConnectUnits(head, unit);
    unit->active = true;
    group->system->MarkDirty(unit);
    if (connection != nullptr)
        *connection = static_cast<DSPConnection*>(made);
    return kOK;
}

Result ChannelGroup::getDSPHead(DSP** const dsp)
{
    if (const Result fault = EnterCall("ChannelGroup::getDSPHead"))
        return fault;
    return ReturnThrough(dsp, Impl(this)->head);
}

Result ChannelGroup::setVolume(const float volume)
{
    if (const Result fault = EnterCall("ChannelGroup::setVolume"))
        return fault;
    KitCall guard(*Impl(this)->system);
    // Negative volumes become 0. There is no upper limit, so values above 1 amplify.
    Impl(this)->volume = volume < 0.0f ? 0.0f : volume;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result ChannelGroup::getVolume(float* const volume)
{
    if (const Result fault = EnterCall("ChannelGroup::getVolume"))
        return fault;
    return ReturnThrough(volume, Impl(this)->volume);
}

Result ChannelGroup::setPaused(const bool paused)
{
    if (const Result fault = EnterCall("ChannelGroup::setPaused"))
        return fault;
    KitCall guard(*Impl(this)->system);
    Impl(this)->paused = paused;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result ChannelGroup::getPaused(bool* const paused)
{
    if (const Result fault = EnterCall("ChannelGroup::getPaused"))
        return fault;
    return ReturnThrough(paused, Impl(this)->paused);
}

Result ChannelGroup::setMute(const bool mute)
{
    if (const Result fault = EnterCall("ChannelGroup::setMute"))
        return fault;
    KitCall guard(*Impl(this)->system);
    Impl(this)->mute = mute;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result ChannelGroup::getName(char* const name, const int nameLength)
{
    if (const Result fault = EnterCall("ChannelGroup::getName"))
        return fault;
    if (name == nullptr || nameLength <= 0)
        return kErrInvalidParam;
    std::snprintf(name, static_cast<size_t>(nameLength), "%s", Impl(this)->name);
    return kOK;
}

Result ChannelGroup::getNumChannels(int* const count)
{
    if (const Result fault = EnterCall("ChannelGroup::getNumChannels"))
        return fault;
    if (count == nullptr)
        return kErrInvalidParam;
    ChannelGroupImpl* const group = Impl(this);
    KitCall guard(*group->system);
    int playing = 0;
    for (int i = 0; i < group->system->maxChannels; ++i)
    {
        // Counts only channels placed directly in this group; those of child groups are not
        // included.
        const ChannelImpl& channel = group->system->channels[i];
        if (channel.inUse && channel.group == group)
            ++playing;
    }
    *count = playing;
    return kOK;
}

Result ChannelGroup::getChannel(const int index, Channel** const channel)
{
    if (const Result fault = EnterCall("ChannelGroup::getChannel"))
        return fault;
    if (channel == nullptr || index < 0)
        return kErrInvalidParam;
    ChannelGroupImpl* const group = Impl(this);
    KitCall guard(*group->system);
    int found = 0;
    for (int i = 0; i < group->system->maxChannels; ++i)
    {
        ChannelImpl& candidate = group->system->channels[i];
        // found rises only for channels that pass the first two tests, so index counts this
        // group's channels in slot order. If they sit in slots 2, 5 and 7, index 1 gives slot 5.
        // Indexes can shift as channels start and stop.
        if (candidate.inUse && candidate.group == group && found++ == index)
        {
            *channel = &candidate;
            return kOK;
        }
    }
    return kErrInvalidParam;
}

Result ChannelGroup::getNumGroups(int* const count)
{
    if (const Result fault = EnterCall("ChannelGroup::getNumGroups"))
        return fault;
    if (count == nullptr)
        return kErrInvalidParam;
    ChannelGroupImpl* const group = Impl(this);
    KitCall guard(*group->system);
    int children = 0;
    // Direct children only, found by their parent pointers; getGroup numbers them in this same
    // order.
    for (const ChannelGroupImpl* const candidate : group->system->groups)
        children += candidate->parent == group ? 1 : 0;
    *count = children;
    return kOK;
}

Result ChannelGroup::getGroup(const int index, ChannelGroup** const child)
{
    if (const Result fault = EnterCall("ChannelGroup::getGroup"))
        return fault;
    if (child == nullptr || index < 0)
        return kErrInvalidParam;
    ChannelGroupImpl* const group = Impl(this);
    KitCall guard(*group->system);
    int found = 0;
    for (ChannelGroupImpl* const candidate : group->system->groups)
    {
        if (candidate->parent == group && found++ == index)
        {
            *child = candidate;
            return kOK;
        }
    }
    return kErrInvalidParam;
}

Result ChannelGroup::setPitch(const float pitch)
{
    if (const Result fault = EnterCall("ChannelGroup::setPitch"))
        return fault;
    // Written as a negated test so that NaN, which fails each comparison, is refused along with
    // negative values. 0 is allowed.
    if (!(pitch >= 0.0f))
        return kErrInvalidFloat;
    KitCall guard(*Impl(this)->system);
    Impl(this)->pitch = pitch;
    Impl(this)->system->MarkDirty(Impl(this));
    return kOK;
}

Result ChannelGroup::getPitch(float* const pitch)
{
    if (const Result fault = EnterCall("ChannelGroup::getPitch"))
        return fault;
    return ReturnThrough(pitch, Impl(this)->pitch);
}

Result DSPConnection::setMix(const float mix)
{
    if (const Result fault = EnterCall("DSPConnection::setMix"))
        return fault;
    if (!(mix >= 0.0f))
        return kErrInvalidFloat;
    DSPConnectionImpl* const connection = Impl(this);
    KitCall guard(*connection->output->system);
    connection->mix = mix;
    // The mix belongs to the output's link copy, so that unit is the one to mark. A mix of exactly
    // 1 lets the render use its shortcuts; any other value takes the scaled sums.
    connection->output->system->MarkLinksChanged(connection->output);
    return kOK;
}

Result DSPConnection::getMix(float* const mix)
{
    if (const Result fault = EnterCall("DSPConnection::getMix"))
        return fault;
    return ReturnThrough(mix, Impl(this)->mix);
}

Result ChannelGroup::getSpectrum(float* const spectrum, const int numValues, const int channelOffset,
                                 const int windowType)
{
    if (const Result fault = EnterCall("ChannelGroup::getSpectrum"))
        return fault;
    // The bit test accepts only powers of two, which the transform needs: 64 & 63 is 0, but 96 &
    // 95 is 64.
    if (spectrum == nullptr || numValues < kSpectrumMinValues || numValues > kSpectrumMaxValues ||
        (numValues & (numValues - 1)) != 0 || windowType < 0 || windowType >= kSpectrumWindowCount)
        return kErrInvalidParam;
    ChannelGroupImpl* const group = Impl(this);
    SystemImpl* const system = group->system;
    KitCall guard(*system);
    const int channels = system->outputChannels;
    if (channelOffset < 0 || channelOffset >= channels)
        return kErrInvalidParam;
    // Cleared before anything can fail below, so a first request or one that runs out of memory
    // leaves silence in the caller's array.
    std::memset(spectrum, 0, sizeof(float) * numValues);
    if (group->history == nullptr || group->historyChannels != static_cast<unsigned int>(channels))
    {
        // Recording starts with the first request: nothing heard yet.
        system->Retire(RetiredMemory::kBlock, group->history, kMemoryDSPBuffer);
        // The ring is replaced when the channel count has changed. The old one is retired, not
        // freed, because a render pass may still be writing to it.
        system->MarkDirty(group);
        const size_t bytes = sizeof(float) * 2 * kSpectrumMaxValues * channels;
        group->history = static_cast<float*>(KitAlloc(bytes, kMemoryDSPBuffer));
        group->historyChannels = group->history != nullptr ? static_cast<unsigned int>(channels) : 0;
        return group->history != nullptr ? kOK : kErrMemory;
    }
    // numValues bins from a transform over the newest 2 x numValues samples.
    const unsigned int size = 2u * static_cast<unsigned int>(numValues);
    // Each sample takes two floats, real and imaginary: 512 bins need 1024 samples and 2048
    // floats.
    float* const work = static_cast<float*>(KitAlloc(sizeof(float) * 2 * size, kMemoryNormal));
    if (work == nullptr)
        return kErrMemory;
    const unsigned int ring = 2u * kSpectrumMaxValues;
    const unsigned int newest = group->historyPosition.load(std::memory_order_relaxed);
    for (unsigned int i = 0; i < size; ++i)
    {
        // Runs from the oldest wanted frame to the newest. Adding the ring length first keeps the
        // unsigned sum from going below zero, as size never exceeds the ring. With a ring of 8,
        // size 4 and newest 2 it reads frames 6, 7, 0 and 1.
        const unsigned int frame = (newest + ring - size + i) % ring;
        float& sample = group->history[static_cast<size_t>(frame) * channels + channelOffset];
        work[2 * i] = std::atomic_ref<float>(sample).load(std::memory_order_relaxed) *
                      WindowWeight(windowType, static_cast<int>(i), static_cast<int>(size));
        work[2 * i + 1] = 0.0f;
    }
    TransformInPlace(work, size);
    // Only the lower half is read, since the upper half mirrors it for real input. At 48000 Hz
    // with 512 values a bin is 46.875 Hz wide.
    for (int bin = 0; bin < numValues; ++bin)
    {
        const float magnitude = std::sqrt(work[2 * bin] * work[2 * bin] + work[2 * bin + 1] * work[2 * bin + 1]);
        // A full-scale sine that falls on a bin, with window type 0, has a magnitude of half the
        // transform size, which is numValues, and so gives 1. Louder sums are cut to 1.
        const float scaled = magnitude / static_cast<float>(numValues);
        spectrum[bin] = scaled > 1.0f ? 1.0f : scaled;
    }
    KitFree(work, kMemoryNormal);
    return kOK;
}

Result ChannelGroup::setUserData(void* const userData)
{
    if (const Result fault = EnterCall("ChannelGroup::setUserData"))
        return fault;
    Impl(this)->userData = userData;
    return kOK;
}

Result ChannelGroup::getUserData(void** const userData)
{
    if (const Result fault = EnterCall("ChannelGroup::getUserData"))
        return fault;
    return ReturnThrough(userData, Impl(this)->userData);
}
} // namespace AudioKit
