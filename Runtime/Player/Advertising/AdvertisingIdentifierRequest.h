#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

class AdvertisingIdentifierRequest;

// A native caller of the request (the hardware survey reporter).
class AdvertisingIdentifierCallback
{
public:
    virtual ~AdvertisingIdentifierCallback() = default;
    virtual void OnAdvertisingIdentifier(AdvertisingIdentifierRequest& request, bool trackingEnabled,
                                         const char* error) = 0;
};

// The process-wide request for the device's advertising identifier. Callers
// queue here, the platform is asked, and every queued caller receives the
// answer; the platform answers at once, so each request is delivered before
// the call returns.
class AdvertisingIdentifierRequest
{
public:
    // The scripting layer's part, installed when it starts: a strong handle
    // keeps a queued delegate alive, and invoke calls the delegate's "Invoke"
    // with (identifier, tracking enabled, error), logging a managed exception
    // itself.
    struct ScriptCallbacks
    {
        uint32_t (*retain)(void* delegate);
        void* (*getTarget)(uint32_t handle);
        void (*release)(uint32_t handle);
        void (*invoke)(void* delegate, const char* identifier, bool trackingEnabled, const char* error);
    };

    AdvertisingIdentifierRequest();
    ~AdvertisingIdentifierRequest();
    AdvertisingIdentifierRequest(const AdvertisingIdentifierRequest&) = delete;
    AdvertisingIdentifierRequest& operator=(const AdvertisingIdentifierRequest&) = delete;

    // A managed delegate; main thread. False only while no scripting layer is
    // installed.
    bool RequestFromScript(void* delegate);
    // Any thread.
    bool RequestFromNative(AdvertisingIdentifierCallback* callback);

    void AddScriptDelegate(void* delegate);
    void DeliverToScripts();
    void InvokeScriptDelegate(void* delegate);
    void AddNativeCallback(AdvertisingIdentifierCallback* callback);
    void DeliverToNative();

    // The platform's answer, overwritten by every request.
    void SetPlatformAnswer(const char* identifier, bool trackingEnabled);
    const EngineString& GetIdentifier() const { return m_Identifier; }
    bool IsTrackingEnabled() const { return m_TrackingEnabled; }
    const EngineString& GetError() const { return m_Error; }
    int GetPendingScriptCount() const { return static_cast<int>(m_PendingScriptDelegates.size()); }

    static void SetScriptCallbacks(const ScriptCallbacks& callbacks);
    // Creates the record with the init pass and destroys it with the cleanup pass.
    static void RegisterInitCleanup();

private:
    EngineString m_Identifier;
    bool m_TrackingEnabled;
    EngineString m_Error; // the platform never sets one
    dynamic_array<uint32_t> m_PendingScriptDelegates;
    dynamic_array<AdvertisingIdentifierCallback*> m_PendingNativeCallbacks;
    // Guards the native list; held while the native callbacks run.
    Mutex m_Lock;
};

// Null outside the init and cleanup passes.
AdvertisingIdentifierRequest* GetAdvertisingIdentifierRequest();

// The platform's side: the identifier (a UUID string, empty when the platform
// has none) and whether the user allows ad tracking. Without a platform
// installed the answer is an empty identifier with tracking off.
struct AdvertisingIdentifierPlatform
{
    const char* (*getIdentifier)();
    bool (*isTrackingEnabled)();
};
void SetAdvertisingIdentifierPlatform(const AdvertisingIdentifierPlatform& platform);
// Stores the platform's answer in the request; true: the answer is ready.
bool RequestAdvertisingIdentifierFromPlatform(AdvertisingIdentifierRequest& request);
