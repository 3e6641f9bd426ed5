/*
 * Cuts and joins paths purely as text, by searching for "/" and "." in views and returning new
 * strings. Since nothing is resolved, "." and ".." components get no special treatment. The
 * extension functions share one search for the dot, and the joining functions share one helper
 * that allocates once. NormalizePathSeparators is the exception that edits its argument in place;
 * the other functions do not treat a backslash as a separator, so it has to run before them on
 * such paths.
 */
#include "Runtime/Core/Paths/PathNameUtility.h"

#include <cstring>

namespace
{
// Only A to Z change, so the bytes of multi-byte UTF-8 characters stay as they are.
char ToLowerAscii(const char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Index of the "." that starts the extension, or npos.
size_t FindExtensionDot(const std::string_view path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a folder name: "a.b/c" has its dot at 1 and its slash
    // at 3, so there is no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string_view::npos;
    return dot;
}

EngineString JoinPathPieces(const std::string_view a, const std::string_view b, const std::string_view c = {})
{
    EngineString joined;
    joined.reserve(a.size() + b.size() + c.size());
    joined.append(a).append(b).append(c);
    return joined;
}
} // namespace

EngineString AppendPathName(const std::string_view a, const std::string_view b)
{
    if (a.empty())
        return EngineString(b);
    if (b.empty())
        return EngineString(a);

    const bool aEndsWithSlash = a.back() == '/';
    const bool bStartsWithSlash = b.front() == '/';
    // Both sides bring a slash, so one is dropped: "a/" and "/b" give "a/b".
    if (aEndsWithSlash && bStartsWithSlash)
        return JoinPathPieces(a, b.substr(1));
    if (aEndsWithSlash || bStartsWithSlash)
        return JoinPathPieces(a, b);
    return JoinPathPieces(a, "/", b);
}

EngineString AppendPathNameExtension(const std::string_view path, const std::string_view extension)
{
    if (extension.empty())
        return EngineString(path);
    return JoinPathPieces(path, ".", extension);
}

EngineString GetPathNameExtension(const std::string_view path)
{
    const size_t dot = FindExtensionDot(path);
    // "a.tar.gz" gives "gz", and a trailing dot as in "name." gives an empty string.
    return EngineString(dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1));
}

EngineString DeletePathNameExtension(const std::string_view path)
{
    const size_t dot = FindExtensionDot(path);
    return EngineString(dot == std::string_view::npos ? path : path.substr(0, dot));
}

EngineString GetLastPathNameComponent(const std::string_view path)
{
    const size_t slash = path.rfind('/');
    return EngineString(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

EngineString DeleteLastPathNameComponent(const std::string_view path)
{
    // Trailing slashes are skipped so that they do not count as an empty last component.
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return EngineString();

    const size_t separator = path.rfind('/', end - 1);
    if (separator == std::string_view::npos)
        return EngineString();

    // Repeated slashes before the last component go too: in "/a//b/" the separator is at 3, start
    // moves back to 2, and the result is "/a".
    size_t start = separator;
    while (start > 0 && path[start - 1] == '/')
        --start;
    // Only slashes precede the component, so its parent is the root.
    if (start == 0)
        return "/";
    return EngineString(path.substr(0, start));
}

EngineString RemoveFirstPathNameComponent(const std::string_view path)
{
    const size_t slash = path.find('/');
    // A leading slash counts as ending an empty first component: "/a/b" gives "a/b", while "a/b"
    // gives "b".
    return EngineString(slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1));
}

EngineString StripOneLeadingSlash(const std::string_view path)
{
    if (path.size() >= 2 && path[0] == '/' && path[1] != '/')
        return EngineString(path.substr(1));
    return EngineString(path);
}

void NormalizePathSeparators(EngineString& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}

EngineString SkipPathPrefix(const std::string_view path, const char* prefix, const size_t prefixLength,
                            const bool anchored)
{
    size_t position = std::string_view::npos;
    if (anchored)
        position = path.compare(0, prefixLength, prefix, prefixLength) == 0 ? 0 : std::string_view::npos;
    else
        position = path.find(prefix, 0, prefixLength);
    if (position == std::string_view::npos)
        return EngineString(path);

    // The prefix need not end at a component boundary: removing "ab" from "ab//c" gives "c", but
    // from "abc/d" it gives "c/d".
    size_t rest = position + prefixLength;
    while (rest < path.size() && path[rest] == '/')
        ++rest;
    return EngineString(path.substr(rest));
}

bool IsPathInsideFolder(const std::string_view path, const std::string_view folder)
{
    if (folder.size() > path.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
    {
        if (ToLowerAscii(path[i]) != ToLowerAscii(folder[i]))
            return false;
    }
    // Matching characters are not enough: "/x/ab" starts with "/x/a", yet the next character is
    // "b", not a slash. The folder itself counts as inside, and an empty folder contains every
    // path.
    return folder.empty() || folder.size() == path.size() || path[folder.size()] == '/' || folder.back() == '/';
}

PathComponentList SplitStringByChar(const char* text, const size_t length, const char separator)
{
    PathComponentList pieces;
    size_t start = 0;
    // The extra pass at i == length closes the last piece without reading text[length]. In "a//b"
    // the second slash finds i equal to start, so no empty piece is added.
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
