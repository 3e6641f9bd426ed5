#pragma once

#include <string>
#include <vector>

#include "Support/LogCapture.h"

// The first line of every captured log entry (the message without the
// location the console appends).
inline std::vector<std::string> LoggedLines(const LogCapture& capture)
{
    std::vector<std::string> lines;
    for (const LogCapture::Entry& entry : capture.Entries())
        lines.push_back(entry.text.substr(0, entry.text.find('\n')));
    return lines;
}
