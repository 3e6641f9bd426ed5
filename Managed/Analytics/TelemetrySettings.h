#pragma once

#include <cstdint>

#include "Managed/Analytics/TelemetryInterfaces.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozAnalytics
{
using TextList = System::Collections::Generic::List<System::String*>;

// A JSON object of members to values: the stored state in a file of the
// service folder, or a parsed configuration document and its sub-objects.
class KeyValueDocument final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Loaded from the channel's file; empty when that fails.
    static KeyValueDocument* New(IServiceChannel* channel, System::String* fileName);
    static KeyValueDocument* New(Parameters* values);
    // Parsed; empty when the text is no JSON object.
    static KeyValueDocument* New(System::String* text);

    bool Parse(System::String* text);
    bool Load();
    void Save();

    // The default when the member is missing or has another type.
    bool GetBool(System::String* member, bool fallback);
    int64_t GetLong(System::String* member, int64_t fallback);
    // A 32-bit value, or a 64-bit one converted (OverflowException when it
    // does not fit).
    int32_t GetInt(System::String* member, int32_t fallback);
    System::String* GetString(System::String* member, System::String* fallback);
    TextList* GetTextList(System::String* member, TextList* fallback);
    // A new document around a nested object, or null.
    KeyValueDocument* GetObject(System::String* member);
    System::ArrayOf<int32_t>* GetIntArray(System::String* member, System::ArrayOf<int32_t>* fallback);

    // With save: nothing when the stored value has the same text form;
    // otherwise set and written.
    void Set(System::String* member, System::Object* value, bool save);
    // Merged; with save written once, when a member was new or changed.
    void SetMany(Parameters* values, bool save);

    IServiceChannel* m_Channel;
    System::String* m_FileName;
    Parameters* m_Values;
};

// The client's switches, limits, timings and endpoints: defaults, replaced by
// a configuration document.
class TelemetrySettings final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static TelemetrySettings* New(IDeviceFacts* owner, System::String* configUrl, System::String* eventUrl);

    // False for null or empty text (and for a null or wrongly typed argument
    // met on the way); a text that does not parse changes nothing.
    bool Update(System::String* configuration);
    void Apply(KeyValueDocument* root);

    bool enabled;
    TextList* platformAllowList;
    System::String* eventUrl;
    System::String* configUrl;
    int32_t eventsPerBlock;
    int32_t flushIntervalSeconds;
    int32_t eventsPerRequest;
    int32_t sessionExpirySeconds;
    int32_t continuousRequests;
    int32_t continuousDelaySeconds;
    int32_t sessionTimeoutMilliseconds;
    System::ArrayOf<int32_t>* retryIntervals;
    int32_t projectIdLimit;
    int32_t userIdLimit;
    int32_t currencyLimit;
    int32_t productIdLimit;
    int32_t eventNameLimit;
    int32_t customEventsPerHour;
    int32_t parametersPerEvent;
    int32_t parameterSizeLimit;
    IDeviceFacts* owner;
};
} // namespace DerozAnalytics
