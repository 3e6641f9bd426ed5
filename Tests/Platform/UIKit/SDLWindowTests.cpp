#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/SDLWindow.h"

namespace
{
class RecordingWindowDelegate : public UIApplicationDelegate
{
public:
    bool applicationWillFinishLaunchingWithOptions(const LaunchOptions&) override { return true; }
    bool applicationDidFinishLaunchingWithOptions(const LaunchOptions&) override { return true; }
    void applicationDidBecomeActive() override { received.push_back("activate"); }
    void applicationWillResignActive() override { received.push_back("resign"); }
    void applicationDidEnterBackground() override { received.push_back("background"); }
    void applicationWillEnterForeground() override { received.push_back("foreground"); }
    void applicationDidReceiveMemoryWarning() override { received.push_back("memory-warning"); }
    void applicationWillTerminate() override { received.push_back("terminate"); }

    std::vector<std::string> received;
};

void PushWindowEvent(const uint32_t windowID, const uint8_t windowEvent)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowID;
    event.window.event = windowEvent;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class SDLWindowTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(m_Window.Open("Deroz test"));
    }

    void TearDown() override
    {
        m_Window.Close();
        ResetRunLoop();
        UIApplication::Reset();
    }

    SDLWindowEventSource m_Window;
};

TEST_F(SDLWindowTests, WindowEventsBecomePlatformEvents)
{
    const uint32_t id = m_Window.GetWindowID();
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    // Events of another window and events without a platform meaning are dropped.
    PushWindowEvent(id + 1, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(id, SDL_WINDOWEVENT_MOVED);
    PushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event lowMemory{};
    lowMemory.type = SDL_APP_LOWMEMORY;
    ASSERT_EQ(SDL_PushEvent(&lowMemory), 1);
    PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
    // After the close nothing more is delivered.
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);

    RecordingWindowDelegate delegate;
    ApplicationLoopOptions options;
    options.eventSource = &m_Window;
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    const std::vector<std::string> expected = {"activate", "resign",         "background", "foreground",
                                               "activate", "memory-warning", "terminate"};
    EXPECT_EQ(delegate.received, expected);
    // The loop ended before the first tick.
    EXPECT_EQ(GetDisplayTickCount(), 0);
}

TEST_F(SDLWindowTests, TheRunLoopsInputPumpDrainsWithoutWaiting)
{
    RecordingWindowDelegate delegate;
    ApplicationLoopOptions options;
    options.eventSource = &m_Window;
    options.frameLimit = 2;
    // Nothing pending: the pump returns at once.
    EXPECT_EQ(m_Window.DrainEvents(), 0);
    CADisplayLink* const link = CADisplayLink::Create(
        [](void* window)
        {
            // A frame quits through the window system; the frame's pump delivers it.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            RunLoopAcceptInput();
            (void)window;
        },
        &m_Window);
    link->AddToRunLoop();
    EXPECT_EQ(UIApplicationMain(delegate, options), 0);
    const std::vector<std::string> expected = {"activate", "terminate"};
    EXPECT_EQ(delegate.received, expected);
    EXPECT_EQ(GetApplicationDisplayFrames(), 1);
}
} // namespace
