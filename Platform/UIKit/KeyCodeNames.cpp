#include "Platform/UIKit/KeyCodeNames.h"

#include <strings.h>

#include <cstdio>
#include <string>

namespace
{
struct KeyCodeName
{
    const char* name;
    int keyCode;
};

// Every code with a fixed name; the numbered runs (letters, digits, keypad
// digits, function keys, mouse and joystick buttons) are built below.
constexpr KeyCodeName kKeyCodeNames[] = {
    {"None", 0},
    {"Backspace", 8},
    {"Tab", 9},
    {"Clear", 12},
    {"Return", 13},
    {"Pause", 19},
    {"Escape", 27},
    {"Space", 32},
    {"Exclaim", 33},
    {"DoubleQuote", 34},
    {"Hash", 35},
    {"Dollar", 36},
    {"Ampersand", 38},
    {"Quote", 39},
    {"LeftParen", 40},
    {"RightParen", 41},
    {"Asterisk", 42},
    {"Plus", 43},
    {"Comma", 44},
    {"Minus", 45},
    {"Period", 46},
    {"Slash", 47},
    {"Colon", 58},
    {"Semicolon", 59},
    {"Less", 60},
    {"Equals", 61},
    {"Greater", 62},
    {"Question", 63},
    {"At", 64},
    {"LeftBracket", 91},
    {"Backslash", 92},
    {"RightBracket", 93},
    {"Caret", 94},
    {"Underscore", 95},
    {"BackQuote", 96},
    {"Delete", 127},
    {"KeypadPeriod", 266},
    {"KeypadDivide", 267},
    {"KeypadMultiply", 268},
    {"KeypadMinus", 269},
    {"KeypadPlus", 270},
    {"KeypadEnter", 271},
    {"KeypadEquals", 272},
    {"UpArrow", 273},
    {"DownArrow", 274},
    {"RightArrow", 275},
    {"LeftArrow", 276},
    {"Insert", 277},
    {"Home", 278},
    {"End", 279},
    {"PageUp", 280},
    {"PageDown", 281},
    {"Numlock", 300},
    {"CapsLock", 301},
    {"ScrollLock", 302},
    {"RightShift", 303},
    {"LeftShift", 304},
    {"RightControl", 305},
    {"LeftControl", 306},
    {"RightAlt", 307},
    {"LeftAlt", 308},
    {"RightCommand", 309},
    {"RightApple", 309},
    {"LeftCommand", 310},
    {"LeftApple", 310},
    {"LeftWindows", 311},
    {"RightWindows", 312},
    {"AltGr", 313},
    {"Help", 315},
    {"Print", 316},
    {"SysReq", 317},
    {"Break", 318},
    {"Menu", 319},
};

struct NumberedKeyRun
{
    const char* prefix;
    int first;
    int count;
    int firstNumber;
};

constexpr NumberedKeyRun kNumberedRuns[] = {
    {"Alpha", 48, 10, 0}, {"Keypad", 256, 10, 0},         {"F", 282, 15, 1},
    {"Mouse", 323, 7, 0}, {"JoystickButton", 330, 20, 0},
};

char gNumberedName[32];
} // namespace

int ParseKeyCodeName(const char* const name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    for (const KeyCodeName& entry : kKeyCodeNames)
    {
        if (strcasecmp(entry.name, name) == 0)
            return entry.keyCode;
    }
    // One letter: the letter keys A to Z are the lower-case character codes.
    if (name[1] == '\0')
    {
        const char c = name[0];
        if (c >= 'a' && c <= 'z')
            return c;
        if (c >= 'A' && c <= 'Z')
            return c - 'A' + 'a';
        return -1;
    }
    for (const NumberedKeyRun& run : kNumberedRuns)
    {
        const size_t prefixLength = std::char_traits<char>::length(run.prefix);
        if (strncasecmp(name, run.prefix, prefixLength) != 0)
            continue;
        const char* digits = name + prefixLength;
        int number = 0;
        int digitCount = 0;
        for (; *digits >= '0' && *digits <= '9' && digitCount < 3; ++digits, ++digitCount)
            number = number * 10 + (*digits - '0');
        if (*digits != '\0' || digitCount == 0 || (digitCount > 1 && name[prefixLength] == '0'))
            continue;
        if (number >= run.firstNumber && number < run.firstNumber + run.count)
            return run.first + number - run.firstNumber;
    }
    return -1;
}

const char* GetKeyCodeName(const int keyCode)
{
    for (const KeyCodeName& entry : kKeyCodeNames)
    {
        if (entry.keyCode == keyCode)
            return entry.name;
    }
    if (keyCode >= 'a' && keyCode <= 'z')
    {
        std::snprintf(gNumberedName, sizeof(gNumberedName), "%c", char(keyCode - 'a' + 'A'));
        return gNumberedName;
    }
    for (const NumberedKeyRun& run : kNumberedRuns)
    {
        if (keyCode >= run.first && keyCode < run.first + run.count)
        {
            std::snprintf(gNumberedName, sizeof(gNumberedName), "%s%d", run.prefix,
                          keyCode - run.first + run.firstNumber);
            return gNumberedName;
        }
    }
    return nullptr;
}
