#include "Platform/ManagedRuntime/ManagedExtern.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

const void* ResolveExternSlow(ExternSlot& slot, const char* fullName, const char* signature)
{
    const void* const function = ManagedResolveInternalCall(fullName, signature);
    if (function == nullptr)
        ThrowMissingMethodException(fullName);
    slot.store(function, std::memory_order_relaxed);
    return function;
}
