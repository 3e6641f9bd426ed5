#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "AudioKitTestSupport.h"

using namespace AudioKit;

namespace
{
constexpr unsigned int kHandOffBlock = 256;
constexpr int kProbedBlocks = 4096;

bool WaitFor(const std::atomic<bool>& flag)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!flag.load())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Two probes on the null output's free-running mixer: the first of a block
// can hold the block while the main thread makes a call; the second, which
// renders after it in the same block, records how loud its input was. Blocks
// are told apart by the clock, which moves on after each block.
struct BlockProbes
{
    System* system = nullptr;
    std::atomic<int> lastMeasured{-1};
    std::atomic<bool> holdNext{false};
    std::atomic<int> heldBlock{-1};
    std::atomic<bool> holding{false};
    std::atomic<bool> callMade{false};
    std::vector<std::atomic<float>> loudness = std::vector<std::atomic<float>>(kProbedBlocks);
};

BlockProbes* ProbesOf(DSPState* const state)
{
    void* user = nullptr;
    state->instance->getUserData(&user);
    return static_cast<BlockProbes*>(user);
}

int BlockOf(const BlockProbes& probes)
{
    unsigned int low = 0;
    probes.system->getDSPClock(nullptr, &low);
    return static_cast<int>(low / kHandOffBlock);
}

Result HoldingRead(DSPState* state, float* in, float* out, const unsigned int length, const int channels, int)
{
    BlockProbes& probes = *ProbesOf(state);
    if (probes.holdNext.exchange(false))
    {
        probes.heldBlock.store(BlockOf(probes));
        probes.holding.store(true);
        // The call starts while this block is in flight, and is given time
        // to land in it if it could.
        if (WaitFor(probes.callMade))
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        probes.holding.store(false);
    }
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(channels); ++i)
        out[i] = in[i];
    return kOK;
}

Result MeasuringRead(DSPState* state, float* in, float* out, const unsigned int length, const int channels, int)
{
    BlockProbes& probes = *ProbesOf(state);
    float sum = 0.0f;
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(channels); ++i)
    {
        sum += std::fabs(in[i]);
        out[i] = in[i];
    }
    const int block = BlockOf(probes);
    probes.loudness[static_cast<size_t>(block % kProbedBlocks)].store(sum);
    probes.lastMeasured.store(block);
    return kOK;
}

System* StartNullOutput(const int channels)
{
    System* system = nullptr;
    EXPECT_EQ(System_Create(&system), kOK);
    EXPECT_EQ(system->setOutput(kOutputNoSound), kOK);
    EXPECT_EQ(system->setDSPBufferSize(kHandOffBlock, 4), kOK);
    EXPECT_EQ(system->init(channels, 0, nullptr), kOK);
    return system;
}

Sound* MakeOnes(System* const system, const std::vector<float>& ones, const uint32_t mode)
{
    CreateSoundExInfo info = MonoFloatInfo(48000, static_cast<unsigned int>(ones.size() * sizeof(float)));
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(ones.data()), kModeOpenMemory | kModeOpenRaw | mode,
                                  &info, &sound),
              kOK);
    return sound;
}
} // namespace

// A play or a stop made while the free-running mixer renders a block is not
// heard in the block in flight, and is in every block rendered after the
// call returned.
TEST(AudioKitStructureHandOff, APlayOrStopMadeWhileABlockRendersIsNotHeardInThatBlock)
{
    System* const system = StartNullOutput(8);
    ASSERT_NE(system, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    // A group's probe holds the block; the master's, over the group and the
    // channel, measures it after.
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("holding", &group), kOK);
    BlockProbes probes;
    probes.system = system;
    DSP* const holder = MakeReadUnit(system, &HoldingRead, &probes);
    DSP* const measurer = MakeReadUnit(system, &MeasuringRead, &probes);
    ASSERT_EQ(group->addDSP(holder, nullptr), kOK);
    ASSERT_EQ(master->addDSP(measurer, nullptr), kOK);
    const std::vector<float> ones(4096, 1.0f);
    Sound* const sound = MakeOnes(system, ones, kModeLoopNormal);
    Channel* channel = nullptr;

    struct Case
    {
        const char* name;
        bool heardBefore;
    };
    for (const Case& call : {Case{"play", false}, Case{"stop", true}})
    {
        SCOPED_TRACE(call.name);
        probes.callMade.store(false);
        probes.holdNext.store(true);
        ASSERT_TRUE(WaitFor(probes.holding));
        probes.callMade.store(true);
        if (call.heardBefore)
        {
            ASSERT_EQ(channel->stop(), kOK);
        }
        else
        {
            ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOK);
        }
        const int held = probes.heldBlock.load();
        ASSERT_GE(held, 0);
        const int after = std::max(held, probes.lastMeasured.load()) + 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (probes.lastMeasured.load() < after && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_GE(probes.lastMeasured.load(), after);
        EXPECT_EQ(probes.loudness[static_cast<size_t>(held % kProbedBlocks)].load() > 0.0f, call.heardBefore);
        EXPECT_EQ(probes.loudness[static_cast<size_t>(after % kProbedBlocks)].load() > 0.0f, !call.heardBefore);
    }
    ASSERT_EQ(system->release(), kOK);
}

namespace
{
// What a callback may touch: alive until its owner was released, then
// poisoned; a callback that meets the poison counts itself.
struct Poisonable
{
    static constexpr uint32_t kAlive = 0xA11FEu;
    static constexpr uint32_t kPoisoned = 0xDEADu;
    std::atomic<uint32_t> marker{kAlive};
    std::atomic<int> calls{0};
};
std::atomic<int> gCallsAfterRelease{0};

void Touch(Poisonable& poisonable)
{
    if (poisonable.marker.load() != Poisonable::kAlive)
        gCallsAfterRelease.fetch_add(1);
    poisonable.calls.fetch_add(1);
}

Result PoisonableUnitRead(DSPState* state, float* in, float* out, const unsigned int length, const int channels, int)
{
    void* user = nullptr;
    state->instance->getUserData(&user);
    Touch(*static_cast<Poisonable*>(user));
    for (unsigned int i = 0; i < length * static_cast<unsigned int>(channels); ++i)
        out[i] = in[i];
    return kOK;
}

Result PoisonableStreamRead(Sound* sound, void* data, const unsigned int bytes)
{
    void* user = nullptr;
    sound->getUserData(&user);
    Touch(*static_cast<Poisonable*>(user));
    float* const samples = static_cast<float*>(data);
    for (unsigned int i = 0; i < bytes / sizeof(float); ++i)
        samples[i] = 0.5f;
    return kOK;
}

void WaitForCalls(const Poisonable& poisonable, const int count)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (poisonable.calls.load() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}
} // namespace

// Units and streams released while the free-running mixer calls them, over
// and over: once release returns, their callbacks never run again (their
// user data is poisoned right after), and the mixer goes on.
TEST(AudioKitStructureHandOff, NoCallbackRunsOnAUnitOrStreamOnceItsReleaseReturns)
{
    gCallsAfterRelease.store(0);
    System* const system = StartNullOutput(16);
    ASSERT_NE(system, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    std::vector<Poisonable> users(60);
    for (size_t i = 0; i < users.size(); ++i)
    {
        Poisonable& user = users[i];
        if (i % 2 == 0)
        {
            DSP* const unit = MakeReadUnit(system, &PoisonableUnitRead, &user);
            ASSERT_NE(unit, nullptr);
            ASSERT_EQ(master->addDSP(unit, nullptr), kOK);
            WaitForCalls(user, 1 + static_cast<int>(i % 3));
            ASSERT_EQ(unit->remove(), kOK);
            ASSERT_EQ(unit->release(), kOK);
        }
        else
        {
            CreateSoundExInfo info = MonoFloatInfo(48000, 0, &PoisonableStreamRead);
            info.decodeBufferSize = 64;
            Sound* stream = nullptr;
            ASSERT_EQ(system->createSound(nullptr, kModeOpenUser | kModeCreateStream, &info, &stream), kOK);
            ASSERT_EQ(stream->setUserData(&user), kOK);
            ASSERT_EQ(system->playSound(-1, stream, false, nullptr), kOK);
            WaitForCalls(user, 1 + static_cast<int>(i % 3));
            ASSERT_EQ(stream->release(), kOK);
        }
        user.marker.store(Poisonable::kPoisoned);
    }
    // A few blocks more for a late call to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(gCallsAfterRelease.load(), 0);
    ASSERT_EQ(system->release(), kOK);
}

// Plays, stops, sound and unit releases, group changes and updates on the
// main thread while the free-running mixer renders and another thread sets
// parameters: the threads share nothing unguarded (the sanitizer's check)
// and every call answers.
TEST(AudioKitStructureHandOff, PlayStopAndReleaseStormsOnAFreeRunningMixer)
{
    System* const system = StartNullOutput(16);
    ASSERT_NE(system, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    const std::vector<float> ones(300, 1.0f);
    std::atomic<Channel*> shared{nullptr};
    std::atomic<bool> done{false};
    std::thread setter(
        [&]
        {
            float volume = 0.0f;
            while (!done.load())
            {
                if (Channel* const channel = shared.load())
                {
                    // A stopped or reused channel answers either way.
                    const Result result = channel->setVolume(volume);
                    EXPECT_TRUE(result == kOK || result == kErrInvalidHandle) << result;
                }
                volume = volume < 1.0f ? volume + 0.125f : 0.0f;
                std::this_thread::yield();
            }
        });
    for (int round = 0; round < 40; ++round)
    {
        ChannelGroup* group = nullptr;
        ASSERT_EQ(system->createChannelGroup("storm", &group), kOK);
        DSP* echo = nullptr;
        ASSERT_EQ(system->createDSPByType(kDSPTypeEcho, &echo), kOK);
        ASSERT_EQ(group->addDSP(echo, nullptr), kOK);
        Sound* once = MakeOnes(system, ones, 0);
        Sound* looped = MakeOnes(system, ones, kModeLoopNormal);
        std::vector<Channel*> channels;
        for (int i = 0; i < 6; ++i)
        {
            Channel* channel = nullptr;
            ASSERT_EQ(system->playSound(-1, i % 2 == 0 ? once : looped, false, &channel), kOK);
            if (i % 3 == 0)
            {
                ASSERT_EQ(channel->setChannelGroup(group), kOK);
            }
            channels.push_back(channel);
        }
        shared.store(channels[1]);
        ASSERT_EQ(echo->setParameter(0, 20.0f + static_cast<float>(round)), kOK);
        std::this_thread::sleep_for(std::chrono::microseconds(500 * (round % 4)));
        ASSERT_EQ(system->update(), kOK);
        const Result stopped = channels[3]->stop();
        EXPECT_TRUE(stopped == kOK || stopped == kErrInvalidHandle) << stopped;
        ASSERT_EQ(once->release(), kOK);
        if (round % 2 == 0)
        {
            ASSERT_EQ(group->release(), kOK);
        }
        ASSERT_EQ(echo->release(), kOK);
        shared.store(nullptr);
        ASSERT_EQ(looped->release(), kOK);
        if (round % 2 != 0)
        {
            ASSERT_EQ(group->release(), kOK);
        }
        ASSERT_EQ(system->update(), kOK);
    }
    done.store(true);
    setter.join();
    ASSERT_EQ(system->release(), kOK);
}

namespace
{
std::atomic<bool> gMixerMovedDuringCall{false};

// Runs inside DSP::reset, a kit call: waits for the free-running mixer to
// render blocks meanwhile.
Result WaitingReset(DSPState* state)
{
    System* system = nullptr;
    state->instance->getSystemObject(&system);
    unsigned int start = 0;
    system->getDSPClock(nullptr, &start);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    unsigned int now = start;
    while (now - start < 8 * kHandOffBlock && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        system->getDSPClock(nullptr, &now);
    }
    gMixerMovedDuringCall.store(now - start >= 8 * kHandOffBlock);
    return kOK;
}
} // namespace

// The mixer never waits for a kit call: blocks go on while one is under way.
TEST(AudioKitStructureHandOff, TheMixerRendersWhileAKitCallIsUnderWay)
{
    System* const system = StartNullOutput(8);
    ASSERT_NE(system, nullptr);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    DSPDescription description{};
    description.reset = &WaitingReset;
    DSP* unit = nullptr;
    ASSERT_EQ(system->createDSP(&description, &unit), kOK);
    ASSERT_EQ(master->addDSP(unit, nullptr), kOK);
    gMixerMovedDuringCall.store(false);
    ASSERT_EQ(unit->reset(), kOK);
    EXPECT_TRUE(gMixerMovedDuringCall.load());
    ASSERT_EQ(system->release(), kOK);
}

// A call that changes more than the mixer takes at once still lands whole:
// a group of many channels released moves them all to the master group.
TEST(AudioKitStructureHandOff, ACallThatChangesManyChannelsLandsOnARunningMixer)
{
    // Each channel moved changes its own record and its unit's: more than
    // the mixer's ring holds.
    constexpr int kChannels = 700;
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), kOK);
    ASSERT_EQ(system->setOutput(kOutputNoSound), kOK);
    ASSERT_EQ(system->setDSPBufferSize(kHandOffBlock, 4), kOK);
    ASSERT_EQ(system->setSoftwareChannels(kChannels), kOK);
    ASSERT_EQ(system->init(kChannels, 0, nullptr), kOK);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("many", &group), kOK);
    const std::vector<float> ones(512, 1.0f);
    Sound* const sound = MakeOnes(system, ones, kModeLoopNormal);
    for (int i = 0; i < kChannels; ++i)
    {
        Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOK);
        ASSERT_EQ(channel->setChannelGroup(group), kOK);
    }
    ASSERT_EQ(group->release(), kOK);
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOK);
    int inMaster = 0;
    ASSERT_EQ(master->getNumChannels(&inMaster), kOK);
    EXPECT_EQ(inMaster, kChannels);
    // Blocks go on after it, every channel still playing.
    unsigned int before = 0;
    system->getDSPClock(nullptr, &before);
    unsigned int now = before;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (now - before < 4 * kHandOffBlock && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::yield();
        system->getDSPClock(nullptr, &now);
    }
    EXPECT_GE(now - before, 4 * kHandOffBlock);
    int playing = 0;
    ASSERT_EQ(system->getChannelsPlaying(&playing), kOK);
    EXPECT_EQ(playing, kChannels);
    ASSERT_EQ(system->release(), kOK);
}
