/*
 * Joins the script call that asks for the advertising identifier to the native request.
 * Registration hands the request four callbacks, through which it can hold a script delegate by
 * handle, get it back, call it with the result and let it go.
 */
#include "Runtime/Mono/AdvertisingIdentifierBindings.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Player/Advertising/AdvertisingIdentifierRequest.h"

namespace
{
uint32_t RetainDelegate(void* const delegate)
{
    // The handle, not the object's address, stands for the delegate from here on; each one needs a
    // matching ReleaseDelegate.
    return ScriptingGCHandleNew(static_cast<ScriptingObject>(delegate));
}

void* GetDelegate(const uint32_t handle)
{
    return ScriptingGCHandleGetTarget(handle);
}

void ReleaseDelegate(const uint32_t handle)
{
    ScriptingGCHandleFree(handle);
}

// Calls the delegate's Invoke(string identifier, bool trackingEnabled, string
// error); an exception it throws is logged and goes no further.
void InvokeDelegate(void* const target, const char* const identifier, bool trackingEnabled, const char* const error)
{
    ScriptingObject const delegate = static_cast<ScriptingObject>(target);
    // Looked up on the delegate's own class with exactly three parameters; a delegate of another
    // shape is silently not called.
    const ScriptingMethod invoke = ScriptingFindMethod(ScriptingObjectGetClass(delegate), "Invoke", 3);
    if (invoke.IsNull())
        return;
    // Strings are passed as the objects themselves but the bool by its address, as the runtime's
    // invoke expects for value types.
    void* arguments[] = {ScriptingStringNew(identifier), &trackingEnabled, ScriptingStringNew(error)};
    ScriptingException exception = nullptr;
    ScriptingMethodInvoke(invoke, delegate, arguments, &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}
} // namespace

bool Application_RequestAdvertisingIdentifierAsync(ScriptingObject delegate)
{
    AdvertisingIdentifierRequest* const request = GetAdvertisingIdentifierRequest();
    // False here means nothing was started, so the delegate will not be called.
    if (request == nullptr || delegate == nullptr)
        return false;
    return request->RequestFromScript(delegate);
}

void RegisterAdvertisingIdentifierBindings()
{
    AdvertisingIdentifierRequest::SetScriptCallbacks(AdvertisingIdentifierRequest::ScriptCallbacks{
        &RetainDelegate, &GetDelegate, &ReleaseDelegate, &InvokeDelegate});
    RegisterInternalCall("DerozEngine.Application::RequestAdvertisingIdentifierAsync",
                         &Application_RequestAdvertisingIdentifierAsync);
}
