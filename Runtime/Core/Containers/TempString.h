#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// A TempString holding printf-style output (cut to 10,239 characters).
TempString FormatTempString(const char* format, ...) __attribute__((format(printf, 1, 2)));
