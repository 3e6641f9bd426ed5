/*
 * Links the managed unhandled-exception handler to a native function that crashes the process only
 * when called on the main thread, leaving failures on other threads survivable.
 */
#include "Runtime/Mono/UnhandledExceptionBindings.h"

#include "Runtime/Core/System/ForceCrash.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/InternalCalls.h"

namespace
{
void UnhandledExceptionHandler_NativeUnhandledExceptionHandler()
{
    if (Thread::CurrentThreadIsMainThread())
        ForceCrash();
}
} // namespace

void RegisterUnhandledExceptionBindings()
{
    RegisterInternalCall("DerozEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                         &UnhandledExceptionHandler_NativeUnhandledExceptionHandler);
}
