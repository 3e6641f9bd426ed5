/*
 * Checks managed events: which listeners are called, in what order and with which arguments, and
 * what happens to null, destroyed, mistyped or unusable ones. Listeners are methods that write
 * lines into a static journal, so a test builds an event, invokes it and compares the journal as a
 * sequence. Runtime listeners are added as delegates; persistent ones are hand-made records,
 * stored as if they had been deserialised. The target classes are registered once for the suite.
 * Methods that act on a running event reach it through static pointers, which the test must set
 * first.
 */
#include <gtest/gtest.h>

#include "Tests/Support/ManagedExceptionCapture.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/EventRegistration.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

using namespace DerozEngine::Events;
using DerozEngine::Object;

namespace
{
std::vector<std::string> s_EventJournal;
int s_EventWarnings = 0;

// Counts warnings and drops the other levels and the text. The count lets a test tell a listener
// that is skipped silently from one that is reported.
void EventFakeInternalLog(DerozEngine::LogType type, System::String*, Object*)
{
    if (type == DerozEngine::LogType::Warning)
        ++s_EventWarnings;
}

// A base with a method only it declares.
class EventTargetBase : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    void BaseOnly() { s_EventJournal.push_back("BaseOnly"); }
};

// Another engine-object class, for object arguments of the wrong class.
class OtherEngineObject final : public Object
{
    DEROZ_MANAGED_CLASS()
};

// The listeners' target: an engine object whose methods write the journal.
class EventTarget final : public EventTargetBase
{
    DEROZ_MANAGED_CLASS()

public:
    void A() { s_EventJournal.push_back("A"); }
    void B() { s_EventJournal.push_back("B"); }
    void C() { s_EventJournal.push_back("C"); }
    void D() { s_EventJournal.push_back("D"); }
    void OnInt(int32_t value) { s_EventJournal.push_back("OnInt " + std::to_string(value)); }
    void OnObjectParameter(System::Object*) { s_EventJournal.push_back("OnObjectParameter"); }
    void OnTarget(EventTarget* value) { s_EventJournal.push_back(value != nullptr ? "OnTarget set" : "OnTarget null"); }
    void OnText(System::String* text);
    void Hidden() { s_EventJournal.push_back("Hidden"); }
    // Returns a value and so cannot be bound as a listener; the test of a failed build relies on
    // that.
    int32_t ReturnsInt() { return 1; }
    static void Static() { s_EventJournal.push_back("Static"); }
    // Adds D to the event under invocation.
    void AddsD();
    // Invokes the int event again with 7.
    void Reenters(int32_t value);

    // AddsD, Reenters and PlainTarget::Replaces use these pointers without a null check, so a test
    // must point them at its own event before it invokes one of those listeners.
    static inline ScriptEvent<>* s_Event = nullptr;
    static inline ScriptEvent<int32_t>* s_IntEvent = nullptr;
};

// A target that is no engine object.
class PlainTarget final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void OnInt(int32_t value) { s_EventJournal.push_back("Plain " + std::to_string(value)); }
    void Ping() { s_EventJournal.push_back("Ping"); }
    // Leaves s_Replacement in the int event's argument slot.
    void Replaces(int32_t value);

    static inline System::Object* s_Replacement = nullptr;
};

void EventTarget::OnText(System::String* text)
{
    char buffer[64];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    s_EventJournal.push_back(std::string("OnText ") + buffer);
}

// Searches by name alone, nearest class first, so a derived class hides its base: for EventTarget,
// "BaseOnly" gives the static registration and not the base's method. Returns null when no class
// in the chain has the name.
const ManagedMethod* MethodOf(const ManagedClass* klass, const char* name)
{
    for (const ManagedClass* type = klass; type != nullptr; type = type->parent)
    {
        for (const ManagedMethod* method : type->methods)
        {
            if (method->name == name)
                return method;
        }
    }
    return nullptr;
}

// Makes a new delegate on each call, which lets a test remove a listener with an equal but
// distinct one. The method is looked up on the target's run-time class, so the target must not be
// null.
template <class... T>
EventAction<T...>* ActionOf(System::Object* target, const char* name)
{
    return static_cast<EventAction<T...>*>(
        System::Delegate::Create(EventAction<T...>::s_Class, target, MethodOf(target->GetManagedClass(), name)));
}

void EventTarget::AddsD()
{
    s_EventJournal.push_back("AddsD");
    s_Event->AddListener(ActionOf<>(this, "D"));
}

// Called with 3, it writes its line and invokes the same event with 7 while the outer invocation
// is still running. The nested call arrives with 7 and stops there; without the test for 7 it
// would recurse without end.
void EventTarget::Reenters(int32_t value)
{
    s_EventJournal.push_back("Reenters " + std::to_string(value));
    if (value != 7)
        s_IntEvent->Invoke(7);
}

// Overwrites slot 0 of the event's argument array in the middle of an invocation, whatever the
// type of the replacement. Listeners that come later in the same invocation find this object and
// not the value given to Invoke.
void PlainTarget::Replaces(const int32_t value)
{
    s_EventJournal.push_back("Replaces " + std::to_string(value));
    EventTarget::s_IntEvent->m_ArgumentArray->Data()[0] = s_Replacement;
}

class ManagedEventTests : public ::testing::Test
{
protected:
    // Runs once for the whole suite. Bases are registered before the classes derived from them,
    // because Parent is given the base's s_Class pointer, which that registration sets.
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &EventFakeInternalLog);
        ManagedImage* const image = ManagedImageCreate("EventTests", "EventTests.dll");
        RegisterManagedClass<EventTargetBase>(image, "EventTests", "EventTargetBase")
            .Parent(Object::s_Class)
            .Method<&EventTargetBase::BaseOnly>("BaseOnly");
        RegisterManagedClass<OtherEngineObject>(image, "EventTests", "OtherEngineObject").Parent(Object::s_Class);
        // Static is registered a second time as "BaseOnly", so this class has a static method with
        // the name of its base's instance method. Hidden is marked private in the metadata
        // although it is public in C++. The method search test and the test of non-public methods
        // depend on these two entries.
        RegisterManagedClass<EventTarget>(image, "EventTests", "EventTarget")
            .Parent(EventTargetBase::s_Class)
            .Method<&EventTarget::A>("A")
            .Method<&EventTarget::B>("B")
            .Method<&EventTarget::C>("C")
            .Method<&EventTarget::D>("D")
            .Method<&EventTarget::OnInt>("OnInt")
            .Method<&EventTarget::OnObjectParameter>("OnObjectParameter")
            .Method<&EventTarget::OnTarget>("OnTarget")
            .Method<&EventTarget::OnText>("OnText")
            .Method<&EventTarget::Hidden>("Hidden", kMethodAttributePrivate)
            .Method<&EventTarget::ReturnsInt>("ReturnsInt")
            .Method<&EventTarget::Static>("Static")
            .Method<&EventTarget::Static>("BaseOnly")
            .Method<&EventTarget::AddsD>("AddsD")
            .Method<&EventTarget::Reenters>("Reenters");
        RegisterManagedClass<PlainTarget>(image, "EventTests", "PlainTarget")
            .Method<&PlainTarget::OnInt>("OnInt")
            .Method<&PlainTarget::Replaces>("Replaces")
            .Method<&PlainTarget::Ping>("Ping");
    }

    void SetUp() override
    {
        s_EventJournal.clear();
        s_EventWarnings = 0;
    }

    // A bound wrapper, as the engine makes one.
    template <class T>
    static T* NewBound(const int32_t instanceID)
    {
        T* const object = ManagedNew<T>();
        static int native = 0;
        void* const pointer = &native;
        // Fills the wrapper by raw offset: the instance ID at 16, the native pointer at 24. Both
        // must match the managed object's layout, and the compiler will not notice if that
        // changes. The pointer only has to be non-null, so one static int serves all objects of a
        // type. Destroy zeroes bytes 16 to 31 and so clears both fields.
        std::memcpy(reinterpret_cast<uint8_t*>(object) + 16, &instanceID, sizeof(instanceID));
        std::memcpy(reinterpret_cast<uint8_t*>(object) + 24, &pointer, sizeof(pointer));
        return object;
    }
    // What the engine does when the object is destroyed.
    static void Destroy(Object* object) { std::memset(reinterpret_cast<uint8_t*>(object) + 16, 0, 16); }

    static System::String* Text(const char* text) { return System::String::NewUtf8(text); }

    static PersistentListener* Stored(Object* target, const char* method, const ListenerArgumentMode mode)
    {
        PersistentListener* const listener = PersistentListener::New();
        listener->m_Instance = target;
        listener->m_MethodName = Text(method);
        listener->m_Mode = mode;
        return listener;
    }

    // Puts the record straight into the stored list and then calls OnAfterDeserialize, as after
    // loading. The record has to be in the list first, so that the next Invoke builds its calls
    // with it included.
    static void Store(ScriptEventBase* event, PersistentListener* listener)
    {
        event->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
        event->OnAfterDeserialize();
    }

    using Journal = std::vector<std::string>;
};

TEST_F(ManagedEventTests, PersistentCallsRunBeforeRuntimeCallsInOrder)
{
    EventTarget* const target = NewBound<EventTarget>(1);
    ScriptEvent<>* const event = ScriptEvent<>::New();
    // On an event without parameters the EventArguments mode also ends in a call without
    // arguments, so A and B both run although their modes differ.
    Store(event, Stored(target, "A", ListenerArgumentMode::EventArguments));
    Store(event, Stored(target, "B", ListenerArgumentMode::NoArguments));
    event->AddListener(ActionOf<>(target, "C"));
    event->AddListener(ActionOf<>(target, "D"));
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"A", "B", "C", "D"}));

    // Runtime calls go; persistent ones stay.
    s_EventJournal.clear();
    event->RemoveAllListeners();
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"A", "B"}));
}

TEST_F(ManagedEventTests, RuntimeListenersTwiceRemovalDuringInvocationAndDestroyedTargets)
{
    EventTarget* const target = NewBound<EventTarget>(2);
    ScriptEvent<>* const event = ScriptEvent<>::New();
    EventTarget::s_Event = event;
    EventAction<>* const c = ActionOf<>(target, "C");
    event->AddListener(c);
    event->AddListener(c);
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"C", "C"}));
    // The delegate passed here is a new one equal to c, so listeners are matched by target and
    // method and not by identity. One removal takes away both entries that were added.
    event->RemoveListener(ActionOf<>(target, "C"));
    s_EventJournal.clear();
    event->Invoke();
    EXPECT_TRUE(s_EventJournal.empty());

    // Added during an invocation: called from the next one on.
    event->AddListener(ActionOf<>(target, "AddsD"));
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"AddsD"}));
    s_EventJournal.clear();
    event->RemoveListener(ActionOf<>(target, "AddsD"));
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"D"}));

    // A destroyed target is skipped and stays registered, also after calls
    // made while it was there.
    EventTarget* const doomed = NewBound<EventTarget>(3);
    event->AddListener(ActionOf<>(doomed, "A"));
    s_EventJournal.clear();
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"D", "A"}));
    Destroy(doomed);
    s_EventJournal.clear();
    event->Invoke();
    EXPECT_EQ(s_EventJournal, (Journal{"D"}));
    // The two entries are D and the destroyed target's A: skipping a listener does not remove it.
    EXPECT_EQ(event->m_ListenerCalls->m_FromRuntime->get_Count(), 2);

    // A null listener is accepted and raises when its turn comes.
    event->AddListener(nullptr);
    s_EventJournal.clear();
    System::Exception* const raised = RaisedManagedException([&] { event->Invoke(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    // D ran before the null listener raised, and the destroyed target between them was passed
    // over. An exception does not take back what earlier listeners did.
    EXPECT_EQ(s_EventJournal, (Journal{"D"}));
}

TEST_F(ManagedEventTests, TypedEventsShareTheirArgumentArrayAndCheckArguments)
{
    EventTarget* const target = NewBound<EventTarget>(4);
    ScriptEvent<int32_t>* const event = ScriptEvent<int32_t>::New();
    EventTarget::s_IntEvent = event;
    event->AddListener(ActionOf<int32_t>(target, "Reenters"));
    event->AddListener(ActionOf<int32_t>(target, "OnInt"));
    event->Invoke(3);
    // The nested invocation stored 7 in the shared array: the outer one's
    // remaining listener sees it.
    EXPECT_EQ(s_EventJournal, (Journal{"Reenters 3", "Reenters 7", "OnInt 7", "OnInt 7"}));

    ActionCall<int32_t>* const call = ActionCall<int32_t>::New(ActionOf<int32_t>(target, "OnInt"));
    // Invokes the call directly with arrays that the event itself would not make. A string in the
    // int slot raises ArgumentException and a null there NullReferenceException. The array of two
    // null slots raises ArgumentException, so the length is tested before the contents.
    ObjectArray* const wrong = ObjectArray::From(System::Array::New(System::Object::s_Class, 1));
    wrong->Data()[0] = Text("seven");
    EXPECT_EQ(RaisedManagedException([&] { call->Invoke(wrong); })->GetManagedClass(),
              System::ArgumentException::s_Class);
    ObjectArray* const twoArguments = ObjectArray::From(System::Array::New(System::Object::s_Class, 2));
    EXPECT_EQ(RaisedManagedException([&] { call->Invoke(twoArguments); })->GetManagedClass(),
              System::ArgumentException::s_Class);
    wrong->Data()[0] = nullptr;
    EXPECT_EQ(RaisedManagedException([&] { call->Invoke(wrong); })->GetManagedClass(),
              System::NullReferenceException::s_Class);
    // A null target for an instance method is refused when the call is created, not at its first
    // invocation.
    EXPECT_EQ(RaisedManagedException([&] { ActionCall<>::New(nullptr, MethodOf(EventTarget::s_Class, "A")); })
                  ->GetManagedClass(),
              System::ArgumentNullException::s_Class);
}

// Each call tests what it finds: the event's own box passes, a value a
// listener left in the slot is tested by class (a wrong class or a null
// raises), a target destroyed meanwhile is skipped, a null listener raises.
TEST_F(ManagedEventTests, TypedCallsTestTheArgumentsAndTargetsTheyFind)
{
    PlainTarget* const plain = ManagedNew<PlainTarget>();
    EventTarget* const doomed = NewBound<EventTarget>(7);
    ScriptEvent<int32_t>* const event = ScriptEvent<int32_t>::New();
    EventTarget::s_IntEvent = event;
    event->AddListener(ActionOf<int32_t>(plain, "OnInt"));
    event->AddListener(ActionOf<int32_t>(doomed, "OnInt"));
    event->AddListener(ActionOf<int32_t>(plain, "Replaces"));
    event->AddListener(ActionOf<int32_t>(plain, "OnInt"));
    int32_t nine = 9;
    PlainTarget::s_Replacement = ManagedValueBox(ManagedClassOf<int32_t>(), &nine);
    // The four listeners run in the order they were added. The first two see 1, Replaces still
    // receives 1 and then leaves the boxed 9 in the slot, and the fourth reads that box: "Plain
    // 9".
    event->Invoke(1);
    EXPECT_EQ(s_EventJournal, (Journal{"Plain 1", "OnInt 1", "Replaces 1", "Plain 9"}));

    Destroy(doomed);
    struct Case
    {
        System::Object* replacement;
        ManagedClass* raised;
    };
    for (const Case& each : {Case{Text("nine"), System::ArgumentException::s_Class},
                             Case{nullptr, System::NullReferenceException::s_Class}})
    {
        s_EventJournal.clear();
        PlainTarget::s_Replacement = each.replacement;
        System::Exception* const raised = RaisedManagedException([&] { event->Invoke(2); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), each.raised);
        // The fourth listener raises before its method runs, so nothing follows "Replaces 2", and
        // the destroyed second target leaves no line. That the second round again starts with
        // "Plain 2" shows that Invoke puts its own value in place even when the round before left
        // a string in the slot.
        EXPECT_EQ(s_EventJournal, (Journal{"Plain 2", "Replaces 2"}));
    }

    ScriptEvent<int32_t>* const other = ScriptEvent<int32_t>::New();
    other->AddListener(ActionOf<int32_t>(plain, "OnInt"));
    other->AddListener(nullptr);
    s_EventJournal.clear();
    System::Exception* const raised = RaisedManagedException([&] { other->Invoke(4); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(s_EventJournal, (Journal{"Plain 4"}));
}

// Calls warmed up over several invocations (their delegates known plain and
// single) still test what they find: a value left in the slot passes by value,
// a wrong class or a null raises at the next call, a target destroyed
// meanwhile is skipped, a delegate of two methods runs both, a null listener
// raises at its turn; in events without arguments too.
TEST_F(ManagedEventTests, WarmedUpCallsStillTestTheArgumentsAndTargetsTheyFind)
{
    PlainTarget* const plain = ManagedNew<PlainTarget>();
    EventTarget* const doomed = NewBound<EventTarget>(7);
    ScriptEvent<int32_t>* const event = ScriptEvent<int32_t>::New();
    EventTarget::s_IntEvent = event;
    event->AddListener(ActionOf<int32_t>(plain, "OnInt"));
    event->Invoke(0);
    // Read after one invocation, so that the slot holds the event's own box. With it as
    // replacement, Replaces writes back what was already there, and the warm-up rounds run
    // undisturbed.
    System::Object* const ownBox = event->m_ArgumentArray->Data()[0];
    PlainTarget::s_Replacement = ownBox;
    event->AddListener(ActionOf<int32_t>(doomed, "OnInt"));
    event->AddListener(ActionOf<int32_t>(plain, "Replaces"));
    event->AddListener(ActionOf<int32_t>(plain, "OnInt"));
    // One listener entry that holds two methods. It gives the last two of the six lines in each
    // warm-up round: for 1 these are "Plain 1", "OnInt 1", "Replaces 1" and then "Plain 1" three
    // times.
    event->AddListener(static_cast<EventAction<int32_t>*>(
        System::Delegate::Combine(ActionOf<int32_t>(plain, "OnInt"), ActionOf<int32_t>(plain, "OnInt"))));
    for (int32_t value = 1; value <= 3; ++value)
    {
        s_EventJournal.clear();
        event->Invoke(value);
        const std::string plainLine = "Plain " + std::to_string(value);
        EXPECT_EQ(s_EventJournal, (Journal{plainLine, "OnInt " + std::to_string(value),
                                           "Replaces " + std::to_string(value), plainLine, plainLine, plainLine}));
    }

    Destroy(doomed);
    int32_t nine = 9;
    struct Case
    {
        System::Object* replacement;
        ManagedClass* raised;
        Journal journal;
    };
    // A null in the second column means that nothing may be raised. "Plain 4" comes first in each
    // row because that listener runs before the replacement. The boxed 9 then reaches three calls,
    // one from the single delegate and two from the combined one, while the string or the null
    // stops the invocation at the first listener behind Replaces.
    const Case cases[] = {
        {ManagedValueBox(ManagedClassOf<int32_t>(), &nine),
         nullptr,
         {"Plain 4", "Replaces 4", "Plain 9", "Plain 9", "Plain 9"}},
        {Text("nine"), System::ArgumentException::s_Class, {"Plain 4", "Replaces 4"}},
        {nullptr, System::NullReferenceException::s_Class, {"Plain 4", "Replaces 4"}},
        {ownBox, nullptr, {"Plain 4", "Replaces 4", "Plain 4", "Plain 4", "Plain 4"}},
    };
    for (const Case& each : cases)
    {
        s_EventJournal.clear();
        PlainTarget::s_Replacement = each.replacement;
        System::Exception* const raised = RaisedManagedException([&] { event->Invoke(4); });
        EXPECT_EQ(raised != nullptr ? raised->GetManagedClass() : nullptr, each.raised);
        EXPECT_EQ(s_EventJournal, each.journal);
        // The slot's box for the next invocation: the event refills the one it finds.
        event->m_ArgumentArray->Data()[0] = ownBox;
    }

    ScriptEvent<>* const bare = ScriptEvent<>::New();
    EventTarget* const alsoDoomed = NewBound<EventTarget>(8);
    bare->AddListener(ActionOf<>(plain, "Ping"));
    bare->AddListener(ActionOf<>(alsoDoomed, "A"));
    bare->AddListener(nullptr);
    // The null listener comes last, so each run raises, but only after the others have had their
    // turn. Runs 0 to 2 write "Ping" and "A"; the target is destroyed before run 3, which leaves
    // "Ping".
    for (int32_t run = 0; run < 4; ++run)
    {
        if (run == 3)
            Destroy(alsoDoomed);
        s_EventJournal.clear();
        System::Exception* const raised = RaisedManagedException([&] { bare->Invoke(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
        EXPECT_EQ(s_EventJournal, run < 3 ? (Journal{"Ping", "A"}) : (Journal{"Ping"}));
    }
}

TEST_F(ManagedEventTests, MethodSearchWalksBasesSkipsStaticsAndRefusesPrimitiveMismatches)
{
    EventTarget* const target = NewBound<EventTarget>(5);
    // "BaseOnly" is static on the target's class and an instance method on its base.
    const ManagedMethod* const found = ScriptEventBase::FindValidMethod(target, Text("BaseOnly"), nullptr, 0);
    ASSERT_NE(found, nullptr);
    // The search must pass over the static method on EventTarget and go on to the base. MethodOf,
    // which matches by name alone, would stop at the static one.
    EXPECT_EQ(found->klass, EventTargetBase::s_Class);
    EXPECT_EQ(ScriptEventBase::FindValidMethod(target, Text("Static"), nullptr, 0), nullptr);

    // An int is refused for a parameter of type Object, although a direct C# call would box it. A
    // string, being a reference type, is accepted below for the same parameter.
    ManagedClass* const intClass[] = {ManagedClassOf<int32_t>()};
    EXPECT_EQ(ScriptEventBase::FindValidMethod(target, Text("OnObjectParameter"), intClass, 1), nullptr);
    EXPECT_NE(ScriptEventBase::FindValidMethod(target, Text("OnInt"), intClass, 1), nullptr);
    ManagedClass* const stringClass[] = {System::String::s_Class};
    EXPECT_NE(ScriptEventBase::FindValidMethod(target, Text("OnObjectParameter"), stringClass, 1), nullptr);
    EXPECT_EQ(ScriptEventBase::FindValidMethod(target, Text("Missing"), nullptr, 0), nullptr);
}

TEST_F(ManagedEventTests, PersistentListenerModesAndStates)
{
    EventTarget* const target = NewBound<EventTarget>(6);
    EventTarget* const doomed = NewBound<EventTarget>(7);
    OtherEngineObject* const other = NewBound<OtherEngineObject>(8);
    ScriptEvent<int32_t>* const event = ScriptEvent<int32_t>::New();

    PersistentListener* const fixedInt = Stored(target, "OnInt", ListenerArgumentMode::IntArgument);
    // The stored argument takes the place of the event's value: Invoke(5) still gives "OnInt 42",
    // while the EventArguments listener at the end receives the 5.
    fixedInt->m_Arguments->m_IntArgument = 42;
    PersistentListener* const noArguments = Stored(target, "A", ListenerArgumentMode::NoArguments);
    PersistentListener* const stateOne = Stored(target, "B", ListenerArgumentMode::NoArguments);
    // A state other than Off; its listener must run, which "B" in the journal confirms.
    stateOne->m_ListenerState = static_cast<ListenerCallState>(1);
    PersistentListener* const off = Stored(target, "C", ListenerArgumentMode::NoArguments);
    off->m_ListenerState = ListenerCallState::Off;
    PersistentListener* const gone = Stored(doomed, "D", ListenerArgumentMode::NoArguments);
    Destroy(doomed);
    PersistentListener* const wrongObject = Stored(target, "OnTarget", ListenerArgumentMode::ObjectArgument);
    // The stored object is of another class than the type name beside it. The listener is still
    // called, but with null in place of the object: "OnTarget null".
    wrongObject->m_Arguments->m_ObjectArgument = other;
    wrongObject->m_Arguments->m_ObjectArgumentAssemblyTypeName = Text("EventTests.EventTarget, EventTests");
    PersistentListener* const rightObject = Stored(target, "OnTarget", ListenerArgumentMode::ObjectArgument);
    rightObject->m_Arguments->m_ObjectArgument = target;
    rightObject->m_Arguments->m_ObjectArgumentAssemblyTypeName = Text("EventTests.EventTarget, EventTests");
    PersistentListener* const text = Stored(target, "OnText", ListenerArgumentMode::StringArgument);
    text->m_Arguments->m_StringArgument = Text("hi");
    PersistentListener* const badMode = Stored(target, "A", static_cast<ListenerArgumentMode>(9));
    PersistentListener* const eventArguments = Stored(target, "OnInt", ListenerArgumentMode::EventArguments);
    for (PersistentListener* listener :
         {fixedInt, noArguments, stateOne, off, gone, wrongObject, rightObject, text, badMode, eventArguments})
        Store(event, listener);

    event->Invoke(5);
    // Ten records give seven lines. The one switched off, the one with the destroyed target and
    // the one with mode 9 are absent; the others keep the order in which they were stored.
    EXPECT_EQ(s_EventJournal, (Journal{"OnInt 42", "A", "B", "OnTarget null", "OnTarget set", "OnText hi", "OnInt 5"}));
    EXPECT_EQ(s_EventWarnings, 0) << "unusable listeners are skipped silently";

    // Built once: a second invocation reuses the calls.
    const int32_t built = event->m_ListenerCalls->m_FromPersistent->get_Count();
    event->Invoke(6);
    EXPECT_EQ(event->m_ListenerCalls->m_FromPersistent->get_Count(), built);
}

TEST_F(ManagedEventTests, StoredTypeNamesAreTidiedAndUnknownOnesMeanObject)
{
    ListenerArguments* const arguments = ManagedNew<ListenerArguments>();
    // The name is cut at the first version, culture or key token part, in whatever order these
    // come: the second row has the culture ahead of the version. A name with just type and
    // assembly stays as it is.
    const struct
    {
        const char* stored;
        const char* tidied;
    } rows[] = {
        {"DerozEngine.Object, DerozEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
         "DerozEngine.Object, DerozEngine"},
        {"A.B, Lib, Culture=neutral, Version=1.0", "A.B, Lib"},
        {"A.B, Lib, PublicKeyToken=null", "A.B, Lib"},
        {"A.B, Lib", "A.B, Lib"},
    };
    for (const auto& row : rows)
    {
        arguments->m_ObjectArgumentAssemblyTypeName = Text(row.stored);
        arguments->OnAfterDeserialize();
        char buffer[128];
        ManagedStringToUtf8(arguments->m_ObjectArgumentAssemblyTypeName, buffer, sizeof(buffer));
        EXPECT_STREQ(buffer, row.tidied);
    }

    // A name that cannot be resolved falls back to the engine's object class and does not raise.
    arguments->m_ObjectArgumentAssemblyTypeName = Text("No.Such.Type, Nowhere");
    EXPECT_EQ(PersistentListener::ObjectArgumentClass(arguments), Object::s_Class);
    arguments->m_ObjectArgumentAssemblyTypeName = Text("EventTests.EventTarget, EventTests");
    EXPECT_EQ(PersistentListener::ObjectArgumentClass(arguments), EventTarget::s_Class);
    // Without an assembly the engine API's image is searched first.
    arguments->m_ObjectArgumentAssemblyTypeName = Text("DerozEngine.Object");
    EXPECT_EQ(PersistentListener::ObjectArgumentClass(arguments), Object::s_Class);
    // This name has no assembly and is a class of the test's own image, so the search must go on
    // past the engine API's image to find it.
    arguments->m_ObjectArgumentAssemblyTypeName = Text("EventTests.OtherEngineObject");
    EXPECT_EQ(PersistentListener::ObjectArgumentClass(arguments), OtherEngineObject::s_Class);
}

TEST_F(ManagedEventTests, NonPublicStoredMethodsAreReportedOnceAndSkipped)
{
    EventTarget* const target = NewBound<EventTarget>(9);
    ScriptEvent<>* const event = ScriptEvent<>::New();
    Store(event, Stored(target, "Hidden", ListenerArgumentMode::NoArguments));
    event->Invoke();
    // Makes the second Invoke build the persistent calls anew. A single warning over both builds
    // shows that a listener is reported once and not at each build.
    event->MarkPersistentCallsDirty();
    event->Invoke();
    EXPECT_TRUE(s_EventJournal.empty());
    EXPECT_EQ(s_EventWarnings, 1);
}

TEST_F(ManagedEventTests, AFailedBuildReachesTheCallerAndDoesNotPileUpCalls)
{
    EventTarget* const target = NewBound<EventTarget>(10);
    ScriptEvent<>* const event = ScriptEvent<>::New();
    Store(event, Stored(target, "A", ListenerArgumentMode::NoArguments));
    // A method with a result cannot become a listener delegate.
    Store(event, Stored(target, "ReturnsInt", ListenerArgumentMode::NoArguments));
    // Each attempt builds the call for A and then fails on ReturnsInt. The dirty flag stays set,
    // so the next Invoke tries again. A count of 1 after each attempt shows that calls left by a
    // failed build are not kept; otherwise the count would climb to 3.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        System::Exception* const raised = RaisedManagedException([&] { event->Invoke(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->GetManagedClass(), System::ArgumentException::s_Class);
        EXPECT_TRUE(event->m_ListenersDirty);
        EXPECT_EQ(event->m_ListenerCalls->m_FromPersistent->get_Count(), 1);
    }
    EXPECT_TRUE(s_EventJournal.empty()) << "no listener runs before the build succeeds";
}
} // namespace
