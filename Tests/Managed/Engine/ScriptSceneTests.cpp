/*
 * Runs script classes inside the engine test fixture and checks what the engine does with them:
 * when coroutines resume within a frame, how invokes are scheduled, how component lookups fail and
 * how scriptable objects are made. The fixture registers two classes, Waiter and Settings, in the
 * test script image before the engine side is set up. Waiter's methods record an event as they
 * run, and tests compare the event list after stepping frames with RunFrame. The last test only
 * checks that a table of engine call names can be resolved.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Mono/EngineTestFixture.h"

namespace
{
using EngineTestScripts::Record;
using EventList = std::vector<std::string>;
using System::Collections::IEnumerator;

// Coroutines waiting for each kind of yield instruction, and an invoke target.
class Waiter : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Each public method calls a private coroutine body and returns it as the IEnumerator that
    // StartCoroutine accepts.
    IEnumerator* WaitSeconds() { return WaitSecondsBody(); }
    IEnumerator* WaitFixed() { return WaitFixedBody(); }
    IEnumerator* WaitEnd() { return WaitEndBody(); }
    void Ping() { Record("Ping"); }
    // Recorded once a frame, it marks where the script update falls, so the other events can be
    // placed before or after it.
    void Update() { Record("Update"); }

private:
    ManagedIterator WaitSecondsBody()
    {
        // 0.05 s at 0.02 s a frame: due in frame 3, the first at least that late.
        co_yield DerozEngine::WaitForSeconds::New(0.05f);
        Record("seconds resumed");
    }
    ManagedIterator WaitFixedBody()
    {
        // Needs no arguments: the class of the yielded object tells the scheduler when to resume.
        co_yield ManagedNew<DerozEngine::WaitForFixedUpdate>();
        Record("fixed resumed");
    }
    ManagedIterator WaitEndBody()
    {
        co_yield ManagedNew<DerozEngine::WaitForEndOfFrame>();
        Record("end of frame resumed");
    }
};

// A script asset class.
class Settings : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()
};

// Adds Waiter and Settings to the fixture's own scripts and offers helpers to make script assets
// and managed strings.
class ScriptSceneTest : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        // The runtime, the engine image and the test scripts come first, as the registrations
        // below use the image and the base classes these set up.
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        EngineTestScripts::RegisterEngineTestScripts();
        // Class registration lasts for the whole process, so it happens only before the first
        // test.
        if (Waiter::s_Class == nullptr)
        {
            ManagedImage* const image = ManagedImageFind("EngineTestScripts");
            // The engine finds methods by these names: Invoke looks up "Ping" by its string, and
            // the frame loop calls "Update". A method that is not listed here would not be found.
            RegisterManagedClass<Waiter>(image, "", "Waiter")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Method<&Waiter::WaitSeconds>("WaitSeconds")
                .Method<&Waiter::WaitFixed>("WaitFixed")
                .Method<&Waiter::WaitEnd>("WaitEnd")
                .Method<&Waiter::Ping>("Ping")
                .Method<&Waiter::Update>("Update");
            RegisterManagedClass<Settings>(image, "", "Settings").Parent(DerozEngine::ScriptableObject::s_Class);
        }
        EngineScriptingTest::SetUp();
        // Comes after the base SetUp, so these bindings are the ones in force during the test.
        RegisterObjectBindings(); // the engine's own scriptable-object creation calls
    }

    // Makes the script asset that ties a class name to the test assembly. CreateInstance by name
    // needs one: without it the class counts as unknown even when it is registered.
    MonoScript* MakeScript(const char* className)
    {
        MonoScript* const script = Create<MonoScript>(MonoScript::kClassID);
        script->Init("", className, "", "EngineTestScripts.dll", false);
        script->PostLoadSetup(4);
        return script;
    }

    static System::String* Text(const char* text) { return System::String::NewUtf8(text); }
};

TEST_F(ScriptSceneTest, YieldInstructionsResumeAtTheirPointOfTheFrame)
{
    Waiter* const waiter = ManagedOf<Waiter>(*AddScript(*MakeGameObject("waiter", {}), "Waiter"));
    // All three coroutines run up to their first yield here, before frame 1, and record nothing
    // until they resume.
    EXPECT_NE(waiter->StartCoroutine(waiter->WaitSeconds()), nullptr);
    EXPECT_NE(waiter->StartCoroutine(waiter->WaitFixed()), nullptr);
    EXPECT_NE(waiter->StartCoroutine(waiter->WaitEnd()), nullptr);
    RunFrame();
    RunFrame();
    RunFrame();
    // In frame 1 the fixed-update wait ends before Update and the end-of-frame wait after it. The
    // timed wait ends after the Update of frame 3, when 3 * 0.02 = 0.06 s have passed; after frame
    // 2 it was only 0.04 s.
    const EventList expected = {"frame 1", "fixed resumed", "Update", "end of frame resumed", "frame 2",
                                "Update",  "frame 3",       "Update", "seconds resumed"};
    EXPECT_EQ(Events(), expected);
}

TEST_F(ScriptSceneTest, InvokeRepeatRateMustBeZeroOrAboveTheLimit)
{
    Waiter* const waiter = ManagedOf<Waiter>(*AddScript(*MakeGameObject("waiter", {}), "Waiter"));
    // The rate equals the limit exactly and is still refused, so it has to be greater, not just as
    // large.
    System::Exception* const refused =
        RaisedManagedException([&] { waiter->InvokeRepeating(Text("Ping"), 0.0f, 0.00001f); });
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->GetManagedClass(), DerozEngine::DerozException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(refused), "Invoke repeat rate has to be larger than 0.00001F)");
    // The check comes before anything is scheduled, so the refused call leaves no pending invoke.
    EXPECT_FALSE(waiter->IsInvoking());

    // Rate 0 is a single call, as Invoke.
    waiter->InvokeRepeating(Text("Ping"), 0.01f, 0.0f);
    EXPECT_TRUE(waiter->IsInvoking(Text("Ping")));
    RunFrame();
    RunFrame();
    // The delay of 0.01 s has passed by frame 1, where Ping runs ahead of Update. Frame 2 has no
    // Ping, so the call did not repeat.
    EXPECT_EQ(Events(), (EventList{"frame 1", "Ping", "Update", "frame 2", "Update"}));
    EXPECT_FALSE(waiter->IsInvoking());
}

TEST_F(ScriptSceneTest, FastGetterOfTheEngineAnswersAndWritesNullBeforeRaising)
{
    Deroz::GameObject* const native = MakeGameObject("holder", {});
    MonoBehaviour* const behaviour = AddScript(*native, "Waiter");
    Waiter* const waiter = ManagedOf<Waiter>(*behaviour);
    DerozEngine::Transform* const transform = waiter->GetComponent<DerozEngine::Transform>();
    ASSERT_NE(transform, nullptr);
    // Asking the component and asking its game object must give the same wrapper object, not two
    // for one transform.
    EXPECT_EQ(transform, waiter->get_gameObject()->GetComponent<DerozEngine::Transform>());
    // A component that is not there is an ordinary answer: null, with no exception.
    EXPECT_EQ(waiter->GetComponent<EngineTestScripts::Receiver>(), nullptr);

    // A wrapper whose object is gone: the slot is written with null, then the call raises.
    DerozEngine::GameObject* const gone = ManagedNew<DerozEngine::GameObject>();
    // The call is given the address of the field behind t and stores its result one pointer before
    // it, in t. The two fields must therefore stay next to each other and in this order.
    DerozEngine::CastHelper<DerozEngine::Transform> record{};
    // Filled with a real transform first, so a null afterwards can only have been written by the
    // call.
    record.t = transform;
    System::Exception* const raised = RaisedManagedException(
        [&] {
            gone->GetComponentFastPath(DerozEngine::SystemTypeOf<DerozEngine::Transform>(),
                                       &record.onePointerFurtherThanT);
        });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(record.t, nullptr);
}

TEST_F(ScriptSceneTest, ScriptableObjectCreationAndItsMessages)
{
    // Both classes get a script asset, so the two failures below have different causes: "Nothing"
    // has no script at all, while Waiter has one but derives from MonoBehaviour.
    MakeScript("Settings");
    MakeScript("Waiter");
    LogCapture log;
    EXPECT_EQ(DerozEngine::ScriptableObject::CreateInstance(Text("Nothing")), nullptr);
    EXPECT_EQ(
        CountContaining(log, "Instance of Nothing couldn't be created because there is no script with that name."), 1);
    EXPECT_EQ(DerozEngine::ScriptableObject::CreateInstance(Text("Waiter")), nullptr);
    EXPECT_EQ(
        CountContaining(
            log, "Instance of Waiter couldn't be created. The the script class needs to derive from ScriptableObject."),
        1);

    Settings* const byName = static_cast<Settings*>(DerozEngine::ScriptableObject::CreateInstance(Text("Settings")));
    ASSERT_NE(byName, nullptr);
    // The conversion is true only for a wrapper with a live engine object behind it, so this
    // checks more than the pointer.
    EXPECT_TRUE(DerozEngine::Object::op_Implicit(byName));
    Settings* const byType = DerozEngine::ScriptableObject::CreateInstance<Settings>();
    ASSERT_NE(byType, nullptr);
    // Each call makes a new instance, by name as well as by type.
    EXPECT_NE(byType, byName);
    // Has to be checked before the loop below, which triggers this warning on purpose.
    EXPECT_EQ(CountContaining(log, "must be instantiated"), 0) << "the creation calls bind without the warning";

    // The plain constructor works and warns once per construction.
    for (int made = 1; made <= 2; ++made)
    {
        // ManagedNew only allocates; the constructor runs in Construct, and that is where the
        // warning comes from.
        Settings* const plain = ManagedNew<Settings>();
        plain->Construct();
        EXPECT_TRUE(DerozEngine::Object::op_Implicit(plain));
        // The log is not cleared between rounds, so the count grows with them: 1 after the first
        // and 2 after the second.
        EXPECT_EQ(CountContaining(log, "Settings must be instantiated using the ScriptableObject.CreateInstance method "
                                       "instead of new Settings."),
                  made);
    }
}

// The engine API's externs by class; the calls whose engine side has not
// landed yet are listed, not failed.
TEST_F(ScriptSceneTest, ExternsOfTheApiClassesResolve)
{
    struct ClassExterns
    {
        // Only a heading for the failure text; one entry covers two classes, so it need not be a
        // real class name.
        const char* className;
        std::vector<const char*> names;
    };
    // Each name carries its full parameter types, separated by commas without spaces. Changing a
    // signature on the engine side means changing its entry here.
    const ClassExterns tables[] = {
        {"MonoBehaviour",
         {"DerozEngine.MonoBehaviour::Internal_CancelInvokeAll()",
          "DerozEngine.MonoBehaviour::Internal_IsInvokingAll()",
          "DerozEngine.MonoBehaviour::Invoke(System.String,System.Single)",
          "DerozEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)",
          "DerozEngine.MonoBehaviour::CancelInvoke(System.String)",
          "DerozEngine.MonoBehaviour::IsInvoking(System.String)",
          "DerozEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)",
          "DerozEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)",
          "DerozEngine.MonoBehaviour::StopCoroutine(System.String)",
          "DerozEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)",
          "DerozEngine.MonoBehaviour::StopCoroutine_Auto(DerozEngine.Coroutine)",
          "DerozEngine.MonoBehaviour::StopAllCoroutines()", "DerozEngine.MonoBehaviour::get_useGUILayout()",
          "DerozEngine.MonoBehaviour::set_useGUILayout(System.Boolean)"}},
        {"Component and GameObject lookups",
         {"DerozEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)",
          "DerozEngine.Component::GetComponentsForListInternal(System.Type,System.Object)",
          "DerozEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)",
          "DerozEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,System.Boolean,"
          "System.Boolean,System.Object)",
          "DerozEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)",
          "DerozEngine.GameObject::GetComponentInParent(System.Type)",
          "DerozEngine.GameObject::Internal_AddComponentWithType(System.Type)",
          "DerozEngine.Object::FindObjectsOfType(System.Type)",
          "DerozEngine.Object::Internal_CloneSingle(DerozEngine.Object)"}},
        {"DebugLogHandler",
         {"DerozEngine.DebugLogHandler::Internal_Log(DerozEngine.LogType,System.String,DerozEngine.Object)"}},
        {"UnhandledExceptionHandler", {"DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()"}},
        {"Screen",
         {"DerozEngine.Screen::get_width()", "DerozEngine.Screen::get_height()", "DerozEngine.Screen::get_dpi()",
          "DerozEngine.Screen::set_sleepTimeout(System.Int32)"}},
        {"Resources",
         {"DerozEngine.Resources::Load(System.String,System.Type)",
          "DerozEngine.Resources::LoadAll(System.String,System.Type)"}},
    };
    // Unresolved names are gathered instead of stopping at the first, so one run shows them all,
    // each on a line with its heading.
    std::string missing;
    for (const ClassExterns& table : tables)
    {
        for (const char* const name : table.names)
        {
            // This only looks the name up. Nothing is called, so no object or scene is needed.
            if (ManagedResolveInternalCall(name) == nullptr)
                missing += std::string(table.className) + ": " + name + "\n";
        }
    }
    EXPECT_EQ(missing, "");
}
} // namespace
