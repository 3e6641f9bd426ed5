#pragma once

#include <cstring>

#include "Platform/ManagedRuntime/ManagedCallFrames.h"
#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"

// The engine's per-call path into managed code, inline at the call site: a
// resolved method, a target the caller has checked (live, or none for a
// static method) and argument pointers already in the invoker's form. The
// thread's call frame and the exception boundary are all it adds to the
// invoker: a managed exception is stored in *exception (never null) and the
// result is null. ManagedMethodInvoke is the general form (null targets,
// converted arguments, a dropped exception).
inline System::Object* ManagedMethodInvokeResolved(const ManagedMethod* const method, void* const target,
                                                   void** const args, System::Object** const exception)
{
    *exception = nullptr;
    try
    {
        const ManagedCallFrameScope frame(method);
        return method->invoker(method, target, args);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        *exception = wrapper.GetException();
        return nullptr;
    }
}

// The same call as one of a run from a native loop (see ManagedCallFrameRun).
inline System::Object* ManagedMethodInvokeResolved(ManagedCallFrameRun& run, const ManagedMethod* const method,
                                                   void* const target, void** const args,
                                                   System::Object** const exception)
{
    *exception = nullptr;
    try
    {
        const ManagedCallFrameRun::Call frame(run, method);
        return method->invoker(method, target, args);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        *exception = wrapper.GetException();
        return nullptr;
    }
}

// A bound call (see ManagedBoundCall) as one of a run, with the same frame
// and exception boundary.
inline void ManagedMethodCallBound(ManagedCallFrameRun& run, const ManagedMethod* const method,
                                   const ManagedBoundCall call, System::Object** const exception)
{
    *exception = nullptr;
    try
    {
        const ManagedCallFrameRun::Call frame(run, method);
        call.function(call.self);
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        *exception = wrapper.GetException();
    }
}

// A bound call in a raised run (see ManagedCallFrameRun::Raise): the frame
// names the method and stays raised after the call. The managed exception
// raised, or null.
inline System::Object* ManagedMethodCallBoundRaised(ManagedCallFrameRun& run, const ManagedMethod* const method,
                                                    const ManagedBoundCall call)
{
    run.Name(method);
    try
    {
        call.function(call.self);
        return nullptr;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        return wrapper.GetException();
    }
}

// The C++ function of a static method registered from one, when it has
// exactly the calling convention of Function and the method's invoker is
// still the one registered with it; null otherwise (the method is then called
// through its invoker).
template <class Function>
Function ManagedMethodStaticFunction(const ManagedMethod* const method)
{
    if (method == nullptr || method->staticFunction == nullptr || method->staticSignature == nullptr ||
        method->invoker != method->staticFunctionInvoker ||
        std::strcmp(method->staticSignature, ManagedCallSignature<Function>::kText) != 0)
        return nullptr;
    return reinterpret_cast<Function>(const_cast<void*>(method->staticFunction));
}

// A void static method's function (see ManagedMethodStaticFunction) called
// with the frame and exception boundary of ManagedMethodInvokeResolved. The
// managed exception raised, or null.
template <class... A>
inline System::Object* ManagedMethodCallStatic(const ManagedMethod* const method, void (*const function)(A...),
                                               const A... args)
{
    try
    {
        const ManagedCallFrameScope frame(method);
        function(args...);
        return nullptr;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        return wrapper.GetException();
    }
}

// A call in a raised run (see ManagedCallFrameRun::Raise): the frame names
// the method and stays raised after the call. The managed exception raised,
// or null.
template <class... A>
inline System::Object* ManagedMethodCallStaticRaised(ManagedCallFrameRun& run, const ManagedMethod* const method,
                                                     void (*const function)(A...), const A... args)
{
    run.Name(method);
    try
    {
        function(args...);
        return nullptr;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        return wrapper.GetException();
    }
}

inline System::Object* ManagedMethodInvokeResolvedRaised(ManagedCallFrameRun& run, const ManagedMethod* const method,
                                                         void* const target, void** const args)
{
    run.Name(method);
    try
    {
        method->invoker(method, target, args);
        return nullptr;
    }
    catch (const AotExceptionWrapper& wrapper)
    {
        return wrapper.GetException();
    }
}
