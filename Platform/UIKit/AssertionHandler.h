#pragma once

// The platform's assertion handler (NSAssertionHandler): a failed assertion
// of the shell names its method or function, the source file and line and a
// description. The default handler logs "*** Assertion failure in <method>,
// <file>:<line>" with the description and aborts the process; tests install a
// recorder that returns instead.
struct AssertionFailure
{
    const char* method;
    const char* file;
    int line;
    const char* description;
};

using AssertionFailureHandler = void (*)(const AssertionFailure& failure);

// A null file becomes "<Unknown File>".
void HandleAssertionFailure(const char* method, const char* file, int line, const char* description);
// Null restores the default handler.
void SetAssertionFailureHandler(AssertionFailureHandler handler);

// NSLog: the message with a line break on standard error.
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
