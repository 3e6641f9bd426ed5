// The player process with analytics on in test mode: the client starts from
// the load-time list and its records reach a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Runtime/Platform/WebTestServer.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class PlayerAnalyticsTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_analytics_tests"); }
    void SetUp() override { MakePlayerFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
};

TEST_F(PlayerAnalyticsTests, AHeadlessRunPostsTheFirstStartRecordsOnceInOrder)
{
    WebTestServer server(
        [](const WebTestServer::Request& request, const int socket)
        {
            if (request.head.rfind("GET ", 0) == 0)
                WebTestServer::Respond(socket, "200 OK", "ETag: \"c1\"\r\n", R"({"analytics":{}})");
            else
                WebTestServer::Respond(socket, "200 OK", "", "");
        });
    PlayerDataDescription description = GetSamplePlayerData();
    description.sampleShaderFolder.clear();
    description.analyticsEnabled = false;
    description.analyticsTestMode = true;
    description.analyticsTestEventUrl = server.Url("/events");
    description.analyticsTestConfigUrl = server.Url("/config");
    description.cloudProjectId = "loopback-project";
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));

    // A later run sends what an earlier one archived at its quit; on a busy
    // machine the configuration download may end only in a later run, which
    // the dispatcher waits for.
    const std::string home = "XDG_DATA_HOME=" + (m_Folder / "home").string();
    int runs = 0;
    const auto sent = [&server](const char* type)
    {
        const std::string marker = std::string("\"type\":\"") + type + "\"";
        for (const WebTestServer::Request& request : server.Requests())
        {
            if (request.body.find(marker) != std::string::npos)
                return true;
        }
        return false;
    };
    while (runs < 2 || (runs < 5 && !(sent("session_open") && sent("first_run") && sent("device"))))
    {
        ++runs;
        const PlayerRun result = RunPlayer("-batchmode -frames 600", home.c_str());
        ASSERT_EQ(result.exitCode, 0) << result.output;
    }

    // Each post: the session header and a list of records. Archived blocks
    // go out in the archive folder's listing order, so the records' order
    // shows in their times.
    std::vector<std::string> types;
    std::vector<int64_t> times;
    std::vector<int64_t> sessions;
    int configurationRequests = 0;
    for (const WebTestServer::Request& request : server.Requests())
    {
        if (request.head.rfind("GET ", 0) == 0)
        {
            ++configurationRequests;
            EXPECT_EQ(request.Path(), "/config/loopback-project/configuration");
            continue;
        }
        EXPECT_EQ(request.Path(), "/events");
        const nlohmann::json post = nlohmann::json::parse(request.body);
        sessions.push_back(post.at("header").at("session_id").get<int64_t>());
        EXPECT_EQ(post.at("header").at("project_id"), "loopback-project");
        for (const nlohmann::json& record : post.at("events"))
        {
            types.push_back(record.at("type").get<std::string>());
            times.push_back(record.at("time").get<int64_t>());
        }
    }
    EXPECT_EQ(configurationRequests, runs);
    // The first start's records queued once each, and their times in the
    // order they were queued (each later run adds a level record of its
    // own). A post whose answer had not come when its player quit is saved
    // and sent again by the next run, so one record may arrive twice: with
    // the time it was queued at, where a second record would have its own.
    const std::vector<std::string> queued = {"session_open", "first_run", "device", "named"};
    std::vector<int64_t> queuedTimes;
    for (const std::string& type : queued)
    {
        if (type != "named")
        {
            std::vector<int64_t> distinct;
            for (size_t i = 0; i < types.size(); ++i)
            {
                if (types[i] == type && std::find(distinct.begin(), distinct.end(), times[i]) == distinct.end())
                    distinct.push_back(times[i]);
            }
            EXPECT_EQ(distinct.size(), 1u) << type;
        }
        int64_t earliest = -1;
        for (size_t i = 0; i < types.size(); ++i)
        {
            if (types[i] == type && (earliest < 0 || times[i] < earliest))
                earliest = times[i];
        }
        EXPECT_GE(earliest, 0) << type;
        queuedTimes.push_back(earliest);
    }
    EXPECT_TRUE(std::is_sorted(queuedTimes.begin(), queuedTimes.end()));
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(std::count(sessions.begin(), sessions.end(), sessions[0]), static_cast<long>(sessions.size()));
}
} // namespace
