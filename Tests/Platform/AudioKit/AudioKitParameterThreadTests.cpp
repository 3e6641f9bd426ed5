#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AudioKitTestSupport.h"

using namespace AudioKit;

namespace
{
constexpr unsigned int kBlock = 256;

// A looping mono sound of ones on the manual output: each stereo output
// sample is the channel's volume (centre pan, unit gains).
struct OnesScene
{
    System* system = nullptr;
    Channel* channel = nullptr;
    std::vector<float> ones = std::vector<float>(4096, 1.0f);

    void Start()
    {
        ASSERT_EQ(System_Create(&system), kOK);
        ASSERT_EQ(system->setOutput(kOutputManual), kOK);
        ASSERT_EQ(system->setDSPBufferSize(kBlock, 4), kOK);
        ASSERT_EQ(system->setSoftwareFormat(48000, kFormatPCM16, 0, 8, 1), kOK);
        ASSERT_EQ(system->init(8, 0, nullptr), kOK);
        CreateSoundExInfo info = MonoFloatInfo(48000, static_cast<unsigned int>(ones.size() * sizeof(float)));
        Sound* sound = nullptr;
        ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(ones.data()),
                                      kModeOpenMemory | kModeOpenRaw | kModeLoopNormal | kMode3D, &info, &sound),
                  kOK);
        ASSERT_EQ(system->playSound(-1, sound, false, &channel), kOK);
        // 2D placement, so the 3D values set below do not change the gain.
        ASSERT_EQ(channel->set3DPanLevel(0.0f), kOK);
        ASSERT_EQ(channel->setVolume(0.25f), kOK);
    }
};
} // namespace

// Setters on two threads change one channel while the mixer renders and the
// system updates on others, none waiting for the render: every block mixes
// one of the volumes set, the same in all its frames; paired values are read
// back as one write; the last value set is heard in the next block.
TEST(AudioKitParameterHandOff, SettersOnOtherThreadsReachTheRenderWholeAtBlockStart)
{
    OnesScene scene;
    ASSERT_NO_FATAL_FAILURE(scene.Start());
    Channel* const channel = scene.channel;
    constexpr int kWrites = 2000;
    std::atomic<int> settersLeft{2};
    std::atomic<int> badBlocks{0};
    std::atomic<int> tornPairs{0};
    std::atomic<int> failedCalls{0};

    auto setter = [&](const float volume, const float minDistance)
    {
        for (int i = 0; i < kWrites; ++i)
        {
            const Vector position{static_cast<float>(i), static_cast<float>(i), 0.0f};
            // No send to the reverb (room at its floor); direct and flags pair up.
            const ReverbChannelProperties reverb{i, -10000, static_cast<unsigned int>(i), nullptr};
            if (channel->setVolume(volume) != kOK || channel->set3DAttributes(&position, nullptr) != kOK ||
                channel->set3DMinMaxDistance(minDistance, 2.0f * minDistance) != kOK ||
                channel->setReverbProperties(&reverb) != kOK)
                failedCalls.fetch_add(1);
        }
        settersLeft.fetch_sub(1);
    };
    // The start volume reaches the render before the setters begin.
    std::vector<float> block(kBlock * 2);
    ASSERT_EQ(scene.system->renderBlock(block.data()), kOK);
    ASSERT_EQ(block[0], 0.25f);
    std::thread first(setter, 0.25f, 1.0f);
    std::thread second(setter, 0.5f, 3.0f);
    std::thread reader(
        [&]
        {
            while (settersLeft.load() > 0)
            {
                float minDistance = 0.0f;
                float maxDistance = 0.0f;
                ReverbChannelProperties reverb{};
                if (channel->get3DMinMaxDistance(&minDistance, &maxDistance) != kOK ||
                    channel->getReverbProperties(&reverb) != kOK)
                    failedCalls.fetch_add(1);
                if (maxDistance != 2.0f * minDistance || reverb.flags != static_cast<unsigned int>(reverb.direct))
                    tornPairs.fetch_add(1);
            }
        });
    std::thread updater(
        [&]
        {
            while (settersLeft.load() > 0)
            {
                if (scene.system->update() != kOK)
                    failedCalls.fetch_add(1);
            }
        });
    int blocks = 0;
    while (settersLeft.load() > 0 || blocks < 8)
    {
        ASSERT_EQ(scene.system->renderBlock(block.data()), kOK);
        ++blocks;
        const float heard = block[0];
        bool same = heard == 0.25f || heard == 0.5f;
        for (const float sample : block)
            same = same && sample == heard;
        if (!same)
            badBlocks.fetch_add(1);
    }
    first.join();
    second.join();
    reader.join();
    updater.join();
    EXPECT_EQ(failedCalls.load(), 0);
    EXPECT_EQ(badBlocks.load(), 0);
    EXPECT_EQ(tornPairs.load(), 0);

    ASSERT_EQ(channel->setVolume(0.75f), kOK);
    ASSERT_EQ(scene.system->renderBlock(block.data()), kOK);
    for (const float sample : block)
        ASSERT_EQ(sample, 0.75f);
    EXPECT_EQ(scene.system->release(), kOK);
}

// A channel stopped and replayed on the mixing thread while another thread
// sets its parameters: a call on the stopped channel answers an invalid
// handle or lands on the replayed one, never on freed state.
TEST(AudioKitParameterHandOff, SettersRacingAStopAndReplayAnswerOrLandWhole)
{
    OnesScene scene;
    ASSERT_NO_FATAL_FAILURE(scene.Start());
    Channel* const channel = scene.channel;
    Sound* sound = nullptr;
    ASSERT_EQ(channel->getCurrentSound(&sound), kOK);
    std::atomic<bool> running{true};
    std::atomic<int> unexpected{0};
    std::thread setter(
        [&]
        {
            while (running.load())
            {
                const Result result = channel->setVolume(0.5f);
                float volume = 0.0f;
                const Result read = channel->getVolume(&volume);
                if ((result != kOK && result != kErrInvalidHandle) || (read != kOK && read != kErrInvalidHandle))
                    unexpected.fetch_add(1);
                if (read == kOK && volume != 0.5f && volume != 1.0f && volume != 0.25f)
                    unexpected.fetch_add(1);
            }
        });
    std::vector<float> block(kBlock * 2);
    for (int i = 0; i < 200; ++i)
    {
        Channel* replayed = nullptr;
        ASSERT_EQ(channel->stop(), kOK);
        ASSERT_EQ(scene.system->playSound(-1, sound, false, &replayed), kOK);
        ASSERT_EQ(replayed, channel);
        ASSERT_EQ(scene.system->renderBlock(block.data()), kOK);
        // A block mixes the replayed channel at its start volume or the one set.
        EXPECT_TRUE(block[0] == 1.0f || block[0] == 0.5f) << block[0];
    }
    running.store(false);
    setter.join();
    EXPECT_EQ(unexpected.load(), 0);
    EXPECT_EQ(scene.system->release(), kOK);
}
