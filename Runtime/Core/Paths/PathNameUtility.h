#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// Pure operations on "/"-separated byte-string paths. Nothing here touches
// the file system, and nothing changes letter case.

// Joins with exactly one "/" at the seam (b when a is empty, a when b is empty).
EngineString AppendPathName(std::string_view a, std::string_view b);
// path + "." + extension; path alone when extension is empty.
EngineString AppendPathNameExtension(std::string_view path, std::string_view extension);
// After the last "." of the last component; empty when there is none.
EngineString GetPathNameExtension(std::string_view path);
EngineString DeletePathNameExtension(std::string_view path);
EngineString GetLastPathNameComponent(std::string_view path);
// The folder part: "/a/b/" gives "/a", "/a" gives "/", "a" and "/" give "".
EngineString DeleteLastPathNameComponent(std::string_view path);
EngineString RemoveFirstPathNameComponent(std::string_view path);
// Drops one leading "/" unless it starts "//" or is the whole path.
EngineString StripOneLeadingSlash(std::string_view path);
void NormalizePathSeparators(EngineString& path);
// The text after prefix (at the start when anchored, at its first occurrence
// otherwise) with the "/" that follow it skipped; path itself when prefix is
// not found.
EngineString SkipPathPrefix(std::string_view path, const char* prefix, size_t prefixLength, bool anchored);
// Case-insensitive for A to Z; the match must end at a component boundary.
bool IsPathInsideFolder(std::string_view path, std::string_view folder);

using PathComponentList = std::vector<EngineString, STLLabelAllocator<EngineString, MemoryLabel::String>>;
// The non-empty pieces between separators, in order.
PathComponentList SplitStringByChar(const char* text, size_t length, char separator);
