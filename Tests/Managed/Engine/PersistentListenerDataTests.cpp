#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldObjectTest.h"

#include <string>
#include <vector>

#include "Managed/Engine/Debug.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/EventRegistration.h"
#include "Managed/Engine/MonoBehaviour.h"
#include "Managed/Engine/ScriptEvent.h"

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
} // namespace
