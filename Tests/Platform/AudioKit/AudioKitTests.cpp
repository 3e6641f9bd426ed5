/*
 * Drives an audio library through its public calls and checks the rendered floats, handles and
 * error codes against values worked out in the tests. The usual path is to make a sound, play it
 * paused or running, set the channel, pull blocks of kBlock stereo frames and compare; update
 * follows where ended plays, virtual voices or 3D settings matter. On the manual output a block is
 * rendered when the test asks for it, so sample positions are exact. Callbacks and memory hooks
 * report back through a user pointer or file-scope variables, which outlive a single test and so
 * are cleared or compared with an earlier reading.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sndfile.h>

#include "AudioKitTestSupport.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Support/Eventually.h"

using namespace AudioKit;

namespace
{
// What RecordingRead saw on its latest call; each call overwrites the one before. The unit holds a
// plain pointer to it, so it has to stay alive for as long as blocks are rendered through that
// unit.
struct ReadRecord
{
    unsigned int length = 0;
    int inChannels = 0;
    int outChannels = 0;
    void* userPointer = nullptr;
    // The first four input floats, which are two whole frames when the input is stereo.
    std::vector<float> firstInput;
};

// Finds its record through the unit's own user data, then writes the input doubled, so a test can
// tell from the block that the callback's output is what gets heard. One index walks both buffers,
// so it needs equal input and output channel counts and at least four input floats.
Result RecordingRead(DSPState* state, float* in, float* out, const unsigned int length, const int inChannels,
                     const int outChannels)
{
    void* user = nullptr;
    // kOK is zero, so a result that tests true is an error and is handed on before the null user
    // pointer could be used.
    if (const Result result = state->instance->getUserData(&user))
        return result;
    ReadRecord& record = *static_cast<ReadRecord*>(user);
    record.length = length;
    record.inChannels = inChannels;
    record.outChannels = outChannels;
    record.userPointer = user;
    record.firstInput.assign(in, in + 4);
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(outChannels); ++i)
        out[i] = in[i] * 2.0f;
    return kOK;
}

// Channel indices in the order their end callbacks ran. It keeps its contents from test to test,
// so a test that reads it clears it first.
std::vector<int> gEndedChannels;
// Asks the channel for its index while the callback runs, because the handle turns invalid once
// the update has dealt with the end. Other callback types are accepted and ignored.
Result RecordEnd(Channel* channel, const int type, void*, void*)
{
    int index = -1;
    channel->getIndex(&index);
    if (type == kChannelCallbackEnd)
        gEndedChannels.push_back(index);
    return kOK;
}

// A sawtooth that repeats every 100 frames: 0 gives 0.0, 1 gives 0.01, 99 gives 0.99 and 100 gives
// 0.0 again. It supplies both source data and expected values, so the two cannot drift apart.
float RampValue(const int i)
{
    return static_cast<float>(i % 100) / 100.0f;
}
} // namespace

// Codes outside the known range, on either side, share one fallback text. The loop makes sure no
// code from 1 to kErrLastCode falls back to it, and prints the number of a code that has no text
// of its own.
TEST(AudioKitErrors, TextsForKnownAndUnknownCodes)
{
    EXPECT_STREQ(GetErrorText(0), "No errors.");
    EXPECT_STREQ(GetErrorText(96), "Unknown error.");
    EXPECT_STREQ(GetErrorText(-1), "Unknown error.");
    for (int code = 1; code <= kErrLastCode; ++code)
        EXPECT_STRNE(GetErrorText(code), "Unknown error.") << code;
}

// Both halves start at 1, so reading 0 shows that the call wrote them. Three pulled blocks of 256
// frames must then move the low half to 768: the clock counts frames, not single floats.
TEST_F(AudioKitFixture, DSPClockCountsOutputSamples)
{
    unsigned int high = 1;
    unsigned int low = 1;
    ASSERT_EQ(system->getDSPClock(&high, &low), kOK);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 0u);
    for (int i = 0; i < 3; ++i)
        Pull();
    ASSERT_EQ(system->getDSPClock(&high, &low), kOK);
    EXPECT_EQ(low, 3 * kBlock);
}

TEST_F(AudioKitFixture, ReadCallbackGetsInterleavedFloatsAndItsUserPointer)
{
    ReadRecord record;
    DSPDescription description{};
    // Cuts the name to the size of the description's fixed array and ends it with a zero.
    std::snprintf(description.name, sizeof(description.name), "Recorder");
    description.read = &RecordingRead;
    description.userData = &record;
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&description, &unit), kOK);
    void* stored = nullptr;
    ASSERT_EQ(unit->getUserData(&stored), kOK);
    EXPECT_EQ(stored, &record);
    // Added to the master group, the unit receives the mix of whatever that group plays, which is
    // why the sound below reaches the callback.
    ASSERT_EQ(master->addDSP(unit, nullptr), kOK);

    // A constant sound, centred: both channels of each frame carry it.
    Sound* sound = MakeSound(std::vector<float>(4096, 0.25f), sampleRate);
    ASSERT_EQ(system->playSound(-1, sound, false, nullptr), kOK);
    const std::vector<float> block = Pull();
    EXPECT_EQ(record.length, kBlock);
    EXPECT_EQ(record.inChannels, 2);
    EXPECT_EQ(record.outChannels, 2);
    EXPECT_EQ(record.userPointer, &record);
    EXPECT_EQ(record.firstInput, (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    // The sound's 0.25 doubled by the callback gives 0.5. Checking the first and the last float,
    // index 511, shows that the whole block went through the unit.
    EXPECT_FLOAT_EQ(block[0], 0.5f);
    EXPECT_FLOAT_EQ(block[kBlock * 2 - 1], 0.5f);
    // Released while still attached to the master group, which has to succeed. It happens before
    // record goes out of scope, so no later block can reach a dead pointer.
    EXPECT_EQ(unit->release(), kOK);
}

// Finds the reverb without a call of its own: up from the master head to the unit it feeds, then
// across that unit's inputs by name. The refresh test further down relies on the same layout to
// reset the reverb.
TEST_F(AudioKitFixture, ReverbIsNamedAndReachableFromTheMasterHeadsParent)
{
    DSP* head = nullptr;
    DSP* parent = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), kOK);
    ASSERT_EQ(head->getOutput(0, &parent, nullptr), kOK);
    int inputs = 0;
    ASSERT_EQ(parent->getNumInputs(&inputs), kOK);
    bool found = false;
    for (int i = 0; i < inputs; ++i)
    {
        DSP* input = nullptr;
        // getInfo is given no size for the name, so the buffer must be big enough for whatever the
        // unit holds.
        char name[32];
        ASSERT_EQ(parent->getInput(i, &input, nullptr), kOK);
        ASSERT_EQ(input->getInfo(name, nullptr, nullptr, nullptr, nullptr), kOK);
        found |= std::strcmp(name, "SFX Reverb") == 0;
    }
    EXPECT_TRUE(found);
}

TEST_F(AudioKitFixture, ResamplesPansAndDelaysAChannel)
{
    // A ramp at half the output rate plays every source frame twice, the
    // second time halfway to the next.
    std::vector<float> ramp(2000);
    for (int i = 0; i < 2000; ++i)
        ramp[i] = RampValue(i);
    Sound* sound = MakeSound(ramp, sampleRate / 2);
    Channel* channel = nullptr;
    // Started paused so that pan and delay are in place before the first frame is rendered.
    ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOK);
    ASSERT_EQ(channel->setPan(-1.0f), kOK);
    // Starts at clock 100 of the first block.
    ASSERT_EQ(channel->setDelay(kDelayDSPClockStart, 0, 100), kOK);
    ASSERT_EQ(channel->setPaused(false), kOK);
    const std::vector<float> block = Pull();
    // Frame 99 lies before the start. Frame 100 plays source frame 0, frame 101 lies halfway
    // between 0.0 and 0.01, so 0.005, and frame 102 plays source frame 1. As the ramp itself
    // begins at zero, frames 101 and 102 are the ones that pin the start down.
    EXPECT_EQ(block[2 * 99], 0.0f);
    EXPECT_FLOAT_EQ(block[2 * 100], RampValue(0));
    EXPECT_FLOAT_EQ(block[2 * 101], (RampValue(0) + RampValue(1)) / 2.0f);
    EXPECT_FLOAT_EQ(block[2 * 102], RampValue(1));
    // A pan of -1 sends everything left, so the right float of each frame is exactly zero.
    for (unsigned int frame = 0; frame < kBlock; ++frame)
        EXPECT_EQ(block[2 * frame + 1], 0.0f) << frame;
}

// Separates two moments: the render notices that a play has ended, but the callback runs and the
// handle turns invalid in the next update.
TEST_F(AudioKitFixture, EndCallbackRunsOnUpdateAndLoopsWrap)
{
    gEndedChannels.clear();
    Sound* once = MakeSound(std::vector<float>(100, 0.5f), sampleRate);
    Sound* looped = MakeSound(std::vector<float>(100, 0.25f), sampleRate, kModeLoopNormal);
    Channel* first = nullptr;
    Channel* second = nullptr;
    ASSERT_EQ(system->playSound(-1, once, false, &first), kOK);
    ASSERT_EQ(system->playSound(-1, looped, false, &second), kOK);
    ASSERT_EQ(first->setCallback(&RecordEnd), kOK);
    const std::vector<float> block = Pull();
    // At frame 50 both sounds are heard, 0.5 + 0.25. At frame 200 the 100-frame sound is over,
    // while the looped one of the same length has wrapped twice and still gives 0.25.
    EXPECT_FLOAT_EQ(block[2 * 50], 0.75f);
    EXPECT_FLOAT_EQ(block[2 * 200], 0.25f);
    EXPECT_TRUE(gEndedChannels.empty()) << "callbacks wait for update";
    ASSERT_EQ(system->update(), kOK);
    // On a new system the first play with index -1 takes channel 0, so that is the index recorded.
    EXPECT_EQ(gEndedChannels, std::vector<int>{0});
    bool playing = true;
    EXPECT_EQ(first->isPlaying(&playing), kErrInvalidHandle);
    ASSERT_EQ(second->isPlaying(&playing), kOK);
    EXPECT_TRUE(playing);
}

// More ends between two updates than the render can list: the update still
// finds every play that ended, and drops the ends of plays long replaced.
TEST_F(AudioKitFixture, EveryEndedPlayReachesTheUpdateHoweverManyEndedMeanwhile)
{
    gEndedChannels.clear();
    Sound* once = MakeSound(std::vector<float>(16, 0.5f), sampleRate);
    Channel* other = nullptr;
    // Fixed channel indices instead of -1 keep the replays below on channel 0, away from this play
    // on channel 1.
    ASSERT_EQ(system->playSound(1, once, false, &other), kOK);
    ASSERT_EQ(other->setCallback(&RecordEnd), kOK);
    Pull();
    Channel* replayed = nullptr;
    // Each play of 16 frames ends well inside its block of 256, so channel 0 ends 300 times with
    // no update in between.
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ(system->playSound(0, once, false, &replayed), kOK);
        Pull();
    }
    // The last play has already ended in the render, yet its handle still takes a callback because
    // no update has retired it. The 299 plays it replaced leave no entry in the list.
    ASSERT_EQ(replayed->setCallback(&RecordEnd), kOK);
    ASSERT_EQ(system->update(), kOK);
    // Channel 1 comes first because its play ended first; channel 0 appears once, for its last
    // play.
    EXPECT_EQ(gEndedChannels, (std::vector<int>{1, 0}));
    bool playing = true;
    EXPECT_EQ(replayed->isPlaying(&playing), kErrInvalidHandle);
    EXPECT_EQ(other->isPlaying(&playing), kErrInvalidHandle);
}

// With one real voice and two playing channels, the louder channel keeps the voice and the other
// becomes virtual: silent, but still moving through its sound.
TEST_F(AudioKitFixture, QuietestChannelsBecomeVirtualBeyondTheRealVoices)
{
    // The number of software channels has to be chosen before init, so the fixture's system is
    // replaced. The new one goes into the same member, which TearDown releases. The member master
    // is not fetched again and belongs to the released system, so this test must not use it.
    ASSERT_EQ(system->release(), kOK);
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setOutput(kOutputManual), kOK);
    ASSERT_EQ(system->setSoftwareChannels(1), kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), kOK);
    Sound* sound = MakeSound(std::vector<float>(48000, 1.0f), sampleRate);
    Channel* loud = nullptr;
    Channel* quiet = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, false, &quiet), kOK);
    ASSERT_EQ(quiet->setVolume(0.1f), kOK);
    ASSERT_EQ(system->playSound(-1, sound, false, &loud), kOK);
    // The choice of real and virtual voices is read after an update, here and again once the loud
    // channel has stopped.
    ASSERT_EQ(system->update(), kOK);
    bool quietVirtual = false;
    bool loudVirtual = true;
    ASSERT_EQ(quiet->isVirtual(&quietVirtual), kOK);
    ASSERT_EQ(loud->isVirtual(&loudVirtual), kOK);
    EXPECT_TRUE(quietVirtual);
    EXPECT_FALSE(loudVirtual);
    // This system keeps the default block length of 1024 frames, as setDSPBufferSize was not
    // called. Pull would hand over a buffer for kBlock frames, too small here, so the block is
    // rendered directly.
    std::vector<float> block(1024 * 2);
    ASSERT_EQ(system->renderBlock(block.data()), kOK);
    // A result of 1.0 rather than 1.1 shows that the quiet channel adds nothing to the mix.
    EXPECT_FLOAT_EQ(block[0], 1.0f);
    // The virtual voice kept its place.
    unsigned int position = 0;
    ASSERT_EQ(quiet->getPosition(&position, kTimeUnitPCM), kOK);
    EXPECT_EQ(position, 1024u);
    // With the loud one stopped, the quiet one is real again.
    ASSERT_EQ(loud->stop(), kOK);
    ASSERT_EQ(system->update(), kOK);
    ASSERT_EQ(quiet->isVirtual(&quietVirtual), kOK);
    EXPECT_FALSE(quietVirtual);
}

TEST_F(AudioKitFixture, RolloffCallbackAndDopplerShapeThreeDChannels)
{
    // Static because the lambda must convert to a plain function pointer, which rules out
    // captures.
    static float lastDistance = 0.0f;
    const RolloffCallback halfGain = [](Channel*, const float distance)
    {
        lastDistance = distance;
        return 0.5f;
    };
    ASSERT_EQ(system->set3DRolloffCallback(halfGain), kOK);
    Sound* sound = MakeSound(std::vector<float>(48000, 1.0f), sampleRate, kMode3D);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOK);
    // Straight ahead, approaching at a tenth of the speed of sound.
    const Vector position{0.0f, 0.0f, 10.0f};
    const Vector velocity{0.0f, 0.0f, -34.0f};
    // The position is ten units straight ahead, so the callback must see a distance of 10 and both
    // sides get its gain of 0.5. The channel attributes take effect through the update that
    // follows.
    ASSERT_EQ(channel->set3DAttributes(&position, &velocity), kOK);
    ASSERT_EQ(system->update(), kOK);
    EXPECT_FLOAT_EQ(lastDistance, 10.0f);
    const std::vector<float> block = Pull();
    EXPECT_FLOAT_EQ(block[0], 0.5f);
    EXPECT_FLOAT_EQ(block[1], 0.5f);
    unsigned int position2 = 0;
    ASSERT_EQ(channel->getPosition(&position2, kTimeUnitPCM), kOK);
    // The approach raises the step to 340 / (340 - 34), about 1.11 source frames per output frame.
    // Over 256 frames that makes 284.4, and the whole-frame position reads 284.
    EXPECT_EQ(position2, static_cast<unsigned int>(kBlock * 340.0f / 306.0f));
    Sound* flat = MakeSound(std::vector<float>(10, 1.0f), sampleRate);
    Channel* flatChannel = nullptr;
    ASSERT_EQ(system->playSound(-1, flat, false, &flatChannel), kOK);
    // A sound made without kMode3D gives a channel that refuses 3D attributes.
    EXPECT_EQ(flatChannel->set3DAttributes(&position, nullptr), kErrNeeds3D);
}

TEST_F(AudioKitFixture, GroupsChainAndScaleTheirChannels)
{
    ChannelGroup* group = nullptr;
    ChannelGroup* child = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &group), kOK);
    ASSERT_EQ(system->createChannelGroup("inner", &child), kOK);
    ASSERT_EQ(group->addGroup(child), kOK);
    // The outer group already holds the inner one, so adding it the other way round would close a
    // loop in the mix graph and is refused.
    EXPECT_EQ(child->addGroup(group), kErrInvalidParam) << "no cycles";
    ChannelGroup* parent = nullptr;
    ASSERT_EQ(child->getParentGroup(&parent), kOK);
    EXPECT_EQ(parent, group);
    ASSERT_EQ(group->setVolume(0.5f), kOK);
    ASSERT_EQ(child->setVolume(0.5f), kOK);
    Sound* sound = MakeSound(std::vector<float>(4096, 1.0f), sampleRate);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOK);
    ASSERT_EQ(channel->setChannelGroup(child), kOK);
    // The volumes multiply along the chain: 1.0 * 0.5 * 0.5 gives 0.25. The outer group was never
    // added to the master by hand, yet it is heard, so a new group already feeds the master.
    EXPECT_FLOAT_EQ(Pull()[0], 0.25f);
    // Releasing the outer group leaves the inner one unheard.
    ASSERT_EQ(group->release(), kOK);
    EXPECT_FLOAT_EQ(Pull()[0], 0.0f);
    EXPECT_EQ(child->release(), kOK);
    // The master group belongs to the system and cannot be released on its own.
    EXPECT_EQ(master->release(), kErrInvalidHandle);
}

TEST_F(AudioKitFixture, SpectrumFindsASineAndValidatesItsArguments)
{
    DSP* oscillator = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &oscillator), kOK);
    // 3000 Hz at 48 kHz: bin 64 of 512 bins over 1024 samples.
    ASSERT_EQ(oscillator->setParameter(1, 3000.0f), kOK);
    ASSERT_EQ(master->addDSP(oscillator, nullptr), kOK);
    std::vector<float> spectrum(512);
    // Asked for once before anything is rendered, which has to succeed too. The eight blocks that
    // follow bring 2048 frames, twice the 1024 samples that 512 bins need.
    ASSERT_EQ(master->getSpectrum(spectrum.data(), 512, 0, 0), kOK);
    for (int i = 0; i < 8; ++i)
        Pull();
    ASSERT_EQ(master->getSpectrum(spectrum.data(), 512, 0, 0), kOK);
    int peak = 0;
    for (int i = 1; i < 512; ++i)
        peak = spectrum[i] > spectrum[peak] ? i : peak;
    // A bin is 48000 / 1024 = 46.875 Hz wide, and 3000 / 46.875 is exactly 64, so the tone falls
    // on one bin and its full amplitude shows there.
    EXPECT_EQ(peak, 64);
    EXPECT_NEAR(spectrum[64], 1.0f, 0.01f);
    struct BadCase
    {
        int values;
        int channel;
        int window;
    };
    // In turn: too few values, a count that is no power of two, too many values, a channel beyond
    // stereo, a window type out of range and a negative channel.
    for (const BadCase bad : {BadCase{32, 0, 0}, BadCase{100, 0, 0}, BadCase{16384, 0, 0}, BadCase{512, 2, 0},
                              BadCase{512, 0, 6}, BadCase{512, -1, 0}})
        EXPECT_EQ(master->getSpectrum(spectrum.data(), bad.values, bad.channel, bad.window), kErrInvalidParam)
            << bad.values << " " << bad.channel << " " << bad.window;
}

TEST_F(AudioKitFixture, InjectedFaultsAndTheCallLog)
{
    SetCallLogEnabled(true);
    // The fault hits the second call counted from here and no other, so the third succeeds again.
    // TearDown clears faults and log, which keeps them from leaking into the next test.
    InjectFault("System::getDSPClock", 2, kErrNotReady);
    EXPECT_EQ(system->getDSPClock(nullptr, nullptr), kOK);
    EXPECT_EQ(system->getDSPClock(nullptr, nullptr), kErrNotReady);
    EXPECT_EQ(system->getDSPClock(nullptr, nullptr), kOK);
    char log[256];
    GetCallLog(log, sizeof(log));
    // The call that was made to fail is logged like the others, one name per line in call order.
    EXPECT_STREQ(log, "System::getDSPClock\nSystem::getDSPClock\nSystem::getDSPClock\n");
    EXPECT_TRUE(CallLogContains("System::getDSPClock"));
    // init did run, but in SetUp, before the log was switched on.
    EXPECT_FALSE(CallLogContains("System::init"));
}

// The fixture's system is already initialised and refuses late settings. A second, fresh one shows
// the range checks and the calls that need init first; it can be released without ever being
// initialised.
TEST_F(AudioKitFixture, SettingsRefusedOnceInitialisedAndOutOfRange)
{
    EXPECT_EQ(system->setSpeakerMode(2), kErrInitialized);
    EXPECT_EQ(system->init(32, 0, nullptr), kErrInitialized);
    System* fresh = nullptr;
    ASSERT_EQ(System_Create(&fresh), kOK);
    EXPECT_EQ(fresh->setSoftwareFormat(1000, kFormatPCM16, 0, 8, 1), kErrInvalidParam);
    EXPECT_EQ(fresh->setSpeakerMode(8), kErrInvalidParam);
    EXPECT_EQ(fresh->setDSPBufferSize(8, 4), kErrInvalidParam);
    EXPECT_EQ(fresh->init(0, 0, nullptr), kErrInvalidParam);
    ChannelGroup* group = nullptr;
    EXPECT_EQ(fresh->getMasterChannelGroup(&group), kErrUninitialized);
    EXPECT_EQ(fresh->release(), kOK);
}

TEST_F(AudioKitFixture, DecodesWavFilesAndRefusesBadContainers)
{
    const std::string path = ::testing::TempDir() + "audiokit_decode.wav";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // 300 stereo frames as 600 interleaved values, left positive and right negative.
    std::vector<short> frames(2 * 300);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<short>(i % 2 == 0 ? 16384 : -16384);
    sf_writef_short(file, frames.data(), 300);
    sf_close(file);

    Sound* sound = nullptr;
    // With mode 0 and no creation info the string is a path, and format, channels and rate come
    // from the file. The checks below compare them with what was written above.
    ASSERT_EQ(system->createSound(path.c_str(), 0, nullptr, &sound), kOK);
    int type = 0;
    int format = 0;
    int channels = 0;
    ASSERT_EQ(sound->getFormat(&type, &format, &channels, nullptr), kOK);
    EXPECT_EQ(type, kSoundTypeWAV);
    EXPECT_EQ(format, kFormatPCM16);
    EXPECT_EQ(channels, 2);
    unsigned int length = 0;
    ASSERT_EQ(sound->getLength(&length, kTimeUnitPCM), kOK);
    EXPECT_EQ(length, 300u);
    float frequency = 0.0f;
    ASSERT_EQ(sound->getDefaults(&frequency, nullptr, nullptr, nullptr), kOK);
    EXPECT_EQ(frequency, 22050.0f);
    // A file that does not exist has its own error, apart from the kErrFormat that unreadable
    // contents give.
    EXPECT_EQ(system->createSound((path + ".missing").c_str(), 0, nullptr, &sound), kErrFileNotFound);

    // Bank containers whose numbers point past the data.
    struct BankCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<BankCase> cases = {
        {"count past the file", {'D', 'Z', 'B', 'K', 1, 0, 0, 0, 9, 0, 0, 0}},
        {"huge count", {'D', 'Z', 'B', 'K', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"entry past the end", {'D', 'Z', 'B', 'K', 1, 0, 0, 0, 1, 0, 0, 0, 24, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0}},
        {"wrong version", {'D', 'Z', 'B', 'K', 2, 0, 0, 0, 1, 0, 0, 0}},
        {"entry that is its own bank",
         {'D', 'Z', 'B', 'K', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const BankCase& bad : cases)
    {
        CreateSoundExInfo exInfo{};
        exInfo.size = sizeof(exInfo);
        // A memory sound is given as a bare pointer, so its size has to travel in the creation
        // info.
        exInfo.length = static_cast<unsigned int>(bad.bytes.size());
        exInfo.suggestedSoundType = kSoundTypeBank;
        EXPECT_EQ(
            system->createSound(reinterpret_cast<const char*>(bad.bytes.data()), kModeOpenMemory, &exInfo, &sound),
            kErrFormat)
            << bad.what;
    }
    CreateSoundExInfo tracker{};
    tracker.size = sizeof(tracker);
    tracker.length = 4;
    tracker.suggestedSoundType = kSoundTypeXM;
    EXPECT_EQ(system->createSound("abcd", kModeOpenMemory, &tracker, &sound), kErrFormat);
}

// This output renders by itself, so renderBlock is refused. The test can then only wait until the
// clock has passed 4096 frames, however long the thread takes. close comes before release here,
// and both must succeed.
TEST(AudioKitOutputs, NullOutputAdvancesTheClockOnItsThread)
{
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setOutput(kOutputNoSound), kOK);
    ASSERT_EQ(system->init(8, 0, nullptr), kOK);
    EXPECT_EQ(system->renderBlock(nullptr), kErrUnsupported);
    EXPECT_TRUE(Eventually(
        [&]
        {
            unsigned int low = 0;
            system->getDSPClock(nullptr, &low);
            return low >= 4096;
        }));
    EXPECT_EQ(system->close(), kOK);
    EXPECT_EQ(system->release(), kOK);
}

TEST_F(AudioKitFixture, ConnectionsCarryAMixGroupsAPitchAndInactiveHeadsFallSilent)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("mixed", &group), kOK);
    ASSERT_EQ(master->addGroup(group), kOK);
    int children = 0;
    ASSERT_EQ(master->getNumGroups(&children), kOK);
    ASSERT_EQ(children, 1);
    ChannelGroup* found = nullptr;
    ASSERT_EQ(master->getGroup(0, &found), kOK);
    EXPECT_EQ(found, group);
    // One child group means index 0 is valid and index 1 is already out of range.
    EXPECT_EQ(master->getGroup(1, &found), kErrInvalidParam);

    // A ramp at half the output rate: a pitch of 2 plays every source frame once.
    std::vector<float> ramp(2000);
    for (int i = 0; i < 2000; ++i)
        ramp[i] = 0.001f * static_cast<float>(i);
    Sound* sound = MakeSound(ramp, sampleRate / 2);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOK);
    ASSERT_EQ(channel->setChannelGroup(group), kOK);
    ASSERT_EQ(group->setPitch(2.0f), kOK);
    EXPECT_EQ(group->setPitch(-1.0f), kErrInvalidFloat);
    ASSERT_EQ(channel->setPaused(false), kOK);
    Channel* listed = nullptr;
    ASSERT_EQ(group->getChannel(0, &listed), kOK);
    EXPECT_EQ(listed, channel);
    std::vector<float> block = Pull();
    // Half the output rate times a pitch of 2 makes a step of exactly one source frame, so output
    // frame 10 is source frame 10.
    EXPECT_FLOAT_EQ(block[2 * 10], 0.010f);

    // The group's head takes its input through a connection whose mix scales it.
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), kOK);
    DSP* input = nullptr;
    void* connection = nullptr;
    ASSERT_EQ(head->getInput(0, &input, &connection), kOK);
    ASSERT_NE(connection, nullptr);
    ASSERT_EQ(static_cast<DSPConnection*>(connection)->setMix(0.5f), kOK);
    float mix = 0.0f;
    ASSERT_EQ(static_cast<DSPConnection*>(connection)->getMix(&mix), kOK);
    EXPECT_EQ(mix, 0.5f);
    DSP* output = nullptr;
    void* same = nullptr;
    ASSERT_EQ(input->getOutput(0, &output, &same), kOK);
    EXPECT_EQ(output, head);
    // Both ends of a link hand out the same connection object: the head as its input, the input as
    // its output.
    EXPECT_EQ(same, connection);
    block = Pull();
    // The second block starts at source frame 256, so its frame 10 is source frame 266, and the
    // mix halves 0.266 to 0.133.
    EXPECT_FLOAT_EQ(block[2 * 10], 0.5f * 0.001f * static_cast<float>(kBlock + 10));

    // An inactive head neither plays nor moves its channels on.
    ASSERT_EQ(head->setActive(false), kOK);
    EXPECT_EQ(Pull()[2 * 10], 0.0f);
    ASSERT_EQ(head->setActive(true), kOK);
    // Continues at source frame 522, giving 0.261. Had the silent block moved the channel on,
    // frame 778 would play here.
    EXPECT_FLOAT_EQ(Pull()[2 * 10], 0.5f * 0.001f * static_cast<float>(2 * kBlock + 10));
    EXPECT_EQ(group->release(), kOK);
}

TEST_F(AudioKitFixture, APlayedUnitSoundsThroughItsChannelUntilTheChannelStops)
{
    DSP* oscillator = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &oscillator), kOK);
    ASSERT_EQ(oscillator->setParameter(1, 3000.0f), kOK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("Other", &group), kOK);
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), kOK);
    // A group's head is already part of the mix graph and cannot be played as a unit of its own.
    EXPECT_EQ(system->playDSP(-1, head, false, nullptr), kErrDSPConnection);

    Channel* channel = nullptr;
    ASSERT_EQ(system->playDSP(-1, oscillator, true, &channel), kOK);
    // Each call pulls a new block, so it also moves the mix on. At 3000 Hz a cycle takes 16
    // samples and a block holds 16 cycles, so the sine's peak always falls on a sample.
    const auto peak = [this]
    {
        float loudest = 0.0f;
        for (const float sample : Pull())
            loudest = std::max(loudest, std::fabs(sample));
        return loudest;
    };
    EXPECT_EQ(peak(), 0.0f);
    ASSERT_EQ(channel->setPaused(false), kOK);
    ASSERT_EQ(channel->setVolume(0.5f), kOK);
    EXPECT_NEAR(peak(), 0.5f, 0.01f);
    // A unit channel has only its start as a position.
    unsigned int position = 7;
    EXPECT_EQ(channel->setPosition(0, kTimeUnitPCM), kOK);
    EXPECT_EQ(channel->setPosition(10, kTimeUnitPCM), kErrInvalidParam);
    EXPECT_EQ(channel->getPosition(&position, kTimeUnitMS), kOK);
    EXPECT_EQ(position, 0u);

    ASSERT_EQ(channel->stop(), kOK);
    int outputs = -1;
    // Stopping the channel unhooks the unit from the mix but does not release it; that is left to
    // the test.
    ASSERT_EQ(oscillator->getNumOutputs(&outputs), kOK);
    EXPECT_EQ(outputs, 0);
    EXPECT_EQ(peak(), 0.0f);
    EXPECT_EQ(oscillator->release(), kOK);
}

TEST_F(AudioKitFixture, MonoVoicesMixToTheFrameByFrameValuesExactly)
{
    // Each output frame is the source interpolated at its 32.32 position and
    // scaled by the balance gains, as a plain loop over frames computes it,
    // at the source rate, below and above it, and at an odd step.
    std::vector<float> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f + 0.5f * std::sin(0.0137f * static_cast<float>(i * i % 977));
    for (const int rate : {sampleRate, 44100, 31111, 70001})
    {
        Sound* sound = MakeSound(samples, rate);
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOK);
        ASSERT_EQ(channel->setVolume(0.7f), kOK);
        ASSERT_EQ(channel->setPan(0.3f), kOK);
        ASSERT_EQ(channel->setPaused(false), kOK);
        // A pan to the right lowers the left side alone: 0.7 * 0.7 = 0.49 on the left, the full
        // 0.7 on the right.
        const float left = 0.7f * (1.0f - 0.3f);
        const float right = 0.7f;
        // The step has 32 whole and 32 fractional bits. At the output rate it is exactly 2^32, one
        // source frame; at 44100 Hz it is 0.91875 of that.
        const uint64_t step = static_cast<uint64_t>(static_cast<double>(rate) / sampleRate * 4294967296.0);
        uint64_t position = 0;
        for (int b = 0; b < 3; ++b)
        {
            const std::vector<float> block = Pull();
            for (unsigned int frame = 0; frame < kBlock; ++frame, position += step)
            {
                const size_t index = static_cast<size_t>(position >> 32);
                const float fraction = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                // Reads one frame ahead, so the source must outlast the blocks: at the fastest
                // rate, 768 output frames reach about source frame 1119 of 4000.
                const float value = samples[index] + (samples[index + 1] - samples[index]) * fraction;
                // Exact comparison, not nearly equal. The mixer must therefore round as this loop
                // does, and a change in the order of its multiplications can fail here.
                ASSERT_EQ(block[2 * frame], value * left) << rate << " " << b << " " << frame;
                ASSERT_EQ(block[2 * frame + 1], value * right) << rate << " " << b << " " << frame;
            }
        }
        // Stopped and released on each pass, so the next rate is heard alone.
        ASSERT_EQ(channel->stop(), kOK);
        ASSERT_EQ(sound->release(), kOK);
    }
}

TEST_F(AudioKitFixture, OneThreeDRefreshWriteSoundsAsItsCallsOneByOne)
{
    std::vector<float> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
    Sound* sound = MakeSound(samples, 44100, kMode3D);
    const Channel3DRefresh values{{3.0f, 1.0f, 4.0f}, {0.0f, 0.0f, -20.0f}, 0.75f, 90.0f, -0.25f, -1500, 0.6f};
    // The same start played twice: once set by the separate calls, once by the one write.
    const auto play = [&](const bool atOnce)
    {
        // Each play starts from an empty reverb.
        DSP* head = nullptr;
        DSP* root = nullptr;
        int inputs = 0;
        EXPECT_EQ(master->getDSPHead(&head), kOK);
        EXPECT_EQ(head->getOutput(0, &root, nullptr), kOK);
        EXPECT_EQ(root->getNumInputs(&inputs), kOK);
        // Resets each input of the root, the reverb among them. Otherwise the tail of the first
        // play would sound in the second and the exact comparison would fail.
        for (int i = 0; i < inputs; ++i)
        {
            DSP* input = nullptr;
            EXPECT_EQ(root->getInput(i, &input, nullptr), kOK);
            EXPECT_EQ(input->reset(), kOK);
        }
        Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(-1, sound, true, &channel), kOK);
        EXPECT_TRUE(channel->accepts3DRefresh());
        ReverbChannelProperties reverb{};
        if (atOnce)
        {
            EXPECT_EQ(channel->set3DRefresh(&values, &reverb), kOK);
            // Unchanged values leave the block alone, but a send level set
            // apart from the room is put back.
            EXPECT_EQ(channel->setReverbLevel(1.0f), kOK);
            EXPECT_EQ(channel->set3DRefresh(&values, &reverb), kOK);
            EXPECT_EQ(channel->set3DRefresh(&values, &reverb), kOK);
        }
        else
        {
            EXPECT_EQ(channel->set3DAttributes(&values.position, &values.velocity), kOK);
            EXPECT_EQ(channel->set3DPanLevel(values.panLevel), kOK);
            EXPECT_EQ(channel->set3DSpread(values.spread), kOK);
            EXPECT_EQ(channel->setPan(values.pan), kOK);
            // Read first, then written back with a new room value, so the other reverb properties
            // keep what the channel had. The single write hands the same properties back through
            // its second argument, and both ways are checked below.
            EXPECT_EQ(channel->getReverbProperties(&reverb), kOK);
            reverb.room = values.room;
            EXPECT_EQ(channel->setReverbProperties(&reverb), kOK);
            EXPECT_EQ(channel->setVolume(values.volume), kOK);
        }
        EXPECT_EQ(reverb.room, -1500);
        EXPECT_EQ(reverb.direct, 0);
        // Started only after the settings are complete, so that both ways begin with the same
        // first frame.
        EXPECT_EQ(channel->setPaused(false), kOK);
        EXPECT_EQ(system->update(), kOK);
        // Past the reverb's shortest line, so the send is heard too.
        std::vector<float> blocks;
        for (int b = 0; b < 6; ++b)
        {
            const std::vector<float> block = Pull();
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
        EXPECT_EQ(channel->stop(), kOK);
        return blocks;
    };
    const std::vector<float> oneByOne = play(false);
    const std::vector<float> atOnce = play(true);
    ASSERT_EQ(oneByOne.size(), atOnce.size());
    for (size_t i = 0; i < atOnce.size(); ++i)
        ASSERT_EQ(atOnce[i], oneByOne[i]) << i;
    // Guards against two silent renders comparing equal; the index is the left float of the second
    // block's first frame.
    EXPECT_NE(atOnce[2 * kBlock], 0.0f);

    // A value a call would refuse, a 2D channel, a stopped one, a test hook:
    // nothing is written.
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, true, &channel), kOK);
    Channel3DRefresh refused = values;
    refused.panLevel = 1.5f;
    EXPECT_EQ(channel->set3DRefresh(&refused, nullptr), kErrInvalidParam);
    float volume = 0.0f;
    ASSERT_EQ(channel->getVolume(&volume), kOK);
    // The volume is still 1.0, not the 0.6 of the refused values, so a bad field stops the write
    // before any other field is applied.
    EXPECT_EQ(volume, 1.0f);
    AudioKit::SetCallLogEnabled(true);
    // While the call log is on the single write is turned down, so a caller has to ask
    // accepts3DRefresh and fall back on the separate calls.
    EXPECT_FALSE(channel->accepts3DRefresh());
    EXPECT_EQ(channel->set3DRefresh(&values, nullptr), kErrUnsupported);
    AudioKit::SetCallLogEnabled(false);
    ASSERT_EQ(channel->stop(), kOK);
    EXPECT_FALSE(channel->accepts3DRefresh());
    EXPECT_EQ(channel->set3DRefresh(&values, nullptr), kErrInvalidHandle);
    Sound* flat = MakeSound(samples, 44100);
    ASSERT_EQ(system->playSound(-1, flat, true, &channel), kOK);
    EXPECT_FALSE(channel->accepts3DRefresh());
    EXPECT_EQ(channel->set3DRefresh(&values, nullptr), kErrNeeds3D);
}

// A block covers about 197 source frames at 37000 Hz, so four blocks cover about 789 and wrap the
// 331-frame loop twice. The positions are compared after each block, which shows that silent
// channels wrap just as the audible one does.
TEST_F(AudioKitFixture, SilentChannelsKeepTheirPlaceThroughLoopsWithoutSounding)
{
    // A short looping sound at an odd rate: a muted and a zero-volume channel
    // add nothing and stay where an audible one is, block after block.
    std::vector<float> samples(331);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    Sound* sound = MakeSound(samples, 37000, kModeLoopNormal);
    Channel* audible = nullptr;
    Channel* muted = nullptr;
    Channel* quiet = nullptr;
    ASSERT_EQ(system->playSound(-1, sound, true, &audible), kOK);
    ASSERT_EQ(system->playSound(-1, sound, true, &muted), kOK);
    ASSERT_EQ(system->playSound(-1, sound, true, &quiet), kOK);
    ASSERT_EQ(muted->setMute(true), kOK);
    ASSERT_EQ(quiet->setVolume(0.0f), kOK);
    for (Channel* const channel : {audible, muted, quiet})
        ASSERT_EQ(channel->setPaused(false), kOK);
    std::vector<float> alone;
    for (int b = 0; b < 4; ++b)
    {
        const std::vector<float> block = Pull();
        alone.insert(alone.end(), block.begin(), block.end());
        unsigned int expected = 0;
        ASSERT_EQ(audible->getPosition(&expected, kTimeUnitPCM), kOK);
        for (Channel* const channel : {muted, quiet})
        {
            unsigned int position = 0;
            ASSERT_EQ(channel->getPosition(&position, kTimeUnitPCM), kOK);
            EXPECT_EQ(position, expected) << b;
        }
    }
    // The audible channel alone, replayed from the start, sounds the same.
    for (Channel* const channel : {audible, muted, quiet})
        ASSERT_EQ(channel->stop(), kOK);
    ASSERT_EQ(system->playSound(-1, sound, false, &audible), kOK);
    for (int b = 0; b < 4; ++b)
    {
        const std::vector<float> block = Pull();
        // The first run had three channels playing and this one has a single channel. Exact
        // equality shows that the muted and the zero-volume channel left no trace in the mix.
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_EQ(block[i], alone[b * block.size() + i]) << b << " " << i;
    }
    // Makes sure the equal blocks were not simply silent.
    EXPECT_NE(alone[2 * kBlock + 1], 0.0f);
}

namespace
{
// The kit's allocations while counting is on (its memory hooks).
std::atomic<int> gKitAllocations{0};
// The count only rises, so a user compares two readings instead of resetting it. It is atomic
// because the hooks may be called from more than one thread.
void* CountedAlloc(const unsigned int size, uint32_t)
{
    gKitAllocations.fetch_add(1);
    return std::malloc(size);
}
void* CountedRealloc(void* const pointer, const unsigned int size, uint32_t)
{
    gKitAllocations.fetch_add(1);
    return std::realloc(pointer, size);
}
// Frees are not counted; the block must pair with the malloc and realloc used by the hooks above.
void CountedFree(void* const pointer, uint32_t)
{
    std::free(pointer);
}

// An endless mono stream of a slow ramp.
Result RampStreamRead(Sound*, void* const data, const unsigned int bytes)
{
    // Kept between calls so that the ramp goes on where the last buffer ended. It is never reset,
    // so a stream's first value depends on what was read before.
    static unsigned int next = 0;
    float* const samples = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / sizeof(float); ++i)
        samples[i] = RampValue(static_cast<int>(next++));
    return kOK;
}

// Runs the fixture with the kit's memory hooks replaced by the counting ones, so a test can tell
// whether rendering one block took memory.
class AudioKitCountedMemory : public AudioKitFixture
{
protected:
    void SetUp() override
    {
        // Set before the system is created, so that what the system allocates comes from the same
        // hooks that will free it.
        ASSERT_EQ(MemoryInitialize(&CountedAlloc, &CountedRealloc, &CountedFree, kMemoryAll), kOK);
        AudioKitFixture::SetUp();
    }

    void TearDown() override
    {
        // The system goes first, while the counting hooks can still free its memory; only then are
        // the hooks taken back.
        AudioKitFixture::TearDown();
        EXPECT_EQ(MemoryInitialize(nullptr, nullptr, nullptr, kMemoryAll), kOK);
    }

    // A block pulled; whether the kit took memory while it rendered (through
    // its hooks, or for its own lists under its label).
    bool PullTookMemory(std::vector<float>& block)
    {
        const BaseAllocator& labelled = *GetMemoryManager().GetAllocator(MemoryLabel::FMOD);
        const int hooked = gKitAllocations.load();
        const size_t bytes = labelled.GetAllocatedMemorySize();
        const int32_t count = labelled.GetNumberOfAllocations();
        // Pull builds its own vector between the readings, so that vector must come neither from
        // the hooks nor from the labelled allocator.
        block = Pull();
        return gKitAllocations.load() != hooked || labelled.GetAllocatedMemorySize() != bytes ||
               labelled.GetNumberOfAllocations() != count;
    }
};
} // namespace

TEST_F(AudioKitCountedMemory, ABlockAllocatesNothingWhateverItPlaysEndsOrChanges)
{
    // Every kind of unit, a stream and samples at the fastest step, a
    // channel ending twice between updates and a delay changed between
    // blocks: creation and plays take the memory, the blocks none.
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("effects", &group), kOK);
    DSP* echo = nullptr;
    DSP* lowPass = nullptr;
    DSP* oscillator = nullptr;
    ASSERT_EQ(system->createDSPByType(kDSPTypeEcho, &echo), kOK);
    ASSERT_EQ(system->createDSPByType(kDSPTypeLowPass, &lowPass), kOK);
    ASSERT_EQ(system->createDSPByType(kDSPTypeOscillator, &oscillator), kOK);
    ASSERT_EQ(group->addDSP(echo, nullptr), kOK);
    ASSERT_EQ(master->addDSP(lowPass, nullptr), kOK);
    // The record's vector allocates on the first measured block, but on the test's side and not
    // through the kit's hooks, so it does not count against the block.
    ReadRecord record;
    DSP* const described = MakeReadUnit(system, &RecordingRead, &record);
    ASSERT_NE(described, nullptr);
    ASSERT_EQ(group->addDSP(described, nullptr), kOK);

    // The length of 0 is ignored: with a read callback the helper marks the sound as endless.
    CreateSoundExInfo info = MonoFloatInfo(sampleRate, 0, &RampStreamRead);
    Sound* stream = nullptr;
    ASSERT_EQ(system->createSound(nullptr, kModeOpenUser | kModeCreateStream, &info, &stream), kOK);
    Sound* looped = MakeSound(std::vector<float>(5000, 0.25f), sampleRate, kModeLoopNormal);
    Sound* once = MakeSound(std::vector<float>(100, 0.5f), sampleRate);
    Channel* fast = nullptr;
    Channel* streaming = nullptr;
    Channel* grouped = nullptr;
    ASSERT_EQ(system->playSound(-1, stream, false, &streaming), kOK);
    ASSERT_EQ(system->playSound(-1, looped, false, &fast), kOK);
    ASSERT_EQ(system->playSound(-1, looped, false, &grouped), kOK);
    ASSERT_EQ(system->playDSP(-1, oscillator, false, nullptr), kOK);
    // Forty times the output rate takes 10240 source frames for each block, so the 5000-frame loop
    // wraps at least twice within one, and the stream has to refill just as fast.
    ASSERT_EQ(streaming->setFrequency(static_cast<float>(sampleRate) * 40.0f), kOK);
    ASSERT_EQ(fast->setFrequency(static_cast<float>(sampleRate) * 40.0f), kOK);
    ASSERT_EQ(grouped->setChannelGroup(group), kOK);
    ASSERT_EQ(streaming->setReverbLevel(0.5f), kOK);

    std::vector<float> block;
    for (int b = 0; b < 12; ++b)
    {
        // The same channel plays and ends twice before an update.
        if (b % 4 == 0 || b % 4 == 1)
        {
            // A fixed channel makes the second play replace the first. The sound's 100 frames end
            // inside a block, so two ends are waiting on one channel when the update comes two
            // blocks later.
            ASSERT_EQ(system->playSound(20, once, false, nullptr), kOK);
        }
        // Only the render is measured. The plays, the updates and the echo change lie outside the
        // readings and may take memory.
        EXPECT_FALSE(PullTookMemory(block)) << b;
        if (b % 4 == 2)
        {
            ASSERT_EQ(system->update(), kOK);
        }
        if (b == 5)
        {
            // Changed after block 5, so block 6 is the first to render with the new value and must
            // still allocate nothing.
            ASSERT_EQ(echo->setParameter(0, 80.0f), kOK);
        }
    }
    // Shows that the callback unit really ran, and the check after it that something was heard, so
    // the blocks were not free of allocations merely for being idle.
    EXPECT_EQ(record.length, kBlock);
    EXPECT_NE(block[1], 0.0f);
}
