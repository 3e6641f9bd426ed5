#pragma once

#include <cstdint>

#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/IMGUI/EventType.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozGame
{
class CanvasContextMenu;
class CanvasEditorState;
class EditorInputContext;
class MenuDataAction;

using ContextHandler = System::Action<EditorInputContext*>;

// The delegate of a menu filler: (context, menu).
class MenuFillerAction final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Invoke(EditorInputContext* context, CanvasContextMenu* menu);
};

// The menu item callback of a marked menu entry: the item's data must be
// the context the menu was opened with.
class MenuEntryCall final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Data that is not an EditorInputContext raises DerozException.
    void Invoke(System::Object* data);

    ContextHandler* handler;
};

struct InputHandlerEntry
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    InputHandlerAttribute* attribute;
    ContextHandler* handler;
};

struct KeyBindingEntry
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    KeyBindingAttribute* attribute;
    ContextHandler* handler;
};

struct MenuEntryRecord
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    MenuEntryAttribute* attribute;
    MenuDataAction* action;
};

struct MenuFillerEntry
{
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    MenuFillerAttribute* attribute;
    MenuFillerAction* filler;
};

// Finds the marked static input handlers, key bindings, menu entries and
// menu fillers of the scanned images and dispatches the canvas area's GUI
// events to them: an early pass before the nodes' own controls, a late pass
// (priorities of 100 and above) after them. Main thread, inside GUI passes.
class InputHandlerRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Handlers of this priority and above run in the late pass.
    static constexpr int32_t kLatePriority = 100;

    // Rebuilds the four lists. Equal priorities keep discovery order.
    static void SetupInput();

    static void HandleInputEvents(CanvasEditorState* state);
    static void HandleLateInputEvents(CanvasEditorState* state);
    // While a popup is open, outside the canvas rect, or over an ignored rect;
    // without a current GUI event only the popup counts.
    static bool ShouldIgnoreInput(CanvasEditorState* state);

    // Stops once the event is used.
    static void CallEventHandlers(EditorInputContext* context, bool late);
    static void CallKeyBindings(EditorInputContext* context, DerozEngine::KeyCode key,
                                DerozEngine::EventModifiers modifiers);
    // The entries, then the fillers, of that menu context.
    static void FillContextMenu(EditorInputContext* context, CanvasContextMenu* menu, MenuContext menuContext);

    // The registry's own handlers.
    static void UpdateFocus(EditorInputContext* context);
    static void SelectFocusedNode(EditorInputContext* context);
    static void OpenContextMenu(EditorInputContext* context);

    static inline System::Collections::Generic::List<InputHandlerEntry>* eventHandlers = nullptr;
    static inline System::Collections::Generic::List<KeyBindingEntry>* keyBindings = nullptr;
    static inline System::Collections::Generic::List<MenuEntryRecord>* menuEntries = nullptr;
    static inline System::Collections::Generic::List<MenuFillerEntry>* menuFillers = nullptr;
    static inline CanvasEditorState* unfocusControlsForState = nullptr;
};
} // namespace DerozGame
