/*
 * Keeps script delegates and native callbacks in two separate queues of one record and answers
 * both from the same stored platform reply. A request queues its caller, has the platform
 * functions fill the record through SetPlatformAnswer, then empties only the queue of its own
 * kind, so a script request never delivers to native callers. The record exists between
 * CreateRequest and DestroyRequest, while the script callbacks and platform functions live outside
 * it and can be installed before it exists.
 */
#include "Runtime/Player/Advertising/AdvertisingIdentifierRequest.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"

namespace
{
AdvertisingIdentifierRequest* gRequest = nullptr;
AdvertisingIdentifierRequest::ScriptCallbacks gScriptCallbacks{};
AdvertisingIdentifierPlatform gPlatform{};

void CreateRequest(void*)
{
    // A repeated init pass keeps the existing record together with its queued callers.
    if (gRequest == nullptr)
        gRequest = NewWithLabel<AdvertisingIdentifierRequest>(MemoryLabel::Manager);
}

void DestroyRequest(void*)
{
    if (gRequest == nullptr)
        return;
    // The destructor still calls the script release function, so the scripting callbacks have to
    // be usable until this pass has run.
    DeleteWithLabel(gRequest, MemoryLabel::Manager);
    gRequest = nullptr;
}
} // namespace

AdvertisingIdentifierRequest::AdvertisingIdentifierRequest()
    : m_TrackingEnabled(false), m_PendingScriptDelegates(MemoryLabel::Default),
      m_PendingNativeCallbacks(MemoryLabel::Default)
{
}

AdvertisingIdentifierRequest::~AdvertisingIdentifierRequest()
{
    // Callers still queued (an answer that never came) are dropped; their
    // handles are released so the delegates can be collected.
    if (gScriptCallbacks.release != nullptr)
    {
        for (const uint32_t handle : m_PendingScriptDelegates)
            gScriptCallbacks.release(handle);
    }
}

void AdvertisingIdentifierRequest::SetScriptCallbacks(const ScriptCallbacks& callbacks)
{
    gScriptCallbacks = callbacks;
}

bool AdvertisingIdentifierRequest::RequestFromScript(void* const delegate)
{
    // Without retain no handle could be made, so the request is refused before anything is queued.
    if (gScriptCallbacks.retain == nullptr)
        return false;
    AddScriptDelegate(delegate);
    if (RequestAdvertisingIdentifierFromPlatform(*this))
        DeliverToScripts();
    return true;
}

bool AdvertisingIdentifierRequest::RequestFromNative(AdvertisingIdentifierCallback* const callback)
{
    AddNativeCallback(callback);
    if (RequestAdvertisingIdentifierFromPlatform(*this))
        DeliverToNative();
    return true;
}

void AdvertisingIdentifierRequest::AddScriptDelegate(void* const delegate)
{
    m_PendingScriptDelegates.push_back(gScriptCallbacks.retain(delegate));
}

void AdvertisingIdentifierRequest::DeliverToScripts()
{
    // The queue is taken first: a delegate may request again from inside its
    // call, and that request delivers to itself alone.
    dynamic_array<uint32_t> delivering(MemoryLabel::Default);
    delivering.swap(m_PendingScriptDelegates);
    for (const uint32_t handle : delivering)
    {
        InvokeScriptDelegate(gScriptCallbacks.getTarget(handle));
        // Released only after the call, because the strong handle is what keeps the delegate alive
        // while it runs.
        gScriptCallbacks.release(handle);
    }
}

void AdvertisingIdentifierRequest::InvokeScriptDelegate(void* const delegate)
{
    // A delegate that no longer exists is skipped.
    if (delegate == nullptr || gScriptCallbacks.invoke == nullptr)
        return;
    // Copies: the delegate may request again, which overwrites the answer.
    const TempString identifier(m_Identifier.c_str());
    const TempString error(m_Error.c_str());
    gScriptCallbacks.invoke(delegate, identifier.c_str(), m_TrackingEnabled, error.c_str());
}

void AdvertisingIdentifierRequest::AddNativeCallback(AdvertisingIdentifierCallback* const callback)
{
    AutoLock lock(m_Lock);
    m_PendingNativeCallbacks.push_back(callback);
}

void AdvertisingIdentifierRequest::DeliverToNative()
{
    AutoLock lock(m_Lock);
    dynamic_array<AdvertisingIdentifierCallback*> delivering(MemoryLabel::Default);
    // Swapping empties the member list, so a callback gets one answer for each time it was queued;
    // a null entry is dropped without a call.
    delivering.swap(m_PendingNativeCallbacks);
    for (AdvertisingIdentifierCallback* const callback : delivering)
    {
        if (callback != nullptr)
            callback->OnAdvertisingIdentifier(*this, m_TrackingEnabled, m_Error.c_str());
    }
}

void AdvertisingIdentifierRequest::SetPlatformAnswer(const char* const identifier, const bool trackingEnabled)
{
    // A null identifier becomes an empty string, so readers of GetIdentifier need no null case.
    m_Identifier = identifier != nullptr ? identifier : "";
    m_TrackingEnabled = trackingEnabled;
}

void AdvertisingIdentifierRequest::RegisterInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateRequest, &DestroyRequest, 0, nullptr);
}

AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest()
{
    return gRequest;
}

void SetAdvertisingIdentifierPlatform(const AdvertisingIdentifierPlatform& platform)
{
    gPlatform = platform;
}

bool RequestAdvertisingIdentifierFromPlatform(AdvertisingIdentifierRequest& request)
{
    // Each missing platform function has its own default, so a platform with only getIdentifier
    // reports its identifier with tracking off.
    const char* const identifier = gPlatform.getIdentifier != nullptr ? gPlatform.getIdentifier() : "";
    const bool trackingEnabled = gPlatform.isTrackingEnabled != nullptr && gPlatform.isTrackingEnabled();
    request.SetPlatformAnswer(identifier, trackingEnabled);
    return true;
}
