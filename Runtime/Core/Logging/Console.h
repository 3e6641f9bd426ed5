#pragma once

#include <cstdarg>

// Console levels given to the console output callback.
enum ConsoleLevel : int
{
    kConsoleLevelError = 0,
    kConsoleLevelAssert = 1,
    kConsoleLevelWarning = 2,
    kConsoleLevelMessage = 3,
    kConsoleLevelPrint = 5,
};

// Returns 0 to suppress the standard-output print of the entry.
using ConsoleOutputCallback = int (*)(int level, const char* format, va_list arguments);

void SetConsoleOutputCallback(ConsoleOutputCallback callback);

void ConsoleVPrintf(int level, const char* format, va_list arguments);
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a text line by line, at most maxLineLength characters a line (-1: 1023).
void ConsolePrintLongText(const char* text, int maxLineLength);
