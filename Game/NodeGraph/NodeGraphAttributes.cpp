/*
 * Fills the node type, input and key marks, checks that a marked method has a signature the editor
 * can call, and registers the mark classes' members with the managed runtime. The Construct
 * overloads act as managed constructors, and several of them delegate to one another so that
 * defaults are set in one place. The IsValidHandler methods differ only in the parameter list,
 * matching rule and warning text they hand to CheckHandler. They read s_Class of the expected
 * classes when called, so those classes must be registered before the first check.
 */
#include "Game/NodeGraph/NodeGraphAttributes.h"

#include <string>

#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Platform/ManagedRuntime/SystemReflection.h"

namespace DerozGame
{
using DerozEngine::EventModifiers;
using DerozEngine::EventType;
using DerozEngine::KeyCode;
using System::Reflection::MethodInfo;
using System::Reflection::ParameterInfo;

namespace
{
// The leading space matters, because CheckHandler appends the text directly to the method name.
// The entry and filler checks share this text, so it states both signatures.
constexpr const char* kMenuHandlerText =
    " is skipped: a menu entry takes one EditorInputContext, a menu filler an EditorInputContext and a "
    "CanvasContextMenu";
constexpr const char* kInputHandlerText = " is skipped: an input handler takes exactly one EditorInputContext";
constexpr const char* kKeyBindingText =
    " is skipped: a key binding takes exactly one parameter that accepts an EditorInputContext";

// How CheckHandler compares a declared parameter class with the expected one. A method taking
// System.Object fails Exact but passes AcceptsContext, since EditorInputContext derives from it.
enum class ParameterRule
{
    Exact,
    AcceptsContext, // the parameter type is the context's class or a base of it
};

// The checks every handler kind shares: generic methods and results fail
// silently, a parameter mismatch with one warning naming the method.
bool CheckHandler(MethodInfo* method, std::initializer_list<ManagedClass*> expected, const ParameterRule rule,
                  const char* warningText)
{
    if (method->get_IsGenericMethod())
        return false;
    // In the managed runtime void is a class of its own, so a method without a result is
    // recognised by comparing class pointers.
    if (method->get_ReturnType()->GetClass() != g_ManagedValueClass<void>)
        return false;

    System::ArrayOf<ParameterInfo*>* const parameters = method->GetParameters();
    // The count is compared first and seeds matches, so the loop can't index past the array: a
    // filler method with one parameter gives 1 == 2, the loop is skipped and the warning is
    // logged.
    bool matches = parameters->Length() == static_cast<int32_t>(expected.size());
    int32_t index = 0;
    for (auto klass = expected.begin(); matches && klass != expected.end(); ++klass, ++index)
    {
        System::Type* const type = (*parameters)[index]->get_ParameterType();
        ManagedClass* const declared = type != nullptr ? type->GetClass() : nullptr;
        // The subclass test goes from the expected class to the declared one, because the
        // parameter has to be able to hold an EditorInputContext. With the arguments swapped, it
        // would accept methods that demand a more derived class.
        matches = rule == ParameterRule::Exact ? declared == *klass : ManagedClassIsSubclassOf(*klass, declared, true);
    }
    if (!matches)
        LogNodeGraphWarning("Node graph: method " + Utf8Text(method->get_Name()) + warningText);
    return matches;
}
} // namespace

void NodeTypeAttribute::Construct(const bool isHidden, System::String* path)
{
    Construct(isHidden, path, nullptr);
}

void NodeTypeAttribute::Construct(const bool isHidden, System::String* path, System::ArrayOf<System::Type*>* limits)
{
    hide = isHidden;
    menuPath = path;
    limitToCanvasTypes = limits;
}

bool MenuEntryAttribute::IsValidHandler(MethodInfo* method)
{
    return CheckHandler(method, {EditorInputContext::s_Class}, ParameterRule::Exact, kMenuHandlerText);
}

// The order of the list is the parameter order: a method taking (CanvasContextMenu,
// EditorInputContext) is refused, although both classes are present.
bool MenuFillerAttribute::IsValidHandler(MethodInfo* method)
{
    return CheckHandler(method, {EditorInputContext::s_Class, CanvasContextMenu::s_Class}, ParameterRule::Exact,
                        kMenuHandlerText);
}

void InputHandlerAttribute::Construct(const EventType eventType, const int32_t handlerPriority)
{
    handledEvent = OptionalValue<EventType>::Of(eventType);
    priority = handlerPriority;
}

void InputHandlerAttribute::Construct(const int32_t handlerPriority)
{
    handledEvent = OptionalValue<EventType>::None();
    priority = handlerPriority;
}

// Uses priority 50 when an event is named, whereas the overload without arguments uses 0, so the
// two defaults aren't interchangeable.
void InputHandlerAttribute::Construct(const EventType eventType)
{
    Construct(eventType, kEventDefaultPriority);
}

void InputHandlerAttribute::Construct()
{
    // The literal 0 picks the int32_t overload, as an integer doesn't convert to the enum; the
    // result is no event and priority 0.
    Construct(0);
}

bool InputHandlerAttribute::IsValidHandler(MethodInfo* method)
{
    return CheckHandler(method, {EditorInputContext::s_Class}, ParameterRule::Exact, kInputHandlerText);
}

// Sets all four fields; the other overloads reach it, directly or through one another, before they
// overwrite what their extra arguments give. For the longest overload with priority 70, modifiers
// and event type start as absent and priority as 50, then the modifiers, the event type and
// finally 70 are stored.
void KeyBindingAttribute::Construct(const KeyCode keyCode)
{
    key = keyCode;
    modifiers = OptionalValue<EventModifiers>::None();
    eventType = OptionalValue<EventType>::None();
    priority = kDefaultPriority;
}

void KeyBindingAttribute::Construct(const KeyCode keyCode, const EventModifiers modifierKeys)
{
    // Has to come first, since it resets modifiers to absent and would wipe a value stored
    // earlier.
    Construct(keyCode);
    modifiers = OptionalValue<EventModifiers>::Of(modifierKeys);
}

void KeyBindingAttribute::Construct(const KeyCode keyCode, const EventType type)
{
    Construct(keyCode);
    eventType = OptionalValue<EventType>::Of(type);
}

void KeyBindingAttribute::Construct(const KeyCode keyCode, const EventType type, const int32_t bindingPriority)
{
    Construct(keyCode, type);
    priority = bindingPriority;
}

void KeyBindingAttribute::Construct(const KeyCode keyCode, const EventModifiers modifierKeys, const EventType type)
{
    Construct(keyCode, modifierKeys);
    eventType = OptionalValue<EventType>::Of(type);
}

void KeyBindingAttribute::Construct(const KeyCode keyCode, const EventModifiers modifierKeys, const EventType type,
                                    const int32_t bindingPriority)
{
    Construct(keyCode, modifierKeys, type);
    priority = bindingPriority;
}

bool KeyBindingAttribute::IsValidHandler(MethodInfo* method)
{
    return CheckHandler(method, {EditorInputContext::s_Class}, ParameterRule::AcceptsContext, kKeyBindingText);
}

void NodeTypeAttribute::RegisterMembers()
{
    using System::ArrayOf;
    using System::String;
    using System::Type;
    ManagedClassBuilder members(NodeTypeAttribute::s_Class);
    DEROZ_FIELDS(members, NodeTypeAttribute, hide, menuPath, limitToCanvasTypes);
    // The cast selects one Construct overload, as the bare name would be ambiguous. Both go under
    // .ctor, the runtime's name for instance constructors, and are told apart by their parameters.
    members.Method<static_cast<void (NodeTypeAttribute::*)(bool, String*)>(&NodeTypeAttribute::Construct)>(".ctor");
    members.Method<static_cast<void (NodeTypeAttribute::*)(bool, String*, ArrayOf<Type*>*)>(
        &NodeTypeAttribute::Construct)>(".ctor");
}

void CanvasTypeAttribute::RegisterMembers()
{
    ManagedClassBuilder(CanvasTypeAttribute::s_Class)
        .Field(DEROZ_FIELD(CanvasTypeAttribute, displayName))
        .Method<&CanvasTypeAttribute::Construct>(".ctor");
}

void MenuEntryAttribute::RegisterMembers()
{
    ManagedClassBuilder members(MenuEntryAttribute::s_Class);
    DEROZ_FIELDS(members, MenuEntryAttribute, context, entryPath);
    members.Method<&MenuEntryAttribute::Construct>(".ctor");
    members.Method<&MenuEntryAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
}

void MenuFillerAttribute::RegisterMembers()
{
    ManagedClassBuilder(MenuFillerAttribute::s_Class)
        .Field(DEROZ_FIELD(MenuFillerAttribute, context))
        .Method<&MenuFillerAttribute::Construct>(".ctor")
        .Method<&MenuFillerAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
}

void InputHandlerAttribute::RegisterMembers()
{
    using DerozEngine::EventType;
    // Only priority is registered as a field; handledEvent stays a plain C++ member. A new
    // Construct overload needs its own cast line here to be known to the runtime.
    ManagedClassBuilder(InputHandlerAttribute::s_Class)
        .Field(DEROZ_FIELD(InputHandlerAttribute, priority))
        .Method<static_cast<void (InputHandlerAttribute::*)(EventType, int32_t)>(&InputHandlerAttribute::Construct)>(
            ".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)(int32_t)>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)(EventType)>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)()>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<&InputHandlerAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
}

void KeyBindingAttribute::RegisterMembers()
{
    using DerozEngine::EventModifiers;
    using DerozEngine::EventType;
    using DerozEngine::KeyCode;
    using K = KeyBindingAttribute;
    ManagedClassBuilder members(KeyBindingAttribute::s_Class);
    // As with handledEvent above, the two optional members, modifiers and eventType, are left out
    // of the registered fields.
    DEROZ_FIELDS(members, KeyBindingAttribute, key, priority);
    members.Method<static_cast<void (K::*)(KeyCode)>(&K::Construct)>(".ctor");
    members.Method<static_cast<void (K::*)(KeyCode, EventModifiers)>(&K::Construct)>(".ctor");
    members.Method<static_cast<void (K::*)(KeyCode, EventType)>(&K::Construct)>(".ctor");
    members.Method<static_cast<void (K::*)(KeyCode, EventType, int32_t)>(&K::Construct)>(".ctor");
    members.Method<static_cast<void (K::*)(KeyCode, EventModifiers, EventType)>(&K::Construct)>(".ctor");
    members.Method<static_cast<void (K::*)(KeyCode, EventModifiers, EventType, int32_t)>(&K::Construct)>(".ctor");
    members.Method<&KeyBindingAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
}
} // namespace DerozGame
