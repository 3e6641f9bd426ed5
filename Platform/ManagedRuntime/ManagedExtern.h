#pragma once

#include <atomic>

#include "Platform/ManagedRuntime/ManagedCallSignature.h"

// Binding of managed extern methods. Each extern owns one slot, empty until
// its first successful resolution and never cleared; a lost race stores the
// same pointer twice, which is harmless.
using ExternSlot = std::atomic<const void*>;

// Resolves fullName into the slot, or raises System.MissingMethodException
// with fullName as its message (the slot stays empty). The signature is the
// extern's own (ManagedCallSignature), checked against the registration.
const void* ResolveExternSlow(ExternSlot& slot, const char* fullName, const char* signature);

// One load, one test and the caller's indirect call once resolved.
template <class Function>
inline Function GetExtern(ExternSlot& slot, const char* fullName)
{
    const void* function = slot.load(std::memory_order_relaxed);
    if (__builtin_expect(function == nullptr, 0))
        function = ResolveExternSlow(slot, fullName, ManagedCallSignature<Function>::kText);
    return reinterpret_cast<Function>(const_cast<void*>(function));
}

// Declares the slot of one extern and yields its function:
//   DEROZ_EXTERN(String* (*)(Object*), "DerozEngine.Object::get_name()")(this)
#define DEROZ_EXTERN(FunctionType, fullName)                                                                           \
    (                                                                                                                  \
        []() -> FunctionType                                                                                           \
        {                                                                                                              \
            static ExternSlot s_Slot{nullptr};                                                                         \
            return GetExtern<FunctionType>(s_Slot, fullName);                                                          \
        }())
