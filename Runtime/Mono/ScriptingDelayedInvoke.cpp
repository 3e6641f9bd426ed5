/*
 * Schedules, cancels and looks up calls of script methods by name through the delayed-call
 * manager. Each scheduled call carries the behaviour's instance identifier, InvokeByNameCallback
 * and its own heap copy of the method name. Cancelling and querying pass the same identifier and
 * callback, with SameMethodName to pick one name or null to take them all. When a call comes due,
 * the callback goes through the script component's hook if one is installed, and otherwise looks
 * the method up itself.
 */
#include "Runtime/Mono/ScriptingDelayedInvoke.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"

namespace
{
// Time mode of scheduled invokes: the fixed-step and the frame clock.
constexpr int kInvokeDelayedMode = kRunFixedFrameRate | kRunDynamicFrameRate;
// Repeat rates must exceed this (single precision), unless they are exactly 0.
constexpr float kMinimumRepeatRate = 0.00001f;

// The scheduled call outlives the managed string it was named by, so it gets a copy, terminator
// included. The copy belongs to the call and is released through ReleaseMethodName, which must use
// the same memory label.
char* CopyMethodName(ScriptingString methodName)
{
    const EngineString name = ScriptingStringToCpp(methodName);
    char* const copy = static_cast<char*>(DEROZ_MALLOC(MemoryLabel::ScriptManager, name.size() + 1));
    if (copy != nullptr)
        std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

void ReleaseMethodName(void* userData)
{
    FreeWithLabel(userData, MemoryLabel::ScriptManager);
}

// Without the script component's own call: the parameterless instance
// method of the managed instance's class, called with its exception logged.
bool CallParameterlessMethod(Object& behaviour, const char* methodName)
{
    ScriptingObject const instance = static_cast<ScriptingObject>(behaviour.GetCachedScriptingObject());
    const ScriptingMethod method =
        ScriptingFindMethodWithFlags(ScriptingObjectGetClass(instance), methodName, -1,
                                     kScriptingMethodInstanceOnly | kScriptingMethodParameterless);
    if (method.IsNull())
        return false;
    ScriptingInvocationNoArgs invocation(method);
    invocation.target = instance;
    invocation.contextInstanceID = behaviour.GetInstanceID();
    invocation.InvokeDiscardingException();
    return true;
}

void InvokeByNameCallback(Object* behaviour, void* userData)
{
    // The behaviour may be gone, or may have lost its managed instance, by the time the call is
    // due; the call is then dropped silently.
    if (behaviour == nullptr || behaviour->GetCachedScriptingObject() == nullptr)
        return;
    const char* const methodName = static_cast<const char*>(userData);
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    // The fallback's result is ignored, so a name without a matching method does nothing and logs
    // nothing here.
    if (hooks.callMethodByName != nullptr)
        hooks.callMethodByName(*behaviour, methodName);
    else
        CallParameterlessMethod(*behaviour, methodName);
}

bool SameMethodName(void* callUserData, void* wantedName)
{
    // Whole names are compared, case included: cancelling "Fire" leaves a scheduled "FireAll"
    // alone.
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(wantedName)) == 0;
}
} // namespace

void ScriptingInvokeDelayed(Object& behaviour, ScriptingString methodName, const float delay, const float repeatRate)
{
    // Written as a negated test so that NaN, which fails both comparisons, is refused too. A rate
    // of 0 or 0.5 passes, while 0.000001 and -1 raise. This comes before the name is copied,
    // because the raise does not return and would leak the copy.
    if (!(repeatRate > kMinimumRepeatRate || repeatRate == 0.0f))
        RaiseDerozException("%s", "Invoke repeat rate has to be larger than 0.00001F)");

    DelayedCallManager* const manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    char* const name = CopyMethodName(methodName);
    if (name == nullptr)
        return; // reported by the memory manager
    // From here on the name is the manager's to release, through the callback passed along with
    // it.
    manager->CallDelayed(&InvokeByNameCallback, behaviour.GetInstanceID(), name, &ReleaseMethodName, kInvokeDelayedMode,
                         delay, repeatRate);
}

void ScriptingCancelInvoke(Object& behaviour, ScriptingString methodName)
{
    DelayedCallManager* const manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    // Used only for comparing during the call, so a local string is enough and nothing is handed
    // over.
    EngineString name = ScriptingStringToCpp(methodName);
    manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeByNameCallback, &SameMethodName, name.data());
}

void ScriptingCancelInvokeAll(Object& behaviour)
{
    // Without a comparison function the name does not matter, and every call of this behaviour
    // made with this callback is meant.
    if (DelayedCallManager* const manager = GetDelayedCallManager())
        manager->CancelCallDelayed(behaviour.GetInstanceID(), &InvokeByNameCallback, nullptr, nullptr);
}

bool ScriptingIsInvoking(Object& behaviour, ScriptingString methodName)
{
    const DelayedCallManager* const manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    EngineString name = ScriptingStringToCpp(methodName);
    return manager->HasDelayedCall(behaviour.GetInstanceID(), &InvokeByNameCallback, &SameMethodName, name.data());
}

bool ScriptingIsInvokingAll(Object& behaviour)
{
    const DelayedCallManager* const manager = GetDelayedCallManager();
    return manager != nullptr &&
           manager->HasDelayedCall(behaviour.GetInstanceID(), &InvokeByNameCallback, nullptr, nullptr);
}
