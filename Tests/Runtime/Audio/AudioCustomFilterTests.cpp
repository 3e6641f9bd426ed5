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
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Tests/Runtime/Mono/GlueTestFixture.h"

// Script filters: OnAudioFilterRead scales the samples by s_Gain, or raises.
namespace AudioFilterTestScripts
{
class Gain : public GlueTests::Engine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnAudioFilterRead(System::ArrayOf<float>* data, const int32_t channels)
    {
        s_Calls.fetch_add(1);
        s_Channels = channels;
        if (s_Throw)
            ThrowInvalidOperationException("the filter failed");
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] *= s_Gain;
    }

    static inline float s_Gain = 1.0f;
    static inline bool s_Throw = false;
    static inline std::atomic<int> s_Calls{0};
    static inline int32_t s_Channels = 0;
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

void RegisterFilterTestImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ManagedImage* const image = ManagedImageCreate("AudioFilterScripts", "AudioFilterScripts.dll");
    RegisterManagedClass<Gain>(image, "", "Gain")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class)
        .Method<&Gain::OnAudioFilterRead>("OnAudioFilterRead");
    RegisterManagedClass<AudioFilterTestScripts::Silent>(image, "", "Silent")
        .Parent(GlueTests::Engine::MonoBehaviour::s_Class);
}

void RegisterFilterTestClasses()
{
    MonoBehaviour::RegisterClassInfo();
    AudioManager::RegisterClassInfo();
    AudioListener::RegisterClassInfo();
}

// Script components with audio filters over an audio manager whose kit
// renders only when the test pulls blocks; the audio module is the engine's.
class AudioCustomFilterTest : public ScriptingGlueTest
{
protected:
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
        ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
        Gain::s_Gain = 1.0f;
        Gain::s_Throw = false;
        Gain::s_Calls = 0;
    }

    void TearDown() override
    {
        ScriptingGlueTest::TearDown();
        m_Manager = nullptr;
        AudioModule::Destroy();
        GetAudioSoundManagerHooks() = AudioSoundManagerHooks{};
        AudioKit::SetDefaultOutput(AudioKit::kOutputNoSound, nullptr);
    }

    void RegisterHandlers() override { AudioListener::InitializeClass(); }
    void RegisterExtraTestImages() override { RegisterFilterTestImage(); }
    std::vector<const char*> AssemblyNames() const override
    {
        return {"DerozEngine.dll", "Assembly-CSharp.dll", "AudioFilterScripts.dll"};
    }

    void RegisterTestClasses() override
    {
        ScriptingGlueTest::RegisterTestClasses();
        RegisterClassCallbacks(MonoBehaviour::kClassID, &RegisterFilterTestClasses, nullptr, nullptr, nullptr);
    }

    // A script component of the class, set up as code adds one.
    static MonoBehaviour* AddScript(Deroz::GameObject& gameObject, const char* className)
    {
        auto* const behaviour = NewWithLabel<MonoBehaviour>(MemoryLabel::BaseObject, MemoryLabel::BaseObject);
        Object::AssignNewInstanceID(behaviour);
        behaviour->Reset();
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScriptingClass(ScriptingFindClass("AudioFilterScripts.dll", "", className), nullptr);
        behaviour->PostLoadSetup(4);
        return behaviour;
    }

    static void SendComponentAdded(Deroz::GameObject& gameObject, Deroz::Component& component)
    {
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
        ASSERT_EQ(m_Manager->GetFMODSystem()->createDSPByType(AudioKit::kDSPTypeOscillator, &oscillator),
                  AudioKit::kOK);
        oscillator->setParameter(0, 1.0f);
        oscillator->setParameter(1, 100.0f);
        oscillator->setActive(true);
        ASSERT_EQ(unit.addInput(oscillator, nullptr), AudioKit::kOK);
        m_Oscillator = oscillator;
    }

    // The loudest sample of one rendered block.
    float PeakOfBlock()
    {
        unsigned int length = 0;
        int buffers = 0;
        m_Manager->GetFMODSystem()->getDSPBufferSize(&length, &buffers);
        int channels = 0;
        m_Manager->GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
        std::vector<float> block(static_cast<size_t>(length) * channels);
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
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    EXPECT_EQ(AudioCustomFilter::FindByDSP(dsp), gain->GetAudioCustomFilter());
    EXPECT_EQ(silent->GetOrCreateAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(silent->GetAudioCustomFilter(), nullptr);

    // Disabling bypasses the unit; enabling switches it back on.
    gain->SetEnabled(false);
    dsp->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    gain->SetEnabled(true);
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);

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
    AudioKit::DSP* output = nullptr;
    ASSERT_EQ(dsp->getOutput(0, &output, nullptr), AudioKit::kOK);
    AudioKit::DSP* groupHead = nullptr;
    m_Manager->GetChannelGroup_FX_IgnoreVolume()->getDSPHead(&groupHead);
    EXPECT_EQ(output, groupHead);
    EXPECT_EQ(gain->GetAudioCustomFilter()->m_Listener, &ComponentOf<AudioListener>(*ear));
    FeedSquareWave(*dsp);

    // Disabled: no script call, the sound passes dry.
    gain->SetEnabled(false);
    const float dry = PeakOfBlock();
    EXPECT_GT(dry, 0.5f);
    EXPECT_EQ(Gain::s_Calls.load(), 0);

    gain->SetEnabled(true);
    Gain::s_Gain = 0.25f;
    EXPECT_NEAR(PeakOfBlock(), 0.25f * dry, 1e-6f);
    EXPECT_EQ(Gain::s_Calls.load(), 1);
    int channels = 0;
    m_Manager->GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    EXPECT_EQ(Gain::s_Channels, channels);
}

TEST_F(AudioCustomFilterTest, AThrowingFilterIsLoggedOncePerBlockAndPassesTheSoundDry)
{
    Deroz::GameObject* const ear = MakeGameObject("Ear", {AudioListener::kClassID});
    MonoBehaviour* const gain = AddScript(*ear, "Gain");
    SendComponentAdded(*ear, *gain);
    FeedSquareWave(*gain->GetAudioCustomFilterDSP());
    const float dry = PeakOfBlock();
    ASSERT_GT(dry, 0.5f);
    Gain::s_Gain = 0.0f;
    Gain::s_Throw = true;
    LogCapture log;
    EXPECT_FLOAT_EQ(PeakOfBlock(), dry);
    EXPECT_FLOAT_EQ(PeakOfBlock(), dry);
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
    bool bypass = false;
    filter->GetDSP()->getBypass(&bypass);
    EXPECT_TRUE(bypass);

    AudioKit::DSP* const unit = filter->GetDSP();
    FakeDestroyObjectWithChecks(gain, 0);
    EXPECT_EQ(AudioCustomFilter::FindByDSP(unit), nullptr);
}

TEST_F(AudioCustomFilterTest, WithAudioDisabledNoUnitIsMade)
{
    m_Manager->ShutdownFMOD();
    m_Manager->m_DisableAudio = true;
    Deroz::GameObject* const speaker = MakeGameObject("Speaker", {});
    MonoBehaviour* const gain = AddScript(*speaker, "Gain");
    EXPECT_NE(gain->GetAudioCustomFilter(), nullptr);
    EXPECT_EQ(gain->GetOrCreateAudioCustomFilterDSP(), nullptr);
    EXPECT_EQ(gain->GetAudioCustomFilterDSP(), nullptr);
}
} // namespace
