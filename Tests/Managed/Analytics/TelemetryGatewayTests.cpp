// The client's start-up gates, the inactive client and the host object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Managed/Analytics/AnalyticsTexts.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/SystemDecimal.h"
#include "Tests/Managed/Analytics/AnalyticsTestSupport.h"

namespace
{
using namespace DerozAnalytics;

// Records what the host object tells it.
class RecordingListener final : public System::Object, public ILifecycleListener
{
    DEROZ_MANAGED_CLASS()

public:
    void Pause() override { calls.push_back("pause"); }
    void Resume() override { calls.push_back("resume"); }
    void Stop() override { calls.push_back("stop"); }
    void CountA() override { calls.push_back("count a"); }
    void CountB() override { calls.push_back("count b"); }
    void LevelLoaded(int32_t level) override { calls.push_back("level " + std::to_string(level)); }

    // The list is static because the test hands the listener to the host and keeps no pointer to
    // it. All instances share it and it outlives a test, so it has to be cleared before use.
    static inline std::vector<std::string> calls;
};

using TelemetryGatewayTests = AnalyticsTest;

// Each row checks one outcome of the start-up gates and then makes three public calls. All three
// must give the same answer, so a gate that held for one entry point but not another would fail
// the row.
TEST_F(TelemetryGatewayTests, StartUpGates)
{
    struct Case
    {
        const char* name;
        int32_t platform;
        bool enabled;
        bool human;
        bool testMode;
        // Launch when true, else StartWithSettings with its result.
        bool launch;
        // Compared only when launch is false. Rows that launch carry Ok here without it being
        // checked.
        TelemetryResult started;
        // A later public call's result, and whether a client was made.
        TelemetryResult later;
        // Kept apart from the later result because an instance may exist and still refuse work:
        // platform 9 makes a client, yet its calls answer UnsupportedPlatform.
        bool made;
    };
    const Case cases[] = {
        {"platform 28 launches nothing", 28, true, true, false, true, TelemetryResult::Ok, TelemetryResult::NotRunning,
         false},
        {"test mode starts while disabled", 8, false, false, true, false, TelemetryResult::Ok, TelemetryResult::Ok,
         true},
        {"no human control", 8, true, false, false, false, TelemetryResult::Disabled, TelemetryResult::NotRunning,
         false},
        {"disabled", 8, false, true, false, false, TelemetryResult::Disabled, TelemetryResult::NotRunning, false},
        {"enabled and human", 8, true, true, false, false, TelemetryResult::Ok, TelemetryResult::Ok, true},
        {"unsupported platform 9", 9, true, true, false, false, TelemetryResult::UnsupportedPlatform,
         TelemetryResult::UnsupportedPlatform, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The fixture has already run SetUp once before the body. Tearing down first keeps the
        // calls paired, and the last SetUp is matched by the fixture's own TearDown.
        TearDown();
        SetUp();
        World().platform = test.platform;
        World().analyticsEnabled = test.enabled;
        World().humanControl = test.human;
        World().testMode = test.testMode;
        // Both test addresses are filled in for every row, so the testMode flag alone decides
        // whether the row runs in test mode.
        World().testEventUrl = "http://127.0.0.1:9/events";
        World().testConfigUrl = "http://127.0.0.1:9/config";
        if (test.launch)
            TelemetryGateway::Launch();
        else
            EXPECT_EQ(TelemetryGateway::StartWithSettings(Text("project-1")), test.started);
        EXPECT_EQ(TelemetryGateway::s_Instance != nullptr, test.made);
        EXPECT_EQ(TelemetryGateway::SetUserId(Text("player")), test.later);
        EXPECT_EQ(TelemetryGateway::CustomEvent(Text("opened"), nullptr), test.later);
        EXPECT_EQ(TelemetryGateway::Transaction(Text("sku"), System::Decimal::FromInt32(1), Text("EUR")), test.later);
        // Without a client the service must not have been called even once, and the folder name is
        // the text for no client, not the inactive client's text.
        if (!test.made)
        {
            EXPECT_TRUE(World().calls.empty());
            EXPECT_EQ(Utf8(TelemetryGateway::GetFolderName()), Texts::kNoClientFolderName);
        }
    }
}

TEST_F(TelemetryGatewayTests, TheInactiveClientAnswersSevenAndItsFolderText)
{
    World().platform = 9;
    EXPECT_EQ(TelemetryGateway::StartWithSettings(Text("project-1")), TelemetryResult::UnsupportedPlatform);
    EXPECT_EQ(TelemetryGateway::SetThreeWayValue(1), TelemetryResult::UnsupportedPlatform);
    EXPECT_EQ(TelemetryGateway::SetNumericValue(1990), TelemetryResult::UnsupportedPlatform);
    EXPECT_EQ(Utf8(TelemetryGateway::GetFolderName()), Texts::kInactiveFolderName);
    // The inactive client gets no host, so no pause, level or quit callback is set up for it.
    EXPECT_TRUE(World().hostCalls.empty()) << "no host object";
    EXPECT_TRUE(World().events.empty());
}

TEST_F(TelemetryGatewayTests, TestModeStartsWithBothTestUrls)
{
    // With analytics disabled, the launch can only make a client through test mode.
    World().analyticsEnabled = false;
    World().testMode = true;
    World().testEventUrl = "http://127.0.0.1:9/events";
    World().testConfigUrl = "http://127.0.0.1:9/config";
    TelemetryGateway::Launch();
    ASSERT_NE(TelemetryGateway::s_Instance, nullptr);
    // The test configuration address replaces the whole default base, and the project id and a
    // fixed ending are appended. Launch takes no id, so "project-1" comes from the world's
    // projectId.
    EXPECT_EQ(World().downloadUrl, "http://127.0.0.1:9/config/project-1/configuration");
    EXPECT_EQ(World().downloadMethod, "ConfigurationDownloaded");
    ASSERT_NE(World().downloadTarget, nullptr);
    // Nothing downloads here, so the test calls the completion itself on the recorded target,
    // using the method whose name was checked above. The dispatcher gets its address only at this
    // point, even though the result is an unchanged 304.
    static_cast<TelemetryClient*>(World().downloadTarget)
        ->ConfigurationDownloaded(Text("config.json"), nullptr, false, 304);
    EXPECT_EQ(World().dispatcherUrl, "http://127.0.0.1:9/events");
}

TEST_F(TelemetryGatewayTests, AThreeArgumentTransactionIsOneWithoutReceiptAndSignature)
{
    TelemetryGateway::Start(Text("project-1"), ServiceChannel::New(), nullptr, nullptr);
    // Start-up queues events of its own. Dropping them makes the first purchase record 0.
    ClearEvents();
    const System::Decimal amount = System::Decimal::FromDouble(4.99);
    EXPECT_EQ(TelemetryGateway::Transaction(Text("sku"), amount, Text("EUR")), TelemetryResult::Ok);
    EXPECT_EQ(TelemetryGateway::Transaction(Text("sku"), amount, Text("EUR"), nullptr, nullptr), TelemetryResult::Ok);
    std::vector<nlohmann::ordered_json> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].dump(), R"({"type":"purchase","time":1700000000000,"product_id":"sku","amount":4.99,)"
                                 R"("currency":"EUR","transaction_number":1})");
    // Transactions are numbered 1, 2 and so on, so the second record differs in that member alone.
    // Setting it to 1 in the parsed copy lets the rest be compared whole; the times agree because
    // the clock was not moved.
    records[1]["transaction_number"] = 1;
    EXPECT_EQ(records[0], records[1]);
    // The same flags value that the session_open event is queued with.
    EXPECT_EQ(World().events[0].second, 1);

    EXPECT_EQ(TelemetryGateway::Transaction(Text("sku"), amount, Text("EUR"), Text("receipt"), nullptr),
              TelemetryResult::Ok);
    // A null signature leaves its member out of the receipt object instead of writing a JSON null.
    EXPECT_EQ(Records()[2].at("receipt").dump(), R"({"data":"receipt"})");
}

TEST_F(TelemetryGatewayTests, TheHostIsHiddenKeptAcrossLoadsAndPassesPausesOn)
{
    TelemetryGateway::Start(Text("project-1"), ServiceChannel::New(), nullptr, nullptr);
    // The whole list is compared, so the order of the three calls matters and a fourth call would
    // fail.
    EXPECT_EQ(World().hostCalls, (std::vector<std::string>{"hide object 61", "keep object", "hide component 3"}));

    // Resetting the world does not undo a class registration. The flag lasts as long as the
    // process, so repeating this test does not register the class twice.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        RegisterManagedClass<RecordingListener>(ManagedImageCreate("AnalyticsTests", "AnalyticsTests.dll"), "",
                                                "RecordingListener")
            .Interface(ILifecycleListener::s_Class);
    }
    RecordingListener::calls.clear();
    // A second host, separate from the one Start made, reports to the recorder in place of the
    // client.
    TelemetryHost* const host = TelemetryHost::Create(ManagedNew<RecordingListener>());
    host->OnApplicationPause(true);
    host->OnApplicationPause(false);
    // The second pause and resume show that the host passes on every change and not just the first
    // one.
    host->OnApplicationPause(true);
    host->OnApplicationPause(false);
    host->OnLevelWasLoaded(2);
    host->OnConnectedToServer();
    host->OnApplicationQuit();
    EXPECT_EQ(RecordingListener::calls,
              (std::vector<std::string>{"pause", "resume", "pause", "resume", "level 2", "count a", "stop"}));
    // Engine callbacks can still arrive when no listener is set. The host must then ignore them,
    // so the count stays at the seven calls recorded above.
    host->m_Listener = nullptr;
    host->OnApplicationPause(true);
    EXPECT_EQ(RecordingListener::calls.size(), 7u) << "nothing without a listener";
}
} // namespace
