/*
 * Checks how canvas group alpha combines down a hierarchy and when a group tells the objects below
 * it about a change. The tests build a small tree, change groups through their setters, then read
 * the stored value, the result of GetCanvasGroupAlphaBetween or the messages in SceneJournal. The
 * journal is shared static state, so it is cleared just before the step whose messages are
 * counted.
 */
#include <cmath>
#include <limits>

#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
using CanvasGroupTests = CanvasTest;

// The object must carry a group, since the query result is cast and dereferenced with no check.
UI::CanvasGroup& GroupOf(const Deroz::GameObject& gameObject)
{
    return *static_cast<UI::CanvasGroup*>(gameObject.QueryComponent(UI::CanvasGroup::kClassID));
}

TEST_F(CanvasGroupTests, NestedGroupsMultiplyUnlessTheLowerIgnoresItsParents)
{
    Deroz::GameObject* const root = MakeUI("Root", {UI::Canvas::kClassID});
    Deroz::GameObject* const a = MakeUI("A", {UI::CanvasGroup::kClassID}, root);
    Deroz::GameObject* const b = MakeUI("B", {UI::CanvasGroup::kClassID}, a);
    Deroz::GameObject* const graphic = MakeUI("Graphic", {UI::CanvasRenderer::kClassID}, b);
    GroupOf(*a).SetAlpha(0.5f);
    GroupOf(*b).SetAlpha(0.5f);
    const Transform* const stop = &TransformOf(*root);
    // Two groups at 0.5 and a start factor of 1.0 give 0.5 * 0.5 * 1.0 = 0.25.
    EXPECT_FLOAT_EQ(0.25f, UI::GetCanvasGroupAlphaBetween(TransformOf(*graphic), stop, 1.0f));

    // The renderer's element takes the same product at its sync.
    UI::Canvas& canvas = ComponentOf<UI::Canvas>(*root);
    Refresh(canvas);
    EXPECT_FLOAT_EQ(0.25f, canvas.GetElementList().GetElement(0).inheritedAlpha);

    // Only what a load sets: ignoring parent groups ends the walk at B, without the factor.
    Deroz::GameObject* const c = MakeUI("C", {UI::CanvasGroup::kClassID}, a);
    Deroz::GameObject* const below = MakeUI("Below", {}, c);
    UI::CanvasGroup& ignoring = GroupOf(*c);
    ignoring.SetAlpha(0.5f);
    SetIgnoreParentGroupsAsLoaded(ignoring);
    // C's own 0.5 is the whole result: neither A's 0.5 nor the 0.3 passed in is multiplied, which
    // would have given 0.075. The next check shows that the 0.3 does count when the walk is not
    // cut short.
    EXPECT_FLOAT_EQ(0.5f, UI::GetCanvasGroupAlphaBetween(TransformOf(*below), stop, 0.3f));
    EXPECT_FLOAT_EQ(0.25f * 0.3f, UI::GetCanvasGroupAlphaBetween(TransformOf(*graphic), stop, 0.3f));
}

TEST_F(CanvasGroupTests, OnlyTheFirstEnabledGroupOfAGameObjectCounts)
{
    Deroz::GameObject* const node = MakeUI("Node", {UI::CanvasGroup::kClassID, UI::CanvasGroup::kClassID});
    UI::CanvasGroup& first = *static_cast<UI::CanvasGroup*>(&node->GetComponentAtIndex(1));
    UI::CanvasGroup& second = *static_cast<UI::CanvasGroup*>(&node->GetComponentAtIndex(2));
    first.SetAlpha(0.5f);
    second.SetAlpha(0.1f);
    // A product of both groups would give 0.05, and the second group alone 0.1.
    EXPECT_FLOAT_EQ(0.5f, UI::GetCanvasGroupAlphaBetween(TransformOf(*node), nullptr, 1.0f));

    // A disabled group does not count, and disabling it tells the subtree.
    Deroz::GameObject* const listener = MakeUI("Listener", {ScriptBehaviour::kClassID}, node);
    SceneJournal::entries.clear();
    first.SetEnabled(false);
    // The second group, still enabled at 0.1, does not take over; only the factor 1.0 is left.
    EXPECT_FLOAT_EQ(1.0f, UI::GetCanvasGroupAlphaBetween(TransformOf(*node), nullptr, 1.0f));
    EXPECT_EQ(1u, SceneJournal::Matching("Listener/MonoBehaviour OnCanvasGroupChanged").size());
    (void)listener;
}

TEST_F(CanvasGroupTests, AlphaIsClampedAndNaNLeavesTheGroupUnchanged)
{
    Deroz::GameObject* const node = MakeUI("Node", {UI::CanvasGroup::kClassID, ScriptBehaviour::kClassID});
    UI::CanvasGroup& group = GroupOf(*node);
    struct Case
    {
        float set;
        float stored;
    };
    // The order of the rows matters: the NaN row expects the 0.25 stored by the row before it. A
    // stored NaN would fail the check, as NaN equals nothing.
    const Case cases[] = {
        {-0.5f, 0.0f}, {2.0f, 1.0f}, {0.25f, 0.25f}, {std::numeric_limits<float>::quiet_NaN(), 0.25f}};
    for (const Case& c : cases)
    {
        group.SetAlpha(c.set);
        EXPECT_EQ(c.stored, group.GetAlpha()) << c.set;
    }

    // Setting 1.5 on a group at 1 notifies although the stored value stays 1.
    group.SetAlpha(1.0f);
    SceneJournal::entries.clear();
    group.SetAlpha(1.5f);
    EXPECT_EQ(1.0f, group.GetAlpha());
    EXPECT_EQ(1u, SceneJournal::Matching("OnCanvasGroupChanged").size());

    // Validation clamps loaded values the same way.
    group.SetAlpha(0.5f);
    SetAlphaAsLoaded(group, -3.0f);
    group.CheckConsistency();
    EXPECT_EQ(0.0f, group.GetAlpha());
}

TEST_F(CanvasGroupTests, AGroupOnAnInactiveGameObjectChangesSilently)
{
    Deroz::GameObject* const node =
        MakeUI("Node", {UI::CanvasGroup::kClassID, ScriptBehaviour::kClassID}, nullptr, false);
    UI::CanvasGroup& group = GroupOf(*node);
    SceneJournal::entries.clear();
    group.SetAlpha(0.3f);
    group.SetInteractable(false);
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(0.3f, group.GetAlpha());
    EXPECT_FALSE(group.GetInteractable());
    EXPECT_FALSE(group.GetBlocksRaycasts());
    EXPECT_TRUE(SceneJournal::Matching("OnCanvasGroupChanged").empty());

    // Active, every change tells the subtree once; an unchanged value does not.
    node->Activate();
    // Cleared after activation, so that only messages from the setters are counted. Both flags are
    // still false from the silent changes above, so the first and third calls are changes and the
    // repeated one is not, which makes two.
    SceneJournal::entries.clear();
    group.SetInteractable(true);
    group.SetInteractable(true);
    group.SetBlocksRaycasts(true);
    EXPECT_EQ(2u, SceneJournal::Matching("OnCanvasGroupChanged").size());
}
} // namespace
