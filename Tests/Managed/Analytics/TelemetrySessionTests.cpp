// Sessions, play time, profile values and custom events of the working client.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedBoxing.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Tests/Managed/Analytics/AnalyticsTestSupport.h"

namespace
{
using namespace DerozAnalytics;

using TelemetrySessionTests = AnalyticsTest;

// Reads the saved file and not the client's memory, so a value stored without saving stays
// invisible here until something else saves. A missing file or member throws and fails the test.
int64_t StoredLong(const char* member)
{
    return nlohmann::json::parse(World().files.at("state.json")).at(member).get<int64_t>();
}

// The service gets one header each time a session is opened or continued, so index 0 is the first
// start and later indexes follow the restarts and resumes in order.
int64_t HeaderSession(size_t index)
{
    return nlohmann::json::parse(World().sessionHeaders.at(index)).at("session_id").get<int64_t>();
}

// A seedless generator is seeded from the millisecond tick, so two clients
// started within one tick draw the same identifiers; a process started again
// is always at a later tick.
void WaitForTheNextTick()
{
    using Milliseconds = std::chrono::milliseconds;
    const auto now = []
    { return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch()); };
    // Spins on the real steady clock for at most about a millisecond. Advance would not help,
    // since it moves only the world's clock.
    const Milliseconds start = now();
    while (now() == start)
    {
    }
}

TEST_F(TelemetrySessionTests, TheFirstStartQueuesSessionFirstRunDeviceAndLevel)
{
    for (const bool debugBuild : {false, true})
    {
        SCOPED_TRACE(debugBuild ? "debug build" : "release build");
        TearDown();
        SetUp();
        World().debugBuild = debugBuild;
        StartClient();
        EXPECT_EQ(RecordTypes(),
                  (std::vector<std::string>{"session_open", "first_run", "device", "named:level_loaded"}));
        const std::vector<nlohmann::ordered_json> records = Records();
        // The order counts when JSON arrays are compared. A debug build adds its own entry at the
        // end.
        nlohmann::ordered_json changed = {"bundle_id", "app_version", "client_version"};
        if (debugBuild)
            changed.push_back("debug_build");
        EXPECT_EQ(records[2].at("changed"), changed);
        EXPECT_EQ(records[2].at("memory"), "2048");
        EXPECT_EQ(records[2].at("install_mode"), "store");
        EXPECT_EQ(records[2].at("platform"), "IOSPlayer");
        // Comparing the dumped text also fixes the member order, because ordered_json keeps
        // members as they were written.
        EXPECT_EQ(records[3].at("params").dump(), R"({"level_index":0,"scene_count":3,"scene_name":"Title"})");
        // The flags differ by kind of event: 1 for session_open, 2 for the device record and 0 for
        // the level event.
        EXPECT_EQ(World().events[0].second, 1);
        EXPECT_EQ(World().events[2].second, 2);
        EXPECT_EQ(World().events[3].second, 0);
        ASSERT_EQ(World().sessionHeaders.size(), 1u);
        EXPECT_GT(HeaderSession(0), 0);
        // The id sent to the service must also be in the saved state, as a later start needs it
        // there to continue the session.
        EXPECT_EQ(StoredLong("session_id"), HeaderSession(0));
    }
}

TEST_F(TelemetrySessionTests, ARestartWithinTheTimeoutContinuesTheSession)
{
    StartClient();
    const int64_t session = HeaderSession(0);
    ClearEvents();
    Advance(60000);
    // Starting again over the same world stands for a process restart, because the service folder
    // keeps its files. One minute is well inside the default timeout of 1800000 ms, so no
    // session_open is queued. The first run and the unchanged device facts are not reported again
    // either.
    StartClient();
    EXPECT_EQ(RecordTypes(), (std::vector<std::string>{"named:level_loaded"}));
    ASSERT_EQ(World().sessionHeaders.size(), 2u);
    EXPECT_EQ(HeaderSession(1), session);

    ClearEvents();
    // One millisecond more than the default timeout, which is enough to open a new session.
    Advance(1800001);
    WaitForTheNextTick();
    StartClient();
    EXPECT_EQ(RecordTypes(), (std::vector<std::string>{"session_open", "named:level_loaded"}));
    EXPECT_NE(HeaderSession(2), session);
}

TEST_F(TelemetrySessionTests, PlayTimeIsReportedInWholeSecondsAtPauses)
{
    TelemetryClient* const client = StartClient();
    ClearEvents();
    // 90400 ms are reported as 90; the remaining 400 ms do not round up.
    Advance(90400);
    client->CountA();
    client->Pause();
    ASSERT_EQ(RecordTypes(), (std::vector<std::string>{"play_time"}));
    EXPECT_EQ(Records()[0].at("play_time"), 90);
    EXPECT_EQ(Records()[0].at("count_a"), 1);
    // A counter that is still zero is left out of the record.
    EXPECT_FALSE(Records()[0].contains("count_b"));

    ClearEvents();
    // This time passes while paused and must not count as play time. It is also far below the
    // session timeout, so the resume continues the session.
    Advance(5000);
    client->Resume();
    Advance(900);
    client->Pause();
    EXPECT_TRUE(RecordTypes().empty()) << "under a second after the resume";

    // The pause has now lasted 1800001 ms, one past the timeout, so this resume opens a new
    // session. The 900 ms played before it bring no play_time record.
    Advance(1800001);
    client->Resume();
    EXPECT_EQ(RecordTypes(), (std::vector<std::string>{"session_open"}));
    // Header 0 comes from the start, 1 from the first resume and 2 from the second.
    EXPECT_EQ(HeaderSession(1), HeaderSession(0)) << "the first resume continued the session";
    EXPECT_NE(HeaderSession(2), HeaderSession(0));
    ClearEvents();
    Advance(3000);
    client->Pause();
    ASSERT_EQ(RecordTypes(), (std::vector<std::string>{"play_time"}));
    EXPECT_EQ(Records()[0].at("play_time"), 3) << "the new session's counters start at zero";
    EXPECT_FALSE(Records()[0].contains("count_a"));
}

TEST_F(TelemetrySessionTests, StopSendsPlayTimeOnlyWhenRunning)
{
    TelemetryClient* const client = StartClient();
    ClearEvents();
    Advance(10000);
    client->Pause();
    // The pause has already reported the first 10 seconds. Stopping a paused client must neither
    // repeat them nor add the 10 seconds spent paused.
    ClearEvents();
    Advance(10000);
    World().calls.clear();
    client->Stop();
    EXPECT_TRUE(RecordTypes().empty());
    // The event handler is stopped before the dispatcher, and the comparison fixes that order.
    EXPECT_EQ(World().calls, (std::vector<std::string>{"StopEventHandler", "StopEventDispatcher"}));
    EXPECT_EQ(client->SetUserId(Text("late")), TelemetryResult::NotRunning);

    // Only 10 seconds have passed since the pause, so the new client continues the stored session
    // together with its play time. The record holds the session's total, not the time since the
    // last report: 10 s and 2.5 s give 12.
    TelemetryClient* const running = StartClient();
    ClearEvents();
    Advance(2500);
    running->Stop();
    ASSERT_EQ(RecordTypes(), (std::vector<std::string>{"play_time"}));
    EXPECT_EQ(Records()[0].at("play_time"), 12) << "the continued session's 10 s and 2 s more";
}

// Keys "k0", "k1" ... with values of the length; the last value is longer
// by extra.
Parameters* ParametersOf(int count, int valueLength, int extra = 0)
{
    Parameters* const parameters = ManagedNew<Parameters>();
    for (int i = 0; i < count; ++i)
    {
        // The extra length goes to the last value alone, so a test can go over a limit by exactly
        // one character. ParametersOf(10, 48, 1) holds 20 key characters, nine values of 48 and
        // one of 49, which makes 501.
        const size_t length = static_cast<size_t>(valueLength + (i + 1 == count ? extra : 0));
        parameters->set_Item(Text("k" + std::to_string(i)), Text(std::string(length, 'v')));
    }
    return parameters;
}

TEST_F(TelemetrySessionTests, CustomEventChecks)
{
    TelemetryClient* const client = StartClient();
    Parameters* const unsupported = ParametersOf(1, 1);
    // A dictionary is not an accepted value type, and one such entry is enough to refuse the whole
    // event.
    unsupported->set_Item(Text("nested"), ManagedNew<Parameters>());
    Parameters* const nullValue = ManagedNew<Parameters>();
    // A null value adds nothing to the length, so the key alone may use all 500 characters. The
    // next set, with a key of 501, is refused.
    nullValue->set_Item(Text(std::string(500, 'n')), nullptr);
    Parameters* const nullTooLong = ManagedNew<Parameters>();
    nullTooLong->set_Item(Text(std::string(501, 'n')), nullptr);
    Parameters* const numbers = ManagedNew<Parameters>();
    numbers->set_Item(Text("score"), ManagedBox<int32_t>(12345));
    numbers->set_Item(Text("ratio"), ManagedBox<double>(0.5));
    numbers->set_Item(Text("won"), ManagedBox<bool>(true));
    struct Case
    {
        const char* name;
        const char* eventName;
        Parameters* parameters;
        TelemetryResult expected;
    };
    // Ten keys "k0".."k9" (20 characters) and values of 48 characters: 500.
    const Case cases[] = {
        {"eleven parameters", "e", ParametersOf(11, 1), TelemetryResult::TooManyParameters},
        {"501 characters", "e", ParametersOf(10, 48, 1), TelemetryResult::TooLong},
        {"500 characters", "e", ParametersOf(10, 48), TelemetryResult::Ok},
        {"unsupported value", "e", unsupported, TelemetryResult::InvalidArgument},
        {"null value counts its key", "e", nullValue, TelemetryResult::Ok},
        {"null value's key too long", "e", nullTooLong, TelemetryResult::TooLong},
        {"numbers and flags", "e", numbers, TelemetryResult::Ok},
        {"empty name", "", nullptr, TelemetryResult::InvalidArgument},
        {"long name", nullptr, nullptr, TelemetryResult::TooLong},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A row with a null event name gets one of 101 characters, which is refused as too long
        // even without parameters.
        const std::string name = test.eventName != nullptr ? test.eventName : std::string(101, 'x');
        EXPECT_EQ(client->CustomEvent(Text(name), test.parameters), test.expected);
    }
    ClearEvents();
    EXPECT_EQ(client->CustomEvent(Text("scored"), numbers), TelemetryResult::Ok);
    const nlohmann::ordered_json record = Records().at(0);
    EXPECT_EQ(record.at("name"), "scored");
    // Boxed numbers and flags keep their JSON types and are not turned into text, and the members
    // stay in the order they were set.
    EXPECT_EQ(record.at("params").dump(), R"({"score":12345,"ratio":0.5,"won":true})");
}

TEST_F(TelemetrySessionTests, CustomEventsArePacedByTheHour)
{
    TelemetryClient* const client = StartClient();
    // Taken after the start, which saves state itself, so the later comparison covers the custom
    // events alone.
    const int saves = World().saves;
    // The clock stands still here, so all 100 events fall into one window and use up the default
    // hourly limit.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(client->CustomEvent(Text("tick"), nullptr), TelemetryResult::Ok) << i;
    EXPECT_EQ(client->CustomEvent(Text("tick"), nullptr), TelemetryResult::TooManyEvents);
    EXPECT_EQ(World().saves, saves) << "the hour window is stored without saving";
    // One millisecond short of the hour since the window opened. The refused events do not push
    // the window's start forward.
    Advance(3599999);
    EXPECT_EQ(client->CustomEvent(Text("tick"), nullptr), TelemetryResult::TooManyEvents);
    // At exactly 3600000 ms a new window opens.
    Advance(1);
    EXPECT_EQ(client->CustomEvent(Text("tick"), nullptr), TelemetryResult::Ok);
    // The window's values have been set but not saved. Changing a profile value saves the
    // document, which brings them into the file that StoredLong reads.
    client->SetNumericValue(7);
    // The new window counts only the one event accepted in it and starts at that event's time.
    EXPECT_EQ(StoredLong("hour_count"), 1);
    EXPECT_EQ(StoredLong("hour_start"), World().now);
}

TEST_F(TelemetrySessionTests, ProfileValuesAreQueuedWhenTheyChange)
{
    TelemetryClient* const client = StartClient();
    ClearEvents();
    EXPECT_EQ(client->SetUserId(Text("player-7")), TelemetryResult::Ok);
    EXPECT_EQ(client->SetUserId(Text("player-7")), TelemetryResult::Ok);
    // Accepted, but no record follows from it.
    EXPECT_EQ(client->SetNumericValue(-1), TelemetryResult::Ok);
    EXPECT_EQ(client->SetNumericValue(1990), TelemetryResult::Ok);
    EXPECT_EQ(client->SetNumericValue(1990), TelemetryResult::Ok);
    EXPECT_EQ(client->SetThreeWayValue(5), TelemetryResult::Ok);
    // Both 5 and 9 stand for "unknown", so the second call changes nothing and queues nothing.
    EXPECT_EQ(client->SetThreeWayValue(9), TelemetryResult::Ok);
    EXPECT_EQ(client->SetUserId(Text("")), TelemetryResult::InvalidArgument);
    EXPECT_EQ(client->SetUserId(Text(std::string(101, 'u'))), TelemetryResult::TooLong);
    const std::vector<nlohmann::ordered_json> records = Records();
    // Seven calls answered Ok but only three changed a value: the user id, the number 1990 and the
    // choice. The refused user ids leave no record either.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].at("profile_user_id"), "player-7");
    EXPECT_EQ(records[1].at("profile_number"), 1990);
    EXPECT_EQ(records[2].at("profile_choice"), "unknown");
    EXPECT_EQ(World().events[0].second, 2);
}

TEST_F(TelemetrySessionTests, AnAdvertisingIdentifierJoinsTheDeviceRecord)
{
    World().adsId = "ads-1";
    World().platform = 11;
    TelemetryClient* const client = StartClient();
    const nlohmann::ordered_json device = Records().at(2);
    EXPECT_EQ(device.at("ads_id"), "ads-1");
    EXPECT_EQ(device.at("ads_tracking"), true);
    EXPECT_NE(std::find(World().calls.begin(), World().calls.end(), "RequestAdvertisingIdentifierAsync"),
              World().calls.end());
    ClearEvents();
    // An error text makes the client drop the answer, even though an identifier comes with it.
    client->AdvertisingIdReceived(Text("ads-2"), false, Text("denied"));
    EXPECT_TRUE(Records().empty());
    client->AdvertisingIdReceived(Text("ads-2"), false, nullptr);
    ASSERT_EQ(Records().size(), 1u);
    // Only the facts that differ from the last report are listed, so the app and client versions
    // do not appear again.
    EXPECT_EQ(Records()[0].at("changed"), nlohmann::ordered_json({"ads_id"}));
}
} // namespace
