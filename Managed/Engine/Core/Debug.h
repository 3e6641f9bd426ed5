#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

struct ManagedClass;

namespace System
{
class Exception;
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Object;
struct Vector3;
struct Color;

// The managed log types, as the engine's log callbacks number them; a
// smaller value is more severe.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// Where formatted log messages and exceptions go.
class ILogHandler : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void LogFormat(LogType logType, DerozEngine::Object* context, System::String* format,
                           System::ArrayOf<System::Object*>* args) = 0;
    virtual void LogException(System::Exception* exception, DerozEngine::Object* context) = 0;
};

// A logger: a handler behind a level filter.
class ILogger : public ILogHandler
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void Log(LogType logType, System::Object* message) = 0;
    virtual void Log(LogType logType, System::Object* message, DerozEngine::Object* context) = 0;
};

// Passes the messages its filter lets through to its handler. A message of
// type t passes while logging is enabled when t is Exception or at most the
// filter level; exceptions stop only when logging is disabled.
class Logger final : public System::Object, public ILogger
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor: enabled, filter level Log.
    void Construct(ILogHandler* logHandler);
    static Logger* New(ILogHandler* logHandler);

    ILogHandler* get_logHandler() { return m_LogHandler; }
    void set_logHandler(ILogHandler* value) { m_LogHandler = value; }
    bool get_logEnabled() { return m_LogEnabled; }
    void set_logEnabled(bool value) { m_LogEnabled = value; }
    LogType get_filterLogType() { return m_FilterLogType; }
    void set_filterLogType(LogType value) { m_FilterLogType = value; }

    bool IsLogTypeAllowed(LogType logType);
    // The fixed text for null, else the message's ToString.
    static System::String* GetString(System::Object* message);

    void Log(LogType logType, System::Object* message) override;
    void Log(LogType logType, System::Object* message, DerozEngine::Object* context) override;
    void LogFormat(LogType logType, DerozEngine::Object* context, System::String* format,
                   System::ArrayOf<System::Object*>* args) override;
    void LogException(System::Exception* exception, DerozEngine::Object* context) override;

private:
    friend struct DerozEngineDebugRegistration;
    ILogHandler* m_LogHandler;
    bool m_LogEnabled;
    LogType m_FilterLogType;
};

// The default handler: formats and enters messages into the engine log.
class DebugLogHandler final : public System::Object, public ILogHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void LogFormat(LogType logType, DerozEngine::Object* context, System::String* format,
                   System::ArrayOf<System::Object*>* args) override;
    void LogException(System::Exception* exception, DerozEngine::Object* context) override;

    static void Internal_Log(LogType level, System::String* message, DerozEngine::Object* context);
    static void Internal_LogException(System::Exception* exception, DerozEngine::Object* context);
};

// Script output to the engine log through the default logger; all static.
class Debug final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static ILogger* get_logger();
    static void Log(System::Object* message);
    static void Log(System::Object* message, DerozEngine::Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarning(System::Object* message, DerozEngine::Object* context);
    static void LogError(System::Object* message);
    static void LogError(System::Object* message, DerozEngine::Object* context);
    static void LogException(System::Exception* exception);
    static void LogException(System::Exception* exception, DerozEngine::Object* context);
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color);
    static bool get_isDebugBuild();

    // The default logger, over a DebugLogHandler; made by the static
    // constructor and never replaced.
    static ILogger* s_Logger;
};

// Display/DisplaysUpdatedDelegate: no parameters, no result.
class DisplaysUpdatedDelegate final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke();
};

// The screens the platform layer reports; the first is the main display.
class Display final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The platform layer's display handle; 0 for the placeholder.
    intptr_t get_nativeHandle() { return m_Ptr; }

    static System::ArrayOf<Display*>* get_displays();
    static Display* get_main();

    // Called by the engine: one display per handle, in order. An empty list
    // is stored and raises IndexOutOfRangeException, the main display kept.
    static void RecreateDisplayList(System::ArrayOf<intptr_t>* nativeDisplays);
    static void FireDisplaysUpdated();

    static Display* New(intptr_t nativeDisplay);

    intptr_t m_Ptr;

    static System::ArrayOf<Display*>* s_Displays;
    static Display* s_MainDisplay;
    static DisplaysUpdatedDelegate* s_OnDisplaysUpdated;
};
} // namespace DerozEngine
