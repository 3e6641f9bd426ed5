#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Internal calls: native functions registered under "Namespace.Class::Method"
// (no parameter list) before the runtime starts. Managed externs resolve them
// by name on first call.
void RegisterInternalCall(const char* name, const void* function);

template <class Function>
inline void RegisterInternalCall(const char* name, Function* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function));
}

// The argument slot of an engine-object wrapper: instance identifier at 16,
// cached native pointer at 24.
struct ScriptingObjectArg
{
    ScriptingObject object;

    // The cached native pointer, or System.NullReferenceException (empty
    // message) for a null or destroyed wrapper.
    template <class T>
    T* GetNativeOrThrow() const
    {
        void* const native = GetCachedPtr();
        if (native == nullptr)
            RaiseNullExceptionObject(object);
        return static_cast<T*>(native);
    }
    void* GetCachedPtr() const;
    int GetInstanceID() const;
    bool IsNull() const { return object == nullptr; }
};

// A plain managed object whose first field (m_Ptr) is an engine-owned pointer.
struct ScriptingPtrArg
{
    ScriptingObject object;

    // Raises System.NullReferenceException "GetRef" for a null object or pointer.
    template <class T>
    T* GetRef() const
    {
        return static_cast<T*>(GetRefPointer());
    }
    void* GetRefPointer() const;
};

struct ScriptingStringArg
{
    ScriptingString string;

    std::string ToCpp() const { return ScriptingStringToCpp(string); }
    bool IsNull() const { return string == nullptr; }
};

// Returns the value; raises System.NullReferenceException "(null)" for null.
template <class T>
inline T* ScriptingArgumentCheckNotNull(T* value)
{
    if (value == nullptr)
        RaiseNullException("%s", "(null)");
    return value;
}

inline intptr_t ScriptingArgumentCheckNotNull(const intptr_t value)
{
    if (value == 0)
        RaiseNullException("%s", "(null)");
    return value;
}

// Layout of the wrapper fields read here.
constexpr int kScriptingWrapperInstanceIDOffset = 16;
constexpr int kScriptingWrapperCachedPtrOffset = 24;
