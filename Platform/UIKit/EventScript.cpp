#include "Platform/UIKit/EventScript.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
struct PlatformEventNameEntry
{
    const char* name;
    PlatformEvent event;
};

constexpr PlatformEventNameEntry kPlatformEventNames[] = {
    {"activate", PlatformEvent::Activate},
    {"resign", PlatformEvent::Resign},
    {"background", PlatformEvent::Background},
    {"foreground", PlatformEvent::Foreground},
    {"memory-warning", PlatformEvent::MemoryWarning},
    {"terminate", PlatformEvent::Terminate},
};

bool IsEventScriptBlank(const char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Parses one line (without its line break): false when it is not an event.
// Blank and comment lines leave skip set.
bool ParseEventScriptLine(const char* begin, const char* end, EventScript::Entry& entry, bool& skip)
{
    while (begin < end && IsEventScriptBlank(*begin))
        ++begin;
    while (end > begin && IsEventScriptBlank(end[-1]))
        --end;
    skip = begin == end || (end - begin >= 2 && begin[0] == '/' && begin[1] == '/');
    if (skip)
        return true;

    entry.byTime = *begin != '#';
    if (!entry.byTime)
        ++begin;
    const char* digits = begin;
    int64_t when = 0;
    while (begin < end && *begin >= '0' && *begin <= '9')
    {
        // Beyond about 292 million years of milliseconds: refused.
        if (when > (INT64_MAX - 9) / 10)
            return false;
        when = when * 10 + (*begin - '0');
        ++begin;
    }
    if (begin == digits || begin == end || !IsEventScriptBlank(*begin))
        return false;
    while (begin < end && IsEventScriptBlank(*begin))
        ++begin;
    entry.when = when;
    const size_t nameLength = static_cast<size_t>(end - begin);
    for (const PlatformEventNameEntry& known : kPlatformEventNames)
    {
        if (std::strlen(known.name) == nameLength && std::strncmp(known.name, begin, nameLength) == 0)
        {
            entry.event = known.event;
            return true;
        }
    }
    return false;
}
} // namespace

const char* GetPlatformEventName(const PlatformEvent event)
{
    for (const PlatformEventNameEntry& known : kPlatformEventNames)
    {
        if (known.event == event)
            return known.name;
    }
    return "";
}

bool EventScript::LoadFile(const char* path)
{
    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        ErrorString(FormatString("Events file '%s' cannot be read: %s", path, std::strerror(errno)));
        return false;
    }
    EngineString text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(std::string_view(buffer, read));
    std::fclose(file);
    return Parse(text.c_str(), path);
}

bool EventScript::Parse(const char* text, const char* path)
{
    m_Entries.clear();
    m_Next = 0;
    int lineNumber = 0;
    const char* line = text;
    while (*line != '\0')
    {
        ++lineNumber;
        const char* end = std::strchr(line, '\n');
        if (end == nullptr)
            end = line + std::strlen(line);
        Entry entry{};
        bool skip = false;
        if (!ParseEventScriptLine(line, end, entry, skip))
        {
            ErrorString(FormatString("Events file '%s', line %d: expected '<ms> <event>' or '#<tick> <event>' with "
                                     "an event of activate, resign, background, foreground, memory-warning, terminate",
                                     path, lineNumber));
            m_Entries.clear();
            return false;
        }
        if (!skip)
            m_Entries.push_back(entry);
        line = *end == '\n' ? end + 1 : end;
    }
    return true;
}

void EventScript::DeliverDueEvents(const int64_t nextTick)
{
    while (m_Next < m_Entries.size())
    {
        const Entry& entry = m_Entries[m_Next];
        // Tick n falls at n * 1000 / 60 ms: due when ms * 60 <= n * 1000.
        const bool due = entry.byTime ? entry.when <= nextTick * 1000 / kDisplayRefreshRate &&
                                            entry.when * kDisplayRefreshRate <= nextTick * 1000
                                      : entry.when <= nextTick;
        if (!due)
            return;
        ++m_Next;
        SendPlatformEvent(entry.event);
    }
}
