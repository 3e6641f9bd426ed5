#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Runtime/Core/Memory/MemoryLabel.h"

template <MemoryLabel kLabel>
class LabelledString;

// Mode flags given with every log entry. The values the engine's own callers pass.
enum LogMode : int32_t
{
    kLogModeError = 0x1,
    kLogModeMessage = 0x4,
    kLogModeAssert = 0x11,
    kLogModeWarning = 0x200,
    kLogModeScriptCache = 0x804,
    kLogModeSevereError = 0x8011,
    kLogModeErrorWithoutStackTrace = 0x40001,
    kLogModeScriptingException = 0x20104,
};

// What log callbacks receive; matches the managed LogType numbering.
enum LogType : int32_t
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
};

// Process-wide stack-trace setting: 0 "None", 1 "ScriptOnly" (initial), 2 "Full".
enum StackTraceLogType : int32_t
{
    kStackTraceLogNone = 0,
    kStackTraceLogScriptOnly = 1,
    kStackTraceLogFull = 2,
};

// Installed by the scripting layer to attach a managed stack trace. It may
// replace the file and line of the entry. The strings are temporary: they
// live for the one log call.
using LogPreprocessCallback = void (*)(std::string_view message,
                                       LabelledString<MemoryLabel::TempAlloc>& strippedStackTrace,
                                       LabelledString<MemoryLabel::TempAlloc>& stackTrace, int errorNum,
                                       LabelledString<MemoryLabel::TempAlloc>& file, int* line, int mode,
                                       int instanceID);

// The views last for the call only.
using LogCallback = void (*)(std::string_view message, std::string_view strippedStackTrace, int logType,
                             bool isMainThread);

// The capacity of the log-callback list (a CallbackArray).
constexpr int kMaxLogCallbacks = 64;

// The one log call of the engine. Never fails towards its caller.
void LogMessage(const char* message, int errorNum, const char* file, int line, int mode, int instanceID, int identifier,
                int64_t reserved);

// Second half of LogMessage; null trace pointers stand for an entry without trace.
void LogMessageFormatAndDispatch(const char* message, const char* strippedStackTrace, const char* stackTrace,
                                 int errorNum, const char* file, int line, int mode, int instanceID, int identifier,
                                 int64_t reserved);

// Logs the message only the first time the key (message, mode, instanceID) is seen.
void LogMessageOnce(std::string_view message, int mode, int instanceID);
void ClearOnceLoggedMessages();

void SetLogPreprocessCallback(LogPreprocessCallback callback);
void SetStackTraceLogType(int stackTraceLogType);
int GetStackTraceLogType();

// The log-callback list: at most kMaxLogCallbacks functions, called in
// registration order. Registering past the limit fails with an assert entry.
bool RegisterLogCallback(LogCallback callback);
void UnregisterLogCallback(LogCallback callback);

// Creates and destroys the once-only registry ("LogMessages"); called by the
// init and cleanup passes.
void RegisterLoggingInitCleanup();

inline void LogMessageString(const char* message, const int mode, const int line, const int instanceID = 0)
{
    LogMessage(message, 0, "", line, mode, instanceID, 0, 0);
}

inline void LogMessageString(const std::string& message, const int mode, const int line, const int instanceID = 0)
{
    LogMessage(message.c_str(), 0, "", line, mode, instanceID, 0, 0);
}

template <MemoryLabel kLabel>
void LogMessageString(const LabelledString<kLabel>& message, const int mode, const int line, const int instanceID = 0)
{
    LogMessage(message.c_str(), 0, "", line, mode, instanceID, 0, 0);
}

// Callers pass an empty file name and their line, as the engine does.
#define ErrorString(message) LogMessageString((message), kLogModeError, __LINE__)
#define ErrorStringObject(message, instanceID) LogMessageString((message), kLogModeError, __LINE__, (instanceID))
#define WarningString(message) LogMessageString((message), kLogModeWarning, __LINE__)
#define WarningStringObject(message, instanceID) LogMessageString((message), kLogModeWarning, __LINE__, (instanceID))
#define LogString(message) LogMessageString((message), kLogModeMessage, __LINE__)
#define AssertString(message) LogMessageString((message), kLogModeAssert, __LINE__)
#define SevereErrorString(message) LogMessageString((message), kLogModeSevereError, __LINE__)
