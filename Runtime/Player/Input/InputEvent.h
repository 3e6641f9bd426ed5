#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

// One native input event on its way from the platform layer to the
// immediate-mode GUI. Every event owns its command name: copies duplicate it.
class InputEvent
{
public:
    // Type codes this engine uses.
    enum Type : int32_t
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kIgnore = 11, // a new record: no event
        kUsed = 12,   // the GUI has handled it
        kNeverQueued = 16,
    };

    // Type kIgnore, every other field 0, no command name.
    explicit InputEvent(int32_t displayIndex = 0);
    InputEvent(const InputEvent& other);
    InputEvent(InputEvent&& other) noexcept;
    InputEvent& operator=(const InputEvent& other);
    InputEvent& operator=(InputEvent&& other) noexcept;
    ~InputEvent();

    // Null or empty clears it.
    void SetCommandName(const char* name);
    const char* GetCommandName() const { return m_CommandName; }

    int32_t type;
    // Screen pixels, y from the top.
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keyCode;
    // 0 to kDisplayCount - 1.
    int32_t displayIndex;

    static constexpr int32_t kDisplayCount = 8;

private:
    // Every field but the command name.
    void CopyValues(const InputEvent& other);
    void FreeCommandName();

    char* m_CommandName;
};
