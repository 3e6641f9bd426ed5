#pragma once

#include <string>

// Creates base + 32 hexadecimal digits of a random identifier (no separator
// added) as a new directory, trying up to attempts identifiers. Returns the
// path, or an empty string when every attempt failed.
std::string CreateUniqueTemporaryDirectory(const std::string& base, int attempts);
