/*
 * Finds marked static methods and routes canvas input to them. SetupInput scans the types, sorts
 * each mark into one of four static lists and orders handlers and key bindings by priority; it has
 * to run before the lists yield anything. For each event, HandleInputEvents runs the early
 * handlers and the key bindings, and HandleLateInputEvents runs the handlers from kLatePriority
 * upward. The built-in handlers at the end pass data through the editor state: UpdateFocus stores
 * what lies under the pointer, and selection and the context menu read it. Menu choices come back
 * through MenuEntryCall.
 */
#include "Game/NodeGraph/InputHandlerRegistry.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphMarks.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphScan.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
using DerozEngine::Event;
using DerozEngine::EventType;
using System::Collections::Generic::List;

namespace
{
// The member-access bits of a method's flags.
constexpr uint16_t kMemberAccessMask = 0x7;
// Raised by MenuEntryCall::Invoke when a menu hands back anything but an input context.
constexpr const char* kMenuDataText = "A canvas menu entry was chosen without its editor input context";

// Returns the first method of that name declared by the class itself; bases are not searched and
// overloads are not told apart. Null means no match.
const ManagedMethod* FindMethod(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

// Sorts by priority, ascending, keeping the discovery order of equal
// priorities so that runs replay alike. In place: the entries hold managed
// references and must stay where the collector sees them.
template <class Entry>
void SortByPriority(List<Entry>* list)
{
    // Works directly on the list's backing array, which stays valid because nothing is added or
    // removed during the sort.
    Entry* const items = list->GetItems()->Data();
    for (int32_t index = 1; index < list->get_Count(); ++index)
    {
        const Entry moved = items[index];
        int32_t slot = index;
        // The strict comparison is what keeps equal priorities in order. Priorities 0, -4, 0, -2
        // become -4, -2, 0, 0, with the first 0 still ahead of the second; using >= would swap
        // them.
        for (; slot > 0 && items[slot - 1].attribute->priority > moved.attribute->priority; --slot)
            items[slot] = items[slot - 1];
        items[slot] = moved;
    }
}

// The marks of one static method, in their order: a method with several
// marks is listed once per valid mark and shares one handler delegate.
void RegisterMarkedMethod(const ManagedMethod* method, System::Type* attributeType)
{
    System::Reflection::MethodInfo* const info = System::Reflection::MethodInfo::ForMethod(method);
    // Asks for every attribute of the given base type; the class comparisons below pick out the
    // four kinds that matter here.
    System::ArrayOf<System::Object*>* const marks = info->GetCustomAttributes(attributeType, true);
    ContextHandler* handler = nullptr;
    // Creates the delegate on first use, so a method without a valid mark costs none. The target
    // is null because the method is static.
    const auto handlerOf = [&]()
    {
        if (handler == nullptr)
            handler = static_cast<ContextHandler*>(System::Delegate::Create(ContextHandler::s_Class, nullptr, method));
        return handler;
    };
    for (int32_t index = 0; index < marks->Length(); ++index)
    {
        System::Object* const mark = (*marks)[index];
        const ManagedClass* const klass = mark->GetManagedClass();
        // Compares the exact class, so a mark of a derived attribute class is not recognised.
        if (klass == InputHandlerAttribute::s_Class)
        {
            // A method whose mark fails its validity check is left out silently; its other marks
            // are still considered.
            if (InputHandlerAttribute::IsValidHandler(info))
                InputHandlerRegistry::eventHandlers->Add(
                    InputHandlerEntry{static_cast<InputHandlerAttribute*>(mark), handlerOf()});
        }
        else if (klass == KeyBindingAttribute::s_Class)
        {
            if (KeyBindingAttribute::IsValidHandler(info))
                InputHandlerRegistry::keyBindings->Add(
                    KeyBindingEntry{static_cast<KeyBindingAttribute*>(mark), handlerOf()});
        }
        else if (klass == MenuEntryAttribute::s_Class)
        {
            if (!MenuEntryAttribute::IsValidHandler(info))
                continue;
            // A menu calls back with a plain object, while the handler expects an
            // EditorInputContext. The MenuEntryCall object bridges the two: it is the delegate's
            // target and holds the typed handler.
            MenuEntryCall* const call = ManagedNew<MenuEntryCall>();
            call->handler = handlerOf();
            MenuDataAction* const action = static_cast<MenuDataAction*>(
                System::Delegate::Create(MenuDataAction::s_Class, call, FindMethod(MenuEntryCall::s_Class, "Invoke")));
            InputHandlerRegistry::menuEntries->Add(MenuEntryRecord{static_cast<MenuEntryAttribute*>(mark), action});
        }
        else if (klass == MenuFillerAttribute::s_Class)
        {
            if (!MenuFillerAttribute::IsValidHandler(info))
                continue;
            // Cannot share the handler delegate, because a filler takes the menu as a second
            // argument.
            MenuFillerAction* const filler =
                static_cast<MenuFillerAction*>(System::Delegate::Create(MenuFillerAction::s_Class, nullptr, method));
            InputHandlerRegistry::menuFillers->Add(MenuFillerEntry{static_cast<MenuFillerAttribute*>(mark), filler});
        }
    }
}

// The type's static methods, then the static methods its bases share with
// it (their private ones excluded), as a flattened static lookup lists them.
void RegisterMarkedMethodsOf(const ManagedClass* type, System::Type* attributeType)
{
    for (const ManagedClass* klass = type; klass != nullptr; klass = klass->parent)
    {
        for (const ManagedMethod* const method : klass->methods)
        {
            if (!method->IsStatic())
                continue;
            const bool isPrivate = (method->flags & kMemberAccessMask) == kMethodAttributePrivate;
            // The private test applies to bases only. For a type D derived from B, a private
            // static method of D is registered, one of B is skipped, and a public or protected one
            // of B is registered.
            if (klass != type && isPrivate)
                continue;
            RegisterMarkedMethod(method, attributeType);
        }
    }
}
} // namespace

// Packs the arguments for the untyped call; their order has to match the parameters of the filler
// method.
void MenuFillerAction::Invoke(EditorInputContext* context, CanvasContextMenu* menu)
{
    void* slots[] = {context, menu};
    DynamicInvoke(slots);
}

void MenuEntryCall::Invoke(System::Object* data)
{
    // Checks the exact class before the unchecked cast below. The data is the context that
    // FillContextMenu attached to the entry.
    if (data == nullptr || data->GetManagedClass() != EditorInputContext::s_Class)
        ManagedRaise(DerozEngine::DerozException::New(ManagedText(kMenuDataText)));
    handler->Invoke(static_cast<EditorInputContext*>(data));
}

// Starts with new lists, so a second call replaces the earlier registrations instead of doubling
// them. The lists must exist before the scan, which adds to them directly.
void InputHandlerRegistry::SetupInput()
{
    eventHandlers = NewEmptyList<InputHandlerEntry>();
    keyBindings = NewEmptyList<KeyBindingEntry>();
    menuEntries = NewEmptyList<MenuEntryRecord>();
    menuFillers = NewEmptyList<MenuFillerEntry>();

    System::Type* const attributeType = ManagedClassGetSystemType(System::Attribute::s_Class);
    ForEachScannedType(false, [&](System::Reflection::Assembly*, System::Type* type)
                       { RegisterMarkedMethodsOf(type->GetClass(), attributeType); });
    // Only these two kinds are ordered by priority; menu entries and fillers stay in discovery
    // order, which is also the order they take in a menu.
    SortByPriority(eventHandlers);
    SortByPriority(keyBindings);
}

// The early handlers and the key bindings share one context, so both see the same state, event and
// pointer position.
void InputHandlerRegistry::HandleInputEvents(CanvasEditorState* state)
{
    if (ShouldIgnoreInput(state))
        return;
    EditorInputContext* const context = EditorInputContext::New(state);
    CallEventHandlers(context, false);
    Event* const current = Event::get_current();
    CallKeyBindings(context, current->get_keyCode(), current->get_modifiers());
}

// Tests again whether input is ignored, since an early handler may have changed the answer, for
// example by opening a popup. The context is new as well.
void InputHandlerRegistry::HandleLateInputEvents(CanvasEditorState* state)
{
    if (ShouldIgnoreInput(state))
        return;
    CallEventHandlers(EditorInputContext::New(state), true);
}

// An open popup takes precedence over everything else. After that the pointer must lie inside the
// canvas and outside each ignored rectangle, all compared with the event's own position and not
// with canvas space.
bool InputHandlerRegistry::ShouldIgnoreInput(CanvasEditorState* state)
{
    if (PopupLayer::IsOpen())
        return true;
    // Outside GUI passes (picking from code) there is no pointer to test.
    Event* const current = Event::get_current();
    if (current == nullptr)
        return false;
    const DerozEngine::Vector2 mouse = current->get_mousePosition();
    if (!state->canvasRect.Contains(mouse))
        return true;
    // A null list means that no area is excluded.
    List<DerozEngine::Rect>* const ignored = state->ignoreInputRects;
    for (int32_t index = 0; ignored != nullptr && index < ignored->get_Count(); ++index)
    {
        if (ignored->get_Item(index).Contains(mouse))
            return true;
    }
    return false;
}

void InputHandlerRegistry::CallEventHandlers(EditorInputContext* context, const bool late)
{
    Event* const event = context->inputEvent;
    for (int32_t index = 0; eventHandlers != nullptr && index < eventHandlers->get_Count(); ++index)
    {
        const InputHandlerEntry entry = eventHandlers->get_Item(index);
        // An empty handledEvent matches every event type; otherwise the type has to be equal.
        const OptionalValue<EventType> handled = entry.attribute->handledEvent;
        if (handled.hasValue && handled.value != event->get_type())
            continue;
        // Splits the one sorted list into two passes: a handler at kLatePriority or above runs
        // only when late is true, one below it only when late is false. No handler runs in both.
        if ((entry.attribute->priority >= kLatePriority) != late)
            continue;
        entry.handler->Invoke(context);
        // A handler that consumes the event stops the rest of this pass. As lower priorities run
        // first, they can keep an event from higher ones.
        if (event->get_type() == EventType::Used)
            return;
    }
}

void InputHandlerRegistry::CallKeyBindings(EditorInputContext* context, const DerozEngine::KeyCode key,
                                           const DerozEngine::EventModifiers modifiers)
{
    Event* const event = context->inputEvent;
    for (int32_t index = 0; keyBindings != nullptr && index < keyBindings->get_Count(); ++index)
    {
        const KeyBindingEntry entry = keyBindings->get_Item(index);
        const KeyBindingAttribute* const binding = entry.attribute;
        if (binding->key != key)
            continue;
        // Modifiers must match exactly and not merely be included: a binding for Control does not
        // fire on Control+Shift. A binding without modifiers accepts any combination.
        if (binding->modifiers.hasValue && binding->modifiers.value != modifiers)
            continue;
        if (binding->eventType.hasValue && binding->eventType.value != event->get_type())
            continue;
        entry.handler->Invoke(context);
        if (event->get_type() == EventType::Used)
            return;
    }
}

// Fixed entries come first and fillers append after them, each limited to the requested menu
// context.
void InputHandlerRegistry::FillContextMenu(EditorInputContext* context, CanvasContextMenu* menu,
                                           const MenuContext menuContext)
{
    for (int32_t index = 0; menuEntries != nullptr && index < menuEntries->get_Count(); ++index)
    {
        const MenuEntryRecord entry = menuEntries->get_Item(index);
        if (entry.attribute->context != menuContext)
            continue;
        // The context travels with the entry as its callback data, and MenuEntryCall::Invoke
        // receives it when the entry is chosen.
        menu->AddEntry(DerozEngine::GUIContent::New(entry.attribute->entryPath), false, entry.action, context);
    }
    for (int32_t index = 0; menuFillers != nullptr && index < menuFillers->get_Count(); ++index)
    {
        const MenuFillerEntry entry = menuFillers->get_Item(index);
        if (entry.attribute->context == menuContext)
            entry.filler->Invoke(context, menu);
    }
}

// Has to run before SelectFocusedNode and OpenContextMenu, which both rely on the focused node
// stored here.
void InputHandlerRegistry::UpdateFocus(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    // Starts as null and is filled in by NodeAtPosition, so the focused port is cleared when the
    // pointer is over none.
    Port* port = nullptr;
    state->focusedNode = CanvasEditorCore::NodeAtPosition(
        state, port, CanvasEditorCore::ScreenToCanvasSpace(state, context->mousePosition));
    state->focusedPort = port;
    // Completes the release requested by SelectFocusedNode: it waits for a repaint of the same
    // state, frees the mouse and keyboard controls (0 means none) and clears the request so that
    // it happens once.
    if (unfocusControlsForState == state && Event::get_current()->get_type() == EventType::Repaint)
    {
        DerozEngine::GUIUtility::set_hotControl(0);
        DerozEngine::GUIUtility::set_keyboardControl(0);
        unfocusControlsForState = nullptr;
    }
}

void InputHandlerRegistry::SelectFocusedNode(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    // Reacts to button 0 only. Clicking the node already selected returns early and leaves its
    // controls focused.
    if (context->inputEvent->get_button() != 0 || state->focusedNode == state->selectedNode)
        return;
    // With A selected and B clicked, the release is requested and B becomes selected. A click on
    // empty canvas has no focused node and so clears the selection.
    unfocusControlsForState = state;
    state->selectedNode = state->focusedNode;
    CanvasEditorCore::RepaintNodes();
}

void InputHandlerRegistry::OpenContextMenu(EditorInputContext* context)
{
    if (context->inputEvent->get_button() != 1)
        return;
    CanvasContextMenu* const menu = CanvasContextMenu::New();
    // The node stored by UpdateFocus picks the menu: over a node the node entries, elsewhere the
    // canvas entries.
    const MenuContext menuContext =
        context->editorState->focusedNode != nullptr ? MenuContext::Node : MenuContext::Canvas;
    FillContextMenu(context, menu, menuContext);
    menu->Open(context->mousePosition, CanvasContextMenu::kMouseMenuWidth);
    // Consuming the event ends the current pass in CallEventHandlers, so the same click reaches no
    // further handler.
    context->inputEvent->Use();
}

void MenuFillerAction::RegisterMembers()
{
    ManagedClassBuilder(MenuFillerAction::s_Class)
        .Method<&MenuFillerAction::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
}

// RegisterMarkedMethod looks this method up by the text "Invoke", so the two strings must stay
// equal.
void MenuEntryCall::RegisterMembers()
{
    ManagedClassBuilder(MenuEntryCall::s_Class)
        .Field(DEROZ_FIELD(MenuEntryCall, handler))
        .Method<&MenuEntryCall::Invoke>("Invoke");
}

// The four entry types are plain values stored in lists, so their class comes from ManagedClassOf
// instead of an s_Class member.
void InputHandlerEntry::RegisterMembers()
{
    ManagedClassBuilder members(ManagedClassOf<InputHandlerEntry>());
    DEROZ_FIELDS(members, InputHandlerEntry, attribute, handler);
}

void KeyBindingEntry::RegisterMembers()
{
    ManagedClassBuilder members(ManagedClassOf<KeyBindingEntry>());
    DEROZ_FIELDS(members, KeyBindingEntry, attribute, handler);
}

void MenuEntryRecord::RegisterMembers()
{
    ManagedClassBuilder members(ManagedClassOf<MenuEntryRecord>());
    DEROZ_FIELDS(members, MenuEntryRecord, attribute, action);
}

void MenuFillerEntry::RegisterMembers()
{
    ManagedClassBuilder members(ManagedClassOf<MenuFillerEntry>());
    DEROZ_FIELDS(members, MenuFillerEntry, attribute, filler);
}

void InputHandlerRegistry::RegisterMembers()
{
    using R = InputHandlerRegistry;
    ManagedClassBuilder members(InputHandlerRegistry::s_Class);
    members.StaticField("eventHandlers", &R::eventHandlers, TypeOf<decltype(R::eventHandlers)>(), kStaticPublicField);
    members.StaticField("keyBindings", &R::keyBindings, TypeOf<decltype(R::keyBindings)>(), kStaticPublicField);
    members.StaticField("menuEntries", &R::menuEntries, TypeOf<decltype(R::menuEntries)>(), kStaticPublicField);
    members.StaticField("menuFillers", &R::menuFillers, TypeOf<decltype(R::menuFillers)>(), kStaticPublicField);
    members.StaticField("unfocusControlsForState", &R::unfocusControlsForState, TypeOf<CanvasEditorState*>(),
                        kStaticPublicField);
    // Each mark applies to the method registered just before it, so UpdateFocus has to stay last
    // in this list. SetupInput itself carries no mark.
    DEROZ_METHODS_FLAGGED(members, R, kStaticMethod, SetupInput, UpdateFocus);
    members.Attribute(InputHandlerAttribute::s_Class, &AnyEventMark<-4>);
    // The priorities -4, -2 and 0 give the order focus, selection, context menu; selecting before
    // focusing would act on the node from an earlier event.
    members.Method<&R::SelectFocusedNode>("SelectFocusedNode", kStaticMethod);
    members.Attribute(InputHandlerAttribute::s_Class, &InputMark<EventType::MouseDown, -2>);
    members.Method<&R::OpenContextMenu>("OpenContextMenu", kStaticMethod);
    members.Attribute(InputHandlerAttribute::s_Class, &InputMark<EventType::MouseDown, 0>);
}
} // namespace DerozGame
