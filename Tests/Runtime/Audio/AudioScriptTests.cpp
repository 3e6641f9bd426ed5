/*
 * Calls the managed audio API as a script would and checks the result on the native objects behind
 * it. Each test builds native clips and sources, gets their managed wrappers through WrapperOf,
 * and then compares both sides, the log and any raised managed exception. Destroying a native
 * object while keeping its wrapper gives the dead-object cases. Static calls such as the
 * listener's reach the manager set in the context, which one test swaps for a disabled manager and
 * then puts back.
 */
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioListener.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "PulledAudioTest.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundLayerRegistration.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "SoundLayerTestSupport.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using FloatArray = System::ArrayOf<float>;

// Adds the audio classes to the engine's test classes; the fixture hands this function over as a
// callback and doesn't call it directly.
void RegisterAudioScriptTestClasses()
{
    RegisterEngineTestClasses();
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
    AudioSource::RegisterClassInfo();
    AudioClip::RegisterClassInfo();
}

// The tone files of the sound layer tests.
struct ToneFiles : SoundLayerTest
{
    using SoundLayerTest::kRate;
};

// Audio sources driven through the engine API's own calls: the real engine
// image with every internal call registered, and an audio manager whose kit
// renders only when pulled (48 kHz stereo).
class AudioScriptTest : public PulledAudioTest<EngineScriptingTest>
{
protected:
    AudioScriptTest() : PulledAudioTest("audio_script_tone.wav") {}

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterAudioScriptTestClasses, &MonoBehaviour::InitializeClass, nullptr,
                               &MonoBehaviour::CleanupClass);
    }

    // Fills in by hand the fields that describe the tone file in m_Wav. Channel count, frequency
    // and length are stated here rather than read from the file, so they have to change along with
    // it.
    AudioClip* MakeClip()
    {
        AudioClip* const clip = Create<AudioClip>(AudioClip::kClassID);
        clip->m_Channels = 1;
        clip->m_Frequency = ToneFiles::kRate;
        clip->m_Length = 0.1f;
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        clip->m_CompressionFormat = 0;
        clip->m_PreloadAudioData = true;
        clip->m_Resource.m_Source = m_Wav.c_str();
        clip->m_SubsoundIndex = 0;
        return clip;
    }

    // An active source (not playing on awake) with the clip.
    AudioSource& MakeSource(AudioClip* clip)
    {
        // Created inactive so that the clip and the play-on-awake setting are in place before
        // activation; otherwise activation would see the defaults.
        Deroz::GameObject* const gameObject = MakeGameObject("Speaker", {AudioSource::kClassID}, false);
        AudioSource& source = ComponentOf<AudioSource>(*gameObject);
        source.m_PlayOnAwake = false;
        source.SetAudioClip(clip);
        gameObject->Activate();
        return source;
    }

    // Returns the wrapper of a native object, creating it when there is none yet. The cast is
    // unchecked: the caller has to name the managed class that belongs to the object.
    template <class Managed>
    static Managed* WrapperOf(Object* object)
    {
        return static_cast<Managed*>(GetOrCreateScriptingWrapper(object));
    }

    static FloatArray* NewFloats(const uintptr_t length)
    {
        return FloatArray::From(System::Array::New(ManagedClassOf<float>(), length));
    }
};

TEST_F(AudioScriptTest, CallsReachTheNativeSource)
{
    AudioClip* const clip = MakeClip();
    // Starts without a clip so that the getter's null result can be seen before one is set.
    AudioSource& source = MakeSource(nullptr);
    auto* const managed = WrapperOf<DerozEngine::AudioSource>(&source);

    EXPECT_EQ(managed->get_clip(), nullptr);
    auto* const managedClip = WrapperOf<DerozEngine::AudioClip>(clip);
    managed->set_clip(managedClip);
    EXPECT_EQ(source.GetAudioClip(), clip);
    // Compares pointers: the getter has to hand back the wrapper that already exists for the clip,
    // not a second one.
    EXPECT_EQ(managed->get_clip(), managedClip);

    // 0.25 is exact in binary floating point, so the round trip can be compared for equality.
    managed->set_volume(0.25f);
    EXPECT_EQ(source.GetVolume(), 0.25f);
    EXPECT_EQ(managed->get_volume(), 0.25f);
    managed->set_loop(true);
    EXPECT_TRUE(source.GetLoop());

    EXPECT_FALSE(managed->get_isPlaying());
    managed->Play();
    // No block has been pulled since Play, so the playing state must not depend on rendered audio.
    EXPECT_TRUE(managed->get_isPlaying());
    managed->Pause();
    EXPECT_TRUE(source.IsPaused());
    managed->UnPause();
    EXPECT_FALSE(source.IsPaused());

    // Stop ends the one-shots too.
    managed->PlayOneShot(managedClip, 0.5f);
    EXPECT_EQ(source.GetOneShotCount(), 1);
    managed->Stop();
    EXPECT_EQ(source.GetOneShotCount(), 0);
    EXPECT_FALSE(managed->get_isPlaying());

    // A null clip, or one whose native clip is gone, clears the source's clip
    // and plays no one-shot.
    managed->PlayOneShot(nullptr, 1.0f);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    managed->set_clip(nullptr);
    EXPECT_EQ(source.GetAudioClip(), nullptr);
    managed->set_clip(managedClip);
    // The wrapper managedClip stays usable as a pointer, but from here on it stands for a
    // destroyed clip.
    DestroyObjectWithChecks(clip, true);
    managed->PlayOneShot(managedClip, 1.0f);
    EXPECT_EQ(source.GetOneShotCount(), 0);
    managed->set_clip(managedClip);
    EXPECT_EQ(managed->get_clip(), nullptr);

    // The listener pause is the manager's.
    DerozEngine::AudioListener::set_pause(true);
    // The listener's setter is static and takes no listener object, and none is created in this
    // test.
    EXPECT_TRUE(m_Manager->IsPaused(false));
    DerozEngine::AudioListener::set_pause(false);
    EXPECT_FALSE(m_Manager->IsPaused(false));
}

TEST_F(AudioScriptTest, PlayWithASampleDelayWarnsOnceAndStartsOneSecondLater)
{
    AudioSource& source = MakeSource(MakeClip());
    auto* const managed = WrapperOf<DerozEngine::AudioSource>(&source);
    m_Manager->GetFMODSystem()->renderBlock(nullptr);
    const char* const deprecated = "Delayed playback via the optional argument of Play is deprecated. Use "
                                   "PlayDelayed instead!";
    {
        // The capture ends with this block, so the second capture below counts just the messages
        // of the undelayed Play.
        LogCapture log;
        // The argument counts samples at 44.1 kHz whatever the kit's rate: 44100 / 44100 is one
        // second, which at 48 kHz becomes 48000 clock ticks.
        managed->Play(44100);
        EXPECT_EQ(CountContaining(log, deprecated), 1);
    }
    // Read before the frame is run; the scheduled start found on the channel is measured against
    // this value.
    const uint64_t clock = m_Manager->GetDSPClock();
    Frame();
    ASSERT_TRUE(source.HasScheduledStart());
    ASSERT_NE(source.GetChannel()->GetFMODChannel(), nullptr);
    // The kit returns the 64-bit start clock as two 32-bit halves. The high half is widened before
    // the shift, since shifting a 32-bit value by 32 is undefined.
    uint32_t high = 0;
    uint32_t low = 0;
    source.GetChannel()->GetFMODChannel()->getDelay(AudioKit::kDelayDSPClockStart, &high, &low);
    EXPECT_EQ(((uint64_t(high) << 32) | low) - clock, 48000u) << "one second at the kit's 48 kHz";

    LogCapture log;
    managed->Stop();
    // An explicit delay of 0 counts as a plain start: no warning and nothing scheduled, even
    // though the previous Play on this source was delayed.
    managed->Play(0);
    EXPECT_EQ(CountContaining(log, deprecated), 0);
    EXPECT_FALSE(source.HasScheduledStart());
}

TEST_F(AudioScriptTest, ADestroyedSourceRaisesAMessageLessNullReferenceExceptionButForAClipLessOneShot)
{
    AudioClip* const clip = MakeClip();
    AudioSource& source = MakeSource(clip);
    auto* const managed = WrapperOf<DerozEngine::AudioSource>(&source);
    auto* const managedClip = WrapperOf<DerozEngine::AudioClip>(clip);
    // From here the native source is gone and only its wrapper is used; the clip stays alive, so
    // the failures below come from the source alone.
    DestroyObjectWithChecks(&source, true);

    // A null clip makes the call return before it needs the source. The same method with a live
    // clip is in the table below and does raise.
    EXPECT_EQ(RaisedManagedException([&] { managed->PlayOneShot(nullptr, 1.0f); }), nullptr);

    // The lambdas capture the locals by reference, so the table must not outlive this test body.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"get_volume", [&] { managed->get_volume(); }},
        {"set_volume", [&] { managed->set_volume(0.5f); }},
        {"get_clip", [&] { managed->get_clip(); }},
        {"set_clip", [&] { managed->set_clip(managedClip); }},
        {"Play", [&] { managed->Play(); }},
        {"Stop", [&] { managed->Stop(); }},
        {"Pause", [&] { managed->Pause(); }},
        {"UnPause", [&] { managed->UnPause(); }},
        {"get_isPlaying", [&] { managed->get_isPlaying(); }},
        {"PlayOneShot", [&] { managed->PlayOneShot(managedClip, 1.0f); }},
        {"set_loop", [&] { managed->set_loop(true); }},
    };
    for (const auto& [name, call] : calls)
    {
        System::Exception* const raised = RaisedManagedException(call);
        // Has to be fatal, because the next checks dereference the exception. The name tells which
        // call failed to raise.
        ASSERT_NE(raised, nullptr) << name;
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class) << name;
        EXPECT_EQ(ManagedExceptionMessage(raised), "") << name;
    }

    // The delay warning still comes before the exception.
    LogCapture log;
    // The exception ends the call, so a warning found in the log must have been written before it
    // was raised.
    EXPECT_NE(RaisedManagedException([&] { managed->Play(44100); }), nullptr);
    EXPECT_EQ(CountContaining(log, "Delayed playback via the optional argument of Play is deprecated."), 1);
}

TEST_F(AudioScriptTest, SpectrumRequestsAreCheckedAndBadOnesLeaveTheArray)
{
    FloatArray* const samples = NewFloats(64);
    // Filled with -1 as a marker: a request that is turned down leaves it, while a good one on
    // silence writes 0.
    for (int index = 0; index < 64; ++index)
        (*samples)[index] = -1.0f;
    const auto window = DerozEngine::FFTWindow::Hanning;

    System::Exception* raised =
        RaisedManagedException([&] { DerozEngine::AudioListener::GetSpectrumData(samples, 2, window); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "AudioListener.GetSpectrumDataHelper failed; invalid channel");
    EXPECT_NE(RaisedManagedException([&] { DerozEngine::AudioListener::GetSpectrumData(samples, -1, window); }),
              nullptr);

    // A null array gives a different exception class from a bad channel, although channel 0 itself
    // is valid.
    raised = RaisedManagedException([&] { DerozEngine::AudioListener::GetSpectrumData(nullptr, 0, window); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);

    // A length that is no power of two, too short, or an unknown window.
    FloatArray* const odd = NewFloats(100);
    FloatArray* const tiny = NewFloats(32);
    (*odd)[0] = -1.0f;
    (*tiny)[0] = -1.0f;
    DerozEngine::AudioListener::GetSpectrumData(odd, 0, window);
    DerozEngine::AudioListener::GetSpectrumData(tiny, 1, window);
    DerozEngine::AudioListener::GetSpectrumData(samples, 0, static_cast<DerozEngine::FFTWindow>(9));
    EXPECT_EQ((*odd)[0], -1.0f);
    EXPECT_EQ((*tiny)[0], -1.0f);
    EXPECT_EQ((*samples)[0], -1.0f);

    // A good request writes every value (silence: all 0).
    DerozEngine::AudioListener::GetSpectrumData(samples, 1, window);
    for (int index = 0; index < 64; ++index)
        EXPECT_EQ((*samples)[index], 0.0f) << index;
}

TEST_F(AudioScriptTest, SpectrumWithoutAWorkingKitRaisesNothing)
{
    FloatArray* const samples = NewFloats(64);
    (*samples)[0] = -1.0f;
    // Channel 5 would raise an exception on a working stereo kit, so its absence shows that these
    // paths end before the channel is checked.
    const auto request = [&] { DerozEngine::AudioListener::GetSpectrumData(samples, 5, {}); };

    // Audio disabled: no kit, only the error.
    AudioManager* const silent = Create<AudioManager>(AudioManager::kClassID);
    silent->m_DisableAudio = true;
    silent->PostLoadSetup(0);
    ASSERT_EQ(silent->GetFMODSystem(), nullptr);
    // The static call looks up the manager in the context, so the disabled one has to take the
    // place of the fixture's.
    SetManagerInContext(kAudioManager, silent);
    {
        LogCapture log;
        EXPECT_EQ(RaisedManagedException(request), nullptr);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(CountContaining(log, "Audio system is disabled, so AudioSettings.GetSpectrumData cannot be called. "
                                       "Please check the audio project settings."),
                  1);
    }
    // The fixture's manager goes back first, so the context never points to a manager being
    // deleted.
    SetManagerInContext(kAudioManager, m_Manager);
    silent->PrepareForDelete();

    // A closed kit has no master group: nothing at all.
    m_Manager->ShutdownFMOD();
    LogCapture log;
    EXPECT_EQ(RaisedManagedException(request), nullptr);
    EXPECT_TRUE(log.Entries().empty());
    // Covers both requests, since the marker was written once before either of them.
    EXPECT_EQ((*samples)[0], -1.0f);
}

TEST_F(AudioScriptTest, TheClassTableFindsTheEngineMethodsAndFeedsTheConfigurationNotification)
{
    LogCapture log;
    // The clean-up below frees this table, so the reference must not be used after it; the later
    // check fetches the table again.
    const AudioScriptingClasses& table = GetAudioScriptingClasses();
    EXPECT_FALSE(table.invokePCMReaderCallback_Internal.IsNull());
    EXPECT_FALSE(table.invokePCMSetPositionCallback_Internal.IsNull());
    EXPECT_FALSE(table.invokeOnAudioConfigurationChanged.IsNull());
    EXPECT_TRUE(log.Entries().empty()) << "a missing WebCamDevice is silent";
    EXPECT_EQ(&GetAudioScriptingClasses(), &table) << "built once";
    // Rebuilt when the managed classes are set up again, freed at clean-up.
    CleanupScriptingClassesCallbacks();
    EXPECT_FALSE(GetAudioScriptingClasses().invokeOnAudioConfigurationChanged.IsNull());

    // No handler subscribed: the managed side does nothing, nothing is raised.
    InvokeAudioConfigurationChangedScript(true);
    EXPECT_EQ(CountContaining(log, "InvokeOnAudioConfigurationChanged"), 0);
}
} // namespace
