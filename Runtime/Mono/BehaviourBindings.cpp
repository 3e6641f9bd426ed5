/*
 * Connects the managed Behaviour, debug log, MonoBehaviour and Coroutine members to the engine.
 * Most functions turn the managed self into its native object, which raises a managed exception
 * when there is none, and forward the call. Coroutine starts, and stops by enumerator or handle,
 * go through RequireMonoBehaviour, which turns other engine objects away with a message; stops by
 * name and stop-all ignore such objects instead. Delayed invokes are keyed by the native object
 * and, except for the calls that cover all of them, a method name.
 */
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingDelayedInvoke.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Player/Settings/BuildSettings.h"

namespace
{
// Where script log entries say they come from.
constexpr const char* kDebugBindingsFile = "artifacts/generated/common/runtime/DerozEngineDebugBindings.gen";
// Goes with kDebugBindingsFile into each entry from Internal_Log, so the file and line name the
// binding and not the script that logged.
constexpr int kDebugBindingsLine = 37;

// Log modes of the managed log types; bit 0x4000 marks entries from scripts.
int ScriptLogMode(const int logType)
{
    // A warning gives 0x4200, which is 0x4000 for the script origin joined with 0x200 for the
    // kind. In the same way an exception is 0x4000 with 0x20000, and an assert is 0x4000 with
    // 0x200000.
    switch (logType)
    {
    case kLogTypeError:
        return 0x4100;
    case kLogTypeWarning:
        return 0x4200;
    case kLogTypeLog:
        return 0x4400;
    case kLogTypeException:
        return 0x24000;
    // A value outside the known log types is logged as an assert, so no message is dropped for its
    // type.
    case kLogTypeAssert:
    default:
        return 0x204000;
    }
}

// Behaviour.

bool Behaviour_get_enabled(ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Behaviour>()->GetEnabled();
}

void Behaviour_set_enabled(ScriptingObjectArg self, const bool enabled)
{
    self.GetNativeOrThrow<Behaviour>()->SetEnabled(enabled);
}

bool Behaviour_get_isActiveAndEnabled(ScriptingObjectArg self)
{
    // Answered from membership in the manager and not from the flag that get_enabled reads, so the
    // two can differ for the same behaviour.
    return self.GetNativeOrThrow<Behaviour>()->IsAddedToManager();
}

// Debug.

void DebugLogHandler_Internal_Log(const int logType, ScriptingStringArg message, ScriptingObjectArg context)
{
    // Held in a local because LogMessage receives a bare pointer to its characters, which must
    // stay valid for the whole call.
    const TempString text = message.ToCpp();
    LogMessage(text.c_str(), 0, kDebugBindingsFile, kDebugBindingsLine, ScriptLogMode(logType), context.GetInstanceID(),
               0, 0);
}

void DebugLogHandler_Internal_LogException(ScriptingObject exception, ScriptingObjectArg context)
{
    LogScriptingException(exception, context.GetInstanceID(), {});
}

// Does nothing in this runtime. It is registered all the same so that a script calling it finds a
// native function; the unnamed parameters keep the expected signature.
void Debug_INTERNAL_CALL_DrawLine(void*, void*, void*, float, bool)
{
}

bool Debug_get_isDebugBuild()
{
    // Without build settings the answer is false, as for a release build.
    const BuildSettings* const settings = GetBuildSettingsPtr();
    return settings != nullptr && settings->isDebugBuild;
}

// MonoBehaviour.

// The script component behind the wrapper; System.ArgumentException with the
// message for another engine object.
MonoBehaviour& RequireMonoBehaviour(ScriptingObjectArg self, const char* message)
{
    // Asked for as a plain Object, so that an object of another class gets past this line and is
    // refused below with the caller's message.
    Object* const native = self.GetNativeOrThrow<Object>();
    // An object with instance ID 0 is refused as well, whatever its class. The cast after this
    // test relies on the raise not returning.
    if (native->GetInstanceID() == 0 || !native->IsDerivedFromClass(MonoBehaviour::kClassID))
        RaiseArgumentException("%s", message);
    return *static_cast<MonoBehaviour*>(native);
}

// One text for starting and one for stopping, handed to RequireMonoBehaviour by the coroutine
// calls below.
constexpr const char* kStartOnMonoBehaviourOnly = "Coroutines can only be started from a MonoBehaviour";
constexpr const char* kStopOnMonoBehaviourOnly = "Coroutines can only be stopped on a MonoBehaviour";

void MonoBehaviour_Invoke(ScriptingObjectArg self, ScriptingString methodName, const float time)
{
    // A repeat rate of 0 asks for a single call; InvokeRepeating uses the same function with the
    // script's own rate.
    ScriptingInvokeDelayed(*self.GetNativeOrThrow<Object>(), methodName, time, 0.0f);
}

void MonoBehaviour_InvokeRepeating(ScriptingObjectArg self, ScriptingString methodName, const float time,
                                   const float repeatRate)
{
    ScriptingInvokeDelayed(*self.GetNativeOrThrow<Object>(), methodName, time, repeatRate);
}

void MonoBehaviour_CancelInvoke(ScriptingObjectArg self, ScriptingString methodName)
{
    ScriptingCancelInvoke(*self.GetNativeOrThrow<Object>(), methodName);
}

void MonoBehaviour_Internal_CancelInvokeAll(ScriptingObjectArg self)
{
    ScriptingCancelInvokeAll(*self.GetNativeOrThrow<Object>());
}

bool MonoBehaviour_IsInvoking(ScriptingObjectArg self, ScriptingString methodName)
{
    return ScriptingIsInvoking(*self.GetNativeOrThrow<Object>(), methodName);
}

bool MonoBehaviour_Internal_IsInvokingAll(ScriptingObjectArg self)
{
    return ScriptingIsInvokingAll(*self.GetNativeOrThrow<Object>());
}

ScriptingObject MonoBehaviour_StartCoroutine_Auto(ScriptingObjectArg self, ScriptingObject enumerator)
{
    // Checked before self, so a null enumerator is the error reported even when self is not a
    // script component either. The other coroutine calls that check an argument keep this order.
    ScriptingArgumentCheckNotNull(enumerator);
    return RequireMonoBehaviour(self, kStartOnMonoBehaviourOnly).StartCoroutineManaged(enumerator);
}

// Same checks as StartCoroutine_Auto, for callers that do not want a managed Coroutine object
// back.
void MonoBehaviour_StartCoroutineWithoutHandle(ScriptingObjectArg self, ScriptingObject enumerator)
{
    ScriptingArgumentCheckNotNull(enumerator);
    RequireMonoBehaviour(self, kStartOnMonoBehaviourOnly).StartCoroutineWithoutHandle(enumerator);
}

ScriptingObject MonoBehaviour_StartCoroutine(ScriptingObjectArg self, ScriptingStringArg methodName,
                                             ScriptingObject value)
{
    // The managed reference is tested first, before the text is converted, so a null name ends in
    // an argument error and not in a search for a method.
    ScriptingArgumentCheckNotNull(methodName.string);
    MonoBehaviour& behaviour = RequireMonoBehaviour(self, kStartOnMonoBehaviourOnly);
    // The local owns the characters that name.c_str() points to and keeps them until the coroutine
    // has been started.
    const TempString name = methodName.ToCpp();
    return behaviour.StartCoroutineByNameManaged(name.c_str(), value);
}

void MonoBehaviour_StopCoroutine(ScriptingObjectArg self, ScriptingStringArg methodName)
{
    Object* const native = self.GetNativeOrThrow<Object>();
    // Stopping by name on an engine object that is not a script is silently ignored, since it can
    // have no coroutines to stop. The stops by enumerator and by handle raise an ArgumentException
    // in the same case.
    if (!native->IsDerivedFromClass(MonoBehaviour::kClassID))
        return;
    const TempString name = methodName.ToCpp();
    static_cast<MonoBehaviour*>(native)->StopCoroutineByName(name.c_str());
}

void MonoBehaviour_StopCoroutineViaEnumerator_Auto(ScriptingObjectArg self, ScriptingObject enumerator)
{
    ScriptingArgumentCheckNotNull(enumerator);
    RequireMonoBehaviour(self, kStopOnMonoBehaviourOnly).StopCoroutineByEnumerator(enumerator);
}

void MonoBehaviour_StopCoroutine_Auto(ScriptingObjectArg self, ScriptingObject managedCoroutine)
{
    // Two different nulls are caught here: first a null managed handle, then, on the next line, a
    // handle that has no native record behind it. Both are reported as a null argument.
    Coroutine* const coroutine = Coroutine::FromManaged(ScriptingArgumentCheckNotNull(managedCoroutine));
    ScriptingArgumentCheckNotNull(coroutine);
    RequireMonoBehaviour(self, kStopOnMonoBehaviourOnly).StopCoroutine(coroutine);
}

void MonoBehaviour_StopAllCoroutines(ScriptingObjectArg self)
{
    Object* const native = self.GetNativeOrThrow<Object>();
    // As with the stop by name, other engine objects are left alone without an error.
    if (native->IsDerivedFromClass(MonoBehaviour::kClassID))
        static_cast<MonoBehaviour*>(native)->StopAllCoroutines();
}

bool MonoBehaviour_get_useGUILayout(ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<MonoBehaviour>()->GetUseGUILayout();
}

void MonoBehaviour_set_useGUILayout(ScriptingObjectArg self, const bool use)
{
    self.GetNativeOrThrow<MonoBehaviour>()->SetUseGUILayout(use);
}

// Coroutine: the managed handle's finalizer.
void Coroutine_ReleaseCoroutine(void* record)
{
    // The managed side passes the native record itself and not its wrapper, so there is no self to
    // resolve. The record must be one that was handed to managed code as a Coroutine.
    Coroutine::ReleaseFromManaged(static_cast<Coroutine*>(record));
}
} // namespace

// Has to run before scripts use these members, because the runtime finds each native function by
// the name given here. Several C++ functions serve one managed operation under different managed
// names, such as the three ways to stop a coroutine, so a string and its function must be changed
// as a pair.
void RegisterBehaviourBindings()
{
    RegisterInternalCall("DerozEngine.Behaviour::get_enabled", &Behaviour_get_enabled);
    RegisterInternalCall("DerozEngine.Behaviour::set_enabled", &Behaviour_set_enabled);
    RegisterInternalCall("DerozEngine.Behaviour::get_isActiveAndEnabled", &Behaviour_get_isActiveAndEnabled);

    RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &DebugLogHandler_Internal_Log);
    RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_LogException", &DebugLogHandler_Internal_LogException);
    RegisterInternalCall("DerozEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_INTERNAL_CALL_DrawLine);
    RegisterInternalCall("DerozEngine.Debug::get_isDebugBuild", &Debug_get_isDebugBuild);

    RegisterInternalCall("DerozEngine.MonoBehaviour::Invoke", &MonoBehaviour_Invoke);
    RegisterInternalCall("DerozEngine.MonoBehaviour::InvokeRepeating", &MonoBehaviour_InvokeRepeating);
    RegisterInternalCall("DerozEngine.MonoBehaviour::CancelInvoke", &MonoBehaviour_CancelInvoke);
    RegisterInternalCall("DerozEngine.MonoBehaviour::Internal_CancelInvokeAll",
                         &MonoBehaviour_Internal_CancelInvokeAll);
    RegisterInternalCall("DerozEngine.MonoBehaviour::IsInvoking", &MonoBehaviour_IsInvoking);
    RegisterInternalCall("DerozEngine.MonoBehaviour::Internal_IsInvokingAll", &MonoBehaviour_Internal_IsInvokingAll);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StartCoroutine_Auto", &MonoBehaviour_StartCoroutine_Auto);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StartCoroutineWithoutHandle",
                         &MonoBehaviour_StartCoroutineWithoutHandle);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StartCoroutine", &MonoBehaviour_StartCoroutine);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StopCoroutine", &MonoBehaviour_StopCoroutine);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
                         &MonoBehaviour_StopCoroutineViaEnumerator_Auto);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StopCoroutine_Auto", &MonoBehaviour_StopCoroutine_Auto);
    RegisterInternalCall("DerozEngine.MonoBehaviour::StopAllCoroutines", &MonoBehaviour_StopAllCoroutines);
    RegisterInternalCall("DerozEngine.MonoBehaviour::get_useGUILayout", &MonoBehaviour_get_useGUILayout);
    RegisterInternalCall("DerozEngine.MonoBehaviour::set_useGUILayout", &MonoBehaviour_set_useGUILayout);

    RegisterInternalCall("DerozEngine.Coroutine::ReleaseCoroutine", &Coroutine_ReleaseCoroutine);
}
