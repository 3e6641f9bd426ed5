#pragma once

#include <string>
#include <string_view>

// Local path helpers with the names of the core path functions, kept in a
// namespace until the core path functions are available to switch to.
namespace PathStandIn
{
// The two paths joined with exactly one '/'.
std::string AppendPathName(std::string_view path, std::string_view name);
// '.' and the extension appended; unchanged when the extension is empty.
std::string AppendPathNameExtension(std::string_view path, std::string_view extension);
// The path without its last '/'-separated component.
std::string DeleteLastPathNameComponent(std::string_view path);
// The part after the last '/' (the whole path when there is none).
std::string GetLastPathNameComponent(std::string_view path);
} // namespace PathStandIn
