#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::Cloud::Service
{
// The kinds of cloud service; the engine makes handlers for 1 and 2 only.
enum class CloudServiceType : int32_t
{
    Unknown = 0,
    Analytics = 1,
    EditorAnalytics = 2,
    Count = 3,
};

// Passed unchanged with each queued event.
enum class CloudEventFlags : int32_t
{
    None = 0,
    HighPriority = 1,
    CacheImmediately = 2,
};

// How the event dispatcher posts a service's events.
class CloudServiceConfig final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}

    void set_eventsPerRequest(const int32_t value) { eventsPerRequest = value; }
    void set_sessionExpirySeconds(const int32_t value) { sessionExpirySeconds = value; }
    void set_continuousRequests(const int32_t value) { continuousRequests = value; }
    void set_continuousDelaySeconds(const int32_t value) { continuousDelaySeconds = value; }
    void set_headerKey(System::String* value) { headerKey = value; }
    void set_eventsKey(System::String* value) { eventsKey = value; }
    void set_url(System::String* value) { url = value; }
    void set_retryIntervals(System::ArrayOf<int32_t>* value) { retryIntervals = value; }

    // Read by the engine in this order.
    int32_t eventsPerRequest;
    int32_t sessionExpirySeconds;
    int32_t continuousRequests;
    int32_t continuousDelaySeconds;
    System::String* headerKey;
    System::String* eventsKey;
    System::String* url;
    System::ArrayOf<int32_t>* retryIntervals;
};

using HeaderDictionary = System::Collections::Generic::Dictionary<System::String*, System::String*>;

// One reference to the engine's handler of a service type; every call but
// the constructor and the destroying ones forwards to that handler.
class CloudService final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(CloudServiceType serviceType);
    static CloudService* New(CloudServiceType serviceType);

    void InternalCreate(CloudServiceType serviceType);
    void InternalDestroy();
    // Releases the handler, then runs the base finalizer even when the
    // release raises; the exception is passed on after it.
    void Finalize() override;
    void Dispose();

    bool Initialize(System::String* projectId);
    bool StartEventHandler(System::String* sessionInfo, int32_t eventsPerBlock, int32_t flushIntervalSeconds);
    bool PauseEventHandler(bool flush);
    bool StopEventHandler();
    bool StartEventDispatcher(CloudServiceConfig* serviceConfig, HeaderDictionary* headers);
    bool InternalStartEventDispatcher(CloudServiceConfig* serviceConfig, System::ArrayOf<System::String*>* headers);
    bool PauseEventDispatcher();
    bool StopEventDispatcher();
    void ResetNetworkRetryIndex();
    bool QueueEvent(System::String* eventData, CloudEventFlags flags);
    bool SaveFileFromServer(System::String* fileName, System::String* url, HeaderDictionary* headers,
                            System::Object* target, System::String* methodName);
    bool InternalSaveFileFromServer(System::String* fileName, System::String* url,
                                    System::ArrayOf<System::String*>* headers, System::Object* target,
                                    System::String* methodName);
    bool SaveFile(System::String* fileName, System::String* data);
    System::String* RestoreFile(System::String* fileName);
    System::String* get_serviceFolderName();

    // Key, value, key, value ... in enumeration order; null for null.
    static System::ArrayOf<System::String*>* FlattenHeaders(HeaderDictionary* headers);

    // The engine's handler; null before creation and after destruction.
    void* m_Ptr;
};
} // namespace DerozEngine::Cloud::Service
