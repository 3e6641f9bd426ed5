/*
 * Feeds short event texts to an EventScript and checks what reaches the platform fakes and the
 * application delegate. A text is parsed as a whole first, and its entries then leave in file
 * order as ticks come due, either through UIApplicationMain with the script as event source or
 * through direct DeliverDueEvents calls. A refused text must leave no entries behind. The run
 * loop, the application, touches, keys, screens and controllers are global state, so the fixture
 * and the tests clear what they used. Handlers capture nothing and write to globals or statics,
 * which the tests compare.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/CoreMotion/MotionManager.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/PropertyValue.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Records the events it receives, with the tick they came before.
class RecordingEventDelegate : public UIApplicationDelegate
{
public:
    // Returns true without a record, so the expected traces start at "launch".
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
    // Badge number and action flag go into the text so that values which differ from the line's
    // are seen: a badge of 2 with hasAction false gives "local Back 2 no-action".
    void applicationDidReceiveLocalNotification(const UILocalNotification& notification) override
    {
        Record(("local " + notification.alertBody + " " + std::to_string(notification.applicationIconBadgeNumber) +
                (notification.hasAction ? " action" : " no-action"))
                   .c_str());
    }
    void applicationDidReceiveRemoteNotification(const PropertyValue& payload) override
    {
        // A payload sent to this delegate must hold an "aps" dictionary with an "alert" string and
        // a number under "level", as both are read directly. The type code is recorded too, since
        // the value alone would not show that 3 arrived as an integer ("q").
        const PropertyValueRef aps = payload.objectForKey("aps");
        const PropertyValueRef level = payload.objectForKey("level");
        Record(("remote " + aps->objectForKey("alert")->stringValue() + " level " + std::to_string(level->intValue()) +
                " type " + level->typeCode())
                   .c_str());
    }

    std::vector<std::string> received;

private:
    // The stamp is the count of ticks already run. An event due at tick n is handed over before
    // that tick and so shows n - 1: "#3 foreground" is received as "2 foreground". One due at tick
    // 0 also shows 0.
    void Record(const char* name) { received.push_back(std::to_string(GetDisplayTickCount()) + " " + name); }
};

class EventScriptTests : public ::testing::Test
{
protected:
    // Tick count and application state outlive a test. Without both resets the next test's stamps
    // would not start at 0.
    void TearDown() override
    {
        ResetRunLoop();
        UIApplication::Reset();
    }
};

TEST_F(EventScriptTests, EventsComeBeforeTheFirstTickAtOrAfterTheirTimeInFileOrder)
{
    // A time with # counts ticks, a bare number counts milliseconds at 60 ticks a second. 16 ms
    // lies before tick 1, so "activate" is stamped 0, while 100 ms is exactly tick 6, so
    // "terminate" is stamped 5. The text also mixes in a comment, an empty line, outer spaces, a
    // \r\n ending and a last line without a newline.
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
    // Eight lines give six entries: the comment and the empty line count for none.
    ASSERT_EQ(script.GetEntries().size(), 6u);

    RecordingEventDelegate delegate;
    ApplicationLoopOptions options;
    // The loop takes a pointer, so the script has to live until UIApplicationMain returns. The
    // script's terminate line ends the loop here, as no frame limit is set.
    options.eventSource = &script;
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    // The launch itself brings the first "activate"; the second one is the script's. "foreground"
    // (#3) is stamped 2, and "memory-warning" (#2), though due earlier, follows it because of file
    // order.
    const std::vector<std::string> expected = {"0 launch",     "0 activate",   "0 resign",         "0 activate",
                                               "1 background", "2 foreground", "2 memory-warning", "5 terminate"};
    EXPECT_EQ(delegate.received, expected);
}

TEST_F(EventScriptTests, BadLinesAreRefusedWithTheirLine)
{
    // Each text breaks a rule of its line kind: a missing or unknown time or event, too few or too
    // many arguments, a number out of range or not finite, an unknown name. Screen 0 cannot be
    // disconnected, and controllers are numbered from 1. Screenshot names may hold no path parts,
    // no leading dot and no wildcard.
    const char* const bad[] = {"resign",
                               "#x resign",
                               "10 sleep",
                               "10",
                               "-5 resign",
                               "10resign",
                               "#99999999999999999999 resign",
                               "#1 touch 1 press 0 0",
                               "#1 touch 1 began 0",
                               "#1 touch -1 began 0 0",
                               "#1 touch 1 began 0 nan",
                               "#1 touch 1 began 0 0 1 -2",
                               "#1 accel 1 2",
                               "#1 heading north",
                               "#1 controller 0 button a 1",
                               "#1 controller 1 button jump 1",
                               "#1 controller 1 axis a 1",
                               "#1 controller 1 lever leftX 1",
                               "#1 activate now",
                               "#1 screen-connect 0 480",
                               "#1 screen-connect 640",
                               "#1 screen-disconnect 0",
                               "#1 key",
                               "#1 key NoSuchKey",
                               "#1 key 570",
                               "#1 key A 70000",
                               "#1 key A ab",
                               "#1 key A 97 128",
                               "#1 screenshot",
                               "#1 screenshot a b",
                               "#1 screenshot ../menu",
                               "#1 screenshot /tmp/menu",
                               "#1 screenshot .menu",
                               "#1 screenshot menu*"};
    // A fresh log and script for each text keep an earlier message or entry from satisfying the
    // checks.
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
    // The first two lines are good, so the number in the message must be that of the failing line,
    // counted from 1, and not of the text's start.
    EXPECT_FALSE(script.Parse("1 resign\n2 activate\n3 jump\n", "events.txt"));
    EXPECT_NE(log.Text().find("line 3"), std::string::npos);
    EXPECT_FALSE(script.LoadFile("/nonexistent/events.txt"));
}

// A random-seed line names the seed the run plays from; it is no event and
// has no time. A file holds at most one, with a whole number that fits 32
// bits; a recorder writes the seed of its run, which its replay reads back.
TEST_F(EventScriptTests, ARandomSeedLineNamesTheRunsSeedOnce)
{
    {
        EventScript script;
        // 4294967295 is the largest value of 32 bits; 4294967296 in the list below is one more and
        // is refused. Outer spaces are allowed, and the seed line adds nothing to the two entries.
        ASSERT_TRUE(script.Parse("#1 resign\n  random-seed 4294967295 \n#2 activate\n", "events.txt"));
        EXPECT_TRUE(script.HasRandomSeed());
        EXPECT_EQ(script.GetRandomSeed(), 4294967295u);
        EXPECT_EQ(script.GetEntries().size(), 2u);
        // The same object is parsed again on purpose, since a fresh one would have no seed to
        // forget.
        ASSERT_TRUE(script.Parse("#1 resign\n", "events.txt"));
        EXPECT_FALSE(script.HasRandomSeed()) << "a new text forgets the last one's seed";
    }
    // Signs, hex, fractions, extra arguments and a time before the word are all refused. The last
    // text repeats the same seed, which shows that a second line is an error even when it agrees
    // with the first.
    const char* const bad[] = {"random-seed",
                               "random-seed -1",
                               "random-seed +1",
                               "random-seed 0x10",
                               "random-seed 4294967296",
                               "random-seed 99999999999",
                               "random-seed 1.5",
                               "random-seed 1 2",
                               "#1 random-seed 5",
                               "random-seed 5\nrandom-seed 5"};
    for (const char* text : bad)
    {
        LogCapture log;
        EventScript script;
        EXPECT_FALSE(script.Parse(text, "events.txt")) << text;
        // The line number is left out of the search because the last text fails on its second
        // line, the others on their first.
        EXPECT_NE(log.Text().find("Events file 'events.txt', line"), std::string::npos) << text;
        // In the last text a good seed line comes before the failing one, so a failed parse has to
        // drop a seed it has already read.
        EXPECT_FALSE(script.HasRandomSeed()) << text;
    }

    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("deroz-seeded-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt");
    {
        // The inner block ends the recorder's life before the file is loaded below.
        EventRecorder recorder;
        ASSERT_TRUE(recorder.Open(path.string().c_str()));
        // Zero is a valid seed, so a reader must ask HasRandomSeed and cannot take a value of 0 to
        // mean that none was given.
        recorder.RecordRandomSeed(0);
        recorder.RecordTouch(3, 1, 0, 10.0, 20.0, 1, 0.0);
    }
    EventScript replay;
    ASSERT_TRUE(replay.LoadFile(path.string().c_str()));
    EXPECT_TRUE(replay.HasRandomSeed());
    EXPECT_EQ(replay.GetRandomSeed(), 0u);
    // The touch is the one entry; the recorded seed line is not counted.
    EXPECT_EQ(replay.GetEntries().size(), 1u);
    std::filesystem::remove(path);
}

// A NUL byte, a folder or a huge file is refused with its place, never read
// as an empty or cut script.
TEST_F(EventScriptTests, NulBytesFoldersAndHugeFilesAreRefused)
{
    {
        LogCapture log;
        EventScript script;
        // The length is given because a string built from the bare literal would stop at the NUL,
        // after "#2 activ". The three lines take 10 + 13 + 13 = 36 bytes with the NUL counted.
        const std::string text("#1 resign\n#2 activ\0ate\n#3 terminate\n", 36);
        EXPECT_FALSE(script.Parse(text, "events.txt"));
        EXPECT_NE(log.Text().find("Events file 'events.txt', line 2: holds a NUL byte"), std::string::npos)
            << log.Text();
        EXPECT_TRUE(script.GetEntries().empty());
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("deroz-events-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // The folder serves twice: it is itself the path that must be refused, and it then holds the
    // huge file.
    std::filesystem::create_directories(folder);
    {
        LogCapture log;
        EventScript script;
        EXPECT_FALSE(script.LoadFile(folder.string().c_str()));
        EXPECT_NE(log.Text().find("Events file '" + folder.string() + "' cannot be read: it is not a file"),
                  std::string::npos)
            << log.Text();
    }
    {
        // 16 MiB and a byte of comment lines.
        const std::filesystem::path huge = folder / "huge.txt";
        FILE* const file = std::fopen(huge.string().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // A line of slashes is a comment, so the content would parse and size is the one thing
        // left to refuse. 16 blocks of 1048576 bytes make 16777216, and the newline takes the file
        // one byte over the limit.
        const std::string comments(1024 * 1024, '/');
        for (int i = 0; i < 16; ++i)
            std::fwrite(comments.data(), 1, comments.size(), file);
        std::fputc('\n', file);
        // Closing writes out what stdio still buffers; before that the file could look smaller
        // than the limit to the loader.
        std::fclose(file);
        LogCapture log;
        EventScript script;
        EXPECT_FALSE(script.LoadFile(huge.string().c_str()));
        EXPECT_NE(log.Text().find("is too large (more than 16 MiB)"), std::string::npos) << log.Text();
    }
    std::filesystem::remove_all(folder);
}

std::vector<std::string> gDeliveredTouches;

// Writes one line for each changed touch. The number after "of" is the size of the event's full
// touch set, which may be larger than the set passed in: touch 7 moves alone while touch 8 is
// down, and its line ends in "of 2".
void RecordDeliveredTouches(const UITouchPhase phase, const UITouchSet& touches, const UIEvent& event)
{
    for (const UITouch* const touch : touches)
    {
        const CGPoint location = touch->locationInView(touch->view);
        char line[128];
        std::snprintf(line, sizeof(line), "%d (%g, %g) taps %d force %g at %.4f of %zu", static_cast<int>(phase),
                      location.x, location.y, touch->tapCount, touch->force, touch->timestamp,
                      event.allTouches->size());
        gDeliveredTouches.push_back(line);
    }
}

std::vector<CMAcceleration> gDeliveredSamples;

void RecordDeliveredSample(const CMAcceleration& acceleration, double)
{
    gDeliveredSamples.push_back(acceleration);
}

TEST_F(EventScriptTests, InputLinesReachTheTouchMotionAndControllerFakes)
{
    EventScript script;
    // Tap count and force may be left out and then read as 1 and 0, as touch 7 shows beside touch
    // 8, which gives 2 and 0.5. Touch 9 moves without having begun.
    ASSERT_TRUE(script.Parse("#2 touch 7 began 10 20\n"
                             "#2 touch 8 began 1.5 2 2 0.5\n"
                             "#3 touch 7 moved 12 18\n"
                             "#3 touch 7 ended 12 18\n"
                             "#3 accel 0.5 -1 0\n"
                             "#4 controller 2 axis leftY -1\n"
                             "#4 controller 2 button a 1\n"
                             "#4 touch 9 moved 1 1\n",
                             "events.txt"));
    UIView* const view = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {100.0, 100.0}});
    // Target view and handler have to be in place before the first delivery, as the recorded
    // positions are asked for relative to the touch's view.
    SetTouchTargetView(view);
    SetTouchEventHandler(&RecordDeliveredTouches);
    CMMotionManager* const motion = CMMotionManager::Create();
    motion->startAccelerometerUpdates(&RecordDeliveredSample);

    script.DeliverDueEvents(2);
    script.DeliverDueEvents(3);
    // Touch 7 ended at tick 3, which leaves touch 8 down.
    EXPECT_EQ(PlatformTouches::GetLiveCount(), 1);
    script.DeliverDueEvents(4);
    // Times are tick / 60: 2 / 60 = 0.0333 and 3 / 60 = 0.0500. Lines of the same tick arrive one
    // by one, so the first touch sees a set of 1 and the second a set of 2. An ending touch still
    // counts in its own event. Touch 9 has no line, because a move without a begin is dropped.
    const std::vector<std::string> expected = {
        "0 (10, 20) taps 1 force 0 at 0.0333 of 1", "0 (1.5, 2) taps 2 force 0.5 at 0.0333 of 2",
        "1 (12, 18) taps 1 force 0 at 0.0500 of 2", "3 (12, 18) taps 1 force 0 at 0.0500 of 2"};
    EXPECT_EQ(gDeliveredTouches, expected);
    ASSERT_EQ(gDeliveredSamples.size(), 1u);
    EXPECT_EQ(gDeliveredSamples[0].y, -1.0);
    // Naming controller 2 is enough for two controllers to be present; it is found at index 1.
    ASSERT_EQ(GCController::controllers().size(), 2u);
    EXPECT_EQ(GCController::controllers()[1]->extendedGamepad()->leftThumbstick.yAxis.value, -1.0f);
    EXPECT_TRUE(GCController::controllers()[1]->extendedGamepad()->buttonA.isPressed());

    gDeliveredTouches.clear();
    gDeliveredSamples.clear();
    CMMotionManager::Destroy(motion);
    GameControllerFake::Reset();
    PlatformTouches::Reset();
    // Handler and target are cleared before the view is destroyed, so no touch can reach a dead
    // view.
    SetTouchEventHandler(nullptr);
    SetTouchTargetView(nullptr);
    UIView::Destroy(view);
}

TEST_F(EventScriptTests, KeyLinesPressAndReleaseHardwareKeys)
{
    EventScript script;
    // A key is given by name, by its character or by its number, followed by an optional character
    // and optional modifiers. The character can itself be a letter or a number: "a a 1" gives key
    // 97, character 97, modifiers 1, and "space 32" gives 32 for both.
    ASSERT_TRUE(script.Parse("#1 key LeftArrow\n#1 key a a 1\n#2 key 282 0 64\n#2 key space 32\n", "events.txt"));
    PlatformHardwareKeys::Clear();
    script.DeliverDueEvents(1);
    script.DeliverDueEvents(2);
    std::vector<std::string> keys;
    // The lambda captures nothing, so it reaches the local vector through this static pointer.
    static std::vector<std::string>* s_Keys = nullptr;
    s_Keys = &keys;
    PlatformHardwareKeys::Drain(
        [](const HardwareKeyEvent& key)
        {
            s_Keys->push_back(std::to_string(key.keyCode) + " " + std::to_string(key.character) + " " +
                              std::to_string(key.modifiers) + (key.down ? " down" : " up"));
        });
    // One line makes two events, down and then up, with the same character and modifiers in both.
    const std::vector<std::string> expected = {"276 0 0 down",  "276 0 0 up",  "97 97 1 down", "97 97 1 up",
                                               "282 0 64 down", "282 0 64 up", "32 32 0 down", "32 32 0 up"};
    EXPECT_EQ(keys, expected);
    // Draining empties the queue, so nothing is left over for a later test.
    EXPECT_EQ(0, PlatformHardwareKeys::GetCount());
}

TEST_F(EventScriptTests, ScreenLinesConnectAndDisconnectScreens)
{
    EventScript script;
    ASSERT_TRUE(
        script.Parse("#1 screen-connect 1920 1080\n#2 screen-disconnect 1\n#2 screen-disconnect 1\n", "events.txt"));
    script.DeliverDueEvents(1);
    // The count includes the main screen at index 0, so the new screen gets index 1.
    ASSERT_EQ(PlatformScreens::count(), 2);
    EXPECT_EQ(PlatformScreens::screenAt(1)->bounds().size.width, 1920.0);
    // A second disconnect of the same index finds no screen and is ignored.
    script.DeliverDueEvents(2);
    EXPECT_EQ(PlatformScreens::count(), 1);
    PlatformScreens::Reset();
}

std::vector<std::string> gScreenshotNames;

TEST_F(EventScriptTests, ScreenshotLinesHandTheirNamesToTheHandlerWhenDueAndAreSkippedWithoutOne)
{
    EventScript script;
    // Dots, dashes and underscores are allowed inside a name, and an extension is passed on
    // unchanged. 1000 ms at 60 ticks a second falls due at tick 60.
    ASSERT_TRUE(
        script.Parse("#2 screenshot menu\n#2 screenshot menu-copy.png\n1000 screenshot first_wave.2\n", "events.txt"));
    gScreenshotNames.clear();
    script.SetScreenshotHandler([](const std::string_view name) { gScreenshotNames.emplace_back(name); });
    script.DeliverDueEvents(1);
    EXPECT_TRUE(gScreenshotNames.empty());
    script.DeliverDueEvents(2);
    EXPECT_EQ(gScreenshotNames, (std::vector<std::string>{"menu", "menu-copy.png"}));
    // Jumping from tick 2 to tick 60 delivers what came due in between, so ticks may be left out.
    script.DeliverDueEvents(60);
    EXPECT_EQ(gScreenshotNames.size(), 3u);
    EXPECT_EQ(gScreenshotNames.back(), "first_wave.2");

    LogCapture log;
    EventScript unhandled;
    ASSERT_TRUE(unhandled.Parse("#1 screenshot menu\n", "events.txt"));
    unhandled.DeliverDueEvents(1);
    // An entry skipped for want of a handler still counts as delivered, so it cannot hold up the
    // lines behind it.
    EXPECT_EQ(unhandled.GetDeliveredCount(), 1u);
    EXPECT_NE(log.Text().find("Skipping screenshot 'menu'"), std::string::npos) << log.Text();
}

TEST_F(EventScriptTests, NotificationLinesHandTheirPayloadsToTheDelegate)
{
    EventScript script;
    // The rest of a notification line is one JSON object, spaces included.
    ASSERT_TRUE(script.Parse("#1 remote-notification {\"aps\": {\"alert\": \"Hi\"}, \"level\": 3}\n"
                             "#2 local-notification {\"alertBody\": \"Back\", \"applicationIconBadgeNumber\": 2, "
                             "\"hasAction\": false, \"userInfo\": {\"k\": \"v\"}}\n"
                             "#3 terminate\n",
                             "events.txt"));
    RecordingEventDelegate delegate;
    ApplicationLoopOptions options;
    options.eventSource = &script;
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    const std::vector<std::string> expected = {"0 launch", "0 activate", "0 remote Hi level 3 type q",
                                               "1 local Back 2 no-action", "2 terminate"};
    EXPECT_EQ(delegate.received, expected);

    // In order: an array instead of an object, JSON that is cut off, no payload, an unknown key, a
    // number where a boolean is needed and a badge number that is not whole. Payloads are thus
    // checked while parsing and not at delivery.
    const char* const badLines[] = {
        "#1 remote-notification [1]\n",
        "#1 remote-notification {\"aps\":\n",
        "#1 remote-notification\n",
        "#1 local-notification {\"badge\": 1}\n",
        "#1 local-notification {\"hasAction\": 1}\n",
        "#1 local-notification {\"applicationIconBadgeNumber\": 1.5}\n",
    };
    for (const char* const line : badLines)
    {
        LogCapture log;
        EventScript refused;
        EXPECT_FALSE(refused.Parse(line, "events.txt")) << line;
        EXPECT_TRUE(refused.GetEntries().empty()) << line;
    }
}

TEST_F(EventScriptTests, TheFrameLimitTerminatesAfterThatManyDisplayLinkFrames)
{
    RecordingEventDelegate delegate;
    int frames = 0;
    CADisplayLink* const link = CADisplayLink::Create([](void* count) { ++*static_cast<int*>(count); }, &frames);
    // The link fires on ticks 2, 4 and 6. The limit of 3 counts these frames and not ticks, so the
    // loop ends after tick 6, and terminate is stamped 6.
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
