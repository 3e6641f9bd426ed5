/*
 * Sends events to an object with an EventTrigger and checks which of its entries' callbacks run,
 * and in what order. The fixture builds one trigger object, one listener and one pointer event;
 * AddEntry binds a listener method to an event kind through a managed delegate. Each callback
 * records its letter in the shared event list and then calls an optional static hook, which lets a
 * test change the trigger's list in the middle of a walk.
 */
#include <string>
#include <vector>

#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using EventList = std::vector<std::string>;
using Entry = EventTrigger::Entry;
using EventTriggerType = EventTrigger::EventTriggerType;

// The target of the entries' callbacks; a hook may change the trigger's list
// from inside a callback.
class TriggerListener final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void A(BaseEventData*) { Heard("A"); }
    void B(BaseEventData*) { Heard("B"); }
    void C(BaseEventData*) { Heard("C"); }

    // The name is recorded before the hook runs, so a callback shows up in the events even when
    // its hook clears the list it was called from.
    void Heard(const char* name)
    {
        EngineTestScripts::Record(name);
        if (s_Hook != nullptr)
            s_Hook();
    }

    // A plain function pointer, so hooks are lambdas without captures. Being static it outlives a
    // test, and SetUp therefore resets it to null.
    static inline void (*s_Hook)() = nullptr;
};

// The members are public because hooks use them through an EventTriggerTest pointer, which
// protected access from the derived test classes would not allow.
class EventTriggerTest : public UISceneTest
{
public:
    void SetUp() override
    {
        UISceneTest::SetUp();
        // The class registration outlives a single test, so it is done just once. It has to come
        // before ManagedNew and AddEntry, which use the class.
        if (TriggerListener::s_Class == nullptr)
        {
            RegisterManagedClass<TriggerListener>(ManagedImageFind("EngineTestScripts"), "", "TriggerListener")
                .Method<&TriggerListener::A>("A")
                .Method<&TriggerListener::B>("B")
                .Method<&TriggerListener::C>("C");
        }
        TriggerListener::s_Hook = nullptr;
        listener = ManagedNew<TriggerListener>();
        Deroz::GameObject& gameObject = Make("trigger");
        target = Wrapper(gameObject);
        trigger = Add<EventTrigger>(gameObject);
        pointer = PointerEventData::New(nullptr);
    }

    Entry* AddEntry(const EventTriggerType id, const char* method)
    {
        Entry* const entry = ManagedNew<Entry>();
        // Construct makes the callback object, so it must run before a listener is added. New
        // entries go to the end of the trigger's list.
        entry->Construct();
        entry->eventID = id;
        entry->callback->AddListener(static_cast<DerozEngine::Events::EventAction<BaseEventData*>*>(
            System::Delegate::Create(DerozEngine::Events::EventAction<BaseEventData*>::s_Class, listener,
                                     UIFindMethod(TriggerListener::s_Class, method))));
        trigger->get_triggers()->Add(entry);
        return entry;
    }

    TriggerListener* listener = nullptr;
    DerozEngine::GameObject* target = nullptr;
    EventTrigger* trigger = nullptr;
    PointerEventData* pointer = nullptr;
};

TEST_F(EventTriggerTest, EntriesOfTheEventsKindRunInListOrder)
{
    AddEntry(EventTriggerType::PointerClick, "A");
    AddEntry(EventTriggerType::PointerDown, "C");
    AddEntry(EventTriggerType::PointerClick, "B");
    Events().clear();

    // The list holds A, C, B. A click runs the first and third entries and passes over the
    // pointer-down one between them.
    ExecuteEvents::Execute(target, pointer, ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(Events(), (EventList{"A", "B"}));
    Events().clear();
    ExecuteEvents::Execute(target, pointer, ExecuteEvents::get_pointerDownHandler());
    EXPECT_EQ(Events(), (EventList{"C"}));
}

TEST_F(EventTriggerTest, ANewEntryIsAClickEntryWithAnEmptyCallback)
{
    Entry* const entry = ManagedNew<Entry>();
    entry->Construct();
    EXPECT_EQ(entry->eventID, EventTriggerType::PointerClick);
    ASSERT_NE(entry->callback, nullptr);
    // Invoking a callback without listeners must simply return.
    entry->callback->Invoke(pointer);
}

TEST_F(EventTriggerTest, WithoutAListTheFirstEventMakesAnEmptyOne)
{
    EXPECT_EQ(trigger->m_Delegates, nullptr);
    ExecuteEvents::Execute(target, AxisEventData::New(nullptr), ExecuteEvents::get_moveHandler());
    ASSERT_NE(trigger->m_Delegates, nullptr);
    EXPECT_EQ(trigger->m_Delegates->get_Count(), 0);
}

TEST_F(EventTriggerTest, CallbacksThatChangeTheListNeitherRunNewEntriesNorReadPastTheEnd)
{
    static EventTriggerTest* s_Test = nullptr;
    s_Test = this;
    AddEntry(EventTriggerType::PointerClick, "A");
    AddEntry(EventTriggerType::PointerClick, "B");
    AddEntry(EventTriggerType::PointerClick, "C");
    Events().clear();

    // A callback that adds an entry: it waits for the next event.
    TriggerListener::s_Hook = []
    {
        // The hook removes itself first; otherwise B and C would each add an entry too. The walk
        // covers the three entries present at its start, though the list now holds four.
        TriggerListener::s_Hook = nullptr;
        s_Test->AddEntry(EventTriggerType::PointerClick, "A");
    };
    ExecuteEvents::Execute(target, pointer, ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(Events(), (EventList{"A", "B", "C"}));

    // A callback that empties the list ends the walk.
    Events().clear();
    // A clears all four entries during the first callback, so B, C and the added A are not
    // reached.
    TriggerListener::s_Hook = [] { s_Test->trigger->get_triggers()->Clear(); };
    ExecuteEvents::Execute(target, pointer, ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(Events(), (EventList{"A"}));
}
} // namespace
