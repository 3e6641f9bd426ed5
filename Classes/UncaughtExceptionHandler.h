#pragma once

struct NSException;

// Logs every platform exception nobody caught, then hands it to the handler
// installed before. Installed once at process start, before the application
// loop; stays for the life of the process.
void InstallUncaughtExceptionHandler();
// Writes "Uncaught exception: <name>: <reason>" and the call stack to the
// system log; runs on the thread that raised the exception.
void LogUncaughtException(const NSException& exception);
