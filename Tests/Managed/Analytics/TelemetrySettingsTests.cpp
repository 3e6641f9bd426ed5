// Settings from the configuration document, the stored-state document and
// the configuration exchange.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Tests/Managed/Analytics/AnalyticsTestSupport.h"

namespace
{
using namespace DerozAnalytics;

using TelemetrySettingsTests = AnalyticsTest;

// Values that are missing, of the wrong type or out of range must leave the default in place. The
// expected columns therefore repeat the defaults except where a row really changes something.
TEST_F(TelemetrySettingsTests, ConfigurationDocumentsReplaceTheDefaults)
{
    struct Case
    {
        const char* name;
        const char* configuration;
        // What Update returns, which does not say that the document was usable: text that is not
        // JSON also gives true and leaves the defaults.
        bool updated;
        bool enabled;
        int32_t sessionTimeout;
        int32_t userIdLimit;
        int32_t perHour;
        int32_t eventsPerBlock;
    };
    // The timeout is configured in seconds and kept in milliseconds, so 60 becomes 60000, while 0
    // keeps the default. An empty platform list restricts nothing, but a list without the current
    // platform disables analytics. The values 4294967296 and -4294967296 would both become 0 if
    // cut to 32 bits, so they are ignored.
    const Case cases[] = {
        {"empty text", "", false, true, 1800000, 100, 100, 300},
        {"not JSON", "{\"analytics\":", true, true, 1800000, 100, 100, 300},
        {"no root", R"({"other":{"enabled":false}})", true, true, 1800000, 100, 100, 300},
        {"disabled", R"({"analytics":{"enabled":false}})", true, false, 1800000, 100, 100, 300},
        {"empty platform list", R"({"analytics":{"platforms":[]}})", true, true, 1800000, 100, 100, 300},
        {"listed platform", R"({"analytics":{"platforms":["MacPlayer","IOSPlayer"]}})", true, true, 1800000, 100, 100,
         300},
        {"unlisted platform", R"({"analytics":{"platforms":["MacPlayer"]}})", true, false, 1800000, 100, 100, 300},
        {"timeout 0", R"({"analytics":{"sending":{"session_timeout":0}}})", true, true, 1800000, 100, 100, 300},
        {"timeout 60", R"({"analytics":{"sending":{"session_timeout":60}}})", true, true, 60000, 100, 100, 300},
        {"limits", R"({"analytics":{"limits":{"user_id":20},"events":{"custom":{"per_hour":5}}}})", true, true, 1800000,
         20, 5, 300},
        {"a text for a number", R"({"analytics":{"limits":{"user_id":"20"}}})", true, true, 1800000, 100, 100, 300},
        {"beyond 32 bits",
         R"({"analytics":{"limits":{"user_id":4294967296},"sending":{"queue":)"
         R"({"events_per_block":-4294967296}}}})",
         true, true, 1800000, 100, 100, 300},
        {"queue", R"({"analytics":{"sending":{"queue":{"events_per_block":50}}}})", true, true, 1800000, 100, 100, 50},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // New settings for each row, so nothing set by one document carries over into the next.
        TelemetrySettings* const settings = TelemetrySettings::New(DeviceFacts::New(), nullptr, nullptr);
        EXPECT_EQ(settings->Update(Text(test.configuration)), test.updated);
        EXPECT_EQ(settings->enabled, test.enabled);
        EXPECT_EQ(settings->sessionTimeoutMilliseconds, test.sessionTimeout);
        EXPECT_EQ(settings->userIdLimit, test.userIdLimit);
        EXPECT_EQ(settings->customEventsPerHour, test.perHour);
        EXPECT_EQ(settings->eventsPerBlock, test.eventsPerBlock);
    }
}

TEST_F(TelemetrySettingsTests, AConfiguredEventUrlReplacesTheTestOneButNotTheConfigurationUrl)
{
    TelemetrySettings* const settings = TelemetrySettings::New(DeviceFacts::New(), Text("http://127.0.0.1:9/config"),
                                                               Text("http://127.0.0.1:9/events"));
    EXPECT_EQ(Utf8(settings->eventUrl), "http://127.0.0.1:9/events");
    EXPECT_TRUE(settings->Update(
        Text(R"({"analytics":{"event_url":"https://elsewhere.invalid/e","sending":{"retry_intervals":[5,6]}}})")));
    // For events the document wins over the address given at creation, while the configuration
    // address stays as it was given.
    EXPECT_EQ(Utf8(settings->eventUrl), "https://elsewhere.invalid/e");
    EXPECT_EQ(Utf8(settings->configUrl), "http://127.0.0.1:9/config");
    // The configured intervals replace the whole list, leaving exactly the two given.
    ASSERT_EQ(settings->retryIntervals->Length(), 2u);
    EXPECT_EQ((*settings->retryIntervals)[1], 6);
}

TEST_F(TelemetrySettingsTests, StoredStateWritesOnlyChangedValues)
{
    ServiceChannel* const channel = ServiceChannel::New();
    World().files["state.json"] = R"({"count":90,"name":"a"})";
    KeyValueDocument* const document = KeyValueDocument::New(channel, Text("state.json"));
    EXPECT_EQ(document->GetLong(Text("count"), 0), 90);
    EXPECT_EQ(document->GetInt(Text("count"), 0), 90);
    // The length 4 is that of the fallback "none"; the number written as text would have had 2.
    EXPECT_EQ(document->GetString(Text("count"), Text("none"))->GetLength(), 4) << "a number is no text";

    // The last argument asks for a save, but one happens only if the value's text changed.
    document->Set(Text("count"), ManagedBox<int32_t>(90), true);
    EXPECT_EQ(World().saves, 0) << "90 as 64 and as 32 bits have one text";
    Parameters* const same = ManagedNew<Parameters>();
    same->set_Item(Text("name"), Text("a"));
    document->SetMany(same, true);
    EXPECT_EQ(World().saves, 0);
    // One new member among unchanged ones is enough for a save. SetMany writes once for the whole
    // set, and the new member goes to the end of the file.
    same->set_Item(Text("other"), ManagedBox<bool>(true));
    document->SetMany(same, true);
    EXPECT_EQ(World().saves, 1);
    EXPECT_EQ(World().files["state.json"], R"({"count":90,"name":"a","other":true})");
    // The value does change here, but without the save flag the file is not written.
    document->Set(Text("count"), ManagedBox<int64_t>(91), false);
    EXPECT_EQ(World().saves, 1);
}

TEST_F(TelemetrySettingsTests, ABrokenStateFileGivesANewUserId)
{
    // The states range from text that does not parse, through JSON that is no object, to an object
    // whose user_id cannot be used. None of them may stop the client from starting.
    for (const char* state : {"", "{broken", "[1,2]", "null", R"({"user_id":""})", R"({"user_id":7})"})
    {
        SCOPED_TRACE(state);
        TearDown();
        SetUp();
        World().files["state.json"] = state;
        StartClient();
        const nlohmann::json stored = nlohmann::json::parse(World().files.at("state.json"));
        const std::string userId = stored.at("user_id").get<std::string>();
        // A new id has the usual UUID text form: 36 characters with the first hyphen at index 8.
        EXPECT_EQ(userId.size(), 36u);
        EXPECT_EQ(userId[8], '-');
        // The new id must be saved and sent alike, or the next start would report a different
        // user.
        EXPECT_EQ(nlohmann::json::parse(World().sessionHeaders.at(0)).at("user_id"), userId);
    }
    TearDown();
    SetUp();
    // The opposite case: a usable id is kept as it is, without any check for the UUID form.
    World().files["state.json"] = R"({"user_id":"kept-user"})";
    StartClient();
    EXPECT_EQ(nlohmann::json::parse(World().sessionHeaders.at(0)).at("user_id"), "kept-user");
}

TEST_F(TelemetrySettingsTests, TheConfigurationRequestAndItsCompletion)
{
    // The quotes belong to the tag, as in HTTP entity tags. It is stored and sent back in
    // If-None-Match with them.
    World().files["state.json"] = R"({"config_tag":"\"v1\""})";
    World().files["config.json"] = R"({"analytics":{"sending":{"queue":{"events_per_request":7}}}})";
    TelemetryClient* const client = StartClient();
    EXPECT_EQ(World().downloadUrl, "https://config.cloud.deroz.invalid/v1/projects/project-1/configuration");
    // Names and values alternate in one flat list, so eight entries are four headers.
    ASSERT_EQ(World().downloadHeaders.size(), 8u);
    EXPECT_EQ(World().downloadHeaders[0], "Deroz-Platform");
    EXPECT_EQ(World().downloadHeaders[1], "IOSPlayer");
    EXPECT_EQ(World().downloadHeaders[3], "deroz-analytics-5.1.0");
    EXPECT_EQ(World().downloadHeaders[6], "If-None-Match");
    EXPECT_EQ(World().downloadHeaders[7], "\"v1\"");
    EXPECT_EQ(World().dispatcherStarts, 0) << "only a finished download starts the dispatcher";

    // With nothing new to read, the client goes on with the configuration saved before the start,
    // which is where the 7 comes from.
    client->ConfigurationDownloaded(Text("config.json"), Text(""), false, 304);
    EXPECT_EQ(World().dispatcherStarts, 1) << "no change still starts it";
    EXPECT_EQ(client->m_ServiceConfig->eventsPerRequest, 7);
    EXPECT_EQ(Utf8(client->m_ServiceConfig->url), "https://events.cloud.deroz.invalid/v1/events");
    EXPECT_TRUE(World().dispatcherHeaders.empty());

    // The new file has to be in the folder before the completion is called, because the client
    // reads it from there.
    World().files["config.json"] = R"({"analytics":{"sending":{"queue":{"events_per_request":9}}}})";
    // Set after the start on purpose: the debug headers are put together each time the dispatcher
    // starts, not once per client.
    World().debugBuild = true;
    client->ConfigurationDownloaded(Text("config.json"), Text("\"v2\""), true, 200);
    EXPECT_EQ(client->m_ServiceConfig->eventsPerRequest, 9);
    EXPECT_EQ(World().dispatcherHeaders, (std::vector<std::string>{"Deroz-Debug", "1"}));
    // The new tag is saved so that the next request can send it.
    EXPECT_EQ(nlohmann::json::parse(World().files.at("state.json")).at("config_tag"), "\"v2\"");

    World().files["config.json"] = R"({"analytics":{"enabled":false}})";
    // This completion still starts the dispatcher, the third time, although the document it brings
    // disables the client. The effect shows from the next call on: events are refused, and another
    // completion starts nothing.
    client->ConfigurationDownloaded(Text("config.json"), Text(""), true, 200);
    EXPECT_EQ(World().dispatcherStarts, 3);
    EXPECT_EQ(client->CustomEvent(Text("e"), nullptr), TelemetryResult::Disabled);
    client->ConfigurationDownloaded(Text("config.json"), Text(""), true, 200);
    EXPECT_EQ(World().dispatcherStarts, 3) << "a disabled client starts no dispatcher";
}

TEST_F(TelemetrySettingsTests, ASavedConfigurationThatDisablesStartsNoSession)
{
    World().files["config.json"] = R"({"analytics":{"enabled":false}})";
    // The start itself still succeeds, since StartClient expects Ok by default. The client exists
    // and answers Disabled, not NotRunning.
    TelemetryClient* const client = StartClient();
    EXPECT_TRUE(World().events.empty());
    EXPECT_TRUE(World().sessionHeaders.empty());
    EXPECT_EQ(client->SetUserId(Text("u")), TelemetryResult::Disabled);
    World().calls.clear();
    client->Pause();
    // A disabled client still passes the pause on to the service, but does no session or play time
    // work.
    EXPECT_EQ(World().calls, (std::vector<std::string>{"PauseEventHandler 1"}));
}
} // namespace
