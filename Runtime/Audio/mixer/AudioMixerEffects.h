#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

struct AudioEffectDefinition;

namespace AudioKit
{
class DSP;
} // namespace AudioKit

// The mixer's own effect units, run by the kit's mixer thread through the plugin
// wrapper. The main thread writes target gains, wet levels and parameters while the
// units read them: each such value is one atomic float or integer.

enum AudioMixerFaderFlags : uint32_t
{
    kAudioMixerFaderGain = 0x1,
    kAudioMixerFaderMetering = 0x2,
    kAudioMixerFaderSuspendLevel = 0x4,
};

constexpr int kAudioMixerMeteredChannels = 8;

// One group's VU fader or embedded fader (256 bytes, zero-filled at creation).
struct AudioMixerFaderRecord
{
    std::atomic<float> targetGain;
    float currentGain;
    float levelCoefficient;
    float peakRelease;
    float holdDecay;
    std::atomic<float> meanSquareLevel;
    int32_t holdLength; // samples
    std::atomic<uint32_t> flags;
    std::atomic<int32_t> suspendHoldCounter;
    struct ChannelMeter
    {
        float peak;
        float peakHold;
        float rms;
        float rmsHold;
        float peakHoldCounter;
        float rmsHoldCounter;
    } channels[kAudioMixerMeteredChannels];
    float overallPeak;
    float overallPeakHold;
    float overallRms;
    float overallRmsHold;
    uint8_t unused[12];
};
static_assert(sizeof(AudioMixerFaderRecord) == 256, "fader records are 256 bytes");

// One effect's run-time record (40 bytes, zero-filled at creation).
struct AudioMixerEffectMemory
{
    AudioKit::DSP* dsp;
    void* wetConnection;
    void* dryConnection;
    std::atomic<float> wetLevel;
    float previousWetLevel; // the send's level at the end of its last block (mixer thread)
    float* sidechainBuffer;
    // Floats in sidechainBuffer: the units that read or add into it stay inside.
    size_t sidechainLength;
};

// Duck Volume's per-instance state (64 bytes, label Audio).
struct AudioMixerDuckVolumeState
{
    enum Parameter
    {
        kThreshold,
        kRatio,
        kAttackTime,
        kReleaseTime,
        kMakeUpGain,
        kKnee,
        kSidechainMix,
        kParameterCount
    };
    float envelope;
    std::atomic<float> currentGain;
    std::atomic<float> parameters[kParameterCount];
    // The effect's record, for the length of its side-chain buffer (may be null).
    const AudioMixerEffectMemory* effect;
};
static_assert(sizeof(AudioMixerDuckVolumeState) <= 64, "Duck Volume's state fits its 64 bytes");

enum class AudioMixerEffectUnit
{
    kVUFader,
    kEmbeddedFader,
    kDuckVolume,
    kSend,
    kReceive,
};

// The unit's definition (136-byte plugin layout), made once and kept for the process.
const AudioEffectDefinition& GetAudioMixerEffectDefinition(AudioMixerEffectUnit unit);

namespace AudioMixerRuntime
{
// The level-follower, peak-release and hold coefficients of a fader for a sample rate.
void InitFaderCoefficients(AudioMixerFaderRecord& record, float sampleRate);
} // namespace AudioMixerRuntime
