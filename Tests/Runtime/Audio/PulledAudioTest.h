#pragma once

#include <cstdio>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "SoundLayerTestSupport.h"

// A scene fixture (Base) with an audio manager whose kit renders only when pulled, the
// sound layer's and the sources' hooks, and a 0.1 s tone (48 kHz) written to a temporary WAV.
template <class Base>
class PulledAudioTest : public Base
{
protected:
    explicit PulledAudioTest(const char* toneFileName) : m_ToneFileName(toneFileName) {}

    void SetUp() override
    {
        Base::SetUp();
        if (GetFileSystem() == nullptr)
        {
            InitializeFileSystem();
            m_OwnsFileSystem = true;
        }
        if (m_OutputWav.empty())
            AudioKit::SetDefaultOutput(AudioKit::kOutputManual, nullptr);
        else
            AudioKit::SetDefaultOutput(AudioKit::kOutputWavWriterManual, m_OutputWav.c_str());
        RegisterSoundLayerHooks();
        AudioSource::RegisterHooks();
        m_Manager = this->template Create<AudioManager>(AudioManager::kClassID);
        SetManagerInContext(kAudioManager, m_Manager);
        ConfigureManager(*m_Manager);
        m_Manager->PostLoadSetup(0);
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        // Test programs of several build trees run at once: the file is the process's own.
        m_Wav = ::testing::TempDir() + std::to_string(getpid()) + "_" + m_ToneFileName;
        ToneWriter::WriteWav(m_Wav, 1.0f);
    }

    void TearDown() override
    {
        m_Manager->PrepareForDelete();
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        Base::TearDown();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
        if (m_OwnsFileSystem)
            CleanupFileSystem();
        std::remove(m_Wav.c_str());
    }

    // Settings the kit starts with.
    virtual void ConfigureManager(AudioManager&) {}

    // The kit's update and the manager's: the sound layer, then the sources.
    void Frame()
    {
        m_Manager->GetFMODSystem()->update();
        if (SoundManager* const sounds = m_Manager->GetSoundManager())
            sounds->Update();
        m_Manager->Update();
    }

    AudioManager* m_Manager = nullptr;
    std::string m_Wav;
    // Set before SetUp: every pulled block is also written to this WAV, which is
    // complete once the manager has released its kit.
    std::string m_OutputWav;

private:
    // The tone writer of the sound layer tests.
    struct ToneWriter : SoundLayerTest
    {
        using SoundLayerTest::WriteWav;
    };

    const char* m_ToneFileName;
    bool m_OwnsFileSystem = false;
};
