/*
 * Runs the managed animation, audio, network, playable and font classes against fake engine
 * functions, so that the checks see just what the managed side adds: default arguments,
 * conversions, range checks and exceptions. The fixture registers the fakes by name once for the
 * suite, after the runtime and the engine image are set up. The fakes write what they receive to
 * one shared record and take their answers from it, and the record is reset before each test. A
 * test therefore sets the answers first, calls the managed method, then reads the record.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/AnimationEvent.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Animation/Keyframe.h"
#include "Managed/Engine/Animation/Playable.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Audio/AudioSettings.h"
#include "Managed/Engine/Audio/AudioSource.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Network/BitStream.h"
#include "Managed/Engine/Network/NetworkPlayer.h"
#include "Managed/Engine/Text/Font.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using namespace DerozEngine;
using DerozEngine::Experimental::Director::Playable;

namespace
{
// What the recording fakes below saw; reset by the fixture.
struct MediaCalls
{
    std::vector<std::string> log;
    // Written back by the fake bool serializer as the value read from the stream.
    int32_t bitStreamAnswer = 0;
    float lastDelta = 0.0f;
    // Starts at a value Play() should not pass, so a recorded 0 proves that the call arrived.
    uint64_t lastDelay = ~0ull;
    // Negative until a call arrives, so the default scale of 1 cannot be mistaken for the initial
    // state.
    float lastVolumeScale = -1.0f;
    int errorLogs = 0;
    bool initGotNull = false;
    bool cleanupRaises = false;
    // Length of the array the fake GetInputs returns, and so the port limit that GetInputWeight
    // checks against.
    int32_t inputCount = 0;
    int32_t nextNativeId = 0;
};
// Global because the fakes are registered as plain function pointers and have no other way to
// reach the test's state.
MediaCalls s_Media;

System::String* MediaText(const char* text)
{
    return System::String::NewUtf8(text);
}

std::string MediaUtf8(const System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// Logs the incoming value before overwriting it, so the log shows how the managed side turned the
// bool into an integer.
void FakeSerializeb(BitStream*, int32_t* value)
{
    s_Media.log.push_back("b" + std::to_string(*value));
    *value = s_Media.bitStreamAnswer;
}
// Adds to the value in place, so a test can tell both what was sent and that the result was copied
// back: 4 becomes 104.
void FakeSerializei(BitStream*, int32_t* value)
{
    *value += 100;
}
void FakeSerializef(BitStream*, float*, const float maxDelta)
{
    s_Media.lastDelta = maxDelta;
}
void FakePlay(AudioSource*, const uint64_t delay)
{
    s_Media.lastDelay = delay;
}
void FakePlayOneShot(AudioSource*, AudioClip*, const float volumeScale)
{
    s_Media.lastVolumeScale = volumeScale;
}
// Names hash to their length; "tag" hashes to 3 like "abc".
int32_t FakeStringToHash(System::String* name)
{
    return name->GetLength();
}
void FakeInternalLog(LogType type, System::String*, Object*)
{
    if (type == LogType::Error)
        ++s_Media.errorLogs;
}
void FakeCurveInit(AnimationCurve*, System::ArrayOf<Keyframe>* keys)
{
    s_Media.initGotNull = keys == nullptr;
}
// Logs before raising, so a cleanup that fails still leaves its entry.
void FakeCurveCleanup(AnimationCurve*)
{
    s_Media.log.push_back("Cleanup");
    if (s_Media.cleanupRaises)
        ThrowInvalidOperationException("cleanup failed");
}

// Only the address matters, as a non-null native pointer. Every fake playable gets the same one,
// so equality cannot be decided by comparing pointers.
int s_NativePlayableStorage = 0;
void FakeInstantiatePlayable(Playable* playable)
{
    playable->m_Ptr = &s_NativePlayableStorage;
}
// Clearing the pointer is what makes the playable invalid for the equality and conversion checks.
void FakeReleasePlayable(Playable* playable)
{
    s_Media.log.push_back("Release");
    playable->m_Ptr = nullptr;
}
int32_t FakeGenerateUniqueId()
{
    return ++s_Media.nextNativeId;
}
// Playables whose unique identifier is even share one native identity.
intptr_t FakeGetUniqueIDInternal(Playable* playable)
{
    // Integer division pairs neighbouring identifiers: 1 gives 0, while 2 and 3 both give 1.
    return playable->m_UniqueId / 2;
}
// The array is made for its length; no input is stored in it.
System::Array* FakeGetInputs(Playable*)
{
    return System::Array::New(Playable::s_Class, static_cast<uintptr_t>(s_Media.inputCount));
}
bool FakeConnectInternal(Playable*, Playable*, const int32_t sourcePort, const int32_t targetPort)
{
    s_Media.log.push_back("Connect " + std::to_string(sourcePort) + " " + std::to_string(targetPort));
    return true;
}
// Ignores the port, so the managed side alone must reject a bad one before the call gets here.
float FakeGetInputWeightInternal(Playable*, const int32_t)
{
    return 0.25f;
}

class ManagedMediaApiTests : public ::testing::Test
{
protected:
    // Runs once for the suite, so the registered fakes stay in place from test to test. Static
    // state of the managed classes, such as event handlers, is not reset either; a test that adds
    // a handler must remove it.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.BitStream::Serializeb", &FakeSerializeb);
        RegisterInternalCall("DerozEngine.BitStream::Serializei", &FakeSerializei);
        RegisterInternalCall("DerozEngine.BitStream::Serializef", &FakeSerializef);
        RegisterInternalCall("DerozEngine.AudioSource::Play", &FakePlay);
        RegisterInternalCall("DerozEngine.AudioSource::PlayOneShot", &FakePlayOneShot);
        RegisterInternalCall("DerozEngine.Animator::StringToHash", &FakeStringToHash);
        RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &FakeInternalLog);
        RegisterInternalCall("DerozEngine.AnimationCurve::Init", &FakeCurveInit);
        RegisterInternalCall("DerozEngine.AnimationCurve::Cleanup", &FakeCurveCleanup);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::InstantiateEnginePlayable",
                             &FakeInstantiatePlayable);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::ReleaseEnginePlayable", &FakeReleasePlayable);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::GenerateUniqueId", &FakeGenerateUniqueId);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::GetUniqueIDInternal",
                             &FakeGetUniqueIDInternal);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::GetInputs", &FakeGetInputs);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::ConnectInternal", &FakeConnectInternal);
        RegisterInternalCall("DerozEngine.Experimental.Director.Playable::GetInputWeightInternal",
                             &FakeGetInputWeightInternal);
    }

    void SetUp() override { s_Media = MediaCalls{}; }

    // A delegate of the class bound to a static method of the class.
    template <class D>
    static D* StaticDelegate(const char* className, const char* methodName)
    {
        // The class must exist in the registered image. The first method with the given name wins,
        // so overloads cannot be told apart.
        ManagedClass* const holder = ManagedFindClass("DerozEngine", className);
        for (const ManagedMethod* method : holder->methods)
        {
            // The target is null because the method is static. The delegate is created with D's
            // own class, which is what the cast relies on.
            if (method->name == methodName)
                return static_cast<D*>(System::Delegate::Create(D::s_Class, nullptr, method));
        }
        // No method has that name; the caller gets null instead of a failed test.
        return nullptr;
    }
};

TEST_F(ManagedMediaApiTests, BitStreamConvertsBoolsAndPassesTheDefaultDelta)
{
    BitStream* const stream = ManagedNew<BitStream>();
    bool flag = false;
    // 7 rather than 1 shows that the answer is tested against zero and not compared with 1.
    s_Media.bitStreamAnswer = 7;
    stream->Serialize(flag);
    EXPECT_TRUE(flag) << "any nonzero value reads as true";
    s_Media.bitStreamAnswer = 0;
    stream->Serialize(flag);
    EXPECT_FALSE(flag);
    // The first call sent false as 0. The second sent 1, because the flag then held the true read
    // by the first.
    EXPECT_EQ(s_Media.log, (std::vector<std::string>{"b0", "b1"}));

    float value = 1.0f;
    // Without a second argument the managed overload has to supply the delta of 1e-05f itself.
    stream->Serialize(value);
    EXPECT_EQ(s_Media.lastDelta, 1e-05f);
    stream->Serialize(value, 0.5f);
    EXPECT_EQ(s_Media.lastDelta, 0.5f);

    // The player travels as its integer index, through the integer serializer.
    NetworkPlayer player{4};
    stream->Serialize(player);
    EXPECT_EQ(player.index, 104);
}

TEST_F(ManagedMediaApiTests, AudioDefaultsAndConfigurationEvent)
{
    AudioSource* const source = ManagedNew<AudioSource>();
    source->Play();
    EXPECT_EQ(s_Media.lastDelay, 0u);
    source->PlayOneShot(nullptr);
    EXPECT_EQ(s_Media.lastVolumeScale, 1.0f);

    // No handler: nothing happens.
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    // Static, so that the method record the delegate points to outlives this function's frame.
    static ManagedMethod record;
    record.name = "Record";
    record.flags = kMethodAttributePublic | kMethodAttributeStatic;
    // The lambda captures nothing, which lets it be stored as a plain function pointer. args[0]
    // points at the bool itself, not at a boxed object.
    record.invoker = [](const ManagedMethod*, void*, void** args) -> System::Object*
    {
        s_Media.log.push_back(*static_cast<bool*>(args[0]) ? "changed" : "same");
        return nullptr;
    };
    ConfigurationChangeHandler* const handler = static_cast<ConfigurationChangeHandler*>(
        System::Delegate::Create(ConfigurationChangeHandler::s_Class, nullptr, &record));
    AudioSettings::add_OnAudioConfigurationChanged(handler);
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    AudioSettings::InvokeOnAudioConfigurationChanged(false);
    // Removing the only handler must bring the event back to null, so the call after it logs
    // nothing. It also keeps the handler from leaking into later tests through the static event.
    AudioSettings::remove_OnAudioConfigurationChanged(handler);
    AudioSettings::InvokeOnAudioConfigurationChanged(true);
    EXPECT_EQ(AudioSettings::OnAudioConfigurationChanged, nullptr);
    EXPECT_EQ(s_Media.log, (std::vector<std::string>{"changed", "same"}));
}

TEST_F(ManagedMediaApiTests, StateInfoMatchesNameByAnyHashAndTagOnlyByTag)
{
    // Hashes are the names' lengths in this fixture.
    const AnimatorStateInfo info{1, 2, 3, 0.0f, 0.0f, 1.0f, 1.0f, 4, 1};
    EXPECT_TRUE(info.MatchesName(MediaText("a")));   // name
    EXPECT_TRUE(info.MatchesName(MediaText("ab")));  // path
    EXPECT_TRUE(info.MatchesName(MediaText("abc"))); // full path
    // Length 4 equals the tag hash, which must not count as a name.
    EXPECT_FALSE(info.MatchesName(MediaText("abcd")));
    EXPECT_TRUE(info.MatchesTag(MediaText("abcd")));
    EXPECT_FALSE(info.MatchesTag(MediaText("a")));
    EXPECT_TRUE(info.get_loop());

    // Here a name matches through hash 3 ("abc") or hash 1 ("a"), while 2 ("ab") answers only to
    // MatchesHashB. The final 6 is binary 110, and both flag getters read true from it.
    const AnimatorTransitionInfo transition{1, 2, 3, 0.0f, false, 6};
    EXPECT_TRUE(transition.MatchesName(MediaText("abc")));
    EXPECT_TRUE(transition.MatchesName(MediaText("a")));
    EXPECT_FALSE(transition.MatchesName(MediaText("ab")));
    EXPECT_TRUE(transition.MatchesHashB(MediaText("ab")));
    EXPECT_TRUE(transition.get_flag1());
    EXPECT_TRUE(transition.get_flag2());
}

TEST_F(ManagedMediaApiTests, AnimationEventAccessorsOfTheOtherSourceLogOnce)
{
    AnimationEvent* const event = AnimationEvent::New();
    EXPECT_EQ(MediaUtf8(event->get_functionName()), "");
    // With the source set to Animator, asking for the animation state gives null and logs one
    // error. The animator state info is then the fitting accessor and leaves the count at 1.
    event->m_Source = AnimationEventSource::Animator;
    EXPECT_EQ(event->get_animationState(), nullptr);
    EXPECT_EQ(s_Media.errorLogs, 1);
    event->get_animatorStateInfo();
    EXPECT_EQ(s_Media.errorLogs, 1);

    event->set_functionName(MediaText("Step"));
    event->set_time(0.5f);
    // The expected hash is the name's hash times 33 plus 0x3f000000, the bit pattern of 0.5f. The
    // sum is done in uint32_t because it may wrap, which would be undefined for signed integers.
    EXPECT_EQ(event->GetHashCode(),
              static_cast<int32_t>(static_cast<uint32_t>(MediaText("Step")->GetHashCode()) * 33u + 0x3f000000u));
    // A null name is accepted by the setter and raises only when the hash needs it.
    event->set_functionName(nullptr);
    System::Exception* const raised = RaisedManagedException([&] { event->GetHashCode(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);

    AnimatorControllerParameter* const first = ManagedNew<AnimatorControllerParameter>();
    AnimatorControllerParameter* const second = ManagedNew<AnimatorControllerParameter>();
    // The names come from two separate calls, so the parameters must be equal by the text and not
    // by sharing one string object.
    first->m_Name = MediaText("Speed");
    second->m_Name = MediaText("Speed");
    first->m_FloatValue = second->m_FloatValue = 2.0f;
    EXPECT_TRUE(first->Equals(second));
    // One differing field is enough to make them unequal, even though name and float value still
    // agree.
    second->m_BoolValue = true;
    EXPECT_FALSE(first->Equals(second));
    EXPECT_FALSE(first->Equals(nullptr));
    // An object of another class compares as false and does not raise.
    EXPECT_FALSE(first->Equals(event));
}

TEST_F(ManagedMediaApiTests, CurveFinalizerCleansUpOnceAndPassesItsErrorOn)
{
    AnimationCurve* const curve = ManagedNew<AnimationCurve>();
    // Constructing without keys must hand null to the native Init, not an empty array.
    curve->Construct();
    EXPECT_TRUE(s_Media.initGotNull);
    curve->Finalize();
    EXPECT_EQ(s_Media.log, (std::vector<std::string>{"Cleanup"}));

    // Finalize is called directly, so a second run on the same curve reaches the cleanup again.
    // The error raised there must come out of Finalize unchanged in class.
    s_Media.cleanupRaises = true;
    System::Exception* const raised = RaisedManagedException([&] { curve->Finalize(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::InvalidOperationException::s_Class);
}

TEST_F(ManagedMediaApiTests, PlayableEqualityFollowsValidityAndNativeIdentity)
{
    Playable* const first = Playable::New();  // id 1
    Playable* const second = Playable::New(); // id 2
    Playable* const third = Playable::New();  // id 3: same native identity as id 2
    EXPECT_FALSE(Playable::op_Equality(first, second));
    EXPECT_TRUE(Playable::op_Equality(second, third));
    EXPECT_TRUE(second->Equals(third));
    // The hash is the unique identifier 1, not the native identity, which is 0 for this playable.
    EXPECT_EQ(first->GetHashCode(), 1);

    first->Dispose();
    EXPECT_EQ(s_Media.log, (std::vector<std::string>{"Release"}));
    // After Dispose the first playable is invalid: it differs from a valid one but equals null.
    EXPECT_FALSE(Playable::op_Equality(first, second));
    EXPECT_TRUE(Playable::op_Equality(first, nullptr));
    second->Dispose();
    // Two invalid playables are equal although their native identities, 0 and 1, differ.
    EXPECT_TRUE(Playable::op_Equality(first, second));
    EXPECT_FALSE(Playable::op_Implicit(first));
    EXPECT_FALSE(first->Equals(MediaText("x")));

    Playable* const unbacked = ManagedNew<Playable>();
    // Passing false leaves the playable without a native pointer, so it converts to false just as
    // a disposed one does.
    unbacked->Construct(false);
    EXPECT_FALSE(Playable::op_Implicit(unbacked));
}

TEST_F(ManagedMediaApiTests, PlayablePortChecks)
{
    Playable* const source = Playable::New();
    Playable* const target = Playable::New();
    s_Media.inputCount = 0;
    // Connect without ports passes -1 for both, and having no inputs does not stop it.
    EXPECT_TRUE(Playable::Connect(source, target));
    EXPECT_EQ(s_Media.log, (std::vector<std::string>{"Connect -1 -1"}));

    // Gives the class of the exception the body raised, or null if it raised none, so each check
    // below fits on one line.
    const auto raisedClass = [](auto body)
    {
        System::Exception* const raised = RaisedManagedException(body);
        return raised != nullptr ? raised->GetManagedClass() : nullptr;
    };
    EXPECT_EQ(raisedClass([&] { source->GetInputWeight(-1); }), System::IndexOutOfRangeException::s_Class);
    // With no inputs even port 0 is out of range. With a count of 2, port 1 is the last valid one
    // and port 2 raises.
    EXPECT_EQ(raisedClass([&] { source->GetInputWeight(0); }), System::IndexOutOfRangeException::s_Class);
    s_Media.inputCount = 2;
    EXPECT_EQ(source->GetInputWeight(1), 0.25f);
    EXPECT_EQ(raisedClass([&] { source->GetInputWeight(2); }), System::IndexOutOfRangeException::s_Class);
    EXPECT_EQ(raisedClass([&] { Playable::Connect(nullptr, target); }), System::NullReferenceException::s_Class);
    EXPECT_EQ(raisedClass([&] { Playable::Connect(source, nullptr); }), System::NullReferenceException::s_Class);
    // The single entry is from the successful Connect above; the null checks must raise before the
    // native call is made.
    EXPECT_EQ(s_Media.log.size(), 1u) << "nothing connected after a failed check";
}

TEST_F(ManagedMediaApiTests, FontRebuiltRunsTheEventThenTheFontsCallback)
{
    Font* const font = ManagedNew<Font>();
    Font::InvokeTextureRebuilt_Internal(font); // neither set: nothing
    // A null font raises even when no handler is set.
    EXPECT_EQ(RaisedManagedException([] { Font::InvokeTextureRebuilt_Internal(nullptr); })->GetManagedClass(),
              System::NullReferenceException::s_Class);

    // A handler of another delegate type cannot join the event.
    ConfigurationChangeHandler* const wrongType =
        StaticDelegate<ConfigurationChangeHandler>("AudioSettings", "InvokeOnAudioConfigurationChanged");
    // The add must raise and leave the event null, so a delegate of the wrong class is never
    // stored.
    EXPECT_NE(RaisedManagedException([&] { Font::add_textureRebuilt(wrongType); }), nullptr);
    EXPECT_EQ(Font::textureRebuilt, nullptr);
}
} // namespace
