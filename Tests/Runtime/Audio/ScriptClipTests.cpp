/*
 * Checks clips whose samples come from a managed script, once by rendering the mix and otherwise
 * by calling AudioClip's static PCM callbacks directly. The generator is a native class registered
 * as a managed image, so the clip finds its methods by name as it would a script's. Its static
 * fields are the shared state: a test sets the value or the raise flag before a call and reads
 * back the counts, length and position after it. The fixture needs the runtime, then the image,
 * then the audio manager and finally the MonoManager, which loads the image by its dll name.
 */
#include <cstring>
#include <thread>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "SoundLayerTestSupport.h"
#include "Support/LogCapture.h"

// A script's sample generator: fills every sample with s_Value, or raises.
namespace AudioClipTestScripts
{
class SampleGenerator : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The call and the length are recorded before the raise, so a failing read is still counted.
    // Raising skips the loop and leaves the array as it was handed in.
    static void Read(System::ArrayOf<float>* data)
    {
        ++s_Reads;
        s_LastLength = data->Length();
        if (s_Throw)
            ThrowInvalidOperationException("the sample generator failed");
        for (int32_t i = 0; i < data->Length(); ++i)
            (*data)[i] = s_Value;
    }

    static void SetPosition(const int32_t position)
    {
        // Stored before the raise: a test can tell that the seek reached the script even when it
        // failed.
        s_Position = position;
        if (s_Throw)
            ThrowInvalidOperationException("the sample generator cannot seek");
    }

    // s_Value and s_Throw steer the generator, the other fields record its calls. They are plain
    // variables, so a test that calls from another thread must join it before reading them.
    static inline float s_Value = 0.0f;
    static inline bool s_Throw = false;
    static inline int s_Reads = 0;
    static inline int32_t s_LastLength = 0;
    // -1 tells "never asked to seek" from a seek to position 0.
    static inline int32_t s_Position = -1;
};
} // namespace AudioClipTestScripts

namespace
{
using AudioClipTestScripts::SampleGenerator;

// SetUp calls this for each test, but the image lives as long as the process, so the static flag
// lets only the first call register it.
void RegisterSampleGeneratorImage()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
    ManagedImage* const image = ManagedImageCreate("AudioClipTestScripts", "AudioClipTestScripts.dll");
    // The names and the single parameter of each method must agree with the lookups in
    // MakeScriptClip.
    RegisterManagedClass<SampleGenerator>(image, "", "SampleGenerator")
        .Method<&SampleGenerator::Read>("Read", kPublicStatic)
        .Method<&SampleGenerator::SetPosition>("SetPosition", kPublicStatic);
}

class ScriptClipTest : public SoundLayerTest
{
protected:
    // 2400 frames at 48000 Hz are 0.05 s, and in mono also 2400 floats.
    static constexpr int kScriptFrames = 2400;

    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterSampleGeneratorImage();
        SoundLayerTest::SetUp();
        // The class library's float arrays come through the MonoManager.
        m_Mono = Create<MonoManager>();
        // The same dll name is used to create the image and to find the class, so a rename has to
        // touch all three places.
        m_Mono->SetAssemblyNames({"AudioClipTestScripts.dll"});
        SetManagerInContext(kMonoManager, m_Mono);
        {
            // The inner block ends this capture right after the load; a test that checks messages
            // opens its own.
            LogCapture quiet;
            m_Mono->PostLoadSetup(4);
        }
        // Statics outlive the fixture: without the reset, the raise flag set by one test would
        // make the next test's generator fail.
        SampleGenerator::s_Value = 0.25f;
        SampleGenerator::s_Throw = false;
        SampleGenerator::s_Reads = 0;
        SampleGenerator::s_LastLength = 0;
        SampleGenerator::s_Position = -1;
    }

    // A mono clip whose samples come from the generator, as a stream or read
    // whole into a sample.
    AudioClip* MakeScriptClip(const bool stream)
    {
        const ScriptingClass generator = ScriptingFindClass("AudioClipTestScripts.dll", "", "SampleGenerator");
        AudioClip* const clip = Create<AudioClip>();
        clip->SetName("Generated");
        clip->m_Channels = 1;
        clip->m_Frequency = kRate;
        clip->CreateLegacyData();
        // The script fields live in the legacy record, which CreateLegacyData has to make first.
        // They must all be set before Reload, which builds the kit sound from them.
        AudioClip::LegacyData& legacy = *clip->GetLegacyData();
        legacy.sampleFormat = AudioKit::kFormatPCMFloat;
        legacy.scriptSampleCount = 1;
        legacy.scriptLength = kScriptFrames;
        legacy.scriptStream = stream;
        legacy.scriptDomain = ScriptingGetDomain();
        legacy.readerMethod = ScriptingFindMethod(generator, "Read", 1);
        legacy.positionMethod = ScriptingFindMethod(generator, "SetPosition", 1);
        // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed
        // reload the clip is still returned, so callers check KitSound for null themselves.
        EXPECT_TRUE(clip->Reload());
        return clip;
    }

    void TearDown() override
    {
        SoundLayerTest::TearDown();
        // These hooks are set through free functions rather than on the fixture, so they are
        // emptied here instead of staying in place for the next test.
        SetStackTraceUtilityMethods(StackTraceUtilityMethods{});
        SetLogPreprocessCallback(nullptr);
    }

    // Gives null when the clip's handle has no instance, which the tests assert on before using
    // the sound.
    static AudioKit::Sound* KitSound(const AudioClip& clip)
    {
        const SoundHandle::Instance* const instance = clip.GetSoundHandle().GetInstance();
        return instance != nullptr ? instance->GetSound() : nullptr;
    }

    MonoManager* m_Mono = nullptr;
};
} // namespace

TEST_F(ScriptClipTest, ScriptFedClipsPlayWhatTheGeneratorWrites)
{
    for (const bool stream : {false, true})
    {
        // The second pass needs its own zero, because the whole read of the first pass has already
        // counted.
        SampleGenerator::s_Reads = 0;
        AudioClip* const clip = MakeScriptClip(stream);
        ASSERT_NE(KitSound(*clip), nullptr) << stream;
        unsigned int frames = 0;
        KitSound(*clip)->getLength(&frames, AudioKit::kTimeUnitPCM);
        EXPECT_EQ(frames, static_cast<unsigned int>(kScriptFrames)) << stream;
        // A sample reads everything when it is made; a stream reads as it plays.
        EXPECT_EQ(SampleGenerator::s_Reads > 0, !stream) << stream;

        SoundChannel channel = clip->CreateChannel(false, 0);
        ASSERT_FALSE(channel.IsNull()) << stream;
        AudioKit::System* const system = m_Manager->GetFMODSystem();
        unsigned int block = 0;
        int blocks = 0;
        system->getDSPBufferSize(&block, &blocks);
        // Two floats per frame, left and right interleaved. With a block of 1024 frames the buffer
        // holds 2048 floats, and output[1024] is the left sample of frame 512.
        std::vector<float> output(block * 2);
        ASSERT_EQ(system->renderBlock(output.data()), AudioKit::kOK);
        // For the stream the count was still zero above, so these reads come from making the
        // channel or rendering the block.
        EXPECT_GT(SampleGenerator::s_Reads, 0) << stream;
        // A floor well under the generated 0.25, since the mix may scale the level. The next check
        // steps by 2 to compare the same side of the following frame.
        EXPECT_GT(output[block], 0.05f) << stream << ": the generated level reaches the mix";
        EXPECT_FLOAT_EQ(output[block], output[block + 2]) << stream << ": a constant level";
        // The channel is stopped while its clip still exists.
        channel->Stop();
        DestroyObjectNow(clip);
    }
}

TEST_F(ScriptClipTest, ReaderFillsWholeFloatsAndZeroesTheRest)
{
    AudioClip* const clip = MakeScriptClip(true);
    AudioKit::Sound* const sound = KitSound(*clip);
    ASSERT_NE(sound, nullptr);

    // 10 bytes: two floats from the generator, the last two bytes zero.
    uint8_t buffer[12];
    // The fill is neither zero nor part of 0.25f, so bytes the callback zeroed differ from bytes
    // it never touched.
    std::memset(buffer, 0xAB, sizeof(buffer));
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(sound, buffer, 10), AudioKit::kOK);
    EXPECT_EQ(SampleGenerator::s_LastLength, 2);
    float first = 0.0f;
    float second = 0.0f;
    // Copied out because a byte array need not be aligned for floats.
    std::memcpy(&first, buffer, 4);
    std::memcpy(&second, buffer + 4, 4);
    EXPECT_EQ(first, 0.25f);
    EXPECT_EQ(second, 0.25f);
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(buffer[9], 0);
    EXPECT_EQ(buffer[10], 0xAB) << "nothing past the kit's byte count";

    // The kit's mixer thread attaches to the runtime for the call.
    float fromThread[4] = {};
    int threadResult = -1;
    // The result is carried out in a variable and checked after the join, which also makes the
    // generator's plain statics readable here. 16 bytes ask for four floats, so fromThread[3] is
    // the last one.
    std::thread mixer([&] { threadResult = AudioClip::ScriptPCMReadCallback(sound, fromThread, sizeof(fromThread)); });
    mixer.join();
    EXPECT_EQ(threadResult, AudioKit::kOK);
    EXPECT_EQ(fromThread[3], 0.25f);

    int positionResult = -1;
    std::thread seeker([&] { positionResult = AudioClip::ScriptPCMSetPositionCallback(sound, 0, 1234, 2); });
    seeker.join();
    EXPECT_EQ(positionResult, AudioKit::kOK);
    EXPECT_EQ(SampleGenerator::s_Position, 1234);
    DestroyObjectNow(clip);
}

TEST_F(ScriptClipTest, ThrowingGeneratorIsLoggedAndCopiesNothing)
{
    AudioClip* const clip = MakeScriptClip(true);
    AudioKit::Sound* const sound = KitSound(*clip);
    ASSERT_NE(sound, nullptr);
    // Set only after the clip is made, so that Reload runs with a working generator.
    SampleGenerator::s_Throw = true;
    float buffer[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    LogCapture log;
    // A raising script does not become a kit error: the callback reports kOK, the exception goes
    // to the log and the buffer keeps its 9.0f.
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(sound, buffer, sizeof(buffer)), AudioKit::kOK);
    EXPECT_EQ(buffer[0], 9.0f);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(sound, 0, 7, 2), AudioKit::kOK);
    EXPECT_EQ(SampleGenerator::s_Position, 7);
    EXPECT_NE(log.Text().find("the sample generator failed"), std::string::npos);
    EXPECT_NE(log.Text().find("the sample generator cannot seek"), std::string::npos);
    DestroyObjectNow(clip);
}

TEST_F(ScriptClipTest, CallbacksWithoutAScriptClipRefuse)
{
    // No sound (no user data): each callback's own code.
    uint8_t buffer[8] = {};
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(nullptr, buffer, 8), AudioKit::kErrFileEOF);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(nullptr, 0, 0, 2), AudioKit::kErrFileCouldNotSeek);
    EXPECT_EQ(AudioClip::moviepcmread(nullptr, buffer, 8), AudioKit::kErrFileNotFound);

    // An asset clip has no legacy record: the error names the callback.
    AudioClip* const clip = Create<AudioClip>();
    // Loaded the way an asset is, threaded half first, from the bank in the test folder. The
    // length of 0.1 s matches the 4800 frames of its tone.
    clip->m_Channels = 1;
    clip->m_Frequency = kRate;
    clip->m_Length = 0.1f;
    clip->m_Resource = BankResource();
    clip->PostLoadSetupThreaded();
    clip->PostLoadSetup(3);
    AudioKit::Sound* const sound = KitSound(*clip);
    ASSERT_NE(sound, nullptr);
    LogCapture log;
    // The codes equal those for a null sound above; only the log tells the two cases apart.
    EXPECT_EQ(AudioClip::ScriptPCMReadCallback(sound, buffer, 8), AudioKit::kErrFileEOF);
    EXPECT_EQ(AudioClip::ScriptPCMSetPositionCallback(sound, 0, 0, 2), AudioKit::kErrFileCouldNotSeek);
    EXPECT_NE(log.Text().find("Trying to call static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, "
                              "void *, unsigned int) on non-legacy AudioClip!"),
              std::string::npos);
    EXPECT_NE(log.Text().find("Trying to call static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND "
                              "*, int, unsigned int, FMOD_TIMEUNIT) on non-legacy AudioClip!"),
              std::string::npos);
    // Neither refusal may fall through to a script; the count is still the zero from SetUp.
    EXPECT_EQ(SampleGenerator::s_Reads, 0);
    DestroyObjectNow(clip);
}
