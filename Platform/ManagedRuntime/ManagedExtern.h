#pragma once

#include <atomic>

#include "Platform/ManagedRuntime/ManagedCallSignature.h"

// Binding of managed extern methods. Each extern owns one slot, set by its
// first successful resolution and never cleared; a lost race stores the same
// pointer twice, which is harmless.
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

// The function fullName names, or raises System.MissingMethodException with
// fullName as its message; ResolveExternSlow without a slot.
const void* ResolveExtern(const char* fullName, const char* signature);

// The first call of an extern: resolves it into its site's slot, then makes
// the call. Site gives the slot (Slot()) and the full name (Name()).
template <class Function>
struct ExternFirstCall;
template <class Result, class... Arguments>
struct ExternFirstCall<Result (*)(Arguments...)>
{
    using Function = Result (*)(Arguments...);
    template <class Site>
    static Result Call(Arguments... arguments)
    {
        const Function function = reinterpret_cast<Function>(
            const_cast<void*>(ResolveExtern(Site::Name(), ManagedCallSignature<Function>::kText)));
        __atomic_store_n(&Site::Slot(), function, __ATOMIC_RELAXED);
        return function(static_cast<Arguments&&>(arguments)...);
    }
};

// Declares the slot of one extern and yields its function:
//   DEROZ_EXTERN(String* (*)(Object*), "DerozEngine.Object::get_name()")(this)
// The slot starts at the first call and holds the resolved function from then
// on, so a call is one load and the indirect call. A failed resolution leaves
// the first call there, and the next call tries again.
#define DEROZ_EXTERN(FunctionType, fullName)                                                                           \
    (                                                                                                                  \
        []() -> FunctionType                                                                                           \
        {                                                                                                              \
            struct Site                                                                                                \
            {                                                                                                          \
                using Function = FunctionType;                                                                         \
                static Function& Slot()                                                                                \
                {                                                                                                      \
                    static Function s_Function = &ExternFirstCall<Function>::template Call<Site>;                      \
                    return s_Function;                                                                                 \
                }                                                                                                      \
                static const char* Name() { return fullName; }                                                         \
            };                                                                                                         \
            return __atomic_load_n(&Site::Slot(), __ATOMIC_RELAXED);                                                   \
        }())
