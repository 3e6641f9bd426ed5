/*
 * Routes log entries to the registered callbacks and then to the console. LogMessage lets the
 * preprocess callback supply traces and a location, then hands over to
 * LogMessageFormatAndDispatch, which derives a log type for the callbacks and, separately, a
 * console level from the same mode bits. A per-thread flag drops entries raised while that thread
 * is already dispatching. LogMessageOnce puts a registry of seen keys in front of this path; its
 * holder is set up by RegisterLoggingInitCleanup.
 */
#include "Runtime/Core/Logging/LogMessage.h"

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <set>
#include <tuple>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{

std::atomic<LogPreprocessCallback> g_PreprocessCallback{nullptr};
std::atomic<int> g_StackTraceLogType{kStackTraceLogScriptOnly};

// Set while this thread is inside the dispatch; nested entries are dropped.
thread_local bool t_InsideLogDispatch = false;

// The header states the capacity as its own constant; this stops the build if the two values drift
// apart.
static_assert(kMaxLogCallbacks == CallbackArray<LogCallback>::kMaxCallback);

// The registry, its nodes and their messages carry the registry's label.
constexpr MemoryLabel kLogRegistryLabel = MemoryLabel::Utility;

CallbackArray<LogCallback>& GetLogCallbacks()
{
    return EngineCallbackRegistry::Get().logCallbacks;
}

struct OnceLoggedKey
{
    LabelledString<kLogRegistryLabel> message;
    int32_t mode;
    int32_t instanceID;

    bool operator<(const OnceLoggedKey& other) const
    {
        // Instance identifier, then mode, then the message bytes (unsigned).
        return std::tie(instanceID, mode, message) < std::tie(other.instanceID, other.mode, other.message);
    }
};

using LogMessageRegistry =
    std::set<OnceLoggedKey, std::less<OnceLoggedKey>, STLLabelAllocator<OnceLoggedKey, kLogRegistryLabel>>;

StaticObjectHolder g_LogMessages;

LogMessageRegistry* GetLogMessageRegistry()
{
    // The cast relies on RegisterLoggingInitCleanup setting up the holder with this same type.
    // Callers check the result for null.
    return static_cast<LogMessageRegistry*>(g_LogMessages.object);
}

int LogTypeFromMode(const int mode)
{
    // The order of the tests decides when several bits are set. kLogModeScriptingException
    // (0x20104) also carries 0x100, which is in the error mask, so the exception bit has to be
    // tested first.
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int ConsoleLevelFromMode(const int mode)
{
    // Independent of LogTypeFromMode, and the two can differ: kLogModeScriptCache (0x804) matches
    // 0x4 here and prints at message level, while callbacks receive it as kLogTypeError through
    // bit 0x800. A mode that matches no mask falls through to error level.
    if (mode & 0x404)
        return kConsoleLevelMessage;
    if (mode & 0x280)
        return kConsoleLevelWarning;
    if (mode & 0x200002)
        return kConsoleLevelAssert;
    return kConsoleLevelError;
}

// The attribute makes the compiler check the arguments from the third on against the format in the
// second.
void PrintToConsole(const int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void PrintToConsole(const int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    ConsoleVPrintf(level, format, arguments);
    va_end(arguments);
}

} // namespace

void LogMessage(const char* message, const int errorNum, const char* file, int line, const int mode,
                const int instanceID, const int identifier, const int64_t reserved)
{
    // Building a string_view from a null pointer is undefined, so null has to become an empty
    // string before the callbacks see it.
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";

    TempString strippedStackTrace;
    TempString stackTrace;
    TempString fileString;
    // The acquire load pairs with the release store in SetLogPreprocessCallback, so whatever the
    // installing thread wrote beforehand is visible to the callback.
    const LogPreprocessCallback preprocess = g_PreprocessCallback.load(std::memory_order_acquire);
    if (preprocess != nullptr)
    {
        fileString = file;
        preprocess(message, strippedStackTrace, stackTrace, errorNum, fileString, &line, mode, instanceID);
        // The pointer refers into fileString, which must therefore outlive the dispatch call
        // below.
        file = fileString.c_str();
    }

    if (g_StackTraceLogType.load(std::memory_order_relaxed) == kStackTraceLogNone)
    {
        strippedStackTrace.clear();
        stackTrace.clear();
    }

    LogMessageFormatAndDispatch(message, strippedStackTrace.c_str(), stackTrace.c_str(), errorNum, file, line, mode,
                                instanceID, identifier, reserved);
}

void LogMessageFormatAndDispatch(const char* message, const char* strippedStackTrace, const char* stackTrace,
                                 const int errorNum, const char* file, const int line, const int mode,
                                 const int /*instanceID*/, const int /*identifier*/, const int64_t /*reserved*/)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    const int logType = LogTypeFromMode(mode);

    // Checked before any callback runs, so a callback that logs does not re-enter the callback
    // list. Other threads have their own flag and are not held back.
    if (t_InsideLogDispatch)
        return;
    // Every path from here on has to reach the reset at the end; a return in between would silence
    // this thread's later entries.
    t_InsideLogDispatch = true;

    const CallbackArray<LogCallback>& logCallbacks = GetLogCallbacks();
    if (logCallbacks.GetNumRegistered() > 0)
    {
        // Callbacks get the stripped trace, while the console text below is built from the full
        // one.
        const std::string_view strippedView = strippedStackTrace != nullptr ? strippedStackTrace : "";
        const bool isMainThread = Thread::CurrentThreadIsMainThread();
        logCallbacks.Invoke(std::string_view(message), strippedView, logType, isMainThread);
    }

    TempString composed(message);
    // An empty trace that is not null still adds the line break. LogMessage passes non-null
    // pointers, so its entries take the multi-line forms whenever a location is printed.
    if (stackTrace != nullptr)
    {
        composed += '\n';
        composed += stackTrace;
    }

    const int level = ConsoleLevelFromMode(mode);
    const bool multiLine = composed.find('\n') != TempString::npos;
    const bool withLocation =
        g_StackTraceLogType.load(std::memory_order_relaxed) != kStackTraceLogNone || (mode & 0x300) != 0;

    // An error number forces the location to be printed, whatever the trace setting. The text is
    // passed as an argument and not as the format, so percent signs in it are printed literally.
    if (errorNum != 0 && multiLine)
        PrintToConsole(level, "%s \n(Error: %i Filename: %s Line: %i)\n\n", composed.c_str(), errorNum, file, line);
    else if (errorNum != 0)
        PrintToConsole(level, "%s (Error: %i Filename: %s Line: %i)\n", composed.c_str(), errorNum, file, line);
    else if (withLocation && multiLine)
        PrintToConsole(level, "%s \n(Filename: %s Line: %i)\n\n", composed.c_str(), file, line);
    else if (withLocation)
        PrintToConsole(level, "%s (Filename: %s Line: %i)\n", composed.c_str(), file, line);
    else
        PrintToConsole(level, "%s\n", message);

    t_InsideLogDispatch = false;
}

void LogMessageOnce(const std::string_view message, const int mode, const int instanceID)
{
    OnceLoggedKey key{LabelledString<kLogRegistryLabel>(message), mode, instanceID};
    LogMessageRegistry* const registry = GetLogMessageRegistry();
    // The key is recorded before logging, so an entry then dropped as nested still counts as seen.
    // With a null registry nothing is remembered and each call logs.
    if (registry != nullptr && !registry->insert(key).second)
        return;
    LogMessage(key.message.c_str(), 0, "", 0, mode, instanceID, 0, 0);
}

void ClearOnceLoggedMessages()
{
    LogMessageRegistry* const registry = GetLogMessageRegistry();
    if (registry != nullptr)
        registry->clear();
}

void SetLogPreprocessCallback(const LogPreprocessCallback callback)
{
    g_PreprocessCallback.store(callback, std::memory_order_release);
}

void SetStackTraceLogType(const int stackTraceLogType)
{
    // Relaxed order is enough because the setting is a lone value that publishes no other data.
    g_StackTraceLogType.store(stackTraceLogType, std::memory_order_relaxed);
}

int GetStackTraceLogType()
{
    return g_StackTraceLogType.load(std::memory_order_relaxed);
}

bool RegisterLogCallback(const LogCallback callback)
{
    return GetLogCallbacks().Register(callback);
}

void UnregisterLogCallback(const LogCallback callback)
{
    GetLogCallbacks().Unregister(callback);
}

void RegisterLoggingInitCleanup()
{
    SetupStaticObjectHolder<LogMessageRegistry>(g_LogMessages, "LogMessages", nullptr, kStaticObjectCreateOnInit, 0,
                                                MemoryLabel::Utility);
}
