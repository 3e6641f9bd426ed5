/*
 * Sends formatted text to an optional callback, then to standard output unless the callback
 * returned 0. The other print functions end in ConsoleVPrintf, so the callback sees their text
 * too. The callback is an atomic pointer, which may be replaced or set to null while other threads
 * print.
 */
#include "Runtime/Core/Logging/Console.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace
{

std::atomic<ConsoleOutputCallback> g_ConsoleOutputCallback{nullptr};

FILE* GetConsoleStream()
{
    return stdout;
}

} // namespace

void SetConsoleOutputCallback(const ConsoleOutputCallback callback)
{
    g_ConsoleOutputCallback.store(callback, std::memory_order_release);
}

void ConsoleVPrintf(const int level, const char* format, va_list arguments)
{
    // Loaded once, so the null test and the call use the same pointer.
    const ConsoleOutputCallback callback = g_ConsoleOutputCallback.load(std::memory_order_acquire);
    if (callback != nullptr)
    {
        va_list callbackArguments;
        // The callback reads a copy, because vfprintf below needs the arguments unread.
        va_copy(callbackArguments, arguments);
        const int printAsWell = callback(level, format, callbackArguments);
        va_end(callbackArguments);
        if (printAsWell == 0)
            return;
    }

    FILE* const stream = GetConsoleStream();
    if (stream == nullptr)
        return;
    vfprintf(stream, format, arguments);
    fflush(stream);
}

void ConsolePrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(kConsoleLevelPrint, format, arguments);
    va_end(arguments);
}

namespace
{

bool IsLineBreak(const char character)
{
    return character == '\n' || character == '\r';
}

} // namespace

void ConsolePrintLongText(const char* text, int maxLineLength)
{
    if (text == nullptr)
        return;
    if (maxLineLength < 0)
        maxLineLength = 1023;
    if (maxLineLength == 0)
        return;

    char line[1024];
    const size_t bufferLimit = sizeof(line) - 1;
    // Leaves a byte for the terminator: 5000 becomes 1023.
    const size_t pieceLimit = static_cast<size_t>(maxLineLength) < bufferLimit ? maxLineLength : bufferLimit;

    const char* cursor = text;
    while (IsLineBreak(*cursor))
        ++cursor;

    while (*cursor != '\0')
    {
        size_t length = 0;
        // Overlong lines are split: "abcdef" with a limit of 4 prints "abcd", then "ef".
        while (length < pieceLimit && cursor[length] != '\0' && !IsLineBreak(cursor[length]))
            ++length;
        std::memcpy(line, cursor, length);
        line[length] = '\0';
        ConsolePrintf("%s\n", line);

        cursor += length;
        if (IsLineBreak(*cursor))
        {
            // Runs of breaks count as one, so blank lines vanish: "a\r\n\nb" prints two lines.
            while (IsLineBreak(*cursor))
                ++cursor;
        }
    }
}
