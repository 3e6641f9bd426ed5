#pragma once

#include "Runtime/Core/Logging/LogMessage.h"

// Fail-and-return checks: when the condition holds, the message is logged the
// way ErrorString and WarningString log it (an empty file name and the
// caller's line) and the calling function returns (the value, if given).
#define ErrorAndReturnIf(condition, message) LogAndReturnIf(ErrorString, condition, message)
#define ErrorAndReturnValueIf(condition, message, value) LogAndReturnIf(ErrorString, condition, message, (value))
#define WarningAndReturnIf(condition, message) LogAndReturnIf(WarningString, condition, message)
#define WarningAndReturnValueIf(condition, message, value) LogAndReturnIf(WarningString, condition, message, (value))

// An invariant checked in debug builds only: a breach logs an assert entry
// naming the expression and the caller goes on (the engine does not abort).
// Release builds do not evaluate the expression.
#ifndef NDEBUG
#define DebugAssert(condition)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            AssertString("Invariant failed: " #condition);                                                             \
    } while (false)
#else
#define DebugAssert(condition)                                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        (void)sizeof(!(condition));                                                                                    \
    } while (false)
#endif

// The checks' common form: logMacro is one of the log macros of LogMessage.h.
#define LogAndReturnIf(logMacro, condition, message, ...)                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (condition)                                                                                                 \
        {                                                                                                              \
            logMacro(message);                                                                                         \
            return __VA_ARGS__;                                                                                        \
        }                                                                                                              \
    } while (false)
