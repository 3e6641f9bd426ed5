#pragma once

// Key codes: one namespace for keyboard keys, mouse buttons (323 to 329 are
// "mouse 0" to "mouse 6") and joystick buttons (330 on), 0 to 569.
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButtonKeyCode = 323;
constexpr int kMouseButtonCount = 7;

// The key's name; "" for codes without one and codes outside the table.
const char* KeyCodeToName(int keyCode);
// The code of a name; 0 for an empty or unknown name. Names are exact.
int NameToKeyCode(const char* name);

// The reverse map is built at class initialisation (label Resource) and freed
// at class cleanup; NameToKeyCode builds it first when it is missing.
void BuildKeyNameMap();
void ReleaseKeyNameMap();
