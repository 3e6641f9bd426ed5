#pragma once

#include <cstdarg>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"

#include "Runtime/Mono/ScriptingTypes.h"

// Raising managed exceptions from internal calls. None returns: the exception
// unwinds the native frames (running their destructors) to the nearest
// managed caller. Messages are formatted into a 5120-byte buffer and cut at
// 5119 bytes.
constexpr int kScriptingExceptionMessageBufferSize = 5120;

[[noreturn]] void RaiseCoreLibraryException(const char* nameSpace, const char* className, const char* format,
                                            va_list arguments);
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseDerozException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullExceptionObject(ScriptingObject ignored);

// The image whose "DerozEngine.DerozException" RaiseDerozException raises:
// entry 0 of the MonoManager's assembly list. Unset: the "DerozEngine" image.
void SetScriptingEngineImage(ScriptingImage image);

// Methods of DerozEngine.StackTraceUtility found by the core scripting-class
// table; null entries are skipped.
struct StackTraceUtilityMethods
{
    ScriptingMethod extractStackTrace;                  // () -> string
    ScriptingMethod postprocessStacktrace;              // (string, bool) -> string
    ScriptingMethod extractStringFromExceptionInternal; // (object, out string, out string)
    ScriptingMethod setProjectFolder;                   // (string)
};
// Called by the set-up on the main thread; publishes the methods to every
// thread that logs (all null entries: none).
void SetStackTraceUtilityMethods(const StackTraceUtilityMethods& methods);
// Unpublishes the methods and frees every record the set-ups kept. Only at
// shutdown, once no other thread logs.
void ReleaseStackTraceUtilityMethods();

struct ScriptingExceptionInfo
{
    EngineString message;
    EngineString stackTrace;
    EngineString rawStackTrace;
    int errorNumber = 0;
    EngineString file;
    int line = 0;
};

void ExtractScriptingExceptionInfo(ScriptingException exception, ScriptingExceptionInfo& info);
// Logs the exception as a scripting exception (mode 131332) against the
// object; a non-empty prefix goes in front of the message.
void LogScriptingException(ScriptingException exception, int instanceID, std::string_view prefix);

// The log preprocess hook that gives engine messages the managed stack trace.
void ExtractStackTraceForLog(std::string_view message, TempString& strippedStackTrace, TempString& stackTrace,
                             int errorNum, TempString& file, int* line, int mode, int instanceID);
// The managed post-processing of a raw trace; processed is left as it is when
// the utility is missing or fails.
void PostprocessStackTrace(std::string_view raw, TempString& processed);

// "Unsupported enum type '%s' used for field '%s' in class '%s'": the full name
// of the enum's underlying type (the name of the field's type class when that
// is no enum), the field's name and the name of the class declaring it. The
// enum class is given for array and list fields, whose element it is.
EngineString FormatUnsupportedEnumTypeMessage(ScriptingField field);
EngineString FormatUnsupportedEnumTypeMessage(ScriptingField field, ScriptingClass enumClass);
