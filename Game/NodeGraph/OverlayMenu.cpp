/*
 * Builds a tree of menu entries from slash-separated texts, lays it out, draws it and feeds it the
 * mouse. Each added entry passes through ResolveParentGroup, which makes the groups on its way;
 * Open then places the root level and puts the menu in PopupLayer::openMenu, from where BeforeGui
 * and AfterGui call DrawOpenLevels. DrawLevel walks the entries of a level, and DrawEntry reports
 * back through hoverPath, pendingGroup, cursorY and chosen, which decide what is drawn next and
 * when the menu closes. The styles and the row height are static and set by Construct, so a menu
 * has to be constructed before one is measured or drawn.
 */
#include "Game/NodeGraph/OverlayMenu.h"

#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozGame
{
using DerozEngine::Event;
using DerozEngine::EventType;
using DerozEngine::GUI;
using DerozEngine::GUIContent;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using System::String;

namespace
{
// The sample text rows are measured with.
constexpr const char* kRowSample = "Sample Item";
constexpr int32_t kRightButton = 1;

bool SameText(String* first, String* second)
{
    return String::AreEqual(first, second);
}

// The first group of the list showing that text.
OverlayMenuItem* FindGroup(OverlayMenu::ItemList* items, String* text)
{
    // Separators are given no content, so the null test passes over them. A plain item with the
    // same text does not match either: an item "File" and a group "File" can stand in one list.
    for (int32_t index = 0; index < items->get_Count(); ++index)
    {
        OverlayMenuItem* const item = items->get_Item(index);
        if (item->content != nullptr && SameText(item->content->get_text(), text) && item->group)
            return item;
    }
    return nullptr;
}

// Empty parts are kept: "File/Open" gives "File" and "Open", "File/" gives "File" and an empty
// part. The vector starts with one segment, so even an empty text yields one. The text must not be
// null.
std::vector<std::u16string> SplitPath(const String* text)
{
    std::vector<std::u16string> segments(1);
    for (int32_t index = 0; index < text->GetLength(); ++index)
    {
        const char16_t unit = text->GetChars()[index];
        if (unit == u'/')
            segments.emplace_back();
        else
            segments.back().push_back(unit);
    }
    return segments;
}

String* StringOf(const std::u16string& units)
{
    return String::New(units.data(), static_cast<int32_t>(units.size()));
}

GUIContent* NewContent(String* text)
{
    GUIContent* const content = ManagedNew<GUIContent>();
    content->Construct(text);
    return content;
}
} // namespace

void MenuAction::Invoke()
{
    DynamicInvoke(nullptr);
}

void MenuDataAction::Invoke(System::Object* data)
{
    void* slots[] = {data};
    DynamicInvoke(slots);
}

// --- OverlayMenuItem

OverlayMenuItem* OverlayMenuItem::NewGroup(String* path, String* text)
{
    OverlayMenuItem* const item = ManagedNew<OverlayMenuItem>();
    item->path = path;
    item->content = NewContent(text);
    item->group = true;
    item->childItems = NewEmptyList<OverlayMenuItem*>();
    return item;
}

OverlayMenuItem* OverlayMenuItem::NewItem(String* path, GUIContent* content, MenuAction* callback)
{
    OverlayMenuItem* const item = ManagedNew<OverlayMenuItem>();
    item->path = path;
    item->content = content;
    item->callback = callback;
    return item;
}

OverlayMenuItem* OverlayMenuItem::NewItem(String* path, GUIContent* content, MenuDataAction* action,
                                          System::Object* data)
{
    OverlayMenuItem* const item = ManagedNew<OverlayMenuItem>();
    item->path = path;
    item->content = content;
    item->dataAction = action;
    item->itemData = data;
    return item;
}

OverlayMenuItem* OverlayMenuItem::NewSeparator()
{
    OverlayMenuItem* const item = ManagedNew<OverlayMenuItem>();
    item->separator = true;
    return item;
}

void OverlayMenuItem::Invoke()
{
    // The data callback wins when both are set; an entry with neither, such as a group, does
    // nothing.
    if (dataAction != nullptr)
        dataAction->Invoke(itemData);
    else if (callback != nullptr)
        callback->Invoke();
}

// --- OverlayMenu

void OverlayMenu::Construct()
{
    items = NewEmptyList<OverlayMenuItem*>();
    hoverPath = String::NewUtf8("");
    DerozEngine::GUISkin* const skin = GUI::get_skin();
    panelStyle = DerozEngine::GUIStyle::New(skin->get_box());
    // DrawLevel grows the panel by this offset on each side, and DrawEntry starts the rows at it.
    panelStyle->set_contentOffset(Vector2(2.0f, 2.0f));
    groupArrow = NodeGraphUtility::LoadCachedTexture(ManagedText(kGroupArrowPath));
    rowHeight = skin->get_label()->CalcHeight(NewContent(ManagedText(kRowSample)), 100.0f);
    hoverStyle = DerozEngine::GUIStyle::New(skin->get_label());
    hoverStyle->get_normal()->set_background(RuntimeEditorGui::MakeSwatch(1, DerozEngine::Color{0.4f, 0.4f, 0.4f, 1}));
}

OverlayMenu* OverlayMenu::New()
{
    OverlayMenu* const menu = ManagedNew<OverlayMenu>();
    menu->Construct();
    return menu;
}

void OverlayMenu::AddEntry(GUIContent* content, bool, MenuDataAction* action, System::Object* data)
{
    String* path = nullptr;
    // This has to run before the item is made, as it replaces content and fills path. "File/Open"
    // becomes an item labelled "Open" with the path "File/Open" in the group "File".
    OverlayMenuItem* const parent = ResolveParentGroup(content, path);
    OverlayMenuItem* const item = OverlayMenuItem::NewItem(path, content, action, data);
    (parent != nullptr ? parent->childItems : items)->Add(item);
}

void OverlayMenu::AddEntry(GUIContent* content, bool, MenuAction* action)
{
    String* path = nullptr;
    OverlayMenuItem* const parent = ResolveParentGroup(content, path);
    OverlayMenuItem* const item = OverlayMenuItem::NewItem(path, content, action);
    (parent != nullptr ? parent->childItems : items)->Add(item);
}

void OverlayMenu::AddDivider(String* dividerPath)
{
    // Only the group part of the path counts: "File/" and "File/x" both put the line into "File",
    // while "File" alone puts it at the top level.
    GUIContent* content = NewContent(dividerPath);
    String* path = nullptr;
    OverlayMenuItem* const parent = ResolveParentGroup(content, path);
    (parent != nullptr ? parent->childItems : items)->Add(OverlayMenuItem::NewSeparator());
}

OverlayMenuItem* OverlayMenu::ResolveParentGroup(GUIContent*& content, String*& path)
{
    String* const text = content->get_text();
    path = text;
    if (text == nullptr)
        return nullptr;
    const std::vector<std::u16string> segments = SplitPath(text);
    if (segments.size() < 2)
        return nullptr;

    // A group's label holds one segment but its path holds everything up to it, because DrawEntry
    // compares whole paths. For "A/B/C" the groups have the paths "A" and "A/B", and "C" is left
    // for the item.
    std::u16string folderPath = segments[0];
    String* const first = StringOf(segments[0]);
    OverlayMenuItem* parent = FindGroup(items, first);
    if (parent == nullptr)
    {
        parent = OverlayMenuItem::NewGroup(StringOf(folderPath), first);
        items->Add(parent);
    }
    for (size_t index = 1; index + 1 < segments.size(); ++index)
    {
        folderPath += u'/';
        folderPath += segments[index];
        if (parent == nullptr)
            LogNodeGraphError("Menu hierarchy broken: a group along '" + Utf8Text(text) + "' is missing");
        else if (parent->childItems == nullptr)
            LogNodeGraphError("Menu hierarchy broken: the group '" + Utf8Text(parent->content->get_text()) +
                              "' has no item list");
        String* const segment = StringOf(segments[index]);
        OverlayMenuItem* child = FindGroup(NullCheck(NullCheck(parent)->childItems), segment);
        if (child == nullptr)
        {
            child = OverlayMenuItem::NewGroup(StringOf(folderPath), segment);
            parent->childItems->Add(child);
        }
        parent = child;
    }
    // The caller's content object stays as it was; the new one carries over just the last
    // segment's text and the tooltip.
    GUIContent* const last = NewContent(StringOf(segments.back()));
    last->set_tooltip(content->get_tooltip());
    content = last;
    return parent;
}

void OverlayMenu::Open(const Vector2 corner, const float width)
{
    minimumWidth = width;
    position = LevelRect(corner, items, minimumWidth);
    // Otherwise the row hovered at the last showing would be selected before the mouse reaches a
    // row.
    hoverPath = String::NewUtf8("");
    // A menu shown again starts unchosen, or its first draw would close it.
    chosen = false;
    pendingGroup = nullptr;
    PopupLayer::openMenu = this;
}

void OverlayMenu::DrawOpenLevels()
{
    bool inRect = DrawLevel(position, items);
    // Drawing a level may name one group whose submenu is open, so the loop follows the open
    // branch down, one level per turn. The field is cleared before each draw; if it were not, a
    // level that names no group would be drawn again without end.
    while (pendingGroup != nullptr && !chosen)
    {
        OverlayMenuItem* const group = pendingGroup;
        pendingGroup = nullptr;
        // DrawLevel stands left of the "or", so the submenu is drawn even when the mouse was
        // already found in a level above.
        if (group->group)
            inRect = DrawLevel(group->childRect, group->childItems) || inRect;
    }
    if (!inRect || chosen)
        PopupLayer::openMenu = nullptr;
    CanvasEditorCore::RepaintNodes();
}

bool OverlayMenu::DrawLevel(const Rect rect, ItemList* levelItems)
{
    // Only the position of the rect passed in is used, which is why childRect needs no size. A
    // level already moved above its corner stays put: at y 657 with height 43 it ends at 700,
    // which fits a screen 720 high.
    const Rect r = LevelRect(rect.get_position(), levelItems, minimumWidth);
    const Rect hoverArea = GrowRect(r, Vector2(kHoverMargin, kHoverMargin));
    // Tested before BeginGroup, while the mouse and r share the same coordinates; within the group
    // the mouse position counts from the group's corner.
    const bool inside = hoverArea.Contains(Event::get_current()->get_mousePosition());
    const Vector2 contentOffset = panelStyle->get_contentOffset();
    cursorY = contentOffset.y;
    GUI::BeginGroup(GrowRect(r, contentOffset), GUIContent::get_none(), panelStyle);
    for (int32_t index = 0; index < levelItems->get_Count() && !chosen; ++index)
        DrawEntry(levelItems->get_Item(index), r);
    GUI::EndGroup();
    return inside;
}

void OverlayMenu::DrawEntry(OverlayMenuItem* item, const Rect groupRect)
{
    Event* const current = Event::get_current();
    const Vector2 contentOffset = panelStyle->get_contentOffset();
    if (item->separator)
    {
        // The line is painted on repaint alone, but cursorY moves on in every event, so that the
        // rows below are hit where they are drawn.
        if (current->get_type() == EventType::Repaint)
            RuntimeEditorGui::Rule(Rect(contentOffset.x + 1.0f, cursorY + 1.0f, groupRect.get_width() - 2.0f, 1.0f));
        cursorY += kSeparatorHeight;
        return;
    }

    const Rect labelRect(contentOffset.x, cursorY, groupRect.get_width(), rowHeight);
    // The path stays set when the mouse leaves the rows, so a submenu remains open while the mouse
    // crosses over to it.
    if (labelRect.Contains(current->get_mousePosition()))
        hoverPath = item->path;
    const std::string hovered = Utf8Text(hoverPath);
    const std::string own = Utf8Text(item->path);
    // A group stays selected while an entry beneath it is hovered: with "File/Open" hovered, the
    // row "File" matches through "File/". The added slash keeps it from matching "Files".
    const bool selected = hovered == own || hovered.find(own + "/") != std::string::npos;
    GUI::Label(labelRect, item->content, selected ? hoverStyle : GUI::get_skin()->get_label());

    if (item->group)
    {
        GUI::DrawTexture(Rect(labelRect.get_x() + labelRect.get_width() - kArrowSize,
                              labelRect.get_y() + (labelRect.get_height() - kArrowSize) / 2.0f, kArrowSize, kArrowSize),
                         groupArrow);
        if (selected)
        {
            // Each panel is drawn 2 larger on every side, so a gap of 4 makes neighbours touch: a
            // level at x 10 and 100 wide ends its panel at 112, and the submenu at 114 starts its
            // own there. Taking 2 off cursorY undoes the starting offset and puts the submenu's
            // first row level with this one.
            item->childRect.set_position(
                Vector2(groupRect.get_x() + groupRect.get_width() + 4.0f, groupRect.get_y() + cursorY - 2.0f));
            pendingGroup = item;
        }
    }
    else if (selected)
    {
        const EventType type = current->get_type();
        // A press or a release chooses, so dragging to an item and letting go works too. A
        // right-button release is left out and does not choose the selected row.
        if (type == EventType::MouseDown || (type == EventType::MouseUp && current->get_button() != kRightButton))
        {
            item->Invoke();
            chosen = true;
            // Mouse events come here before the canvas gets them, so using the event up keeps the
            // canvas from acting on the same click.
            current->Use();
        }
    }
    cursorY += rowHeight;
}

Rect OverlayMenu::LevelRect(const Vector2 corner, ItemList* levelItems, const float width)
{
    float levelWidth = width;
    float height = 0.0f;
    DerozEngine::GUIStyle* const label = GUI::get_skin()->get_label();
    for (int32_t index = 0; index < levelItems->get_Count(); ++index)
    {
        OverlayMenuItem* const item = levelItems->get_Item(index);
        if (item->separator)
        {
            height += kSeparatorHeight;
            continue;
        }
        // The widest label sets the width, with 22 extra for a group, which has an arrow at its
        // right end, or 10 for an item. A group label 60 wide gives 82 against a minimum of 40.
        levelWidth = std::max(levelWidth, label->CalcSize(item->content).x + (item->group ? 22.0f : 10.0f));
        height += rowHeight;
    }
    // Two rows of 20 and a separator make a height of 43. At y 700 on a screen 720 high the bottom
    // would be at 743, so the level moves up to 657.
    if (corner.y + height <= static_cast<float>(DerozEngine::Screen::get_height()))
        return Rect(corner.x, corner.y, levelWidth, height);
    return Rect(corner.x, corner.y - height, levelWidth, height);
}

Rect OverlayMenu::GrowRect(const Rect rect, const Vector2 offset)
{
    // The size grows by twice the offset because the corner moves by one: 80 by 40 at (100, 50)
    // grown by 20 is 120 by 80 at (80, 30).
    return Rect(rect.get_x() - offset.x, rect.get_y() - offset.y, rect.get_width() + 2.0f * offset.x,
                rect.get_height() + 2.0f * offset.y);
}

// --- PopupLayer

void PopupLayer::BeforeGui()
{
    if (openMenu == nullptr)
        return;
    // The two methods split the event types between them, so both have to be called around the
    // canvas; without one of them the menu would lose its input or its picture.
    const EventType type = Event::get_current()->get_type();
    if (type != EventType::Layout && type != EventType::Repaint)
        openMenu->DrawOpenLevels();
}

void PopupLayer::AfterGui()
{
    if (openMenu == nullptr)
        return;
    const EventType type = Event::get_current()->get_type();
    if (type == EventType::Layout || type == EventType::Repaint)
        openMenu->DrawOpenLevels();
}

// --- CanvasContextMenu

void CanvasContextMenu::Construct()
{
    // The menu is static, so entries added through an older CanvasContextMenu go into the newest
    // one's menu. Making a menu does not close one that is already open.
    menu = OverlayMenu::New();
}

CanvasContextMenu* CanvasContextMenu::New()
{
    CanvasContextMenu* const contextMenu = ManagedNew<CanvasContextMenu>();
    contextMenu->Construct();
    return contextMenu;
}

void CanvasContextMenu::AddEntry(GUIContent* content, const bool on, MenuDataAction* action, System::Object* data)
{
    menu->AddEntry(content, on, action, data);
}

void CanvasContextMenu::AddEntry(GUIContent* content, const bool on, MenuAction* action)
{
    menu->AddEntry(content, on, action);
}

void CanvasContextMenu::AddDivider(String* path)
{
    menu->AddDivider(path);
}

void CanvasContextMenu::Open(const Vector2 corner, const float width)
{
    // LevelRect compares the corner with the screen height, so it has to be in screen space before
    // it is passed on.
    menu->Open(ScaledGuiRegions::ToScreenSpace(corner), width);
}

void CanvasContextMenu::OpenAtMouse()
{
    Open(Event::get_current()->get_mousePosition(), kMouseMenuWidth);
}

Vector2 CanvasContextMenu::Corner()
{
    return menu->Corner();
}

void MenuAction::RegisterMembers()
{
    ManagedClassBuilder(MenuAction::s_Class).Method<&MenuAction::Invoke>("Invoke", kPublicVirtual);
}

void MenuDataAction::RegisterMembers()
{
    ManagedClassBuilder(MenuDataAction::s_Class).Method<&MenuDataAction::Invoke>("Invoke", kPublicVirtual);
}

void OverlayMenuItem::RegisterMembers()
{
    ManagedClassBuilder members(OverlayMenuItem::s_Class);
    DEROZ_FIELDS(members, OverlayMenuItem, path, content, callback, dataAction, itemData, separator, group, childRect,
                 childItems);
}

void OverlayMenu::RegisterMembers()
{
    ManagedClassBuilder members(OverlayMenu::s_Class);
    DEROZ_FIELDS(members, OverlayMenu, items, position, hoverPath, pendingGroup, cursorY, chosen, minimumWidth);
    members.StaticField("panelStyle", &OverlayMenu::panelStyle, TypeOf<DerozEngine::GUIStyle*>(), kPrivateStaticField);
    members.StaticField("groupArrow", &OverlayMenu::groupArrow, TypeOf<DerozEngine::Texture2D*>(), kPrivateStaticField);
    members.StaticField("rowHeight", &OverlayMenu::rowHeight, TypeOf<float>(), kPrivateStaticField);
    members.StaticField("hoverStyle", &OverlayMenu::hoverStyle, TypeOf<DerozEngine::GUIStyle*>(), kPrivateStaticField);
    members.Method<&OverlayMenu::Construct>(".ctor");
}

void PopupLayer::RegisterMembers()
{
    ManagedClassBuilder(PopupLayer::s_Class)
        .StaticField("openMenu", &PopupLayer::openMenu, TypeOf<OverlayMenu*>(), kPrivateStaticField);
}

void CanvasContextMenu::RegisterMembers()
{
    ManagedClassBuilder(CanvasContextMenu::s_Class)
        .StaticField("menu", &CanvasContextMenu::menu, TypeOf<OverlayMenu*>(), kPrivateStaticField)
        .Method<&CanvasContextMenu::Construct>(".ctor");
}
} // namespace DerozGame
