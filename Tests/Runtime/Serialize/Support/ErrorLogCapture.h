/*
 * Records log messages for tests: the constructor registers a static callback, which appends to
 * the live capture until the destructor unregisters it. The callback has no context argument and
 * finds the object through s_Active, so use one capture at a time.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"

// Collects the messages logged through the central log call while alive.
class ErrorLogCapture
{
public:
    ErrorLogCapture()
    {
        s_Active = this;
        RegisterLogCallback(&ErrorLogCapture::Callback);
    }
    ~ErrorLogCapture()
    {
        UnregisterLogCallback(&ErrorLogCapture::Callback);
        s_Active = nullptr;
    }
    // A copy's destructor would unregister the callback while the original still collects.
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_Messages; }
    size_t Count(const std::string& message) const
    {
        size_t count = 0;
        for (const std::string& logged : m_Messages)
        {
            // Compares the whole text, so a partial message counts as 0.
            count += logged == message ? 1 : 0;
        }
        return count;
    }
    void Clear() { m_Messages.clear(); }

private:
    static void Callback(const std::string_view message, std::string_view, int, bool)
    {
        if (s_Active != nullptr)
        {
            // Copied, as the view may not outlive the call.
            s_Active->m_Messages.emplace_back(message);
        }
    }

    static inline ErrorLogCapture* s_Active = nullptr;
    std::vector<std::string> m_Messages;
};

inline std::string CorruptedFileMessage(const std::string& path)
{
    return "The file '" + path + "' is corrupted! Remove it and launch deroz again!\n[Position out of bounds!]";
}
