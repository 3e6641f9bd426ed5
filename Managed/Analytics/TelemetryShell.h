#pragma once

#include <cstdint>

#include "Managed/Analytics/TelemetryInterfaces.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/SystemRandom.h"

namespace DerozEngine
{
class GameObject;
} // namespace DerozEngine

namespace DerozAnalytics
{
// The channel over one cloud service of the analytics type.
class ServiceChannel final : public System::Object, public IServiceChannel
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static ServiceChannel* New();

    bool Initialize(System::String* projectId) override;
    bool StartEventHandler(System::String* sessionInfo, int32_t eventsPerBlock, int32_t flushIntervalSeconds) override;
    bool PauseEventHandler(bool flush) override;
    bool StopEventHandler() override;
    bool StartEventDispatcher(DerozEngine::Cloud::Service::CloudServiceConfig* config, Headers* headers) override;
    bool PauseEventDispatcher() override;
    bool StopEventDispatcher() override;
    void ResetNetworkRetryIndex() override;
    bool QueueEvent(System::String* eventData, DerozEngine::Cloud::Service::CloudEventFlags flags) override;
    bool SaveFileFromServer(System::String* fileName, System::String* url, Headers* headers, System::Object* user,
                            System::Object* callback) override;
    bool SaveFile(System::String* fileName, System::String* data) override;
    System::String* RestoreFile(System::String* fileName) override;
    System::String* get_serviceFolderName() override;

    DerozEngine::Cloud::Service::CloudService* m_Service;
};

// The device and application facts through the engine's API.
class DeviceFacts final : public System::Object, public IDeviceFacts
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static DeviceFacts* New();

    System::String* BundleIdentifier() override;
    System::String* InstallMode() override;
    bool IsEditor() override;
    bool IsPlatformCode11() override;
    int32_t SceneCount() override;
    int32_t FirstSceneBuildIndex() override;
    System::String* FirstSceneName() override;
    System::String* PlatformName() override;
    System::String* EngineVersion() override;
    System::String* DeviceModel() override;
    System::String* DeviceUniqueId() override;
    System::String* OperatingSystem() override;
    System::String* AppVersion() override;
    System::String* ProcessorType() override;
    int32_t SystemMemorySize() override;
    int64_t NewRandomId() override;

    // Seeded from the tick count.
    System::Random* m_Random;
};

// The enumeration name of a platform code; codes without a name as digits.
System::String* PlatformNameOf(int32_t platform);

// The client's version text: a fixed prefix and the engine version.
class ClientVersion final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static System::String* get_Text();

    static System::String* s_Text;
    static void StaticConstructor();
};

// Unix milliseconds now, UTC, halves to even.
class TelemetryClock final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int64_t Now();
    // Where the time comes from; the system clock when null (tests set it).
    static inline int64_t (*s_Source)() = nullptr;
};

// The hidden component that hands the application's notifications to the
// client.
class TelemetryHost final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // A hidden game object that survives scene loads, with the component.
    static TelemetryHost* Create(ILifecycleListener* listener);

    void Start() {}
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();
    void OnLevelWasLoaded(int32_t level);
    void OnConnectedToServer();

    DerozEngine::GameObject* m_Host;
    ILifecycleListener* m_Listener;
};

// The client of a platform the analytics do not run on.
class InactiveTelemetryClient final : public System::Object, public ITelemetryClient
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* GetFolderName() override;
    TelemetryResult Start(System::String*, IServiceChannel*, System::String*, System::String*) override
    {
        return TelemetryResult::UnsupportedPlatform;
    }
    TelemetryResult SetUserId(System::String*) override { return TelemetryResult::UnsupportedPlatform; }
    TelemetryResult SetThreeWayValue(int32_t) override { return TelemetryResult::UnsupportedPlatform; }
    TelemetryResult SetNumericValue(int32_t) override { return TelemetryResult::UnsupportedPlatform; }
    TelemetryResult Transaction(System::String*, System::Decimal, System::String*, System::String*,
                                System::String*) override
    {
        return TelemetryResult::UnsupportedPlatform;
    }
    TelemetryResult CustomEvent(System::String*, Parameters*) override { return TelemetryResult::UnsupportedPlatform; }
};

// The process's analytics entry: start-up from the load-time list and the
// public operations.
class TelemetryGateway final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Launch();
    static TelemetryResult StartWithSettings(System::String* projectId);
    static TelemetryResult Start(System::String* projectId, IServiceChannel* channel, System::String* configUrl,
                                 System::String* eventUrl);
    // The client, made on first use: the working one on a supported
    // platform (with its host object), else the inactive one.
    static ITelemetryClient* get_Instance();
    static bool IsPlatformSupported(int32_t platform);

    static System::String* GetFolderName();
    static TelemetryResult SetUserId(System::String* userId);
    static TelemetryResult SetThreeWayValue(int32_t code);
    static TelemetryResult SetNumericValue(int32_t value);
    static TelemetryResult Transaction(System::String* productId, System::Decimal amount, System::String* currency);
    static TelemetryResult Transaction(System::String* productId, System::Decimal amount, System::String* currency,
                                       System::String* receipt, System::String* signature);
    static TelemetryResult CustomEvent(System::String* name, Parameters* parameters);

    // Null until first needed.
    static ITelemetryClient* s_Instance;
};
} // namespace DerozAnalytics
