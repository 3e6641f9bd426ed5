/*
 * Forwards the static calls of Application to engine functions named by their full managed
 * signature, and hands log messages to script delegates. Quit and the getters are each one
 * DEROZ_EXTERN call that pairs a C++ function pointer type with a name text. No result is kept
 * here, so a value is asked for anew at each call. The only state is the two static log handlers,
 * which CallLogCallback reads for each message.
 */
#include "Managed/Engine/Core/Application.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
using System::String;

LogCallback* Application::s_LogCallbackHandler = nullptr;
LogCallback* Application::s_LogCallbackHandlerThreaded = nullptr;

void LogCallback::Invoke(String* condition, String* stackTrace, LogType type)
{
    // A reference argument goes in as the pointer itself, a value as the address of its storage:
    // condition, but &type. Order and count must match the delegate's parameters, since void*
    // leaves the compiler no types to check.
    void* arguments[] = {condition, stackTrace, &type};
    DynamicInvoke(arguments);
}

void AdvertisingIdentifierCallback::Invoke(String* advertisingId, bool trackingEnabled, String* errorMsg)
{
    // The same packing with the value in the middle: only trackingEnabled goes in by address.
    void* arguments[] = {advertisingId, &trackingEnabled, errorMsg};
    DynamicInvoke(arguments);
}

void Application::Quit()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.Application::Quit()")();
}

bool Application::get_isPlaying()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Application::get_isPlaying()")();
}

bool Application::get_isEditor()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Application::get_isEditor()")();
}

bool Application::get_isWebPlayer()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Application::get_isWebPlayer()")();
}

int32_t Application::get_platform()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Application::get_platform()")();
}

bool Application::get_isHumanControllingUs()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.Application::get_isHumanControllingUs()")();
}

String* Application::get_dataPath()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_dataPath()")();
}

String* Application::get_persistentDataPath()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_persistentDataPath()")();
}

String* Application::get_derozVersion()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_derozVersion()")();
}

String* Application::get_version()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_version()")();
}

String* Application::get_bundleIdentifier()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_bundleIdentifier()")();
}

int32_t Application::get_installMode()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Application::get_installMode()")();
}

String* Application::get_cloudProjectId()
{
    return DEROZ_EXTERN(String * (*)(), "DerozEngine.Application::get_cloudProjectId()")();
}

bool Application::RequestAdvertisingIdentifierAsync(AdvertisingIdentifierCallback* delegateMethod)
{
    // The name text spells out the parameter type too, with "/" between outer and nested class.
    // The compiler joins the two literals but cannot compare them with the pointer type, so both
    // have to change together.
    return DEROZ_EXTERN(bool (*)(AdvertisingIdentifierCallback*),
                        "DerozEngine.Application::RequestAdvertisingIdentifierAsync(DerozEngine.Application/"
                        "AdvertisingIdentifierCallback)")(delegateMethod);
}

void Application::set_targetFrameRate(const int32_t value)
{
    DEROZ_EXTERN(void (*)(int32_t), "DerozEngine.Application::set_targetFrameRate(System.Int32)")(value);
}

int32_t Application::get_internetReachability()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.Application::get_internetReachability()")();
}

void Application::CallLogCallback(String* logString, String* stackTrace, const LogType type,
                                  const bool invokedOnMainThread)
{
    // An exception of the first handler propagates and skips the second.
    if (invokedOnMainThread && s_LogCallbackHandler != nullptr)
        s_LogCallbackHandler->Invoke(logString, stackTrace, type);
    // Not an else branch: with both handlers set, a main-thread message reaches both, while one
    // from another thread reaches only this one.
    if (s_LogCallbackHandlerThreaded != nullptr)
        s_LogCallbackHandlerThreaded->Invoke(logString, stackTrace, type);
}
} // namespace DerozEngine
