#pragma once

#include <cstdint>

#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/IMGUI/EventType.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
// A GUI event: a thin object over one native event record (m_Ptr), owned
// from Init to the finalizer. The OnGUI pass makes one master event current
// for every display; scripts read it through `current`.
class Event final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: display 0, or the given display.
    void Construct();
    void Construct(int32_t displayIndex);
    static Event* New(int32_t displayIndex = 0);

    EventType get_rawType() { return DEROZ_EXTERN(EventType(*)(Event*), "DerozEngine.Event::get_rawType()")(this); }
    // Inline: layout and controls read the type many times per OnGUI call.
    EventType get_type() { return DEROZ_EXTERN(EventType(*)(Event*), "DerozEngine.Event::get_type()")(this); }
    void set_type(EventType value);
    EventType GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition();
    Vector2 get_mouseDelta();
    void set_mouseDelta(Vector2 value);
    int32_t get_button();
    EventModifiers get_modifiers();
    void set_modifiers(EventModifiers value);
    int32_t get_clickCount();
    char16_t get_character();
    void set_character(char16_t value);
    KeyCode get_keyCode();
    void set_keyCode(KeyCode value);
    System::String* get_commandName();
    void set_displayIndex(int32_t value);
    bool get_shiftDown();
    bool get_altDown();
    bool get_isKeyEvent();
    bool get_isMouseEvent();
    void Use();

    static Event* get_current() { return s_Current; }
    // Creates the master event on first use, moves it to the display and
    // makes its record the display's current event.
    static void Internal_MakeMasterEventCurrent(int32_t displayIndex);
    static void Internal_SetNativeEvent(void* pointer);
    // Moves the oldest queued event into outEvent's record; false when the
    // queue is empty.
    static bool PopEvent(Event* outEvent);
    // "[&^%#]*<key>": modifiers alt, control, command, shift, then a key
    // name, one character or a KeyCode name.
    static Event* ParseKeyboardEvent(System::String* key);

    int32_t GetHashCode() override;
    bool Equals(System::Object* other) override;
    System::String* ToString() override;
    void Finalize() override;

    void* GetNativePointer() const { return m_Ptr; }

    inline static Event* s_Current = nullptr;
    inline static Event* s_MasterEvent = nullptr;

private:
    friend struct EventRegistration;
    void Init(int32_t displayIndex);
    void Cleanup();

    void* m_Ptr;
};
} // namespace DerozEngine
