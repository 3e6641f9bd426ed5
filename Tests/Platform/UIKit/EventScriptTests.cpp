#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/RunLoop.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records the events it receives, with the tick they came before.
class RecordingEventDelegate : public UIApplicationDelegate
{
public:
    bool applicationWillFinishLaunchingWithOptions(const LaunchOptions&) override { return true; }
    bool applicationDidFinishLaunchingWithOptions(const LaunchOptions&) override
    {
        Record("launch");
        return true;
    }
    void applicationDidBecomeActive() override { Record("activate"); }
    void applicationWillResignActive() override { Record("resign"); }
    void applicationDidEnterBackground() override { Record("background"); }
    void applicationWillEnterForeground() override { Record("foreground"); }
    void applicationDidReceiveMemoryWarning() override { Record("memory-warning"); }
    void applicationWillTerminate() override { Record("terminate"); }

    std::vector<std::string> received;

private:
    void Record(const char* name) { received.push_back(std::to_string(GetDisplayTickCount()) + " " + name); }
};

class EventScriptTests : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ResetRunLoop();
        UIApplication::Reset();
    }
};

TEST_F(EventScriptTests, EventsComeBeforeTheFirstTickAtOrAfterTheirTimeInFileOrder)
{
    EventScript script;
    // 17 ms is just past tick 1 (16.67 ms): it comes before tick 2. A later
    // line with an earlier time waits for the one before it.
    ASSERT_TRUE(script.Parse("// a comment\n"
                             "#0 resign\n"
                             "\n"
                             "  16 activate  \n"
                             "17 background\n"
                             "#3 foreground\r\n"
                             "#2 memory-warning\n"
                             "100 terminate",
                             "test"));
    ASSERT_EQ(script.GetEntries().size(), 6u);

    RecordingEventDelegate delegate;
    ApplicationLoopOptions options;
    options.eventSource = &script;
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    const std::vector<std::string> expected = {"0 launch",     "0 activate",   "0 resign",         "0 activate",
                                               "1 background", "2 foreground", "2 memory-warning", "5 terminate"};
    EXPECT_EQ(delegate.received, expected);
}

TEST_F(EventScriptTests, BadLinesAreRefusedWithTheirLine)
{
    const char* const bad[] = {
        "resign", "#x resign", "10 sleep", "10", "-5 resign", "10resign", "#99999999999999999999 resign"};
    for (const char* text : bad)
    {
        LogCapture log;
        EventScript script;
        EXPECT_FALSE(script.Parse(text, "events.txt")) << text;
        EXPECT_NE(log.Text().find("Events file 'events.txt', line 1"), std::string::npos) << text;
        EXPECT_TRUE(script.GetEntries().empty());
    }
    LogCapture log;
    EventScript script;
    EXPECT_FALSE(script.Parse("1 resign\n2 activate\n3 jump\n", "events.txt"));
    EXPECT_NE(log.Text().find("line 3"), std::string::npos);
    EXPECT_FALSE(script.LoadFile("/nonexistent/events.txt"));
}

TEST_F(EventScriptTests, TheFrameLimitTerminatesAfterThatManyDisplayLinkFrames)
{
    RecordingEventDelegate delegate;
    int frames = 0;
    CADisplayLink* const link = CADisplayLink::Create([](void* count) { ++*static_cast<int*>(count); }, &frames);
    link->SetFrameInterval(2);
    link->AddToRunLoop();
    ApplicationLoopOptions options;
    options.frameLimit = 3;
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(GetApplicationDisplayFrames(), 3);
    EXPECT_EQ(delegate.received.back(), "6 terminate");
}
} // namespace
