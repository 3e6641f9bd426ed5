#pragma once

#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

// Puts a test's recording stand-in under an internal-call name in place of
// the engine's native (RegisterInternalCall would report the second
// registration). Register it before the first managed call of the name: an
// extern binds once per process.
template <class Function>
inline void StandInInternalCall(const char* name, Function* function)
{
    ManagedAddInternalCall(name, reinterpret_cast<const void*>(function), ManagedCallSignature<Function>::kText);
}

// The engine's internal calls, registered once per process: the table lives
// for the process, and registering again would put the natives back over the
// stand-ins of earlier tests (and report each as a second registration).
inline void RegisterAllInternalCallsOnce()
{
    static const bool registered = (RegisterAllInternalCalls(), true);
    (void)registered;
}
