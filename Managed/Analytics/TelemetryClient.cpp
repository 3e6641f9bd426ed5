/*
 * Drives a telemetry client through stopped, running and paused, and turns what happens meanwhile
 * into JSON records for the service channel. Start opens the stored state, applies the saved
 * configuration, requests a fresh one and begins or continues a session; the download callback
 * then starts the dispatcher. Public calls check their input and the limits in m_Settings, build a
 * TelemetryRecord and pass it to QueueRecord. m_Stored carries IDs, counters and last-seen facts
 * from one run to the next, which is how sessions continue and repeated values are left out.
 */
#include "Managed/Analytics/TelemetryClient.h"

#include "Managed/Analytics/AnalyticsTexts.h"
#include "Managed/Analytics/TelemetryShell.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Json.h"
#include "Managed/Engine/Network/AnalyticsSettings.h"
#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/SystemGuid.h"

namespace DerozAnalytics
{
using DerozEngine::Cloud::Service::CloudEventFlags;
using DerozEngine::Cloud::Service::CloudServiceConfig;
using System::Object;
using System::String;

namespace
{
// Start leads to running, Pause and Resume switch between running and paused, and Stop leads back
// here from either.
constexpr int32_t kStopped = 0;
constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;

constexpr int64_t kHourMilliseconds = 3600000;

// Undefined again at the end of the namespace, as the name is short and common enough to clash.
#define TEXT(name) DEROZ_ANALYTICS_TEXT(Texts::name)

// Parameter values are object references, so numbers and flags are boxed first, each with a fixed
// width.
Object* BoxLong(const int64_t value)
{
    return ManagedBox<int64_t>(value);
}

Object* BoxInt(const int32_t value)
{
    return ManagedBox<int32_t>(value);
}

Object* BoxBool(const bool value)
{
    return ManagedBox<bool>(value);
}

String* TextOf(Object* value)
{
    // A string is returned as it is; other values go through their own ToString. The value must
    // not be null.
    if (value->GetManagedClass() == String::s_Class)
        return static_cast<String*>(value);
    return value->ToString();
}

// A text that is non-null and differs from the stored one (or nothing is
// stored).
bool TextChanged(KeyValueDocument* stored, String* member, String* current)
{
    // A fact the platform can't supply counts as unchanged, so it doesn't cause a device record by
    // itself.
    if (current == nullptr)
        return false;
    String* const previous = stored->GetString(member, nullptr);
    return previous == nullptr || !String::AreEqual(previous, current);
}

const ManagedMethod* FindMethod(const ManagedClass* klass, const char* name)
{
    for (const ManagedMethod* const method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}
} // namespace

// SessionHeader

SessionHeader* SessionHeader::New(String* projectId, String* userId, String* platform)
{
    // The session ID is not set here. StartSession fills it in before the header is first turned
    // into JSON.
    SessionHeader* const header = ManagedNew<SessionHeader>();
    header->m_ProjectId = projectId;
    header->m_UserId = userId;
    header->m_ClientVersion = ClientVersion::get_Text();
    header->m_Platform = platform;
    return header;
}

// Builds the text anew on each call, so it shows the session ID of that moment; text handed out
// earlier doesn't follow later changes.
String* SessionHeader::ToJson()
{
    Parameters* const values = ManagedNew<Parameters>();
    values->set_Item(TEXT(kProjectId), m_ProjectId);
    values->set_Item(TEXT(kUserId), m_UserId);
    values->set_Item(TEXT(kSessionId), BoxLong(m_SessionId));
    values->set_Item(TEXT(kPlatform), m_Platform);
    values->set_Item(TEXT(kClientVersion), m_ClientVersion);
    return DerozEngine::Json::Serialize(values);
}

// TelemetryRecord

TelemetryRecord* TelemetryRecord::New(String* type, const CloudEventFlags flags)
{
    TelemetryRecord* const record = ManagedNew<TelemetryRecord>();
    record->m_Values = ManagedNew<Parameters>();
    record->m_Values->set_Item(TEXT(kType), type);
    // Stamped when the record is made, so waiting in the queue doesn't shift the time.
    record->m_Values->set_Item(TEXT(kTime), BoxLong(TelemetryClock::Now()));
    // Kept outside m_Values: the flags go to the channel next to the JSON, not inside it.
    record->m_Flags = flags;
    return record;
}

void TelemetryRecord::Set(String* member, Object* value)
{
    m_Values->set_Item(member, value);
}

String* TelemetryRecord::ToJson()
{
    return DerozEngine::Json::Serialize(m_Values);
}

// Custom-event parameters

bool IsSupportedValue(Object* value)
{
    // Compares exact classes, so enums, arrays, nested parameter sets and other objects are
    // refused. The value must not be null; ParameterSize tests that first.
    const ManagedClass* const klass = value->GetManagedClass();
    return klass == String::s_Class || klass == ManagedClassOf<bool>() || klass == ManagedClassOf<char16_t>() ||
           klass == ManagedClassOf<int8_t>() || klass == ManagedClassOf<uint8_t>() ||
           klass == ManagedClassOf<int16_t>() || klass == ManagedClassOf<uint16_t>() ||
           klass == ManagedClassOf<int32_t>() || klass == ManagedClassOf<uint32_t>() ||
           klass == ManagedClassOf<int64_t>() || klass == ManagedClassOf<uint64_t>() ||
           klass == ManagedClassOf<float>() || klass == ManagedClassOf<double>() ||
           klass == ManagedClassOf<System::Decimal>();
}

// Adds up the text lengths of keys and values in characters, not bytes. The pair "level" with 12
// and "map" with null give 5 + 2 + 3 = 10, a null value adding nothing beyond its key. One
// unsupported value makes the whole set invalid.
bool ParameterSize(Parameters* parameters, int32_t& size)
{
    size = 0;
    for (int32_t i = 0; i < parameters->get_Count(); ++i)
    {
        Object* const value = parameters->ValueAt(i);
        if (value != nullptr && !IsSupportedValue(value))
        {
            // Drops the partial sum, so that CustomEvent's size test passes and it goes on to
            // report an invalid argument instead of a length problem.
            size = 0;
            return false;
        }
        size += parameters->KeyAt(i)->GetLength();
        if (value != nullptr)
            size += TextOf(value)->GetLength();
    }
    return true;
}

// TelemetryClient

TelemetryClient* TelemetryClient::New(IDeviceFacts* facts)
{
    TelemetryClient* const client = ManagedNew<TelemetryClient>();
    // Just the state and the facts are set here. The channel, stored state, settings and header
    // come from Start.
    client->m_State = kStopped;
    client->m_Facts = facts;
    return client;
}

String* TelemetryClient::GetFolderName()
{
    // The channel is assigned in Start, hence the null check for a call made earlier.
    return NullCheck(m_Channel)->get_serviceFolderName();
}

TelemetryResult TelemetryClient::Start(String* projectId, IServiceChannel* channel, String* configUrl, String* eventUrl)
{
    if (String::IsNullOrEmpty(projectId))
        return TelemetryResult::InvalidArgument;
    // A second Start while running keeps the present channel, project and session.
    if (m_State == kRunning)
        return TelemetryResult::Ok;
    m_Channel = channel;
    m_ProjectId = projectId;

    // The channel has to know the project before the stored state is opened through it.
    NullCheck(m_Channel)->Initialize(projectId);
    m_Stored = KeyValueDocument::New(m_Channel, String::NewUtf8(Texts::kStateFileName));
    m_UserId = m_Stored->GetString(TEXT(kUserId), nullptr);
    // An ID is generated when none is stored and then kept, so later runs report the same user.
    if (String::IsNullOrEmpty(m_UserId))
    {
        m_UserId = System::Guid::NewGuid().ToString();
        m_Stored->Set(TEXT(kUserId), m_UserId, true);
    }
    if (String::IsNullOrEmpty(m_UserId))
        return TelemetryResult::InvalidArgument;
    // Settings come first because both configuration steps below use them; the request also needs
    // the user ID and the stored tag.
    m_Settings = TelemetrySettings::New(m_Facts, configUrl, eventUrl);
    m_Header = SessionHeader::New(projectId, m_UserId, m_Facts->PlatformName());
    LoadSavedConfiguration();
    RequestConfiguration();

    // Checked after the saved configuration is applied, so its limits count. A length equal to the
    // limit passes. On failure the client stays stopped, although the configuration request has
    // already gone out.
    if (projectId->GetLength() > m_Settings->projectIdLimit)
        return TelemetryResult::TooLong;
    // Set even when telemetry is disabled, so Pause and Stop still act on such a client.
    m_State = kRunning;
    if (!Enabled())
        return TelemetryResult::Ok;
    // Must be loaded before IsSessionExpired, which measures from it. Zero means no earlier
    // activity and opens a new session.
    m_LastActive = m_Stored->GetLong(TEXT(kLastActive), 0);
    StartSession(m_LastActive == 0 || IsSessionExpired());
    // Comes after StartSession, which gives the header its session ID and starts the event
    // handler.
    LevelLoaded(m_Facts->FirstSceneBuildIndex());
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryClient::SetUserId(String* userId)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (String::IsNullOrEmpty(userId))
        return TelemetryResult::InvalidArgument;
    // Input is judged before the enabled check, so a bad ID is reported as such even while
    // telemetry is disabled.
    if (userId->GetLength() > m_Settings->userIdLimit)
        return TelemetryResult::TooLong;
    if (!Enabled())
        return TelemetryResult::Disabled;
    // Setting the same ID again succeeds without queueing a record.
    if (String::AreEqual(m_Stored->GetString(TEXT(kProfileUserId), String::Empty()), userId))
        return TelemetryResult::Ok;
    StoreAndQueueProfile(TEXT(kProfileUserId), userId);
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryClient::SetThreeWayValue(const int32_t code)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (!Enabled())
        return TelemetryResult::Disabled;
    // Code 0 gives the first text and 1 the second; 7 or -1 both give the third. Going from 7 to
    // -1 therefore counts as no change.
    String* const text = String::NewUtf8(Texts::kChoiceTexts[code == 0 ? 0 : code == 1 ? 1 : 2]);
    String* const stored = m_Stored->GetString(TEXT(kProfileChoice), nullptr);
    if (stored != nullptr && String::AreEqual(stored, text))
        return TelemetryResult::Ok;
    StoreAndQueueProfile(TEXT(kProfileChoice), text);
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryClient::SetNumericValue(const int32_t value)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (!Enabled())
        return TelemetryResult::Disabled;
    if (m_Stored->GetInt(TEXT(kProfileNumber), -1) == value)
        return TelemetryResult::Ok;
    StoreAndQueueProfile(TEXT(kProfileNumber), BoxInt(value));
    return TelemetryResult::Ok;
}

// Queues a profile record with this single member and stores the same value under the same name,
// which is what the setters compare against next time.
void TelemetryClient::StoreAndQueueProfile(String* member, Object* value)
{
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kProfileType), CloudEventFlags::CacheImmediately);
    record->Set(member, value);
    m_Stored->Set(member, value, true);
    QueueRecord(record);
}

TelemetryResult TelemetryClient::Transaction(String* productId, const System::Decimal amount, String* currency,
                                             String* receipt, String* signature)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (String::IsNullOrEmpty(productId) || String::IsNullOrEmpty(currency))
        return TelemetryResult::InvalidArgument;
    if (productId->GetLength() > m_Settings->productIdLimit || currency->GetLength() > m_Settings->currencyLimit)
        return TelemetryResult::TooLong;
    if (!Enabled())
        return TelemetryResult::Disabled;
    // Drawn after the checks, so a refused purchase uses up no number.
    const int64_t number = NextTransactionNumber();
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kPurchaseType), CloudEventFlags::HighPriority);
    // The nested object exists when at least one part was given, and it holds just the parts that
    // were; missing ones are left out, not sent as null.
    if (receipt != nullptr || signature != nullptr)
    {
        Parameters* const proof = ManagedNew<Parameters>();
        if (receipt != nullptr)
            proof->set_Item(TEXT(kReceiptData), receipt);
        if (signature != nullptr)
            proof->set_Item(TEXT(kSignature), signature);
        record->Set(TEXT(kReceipt), proof);
    }
    record->Set(TEXT(kProductId), productId);
    // Boxed as a decimal, so the price isn't rounded through a binary floating-point type here.
    record->Set(TEXT(kAmount), ManagedBox<System::Decimal>(amount));
    record->Set(TEXT(kCurrency), currency);
    record->Set(TEXT(kTransactionNumber), BoxLong(number));
    QueueRecord(record);
    return TelemetryResult::Ok;
}

TelemetryResult TelemetryClient::CustomEvent(String* name, Parameters* parameters)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (String::IsNullOrEmpty(name))
        return TelemetryResult::InvalidArgument;
    if (name->GetLength() > m_Settings->eventNameLimit)
        return TelemetryResult::TooLong;
    if (!Enabled())
        return TelemetryResult::Disabled;
    if (parameters != nullptr)
    {
        if (parameters->get_Count() > m_Settings->parametersPerEvent)
            return TelemetryResult::TooManyParameters;
        int32_t size = 0;
        const bool valid = ParameterSize(parameters, size);
        // Size is tested before validity. This works because ParameterSize reports 0 for an
        // invalid set, which then falls through to the next test.
        if (size > m_Settings->parameterSizeLimit)
            return TelemetryResult::TooLong;
        if (!valid)
            return TelemetryResult::InvalidArgument;
    }
    // Kept as the last check because passing it counts the event against the hour; an event
    // refused above costs nothing.
    if (!AllowCustomEvent(m_Settings->customEventsPerHour))
        return TelemetryResult::TooManyEvents;
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kNamedType), CloudEventFlags::None);
    record->Set(TEXT(kName), name);
    if (parameters != nullptr)
        record->Set(TEXT(kParameters), parameters);
    // The record becomes JSON during this call, so changes the caller makes to the parameters
    // afterwards don't reach it.
    QueueRecord(record);
    return TelemetryResult::Ok;
}

void TelemetryClient::Pause()
{
    if (m_State != kRunning)
        return;
    // The state changes before the closing work, whose play-time record still gets through because
    // QueueRecord doesn't look at the state.
    m_State = kPaused;
    PauseWork();
}

void TelemetryClient::Resume()
{
    if (m_State != kPaused || !Enabled())
        return;
    // Makes the next play-time measurement start from m_LastActive, which StartSession sets to
    // now. Paused at 100 s, resumed at 400 s and paused again at 430 s, the client then counts 30
    // s instead of 330 s.
    m_LastPlayTimeReport = 0;
    m_State = kRunning;
    // The expiry is worked out before StartSession runs and overwrites the time it depends on.
    StartSession(IsSessionExpired());
}

void TelemetryClient::Stop()
{
    if (m_State == kStopped)
        return;
    // A running client goes through the pause work first, so its last play time is queued before
    // the handler stops. A paused one has done this already.
    if (m_State == kRunning)
    {
        m_State = kPaused;
        PauseWork();
    }
    m_State = kStopped;
    m_Channel->StopEventHandler();
    m_Channel->StopEventDispatcher();
}

void TelemetryClient::LevelLoaded(const int32_t levelIndex)
{
    // A paused client still records level loads; just a stopped or disabled one ignores them.
    if (m_State == kStopped || !Enabled())
        return;
    Parameters* const parameters = ManagedNew<Parameters>();
    parameters->set_Item(TEXT(kLevelIndex), BoxInt(levelIndex));
    parameters->set_Item(TEXT(kSceneCount), BoxInt(m_Facts->SceneCount()));
    parameters->set_Item(TEXT(kSceneName), m_Facts->FirstSceneName());
    // Has the same type as a custom event but is built directly, so it is not counted against the
    // hourly limit.
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kNamedType), CloudEventFlags::None);
    record->Set(TEXT(kName), TEXT(kLevelEventName));
    record->Set(TEXT(kParameters), parameters);
    QueueRecord(record);
}

// Common exit for records. The JSON is made here, so a record must be complete when it is passed
// in.
void TelemetryClient::QueueRecord(TelemetryRecord* record)
{
    m_Channel->QueueEvent(record->ToJson(), record->m_Flags);
}

void TelemetryClient::StartEventHandler()
{
    // Hands over the header as text, so the session ID must already be in it. Both branches of
    // StartSession call this after setting the ID.
    m_Channel->StartEventHandler(m_Header->ToJson(), m_Settings->eventsPerBlock, m_Settings->flushIntervalSeconds);
}

// Opens a new session with fresh counters and ID, or continues the stored one. Either way it ends
// by checking the device facts and marking the client active now.
void TelemetryClient::StartSession(const bool isNew)
{
    m_Channel->ResetNetworkRetryIndex();
    if (isNew)
    {
        m_PlayTimeTotal = 0;
        m_CounterA = 0;
        m_CounterB = 0;
        SaveCounters();
        // The ID goes into the header before StartEventHandler takes its text; the other way
        // round, the handler would be given the previous ID.
        m_Header->m_SessionId = m_Facts->NewRandomId();
        m_Stored->Set(TEXT(kSessionId), BoxLong(m_Header->m_SessionId), true);
        StartEventHandler();
        QueueRecord(TelemetryRecord::New(TEXT(kSessionOpenType), CloudEventFlags::HighPriority));
        if (!m_Stored->GetBool(TEXT(kFirstRunDone), false))
        {
            // Marked as done before the record is queued, so later sessions don't report a first
            // run again.
            m_Stored->Set(TEXT(kFirstRunDone), BoxBool(true), true);
            QueueRecord(TelemetryRecord::New(TEXT(kFirstRunType), CloudEventFlags::HighPriority));
        }
    }
    else
    {
        LoadCounters();
        m_Header->m_SessionId = m_Stored->GetLong(TEXT(kSessionId), 0);
        // Zero stands for no stored ID. A new one is drawn, but the loaded counters stay and no
        // session-open record is queued.
        if (m_Header->m_SessionId == 0)
        {
            m_Header->m_SessionId = m_Facts->NewRandomId();
            m_Stored->Set(TEXT(kSessionId), BoxLong(m_Header->m_SessionId), true);
        }
        StartEventHandler();
    }
    SendDeviceRecordIfChanged();
    m_LastActive = TelemetryClock::Now();
    Parameters* const values = ManagedNew<Parameters>();
    values->set_Item(TEXT(kLastActive), BoxLong(m_LastActive));
    values->set_Item(TEXT(kSessionId), BoxLong(m_Header->m_SessionId));
    // Stored right away, so if the process ends without a pause, the next Start still has a time
    // to measure from.
    m_Stored->SetMany(values, true);
}

bool TelemetryClient::IsSessionExpired()
{
    // The gap must be greater than the timeout: with 30000 ms, a gap of 30000 continues the
    // session and 30001 expires it. A clock set back gives a negative gap, which doesn't expire
    // it.
    return m_Settings->sessionTimeoutMilliseconds < TelemetryClock::Now() - m_LastActive;
}

void TelemetryClient::PauseWork()
{
    // A disabled client records no play time, but its event handler is still paused.
    if (Enabled())
        AccumulatePlayTime();
    m_Channel->PauseEventHandler(true);
}

void TelemetryClient::AccumulatePlayTime()
{
    const int64_t now = TelemetryClock::Now();
    // Measures from the last report if there is one, otherwise from the time the session became
    // active.
    const int64_t elapsed = m_LastPlayTimeReport > 0 ? now - m_LastPlayTimeReport : now - m_LastActive;
    // Whole seconds count: 2700 ms gives 2, and anything under 1000 ms queues no record.
    const int64_t seconds = elapsed / 1000;
    if (seconds > 0)
        SendPlayTime(seconds);
    // Moves on even when nothing was reported, since a later Resume or Start judges expiry from
    // this time.
    m_LastActive = now;
    m_Stored->Set(TEXT(kLastActive), BoxLong(m_LastActive), true);
    SaveCounters();
}

// The record carries the session's running total, not the latest stretch: after 40 s and then 25 s
// the two records say 40 and 65.
void TelemetryClient::SendPlayTime(const int64_t seconds)
{
    m_PlayTimeTotal += seconds;
    SaveCounters();
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kPlayTimeType), CloudEventFlags::None);
    // Counters are sent when above zero; a missing member means there was nothing to count.
    if (m_CounterA > 0)
        record->Set(TEXT(kCounterA), BoxLong(m_CounterA));
    if (m_CounterB > 0)
        record->Set(TEXT(kCounterB), BoxLong(m_CounterB));
    record->Set(TEXT(kPlayTimeTotal), BoxLong(m_PlayTimeTotal));
    QueueRecord(record);
    m_LastPlayTimeReport = TelemetryClock::Now();
}

// Writes the three values in one step, so they are stored as a set that LoadCounters can pick up
// again.
void TelemetryClient::SaveCounters()
{
    Parameters* const values = ManagedNew<Parameters>();
    values->set_Item(TEXT(kCounterA), BoxLong(m_CounterA));
    values->set_Item(TEXT(kCounterB), BoxLong(m_CounterB));
    values->set_Item(TEXT(kPlayTimeTotal), BoxLong(m_PlayTimeTotal));
    m_Stored->SetMany(values, true);
}

void TelemetryClient::LoadCounters()
{
    m_CounterA = m_Stored->GetLong(TEXT(kCounterA), 0);
    m_CounterB = m_Stored->GetLong(TEXT(kCounterB), 0);
    m_PlayTimeTotal = m_Stored->GetLong(TEXT(kPlayTimeTotal), 0);
}

int64_t TelemetryClient::NextTransactionNumber()
{
    // The first purchase gets 1, and after a stored 7 the next gets 8. The new number is stored
    // before it is returned, so later calls go on from there.
    const int64_t number = m_Stored->GetLong(TEXT(kTransactionNumber), 0) + 1;
    m_Stored->Set(TEXT(kTransactionNumber), BoxLong(number), true);
    return number;
}

// Counts events in windows of one hour, each beginning with the event that opens it. With a limit
// of 3, events one to three pass and the fourth is refused until the hour is over.
bool TelemetryClient::AllowCustomEvent(const int32_t limit)
{
    const int64_t now = TelemetryClock::Now();
    // With nothing stored, the start falls exactly one hour back, which meets the condition below
    // and opens a window.
    const int64_t start = m_Stored->GetLong(TEXT(kHourStart), now - kHourMilliseconds);
    int64_t count = 0;
    // True once a full hour has passed: a gap of 3600000 ms opens a new window and 3599999 does
    // not.
    if (now - start > kHourMilliseconds - 1)
    {
        m_Stored->Set(TEXT(kHourStart), BoxLong(now), false);
        count = 1;
    }
    else
    {
        count = m_Stored->GetLong(TEXT(kHourCount), 0);
        // Returns before storing anything, so refused events don't raise the count.
        if (count >= limit)
            return false;
        ++count;
    }
    m_Stored->Set(TEXT(kHourCount), BoxLong(count), false);
    return true;
}

void TelemetryClient::SendDeviceRecordIfChanged()
{
    String* const appVersion = m_Facts->AppVersion();
    String* const bundle = m_Facts->BundleIdentifier();
    String* const clientVersion = ClientVersion::get_Text();
    const bool debugBuild = DerozEngine::Debug::get_isDebugBuild();
    // The four comparisons have to be made before SetMany below, which overwrites the values they
    // compare against.
    const bool bundleChanged = TextChanged(m_Stored, TEXT(kBundleIdentifier), bundle);
    const bool appChanged = TextChanged(m_Stored, TEXT(kAppVersion), appVersion);
    const bool clientChanged = TextChanged(m_Stored, TEXT(kClientVersion), clientVersion);
    // With nothing stored the fallback is false, so a first run counts this as changed just in a
    // debug build.
    const bool debugChanged = debugBuild != m_Stored->GetBool(TEXT(kDebugBuild), false);
    if (!bundleChanged && !appChanged && !clientChanged && !debugChanged)
        return;

    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kDeviceType), CloudEventFlags::CacheImmediately);
    record->Set(TEXT(kPlatform), m_Facts->PlatformName());
    record->Set(TEXT(kDeviceId), m_Facts->DeviceUniqueId());
    record->Set(TEXT(kProcessorType), m_Facts->ProcessorType());
    // Boxed to get at ToString, so the memory size goes out as text.
    record->Set(TEXT(kSystemMemory), BoxInt(m_Facts->SystemMemorySize())->ToString());
    record->Set(TEXT(kEngineVersion), m_Facts->EngineVersion());
    String* const installMode = m_Facts->InstallMode();
    if (!String::IsNullOrEmpty(installMode))
        record->Set(TEXT(kInstallMode), installMode);
    record->Set(TEXT(kDebugBuild), BoxBool(debugBuild));
    String* const model = m_Facts->DeviceModel();
    if (model != nullptr && model->GetLength() > 0)
        record->Set(TEXT(kDeviceModel), model);
    record->Set(TEXT(kAppVersion), appVersion);
    String* const adsId = DerozEngine::Analytics::DerozAnalyticsManager::get_derozAdsId();
    if (!String::IsNullOrEmpty(adsId))
    {
        record->Set(TEXT(kAdvertisingId), adsId);
        record->Set(TEXT(kAdsTracking),
                    BoxBool(DerozEngine::Analytics::DerozAnalyticsManager::get_derozAdsTrackingEnabled()));
    }
    // Here the ID is requested asynchronously. It comes back through AdvertisingIdReceived and
    // goes out in a record of its own, so this one doesn't wait for it.
    if (m_Facts->IsPlatformCode11())
    {
        const ManagedMethod* const received = NullCheck(FindMethod(s_Class, "AdvertisingIdReceived"));
        DerozEngine::Application::RequestAdvertisingIdentifierAsync(
            static_cast<DerozEngine::AdvertisingIdentifierCallback*>(
                System::Delegate::Create(DerozEngine::AdvertisingIdentifierCallback::s_Class, this, received)));
    }
    record->Set(TEXT(kOperatingSystem), m_Facts->OperatingSystem());
    if (!String::IsNullOrEmpty(bundle))
        record->Set(TEXT(kBundleIdentifier), bundle);

    Parameters* const stored = ManagedNew<Parameters>();
    stored->set_Item(TEXT(kAppVersion), appVersion);
    stored->set_Item(TEXT(kClientVersion), clientVersion);
    stored->set_Item(TEXT(kDebugBuild), BoxBool(debugBuild));
    if (bundle != nullptr)
        stored->set_Item(TEXT(kBundleIdentifier), bundle);
    // Remembers the facts just reported, so the next session with the same ones returns early
    // above.
    m_Stored->SetMany(stored, true);

    // Names what caused the record. On a first run of a release build that is the bundle, app
    // version and client version, as far as they are known, but not the debug flag.
    DerozEngine::Json::Elements* const changed = ManagedNew<DerozEngine::Json::Elements>();
    changed->Construct();
    if (bundleChanged)
        changed->Add(TEXT(kBundleIdentifier));
    if (appChanged)
        changed->Add(TEXT(kAppVersion));
    if (clientChanged)
        changed->Add(TEXT(kClientVersion));
    if (debugChanged)
        changed->Add(TEXT(kDebugBuild));
    record->Set(TEXT(kChanged), changed);
    QueueRecord(record);
}

void TelemetryClient::AdvertisingIdReceived(String* advertisingId, const bool trackingEnabled, String* error)
{
    // An answer with an error text is dropped. The result of SetAdvertisingId is not used, so an
    // answer that arrives after Stop has no effect.
    if (String::IsNullOrEmpty(error))
        SetAdvertisingId(advertisingId, trackingEnabled);
}

// There is no comparison with an earlier ID, so each accepted call queues a device record.
TelemetryResult TelemetryClient::SetAdvertisingId(String* advertisingId, const bool trackingEnabled)
{
    if (!Running())
        return TelemetryResult::NotRunning;
    if (String::IsNullOrEmpty(advertisingId))
        return TelemetryResult::InvalidArgument;
    if (!Enabled())
        return TelemetryResult::Disabled;
    TelemetryRecord* const record = TelemetryRecord::New(TEXT(kDeviceType), CloudEventFlags::CacheImmediately);
    record->Set(TEXT(kAdvertisingId), advertisingId);
    record->Set(TEXT(kAdsTracking), BoxBool(trackingEnabled));
    DerozEngine::Json::Elements* const changed = ManagedNew<DerozEngine::Json::Elements>();
    changed->Construct();
    changed->Add(TEXT(kAdvertisingId));
    record->Set(TEXT(kChanged), changed);
    QueueRecord(record);
    return TelemetryResult::Ok;
}

// Runs in Start for the copy left by an earlier run, and again when a download brought a change.
void TelemetryClient::LoadSavedConfiguration()
{
    m_Settings->Update(m_Channel->RestoreFile(String::NewUtf8(Texts::kConfigurationFileName)));
}

void TelemetryClient::RequestConfiguration()
{
    Headers* headers = ManagedNew<Headers>();
    headers->set_Item(TEXT(kPlatformHeader), m_Facts->PlatformName());
    headers->set_Item(TEXT(kClientVersionHeader), ClientVersion::get_Text());
    headers->set_Item(TEXT(kUserHeader), m_UserId);
    String* const tag = m_Stored->GetString(TEXT(kConfigurationTag), nullptr);
    // The tag makes the request conditional. Without one, as on a first run, the header is left
    // out.
    if (!String::IsNullOrEmpty(tag))
        headers->set_Item(TEXT(kEntityTagHeader), tag);
    String* url = String::Concat(m_Settings->configUrl, String::NewUtf8(Texts::kConfigurationUrlSeparator));
    url = String::Concat(url, m_ProjectId);
    url = String::Concat(url, String::NewUtf8(Texts::kConfigurationUrlSuffix));
    // In these two cases the request goes out with no headers at all, so the tag isn't sent
    // either.
    if (DerozEngine::Application::get_isWebPlayer() || DerozEngine::Application::get_platform() == 17)
        headers = nullptr;
    m_Channel->SaveFileFromServer(String::NewUtf8(Texts::kConfigurationFileName), url, headers, this, nullptr);
}

void TelemetryClient::ConfigurationDownloaded(String* /*fileName*/, String* entityTag, const bool changed,
                                              const int32_t /*status*/)
{
    // Kept for the next request, whose conditional header is built from it.
    if (!String::IsNullOrEmpty(entityTag))
        m_Stored->Set(TEXT(kConfigurationTag), entityTag, true);
    if (!Enabled())
        return;
    // If nothing changed, the settings loaded in Start still hold.
    if (changed)
        LoadSavedConfiguration();
    Headers* const headers = ManagedNew<Headers>();
    if (m_Facts->IsEditor() || DerozEngine::Debug::get_isDebugBuild())
        headers->set_Item(TEXT(kDebugHeader), TEXT(kDebugHeaderValue));
    // Built after the reload, so the dispatcher starts with the limits and address from the new
    // configuration.
    m_ServiceConfig = BuildServiceConfig();
    m_Channel->StartEventDispatcher(m_ServiceConfig, headers);
}

// Takes the settings as they are now; a later update of them needs a new configuration object to
// reach the dispatcher.
CloudServiceConfig* TelemetryClient::BuildServiceConfig()
{
    CloudServiceConfig* const config = ManagedNew<CloudServiceConfig>();
    config->set_eventsPerRequest(m_Settings->eventsPerRequest);
    config->set_sessionExpirySeconds(m_Settings->sessionExpirySeconds);
    config->set_continuousRequests(m_Settings->continuousRequests);
    config->set_continuousDelaySeconds(m_Settings->continuousDelaySeconds);
    // These two keys name the session header and the list of events in a request body.
    config->set_headerKey(TEXT(kHeaderKey));
    config->set_eventsKey(TEXT(kEventsKey));
    config->set_url(m_Settings->eventUrl);
    config->set_retryIntervals(m_Settings->retryIntervals);
    return config;
}

#undef TEXT
} // namespace DerozAnalytics
