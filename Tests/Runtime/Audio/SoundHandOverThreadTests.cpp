// The loading thread makes the kit sounds of preloaded clips while the main
// thread integrates the finished ones, updates the sound layer and plays them,
// and the kit's mixer thread renders: run under ThreadSanitizer.
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "MixerThreadAudioTest.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Tools/SoundBank/SoundBank.h"

namespace
{
constexpr int kClips = 12;

class SoundHandOverTest : public MixerThreadAudioTest
{
protected:
    void SetUp() override
    {
        MixerThreadAudioTest::SetUp();
        if (GetFileSystem() == nullptr)
        {
            InitializeFileSystem();
            m_OwnsFileSystem = true;
        }

        // One bank per clip: a short tone, as PCM or as Vorbis by turns.
        std::vector<std::vector<SoundBankEntry>> banks;
        for (int i = 0; i < kClips; ++i)
        {
            const GeneratedSound sound = MakeToneSound(1, 48000, 0.05f, 300.0f + 40.0f * i);
            if (i % 2 == 0)
                banks.push_back({SoundBankEntry{EncodeWav16(sound), AudioKit::kSoundTypeWAV}});
            else
                banks.push_back({SoundBankEntry{EncodeVorbis(sound, 0.4f), AudioKit::kSoundTypeOggVorbis}});
        }
        m_Path = ::testing::TempDir() + "sound_hand_over.resource";
        ASSERT_TRUE(WriteSoundBankFile(m_Path, banks, m_Regions));
    }

    void TearDown() override
    {
        MixerThreadAudioTest::TearDown();
        if (m_OwnsFileSystem)
            CleanupFileSystem();
        std::remove(m_Path.c_str());
    }

    std::string m_Path;
    std::vector<SoundBankRegion> m_Regions;
    bool m_OwnsFileSystem = false;
};
} // namespace

TEST_F(SoundHandOverTest, LoadingThreadSoundsAreIntegratedAndPlayedOnTheMainThread)
{
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    SoundManager* const sounds = m_Manager->GetSoundManager();
    ASSERT_NE(sounds, nullptr);

    std::vector<AudioClip*> clips;
    for (int i = 0; i < kClips; ++i)
    {
        AudioClip* const clip = static_cast<AudioClip*>(
            Object::CreateByClassID(AudioClip::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = 0.05f;
        clip->m_LoadType = i % 3 == 0 ? SampleClip::kCompressedInMemory : SampleClip::kDecompressOnLoad;
        clip->m_PreloadAudioData = true;
        clip->m_CompressionFormat = i % 2;
        clip->m_Resource.m_Source = m_Path.c_str();
        clip->m_Resource.m_Offset = m_Regions[i].offset;
        clip->m_Resource.m_Size = m_Regions[i].size;
        clips.push_back(clip);
    }

    // The loading thread hands each clip over once its kit sound is made, as
    // the preload queue does: the main thread integrates only what it was given.
    std::atomic<int> handedOver{0};
    std::thread loader(
        [&clips, &handedOver]
        {
            for (AudioClip* const clip : clips)
            {
                clip->PostLoadSetupThreaded();
                handedOver.fetch_add(1, std::memory_order_release);
            }
        });

    std::vector<SoundChannel> channels;
    int integrated = 0;
    while (integrated < kClips)
    {
        const int ready = handedOver.load(std::memory_order_acquire);
        for (; integrated < ready; ++integrated)
        {
            AudioClip* const clip = clips[integrated];
            ASSERT_NE(clip->GetPreCreatedSound(), nullptr) << integrated;
            clip->PostLoadSetup(3);
            EXPECT_EQ(clip->GetPreCreatedSound(), nullptr);
            EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded) << integrated;
            channels.push_back(clip->CreateChannel(true, 0));
            ASSERT_FALSE(channels.back().IsNull()) << integrated;
            channels.back()->SetLoop(false);
            channels.back()->m_Paused = false;
            channels.back()->UpdatePauseState();
        }
        // A frame of the audio module: the kit's update, then the sound layer's.
        m_Manager->GetFMODSystem()->update();
        sounds->Update();
        Thread::Sleep(0.001);
    }
    loader.join();

    // The mixer plays them out (0.05 s each); channels end on their own.
    bool anyPlaying = true;
    for (int frame = 0; frame < 400 && anyPlaying; ++frame)
    {
        m_Manager->GetFMODSystem()->update();
        sounds->Update();
        anyPlaying = false;
        for (const SoundChannel& channel : channels)
            anyPlaying = anyPlaying || !channel.IsNull();
        Thread::Sleep(0.005);
    }
    EXPECT_FALSE(anyPlaying) << "every channel ends with its sound";
    channels.clear();
    for (AudioClip* const clip : clips)
        DestroyObjectNow(clip);
}
