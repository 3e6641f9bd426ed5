/*
 * Logs an exception that reached the top of the managed code, then passes control to the engine's
 * native handler. Registration finds the handler method by name in the class metadata, wraps it in
 * a delegate and subscribes that to the current domain. When the event fires, the exception and
 * its chain of inner exceptions are logged before the native call.
 */
#include "Managed/Engine/Core/UnhandledExceptionHandler.h"

#include "Managed/Engine/Core/ApiTexts.h"
#include "Managed/Engine/Core/Debug.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemAppDomain.h"

namespace DerozEngine
{
using System::String;

namespace
{
System::UnhandledExceptionEventHandler* NewCatcherDelegate()
{
    const ManagedMethod* method = nullptr;
    for (const ManagedMethod* const candidate : UnhandledExceptionHandler::s_Class->methods)
    {
        // The name must match the one the method is registered under; with no match the function
        // throws below rather than return a delegate without a method.
        if (candidate->name == "HandleUnhandledException")
            method = candidate;
    }
    if (method == nullptr)
        ThrowMissingMethodException("DerozEngine.UnhandledExceptionHandler::HandleUnhandledException");
    // The target is null because the handler is a static method.
    return static_cast<System::UnhandledExceptionEventHandler*>(
        System::Delegate::Create(System::UnhandledExceptionEventHandler::s_Class, nullptr, method));
}
} // namespace

void UnhandledExceptionHandler::RegisterUECatcher()
{
    System::AppDomain* const domain = System::AppDomain::get_CurrentDomain();
    System::UnhandledExceptionEventHandler* const catcher = NewCatcherDelegate();
    // Delegates compare equal by target and method, so this new one matches a catcher added
    // earlier. Two registrations thus leave one subscription; on the first, there is nothing to
    // remove.
    domain->remove_UnhandledException(catcher);
    domain->add_UnhandledException(catcher);
}

void UnhandledExceptionHandler::HandleUnhandledException(System::Object*, System::UnhandledExceptionEventArgs* args)
{
    System::Object* const raised = NullCheck(args)->get_ExceptionObject();
    // A raised object need not derive from System.Exception. For such an object, or for null,
    // logging is skipped but the native handler still runs.
    System::Exception* const exception =
        raised != nullptr && ManagedClassIsSubclassOf(ManagedObjectGetClass(raised), System::Exception::s_Class, false)
            ? static_cast<System::Exception*>(raised)
            : nullptr;
    if (exception != nullptr)
        PrintException(String::NewUtf8(ApiTexts::kUnhandledTitleText), exception);
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(String* title, System::Exception* exception)
{
    Debug::LogError(String::Concat(title, NullCheck(exception)->ToString()));
    // If A wraps B and B wraps C, three errors are logged: A under the given title, then B and C
    // under the inner title. The loop condition covers null, so only the outer exception needs
    // NullCheck.
    for (System::Exception* inner = exception->get_InnerException(); inner != nullptr;
         inner = inner->get_InnerException())
        Debug::LogError(String::Concat(String::NewUtf8(ApiTexts::kInnerExceptionTitleText), inner->ToString()));
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()")();
}
} // namespace DerozEngine
