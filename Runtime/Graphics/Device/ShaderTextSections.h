#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

// A GLSL program text holds all its stages: each stage's part sits in
// top-level blocks opened by "#ifdef " and the stage name (followed by a
// blank) and closed by the matching "#endif"; the rest is shared.

// The bodies of every block of the name, concatenated. remainder (may be
// null) receives the text with those blocks removed; the character after each
// "#endif" (the line break) goes with the block. A block without its
// "#endif" ends the search: it contributes nothing and stays in the
// remainder with all text after it.
TempString ExtractIfdefSection(std::string_view name, std::string_view source, TempString* remainder);

// Whether a reflected uniform is an array: its name ends in "[0]" (and is at
// least 4 characters long; bracketed receives that, may be null) or its
// reported size is above 1.
bool IsArrayUniformName(const char* name, size_t length, int32_t arraySize, bool* bracketed);
