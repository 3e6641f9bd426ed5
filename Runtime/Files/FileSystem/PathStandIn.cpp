/*
 * Joins and splits '/'-separated paths purely as text: the disk is not consulted, and "." and ".."
 * get no special treatment.
 */
#include "Runtime/Files/FileSystem/PathStandIn.h"

namespace PathStandIn
{
std::string AppendPathName(const std::string_view path, const std::string_view name)
{
    // An empty side adds no separator, so "" and "a" give "a" and not the absolute "/a".
    if (path.empty())
        return std::string(name);
    if (name.empty())
        return std::string(path);

    std::string result(path);
    const bool pathEndsWithSeparator = result.back() == '/';
    const bool nameBeginsWithSeparator = name.front() == '/';
    // "a/" and "/b" lose one separator and "a" and "b" gain one; both give "a/b".
    if (pathEndsWithSeparator && nameBeginsWithSeparator)
        result.append(name.substr(1));
    else if (!pathEndsWithSeparator && !nameBeginsWithSeparator)
        result.append("/").append(name);
    else
        result.append(name);
    return result;
}

std::string AppendPathNameExtension(const std::string_view path, const std::string_view extension)
{
    std::string result(path);
    if (!extension.empty())
        result.append(".").append(extension);
    return result;
}

std::string DeleteLastPathNameComponent(const std::string_view path)
{
    const size_t separator = path.rfind('/');
    if (separator == std::string_view::npos)
        return std::string();
    // "a/b" gives "a", while "/a" gives an empty string because its separator is at index 0.
    return std::string(path.substr(0, separator));
}

std::string GetLastPathNameComponent(const std::string_view path)
{
    const size_t separator = path.rfind('/');
    if (separator == std::string_view::npos)
        return std::string(path);
    // A trailing '/' leaves an empty name, as for "a/b/".
    return std::string(path.substr(separator + 1));
}

} // namespace PathStandIn
