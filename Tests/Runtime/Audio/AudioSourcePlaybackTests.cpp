/*
 * Drives audio sources, mixers and a spatializer plugin through a real audio manager, and checks
 * the channels, groups and DSP units that the audio kit ends up with. A fixture builds clips and
 * sources. Two further fixtures derive from it, one adding mixers built from constants and one
 * adding a native plugin whose behaviour is set by static switches. A test typically starts a
 * source, lets Frame() run the manager's update, then reads the state back from the source, its
 * channel or the kit. Set-up and tear-down order matters, because mixers and plugin units hang on
 * the manager's kit objects.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "PulledAudioTest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "SoundLayerTestSupport.h"
#include "Support/AudioMixerConstantBuilder.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Objects/SceneObjectFixture.h"

namespace
{
// Counts the entries that contain the text, not its occurrences: an entry holding it twice still
// adds one. Matching a part of the entry lets a caller pass a fragment of a longer message, and
// two different fragments of one entry give equal counts.
int CountLogged(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        count += entry.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// What two channels refreshed from the same state hold, kit values included.
template <class Label>
void ExpectSameRefresh(const SoundChannelInstance* a, const SoundChannelInstance* b, const Label& c)
{
    // Two missing channels count as equal, so callers can pass sources that have no main channel
    // or no one-shot without checking first. A failed ASSERT leaves only this helper; the calling
    // test goes on to its next comparison.
    ASSERT_EQ(a == nullptr, b == nullptr) << c;
    if (a == nullptr)
        return;
    const SoundChannelInstance::ParameterBuffer& x = a->GetBuffer();
    const SoundChannelInstance::ParameterBuffer& y = b->GetBuffer();
    // Compared bit by bit, which is stricter than a float comparison: 0.0 and -0.0 would differ
    // here. The two refresh paths must therefore do the same arithmetic, not merely arrive at
    // nearby values.
    EXPECT_EQ(std::memcmp(&x.position, &y.position, sizeof(x.position)), 0) << c;
    EXPECT_EQ(std::memcmp(&x.velocity, &y.velocity, sizeof(x.velocity)), 0) << c;
    EXPECT_EQ(x.panLevel, y.panLevel) << c;
    EXPECT_EQ(x.spread, y.spread) << c;
    EXPECT_EQ(x.pan, y.pan) << c;
    EXPECT_EQ(x.reverbProperties.room, y.reverbProperties.room) << c;
    EXPECT_EQ(a->m_Volume, b->m_Volume) << c;
    // The values are read back from the kit as well, since equal parameter buffers do not show
    // that both refreshes handed their results on to the kit channel.
    float volumes[2] = {-1.0f, -1.0f};
    AudioKit::ReverbChannelProperties reverbs[2]{};
    for (int i = 0; i < 2; ++i)
    {
        AudioKit::Channel* const channel = (i == 0 ? a : b)->GetFMODChannel();
        ASSERT_NE(channel, nullptr) << c;
        EXPECT_EQ(channel->getVolume(&volumes[i]), AudioKit::kOK) << c;
        EXPECT_EQ(channel->getReverbProperties(&reverbs[i]), AudioKit::kOK) << c;
    }
    EXPECT_EQ(volumes[0], volumes[1]) << c;
    EXPECT_EQ(reverbs[0].room, reverbs[1].room) << c;
    EXPECT_EQ(reverbs[0].direct, reverbs[1].direct) << c;
}

void RegisterPlaybackTestClasses()
{
    // One callback registers the four classes the tests create; the fixture attaches it to the
    // class identifier of AudioSource alone, so a class added to these tests needs its
    // registration here too.
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
    AudioSource::RegisterClassInfo();
    AudioClip::RegisterClassInfo();
}

// The tone files of the sound layer tests.
struct ToneFiles : SoundLayerTest
{
    using SoundLayerTest::kFrames;
    using SoundLayerTest::kRate;
};

// Sources on game objects playing a 0.1 s tone through an audio manager
// whose kit renders only when pulled.
class AudioSourcePlaybackTest : public PulledAudioTest<SceneObjectTest>
{
protected:
    AudioSourcePlaybackTest() : PulledAudioTest("source_playback_tone.wav") {}

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(AudioSource::kClassID, &RegisterPlaybackTestClasses, &AudioSource::InitializeClass,
                               nullptr, nullptr);
    }

    // Builds a clip by filling its fields directly, with the fixture's tone file as its source.
    // The load type and compression format are left to the caller because they decide, for
    // example, whether a negative pitch is accepted.
    AudioClip* MakeClip(const int loadType, const int compressionFormat)
    {
        AudioClip* const clip = Create<AudioClip>(AudioClip::kClassID);
        clip->m_Channels = 1;
        // Rate, length and channel count describe the tone file by hand, so they have to be
        // changed together with it.
        clip->m_Frequency = ToneFiles::kRate;
        clip->m_Length = 0.1f;
        clip->m_LoadType = loadType;
        clip->m_CompressionFormat = compressionFormat;
        clip->m_PreloadAudioData = true;
        clip->m_Resource.m_Source = m_Wav.c_str();
        clip->m_SubsoundIndex = 0;
        return clip;
    }

    // An active source (not playing on awake) with the clip.
    AudioSource& MakeSource(AudioClip* clip, const char* name = "Speaker")
    {
        // The game object is made inactive and activated last. Play-on-awake is switched off and
        // the clip assigned in between, so activation already finds both settings and does not
        // begin a playback that the test did not ask for.
        Deroz::GameObject* const gameObject = MakeGameObject(name, {AudioSource::kClassID}, false);
        AudioSource& source = ComponentOf<AudioSource>(*gameObject);
        source.m_PlayOnAwake = false;
        source.SetAudioClip(clip);
        gameObject->Activate();
        return source;
    }
};

// Both ways of starting a sound are refused: Play and PlayOneShot each log the warning once, hence
// the count of 2. The missing dry group shows that the refusal comes before any channel group is
// made.
TEST_F(AudioSourcePlaybackTest, ADisabledSourceWarnsAndCreatesNothing)
{
    AudioSource& source = MakeSource(MakeClip(SampleClip::kDecompressOnLoad, 0));
    source.SetEnabled(false);
    LogCapture log;
    source.Play();
    source.PlayOneShot(source.GetAudioClip(), 1.0f);
    EXPECT_EQ(CountLogged(log, "Can not play a disabled audio source"), 2);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_EQ(source.GetDryGroup(), nullptr);
}

// The first Play creates the channel but leaves it paused until the manager's update, although
// IsPlaying already says true. A second Play before that update starts the same channel at once
// instead of making another, and the update that follows must neither replace it nor leave the
// source scheduled.
TEST_F(AudioSourcePlaybackTest, PlayTwiceInAFrameKeepsOneChannelAndStartsIt)
{
    AudioSource& source = MakeSource(MakeClip(SampleClip::kDecompressOnLoad, 0));
    source.Play();
    SoundChannelInstance* const first = source.GetChannel().GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_Paused);
    EXPECT_TRUE(source.IsPlaying());
    source.Play();
    EXPECT_EQ(source.GetChannel().GetInstance(), first);
    EXPECT_FALSE(first->m_Paused);
    Frame();
    EXPECT_EQ(source.GetChannel().GetInstance(), first);
    EXPECT_TRUE(m_Manager->GetScheduledSources().empty());
    EXPECT_TRUE(source.IsPlaying());

    // Routing: channel -> dry group -> wet group -> "FX_UseVol".
    AudioKit::ChannelGroup* group = nullptr;
    // Walks upwards from the channel one parent at a time, reusing the same variable, so each
    // check relies on the previous call having moved it one level up.
    first->GetFMODChannel()->getChannelGroup(&group);
    EXPECT_EQ(group, source.GetDryGroup());
    source.GetDryGroup()->getParentGroup(&group);
    EXPECT_EQ(group, source.GetWetGroup());
    source.GetWetGroup()->getParentGroup(&group);
    EXPECT_EQ(group, m_Manager->GetChannelGroup_FX_UseVolume());
}

TEST_F(AudioSourcePlaybackTest, ADelayedPlayStartsThatManyDSPClocksAfterTheStartingUpdate)
{
    AudioSource& source = MakeSource(MakeClip(SampleClip::kDecompressOnLoad, 0));
    int rate = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // The expected delay below is counted in output samples, so the rate is pinned first: 0.5 s at
    // 48000 per second is 24000 clocks.
    ASSERT_EQ(rate, 48000);
    // Renders a block before the play so that the clock has moved on. The start is then checked
    // relative to the clock and not against a plain 24000.
    m_Manager->GetFMODSystem()->renderBlock(nullptr);
    // A negative argument asks for a delay in seconds, here half a second.
    source.Play(-0.5);
    // Read before Frame(), which is where the delay is turned into a start clock. The kit renders
    // only when pulled, so this is the clock the update counts from.
    const uint64_t clock = m_Manager->GetDSPClock();
    Frame();
    EXPECT_TRUE(source.HasScheduledStart());
    uint32_t high = 0;
    uint32_t low = 0;
    ASSERT_NE(source.GetChannel()->GetFMODChannel(), nullptr);
    source.GetChannel()->GetFMODChannel()->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    // The kit hands out the 64-bit start clock as two 32-bit halves. The high half has to be
    // widened before the shift, since shifting a 32-bit value by 32 is undefined.
    EXPECT_EQ(((uint64_t(high) << 32) | low) - clock, 24000u);

    // A global pause of one block moves the start by that block.
    unsigned int block = 0;
    int buffers = 0;
    m_Manager->GetFMODSystem()->getDSPBufferSize(&block, &buffers);
    // The block rendered during the pause moves the clock on while the sources stand still.
    // Lifting the pause has to push the start back by the same amount: with a block of 1024, for
    // instance, the distance from the first clock grows from 24000 to 25024.
    m_Manager->SetPause(true);
    m_Manager->GetFMODSystem()->renderBlock(nullptr);
    m_Manager->SetPause(false);
    source.GetChannel()->GetFMODChannel()->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(((uint64_t(high) << 32) | low) - clock, 24000u + block);
}

// Stop(false) ends the main channel and spares the one-shots, while Stop(true) ends both. Once
// nothing is left to play, the source must also be gone from the manager's playing and scheduled
// lists.
TEST_F(AudioSourcePlaybackTest, OneShotsSurviveARestartAndEndWithAFullStop)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    source.PlayOneShot(clip, 0.5f);
    source.PlayOneShot(clip, 0.25f);
    EXPECT_EQ(source.GetOneShotCount(), 2);
    EXPECT_TRUE(source.IsPlaying());
    // One-shots alone are enough to list the source with the manager; Play has not been called
    // yet, so there is no main channel at this point.
    EXPECT_EQ(m_Manager->GetSources().first()->GetOwner(), &source);

    source.Play();
    source.Stop(false);
    EXPECT_EQ(source.GetOneShotCount(), 2);
    EXPECT_TRUE(source.GetChannel().IsNull());

    source.Play();
    source.Stop(true);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_TRUE(m_Manager->GetSources().empty());
    EXPECT_TRUE(m_Manager->GetScheduledSources().empty());
    EXPECT_FALSE(source.IsPlaying());
}

// A playing source with a component added after it, the two and their game
// object deleted one by one in every order (the data builder tears down in
// the reverse of making): the source stops on its way out and never walks a
// component or game object already gone; a component deleted alone leaves
// the list of a game object that stays.
TEST_F(AudioSourcePlaybackTest, ASourceItsGameObjectAndALaterComponentDeletedOneByOneInAnyOrder)
{
    // The values double as indices into the objects and components arrays below, so the order of
    // the enumerators and of the array entries must match. They also appear in the trace: the
    // first order prints as "order 210".
    enum Which
    {
        kGameObject,
        kSource,
        kLater
    };
    // The six entries are the full set of permutations of three deletions.
    const std::vector<std::vector<Which>> orders = {
        {kLater, kSource, kGameObject}, {kLater, kGameObject, kSource}, {kSource, kLater, kGameObject},
        {kSource, kGameObject, kLater}, {kGameObject, kSource, kLater}, {kGameObject, kLater, kSource},
    };
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    for (const std::vector<Which>& order : orders)
    {
        SCOPED_TRACE(testing::Message() << "order " << order[0] << order[1] << order[2]);
        // Each order gets a new source and game object, as the previous pass deleted its own. The
        // clip is shared, since none of the deletions touch it.
        AudioSource& source = MakeSource(clip);
        Deroz::GameObject& gameObject = source.GetGameObject();
        // Taken now because the game object may be deleted before the transform. The transform is
        // not one of the permuted deletions, so it is deleted separately at the end of the pass.
        Transform& transform = TransformOf(gameObject);
        Deroz::Component* const later = FakeAddComponent(gameObject, AudioListener::kClassID);
        source.Play();
        // A main channel and a one-shot are both running, so whichever deletion comes first has to
        // cope with a source that still owns two kinds of sound.
        source.PlayOneShot(clip, 1.0f);
        ASSERT_FALSE(m_Manager->GetSources().empty());

        Object* const objects[] = {&gameObject, &source, later};
        // The null in the game object's place is never looked up: deleting the game object clears
        // gameObjectAlive before the check that reads this array.
        const Deroz::Component* const components[] = {nullptr, &source, later};
        bool gameObjectAlive = true;
        for (const Which which : order)
        {
            DestroyObjectNow(objects[which]);
            // Goes false for good once the game object is deleted, because the reference to it
            // dangles from then on. For the order source, game object, later, the lookup is made
            // after the first deletion and skipped for the other two.
            gameObjectAlive = gameObjectAlive && which != kGameObject;
            if (gameObjectAlive)
            {
                // The component is already deleted here, so the test passes its address only as
                // something to search for; -1 means the game object no longer lists it.
                EXPECT_EQ(gameObject.GetComponentIndex(components[which]), -1);
            }
        }
        EXPECT_TRUE(m_Manager->GetSources().empty());
        DestroyObjectNow(&transform);
    }
}

// The game's own destruction of such a game object: the source is stopped
// while every component is there, and all of them go.
TEST_F(AudioSourcePlaybackTest, DestroyingThePlayingSourcesGameObjectStopsItAndDeletesEveryComponent)
{
    AudioSource& source = MakeSource(MakeClip(SampleClip::kDecompressOnLoad, 0));
    Deroz::GameObject& gameObject = source.GetGameObject();
    Deroz::Component* const later = FakeAddComponent(gameObject, AudioListener::kClassID);
    source.Play();
    source.PlayOneShot(source.GetAudioClip(), 1.0f);
    ASSERT_FALSE(m_Manager->GetSources().empty());
    // The identifiers are collected beforehand, since the objects cannot be asked for them once
    // they are gone. Looking them up afterwards then shows the deletion without touching freed
    // memory.
    const int32_t ids[] = {gameObject.GetInstanceID(), TransformOf(gameObject).GetInstanceID(), source.GetInstanceID(),
                           later->GetInstanceID()};

    DestroyObjectWithChecks(&gameObject, false);
    EXPECT_TRUE(m_Manager->GetSources().empty());
    for (const int32_t id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr) << id;
}

// Setting the loop flag while sounds run reaches the main channel's buffer but not the one-shot's.
// A looped one-shot would never end by itself.
TEST_F(AudioSourcePlaybackTest, SetLoopLeavesOneShotsUnlooped)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    Frame();
    source.SetLoop(true);
    ASSERT_NE(source.GetNewestOneShotChannel(), nullptr);
    EXPECT_TRUE(source.GetChannel()->GetBuffer().loop);
    EXPECT_FALSE(source.GetNewestOneShotChannel()->GetBuffer().loop);
    source.Stop(true);
}

// Both clips are streamed, so the compression format alone decides: format 1 refuses the negative
// pitch and format 0 takes it. A refused value leaves the pitch as it was, 1 for the first source
// and -1 for the second.
TEST_F(AudioSourcePlaybackTest, NegativePitchNeedsAnUncompressedOrDecompressedClip)
{
    AudioSource& streamed = MakeSource(MakeClip(SampleClip::kStreaming, 1), "Streamed");
    LogCapture log;
    streamed.SetPitch(-1.0f);
    EXPECT_EQ(streamed.GetPitch(), 1.0f);
    EXPECT_EQ(CountLogged(log, "Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"), 1);

    AudioSource& pcm = MakeSource(MakeClip(SampleClip::kStreaming, 0), "PCM");
    pcm.SetPitch(-1.0f);
    EXPECT_EQ(pcm.GetPitch(), -1.0f);

    // Infinity and NaN are refused for the clip that does accept negative pitch, which shows that
    // these checks are separate from the one on the sign. Each has its own message, logged once.
    pcm.SetPitch(std::numeric_limits<float>::infinity());
    pcm.SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(pcm.GetPitch(), -1.0f);
    EXPECT_EQ(CountLogged(log, "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"), 1);
    EXPECT_EQ(CountLogged(log, "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"), 1);
}

TEST_F(AudioSourcePlaybackTest, ChangingTheClipStopsEverything)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    Frame();
    // Assigning the clip the source already has must change nothing, so the main channel survives.
    // Only a different clip, assigned next, stops the main channel and the one-shots.
    source.SetAudioClip(clip);
    EXPECT_FALSE(source.GetChannel().IsNull());
    source.SetAudioClip(MakeClip(SampleClip::kDecompressOnLoad, 0));
    EXPECT_TRUE(source.GetChannel().IsNull());
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_FALSE(source.IsPlaying());
}

// A paused source keeps its channel but reports that it is not playing. Play then resumes that
// same channel, and does so at once: no Frame() is run between the call and the checks.
TEST_F(AudioSourcePlaybackTest, PauseHoldsTheChannelsAndPlayResumesWithoutRestarting)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    source.Play();
    Frame();
    SoundChannelInstance* const channel = source.GetChannel().GetInstance();
    ASSERT_NE(channel, nullptr);
    source.Pause();
    EXPECT_TRUE(channel->m_Paused);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_EQ(source.GetChannel().GetInstance(), channel);
    EXPECT_FALSE(channel->m_Paused);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourcePlaybackTest, EveryChannelOfASourceGetsTheSameVelocity)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    source.Play();
    source.PlayOneShot(clip, 1.0f);
    Frame();
    // The source has not been positioned before, so the move is 3 along x, and both position and
    // velocity are expected to show 3.
    TransformOf(source.GetGameObject()).SetPosition(Vector3f(3.0f, 0.0f, 0.0f));
    // One call refreshes the main channel and the one-shot. The velocity comes from the move since
    // the previous refresh, so it has to be worked out once for the source: if the remembered
    // position were updated between the channels, the second would see no move and get 0.
    source.UpdateChannels3D();
    const SoundChannelInstance& main = *source.GetChannel().GetInstance();
    EXPECT_FLOAT_EQ(main.GetBuffer().position.x, 3.0f);
    EXPECT_FLOAT_EQ(main.GetBuffer().velocity.x, 3.0f);
    // The one-shot refreshed first; the main channel still gets the same velocity.
    ASSERT_NE(source.GetNewestOneShotChannel(), nullptr);
    EXPECT_FLOAT_EQ(source.GetNewestOneShotChannel()->GetBuffer().velocity.x, 3.0f);
    source.Stop(true);
}

TEST_F(AudioSourcePlaybackTest, TheManagersPassRefreshesEachSourceAsItsOwnRefreshDoes)
{
    // Twins in one place: the first of each pair refreshed by the manager's
    // pass, the second by its own refresh, after a move that gives velocity.
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    MakeGameObject("Ear", {AudioListener::kClassID});
    enum Case
    {
        kPlain,
        kLoudStored,  // a stored volume above 1, clamped by the refresh
        kOneShot,     // refreshed channel by channel
        kReverbCurve, // a room level that follows the distance
        kNoChannel,
        kCaseCount,
    };
    // Pairs lie side by side: case c has its twins at 2c and 2c + 1, so kReverbCurve, which is 3,
    // owns entries 6 and 7. Both loops further down depend on this layout.
    std::vector<AudioSource*> twins;
    for (int c = 0; c < kCaseCount; ++c)
    {
        for (int twin = 0; twin < 2; ++twin)
        {
            AudioSource& source = MakeSource(clip);
            TransformOf(source.GetGameObject()).SetPosition(Vector3f(float(c), 1.0f, 2.0f));
            source.SetLoop(true);
            if (c == kReverbCurve)
            {
                // The keys are written straight into the curve's array, past its own methods, so
                // InvalidateCache has to be called by hand after the edit.
                source.m_ReverbZoneMixCustomCurve.m_Curve.clear();
                source.m_ReverbZoneMixCustomCurve.m_Curve.push_back(Keyframe(0.0f, 1.0f));
                source.m_ReverbZoneMixCustomCurve.m_Curve.push_back(Keyframe(1.0f, 0.0f));
                source.m_ReverbZoneMixCustomCurve.InvalidateCache();
                source.SetMaxDistance(20.0f);
            }
            if (c != kNoChannel)
                source.Play();
            if (c == kOneShot)
                source.PlayOneShot(clip, 0.5f);
            twins.push_back(&source);
        }
    }
    Frame();
    std::vector<AudioSource3DRecord> records;
    for (int c = 0; c < kCaseCount; ++c)
    {
        AudioSource& first = *twins[size_t(2 * c)];
        AudioSource& second = *twins[size_t(2 * c + 1)];
        for (AudioSource* const source : {&first, &second})
        {
            // Each source moves by the same (3, -2, 0.5) from where it was placed, so both twins
            // of a pair have the same velocity to report.
            TransformOf(source->GetGameObject()).SetPosition(Vector3f(float(c) + 3.0f, -1.0f, 2.5f));
            // Written to the field and not through SetVolume, so that the value above 1 is still
            // there when the refresh runs and has to be clamped by it.
            if (c == kLoudStored)
                source->m_Volume = 1.5f;
        }
        // The first twins are only collected here and refreshed together after the loop, which
        // puts sources of different kinds into one batch. The second twins are refreshed one at a
        // time, straight away.
        records.push_back(AudioSource3DRecord{&first, Vector3f(0.0f, 0.0f, 0.0f), nullptr, true});
        second.UpdateChannels3D();
    }
    AudioSource::RefreshSources3D(records.data(), records.size());

    for (int c = 0; c < kCaseCount; ++c)
    {
        AudioSource& first = *twins[size_t(2 * c)];
        AudioSource& second = *twins[size_t(2 * c + 1)];
        // For kNoChannel both sides are null, which the helper accepts as equal. The same holds
        // for the one-shots of the cases that never started one.
        ExpectSameRefresh(first.GetChannel().GetInstance(), second.GetChannel().GetInstance(), c);
        ExpectSameRefresh(first.GetNewestOneShotChannel(), second.GetNewestOneShotChannel(), c);
        EXPECT_EQ(first.GetVolume(), second.GetVolume()) << c;
    }
    // The pass moved the sources: the velocity is the move over one step.
    const SoundChannelInstance& plain = *twins[0]->GetChannel().GetInstance();
    EXPECT_NE(plain.GetBuffer().velocity.x, 0.0f);
    // Case 0 started at x = 0 and moved to 0 + 3.
    EXPECT_EQ(plain.GetBuffer().position.x, 3.0f);
    EXPECT_EQ(twins[size_t(2 * kLoudStored)]->GetVolume(), 1.0f);
    // Equality between twins would also hold if the curve were ignored on both paths. Comparing
    // with the plain case shows that it does change the room level.
    EXPECT_NE(twins[size_t(2 * kReverbCurve)]->GetChannel().GetInstance()->GetBuffer().reverbProperties.room,
              twins[0]->GetChannel().GetInstance()->GetBuffer().reverbProperties.room);
    for (AudioSource* const source : twins)
        source->Stop(true);
}

TEST_F(AudioSourcePlaybackTest, ThePassGivesWhatTheOwnRefreshGivesForEachChangeToASourceAtRest)
{
    // Twins under parents of their own: the first refreshed only by the
    // manager's pass (which leaves a source at rest alone while nothing it
    // reads changed), the second by its own refresh. Each change, made to
    // both, meets a source the pass has been leaving alone; after it and
    // after each frame of rest that follows, the two channels hold the same
    // values.
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    AudioListener& listener = ComponentOf<AudioListener>(*ear);
    AudioSource* twins[2] = {};
    Transform* parents[2] = {};
    for (int twin = 0; twin < 2; ++twin)
    {
        // Each twin has its own parent, so moving a parent moves one source without touching that
        // source's own transform. The pass has to notice such a move as well.
        parents[twin] = &TransformOf(*MakeGameObject("Stand", {}));
        parents[twin]->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
        AudioSource& source = MakeSource(clip);
        ASSERT_TRUE(TransformOf(source.GetGameObject()).SetParent(parents[twin], kSetParentWorldPositionStays));
        // Set after parenting, so it replaces the local position that keeping the world position
        // had produced. The source starts at (1, 0, 0) + (2, 1, 0) = (3, 1, 0) in the world.
        TransformOf(source.GetGameObject()).SetLocalPosition(Vector3f(2.0f, 1.0f, 0.0f));
        source.SetLoop(true);
        source.Play();
        twins[twin] = &source;
    }
    Frame();
    using Change = std::function<void(AudioSource&, Transform&)>;
    const Change none = [](AudioSource&, Transform&) {};
    // Looks the kit channel up at each call and does not keep it, because the last step starts a
    // new playback.
    const auto kitChannel = [](AudioSource& source) { return source.GetChannel().GetInstance()->GetFMODChannel(); };
    // Changes accumulate: a step runs on top of all earlier ones. After the source has moved to
    // local (4, 1, 0), for example, moving the parent to (-3, 0, 2) puts it at (1, 1, 2) in the
    // world. Reordering the steps therefore changes what they test.
    const struct Step
    {
        // Labels the failures of this step, including those in the frames of rest that follow it.
        const char* name;
        // Run once for each twin with that twin's own source and parent, so it must not depend on
        // which twin it gets.
        Change change;
        // Kept apart from the change function because the twins share one listener: moving it
        // inside the function would move it twice.
        bool moveListener;
    } steps[] = {
        {"nothing", none, false},
        {"the source moves",
         [](AudioSource& source, Transform&)
         { TransformOf(source.GetGameObject()).SetLocalPosition(Vector3f(4.0f, 1.0f, 0.0f)); },
         false},
        {"the parent moves", [](AudioSource&, Transform& parent) { parent.SetPosition(Vector3f(-3.0f, 0.0f, 2.0f)); },
         false},
        {"the listener moves", none, true},
        {"the stored pan", [](AudioSource& source, Transform&) { source.m_Pan2D = -0.5f; }, false},
        {"a spread key changed in place",
         [](AudioSource& source, Transform&) { source.m_SpreadCustomCurve.m_Curve[0].value = 0.25f; }, false},
        {"a reverb mix curve assigned whole",
         [](AudioSource& source, Transform&)
         {
             AnimationCurve curve;
             // Copies the one key at index 0; the second pointer is the end of the range, one past
             // that key. The copy is altered before it replaces the curve, so the source meets a
             // whole new curve and not a key edited in place.
             curve.Assign(&source.m_ReverbZoneMixCustomCurve.GetKey(0),
                          &source.m_ReverbZoneMixCustomCurve.GetKey(0) + 1);
             curve.m_Curve[0].value = 0.5f;
             source.m_ReverbZoneMixCustomCurve = curve;
         },
         false},
        {"a stored volume above 1", [](AudioSource& source, Transform&) { source.m_Volume = 1.5f; }, false},
        {"the volume setter", [](AudioSource& source, Transform&) { source.SetVolume(0.75f); }, false},
        {"the reverb zones bypassed", [](AudioSource& source, Transform&) { source.m_BypassReverbZones = true; },
         false},
        {"the kit channel's volume set apart",
         [&kitChannel](AudioSource& source, Transform&) { kitChannel(source)->setVolume(0.125f); }, false},
        {"the kit channel's reverb set apart",
         [&kitChannel](AudioSource& source, Transform&)
         {
             // The current properties are read first, so that writing them back changes the room
             // value alone. As this goes directly to the kit channel, the engine's own fields show
             // no change, yet the next pass has to restore the value just as the source's own
             // refresh does.
             AudioKit::ReverbChannelProperties reverb{};
             kitChannel(source)->getReverbProperties(&reverb);
             reverb.room = -5000;
             kitChannel(source)->setReverbProperties(&reverb);
         },
         false},
        {"a two-key spatial blend over the distance",
         [](AudioSource& source, Transform&)
         {
             // With two keys the blend depends on the distance to the listener, so it can no
             // longer be treated as one fixed value. The next step cuts the curve back to its
             // first key, which makes it constant again.
             source.m_PanLevelCustomCurve.m_Curve.clear();
             source.m_PanLevelCustomCurve.m_Curve.push_back(Keyframe(0.0f, 1.0f));
             source.m_PanLevelCustomCurve.m_Curve.push_back(Keyframe(1.0f, 0.0f));
             source.m_PanLevelCustomCurve.InvalidateCache();
             source.SetMaxDistance(10.0f);
         },
         false},
        {"a single key again",
         [](AudioSource& source, Transform&) { source.m_PanLevelCustomCurve.m_Curve.resize_initialized(1); }, false},
        {"a one-shot beside the main channel",
         [clip](AudioSource& source, Transform&) { source.PlayOneShot(clip, 0.5f); }, false},
        {"a new playback",
         [](AudioSource& source, Transform&)
         {
             // Also ends the one-shot started by the step before. The new channel has none of the
             // values that the pass had found in place on the old one, so they have to be written
             // again.
             source.Stop(true);
             source.Play();
         },
         false},
    };
    // Refreshes each twin exactly once by its own path, then compares the results. Both must be
    // refreshed equally often, as velocity is measured from one refresh to the next.
    const auto refreshBoth = [&twins](const std::string& label)
    {
        AudioSource3DRecord record{twins[0], Vector3f(0.0f, 0.0f, 0.0f), nullptr, true};
        AudioSource::RefreshSources3D(&record, 1);
        twins[1]->UpdateChannels3D();
        ExpectSameRefresh(twins[0]->GetChannel().GetInstance(), twins[1]->GetChannel().GetInstance(), label);
        ExpectSameRefresh(twins[0]->GetNewestOneShotChannel(), twins[1]->GetNewestOneShotChannel(), label);
        EXPECT_EQ(twins[0]->GetVolume(), twins[1]->GetVolume()) << label;
    };
    // Rest until the pass leaves the sources alone: the frame that writes,
    // the frame that finds the values held, the frame left alone.
    for (int frame = 0; frame < 3; ++frame)
        refreshBoth("at rest");
    // Raised after use, so a second step that moves the listener would find it at a new height and
    // still count as a change.
    float listenerHeight = 5.0f;
    for (const Step& step : steps)
    {
        for (int twin = 0; twin < 2; ++twin)
            step.change(*twins[twin], *parents[twin]);
        if (step.moveListener)
        {
            TransformOf(*ear).SetPosition(Vector3f(0.0f, listenerHeight, -1.0f));
            listenerHeight += 1.0f;
            // Lets the listener take up its new position before the twins are refreshed; otherwise
            // both would be worked out against the old place and the step would test nothing.
            listener.DoUpdate();
        }
        // The refresh that meets the change. Three more follow without any change, so a value that
        // the pass wrote wrongly, or stopped writing too early, shows up there.
        refreshBoth(step.name);
        for (int frame = 1; frame <= 3; ++frame)
            refreshBoth(std::string(step.name) + ", then at rest for " + std::to_string(frame) + " frames");
        // The rest gave the velocity of a source that stands still.
        EXPECT_EQ(twins[0]->GetChannel().GetInstance()->GetBuffer().velocity.x, 0.0f) << step.name;
    }
    for (AudioSource* const source : twins)
        source->Stop(true);
}

// The source is 10 away from the listener, and the logarithmic rolloff from a distance of 1 gives
// 1 / 10 = 0.1.
TEST_F(AudioSourcePlaybackTest, ListenerDistanceAttenuatesThroughTheRolloffCallback)
{
    AudioClip* const clip = MakeClip(SampleClip::kDecompressOnLoad, 0);
    AudioSource& source = MakeSource(clip);
    TransformOf(source.GetGameObject()).SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    MakeGameObject("Ear", {AudioListener::kClassID});
    source.Play();
    Frame();
    // The distance passed in is 0, yet the result is 0.1, so the callback goes by the source
    // behind the channel and not by its argument. Without a channel, as in the next check, it
    // answers 1, which is no attenuation.
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(source.GetChannel()->GetFMODChannel(), 0.0f), 0.1f);
    EXPECT_EQ(AudioSource::RolloffCallback(nullptr, 0.0f), 1.0f);
    source.Stop(true);
}

// A native plugin offering one pass-through effect: enough for a mixer to make its unit.
int PassThrough(AudioEffectState*, float* in, float* out, const unsigned int length, const int inChannels, int)
{
    // The length counts frames, so it is multiplied by the channel count to cover the interleaved
    // samples. The copy assumes that the output has as many channels as the input.
    std::memcpy(out, in, sizeof(float) * length * static_cast<unsigned int>(inChannels));
    return 0;
}

// Starts from an all-zero definition, so the callbacks not set here stay null. That also keeps the
// name terminated, as the copy stops one byte short of the array's end.
AudioEffectDefinition MakeProbeDefinition()
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.pluginVersion = 1;
    definition.process = &PassThrough;
    std::strncpy(definition.name, "MuteProbe", sizeof(definition.name) - 1);
    return definition;
}

AudioEffectDefinition gMuteProbe = MakeProbeDefinition();

int MuteProbeDefinitions(AudioEffectDefinition*** definitions)
{
    // The list is static because the caller receives a pointer to it and reads it after this
    // function has returned. The definition it points to is a global for the same reason. The
    // return value is the number of entries.
    static AudioEffectDefinition* list[1] = {&gMuteProbe};
    *definitions = list;
    return 1;
}

// Mixers from test constants: "Master" with "Music" below it. The resolver maps the
// instance identifiers 77 and 78 to the mixers' "Music" groups.
class AudioMixerObjectTest : public AudioSourcePlaybackTest
{
protected:
    // The base comes first, because mixers need the manager it sets up. "Master" has no parent
    // (-1) and becomes group 0, which is the parent index given for "Music".
    void SetUp() override
    {
        AudioSourcePlaybackTest::SetUp();
        m_Builder.AddGroup("Master", -1);
        m_Music = m_Builder.AddGroup("Music", 0);
        // A test that changes the builder, to mute a group or add an effect, has to build the
        // block again before calling MakeMixer, since mixers are made from the block and not from
        // the builder.
        m_Block = m_Builder.Build();
        s_Groups.clear();
        SetAudioMixerGroupResolver(&Resolve);
    }

    // The resolver goes first, so that nothing can look up a mixer that is about to be destroyed.
    // The mixers go before the base tears down the manager, because their channel groups are
    // attached to its output.
    void TearDown() override
    {
        SetAudioMixerGroupResolver(nullptr);
        s_Groups.clear();
        m_Mixers.clear();
        AudioSourcePlaybackTest::TearDown();
    }

    AudioMixer& MakeMixer(const char* name, const AudioMixerSettings& settings = AudioMixerSettings{})
    {
        // Held by pointer so that the returned reference stays valid when the vector grows; one
        // test makes four mixers and goes on using the earlier ones.
        m_Mixers.push_back(std::make_unique<AudioMixer>(name, m_Block.Constant(), m_Block.size, settings));
        return *m_Mixers.back();
    }

    // Read from the builder, so it names the group by the same identifier that was built into the
    // constant.
    GUID MusicGUID() const
    {
        const uint32_t* const words = m_Builder.groups[m_Music].guid;
        return GUID(words[0], words[1], words[2], words[3]);
    }

    static AudioKit::ChannelGroup* ParentOf(AudioKit::ChannelGroup* group)
    {
        AudioKit::ChannelGroup* parent = nullptr;
        group->getParentGroup(&parent);
        return parent;
    }

    // Leaves the group untouched and returns false for an unknown identifier; the source then
    // plays into the manager's output.
    static bool Resolve(const int32_t instanceID, AudioMixerGroupRef& group)
    {
        const auto found = s_Groups.find(instanceID);
        if (found == s_Groups.end())
            return false;
        group = found->second;
        return true;
    }

    AudioMixerConstantBuilder m_Builder;
    AudioMixerConstantBuilder::Block m_Block;
    uint32_t m_Music = 0;
    std::vector<std::unique_ptr<AudioMixer>> m_Mixers; // destroyed before the manager

    // Static because the resolver is registered as a plain function pointer and has no fixture to
    // look into. It outlives a single test, hence the clearing in both SetUp and TearDown.
    static inline std::map<int32_t, AudioMixerGroupRef> s_Groups;
};

// A mixer joins the manager's updates when it is initialized and leaves them when its runtime is
// released. Frames before and after that must not log an error, while calling the mixer directly
// without a runtime does.
TEST_F(AudioMixerObjectTest, AMixerIsUpdatedOnlyOnceItsRunTimeExists)
{
    AudioMixer& mixer = MakeMixer("Main");
    {
        LogCapture log;
        Frame(); // not listed yet: the manager's update leaves it alone
        EXPECT_EQ(CountLogged(log, "Mixer is not initialized"), 0);
        mixer.Update(0.02f);
        EXPECT_EQ(mixer.GetGroupChannelGroup(MusicGUID()), nullptr);
        // One entry comes from Update and one from GetGroupChannelGroup, which also returns null.
        EXPECT_EQ(CountLogged(log, "Mixer is not initialized"), 2);
    }
    ASSERT_TRUE(mixer.EnsureInitialized());
    ASSERT_NE(mixer.GetMemory(), nullptr);
    // Routed into the manager's output, and updated by the manager's frames without errors.
    EXPECT_EQ(ParentOf(mixer.GetMemory()->groups[0]), m_Manager->GetChannelGroup_FX_UseVolume());
    LogCapture log;
    Frame();
    // Stricter than the other checks: during this frame nothing at all may be logged, not just no
    // mixer message.
    EXPECT_TRUE(log.Entries().empty());
    mixer.ReleaseRuntime();
    EXPECT_EQ(mixer.GetMemory(), nullptr);
    Frame();
    EXPECT_EQ(CountLogged(log, "Mixer is not initialized"), 0);
}

TEST_F(AudioMixerObjectTest, ASourcePlaysIntoItsResolvedGroupOnceTheMixerIsReady)
{
    AudioMixer& mixer = MakeMixer("Main");
    s_Groups[77] = {&mixer, MusicGUID()};
    AudioSource& source = MakeSource(MakeClip(0, 0));
    // Set before Play, which is when the identifier is resolved and the source's wet group is
    // attached to the result.
    source.m_OutputAudioMixerGroup.m_InstanceID = 77;
    source.Play(0.0);
    ASSERT_NE(mixer.GetMemory(), nullptr); // made ready by the play
    AudioKit::ChannelGroup* const music = mixer.GetGroupChannelGroup(MusicGUID());
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(ParentOf(source.GetWetGroup()), music);

    // An unresolved group plays into the manager's output.
    AudioSource& plain = MakeSource(MakeClip(0, 0), "Plain");
    // The identifier 5 is not in s_Groups, so Resolve returns false for it.
    plain.m_OutputAudioMixerGroup.m_InstanceID = 5;
    plain.Play(0.0);
    EXPECT_EQ(ParentOf(plain.GetWetGroup()), m_Manager->GetChannelGroup_FX_UseVolume());
    source.Stop(true);
    plain.Stop(true);
}

TEST_F(AudioMixerObjectTest, AMutedGroupGivesSourcesTheMuteGroup)
{
    m_Builder.groups[m_Music].mute = true;
    // Rebuilt because SetUp made its block while the group was still audible. The mute is thus
    // part of the constant, in force from the moment the mixer is made ready.
    m_Block = m_Builder.Build();
    AudioMixer& mixer = MakeMixer("Main");
    s_Groups[77] = {&mixer, MusicGUID()};
    AudioSource& source = MakeSource(MakeClip(0, 0));
    source.m_OutputAudioMixerGroup.m_InstanceID = 77;
    source.Play(0.0);
    ASSERT_NE(mixer.GetMemory(), nullptr);
    // The wet group hangs under the mixer's mute group and not under "Music", although the
    // identifier resolves to "Music".
    EXPECT_EQ(ParentOf(source.GetWetGroup()), mixer.GetMemory()->muteGroup);
    source.Stop(true);
}

TEST_F(AudioMixerObjectTest, MixersChainThroughTheirOutputsAndALoopRoutesToTheDevice)
{
    AudioMixer& top = MakeMixer("Top");
    AudioMixerSettings below;
    // Sub's output is Top's "Music" group, so Sub's "Master" is expected below it. Initializing
    // Sub alone has to make Top ready first, since that parent group does not exist before.
    below.output = {&top, MusicGUID()};
    AudioMixer& sub = MakeMixer("Sub", below);
    ASSERT_TRUE(sub.EnsureInitialized());
    ASSERT_NE(top.GetMemory(), nullptr); // the output's mixer was made ready for the routing
    EXPECT_EQ(ParentOf(sub.GetMemory()->groups[0]), top.GetGroupChannelGroup(MusicGUID()));

    // Waking the lower mixer wakes the chain above it.
    AudioMixerRuntime::SetSuspended(*const_cast<AudioMixerMemory*>(sub.GetMemory()), true);
    AudioMixerRuntime::SetSuspended(*const_cast<AudioMixerMemory*>(top.GetMemory()), true);
    sub.WakeChain();
    for (AudioMixer* mixer : {&sub, &top})
    {
        AudioKit::DSP* head = nullptr;
        bool active = false;
        mixer->GetMemory()->groups[0]->getDSPHead(&head);
        head->getActive(&active);
        EXPECT_TRUE(active) << mixer->GetName();
    }

    // Two mixers naming each other as output would close a loop: routed to the device output.
    AudioMixer& a = MakeMixer("A");
    AudioMixer& b = MakeMixer("B");
    // With A feeding B and B feeding A, neither could reach the device. Initializing A breaks the
    // circle by sending A to the manager's output, with a single warning that names the mixer.
    a.SetOutputGroup({&b, MusicGUID()});
    b.SetOutputGroup({&a, MusicGUID()});
    LogCapture log;
    ASSERT_TRUE(a.EnsureInitialized());
    EXPECT_EQ(CountLogged(log, "Invalid AudioMixerGroup output for mixer: A, routing directly to device output."), 1);
    EXPECT_EQ(ParentOf(a.GetMemory()->groups[0]), m_Manager->GetChannelGroup_FX_UseVolume());
}

TEST_F(AudioMixerObjectTest, AMutedGroupFlagsItsPluginUnitsAsMuted)
{
    // Registered before the mixer is initialized, because that is when the effect is looked up by
    // name and its unit is created.
    RegisterStaticAudioPlugin(&MuteProbeDefinitions);
    AudioMixerConstantBuilder::Effect probe;
    probe.type = 1000;
    probe.group = m_Music;
    m_Builder.AddEffect(probe);
    m_Builder.effectNames = {"MuteProbe"};
    m_Builder.groups[m_Music].mute = true;
    m_Block = m_Builder.Build();
    AudioMixer& mixer = MakeMixer("Main");
    ASSERT_TRUE(mixer.EnsureInitialized());

    AudioKit::DSP* const dsp = mixer.GetMemory()->effects[0].dsp;
    ASSERT_NE(dsp, nullptr);
    void* user = nullptr;
    ASSERT_EQ(dsp->getUserData(&user), AudioKit::kOK);
    ASSERT_NE(user, nullptr);
    // A reference to the plugin's own state and not a copy, so the later checks see the flags
    // change without fetching the state again.
    const AudioEffectState& state = *static_cast<const AudioEffectState*>(user);
    EXPECT_NE(state.flags & kAudioEffectStateIsMuted, 0u); // the group's mute reached the plugin

    AudioMixerMemory& memory = *const_cast<AudioMixerMemory*>(mixer.GetMemory());
    // Group 0 is "Master" and the effect sits in "Music". Unmuting the parent must leave the flag
    // set; only unmuting the effect's own group clears it.
    AudioMixerRuntime::SetGroupMuted(m_Block.Constant(), memory, 0, false); // another group's units stay
    EXPECT_NE(state.flags & kAudioEffectStateIsMuted, 0u);
    AudioMixerRuntime::SetGroupMuted(m_Block.Constant(), memory, m_Music, false);
    EXPECT_EQ(state.flags & kAudioEffectStateIsMuted, 0u);

    // The mixers are destroyed here and not left to TearDown, so that their plugin units are gone
    // before the plugin is unregistered.
    m_Mixers.clear();
    UnregisterStaticAudioPlugin(&MuteProbeDefinitions);
}

// A native spatializer: scales what passes by s_Gain and, when asked, answers the
// distance attenuation callback with half the engine's value.
struct ProbeSpatializer
{
    // The switches are static because the engine calls the plugin through plain function pointers.
    // They outlast a test, so the fixture resets them each time. The gain is read while rendering
    // and can be changed during playback.
    static inline float s_Gain = 1.0f;
    // Read in Create, as is the switch below, so both have to be set before the source makes its
    // unit.
    static inline bool s_FailCreate = false;
    static inline bool s_HalveDistanceGain = false;
    // Returned by the distance callback at each call, so a test can turn success into failure
    // while a source is playing.
    static inline int s_CallbackResult = 0;
    static inline int s_Releases = 0;
    static inline AudioEffectDefinition s_Definition{};

    // A result other than 0 tells the engine that the unit could not be made. The distance
    // callback is installed only on request; otherwise the engine's own attenuation stands.
    static int Create(AudioEffectState* state)
    {
        if (s_FailCreate)
            return 1;
        if (s_HalveDistanceGain)
            state->spatializerData->distanceAttenuationCallback = &HalfDistanceGain;
        return 0;
    }
    static int Release(AudioEffectState*)
    {
        ++s_Releases;
        return 0;
    }
    static int Process(AudioEffectState*, float* in, float* out, const unsigned int length, const int inChannels, int)
    {
        for (unsigned int i = 0; i < length * static_cast<unsigned int>(inChannels); ++i)
            out[i] = in[i] * s_Gain;
        return 0;
    }
    static int HalfDistanceGain(AudioEffectState*, float, const float attenuation, float* result)
    {
        *result = 0.5f * attenuation;
        // The halved value is written even when the result reports a failure. The test can thereby
        // tell whether the engine drops the value on failure: at distance 10 it must use 0.1 and
        // not 0.05.
        return s_CallbackResult;
    }
    static int Definitions(AudioEffectDefinition*** definitions)
    {
        static AudioEffectDefinition* list[1] = {&s_Definition};
        *definitions = list;
        return 1;
    }
};

class AudioSourceSpatializerTest : public AudioSourcePlaybackTest
{
protected:
    // The base comes first because the last line needs its manager. The manager picks the plugin
    // by name, so that string has to match the name in the definition.
    void SetUp() override
    {
        AudioSourcePlaybackTest::SetUp();
        ProbeSpatializer::s_Gain = 1.0f;
        ProbeSpatializer::s_FailCreate = false;
        ProbeSpatializer::s_HalveDistanceGain = false;
        ProbeSpatializer::s_CallbackResult = 0;
        ProbeSpatializer::s_Releases = 0;
        AudioEffectDefinition& definition = ProbeSpatializer::s_Definition;
        definition = AudioEffectDefinition{};
        definition.structSize = sizeof(AudioEffectDefinition);
        definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
        definition.pluginVersion = 1;
        definition.flags = kAudioEffectFlagIsSpatializer;
        definition.create = &ProbeSpatializer::Create;
        definition.release = &ProbeSpatializer::Release;
        definition.process = &ProbeSpatializer::Process;
        std::strncpy(definition.name, "Probe Spatializer", sizeof(definition.name) - 1);
        RegisterStaticAudioPlugin(&ProbeSpatializer::Definitions);
        m_Manager->m_SpatializerPlugin = "Probe Spatializer";
    }

    void TearDown() override
    {
        // The base is torn down before the plugin is unregistered, so that what it destroys can
        // still reach the plugin's release function.
        AudioSourcePlaybackTest::TearDown();
        UnregisterStaticAudioPlugin(&ProbeSpatializer::Definitions);
    }

    // A looping tone on a spatialized source at the position.
    AudioSource& MakeSpatializedSource(const Vector3f& position)
    {
        // The loop matters for the tests that render: the tone lasts only 0.1 s and could
        // otherwise run out before a level is measured.
        AudioSource& source = MakeSource(MakeClip(SampleClip::kDecompressOnLoad, 0));
        TransformOf(source.GetGameObject()).SetPosition(position);
        source.m_Loop = true;
        source.m_Spatialize = true;
        source.m_PanLevelCustomCurve.m_Curve.clear();
        source.m_PanLevelCustomCurve.m_Curve.push_back(Keyframe(0.0f, 1.0f)); // fully 3D
        source.m_PanLevelCustomCurve.InvalidateCache();
        return source;
    }

    // The peak of the second block rendered from now (the first may still ramp).
    float SettledPeak()
    {
        AudioKit::System* const system = m_Manager->GetFMODSystem();
        unsigned int length = 0;
        int buffers = 0;
        system->getDSPBufferSize(&length, &buffers);
        // Room for two interleaved channels, which presumes stereo output. The second block
        // overwrites the first, so only settled samples are searched for the peak. Each call moves
        // the sound on by two blocks.
        std::vector<float> block(static_cast<size_t>(length) * 2);
        system->renderBlock(block.data());
        system->renderBlock(block.data());
        float peak = 0.0f;
        for (const float sample : block)
            peak = std::fmax(peak, std::fabs(sample));
        return peak;
    }
};

TEST_F(AudioSourceSpatializerTest, TheSpatializerPansInsteadOfTheKitAndAttenuatesThroughTheVolume)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    TransformOf(*ear).SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    AudioSource& source = MakeSpatializedSource(Vector3f(0.0f, 10.0f, 2.0f));
    source.m_Pan2D = 0.3f;
    source.Play();
    Frame();

    AudioKit::DSP* const dsp = source.GetSpatializerDSP();
    ASSERT_NE(dsp, nullptr);
    const SpatializerData* const data = source.GetSpatializerData();
    ASSERT_NE(data, nullptr);
    AudioKit::DSP* head = nullptr;
    source.GetDryGroup()->getDSPHead(&head);
    AudioKit::DSP* below = nullptr;
    // The unit nearest the head of the dry group has to be the spatializer's, so that the channels
    // mixed into the group pass through it.
    ASSERT_EQ(head->getInput(0, &below, nullptr), AudioKit::kOK);
    EXPECT_EQ(below, dsp); // in the dry group's chain

    // The kit's panning is neutralised; the plugin gets the distance model's values.
    const SoundChannelInstance::ParameterBuffer& buffer = source.GetChannel()->GetBuffer();
    EXPECT_EQ(buffer.panLevel, 1.0f);
    EXPECT_EQ(buffer.spread, 180.0f);
    EXPECT_EQ(buffer.pan, 0.0f);
    EXPECT_EQ(data->spatialBlend, 1.0f);
    EXPECT_EQ(data->spread, 0.0f);
    EXPECT_FLOAT_EQ(data->stereoPan, 0.3f);
    EXPECT_EQ(data->reverbZoneMix, 1.0f);
    const Matrix4x4f sourceMatrix = TransformOf(source.GetGameObject()).GetLocalToWorldMatrix();
    const Matrix4x4f& listenerMatrix = ComponentOf<AudioListener>(*ear).GetWorldToLocal();
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(data->sourceMatrix[i], sourceMatrix.m_Data[i]) << i;
        EXPECT_EQ(data->listenerMatrix[i], listenerMatrix.m_Data[i]) << i;
    }
    // The listener stands at z = 2, so the matrix from world to listener moves by -2 along z.
    // Element 14 holds that part of the translation.
    EXPECT_EQ(data->listenerMatrix[14], -2.0f);

    // Distance 10, logarithmic from 1: the kit's rolloff stays 1, the volume carries 0.1.
    EXPECT_EQ(AudioSource::RolloffCallback(source.GetChannel()->GetFMODChannel(), 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(source.GetChannel()->m_Volume, 0.1f);
    source.Stop(true);
}

TEST_F(AudioSourceSpatializerTest, ThePluginsDistanceCallbackReplacesTheAttenuationUnlessItFails)
{
    ProbeSpatializer::s_HalveDistanceGain = true;
    MakeGameObject("Ear", {AudioListener::kClassID});
    AudioSource& source = MakeSpatializedSource(Vector3f(10.0f, 0.0f, 0.0f));
    source.Play();
    Frame();
    // The engine's value for distance 10 is 0.1, and the callback answers half of it.
    EXPECT_FLOAT_EQ(source.GetAttenuation(), 0.05f);
    EXPECT_FLOAT_EQ(source.GetChannel()->m_Volume, 0.05f);

    ProbeSpatializer::s_CallbackResult = 1;
    // Attenuation is worked out during a refresh, so the changed result has no effect until this
    // call.
    source.UpdateChannels3D();
    EXPECT_FLOAT_EQ(source.GetAttenuation(), 0.1f);
    EXPECT_FLOAT_EQ(source.GetChannel()->m_Volume, 0.1f);
    source.Stop(true);
}

TEST_F(AudioSourceSpatializerTest, SwitchingSpatializeOffReleasesTheUnitAndKeepsTheSound)
{
    // Listener and source in one place, no reverb send: only the plugin changes the level.
    MakeGameObject("Ear", {AudioListener::kClassID});
    AudioSource& source = MakeSpatializedSource(Vector3f(0.0f, 0.0f, 0.0f));
    source.m_BypassReverbZones = true;
    source.m_SpreadCustomCurve.m_Curve.clear();
    source.m_SpreadCustomCurve.m_Curve.push_back(Keyframe(0.0f, 0.5f)); // the spatializer's 180 degrees
    source.m_SpreadCustomCurve.InvalidateCache();
    ProbeSpatializer::s_Gain = 0.5f;
    source.Play();
    Frame();
    ASSERT_NE(source.GetSpatializerDSP(), nullptr);
    // Measured with the plugin in the chain at half gain, so it should be half of the level
    // without it.
    const float throughPlugin = SettledPeak();

    source.SetSpatialize(false);
    EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
    EXPECT_EQ(source.GetSpatializerData(), nullptr);
    EXPECT_EQ(ProbeSpatializer::s_Releases, 1);
    const float dry = SettledPeak();
    // Guards the comparison that follows: with silence on both sides, 0 would pass as half of 0.
    EXPECT_GT(dry, 0.3f);
    EXPECT_NEAR(throughPlugin, 0.5f * dry, 1e-3f);
    // The same 180 as with the spatializer, but now taken from the source's own curve. Keeping the
    // spread equal is what makes the two levels comparable.
    EXPECT_EQ(source.GetChannel()->GetBuffer().spread, 180.0f);

    // Turned on while the sound is running, this has to create a second unit; the final count of 2
    // releases includes it.
    source.SetSpatialize(true);
    EXPECT_NE(source.GetSpatializerDSP(), nullptr);
    EXPECT_NEAR(SettledPeak(), 0.5f * dry, 1e-3f);
    source.Stop(true);
    source.GetGameObject().SetActive(false);
    EXPECT_EQ(ProbeSpatializer::s_Releases, 2); // the source left its manager
}

TEST_F(AudioSourceSpatializerTest, ASpatializerThatCannotBeMadeIsReportedAndTheSourcePlaysWithoutIt)
{
    struct Case
    {
        const char* plugin;
        bool failCreate;
        const char* warning; // null: nothing logged
    };
    const Case cases[] = {
        {"", false, nullptr},
        {"Elsewhere", false,
         "An audio spatializer is specified in the audio project settings, but the associated "
         "plugin was not found or initialized properly."},
        {"Probe Spatializer", true, "Please check that the project audio settings"},
    };
    // The manager's plugin name is changed for each case before the source is made, so the attempt
    // made by Play meets the new setting.
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.plugin);
        m_Manager->m_SpatializerPlugin = test.plugin;
        ProbeSpatializer::s_FailCreate = test.failCreate;
        AudioSource& source = MakeSpatializedSource(Vector3f(0.0f, 10.0f, 0.0f));
        // A new capture for each case, so the counts start from zero.
        LogCapture log;
        source.Play();
        Frame();
        EXPECT_EQ(source.GetSpatializerDSP(), nullptr);
        // Each attempt warns: the play's, and the one of re-applying the settings.
        const int warnings = CountLogged(log, "Audio source failed to initialize audio spatializer.");
        if (test.warning == nullptr)
        {
            EXPECT_EQ(warnings, 0);
        }
        else
        {
            EXPECT_GE(warnings, 1);
            // The general message and the specific reason must turn up equally often, so no failed
            // attempt goes without its reason. The exact number of attempts is left open.
            EXPECT_EQ(CountLogged(log, test.warning), warnings);
        }
        // A failed spatializer costs only the effect: the source still gets its channel.
        EXPECT_FALSE(source.GetChannel().IsNull());
        source.Stop(true);
    }
}

TEST_F(AudioSourceSpatializerTest, WithoutAListenerThePluginHearsFromTheSourcesOwnPlace)
{
    AudioSource& source = MakeSpatializedSource(Vector3f(4.0f, 5.0f, 6.0f));
    source.Play();
    Frame();
    const SpatializerData* const data = source.GetSpatializerData();
    ASSERT_NE(data, nullptr);
    // Shows that the source matrix was really filled in. Without it, two untouched matrices would
    // pass the comparison below.
    EXPECT_EQ(data->sourceMatrix[12], 4.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data->listenerMatrix[i], data->sourceMatrix[i]) << i;
    EXPECT_FLOAT_EQ(source.GetChannel()->m_Volume, 1.0f); // distance 0
    source.Stop(true);
}

// One real voice: the less audible of two sources goes virtual.
class AudioSourceSpatializerVoiceTest : public AudioSourceSpatializerTest
{
protected:
    void ConfigureManager(AudioManager& manager) override { manager.m_RealVoiceCount = 1; }
};

TEST_F(AudioSourceSpatializerVoiceTest, AVirtualSourcesSpatializerRestsWhileEffectsAreVirtualized)
{
    MakeGameObject("Ear", {AudioListener::kClassID});
    // With a rolloff from distance 1 the near source keeps a gain of 1 and the far one has 1 / 100
    // = 0.01, so the far one loses the single real voice.
    AudioSource& near = MakeSpatializedSource(Vector3f(0.0f, 0.0f, 1.0f));
    AudioSource& far = MakeSpatializedSource(Vector3f(0.0f, 0.0f, 100.0f));
    near.Play();
    far.Play();
    Frame();
    Frame();
    ASSERT_NE(near.GetSpatializerDSP(), nullptr);
    ASSERT_NE(far.GetSpatializerDSP(), nullptr);
    bool isVirtual = false;
    far.GetChannel()->isVirtual(&isVirtual);
    ASSERT_TRUE(isVirtual);

    // A precondition: the checks that follow depend on the manager's setting being on by default.
    ASSERT_TRUE(m_Manager->m_VirtualizeEffects);
    // An update that is not forced leaves the audible source's unit running and switches off the
    // unit of the virtual one.
    near.UpdateEffectsActive(false);
    far.UpdateEffectsActive(false);
    bool active = false;
    near.GetSpatializerDSP()->getActive(&active);
    EXPECT_TRUE(active);
    far.GetSpatializerDSP()->getActive(&active);
    EXPECT_FALSE(active);

    // Without virtual effects only a forced update switches, and then to active.
    m_Manager->m_VirtualizeEffects = false;
    // With the setting off, this call leaves the unit as it was, still inactive. Clearing the
    // setting alone therefore does not wake units already at rest; that takes the forced update
    // below, even though the source is still virtual.
    far.UpdateEffectsActive(false);
    far.GetSpatializerDSP()->getActive(&active);
    EXPECT_FALSE(active);
    far.UpdateEffectsActive(true);
    far.GetSpatializerDSP()->getActive(&active);
    EXPECT_TRUE(active);
    near.Stop(true);
    far.Stop(true);
}
} // namespace
