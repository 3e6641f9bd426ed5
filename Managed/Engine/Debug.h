#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Exception;
class String;
} // namespace System

namespace DerozEngine
{
class Object;
struct Vector3;
struct Color;

// The managed log types, as the engine's log callbacks number them.
enum class LogType : int32_t
{
    Error = 0,
    Assert = 1,
    Warning = 2,
    Log = 3,
    Exception = 4,
};

// Where Debug's output goes: the engine log.
class DebugLogHandler final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Internal_Log(LogType level, System::String* message, Object* context);
    static void Internal_LogException(System::Exception* exception, Object* context);
};

// Script output to the engine log.
class Debug final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Log(System::Object* message, Object* context = nullptr);
    static void LogWarning(System::Object* message, Object* context = nullptr);
    static void LogError(System::Object* message, Object* context = nullptr);
    static void LogException(System::Exception* exception, Object* context = nullptr);
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color, float duration, bool depthTest);
    static bool get_isDebugBuild();
};
} // namespace DerozEngine
