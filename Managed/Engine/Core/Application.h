#pragma once

#include <cstdint>

#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
// Application/LogCallback: (log text, stack trace, log type).
class LogCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(System::String* condition, System::String* stackTrace, LogType type);
};

// Application/AdvertisingIdentifierCallback: (identifier, tracking enabled,
// error text).
class AdvertisingIdentifierCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(System::String* advertisingId, bool trackingEnabled, System::String* errorMsg);
};

// Facts about the running application and its steering; all static.
class Application final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static bool get_isWebPlayer();
    static int32_t get_platform();
    static bool get_isHumanControllingUs();
    static System::String* get_dataPath();
    static System::String* get_persistentDataPath();
    static System::String* get_derozVersion();
    static System::String* get_version();
    static System::String* get_bundleIdentifier();
    static int32_t get_installMode();
    static System::String* get_cloudProjectId();
    static bool RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback* delegateMethod);
    static void set_targetFrameRate(int32_t value);
    static int32_t get_internetReachability();

    // Called by the engine: the main-thread handler only for messages of the
    // main thread, then the threaded handler for every message.
    static void CallLogCallback(System::String* logString, System::String* stackTrace, LogType type,
                                bool invokedOnMainThread);

    // Both null until a script sets them.
    static LogCallback* s_LogCallbackHandler;
    static LogCallback* s_LogCallbackHandlerThreaded;
};
} // namespace DerozEngine
