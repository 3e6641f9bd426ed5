/*
 * Keeps one spelling for the keys and fixed texts that the analytics code writes in one place and
 * reads, sends or looks up in another. The client turns them into managed strings before use. Some
 * serve several documents at once, such as the user ID in both the stored state and the session
 * header. Changing a stored-state key leaves values saved under the old one unread, while changing
 * a header or record member changes what is sent.
 */
#pragma once

// The analytics client's literal texts: names of its host object and callback,
// files, endpoints, configuration and stored-state members, request headers
// and record members.
namespace DerozAnalytics::Texts
{
// Host object, callback, folder names and version prefix.
inline constexpr const char* kHostObjectName = "DerozAnalyticsHost";
// Spelled exactly like the method that TelemetryClient has registered in its metadata; the two
// must change together.
inline constexpr const char* kDownloadedMethodName = "ConfigurationDownloaded";
inline constexpr const char* kNoClientFolderName = "<no analytics client>";
inline constexpr const char* kInactiveFolderName = "<analytics unsupported on this platform>";
inline constexpr const char* kClientVersionPrefix = "deroz-analytics-";

// Install modes 1 to 5.
inline constexpr const char* kInstallModes[5] = {"store", "developer", "adhoc", "enterprise", "simulator"};

// Files in the service folder.
inline constexpr const char* kConfigurationFileName = "config.json";
// TelemetryClient::Start opens its stored document under this name.
inline constexpr const char* kStateFileName = "state.json";

// Built-in endpoints; the configuration URL is followed by the separator,
// the project ID and the suffix.
inline constexpr const char* kEventUrl = "https://events.cloud.deroz.invalid/v1/events";
inline constexpr const char* kConfigurationUrl = "https://config.cloud.deroz.invalid/v1/projects";
// For a project "abc" the joined address ends in projects/abc/configuration.
inline constexpr const char* kConfigurationUrlSeparator = "/";
// Brings its own leading slash, so no second separator is joined after the project ID.
inline constexpr const char* kConfigurationUrlSuffix = "/configuration";

// The retry waits, in seconds, after network failures.
inline constexpr int kRetryIntervals[6] = {1, 10, 60, 300, 900, 3600};

// Request headers.
inline constexpr const char* kPlatformHeader = "Deroz-Platform";
inline constexpr const char* kClientVersionHeader = "Deroz-Client-Version";
// Carries the generated ID kept under kUserId, not the one given to SetUserId.
inline constexpr const char* kUserHeader = "Deroz-User";
// The standard HTTP header for a conditional request: it sends back the tag of the last
// configuration, so the server can answer that nothing has changed.
inline constexpr const char* kEntityTagHeader = "If-None-Match";
// Added to the dispatcher's headers just in the editor or a debug build; otherwise it is absent.
inline constexpr const char* kDebugHeader = "Deroz-Debug";
inline constexpr const char* kDebugHeaderValue = "1";

// Dispatcher members of a request body.
inline constexpr const char* kHeaderKey = "header";
// Handed to the service configuration together with the header key.
inline constexpr const char* kEventsKey = "events";

// The configuration document.
inline constexpr const char* kConfigRoot = "analytics";
inline constexpr const char* kConfigEnabled = "enabled";
inline constexpr const char* kConfigEventUrl = "event_url";
inline constexpr const char* kConfigPlatforms = "platforms";
inline constexpr const char* kConfigLimits = "limits";
// Project ID, user ID, currency, product ID, event name.
inline constexpr const char* kConfigLimitMembers[5] = {"project_id", "user_id", "currency", "product_id", "event_name"};
inline constexpr const char* kConfigSending = "sending";
inline constexpr const char* kConfigSessionTimeout = "session_timeout";
inline constexpr const char* kConfigRetryIntervals = "retry_intervals";
inline constexpr const char* kConfigQueue = "queue";
inline constexpr const char* kConfigEventsPerBlock = "events_per_block";
inline constexpr const char* kConfigEventsPerRequest = "events_per_request";
inline constexpr const char* kConfigSessionExpiry = "session_expiry";
inline constexpr const char* kConfigContinuousRequests = "continuous_requests";
inline constexpr const char* kConfigContinuousDelay = "continuous_delay";
inline constexpr const char* kConfigFlushInterval = "flush_interval";
inline constexpr const char* kConfigCustom = "custom";
inline constexpr const char* kConfigPerHour = "per_hour";
// Differs from kParameters, which names the parameters inside an event record.
inline constexpr const char* kConfigParameters = "parameters";
inline constexpr const char* kConfigParameterSize = "parameter_size";

// Stored state.
inline constexpr const char* kUserId = "user_id";
// Stored so that a session can continue after a restart, and also sent in the session header.
inline constexpr const char* kSessionId = "session_id";
// A time in milliseconds; Start takes a missing or zero entry to mean that no session came before.
inline constexpr const char* kLastActive = "last_active";
// Once this is true, no further first-run record is queued.
inline constexpr const char* kFirstRunDone = "first_run_done";
// The same text as kPlayTimeType: a play-time record has it both as its type and as the member
// holding the total.
inline constexpr const char* kPlayTimeTotal = "play_time";
// Left out of a play-time record while the counter is not above zero.
inline constexpr const char* kCounterA = "count_a";
inline constexpr const char* kCounterB = "count_b";
// The value sent back in kEntityTagHeader.
inline constexpr const char* kConfigurationTag = "config_tag";
inline constexpr const char* kProfileUserId = "profile_user_id";
// Holds one of kChoiceTexts, not the numeric code.
inline constexpr const char* kProfileChoice = "profile_choice";
inline constexpr const char* kProfileNumber = "profile_number";
// In the stored state this is the last number given out; in a purchase record, that purchase's own
// number.
inline constexpr const char* kTransactionNumber = "transaction_number";
// Works as a pair with kHourCount: the count belongs to the window that began at this time.
inline constexpr const char* kHourStart = "hour_start";
inline constexpr const char* kHourCount = "hour_count";
// This and the next three are compared at each session start, and their names fill the kChanged
// list.
inline constexpr const char* kAppVersion = "app_version";
inline constexpr const char* kBundleIdentifier = "bundle_id";
inline constexpr const char* kClientVersion = "client_version";
inline constexpr const char* kDebugBuild = "debug_build";

// The session header's members (user, session, platform and client version
// share the texts above).
inline constexpr const char* kProjectId = "project_id";
inline constexpr const char* kPlatform = "platform";

// The three-way profile value's texts: code 0, code 1, any other code.
inline constexpr const char* kChoiceTexts[3] = {"a", "b", "unknown"};

// Records.
inline constexpr const char* kType = "type";
// The moment the record was made, not when it was sent.
inline constexpr const char* kTime = "time";
inline constexpr const char* kName = "name";
inline constexpr const char* kParameters = "params";
// A list of member names telling which facts caused a device record.
inline constexpr const char* kChanged = "changed";
// A nested object with the data, the signature or both; a purchase with neither has no such
// member.
inline constexpr const char* kReceipt = "receipt";
inline constexpr const char* kReceiptData = "data";
inline constexpr const char* kSignature = "signature";
inline constexpr const char* kProductId = "product_id";
inline constexpr const char* kAmount = "amount";
inline constexpr const char* kCurrency = "currency";
inline constexpr const char* kAdvertisingId = "ads_id";
inline constexpr const char* kAdsTracking = "ads_tracking";
inline constexpr const char* kDeviceId = "device_id";
inline constexpr const char* kProcessorType = "processor";
// Sent as text, although the fact itself is a number.
inline constexpr const char* kSystemMemory = "memory";
inline constexpr const char* kEngineVersion = "engine_version";
inline constexpr const char* kInstallMode = "install_mode";
inline constexpr const char* kDeviceModel = "model";
inline constexpr const char* kOperatingSystem = "os";
// The kName value of a record whose type is kNamedType.
inline constexpr const char* kLevelEventName = "level_loaded";
inline constexpr const char* kLevelIndex = "level_index";
inline constexpr const char* kSceneCount = "scene_count";
inline constexpr const char* kSceneName = "scene_name";

// The texts from here on are values of the kType member.
inline constexpr const char* kSessionOpenType = "session_open";
inline constexpr const char* kFirstRunType = "first_run";
inline constexpr const char* kPlayTimeType = "play_time";
// Shared by custom events and level loads; kName tells them apart.
inline constexpr const char* kNamedType = "named";
// Used for the full set of device facts and for a record with just the advertising ID and its
// tracking flag.
inline constexpr const char* kDeviceType = "device";
inline constexpr const char* kProfileType = "profile";
inline constexpr const char* kPurchaseType = "purchase";
} // namespace DerozAnalytics::Texts
