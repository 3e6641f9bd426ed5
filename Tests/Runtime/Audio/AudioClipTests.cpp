/*
 * Builds audio clips by setting their serialized fields directly, then checks how they choose open
 * modes, take downloads, load, unload, stream, queue data, serialize and set loop points. Clips
 * that must really sound point at the fixture's bank resource, and the others stay plain objects
 * with format fields only. Loading takes two steps that the tests keep in order: the threaded
 * setup makes a sound on the clip, and the later setup call takes it over. Refusals are mostly
 * read back from the log, so a capture has to exist before the call under test.
 */
#include <thread>

#include "Runtime/Files/Web/WWWTestSupport.h"
#include "SoundLayerTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
class AudioClipTest : public SoundLayerTest
{
protected:
    // Sets the format fields alone. The clip gets no resource here, which is enough for asking
    // about modes and flags but not for making a sound.
    AudioClip* MakeClip(const int channels, const float length, const int loadType)
    {
        AudioClip* const clip = Create<AudioClip>();
        clip->m_Channels = channels;
        clip->m_Frequency = kRate;
        clip->m_Length = length;
        clip->m_LoadType = loadType;
        return clip;
    }

    // The length of 0.1 is what the clip claims; tests overwrite it to change streaming or loop
    // decisions while the bank data stays the same.
    AudioClip* MakeToneClip(const int loadType, const bool preload)
    {
        AudioClip* const clip = MakeClip(1, 0.1f, loadType);
        clip->m_Resource = BankResource();
        clip->m_SubsoundIndex = 0;
        clip->m_PreloadAudioData = preload;
        return clip;
    }
};
} // namespace

TEST_F(AudioClipTest, OpenModesFollowTheLoadTypeChannelsAndLength)
{
    // One combination of clip settings with the exact mode bits and handle flags expected from it;
    // `what` names the row in a failure.
    struct ModeCase
    {
        const char* what;
        int channels;
        float length;
        int loadType;
        int compression;
        bool tracker;
        bool background;
        uint32_t mode;
        uint32_t flags;
    };
    // Neighbouring rows differ in few inputs, so each pair shows what decides. Mono at 0.3 gives
    // 0x200 with flags 0, while 0.6 gives 0x80 with flags 2, so the length limit lies between
    // them. With 6 channels, compression 2 against 0 makes the same switch. Background loading
    // adds 0x10000, but the tracker row does not get that bit although it asks for it.
    const ModeCase cases[] = {
        {"short mono stream opens compressed", 1, 0.3f, 2, 0, false, false, 0x52u | 0x200u, 0},
        {"long mono stream streams", 1, 0.6f, 2, 0, false, false, 0x52u | 0x80u, 2},
        {"6 compressed channels stream", 6, 10.0f, 1, 2, false, false, 0x52u | 0x80u, 2},
        {"6 uncompressed channels stay compressed", 6, 10.0f, 1, 0, false, false, 0x52u | 0x200u, 0},
        {"hardware format decompressed", 2, 1.0f, 0, 4, false, false, 0x32u | 0x100u, 0},
        {"background sample", 2, 1.0f, 0, 0, false, true, 0x52u | 0x100u | 0x10000u, 0},
        {"tracker in background opens blocking", 2, 1.0f, 1, 0, true, true, 0x52u | 0x4000u | 0x200u, 2},
    };
    for (const ModeCase& test : cases)
    {
        AudioClip* const clip = MakeClip(test.channels, test.length, test.loadType);
        clip->m_CompressionFormat = test.compression;
        clip->m_IsTrackerFormat = test.tracker;
        clip->m_LoadInBackground = test.background;
        // A new capture for each row keeps the tracker warning of one row from counting in
        // another.
        LogCapture log;
        EXPECT_EQ(clip->GetMode(), test.mode) << test.what;
        EXPECT_EQ(clip->GetSoundHandleFlags(), test.flags) << test.what;
        // Compares two booleans, so the warning must appear for a tracker in background and must
        // be absent in the other rows, including the one that is only in background.
        EXPECT_EQ(log.Text().find("At present background loading of tracked music files is not supported") !=
                      std::string::npos,
                  test.tracker && test.background)
            << test.what;
    }
}

TEST_F(AudioClipTest, StreamUrlsNeedAKnownStreamableType)
{
    // A null message marks the row whose type is recognised but refused for another reason, with
    // the tracker text as its expected log.
    struct UrlCase
    {
        const char* url;
        int type;
        const char* message;
    };
    // The type comes from the extension of the last path part: "music.d/theme" has a dot only in
    // its directory and gives type 0. Upper case is accepted, and "OGG" is reported as 'ogg'.
    const UrlCase cases[] = {
        {"http://host/music/Theme.OGG", 14, "Streaming of 'ogg' on this platform is not supported"},
        {"http://host/music.d/theme", 0,
         "Unable to determine the audio type from the URL (http://host/music.d/theme) . Please specify the type."},
        {"http://host/loop.XM", 21, nullptr},
    };
    for (const UrlCase& test : cases)
    {
        MemoryWWW download(test.url, WWWHeaderMap());
        AudioClip* const clip = Create<AudioClip>();
        LogCapture log;
        // The third argument is true only for the tracker row, which is the one expecting the
        // realtime message. All three rows must be refused.
        EXPECT_EQ(clip->InitStream(&download, nullptr, test.message == nullptr, false, 0), false) << test.url;
        // The detected type is stored even though the stream was refused, for example 14 for the
        // ogg address.
        EXPECT_EQ(clip->GetLegacyData()->soundType, test.type) << test.url;
        const char* const expected =
            test.message != nullptr ? test.message : "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime";
        EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
    }
    // This lookup is case sensitive, unlike the address check above, so callers have to pass the
    // extension in lower case.
    EXPECT_TRUE(AudioClip::IsStreamingFormatSupported("wav"));
    EXPECT_FALSE(AudioClip::IsStreamingFormatSupported("ogg"));
    EXPECT_FALSE(AudioClip::IsStreamingFormatSupported("WAV"));
}

TEST_F(AudioClipTest, DownloadedClipPlaysOnceComplete)
{
    MemoryWWW download("http://host/sounds/tone.wav", WWWHeaderMap());
    const std::vector<uint8_t> bytes = WavBytes(1.0f);
    // All bytes arrive before the clip is made, so the clip can be in the loaded state as soon as
    // it is returned.
    download.Receive(bytes.data(), bytes.size(), true);
    AudioClip* const clip = CreateAudioClipFromStream(&download, false, false, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetLegacyData()->soundType, AudioKit::kSoundTypeWAV);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    SoundChannel channel = clip->CreateChannel(true, 0);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_NE(channel->GetFMODChannel(), nullptr);
    // The clip goes before the download, which lives on this stack frame. The cleared owner data
    // shows that the clip let go of the download and left no pointer to itself behind.
    DestroyObjectNow(clip);
    EXPECT_EQ(download.GetOwnerData(), nullptr);
}

TEST_F(AudioClipTest, PreloadedClipsCreateTheirSoundOnTheLoadingThread)
{
    AudioClip* const clip = MakeToneClip(SampleClip::kDecompressOnLoad, true);
    std::thread loader([clip] { clip->PostLoadSetupThreaded(); });
    // Joining first makes the thread's writes visible here, so the clip can be read without a
    // lock.
    loader.join();
    ASSERT_NE(clip->GetPreCreatedSound(), nullptr);
    // The sound made on the thread sits on the clip alone. The manager does not list it until the
    // main thread has run PostLoadSetup, which takes it over and clears the pre-created pointer.
    EXPECT_TRUE(Sounds().GetLoadedSounds().empty());
    clip->PostLoadSetup(3);
    EXPECT_EQ(clip->GetPreCreatedSound(), nullptr);
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);

    // Preloaded, decompressed: neither loaded nor unloaded on request.
    LogCapture log;
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_FALSE(clip->UnloadAudioData());
    EXPECT_NE(log.Text().find("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData()."),
              std::string::npos);

    // A start time delays the channel on the DSP clock.
    SoundChannel channel = clip->CreateChannel(true, (uint64_t(3) << 32) | 5u);
    ASSERT_FALSE(channel.IsNull());
    uint32_t high = 0;
    uint32_t low = 0;
    channel->GetFMODChannel()->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 3u);
    EXPECT_EQ(low, 5u);
}

// A declared size past the end of the resource file is a damaged clip: it is
// reported and makes no sound, never cut to what the file holds.
TEST_F(AudioClipTest, ADeclaredSizePastTheResourceFileIsReportedNotClamped)
{
    AudioClip* const clip = MakeToneClip(SampleClip::kDecompressOnLoad, true);
    // Keeps the tone's offset of 16 but asks for 4096 more than m_BankSize, so the read would run
    // past the end.
    clip->m_Resource = Resource(m_Bank, 16, m_BankSize + 4096);
    LogCapture log;
    EXPECT_FALSE(clip->Reload());
    EXPECT_NE(log.Text().find("Cannot create FMOD::Sound instance for resource " + m_Bank), std::string::npos)
        << log.Text();
}

TEST_F(AudioClipTest, ClipsLoadedOnRequestUnloadTheirSounds)
{
    AudioClip* const clip = MakeToneClip(SampleClip::kCompressedInMemory, false);
    // Without preloading, LoadSound leaves the clip unloaded; only the explicit request below
    // loads it.
    clip->LoadSound();
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    EXPECT_TRUE(clip->LoadAudioData());
    // A second request while the data is already loaded starts nothing and answers false.
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateLoaded);
    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_FALSE(channel.IsNull());
    EXPECT_TRUE(clip->UnloadAudioData());
    // The test still holds this channel, yet it turns null, because unloading ends the channels
    // that play the sound. Code holding a channel has to check it again after an unload.
    EXPECT_TRUE(channel.IsNull());
    EXPECT_EQ(clip->GetLoadState(), SoundHandle::kLoadStateNone);
    EXPECT_TRUE(Sounds().GetLoadedSounds().empty());
    // With nothing loaded there is nothing to release, so the repeated call answers false.
    EXPECT_FALSE(clip->UnloadAudioData());
}

TEST_F(AudioClipTest, StreamedClipReopensAfterItsChannelEnds)
{
    AudioClip* const clip = MakeToneClip(SampleClip::kStreaming, true);
    // At the helper's 0.1 a mono stream would open compressed, as the mode table shows for 0.3.
    // Claiming 2.0 puts it over the limit, while the tone behind it stays short enough to end
    // within the loop below.
    clip->m_Length = 2.0f;
    SoundChannel channel = clip->CreateChannel(false, 0);
    ASSERT_FALSE(channel.IsNull());
    const SoundHandle first = clip->GetSoundHandle();
    channel->SetLoop(false);
    // Each turn renders one block and then updates the system, until the finished channel turns
    // null. The limit of 32 keeps a channel that does not end from hanging the test.
    for (int i = 0; i < 32 && !channel.IsNull(); ++i)
    {
        PullBlocks(1);
        m_Manager->GetFMODSystem()->update();
    }
    EXPECT_TRUE(channel.IsNull());
    EXPECT_TRUE(clip->GetSoundHandle().IsNull());
    SoundChannel again = clip->CreateChannel(true, 0);
    EXPECT_FALSE(again.IsNull());
    // The old handle is kept in `first` for this comparison: playing again has to open new data
    // instead of reusing the stream that ran out.
    EXPECT_FALSE(clip->GetSoundHandle().SharesDataWith(first));
}

TEST_F(AudioClipTest, QueuedDataIsTakenOnlyWhole)
{
    AudioClip* const clip = Create<AudioClip>();
    uint8_t out[8] = {};
    void* destination = out;
    LogCapture log;
    // A new clip has no legacy data yet, so the read is refused and logged. Queueing bytes below
    // is what creates it.
    EXPECT_FALSE(clip->GetQueuedAudioData(&destination, 4));
    EXPECT_NE(log.Text().find("Trying to call bool AudioClip::GetQueuedAudioData(void **, unsigned int) on "
                              "non-legacy AudioClip!"),
              std::string::npos);
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    clip->QueueAudioData(bytes, sizeof(bytes));
    // Asking for 8 of 6 queued bytes takes none and leaves all 6 in place, so a caller can try
    // again once more has arrived.
    EXPECT_FALSE(clip->GetQueuedAudioData(&destination, 8));
    EXPECT_EQ(clip->GetLegacyData()->queuedData.size(), 6u);
    // Takes 1 to 4 from the front, which leaves 5 and 6 with 5 now first.
    EXPECT_TRUE(clip->GetQueuedAudioData(&destination, 4));
    EXPECT_EQ(out[3], 4);
    ASSERT_EQ(clip->GetLegacyData()->queuedData.size(), 2u);
    EXPECT_EQ(clip->GetLegacyData()->queuedData[0], 5);
}

TEST_F(AudioClipTest, SerializedFieldsRoundTrip)
{
    AudioClip* const clip = MakeToneClip(SampleClip::kStreaming, false);
    clip->SetName("Tone");
    clip->m_BitsPerSample = 16;
    clip->m_IsTrackerFormat = true;
    clip->m_LoadInBackground = true;
    clip->m_Legacy3D = true;
    clip->m_CompressionFormat = 3;
    clip->m_Resource.m_Source = "sharedassets0.resource";
    const std::vector<uint8_t> written = WriteObject(*clip);
    AudioClip* const read = Create<AudioClip>();
    // The reader has to consume exactly what was written; a field missing on one side would shift
    // the ones after it.
    EXPECT_EQ(ReadObject<BinaryReadTransfer>(written, *read), written.size());
    // Writing the copy again and comparing bytes also covers the fields that have no check of
    // their own below.
    EXPECT_EQ(WriteObject(*read), written);
    EXPECT_STREQ(read->GetName(), "Tone");
    EXPECT_EQ(read->m_LoadType, SampleClip::kStreaming);
    EXPECT_EQ(read->m_Resource.m_Offset, 16u);
    EXPECT_EQ(read->m_CompressionFormat, 3);
    EXPECT_TRUE(read->m_Legacy3D);
    EXPECT_FALSE(read->m_PreloadAudioData);
    // Name (4 + 4), 4 ints and a float, a bool aligned, an int, 3 bools aligned,
    // the resource (4 + 22 aligned to 24, 8, 8), the format.
    EXPECT_EQ(written.size(), 8u + 20u + 4u + 4u + 4u + 24u + 16u + 4u + 4u);
}

TEST_F(AudioClipTest, CompressionFormat7LoopsPastTheEncoderPriming)
{
    struct LoopCase
    {
        const char* what;
        int compression;
        float length;
        unsigned int loopStart;
        unsigned int loopEnd;
        bool reported;
    };
    // The tone holds 4800 frames; the kit reports the last frame of the loop.
    const LoopCase cases[] = {
        {"format 7 skips 2112 priming samples", 7, 0.05f, 2112u, 4512u, false},
        {"other formats keep the whole sound", 1, 0.05f, 0u, 4799u, false},
        {"a loop past the end is refused by the kit and reported", 7, 0.1f, 0u, 4799u, true},
    };
    for (const LoopCase& test : cases)
    {
        AudioClip* const clip = MakeToneClip(SampleClip::kDecompressOnLoad, true);
        clip->m_CompressionFormat = test.compression;
        clip->m_Length = test.length;
        LogCapture log;
        clip->PostLoadSetupThreaded();
        clip->PostLoadSetup(3);
        ASSERT_FALSE(clip->GetSoundHandle().IsNull()) << test.what;
        AudioKit::Sound* const sound = clip->GetSoundHandle().GetInstance()->GetSound();
        ASSERT_NE(sound, nullptr) << test.what;
        // Neither start value is an expected result, so a call that fills in nothing cannot pass.
        unsigned int start = 1;
        unsigned int end = 1;
        ASSERT_EQ(sound->getLoopPoints(&start, AudioKit::kTimeUnitPCM, &end, AudioKit::kTimeUnitPCM), AudioKit::kOK);
        EXPECT_EQ(start, test.loopStart) << test.what;
        EXPECT_EQ(end, test.loopEnd) << test.what;
        EXPECT_EQ(log.Text().find("Error executing sound->setLoopPoints") != std::string::npos, test.reported)
            << test.what;
        DestroyObjectNow(clip);
    }
}
