/*
 * Exercises a dropdown from closed to open and back: value clamping and change reports, building
 * the item list from the template, its size and flipping, and the ways of closing it. MakeDropdown
 * places a dropdown with a listener whose static log is read through Log(). Show() creates the
 * list, its items and a blocker; choosing, cancelling or touching the blocker removes the blocker
 * at once, while the list object lives on until its fade ends. Tests that check the end of the
 * fade must therefore move the timeline forward first.
 */
#include <string>
#include <vector>

#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIFormTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using DerozEngine::GameObject;
using DerozEngine::UI::DefaultControls;
using DerozEngine::UI::Dropdown;
using EventList = std::vector<std::string>;

class DropdownTest : public UIFormSceneTest
{
protected:
    // A default dropdown centred at (160, y) with the given number of
    // options, listened to with tag 'd'.
    Dropdown* MakeDropdown(const int options = 3, const float y = 300)
    {
        GameObject* const root = Place(DefaultControls::CreateDropdown(s_NoSprites), 160, y, 160, 30);
        Dropdown* const dropdown = root->GetComponent<Dropdown>();
        dropdown->get_captionText()->set_font(MakeFont());
        dropdown->get_itemText()->set_font(MakeFont());
        // A default dropdown already has three options, "Option A" to "Option C", so 3 keeps
        // those. Any other count replaces them with "o0", "o1" and so on.
        if (options != 3)
        {
            dropdown->ClearOptions();
            for (int i = 0; i < options; ++i)
                dropdown->get_options()->Add(Dropdown::OptionData::New(Managed(("o" + std::to_string(i)).c_str())));
            // The options were added straight to the list, which bypasses the dropdown, so the
            // caption has to be refreshed by hand.
            dropdown->RefreshShownValue();
        }
        using IndexAction = DerozEngine::Events::EventAction<int32_t>;
        // Subscribed last, so nothing done while setting up the options can reach the log.
        dropdown->get_onValueChanged()->AddListener(static_cast<IndexAction*>(System::Delegate::Create(
            IndexAction::s_Class, UIFormListener::New('d'), UIFindMethod(UIFormListener::s_Class, "OnIndex"))));
        return dropdown;
    }

    static DerozEngine::RectTransform* Rect(GameObject* gameObject)
    {
        return static_cast<DerozEngine::RectTransform*>(gameObject->get_transform());
    }
    // Reading empties the log: the swap hands over the entries and leaves the static list blank.
    // Each call thus returns just what was reported since the previous one.
    static EventList Log()
    {
        EventList log;
        log.swap(UIFormListener::s_Log);
        return log;
    }
    // The open list's content: the item template copy first, then one
    // item per option.
    static DerozEngine::Transform* Content(Dropdown* dropdown)
    {
        // Goes through the first item, so the list must be open and hold at least one option.
        return dropdown->m_Items->get_Item(0)->get_rectTransform()->get_parent();
    }
};

TEST_F(DropdownTest, ValuesAreClampedToTheOptionsAndOnlyChangesAreReported)
{
    Dropdown* const dropdown = MakeDropdown();
    // Valid values for three options are 0 to 2, so 7 becomes 2, and the listener is told the
    // clamped value.
    dropdown->set_value(7);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(Utf8Of(dropdown->get_captionText()->get_text()), "Option C");
    // The value is already 2, so this adds no second report; the log below holds the one entry
    // from the clamped call.
    dropdown->set_value(2);
    EXPECT_EQ(Log(), (EventList{"d:2"}));

    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->get_value(), 2) << "clearing keeps the value";
    EXPECT_EQ(Utf8Of(dropdown->get_captionText()->get_text()), "");
    // 0 differs from the kept value 2, so this would count as a change if there were options to
    // choose from.
    dropdown->set_value(0);
    EXPECT_EQ(dropdown->get_value(), 2) << "no options: ignored";
    EXPECT_EQ(Log(), EventList{});
}

TEST_F(DropdownTest, ATemplateWithoutAToggleLogsOneErrorPerShowAndNeverOpens)
{
    Dropdown* const dropdown = MakeDropdown();
    // A template with a child but no Toggle anywhere below it, which is the part an item needs to
    // be selectable.
    GameObject* const bare = DefaultControls::CreateUIObject(Managed("bare"), dropdown->get_gameObject());
    DefaultControls::CreateUIObject(Managed("item"), bare);
    bare->SetActive(false);
    dropdown->set_template(Rect(bare));
    dropdown->set_itemText(nullptr);
    LogCapture log;
    dropdown->Show();
    dropdown->Show();
    // Two calls, two messages: the failed check is repeated on the next Show() and not remembered.
    EXPECT_EQ(CountContaining(log, "The dropdown template is not valid"), 2);
    EXPECT_EQ(dropdown->m_Dropdown, nullptr);
    EXPECT_FALSE(dropdown->get_template()->get_gameObject()->get_activeSelf());
}

TEST_F(DropdownTest, TheListHoldsOneItemPerOptionAndShrinksToThem)
{
    // The two counts lie on either side of the list's height limit. Five options need 20 * 5 + 8 =
    // 108 and the list shrinks to that; twelve need 20 * 12 + 8 = 248, so the list stays at 150
    // and the content is taller than it.
    for (const int options : {5, 12})
    {
        Dropdown* const dropdown = MakeDropdown(options);
        dropdown->Show();
        ASSERT_NE(dropdown->m_Dropdown, nullptr);
        EXPECT_EQ(dropdown->m_Items->get_Count(), options);
        EXPECT_NE(dropdown->m_Blocker, nullptr);
        DerozEngine::Transform* const content = Content(dropdown);
        // One more than the options, because the copy of the item template stays in the content as
        // child 0, switched off.
        EXPECT_EQ(content->get_childCount(), options + 1);
        EXPECT_FALSE(content->GetChild(0)->get_gameObject()->get_activeSelf()) << "the item template copy";
        const float contentHeight = static_cast<DerozEngine::RectTransform*>(content)->get_sizeDelta().y;
        EXPECT_FLOAT_EQ(contentHeight, 20.0f * float(options) + 8.0f);
        const float listHeight = Rect(dropdown->m_Dropdown)->get_rect().get_height();
        EXPECT_FLOAT_EQ(listHeight, options == 5 ? 108.0f : 150.0f);
        // The first option at the top, the chosen one on.
        EXPECT_GT(dropdown->m_Items->get_Item(0)->get_rectTransform()->get_anchoredPosition().y,
                  dropdown->m_Items->get_Item(1)->get_rectTransform()->get_anchoredPosition().y);
        // Each copy's references point into that copy.
        for (int i = 0; i < options; ++i)
        {
            Dropdown::DropdownItem* const item = dropdown->m_Items->get_Item(i);
            EXPECT_EQ(item->get_toggle()->get_gameObject(), item->get_gameObject());
            // Compared by parent, so a text reference still pointing into the template or into
            // another item would fail.
            EXPECT_EQ(item->get_text()->get_transform()->get_parent(), item->get_transform());
            EXPECT_EQ(Utf8Of(item->get_text()->get_text()), "o" + std::to_string(i));
        }
        // No value was set, so the dropdown stands at 0 and the first item is the one switched on.
        EXPECT_TRUE(dropdown->m_Items->get_Item(0)->get_toggle()->get_isOn());
        EXPECT_FALSE(dropdown->m_Items->get_Item(1)->get_toggle()->get_isOn());
    }
}

TEST_F(DropdownTest, NearTheBottomTheListFlipsAboveTheDropdown)
{
    // The list for three options is 20 * 3 + 8 = 68 high. A dropdown centred at 400 has its lower
    // edge at 385 and leaves room for it; centred at 40 the edge is at 25, which does not.
    Dropdown* const high = MakeDropdown(3, 400);
    high->Show();
    EXPECT_FLOAT_EQ(Rect(high->m_Dropdown)->get_pivot().y, 1.0f) << "room below: not flipped";
    Dropdown* const low = MakeDropdown(3, 40);
    low->Show();
    DerozEngine::RectTransform* const list = Rect(low->m_Dropdown);
    // A pivot at the bottom together with an anchor at the top places the list's lower edge
    // against the dropdown's upper edge, so it grows upwards.
    EXPECT_FLOAT_EQ(list->get_pivot().y, 0.0f);
    EXPECT_FLOAT_EQ(list->get_anchorMin().y, 1.0f);
    EXPECT_FLOAT_EQ(list->get_pivot().x, 0.5f) << "X stays";
}

TEST_F(DropdownTest, ChoosingAnItemSetsTheValueAndClosesTheListAfterItsFade)
{
    Dropdown* const dropdown = MakeDropdown();
    dropdown->Show();
    GameObject* const list = dropdown->m_Dropdown;
    DerozEngine::Transform* const content = Content(dropdown);
    // Calls the handler directly with the toggle of the template copy, which is child 0 of the
    // content but stands for no option. The list must stay open, as the remaining blocker shows.
    dropdown->OnSelectItem(content->GetChild(0)->GetComponent<DerozEngine::UI::Toggle>());
    EXPECT_EQ(Log(), EventList{}) << "the template copy changes nothing";
    EXPECT_NE(dropdown->m_Blocker, nullptr);

    // Switching the toggle on is enough to select the item: its change event sets the value,
    // reports it and starts closing the list.
    dropdown->m_Items->get_Item(2)->get_toggle()->set_isOn(true);
    EXPECT_EQ(dropdown->get_value(), 2);
    EXPECT_EQ(Log(), (EventList{"d:2"}));
    EXPECT_EQ(dropdown->m_Blocker, nullptr);
    EXPECT_EQ(dropdown->m_Dropdown, list) << "still fading";
    // m_Dropdown is still set during the fade, and a Show() in that time leaves the old list in
    // place.
    dropdown->Show();
    EXPECT_EQ(dropdown->m_Dropdown, list) << "no second list while fading out";
    // Advances far enough for the fade to finish and the delayed removal to run.
    RunUntil(m_Timeline.Now() + 0.3);
    EXPECT_EQ(dropdown->m_Dropdown, nullptr);
    // The pointer was saved before closing, so this checks that the list object itself was
    // destroyed and not merely that the field was cleared.
    EXPECT_TRUE(DerozEngine::UI::IsNone(list));
}

TEST_F(DropdownTest, CancellingOnAnItemClosesTheList)
{
    Dropdown* const dropdown = MakeDropdown();
    dropdown->Show();
    dropdown->m_Items->get_Item(1)->OnCancel(nullptr);
    EXPECT_EQ(dropdown->m_Blocker, nullptr);
    EXPECT_EQ(Log(), EventList{});
}

TEST_F(DropdownTest, TouchingTheBlockerClosesTheListAndKeepsTheValue)
{
    Dropdown* const dropdown = MakeDropdown();
    dropdown->set_value(1);
    // Discards the "d:1" report from set_value, so that the empty log expected below speaks for
    // the click alone.
    Log();
    dropdown->Show();
    GameObject* const blocker = dropdown->m_Blocker;
    ASSERT_NE(blocker, nullptr);
    // The blocker hangs under the canvas and not under the dropdown, so it can cover the area
    // outside the control.
    EXPECT_EQ(Rect(blocker)->get_parent(), Wrapper(CanvasObject())->get_transform());
    DerozEngine::EventSystems::PointerEventData* const click =
        DerozEngine::EventSystems::PointerEventData::New(m_EventSystem);
    click->set_button(DerozEngine::EventSystems::PointerEventData::InputButton::Left);
    // The click is delivered straight to the blocker's button, without a raycast.
    blocker->GetComponent<DerozEngine::UI::Button>()->OnPointerClick(click);
    EXPECT_EQ(dropdown->m_Blocker, nullptr);
    EXPECT_EQ(dropdown->get_value(), 1);
    EXPECT_EQ(Log(), EventList{});
    // The blocker is already gone at this point; the list needs the extra time for its fade.
    RunUntil(m_Timeline.Now() + 0.3);
    EXPECT_EQ(dropdown->m_Dropdown, nullptr);
}
} // namespace
