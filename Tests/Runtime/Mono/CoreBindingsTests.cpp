/*
 * Runs the managed engine API against live native objects and checks both what scripts get back
 * and what changes on the native side. The fixture places new time and input managers in the
 * context, registers the test scripts and clears the recorded log calls; tear-down empties the
 * context slots and static handlers again. Refusals show up either as logged messages, counted
 * within the scope of a LogCapture, or as managed exceptions caught by RaisedManagedException.
 * Random draws, reference counts, list versions and playable identifiers are compared exactly, so
 * the order of calls within a test is part of what it checks.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/Animation/Playable.h"
#include "Managed/Engine/Audio/AudioClip.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/AsyncOperation.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/SceneManager.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/Random/GlobalRandomState.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/CoreBindingsTestImage.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using CoreBindingsTestScripts::LogReceiver;
using DerozEngine::LogType;
using System::String;
using Playable = DerozEngine::Experimental::Director::Playable;

String* CoreText(const char* text)
{
    return String::NewUtf8(text);
}

std::string CoreUtf8(const String* text)
{
    // The text goes through a fixed buffer of 1024 bytes, and the returned string ends at the
    // first zero byte.
    char buffer[1024];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

uint32_t FloatBits(const float value)
{
    uint32_t bits = 0;
    // Copying the bytes is the defined way to see a float's bit pattern. Comparing patterns makes
    // the golden values exact to the last bit, with no tolerance.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// An operation whose priority the bindings set and read.
class PriorityOperation final : public AsyncOperation
{
public:
    bool IsDone() const override { return false; }
    // An unusual constant, so that a wrapper reporting 0.25 must have asked this object.
    float GetProgress() const override { return 0.25f; }
    int32_t GetPriority() const override { return m_Priority; }
    void SetPriority(const int32_t priority) override { m_Priority = priority; }
    void Perform() override {}

    // Starts at neither 0 nor a negative number, so a test can tell a stored 0 from a priority
    // that was never written.
    int32_t m_Priority = 7;
};

// Registers both manager classes although it is hooked up under the time manager's class id alone;
// the input manager has no callback of its own here.
void RegisterCoreBindingTestManagers()
{
    TimeManager::RegisterClassInfo();
    InputManager::RegisterClassInfo();
}

// The engine API over a scene, with a time manager and an input manager in
// their context slots.
class CoreBindingsTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the managers below are created from classes
        // and a scene environment that it prepares.
        EngineScriptingTest::SetUp();
        CoreBindingsTestScripts::RegisterCoreBindingsTestScripts();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        m_Input = Create<InputManager>(InputManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        ASSERT_TRUE(SetManagerInContext(kInputManager, m_Input));
        // The list is static and would otherwise still hold the calls of an earlier test.
        LogReceiver::s_Calls.clear();
    }

    void TearDown() override
    {
        // The slots are emptied before the base tear-down, so the context does not keep pointing
        // at this test's managers. The handlers are static too, and a delegate left there would
        // receive log calls of later tests.
        SetManagerInContext(kTimeManager, nullptr);
        SetManagerInContext(kInputManager, nullptr);
        DerozEngine::Application::s_LogCallbackHandler = nullptr;
        DerozEngine::Application::s_LogCallbackHandlerThreaded = nullptr;
        EngineScriptingTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        EngineScriptingTest::RegisterTestClasses();
        RegisterClassCallbacks(TimeManager::kClassID, &RegisterCoreBindingTestManagers, nullptr, nullptr, nullptr);
    }

    template <class T>
    static T* Wrapper(Object* object)
    {
        // The cast is unchecked: the caller must name a managed class that fits the native object.
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }

    static ManagedClass* TestClass(const char* name)
    {
        return ManagedClassFromName(ManagedImageFind("CoreBindingsTestScripts"), "", name);
    }

    static System::Type* TypeOf(ManagedClass* klass) { return ManagedClassGetSystemType(klass); }

    TimeManager* m_Time = nullptr;
    InputManager* m_Input = nullptr;
};

// Random.

TEST_F(CoreBindingsTest, RandomDrawsTheGoldenSequenceOfAFixedSeed)
{
    // All draws share one global state, so each value depends on every draw before it; adding,
    // removing or swapping a line shifts the rest. The float patterns are about 0.587, 2.80
    // (within 2 to 10) and 0.258.
    SeedGlobalRandomState(*GetGlobalRandomState(), 12345);
    EXPECT_EQ(FloatBits(DerozEngine::Random::get_value()), 0x3f163bd9u);
    EXPECT_EQ(FloatBits(DerozEngine::Random::Range(2.0f, 10.0f)), 0x40336cccu);
    // The two integer results sit at the ends of their ranges: 99 is the largest value Range(0,
    // 100) can give, as the upper bound is excluded, and -5 is the included lower bound.
    EXPECT_EQ(DerozEngine::Random::Range(0, 100), 99);
    EXPECT_EQ(DerozEngine::Random::Range(-5, 5), -5);
    EXPECT_EQ(FloatBits(DerozEngine::Random::get_value()), 0x3e83f5b5u);
}

TEST_F(CoreBindingsTest, RandomIntegerRangesAtTheirEdges)
{
    SeedGlobalRandomState(*GetGlobalRandomState(), 99);
    // A copy of the whole state, taken by value, so the byte comparison below shows whether the
    // call advanced the generator.
    const GlobalRandomState before = *GetGlobalRandomState();
    EXPECT_EQ(DerozEngine::Random::Range(5, 5), 5);
    EXPECT_EQ(std::memcmp(&before, GetGlobalRandomState(), sizeof(before)), 0) << "an empty range draws nothing";

    bool sawThree = false;
    bool sawTwo = false;
    for (int draw = 0; draw < 200; ++draw)
    {
        EXPECT_EQ(DerozEngine::Random::Range(0, 1), 0);
        // With the bounds reversed the first one is still included and the second excluded, so
        // Range(3, 1) counts downwards and gives 3 or 2, never 1.
        const int32_t downwards = DerozEngine::Random::Range(3, 1);
        ASSERT_TRUE(downwards == 3 || downwards == 2) << downwards;
        // Each draw alone would also pass if one value never came up, so both are tracked. The
        // seed is fixed, which makes the 200 draws the same on every run.
        sawThree |= downwards == 3;
        sawTwo |= downwards == 2;
        const float unit = DerozEngine::Random::get_value();
        ASSERT_TRUE(unit >= 0.0f && unit <= 1.0f) << unit;
    }
    EXPECT_TRUE(sawThree && sawTwo);
    // The widest span: unsigned arithmetic, no overflow.
    const int32_t wide = DerozEngine::Random::Range(INT32_MIN, INT32_MAX);
    // Only the excluded upper end needs a check, since no 32-bit integer lies below INT32_MIN.
    EXPECT_LT(wide, INT32_MAX);
}

// Time.

TEST_F(CoreBindingsTest, TimeScaleOutsideZeroToHundredIsLoggedAndKept)
{
    // A scale other than the refused ones gives the loop something to find unchanged: after 101
    // and after -1 the getter must still say 2.
    DerozEngine::Time::set_timeScale(2.0f);
    for (const float refused : {101.0f, -1.0f})
    {
        LogCapture log;
        DerozEngine::Time::set_timeScale(refused);
        EXPECT_EQ(CountContaining(log, "Time.timeScale is out of range. Needs to be between 0 and 100."), 1);
        EXPECT_EQ(DerozEngine::Time::get_timeScale(), 2.0f);
    }
    // The limits themselves are part of the allowed range and are stored without a message.
    for (const float accepted : {0.0f, 100.0f})
    {
        LogCapture log;
        DerozEngine::Time::set_timeScale(accepted);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(DerozEngine::Time::get_timeScale(), accepted);
    }
    EXPECT_FLOAT_EQ(DerozEngine::Time::get_fixedDeltaTime(), m_Time->GetFixedDeltaTime());
}

TEST_F(CoreBindingsTest, ScriptPreferencesKeepTheirKinds)
{
    // The path is one that should not exist, so keys from a real preferences file do not take
    // part.
    PlayerPrefs::Open("/nonexistent/deroz-core-bindings/prefs.json", {});
    using Prefs = DerozEngine::PlayerPrefs;
    EXPECT_TRUE(Prefs::TrySetInt(CoreText("coins@level1"), 40));
    EXPECT_TRUE(Prefs::TrySetFloat(CoreText("volume"), 0.5f));
    // The key was written with '@' and is read with '_': both spellings lead to the same entry, so
    // such keys share one value.
    EXPECT_EQ(Prefs::GetInt(CoreText("coins_level1"), 0), 40);
    // A value is not converted between kinds. Asking for the integer 40 as a float gives the
    // default 2.0, and asking for the float volume as an integer gives the default 9.
    EXPECT_EQ(Prefs::GetFloat(CoreText("coins_level1"), 2.0f), 2.0f);
    EXPECT_EQ(Prefs::GetInt(CoreText("volume"), 9), 9);
    EXPECT_TRUE(Prefs::HasKey(CoreText("volume")));
    Prefs::DeleteKey(CoreText("volume"));
    EXPECT_FALSE(Prefs::HasKey(CoreText("volume")));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey(CoreText("coins_level1")));
}

// Transform.

TEST_F(CoreBindingsTest, TransformSettersMarkOnlyChangesAndNormaliseRotations)
{
    Deroz::GameObject* const gameObject = MakeGameObject("mover", {});
    Transform& native = TransformOf(*gameObject);
    auto* const transform = Wrapper<DerozEngine::Transform>(&native);
    transform->set_localPosition(DerozEngine::Vector3{1.0f, 2.0f, 3.0f});
    // Asking for the matrix fills the cache. The assertion after it matters, because without a
    // valid cache the next check would say nothing about the setter.
    native.GetLocalToWorldMatrix();
    ASSERT_TRUE(native.IsWorldMatrixCacheValid());
    transform->set_localPosition(DerozEngine::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(native.IsWorldMatrixCacheValid()) << "an unchanged position marks nothing";
    // Only z differs, 4 instead of 3, and that is enough to drop the cached matrix.
    transform->set_localPosition(DerozEngine::Vector3{1.0f, 2.0f, 4.0f});
    EXPECT_FALSE(native.IsWorldMatrixCacheValid());

    for (const bool world : {false, true})
    {
        // Each pass starts from a rotation that is not the identity (unit length, as 0.36 + 0.64 =
        // 1), so the identity read back must come from the setter. The object is given no parent,
        // so the local rotation can be read after the world setter too.
        native.SetLocalRotation(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        if (world)
            transform->set_rotation(DerozEngine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
        else
            transform->set_localRotation(DerozEngine::Quaternion{0.0f, 0.0f, 0.0f, 0.0f});
        const DerozEngine::Quaternion stored = transform->get_localRotation();
        EXPECT_EQ(stored.x, 0.0f);
        EXPECT_EQ(stored.y, 0.0f);
        EXPECT_EQ(stored.z, 0.0f);
        EXPECT_EQ(stored.w, 1.0f) << "zero rotation stores the identity, world " << world;
    }
}

TEST_F(CoreBindingsTest, SiblingIndicesOutsideTheChildrenGoLastAndGetChildChecksItsIndex)
{
    Deroz::GameObject* const parent = MakeGameObject("parent", {});
    std::vector<DerozEngine::Transform*> children;
    for (const char* name : {"a", "b", "c"})
    {
        Deroz::GameObject* const child = MakeGameObject(name, {});
        TransformOf(*child).SetParent(&TransformOf(*parent), 0);
        children.push_back(Wrapper<DerozEngine::Transform>(&TransformOf(*child)));
    }
    auto* const parentTransform = Wrapper<DerozEngine::Transform>(&TransformOf(*parent));
    for (const int32_t index : {-1, 1000})
    {
        // Moving the child to the front makes the next step visible. After the first pass the
        // order is b, c, a; without this reset the child would already be last and the second pass
        // would prove nothing.
        children[0]->SetAsFirstSibling();
        children[0]->SetSiblingIndex(index);
        EXPECT_EQ(parentTransform->GetChild(2), children[0]) << index;
    }
    EXPECT_EQ(parentTransform->get_childCount(), 3);
    EXPECT_EQ(children[1]->get_parent(), parentTransform);
    EXPECT_TRUE(children[1]->IsChildOf(parentTransform));

    // With three children, 3 is the first index past the end. Unlike SetSiblingIndex, which takes
    // any index as "last", GetChild raises on both sides.
    for (const int32_t index : {3, -1})
    {
        System::Exception* const raised = RaisedManagedException([&] { parentTransform->GetChild(index); });
        ASSERT_NE(raised, nullptr) << index;
        EXPECT_EQ(ManagedObjectGetClass(raised), DerozEngine::DerozException::s_Class);
        EXPECT_EQ(ManagedExceptionMessage(raised), "Transform child out of bounds");
    }
    // A null parent is an error here, not a plain "no".
    EXPECT_NE(RaisedManagedException([&] { children[1]->IsChildOf(nullptr); }), nullptr);
}

// Application and AsyncOperation.

TEST_F(CoreBindingsTest, ApplicationFactsOfThisPlayer)
{
    using DerozEngine::Application;
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_FALSE(Application::get_isWebPlayer());
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_EQ(CoreUtf8(Application::get_derozVersion()), "5.3.5p7");

    const std::string dataPath = CoreUtf8(Application::get_dataPath());
    const std::string contents = GetPathFileSystem().GetApplicationContentsPath().c_str();
    EXPECT_EQ(dataPath, AppendPathName(contents.c_str(), "Data").c_str());
    // Guards the substr below: on a text shorter than five characters the unsigned subtraction
    // would wrap round and substr would throw.
    ASSERT_GE(dataPath.size(), 6u);
    EXPECT_EQ(dataPath.substr(dataPath.size() - 5), "/Data");
    EXPECT_EQ(dataPath.find("//"), std::string::npos) << "one separator before Data";
}

TEST_F(CoreBindingsTest, QuitOnlyRequestsTheEndAfterTheFrame)
{
    EXPECT_FALSE(m_Input->GetShouldQuit());
    DerozEngine::Application::Quit();
    // Still here: the rest of the frame runs.
    EXPECT_TRUE(m_Input->GetShouldQuit());
    // Another API call after Quit still gets its normal answer, so the request neither ends the
    // process nor shuts the engine down on the spot.
    EXPECT_EQ(DerozEngine::Application::get_platform(), 8);
}

TEST_F(CoreBindingsTest, OperationPriorityAndAClearedWrapper)
{
    auto* const operation = AsyncOperation::Create<PriorityOperation>(MemoryLabel::Serialization);
    auto* const wrapper =
        static_cast<DerozEngine::AsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation));
    // The reference that Create returned now belongs to the wrapper, whose finalizer gives it
    // back.
    wrapper->m_Ptr = operation;
    {
        LogCapture log;
        // A negative priority is not simply refused: it is logged once and stored as 0, replacing
        // the operation's initial 7.
        wrapper->set_priority(-5);
        EXPECT_EQ(CountContaining(log, "Priority can't be set to negative value"), 1);
        EXPECT_EQ(log.Entries().size(), 1u);
    }
    EXPECT_EQ(wrapper->get_priority(), 0);
    EXPECT_FLOAT_EQ(wrapper->get_progress(), 0.25f);
    EXPECT_FALSE(wrapper->get_isDone());

    // Gives the test a reference of its own, taking the count from 1 to 2. Without it the first
    // Finalize would drop the last reference and the count could not be read afterwards.
    operation->Retain();
    // The first call releases and clears the pointer; the second finds no operation and must leave
    // the count at 1.
    wrapper->Finalize();
    wrapper->Finalize();
    EXPECT_EQ(operation->GetReferenceCount(), 1) << "a finalized handle releases once";
    EXPECT_EQ(wrapper->m_Ptr, nullptr);

    // A raised exception leaves the lambda, so each member needs a run of its own. Four calls in
    // one lambda would only ever reach the first.
    for (int property = 0; property < 4; ++property)
    {
        System::Exception* const raised = RaisedManagedException(
            [&]
            {
                switch (property)
                {
                case 0:
                    wrapper->get_isDone();
                    break;
                case 1:
                    wrapper->get_progress();
                    break;
                case 2:
                    wrapper->set_allowSceneActivation(true);
                    break;
                default:
                    wrapper->set_priority(3);
                    break;
                }
            });
        ASSERT_NE(raised, nullptr) << property;
        EXPECT_EQ(ManagedExceptionMessage(raised), "GetRef") << property;
    }
    operation->Release();
}

// Allocation in a frame of its own, so that no stale stack slot keeps the
// handle's wrapper reachable.
__attribute__((noinline)) ScriptingGCHandle NewOperationHandleHeldByHandle(AsyncOperation* operation)
{
    auto* const wrapper =
        static_cast<DerozEngine::AsyncOperation*>(ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation));
    wrapper->m_Ptr = operation;
    // Only the handle is returned, so the wrapper's pointer does not travel back into the caller's
    // frame.
    return ScriptingGCHandleNew(wrapper);
}

// Overwrites 16 KiB of stack that earlier calls may have used. A pointer to the wrapper left there
// could look like a live reference to a collector that scans the stack.
__attribute__((noinline)) void ClearCoreBindingsStack()
{
    volatile char scratch[16384];
    std::memset(const_cast<char*>(scratch), 0, sizeof(scratch));
}

TEST_F(CoreBindingsTest, ACollectedOperationHandleReleasesOnceAtTheFinalizerDrain)
{
    auto* const operation =
        AsyncOperation::Create<PriorityOperation>(MemoryLabel::Serialization); // the handle's reference
    operation->Retain();                                                       // the test's
    // Once the handle is freed, nothing in the test refers to the wrapper. The operation is still
    // referenced twice, by the dead wrapper and by the test.
    ScriptingGCHandleFree(NewOperationHandleHeldByHandle(operation));
    ClearCoreBindingsStack();
    // Collecting alone must not run the finalizer, so the count is still 2 here and falls to 1
    // only when the pending finalizers are run.
    ScriptingGCCollect();
    ScriptingGCCollect();
    EXPECT_EQ(operation->GetReferenceCount(), 2) << "finalizers wait for the main thread's drain point";
    ScriptingRunPendingFinalizers();
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    // A second round of collecting and draining shows that the finalizer is not queued again;
    // another release would drop the test's reference.
    ScriptingGCCollect();
    ScriptingRunPendingFinalizers();
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
}

TEST_F(CoreBindingsTest, AudioClipsCallOnlyTheSampleCallbacksTheyHave)
{
    auto* const clip = static_cast<DerozEngine::AudioClip*>(ManagedObjectNew(DerozEngine::AudioClip::s_Class));
    auto* const samples = System::ArrayOf<float>::From(System::Array::New(ManagedClassOf<float>(), 4));
    // With neither delegate set, both calls must return quietly and leave the samples at zero.
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(9);
    EXPECT_EQ(samples->Data()[0], 0.0f);

    ManagedClass* const receiverClass = TestClass("SampleReceiver");
    System::Object* const receiver = ManagedObjectNew(receiverClass);
    // The delegate ties the receiver object to a method found by name and by its one parameter.
    clip->m_PCMReaderCallback = static_cast<DerozEngine::PCMReaderCallback*>(System::Delegate::Create(
        DerozEngine::PCMReaderCallback::s_Class, receiver, ScriptingFindMethod(receiverClass, "Fill", 1).method));
    clip->m_PCMSetPositionCallback = static_cast<DerozEngine::PCMSetPositionCallback*>(System::Delegate::Create(
        DerozEngine::PCMSetPositionCallback::s_Class, receiver, ScriptingFindMethod(receiverClass, "Seek", 1).method));
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(9);
    // Looks at the last of the four samples, so the callback must have received the whole array.
    EXPECT_EQ(samples->Data()[3], 0.5f);
    EXPECT_EQ(CoreBindingsTestScripts::SampleReceiver::s_Position, 9);
}

TEST_F(CoreBindingsTest, LogCallbacksFollowTheMainThreadFlag)
{
    using DerozEngine::Application;
    using DerozEngine::LogCallback;
    System::Object* const receiver = ManagedObjectNew(TestClass("LogReceiver"));
    // Builds a delegate on the one shared receiver. The 3 is the parameter count that the lookup
    // needs beside the method name.
    const auto handler = [&](const char* method)
    {
        return static_cast<LogCallback*>(System::Delegate::Create(
            LogCallback::s_Class, receiver, ScriptingFindMethod(TestClass("LogReceiver"), method, 3).method));
    };

    // With only this handler set, a message from another thread is dropped, since the handler is
    // meant for calls flagged as main thread.
    Application::s_LogCallbackHandler = handler("OnMain");
    Application::CallLogCallback(CoreText("off"), CoreText(""), LogType::Warning, false);
    EXPECT_TRUE(LogReceiver::s_Calls.empty()) << "only the main-thread handler, and not on the main thread";

    Application::s_LogCallbackHandlerThreaded = handler("OnThreaded");
    Application::CallLogCallback(CoreText("on"), CoreText(""), LogType::Error, true);
    Application::CallLogCallback(CoreText("off"), CoreText(""), LogType::Log, false);
    // The flagged call reaches both handlers, the main one first; the unflagged call reaches only
    // the threaded one. The trailing numbers are the log types, 0 for Error and 3 for Log.
    EXPECT_EQ(LogReceiver::s_Calls, (std::vector<std::string>{"main on 0", "threaded on 0", "threaded off 3"}));

    LogReceiver::s_Calls.clear();
    Application::s_LogCallbackHandler = handler("Throws");
    // The exception from the first handler passes straight through CallLogCallback to the caller,
    // so the threaded handler, still set from above, gets no call.
    EXPECT_NE(
        RaisedManagedException([&] { Application::CallLogCallback(CoreText("x"), CoreText(""), LogType::Log, true); }),
        nullptr);
    EXPECT_EQ(LogReceiver::s_Calls, std::vector<std::string>{"throws"}) << "the second handler is skipped";
}

// Scenes and playables.

Playable* NewEnginePlayable()
{
    // Construct is not called, so no identifier is drawn here. The test that expects identifiers
    // to start at 1 depends on that.
    Playable* const playable = ManagedNew<Playable>();
    Playable::InstantiateEnginePlayable(playable);
    return playable;
}

TEST_F(CoreBindingsTest, PlayableIdentifiersCountFromOne)
{
    // The only test that draws identifiers: the process-wide counter starts here.
    Playable* const first = ManagedNew<Playable>();
    first->Construct();
    EXPECT_EQ(first->m_UniqueId, 1);
    // The object took 1 while it was constructed, so direct calls go on with 2 and 3.
    EXPECT_EQ(Playable::GenerateUniqueId(), 2);
    EXPECT_EQ(Playable::GenerateUniqueId(), 3);
    Playable::ReleaseEnginePlayable(first);
}

TEST_F(CoreBindingsTest, PlayablePortsConnectAndListTheirNodes)
{
    Playable* const mixer = NewEnginePlayable();
    Playable* const clipA = NewEnginePlayable();
    Playable* const clipB = NewEnginePlayable();
    // The third argument is the source's output port and the fourth the target's input port; -1
    // asks for a new port at the end. The inputs of the mixer become clipA at 0, an empty port at
    // 1 and clipB at 2.
    EXPECT_TRUE(Playable::ConnectInternal(clipA, mixer, -1, -1));
    EXPECT_FALSE(Playable::ConnectInternal(clipB, mixer, -1, 2)) << "an input port past the count is refused";
    EXPECT_TRUE(Playable::ConnectInternal(nullptr, mixer, -1, -1)) << "an empty port is appended";
    EXPECT_TRUE(Playable::ConnectInternal(clipB, mixer, -1, -1));
    EXPECT_EQ(mixer->get_inputCount(), 3);
    EXPECT_EQ(mixer->GetInput(0), clipA);
    EXPECT_EQ(mixer->GetInput(1), nullptr);
    EXPECT_EQ(mixer->GetInput(2), clipB);
    EXPECT_EQ(clipB->GetOutput(0), mixer);
    // With three inputs, -1 and 3 are the nearest indices outside. Both give null, the same answer
    // as the empty port 1, and raise nothing.
    for (const int32_t outside : {-1, 3})
        EXPECT_EQ(mixer->GetInput(outside), nullptr) << outside;
    {
        LogCapture log;
        // Output 0 of clipA already leads to the mixer from the first connection, so this call is
        // refused by the source's side.
        EXPECT_FALSE(Playable::ConnectInternal(clipA, mixer, 0, -1));
        EXPECT_EQ(CountContaining(log, "Cannot connect output 0, it is already connected"), 1);
    }
    // The target's side was written before the source refused.
    ASSERT_EQ(mixer->get_inputCount(), 4);
    // A false result therefore does not mean that nothing changed: the mixer has gained input 3,
    // and the later checks count on it.
    EXPECT_EQ(mixer->GetInput(3), clipA);
    EXPECT_TRUE(mixer->SetInputWeightInternal(2, 0.5f));
    EXPECT_EQ(mixer->GetInputWeightInternal(2), 0.5f);

    // A reused backing array: results from 0, the rest cleared, count set,
    // version advanced once.
    using PlayableList = System::Collections::Generic::List<Playable*>;
    PlayableList* const list = ManagedNew<PlayableList>();
    list->Construct();
    // Five old entries against four results: the list shrinks but keeps its array, which leaves
    // one old slot to look at.
    for (int i = 0; i < 5; ++i)
        list->Add(clipA);
    const int32_t version = list->_version;
    mixer->GetInputsInternal(list);
    ASSERT_EQ(list->get_Count(), 4);
    EXPECT_EQ(list->get_Item(0), clipA);
    EXPECT_EQ(list->get_Item(1), nullptr);
    EXPECT_EQ(list->get_Item(2), clipB);
    EXPECT_EQ(list->get_Item(3), clipA);
    // The slot past the new count must be cleared, or the list would go on holding a reference to
    // clipA that no caller can see.
    EXPECT_EQ(list->GetItems()->Data()[4], nullptr);
    EXPECT_EQ(list->_version, version + 1);
    System::Array* const inputs = mixer->GetInputs();
    EXPECT_EQ(inputs->GetLength(), 4u);

    // The node of clipA sits behind two inputs of the mixer, 0 and 3, and both must be emptied.
    // The managed object itself lives on without a node.
    Playable::ReleaseEnginePlayable(clipA);
    EXPECT_EQ(mixer->GetInput(0), nullptr) << "a released node's ports are emptied";
    EXPECT_EQ(mixer->GetInput(3), nullptr);
    System::Exception* const released = RaisedManagedException([&] { clipA->get_inputCount(); });
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(released), "GetRef");
    // This runs on the released clipA yet reports the list and not the missing node, so the list
    // argument is checked before the node is looked up.
    System::Exception* const nullList = RaisedManagedException([&] { clipA->GetInputsInternal(nullptr); });
    ASSERT_NE(nullList, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(nullList), "The results list cannot be null");
    Playable::ReleaseEnginePlayable(mixer);
    Playable::ReleaseEnginePlayable(clipB);
}

TEST_F(CoreBindingsTest, AfterASceneUnloadNoPlayableKeepsANode)
{
    CreateDirectorManager();
    Playable* const first = NewEnginePlayable();
    Playable* const second = NewEnginePlayable();
    EXPECT_TRUE(Playable::ConnectInternal(first, second, -1, -1));
    GetDirectorManager().RunStage(kDirectorUpdate);
    EXPECT_EQ(GetDirectorManager().GetLivePlayableCount(), 2u);

    // The callback is invoked directly, so the test sees the effect of the unload notice without
    // loading or unloading a scene.
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();
    EXPECT_EQ(GetDirectorManager().GetLivePlayableCount(), 0u);
    // The managed objects outlive their nodes, and using one afterwards raises an exception
    // instead of reaching a destroyed node.
    for (Playable* const playable : {first, second})
    {
        System::Exception* const released = RaisedManagedException([&] { playable->get_inputCount(); });
        ASSERT_NE(released, nullptr);
        EXPECT_EQ(ManagedExceptionMessage(released), "GetRef");
    }
    Playable::ReleaseEnginePlayable(first); // nothing left to release
    DestroyDirectorManager();
}

TEST_F(CoreBindingsTest, ScenesByHandleAndUnknownScenes)
{
    using DerozEngine::SceneManagement::SceneManager;
    RuntimeScene* const scene = GetRuntimeSceneManager().CreateEmptyActiveScene();
    const int32_t handle = scene->GetHandle();
    // Managed scenes carry only the native handle, so comparing handles is how a test tells that
    // two of them mean the same scene.
    EXPECT_EQ(SceneManager::GetActiveScene().m_Handle, handle);
    EXPECT_EQ(SceneManager::GetSceneAt(0).m_Handle, handle);
    EXPECT_EQ(CoreUtf8(SceneManager::GetActiveScene().get_name()), scene->GetName().c_str());

    System::Exception* const outside = RaisedManagedException([&] { SceneManager::GetSceneAt(5); });
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(outside), "Scene index \"5\" is out of range.");

    {
        LogCapture log;
        // A name that cannot be found is reported in the log and does not raise, unlike the index
        // out of range above. The -1 in the message is the build index.
        SceneManager::LoadScene(CoreText("Nowhere"));
        EXPECT_EQ(CountContaining(log, "Scene 'Nowhere' (-1) couldn't be loaded because it has not been added to the "
                                       "build settings or the AssetBundle has not been loaded."),
                  1);
    }

    RuntimeScene* const additive = GetRuntimeSceneManager().CreateScene();
    // The handle is saved first, because the scene pointer must not be used after the scene is
    // removed.
    const int32_t additiveHandle = additive->GetHandle();
    EXPECT_EQ(SceneManager::GetSceneAt(1).m_Handle, additiveHandle);
    ASSERT_TRUE(GetRuntimeSceneManager().UnloadAndRemoveScene(additive));
    // A handle without a scene gets neutral answers, -1 and null, and no exception.
    EXPECT_EQ(DerozEngine::SceneManagement::Scene::GetBuildIndexInternal(additiveHandle), -1);
    EXPECT_EQ(DerozEngine::SceneManagement::Scene::GetNameInternal(additiveHandle), nullptr);
}

// Components.

TEST_F(CoreBindingsTest, ComponentSearchesByTypeAndTheirRefusals)
{
    Deroz::GameObject* const parent = MakeGameObject("parent", {});
    // The third argument creates the object inactive, which the searches through the children
    // below depend on.
    Deroz::GameObject* const hidden = MakeGameObject("hidden", {}, false);
    TransformOf(*hidden).SetParent(&TransformOf(*parent), 0);
    auto* const managed = Wrapper<DerozEngine::GameObject>(parent);
    System::Type* const transformType = TypeOf(DerozEngine::Transform::s_Class);

    System::Type* const plain = TypeOf(TestClass("Plain"));
    // A type that is not a component is a valid question without results: the single search gives
    // null and the array search an empty array. Only a null type raises.
    EXPECT_EQ(managed->GetComponent(plain), nullptr);
    System::ArrayOf<DerozEngine::Component*>* const none = managed->GetComponents(plain);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Length(), 0);

    System::Exception* const nullType = RaisedManagedException([&] { managed->GetComponent(nullptr); });
    ASSERT_NE(nullType, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(nullType), "Type cannot be null.");

    // The one result is the parent's own transform, as the search includes the object it starts
    // from. Passing true adds the inactive child and gives 2.
    EXPECT_EQ(managed->GetComponentsInChildren(transformType)->Length(), 1) << "inactive children are skipped";
    EXPECT_EQ(managed->GetComponentsInChildren(transformType, true)->Length(), 2);
    auto* const component = Wrapper<DerozEngine::Component>(&TransformOf(*parent));
    EXPECT_EQ(component->GetComponentsInChildren(transformType, true)->Length(), 2);
    EXPECT_EQ(managed->get_gameObject(), managed);

    using ComponentList = System::Collections::Generic::List<DerozEngine::Component*>;
    ComponentList* const list = ManagedNew<ComponentList>();
    list->Construct();
    // Three old entries against one result, so the test can see the count drop to 1, the leftover
    // slot cleared, and the version move by one step for the whole refill.
    for (int i = 0; i < 3; ++i)
        list->Add(component);
    const int32_t version = list->_version;
    component->GetComponents(transformType, list);
    ASSERT_EQ(list->get_Count(), 1);
    EXPECT_EQ(list->get_Item(0), component);
    EXPECT_EQ(list->GetItems()->Data()[1], nullptr);
    EXPECT_EQ(list->_version, version + 1);
}

// Debug, the logger and displays.

struct CoreLoggedEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
};
// The preprocess callback is a plain function without a context argument, so it can only leave its
// entries in a global.
std::vector<CoreLoggedEntry> gCoreLoggedEntries;

void RecordCoreLogEntry(const std::string_view message, TempString&, TempString&, int, TempString& file, int* line,
                        const int mode, int)
{
    // The texts are copied into strings that the entry owns, since the arguments need not outlive
    // the call. A null line pointer is recorded as 0.
    gCoreLoggedEntries.push_back(
        CoreLoggedEntry{std::string(message), std::string(file), line != nullptr ? *line : 0, mode});
}

TEST_F(CoreBindingsTest, DebugLogReachesTheEngineLogThroughTheDefaultLogger)
{
    CoreBindingsTestScripts::Plain::s_ToStringCalls = 0;
    gCoreLoggedEntries.clear();
    SetLogPreprocessCallback(&RecordCoreLogEntry);
    {
        LogCapture quiet;
        // The three calls cover the kinds of message: null is logged as "Null", an object through
        // its own ToString, and a string as it stands.
        DerozEngine::Debug::Log(nullptr);
        DerozEngine::Debug::Log(ManagedObjectNew(TestClass("Plain")));
        DerozEngine::Debug::LogWarning(CoreText("{0} stays"));
    }
    // The hook is removed before the first assertion, because a failing ASSERT returns at once and
    // would leave it installed for later tests.
    SetLogPreprocessCallback(nullptr);
    ASSERT_EQ(gCoreLoggedEntries.size(), 3u);
    EXPECT_EQ(gCoreLoggedEntries[0].message, "Null");
    EXPECT_EQ(gCoreLoggedEntries[0].mode, 0x4400);
    // File and line are compared literally, so they have to be updated here whenever the location
    // that the binding passes along changes.
    EXPECT_EQ(gCoreLoggedEntries[0].file, "artifacts/generated/common/runtime/DerozEngineDebugBindings.gen");
    EXPECT_EQ(gCoreLoggedEntries[0].line, 37);
    EXPECT_EQ(gCoreLoggedEntries[1].message, "plain");
    EXPECT_EQ(CoreBindingsTestScripts::Plain::s_ToStringCalls, 1);
    EXPECT_EQ(gCoreLoggedEntries[2].message, "{0} stays") << "the message is an argument, not a format";
    EXPECT_EQ(gCoreLoggedEntries[2].mode, 0x4200);
}

TEST_F(CoreBindingsTest, TheLoggerFilterLetsExceptionsThroughUntilLoggingIsDisabled)
{
    using DerozEngine::Logger;
    // A logger made for this test, so its filter and its switch do not affect the default logger
    // that Debug uses.
    Logger* const logger = Logger::New(ManagedNew<DerozEngine::DebugLogHandler>());
    logger->set_filterLogType(LogType::Error);
    System::Exception* const exception = ManagedNew<System::Exception>();
    {
        LogCapture log;
        logger->Log(LogType::Warning, CoreText("filtered"));
        logger->Log(LogType::Exception, CoreText("passes"));
        logger->Log(LogType::Error, CoreText("also passes"));
        EXPECT_EQ(CountContaining(log, "filtered"), 0);
        // The search text also occurs in "also passes", so the count of 2 covers both the
        // exception and the error message.
        EXPECT_EQ(CountContaining(log, "passes"), 2);
    }
    // The switch is stronger than the filter: exceptions, which the Error filter let through, are
    // now stopped as well, whether sent by Log or by LogException.
    logger->set_logEnabled(false);
    {
        LogCapture log;
        logger->Log(LogType::Exception, CoreText("stopped"));
        logger->Log(LogType::Error, CoreText("stopped"));
        logger->LogException(exception, nullptr);
        EXPECT_TRUE(log.Entries().empty());
    }
}

TEST_F(CoreBindingsTest, DisplayListsFollowTheReportedHandles)
{
    using DerozEngine::Display;
    // Before any report there is exactly one display, and it is the main one, with handle 0.
    ASSERT_EQ(Display::get_displays()->Length(), 1);
    EXPECT_EQ(Display::get_main()->get_nativeHandle(), 0);

    auto* const handles = System::ArrayOf<intptr_t>::From(System::Array::New(ManagedClassOf<intptr_t>(), 3));
    handles->Data()[0] = 0x100;
    handles->Data()[1] = 0x200;
    handles->Data()[2] = 0x300;
    // The reported handles replace the whole list in their order, so index 2 has handle 0x300 and
    // index 0 becomes the main display.
    Display::RecreateDisplayList(handles);
    System::ArrayOf<Display*>* const displays = Display::get_displays();
    ASSERT_EQ(displays->Length(), 3);
    EXPECT_EQ(displays->Data()[2]->get_nativeHandle(), 0x300);
    EXPECT_EQ(Display::get_main(), displays->Data()[0]);

    auto* const empty = System::ArrayOf<intptr_t>::From(System::Array::New(ManagedClassOf<intptr_t>(), 0));
    // An empty report fails, and it must fail before anything is replaced: the checks below expect
    // the very same array object and the same main display.
    EXPECT_NE(RaisedManagedException([&] { Display::RecreateDisplayList(empty); }), nullptr);
    EXPECT_EQ(Display::get_displays(), displays) << "an empty report keeps the list and its main display";
    EXPECT_EQ(Display::get_main(), displays->Data()[0]);
}

// Component rules read from attributes.

TEST_F(CoreBindingsTest, AttributeHelperReadsTheComponentRules)
{
    using DerozEngine::AttributeHelperEngine;
    System::Type* const transformType = TypeOf(DerozEngine::Transform::s_Class);

    System::ArrayOf<System::Type*>* const one =
        AttributeHelperEngine::GetRequiredComponents(TypeOf(TestClass("NeedsOne")));
    ASSERT_NE(one, nullptr);
    // A single attribute on a class right below MonoBehaviour gives back its three type slots as
    // they are, so the two unused ones show up as nulls.
    ASSERT_EQ(one->Length(), 3);
    EXPECT_EQ(one->Data()[0], transformType);
    EXPECT_EQ(one->Data()[1], nullptr);
    EXPECT_EQ(one->Data()[2], nullptr);

    System::ArrayOf<System::Type*>* const two =
        AttributeHelperEngine::GetRequiredComponents(TypeOf(TestClass("NeedsTwo")));
    ASSERT_NE(two, nullptr);
    // The same length as above for another reason: one type from the first attribute and two from
    // the second, with the null between them dropped. Transform is listed twice, so duplicates are
    // kept.
    ASSERT_EQ(two->Length(), 3) << "compact, without nulls";
    EXPECT_EQ(two->Data()[0], transformType);
    EXPECT_EQ(two->Data()[1], TypeOf(DerozEngine::Behaviour::s_Class));
    EXPECT_EQ(two->Data()[2], transformType);

    System::ArrayOf<System::Type*>* const more =
        AttributeHelperEngine::GetRequiredComponents(TypeOf(TestClass("NeedsMore")));
    ASSERT_NE(more, nullptr);
    ASSERT_EQ(more->Length(), 2);
    // The search starts at the class itself and goes on to its parent: Component comes from
    // NeedsMore, Transform from NeedsOne. As two classes contribute, the list is compact and has
    // length 2.
    EXPECT_EQ(more->Data()[0], TypeOf(DerozEngine::Component::s_Class)) << "the derived class's first";
    EXPECT_EQ(more->Data()[1], transformType);

    // SingleDerived carries the attribute itself, yet the answer is its base class, the highest
    // one in the chain with that rule.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf(TestClass("SingleDerived"))),
              TypeOf(TestClass("SingleBase")));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf(TestClass("SingleDerived"))));

    // MonoBehaviour is where the walk up the hierarchy ends, so asking about it directly finds
    // nothing: null, null and false.
    System::Type* const stop = TypeOf(DerozEngine::MonoBehaviour::s_Class);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(stop), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(stop), nullptr);
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(stop));
}
} // namespace
