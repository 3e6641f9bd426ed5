#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// Creates base + 32 hexadecimal digits of a random identifier (no separator
// added) as a new directory, trying up to attempts identifiers. Returns the
// path, or an empty string when every attempt failed.
EngineString CreateUniqueTemporaryDirectory(std::string_view base, int attempts);
