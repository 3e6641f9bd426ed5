/*
 * Puts a logging handler in front of the process-wide uncaught-exception handler and passes each
 * exception on to the handler it replaced, kept in gPreviousHandler.
 */
#include "Classes/UncaughtExceptionHandler.h"

#include <string>

#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Exception.h"

namespace
{
NSUncaughtExceptionHandler gPreviousHandler = nullptr;
} // namespace

void InstallUncaughtExceptionHandler()
{
    gPreviousHandler = NSGetUncaughtExceptionHandler();
    NSSetUncaughtExceptionHandler(LogUncaughtException);
}

void LogUncaughtException(const NSException& exception)
{
    std::string callStack;
    for (const std::string& symbol : exception.callStackSymbols)
    {
        if (!callStack.empty())
            callStack += '\n';
        callStack += symbol;
    }
    NSLog("Uncaught exception: %s: %s\n%s", exception.name.c_str(), exception.reason.c_str(), callStack.c_str());
    // After a second install the saved handler is this very function; the comparison keeps it from
    // calling itself without end.
    if (gPreviousHandler != nullptr && gPreviousHandler != LogUncaughtException)
        gPreviousHandler(exception);
}
