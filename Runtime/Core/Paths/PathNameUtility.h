#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Pure operations on "/"-separated byte-string paths. Nothing here touches
// the file system, and nothing changes letter case.

// Joins with exactly one "/" at the seam (b when a is empty, a when b is empty).
std::string AppendPathName(const std::string& a, const std::string& b);
// path + "." + extension; path alone when extension is empty.
std::string AppendPathNameExtension(const std::string& path, const std::string& extension);
// After the last "." of the last component; empty when there is none.
std::string GetPathNameExtension(const std::string& path);
std::string DeletePathNameExtension(const std::string& path);
std::string GetLastPathNameComponent(const std::string& path);
// The folder part: "/a/b/" gives "/a", "/a" gives "/", "a" and "/" give "".
std::string DeleteLastPathNameComponent(const std::string& path);
std::string RemoveFirstPathNameComponent(const std::string& path);
// Drops one leading "/" unless it starts "//" or is the whole path.
std::string StripOneLeadingSlash(const std::string& path);
void NormalizePathSeparators(std::string& path);
// The text after prefix (at the start when anchored, at its first occurrence
// otherwise) with the "/" that follow it skipped; path itself when prefix is
// not found.
std::string SkipPathPrefix(const std::string& path, const char* prefix, size_t prefixLength, bool anchored);
// Case-insensitive for A to Z; the match must end at a component boundary.
bool IsPathInsideFolder(const std::string& path, const std::string& folder);
// The non-empty pieces between separators, in order.
std::vector<std::string> SplitStringByChar(const char* text, size_t length, char separator);
