/*
 * Looks up the native function behind an extern method by name and signature, raising when there
 * is none, and optionally caches it in the caller's slot.
 */
#include "Platform/ManagedRuntime/ManagedExtern.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

const void* ResolveExtern(const char* fullName, const char* signature)
{
    const void* const function = ManagedResolveInternalCall(fullName, signature);
    if (function == nullptr)
        ThrowMissingMethodException(fullName);
    return function;
}

const void* ResolveExternSlow(ExternSlot& slot, const char* fullName, const char* signature)
{
    const void* const function = ResolveExtern(fullName, signature);
    // Reached only on success, as a failed lookup throws above; the next call then finds the slot
    // empty and resolves again.
    slot.store(function, std::memory_order_relaxed);
    return function;
}
