#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/LabelledString.h"

// The SHA-1 digest of the bytes as 40 lowercase hexadecimal characters.
EngineString ComputeSHA1Hex(const void* bytes, size_t length);
