#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldObjectTest.h"

#include <string>
#include <vector>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/EventRegistration.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace
{
using namespace DerozEngine::Events;

std::vector<std::string> s_ListenerDataJournal;
int s_ListenerDataLogs = 0;

// A component event of one int, as scripts declare one: a named subclass, so
// that script fields serialize it.
class CountEvent final : public ScriptEvent<int32_t>
{
    DEROZ_MANAGED_CLASS()
};

// The component that holds the event and whose methods listen to it.
class CounterScript final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Clicked() { s_ListenerDataJournal.push_back("Clicked"); }
    void Counted(int32_t value) { s_ListenerDataJournal.push_back("Counted " + std::to_string(value)); }
    void Named(System::String* text)
    {
        char buffer[64];
        ManagedStringToUtf8(text, buffer, sizeof(buffer));
        s_ListenerDataJournal.push_back(std::string("Named ") + buffer);
    }

    CountEvent* m_OnCount;
};

// Listener data as older scenes stored it: the same values under the names
// the fields had before they were renamed.
class FormerArgumentsLayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    DerozEngine::Object* objectArgument;
    System::String* objectArgumentAssemblyTypeName;
    int32_t intArgument;
    float floatArgument;
    System::String* stringArgument;
    bool m_BoolArgument;
};

class FormerListenerLayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    DerozEngine::Object* instance;
    System::String* methodName;
    int32_t mode;
    FormerArgumentsLayout* arguments;
    int32_t enabled;
};

class FormerGroupLayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    System::Collections::Generic::List<FormerListenerLayout*>* m_Listeners;
};

class FormerEventLayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    FormerGroupLayout* m_PersistentListeners;
};

class FormerCounterLayout final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    FormerEventLayout* m_OnCount;
};

// The listener's second former name for its call state.
class FormerStateLayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* m_MethodName;
    int32_t m_Enabled;
};

void ListenerDataInternalLog(DerozEngine::LogType, System::String*, DerozEngine::Object*)
{
    ++s_ListenerDataLogs;
}

// Persistent listeners as the data builder stores them: written with the
// script-field writer and read back into a fresh component.
class PersistentListenerDataTests : public ScriptFieldObjectTest
{
protected:
    void SetUp() override
    {
        ScriptFieldObjectTest::SetUp();
        static bool registered = false;
        if (!registered)
        {
            registered = true;
            RegisterDerozEngineImage();
            RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &ListenerDataInternalLog);
            ManagedImage* const image = ManagedImageCreate("ListenerData", "ListenerData.dll");
            RegisterManagedClass<CountEvent>(image, "ListenerData", "CountEvent")
                .Flags(kTypeAttributePublic | kTypeAttributeSerializable)
                .Parent(ScriptEvent<int32_t>::s_Class)
                .Method<&CountEvent::Construct>(".ctor");
            RegisterManagedClass<CounterScript>(image, "ListenerData", "CounterScript")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Field(DEROZ_FIELD(CounterScript, m_OnCount))
                .Method<&CounterScript::Clicked>("Clicked")
                .Method<&CounterScript::Counted>("Counted")
                .Method<&CounterScript::Named>("Named");

            constexpr uint32_t kLayoutFlags = kTypeAttributePublic | kTypeAttributeSerializable;
            RegisterManagedClass<FormerArgumentsLayout>(image, "ListenerData", "FormerArgumentsLayout")
                .Flags(kLayoutFlags)
                .Field(DEROZ_FIELD(FormerArgumentsLayout, objectArgument))
                .Field(DEROZ_FIELD(FormerArgumentsLayout, objectArgumentAssemblyTypeName))
                .Field(DEROZ_FIELD(FormerArgumentsLayout, intArgument))
                .Field(DEROZ_FIELD(FormerArgumentsLayout, floatArgument))
                .Field(DEROZ_FIELD(FormerArgumentsLayout, stringArgument))
                .Field(DEROZ_FIELD(FormerArgumentsLayout, m_BoolArgument));
            RegisterManagedClass<FormerListenerLayout>(image, "ListenerData", "FormerListenerLayout")
                .Flags(kLayoutFlags)
                .Field(DEROZ_FIELD(FormerListenerLayout, instance))
                .Field(DEROZ_FIELD(FormerListenerLayout, methodName))
                .Field(DEROZ_FIELD(FormerListenerLayout, mode))
                .Field(DEROZ_FIELD(FormerListenerLayout, arguments))
                .Field(DEROZ_FIELD(FormerListenerLayout, enabled));
            RegisterManagedListInstance<FormerListenerLayout*>();
            RegisterManagedClass<FormerGroupLayout>(image, "ListenerData", "FormerGroupLayout")
                .Flags(kLayoutFlags)
                .Field(DEROZ_FIELD(FormerGroupLayout, m_Listeners));
            RegisterManagedClass<FormerEventLayout>(image, "ListenerData", "FormerEventLayout")
                .Flags(kLayoutFlags)
                .Field(DEROZ_FIELD(FormerEventLayout, m_PersistentListeners));
            RegisterManagedClass<FormerCounterLayout>(image, "ListenerData", "FormerCounterLayout")
                .Parent(DerozEngine::MonoBehaviour::s_Class)
                .Field(DEROZ_FIELD(FormerCounterLayout, m_OnCount));
            RegisterManagedClass<FormerStateLayout>(image, "ListenerData", "FormerStateLayout")
                .Flags(kLayoutFlags)
                .Field(DEROZ_FIELD(FormerStateLayout, m_MethodName))
                .Field(DEROZ_FIELD(FormerStateLayout, m_Enabled));
        }
        s_ListenerDataJournal.clear();
        s_ListenerDataLogs = 0;
    }

    static PersistentListener* Listener(ScriptingObject target, const char* method, const ListenerArgumentMode mode,
                                        const int32_t state = 2)
    {
        PersistentListener* const listener = PersistentListener::New();
        listener->m_Instance = static_cast<DerozEngine::Object*>(target);
        listener->m_MethodName = Text(method);
        listener->m_Mode = mode;
        listener->m_ListenerState = static_cast<ListenerCallState>(state);
        return listener;
    }

    // The component with its listeners, written and read back.
    CounterScript* RoundTrip(const std::vector<PersistentListener*>& listeners)
    {
        CounterScript* const stored = New<CounterScript>();
        stored->m_OnCount = New<CountEvent>();
        stored->m_OnCount->Construct();
        for (PersistentListener* listener : listeners)
            stored->m_OnCount->m_PersistentListenerGroup->m_ListenerRecords->Add(listener);
        const std::vector<uint8_t> bytes = Write(stored, CounterScript::s_Class);
        CounterScript* const loaded = New<CounterScript>();
        Read<BinaryReadTransfer>(bytes, loaded, CounterScript::s_Class);
        return loaded;
    }

    using Journal = std::vector<std::string>;
};

TEST_F(PersistentListenerDataTests, StoredListenersResolveAfterLoading)
{
    ::Object* native = nullptr;
    ScriptingObject const target = NewWrappedObject(CounterScript::s_Class, &native);
    PersistentListener* const fixed = Listener(target, "Counted", ListenerArgumentMode::IntArgument);
    fixed->m_Arguments->m_IntArgument = 42;
    PersistentListener* const named = Listener(target, "Named", ListenerArgumentMode::StringArgument, 1);
    named->m_Arguments->m_StringArgument = Text("stored");
    // The type name carries version, culture and key: cut after loading.
    named->m_Arguments->m_ObjectArgumentAssemblyTypeName =
        Text("DerozEngine.Object, DerozEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    CounterScript* const loaded = RoundTrip({
        fixed,
        Listener(target, "Clicked", ListenerArgumentMode::NoArguments),
        named,
        Listener(target, "Clicked", ListenerArgumentMode::NoArguments, 0),
        Listener(target, "Counted", ListenerArgumentMode::EventArguments),
    });
    ASSERT_NE(loaded->m_OnCount, nullptr);
    ASSERT_EQ(loaded->m_OnCount->m_PersistentListenerGroup->m_ListenerRecords->get_Count(), 5);
    EXPECT_EQ(Utf8(loaded->m_OnCount->m_PersistentListenerGroup->m_ListenerRecords->get_Item(2)
                       ->m_Arguments->m_ObjectArgumentAssemblyTypeName),
              "DerozEngine.Object, DerozEngine");

    loaded->m_OnCount->Invoke(5);
    EXPECT_EQ(s_ListenerDataJournal, (Journal{"Counted 42", "Clicked", "Named stored", "Counted 5"}));

    // The target's engine object goes: its listeners are skipped silently.
    std::memset(reinterpret_cast<uint8_t*>(target) + kScriptingWrapperInstanceIDOffset, 0, 4);
    std::memset(reinterpret_cast<uint8_t*>(target) + kScriptingWrapperCachedPtrOffset, 0, sizeof(void*));
    loaded->m_OnCount->MarkPersistentCallsDirty();
    s_ListenerDataJournal.clear();
    loaded->m_OnCount->Invoke(6);
    EXPECT_TRUE(s_ListenerDataJournal.empty());
    EXPECT_EQ(s_ListenerDataLogs, 0);
    (void)native;
}

TEST_F(PersistentListenerDataTests, ListenersStoredUnderFormerFieldNamesLoadIntoTheRenamedFields)
{
    ScriptingObject const target = NewWrappedObject(CounterScript::s_Class);
    const auto former = [&](const char* method, const int32_t mode, const int32_t enabled)
    {
        FormerListenerLayout* const listener = New<FormerListenerLayout>();
        listener->instance = static_cast<DerozEngine::Object*>(target);
        listener->methodName = Text(method);
        listener->mode = mode;
        listener->enabled = enabled;
        listener->arguments = New<FormerArgumentsLayout>();
        return listener;
    };
    FormerListenerLayout* const counted = former("Counted", 3, 2);
    counted->arguments->intArgument = 42;
    counted->arguments->floatArgument = 1.5f;
    counted->arguments->objectArgumentAssemblyTypeName =
        Text("DerozEngine.Object, DerozEngine, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    FormerListenerLayout* const named = former("Named", 5, 1);
    named->arguments->stringArgument = Text("old scene");
    FormerListenerLayout* const off = former("Clicked", 1, 0);

    FormerCounterLayout* const stored = New<FormerCounterLayout>();
    stored->m_OnCount = New<FormerEventLayout>();
    stored->m_OnCount->m_PersistentListeners = New<FormerGroupLayout>();
    stored->m_OnCount->m_PersistentListeners->m_Listeners = NewList<FormerListenerLayout*>({counted, named, off});
    CounterScript* const loaded = New<CounterScript>();
    ReadAsOtherLayout(stored, FormerCounterLayout::s_Class, loaded, CounterScript::s_Class);

    ASSERT_NE(loaded->m_OnCount, nullptr);
    ASSERT_NE(loaded->m_OnCount->m_PersistentListenerGroup, nullptr);
    ASSERT_EQ(loaded->m_OnCount->m_PersistentListenerGroup->m_ListenerRecords->get_Count(), 3);
    PersistentListener* const first = loaded->m_OnCount->m_PersistentListenerGroup->m_ListenerRecords->get_Item(0);
    EXPECT_EQ(first->m_Instance, target);
    EXPECT_EQ(first->m_Mode, ListenerArgumentMode::IntArgument);
    EXPECT_EQ(first->m_Arguments->m_FloatArgument, 1.5f);
    EXPECT_EQ(Utf8(first->m_Arguments->m_ObjectArgumentAssemblyTypeName), "DerozEngine.Object, DerozEngine");

    loaded->m_OnCount->Invoke(5);
    EXPECT_EQ(s_ListenerDataJournal, (Journal{"Counted 42", "Named old scene"})) << "the third is stored off";

    // The call state's other former name.
    FormerStateLayout* const state = New<FormerStateLayout>();
    state->m_MethodName = Text("Clicked");
    state->m_Enabled = 0;
    PersistentListener* const listener = PersistentListener::New();
    ReadAsOtherLayout(state, FormerStateLayout::s_Class, listener, PersistentListener::s_Class);
    EXPECT_EQ(Utf8(listener->m_MethodName), "Clicked");
    EXPECT_EQ(static_cast<int32_t>(listener->m_ListenerState), 0);
}
} // namespace
