#pragma once

#include <cstddef>
#include <map>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// Orders header names by their bytes with 'A'-'Z' folded to 'a'-'z' (no other
// folding), so names differing only in ASCII letter case are one key.
struct HeaderNameLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using CaseInsensitiveHeaderMap =
    std::map<EngineString, EngineString, HeaderNameLess,
             STLLabelAllocator<std::pair<const EngineString, EngineString>, MemoryLabel::WebRequest>>;

// One "Name: value\r\n" line per entry, in map order.
EngineString SerializeHeaders(const CaseInsensitiveHeaderMap& headers);
// Reads "Name: value" lines separated by CR and/or LF into the map; a line
// without a colon is dropped, a repeated name replaces the earlier value.
void ParseHeaders(CaseInsensitiveHeaderMap& headers, const char* text, size_t length);
