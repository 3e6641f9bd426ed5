#pragma once

#include <cstdint>

#include "Managed/Engine/Input/Input.h"
#include "Managed/IMGUI/EventType.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
namespace Reflection
{
class MethodInfo;
} // namespace Reflection
} // namespace System

namespace DerozGame
{
// A value that may be absent: a 32-bit value with a has-value flag.
template <class T>
struct OptionalValue
{
    bool hasValue;
    T value;

    static OptionalValue None() { return OptionalValue{false, T()}; }
    static OptionalValue Of(const T given) { return OptionalValue{true, given}; }
};

// Marks a Node subclass as a node type.
class NodeTypeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructors; null limits allow every canvas type.
    void Construct(bool isHidden, System::String* path);
    void Construct(bool isHidden, System::String* path, System::ArrayOf<System::Type*>* limits);

    bool get_Hide() const { return hide; }
    void set_Hide(const bool value) { hide = value; }
    System::String* get_MenuPath() const { return menuPath; }
    void set_MenuPath(System::String* value) { menuPath = value; }
    System::ArrayOf<System::Type*>* get_LimitToCanvasTypes() const { return limitToCanvasTypes; }
    void set_LimitToCanvasTypes(System::ArrayOf<System::Type*>* value) { limitToCanvasTypes = value; }

    bool hide;
    System::String* menuPath; // "/" separates menu levels
    System::ArrayOf<System::Type*>* limitToCanvasTypes;
};

// Marks a GraphCanvas subclass as a canvas type.
class CanvasTypeAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct(System::String* name) { displayName = name; }

    System::String* get_DisplayName() const { return displayName; }
    void set_DisplayName(System::String* value) { displayName = value; }

    System::String* displayName;
};

// Which context menu an entry or filler serves.
enum class MenuContext : int32_t
{
    Node = 0,
    Canvas = 1,
};

// Marks a method performing one context-menu entry: (EditorInputContext).
class MenuEntryAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct(MenuContext menuContext, System::String* path)
    {
        context = menuContext;
        entryPath = path;
    }

    MenuContext get_Context() const { return context; }
    void set_Context(const MenuContext value) { context = value; }
    System::String* get_EntryPath() const { return entryPath; }
    void set_EntryPath(System::String* value) { entryPath = value; }

    static bool IsValidHandler(System::Reflection::MethodInfo* method);

    MenuContext context;
    System::String* entryPath;
};

// Marks a method adding entries to a context menu:
// (EditorInputContext, CanvasContextMenu).
class MenuFillerAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct(MenuContext menuContext) { context = menuContext; }

    MenuContext get_Context() const { return context; }
    void set_Context(const MenuContext value) { context = value; }

    static bool IsValidHandler(System::Reflection::MethodInfo* method);

    MenuContext context;
};

// Marks a method handling input events: (EditorInputContext). Handlers run
// in priority order; no event type means every event.
class InputHandlerAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kEventDefaultPriority = 50;

    void Construct(DerozEngine::EventType eventType, int32_t handlerPriority);
    void Construct(int32_t handlerPriority);
    void Construct(DerozEngine::EventType eventType);
    void Construct();

    OptionalValue<DerozEngine::EventType> get_HandledEvent() const { return handledEvent; }
    void set_HandledEvent(const OptionalValue<DerozEngine::EventType> value) { handledEvent = value; }
    int32_t get_Priority() const { return priority; }
    void set_Priority(const int32_t value) { priority = value; }

    static bool IsValidHandler(System::Reflection::MethodInfo* method);

    OptionalValue<DerozEngine::EventType> handledEvent;
    int32_t priority;
};

// Binds a method to a key: one parameter that accepts an EditorInputContext.
// Absent modifiers or event type match any.
class KeyBindingAttribute final : public System::Attribute
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr int32_t kDefaultPriority = 50;

    void Construct(DerozEngine::KeyCode keyCode);
    void Construct(DerozEngine::KeyCode keyCode, DerozEngine::EventModifiers modifierKeys);
    void Construct(DerozEngine::KeyCode keyCode, DerozEngine::EventType type);
    void Construct(DerozEngine::KeyCode keyCode, DerozEngine::EventType type, int32_t bindingPriority);
    void Construct(DerozEngine::KeyCode keyCode, DerozEngine::EventModifiers modifierKeys, DerozEngine::EventType type);
    void Construct(DerozEngine::KeyCode keyCode, DerozEngine::EventModifiers modifierKeys, DerozEngine::EventType type,
                   int32_t bindingPriority);

    DerozEngine::KeyCode get_Key() const { return key; }
    void set_Key(const DerozEngine::KeyCode value) { key = value; }
    OptionalValue<DerozEngine::EventModifiers> get_Modifiers() const { return modifiers; }
    void set_Modifiers(const OptionalValue<DerozEngine::EventModifiers> value) { modifiers = value; }
    OptionalValue<DerozEngine::EventType> get_EventType() const { return eventType; }
    void set_EventType(const OptionalValue<DerozEngine::EventType> value) { eventType = value; }
    int32_t get_Priority() const { return priority; }
    void set_Priority(const int32_t value) { priority = value; }

    static bool IsValidHandler(System::Reflection::MethodInfo* method);

    DerozEngine::KeyCode key;
    OptionalValue<DerozEngine::EventModifiers> modifiers;
    OptionalValue<DerozEngine::EventType> eventType;
    int32_t priority;
};
} // namespace DerozGame
