/*
 * Tests the traffic between engine and scripts in both directions: messages sent by name to the
 * scripts of a game object, and managed calls such as Instantiate, AddComponent or Internal_Log
 * that end in the engine. Receiver scripts record every message they take in the shared event
 * list, so a test can tell a message that was delivered from one that was merely accepted. The
 * binding tests go through the managed wrapper of a native object and check the results on either
 * side. Some of them install a global log hook that copies entries into vectors, and take it off
 * again right after the call.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EngineTestScripts::Coroutines;
using EngineTestScripts::Receiver;
using EngineTestScripts::SelfDestroyer;
using EventList = std::vector<std::string>;

System::String* Text(const char* text)
{
    return System::String::NewUtf8(text);
}

// Goes through a fixed buffer of 512 bytes, enough for the short names compared here.
std::string Utf8(System::String* text)
{
    char buffer[512];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

// The box gets the managed class of T, so Box<int32_t>(3) and Box<double>(2.5) reach the message
// code as different managed types, and that type decides the conversion.
template <class T>
System::Object* Box(T value)
{
    return ManagedValueBox(ManagedClassOf<T>(), &value);
}

class ScriptMessageTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        m_GameObject = MakeGameObject("receiver", {});
        m_Behaviour = AddScript(*m_GameObject, "Receiver");
    }

    Deroz::GameObject* m_GameObject = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
};

TEST_F(ScriptMessageTest, ArgumentsConvertToTheParameterOrGoThroughTheReflectionCall)
{
    struct Case
    {
        const char* method;
        System::Object* argument;
        const char* event;
    };
    // The recorded text shows the converted value: an int 3 arrives as the float 3.000000, and
    // 7.9f loses its fraction and arrives as 7. NoArgument is called although an argument was
    // sent, which is simply dropped.
    const Case cases[] = {
        {"TakeFloat", Box<int32_t>(3), "TakeFloat 3.000000"}, {"TakeFloat", Box<double>(2.5), "TakeFloat 2.500000"},
        {"TakeInt", Box<float>(7.9f), "TakeInt 7"},           {"TakeInt", Box<int32_t>(-4), "TakeInt -4"},
        {"TakeString", Text("text"), "TakeString text"},      {"TakeObject", Box<int32_t>(1), "TakeObject"},
        {"NoArgument", Box<int32_t>(1), "NoArgument"},
    };
    for (const Case& test : cases)
    {
        Events().clear();
        EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, test.method, test.argument)) << test.method;
        EXPECT_EQ(Events(), EventList{test.event}) << test.method;
    }

    // An int for a string parameter: no conversion of the engine's, so the
    // reflection call runs, and finds no method that takes it.
    Events().clear();
    LogCapture log;
    // True although the method did not run: the result tells that a receiver had a method of this
    // name, not that the call went through.
    EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, "TakeString", Box<int32_t>(5)));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(CountContaining(log, "Method 'Receiver.TakeString' not found."), 1) << log.Text();
}

TEST_F(ScriptMessageTest, WrongArgumentCountsAreRefusedWithTheirMessages)
{
    LogCapture log;
    // A count that does not fit is logged and the method is not run, yet the send still counts as
    // received.
    EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, "TakeInt", nullptr));
    EXPECT_EQ(CountContaining(log, "Failed to call function TakeInt of class Receiver\nCalling function TakeInt with "
                                   "no parameters but the function requires 1."),
              1);
    EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, "TwoArguments", Box<int32_t>(1)));
    EXPECT_EQ(CountContaining(log, "Calling function TwoArguments with 1 parameter but the function requires 2."), 1);
    // No script has a method of this name, and only that makes the send answer false.
    EXPECT_FALSE(SendMessageToGameObject(*m_GameObject, "Missing", nullptr));
    EXPECT_TRUE(Events().empty());
}

TEST_F(ScriptMessageTest, AMethodReturningAnEnumeratorRunsAsACoroutine)
{
    // The returned enumerator is started on the receiving behaviour. Its first step runs within
    // the send, which puts "Routine 0" before "frame 1".
    EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, "Routine", nullptr));
    EXPECT_TRUE(m_Behaviour->HasCoroutines());
    RunFrame();
    EXPECT_EQ(Events(), (EventList{"Routine 0", "frame 1", "Routine 1"}));
}

TEST_F(ScriptMessageTest, AReceiverDestroyingItsGameObjectEndsTheSendWithTrue)
{
    // A second receiver on the same object. The first one destroys the object, so the send must
    // stop before it reaches this one, and only a single event is expected.
    AddScript(*m_GameObject, "Receiver");
    EXPECT_TRUE(SendMessageToGameObject(*m_GameObject, "DestroySelf", nullptr));
    EXPECT_EQ(Events(), EventList{"DestroySelf"});
}

TEST_F(ScriptMessageTest, UpwardsSurvivesAReceiverDestroyingAnAncestor)
{
    Deroz::GameObject* const root = MakeGameObject("root", {});
    Deroz::GameObject* const middle = MakeGameObject("middle", {});
    AddScript(*root, "Receiver");
    AddScript(*middle, "Receiver");
    // Builds root, middle and receiver from top to bottom without messages, so that setting up the
    // tree records no parent changes.
    TransformOf(*middle).SetParent(&TransformOf(*root), kSetParentWithoutMessages);
    TransformOf(*m_GameObject).SetParent(&TransformOf(*middle), kSetParentWithoutMessages);
    Receiver::s_DoomedWrapper =
        static_cast<DerozEngine::Object*>(GetOrCreateScriptingWrapper(static_cast<Object*>(middle)));
    // Taken before the send, because an identifier can still be looked up afterwards, whereas a
    // pointer to a destroyed object cannot be used.
    const int32_t rootID = root->GetInstanceID();

    EXPECT_TRUE(SendMessageUpwardsFromGameObject(*m_GameObject, "DestroyDoomed", nullptr));
    // The middle game object went with its child; the walk stops there.
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "DestroyDoomed"), 1);
    // The root lay above the destroyed object and survives. It was not called either, which the
    // single event shows.
    EXPECT_NE(Object::IDToPointer(rootID), nullptr);
    // A static that would otherwise carry the wrapper of a destroyed object into later tests.
    Receiver::s_DoomedWrapper = nullptr;
}

TEST_F(ScriptMessageTest, BroadcastReachesEveryDescendantAndUpwardsEveryAncestor)
{
    Deroz::GameObject* const child = MakeGameObject("child", {});
    AddScript(*child, "Receiver");
    TransformOf(*child).SetParent(&TransformOf(*m_GameObject), kSetParentWithoutMessages);

    EXPECT_TRUE(BroadcastMessageFromGameObject(*m_GameObject, "NoArgument", nullptr));
    // The object that sends is included: one event from it and one from its child, and likewise
    // from child and parent on the way up.
    EXPECT_EQ(Events().size(), 2u);
    Events().clear();
    EXPECT_TRUE(SendMessageUpwardsFromGameObject(*child, "NoArgument", nullptr));
    EXPECT_EQ(Events().size(), 2u);
}

TEST_F(ScriptMessageTest, EngineMessagesReachScriptsAndSetTheSupportedMask)
{
    // A disabled script still gets messages not restricted to enabled ones.
    m_Behaviour->SetEnabled(false);
    m_GameObject->SendNativeMessage(kOnTransformParentChanged, MessageArgument{});
    EXPECT_EQ(Events(), EventList{"OnTransformParentChanged"});
    // Taking this message leaves the mask at zero, so the mask cannot be used to tell whether a
    // script handles it.
    EXPECT_EQ(m_Behaviour->GetSupportedMessages(), 0u);
}

TEST_F(ScriptMessageTest, AParentChangeReachesAScriptAddedAfterOneNobodyTook)
{
    Deroz::GameObject* const moved = MakeGameObject("moved", {});
    AddScript(*moved, "Coroutines");
    Deroz::GameObject* const parent = MakeGameObject("parent", {});
    Events().clear();
    // No script on the object takes this message yet. If the engine kept that answer for the
    // object, the Receiver added below would miss the next parent change.
    TransformOf(*moved).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    EXPECT_TRUE(Events().empty());

    AddScript(*moved, "Receiver");
    // Drops whatever adding the script recorded, so that only the second move is checked.
    Events().clear();
    TransformOf(*moved).SetParent(nullptr, kSetParentWorldPositionStays);
    EXPECT_EQ(Events(), EventList{"OnTransformParentChanged"});
}

class CoreBindingTest : public EngineScriptingTest
{
protected:
    // The cast is unchecked: T has to be a managed type that fits the native object.
    template <class T>
    static T* Wrapper(Object* object)
    {
        return static_cast<T*>(GetOrCreateScriptingWrapper(object));
    }
};

TEST_F(CoreBindingTest, CloningAppendsCloneToTheName)
{
    Deroz::GameObject* const original = MakeGameObject("Enemy", {});
    DerozEngine::Object* const clone = DerozEngine::Object::Instantiate(Wrapper<DerozEngine::Object>(original));
    // The suffix is appended to the name as it stands, even when it already ends in one.
    DerozEngine::Object* const cloneOfClone = DerozEngine::Object::Instantiate(clone);
    EXPECT_EQ(Utf8(clone->get_name()), "Enemy(Clone)");
    EXPECT_EQ(Utf8(cloneOfClone->get_name()), "Enemy(Clone)(Clone)");
}

TEST_F(CoreBindingTest, TagsCompareByNameAndAnUndefinedTagRaises)
{
    Deroz::GameObject* const gameObject = MakeGameObject("tagged", {});
    // Asked through the transform: a component answers with the tag of its game object.
    auto* const transform = Wrapper<DerozEngine::Component>(gameObject->QueryTransform());
    EXPECT_TRUE(transform->CompareTag(Text("Untagged")));
    // Player is a defined tag that this object lacks, which is a plain false. Boss, below, is not
    // defined at all and raises.
    EXPECT_FALSE(transform->CompareTag(Text("Player")));

    System::Exception* const raised = RaisedManagedException([&] { transform->CompareTag(Text("Boss")); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "Tag: Boss is not defined.");
    EXPECT_NE(RaisedManagedException([&] { transform->CompareTag(nullptr); }), nullptr);
}

TEST_F(CoreBindingTest, LayersOutsideTheRangeAreLoggedAndKept)
{
    Deroz::GameObject* const gameObject = MakeGameObject("layered", {});
    auto* const managed = Wrapper<DerozEngine::GameObject>(gameObject);
    managed->set_layer(5);
    // The two values right outside the range on either side of 0 to 31.
    for (const int32_t layer : {32, -1})
    {
        LogCapture log;
        managed->set_layer(layer);
        EXPECT_EQ(CountContaining(log, "A game object can only be in one layer. The layer needs to be in the range "
                                       "[0...31]"),
                  1);
        // The refused value changes nothing: the 5 set before is still there.
        EXPECT_EQ(managed->get_layer(), 5);
    }
}

TEST_F(CoreBindingTest, ToStringAndExistenceOfObjects)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Hero", {});
    MonoBehaviour* const behaviour = AddScript(*gameObject, "Receiver");
    auto* const managedGameObject = Wrapper<DerozEngine::Object>(gameObject);
    auto* const script = static_cast<DerozEngine::Object*>(behaviour->GetInstance());
    EXPECT_EQ(Utf8(managedGameObject->ToString()), "Hero (DerozEngine.GameObject)");
    EXPECT_EQ(Utf8(script->ToString()), "Hero (Receiver)");
    EXPECT_TRUE(DerozEngine::Object::DoesObjectWithInstanceIDExist(gameObject->GetInstanceID()));
    EXPECT_FALSE(DerozEngine::Object::DoesObjectWithInstanceIDExist(0));

    // Destroying the game object takes its script along. Both managed objects outlive their native
    // parts and then print as "null".
    DerozEngine::Object::DestroyImmediate(managedGameObject);
    EXPECT_EQ(Utf8(managedGameObject->ToString()), "null");
    EXPECT_EQ(Utf8(script->ToString()), "null");
}

// What the log preprocess hook sees of an entry.
struct LoggedEntry
{
    // The hook gets a view and references that need not outlast the call, so the texts are copied.
    std::string message;
    std::string file;
    int line;
    int mode;
};
std::vector<LoggedEntry> gLoggedEntries;

void RecordLogEntry(const std::string_view message, TempString&, TempString&, int, TempString& file, int* line,
                    const int mode, int)
{
    // The line arrives as a pointer that may be null and is then recorded as 0.
    gLoggedEntries.push_back(LoggedEntry{std::string(message), std::string(file), line != nullptr ? *line : 0, mode});
}

TEST_F(CoreBindingTest, ScriptLogTypesChooseTheirModesAndTheBindingsPosition)
{
    // Pairs of log type and expected mode. The mode is compared as a whole, so an additional bit
    // fails too; types 1 and 7 share one mode.
    const std::pair<int32_t, int> cases[] = {{0, 0x4100}, {1, 0x204000}, {2, 0x4200},
                                             {3, 0x4400}, {4, 0x24000},  {7, 0x204000}};
    for (const auto& [logType, mode] : cases)
    {
        gLoggedEntries.clear();
        SetLogPreprocessCallback(&RecordLogEntry);
        {
            LogCapture quiet;
            DerozEngine::DebugLogHandler::Internal_Log(static_cast<DerozEngine::LogType>(logType), Text("said"),
                                                       nullptr);
        }
        // Removed before the assertions: a failed ASSERT leaves the test at once and would leave
        // the hook installed.
        SetLogPreprocessCallback(nullptr);
        ASSERT_EQ(gLoggedEntries.size(), 1u) << logType;
        EXPECT_EQ(gLoggedEntries[0].message, "said");
        EXPECT_EQ(gLoggedEntries[0].mode, mode) << logType;
        // The position is the same for every type and belongs to the generated binding, not to the
        // code that logs.
        EXPECT_EQ(gLoggedEntries[0].file, "artifacts/generated/common/runtime/DerozEngineDebugBindings.gen");
        EXPECT_EQ(gLoggedEntries[0].line, 37);
    }
}

std::vector<int> gLoggedInstanceIDs;

void RecordLoggedInstanceID(const std::string_view, TempString&, TempString&, int, TempString&, int*, int,
                            const int instanceID)
{
    gLoggedInstanceIDs.push_back(instanceID);
}

TEST_F(CoreBindingTest, AScriptThatDestroysItsGameObjectWhileAddedIsNotReturned)
{
    System::Type* const type = ManagedClassGetSystemType(ScriptClass("SelfDestroyer"));
    for (const bool inOnEnable : {false, true})
    {
        SCOPED_TRACE(inOnEnable ? "OnEnable" : "Awake");
        // The same checks run for both moments at which the script may destroy its object while
        // AddComponent is still at work.
        SelfDestroyer::s_DestroyInOnEnable = inOnEnable;
        Deroz::GameObject* const gameObject = MakeGameObject("Doomed", {});
        const int32_t gameObjectID = gameObject->GetInstanceID();
        auto* const managed = Wrapper<DerozEngine::GameObject>(gameObject);
        Events().clear();
        gLoggedInstanceIDs.clear();
        SetLogPreprocessCallback(&RecordLoggedInstanceID);
        DerozEngine::Component* added = nullptr;
        {
            LogCapture quiet;
            added = managed->AddComponent(type);
        }
        SetLogPreprocessCallback(nullptr);

        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(Object::IDToPointer(gameObjectID), nullptr);
        ASSERT_FALSE(Events().empty());
        EXPECT_EQ(Events().back(), inOnEnable ? "SelfDestroyer OnEnable" : "SelfDestroyer Awake");
        ASSERT_FALSE(gLoggedInstanceIDs.empty());
        // The last entry must carry no identifier, since the object it would refer to was
        // destroyed during the call.
        EXPECT_EQ(gLoggedInstanceIDs.back(), 0) << "the game object is gone";
    }
    // The flag is static, so it goes back to Awake for later users of the script.
    SelfDestroyer::s_DestroyInOnEnable = false;
}

TEST_F(CoreBindingTest, StartCoroutineChecksItsArgumentBeforeTheBehaviour)
{
    MonoBehaviour* const behaviour = AddScript(*MakeGameObject("runner", {}), "Coroutines");
    auto* const script = static_cast<Coroutines*>(behaviour->GetInstance());
    // The null argument is reported by its own message, before the behaviour is looked at.
    System::Exception* const raised = RaisedManagedException([&] { script->StartCoroutine_Auto(nullptr); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(raised), "(null)");

    // A Transform's wrapper as `this`: no MonoBehaviour.
    using StartFunction = ScriptingObject (*)(ScriptingObject, ScriptingObject);
    // Resolved by name and called through a plain function pointer, since the C++ method would not
    // accept an object of another class as its `this`.
    const auto start = reinterpret_cast<StartFunction>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.MonoBehaviour::StartCoroutine_Auto")));
    ASSERT_NE(start, nullptr);
    const ScriptingObject transform = GetOrCreateScriptingWrapper(behaviour->GetGameObjectPtr()->QueryTransform());
    // The routine comes as an interface pointer, which need not equal the address of the object
    // itself, so a dynamic cast finds the object part.
    ScriptingObject const enumerator = dynamic_cast<System::Object*>(script->YieldNull());
    System::Exception* const wrongThis = RaisedManagedException([&] { start(transform, enumerator); });
    ASSERT_NE(wrongThis, nullptr);
    EXPECT_EQ(ManagedExceptionMessage(wrongThis), "Coroutines can only be started from a MonoBehaviour");
}

TEST_F(CoreBindingTest, BehaviourEnabledStateAndGameObjectActivation)
{
    Deroz::GameObject* const gameObject = MakeGameObject("switch", {});
    MonoBehaviour* const behaviour = AddScript(*gameObject, "Receiver");
    auto* const script = static_cast<DerozEngine::Behaviour*>(behaviour->GetInstance());
    auto* const managed = Wrapper<DerozEngine::GameObject>(gameObject);
    EXPECT_TRUE(script->get_isActiveAndEnabled());
    // Disabling the script alone is enough to make the combined state false, with the game object
    // still active.
    script->set_enabled(false);
    EXPECT_FALSE(script->get_enabled());
    EXPECT_FALSE(script->get_isActiveAndEnabled());
    managed->SetActive(false);
    EXPECT_FALSE(managed->get_activeSelf());
    EXPECT_FALSE(managed->get_activeInHierarchy());
    // Compares pointers: the script hands back the very wrapper obtained above and not a second
    // one for the same game object.
    EXPECT_EQ(script->get_gameObject(), managed);
}
TEST_F(CoreBindingTest, AddComponentAndCloningGiveScriptComponentsTheirScripts)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Spawner", {});
    auto* const managed = Wrapper<DerozEngine::GameObject>(gameObject);
    System::Type* const type = ManagedClassGetSystemType(ScriptClass("Receiver"));
    DerozEngine::Component* const added = managed->AddComponent(type);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(ManagedObjectGetClass(added), ScriptClass("Receiver"));
    EXPECT_EQ(added->get_gameObject(), managed);

    auto* const clone = static_cast<DerozEngine::GameObject*>(DerozEngine::Object::Instantiate(managed));
    ASSERT_NE(clone, nullptr);
    auto* const clonedScript = clone->GetComponent(type);
    ASSERT_NE(clonedScript, nullptr);
    // The clone must have a script object of its own, of the same class but not shared with the
    // original.
    EXPECT_NE(clonedScript, added);
    EXPECT_EQ(ManagedObjectGetClass(clonedScript), ScriptClass("Receiver"));
    // A component has no name of its own and answers with that of its game object, here the
    // clone's.
    EXPECT_EQ(Utf8(clonedScript->get_name()), "Spawner(Clone)");
}

TEST_F(ScriptMessageTest, OnGUIWithoutTheGUIModuleIsReportedAtEachListing)
{
    const char* const line =
        "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is stripped.";
    LogCapture log;
    // The listing made by SetUp came before the capture. Each turn off and on lists the behaviour
    // anew and adds one line, so the count goes from 1 to 2.
    m_Behaviour->SetEnabled(false);
    m_Behaviour->SetEnabled(true);
    EXPECT_EQ(CountContaining(log, line), 1);
    m_Behaviour->SetEnabled(false);
    m_Behaviour->SetEnabled(true);
    EXPECT_EQ(CountContaining(log, line), 2);
    EXPECT_TRUE(Events().empty());
}

} // namespace
