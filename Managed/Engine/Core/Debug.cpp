/*
 * Carries script log calls through one default logger to the engine log, and keeps the list of
 * screens. A Debug call fetches that logger, which filters by level and hands what passes to its
 * handler; DebugLogHandler then builds the final text and calls into the engine. Debug and Display
 * hold their state in statics that start null and are filled by a static constructor on first use,
 * so the functions that read them run EnsureRun first. Rebuilding the display list does not notify
 * listeners; FireDisplaysUpdated is a separate call.
 */
#include "Managed/Engine/Core/Debug.h"

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/DerozString.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;
using ObjectArray = System::ArrayOf<System::Object*>;

ILogger* Debug::s_Logger = nullptr;
System::ArrayOf<Display*>* Display::s_Displays = nullptr;
Display* Display::s_MainDisplay = nullptr;
DisplaysUpdatedDelegate* Display::s_OnDisplaysUpdated = nullptr;

void DisplaysUpdatedDelegate::Invoke()
{
    // The delegate has no parameters, so there is no argument array to pass.
    DynamicInvoke(nullptr);
}

namespace
{
void RunDebugStaticConstructor()
{
    Debug::s_Logger = Logger::New(ManagedNew<DebugLogHandler>());
}

ManagedClassConstructor s_DebugStatics(&RunDebugStaticConstructor);

// Returns a reference, so EnsureRun has to come before the read: s_Logger is null until the static
// constructor has run.
ILogger& DefaultLogger()
{
    s_DebugStatics.EnsureRun();
    return *Debug::s_Logger;
}

void RunDisplayStaticConstructor()
{
    // Starts with one placeholder of handle 0, so the list and the main display are usable before
    // the engine has reported screens.
    Display::s_Displays = System::ArrayOf<Display*>::From(System::Array::New(Display::s_Class, 1));
    Display::s_Displays->Data()[0] = Display::New(0);
    Display::s_MainDisplay = Display::s_Displays->Data()[0];
}

ManagedClassConstructor s_DisplayStatics(&RunDisplayStaticConstructor);
} // namespace

// Logger.

void Logger::Construct(ILogHandler* logHandler)
{
    m_LogHandler = logHandler;
    m_LogEnabled = true;
    // Log (3) is the highest ordinary level, so a new logger lets every type through.
    m_FilterLogType = LogType::Log;
}

Logger* Logger::New(ILogHandler* logHandler)
{
    Logger* const logger = ManagedNew<Logger>();
    logger->Construct(logHandler);
    return logger;
}

bool Logger::IsLogTypeAllowed(const LogType logType)
{
    if (!m_LogEnabled)
        return false;
    // Exception is 4 and would fail the comparison under the default filter of 3, hence its own
    // test. With the filter at Warning (2), Error (0), Assert (1) and Warning (2) pass, while Log
    // (3) is dropped.
    return logType == LogType::Exception || static_cast<int32_t>(logType) <= static_cast<int32_t>(m_FilterLogType);
}

String* Logger::GetString(System::Object* message)
{
    return message != nullptr ? message->ToString() : String::NewUtf8(ApiTexts::kLoggerNullText);
}

void Logger::Log(const LogType logType, System::Object* message)
{
    Log(logType, message, nullptr);
}

void Logger::Log(const LogType logType, System::Object* message, DerozEngine::Object* context)
{
    // Filtering comes first, so a dropped message costs no ToString call and no array, and a null
    // handler goes unnoticed.
    if (!IsLogTypeAllowed(logType))
        return;
    ObjectArray* const args = ObjectArray::From(System::Array::New(System::Object::s_Class, 1));
    // The text travels as an argument and not as the format, so braces inside a message are not
    // read as placeholders.
    args->Data()[0] = GetString(message);
    if (m_LogHandler == nullptr)
        ThrowNullReferenceException();
    m_LogHandler->LogFormat(logType, context, String::NewUtf8(ApiTexts::kLogFormatOneArgText), args);
}

void Logger::LogFormat(const LogType logType, DerozEngine::Object* context, String* format, ObjectArray* args)
{
    if (!IsLogTypeAllowed(logType))
        return;
    if (m_LogHandler == nullptr)
        ThrowNullReferenceException();
    m_LogHandler->LogFormat(logType, context, format, args);
}

void Logger::LogException(System::Exception* exception, DerozEngine::Object* context)
{
    // Tests the enabled flag alone, which matches IsLogTypeAllowed for Exception: the filter level
    // never stops an exception.
    if (!m_LogEnabled)
        return;
    if (m_LogHandler == nullptr)
        ThrowNullReferenceException();
    m_LogHandler->LogException(exception, context);
}

// DebugLogHandler.

void DebugLogHandler::LogFormat(const LogType logType, DerozEngine::Object* context, String* format, ObjectArray* args)
{
    // Formatting ends here; the engine receives one finished string. No filter is applied at this
    // level, so a direct call to the handler bypasses the logger's settings.
    Internal_Log(logType, DerozString::Format(format, args), context);
}

void DebugLogHandler::LogException(System::Exception* exception, DerozEngine::Object* context)
{
    Internal_LogException(exception, context);
}

void DebugLogHandler::Internal_Log(const LogType level, String* message, DerozEngine::Object* context)
{
    DEROZ_EXTERN(void (*)(LogType, String*, Object*),
                 "DerozEngine.DebugLogHandler::Internal_Log(DerozEngine.LogType,System.String,DerozEngine.Object)")
    (level, message, context);
}

void DebugLogHandler::Internal_LogException(System::Exception* exception, DerozEngine::Object* context)
{
    DEROZ_EXTERN(void (*)(System::Exception*, Object*),
                 "DerozEngine.DebugLogHandler::Internal_LogException(System.Exception,DerozEngine.Object)")
    (exception, context);
}

// Debug.

ILogger* Debug::get_logger()
{
    return &DefaultLogger();
}

void Debug::Log(System::Object* message)
{
    DefaultLogger().Log(LogType::Log, message);
}

void Debug::Log(System::Object* message, DerozEngine::Object* context)
{
    DefaultLogger().Log(LogType::Log, message, context);
}

void Debug::LogWarning(System::Object* message)
{
    DefaultLogger().Log(LogType::Warning, message);
}

void Debug::LogWarning(System::Object* message, DerozEngine::Object* context)
{
    DefaultLogger().Log(LogType::Warning, message, context);
}

void Debug::LogError(System::Object* message)
{
    DefaultLogger().Log(LogType::Error, message);
}

void Debug::LogError(System::Object* message, DerozEngine::Object* context)
{
    DefaultLogger().Log(LogType::Error, message, context);
}

void Debug::LogException(System::Exception* exception)
{
    LogException(exception, nullptr);
}

void Debug::LogException(System::Exception* exception, DerozEngine::Object* context)
{
    // Through the handler interface of the same logger object.
    static_cast<ILogHandler&>(DefaultLogger()).LogException(exception, context);
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color)
{
    // The logger is not needed for drawing; this keeps the rule that first use of the class runs
    // its static constructor.
    s_DebugStatics.EnsureRun();
    // The engine call takes non-const pointers, so it gets local copies and the caller's values
    // stay untouched.
    Vector3 startCopy = start;
    Vector3 endCopy = end;
    Color colorCopy = color;
    DEROZ_EXTERN(void (*)(Vector3*, Vector3*, Color*, float, bool),
                 "DerozEngine.Debug::INTERNAL_CALL_DrawLine(DerozEngine.Vector3&,DerozEngine.Vector3&,"
                 "DerozEngine.Color&,System.Single,System.Boolean)")
    (&startCopy, &endCopy, &colorCopy, 0.0f, true);
}

bool Debug::get_isDebugBuild()
{
    s_DebugStatics.EnsureRun();
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Debug::get_isDebugBuild()")();
}

// Display.

Display* Display::New(const intptr_t nativeDisplay)
{
    Display* const display = ManagedNew<Display>();
    display->m_Ptr = nativeDisplay;
    return display;
}

System::ArrayOf<Display*>* Display::get_displays()
{
    s_DisplayStatics.EnsureRun();
    // This is the stored array itself and not a copy, so a write to its elements is seen by other
    // callers.
    return s_Displays;
}

Display* Display::get_main()
{
    s_DisplayStatics.EnsureRun();
    return s_MainDisplay;
}

void Display::RecreateDisplayList(System::ArrayOf<intptr_t>* nativeDisplays)
{
    // Must precede the assignments below: if the static constructor first ran in a later getter,
    // it would replace the reported screens with the placeholder.
    s_DisplayStatics.EnsureRun();
    if (nativeDisplays == nullptr)
        ThrowNullReferenceException();
    const int32_t count = nativeDisplays->Length();
    // No screens at all is a fault of the caller: the old list and main
    // display stay as they were.
    if (count == 0)
        ThrowIndexOutOfRangeException();
    // Filled through a local and published only when complete, so an exception on the way leaves
    // the old list in place. Display objects are made anew even for a handle already listed, so a
    // pointer kept from before is not in the new array.
    System::ArrayOf<Display*>* const displays = System::ArrayOf<Display*>::From(System::Array::New(s_Class, count));
    for (int32_t index = 0; index < count; ++index)
        displays->Data()[index] = New(nativeDisplays->Data()[index]);
    s_Displays = displays;
    // Set together with the list, so the main display is the same object as element 0.
    s_MainDisplay = displays->Data()[0];
}

void Display::FireDisplaysUpdated()
{
    s_DisplayStatics.EnsureRun();
    // Null means no listener is registered, and the call then does nothing.
    if (s_OnDisplaysUpdated != nullptr)
        s_OnDisplaysUpdated->Invoke();
}
} // namespace DerozEngine
