#pragma once

// The internal call the managed handler of unhandled exceptions makes once
// it has reported the exception ("DerozEngine.UnhandledExceptionHandler::
// NativeUnhandledExceptionHandler"): on the main thread the process ends at
// once; any other thread returns and goes on. Registered before the runtime
// starts (RegisterAllInternalCalls).
void RegisterUnhandledExceptionBindings();
