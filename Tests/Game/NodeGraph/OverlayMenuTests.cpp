/*
 * Drives the overlay menu by simulated GUI events and checks its item tree, its placement and
 * which callback runs. A test fills a menu, opens it, which makes it the popup layer's open menu,
 * and then sends events through PopupLayer::BeforeGui, while drawing happens in
 * PopupLayer::AfterGui. The callbacks are managed static methods that append to one shared list,
 * so a test reads from it what was chosen and in which order. That list and the open menu are
 * static and are reset before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

using DerozEngine::EventType;
using DerozEngine::GUIContent;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozGame::CanvasContextMenu;
using DerozGame::MenuAction;
using DerozGame::MenuDataAction;
using DerozGame::OverlayMenu;
using DerozGame::OverlayMenuItem;
using DerozGame::PopupLayer;

namespace
{
// Grows by one entry per callback run and is emptied only in SetUp, so later checks within a test
// count the earlier choices too.
std::vector<std::string> s_Chosen;

// The callbacks the menu items run, as static methods of the test image.
struct MenuLog
{
    static void Chosen() { s_Chosen.push_back("plain"); }
    static void ChosenWith(System::Object* data)
    {
        // The cast is unchecked, so items using this callback must carry a managed string as their
        // data.
        s_Chosen.push_back(NodeGraphTest::TextForTests(static_cast<System::String*>(data)));
    }
    static void FirstCanvasType(System::Type* type)
    {
        // The prefix tells the two canvas type callbacks apart when both have been handed to the
        // same menu.
        s_Chosen.push_back("first " + NodeGraphTest::TextForTests(type->get_Name()));
    }
    static void SecondCanvasType(System::Type* type)
    {
        s_Chosen.push_back("second " + NodeGraphTest::TextForTests(type->get_Name()));
    }
};

// Gives the callbacks a managed class to belong to. It is registered as "MenuLog", the name
// Callback looks methods up by, and its class pointer also shows whether registration has been
// done.
class MenuLogClass final : public System::Object
{
    DEROZ_MANAGED_CLASS()
};

class OverlayMenuTest : public NodeGraphGuiTest
{
protected:
    static void SetUpTestSuite()
    {
        NodeGraphGuiTest::SetUpTestSuite();
        // The class pointer outlives the suite, so a repeated suite set-up in the same process
        // must not register the class a second time.
        if (MenuLogClass::s_Class != nullptr)
            return;
        MakeTexture(12, 12, DerozEngine::Color::get_white(), "Textures/MenuArrow");
        constexpr uint16_t kStatic = kMethodAttributePublic | kMethodAttributeStatic;
        RegisterManagedClass<MenuLogClass>(TestImage(), "", "MenuLog")
            .Method<&MenuLog::Chosen>("Chosen", kStatic)
            .Method<&MenuLog::ChosenWith>("ChosenWith", kStatic)
            .Method<&MenuLog::FirstCanvasType>("FirstCanvasType", kStatic)
            .Method<&MenuLog::SecondCanvasType>("SecondCanvasType", kStatic);
    }

    void SetUp() override
    {
        NodeGraphGuiTest::SetUp();
        s_Chosen.clear();
        // A menu left open by an earlier test would otherwise still receive this test's events.
        PopupLayer::openMenu = nullptr;
    }

    template <class Delegate>
    static Delegate* Callback(const char* name)
    {
        // The target is null because the methods are static. The delegate type has to fit the
        // method's parameters: MenuAction goes with Chosen, MenuDataAction with ChosenWith.
        return static_cast<Delegate*>(
            System::Delegate::Create(Delegate::s_Class, nullptr, TestMethod("MenuLog", name)));
    }

    static GUIContent* Content(const char* text)
    {
        GUIContent* const content = ManagedNew<GUIContent>();
        content->Construct(Managed(text));
        return content;
    }

    static void AddPlain(OverlayMenu* menu, const char* path)
    {
        // Every item added here runs the same callback, so the log shows that an item was chosen
        // but not which one.
        menu->AddEntry(Content(path), false, Callback<MenuAction>("Chosen"));
    }

    static std::string TextOf(OverlayMenuItem* item) { return Text(item->content->get_text()); }

    // One GUI event over the open popup at the mouse position.
    static void Event(EventType type, Vector2 mouse, int button = 0)
    {
        // The type, position and button must all be in place before BeforeGui runs, since that
        // call handles the event.
        SetEvent(type);
        Device().mousePosition = mouse;
        Device().button = button;
        PopupLayer::BeforeGui();
    }
};

TEST_F(OverlayMenuTest, PathsSharingTheirFirstSegmentsMeetInOneGroupInOrder)
{
    OverlayMenu* const menu = OverlayMenu::New();
    AddPlain(menu, "Spawn/Enemies/Drone");
    AddPlain(menu, "Spawn/Enemies/Tank");
    // Two paths were added but they share "Spawn", so the top level has a single entry.
    ASSERT_EQ(1, menu->items->get_Count());
    OverlayMenuItem* const spawn = menu->items->get_Item(0);
    EXPECT_TRUE(spawn->group);
    EXPECT_EQ("Spawn", TextOf(spawn));
    ASSERT_EQ(1, spawn->childItems->get_Count());
    OverlayMenuItem* const enemies = spawn->childItems->get_Item(0);
    EXPECT_TRUE(enemies->group);
    // A group's path runs from the root down to its own level, while its text is just the last
    // segment.
    EXPECT_EQ("Spawn/Enemies", Text(enemies->path));
    ASSERT_EQ(2, enemies->childItems->get_Count());
    EXPECT_EQ("Drone", TextOf(enemies->childItems->get_Item(0)));
    EXPECT_EQ("Tank", TextOf(enemies->childItems->get_Item(1)));
    EXPECT_EQ("Spawn/Enemies/Tank", Text(enemies->childItems->get_Item(1)->path));

    // A plain item is no group: a path under its name makes a second entry.
    AddPlain(menu, "Wave");
    AddPlain(menu, "Wave/Boss");
    // The entries are the group "Spawn", the item "Wave" and a new group "Wave" that holds "Boss".
    ASSERT_EQ(3, menu->items->get_Count());
    EXPECT_FALSE(menu->items->get_Item(1)->group);
    EXPECT_TRUE(menu->items->get_Item(2)->group);
    EXPECT_EQ("Wave", TextOf(menu->items->get_Item(2)));
}

TEST_F(OverlayMenuTest, AMenuTooTallForTheScreenOpensUpwards)
{
    OverlayMenu* const menu = OverlayMenu::New();
    // The longest of these names has five characters, which gives the width expected below.
    for (const char* name : {"One", "Two", "Three", "Four", "Five"})
        AddPlain(menu, name);
    menu->AddDivider(Managed(""));
    menu->Open(Vector2(50.0f, 100.0f), 40.0f);
    // There is room below this point, so the menu's top edge stays at the requested height.
    EXPECT_FLOAT_EQ(100.0f, menu->position.get_y());
    // Five rows and a 3 pixel separator; the widest text plus 10.
    EXPECT_FLOAT_EQ(5 * kLineHeight + 3.0f, menu->position.get_height());
    EXPECT_FLOAT_EQ(5 * kCharacterWidth + 10.0f, menu->position.get_width());
    // Opening a menu is what registers it with the popup layer; no separate call is needed.
    EXPECT_EQ(menu, PopupLayer::openMenu);

    menu->Open(Vector2(50.0f, 550.0f), 40.0f);
    // Opened this low, the menu is placed with its bottom edge at 550 instead of its top edge.
    EXPECT_FLOAT_EQ(550.0f - menu->position.get_height(), menu->position.get_y());
}

TEST_F(OverlayMenuTest, ALeftReleaseChoosesAnItemARightReleaseDoesNot)
{
    CanvasContextMenu* const contextMenu = CanvasContextMenu::New();
    // The data given here comes back as the callback's argument, which is how the log gets "first
    // data".
    contextMenu->AddEntry(Content("First"), false, Callback<MenuDataAction>("ChosenWith"), Managed("first data"));
    contextMenu->AddDivider(Managed(""));
    contextMenu->AddEntry(Content("Second"), false, Callback<MenuAction>("Chosen"));
    contextMenu->Open(Vector2(100.0f, 100.0f), 40.0f);
    ASSERT_TRUE(PopupLayer::IsOpen());

    // The separator's 3 pixels do not react.
    Event(EventType::MouseDown, Vector2(105.0f, 100.0f + kLineHeight + 1.5f));
    // The press landed 1.5 pixels below the first row, in the middle of the separator. It neither
    // chooses a neighbouring row nor closes the menu.
    EXPECT_TRUE(s_Chosen.empty());
    EXPECT_TRUE(PopupLayer::IsOpen());

    // Over the first row: rows start at the panel's content offset.
    Event(EventType::MouseUp, Vector2(105.0f, 105.0f), 1);
    EXPECT_TRUE(s_Chosen.empty());
    EXPECT_TRUE(PopupLayer::IsOpen());
    // Layout and repaint are the popup's after the canvas.
    SetEvent(EventType::Repaint);
    PopupLayer::BeforeGui();
    // During a repaint BeforeGui must draw nothing, or the canvas drawn after it would cover the
    // menu.
    EXPECT_TRUE(DrawsOf("label").empty());
    PopupLayer::AfterGui();
    // One label for each of the two entries; the separator draws none.
    EXPECT_EQ(2u, DrawsOf("label").size());
    // The mouse still rests at (105, 105) from the last event, so the first row is drawn as
    // hovered.
    EXPECT_EQ(DerozGame::OverlayMenu::hoverStyle, DrawsOf("label")[0].style);

    Event(EventType::MouseUp, Vector2(105.0f, 105.0f), 0);
    ASSERT_EQ(1u, s_Chosen.size());
    EXPECT_EQ("first data", s_Chosen[0]);
    // Choosing an item closes the popup, which is why the menu has to be opened again below.
    EXPECT_FALSE(PopupLayer::IsOpen());
    EXPECT_EQ(1, Device().usedEvents);

    // The row under the separator, the menu shown again.
    contextMenu->Open(Vector2(100.0f, 100.0f), 40.0f);
    // The height adds up to the first row, the 3 pixel separator and 5 pixels into the second row.
    // A left press chooses an item just as a left release does.
    Event(EventType::MouseDown, Vector2(105.0f, 100.0f + kLineHeight + 3.0f + 5.0f));
    ASSERT_EQ(2u, s_Chosen.size());
    EXPECT_EQ("plain", s_Chosen[1]);
}

TEST_F(OverlayMenuTest, MovingTwentyFivePixelsAwayClosesTheMenu)
{
    OverlayMenu* const menu = OverlayMenu::New();
    AddPlain(menu, "Only");
    menu->Open(Vector2(100.0f, 100.0f), 40.0f);
    // Measured from the menu's right edge, which lies at 100 plus its width: 15 pixels beyond it
    // the menu stays open, 25 pixels beyond it closes. The height is the same in both moves, so
    // only the sideways distance changes.
    Event(EventType::MouseMove, Vector2(100.0f + menu->position.get_width() + 15.0f, 110.0f));
    EXPECT_TRUE(PopupLayer::IsOpen());
    Event(EventType::MouseMove, Vector2(100.0f + menu->position.get_width() + 25.0f, 110.0f));
    EXPECT_FALSE(PopupLayer::IsOpen());
}

TEST_F(OverlayMenuTest, HoveringAGroupOpensItsSubmenuToTheRight)
{
    OverlayMenu* const menu = OverlayMenu::New();
    // The path makes a group "Nodes" with one child, the smallest menu that has a submenu.
    AddPlain(menu, "Nodes/Wave");
    menu->Open(Vector2(100.0f, 100.0f), 40.0f);
    Event(EventType::MouseMove, Vector2(105.0f, 105.0f));
    OverlayMenuItem* const group = menu->items->get_Item(0);
    // The hover has set the submenu's rectangle, 4 pixels to the right of the menu's own right
    // edge. The press further down takes its position from this rectangle, so the hover must come
    // first.
    EXPECT_FLOAT_EQ(100.0f + menu->position.get_width() + 4.0f, group->childRect.get_x());
    // Its arrow is drawn at the row's right end.
    SetEvent(EventType::Repaint);
    PopupLayer::AfterGui();
    EXPECT_FALSE(DrawsOf("texture").empty());
    // Choosing in the submenu.
    Event(EventType::MouseDown, Vector2(group->childRect.get_x() + 5.0f, group->childRect.get_y() + 5.0f));
    // The press lies outside the main menu's rectangle, so an entry in the log means that the
    // submenu handled it.
    ASSERT_EQ(1u, s_Chosen.size());
}

TEST_F(OverlayMenuTest, TheCanvasTypeMenuHasOneItemPerTypeAndKeepsTheLastCallback)
{
    // Fills the registry first, because the menus are built from it and the item count is compared
    // with it.
    DerozGame::CanvasTypeRegistry::FetchCanvasTypes();
    CanvasContextMenu* menu = CanvasContextMenu::New();
    DerozGame::CanvasTypeRegistry::FillCanvasTypeMenu(menu, Callback<System::Action<System::Type*>>("FirstCanvasType"));
    // The second menu replaces the first, so filling it must neither add to the earlier items nor
    // keep their callback.
    menu = CanvasContextMenu::New();
    DerozGame::CanvasTypeRegistry::FillCanvasTypeMenu(menu,
                                                      Callback<System::Action<System::Type*>>("SecondCanvasType"));
    // The items are read through the static menu behind CanvasContextMenu, not through the object
    // that was filled.
    OverlayMenu* const overlay = CanvasContextMenu::menu;
    // Had the first filling survived, there would be two items for each type.
    ASSERT_EQ(DerozGame::CanvasTypeRegistry::s_Registry->get_Count(), overlay->items->get_Count());
    EXPECT_EQ("Default", TextOf(overlay->items->get_Item(0)));
    overlay->items->get_Item(0)->Invoke();
    ASSERT_EQ(1u, s_Chosen.size());
    // The prefix shows that the later callback ran, and the rest that the item labelled "Default"
    // passes the GraphCanvas type.
    EXPECT_EQ("second GraphCanvas", s_Chosen[0]);
}
} // namespace
