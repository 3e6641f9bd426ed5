#pragma once

#include <string>
#include <vector>

// NSException and the process's uncaught-exception handler: a platform
// exception nobody caught reaches the installed handler, then the process
// ends abnormally.
struct NSException
{
    std::string name;
    std::string reason;
    std::vector<std::string> callStackSymbols;
};

using NSUncaughtExceptionHandler = void (*)(const NSException& exception);

NSUncaughtExceptionHandler NSGetUncaughtExceptionHandler();
// Null removes the handler.
void NSSetUncaughtExceptionHandler(NSUncaughtExceptionHandler handler);

// An exception left uncaught: the installed handler, if any, then abort.
[[noreturn]] void RaiseUncaughtException(const NSException& exception);
