#pragma once

#include <cstdint>

// Keys of a hardware keyboard (the window's keys outside the on-screen
// keyboard, "key" lines of an events file) waiting for the engine's next
// frame, oldest first. Main thread only.
struct HardwareKeyEvent
{
    // An engine key code (0 to 569).
    int32_t keyCode;
    // The typed UTF-16 unit, 0 for none.
    uint16_t character;
    // 1 shift, 2 control, 4 alt, 8 command, 32 caps lock, 64 function key.
    int32_t modifiers;
    bool down;
};

namespace PlatformHardwareKeys
{
// Holds up to kCapacity keys; a key posted into a full queue is dropped.
constexpr int kCapacity = 256;
void Post(const HardwareKeyEvent& key);
// Hands every waiting key to the receiver in order and forgets them.
void Drain(void (*receiver)(const HardwareKeyEvent& key));
int GetCount();
void Clear();
} // namespace PlatformHardwareKeys
