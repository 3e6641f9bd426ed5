#pragma once

// The names of the engine's key codes as scripts write them ("Return",
// "LeftArrow", "Keypad5", "F12", "A", "Alpha3", "Mouse0", ...).

// The key code of the name, ignoring case; -1 for an unknown name.
int ParseKeyCodeName(const char* name);
// The name of a key code; null for a code without one.
const char* GetKeyCodeName(int keyCode);
