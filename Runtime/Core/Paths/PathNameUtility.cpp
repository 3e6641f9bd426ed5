#include "Runtime/Core/Paths/PathNameUtility.h"

#include <cstring>

namespace
{
char ToLowerAscii(const char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Index of the "." that starts the extension, or npos.
size_t FindExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string::npos;
    return dot;
}
} // namespace

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;

    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    if (aEndsWithSlash && bStartsWithSlash)
        return a + b.substr(1);
    if (aEndsWithSlash || bStartsWithSlash)
        return a + b;
    return a + "/" + b;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = FindExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return std::string();

    const size_t separator = path.rfind('/', end - 1);
    if (separator == std::string::npos)
        return std::string();

    size_t start = separator;
    while (start > 0 && path[start - 1] == '/')
        --start;
    if (start == 0)
        return "/";
    return path.substr(0, start);
}

std::string RemoveFirstPathNameComponent(const std::string& path)
{
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string StripOneLeadingSlash(const std::string& path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

void NormalizePathSeparators(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

std::string SkipPathPrefix(const std::string& path, const char* prefix, const size_t prefixLength, const bool anchored)
{
    size_t position = std::string::npos;
    if (anchored)
        position = path.compare(0, prefixLength, prefix, prefixLength) == 0 ? 0 : std::string::npos;
    else
        position = path.find(prefix, 0, prefixLength);
    if (position == std::string::npos)
        return path;

    size_t rest = position + prefixLength;
    while (rest < path.size() && path[rest] == '/')
        ++rest;
    return path.substr(rest);
}

bool IsPathInsideFolder(const std::string& path, const std::string& folder)
{
    if (folder.size() > path.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (ToLowerAscii(path[i]) != ToLowerAscii(folder[i]))
            return false;
    }
    return folder.empty() || folder.size() == path.size() || path[folder.size()] == '/' || folder.back() == '/';
}

std::vector<std::string> SplitStringByChar(const char* text, const size_t length, const char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
