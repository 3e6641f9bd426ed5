/*
 * Wraps a native GUI event record in a managed object, with most properties passing straight to an
 * engine function through DEROZ_EXTERN and the object itself as first argument. Construct reaches
 * Init, which has to run before the properties are used, and Finalize reaches Cleanup. On top of
 * those calls sit the parts with logic of their own: building a key press from text, comparing and
 * printing events, and publishing the shared master event. ParseKeyboardEvent works in UTF-8 and
 * hands named keys to SetKeyFromName, which knows them by their index in one table, so the order
 * of that table is a contract between the helpers.
 */
#include "Managed/IMGUI/Event.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/UIKit/KeyCodeNames.h"

namespace DerozEngine
{
namespace
{
// Plain integer copies of the flags, since a scoped enum has no bitwise operators of its own and
// the code below masks and combines these bits.
constexpr int32_t kShift = int32_t(EventModifiers::Shift);
constexpr int32_t kControl = int32_t(EventModifiers::Control);
constexpr int32_t kAlt = int32_t(EventModifiers::Alt);
constexpr int32_t kCommand = int32_t(EventModifiers::Command);
constexpr int32_t kCapsLock = int32_t(EventModifiers::CapsLock);
constexpr int32_t kFunctionKey = int32_t(EventModifiers::FunctionKey);

// The key names of ParseKeyboardEvent, by index: keypad keys, navigation and
// editing keys, Tab, the function keys, Escape, Return and Space.
constexpr const char* kKeyboardEventNames[] = {
    "[0]",   "[1]",    "[2]",  "[3]", "[4]",    "[5]",      "[6]",     "[7]",       "[8]",       "[9]",
    "[.]",   "[/]",    "[-]",  "[+]", "[=]",    "[equals]", "[enter]", "up",        "down",      "left",
    "right", "insert", "home", "end", "pgdown", "page up",  "pgup",    "page down", "backspace", "delete",
    "tab",   "f1",     "f2",   "f3",  "f4",     "f5",       "f6",      "f7",        "f8",        "f9",
    "f10",   "f11",    "f12",  "f13", "f14",    "f15",      "esc",     "return",    "space",
};
// SetKeyFromName splits the indices into fixed ranges, so a name inserted in the middle shifts the
// meaning of those after it. The assert catches a changed count, but not two names that were
// swapped.
static_assert(sizeof(kKeyboardEventNames) / sizeof(kKeyboardEventNames[0]) == 49, "49 key names");

// Indices 17 to 29: navigation and editing keys, all function keys.
constexpr uint16_t kNavigationKeyCodes[] = {273, 274, 276, 275, 277, 278, 279, 281, 280, 280, 281, 8, 127};

// The match is exact and the table is lower case, so the caller has to lower-case the name first.
// An empty or unknown name gives -1.
int FindKeyboardEventName(const std::string& name)
{
    for (int index = 0; index < 49; ++index)
    {
        if (name == kKeyboardEventNames[index])
            return index;
    }
    return -1;
}

// Null and empty text both give an empty string, so callers need not tell them apart.
std::string ManagedToUtf8(System::String* const text)
{
    if (text == nullptr)
        return std::string();
    // Each UTF-16 unit needs at most three bytes.
    std::string buffer(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    // The buffer is sized for the worst case and starts filled with zeros, so strlen finds the
    // real end and the rest is dropped. For "ab" it goes from 7 bytes to 2. Text with an embedded
    // zero character ends there.
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

// Expects an index from 0 to 48. The ranges are tested in ascending order, so each branch relies
// on the ones above having returned. The modifiers are passed by reference because some keys
// change the bits, which the caller writes to the event afterwards.
void SetKeyFromName(Event& event, const int index, int32_t& modifiers)
{
    if (index <= 16)
    {
        // Both arrays run parallel to the first names of the table: "[+]" is index 13 and gives
        // '+' with code 270, while 14 and 15 both give '=' with code 272. Index 16 lies past the
        // sixteen characters, so it takes the line feed, 10, instead.
        static constexpr char16_t kCharacters[] = u"0123456789./-+==";
        static constexpr uint16_t kKeyCodes[] = {256, 257, 258, 259, 260, 261, 262, 263, 264,
                                                 265, 266, 267, 269, 270, 272, 272, 271};
        event.set_character(index == 16 ? char16_t(10) : kCharacters[index]);
        event.set_keyCode(KeyCode(kKeyCodes[index]));
        return;
    }
    if (index <= 29)
    {
        // The table starts at index 17, so "up" reads entry 0 and gets 273. "page up" (25) and
        // "pgup" (26) are two spellings of the same key, 280. No character is set for these keys.
        event.set_keyCode(KeyCode(kNavigationKeyCodes[index - 17]));
        modifiers |= kFunctionKey;
        return;
    }
    if (index == 30)
    {
        event.set_keyCode(KeyCode::Tab);
        return;
    }
    if (index <= 45)
    {
        // Relies on the function keys having consecutive codes: "f1" is index 31 and gives 282,
        // "f15" is index 45 and gives 296.
        event.set_keyCode(KeyCode(282 + index - 31));
        modifiers |= kFunctionKey;
        return;
    }
    if (index == 46)
    {
        event.set_keyCode(KeyCode::Escape);
        return;
    }
    // Indices 47 and 48 are what is left here; unlike Tab and Escape, both also carry a character.
    const bool returnKey = index == 47;
    event.set_character(returnKey ? char16_t(10) : char16_t(32));
    event.set_keyCode(returnKey ? KeyCode::Return : KeyCode::Space);
    modifiers &= ~kFunctionKey;
}
} // namespace

void Event::Construct()
{
    Init(0);
}

void Event::Construct(const int32_t displayIndex)
{
    Init(displayIndex);
}

Event* Event::New(const int32_t displayIndex)
{
    Event* const event = ManagedNew<Event>();
    // Allocation and construction are separate steps; until Construct has called Init, the object
    // has no native record to work on.
    event->Construct(displayIndex);
    return event;
}

void Event::Init(const int32_t displayIndex)
{
    DEROZ_EXTERN(void (*)(Event*, int32_t), "DerozEngine.Event::Init(System.Int32)")(this, displayIndex);
}

void Event::Cleanup()
{
    DEROZ_EXTERN(void (*)(Event*), "DerozEngine.Event::Cleanup()")(this);
}

void Event::Finalize()
{
    // The base finalizer has nothing to do, so a Cleanup that raised ends it.
    Cleanup();
}

void Event::set_type(const EventType value)
{
    DEROZ_EXTERN(void (*)(Event*, EventType), "DerozEngine.Event::set_type(DerozEngine.EventType)")(this, value);
}

EventType Event::GetTypeForControl(const int32_t controlID)
{
    return DEROZ_EXTERN(EventType(*)(Event*, int32_t), "DerozEngine.Event::GetTypeForControl(System.Int32)")(this,
                                                                                                             controlID);
}

Vector2 Event::get_mousePosition()
{
    // The engine writes the vector through a pointer instead of returning it, so a local has to
    // receive it first.
    Vector2 value(0.0f, 0.0f);
    DEROZ_EXTERN(void (*)(Event*, Vector2*), "DerozEngine.Event::Internal_GetMousePosition(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

Vector2 Event::get_mouseDelta()
{
    Vector2 value(0.0f, 0.0f);
    DEROZ_EXTERN(void (*)(Event*, Vector2*), "DerozEngine.Event::Internal_GetMouseDelta(DerozEngine.Vector2&)")
    (this, &value);
    return value;
}

void Event::set_mouseDelta(const Vector2 value)
{
    // The parameter is this method's own copy, so its address stays valid for the whole call.
    DEROZ_EXTERN(void (*)(Event*, const Vector2*),
                 "DerozEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta(DerozEngine.Event,DerozEngine.Vector2&)")
    (this, &value);
}

int32_t Event::get_button()
{
    return DEROZ_EXTERN(int32_t(*)(Event*), "DerozEngine.Event::get_button()")(this);
}

EventModifiers Event::get_modifiers()
{
    return DEROZ_EXTERN(EventModifiers(*)(Event*), "DerozEngine.Event::get_modifiers()")(this);
}

void Event::set_modifiers(const EventModifiers value)
{
    DEROZ_EXTERN(void (*)(Event*, EventModifiers), "DerozEngine.Event::set_modifiers(DerozEngine.EventModifiers)")
    (this, value);
}

int32_t Event::get_clickCount()
{
    return DEROZ_EXTERN(int32_t(*)(Event*), "DerozEngine.Event::get_clickCount()")(this);
}

char16_t Event::get_character()
{
    return DEROZ_EXTERN(char16_t (*)(Event*), "DerozEngine.Event::get_character()")(this);
}

void Event::set_character(const char16_t value)
{
    DEROZ_EXTERN(void (*)(Event*, char16_t), "DerozEngine.Event::set_character(System.Char)")(this, value);
}

KeyCode Event::get_keyCode()
{
    return DEROZ_EXTERN(KeyCode(*)(Event*), "DerozEngine.Event::get_keyCode()")(this);
}

void Event::set_keyCode(const KeyCode value)
{
    DEROZ_EXTERN(void (*)(Event*, KeyCode), "DerozEngine.Event::set_keyCode(DerozEngine.KeyCode)")(this, value);
}

System::String* Event::get_commandName()
{
    return DEROZ_EXTERN(System::String * (*)(Event*), "DerozEngine.Event::get_commandName()")(this);
}

void Event::set_displayIndex(const int32_t value)
{
    DEROZ_EXTERN(void (*)(Event*, int32_t), "DerozEngine.Event::set_displayIndex(System.Int32)")(this, value);
}

bool Event::get_shiftDown()
{
    return (int32_t(get_modifiers()) & kShift) != 0;
}

bool Event::get_altDown()
{
    return (int32_t(get_modifiers()) & kAlt) != 0;
}

bool Event::get_isKeyEvent()
{
    const EventType type = get_type();
    return type == EventType::KeyDown || type == EventType::KeyUp;
}

bool Event::get_isMouseEvent()
{
    const int32_t type = int32_t(get_type());
    // The range test relies on MouseDown to MouseDrag being the consecutive values 0 to 3.
    // ScrollWheel (6) and ContextClick (16) fall outside it, so Equals and ToString do not look at
    // their positions.
    return type >= int32_t(EventType::MouseDown) && type <= int32_t(EventType::MouseDrag);
}

void Event::Use()
{
    DEROZ_EXTERN(void (*)(Event*), "DerozEngine.Event::Use()")(this);
}

void Event::Internal_MakeMasterEventCurrent(const int32_t displayIndex)
{
    if (s_MasterEvent == nullptr)
        s_MasterEvent = New(displayIndex);
    else if (s_MasterEvent->m_Ptr == nullptr)
        s_MasterEvent->Init(displayIndex); // its record went with an earlier GUI shutdown
    // A master event kept from an earlier call may still carry another display's index, so it is
    // set each time. The record pointer is read last, because Init may just have replaced it.
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    Internal_SetNativeEvent(s_MasterEvent->m_Ptr);
}

void Event::Internal_SetNativeEvent(void* const pointer)
{
    DEROZ_EXTERN(void (*)(void*), "DerozEngine.Event::Internal_SetNativeEvent(System.IntPtr)")(pointer);
}

bool Event::PopEvent(Event* const outEvent)
{
    return DEROZ_EXTERN(bool (*)(Event*), "DerozEngine.Event::PopEvent(DerozEngine.Event)")(outEvent);
}

// Reads the prefix characters, then resolves the rest as a key. "^f5" sets control (2), finds
// index 35, which gives key code 286, and adds the function key bit (64), so the modifiers end as
// 66. A null or empty key returns a KeyDown event with no key set.
Event* Event::ParseKeyboardEvent(System::String* const key)
{
    Event* const event = New(0);
    event->set_type(EventType::KeyDown);
    const std::string text = ManagedToUtf8(key);
    if (text.empty())
        return event;

    int32_t modifiers = 0;
    size_t start = 0;
    // Stops at the first character that is not a prefix, so a later '&' belongs to the name.
    // Repeating a prefix changes nothing, as its bit is already set.
    for (; start < text.size(); ++start)
    {
        const char c = text[start];
        if (c == '&')
            modifiers |= kAlt;
        else if (c == '^')
            modifiers |= kControl;
        else if (c == '%')
            modifiers |= kCommand;
        else if (c == '#')
            modifiers |= kShift;
        else
            break;
    }
    std::string name = text.substr(start);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    const int index = FindKeyboardEventName(name);
    if (index >= 0)
    {
        SetKeyFromName(*event, index, modifiers);
    }
    else if (name.size() == 1)
    {
        // A name of one byte is ASCII, so it serves as both character and key code: "a" gives 97
        // for each. With a modifier the character is cleared again, so "^a" is key 97 without
        // text. A non-ASCII character takes several bytes and goes to the last branch.
        event->set_character(char16_t(name[0]));
        event->set_keyCode(KeyCode(name[0]));
        if (modifiers != 0)
            event->set_character(char16_t(0));
    }
    else
    {
        const int keyCode = ParseKeyCodeName(name.c_str());
        if (keyCode < 0)
        {
            // The message quotes the whole text, prefixes included. The event returned is still a
            // KeyDown, but has neither key nor modifiers, since set_modifiers below is not
            // reached.
            const std::string message = "Unable to find key name that matches '" + text + "'";
            Debug::LogError(System::String::NewUtf8(message.c_str()));
            return event;
        }
        event->set_keyCode(KeyCode(keyCode));
    }
    event->set_modifiers(EventModifiers(modifiers));
    return event;
}

int32_t Event::GetHashCode()
{
    int32_t hash = 1;
    if (get_isKeyEvent())
        hash = int32_t(get_keyCode());
    else if (get_isMouseEvent())
        hash = get_mousePosition().GetHashCode();
    return (hash * 37) | int32_t(get_modifiers());
}

bool Event::Equals(System::Object* const other)
{
    if (other == nullptr)
        return false;
    if (other == this)
        return true;
    // Makes the static_cast below valid; an object of another class is simply unequal.
    if (other->GetManagedClass() != GetManagedClass())
        return false;
    Event* const event = static_cast<Event*>(other);
    // Caps Lock is masked out so that a shortcut matches whether or not it is on: modifiers 33 and
    // 1 count as the same.
    if (get_type() != event->get_type() ||
        (int32_t(get_modifiers()) & ~kCapsLock) != (int32_t(event->get_modifiers()) & ~kCapsLock))
        return false;
    if (get_isKeyEvent())
        return get_keyCode() == event->get_keyCode();
    if (get_isMouseEvent())
        return Vector2::op_Equality(get_mousePosition(), event->get_mousePosition());
    // Other types have nothing compared beyond type and modifiers, and two separate Repaint events
    // are unequal. An event still equals itself through the identity test above.
    return false;
}

System::String* Event::ToString()
{
    char buffer[256];
    const EventType type = get_type();
    const int32_t modifiers = int32_t(get_modifiers());
    if (get_isKeyEvent())
    {
        const int32_t keyCode = int32_t(get_keyCode());
        const char* const keyName = GetKeyCodeName(keyCode);
        const char16_t character = get_character();
        // The character is printed as a number and left out when it is 0. The temporary from
        // to_string lives until the full expression ends, so its pointer is still valid while
        // snprintf runs.
        if (character != 0)
            std::snprintf(buffer, sizeof(buffer), "Event:%d   Character:\\%d   Modifiers:%d   KeyCode:%s", int(type),
                          int(character), int(modifiers),
                          keyName != nullptr ? keyName : std::to_string(keyCode).c_str());
        else
            std::snprintf(buffer, sizeof(buffer), "Event:%d   Modifiers:%d   KeyCode:%s", int(type), int(modifiers),
                          keyName != nullptr ? keyName : std::to_string(keyCode).c_str());
    }
    else if (get_isMouseEvent())
    {
        const Vector2 position = get_mousePosition();
        std::snprintf(buffer, sizeof(buffer), "Event: %d   Position: (%.1f, %.1f) Modifiers: %d", int(type),
                      double(position.x), double(position.y), int(modifiers));
    }
    else if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
    {
        const std::string command = ManagedToUtf8(get_commandName());
        // snprintf cuts a command name that does not fit the 256-byte buffer and still terminates
        // the text.
        std::snprintf(buffer, sizeof(buffer), "Event: %d  \"%s\"", int(type), command.c_str());
    }
    else
    {
        std::snprintf(buffer, sizeof(buffer), "%d", int(type));
    }
    return System::String::NewUtf8(buffer);
}
} // namespace DerozEngine
