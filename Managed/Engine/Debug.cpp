/*
 * Sends script log messages, exceptions and debug lines to the engine's native functions. The
 * three message calls share MessageText and differ in the LogType they hand to Internal_Log.
 * Exceptions go over as objects through their own entry, with no text made here.
 */
#include "Managed/Engine/Debug.h"

#include "Managed/Engine/Color.h"
#include "Managed/Engine/Object.h"
#include "Managed/Engine/Vector3.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

namespace
{
// A null message is logged as the text "Null". Otherwise the object's own ToString runs before the
// engine is called, so an exception raised there leaves nothing logged.
String* MessageText(System::Object* message)
{
    return message != nullptr ? message->ToString() : String::NewUtf8("Null");
}
} // namespace

void DebugLogHandler::Internal_Log(const LogType level, String* message, Object* context)
{
    DEROZ_EXTERN(void (*)(LogType, String*, Object*),
                 "DerozEngine.DebugLogHandler::Internal_Log(DerozEngine.LogType,System.String,DerozEngine.Object)")
    (level, message, context);
}

void DebugLogHandler::Internal_LogException(System::Exception* exception, Object* context)
{
    DEROZ_EXTERN(void (*)(System::Exception*, Object*),
                 "DerozEngine.DebugLogHandler::Internal_LogException(System.Exception,DerozEngine.Object)")
    (exception, context);
}

void Debug::Log(System::Object* message, Object* context)
{
    DebugLogHandler::Internal_Log(LogType::Log, MessageText(message), context);
}

void Debug::LogWarning(System::Object* message, Object* context)
{
    DebugLogHandler::Internal_Log(LogType::Warning, MessageText(message), context);
}

void Debug::LogError(System::Object* message, Object* context)
{
    DebugLogHandler::Internal_Log(LogType::Error, MessageText(message), context);
}

void Debug::LogException(System::Exception* exception, Object* context)
{
    DebugLogHandler::Internal_LogException(exception, context);
}

void Debug::DrawLine(const Vector3& start, const Vector3& end, const Color& color, const float duration,
                     const bool depthTest)
{
    // The native call takes plain pointers to its structs. Local copies supply them without
    // casting away const, and whatever the engine does through the pointers cannot reach the
    // caller's values.
    Vector3 startCopy = start;
    Vector3 endCopy = end;
    Color colorCopy = color;
    DEROZ_EXTERN(void (*)(Vector3*, Vector3*, Color*, float, bool),
                 "DerozEngine.Debug::INTERNAL_CALL_DrawLine(DerozEngine.Vector3&,DerozEngine.Vector3&,"
                 "DerozEngine.Color&,System.Single,System.Boolean)")
    (&startCopy, &endCopy, &colorCopy, duration, depthTest);
}

bool Debug::get_isDebugBuild()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Debug::get_isDebugBuild()")();
}
} // namespace DerozEngine
