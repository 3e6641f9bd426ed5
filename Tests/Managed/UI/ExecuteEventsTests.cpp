/*
 * Sends pointer, select and move-type data through ExecuteEvents to small hierarchies of recorders
 * and checks who receives it. A direct Execute reaches the handlers on one object, while
 * ExecuteHierarchy climbs the parents until an object handles the event and returns that object.
 * The boolean answer tells whether handlers were found, not whether they succeeded. The last tests
 * cover handlers that start walks of their own, raise, or are given data of the wrong kind.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"

namespace
{
using namespace DerozEngine::EventSystems;
using EventList = std::vector<std::string>;

class ExecuteEventsTest : public UISceneTest
{
protected:
    // Sends a fresh pointer event for each call and passes on the answer of Execute, which is
    // false when no handler on the object can receive it.
    static bool Click(Deroz::GameObject& target)
    {
        return ExecuteEvents::Execute(Wrapper(target), PointerEventData::New(nullptr),
                                      ExecuteEvents::get_pointerClickHandler());
    }
};

TEST_F(ExecuteEventsTest, EveryHandlerRunsInComponentOrder)
{
    Deroz::GameObject& button = Make("button");
    AddRecorder(button, 'a');
    AddRecorder(button, 'b');
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(Events(), (EventList{"a:click", "b:click"}));
}

TEST_F(ExecuteEventsTest, DisabledBehavioursAndInactiveObjectsReceiveNothing)
{
    Deroz::GameObject& button = Make("button");
    // The disabled recorder is passed over without ending the walk, so the click still counts as
    // handled by the second one.
    AddRecorder(button, 'a')->set_enabled(false);
    AddRecorder(button, 'b');
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(Events(), (EventList{"b:click"}));

    Events().clear();
    Deroz::GameObject& parent = Make("parent");
    Deroz::GameObject& child = Make("child");
    SetParent(child, parent);
    AddRecorder(child, 'c');
    // The child's own active flag is untouched; it is inactive through its parent, and that is
    // enough to shut its handlers out.
    parent.SetActive(false);
    EXPECT_FALSE(Click(child));
    EXPECT_FALSE(ExecuteEvents::CanHandleEvent<IPointerClickHandler>(Wrapper(child)));
    EXPECT_TRUE(Events().empty());
}

TEST_F(ExecuteEventsTest, HierarchyStopsAtTheNearestHandlingAncestor)
{
    Deroz::GameObject& root = Make("root");
    Deroz::GameObject& parent = Make("parent");
    Deroz::GameObject& child = Make("child");
    SetParent(parent, root);
    SetParent(child, parent);
    AddRecorder(root, 'r');
    AddRecorder(parent, 'p');

    // The child has no handler, so the walk climbs to the parent and stops there. The root could
    // handle the click but gets nothing.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(Wrapper(child), PointerEventData::New(nullptr),
                                              ExecuteEvents::get_pointerClickHandler()),
              Wrapper(parent));
    EXPECT_EQ(Events(), (EventList{"p:click"}));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(Wrapper(child)), Wrapper(parent));
    // The recorders do not handle pointer-up, so the search passes the root and ends with null.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerUpHandler>(Wrapper(child)), nullptr);

    auto* const chain = ManagedNew<ExecuteEvents::TransformList>();
    chain->Construct();
    // The chain runs from the object upwards: child at 0, parent at 1, root at 2.
    ExecuteEvents::GetEventChain(Wrapper(child), chain);
    ASSERT_EQ(chain->get_Count(), 3);
    EXPECT_EQ(chain->get_Item(2)->get_gameObject(), Wrapper(root));
    // A null start still clears the list, so the three old transforms do not linger.
    ExecuteEvents::GetEventChain(nullptr, chain);
    EXPECT_EQ(chain->get_Count(), 0);
}

TEST_F(ExecuteEventsTest, AWalkStartedByAHandlerLeavesTheOuterWalkAlone)
{
    Deroz::GameObject& parent = Make("parent");
    Deroz::GameObject& child = Make("child");
    Deroz::GameObject& other = Make("other");
    Deroz::GameObject& otherChild = Make("otherChild");
    SetParent(child, parent);
    SetParent(otherChild, other);
    AddRecorder(other, 'o');
    UIRecorder* const selecting = AddRecorder(parent, 'p');
    static Deroz::GameObject* s_Inner = nullptr;
    // The inner walk climbs from otherChild to other, sharing no object with the outer one. If
    // both used the same chain storage, the inner walk would overwrite the outer one's.
    s_Inner = &otherChild;
    // The parent's select handler starts a walk of its own from another chain.
    UIRecorder::s_OnSelect = [](UIRecorder&)
    {
        ExecuteEvents::ExecuteHierarchy(Wrapper(*s_Inner), PointerEventData::New(nullptr),
                                        ExecuteEvents::get_pointerClickHandler());
    };
    (void)selecting;
    // The result must still be the outer walk's parent, and "p:select" comes first because it is
    // recorded before the handler starts the inner walk.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(Wrapper(child), PointerEventData::New(nullptr),
                                              ExecuteEvents::get_selectHandler()),
              Wrapper(parent));
    EXPECT_EQ(Events(), (EventList{"p:select", "o:click"}));
}

TEST_F(ExecuteEventsTest, ARaisingHandlerIsLoggedAndTheOthersStillRun)
{
    Deroz::GameObject& button = Make("button");
    // The recorder notes the click before it raises, so "a:click" is expected along with
    // "b:click".
    AddRecorder(button, 'a')->m_Throw = true;
    AddRecorder(button, 'b');
    LogCapture log;
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(Events(), (EventList{"a:click", "b:click"}));
    EXPECT_EQ(CountContaining(log, "handler failed"), 1);
}

TEST_F(ExecuteEventsTest, EventDataOfTheWrongKindIsLoggedAndTheHandlerNotCalled)
{
    Deroz::GameObject& button = Make("button");
    AddRecorder(button, 'a');
    LogCapture log;
    // Axis data sent to a pointer handler.
    EXPECT_TRUE(
        ExecuteEvents::Execute(Wrapper(button), AxisEventData::New(nullptr), ExecuteEvents::get_pointerClickHandler()));
    // Execute answered true because a handler was found, even though the data check kept the call
    // from reaching it.
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(CountContaining(log, "passed to event expecting DerozEngine.EventSystems.PointerEventData"), 1);
}
} // namespace
