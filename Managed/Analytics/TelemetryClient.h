#pragma once

#include <cstdint>

#include "Managed/Analytics/TelemetryInterfaces.h"
#include "Managed/Analytics/TelemetrySettings.h"

namespace DerozAnalytics
{
// What the event service attaches to the events it sends.
class SessionHeader final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static SessionHeader* New(System::String* projectId, System::String* userId, System::String* platform);
    System::String* ToJson();

    System::String* m_ProjectId;
    System::String* m_UserId;
    int64_t m_SessionId;
    System::String* m_ClientVersion;
    System::String* m_Platform;
};

// One event: its type and time, the members its kind adds, and the flags it
// is queued with.
class TelemetryRecord final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static TelemetryRecord* New(System::String* type, DerozEngine::Cloud::Service::CloudEventFlags flags);
    void Set(System::String* member, System::Object* value);
    System::String* ToJson();

    Parameters* m_Values;
    DerozEngine::Cloud::Service::CloudEventFlags m_Flags;
};

// The working client: settings, stored state, sessions and records.
class TelemetryClient final : public System::Object, public ITelemetryClient, public ILifecycleListener
{
    DEROZ_MANAGED_CLASS()

public:
    static TelemetryClient* New(IDeviceFacts* facts);

    System::String* GetFolderName() override;
    TelemetryResult Start(System::String* projectId, IServiceChannel* channel, System::String* configUrl,
                          System::String* eventUrl) override;
    TelemetryResult SetUserId(System::String* userId) override;
    TelemetryResult SetThreeWayValue(int32_t code) override;
    TelemetryResult SetNumericValue(int32_t value) override;
    TelemetryResult Transaction(System::String* productId, System::Decimal amount, System::String* currency,
                                System::String* receipt, System::String* signature) override;
    TelemetryResult CustomEvent(System::String* name, Parameters* parameters) override;

    void Pause() override;
    void Resume() override;
    void Stop() override;
    void CountA() override { ++m_CounterA; }
    void CountB() override { ++m_CounterB; }
    void LevelLoaded(int32_t levelIndex) override;

    // The download's end, called by name by the engine.
    void ConfigurationDownloaded(System::String* fileName, System::String* entityTag, bool changed, int32_t status);
    void AdvertisingIdReceived(System::String* advertisingId, bool trackingEnabled, System::String* error);
    TelemetryResult SetAdvertisingId(System::String* advertisingId, bool trackingEnabled);

    void LoadSavedConfiguration();
    void RequestConfiguration();
    DerozEngine::Cloud::Service::CloudServiceConfig* BuildServiceConfig();

    // 0 stopped, 1 running, 2 paused.
    int32_t m_State;
    IDeviceFacts* m_Facts;
    IServiceChannel* m_Channel;
    System::String* m_ProjectId;
    TelemetrySettings* m_Settings;
    KeyValueDocument* m_Stored;
    System::String* m_UserId;
    SessionHeader* m_Header;
    int64_t m_LastActive;
    int64_t m_LastPlayTimeReport;
    int64_t m_PlayTimeTotal;
    int64_t m_CounterA;
    int64_t m_CounterB;
    DerozEngine::Cloud::Service::CloudServiceConfig* m_ServiceConfig;

private:
    bool Running() const { return m_State == 1; }
    bool Enabled() const { return m_Settings != nullptr && m_Settings->enabled; }
    void QueueRecord(TelemetryRecord* record);
    void StartSession(bool isNew);
    bool IsSessionExpired();
    void PauseWork();
    void AccumulatePlayTime();
    void SendPlayTime(int64_t seconds);
    void SaveCounters();
    void LoadCounters();
    int64_t NextTransactionNumber();
    bool AllowCustomEvent(int32_t limit);
    void SendDeviceRecordIfChanged();
    void StartEventHandler();
    void StoreAndQueueProfile(System::String* member, System::Object* value);
};

// The size of custom-event parameters: key lengths plus the lengths of the
// values' texts (a null value counts its key only); false when a value's
// type is not one of the supported fourteen.
bool ParameterSize(Parameters* parameters, int32_t& size);
bool IsSupportedValue(System::Object* value);

// Registers the client library's image once; the engine image comes first.
void RegisterDerozAnalyticsImage();
} // namespace DerozAnalytics
