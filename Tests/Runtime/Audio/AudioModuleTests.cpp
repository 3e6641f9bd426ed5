/*
 * Drives the plugin effect list, the effect DSPs and AudioModule through small in-process plugins.
 * RefreshAudioPluginEffects calls back into the two definition functions registered here, so
 * changing gOfferSpatializer between refreshes changes what the next one finds. The side chain
 * test skips registration, builds an effect straight from a definition, and reads what its process
 * callback stored in gSideChain. The AudioModule tests run once with no manager behind the module
 * and once with the fixture's manager. The globals outlive each test, so a test that depends on
 * one sets it first.
 */
#include <cstring>
#include <string>
#include <vector>

#include "AudioManagerTestSupport.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioPluginEffects.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"

namespace
{
// Two test plugins: the first offers a gain and a spatializer, the second
// another gain and an echo. Each definition's plugin version names its plugin.
AudioEffectDefinition MakeDefinition(const char* name, const uint32_t pluginVersion, const uint64_t flags)
{
    AudioEffectDefinition definition{};
    definition.structSize = sizeof(AudioEffectDefinition);
    definition.parameterStructSize = sizeof(AudioEffectParameterDefinition);
    definition.pluginVersion = pluginVersion;
    definition.flags = flags;
    std::strncpy(definition.name, name, sizeof(definition.name));
    return definition;
}

AudioEffectDefinition gGain = MakeDefinition("Gain", 1, 0);
AudioEffectDefinition gSpatializer = MakeDefinition("Spatial", 1, kAudioEffectFlagIsSpatializer);
AudioEffectDefinition gSecondGain = MakeDefinition("Gain", 2, 0);
AudioEffectDefinition gEcho = MakeDefinition("Echo", 2, 0);
bool gOfferSpatializer = true;

// The array is static because the caller receives a pointer to it and reads it after the return.
// Both entries are filled each time; the returned count alone hides the spatializer, so
// withdrawing it takes a flag and a new refresh, not a new registration.
int FirstPluginDefinitions(AudioEffectDefinition*** definitions)
{
    static AudioEffectDefinition* list[2];
    list[0] = &gGain;
    list[1] = &gSpatializer;
    *definitions = list;
    return gOfferSpatializer ? 2 : 1;
}

int SecondPluginDefinitions(AudioEffectDefinition*** definitions)
{
    static AudioEffectDefinition* list[2] = {&gSecondGain, &gEcho};
    *definitions = list;
    return 2;
}

struct SideChainRecord
{
    // Starts at a value the side chain buffer never holds in these tests (1 or 0), so a callback
    // that never ran can't be taken for a cleared buffer.
    float firstAtProcess = -1.0f;
    int processed = 0;
};
SideChainRecord gSideChain;

// Reads the side chain first, because the host's clearing after the call would hide what the
// plugin saw. The copy uses the input channel count for both buffers, so it needs an output with
// at least as many channels.
int RecordSideChain(AudioEffectState* state, float* in, float* out, const unsigned int length, const int inChannels,
                    int)
{
    gSideChain.firstAtProcess = state->sideChainBuffer[0];
    ++gSideChain.processed;
    std::memcpy(out, in, sizeof(float) * length * inChannels);
    return 0;
}

// Refreshes the list itself, so each call reflects what the plugins offer at that moment, in list
// order.
std::vector<std::string> EffectNames()
{
    int count = 0;
    AudioPluginEffect** const effects = RefreshAudioPluginEffects(&count);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(effects[i]->GetDefinition()->name);
    return names;
}
} // namespace

class AudioPluginTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        AudioManagerTest::SetUp();
        // An earlier test may have left this false, and the list tests start from all four
        // definitions.
        gOfferSpatializer = true;
        // The order of registration matters: the first plugin's Gain has to be built before the
        // second's for the version check on the kept entry to hold.
        RegisterStaticAudioPlugin(&FirstPluginDefinitions);
        RegisterStaticAudioPlugin(&SecondPluginDefinitions);
    }
    void TearDown() override
    {
        UnregisterStaticAudioPlugin(&FirstPluginDefinitions);
        UnregisterStaticAudioPlugin(&SecondPluginDefinitions);
        AudioManagerTest::TearDown();
    }
};

TEST_F(AudioPluginTest, SameNamesAreListedOnceAndWithdrawnEffectsSwapRemove)
{
    int count = 0;
    AudioPluginEffect** effects = RefreshAudioPluginEffects(&count);
    // Four definitions are offered, but the two named Gain share one entry: Gain, Spatial and Echo
    // remain.
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(effects[0]->GetDefinition()->name, "Gain");
    EXPECT_EQ(effects[0]->GetDefinition()->pluginVersion, 1u) << "the first built is kept";
    EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Gain", "Spatial", "Echo"}));

    // The last entry takes the freed place.
    gOfferSpatializer = false;
    EXPECT_EQ(EffectNames(), (std::vector<std::string>{"Gain", "Echo"}));

    // The count still holds 3 from the first refresh, so finding 0 afterwards shows that the
    // disabled path writes it and doesn't merely return null.
    m_Manager->m_DisableAudio = true;
    EXPECT_EQ(RefreshAudioPluginEffects(&count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(AudioPluginTest, SpatializerIsFoundByExactNameAndGetsIdentityMatrices)
{
    Start();
    m_Manager->m_SpatializerPlugin = "spatial";
    EXPECT_EQ(m_Manager->GetSpatializerDefinition(), nullptr) << "names compare case-sensitively";
    m_Manager->m_SpatializerPlugin = "Spatial";
    AudioPluginEffect* const effect = m_Manager->GetSpatializerDefinition();
    ASSERT_NE(effect, nullptr);
    SpatializerData* data = nullptr;
    AudioKit::DSP* const dsp = effect->CreateDSP(m_Manager->GetFMODSystem(), nullptr, nullptr, 0, &data);
    ASSERT_NE(dsp, nullptr);
    ASSERT_NE(data, nullptr);
    for (int i = 0; i < 16; ++i)
    {
        // The diagonal of a flat 4x4 matrix lies at 0, 5, 10 and 15, which are the multiples of 5
        // below 16.
        const float expected = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(data->listenerMatrix[i], expected) << i;
        EXPECT_EQ(data->sourceMatrix[i], expected) << i;
    }
    EXPECT_EQ(data->spatialBlend, 0.0f);
    EXPECT_EQ(dsp->release(), AudioKit::kOK);
}

TEST_F(AudioManagerTest, SideChainIsClearedOnGapsAndOnlyWithinItsSlot)
{
    Start();
    AudioEffectDefinition definition = MakeDefinition("SideChained", 1, kAudioEffectFlagSideChainTarget);
    // The process callback has to be set before the effect is constructed from the definition.
    definition.process = &RecordSideChain;
    const AudioPluginEffect effect(definition);
    // A slot of 16 floats with a guard after it.
    std::vector<float> sideChain(17, 1.0f);
    // The slot length passed is 16 although the vector holds 17, so index 16 shows whether a clear
    // runs past the slot.
    AudioKit::DSP* const dsp = effect.CreateDSP(m_Manager->GetFMODSystem(), nullptr, sideChain.data(), 16, nullptr);
    ASSERT_NE(dsp, nullptr);
    ASSERT_EQ(m_Manager->GetChannelGroup_FMODMaster()->addDSP(dsp, nullptr), AudioKit::kOK);

    // Contiguous ticks: the buffer reaches the plugin and is cleared afterwards.
    gSideChain = SideChainRecord{};
    GetAudioEffectHostState().dspClock = 0;
    PullBlocks(1);
    EXPECT_EQ(gSideChain.firstAtProcess, 1.0f);
    EXPECT_EQ(sideChain[0], 0.0f);
    EXPECT_EQ(sideChain[16], 1.0f) << "the clear stayed in the slot";

    // A gap in the clock: cleared before processing.
    std::fill(sideChain.begin(), sideChain.begin() + 16, 1.0f);
    // The jump is added to whatever the first pull left in the clock, so the next tick can't
    // follow on from the last one. The refilled buffer then reaches the plugin as 0 instead of 1.
    GetAudioEffectHostState().dspClock += 5000;
    PullBlocks(1);
    EXPECT_EQ(gSideChain.firstAtProcess, 0.0f);
    EXPECT_EQ(sideChain[16], 1.0f);
    EXPECT_EQ(gSideChain.processed, 2);
    EXPECT_EQ(dsp->release(), AudioKit::kOK);
}

// Uses no fixture, so the module finds no manager. The calls without an expectation are there to
// show that they return normally.
TEST(AudioModule, WithoutAManagerEveryCallTakesItsDefault)
{
    AudioModule module;
    EXPECT_FALSE(module.SetOutputDevice(nullptr));
    EXPECT_EQ(module.GetNumOutputDrivers(), 0);
    const uint8_t id[16] = {1};
    module.StoreOutputDeviceID(id);
    module.DestroyAudioCustomFilter(nullptr);
    EXPECT_EQ(module.GetFilterDSP(nullptr), nullptr);
    EXPECT_EQ(module.CreateAudioClipFromStream(nullptr, false, false, 0), nullptr);
    module.Update();
    module.FixedUpdate();
    module.SetPause(true);
    module.VideoTextureQuitHook();
    module.VideoTextureFrameHook();
    module.VideoTextureSceneLoadHook();
    module.VideoTextureHookA();
    module.VideoTextureHookB();
}

TEST(AudioModule, FormatSupportIgnoresLetterCase)
{
    AudioModule module;
    struct Case
    {
        const char* extension;
        bool supported;
    };
    // Besides letter case, the list covers rejected formats in both cases, an empty extension, and
    // a long string that merely begins with a supported one.
    for (const Case c : {Case{"MP3", true}, Case{"mp2", true}, Case{"Wav", true}, Case{"xm", true}, Case{"s3m", true},
                         Case{"mod", true}, Case{"it", true}, Case{"ogg", false}, Case{"OGG", false},
                         Case{"aiff", false}, Case{"", false}, Case{"mp3mp3mp3", false}})
        EXPECT_EQ(module.IsFormatSupported(c.extension), c.supported) << c.extension;
    EXPECT_FALSE(module.IsFormatSupported(nullptr));
}

TEST(AudioModule, LifecycleSetsAndClearsTheInterface)
{
    AudioModule::Create();
    ASSERT_NE(GetIAudio(), nullptr);
    AudioModule::Destroy();
    EXPECT_EQ(GetIAudio(), nullptr);
}

TEST_F(AudioManagerTest, ModuleForwardsToTheManager)
{
    AudioModule module;
    // Start is not called here; the kit has to exist after the settings are applied through the
    // module.
    module.ApplyAudioSettings(0);
    ASSERT_NE(m_Manager->GetFMODSystem(), nullptr);
    EXPECT_EQ(module.GetNumOutputDrivers(), 1);
    EXPECT_TRUE(module.SetOutputDevice(nullptr));
    module.SetApplicationPause(true);
    EXPECT_TRUE(m_Manager->IsPaused(true));
    module.SetApplicationPause(false);
    // The source lives on the stack, so it has to be removed from the manager before the test
    // returns.
    RecordingSource source;
    m_Manager->AddSource(source);
    module.FixedUpdate();
    module.Update();
    EXPECT_EQ(source.fixedUpdates, 1);
    EXPECT_EQ(source.updates, 1);
    m_Manager->RemoveSource(source);
    EXPECT_EQ(GetAudioEffectHostState().flags & 1u, 1u);
}
