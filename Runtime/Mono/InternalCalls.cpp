/*
 * Registers native functions under the names that managed externs resolve, and finds the native
 * pointer kept inside a managed object. A registration goes to the managed runtime, which returns
 * what the name held before, so that a conflicting second one is logged. The pointer field is
 * located through the metadata of the object's class.
 */
#include "Runtime/Mono/InternalCalls.h"

#include <cstdint>
#include <cstring>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
template <class T>
T ReadField(ScriptingObject object, const int offset)
{
    return *reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(object) + offset);
}

// A null signature equals another null alone; strcmp must not get one.
bool SameSignature(const char* first, const char* second)
{
    if (first == nullptr || second == nullptr)
        return first == second;
    return std::strcmp(first, second) == 0;
}
} // namespace

void RegisterInternalCall(const char* name, const void* function, const char* signature)
{
    const ManagedInternalCall previous = ManagedAddInternalCall(name, function, signature);
    // Repeating a registration is silent when function and signature text both match.
    if (previous.function == nullptr || (previous.function == function && SameSignature(previous.signature, signature)))
        return;
    ErrorString(
        FormatString("Internal call '%s' is registered twice; the later registration replaces the earlier one", name));
}

void* ScriptingPtrArg::GetRefPointerSlow(const ScriptingObject object)
{
    // A failed look-up carries on as null, so a null object, a class without the field and a null
    // pointer end in the same exception.
    ManagedClass* const klass = object != nullptr ? object->GetManagedClassCached() : nullptr;
    ScriptingField const field = klass != nullptr ? ScriptingClassGetNativePointerField(klass) : nullptr;
    void* const pointer = field != nullptr ? ReadField<void*>(object, int(field->offset)) : nullptr;
    if (pointer == nullptr)
        RaiseNullException("%s", "GetRef");
    return pointer;
}

void** ScriptingPtrArg::GetPtrSlot() const
{
    ScriptingField const field =
        object != nullptr ? ScriptingClassGetNativePointerField(ScriptingObjectGetClass(object)) : nullptr;
    if (field == nullptr)
        return nullptr;
    return reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field));
}
