#include "Runtime/Core/Containers/TempString.h"

#include <cstdarg>

#include "Runtime/Core/Utilities/StringUtilities.h"

TempString FormatTempString(const char* format, ...)
{
    char buffer[kFormatBufferSize];
    va_list arguments;
    va_start(arguments, format);
    const std::string_view text = VFormatIntoBuffer(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return TempString(text.data(), text.size());
}
