#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Analytics/TelemetryShell.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// What the stand-in engine calls answer and what the stand-in cloud service
// was asked: one device, one clock and one service folder per test.
struct AnalyticsWorld
{
    int32_t platform = 8;
    bool webPlayer = false;
    bool humanControl = true;
    bool analyticsEnabled = true;
    bool testMode = false;
    std::string testEventUrl;
    std::string testConfigUrl;
    bool debugBuild = false;
    bool editor = false;
    std::string adsId;
    std::string projectId = "project-1";
    int64_t now = 1700000000000;

    // The service folder's files and the calls the service was given.
    std::map<std::string, std::string> files;
    int saves = 0;
    std::vector<std::string> calls;
    // Queued events: JSON text and flags.
    std::vector<std::pair<std::string, int32_t>> events;
    std::vector<std::string> sessionHeaders;
    std::string downloadUrl;
    std::vector<std::string> downloadHeaders;
    bool downloadHeadersNull = false;
    System::Object* downloadTarget = nullptr;
    std::string downloadMethod;
    std::string dispatcherUrl;
    int dispatcherStarts = 0;
    std::vector<std::string> dispatcherHeaders;

    // Host object calls: "hide <what> <flags>", "keep <what>".
    std::vector<std::string> hostCalls;
};

AnalyticsWorld& World();

std::string Utf8(const System::String* text);
System::String* Text(const std::string& text);

// The queued events' parsed records, and their types in order.
std::vector<nlohmann::ordered_json> Records();
std::vector<std::string> RecordTypes();

// Registers the images and stand-ins once and resets the world, the clock and
// the gateway.
class AnalyticsTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A working client over a real channel of the stand-in service.
    DerozAnalytics::TelemetryClient*
    StartClient(DerozAnalytics::TelemetryResult expected = DerozAnalytics::TelemetryResult::Ok);
    void Advance(int64_t milliseconds) { World().now += milliseconds; }
    void ClearEvents() { World().events.clear(); }
};
