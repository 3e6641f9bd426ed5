/*
 * Decides by the text of a path alone, without touching the file system, whether a streamed
 * resource may name it. One known prefix is taken off, and the rest must be a relative path that
 * stays below its root. ValidateSource empties a refused resource, which then passes as valid,
 * since an empty source is accepted.
 */
#include "Runtime/Core/AsyncRead/StreamedResource.h"

#include <string_view>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
constexpr std::string_view kServedPrefixes[] = {"archive:/", "mem:/"};

bool IsContainedRelativePath(const std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '~')
        return false;
    int depth = 0;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(start, end - start);
        if (component == "..")
        {
            // The path may not leave the root even for a moment: "a/../b" counts 1, 0, 1 and
            // passes, "../a" is refused at once.
            if (depth == 0)
                return false;
            --depth;
        }
        else if (!component.empty() && component != ".")
        {
            ++depth;
        }
        start = end + 1;
    }
    // "a/.." ends at depth 0: it names the root itself, not something in it.
    return depth > 0;
}
} // namespace

bool IsStreamedResourcePathAllowed(const std::string_view path)
{
    // A C string ends at the first NUL, so the path opened could differ from the one checked.
    if (path.find('\0') != std::string_view::npos)
        return false;
    std::string_view view(path);
    for (const std::string_view prefix : kServedPrefixes)
    {
        if (view.substr(0, prefix.size()) == prefix)
        {
            view.remove_prefix(prefix.size());
            // Only one prefix comes off; the colon left in "archive:/mem:/a" gets it refused
            // below.
            break;
        }
    }
    // Any other scheme ("file://...", "C:...") names no engine file system.
    if (view.find(':') != std::string_view::npos)
        return false;
    return IsContainedRelativePath(view);
}

bool StreamedResource::ValidateSource()
{
    if (m_Source.empty() || IsStreamedResourcePathAllowed(m_Source))
        return true;
    ErrorString(FormatString("Streamed resource path '%s' does not name a file of the data folder; ignoring it",
                             m_Source.c_str()));
    m_Source.clear();
    m_Offset = 0;
    m_Size = 0;
    return false;
}
