/*
 * Sends failed assertions through one replaceable handler pointer that is never null, and prints
 * printf-style messages to standard error.
 */
#include "Platform/UIKit/AssertionHandler.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
void AbortOnAssertionFailure(const AssertionFailure& failure)
{
    LogMessageString(FormatString("*** Assertion failure in %s, %s:%d\n%s", failure.method, failure.file, failure.line,
                                  failure.description),
                     kLogModeAssert, failure.line);
    // abort() need not flush stdio buffers, so text still waiting in stdout could be lost without
    // this.
    std::fflush(stdout);
    std::abort();
}

AssertionFailureHandler gAssertionFailureHandler = &AbortOnAssertionFailure;
} // namespace

void HandleAssertionFailure(const char* method, const char* file, const int line, const char* description)
{
    gAssertionFailureHandler(AssertionFailure{method, file != nullptr ? file : "<Unknown File>", line, description});
}

void SetAssertionFailureHandler(const AssertionFailureHandler handler)
{
    gAssertionFailureHandler = handler != nullptr ? handler : &AbortOnAssertionFailure;
}

void NSLog(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    // The test looks at the format, not the expanded output: "done\n" gets no second break, and an
    // empty format prints just the break.
    const size_t length = std::strlen(format);
    if (length == 0 || format[length - 1] != '\n')
        std::fputc('\n', stderr);
}
