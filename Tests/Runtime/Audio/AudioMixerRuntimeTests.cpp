/*
 * Builds small mixer constants, creates the runtime memory for them on an AudioKit system and
 * checks what the mixer does with groups, snapshots, effects, suspension and bad data. The builder
 * lays out a block, CreateMemory turns that block into channel groups and units, and Update works
 * out the current values and passes them on to faders and connections. Update and DestroyMemory
 * need the same block that CreateMemory was given, so the fixture keeps block and memory side by
 * side and takes the mixer down before the system. An allocator shared by a test's mixers counts
 * blocks, and the counts must match at the end. The closing test renders sound through whole
 * systems of its own and compares it with a stored WAV.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/Audio/mixer/AudioMixerFastMath.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Support/AudioMixerConstantBuilder.h"
#include "Support/LogCapture.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tests/Support/TestPaths.h"

namespace
{
// Heap blocks counted in and out, so a test can see everything made is freed.
class CountingAllocator final : public zivizad::memory::Allocator
{
public:
    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        ++allocations;
        // The size is rounded up to a multiple of 16 to suit aligned_alloc: 40 bytes become 48.
        return std::aligned_alloc(alignment < 8 ? 8 : alignment, (size + 15) & ~uint64_t{15});
    }
    void Free(void* const pointer) override
    {
        // Freeing null matches no allocation, so counting it would upset the balance checked in
        // TearDown.
        if (pointer != nullptr)
            ++frees;
        std::free(pointer);
    }
    int allocations = 0;
    int frees = 0;
};

class AudioMixerRuntimeTest : public AudioKitFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, as the host state and the tests build on what it sets up.
        AudioKitFixture::SetUp();
        AudioEffectHostState& host = GetAudioEffectHostState();
        host.sampleRate = static_cast<uint32_t>(sampleRate);
        host.dspBufferLength = kBlock;
    }

    void TearDown() override
    {
        // Takes down a mixer the test left alive, while the system still exists and before the
        // counts are compared. It does nothing if the test has already called Destroy.
        Destroy();
        EXPECT_EQ(allocator.allocations, allocator.frees);
        AudioKitFixture::TearDown();
    }

    // Replaces both the block and the memory pointer, so an earlier mixer must be destroyed first:
    // its memory could no longer be taken down with its own block. On a refused constant the
    // memory is null, and Destroy then has nothing to do.
    AudioMixerMemory* Create(const int startSnapshot = 0, const bool suspend = false)
    {
        block = builder.Build();
        memory =
            AudioMixerRuntime::CreateMemory(block.Constant(), block.size, system, allocator, startSnapshot, suspend);
        return memory;
    }

    void Destroy()
    {
        if (memory != nullptr)
            AudioMixerRuntime::DestroyMemory(memory, block.Constant(), system, allocator);
        // Null marks that no mixer is alive, which makes a second Destroy harmless.
        memory = nullptr;
    }

    void Update(const float deltaTime, const float threshold = 0.0f)
    {
        AudioMixerRuntime::Update(block.Constant(), *memory, system, deltaTime, threshold);
    }

    // One block, with the effect host's clock moved on as the engine's master effect does.
    std::vector<float> PullBlock()
    {
        // The clock moves before the block is pulled, so units see the new time while they render.
        GetAudioEffectHostState().dspClock += kBlock;
        return Pull();
    }

    // Groups are looked up by GUID at run time, so this rebuilds the one the builder gave the
    // group from its four words.
    GUID GroupGUID(const uint32_t index) const
    {
        const uint32_t* const words = builder.groups[index].guid;
        return GUID(words[0], words[1], words[2], words[3]);
    }

    AudioMixerConstantBuilder builder;
    AudioMixerConstantBuilder::Block block;
    CountingAllocator allocator;
    // Null whenever no mixer is alive. While it is set, the block above must stay the one it was
    // created from.
    AudioMixerMemory* memory = nullptr;
};

TEST_F(AudioMixerRuntimeTest, StartSnapshotIsClampedToTheSnapshots)
{
    builder.AddGroup("Master", -1);
    // The builder starts with one snapshot, so these two make three, with indices 0 to 2. Asking
    // for 7 gives 2 and asking for -1 gives 0.
    builder.AddSnapshot(0);
    builder.AddSnapshot(0);
    for (const auto& [asked, used] : {std::pair{7, 2}, std::pair{-1, 0}, std::pair{1, 1}})
    {
        ASSERT_NE(Create(asked), nullptr);
        EXPECT_EQ(memory->snapshotIndex, used) << asked;
        Destroy();
    }
}

TEST_F(AudioMixerRuntimeTest, SnapshotTransitionsFollowTheirType)
{
    const uint32_t master = builder.AddGroup("Master", -1, 0.0f);
    const uint32_t volume = builder.groups[master].volumeIndex;
    struct Case
    {
        int32_t type;
        float duration;
        std::vector<float> steps;    // delta times
        std::vector<float> expected; // the volume (dB) after each
    };
    // The volume goes from 0 to -20 dB. Type 0 is linear: a quarter of the way gives -5. Type 4
    // jumps to the target at the start, type 5 holds the old value until the end, and type 1 is at
    // -10 halfway. Type 9 is none of the handled kinds and leaves the start value in place even
    // when the time is up. A duration of 0 arrives in the first update, although no time passes.
    const Case cases[] = {
        {0, 0.0f, {0.0f}, {-20.0f}},  {0, 1.0f, {0.25f, 0.75f}, {-5.0f, -20.0f}},
        {4, 1.0f, {0.25f}, {-20.0f}}, {5, 1.0f, {0.5f, 0.25f, 0.25f}, {0.0f, 0.0f, -20.0f}},
        {1, 1.0f, {0.5f}, {-10.0f}},  {9, 1.0f, {0.5f, 0.5f}, {0.0f, 0.0f}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.type);
        // Drops the previous case's snapshot, so the target is index 1 in every case and snapshot
        // 0 stays the start.
        builder.snapshots.resize(1);
        const uint32_t target = builder.AddSnapshot(test.type);
        builder.snapshots[target].values[volume] = -20.0f;
        ASSERT_NE(Create(), nullptr);
        // Starts the transition by hand: the mixer was created on snapshot 0, so its start values
        // are still the 0 dB ones while the index already names the target.
        memory->snapshotIndex = static_cast<int32_t>(target);
        memory->transitionDuration = test.duration;
        memory->transitionProgress = 0.0f;
        for (size_t i = 0; i < test.steps.size(); ++i)
        {
            Update(test.steps[i]);
            EXPECT_NEAR(memory->currentValues[volume], test.expected[i], 1e-4f) << "step " << i;
        }
        // The same update that moves the volume also sets the fader's target, as a linear gain and
        // not in decibels.
        EXPECT_FLOAT_EQ(memory->vuFaders[master].targetGain.load(),
                        AudioMixerFastMath::DecibelsToLinear(test.expected.back()));
        Destroy();
    }

    // Blending to targets moves linearly from the start values, whatever the snapshot.
    ASSERT_NE(Create(), nullptr);
    // The targets now come from targetValues instead of a snapshot. The pitch has its slot in the
    // same array, so it is given a value as well.
    memory->blendToTargets = true;
    memory->targetValues[volume] = -10.0f;
    memory->targetValues[builder.groups[master].pitchIndex] = 1.0f;
    memory->transitionDuration = 2.0f;
    memory->transitionProgress = 0.0f;
    Update(0.5f);
    // 0.5 s of 2 s is a quarter of the way, and a quarter of -10 dB is -2.5 dB.
    EXPECT_FLOAT_EQ(memory->currentValues[volume], -2.5f);
}

TEST_F(AudioMixerRuntimeTest, SoloAndMuteRouteSourcesToTheMuteGroup)
{
    builder.AddGroup("Master", -1);
    const uint32_t music = builder.AddGroup("Music", 0);
    const uint32_t drums = builder.AddGroup("Drums", static_cast<int32_t>(music));
    const uint32_t effects = builder.AddGroup("Effects", 0);

    struct Case
    {
        const char* what;
        std::function<void(AudioMixerConstantBuilder&)> set;
        std::vector<uint8_t> muted; // master, music, drums, effects
    };
    // The flags concern sources placed directly in a group, not sound passing through it: with
    // Drums soloed its parent Music is flagged, yet Drums is not. Solo and mute both reach down to
    // child groups, as Drums shares Music's fate in the second and fourth cases. As soon as one
    // group is soloed, mutes no longer count and every group outside the solo is flagged.
    const Case cases[] = {
        {"nothing", [](AudioMixerConstantBuilder&) {}, {0, 0, 0, 0}},
        {"solo on Music", [&](AudioMixerConstantBuilder& b) { b.groups[music].solo = true; }, {1, 0, 0, 1}},
        {"solo on Drums", [&](AudioMixerConstantBuilder& b) { b.groups[drums].solo = true; }, {1, 1, 0, 1}},
        {"mute on Music", [&](AudioMixerConstantBuilder& b) { b.groups[music].mute = true; }, {0, 1, 1, 0}},
        {"solo wins over mute",
         [&](AudioMixerConstantBuilder& b)
         {
             b.groups[effects].mute = true;
             b.groups[effects].solo = true;
         },
         {1, 1, 1, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // The case edits the fixture's builder in place, because Create builds from it. The copy
        // puts it back at the end of the loop, so solos and mutes do not pile up.
        AudioMixerConstantBuilder original = builder;
        test.set(builder);
        ASSERT_NE(Create(), nullptr);
        std::vector<uint8_t> muted(builder.groups.size());
        // This merely works out the flags. They take effect through SetGroupMuted, after which the
        // lookup by GUID hands out the mute group in place of the group's own.
        AudioMixerRuntime::ComputeGroupMutes(block.Constant(), muted.data());
        EXPECT_EQ(muted, test.muted);
        for (uint32_t g = 0; g < muted.size(); ++g)
        {
            AudioMixerRuntime::SetGroupMuted(block.Constant(), *memory, g, muted[g] != 0);
            AudioKit::ChannelGroup* const routed =
                AudioMixerRuntime::GetGroupChannelGroup(block.Constant(), *memory, GroupGUID(g));
            EXPECT_EQ(routed, muted[g] ? memory->muteGroup : memory->groups[g]) << g;
        }
        // An unknown GUID gives null and not the mute group, so a caller can tell a missing group
        // from a muted one.
        EXPECT_EQ(AudioMixerRuntime::GetGroupChannelGroup(block.Constant(), *memory, GUID(9, 9, 9, 9)), nullptr);
        Destroy();
        builder = original;
    }
    EXPECT_EQ(builder.groups.size(), 4u);
    (void)effects;
}

TEST_F(AudioMixerRuntimeTest, ASendWithoutATargetBufferMakesNothing)
{
    builder.AddGroup("Master", -1);
    const uint32_t wet = builder.AddParameter(0.0f);
    builder.sidechainBufferCount = 1;
    AudioMixerConstantBuilder::Effect fader;
    fader.type = kAudioMixerEffectEmbeddedFader;
    const uint32_t faderIndex = builder.AddEffect(fader);
    AudioMixerConstantBuilder::Effect receive;
    receive.type = kAudioMixerEffectReceive;
    const uint32_t receiveIndex = builder.AddEffect(receive);
    AudioMixerConstantBuilder::Effect send;
    send.type = kAudioMixerEffectSend;
    send.wetMixIndex = wet;
    // This send has no target at all, and the next one points at a fader, which owns no side-chain
    // buffer. Neither makes the constant invalid: creation goes on without an error and leaves
    // their dsp null, so code that walks the effects has to expect null there.
    const uint32_t noTarget = builder.AddEffect(send);
    send.sendTarget = faderIndex;
    const uint32_t noBuffer = builder.AddEffect(send);
    send.sendTarget = receiveIndex;
    const uint32_t sending = builder.AddEffect(send);

    ErrorLogCapture errors;
    ASSERT_NE(Create(), nullptr);
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_EQ(memory->effects[noTarget].dsp, nullptr);
    EXPECT_EQ(memory->effects[noBuffer].dsp, nullptr);
    EXPECT_NE(memory->effects[sending].dsp, nullptr);
    // A send and its receive are linked by nothing more than this shared buffer: one adds to it
    // and the other reads it.
    EXPECT_EQ(memory->effects[sending].sidechainBuffer, memory->effects[receiveIndex].sidechainBuffer);
    EXPECT_NE(memory->effects[receiveIndex].sidechainBuffer, nullptr);
    // Twice the block length, room for one block of two channels. The length is in samples, not
    // frames.
    EXPECT_EQ(memory->sidechainSlotLength, kBlock * 2u);
}

TEST_F(AudioMixerRuntimeTest, AConstantThatDoesNotHoldTogetherBuildsNothing)
{
    // A valid base with two groups and one effect. Many cases go just past its ranges, such as
    // group 2 where 0 and 1 exist, or send target 1 where the sole effect is 0.
    builder.AddGroup("Master", -1);
    builder.AddGroup("Child", 0);
    const uint32_t wet = builder.AddParameter(0.0f);
    AudioMixerConstantBuilder::Effect lowPass;
    lowPass.type = 3;
    lowPass.wetMixIndex = wet;
    lowPass.parameters = {wet};
    builder.AddEffect(lowPass);

    struct Case
    {
        const char* what;
        std::function<void(AudioMixerConstantBuilder&)> set;
        bool cutInGroupNames = false; // the block ends two bytes into the group names
    };
    // Each case spoils one thing, so a refusal can be put down to that thing. Parents get three
    // cases: one outside the groups, a group that is its own parent, from which a walk up to the
    // master would never end, and a master that has a parent.
    const Case cases[] = {
        {"effect type 0", [](AudioMixerConstantBuilder& b) { b.effects[0].type = 0; }},
        {"effect type -1", [](AudioMixerConstantBuilder& b) { b.effects[0].type = -1; }},
        {"effect type -6", [](AudioMixerConstantBuilder& b) { b.effects[0].type = -6; }},
        {"effect group", [](AudioMixerConstantBuilder& b) { b.effects[0].group = 2; }},
        {"effect parameter", [](AudioMixerConstantBuilder& b) { b.effects[0].parameters = {99}; }},
        {"wet mix parameter", [](AudioMixerConstantBuilder& b) { b.effects[0].wetMixIndex = 7; }},
        {"send target", [](AudioMixerConstantBuilder& b) { b.effects[0].sendTarget = 1; }},
        {"group volume", [](AudioMixerConstantBuilder& b) { b.groups[1].volumeIndex = 40; }},
        {"parent outside", [](AudioMixerConstantBuilder& b) { b.groups[1].parent = 5; }},
        {"parent is itself", [](AudioMixerConstantBuilder& b) { b.groups[1].parent = 1; }},
        {"master with a parent", [](AudioMixerConstantBuilder& b) { b.groups[0].parent = 1; }},
        {"snapshot values", [](AudioMixerConstantBuilder& b) { b.AddSnapshot(0), b.snapshots[1].values.pop_back(); }},
        {"override parameter",
         [](AudioMixerConstantBuilder& b)
         {
             b.snapshots[0].overrideTypes = {0};
             b.snapshots[0].overrideIndices = {12};
         }},
        {"exposed parameter", [](AudioMixerConstantBuilder& b) { b.exposedParameters = {-1}; }},
        {"side-chain targets",
         [](AudioMixerConstantBuilder& b)
         {
             AudioMixerConstantBuilder::Effect receive;
             receive.type = kAudioMixerEffectReceive;
             b.AddEffect(receive);
         }},
        {"plugin without names", [](AudioMixerConstantBuilder& b) { b.effects[0].type = 1000; }},
        {"no snapshot", [](AudioMixerConstantBuilder& b) { b.snapshots.clear(); }},
        {"names cut off", [](AudioMixerConstantBuilder&) {}, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        // Works on a copy, so the fixture's builder stays valid for the check at the end.
        AudioMixerConstantBuilder broken = builder;
        test.set(broken);
        AudioMixerConstantBuilder::Block bad = broken.Build();
        const AudioMixerConstant& constant = bad.Constant();
        // The block itself is built whole and just the size passed on shrinks, to the offset of
        // the group names plus 2 bytes. The names are still there in memory, so the refusal has to
        // come from checking against the size.
        const size_t size =
            test.cutInGroupNames
                ? static_cast<size_t>(constant.groupNames.Get() - reinterpret_cast<const char*>(&constant)) + 2
                : bad.size;
        // Cleared in each round, so the search below sees the calls of this one creation.
        AudioKit::SetCallLogEnabled(true);
        AudioKit::ClearCallLog();
        ErrorLogCapture errors;
        EXPECT_EQ(AudioMixerRuntime::CreateMemory(bad.Constant(), size, system, allocator, 0, false), nullptr);
        ASSERT_EQ(errors.Messages().size(), 1u);
        EXPECT_NE(errors.Messages()[0].find("AudioMixer: the mixer constant is invalid"), std::string::npos);
        EXPECT_FALSE(AudioKit::CallLogContains("System::createChannelGroup"));
        // The constant is checked before anything is made: no channel group and no memory. The
        // counter is not reset between cases, so it has to stay at 0 through all of them.
        EXPECT_EQ(allocator.allocations, 0);
    }
    AudioKit::SetCallLogEnabled(false);

    // A block shorter than the constant's header.
    AudioMixerConstantBuilder::Block whole = builder.Build();
    {
        ErrorLogCapture errors;
        // 16 bytes do not even cover the header, so its fields may not be relied on and the size
        // must be looked at first.
        EXPECT_EQ(AudioMixerRuntime::CreateMemory(whole.Constant(), 16, system, allocator, 0, false), nullptr);
        EXPECT_EQ(errors.Messages().size(), 1u);
    }

    // The untouched constant is fine.
    ASSERT_NE(Create(), nullptr);
}

TEST_F(AudioMixerRuntimeTest, KitFailuresArePrintedAndTheRunTimeGoesOn)
{
    builder.AddGroup("Master", -1);
    // The master gets a pitch parameter of its own at 0.5, and the injected fault strikes the
    // setPitch call made for it during creation.
    builder.groups[0].pitchIndex = builder.AddParameter(0.5f);
    AudioKit::InjectFault("ChannelGroup::setPitch", 1, AudioKit::kErrInvalidParam);
    // The capture has to exist before Create, since the message is printed while the groups are
    // being set up.
    LogCapture console;
    ASSERT_NE(Create(), nullptr);
    const std::string text = console.Text();
    // The message is matched in two pieces, the place and the error text with its code. The figure
    // between them is left open, as it shifts whenever the source does.
    EXPECT_NE(text.find("FMOD error in Runtime/Audio/mixer/audiomixerruntime line "), std::string::npos) << text;
    EXPECT_NE(text.find(std::string(": code=") + AudioKit::GetErrorText(AudioKit::kErrInvalidParam) + " (37)\n"),
              std::string::npos)
        << text;
    // A failing kit call is reported and passed over: the group is kept and creation succeeds.
    EXPECT_NE(memory->groups[0], nullptr);
}

TEST_F(AudioMixerRuntimeTest, WetMixSetsTheWetAndDryConnectionsAndTheBypass)
{
    builder.AddGroup("Master", -1);
    const uint32_t wet = builder.AddParameter(-6.0f);
    AudioMixerConstantBuilder::Effect lowPass;
    lowPass.type = 3;
    lowPass.wetMixIndex = wet;
    builder.AddEffect(lowPass);
    ASSERT_NE(Create(), nullptr);

    const AudioMixerEffectMemory& effect = memory->effects[0];
    ASSERT_NE(effect.wetConnection, nullptr);
    ASSERT_NE(effect.dryConnection, nullptr);
    float wetMix = 0.0f;
    float dryMix = 0.0f;
    EXPECT_EQ(static_cast<AudioKit::DSPConnection*>(effect.wetConnection)->getMix(&wetMix), AudioKit::kOK);
    EXPECT_EQ(static_cast<AudioKit::DSPConnection*>(effect.dryConnection)->getMix(&dryMix), AudioKit::kOK);
    // -6 dB becomes 0.50106 by the fast conversion, and the dry path gets the rest, 0.49894, so
    // that the two mixes add up to 1.
    EXPECT_NEAR(wetMix, 0.50106f, 1e-5f);
    EXPECT_NEAR(dryMix, 1.0f - 0.50106f, 1e-5f);
    // Starts as true, so the false expected below can only come from the kit.
    bool bypass = true;
    EXPECT_EQ(effect.dsp->getBypass(&bypass), AudioKit::kOK);
    EXPECT_FALSE(bypass);

    // Fully dry: the effect is bypassed.
    memory->startValues[wet] = -80.0f;
    const_cast<float&>(block.Constant().snapshots[0].values[wet]) = -80.0f;
    Update(0.0f);
    // -80 dB is where the conversion gives exactly 0, so the comparison can be exact, and a wet
    // level of 0 is what sets the bypass.
    EXPECT_EQ(effect.wetLevel.load(), 0.0f);
    EXPECT_EQ(effect.dsp->getBypass(&bypass), AudioKit::kOK);
    EXPECT_TRUE(bypass);
}

TEST_F(AudioMixerRuntimeTest, AnIdleMixerSuspendsAndWakesWhenAChannelPlays)
{
    builder.AddGroup("Master", -1);
    ASSERT_NE(Create(0, true), nullptr);
    AudioMixerRuntime::ConnectToOutput(*memory, master);
    AudioKit::DSP* head = nullptr;
    // A group sleeps by having its head unit made inactive. With no channel playing, a mixer
    // created with suspending on begins in that state, and the hold counter shows -1.
    ASSERT_EQ(memory->groups[0]->getDSPHead(&head), AudioKit::kOK);
    bool active = true;
    EXPECT_EQ(head->getActive(&active), AudioKit::kOK);
    EXPECT_FALSE(active);
    EXPECT_EQ(memory->vuFaders[0].suspendHoldCounter.load(), -1);

    // Looped, so the channel is still playing at the second update and in the block pulled after
    // it.
    AudioKit::Sound* const sound = MakeSound(std::vector<float>(4800, 0.25f), sampleRate, AudioKit::kModeLoopNormal);
    AudioKit::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, true, &channel), AudioKit::kOK);
    ASSERT_EQ(channel->setChannelGroup(memory->groups[0]), AudioKit::kOK);
    ASSERT_EQ(channel->setPaused(false), AudioKit::kOK);
    // The first update finds a channel playing in a sleeping group and wakes it, but does not
    // start the hold yet: the counter remains at -1.
    Update(0.02f, 1.0f);
    EXPECT_EQ(head->getActive(&active), AudioKit::kOK);
    EXPECT_TRUE(active);
    // Found playing while awake: one second of samples before it may sleep again.
    EXPECT_EQ(memory->vuFaders[0].suspendHoldCounter.load(), -1);
    Update(0.02f, 1.0f);
    EXPECT_EQ(memory->vuFaders[0].suspendHoldCounter.load(), sampleRate);
    // Read some way into the block and not at its first sample, where a fader rising from silence
    // may still give 0.
    EXPECT_GT(std::fabs(PullBlock()[kBlock]), 0.0f);
    // The channel and the sound go before TearDown destroys the group they play in.
    ASSERT_EQ(channel->stop(), AudioKit::kOK);
    ASSERT_EQ(sound->release(), AudioKit::kOK);
}

// A 440 Hz sine at half scale, mono at 8 kHz, played on a channel either straight into the
// kit's master group or into a mixer group at -6 dB; the blocks rendered, and the WAV
// written when a path is given.
std::vector<float> RenderSine(const bool throughMixer, const char* const wavPath)
{
    // The output is chosen before the system is created, because it is a default taken up by
    // systems made later. Speaker mode, format and block size are likewise set before init.
    AudioKit::SetDefaultOutput(wavPath != nullptr ? AudioKit::kOutputWavWriterManual : AudioKit::kOutputManual,
                               wavPath);
    AudioKit::System* system = nullptr;
    EXPECT_EQ(AudioKit::System_Create(&system), AudioKit::kOK);
    EXPECT_EQ(system->setSpeakerMode(1), AudioKit::kOK);
    EXPECT_EQ(system->setSoftwareFormat(8000, AudioKit::kFormatPCM16, 0, 8, 1), AudioKit::kOK);
    EXPECT_EQ(system->setDSPBufferSize(256, 4), AudioKit::kOK);
    EXPECT_EQ(system->init(8, 0, nullptr), AudioKit::kOK);
    AudioEffectHostState& host = GetAudioEffectHostState();
    host.sampleRate = 8000;
    host.dspBufferLength = 256;
    AudioKit::ChannelGroup* master = nullptr;
    EXPECT_EQ(system->getMasterChannelGroup(&master), AudioKit::kOK);

    AudioMixerConstantBuilder builder;
    builder.AddGroup("Master", -1);
    const uint32_t music = builder.AddGroup("Music", 0, -6.0f);
    // The mixer is built and updated in the dry run too, so the two runs differ in the channel's
    // group and the output, not in the work done around them.
    const AudioMixerConstantBuilder::Block block = builder.Build();
    CountingAllocator allocator;
    AudioMixerMemory* const memory =
        AudioMixerRuntime::CreateMemory(block.Constant(), block.size, system, allocator, 0, false);
    EXPECT_NE(memory, nullptr);
    AudioMixerRuntime::ConnectToOutput(*memory, master);

    // 800 samples at 8 kHz hold exactly 44 periods of 440 Hz, so the loop joins up without a step.
    std::vector<float> sine(800);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.5f * static_cast<float>(std::sin(6.283185307179586 * 440.0 * static_cast<double>(i) / 8000.0));
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    info.length = static_cast<unsigned int>(sine.size() * sizeof(float));
    info.numChannels = 1;
    info.defaultFrequency = 8000;
    info.format = AudioKit::kFormatPCMFloat;
    AudioKit::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(sine.data()),
                                  AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw | AudioKit::kModeLoopNormal, &info,
                                  &sound),
              AudioKit::kOK);
    AudioKit::Channel* channel = nullptr;
    // Paused until the group is chosen, so that no part of the sound is played in the wrong one.
    EXPECT_EQ(system->playSound(-1, sound, true, &channel), AudioKit::kOK);
    if (throughMixer)
    {
        EXPECT_EQ(channel->setChannelGroup(memory->groups[music]), AudioKit::kOK);
    }
    EXPECT_EQ(channel->setPaused(false), AudioKit::kOK);

    std::vector<float> rendered(256 * 4);
    // Each round moves the clock, updates the mixer and then renders, so a block hears the gains
    // set just before it. Four blocks of 256 mono samples fill the 1024 returned.
    for (int b = 0; b < 4; ++b)
    {
        host.dspClock += 256;
        AudioMixerRuntime::Update(block.Constant(), *memory, system, 1.0f / 30.0f, 0.0f);
        EXPECT_EQ(system->renderBlock(rendered.data() + b * 256), AudioKit::kOK);
    }
    EXPECT_EQ(channel->stop(), AudioKit::kOK);
    EXPECT_EQ(sound->release(), AudioKit::kOK);
    // The mixer is destroyed while its system is alive. The system is then released before the
    // function returns, so the caller reads the WAV when nothing is writing to it any more.
    AudioMixerRuntime::DestroyMemory(memory, block.Constant(), system, allocator);
    EXPECT_EQ(system->release(), AudioKit::kOK);
    // The default output outlasts the system, so it is put back for the tests that follow.
    AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    EXPECT_EQ(allocator.allocations, allocator.frees);
    return rendered;
}

TEST(AudioMixerEndToEndTest, ASourceInAGroupAtMinus6DbPlaysAtTheFastGainAndMatchesItsGolden)
{
    const std::vector<float> dry = RenderSine(false, nullptr);
    const std::string path = ::testing::TempDir() + "audiomixer_minus6db.wav";
    const std::vector<float> mixed = RenderSine(true, path.c_str());

    // The first block ramps the group's fader up from silence; after it the gain holds.
    ASSERT_GT(std::fabs(dry[301]), 0.01f);
    // The gain must be the fast conversion's 0.50106 and not the exact 0.50119. At half scale the
    // two differ by up to about 6e-5, far more than the tolerance of 2e-6, so the loop tells them
    // apart.
    for (size_t i = 256; i < mixed.size(); ++i)
        ASSERT_NEAR(mixed[i], 0.50106f * dry[i], 2e-6f) << "sample " << i;

    SF_INFO rendered{};
    SF_INFO golden{};
    const std::vector<short> samples = ReadWavSamples(path, rendered);
    const std::vector<short> expected =
        ReadWavSamples(std::string(DEROZ_AUDIO_FIXTURE_DIR) + "/mixer_group_minus6db_8k_mono.wav", golden);
    ASSERT_EQ(rendered.samplerate, 8000);
    ASSERT_EQ(rendered.channels, 1);
    // Four blocks of 256 samples, nothing added and nothing lost at either end. The golden has to
    // have the same length before the two can be compared sample by sample.
    ASSERT_EQ(samples.size(), 1024u);
    ASSERT_EQ(expected.size(), samples.size());
    // Allows two steps of 16-bit scale for rounding. The shorts are widened to int before the
    // subtraction, so even opposite extremes do not overflow.
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_LE(std::abs(samples[i] - expected[i]), 2) << "sample " << i;
}
} // namespace
