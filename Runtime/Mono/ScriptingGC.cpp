#include "Runtime/Mono/ScriptingGC.h"

#include <cstring>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedLiveness.h"
#include "Platform/ManagedRuntime/ManagedThreads.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/ScriptingAPI.h"

ScriptingGCHandle ScriptingGCHandleNew(ScriptingObject object)
{
    return ManagedHandleNew(object);
}

ScriptingObject ScriptingGCHandleGetTarget(const ScriptingGCHandle handle)
{
    return ManagedHandleGetTarget(handle);
}

ScriptingGCHandle ScriptingGCHandleNewForAddress(void* address)
{
    return ManagedHandleNew(static_cast<System::Object*>(address));
}

void ScriptingGCHandleFree(const ScriptingGCHandle handle)
{
    ManagedHandleFree(handle);
}

void ScriptingGCCollect()
{
    ManagedCollect();
}

int ScriptingRunPendingFinalizers()
{
    ErrorAndReturnValueIf(!ManagedThreadIsMainThread(), "Managed finalizers may only run on the main thread", 0);
    return ManagedRunPendingFinalizers();
}

void ScriptingRunAllFinalizers()
{
    ErrorAndReturnIf(!ManagedThreadIsMainThread(), "Managed finalizers may only run on the main thread");
    ManagedRunAllFinalizers();
}

ScriptingObject GetOrCreateHandleHeldObject(ScriptingGCHandle* slot, ScriptingClass klass)
{
    if (slot == nullptr)
        return nullptr;
    if (*slot != kScriptingGCHandleNone)
    {
        if (ScriptingObject const target = ScriptingGCHandleGetTarget(*slot))
            return target;
        ScriptingGCHandleFree(*slot);
        *slot = kScriptingGCHandleNone;
    }

    ScriptingObject const object = ScriptingObjectNew(klass);
    if (object == nullptr)
        return nullptr;
    *slot = ScriptingGCHandleNew(object);
    // The first field by its registered offset: behind an interface's vtable
    // word it is not at 16.
    ScriptingField const field = ScriptingClassGetNativePointerField(klass);
    ErrorAndReturnValueIf(field == nullptr,
                          FormatString("Class '%s' has no native-pointer first field to receive its handle slot",
                                       ScriptingClassGetName(klass)),
                          object);
    ScriptingGCHandle* const slotAddress = slot;
    std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &slotAddress, sizeof(slotAddress));
    return object;
}

ScriptingLivenessState* ScriptingLivenessBegin(ScriptingClass filter, const int capacity,
                                               const ScriptingLivenessReportCallback report, void* userData,
                                               const ScriptingLivenessWorldCallback stopWorld,
                                               const ScriptingLivenessWorldCallback restartWorld)
{
    return ManagedLivenessBegin(filter, capacity, report, userData, stopWorld, restartWorld);
}

void ScriptingLivenessFromRoot(ScriptingObject root, ScriptingLivenessState* state)
{
    ManagedLivenessFromRoot(root, state);
}

void ScriptingLivenessFromStatics(ScriptingLivenessState* state)
{
    ManagedLivenessFromStatics(state);
}

void ScriptingLivenessFinish(ScriptingLivenessState* state)
{
    ManagedLivenessFinish(state);
}
