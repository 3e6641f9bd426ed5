#pragma once

#include <cstdint>

#include "Managed/Engine/Network/CloudService.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozAnalytics
{
// The outcome of every public operation of the client.
enum class TelemetryResult : int32_t
{
    Ok = 0,
    NotRunning = 1,
    Disabled = 2,
    TooManyParameters = 3,
    TooLong = 4,
    TooManyEvents = 5,
    InvalidArgument = 6,
    UnsupportedPlatform = 7,
};

using Parameters = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using Headers = DerozEngine::Cloud::Service::HeaderDictionary;

// The cloud event service as the client uses it; each call forwards to the
// cloud service method of the same name.
class IServiceChannel : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual bool Initialize(System::String* projectId) = 0;
    virtual bool StartEventHandler(System::String* sessionInfo, int32_t eventsPerBlock,
                                   int32_t flushIntervalSeconds) = 0;
    virtual bool PauseEventHandler(bool flush) = 0;
    virtual bool StopEventHandler() = 0;
    virtual bool StartEventDispatcher(DerozEngine::Cloud::Service::CloudServiceConfig* config, Headers* headers) = 0;
    virtual bool PauseEventDispatcher() = 0;
    virtual bool StopEventDispatcher() = 0;
    virtual void ResetNetworkRetryIndex() = 0;
    virtual bool QueueEvent(System::String* eventData, DerozEngine::Cloud::Service::CloudEventFlags flags) = 0;
    // The engine calls the user object's download method by name when the
    // download ends; the callback is not used.
    virtual bool SaveFileFromServer(System::String* fileName, System::String* url, Headers* headers,
                                    System::Object* user, System::Object* callback) = 0;
    virtual bool SaveFile(System::String* fileName, System::String* data) = 0;
    virtual System::String* RestoreFile(System::String* fileName) = 0;
    virtual System::String* get_serviceFolderName() = 0;
};

// Facts about the device and the application, read when asked.
class IDeviceFacts : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual System::String* BundleIdentifier() = 0;
    // Null for an unknown install mode.
    virtual System::String* InstallMode() = 0;
    virtual bool IsEditor() = 0;
    virtual bool IsPlatformCode11() = 0;
    virtual int32_t SceneCount() = 0;
    virtual int32_t FirstSceneBuildIndex() = 0;
    virtual System::String* FirstSceneName() = 0;
    virtual System::String* PlatformName() = 0;
    virtual System::String* EngineVersion() = 0;
    virtual System::String* DeviceModel() = 0;
    virtual System::String* DeviceUniqueId() = 0;
    virtual System::String* OperatingSystem() = 0;
    virtual System::String* AppVersion() = 0;
    virtual System::String* ProcessorType() = 0;
    virtual int32_t SystemMemorySize() = 0;
    // Eight random bytes, little-endian, the top bit cleared.
    virtual int64_t NewRandomId() = 0;
};

// What the host object tells the client.
class ILifecycleListener : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual void CountA() = 0;
    virtual void CountB() = 0;
    virtual void LevelLoaded(int32_t levelIndex) = 0;
};

// The client's public operations.
class ITelemetryClient : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual System::String* GetFolderName() = 0;
    virtual TelemetryResult Start(System::String* projectId, IServiceChannel* channel, System::String* configUrl,
                                  System::String* eventUrl) = 0;
    virtual TelemetryResult SetUserId(System::String* userId) = 0;
    virtual TelemetryResult SetThreeWayValue(int32_t code) = 0;
    virtual TelemetryResult SetNumericValue(int32_t value) = 0;
    virtual TelemetryResult Transaction(System::String* productId, System::Decimal amount, System::String* currency,
                                        System::String* receipt, System::String* signature) = 0;
    virtual TelemetryResult CustomEvent(System::String* name, Parameters* parameters) = 0;
};

// A cached managed string of a literal: made once, kept by a static (the
// collector scans static storage).
#define DEROZ_ANALYTICS_TEXT(literal)                                                                                  \
    (                                                                                                                  \
        []() -> System::String*                                                                                        \
        {                                                                                                              \
            static System::String* const s_Text = System::String::NewUtf8(literal);                                    \
            return s_Text;                                                                                             \
        }())
} // namespace DerozAnalytics
