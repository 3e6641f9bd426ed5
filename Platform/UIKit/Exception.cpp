#include "Platform/UIKit/Exception.h"

#include <cstdio>
#include <cstdlib>

namespace
{
NSUncaughtExceptionHandler gUncaughtExceptionHandler = nullptr;
} // namespace

NSUncaughtExceptionHandler NSGetUncaughtExceptionHandler()
{
    return gUncaughtExceptionHandler;
}

void NSSetUncaughtExceptionHandler(const NSUncaughtExceptionHandler handler)
{
    gUncaughtExceptionHandler = handler;
}

void RaiseUncaughtException(const NSException& exception)
{
    if (gUncaughtExceptionHandler != nullptr)
        gUncaughtExceptionHandler(exception);
    std::fflush(nullptr);
    std::abort();
}
