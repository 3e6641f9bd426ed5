/*
 * Holds the mixer's own sample processing: faders that scale and measure a group, a compressor
 * driven by a side-chain signal, and the send and receive pair that carries sound between groups
 * through a shared buffer. Each unit is a set of plain callbacks in a plugin definition, which the
 * run time turns into a kit unit; the callbacks find their record through the state's effectData.
 * The main thread stores targets into the atomics of those records, and a process call loads them
 * and moves its own running value along, so a change reaches the sound over the next block. Fader
 * records need their coefficients set up before metering or the suspend level is switched on.
 */
#include "Runtime/Audio/mixer/AudioMixerEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Relaxed order is enough because each atomic here stands alone: no other data is published
// through it, so a reader needs just a whole value, old or new.
constexpr std::memory_order kRelaxed = std::memory_order_relaxed;

// How many floats of a side-chain buffer a unit may touch: none without the buffer or
// the effect record that gives its length.
size_t SidechainLengthOf(const AudioMixerEffectMemory* const effect, const float* const buffer)
{
    return effect != nullptr && buffer != nullptr ? effect->sidechainLength : 0;
}

// The faders have no create callback, so effectData is still the record the run time passed in.
// That record belongs to the mixer's memory and must outlive the unit.
AudioMixerFaderRecord& FaderOf(AudioEffectState* const state)
{
    return *static_cast<AudioMixerFaderRecord*>(state->effectData);
}

// Peak and RMS with hold per channel and over all channels; nothing in the engine reads
// them, they are kept for inspection.
void MeterBlock(AudioMixerFaderRecord& record, const float* const samples, const unsigned int frames,
                const int channels)
{
    // The record keeps its factors per sample, while the meters move once per block. Raising a
    // factor to the number of frames gives the same fall for one block of 1024 as for two of 512.
    const float release = std::pow(record.peakRelease, static_cast<float>(frames));
    const float decay = std::pow(record.holdDecay, static_cast<float>(frames));
    const int metered = std::min(channels, kAudioMixerMeteredChannels);
    float overallPeak = 0.0f;
    float overallSquares = 0.0f;
    // Stereo: both channels' sums in one pass, each in frame order as below.
    float stereoPeaks[2] = {0.0f, 0.0f};
    // Each channel is summed in frame order, as in the general loop, so the rounding and therefore
    // the readings agree between the two paths.
    float stereoSquares[2] = {0.0f, 0.0f};
    if (channels == 2 && metered == 2)
    {
        for (unsigned int f = 0; f < frames; ++f)
        {
            const float left = samples[2 * static_cast<size_t>(f)];
            const float right = samples[2 * static_cast<size_t>(f) + 1];
            stereoPeaks[0] = std::max(stereoPeaks[0], std::fabs(left));
            stereoPeaks[1] = std::max(stereoPeaks[1], std::fabs(right));
            stereoSquares[0] += left * left;
            stereoSquares[1] += right * right;
        }
    }
    for (int c = 0; c < metered; ++c)
    {
        float peak = 0.0f;
        float squares = 0.0f;
        if (channels == 2 && metered == 2)
        {
            peak = stereoPeaks[c];
            squares = stereoSquares[c];
        }
        else
        {
            for (unsigned int f = 0; f < frames; ++f)
            {
                const float x = samples[static_cast<size_t>(f) * channels + c];
                peak = std::max(peak, std::fabs(x));
                squares += x * x;
            }
        }
        const float rms = frames > 0 ? std::sqrt(squares / static_cast<float>(frames)) : 0.0f;
        AudioMixerFaderRecord::ChannelMeter& meter = record.channels[c];
        // A louder block raises the reading at once; a quieter one lets it fall by the release
        // factor at most, down to the block's own level.
        meter.peak = std::max(peak, meter.peak * release);
        meter.rms = std::max(rms, meter.rms * release);
        // A new maximum restarts the hold time; after it has run out, the held value falls by the
        // decay factor each block. At 48000 Hz the hold is 96000 samples, so with blocks of 1024
        // the 94th quieter block (96256 samples) is the first to lower it.
        const auto hold = [&](const float level, float& held, float& counter)
        {
            if (level >= held)
            {
                held = level;
                counter = static_cast<float>(record.holdLength);
                return;
            }
            counter -= static_cast<float>(frames);
            if (counter <= 0.0f)
            {
                counter = 0.0f;
                held *= decay;
            }
        };
        hold(meter.peak, meter.peakHold, meter.peakHoldCounter);
        hold(meter.rms, meter.rmsHold, meter.rmsHoldCounter);
        overallPeak = std::max(overallPeak, meter.peak);
        overallSquares += meter.rms * meter.rms;
    }
    record.overallPeak = overallPeak;
    // The overall holds have no counter: they begin to fall with the first quieter block, unlike
    // the ones per channel.
    record.overallPeakHold = std::max(overallPeak, record.overallPeakHold * decay);
    record.overallRms = metered > 0 ? std::sqrt(overallSquares / static_cast<float>(metered)) : 0.0f;
    record.overallRmsHold = std::max(record.overallRms, record.overallRmsHold * decay);
}

// out = in * gain sample by sample; out may be in itself.
void ScaleSamples(float* const out, const float* const in, const size_t samples, const float gain)
{
    // The in-place case needs its own loop, since the restrict pointers below promise that the two
    // buffers do not overlap. Callers must pass either the same buffer or two separate ones.
    if (out == in)
    {
        for (size_t i = 0; i < samples; ++i)
            out[i] *= gain;
        return;
    }
    float* __restrict const dest = out;
    const float* __restrict const source = in;
    for (size_t i = 0; i < samples; ++i)
        dest[i] = source[i] * gain;
}

// The fader's meters and suspend level over its output block.
int FinishFaderBlock(AudioMixerFaderRecord& record, const uint32_t flags, const float* const out,
                     const unsigned int frames, const int channels)
{
    // Meters and suspend level read the output, after the gain, so a group faded to silence also
    // measures as silent.
    if ((flags & kAudioMixerFaderMetering) != 0)
    {
        MeterBlock(record, out, frames, channels);
    }

    if ((flags & kAudioMixerFaderSuspendLevel) != 0)
    {
        float level = record.meanSquareLevel.load(kRelaxed);
        for (unsigned int f = 0; f < frames; ++f)
        {
            float peak = 0.0f;
            for (int c = 0; c < channels; ++c)
            {
                peak = std::max(peak, std::fabs(out[static_cast<size_t>(f) * channels + c]));
            }
            // A one-pole follower of the squared level, fed with the loudest channel of each
            // frame. The tiny constant keeps the level from decaying into denormal numbers, which
            // are slow to compute with.
            level += (peak * peak - level) * record.levelCoefficient + 1e-16f;
        }
        record.meanSquareLevel.store(level, kRelaxed);
        const int32_t counter = record.suspendHoldCounter.load(kRelaxed);
        // Only a positive counter is lowered, and it stops at 0, which means the hold has run out.
        // The -1 that Update stores when it puts the mixer to sleep therefore stays as it is.
        if (counter > 0)
        {
            // The main thread may have re-armed the counter meanwhile: only a value it did not change is lowered.
            const int32_t lowered = std::max(0, counter - static_cast<int32_t>(frames));
            int32_t expected = counter;
            record.suspendHoldCounter.compare_exchange_strong(expected, lowered, kRelaxed);
        }
    }
    return 0;
}

// A gain within 0.001 of 1 counts as unity and the block is passed on unchanged. Otherwise the
// gain goes from its last value to the target in a straight line over one block: from 0 to 0.5 in
// 1000 frames is a step of 0.0005. The first frame still has the old gain, and all channels of a
// frame share one gain so that their balance holds during the ramp.
int FaderProcess(AudioEffectState* const state, float* const in, float* const out, const unsigned int frames,
                 const int channels, int)
{
    AudioMixerFaderRecord& record = FaderOf(state);
    const uint32_t flags = record.flags.load(kRelaxed);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
    const float target = record.targetGain.load(kRelaxed);

    if ((flags & kAudioMixerFaderGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && frames > 0 &&
        record.currentGain == target)
    {
        // A settled fader: the ramp's step is 0, so every frame takes the same gain.
        ScaleSamples(out, in, samples, target);
    }
    else if ((flags & kAudioMixerFaderGain) != 0 && std::fabs(target - 1.0f) >= 0.001f && frames > 0)
    {
        float gain = record.currentGain;
        const float step = (target - gain) / static_cast<float>(frames);
        if (gain + step == gain)
        {
            // A step below half the gain's last digit never moves it (a fader one
            // rounding away from its target): every frame takes the same gain.
            ScaleSamples(out, in, samples, gain);
        }
        else
        {
            for (unsigned int f = 0; f < frames; ++f)
            {
                for (int c = 0; c < channels; ++c)
                {
                    const size_t i = static_cast<size_t>(f) * channels + c;
                    out[i] = in[i] * gain;
                }
                gain += step;
            }
            // Stores the gain the ramp really reached, not the target. The sum of the rounded
            // steps can miss the target by a little, and the next block starts from there without
            // a jump.
            record.currentGain = gain;
        }
    }
    else if (out != in)
    {
        std::memcpy(out, in, samples * sizeof(float));
    }

    return FinishFaderBlock(record, flags, out, frames, channels);
}

AudioMixerDuckVolumeState& DuckOf(AudioEffectState* const state)
{
    return *static_cast<AudioMixerDuckVolumeState*>(state->effectData);
}

// Threshold, ratio, attack, release, make-up gain, knee, side-chain mix.
AudioEffectParameterDefinition gDuckParameters[AudioMixerDuckVolumeState::kParameterCount] = {
    {"Threshold", "dB", "Sidechain threshold above which ducking is applied", -80.0f, 0.0f, -10.0f, 1.0f, 1.0f, 0},
    {"Ratio", "%", "Ducking ratio", 0.2f, 10.0f, 2.0f, 1.0f, 1.0f, 0},
    {"Attack Time", "s", "Attack time for sidechain level detector", 0.0f, 10.0f, 0.1f, 1.0f, 3.0f, 0},
    {"Release Time", "s", "Release time for sidechain level detector", 0.0f, 10.0f, 0.3f, 1.0f, 3.0f, 0},
    {"Make-up Gain", "dB", "Make-up gain", -80.0f, 40.0f, 0.0f, 1.0f, 1.0f, 0},
    {"Knee", "dB", "Sharpness of compression curve knee", 0.0f, 50.0f, 10.0f, 1.0f, 1.0f, 0},
    {"Sidechain Mix", "%",
     "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0.0f, 1.0f,
     1.0f, 100.0f, 1.0f, 0},
};

// On entry effectData is the effect's record from the run time; on success it is replaced by the
// unit's own state. The record must be read before that swap, as the state keeps the only way back
// to it for this unit. A non-zero result reports that no memory was available, with effectData
// left unchanged.
int DuckCreate(AudioEffectState* const state)
{
    void* const memory = MallocWithLabel(64, 16, MemoryLabel::Audio, 0, __FILE__, __LINE__);
    if (memory == nullptr)
    {
        return 1;
    }
    std::memset(memory, 0, 64);
    AudioMixerDuckVolumeState* const duck = new (memory) AudioMixerDuckVolumeState{};
    duck->effect = static_cast<const AudioMixerEffectMemory*>(state->effectData);
    // The defaults until the mixer's first update sets the snapshot's values: a zero
    // ratio would turn every sample into infinities.
    for (int i = 0; i < AudioMixerDuckVolumeState::kParameterCount; ++i)
    {
        duck->parameters[i].store(gDuckParameters[i].defaultValue, kRelaxed);
    }
    state->effectData = duck;
    return 0;
}

// Frees just the unit's own state; the effect record it points to belongs to the mixer's memory.
int DuckRelease(AudioEffectState* const state)
{
    FreeWithLabel(state->effectData, MemoryLabel::Audio);
    state->effectData = nullptr;
    return 0;
}

// An index outside the parameter table is ignored and still reported as success.
int DuckSetFloatParameter(AudioEffectState* const state, const int index, const float value)
{
    if (index >= 0 && index < AudioMixerDuckVolumeState::kParameterCount)
    {
        DuckOf(state).parameters[index].store(value, kRelaxed);
    }
    return 0;
}

// 1 - 0.01^(1 / (channels x time x rate)), 1 for a zero time.
float FollowerCoefficient(const int channels, const float seconds, const float sampleRate)
{
    // The detector steps once per interleaved sample, hence the factor for channels. Two channels,
    // 0.1 s and 48000 Hz make 9600 steps and a coefficient of about 0.00048, which leaves about 1%
    // of a level jump after that time.
    const float samples = static_cast<float>(channels) * seconds * sampleRate;
    return samples <= 0.0f ? 1.0f : 1.0f - std::pow(0.0099999905f, 1.0f / samples);
}

// A compressor whose detector listens to a mix of its input and the side-chain buffer. Parameters
// are loaded once, so one block is computed with one set even if the main thread changes them
// meanwhile. Envelope and gain carry over to the next block.
int DuckProcess(AudioEffectState* const state, float* const in, float* const out, const unsigned int frames,
                const int channels, int)
{
    AudioMixerDuckVolumeState& duck = DuckOf(state);
    float parameter[AudioMixerDuckVolumeState::kParameterCount];
    for (int i = 0; i < AudioMixerDuckVolumeState::kParameterCount; ++i)
    {
        parameter[i] = duck.parameters[i].load(kRelaxed);
    }
    const float sampleRate = static_cast<float>(state->sampleRate);
    const float attack = FollowerCoefficient(channels, parameter[AudioMixerDuckVolumeState::kAttackTime], sampleRate);
    const float release = FollowerCoefficient(channels, parameter[AudioMixerDuckVolumeState::kReleaseTime], sampleRate);
    const float knee = parameter[AudioMixerDuckVolumeState::kKnee];
    const float makeup = std::pow(10.0f, parameter[AudioMixerDuckVolumeState::kMakeUpGain] / 20.0f);
    // Folding the threshold into a factor makes r the power relative to the threshold: r is 1 at
    // the threshold and 10 at 10 dB above it. The slope is halved because r is a power while the
    // gain applies to amplitude.
    const float thresholdFactor = std::pow(10.0f, -parameter[AudioMixerDuckVolumeState::kThreshold] / 10.0f);
    const float kneeStart = std::pow(10.0f, -knee / 10.0f);
    const float slope = (1.0f / parameter[AudioMixerDuckVolumeState::kRatio] - 1.0f) * 0.5f;
    const float kneeDivisor = knee > 0.0f ? knee : 1.0f;
    const float mix = parameter[AudioMixerDuckVolumeState::kSidechainMix];
    const float* const sidechain = state->sideChainBuffer;
    const size_t sidechainLength = SidechainLengthOf(duck.effect, sidechain);

    float envelope = duck.envelope;
    float gain = duck.currentGain.load(kRelaxed);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
    for (size_t i = 0; i < samples; ++i)
    {
        const float x = in[i];
        // A mix of 0 detects from the input alone, 1 from the side chain alone. Samples beyond the
        // side-chain buffer, or all of them without one, count as silence.
        const float detected = x + ((i < sidechainLength ? sidechain[i] : 0.0f) - x) * mix;
        // The small offset keeps the power above zero, so the logarithms below and in the meter
        // have a valid argument; a long silence settles near -110 dB.
        const float power = detected * detected + 1e-11f;
        envelope += (power - envelope) * (power > envelope ? attack : release) + 1e-16f;
        const float r = thresholdFactor * envelope;
        if (r < kneeStart)
        {
            gain = makeup;
        }
        else if (r < 1.0f / kneeStart)
        {
            // The knee bends the curve from no reduction to the full slope and meets both
            // neighbours. With ratio 2 (slope -0.25) and knee 10, r = 1 gives w = 10 and an
            // exponent of -0.0625, about -1.25 dB. At r = 10, w is 20 and the exponent -0.25, the
            // same as r to the power of the slope. A knee of 0 makes this branch unreachable.
            const float w = 10.0f * std::log10(r) + knee;
            gain = makeup * std::pow(10.0f, w * w * slope * 0.025f / kneeDivisor);
        }
        else
        {
            gain = makeup * std::pow(r, slope);
        }
        out[i] = x * gain;
    }
    duck.envelope = envelope;
    duck.currentGain.store(gain, kRelaxed);
    return 0;
}

// The level detector in dB and the applied gain in dB.
int DuckReadMeter(AudioEffectState* const state, float* const values)
{
    const AudioMixerDuckVolumeState& duck = DuckOf(state);
    values[0] = 10.0f * std::log10(duck.envelope);
    values[1] = 20.0f * std::log10(duck.currentGain.load(kRelaxed));
    return 0;
}

// Passes the input through unchanged and adds a scaled copy to the target's buffer. Adding rather
// than storing lets several sends feed one target.
int SendProcess(AudioEffectState* const state, float* const in, float* const out, const unsigned int frames,
                const int channels, int)
{
    AudioMixerEffectMemory& effect = *static_cast<AudioMixerEffectMemory*>(state->effectData);
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
    if (out != in)
    {
        std::memcpy(out, in, samples * sizeof(float));
    }
    float* const buffer = state->sideChainBuffer;
    // An empty block must leave before the step is computed, which divides by the number of
    // samples.
    if (samples == 0)
    {
        return 0;
    }
    // The level ramps over the whole block; the adds stay inside the target's buffer.
    const size_t added = std::min(samples, SidechainLengthOf(&effect, buffer));
    float level = effect.previousWetLevel;
    const float step = (effect.wetLevel.load(kRelaxed) - level) / static_cast<float>(samples);
    for (size_t i = 0; i < added; ++i)
    {
        buffer[i] += level * in[i];
        level += step;
    }
    // Finishes the ramp for the samples that had no room in the buffer. With 2048 samples, 1024 of
    // them added and a level going from 0 to 1, the loop stops at 0.5 and this line brings it to
    // 1.
    effect.previousWetLevel = level + step * static_cast<float>(samples - added);
    return 0;
}

// Adds the collected side-chain signal at full level, since each send has already applied its own.
// Samples past the buffer's end pass through alone.
int ReceiveProcess(AudioEffectState* const state, float* const in, float* const out, const unsigned int frames,
                   const int channels, int)
{
    const float* const buffer = state->sideChainBuffer;
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(std::max(channels, 0));
    const size_t mixed =
        std::min(samples, SidechainLengthOf(static_cast<const AudioMixerEffectMemory*>(state->effectData), buffer));
    for (size_t i = 0; i < samples; ++i)
    {
        out[i] = in[i] + (i < mixed ? buffer[i] : 0.0f);
    }
    return 0;
}

AudioEffectDefinition MakeDefinition(const char* const name, const uint64_t flags,
                                     const AudioEffectProcessCallback process)
{
    AudioEffectDefinition definition;
    // Zeroing first leaves the callbacks a unit does not set as null, and gives the copied name
    // its terminator, because the copy stops one byte short of the field.
    std::memset(&definition, 0, sizeof(definition));
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name) - 1);
    definition.process = process;
    return definition;
}

AudioEffectDefinition MakeDuckVolumeDefinition()
{
    AudioEffectDefinition definition = MakeDefinition("Duck Volume", kAudioEffectFlagSideChainTarget, DuckProcess);
    definition.numParameters = AudioMixerDuckVolumeState::kParameterCount;
    definition.parameterDefinitions = gDuckParameters;
    definition.create = DuckCreate;
    definition.release = DuckRelease;
    definition.setFloatParameter = DuckSetFloatParameter;
    // The meter function travels as an untyped pointer; whoever calls it must cast it back to this
    // exact signature.
    definition.furtherEntry = reinterpret_cast<void*>(&DuckReadMeter);
    return definition;
}
} // namespace

const AudioEffectDefinition& GetAudioMixerEffectDefinition(const AudioMixerEffectUnit unit)
{
    // The entries are picked by the enumerator's value, so their order must follow
    // AudioMixerEffectUnit: kSend is 3 and takes the fourth. Both faders share one process
    // function and differ just in the flags of their records.
    static const AudioEffectDefinition definitions[] = {
        MakeDefinition("VUFader", 0, FaderProcess),
        MakeDefinition("EmbeddedFader", 0, FaderProcess),
        MakeDuckVolumeDefinition(),
        MakeDefinition("Send", 0, SendProcess),
        MakeDefinition("Receive", kAudioEffectFlagSideChainTarget, ReceiveProcess),
    };
    return definitions[static_cast<int>(unit)];
}

namespace AudioMixerRuntime
{
void InitFaderCoefficients(AudioMixerFaderRecord& record, const float sampleRate)
{
    using AudioMixerFastMath::FastPow;
    // At 48000 Hz the follower covers about 99% of a level jump in 0.3 s (14400 frames). Peaks
    // drop to about a tenth in 1.7 s, and held values fall by about 10 dB per second. The fast
    // power makes these figures approximate.
    record.levelCoefficient = 1.0f - FastPow(1.0f - 0.99f, 1.0f / (0.3f * sampleRate));
    record.peakRelease = FastPow(1.0f - 0.9f, 1.0f / (1.7f * sampleRate));
    record.holdDecay = FastPow(10.0f, -0.5f / sampleRate);
    record.holdLength = static_cast<int32_t>(2.0f * sampleRate);
}
} // namespace AudioMixerRuntime
