// The mixer's update writes gains, wet levels and parameters on the main thread while
// its units read them on the kit's mixer thread: run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Support/AudioMixerConstantBuilder.h"

namespace
{
// Plain heap memory for the mixer, without the counting that the runtime tests do.
class HeapAllocator final : public zivizad::memory::Allocator
{
public:
    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        // Alignment is raised to at least 8, and the size goes up to a multiple of 16, 20 bytes
        // becoming 32, because aligned_alloc wants a size that is a multiple of alignments such as
        // 8 and 16.
        return std::aligned_alloc(alignment < 8 ? 8 : alignment, (size + 15) & ~uint64_t{15});
    }
    void Free(void* const pointer) override { std::free(pointer); }
};

TEST(AudioMixerHandOverTest, UpdatesRaceNoUnitOnTheMixerThread)
{
    // Set before the mixer is created, so that units made from here on see this rate and block
    // length.
    AudioEffectHostState& host = GetAudioEffectHostState();
    host.sampleRate = 48000;
    host.dspBufferLength = 1024;

    // The null output renders on the kit's own mixer thread.
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    AudioKit::System* system = nullptr;
    ASSERT_EQ(AudioKit::System_Create(&system), AudioKit::kOK);
    ASSERT_EQ(system->init(16, 0, nullptr), AudioKit::kOK);
    AudioKit::ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), AudioKit::kOK);

    // Music (embedded fader, a send) ducks under Voice (receive, duck volume); a low-pass
    // with a wet mix on the master.
    AudioMixerConstantBuilder builder;
    builder.AddGroup("Master", -1);
    const uint32_t music = builder.AddGroup("Music", 0, -3.0f);
    const uint32_t voice = builder.AddGroup("Voice", 0, -6.0f);
    const uint32_t sendLevel = builder.AddParameter(-10.0f);
    const uint32_t lowPassWet = builder.AddParameter(-3.0f);
    const uint32_t threshold = builder.AddParameter(-30.0f);
    // One buffer for the receive and one for Duck Volume. CreateMemory turns down a constant whose
    // side-chain targets do not fit its buffers.
    builder.sidechainBufferCount = 2;
    AudioMixerConstantBuilder::Effect effect;
    effect.type = kAudioMixerEffectEmbeddedFader;
    effect.group = music;
    builder.AddEffect(effect);
    effect = {};
    effect.type = kAudioMixerEffectReceive;
    effect.group = voice;
    // Added before the send, which needs this index as its target.
    const uint32_t receive = builder.AddEffect(effect);
    effect = {};
    effect.type = kAudioMixerEffectDuckVolume;
    effect.group = voice;
    effect.parameters = {threshold};
    builder.AddEffect(effect);
    effect = {};
    effect.type = kAudioMixerEffectSend;
    effect.group = music;
    effect.sendTarget = receive;
    effect.wetMixIndex = sendLevel;
    builder.AddEffect(effect);
    effect = {};
    effect.type = 3;
    effect.group = 0;
    effect.wetMixIndex = lowPassWet;
    builder.AddEffect(effect);
    // The order here fixes the slots of exposedValues written in the loop: 0 is Music's volume, 1
    // the send level, 2 the low-pass wet mix and 3 the ducking threshold.
    builder.exposedParameters = {static_cast<int32_t>(builder.groups[music].volumeIndex),
                                 static_cast<int32_t>(sendLevel), static_cast<int32_t>(lowPassWet),
                                 static_cast<int32_t>(threshold)};
    const AudioMixerConstantBuilder::Block block = builder.Build();

    HeapAllocator allocator;
    // The last argument turns suspending on, so updates also look after the groups' sleep and
    // waking while the mixer thread renders.
    AudioMixerMemory* const memory =
        AudioMixerRuntime::CreateMemory(block.Constant(), block.size, system, allocator, 0, true);
    ASSERT_NE(memory, nullptr);
    AudioMixerRuntime::ConnectToOutput(*memory, master);

    std::vector<float> tone(4800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    // The length is in bytes, not samples: 4800 floats are 19200 bytes.
    info.length = static_cast<unsigned int>(tone.size() * sizeof(float));
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = AudioKit::kFormatPCMFloat;
    AudioKit::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(tone.data()),
                                  AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | AudioKit::kModeLoopNormal, &info,
                                  &sound),
              AudioKit::kOK);
    for (const uint32_t group : {music, voice})
    {
        AudioKit::Channel* channel = nullptr;
        // Started paused, so the mixer thread cannot render the channel in the kit's master group
        // before it has been moved into its mixer group.
        ASSERT_EQ(system->playSound(-1, sound, true, &channel), AudioKit::kOK);
        ASSERT_EQ(channel->setChannelGroup(memory->groups[group]), AudioKit::kOK);
        ASSERT_EQ(channel->setPaused(false), AudioKit::kOK);
    }

    // Every update moves every exposed value, so faders, sends, mixes and the ducking
    // threshold change while the mixer thread renders.
    for (int step = 0; step < 200; ++step)
    {
        // Runs from 0 to 19 and falls back to 0, so values creep for 20 steps and then jump.
        // Music's volume moves between 0 and -19 dB, the send between -40 and -21, the wet mix
        // between 0 and -38 and the threshold between -20 and -39.
        const float swing = static_cast<float>(step % 20);
        memory->exposedValues[0] = -swing;
        memory->exposedValues[1] = -40.0f + swing;
        memory->exposedValues[2] = -swing * 2.0f;
        memory->exposedValues[3] = -20.0f - swing;
        AudioMixerRuntime::Update(block.Constant(), *memory, system, 1.0f / 60.0f, 0.0f);
        EXPECT_EQ(system->update(), AudioKit::kOK);
        // Gives the mixer thread time to render between writes. The 200 steps last at least 100
        // ms, and a block of 1024 frames is about 21 ms at 48 kHz, so several blocks meet the
        // changing values.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // The master's level detector ran on the mixer thread.
    EXPECT_GT(memory->vuFaders[0].meanSquareLevel.load(), 0.0f);

    // The mixer goes first, since taking it down still needs the live system, and the system goes
    // last.
    AudioMixerRuntime::DestroyMemory(memory, block.Constant(), system, allocator);
    EXPECT_EQ(sound->release(), AudioKit::kOK);
    EXPECT_EQ(system->release(), AudioKit::kOK);
}
} // namespace
