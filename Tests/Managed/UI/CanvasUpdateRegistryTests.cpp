/*
 * Checks the order in which canvas elements are rebuilt and told they are complete when the canvas
 * system raises an update. A test queues tagged elements through the registry's static functions,
 * runs Update() and compares the returned "tag:stage" strings with the full expected list, so a
 * missing, extra or misplaced call fails. The queues, the event log and the s_OnRebuild hook are
 * all static, so tests work on shared state, and several end with a second Update() that must
 * return nothing to show the queues were drained.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Managed/UI/UISceneTestSupport.h"

namespace
{
using namespace DerozEngine::UI;
using EventList = std::vector<std::string>;
using Registry = CanvasUpdateRegistry;

class CanvasUpdateRegistryTest : public UISceneTest
{
protected:
    // The tag becomes the prefix of the element's events, so '3' at the Layout stage is logged as
    // "3:Layout". Elements in one test need different tags to be told apart.
    UICanvasElement* AddElement(Deroz::GameObject& gameObject, const char tag)
    {
        UICanvasElement* const element = Add<UICanvasElement>(gameObject);
        element->m_Tag = tag;
        return element;
    }
    // One canvas update as the canvas system raises it.
    static EventList Update()
    {
        // Emptying the log first keeps events from set-up, registration or an earlier update out
        // of the returned list.
        Events().clear();
        DerozEngine::Canvas::SendWillRenderCanvases();
        return Events();
    }
    // Root -> depth 1 -> depth 2 -> depth 3.
    std::vector<Deroz::GameObject*> Chain()
    {
        std::vector<Deroz::GameObject*> chain = {&Make("root"), &Make("one"), &Make("two"), &Make("three")};
        // Starts at 1 because the root has no parent; each later object goes under the one before
        // it.
        for (size_t depth = 1; depth < chain.size(); ++depth)
            SetParent(*chain[depth], *chain[depth - 1]);
        return chain;
    }
};

TEST_F(CanvasUpdateRegistryTest, LayoutRunsShallowestFirstInEveryStageThenCompletes)
{
    const std::vector<Deroz::GameObject*> chain = Chain();
    // The elements are queued in the order 3, 1, 2, which is neither ascending nor descending
    // depth, so the expected order 1, 2, 3 cannot come from queue order or its reverse.
    UICanvasElement* const deep = AddElement(*chain[3], '3');
    UICanvasElement* const shallow = AddElement(*chain[1], '1');
    UICanvasElement* const middle = AddElement(*chain[2], '2');
    EXPECT_TRUE(Registry::TryRegisterCanvasElementForLayoutRebuild(deep));
    EXPECT_TRUE(Registry::TryRegisterCanvasElementForLayoutRebuild(shallow));
    EXPECT_TRUE(Registry::TryRegisterCanvasElementForLayoutRebuild(middle));
    // An element already in the queue is not added twice, and the Try form reports that with
    // false.
    EXPECT_FALSE(Registry::TryRegisterCanvasElementForLayoutRebuild(deep));
    // The count is of ancestors, not including the transform itself: "three" has "two", "one" and
    // "root" above it, which gives 3.
    EXPECT_EQ(Registry::ParentCount(deep->get_transform()), 3);

    const EventList expected = {"1:Prelayout",  "2:Prelayout",      "3:Prelayout",      "1:Layout",
                                "2:Layout",     "3:Layout",         "1:PostLayout",     "2:PostLayout",
                                "3:PostLayout", "1:LayoutComplete", "2:LayoutComplete", "3:LayoutComplete"};
    EXPECT_EQ(Update(), expected);
    EXPECT_EQ(Update(), EventList{});
}

TEST_F(CanvasUpdateRegistryTest, BothQueuesRunLayoutThenGraphics)
{
    UICanvasElement* const element = AddElement(Make("element"), 'e');
    // Graphics is registered before layout on purpose: the expected list still starts with the
    // layout stages, so the order of registration does not matter between the two queues.
    Registry::RegisterCanvasElementForGraphicRebuild(element);
    Registry::RegisterCanvasElementForLayoutRebuild(element);
    const EventList expected = {"e:Prelayout", "e:Layout",        "e:PostLayout",     "e:LayoutComplete",
                                "e:PreRender", "e:LatePreRender", "e:GraphicComplete"};
    EXPECT_EQ(Update(), expected);
}

TEST_F(CanvasUpdateRegistryTest, AGraphicDirtyingItselfWhileRebuildingIsRefusedOnce)
{
    UICanvasElement* const graphic = AddElement(Make("graphic"), 'g');
    UICanvasElement::s_OnRebuild = [](UICanvasElement& self, const CanvasUpdate stage)
    {
        // Limited to one stage because the hook also runs for LatePreRender; a second attempt
        // there would break the expected count of one log message.
        if (stage == CanvasUpdate::PreRender)
        {
            EXPECT_FALSE(Registry::TryRegisterCanvasElementForGraphicRebuild(&self));
        }
    };
    Registry::RegisterCanvasElementForGraphicRebuild(graphic);
    LogCapture log;
    EXPECT_EQ(Update(), (EventList{"g:PreRender", "g:LatePreRender", "g:GraphicComplete"}));
    EXPECT_EQ(CountContaining(log, "while we are already inside a graphic rebuild loop"), 1);
    EXPECT_FALSE(Registry::IsRebuildingGraphics());
    EXPECT_EQ(Update(), EventList{});
}

TEST_F(CanvasUpdateRegistryTest, AnElementQueuedDuringLayoutJoinsAtTheCurrentStage)
{
    UICanvasElement* const first = AddElement(Make("first"), 'f');
    // A static local can be used in the hook's lambda without a capture.
    static UICanvasElement* s_Late = nullptr;
    s_Late = AddElement(Make("late"), 'l');
    UICanvasElement::s_OnRebuild = [](UICanvasElement& self, const CanvasUpdate stage)
    {
        if (self.m_Tag == 'f' && stage == CanvasUpdate::Layout)
        {
            // Registering for layout while layout runs is accepted, unlike a graphic registration
            // during the graphic loop. The late element takes part from the Layout stage on, so
            // the list has no "l:Prelayout".
            EXPECT_TRUE(Registry::TryRegisterCanvasElementForLayoutRebuild(s_Late));
        }
    };
    Registry::RegisterCanvasElementForLayoutRebuild(first);
    const EventList expected = {"f:Prelayout",  "f:Layout",         "l:Layout",        "f:PostLayout",
                                "l:PostLayout", "f:LayoutComplete", "l:LayoutComplete"};
    EXPECT_EQ(Update(), expected);
}

TEST_F(CanvasUpdateRegistryTest, DestroyedElementsCompleteWithoutRebuilding)
{
    Deroz::GameObject& doomed = Make("doomed");
    UICanvasElement* const gone = AddElement(doomed, 'd');
    UICanvasElement* const kept = AddElement(Make("kept"), 'k');
    Registry::RegisterCanvasElementForLayoutRebuild(gone);
    Registry::RegisterCanvasElementForGraphicRebuild(gone);
    Registry::RegisterCanvasElementForLayoutRebuild(kept);
    // Destroyed after being queued, so the registry still holds it when the update begins. It gets
    // both completion calls before the first stage of the surviving element, and no rebuild call.
    DestroyMade(doomed);
    ASSERT_TRUE(gone->IsDestroyed());

    const EventList expected = {"d:LayoutComplete", "d:GraphicComplete", "k:Prelayout",
                                "k:Layout",         "k:PostLayout",      "k:LayoutComplete"};
    EXPECT_EQ(Update(), expected);
}

TEST_F(CanvasUpdateRegistryTest, ARaisingRebuildIsLoggedAndTheElementStillCompletes)
{
    UICanvasElement* const failing = AddElement(Make("failing"), 'x');
    // The element raises in both graphic stages, PreRender and LatePreRender, which accounts for
    // the two "rebuild failed" messages. The other element's stages run in between as usual.
    failing->m_Throw = true;
    UICanvasElement* const other = AddElement(Make("other"), 'o');
    Registry::RegisterCanvasElementForGraphicRebuild(failing);
    Registry::RegisterCanvasElementForGraphicRebuild(other);
    LogCapture log;
    const EventList expected = {"x:PreRender",     "o:PreRender",       "x:LatePreRender",
                                "o:LatePreRender", "x:GraphicComplete", "o:GraphicComplete"};
    EXPECT_EQ(Update(), expected);
    EXPECT_EQ(CountContaining(log, "rebuild failed"), 2);
}

TEST_F(CanvasUpdateRegistryTest, AnErrorEscapingThePassLeavesNoStageFlagSet)
{
    UICanvasElement* const element = AddElement(Make("element"), 'e');
    Registry::RegisterCanvasElementForLayoutRebuild(element);
    element->m_ThrowOnComplete = true;
    // A completion call is not caught per element: the error leaves the pass.
    EXPECT_NE(RaisedManagedException([] { DerozEngine::Canvas::SendWillRenderCanvases(); }), nullptr);
    // If the flag stayed set after the error, the registry would go on reporting a layout rebuild
    // that is no longer running.
    EXPECT_FALSE(Registry::IsRebuildingLayout());
    element->m_ThrowOnComplete = false;
    EXPECT_TRUE(Registry::TryRegisterCanvasElementForGraphicRebuild(element));
    // The events of this update are not compared. It works off whatever is queued, so that the
    // next one can be expected to be empty.
    Update();
    EXPECT_EQ(Update(), EventList{});
}

TEST_F(CanvasUpdateRegistryTest, UnregisteringCompletesEvenWhenNotQueued)
{
    UICanvasElement* const element = AddElement(Make("element"), 'e');
    Events().clear();
    Registry::UnRegisterCanvasElementForRebuild(element);
    // Both completion calls arrive straight from the unregister call, with no canvas update and
    // nothing queued.
    EXPECT_EQ(Events(), (EventList{"e:LayoutComplete", "e:GraphicComplete"}));

    Registry::RegisterCanvasElementForLayoutRebuild(element);
    Registry::UnRegisterCanvasElementForRebuild(element);
    // The completions raised by unregistering are cleared at the start of Update(), so an empty
    // list here means the element really left the layout queue.
    EXPECT_EQ(Update(), EventList{});
}
} // namespace
