#include "Runtime/Core/Containers/TempString.h"

#include <cstdarg>
#include <cstdio>

TempString FormatTempString(const char* format, ...)
{
    constexpr size_t kBufferSize = 10240;
    char buffer[kBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(buffer, kBufferSize, format, arguments);
    va_end(arguments);
    if (written < 0)
        return TempString();
    return TempString(buffer, static_cast<size_t>(written) < kBufferSize ? static_cast<size_t>(written) : kBufferSize - 1);
}
