/*
 * Tests AudioManager against a simulated kit: how its settings are stored and clamped, how it
 * starts up and falls back when the kit refuses, and how it handles resets, pauses, scheduled
 * starts, listeners and downloaded sounds. Most tests set fields, drivers or faults first, then
 * call Start(), and read the outcome from the kit, the log or a recording entry. Expected clock
 * values come from the number of pulled blocks times the block size. The download stream callbacks
 * are also tested directly, with no manager at all.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AudioManagerTestSupport.h"
#include "Runtime/Audio/AudioDownloadStream.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Files/Web/WWWTestSupport.h"
#include "Runtime/Player/ObjectTransferSupport.h"

namespace
{
// Counts whole lines of the call log. The added newline rejects longer names that begin with the
// operation, and the check of the preceding character rejects names that merely end with it.
int CountCalls(const char* operation)
{
    char log[16384];
    AudioKit::GetCallLog(log, sizeof(log));
    int count = 0;
    const std::string text = log;
    const std::string line = std::string(operation) + "\n";
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        count += at == 0 || text[at - 1] == '\n' ? 1 : 0;
    return count;
}

// Builds a mono 48000 Hz float sound from memory. Raw data has no header, so the format, rate and
// channel count must be given in the info block.
AudioKit::Sound* MakeConstantSound(AudioKit::System& system, const std::vector<float>& samples)
{
    AudioKit::CreateSoundExInfo info{};
    info.size = sizeof(info);
    // The length is in bytes, not samples: 4800 samples give 19200.
    info.length = static_cast<unsigned int>(samples.size() * sizeof(float));
    info.numChannels = 1;
    info.defaultFrequency = 48000;
    info.format = AudioKit::kFormatPCMFloat;
    AudioKit::Sound* sound = nullptr;
    system.createSound(reinterpret_cast<const char*>(samples.data()),
                       AudioKit::kModeOpenMemory | AudioKit::kModeOpenRaw, &info, &sound);
    return sound;
}

// The hook lambdas capture nothing, so they report through these globals. Each test that counts
// calls sets the counter to zero first, because it outlives the fixture.
int gScriptCalls = 0;
bool gLastDeviceFlag = false;
} // namespace

// Writes one set of values and reads it back by three routes: plain binary, swapped byte order,
// and conversion through a type tree. After each read the object is written again and compared
// with the same bytes, so a field lost by reading shows up.
TEST_F(AudioManagerTest, SettingsRoundTripInEveryTransferKind)
{
    m_Manager->m_Volume = 0.5f;
    m_Manager->m_RolloffScale = 2.0f;
    m_Manager->m_DopplerFactor = 3.0f;
    m_Manager->m_DefaultSpeakerMode = 5;
    m_Manager->m_SampleRate = 44100;
    m_Manager->m_DSPBufferSize = 512;
    m_Manager->m_VirtualVoiceCount = 100;
    m_Manager->m_RealVoiceCount = 16;
    m_Manager->m_SpatializerPlugin = "Gain";
    m_Manager->m_DisableAudio = true;
    m_Manager->m_VirtualizeEffects = false;
    const std::vector<uint8_t> golden = {
        0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // volume, rolloff, Doppler
        0x05, 0x00, 0x00, 0x00, 0x44, 0xAC, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, // speaker, rate, buffer
        0x64, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00,                         // voices
        0x04, 0x00, 0x00, 0x00, 'G',  'a',  'i',  'n',                          // spatializer
        0x01, 0x00, 0x00, 0x00,                                                 // two flags, aligned
    };
    EXPECT_EQ(WriteObject(*m_Manager), golden);

    AudioManager* const read = Create<AudioManager>();
    // The returned count must equal the whole buffer: reading neither stops early nor runs past
    // the end.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(golden, *read), golden.size());
    EXPECT_EQ(WriteObject(*read), golden);

    // The same settings with the bytes of each multi-byte number reversed; the text keeps its
    // order.
    const std::vector<uint8_t> swapped = {
        0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x05, 0x00, 0x00, 0xAC, 0x44, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00,
        0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 'G',  'a',  'i',  'n',  0x01, 0x00, 0x00, 0x00,
    };
    // Back to defaults before each further read, so that values left from the previous one cannot
    // make the comparison pass.
    read->Reset();
    EXPECT_EQ(ReadObject<SwappedBinaryReadTransfer>(swapped, *read), swapped.size());
    EXPECT_EQ(WriteObject(*read), golden);

    TypeTree tree;
    BuildObjectTypeTree(*m_Manager, tree);
    const TypeTreeIterator root(&tree, 0);
    EXPECT_STREQ(root.Type(), "AudioManager");
    EXPECT_STREQ(root.Name(), "Base");
    EXPECT_EQ(MetaFlagsOf(tree, "m_Volume"), 0x800u);
    // Some stored names contain spaces and differ from the member names. They are part of the
    // stored layout, so renaming a member must not change them.
    for (const char* name :
         {"Rolloff Scale", "Doppler Factor", "Default Speaker Mode", "m_SpatializerPlugin", "m_VirtualizeEffects"})
        EXPECT_NE(MetaFlagsOf(tree, name), ~0u) << name;

    read->Reset();
    ReadObjectConverted(tree, golden, *read);
    EXPECT_EQ(WriteObject(*read), golden);
    read->Reset();
    // Both defaults differ from the values set above, 100 and false, which shows that Reset()
    // really replaced what had been read.
    EXPECT_EQ(read->m_VirtualVoiceCount, 512);
    EXPECT_TRUE(read->m_VirtualizeEffects);
    // TearDown() shuts down only m_Manager, so this second manager is shut down here.
    read->PrepareForDelete();
}

// Each case puts one setting out of range and names the value that CheckConsistency() must leave.
// Most land on the nearest limit, such as 100000 to 96000 for the rate; a NaN volume has no
// nearest limit and becomes 0.
TEST_F(AudioManagerTest, CheckConsistencyClampsEverySetting)
{
    struct Case
    {
        const char* what;
        // Lambdas without captures convert to plain function pointers, so the table needs no other
        // storage.
        void (*set)(AudioManager&);
        bool (*holds)(const AudioManager&);
    };
    const Case cases[] = {
        {"volume 3.0", [](AudioManager& m) { m.m_Volume = 3.0f; },
         [](const AudioManager& m) { return m.m_Volume == 1.0f; }},
        {"volume NaN", [](AudioManager& m) { m.m_Volume = std::numeric_limits<float>::quiet_NaN(); },
         [](const AudioManager& m) { return m.m_Volume == 0.0f; }},
        {"real voices 0", [](AudioManager& m) { m.m_RealVoiceCount = 0; },
         [](const AudioManager& m) { return m.m_RealVoiceCount == 1; }},
        {"speaker 9", [](AudioManager& m) { m.m_DefaultSpeakerMode = 9; },
         [](const AudioManager& m) { return m.m_DefaultSpeakerMode == 7; }},
        {"speaker 0", [](AudioManager& m) { m.m_DefaultSpeakerMode = 0; },
         [](const AudioManager& m) { return m.m_DefaultSpeakerMode == 1; }},
        {"rate 100000", [](AudioManager& m) { m.m_SampleRate = 100000; },
         [](const AudioManager& m) { return m.m_SampleRate == 96000; }},
        {"buffer -5", [](AudioManager& m) { m.m_DSPBufferSize = -5; },
         [](const AudioManager& m) { return m.m_DSPBufferSize == 0; }},
        {"virtual voices 5000", [](AudioManager& m) { m.m_VirtualVoiceCount = 5000; },
         [](const AudioManager& m) { return m.m_VirtualVoiceCount == 4095; }},
        {"Doppler -2", [](AudioManager& m) { m.m_DopplerFactor = -2.0f; },
         [](const AudioManager& m) { return m.m_DopplerFactor == 0.0f; }},
        {"rolloff 11", [](AudioManager& m) { m.m_RolloffScale = 11.0f; },
         [](const AudioManager& m) { return m.m_RolloffScale == 10.0f; }},
    };
    for (const Case& c : cases)
    {
        // Starts each case from defaults, so that the previous bad value does not carry over.
        m_Manager->Reset();
        c.set(*m_Manager);
        m_Manager->CheckConsistency();
        EXPECT_TRUE(c.holds(*m_Manager)) << c.what;
    }
}

// Checks the wiring that start-up leaves behind, first the channel groups by their parents, then
// the DSP units by walking their inputs and outputs.
TEST_F(AudioManagerTest, StartUpBuildsTheGroupTreeAndReroutesTheReverb)
{
    Start();
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_TRUE(m_Log.Messages().empty());
    // Expected links. Each UseVolume group hangs under its IgnoreVolume group, and both
    // IgnoreVolume groups hang under the master group.
    struct Edge
    {
        AudioKit::ChannelGroup* child;
        AudioKit::ChannelGroup* parent;
    };
    for (const Edge edge :
         {Edge{m_Manager->GetChannelGroup_FX_IgnoreVolume(), m_Manager->GetChannelGroup_FMODMaster()},
          Edge{m_Manager->GetChannelGroup_FX_UseVolume(), m_Manager->GetChannelGroup_FX_IgnoreVolume()},
          Edge{m_Manager->GetChannelGroup_NoFX_IgnoreVolume(), m_Manager->GetChannelGroup_FMODMaster()},
          Edge{m_Manager->GetChannelGroup_NoFX_UseVolume(), m_Manager->GetChannelGroup_NoFX_IgnoreVolume()}})
    {
        AudioKit::ChannelGroup* parent = nullptr;
        ASSERT_EQ(edge.child->getParentGroup(&parent), AudioKit::kOK);
        EXPECT_EQ(parent, edge.parent);
    }
    // head <- master effect <- target, and the reverb now plays into the target.
    AudioKit::DSP* head = nullptr;
    AudioKit::DSP* master = nullptr;
    AudioKit::DSP* target = nullptr;
    AudioKit::DSP* parent = nullptr;
    // The walk begins at the head of the master group: its input 0 is the master effect, and the
    // input 0 of that is the target.
    m_Manager->GetChannelGroup_FMODMaster()->getDSPHead(&head);
    head->getInput(0, &master, nullptr);
    EXPECT_EQ(master, m_Manager->GetMasterDSP());
    master->getInput(0, &target, nullptr);
    // The output of the head leads to the root, where one input is left once the reverb has moved
    // away.
    head->getOutput(0, &parent, nullptr);
    int parentInputs = 0;
    parent->getNumInputs(&parentInputs);
    EXPECT_EQ(parentInputs, 1) << "the reverb left the root";
    int targetInputs = 0;
    target->getNumInputs(&targetInputs);
    AudioKit::DSP* last = nullptr;
    // The reverb was connected after the inputs already there, so it is looked up as the last one.
    target->getInput(targetInputs - 1, &last, nullptr);
    char name[32];
    last->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(name, "SFX Reverb");

    // The master effect counts the blocks on the host clock.
    const uint64_t before = GetAudioEffectHostState().dspClock;
    // Two blocks of 1024 samples give 2048. The host clock is shared state and is compared as a
    // difference, while the manager's own clock starts from zero.
    PullBlocks(2);
    EXPECT_EQ(GetAudioEffectHostState().dspClock - before, 2048u);
    EXPECT_EQ(m_Manager->GetDSPClock(), 2048u);
    EXPECT_EQ(GetAudioEffectHostState().sampleRate, 48000u);
}

// Having no driver is not treated as an error: start-up succeeds on the other output and logs
// nothing.
TEST_F(AudioManagerTest, StartUpFallbacks)
{
    // Without drivers: the no-sound output.
    AudioKit::SetSimulatedDrivers(0, 2);
    Start();
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    int output = -1;
    m_Manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, AudioKit::kOutputNoSound);
    EXPECT_TRUE(m_Log.Messages().empty());
}

// The driver offers mode 2. A requested 6 gives way to it in the kit, but the active configuration
// keeps the requested 6; a requested 7 reaches the kit unchanged.
TEST_F(AudioManagerTest, SpeakerModeFollowsTheDriverButNeverLowersSeven)
{
    AudioKit::SetSimulatedDrivers(1, 2);
    m_Manager->m_DefaultSpeakerMode = 6;
    Start();
    EXPECT_EQ(SpeakerModeInKit(), 2);
    EXPECT_EQ(m_Manager->GetActiveConfiguration().speakerMode, 6);
    // The first manager is shut down before the second one starts. TearDown() calls
    // PrepareForDelete() on it again, so that method has to tolerate a second call.
    m_Manager->PrepareForDelete();

    AudioManager* const seven = Create<AudioManager>();
    SetManagerInContext(kAudioManager, seven);
    seven->m_DefaultSpeakerMode = 7;
    seven->PostLoadSetup(0);
    int mode = -1;
    seven->GetFMODSystem()->getSpeakerMode(&mode);
    EXPECT_EQ(mode, 7);
    seven->PrepareForDelete();
    // Puts the fixture's manager back in the context, so that it does not keep pointing at the one
    // just shut down.
    SetManagerInContext(kAudioManager, m_Manager);
}

// The first format call fails with the requested 44100, and the second goes through with the kit's
// 48000.
TEST_F(AudioManagerTest, RejectedSoftwareFormatIsRetriedOnceWithTheKitsRate)
{
    m_Manager->m_SampleRate = 44100;
    // Logging is switched on before Start(), or the calls made there would not be counted.
    AudioKit::SetCallLogEnabled(true);
    AudioKit::InjectFault("System::setSoftwareFormat", 1, AudioKit::kErrInvalidParam);
    Start();
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    // The count includes the refused call: one failure and one retry.
    EXPECT_EQ(CountCalls("System::setSoftwareFormat"), 2);
    int rate = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(rate, 48000);
    EXPECT_TRUE(m_Log.Messages().empty());
}

// One injected fault uses up the first attempt only, so the second, on the null output, succeeds.
// The switch is logged exactly once.
TEST_F(AudioManagerTest, FailedFirstInitFallsBackToTheNullOutput)
{
    AudioKit::InjectFault("System::init", 1, AudioKit::kErrOutputInit);
    Start();
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(m_Log.Count("FMOD failed to initialize the output device, attempting to initialize the null output."),
              1u);
    int output = -1;
    m_Manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(output, AudioKit::kOutputNoSound);
}

TEST_F(AudioManagerTest, FailedStartUpsLogTheKitTextAndDisableAudio)
{
    // Two faults are queued, one for the real output and one for the null output, so that no
    // attempt is left to succeed.
    AudioKit::InjectFault("System::init", 1, AudioKit::kErrOutputInit);
    AudioKit::InjectFault("System::init", 1, AudioKit::kErrOutputInit);
    Start();
    EXPECT_EQ(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_TRUE(m_Manager->IsAudioDisabled());
    EXPECT_EQ(
        m_Log.Count(std::string("FMOD failed to initialize ... ") + AudioKit::GetErrorText(AudioKit::kErrOutputInit)),
        1u);
    // Nothing is tried again, and nothing needs the kit.
    m_Manager->PostLoadSetup(0);
    EXPECT_EQ(m_Manager->GetFMODSystem(), nullptr);
    // Update() and the clock must work without a kit system; the clock then reads 0.
    m_Manager->Update();
    EXPECT_EQ(m_Manager->GetDSPClock(), 0u);
}

// The script resets the audio from inside its own notification. The outer reset calls it once, the
// nested reset calls it a second time, and the notification of the third reset is refused with one
// message.
TEST_F(AudioManagerTest, ThirdNestedConfigurationNotificationIsRefused)
{
    gScriptCalls = 0;
    GetAudioSoundManagerHooks().invokeConfigurationChangedScript = [](bool)
    {
        ++gScriptCalls;
        GetAudioManager().ResetAudio();
    };
    Start();
    m_Manager->ResetAudio();
    EXPECT_EQ(gScriptCalls, 2);
    EXPECT_EQ(m_Log.Count("It appears that OnAudioConfigurationChanged is being called recursively and therefore the "
                          "calls have been aborted after two recursions. Use the deviceWasChanged argument to only "
                          "call AudioSettings.SetConfiguration in response to device changes."),
              1u);
    // Refusing the notification does not cost the kit: a system still exists after the nested
    // resets.
    EXPECT_NE(m_Manager->GetFMODSystem(), nullptr);
}

// Covers both sides of the device flag: a reset after a change of the default device announces
// false, while a chosen device that is still present announces true.
TEST_F(AudioManagerTest, DeviceChangeWithoutAChosenDeviceWarnsAndResets)
{
    gScriptCalls = 0;
    GetAudioSoundManagerHooks().invokeConfigurationChangedScript = [](const bool deviceWasChanged)
    {
        ++gScriptCalls;
        gLastDeviceFlag = deviceWasChanged;
    };
    Start();
    AudioKit::SimulateDeviceListChange();
    // The change in the device list is acted on during Update(), not at the moment it happens.
    m_Manager->Update();
    EXPECT_EQ(m_Log.Count("Default audio device was changed, but the audio system failed to initialize it (No "
                          "errors.). Attempting to reset sound system."),
              1u);
    EXPECT_EQ(gScriptCalls, 1) << "the reset announces the new configuration";
    EXPECT_FALSE(gLastDeviceFlag);

    // A chosen device that exists is selected again and announced as a device change.
    uint8_t id[16] = {};
    char name[64];
    m_Manager->GetFMODSystem()->getDriverInfo(0, name, sizeof(name), id);
    // Adds a second driver, so that there is a device other than the default to choose by its
    // 16-byte ID.
    AudioKit::SetSimulatedDrivers(2, 2);
    uint8_t second[16] = {};
    m_Manager->GetFMODSystem()->getDriverInfo(1, name, sizeof(name), second);
    EXPECT_TRUE(m_Manager->SetOutputDevice(second));
    // Selecting and announcing together add one script call, which brings the count from 1 to 2.
    m_Manager->InvokeConfigurationChanged();
    EXPECT_EQ(gScriptCalls, 2);
    EXPECT_TRUE(gLastDeviceFlag);
    EXPECT_TRUE(m_Manager->SetOutputDevice(second)) << "already current";
    const uint8_t unknown[16] = {9, 9, 9};
    // An ID that matches no driver is refused with false.
    EXPECT_FALSE(m_Manager->SetOutputDevice(unknown));
    EXPECT_EQ(m_Manager->GetNumOutputDrivers(), 2);
}

// Time counts as paused under either kind of pause. With blocks of 1000, the 3 blocks under
// SetPause() and the 1 block under SetApplicationPause() add up to 4000; the first block and the
// one in between do not count.
TEST_F(AudioManagerTest, PausesAccumulateOnTheDSPClock)
{
    m_Manager->m_DSPBufferSize = 1000;
    Start();
    RecordingSource source;
    m_Manager->AddSource(source);
    PullBlocks(1);
    m_Manager->SetPause(true);
    m_Manager->SetPause(true);
    EXPECT_EQ(source.pauseApplications, 1) << "the same value twice updates nothing";
    EXPECT_TRUE(m_Manager->IsPaused(false));
    // With true, IsPaused() leaves the ordinary pause out and answers only for the application
    // pause.
    EXPECT_FALSE(m_Manager->IsPaused(true));
    PullBlocks(3);
    m_Manager->SetPause(false);
    PullBlocks(1);
    m_Manager->SetApplicationPause(true);
    EXPECT_TRUE(m_Manager->IsPaused(true));
    PullBlocks(1);
    m_Manager->SetApplicationPause(false);
    EXPECT_EQ(m_Manager->GetPausedDSPTicks(), 4000u);
    // Four real changes: pause on and off, then application pause on and off. The repeated
    // SetPause(true) adds none.
    EXPECT_EQ(source.pauseApplications, 4);
    // The source lives on the stack and the manager refers to it, so it must be removed before the
    // test ends.
    m_Manager->RemoveSource(source);
}

// First checks the arithmetic alone, then the same start time through real channels.
TEST_F(AudioManagerTest, ScheduledStartsCountFromTheUnpausedClock)
{
    // A positive time is a point on the unpaused clock, so the paused ticks are added: 2.0 * 48000
    // + 1000 = 97000. The current clock of 5000 plays no part.
    EXPECT_EQ(AudioManager::ScheduledStartClock(2.0, 48000.0, 1000, 5000), 97000u);
    // A negative time is a delay from the current clock: 0.5 * 48000 + 5000 = 29000. Here the
    // paused ticks play no part.
    EXPECT_EQ(AudioManager::ScheduledStartClock(-0.5, 48000.0, 1000, 5000), 29000u);

    m_Manager->m_DSPBufferSize = 1000;
    Start();
    PullBlocks(1);
    // One block of 1000 passes while paused, which gives the same paused ticks as in the
    // arithmetic above.
    m_Manager->SetPause(true);
    PullBlocks(1);
    m_Manager->SetPause(false);
    const std::vector<float> samples(4800, 0.5f);
    AudioKit::Sound* const sound = MakeConstantSound(*m_Manager->GetFMODSystem(), samples);
    RecordingSource later;
    RecordingSource now;
    // The channels exist before scheduling and are created paused, so nothing is heard until the
    // manager sets the delay and starts them.
    m_Manager->GetFMODSystem()->playSound(-1, sound, true, &later.channel);
    m_Manager->GetFMODSystem()->playSound(-1, sound, true, &now.channel);
    m_Manager->ScheduleSource(later, 2.0);
    m_Manager->ScheduleSource(now, 0.0);
    m_Manager->StartScheduledSources();
    // Preset to 1, so that the zeros expected below must have been written by getDelay(). The two
    // halves together form the start clock.
    unsigned int high = 1;
    unsigned int low = 1;
    later.channel->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 97000u);
    EXPECT_TRUE(later.scheduledStart);
    now.channel->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    // A time of 0.0 means at once: no start clock is set and the source is not marked as
    // scheduled.
    EXPECT_EQ(low, 0u);
    EXPECT_FALSE(now.scheduledStart);
    // Starting moves both sources from the scheduled list to the playing ones, including the one
    // whose start is still ahead.
    EXPECT_TRUE(m_Manager->GetScheduledSources().empty());
    EXPECT_EQ(m_Manager->GetSources().size(), 2u);
    EXPECT_EQ(now.channelUpdates, 1);
    m_Manager->RemoveSource(later);
    m_Manager->RemoveSource(now);
}

// Uses bare entries and never calls Start(): the order of listeners is kept without a kit system.
TEST_F(AudioManagerTest, TheActiveListenerIsTheOneEnabledMostRecently)
{
    RecordingListener first;
    RecordingListener second;
    EXPECT_EQ(m_Manager->GetActiveListener(), nullptr);
    m_Manager->AddListener(first);
    m_Manager->AddListener(second);
    EXPECT_EQ(m_Manager->GetActiveListener(), &second);
    // Removing and adding the first listener again moves it ahead of the second, which stayed
    // registered throughout.
    m_Manager->RemoveListener(first);
    m_Manager->AddListener(first);
    EXPECT_EQ(m_Manager->GetActiveListener(), &first);
    m_Manager->RemoveListener(first);
    m_Manager->RemoveListener(second);
}

// Checks the mode bits for three sound types, then creates a sound from a download that has not
// finished.
TEST_F(AudioManagerTest, DownloadSoundsAndTheirCallbacks)
{
    // All three results contain 0x51; the two arguments after the type change the bits around it.
    EXPECT_EQ(AudioManager::DownloadSoundMode(13, false, false), 0x8151u);
    EXPECT_EQ(AudioManager::DownloadSoundMode(16, true, false), 0x2000000u | 0x1000u | 0x80u | 0x51u);
    EXPECT_EQ(AudioManager::DownloadSoundMode(20, false, true), 0x2000000u | 0x200u | 0x51u);

    Start();
    MemoryWWW download("http://localhost/sound.raw", WWWHeaderMap());
    // No bytes yet: the open answers "not ready" and no sound is made.
    AudioKit::SetCallLogEnabled(true);
    EXPECT_EQ(m_Manager->CreateSoundFromDownload(&download, 16, AudioKit::kFormatPCM16, 8000, 1, false, false, nullptr),
              nullptr);
    // Raw PCM bytes, progress still 0: read through the download callbacks.
    const int16_t pcm[4] = {16384, -16384, 8192, 0};
    // The last argument leaves the download unfinished, so the sound is created while more bytes
    // could still arrive.
    download.Receive(pcm, sizeof(pcm), false);
    SoundHandle::Instance* const instance =
        m_Manager->CreateSoundFromDownload(&download, 16, AudioKit::kFormatPCM16, 8000, 1, false, false, nullptr);
    ASSERT_NE(instance, nullptr);
    unsigned int length = 0;
    instance->GetContainer()->getLength(&length, AudioKit::kTimeUnitPCM);
    // 8 bytes of 16-bit mono data make 4 samples.
    EXPECT_EQ(length, 4u);
    // The sound reads through the download, so it is destroyed while the download still exists.
    DestroySoundInstance(instance);
}

namespace
{
// A download whose progress the test sets by hand, independent of the bytes received, so that the
// size estimate can be predicted.
class HalfDoneWWW final : public MemoryWWW
{
public:
    HalfDoneWWW() : MemoryWWW("http://localhost/half", WWWHeaderMap()) {}
    float GetProgress() override { return progress; }
    float progress = 0.5f;
};
} // namespace

// Calls the callbacks directly, in the order a kit would: open, read, seek, close. The name
// argument carries the address of the download, not a path.
TEST(AudioDownloadStream, CallbacksBoundEveryReadBySizeAndProgress)
{
    HalfDoneWWW download;
    unsigned int size = 0;
    void* handle = nullptr;
    void* user = nullptr;
    // A null name and a download with no bytes give different errors, so a caller can tell a bad
    // argument from one worth trying again later.
    EXPECT_EQ(DownloadStreamOpen(nullptr, 0, &size, &handle, &user), AudioKit::kErrInvalidParam);
    EXPECT_EQ(DownloadStreamOpen(reinterpret_cast<const char*>(&download), 0, &size, &handle, &user),
              AudioKit::kErrNotReady);

    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    download.Receive(bytes, sizeof(bytes), false);
    // The total size is estimated as received bytes over progress: 8 / 0.5 = 16.
    ASSERT_EQ(DownloadStreamOpen(reinterpret_cast<const char*>(&download), 0, &size, &handle, &user), AudioKit::kOK);
    EXPECT_EQ(size, 16u) << "half done: twice the bytes so far";
    uint8_t buffer[16] = {};
    unsigned int got = 0;
    EXPECT_EQ(DownloadStreamRead(handle, buffer, 6, &got, user), AudioKit::kOK);
    EXPECT_EQ(got, 6u);
    // Only 2 of the 8 bytes are left after the first 6. They are still delivered, together with
    // the end-of-file result, so got must be looked at even then.
    EXPECT_EQ(DownloadStreamRead(handle, buffer, 6, &got, user), AudioKit::kErrFileEOF);
    EXPECT_EQ(got, 2u);
    // The second read starts at the front of the buffer again, so the bytes 7 and 8 land at index
    // 0 and 1.
    EXPECT_EQ(buffer[1], 8);
    // The limit is the 8 bytes received, not the estimated 16, so position 9 is refused.
    EXPECT_EQ(DownloadStreamSeek(handle, 9, user), AudioKit::kErrFileCouldNotSeek) << "past the bytes so far";
    EXPECT_EQ(DownloadStreamSeek(handle, 4, user), AudioKit::kOK);
    EXPECT_EQ(DownloadStreamRead(nullptr, buffer, 1, &got, user), AudioKit::kErrInvalidParam);
    EXPECT_EQ(DownloadStreamClose(handle, user), AudioKit::kOK);

    // No progress yet: the division by zero reads as the largest size.
    download.progress = 0.0f;
    ASSERT_EQ(DownloadStreamOpen(reinterpret_cast<const char*>(&download), 0, &size, &handle, &user), AudioKit::kOK);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    EXPECT_EQ(DownloadStreamClose(handle, user), AudioKit::kOK);
}

// Settings made before Start() must show up in the kit, and a later change must take effect
// through another PostLoadSetup().
TEST_F(AudioManagerTest, VolumeAndThreeDSettingsReachTheKit)
{
    m_Manager->m_Volume = 0.25f;
    m_Manager->m_DopplerFactor = 2.0f;
    m_Manager->m_RolloffScale = 3.0f;
    Start();
    float volume = 0.0f;
    // Only the UseVolume groups carry the volume. Their IgnoreVolume parents stay at 1, so sounds
    // attached there are not scaled by it.
    m_Manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    m_Manager->GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    m_Manager->GetChannelGroup_FX_IgnoreVolume()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
    float doppler = 0.0f;
    float distance = 0.0f;
    float rolloff = 0.0f;
    m_Manager->GetFMODSystem()->get3DSettings(&doppler, &distance, &rolloff);
    EXPECT_EQ(doppler, 2.0f);
    EXPECT_EQ(distance, 1.0f);
    EXPECT_EQ(rolloff, 3.0f);

    // A changed configuration resets the kit at once and announces it.
    static int announced = 0;
    // The counter is static so that the lambda can reach it without a capture; it is set to zero
    // here in case the test runs more than once.
    announced = 0;
    const EngineCallback announce = [] { ++announced; };
    EngineCallbackRegistry::Get().audioConfigurationChanged.Register(announce);
    // 8 differs from the count the kit was started with, and that difference is what makes the
    // second PostLoadSetup() reset it.
    m_Manager->m_RealVoiceCount = 8;
    m_Manager->PostLoadSetup(0);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(m_Manager->GetActiveConfiguration().realVoiceCount, 8);
    // The registry is global, so the callback is taken out again before other tests trigger it.
    EngineCallbackRegistry::Get().audioConfigurationChanged.Unregister(announce);
}
