/*
 * Checks the layout machinery below the concrete groups: which root a mark puts in the registry's
 * queue, in which order an update calls the components under it, and how one size is chosen among
 * several layout elements. Test components write their tag and the call into Events, so an order
 * can be compared as a list of strings. Marks collect in the queue until PerformUpdate works them
 * off; size queries through LayoutUtility need neither.
 */
#include <algorithm>
#include <array>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/Layout/LayoutUtility.h"
#include "Managed/UI/ObjectPool.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace
{
using DerozEngine::UI::CanvasUpdateRegistry;
using DerozEngine::UI::LayoutRebuilder;
using DerozEngine::UI::LayoutUtility;

class LayoutTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        UIGraphicSceneTest::SetUp();
        // Whatever earlier set-up queued is done with.
        PerformUpdate();
        // Cleared after the update, which can itself add entries.
        Events().clear();
    }

    static CanvasUpdateRegistry::ElementQueue* LayoutQueue()
    {
        return CanvasUpdateRegistry::get_instance()->m_LayoutRebuildQueue;
    }

    // The roots queued for a layout rebuild.
    std::vector<std::string> QueuedRoots() const
    {
        std::vector<std::string> roots;
        for (int32_t index = 0; index < LayoutQueue()->get_Count(); ++index)
            roots.push_back(NativeObject(LayoutQueue()->get_Item(index)->get_transform()).GetName());
        return roots;
    }

    // Writes the fields directly, which queues nothing; a test that needs a pass marks the rect
    // itself. A negative size means no wish.
    UITestLayoutElement* AddElement(Deroz::GameObject& gameObject, const char tag, const float min,
                                    const float preferred, const int32_t priority)
    {
        UITestLayoutElement* const element = Add<UITestLayoutElement>(gameObject);
        element->m_Tag = tag;
        element->m_Min = min;
        element->m_Preferred = preferred;
        element->m_Priority = priority;
        return element;
    }
};

TEST_F(LayoutTest, MarkingQueuesTheHighestGroupAboveOrTheRectWithItsOwnController)
{
    Deroz::GameObject& group = MakeUI("group", nullptr, {});
    Add<UITestLayoutGroup>(group)->m_Tag = 'g';
    Deroz::GameObject& child = MakeUI("child", &group, {});
    Deroz::GameObject& loose = MakeUI("loose", nullptr, {});

    // The child itself never enters the queue; the mark climbs to the group above it.
    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(child));
    EXPECT_EQ((std::vector<std::string>{"group"}), QueuedRoots());

    // No group above and no controller on it: nothing.
    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(loose));
    EXPECT_EQ((std::vector<std::string>{"group"}), QueuedRoots());
    Add<UITestFitter>(loose)->m_Tag = 'f';
    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(loose));
    EXPECT_EQ((std::vector<std::string>{"group", "loose"}), QueuedRoots());
    // The registry outlives the test, so the queue is not left filled.
    PerformUpdate();
}

TEST_F(LayoutTest, OneRootIsQueuedOnceAndItsRebuildersGoBackToThePool)
{
    Deroz::GameObject& group = MakeUI("group", nullptr, {});
    Add<UITestLayoutGroup>(group)->m_Tag = 'g';
    Deroz::GameObject& first = MakeUI("first", &group, {});
    Deroz::GameObject& second = MakeUI("second", &group, {});

    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(first));
    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(second));
    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(group));
    EXPECT_EQ((std::vector<std::string>{"group"}), QueuedRoots());
    // Three marks lead to the same root. The rebuilders taken for the two duplicates must be back
    // in the pool already, or the count would be 3.
    EXPECT_EQ(1, LayoutRebuilder::s_Rebuilders->get_countActive());

    PerformUpdate();
    EXPECT_EQ(1, static_cast<int>(std::count(Events().begin(), Events().end(), "g:setH")));
    // The last rebuilder returns once its pass is done; if it did not, the pool would have to
    // create a new one for later passes.
    EXPECT_EQ(0, LayoutRebuilder::s_Rebuilders->get_countActive());
}

TEST_F(LayoutTest, WidthsSettleFirstChildrenFirstForInputsAndSelfControllersFirstForControl)
{
    Deroz::GameObject& root = MakeUI("root", nullptr, {});
    Add<UITestLayoutGroup>(root)->m_Tag = 'g';
    // Added after the group on purpose of the order below: the fitter still runs first, so the
    // group shares out the width the fitter has settled.
    Add<UITestFitter>(root)->m_Tag = 'f';
    Deroz::GameObject& child = MakeUI("child", &root, {});
    AddElement(child, 'c', 0, 0, 0);
    // Under a rect without a layout element: no inputs asked.
    Deroz::GameObject& plain = MakeUI("plain", &root, {});
    AddElement(MakeUI("hidden", &plain, {}), 'h', 0, 0, 0);

    LayoutRebuilder::MarkLayoutForRebuild(RectWrapper(child));
    // Drops what building the tree logged, leaving just the calls of the pass.
    Events().clear();
    PerformUpdate();
    // Inputs go from the child up, control from the root down. The vertical half starts after the
    // horizontal one is complete, so heights can depend on final widths. No entry for 'h' appears,
    // because the walk stops at "plain".
    EXPECT_EQ(
        (std::vector<std::string>{"c:calcH", "g:calcH", "f:fitH", "g:setH", "c:calcV", "g:calcV", "f:fitV", "g:setV"}),
        Events());
}

struct SizeCase
{
    const char* name;
    float expected;
    // Elements as (min, preferred, priority).
    std::vector<std::array<float, 3>> elements;
};

TEST_F(LayoutTest, PreferredWidthTakesTheHighestPriorityThenTheLargestWish)
{
    const SizeCase cases[] = {
        {"minimum above preferred", 80.0f, {{80.0f, 50.0f, 0.0f}}},
        {"largest of equal priorities", 40.0f, {{-1.0f, 30.0f, 0.0f}, {-1.0f, 40.0f, 0.0f}}},
        {"higher priority with a smaller wish", 20.0f, {{-1.0f, 20.0f, 1.0f}, {-1.0f, 40.0f, 0.0f}}},
        {"higher priority without a wish", 40.0f, {{-1.0f, -1.0f, 1.0f}, {-1.0f, 40.0f, 0.0f}}},
        {"no wish at all", 0.0f, {{-1.0f, -1.0f, 0.0f}}},
    };
    // A preferred size below the minimum is raised to it: 50 becomes 80. Priority 1 with 20 beats
    // priority 0 with 40, but with -1 it has no say and the 40 counts. If nobody has a wish the
    // result is 0.
    for (const SizeCase& c : cases)
    {
        Deroz::GameObject& rect = MakeUI(c.name, nullptr, {});
        for (const std::array<float, 3>& element : c.elements)
            AddElement(rect, 'e', element[0], element[1], static_cast<int32_t>(element[2]));
        EXPECT_EQ(c.expected, LayoutUtility::GetPreferredWidth(RectWrapper(rect))) << c.name;
    }
}

TEST_F(LayoutTest, ALayoutElementOverridesTheContentOnlyWhereItHasAWish)
{
    Deroz::GameObject& rect = MakeUI("image", nullptr, {});
    AddElement(rect, 'i', 0.0f, 30.0f, 0);
    DerozEngine::UI::LayoutElement* const element = Add<DerozEngine::UI::LayoutElement>(rect);
    // The new element has no wish yet, so the minimum of 0 from the test element shows through.
    EXPECT_EQ(0.0f, LayoutUtility::GetMinWidth(RectWrapper(rect)));
    element->set_minWidth(10.0f);
    EXPECT_EQ(10.0f, LayoutUtility::GetMinWidth(RectWrapper(rect)));
    // Each property is decided separately: the element's minimum does not hide the other
    // component's preferred 30.
    EXPECT_EQ(30.0f, LayoutUtility::GetPreferredWidth(RectWrapper(rect)));
    element->set_enabled(false);
    // A disabled element is passed over although it still holds its 10.
    EXPECT_EQ(0.0f, LayoutUtility::GetMinWidth(RectWrapper(rect)));
}

TEST_F(LayoutTest, AnInactiveLayoutElementMarksNothing)
{
    Deroz::GameObject& group = MakeUI("group", nullptr, {});
    Add<UITestLayoutGroup>(group)->m_Tag = 'g';
    Deroz::GameObject& child = MakeUI("child", &group, {});
    DerozEngine::UI::LayoutElement* const element = Add<DerozEngine::UI::LayoutElement>(child);
    // Adding the element marks by itself, without a call to the rebuilder.
    EXPECT_EQ((std::vector<std::string>{"group"}), QueuedRoots());
    PerformUpdate();

    element->set_enabled(false);
    // Clears anything the disabling queued, so that an empty queue below is due to the two calls
    // that follow.
    PerformUpdate();
    element->SetDirty();
    element->set_preferredWidth(25.0f);
    EXPECT_TRUE(QueuedRoots().empty());
    element->set_enabled(true);
    // The width set while disabled reaches the layout through the mark made on enabling.
    EXPECT_EQ((std::vector<std::string>{"group"}), QueuedRoots());
    PerformUpdate();
}
} // namespace
