/*
 * Shares the fixture and the recording entries used to test AudioManager without scene objects.
 * The fixture leaves the manager created but not started; after Start(), pulled blocks drive the
 * kit's clock, so time advances only as far as a test asks.
 */
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListEntries.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Player/SettingsTestSupport.h"

// An audio manager in context slot 3 whose kit renders only when the test
// pulls blocks. Start it with Start(); the kit's drivers and faults are reset
// around every test.
class AudioManagerTest : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        AudioKit::ResetSimulatedDrivers();
        AudioKit::ClearFaults();
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual, nullptr);
        // Creating and starting are separate steps because settings, simulated drivers and
        // injected faults have to be in place before Start() to affect it.
        m_Manager = Create<AudioManager>();
        SetManagerInContext(kAudioManager, m_Manager);
    }

    void TearDown() override
    {
        // The manager is shut down before the kit's global state is put back.
        m_Manager->PrepareForDelete();
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        AudioKit::ClearFaults();
        AudioKit::SetCallLogEnabled(false);
        AudioKit::ClearCallLog();
        AudioKit::ResetSimulatedDrivers();
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
        SettingsManagerTest::TearDown();
    }

    void Start() { m_Manager->PostLoadSetup(0); }

    void PullBlocks(const int count)
    {
        // A failed assertion leaves only this method, not the calling test, and it needs the void
        // return type.
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(m_Manager->GetFMODSystem()->renderBlock(nullptr), AudioKit::kOK);
    }

    int SpeakerModeInKit() const
    {
        // Starts at -1, so a failed query cannot pass for a real mode.
        int mode = -1;
        m_Manager->GetFMODSystem()->getSpeakerMode(&mode);
        return mode;
    }

    AudioManager* m_Manager = nullptr;
};

// A source that records what the manager asks of it.
class RecordingSource final : public AudioSourceEntry
{
public:
    bool AudioUpdate() override
    {
        ++updates;
        return false;
    }
    void AudioFixedUpdate() override { ++fixedUpdates; }
    void ApplyPauseState() override { ++pauseApplications; }
    void UpdateChannels3D() override { ++channelUpdates; }
    void SetupGroups() override {}
    void UpdateEffectsActive(bool) override {}
    void Cleanup() override { ++cleanups; }
    void AudioPostLoadSetup() override { ++postLoads; }
    AudioKit::Channel* GetMainChannel() override { return channel; }
    void MarkScheduledStart() override { scheduledStart = true; }

    // Filled in by the test, for example through playSound(); null until then. The manager reaches
    // it through GetMainChannel().
    AudioKit::Channel* channel = nullptr;
    int updates = 0;
    int fixedUpdates = 0;
    int pauseApplications = 0;
    int channelUpdates = 0;
    int cleanups = 0;
    int postLoads = 0;
    bool scheduledStart = false;
};

// Does nothing when called: tests compare only its address with the active listener.
class RecordingListener final : public AudioListenerEntry
{
public:
    void AudioUpdate() override {}
    void AudioFixedUpdate() override {}
    void ReleaseFilters() override {}
    void ApplyFilters() override {}
};
