#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class GUIContent;
class GUIStyle;
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// A menu item's callback without data.
class MenuAction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Invoke();
};

// A menu item's callback given the item's data.
class MenuDataAction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Invoke(System::Object* data);
};

// One entry of an overlay menu: a plain item, a separator or a group whose
// submenu opens while it is hovered.
class OverlayMenuItem final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static OverlayMenuItem* NewGroup(System::String* path, System::String* text);
    static OverlayMenuItem* NewItem(System::String* path, DerozEngine::GUIContent* content, MenuAction* callback);
    static OverlayMenuItem* NewItem(System::String* path, DerozEngine::GUIContent* content, MenuDataAction* action,
                                    System::Object* data);
    static OverlayMenuItem* NewSeparator();

    // The data callback with the item's data, else the plain callback.
    void Invoke();

    System::String* path;
    DerozEngine::GUIContent* content;
    MenuAction* callback;
    MenuDataAction* dataAction;
    System::Object* itemData;
    bool separator;
    bool group;
    DerozEngine::Rect childRect;
    System::Collections::Generic::List<OverlayMenuItem*>* childItems;
};

// A popup menu the immediate-mode GUI draws itself: items added by
// slash-separated paths form groups, shown as submenus to the right. Once
// opened, the popup layer draws it each GUI event until an item is chosen
// or the mouse leaves every open level by more than 20 pixels.
class OverlayMenu final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using ItemList = System::Collections::Generic::List<OverlayMenuItem*>;

    // Managed constructor: no items; rebuilds the shared styles from the
    // current skin.
    void Construct();
    static OverlayMenu* New();

    // The on flag is accepted and not shown.
    void AddEntry(DerozEngine::GUIContent* content, bool on, MenuDataAction* action, System::Object* data);
    void AddEntry(DerozEngine::GUIContent* content, bool on, MenuAction* action);
    void AddDivider(System::String* path);
    // The group the content's path names (made as needed), null for a
    // top-level name; content becomes the last segment, path the full text.
    OverlayMenuItem* ResolveParentGroup(DerozEngine::GUIContent*& content, System::String*& path);

    void Open(DerozEngine::Vector2 position, float width);
    void DrawOpenLevels();
    // Whether the mouse is within 20 pixels of the level.
    bool DrawLevel(DerozEngine::Rect rect, ItemList* levelItems);
    void DrawEntry(OverlayMenuItem* item, DerozEngine::Rect groupRect);
    // The level's rect: below its position, or above it when it would leave
    // the screen.
    DerozEngine::Rect LevelRect(DerozEngine::Vector2 position, ItemList* levelItems, float width);
    static DerozEngine::Rect GrowRect(DerozEngine::Rect rect, DerozEngine::Vector2 offset);
    DerozEngine::Vector2 Corner() const { return position.get_position(); }

    static constexpr float kHoverMargin = 20.0f;
    static constexpr float kSeparatorHeight = 3.0f;
    static constexpr float kArrowSize = 12.0f;
    static constexpr const char* kGroupArrowPath = "Textures/MenuArrow.png";

    ItemList* items;
    DerozEngine::Rect position;
    System::String* hoverPath;
    OverlayMenuItem* pendingGroup;
    float cursorY;
    bool chosen;
    float minimumWidth;

    static inline DerozEngine::GUIStyle* panelStyle = nullptr;
    static inline DerozEngine::Texture2D* groupArrow = nullptr;
    static inline float rowHeight = 0.0f;
    static inline DerozEngine::GUIStyle* hoverStyle = nullptr;
};

// The one popup shown over the canvas: it sees input events before the
// canvas and paints after it.
class PopupLayer final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static bool IsOpen() { return openMenu != nullptr; }
    // Input events (neither layout nor repaint) reach the popup first.
    static void BeforeGui();
    // Layout and repaint reach it last, so that it lies on top.
    static void AfterGui();

    static inline OverlayMenu* openMenu = nullptr;
};

// The menu the framework fills and shows (canvas context menu, canvas type
// and load menus): each one made replaces the shared overlay menu, and it
// opens in screen space.
class CanvasContextMenu final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct();
    static CanvasContextMenu* New();

    void AddEntry(DerozEngine::GUIContent* content, bool on, MenuDataAction* action, System::Object* data);
    void AddEntry(DerozEngine::GUIContent* content, bool on, MenuAction* action);
    void AddDivider(System::String* path);
    void Open(DerozEngine::Vector2 position, float width);
    void OpenAtMouse();
    DerozEngine::Vector2 Corner();

    static constexpr float kMouseMenuWidth = 40.0f;

    static inline OverlayMenu* menu = nullptr;
};
} // namespace DerozGame
