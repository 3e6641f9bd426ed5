/*
 * Drives the mixer's built-in units one block at a time through the callbacks in their
 * definitions, with no audio system running. A test fills a fader record or an effect memory,
 * hands it to UnitHarness as the unit's data, sets parameters where the unit has them and
 * processes a block. It then checks the returned samples as well as what the unit wrote back into
 * the record, since gains, levels and wet levels carry over to the next block there. The harness
 * creates the unit in its constructor and releases it in its destructor, so the unit's state may
 * be read only while the harness lives. The last test pins the decibel conversion by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"

namespace
{
// Runs one unit's callbacks on a block, as the plugin wrapper does on the mixer thread.
struct UnitHarness
{
    // The data pointer is in place before create runs. Duck Volume's create puts its own state
    // into the same field, which is why tests that pass nullptr can later read an
    // AudioMixerDuckVolumeState from effectData.
    explicit UnitHarness(const AudioMixerEffectUnit unit, void* data = nullptr, float* sidechain = nullptr)
        : definition(GetAudioMixerEffectDefinition(unit))
    {
        // Clears first and fills in afterwards, so every field not set below reads as zero or null
        // to the unit.
        std::memset(&state, 0, sizeof(state));
        state.structSize = sizeof(state);
        state.sampleRate = 48000;
        state.effectData = data;
        state.sideChainBuffer = sidechain;
        if (definition.create != nullptr)
        {
            EXPECT_EQ(definition.create(&state), 0);
        }
    }
    ~UnitHarness()
    {
        if (definition.release != nullptr)
        {
            definition.release(&state);
        }
    }

    std::vector<float> Process(const std::vector<float>& in, const int channels)
    {
        // The output starts at -99, a value the tests do not expect, so a sample the unit fails to
        // write shows up in the comparison. The unit works on a copy of the input, which keeps the
        // caller's vector fit to compare against afterwards.
        std::vector<float> out(in.size(), -99.0f);
        std::vector<float> input = in;
        // Callbacks count frames, not samples: 1024 samples on 2 channels are 512 frames. The
        // input must hold whole frames, as the division drops a remainder.
        EXPECT_EQ(definition.process(&state, input.data(), out.data(),
                                     static_cast<unsigned int>(in.size() / static_cast<size_t>(channels)), channels,
                                     channels),
                  0);
        return out;
    }

    void SetParameter(const int index, const float value)
    {
        EXPECT_EQ(definition.setFloatParameter(&state, index, value), 0);
    }

    const AudioEffectDefinition& definition;
    AudioEffectState state;
};

// Flags and target gain are atomics, while the current gain is a plain float that the unit moves
// itself as it ramps. Call this before the unit processes.
void SetFader(AudioMixerFaderRecord& record, const uint32_t flags, const float current, const float target)
{
    record.flags.store(flags);
    record.currentGain = current;
    record.targetGain.store(target);
}

TEST(AudioMixerEffectsTest, DefinitionsFollowThePluginLayout)
{
    struct Expected
    {
        AudioMixerEffectUnit unit;
        const char* name;
        uint64_t flags;
        uint32_t parameters;
    };
    // Flags are 1 for Duck Volume and Receive, the two units that take sound in from a side chain,
    // and 0 for Send, which adds to one.
    const Expected units[] = {
        {AudioMixerEffectUnit::kVUFader, "VUFader", 0, 0},
        {AudioMixerEffectUnit::kEmbeddedFader, "EmbeddedFader", 0, 0},
        {AudioMixerEffectUnit::kDuckVolume, "Duck Volume", 1, 7},
        {AudioMixerEffectUnit::kSend, "Send", 0, 0},
        {AudioMixerEffectUnit::kReceive, "Receive", 1, 0},
    };
    for (const Expected& expected : units)
    {
        const AudioEffectDefinition& definition = GetAudioMixerEffectDefinition(expected.unit);
        EXPECT_STREQ(definition.name, expected.name);
        // Both sizes are written out as numbers, so a change in the size a definition reports
        // fails here instead of following along.
        EXPECT_EQ(definition.structSize, 136u);
        EXPECT_EQ(definition.parameterStructSize, 64u);
        EXPECT_EQ(definition.flags, expected.flags);
        EXPECT_EQ(definition.numParameters, expected.parameters);
        EXPECT_NE(definition.process, nullptr);
    }
    // Parameters are addressed by index alone, and SetHardDucking relies on this order: 1 is the
    // ratio and 6 the side-chain mix.
    const AudioEffectDefinition& duck = GetAudioMixerEffectDefinition(AudioMixerEffectUnit::kDuckVolume);
    EXPECT_STREQ(duck.parameterDefinitions[1].name, "Ratio");
    EXPECT_STREQ(duck.parameterDefinitions[1].unit, "%");
    EXPECT_EQ(duck.parameterDefinitions[1].min, 0.2f);
    EXPECT_STREQ(duck.parameterDefinitions[6].name, "Sidechain Mix");
    EXPECT_EQ(duck.parameterDefinitions[6].displayScale, 100.0f);
    EXPECT_EQ(duck.parameterDefinitions[2].displayExponent, 3.0f);
    EXPECT_NE(duck.furtherEntry, nullptr);
}

TEST(AudioMixerEffectsTest, FaderPassesNearUnityAndRampsAcrossTheBlock)
{
    const std::vector<float> ones(512 * 2, 1.0f);

    // Within 0.001 of unity the block is copied and the current gain kept.
    AudioMixerFaderRecord nearUnity{};
    // The target is 0.0005 away from unity, inside the window. The current gain of 0.25 is far
    // from it, so a ramp would change both the samples and the record.
    SetFader(nearUnity, kAudioMixerFaderGain, 0.25f, 0.9995f);
    // The temporary harness lives to the end of the full expression, so its release runs after the
    // block is returned. The record outlives it and can be read next.
    EXPECT_EQ(UnitHarness(AudioMixerEffectUnit::kVUFader, &nearUnity).Process(ones, 2), ones);
    EXPECT_EQ(nearUnity.currentGain, 0.25f);

    // Without the gain bit any target passes.
    AudioMixerFaderRecord noGain{};
    // A target of 0 would silence the block if it were applied at all.
    SetFader(noGain, 0, 1.0f, 0.0f);
    EXPECT_EQ(UnitHarness(AudioMixerEffectUnit::kEmbeddedFader, &noGain).Process(ones, 2), ones);

    // 1 -> 0 over 512 frames: the first frame at 1, the last at 1/512, both channels alike.
    AudioMixerFaderRecord ramp{};
    // Each frame moves the gain by (0 - 1) / 512, and frame i is scaled before its step is taken,
    // giving 1 - i / 512. The target is thus reached just after the last frame, and the next block
    // can start on it without repeating a gain.
    SetFader(ramp, kAudioMixerFaderGain, 1.0f, 0.0f);
    const std::vector<float> out = UnitHarness(AudioMixerEffectUnit::kVUFader, &ramp).Process(ones, 2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
    EXPECT_FLOAT_EQ(out[511 * 2], 1.0f / 512.0f);
    EXPECT_FLOAT_EQ(out[511 * 2 + 1], 1.0f / 512.0f);
    EXPECT_NEAR(ramp.currentGain, 0.0f, 1e-6f);
}

// A fader one rounding from its target: its step cannot move the gain, so
// every frame takes the current gain (as the ramp would) and it stays.
TEST(AudioMixerEffectsTest, AFaderOneRoundingFromItsTargetScalesEveryFrameByItsCurrentGain)
{
    std::vector<float> in(512 * 2);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = 0.001f * static_cast<float>(i) - 0.3f;
    const float current = 0.7f;
    AudioMixerFaderRecord record{};
    // The gap is one float step, about 6e-8 near 0.7. Spread over 512 frames it is about 1.2e-10 a
    // frame, which rounds away when added to 0.7.
    SetFader(record, kAudioMixerFaderGain, current, std::nextafter(current, 1.0f));
    const std::vector<float> out = UnitHarness(AudioMixerEffectUnit::kVUFader, &record).Process(in, 2);
    // Compared exactly: a gain one rounding higher would already show in some samples.
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i] * current) << i;
    EXPECT_EQ(record.currentGain, current);
}

TEST(AudioMixerEffectsTest, FaderFollowsTheLevelAndCountsTheSuspendHoldDown)
{
    AudioMixerFaderRecord record{};
    // The gain bit is left out, so the block must come through unchanged while the level and the
    // peak are still measured.
    SetFader(record, kAudioMixerFaderSuspendLevel | kAudioMixerFaderMetering, 1.0f, 1.0f);
    AudioMixerRuntime::InitFaderCoefficients(record, 48000.0f);
    record.suspendHoldCounter.store(700);
    UnitHarness fader(AudioMixerEffectUnit::kVUFader, &record);

    std::vector<float> block(512 * 2, 0.0f);
    // Left is silent and right is negative, so a level taken from the first channel, or from the
    // signed maximum, would stay at 0.
    for (size_t f = 0; f < 512; ++f)
        block[f * 2 + 1] = -0.5f; // the frame's largest magnitude is 0.5
    EXPECT_EQ(fader.Process(block, 2), block);
    // The level climbs from 0 towards 0.5 squared, 0.25, and one block of 512 frames is too short
    // to get there.
    EXPECT_GT(record.meanSquareLevel.load(), 0.0f);
    EXPECT_LT(record.meanSquareLevel.load(), 0.25f);
    // The counter falls by the frames of the block: 700 - 512 = 188. The second block would take
    // it to -324 but it stops at 0, which keeps it apart from the -1 of a suspended fader.
    EXPECT_EQ(record.suspendHoldCounter.load(), 188);
    fader.Process(block, 2);
    EXPECT_EQ(record.suspendHoldCounter.load(), 0);
    EXPECT_GT(record.overallPeak, 0.49f);
}

TEST(AudioMixerEffectsTest, FaderCoefficientsFollowTheSampleRate)
{
    AudioMixerFaderRecord record{};
    AudioMixerRuntime::InitFaderCoefficients(record, 48000.0f);
    // The level covers 99% of a step in 0.3 s, 14400 samples at 48 kHz. The peak falls to a tenth
    // in 1.7 s, and the held peak loses 10 dB a second once its hold of 2 s, 96000 samples, is
    // over.
    EXPECT_NEAR(record.levelCoefficient, 1.0 - std::pow(0.01, 1.0 / (0.3 * 48000.0)), 2e-5);
    EXPECT_NEAR(record.peakRelease, std::pow(0.1, 1.0 / (1.7 * 48000.0)), 2e-5);
    EXPECT_NEAR(record.holdDecay, std::pow(10.0, -0.5 / 48000.0), 2e-5);
    EXPECT_EQ(record.holdLength, 96000);
}

// Parameters: threshold -40 dB, ratio 4, no knee, instant detector.
void SetHardDucking(UnitHarness& duck, const float sidechainMix)
{
    duck.SetParameter(0, -40.0f);
    duck.SetParameter(1, 4.0f);
    duck.SetParameter(2, 0.0f);
    duck.SetParameter(3, 0.0f);
    duck.SetParameter(4, 0.0f);
    duck.SetParameter(5, 0.0f);
    // At 0 the detector hears the unit's input alone, at 1 the side chain alone.
    duck.SetParameter(6, sidechainMix);
}

TEST(AudioMixerEffectsTest, DuckVolumeDetectsFromItsInputOrItsSidechain)
{
    // Against the -40 dB threshold, 0.5 is about -6 dB and lies well above it, while 0.001 is -60
    // dB and lies below.
    const std::vector<float> loud(64, 0.5f);
    const std::vector<float> quiet(64, 0.001f);
    const std::vector<float> silence(64, 0.0f);

    struct Case
    {
        const char* what;
        float mix;
        const std::vector<float>* input;
        const std::vector<float>* sidechain;
        bool ducked;
    };
    // Input and side chain disagree about ducking in each case, so a detector listening to the
    // wrong one turns the result around.
    const Case cases[] = {
        {"mix 0, loud input, silent side chain", 0.0f, &loud, &silence, true},
        {"mix 0, quiet input, loud side chain", 0.0f, &quiet, &loud, false},
        {"mix 1, quiet input, loud side chain", 1.0f, &quiet, &loud, true},
        {"mix 1, loud input, silent side chain", 1.0f, &loud, &silence, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::vector<float> sidechain = *test.sidechain;
        AudioMixerEffectMemory effect{};
        // The length is in samples. Left at 0 the unit would hear silence from the side chain, and
        // the third case would not duck.
        effect.sidechainLength = sidechain.size();
        UnitHarness duck(AudioMixerEffectUnit::kDuckVolume, &effect, sidechain.data());
        SetHardDucking(duck, test.mix);
        const std::vector<float> out = duck.Process(*test.input, 1);
        // The last sample is used, and both inputs are non-zero throughout, so the quotient is the
        // gain applied there.
        const float gain = out.back() / test.input->back();
        if (test.ducked)
            EXPECT_LT(gain, 0.5f);
        else
            EXPECT_NEAR(gain, 1.0f, 1e-4f);
    }
}

TEST(AudioMixerEffectsTest, DuckVolumeWithoutAttackTimeFollowsAtOnce)
{
    float sidechain[1] = {0.0f};
    UnitHarness duck(AudioMixerEffectUnit::kDuckVolume, nullptr, sidechain);
    SetHardDucking(duck, 0.0f);
    duck.Process({0.5f}, 1);
    const AudioMixerDuckVolumeState& state = *static_cast<AudioMixerDuckVolumeState*>(duck.state.effectData);
    // The detector holds the squared input: 0.5 squared is 0.25, reached on the first frame. The
    // 1e-11 is far below the spacing of floats near 0.25, so the sum is 0.25 itself.
    EXPECT_FLOAT_EQ(state.envelope, 0.25f + 1e-11f);

    // The meter reads the detector and the applied gain in decibels.
    float meters[2] = {};
    // The entry is stored under another type and must be cast to its real signature before the
    // call. It fills two floats, so the array may not be shorter.
    reinterpret_cast<int (*)(AudioEffectState*, float*)>(duck.definition.furtherEntry)(&duck.state, meters);
    // The detector is a squared level, hence 10 and not 20 times the logarithm: about -6.02 dB.
    EXPECT_NEAR(meters[0], 10.0f * std::log10(0.25f), 1e-4f);
    EXPECT_LT(meters[1], 0.0f);
}

TEST(AudioMixerEffectsTest, DuckVolumeIgnoresUnknownParametersAndStartsFromItsDefaults)
{
    float sidechain[4] = {};
    UnitHarness duck(AudioMixerEffectUnit::kDuckVolume, nullptr, sidechain);
    const AudioMixerDuckVolumeState& state = *static_cast<AudioMixerDuckVolumeState*>(duck.state.effectData);
    EXPECT_EQ(state.parameters[AudioMixerDuckVolumeState::kRatio].load(), 2.0f);
    // Valid indices are 0 to 6, so these lie one past each end. SetParameter expects a result of 0
    // for them too: they are accepted and change nothing.
    duck.SetParameter(7, 123.0f);
    duck.SetParameter(-1, 123.0f);
    for (int i = 0; i < AudioMixerDuckVolumeState::kParameterCount; ++i)
        EXPECT_EQ(state.parameters[i].load(), duck.definition.parameterDefinitions[i].defaultValue) << i;
}

TEST(AudioMixerEffectsTest, SendAddsARisingShareAndReceiveMixesItIn)
{
    constexpr size_t kSamples = 8;
    std::vector<float> bus(kSamples, 0.0f);
    AudioMixerEffectMemory effect{};
    effect.wetLevel.store(1.0f);
    effect.previousWetLevel = 0.0f;
    effect.sidechainLength = kSamples;

    const std::vector<float> in(kSamples, 2.0f);
    {
        UnitHarness send(AudioMixerEffectUnit::kSend, &effect, bus.data());
        EXPECT_EQ(send.Process(in, 2), in);
    }
    // The wet level rises per sample, not per frame, from the previous level to the new one:
    // sample 1 adds 2 * 1/8 = 0.25 and sample 7 adds 1.75. The two channels of a frame therefore
    // get slightly different shares.
    for (size_t i = 0; i < kSamples; ++i)
        EXPECT_FLOAT_EQ(bus[i], 2.0f * static_cast<float>(i) / kSamples) << i;
    // The new level is kept as the start of the next block's rise.
    EXPECT_FLOAT_EQ(effect.previousWetLevel, 1.0f);

    UnitHarness receive(AudioMixerEffectUnit::kReceive, &effect, bus.data());
    const std::vector<float> mixed = receive.Process(std::vector<float>(kSamples, 1.0f), 2);
    // The bus is read after the receive has run, so this also shows that mixing it in leaves the
    // buffer as it was.
    for (size_t i = 0; i < kSamples; ++i)
        EXPECT_FLOAT_EQ(mixed[i], 1.0f + bus[i]);
}

// Units touch no more of a side-chain buffer than the effect record says it holds.
TEST(AudioMixerEffectsTest, SideChainAddsAndReadsStayInsideTheBuffer)
{
    std::vector<float> bus(8, 0.0f);
    AudioMixerEffectMemory effect{};
    effect.wetLevel.store(1.0f);
    effect.previousWetLevel = 1.0f;
    // The vector really holds 8 samples and the record admits 4. A unit that goes too far changes
    // values the test can see instead of touching memory outside the vector.
    effect.sidechainLength = 4;
    const std::vector<float> in(8, 0.5f);
    {
        UnitHarness send(AudioMixerEffectUnit::kSend, &effect, bus.data());
        EXPECT_EQ(send.Process(in, 2), in);
    }
    EXPECT_EQ(bus, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(effect.previousWetLevel, 1.0f);

    // Ones in the whole buffer make a read past the fourth sample audible: it would give 1.5 where
    // 0.5 is expected.
    std::fill(bus.begin(), bus.end(), 1.0f);
    UnitHarness receive(AudioMixerEffectUnit::kReceive, &effect, bus.data());
    EXPECT_EQ(receive.Process(in, 2), (std::vector<float>{1.5f, 1.5f, 1.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f}));

    // Without a record there is no length: the receive passes its input.
    UnitHarness bare(AudioMixerEffectUnit::kReceive, nullptr, bus.data());
    EXPECT_EQ(bare.Process(in, 2), in);

    // Duck Volume detecting only from a side chain it may not read hears silence.
    effect.sidechainLength = 0;
    UnitHarness duck(AudioMixerEffectUnit::kDuckVolume, &effect, bus.data());
    // The bus still holds ones, far above the threshold, so reading it in spite of the zero length
    // would duck the output well below 0.5.
    SetHardDucking(duck, 1.0f);
    const std::vector<float> ducked = duck.Process(in, 2);
    EXPECT_NEAR(ducked.back(), 0.5f, 1e-5f);
}

TEST(AudioMixerEffectsTest, FastDecibelsToLinear)
{
    struct Case
    {
        float decibels;
        float linear;
        float tolerance;
    };
    // These are the results of the fast approximation, not exact ones: -6 dB is really 0.50119 and
    // -20 dB is 0.1. At -80 dB and below the result is exactly 0, which is what lets a wet level
    // or a gain be fully off.
    const Case cases[] = {
        {-100.0f, 0.0f, 0.0f},    {-80.0f, 0.0f, 0.0f},      {0.0f, 1.0f, 0.0f},
        {-6.0f, 0.50106f, 1e-5f}, {-20.0f, 0.10047f, 1e-5f}, {6.0f, 1.9958f, 1e-3f},
    };
    for (const Case& test : cases)
        EXPECT_NEAR(AudioMixerFastMath::DecibelsToLinear(test.decibels), test.linear, test.tolerance) << test.decibels;
}
} // namespace
