/*
 * Keeps one table of key names, computed at compile time and indexed by key code, and translates
 * in both directions. Code to name is a plain index into that table. Name to code is a binary
 * search over a heap array holding the named codes sorted by name, whose entries point into the
 * table instead of copying it. The array is built on first need or ahead of time, and a lookup
 * after its release builds it again.
 */
#include "Runtime/Player/Input/KeyCodes.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// "joystick 11 button 19" and its terminator fit.
constexpr int kMaxKeyNameSize = 24;

struct KeyNameTable
{
    // A row starts as all zeros, so a code that is given no name reads as "", which the reverse
    // map takes as "leave out".
    char names[kKeyCodeCount][kMaxKeyNameSize];
};

// Has no length check of its own: kKeyNames is evaluated at compile time, where a write past the
// end of a row stops the build.
constexpr void SetName(KeyNameTable& table, const int code, const char* text)
{
    int length = 0;
    for (; text[length] != '\0'; ++length)
        table.names[code][length] = text[length];
    table.names[code][length] = '\0';
}

// Appends the decimal number to the name of code.
constexpr void AppendNumber(KeyNameTable& table, const int code, const int number)
{
    char* name = table.names[code];
    int length = 0;
    while (name[length] != '\0')
        ++length;
    // Works for 0 to 99: 19 appends '1' and then '9', while 7 skips this step and appends just
    // '7'.
    if (number >= 10)
        name[length++] = static_cast<char>('0' + number / 10);
    name[length++] = static_cast<char>('0' + number % 10);
    name[length] = '\0';
}

constexpr void SetNumberedName(KeyNameTable& table, const int code, const char* prefix, const int number,
                               const char* suffix = "")
{
    SetName(table, code, prefix);
    AppendNumber(table, code, number);
    // AppendNumber does not report the new length, so the end is found again before the suffix:
    // code 256 goes from "[" to "[0" to "[0]".
    int length = 0;
    while (table.names[code][length] != '\0')
        ++length;
    for (int index = 0; suffix[index] != '\0'; ++index)
        table.names[code][length++] = suffix[index];
    table.names[code][length] = '\0';
}

constexpr KeyNameTable BuildKeyNames()
{
    KeyNameTable table{};
    SetName(table, 8, "backspace");
    SetName(table, 9, "tab");
    SetName(table, 12, "clear");
    SetName(table, 13, "return");
    SetName(table, 19, "pause");
    SetName(table, 27, "escape");
    SetName(table, 32, "space");
    SetName(table, 127, "delete");
    // These codes are their own ASCII characters. Only the first byte is written, because the
    // zeroed row already holds the terminator.
    for (int code = 33; code <= 64; ++code)
    {
        // 37 is '%', which stays nameless, so looking up "%" gives 0.
        if (code != 37)
            table.names[code][0] = static_cast<char>(code);
    }
    for (int code = 91; code <= 122; ++code)
        table.names[code][0] = static_cast<char>(code); // "[" "\" "]" "^" "_" "`" and "a" to "z"
    // Ends at 160 + 95 = 255, right before the keypad names at 256.
    for (int world = 0; world <= 95; ++world)
        SetNumberedName(table, 160 + world, "world ", world);
    for (int digit = 0; digit <= 9; ++digit)
        SetNumberedName(table, 256 + digit, "[", digit, "]");
    SetName(table, 266, "[.]");
    SetName(table, 267, "[/]");
    SetName(table, 268, "[*]");
    SetName(table, 269, "[-]");
    SetName(table, 270, "[+]");
    SetName(table, 271, "enter");
    SetName(table, 272, "equals");
    SetName(table, 273, "up");
    SetName(table, 274, "down");
    SetName(table, 275, "right");
    SetName(table, 276, "left");
    SetName(table, 277, "insert");
    SetName(table, 278, "home");
    SetName(table, 279, "end");
    SetName(table, 280, "page up");
    SetName(table, 281, "page down");
    // "f1" lands on 282 and "f15" on 296; 297 to 299 stay nameless.
    for (int function = 1; function <= 15; ++function)
        SetNumberedName(table, 281 + function, "f", function);
    const char* const modifiers[] = {"numlock",    "caps lock",    "scroll lock", "right shift", "left shift",
                                     "right ctrl", "left ctrl",    "right alt",   "left alt",    "right cmd",
                                     "left cmd",   "left super",   "right super", "alt gr",      "compose",
                                     "help",       "print screen", "sys req",     "break",       "menu",
                                     "power",      "euro",         "undo"};
    // The bound must match the length of the list: 23 names fill 300 to 322, and 323 is the first
    // mouse button.
    for (int index = 0; index < 23; ++index)
        SetName(table, 300 + index, modifiers[index]);
    for (int button = 0; button < kMouseButtonCount; ++button)
        SetNumberedName(table, kMouseButtonKeyCode + button, "mouse ", button);
    for (int button = 0; button < 20; ++button)
        SetNumberedName(table, 330 + button, "joystick button ", button);
    for (int joystick = 1; joystick <= 11; ++joystick)
    {
        for (int button = 0; button < 20; ++button)
        {
            // Twenty codes per joystick: joystick 1 button 0 is 350, and joystick 11 button 19 is
            // 350 + 200 + 19 = 569, the last code in the table.
            const int code = 350 + (joystick - 1) * 20 + button;
            SetNumberedName(table, code, "joystick ", joystick, " button ");
            AppendNumber(table, code, button);
        }
    }
    return table;
}

constexpr KeyNameTable kKeyNames = BuildKeyNames();
// Checks the longest name, 21 characters: its last digit sits at index 20 and its terminator at
// 21, inside the row of 24.
static_assert(kKeyNames.names[569][20] == '9' && kKeyNames.names[569][21] == '\0');

struct KeyNameEntry
{
    const char* name;
    int code;
};

// Sorted by name; label Resource.
KeyNameEntry* gNameEntries = nullptr;
size_t gNameEntryCount = 0;

// Must order names exactly as the sort in BuildKeyNameMap does, or the binary search would miss
// entries.
bool NameLess(const KeyNameEntry& entry, const char* name)
{
    return std::strcmp(entry.name, name) < 0;
}
} // namespace

// The result points into the static table, so it stays valid for the whole run and is not the
// caller's to free.
const char* KeyCodeToName(const int keyCode)
{
    if (keyCode < 0 || keyCode >= kKeyCodeCount)
        return "";
    return kKeyNames.names[keyCode];
}

void BuildKeyNameMap()
{
    if (gNameEntries != nullptr)
        return;
    // Sized for every code, since the number of named ones is known only after the walk; the tail
    // stays unused.
    gNameEntries = static_cast<KeyNameEntry*>(
        DEROZ_MALLOC(MemoryLabel::Resource, sizeof(KeyNameEntry) * static_cast<size_t>(kKeyCodeCount)));
    size_t count = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        if (kKeyNames.names[code][0] != '\0')
            gNameEntries[count++] = KeyNameEntry{kKeyNames.names[code], code};
    }
    std::sort(gNameEntries, gNameEntries + count,
              [](const KeyNameEntry& a, const KeyNameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
    gNameEntryCount = count;
}

void ReleaseKeyNameMap()
{
    if (gNameEntries != nullptr)
        FreeWithLabel(gNameEntries, MemoryLabel::Resource);
    // Clearing both lets a second release do nothing and a later lookup build the map afresh.
    gNameEntries = nullptr;
    gNameEntryCount = 0;
}

int NameToKeyCode(const char* const name)
{
    // Code 0 has no name, so a result of 0 cannot be mistaken for a match.
    if (name == nullptr || name[0] == '\0')
        return 0;
    BuildKeyNameMap();
    const KeyNameEntry* const end = gNameEntries + gNameEntryCount;
    const KeyNameEntry* const begin = gNameEntries;
    const KeyNameEntry* const found = std::lower_bound(begin, end, name, NameLess);
    // The search yields the first entry not below the name, which for an unknown name is merely
    // its neighbour: "f16" lands on "f2". Hence the comparison for equality.
    if (found != end && std::strcmp(found->name, name) == 0)
        return found->code;
    return 0;
}
