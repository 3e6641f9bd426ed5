#pragma once

#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

// Puts a test's recording stand-in under an internal-call name in place of
// the engine's native (RegisterInternalCall would report the second
// registration). Register it before the first managed call of the name: an
// extern binds once per process.
template <class Function>
inline void StandInInternalCall(const char* name, Function* function)
{
    ManagedAddInternalCall(name, reinterpret_cast<const void*>(function), ManagedCallSignature<Function>::kText);
}
