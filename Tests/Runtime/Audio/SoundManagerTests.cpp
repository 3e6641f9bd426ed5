/*
 * Drives the sound layer through loading, playing, stopping, disposal and shutdown, and checks the
 * state in which handles, instances and channels end up. Sounds open either blocking or in the
 * background; a test that needs a sound caught halfway holds the background opens, acts, then
 * lifts the hold and runs a frame. Faults injected into the kit steer the error and retry paths.
 * The kit's call log and the captured text show what was called or reported, so the point where a
 * log is switched on or cleared decides what a count covers.
 */
#include <thread>

#include "SoundLayerTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
constexpr uint32_t kSampleMode = 0x52u | AudioKit::kModeCreateSample;
// Differs from kSampleMode in the non-blocking bit alone, so a test picks blocking or background
// loading by its choice of mode.
constexpr uint32_t kBackgroundMode = kSampleMode | AudioKit::kModeNonBlocking;
constexpr uint32_t kStreamMode = 0x52u | AudioKit::kModeCreateStream;

// Compares addresses and reads nothing through the instance pointer, so a raw pointer kept from an
// earlier step will do. An empty list gives false: its first node is null or already the end node.
bool Contains(const List<SoundHandle::Instance>& list, const SoundHandle::Instance* instance)
{
    for (const ListNode<SoundHandle::Instance>* node = list.first(); node != nullptr && node != list.end();
         node = node->GetNext())
    {
        if (node->GetOwner() == instance)
            return true;
    }
    return false;
}
} // namespace

TEST_F(SoundLayerTest, OpensContainersAndTheirSubSounds)
{
    // A plain file opened in the background has no sub-sounds: once open, the
    // container itself plays and no container is kept.
    SoundHandle plain = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    SoundHandle::Instance* const instance = plain.GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(plain.GetLoadState(), SoundHandle::kLoadStateLoadingContainer);
    EXPECT_TRUE(Contains(Sounds().GetLoadingSounds(), instance));
    // No hold is set here, so a single frame takes the sound from loading to loaded and moves its
    // instance from one list to the other.
    Frame();
    EXPECT_EQ(plain.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_NE(instance->GetSound(), nullptr);
    EXPECT_EQ(instance->GetContainer(), nullptr);
    EXPECT_TRUE(Contains(Sounds().GetLoadedSounds(), instance));

    // A bank region opened blocking plays the chosen entry and keeps the container.
    SoundHandle entry = Sounds().GetHandle(BankResource(), 1, kSampleMode, 1, nullptr, false);
    ASSERT_FALSE(entry.IsNull());
    EXPECT_EQ(entry.GetLoadState(), SoundHandle::kLoadStateLoaded);
    EXPECT_NE(entry->GetContainer(), nullptr);
    AudioKit::Sound* second = nullptr;
    ASSERT_EQ(entry->GetContainer()->getSubSound(1, &second), AudioKit::kOK);
    // The index passed to GetHandle is the container's own sub-sound index: asking for 1 must give
    // the very pointer that getSubSound(1) returns.
    EXPECT_EQ(entry->GetSound(), second);
    // Shareable and equal: the same instance again; forced: a new one.
    EXPECT_TRUE(Sounds().GetHandle(BankResource(), 1, kSampleMode, 1, nullptr, false).SharesDataWith(entry));
    EXPECT_FALSE(Sounds().GetHandle(BankResource(), 1, kSampleMode, 1, nullptr, true).SharesDataWith(entry));
}

TEST_F(SoundLayerTest, UnsupportedSuggestionIsRetriedOnceWithoutTheType)
{
    AudioKit::InjectFault("System::createSound", 1, AudioKit::kErrFormat);
    AudioKit::SetCallLogEnabled(true);
    // The injected fault fails the first createSound call and the retry succeeds, which makes two
    // logged calls and a loaded handle.
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kSampleMode, 1, nullptr, false);
    EXPECT_EQ(CountLogged("System::createSound"), 2);
    EXPECT_EQ(handle.GetLoadState(), SoundHandle::kLoadStateLoaded);

    LogCapture log;
    // Two faults, one for each attempt: the retry fails as well, and no third attempt follows to
    // rescue the load.
    AudioKit::InjectFault("System::createSound", 1, AudioKit::kErrFormat);
    AudioKit::InjectFault("System::createSound", 1, AudioKit::kErrFormat);
    // Forced to be new because the handle above still holds an equal, loaded instance. A shareable
    // request could be answered with that one, without any createSound call to meet the faults.
    EXPECT_TRUE(Sounds().GetHandle(Resource(m_Wav), 0, kSampleMode, 1, nullptr, true).IsNull());
    EXPECT_NE(log.Text().find("Error: Cannot create FMOD::Sound instance for resource"), std::string::npos);
}

TEST_F(SoundLayerTest, StreamsGetASiblingInstancePerChannel)
{
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kStreamMode, 2, nullptr, false);
    SoundHandle::Instance* const first = handle.GetInstance();
    SoundChannel one = handle.CreateChannel(true);
    ASSERT_FALSE(one.IsNull());
    // The first channel takes the instance the handle already had, so no sibling is needed yet.
    EXPECT_EQ(handle.GetInstance(), first);
    SoundChannel two = handle.CreateChannel(true);
    ASSERT_FALSE(two.IsNull());
    // The first stream is busy with the first channel, so the second channel moves the handle on
    // to another instance.
    SoundHandle::Instance* const second = handle.GetInstance();
    EXPECT_NE(second, first);
    // The siblings form a ring: with two of them, each one's next is the other.
    EXPECT_EQ(first->GetNextSibling(), second);
    EXPECT_EQ(second->GetNextSibling(), first);
    EXPECT_NE(one->GetFMODChannel(), nullptr);
    EXPECT_NE(two->GetFMODChannel(), nullptr);
}

TEST_F(SoundLayerTest, HandlesReleaseSoundsOnlyOnceLoaded)
{
    AudioKit::HoldNonBlockingOpens(true);
    SoundHandle loading = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    SoundHandle::Instance* const early = loading.GetInstance();
    // Letting go of the last handle during loading does not dispose the sound. The instance stays
    // in the loading list and later arrives in the loaded list with no handle on it.
    loading.Release();
    Frame();
    EXPECT_TRUE(Contains(Sounds().GetLoadingSounds(), early));

    // Held through loading, released after: disposed, then destroyed.
    SoundHandle kept = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, true);
    SoundHandle::Instance* const late = kept.GetInstance();
    AudioKit::HoldNonBlockingOpens(false);
    Frame();
    EXPECT_TRUE(Contains(Sounds().GetLoadedSounds(), early));
    EXPECT_TRUE(Contains(Sounds().GetLoadedSounds(), late));
    SoundHandle copy = kept;
    kept.Release();
    // The copy still refers to the sound, so releasing one of the two handles changes nothing; the
    // second release disposes it.
    EXPECT_FALSE(late->IsDisposed());
    copy.Release();
    EXPECT_TRUE(Contains(Sounds().GetDisposedSounds(), late));
    // Switched on after the disposal, so the single release counted below belongs to the frame
    // that destroys the disposed sound. The early instance, still loaded, adds none.
    AudioKit::SetCallLogEnabled(true);
    Frame();
    EXPECT_TRUE(Sounds().GetDisposedSounds().empty());
    EXPECT_EQ(CountLogged("Sound::release"), 1);
}

TEST_F(SoundLayerTest, StoppingEveryPendingChannelDisposesTheSound)
{
    AudioKit::HoldNonBlockingOpens(true);
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    // The sound is still held in loading, so the channel has no kit channel behind it yet and can
    // be stopped purely as a pending one.
    EXPECT_TRUE(channel->IsPending());
    channel->Stop();
    EXPECT_TRUE(channel->IsStopped());
    AudioKit::HoldNonBlockingOpens(false);
    Frame();
    // The handle was never released: once the load ends with its one channel stopped, the layer
    // disposes the sound itself, and both the handle and the channel read as null.
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(channel.IsNull());
    EXPECT_TRUE(Sounds().GetLoadedSounds().empty());
    EXPECT_TRUE(Sounds().GetDisposedSounds().empty());
}

TEST_F(SoundLayerTest, PendingChannelStartsPausedWithItsSettingsInApplyOrder)
{
    AudioKit::HoldNonBlockingOpens(true);
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_FALSE(channel.IsNull());
    SoundChannelInstance& pending = *channel.GetInstance();
    bool answer = false;
    // A pending channel answers queries itself and reports success: it counts as virtual and as
    // not playing.
    EXPECT_EQ(pending.isVirtual(&answer), 0);
    EXPECT_TRUE(answer);
    EXPECT_EQ(pending.isPlaying(&answer), 0);
    EXPECT_FALSE(answer);

    // Set in an order unlike the apply order.
    const AudioKit::Vector position{1.0f, 2.0f, 3.0f};
    pending.set3DSpread(90.0f);
    pending.set3DPanLevel(0.5f);
    // While the channel is pending the call succeeds and stores the values untouched, as the
    // buffer checks below confirm; a playing channel clamps them instead.
    EXPECT_EQ(pending.set3DMinMaxDistance(-1.0f, -5.0f), 0);
    pending.set3DDopplerLevel(2.0f);
    pending.set3DAttributes(&position, nullptr);
    pending.setPan(-0.25f);
    pending.setDelay(AudioKit::kDelayDSPClockStart, 0, 64);
    const AudioKit::ReverbChannelProperties reverb{0, -500, 0, nullptr};
    pending.setReverbProperties(&reverb);
    pending.setPriority(7);
    pending.setChannelGroup(m_Manager->GetChannelGroup_FX_UseVolume());
    pending.SetPositionPCM(10);
    pending.SetLoop(true);
    pending.setMute(true);
    EXPECT_EQ(pending.GetBuffer().minDistance, -1.0f);
    EXPECT_EQ(pending.GetBuffer().maxDistance, -5.0f);

    AudioKit::HoldNonBlockingOpens(false);
    // The kit is updated by itself before the log is cleared, so the log covers exactly what the
    // sound manager's own update calls.
    m_Manager->GetFMODSystem()->update();
    AudioKit::ClearCallLog();
    AudioKit::SetCallLogEnabled(true);
    LogCapture log;
    Sounds().Update();
    AudioKit::SetCallLogEnabled(false);
    ASSERT_NE(pending.GetFMODChannel(), nullptr);

    std::vector<char> text(1 << 16);
    AudioKit::GetCallLog(text.data(), text.size());
    const std::string calls = text.data();
    // Volume, frequency and pause are expected although this test never sets them. The pause call
    // comes last, after the other settings have reached the channel.
    const char* const order[] = {"Channel::setMute",
                                 "Channel::setMode",
                                 "Channel::setPosition",
                                 "Channel::setChannelGroup",
                                 "Channel::setPriority",
                                 "Channel::setReverbProperties",
                                 "Channel::setDelay",
                                 "Channel::setPan",
                                 "Channel::set3DAttributes",
                                 "Channel::set3DDopplerLevel",
                                 "Channel::set3DMinMaxDistance",
                                 "Channel::set3DPanLevel",
                                 "Channel::set3DSpread",
                                 "Channel::setVolume",
                                 "Channel::setFrequency",
                                 "Channel::setPaused"};
    size_t at = calls.find("System::playSound");
    ASSERT_NE(at, std::string::npos);
    for (const char* call : order)
    {
        // Each search starts at the previous match, so other calls may lie in between, but a
        // setting applied too early is not found and fails the test.
        const size_t next = calls.find(call, at);
        ASSERT_NE(next, std::string::npos) << call << " after position " << at << " in\n" << calls;
        at = next;
    }
    // Buffered distances go out as stored, so the kit refuses -1 and -5.
    EXPECT_NE(log.Text().find("channel->set3DMinMaxDistance(minDist, maxDist)"), std::string::npos);
    bool paused = false;
    pending.GetFMODChannel()->getPaused(&paused);
    EXPECT_TRUE(paused);
    // Both flag words drop to zero once the buffered settings have gone out, so nothing is left
    // marked for a later update.
    EXPECT_EQ(pending.GetBuffer().flagsA, 0);
    EXPECT_EQ(pending.GetBuffer().flagsB, 0);
    // The starting values 1 and 0 differ from the expected 0 and 64, so outputs left unwritten
    // cannot pass.
    uint32_t high = 1;
    uint32_t low = 0;
    pending.getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(low, 64u);
}

TEST_F(SoundLayerTest, PlayingChannelsClampDistancesAndRetryRefusedPositions)
{
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kSampleMode, 1, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_NE(channel->GetFMODChannel(), nullptr);
    // With a kit channel behind it, the same pair that a pending channel stores raw is clamped
    // first: -1 and -5 both arrive as 0.
    EXPECT_EQ(channel->set3DMinMaxDistance(-1.0f, -5.0f), 0);
    float minDistance = -1.0f;
    float maxDistance = -1.0f;
    channel->GetFMODChannel()->get3DMinMaxDistance(&minDistance, &maxDistance);
    EXPECT_EQ(minDistance, 0.0f);
    EXPECT_EQ(maxDistance, 0.0f);

    // Refused as not ready twice: retried each frame until accepted.
    AudioKit::InjectFault("Channel::setPosition", 1, AudioKit::kErrNotReady);
    AudioKit::InjectFault("Channel::setPosition", 1, AudioKit::kErrNotReady);
    // The first refusal is used up here. The call still returns 0 and leaves the position flag
    // set; the first UpdateChannels meets the second refusal, and the second one gets 100 through
    // and clears the flag.
    EXPECT_EQ(channel->SetPositionPCM(100), 0);
    EXPECT_NE(channel->GetBuffer().flagsB & SoundChannelInstance::kB_PositionPCM, 0);
    Sounds().UpdateChannels();
    EXPECT_NE(channel->GetBuffer().flagsB & SoundChannelInstance::kB_PositionPCM, 0);
    Sounds().UpdateChannels();
    EXPECT_EQ(channel->GetBuffer().flagsB & SoundChannelInstance::kB_PositionPCM, 0);
    unsigned int position = 0;
    channel->GetFMODChannel()->getPosition(&position, AudioKit::kTimeUnitPCM);
    EXPECT_EQ(position, 100u);
}

TEST_F(SoundLayerTest, ChannelsTheKitCouldNotStartAreRetriedEachUpdate)
{
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kSampleMode, 1, nullptr, false);
    LogCapture log;
    // Not ready at creation is a delay, not a failure: the caller gets a live channel that stays
    // pending until a later update can start it.
    AudioKit::InjectFault("System::playSound", 1, AudioKit::kErrNotReady);
    SoundChannel deferred = handle.CreateChannel(true);
    ASSERT_FALSE(deferred.IsNull());
    EXPECT_NE(log.Text().find("Streaming system overload -- deferring playback. FMOD Error:"), std::string::npos);
    EXPECT_TRUE(deferred->IsPending());
    // Running out of channels during a retry also leaves the channel pending, so the next frame
    // tries again and succeeds.
    AudioKit::InjectFault("System::playSound", 1, AudioKit::kErrChannelAlloc);
    Frame();
    EXPECT_TRUE(deferred->IsPending());
    Frame();
    EXPECT_FALSE(deferred->IsPending());
    EXPECT_NE(deferred->GetFMODChannel(), nullptr);

    // The same error on the first attempt is final: no channel is kept for a retry and the caller
    // gets a null one.
    AudioKit::InjectFault("System::playSound", 1, AudioKit::kErrChannelAlloc);
    EXPECT_TRUE(handle.CreateChannel(true).IsNull());
    EXPECT_NE(log.Text().find("Ran out of virtual channels. Sound will not be played."), std::string::npos);
}

TEST_F(SoundLayerTest, SoundDisposedWhileLoadingIsDestroyedOnceLoaded)
{
    AudioKit::HoldNonBlockingOpens(true);
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    // Disposal empties the handle at once, but the instance waits in the disposed list, since its
    // load is still held.
    handle->Dispose();
    EXPECT_TRUE(handle.IsNull());
    ASSERT_EQ(Sounds().GetDisposedSounds().size(), 1u);
    Frame();
    // A frame passes and the sound is still there: it is not destroyed until its load has ended.
    EXPECT_EQ(Sounds().GetDisposedSounds().size(), 1u);
    AudioKit::HoldNonBlockingOpens(false);
    AudioKit::SetCallLogEnabled(true);
    Frame();
    EXPECT_TRUE(Sounds().GetDisposedSounds().empty());
    EXPECT_EQ(CountLogged("Sound::release"), 1);
    LogCapture log;
    EXPECT_TRUE(handle.CreateChannel(false).IsNull());
}

TEST_F(SoundLayerTest, ChannelEndsReachTheirHandles)
{
    SoundHandle handle =
        Sounds().GetHandle(Resource(m_Wav), 0, kSampleMode & ~AudioKit::kModeLoopNormal, 1, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_FALSE(channel.IsNull());
    // The channel must not loop, or it would have no end to report.
    channel->SetLoop(false);
    // 0.1 s at the kit's rate ends within a few blocks.
    for (int i = 0; i < 16 && !channel.IsNull(); ++i)
    {
        PullBlocks(1);
        // The loop never calls the sound manager's update, so the end has to reach the handle
        // without it.
        m_Manager->GetFMODSystem()->update();
    }
    EXPECT_TRUE(channel.IsNull());
    EXPECT_TRUE(Sounds().GetChannels().empty());
}

TEST_F(SoundLayerTest, ShutdownReleasesSoundsThatNeverFinishLoading)
{
    AudioKit::HoldNonBlockingOpens(true);
    SoundHandle handle = Sounds().GetHandle(Resource(m_Wav), 0, kBackgroundMode, 1, nullptr, false);
    SoundChannel channel = handle.CreateChannel(true);
    LogCapture log;
    // The hold is still on, so shutdown meets a sound that cannot finish. It must empty the handle
    // and the channel regardless, and log that the sound was still loading.
    m_Manager->ShutdownFMOD();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(channel.IsNull());
    EXPECT_NE(log.Text().find("still loading"), std::string::npos);
}

TEST_F(SoundLayerTest, ASoundTheLoadingThreadCannotMakeIsDroppedThere)
{
    static int traps = 0;
    // The counter is static so that the lambda needs no capture, and a static keeps its value
    // between repeated runs, hence the reset.
    traps = 0;
    SetSoundMainThreadTrap([] { ++traps; });
    AudioKit::InjectFault("System::createSound", 1, AudioKit::kErrUninitialized);
    LogCapture log;
    SoundHandle::Instance* made = nullptr;
    int result = AudioKit::kOK;
    std::thread loader([&]
                       { result = CreateSoundInstance(&made, m_Wav.c_str(), kSampleMode, nullptr, 0, 0, nullptr); });
    // The loader writes result and made by reference; they may be read here once the join has
    // returned.
    loader.join();
    SetSoundMainThreadTrap(nullptr);
    EXPECT_EQ(result, AudioKit::kErrUninitialized);
    // A failed creation returns the kit's error and leaves the out pointer null, so the caller has
    // nothing to clean up.
    EXPECT_EQ(made, nullptr);
    // Dropping the failed sound on the loading thread must not go through any call reserved for
    // the main thread: the trap stays untouched and its message is absent from the log.
    EXPECT_EQ(traps, 0);
    EXPECT_NE(log.Text().find("Error: Cannot create FMOD::Sound instance for resource"), std::string::npos);
    EXPECT_EQ(log.Text().find("may only be called from main thread"), std::string::npos);
}

using SoundLayerDeathTest = SoundLayerTest;

namespace
{
// Death tests match their pattern against standard error, so console text has to be sent there to
// be seen. The unnamed first argument is ignored.
int ConsoleToStandardError(int, const char* format, va_list arguments)
{
    std::vfprintf(stderr, format, arguments);
    return 0;
}
} // namespace

TEST_F(SoundLayerDeathTest, CallsOffTheMainThreadTrap)
{
    // The statement runs in a child process, so the callback and the trap do not touch this one.
    // In the pattern, the doubled backslashes make the star and the parentheses literal
    // characters.
    EXPECT_DEATH(
        {
            SetConsoleOutputCallback(&ConsoleToStandardError);
            std::thread other([] { GetSoundManager(); });
            other.join();
        },
        "Function SoundManager \\*GetSoundManager\\(\\) may only be called from main thread!");
}
