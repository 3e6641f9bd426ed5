/*
 * Drives a real SDLWindowEventSource on SDL's dummy video driver by pushing made-up SDL events and
 * then draining them, either directly or through UIApplicationMain. Checks cover the delegate
 * calls, touches, typed text and hardware keys that result, and the pixels the window shows. Three
 * tests also attach an EventRecorder while draining, then load the written file into an
 * EventScript and compare its effect with the live one. The recorder has to be detached and closed
 * before its file is read. SDL's event queue and the touch, keyboard and key state are shared, so
 * tests undo what they set.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/SDLWindow.h"
#include "Platform/UIKit/TextInput.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"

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

// The event starts zeroed, so fields that are not set hold 0. A failed ASSERT returns from this
// helper alone; the calling test is marked as failed but goes on.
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
        // SDL reads the variable when its video part starts, so it must be set before Open. The
        // dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(m_Window.Open("Deroz test"));
    }

    void TearDown() override
    {
        // The window closes first, while the run loop and application state it may feed are still
        // there.
        m_Window.Close();
        ResetRunLoop();
        UIApplication::Reset();
    }

    SDLWindowEventSource m_Window;
};

TEST_F(SDLWindowTests, WindowEventsBecomePlatformEvents)
{
    const uint32_t id = m_Window.GetWindowID();
    // The events are queued before the loop starts, and their order matters: losing focus and then
    // being minimized mirrors an app that resigns before it enters the background, and the way
    // back runs in reverse.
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
    // The first "activate" comes from the launch. The resign sent to window id + 1 would show as a
    // second "resign", and the focus loss after the close as an entry behind "terminate".
    const std::vector<std::string> expected = {"activate", "resign",         "background", "foreground",
                                               "activate", "memory-warning", "terminate"};
    EXPECT_EQ(delegate.received, expected);
    // The loop ended before the first tick.
    EXPECT_EQ(GetDisplayTickCount(), 0);
}

TEST_F(SDLWindowTests, FramesAreShownUprightAndScaledToTheWindow)
{
    // Two pixels wide and three rows high, rows bottom-up: red at the
    // bottom, green in the middle, blue at the top.
    const uint8_t rgba[] = {255, 0,   0, 255, 255, 0, 0,   255, 0, 255, 0,   255,
                            0,   255, 0, 255, 0,   0, 255, 255, 0, 0,   255, 255};
    // Three rows are stretched over the window's height, so the last row in memory, blue, has to
    // fill the top of the window.
    ASSERT_TRUE(m_Window.PresentFrame(rgba, 2, 3));
    // SDL owns this surface, so the test does not free it.
    SDL_Surface* const shown = SDL_GetWindowSurface(SDL_GetWindowFromID(m_Window.GetWindowID()));
    ASSERT_NE(shown, nullptr);
    // The window must be taller than the frame, or the checks below would not show any scaling.
    ASSERT_GT(shown->h, 3);
    const auto colorAt = [shown](const int x, const int y)
    {
        // Rows are stepped by pitch, which may be larger than width times pixel size. The copy
        // takes just the format's bytes per pixel, and SDL_GetRGB undoes the channel order, so the
        // test does not depend on the surface's format.
        uint32_t pixel = 0;
        const uint8_t* const at =
            static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch + x * shown->format->BytesPerPixel;
        std::memcpy(&pixel, at, shown->format->BytesPerPixel);
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        SDL_GetRGB(pixel, shown->format, &r, &g, &b);
        return std::vector<int>{r, g, b};
    };
    // The three samples lie in different columns as well, so a frame that fills only part of the
    // width would fail.
    EXPECT_EQ(colorAt(0, 0), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(colorAt(shown->w - 1, shown->h / 2), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(colorAt(shown->w / 2, shown->h - 1), (std::vector<int>{255, 0, 0}));

    // A missing buffer and a zero width are reported by false.
    EXPECT_FALSE(m_Window.PresentFrame(nullptr, 2, 3));
    EXPECT_FALSE(m_Window.PresentFrame(rgba, 0, 3));
}

TEST_F(SDLWindowTests, TheRunLoopsInputPumpDrainsWithoutWaiting)
{
    RecordingWindowDelegate delegate;
    ApplicationLoopOptions options;
    options.eventSource = &m_Window;
    // A fallback: were the quit lost, the loop would still end after two frames, and the frame
    // count check below would fail instead of the test hanging.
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
            // Pumping inside the frame delivers the quit at once, so the loop ends after this
            // frame and not at the limit.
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
std::vector<std::string> gWindowTouches;

void RecordWindowTouches(const UITouchPhase phase, const UITouchSet& touches, const UIEvent&)
{
    for (const UITouch* const touch : touches)
    {
        const CGPoint location = touch->locationInView(touch->view);
        char line[96];
        std::snprintf(line, sizeof(line), "%d (%g, %g) at %.4f", static_cast<int>(phase), location.x, location.y,
                      touch->timestamp);
        gWindowTouches.push_back(line);
    }
}

void PushMouseButton(const uint32_t type, const int x, const int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = x;
    event.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The drain happens before any tick has run, so the touches carry the time of the coming tick, 1 /
// 60 = 0.0167. For that reason the replay below asks for tick 1.
TEST_F(SDLWindowTests, TheMouseAndFingersBecomeTouchesThatReplayFromTheRecording)
{
    UIView* const view = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {375.0, 667.0}});
    SetTouchTargetView(view);
    SetTouchEventHandler(&RecordWindowTouches);
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("deroz-recorded-" + std::to_string(getpid()) + ".txt")).string();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.Open(path.c_str()));
    m_Window.SetRecorder(&recorder);

    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 110;
    motion.motion.y = 190;
    ASSERT_EQ(SDL_PushEvent(&motion), 1);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives finger positions as fractions of the window, from 0 to 1, while the mouse comes in
    // window coordinates. The finger goes down while the mouse button is still held, so the two
    // have to be kept apart as separate touches.
    finger.tfinger.fingerId = 77;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    PushMouseButton(SDL_MOUSEBUTTONUP, 110, 190);
    // The event is used again with just its type changed; the same finger id ties the release to
    // the press.
    finger.type = SDL_FINGERUP;
    ASSERT_EQ(SDL_PushEvent(&finger), 1);
    // The right button is no touch.
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    ASSERT_EQ(SDL_PushEvent(&right), 1);
    // Five of the six events count: mouse down, move and up, finger down and up.
    EXPECT_EQ(m_Window.DrainEvents(), 5);
    m_Window.SetRecorder(nullptr);
    recorder.Close();

    // The window shows the screen's pixels: its positions arrive in points.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(SDL_GetWindowFromID(m_Window.GetWindowID()), &width, &height);
    const CGRect screen = UIScreen::bounds();
    EXPECT_LE(width, std::lround(screen.size.width * UIScreen::scale())) << "at most the screen's pixels";
    EXPECT_NEAR(double(width) / height, screen.size.width / screen.size.height, 0.01) << "the screen's shape";
    const std::vector<std::string> live = gWindowTouches;
    ASSERT_EQ(live.size(), 5u);
    char mouseDown[64];
    // A mouse position is scaled by screen points over window size. In a window twice as wide as
    // the screen's points, x = 100 would become 50.
    std::snprintf(mouseDown, sizeof(mouseDown), "0 (%g, %g) at 0.0167", 100.0 * (screen.size.width / width),
                  200.0 * (screen.size.height / height));
    EXPECT_EQ(live[0], mouseDown);
    char fingerDown[64];
    // Index 2, because the mouse's down and move come before the finger's down. A fraction needs
    // no window size: 0.5 is half the screen's width.
    std::snprintf(fingerDown, sizeof(fingerDown), "0 (%g, %g) at 0.0167", 0.5 * screen.size.width,
                  0.25 * screen.size.height);
    EXPECT_EQ(live[2], fingerDown);
    // Both touches must have ended, or the replay would start with one still down.
    EXPECT_EQ(PlatformTouches::GetLiveCount(), 0);

    // The recording, replayed as an events file, gives the same touches.
    gWindowTouches.clear();
    EventScript replay;
    ASSERT_TRUE(replay.LoadFile(path.c_str()));
    replay.DeliverDueEvents(1);
    EXPECT_EQ(gWindowTouches, live);

    std::remove(path.c_str());
    gWindowTouches.clear();
    // The shared handler and target let go of the view before it is destroyed.
    SetTouchEventHandler(nullptr);
    SetTouchTargetView(nullptr);
    UIView::Destroy(view);
}
int gWindowDonePresses = 0;
int gWindowCancelPresses = 0;

// No modifiers are set, and no text event goes with the key: SDL reports typed characters
// separately.
void PushWindowKey(const SDL_Keycode key)
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// SDL's text field is a fixed array; snprintf cuts longer text to fit and keeps the closing NUL.
void PushWindowText(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof(event.text.text), "%s", text);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST_F(SDLWindowTests, TypedTextAndKeysReachTheFirstResponderAndReplayFromTheRecording)
{
    // Without a text input the text goes nowhere and the key is a hardware key.
    PlatformHardwareKeys::Clear();
    PushWindowText("x");
    PushWindowKey(SDLK_RETURN);
    // One event counts, the key; the text had no receiver and was dropped.
    EXPECT_EQ(m_Window.DrainEvents(), 1);
    EXPECT_FALSE(SDL_IsTextInputActive());
    static int s_ReturnKeys = 0;
    // Return arrives as key code 13 with character 10. The static counter is needed because the
    // lambda captures nothing.
    PlatformHardwareKeys::Drain([](const HardwareKeyEvent& key)
                                { s_ReturnKeys += key.keyCode == 13 && key.character == 10 && key.down ? 1 : 0; });
    EXPECT_EQ(s_ReturnKeys, 1);

    UITextView* const input = NewWithLabel<UITextView>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {300.0, 30.0}});
    UIToolbar* const toolbar = NewWithLabel<UIToolbar>(MemoryLabel::Default, CGRect{{0.0, 0.0}, {320.0, 64.0}});
    // The accessory toolbar gives the keys their meaning: Return presses its Done item and Escape
    // its Cancel item, so both buttons must be there for the counts below.
    const UIBarButtonItem items[] = {
        {UIBarButtonSystemItemDone, nullptr, [](void*) { ++gWindowDonePresses; }, nullptr},
        {UIBarButtonSystemItemCancel, nullptr, [](void*) { ++gWindowCancelPresses; }, nullptr},
    };
    toolbar->setItems(items, 2);
    input->setInputAccessoryView(toolbar);
    // Becoming first responder is what turns on SDL's text input, and resigning turns it off
    // again.
    ASSERT_TRUE(input->becomeFirstResponder());
    EXPECT_TRUE(SDL_IsTextInputActive());

    const std::string path =
        (std::filesystem::temp_directory_path() / ("deroz-typed-" + std::to_string(getpid()) + ".txt")).string();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.Open(path.c_str()));
    m_Window.SetRecorder(&recorder);
    // A two-byte UTF-8 letter, quotes, spaces and a backslash, all of which the recorded line has
    // to bring back unchanged.
    PushWindowText("h\xC3\xA9 \"q\" \\");
    PushWindowKey(SDLK_RETURN);
    PushWindowKey(SDLK_ESCAPE);
    PushWindowKey(SDLK_a);
    // Three of four: the text, Return and Escape. The A key alone adds nothing while a text input
    // is active, since its letter would come as a text event.
    EXPECT_EQ(m_Window.DrainEvents(), 3);
    m_Window.SetRecorder(nullptr);
    recorder.Close();
    EXPECT_EQ(input->text(), "h\xC3\xA9 \"q\" \\");
    EXPECT_EQ(gWindowDonePresses, 1);
    EXPECT_EQ(gWindowCancelPresses, 1);

    // The recording, replayed as an events file, types the same.
    input->setText("");
    EventScript replay;
    ASSERT_TRUE(replay.LoadFile(path.c_str()));
    replay.DeliverDueEvents(1);
    EXPECT_EQ(input->text(), "h\xC3\xA9 \"q\" \\");
    EXPECT_EQ(gWindowDonePresses, 2);
    EXPECT_EQ(gWindowCancelPresses, 2);

    // Resigns while the view still exists, so that SDL's text input is stopped before the views
    // are destroyed.
    input->resignFirstResponder();
    EXPECT_FALSE(SDL_IsTextInputActive());
    std::remove(path.c_str());
    UIView::Destroy(toolbar);
    UIView::Destroy(input);
    UIKeyboard::Reset();
}
TEST_F(SDLWindowTests, KeysBecomeHardwareKeysAndReplayFromTheRecording)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("deroz-keys-" + std::to_string(getpid()) + ".txt")).string();
    EventRecorder recorder;
    ASSERT_TRUE(recorder.Open(path.c_str()));
    m_Window.SetRecorder(&recorder);
    PlatformHardwareKeys::Clear();
    const struct
    {
        uint32_t type;
        SDL_Keycode key;
        uint16_t mod;
    } presses[] = {{SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT},
                   {SDL_KEYUP, SDLK_a, KMOD_LSHIFT},
                   {SDL_KEYDOWN, SDLK_F5, KMOD_NONE},
                   {SDL_KEYDOWN, SDLK_KP_0, KMOD_LCTRL},
                   {SDL_KEYDOWN, SDLK_UNKNOWN, KMOD_NONE}};
    for (const auto& press : presses)
    {
        SDL_Event event{};
        event.type = press.type;
        event.key.keysym.sym = press.key;
        event.key.keysym.mod = press.mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // The unknown key is dropped, which leaves four of five.
    EXPECT_EQ(m_Window.DrainEvents(), 4);
    m_Window.SetRecorder(nullptr);
    recorder.Close();

    // Static so that the handler, which captures nothing, can reach it; it is therefore cleared
    // before each use.
    static std::vector<std::string> s_Keys;
    s_Keys.clear();
    const auto record = [](const HardwareKeyEvent& key)
    {
        s_Keys.push_back(std::to_string(key.keyCode) + " " + std::to_string(key.character) + " " +
                         std::to_string(key.modifiers) + (key.down ? " down" : " up"));
    };
    PlatformHardwareKeys::Drain(record);
    // Shift and A give character 65 and modifier 1 on the way down, but the release has character
    // 0. F5 carries 64 although no modifier is held, and left Control gives 2.
    const std::vector<std::string> live = {"97 65 1 down", "97 0 1 up", "286 0 64 down", "256 0 2 down"};
    EXPECT_EQ(s_Keys, live);

    // Presses are recorded; a replayed line presses and releases.
    s_Keys.clear();
    EventScript replay;
    ASSERT_TRUE(replay.LoadFile(path.c_str()));
    replay.DeliverDueEvents(1);
    PlatformHardwareKeys::Drain(record);
    // Three recorded presses become six events. The release of A has character 65 here and not 0
    // as in the live run, because both halves are made from the same line.
    const std::vector<std::string> replayed = {"97 65 1 down", "97 65 1 up",   "286 0 64 down",
                                               "286 0 64 up",  "256 0 2 down", "256 0 2 up"};
    EXPECT_EQ(s_Keys, replayed);
    std::remove(path.c_str());
}
} // namespace
