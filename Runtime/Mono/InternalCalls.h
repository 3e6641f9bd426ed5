#pragma once

#include <cstdint>
#include <string>

#include "Platform/ManagedRuntime/ManagedCallSignature.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypes.h"

// Internal calls: native functions registered under "Namespace.Class::Method"
// (no parameter list) before the runtime starts. Managed externs resolve them
// by name on first call; in debug builds an extern declared with another
// calling convention than the registered function is logged when it
// resolves. Registering a name again replaces its function and, unless the
// same function comes again, logs an error: two registrations of one name
// are a fault of the registration list. The signature is a literal from
// ManagedCallSignature, or null when unknown.
void RegisterInternalCall(const char* name, const void* function, const char* signature);

template <class Function>
inline void RegisterInternalCall(const char* name, Function* function)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(function), ManagedCallSignature<Function>::kText);
}

// The argument slot of an engine-object wrapper: instance identifier at 16,
// cached native pointer at 24.
struct ScriptingObjectArg
{
    using ManagedCallPassedAs = ScriptingObject;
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
    inline void* GetCachedPtr() const;
    inline int GetInstanceID() const;
    bool IsNull() const { return object == nullptr; }
};

// A plain managed object whose first field (m_Ptr) is an engine-owned pointer.
// The field is found through the registered layout: a class implementing an
// interface has it after the interface's vtable word.
struct ScriptingPtrArg
{
    using ManagedCallPassedAs = ScriptingObject;
    ScriptingObject object;

    // Raises System.NullReferenceException "GetRef" for a null object or
    // pointer, and for a class whose first field holds no native pointer.
    template <class T>
    T* GetRef() const
    {
        return static_cast<T*>(GetRefPointer());
    }
    // Inline while the class's cached key is current: every property
    // of a style, offset or event comes through here. The class comes from
    // the object's monitor word after its first call.
    void* GetRefPointer() const
    {
        const ScriptingObject self = object;
        if (self != nullptr)
        {
            const ManagedClass* const klass = self->GetManagedClassCached();
            if (klass != nullptr)
            {
                const uint64_t key = klass->nativePointerKey.load(std::memory_order_acquire);
                if (uint32_t(key) == gManagedLayoutEpoch.load(std::memory_order_acquire))
                {
                    void* const pointer =
                        *reinterpret_cast<void* const*>(reinterpret_cast<const uint8_t*>(self) + (key >> 32));
                    if (pointer != nullptr) [[likely]]
                        return pointer;
                }
            }
        }
        return GetRefPointerSlow(self);
    }
    // The m_Ptr field itself, for the calls that create or free the record;
    // null for a null object or a class without the field.
    void** GetPtrSlot() const;

private:
    // The look-up made when the cached field is stale, and the exception.
    // Takes the object by value so that the inline path keeps it in a register.
    static void* GetRefPointerSlow(ScriptingObject object);
};

struct ScriptingStringArg
{
    using ManagedCallPassedAs = ScriptingString;
    ScriptingString string;

    // The text for the call's duration.
    TempString ToCpp() const
    {
        TempString text;
        ScriptingStringToTempString(string, text);
        return text;
    }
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

// Layout of the wrapper fields read here. The engine declares them to the
// runtime when it starts, which refuses a DerozEngine.Object registered with
// another layout.
constexpr int kScriptingWrapperInstanceIDOffset = 16;
constexpr int kScriptingWrapperCachedPtrOffset = 24;

// Inline: every internal call on an engine object starts with one of them.
inline void* ScriptingObjectArg::GetCachedPtr() const
{
    return object != nullptr ? *reinterpret_cast<void* const*>(reinterpret_cast<const uint8_t*>(object) +
                                                               kScriptingWrapperCachedPtrOffset)
                             : nullptr;
}

inline int ScriptingObjectArg::GetInstanceID() const
{
    return object != nullptr ? *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(object) +
                                                                 kScriptingWrapperInstanceIDOffset)
                             : 0;
}
