#include "Runtime/Mono/InternalCalls.h"

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"

namespace
{
template <class T>
T ReadField(ScriptingObject object, const int offset)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(object) + offset);
}
} // namespace

void RegisterInternalCall(const char* name, const void* function)
{
    ManagedAddInternalCall(name, function);
}

void* ScriptingObjectArg::GetCachedPtr() const
{
    return object != nullptr ? ReadField<void*>(object, kScriptingWrapperCachedPtrOffset) : nullptr;
}

int ScriptingObjectArg::GetInstanceID() const
{
    return object != nullptr ? ReadField<int32_t>(object, kScriptingWrapperInstanceIDOffset) : 0;
}

void* ScriptingPtrArg::GetRefPointer() const
{
    void* const pointer = object != nullptr ? ReadField<void*>(object, 16) : nullptr;
    if (pointer == nullptr)
        RaiseNullException("%s", "GetRef");
    return pointer;
}
