/*
 * Raises managed exceptions from engine code and turns caught ones, as well as log entries, into
 * text with a stack trace. The Raise functions format into a fixed buffer, look the exception
 * class up by name and do not return. For logging, the set-up publishes a record of managed helper
 * methods, which any logging thread reads through GetStackTraceMethods. LogScriptingException
 * extracts message and trace with them, has the trace post-processed and dispatches the entry,
 * while ExtractStackTraceForLog does the same for the trace of an ordinary log message. Any helper
 * may be missing, so each is checked before use.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
// Single bits of a log entry's mode, tested with a mask.
constexpr int kLogModeNoSourcePosition = 16384;
constexpr int kLogModeNoStackTrace = 262144;

std::atomic<ScriptingImage> s_EngineImage{nullptr};
// The stack-trace methods, published by the set-up with release and read
// with acquire by every thread that logs. A published record never changes
// and is never freed, since a logging thread may still read one that a later
// set-up replaced; set-ups happen once per start of the managed side, so the
// records stay few. All of them stay chained from s_AllStackTraceRecords.
struct StackTraceRecord
{
    StackTraceUtilityMethods methods;
    const StackTraceRecord* previous;
};
std::atomic<const StackTraceRecord*> s_StackTraceRecord{nullptr};
const StackTraceRecord* s_AllStackTraceRecords = nullptr; // written by the set-up only

const StackTraceUtilityMethods& GetStackTraceMethods()
{
    // Static because callers keep the reference; with no record published they see four null
    // methods and skip the managed calls.
    static const StackTraceUtilityMethods kNone{};
    const StackTraceRecord* const record = s_StackTraceRecord.load(std::memory_order_acquire);
    return record != nullptr ? record->methods : kNone;
}
std::atomic<bool> s_ProjectFolderSet{false};

[[noreturn]] void RaiseWithMessage(const ManagedImage* image, const char* nameSpace, const char* className,
                                   const char* message)
{
    ManagedRaise(ManagedExceptionFromName(image, nameSpace, className, message));
}

void AppendTracePosition(TempString& trace, const TempString& file, const int line)
{
    char position[32];
    std::snprintf(position, sizeof(position), " line %d]", line);
    trace += "\n[";
    trace += file;
    trace += position;
}
} // namespace

// For callers that are variadic themselves and have already started their argument list. The text
// is cut to the buffer size like that of the other raising functions.
void RaiseCoreLibraryException(const char* nameSpace, const char* className, const char* format, va_list arguments)
{
    char message[kScriptingExceptionMessageBufferSize];
    vsnprintf(message, sizeof(message), format, arguments);
    RaiseWithMessage(ManagedGetCoreLibrary(), nameSpace, className, message);
}

// Formats into the message buffer (cut at 5119 bytes) and raises.
#define DEROZ_RAISE_FORMATTED(image, nameSpace, className)                                                             \
    char message[kScriptingExceptionMessageBufferSize];                                                                \
    va_list arguments;                                                                                                 \
    va_start(arguments, format);                                                                                       \
    vsnprintf(message, sizeof(message), format, arguments);                                                            \
    va_end(arguments);                                                                                                 \
    RaiseWithMessage(image, nameSpace, className, message);

// A macro because va_start must run inside the variadic function itself; that function's last
// named parameter therefore has to be called format. The expansion declares locals and ends in a
// raise, so nothing placed after it would run.
#define DEROZ_RAISE_CORE(nameSpace, className) DEROZ_RAISE_FORMATTED(ManagedGetCoreLibrary(), nameSpace, className)

void RaiseNullException(const char* format, ...)
{
    DEROZ_RAISE_CORE("System", "NullReferenceException")
}

void RaiseArgumentException(const char* format, ...)
{
    DEROZ_RAISE_CORE("System", "ArgumentException")
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    DEROZ_RAISE_CORE("System", "IndexOutOfRangeException")
}

void RaiseInvalidOperationException(const char* format, ...)
{
    DEROZ_RAISE_CORE("System", "InvalidOperationException")
}

void RaiseDerozException(const char* format, ...)
{
    // Before the set-up has stored the engine image, or after it was reset to null, the image is
    // searched by name instead.
    ScriptingImage image = s_EngineImage.load();
    if (image == nullptr)
        image = ManagedImageFind("DerozEngine");
    DEROZ_RAISE_FORMATTED(image, "DerozEngine", "DerozException")
}

void RaiseNullExceptionObject(ScriptingObject)
{
    RaiseNullException("%s", "");
}

void SetScriptingEngineImage(ScriptingImage image)
{
    s_EngineImage = image;
}

void SetStackTraceUtilityMethods(const StackTraceUtilityMethods& methods)
{
    const StackTraceRecord* record = nullptr;
    // One method is enough for a record. With none at all, null is published and readers get the
    // empty set.
    if (!methods.extractStackTrace.IsNull() || !methods.postprocessStacktrace.IsNull() ||
        !methods.extractStringFromExceptionInternal.IsNull() || !methods.setProjectFolder.IsNull())
    {
        void* const memory = DEROZ_MALLOC(MemoryLabel::Mono, sizeof(StackTraceRecord));
        if (memory == nullptr)
            return; // reported by the memory manager; the previous methods stay
        // The record is complete and chained before the release store below makes it visible, so a
        // reader never sees it half filled.
        record = new (memory) StackTraceRecord{methods, s_AllStackTraceRecords};
        s_AllStackTraceRecords = record;
    }
    s_StackTraceRecord.store(record, std::memory_order_release);
    // The new methods have not been given the project folder yet; the next trace to be processed
    // passes it again.
    s_ProjectFolderSet = false;
}

void ReleaseStackTraceUtilityMethods()
{
    // New readers get the empty set from here on, but a thread that fetched a record earlier would
    // still be using it, so no other thread may be logging while the chain is freed.
    s_StackTraceRecord.store(nullptr, std::memory_order_release);
    while (s_AllStackTraceRecords != nullptr)
    {
        const StackTraceRecord* const record = s_AllStackTraceRecords;
        s_AllStackTraceRecords = record->previous;
        DEROZ_FREE(MemoryLabel::Mono, const_cast<StackTraceRecord*>(record));
    }
    s_ProjectFolderSet = false;
}

void PostprocessStackTrace(const std::string_view raw, TempString& processed)
{
    const StackTraceUtilityMethods& methods = GetStackTraceMethods();
    // The exchange lets one thread through, once per set-up. It also has to come before the call:
    // if the method throws, logging that exception leads back into this function, and the flag,
    // already set, keeps it from calling the method again without end.
    if (!s_ProjectFolderSet.exchange(true) && !methods.setProjectFolder.IsNull())
    {
        void* arguments[] = {ScriptingStringNew("AOTTOBEIMPLEMENTED")};
        ScriptingException exception = nullptr;
        ScriptingMethodInvoke(methods.setProjectFolder, nullptr, arguments, &exception, false);
        if (exception != nullptr)
            LogScriptingException(exception, 0, "");
    }

    // On this return and on a failure below, processed keeps what the caller put in it.
    if (methods.postprocessStacktrace.IsNull())
        return;
    bool stripEngineFrames = true;
    // The string is passed as the reference itself, the bool by its address, as the argument array
    // expects for value types.
    void* arguments[] = {ScriptingStringNewLength(raw.data(), raw.size()), &stripEngineFrames};
    ScriptingException exception = nullptr;
    ScriptingObject const result =
        ScriptingMethodInvoke(methods.postprocessStacktrace, nullptr, arguments, &exception, false);
    if (exception != nullptr)
    {
        ConsolePrintf("%s", "Failed to postprocess stacktrace\n");
        return;
    }
    ScriptingStringToTempString(static_cast<ScriptingString>(result), processed);
}

void ExtractStackTraceForLog(std::string_view, TempString& strippedStackTrace, TempString& stackTrace, int,
                             TempString& file, int* line, const int mode, int)
{
    if ((mode & kLogModeNoStackTrace) != 0)
        return;
    // The trace comes from a managed call, so a thread the runtime does not know gets none.
    if (ScriptingGetCurrentThread() == nullptr)
        return;
    // Resolved once by the scripting manager's set-up: this runs for every log entry.
    const ScriptingMethod method = GetStackTraceMethods().extractStackTrace;
    if (method.IsNull())
        return;

    ScriptingException exception = nullptr;
    ScriptingObject const result = ScriptingMethodInvoke(method, nullptr, nullptr, &exception, false);
    if (exception != nullptr)
    {
        // Goes to the console and not to the log, since a log entry would ask for a stack trace
        // again.
        ConsolePrintf("%s", "Failed to extract aot stacktrace from Log message\n");
        return;
    }

    ScriptingStringToTempString(static_cast<ScriptingString>(result), stackTrace);
    if (stackTrace.empty())
        return;
    if ((mode & kLogModeNoSourcePosition) == 0)
        AppendTracePosition(stackTrace, file, line != nullptr ? *line : 0);
    PostprocessStackTrace(stackTrace, strippedStackTrace);
}

void ExtractScriptingExceptionInfo(ScriptingException exception, ScriptingExceptionInfo& info)
{
    info = ScriptingExceptionInfo{};
    ScriptingString message = nullptr;
    ScriptingString stackTrace = nullptr;
    const StackTraceUtilityMethods& methods = GetStackTraceMethods();
    if (!methods.extractStringFromExceptionInternal.IsNull())
    {
        // The last two arguments are addresses of local references, which the managed method fills
        // in; they stay null if it leaves them alone.
        void* arguments[] = {exception, &message, &stackTrace};
        ScriptingException second = nullptr;
        ScriptingMethodInvoke(methods.extractStringFromExceptionInternal, nullptr, arguments, &second, false);
        if (second != nullptr)
        {
            TempString text("Couldn't extract exception string from exception (another exception of class '");
            text += ScriptingClassGetName(ScriptingObjectGetClass(second));
            text += "' was thrown while processing the stack trace)";
            // Only the class of the second exception is named. Extracting its text would call the
            // method that has just failed.
            ErrorString(text);
            return;
        }
    }

    info.message = ScriptingStringToCpp(message);
    if (methods.extractStringFromExceptionInternal.IsNull())
    {
        // An engine API without the stack-trace utility: the exception's
        // class and message, as the utility's text begins.
        const System::Exception* const raised = static_cast<const System::Exception*>(exception);
        info.message = ScriptingClassGetName(ScriptingObjectGetClass(exception));
        info.message += ": ";
        info.message += ScriptingStringToCpp(raised->get_Message());
    }
    info.rawStackTrace = ScriptingStringToCpp(stackTrace);
    // Starts out as the raw trace, so that the entry still has one when post-processing is
    // unavailable or fails.
    TempString processed(info.rawStackTrace);
    PostprocessStackTrace(info.rawStackTrace, processed);
    info.stackTrace = std::string_view(processed);
    info.errorNumber = 0;
    info.file = "currently not available on aot";
    // No source position is known for a managed exception; the trace is the only hint to where it
    // came from.
    info.line = -1;
}

void LogScriptingException(ScriptingException exception, const int instanceID, const std::string_view prefix)
{
    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(exception, info);
    if (!prefix.empty())
        info.message.insert(0, prefix);
    // Dispatched even when the extraction failed; the entry then has just the prefix, if any, and
    // the fields as they were reset.
    LogMessageFormatAndDispatch(info.message.c_str(), info.stackTrace.c_str(), info.rawStackTrace.c_str(),
                                info.errorNumber, info.file.c_str(), info.line, kLogModeScriptingException, instanceID,
                                0, 0);
}
