// Script audio filters and a script-fed clip run on the kit's mixer thread
// while the main thread switches filters on and off, replaces them, refreshes
// the script buffers and updates the sound layer: run under ThreadSanitizer,
// with native fake scripts in place of managed ones.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "MixerThreadAudioTest.h"
#include "NativeFakeScripts.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/ScriptAudioBuffers.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/Managers/ManagerContext.h"

namespace
{
constexpr int kFilters = 4;

std::atomic<int64_t> gReads{0};
std::atomic<int64_t> gFilterCalls{0};
std::atomic<bool> gFilterThrows{false};

// The clip's generator: a constant quarter-scale signal.
bool Generate(ScriptingObject, ScriptingArguments& arguments)
{
    int32_t length = 0;
    float* const samples = NativeFakeFloats(arguments, 0, &length);
    for (int32_t i = 0; i < length; ++i)
        samples[i] = 0.25f;
    gReads.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Seeks need nothing of a constant signal.
bool SetPosition(ScriptingObject, ScriptingArguments&)
{
    return true;
}

// A filter halving what passes; it raises while gFilterThrows is set.
bool Halve(ScriptingObject, ScriptingArguments& arguments)
{
    gFilterCalls.fetch_add(1, std::memory_order_relaxed);
    if (gFilterThrows.load(std::memory_order_relaxed))
        return false;
    int32_t length = 0;
    float* const samples = NativeFakeFloats(arguments, 0, &length);
    for (int32_t i = 0; i < length; ++i)
        samples[i] *= 0.5f;
    return true;
}

const NativeFakeScript kGenerator{&Generate};
const NativeFakeScript kSetPosition{&SetPosition};
const NativeFakeScript kHalve{&Halve};
// Script objects are only handed back to the fakes.
int gScriptObjects[kFilters];

class ScriptAudioThreadTest : public MixerThreadAudioTest
{
protected:
    void SetUp() override
    {
        MixerThreadAudioTest::SetUp();
        AudioManager::RefreshScriptBuffersCallback();
    }

    // A filter of the fake script in the chain of "FX_IgnoreVol", switched on.
    std::unique_ptr<AudioCustomFilter> MakeFilter(const int index)
    {
        auto filter = std::make_unique<AudioCustomFilter>(nullptr);
        filter->SetScript(reinterpret_cast<ScriptingObject>(&gScriptObjects[index]), NativeFakeScriptMethod(kHalve));
        AudioKit::DSP* const dsp = filter->GetDSP();
        EXPECT_NE(dsp, nullptr);
        if (dsp != nullptr)
        {
            EXPECT_EQ(m_Manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr), AudioKit::kOK);
            EXPECT_EQ(filter->SetBypass(false), AudioKit::kOK);
        }
        return filter;
    }

    void Frame()
    {
        m_Manager->GetFMODSystem()->update();
        m_Manager->GetSoundManager()->Update();
        m_Manager->Update();
    }
};
} // namespace

TEST_F(ScriptAudioThreadTest, FiltersAndAScriptFedClipRunOnTheMixerThreadWhileTheMainThreadChangesThem)
{
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    gReads = 0;
    gFilterCalls = 0;
    gFilterThrows = false;
    const NativeFakeScriptCounts before = GetNativeFakeScriptCounts();

    // A streamed mono clip whose samples come from the generator.
    AudioClip* const clip = static_cast<AudioClip*>(
        Object::CreateByClassID(AudioClip::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    clip->m_Channels = 1;
    clip->m_Frequency = 48000;
    clip->CreateLegacyData();
    AudioClip::LegacyData& legacy = *clip->GetLegacyData();
    legacy.sampleFormat = AudioKit::kFormatPCMFloat;
    legacy.scriptSampleCount = 1;
    legacy.scriptLength = 48000 * 4;
    legacy.scriptStream = true;
    legacy.scriptDomain = ScriptingGetDomain();
    legacy.readerMethod = NativeFakeScriptMethod(kGenerator);
    legacy.positionMethod = NativeFakeScriptMethod(kSetPosition);
    ASSERT_TRUE(clip->Reload());
    SoundChannel channel = clip->CreateChannel(true, 0);
    ASSERT_FALSE(channel.IsNull());
    channel->setChannelGroup(m_Manager->GetChannelGroup_FX_IgnoreVolume());
    channel->SetLoop(true);
    channel->m_Paused = false;
    channel->UpdatePauseState();

    std::vector<std::unique_ptr<AudioCustomFilter>> filters;
    for (int i = 0; i < kFilters; ++i)
        filters.push_back(MakeFilter(i));

    // Until the mixer thread has run the filters and the reader a good many
    // times: switch one filter per frame, replace one now and then, let the
    // scripts raise for a while and remake the script buffers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frame = 0;
    while ((gFilterCalls.load() < 150 || gReads.load() < 8) && std::chrono::steady_clock::now() < deadline)
    {
        AudioCustomFilter& switched = *filters[frame % kFilters];
        switched.SetBypass(frame % 2 == 0);
        if (frame % 7 == 3)
            filters[(frame / 7) % kFilters] = MakeFilter((frame / 7) % kFilters);
        if (frame % 11 == 5)
            AudioManager::RefreshScriptBuffersCallback();
        gFilterThrows.store(frame % 13 < 2, std::memory_order_relaxed);
        Frame();
        ++frame;
        Thread::Sleep(0.001);
    }
    gFilterThrows = false;
    EXPECT_GE(gFilterCalls.load(), 150);
    EXPECT_GE(gReads.load(), 8);

    if (SoundChannelInstance* const instance = channel.GetInstance())
        instance->Stop();
    channel = SoundChannel();
    filters.clear();
    DestroyObjectNow(clip);
    Frame();

    // Every kit thread that entered a script left it again; a raising filter was logged.
    const NativeFakeScriptCounts after = GetNativeFakeScriptCounts();
    EXPECT_GT(after.attaches, before.attaches);
    EXPECT_EQ(after.attaches - before.attaches, after.detaches - before.detaches);
    EXPECT_GT(after.exceptionsLogged, before.exceptionsLogged);
}
