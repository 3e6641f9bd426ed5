#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Exception;
class UnhandledExceptionEventArgs;
} // namespace System

namespace DerozEngine
{
// Reports exceptions that no managed code caught, then hands over to the
// engine's native handler. The engine calls RegisterUECatcher by name.
class UnhandledExceptionHandler final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Subscribes HandleUnhandledException to the current domain's event.
    // Subscribing again replaces the earlier subscription, so a domain never
    // reports one exception twice.
    static void RegisterUECatcher();
    static void HandleUnhandledException(System::Object* sender, System::UnhandledExceptionEventArgs* args);
    // Logs title + the exception's text at the error level, then each inner
    // exception under the inner-exception title.
    static void PrintException(System::String* title, System::Exception* exception);
    static void NativeUnhandledExceptionHandler();
};
} // namespace DerozEngine
