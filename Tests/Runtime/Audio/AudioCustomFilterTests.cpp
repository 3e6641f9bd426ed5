/*
 * Plays sound through script audio callbacks, one block at a time, and measures what comes out. A
 * script added to a game object gets a filter with its own DSP unit, which a listener places on
 * its channel group or a source plays as its sound. Listener tests therefore send the
 * component-added message before they feed a wave into the unit, then compare each block's peak
 * with an unfiltered one. The scripts are steered through static fields shared by the whole
 * process, which SetUp resets for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSoundManagerHooks.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

// Script filters: OnAudioFilterRead scales the samples by s_Gain, or raises.
namespace AudioFilterTestScripts
{
// Controls and results are static because the tests reach the script only through its native
// behaviour, not through the managed object.
class Gain : public GlueTests::Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnAudioFilterRead(System::ArrayOf<float>* data, const int32_t channels)
    {
        // Counted before the possible throw, so a failing call is counted too.
        s_Calls.fetch_add(1);
        s_Channels = channels;
        // Raises before the first sample is touched, which lets a test tell an untouched block
        // from a scaled one.
        if (s_Throw)
            ThrowInvalidOperationException("the filter failed");
        // Length covers the samples of all channels together, so no channel is handled on its own.
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] *= s_Gain;
    }

    static inline float s_Gain = 1.0f;
    static inline bool s_Throw = false;
    // Atomic because the callback runs on whichever thread renders the block. The plain fields
    // beside it are set only between blocks, or before a rendering thread starts.
    static inline std::atomic<int> s_Calls{0};
    static inline int32_t s_Channels = 0;
};

// A generator: writes s_Level into every sample.
class Tone : public GlueTests::Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnAudioFilterRead(System::ArrayOf<float>* data, int32_t)
    {
        // Overwrites the input instead of scaling it, so the script is heard even with nothing
        // connected to its unit.
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = s_Level;
    }

    // No test changes this level, so SetUp has no need to reset it.
    static inline float s_Level = 0.5f;
};

// A script without the callback.
class Silent : public GlueTests::Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()
};
} // namespace AudioFilterTestScripts

namespace
{
using AudioFilterTestScripts::Gain;

// Runs for every fixture but does its work once per process, since the image and its classes
// outlive a single test.
void RegisterFilterTestImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The same name appears in AssemblyNames and in AddScript's class lookup, so all three have to
    // change together.
    ManagedImage* const image = ManagedImageCreate("AudioFilterScripts", "AudioFilterScripts.dll");
    RegisterManagedClass<Gain>(image, "", "Gain")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class)
        .Method<&Gain::OnAudioFilterRead>("OnAudioFilterRead");
    RegisterManagedClass<AudioFilterTestScripts::Tone>(image, "", "Tone")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class)
        .Method<&AudioFilterTestScripts::Tone::OnAudioFilterRead>("OnAudioFilterRead");
    // Registered without a method, and that is how the engine sees a script with no audio
    // callback.
    RegisterManagedClass<AudioFilterTestScripts::Silent>(image, "", "Silent")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class);
}

void RegisterFilterTestClasses()
{
    MonoBehaviour::RegisterClassInfo();
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
    AudioSource::RegisterClassInfo();
}

// Script components with audio filters over an audio manager whose kit
// renders only when the test pulls blocks; the audio module is the engine's.
class AudioCustomFilterTest : public ScriptingGlueTest
{
protected:
    // The manual output is chosen before PostLoadSetup starts the sound system, so blocks come
    // only from renderBlock. The hooks and the manager's place in the context are also ready by
    // then. The script statics are reset last because they carry over from the previous test.
    void SetUp() override
    {
        ScriptingGlueTest::SetUp();
        MonoBehaviour::InitializeClass();
        AudioKit::SetDefaultOutput(AudioKit::kOutputManual, nullptr);
        AudioModule::Create();
        AudioCustomFilter::RegisterHooks();
        m_Manager = Create<AudioManager>(AudioManager::kClassID);
        SetManagerInContext(kAudioManager, m_Manager);
        m_Manager->PostLoadSetup(0);
        // A fatal check, since every helper below uses this system without testing it.
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        Gain::s_Gain = 1.0f;
        Gain::s_Throw = false;
        Gain::s_Calls = 0;
    }

    void TearDown() override
    {
        // Sources leave the manager while every component is still alive.
        m_Manager->PrepareForDelete();
        ScriptingGlueTest::TearDown();
        m_Manager = nullptr;
        AudioModule::Destroy();
        // The hooks and the default output belong to the whole process, so both are put back for
        // the tests that follow.
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    }

    // Installs the listener's message handlers, which SendComponentAdded relies on to place a
    // filter's unit.
    void RegisterHandlers() override { AudioListener::InitializeClass(); }
    void RegisterExtraTestImages() override { RegisterFilterTestImage(); }
    std::vector<const char*> AssemblyNames() const override
    {
        return {"DerozEngine.dll", "Assembly-CSharp.dll", "AudioFilterScripts.dll"};
    }

    void RegisterTestClasses() override
    {
        // The four native classes hang on the single callback registered for MonoBehaviour after
        // the base has added its own.
        ScriptingGlueTest::RegisterTestClasses();
        RegisterClassCallbacks(MonoBehaviour::kClassID, &RegisterFilterTestClasses, nullptr, nullptr, nullptr);
    }

    // A script component of the class, set up as code adds one.
    static MonoBehaviour* AddScript(Deroz::GameObject& gameObject, const char* className)
    {
        // The component joins its object first and gets its script class afterwards; PostLoadSetup
        // closes the sequence. On an active object the filter already exists on return. No
        // component-added message is sent, so a test that needs the listener to take the unit
        // sends it separately.
        auto* const behaviour = NewWithLabel<MonoBehaviour>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
        Object::AssignNewInstanceID(behaviour);
        behaviour->Reset();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("AudioFilterScripts.dll", "", className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    // A script component removed from its game object and destroyed, as a
    // script's Destroy does.
    static void DestroyScript(Deroz::GameObject& gameObject, MonoBehaviour* behaviour)
    {
        // Looks the component up by address and leaves the loop after removing it, because the
        // indices behind it shift. Removal comes before destruction so that the object keeps no
        // pointer to a deleted component.
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (&gameObject.GetComponentAtIndex(i) == behaviour)
            {
                gameObject.RemoveComponentAtIndex(i);
                break;
            }
        }
        DestroyObjectNow(behaviour);
    }

    static void SendComponentAdded(Deroz::GameObject& gameObject, Deroz::Component& component)
    {
        // Passes the component by pointer, with the type field naming the Component base class and
        // not the class of the script.
        MessageArgument argument{};
        argument.type = Deroz::Component::kClassID;
        argument.value.pointerValue = &component;
        gameObject.SendNativeMessage(kOnDidAddComponent, argument);
    }

    // A square wave of amplitude 1 feeding the unit, which the listener
    // has put on "FX_IgnoreVol".
    void FeedSquareWave(AudioKit::DSP& unit)
    {
        AudioKit::DSP* oscillator = nullptr;
        // A failed fatal check leaves only this helper and not the calling test, which would go on
        // and measure silence.
        ASSERT_EQ(m_Manager->GetFMODSystem()->createDSPByType(AudioKit::kDSPTypeOscillator, &oscillator),
                  AudioKit::kOK);
        oscillator->setParameter(0, 1.0f);
        oscillator->setParameter(1, 100.0f);
        oscillator->setActive(true);
        // The oscillator becomes the unit's input, so its wave passes through the script before it
        // reaches the group.
        ASSERT_EQ(unit.addInput(oscillator, nullptr), AudioKit::kOK);
        m_Oscillator = oscillator;
    }

    // The loudest sample of one rendered block.
    float PeakOfBlock()
    {
        // Every call renders a new block and so runs the enabled filters once more; it is not a
        // repeatable read. Tests that count script calls or log lines depend on one block per
        // call.
        unsigned int length = 0;
        int buffers = 0;
        m_Manager->GetFMODSystem()->getDSPBufferSize(&length, &buffers);
        int channels = 0;
        m_Manager->GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
        // Holds length times channels samples and starts as zeros, so a failed render reads as
        // silence.
        std::vector<float> block(static_cast<size_t>(length) * channels);
        // A non-fatal check, because fatal ones cannot be used in a function that returns a value.
        EXPECT_EQ(m_Manager->GetFMODSystem()->renderBlock(block.data()), AudioKit::kOK);
        float peak = 0.0f;
        for (const float sample : block)
            peak = std::fmax(peak, std::fabs(sample));
        return peak;
    }

    AudioManager* m_Manager = nullptr;
    AudioKit::DSP* m_Oscillator = nullptr;
};

TEST_F(AudioCustomFilterTest, FiltersAreMadeOnlyForScriptsThatReadAudioOnActiveObjects)
{
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {});
    MonoBehaviour* const gain = AddScript(*speaker, "Gain");
    MonoBehaviour* const silent = AddScript(*speaker, "Silent");
    // Joining its managers made the filter and switched its unit on.
    ASSERT_NE(gain->GetAudioCustomFilter(), nullptr);
    AudioKit::DSP* const dsp = gain->GetAudioCustomFilterDSP();
    ASSERT_NE(dsp, nullptr);
    // Starts as the opposite of the expected flag, so a call that writes nothing would fail the
    // test.
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(AudioCustomFilter::FindByDSP(dsp), gain->GetAudioCustomFilter());
    // Even the call that creates on demand refuses a script without the callback, and it leaves no
    // empty filter behind.
    EXPECT_EQ(silent->GetOrCreateAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(silent->GetAudioCustomFilter(), nullptr);

    // Disabling bypasses the unit; enabling switches it back on.
    gain->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    gain->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);

    // The last argument makes the object inactive. The same script that got its filter on the
    // active object gets none here, not even on demand.
    Deroz::GameObject* const asleep = MakeGameObject("Asleep", {}, false);
    MonoBehaviour* const dormant = AddScript(*asleep, "Gain");
    EXPECT_EQ(dormant->GetOrCreateAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(dormant->GetAudioCustomFilter(), nullptr);
}

TEST_F(AudioCustomFilterTest, ListenerFilterShapesTheSoundOnlyWhileEnabled)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const gain = AddScript(*ear, "Gain");
    // Added after the listener: the message puts the unit on "FX_IgnoreVol".
    SendComponentAdded(*ear, *gain);
    AudioKit::DSP* const dsp = gain->GetAudioCustomFilterDSP();
    ASSERT_NE(dsp, nullptr);
    // The unit's output must be the head of the group itself, which shows that it was inserted
    // directly in front of it.
    AudioKit::DSP* output = nullptr;
    ASSERT_EQ(dsp->getOutput(0, &output, nullptr), AudioKit::kOK);
    AudioKit::DSP* groupHead = nullptr;
    m_Manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&groupHead);
    EXPECT_EQ(output, groupHead);
    EXPECT_EQ(gain->GetAudioCustomFilter()->m_Listener, &ComponentOf<AudioListener>(*ear));
    FeedSquareWave(*dsp);

    // Disabled: no script call, the sound passes dry.
    gain->SetEnabled(false);
    // Later peaks are compared with this measured level, so the checks do not depend on what the
    // mixer does to an amplitude of 1.
    const float dry = PeakOfBlock();
    EXPECT_GT(dry, 0.5f);
    // A bypassed unit does not enter the script at all, so a disabled filter costs no managed
    // call.
    EXPECT_EQ(Gain::s_Calls.load(), 0);

    gain->SetEnabled(true);
    Gain::s_Gain = 0.25f;
    // One block means one script call, with the peak at a quarter of the dry level.
    EXPECT_NEAR(PeakOfBlock(), 0.25f * dry, 1e-6f);
    EXPECT_EQ(Gain::s_Calls.load(), 1);
    int channels = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    EXPECT_EQ(Gain::s_Channels, channels);
}

TEST_F(AudioCustomFilterTest, DestroyingAFilterKeepsTheChainBelowItConnected)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const lower = AddScript(*ear, "Gain");
    SendComponentAdded(*ear, *lower);
    MonoBehaviour* const upper = AddScript(*ear, "Gain");
    SendComponentAdded(*ear, *upper); // goes above the first one
    FeedSquareWave(*lower->GetAudioCustomFilterDSP());
    // Both filters are bypassed to measure the dry level and switched on again before the gain is
    // lowered.
    lower->SetEnabled(false);
    upper->SetEnabled(false);
    const float dry = PeakOfBlock();
    ASSERT_GT(dry, 0.5f);
    lower->SetEnabled(true);
    upper->SetEnabled(true);
    Gain::s_Gain = 0.5f;
    // The wave passes both scripts in turn, each halving it: 0.5 times 0.5 leaves 0.25.
    EXPECT_NEAR(PeakOfBlock(), 0.25f * dry, 1e-6f);

    DestroyScript(*ear, upper);
    // One halving is left. A chain cut by the removal would give silence here, and a filter still
    // in place would give 0.25.
    EXPECT_NEAR(PeakOfBlock(), 0.5f * dry, 1e-6f);
}

TEST_F(AudioCustomFilterTest, AThrowingFilterIsLoggedOncePerBlockAndPassesTheSoundDry)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const gain = AddScript(*ear, "Gain");
    SendComponentAdded(*ear, *gain);
    FeedSquareWave(*gain->GetAudioCustomFilterDSP());
    const float dry = PeakOfBlock();
    ASSERT_GT(dry, 0.5f);
    // With a gain of 0 any scaling would silence the block, so a peak at the dry level proves that
    // the samples came through untouched.
    Gain::s_Gain = 0.0f;
    Gain::s_Throw = true;
    LogCapture log;
    EXPECT_FLOAT_EQ(PeakOfBlock(), dry);
    EXPECT_FLOAT_EQ(PeakOfBlock(), dry);
    // Two blocks give two messages: the failure is reported each time, and the filter is called
    // again for the next block.
    EXPECT_EQ(CountContaining(log, "the filter failed"), 2);
}

TEST_F(AudioCustomFilterTest, TheMixerThreadCallsTheScript)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const gain = AddScript(*ear, "Gain");
    SendComponentAdded(*ear, *gain);
    FeedSquareWave(*gain->GetAudioCustomFilterDSP());
    const float dry = PeakOfBlock();
    ASSERT_GT(dry, 0.5f);
    Gain::s_Gain = 0.5f;
    float filtered = 0.0f;
    // The script is entered from a thread that did not set up the managed runtime. The gain is set
    // before the thread starts and the result is read after the join, so neither needs a lock.
    std::thread mixer([&] { filtered = PeakOfBlock(); });
    mixer.join();
    EXPECT_NEAR(filtered, 0.5f * dry, 1e-6f);
}

TEST_F(AudioCustomFilterTest, ReleasingAndRestoringKeepsTheBypassAndDestroyingFreesTheUnit)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const gain = AddScript(*ear, "Gain");
    AudioCustomFilter* const filter = gain->GetAudioCustomFilter();
    ASSERT_NE(filter, nullptr);
    gain->SetEnabled(false);

    // The kit shutdown saves the bypass and releases the unit; the reset
    // makes it again with the saved flag and puts it back on the group.
    AudioKit::DSP* const before = filter->GetDSP();
    ASSERT_NE(before, nullptr);
    m_Manager->ResetAudio();
    ASSERT_NE(filter->GetDSP(), nullptr);
    EXPECT_EQ(gain->GetAudioCustomFilter()->m_Listener, &ComponentOf<AudioListener>(*ear));
    // Starts as false so that the expected true has to come from the rebuilt unit.
    bool bypass = false;
    filter->GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);

    // The address is saved first because the filter goes away with its behaviour. It serves only
    // as a lookup key afterwards and is not followed.
    AudioKit::DSP* const unit = filter->GetDSP();
    FakeDestroyObjectWithChecks(gain, 0);
    EXPECT_EQ(AudioCustomFilter::FindByDSP(unit), nullptr);
}

TEST_F(AudioCustomFilterTest, ASourceWithoutAClipPlaysItsFilterUntilTheFilterGoes)
{
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {AudioSource::kClassID}, false);
    AudioSource& source = ComponentOf<AudioSource>(*speaker);
    // Switched off while the object is still inactive, so activation does not start the source
    // before its script exists.
    source.m_PlayOnAwake = false;
    speaker->Activate();
    MonoBehaviour* const tone = AddScript(*speaker, "Tone");
    ASSERT_NE(tone->GetAudioCustomFilterDSP(), nullptr);

    // With no clip set, the source plays the unit of the filter on its own object, and the filter
    // remembers which source that is.
    source.Play();
    SoundChannelInstance* const instance = source.GetChannel().GetInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->GetFMODChannel(), nullptr);
    EXPECT_EQ(tone->GetAudioCustomFilter()->m_PlayingSource, &source);
    float frequency = 0.0f;
    instance->GetFMODChannel()->getFrequency(&frequency);
    int rate = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // There is no clip to supply a sample rate, so the channel has to run at the mixer's output
    // rate.
    EXPECT_EQ(frequency, float(rate));
    // The update must not take a source without a clip for one that has finished.
    m_Manager->Update();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(PeakOfBlock(), AudioFilterTestScripts::Tone::s_Level, 1e-3f);

    // Destroying the behaviour stops the source that plays its filter.
    DestroyScript(*speaker, tone);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.GetChannel().IsNull());
    // Only the reverb's tail of the tone is left.
    EXPECT_LT(PeakOfBlock(), 0.1f * AudioFilterTestScripts::Tone::s_Level);
    FakeDestroyObjectWithChecks(speaker, 0);
}

TEST_F(AudioCustomFilterTest, PlayWithoutAClipOrAFreeChannelWarns)
{
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {AudioSource::kClassID}, false);
    AudioSource& source = ComponentOf<AudioSource>(*speaker);
    source.m_PlayOnAwake = false;
    speaker->Activate();
    // The kOK row adds no script, so its warning comes from having nothing to play. The others add
    // one and make the kit's play call fail.
    const struct
    {
        AudioKit::Result fault;
        const char* message;
    } cases[] = {
        {AudioKit::kOK, "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                        "audiosource (Speaker)."},
        {AudioKit::kErrChannelAlloc, "Ran out of virtual channels. Sound will not be played."},
        {AudioKit::kErrMemory, "Sound could not be played. FMOD Error: "},
    };
    for (const auto& testCase : cases)
    {
        MonoBehaviour* tone = nullptr;
        if (testCase.fault != AudioKit::kOK)
        {
            tone = AddScript(*speaker, "Tone");
            AudioKit::InjectFault("System::playDSP", 1, testCase.fault);
        }
        LogCapture log;
        source.Play();
        // Cleared right after playing, so the fault cannot reach a later row.
        AudioKit::ClearFaults();
        EXPECT_EQ(CountContaining(log, testCase.message), 1) << testCase.message;
        EXPECT_TRUE(source.GetChannel().IsNull());
        // Each row ends without a script on the speaker, and so the rows do not depend on their
        // order.
        if (tone != nullptr)
            DestroyScript(*speaker, tone);
    }

    // A filter the listener on the same object already uses stays there.
    Deroz::GameObject* const both = MakeGameObject("Both", {AudioListener::kClassID, AudioSource::kClassID}, false);
    AudioSource& second = ComponentOf<AudioSource>(*both);
    second.m_PlayOnAwake = false;
    both->Activate();
    MonoBehaviour* const tone = AddScript(*both, "Tone");
    SendComponentAdded(*both, *tone);
    ASSERT_NE(tone->GetAudioCustomFilter()->m_Listener, nullptr);
    LogCapture log;
    // The source finds a filter that the listener holds, warns once and stays without a channel
    // instead of pulling the unit off the listener's group.
    second.Play();
    EXPECT_EQ(CountContaining(log, "GameObject has both an AudioSource and an AudioListener attached."), 1);
    EXPECT_TRUE(second.GetChannel().IsNull());
    FakeDestroyObjectWithChecks(both, 0);
    FakeDestroyObjectWithChecks(speaker, 0);
}

TEST_F(AudioCustomFilterTest, WithAudioDisabledNoUnitIsMade)
{
    // The system is already gone when the script is added, so its filter object exists but has no
    // unit. Callers therefore have to check the unit for null even when a filter is present.
    m_Manager->ShutdownFMOD();
    m_Manager->m_DisableAudio = true;
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {});
    MonoBehaviour* const gain = AddScript(*speaker, "Gain");
    EXPECT_NE(gain->GetAudioCustomFilter(), nullptr);
    EXPECT_EQ(gain->GetOrCreateAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(gain->GetAudioCustomFilterDSP(), nullptr);
}
} // namespace
