/*
 * Orders header names without regard to ASCII case and converts between a header map and "Name:
 * value" lines. The comparison decides which names are the same entry, so parsing "content-type"
 * after "Content-Type" updates one entry.
 */
#include "Runtime/Network/WebRequest/CaseInsensitiveHeaderMap.h"

#include <algorithm>

namespace
{
char FoldCase(const char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool IsLineBreak(const char c)
{
    return c == '\r' || c == '\n';
}

bool IsWhiteSpace(const char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
} // namespace

bool HeaderNameLess::operator()(const std::string_view a, const std::string_view b) const
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
        const unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
        const unsigned char y = static_cast<unsigned char>(FoldCase(b[i]));
        if (x != y)
            return x < y;
    }
    // A prefix sorts first, "Accept" before "Accept-Language"; equal names give false both ways,
    // which the map needs to treat them as one key.
    return a.size() < b.size();
}

// Lines come out in the map's order, with no blank line at the end.
EngineString SerializeHeaders(const CaseInsensitiveHeaderMap& headers)
{
    EngineString text;
    for (const auto& [name, value] : headers)
    {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
    return text;
}

// Adds to what the map already holds. A repeated name takes the later value but keeps the spelling
// first stored.
void ParseHeaders(CaseInsensitiveHeaderMap& headers, const char* const text, const size_t length)
{
    if (text == nullptr || std::all_of(text, text + length, IsWhiteSpace))
        return;
    size_t position = 0;
    while (position < length)
    {
        while (position < length && IsLineBreak(text[position]))
            ++position;
        const size_t lineStart = position;
        size_t colon = lineStart;
        while (colon < length && text[colon] != ':' && !IsLineBreak(text[colon]))
            ++colon;
        // The text ended before a colon or line break, so the unfinished last line is dropped.
        if (colon == length)
            return;
        if (text[colon] != ':')
        {
            // A line without a colon is dropped.
            position = colon;
            continue;
        }
        // Searches from the first colon to the line's end, so "Host: a:80" gives the value "a:80".
        size_t lineEnd = colon + 1;
        while (lineEnd < length && !IsLineBreak(text[lineEnd]))
            ++lineEnd;
        // Only leading white space is skipped, and never past the line's end, so "Name:" stores an
        // empty value.
        size_t valueStart = colon + 1;
        while (valueStart < lineEnd && IsWhiteSpace(text[valueStart]))
            ++valueStart;

        const std::string_view name(text + lineStart, colon - lineStart);
        const std::string_view value(text + valueStart, lineEnd - valueStart);
        const auto existing = headers.find(name);
        if (existing != headers.end())
            existing->second.assign(value.data(), value.size());
        else
            headers.emplace(EngineString(name.data(), name.size()), EngineString(value.data(), value.size()));
        position = lineEnd;
    }
}
