/*
 * Registers a static callback with the console and stores each message, formatted, in the living
 * capture object. The callback finds that object through one shared pointer, so captures must not
 * overlap: a second one would take over the messages, and its end would stop capturing for both.
 */
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"

// Captures console output through the console output callback while alive.
class LogCapture
{
public:
    explicit LogCapture(const int callbackResult = 0)
    {
        // The pointer is set before the callback is installed and cleared after it is removed,
        // because Callback uses it without a null check.
        s_Active = this;
        m_CallbackResult = callbackResult;
        SetConsoleOutputCallback(&LogCapture::Callback);
    }
    ~LogCapture()
    {
        SetConsoleOutputCallback(nullptr);
        s_Active = nullptr;
    }

    struct Entry
    {
        int level;
        std::string text;
    };

    const std::vector<Entry>& Entries() const { return m_Entries; }
    std::string Text() const
    {
        std::string all;
        for (const Entry& entry : m_Entries)
            all += entry.text;
        return all;
    }
    void Clear() { m_Entries.clear(); }

private:
    static int Callback(const int level, const char* format, va_list arguments)
    {
        char buffer[16384];
        // Longer messages are cut to 16383 characters plus the terminator.
        vsnprintf(buffer, sizeof(buffer), format, arguments);
        s_Active->m_Entries.push_back(Entry{level, buffer});
        return s_Active->m_CallbackResult;
    }

    static inline LogCapture* s_Active = nullptr;
    int m_CallbackResult = 0;
    std::vector<Entry> m_Entries;
};
