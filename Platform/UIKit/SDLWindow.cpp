/*
 * Shows the engine's frames in an SDL window and turns SDL events into application events,
 * touches, key presses, text and controller input. Events are drained either by DeliverDueEvents
 * or by the run loop's input pump, which reaches the open window through a file-wide pointer. Each
 * event is tried first as an application event and then as input, with positions converted to
 * screen points. When a recorder is set, accepted input is also written down under the number of
 * the coming tick, so that a replay can repeat it. Open must succeed before frames or events flow,
 * and Close undoes it.
 */
#include "Platform/UIKit/SDLWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/HardwareKeys.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/TextInput.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// The window whose events the run loop's input pump drains.
SDLWindowEventSource* gPumpedWindow = nullptr;

// Installed as the keyboard's text input hook by Open, so SDL produces text events only while the
// keyboard asks for them.
void SetWindowTextInput(const bool active)
{
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// The pump is a plain function without user data, so it finds its window through gPumpedWindow.
void DrainPumpedWindowEvents()
{
    if (gPumpedWindow != nullptr)
        gPumpedWindow->DrainEvents();
}

// The platform event of one SDL event, or false when it is none.
bool PlatformEventOfSDLEvent(const SDL_Event& event, const uint32_t windowID, PlatformEvent& platformEvent)
{
    switch (event.type)
    {
    case SDL_QUIT:
        platformEvent = PlatformEvent::Terminate;
        return true;
    case SDL_APP_LOWMEMORY:
        platformEvent = PlatformEvent::MemoryWarning;
        return true;
    case SDL_WINDOWEVENT:
        // Focus, minimize and close events of another SDL window must not change this
        // application's state. The quit and low-memory events above belong to no window and skip
        // this test.
        if (event.window.windowID != windowID)
            return false;
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            platformEvent = PlatformEvent::Activate;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            platformEvent = PlatformEvent::Resign;
            return true;
        case SDL_WINDOWEVENT_MINIMIZED:
            platformEvent = PlatformEvent::Background;
            return true;
        case SDL_WINDOWEVENT_RESTORED:
            platformEvent = PlatformEvent::Foreground;
            return true;
        case SDL_WINDOWEVENT_CLOSE:
            platformEvent = PlatformEvent::Terminate;
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}
} // namespace

SDLWindowEventSource::~SDLWindowEventSource()
{
    Close();
}

bool SDLWindowEventSource::Open(const char* title)
{
    // Opening twice is harmless: the second call keeps the first window and ignores the new title.
    if (m_Window != nullptr)
        return true;
    // The frames come read back from the engine's own GL context: the window
    // surface stays a plain framebuffer, as on X SDL would otherwise probe
    // GLX for an accelerated one, which fails beside the engine's context.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    {
        ErrorString(FormatString("No window can be opened: %s", SDL_GetError()));
        return false;
    }
    // The window shows the screen's pixels (its points at its scale), made
    // smaller to fit the display when it would not.
    const CGRect screen = UIScreen::bounds();
    double scale = UIScreen::scale() > 0.0 ? UIScreen::scale() : 1.0;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 && screen.size.width > 0.0 &&
        screen.size.height > 0.0)
        scale = std::min({scale, usable.w / screen.size.width, usable.h / screen.size.height});
    // A tiny scale could round to 0, so each side is kept at 1 pixel or more.
    const int windowWidth = std::max(1, static_cast<int>(std::lround(screen.size.width * scale)));
    const int windowHeight = std::max(1, static_cast<int>(std::lround(screen.size.height * scale)));
    m_Window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowWidth, windowHeight,
                                SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (m_Window == nullptr)
    {
        ErrorString(FormatString("No window can be opened: %s", SDL_GetError()));
        // Balances the successful initialization above, since Close returns early when there is no
        // window.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return false;
    }
    // Text arrives only while the on-screen keyboard takes it.
    SDL_StopTextInput();
    UIKeyboard::SetTextInputStateHook(&SetWindowTextInput);
    // The application starts active: the window's first show and focus
    // events say nothing new.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    gPumpedWindow = this;
    SetRunLoopInputPump(&DrainPumpedWindowEvents);
    return true;
}

void SDLWindowEventSource::Close()
{
    if (m_Window == nullptr)
        return;
    // The pump is taken out only if it still points here; another source opened later may have
    // replaced it, and that one must keep receiving events.
    if (gPumpedWindow == this)
    {
        gPumpedWindow = nullptr;
        SetRunLoopInputPump(nullptr);
    }
    // Once SDL shuts down, the keyboard must no longer call into its text input.
    UIKeyboard::SetTextInputStateHook(nullptr);
    // Controllers and the window are released while their subsystems still run; the shutdown calls
    // come last.
    for (SDL_GameController*& controller : m_Controllers)
    {
        if (controller != nullptr)
            SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
}

uint32_t SDLWindowEventSource::GetWindowID() const
{
    // SDL does not give 0 to a window, so it can stand for "not open".
    return m_Window != nullptr ? SDL_GetWindowID(m_Window) : 0;
}

bool SDLWindowEventSource::PresentFrame(const uint8_t* const rgba, const int width, const int height)
{
    if (m_Window == nullptr || rgba == nullptr || width <= 0 || height <= 0)
        return false;
    // Asked for on every frame, because resizing the window invalidates the earlier surface.
    SDL_Surface* const target = SDL_GetWindowSurface(m_Window);
    // GL rows run bottom-up: the frame is seen through a surface that starts
    // at its last row and steps back one row at a time.
    const int pitch = width * 4;
    SDL_Surface* const frame =
        target != nullptr
            ? SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba) +
                                                     static_cast<size_t>(pitch) * static_cast<size_t>(height - 1),
                                                 width, 1, 32, pitch, SDL_PIXELFORMAT_ABGR8888)
            : nullptr;
    bool shown = frame != nullptr;
    // The surface describes a single row and is pointed at another source row on each pass, so one
    // surface serves the whole frame. The first failed blit ends the loop.
    for (int row = 0; shown && row < target->h; ++row)
    {
        // The window row's source row, nearest.
        const int sourceRow = static_cast<int>(static_cast<int64_t>(row) * height / target->h);
        frame->pixels =
            const_cast<uint8_t*>(rgba) + static_cast<size_t>(pitch) * static_cast<size_t>(height - 1 - sourceRow);
        // The target is one row high and as wide as the window, so SDL stretches only
        // horizontally; the choice of source row does the vertical scaling.
        SDL_Rect destination{0, row, target->w, 1};
        shown = SDL_BlitScaled(frame, nullptr, target, &destination) == 0;
    }
    if (frame != nullptr)
        SDL_FreeSurface(frame);
    // The window is updated only after every row was drawn, so a partly drawn frame is not pushed
    // out.
    shown = shown && SDL_UpdateWindowSurface(m_Window) == 0;
    // Frames come many times a second, so a lasting failure is logged once for this object and
    // later only reported through the result.
    if (!shown && !m_PresentFailureLogged)
    {
        m_PresentFailureLogged = true;
        ErrorString(FormatString("The window cannot show frames: %s", SDL_GetError()));
    }
    return shown;
}

void SDLWindowEventSource::DeliverDueEvents(int64_t)
{
    // The tick is not needed: live events are due as soon as they are queued.
    DrainEvents();
}

int SDLWindowEventSource::DrainEvents()
{
    if (m_Window == nullptr)
        return 0;
    const uint32_t windowID = SDL_GetWindowID(m_Window);
    int delivered = 0;
    SDL_Event event;
    // Runs until the queue is empty. Events that neither path accepts are dropped and not counted.
    while (SDL_PollEvent(&event) != 0)
    {
        PlatformEvent platformEvent;
        if (PlatformEventOfSDLEvent(event, windowID, platformEvent))
        {
            ++delivered;
            SendPlatformEvent(platformEvent);
        }
        else if (DeliverInputEvent(event))
        {
            ++delivered;
        }
    }
    return delivered;
}

int SDLWindowEventSource::FingerNumber(const int64_t sdlFinger, const bool take)
{
    // Slot 0 is left out because the mouse is delivered as finger 0. A finger already known keeps
    // its number for the whole gesture.
    for (int i = 1; i < kMaxFingers; ++i)
    {
        if (m_FingerUsed[i] && m_Fingers[i] == sdlFinger)
            return i;
    }
    // Only a finger going down may take a slot. A move or lift of a finger that never got one is
    // ignored, so no touch starts in mid-gesture.
    if (!take)
        return -1;
    // The lowest free slot is used: with fingers 1 and 2 down, lifting 1 makes the next new finger
    // 1 again.
    for (int i = 1; i < kMaxFingers; ++i)
    {
        if (!m_FingerUsed[i])
        {
            m_FingerUsed[i] = true;
            m_Fingers[i] = sdlFinger;
            return i;
        }
    }
    // All slots are taken, so the extra finger is ignored until it goes down again with a slot
    // free.
    return -1;
}

void SDLWindowEventSource::DeliverTouch(const int finger, const int phase, const double x, const double y)
{
    // The tick's own time, as a replay of the recording gives it.
    const int64_t tick = GetDisplayTickCount() + 1;
    // The counter still shows the last tick, so input arriving after tick 59 is stamped for tick
    // 60, at 1.0 s.
    const double time = static_cast<double>(tick) / kDisplayRefreshRate;
    const CGPoint location{x, y};
    const bool delivered =
        phase == UITouchPhaseBegan
            ? PlatformTouches::Begin(finger, location, time, 1, 0.0)
            : PlatformTouches::Update(finger, static_cast<UITouchPhase>(phase), location, time, 1, 0.0);
    // Touches that were not accepted stay out of the recording.
    if (delivered && m_Recorder != nullptr)
        m_Recorder->RecordTouch(tick, finger, phase, x, y, 1, 0.0);
}

void SDLWindowEventSource::DeliverController(const int which, const bool axis, const char* element, const double value)
{
    // Numbers start at 1, so 0 remains when no open controller has this id.
    int number = 0;
    for (int i = 0; i < kMaxControllers; ++i)
    {
        if (m_Controllers[i] != nullptr && m_ControllerIDs[i] == which)
            number = i + 1;
    }
    GCController* const controller = GameControllerFake::ControllerNumbered(number);
    if (controller == nullptr)
        return;
    // Triggers also take the button path, with a value between 0 and 1 instead of a plain press.
    // Only input that was applied is recorded.
    const bool applied = axis ? GameControllerFake::SetAxis(controller, element, static_cast<float>(value))
                              : GameControllerFake::SetButton(controller, element, static_cast<float>(value));
    if (applied && m_Recorder != nullptr)
        m_Recorder->RecordController(GetDisplayTickCount() + 1, number, axis, element, value);
}

namespace
{
// The engine's key code of an SDL key; 0 for a key without one. Below 128 the
// codes agree (letters, digits, punctuation, Return, Escape, Backspace, Tab,
// Delete).
int32_t KeyCodeOfSDLKey(const SDL_Keycode key)
{
    // Letters are folded to lower case, so a key has one code whether or not shift is held; the
    // case is settled in CharacterOfSDLKey.
    if (key >= 0 && key < 128)
        return key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
    // SDL numbers F1 to F12 in one run and F13 to F15 in another, while the engine's codes go on
    // without a gap: F5 gives 286, F12 gives 293 and F13 gives 294.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 282 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F15)
        return 294 + (key - SDLK_F13);
    // SDL places keypad 0 after keypad 9, so 0 cannot join this run and stands in the table below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 257 + (key - SDLK_KP_1);
    struct Pair
    {
        SDL_Keycode sdl;
        int32_t keyCode;
    };
    // These keys follow no order common to both numberings, so each pair is written out and
    // searched in turn.
    static constexpr Pair kKeys[] = {
        {SDLK_KP_0, 256},     {SDLK_KP_PERIOD, 266},    {SDLK_KP_DIVIDE, 267},   {SDLK_KP_MULTIPLY, 268},
        {SDLK_KP_MINUS, 269}, {SDLK_KP_PLUS, 270},      {SDLK_KP_ENTER, 271},    {SDLK_KP_EQUALS, 272},
        {SDLK_UP, 273},       {SDLK_DOWN, 274},         {SDLK_RIGHT, 275},       {SDLK_LEFT, 276},
        {SDLK_INSERT, 277},   {SDLK_HOME, 278},         {SDLK_END, 279},         {SDLK_PAGEUP, 280},
        {SDLK_PAGEDOWN, 281}, {SDLK_NUMLOCKCLEAR, 300}, {SDLK_CAPSLOCK, 301},    {SDLK_SCROLLLOCK, 302},
        {SDLK_RSHIFT, 303},   {SDLK_LSHIFT, 304},       {SDLK_RCTRL, 305},       {SDLK_LCTRL, 306},
        {SDLK_RALT, 307},     {SDLK_LALT, 308},         {SDLK_RGUI, 309},        {SDLK_LGUI, 310},
        {SDLK_MODE, 313},     {SDLK_HELP, 315},         {SDLK_PRINTSCREEN, 316}, {SDLK_SYSREQ, 317},
        {SDLK_PAUSE, 19},     {SDLK_MENU, 319},         {SDLK_CLEAR, 12},
    };
    for (const Pair& pair : kKeys)
    {
        if (pair.sdl == key)
            return pair.keyCode;
    }
    return 0;
}

// Builds a bit mask: shift 1, control 2, alt 4, command 8, caps lock 32, and 64 for the keys from
// the up arrow (273) to F15 (296), Backspace and Delete. Shift with the left arrow gives 1 + 64 =
// 65. The last bit depends on the engine's key code, so KeyCodeOfSDLKey has to run first.
int32_t ModifiersOfSDLKey(const SDL_Keysym& keysym, const int32_t keyCode)
{
    int32_t modifiers = 0;
    if ((keysym.mod & KMOD_SHIFT) != 0)
        modifiers |= 1;
    if ((keysym.mod & KMOD_CTRL) != 0)
        modifiers |= 2;
    if ((keysym.mod & KMOD_ALT) != 0)
        modifiers |= 4;
    if ((keysym.mod & KMOD_GUI) != 0)
        modifiers |= 8;
    if ((keysym.mod & KMOD_CAPS) != 0)
        modifiers |= 32;
    // Navigation, editing and function keys.
    if ((keyCode >= 273 && keyCode <= 296) || keyCode == 8 || keyCode == 127)
        modifiers |= 64;
    return modifiers;
}

// What the key types: printable ASCII (upper case with shift or caps lock),
// Return as a line feed, Tab; nothing for the other keys.
uint16_t CharacterOfSDLKey(const SDL_Keycode key, const int32_t modifiers)
{
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
        return 10;
    if (key == SDLK_TAB)
        return 9;
    // Escape, Backspace and Delete fall outside the printable range, as do SDL's codes for arrows
    // and function keys, so they type nothing.
    if (key < 32 || key >= 127)
        return 0;
    // Shift and caps lock cancel each other: either one alone gives "A", both together give "a".
    const bool upper = ((modifiers & 1) != 0) != ((modifiers & 32) != 0);
    return uint16_t(upper && key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
}
} // namespace

bool SDLWindowEventSource::DeliverHardwareKey(const SDL_Event& event)
{
    const int32_t keyCode = KeyCodeOfSDLKey(event.key.keysym.sym);
    // A key without an engine code is reported as not handled, so DrainEvents does not count it.
    if (keyCode == 0)
        return false;
    const bool down = event.type == SDL_KEYDOWN;
    const int32_t modifiers = ModifiersOfSDLKey(event.key.keysym, keyCode);
    // A release carries no character, or one stroke would type twice.
    const uint16_t character = down ? CharacterOfSDLKey(event.key.keysym.sym, modifiers) : 0;
    PlatformHardwareKeys::Post(HardwareKeyEvent{keyCode, character, modifiers, down});
    // A replayed "key" line presses and releases: only presses are recorded.
    if (down && event.key.repeat == 0 && m_Recorder != nullptr)
        m_Recorder->RecordHardwareKey(GetDisplayTickCount() + 1, keyCode, character, modifiers);
    return true;
}

bool SDLWindowEventSource::DeliverInputEvent(const SDL_Event& event)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_Window, &width, &height);
    // Window pixels to the screen's points, whatever size the window has.
    const CGRect screen = UIScreen::bounds();
    // A 1024 point screen in a window resized to 512 pixels gives a factor of 2, so a click at x =
    // 100 lands at point 200. A width of 0 must not be divided by.
    const double toPointsX = width > 0 ? screen.size.width / width : 1.0;
    const double toPointsY = height > 0 ? screen.size.height / height : 1.0;
    switch (event.type)
    {
    case SDL_TEXTINPUT:
        // Text belongs to the on-screen keyboard; without it, typing reaches the application as
        // hardware keys.
        if (!UIKeyboard::isVisible())
            return false;
        if (m_Recorder != nullptr)
            m_Recorder->RecordText(GetDisplayTickCount() + 1, event.text.text);
        UIKeyboard::typeText(event.text.text);
        return true;
    case SDL_KEYUP:
        // While the keyboard is up, releases are dropped just as most presses are.
        return !UIKeyboard::isVisible() && DeliverHardwareKey(event);
    case SDL_KEYDOWN:
    {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool returnKey = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        // While the on-screen keyboard is up, its text and keys take the
        // keyboard; otherwise keys are hardware keys.
        if (!UIKeyboard::isVisible())
            return DeliverHardwareKey(event);
        // Characters come separately as SDL_TEXTINPUT, so of the key presses only Return and
        // Escape are taken here.
        if (!returnKey && key != SDLK_ESCAPE)
            return false;
        if (m_Recorder != nullptr)
            m_Recorder->RecordKey(GetDisplayTickCount() + 1, returnKey ? "key-return" : "key-cancel");
        if (returnKey)
            UIKeyboard::pressReturn();
        else
            UIKeyboard::pressCancel();
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches SDL also reports as the mouse arrive as fingers.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
            return false;
        // Remembered so that plain pointer movement is ignored and only a drag becomes a moving
        // touch.
        m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        DeliverTouch(0, m_MouseDown ? UITouchPhaseBegan : UITouchPhaseEnded, event.button.x * toPointsX,
                     event.button.y * toPointsY);
        return true;
    case SDL_MOUSEMOTION:
        if (!m_MouseDown || event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        DeliverTouch(0, UITouchPhaseMoved, event.motion.x * toPointsX, event.motion.y * toPointsY);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // The third state of the gesture matters here: going down claims a slot, while moving and
        // lifting must find the one claimed before.
        const int finger = FingerNumber(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (finger < 0)
            return false;
        const int phase = event.type == SDL_FINGERDOWN ? UITouchPhaseBegan
                          : event.type == SDL_FINGERUP ? UITouchPhaseEnded
                                                       : UITouchPhaseMoved;
        // SDL gives finger positions as fractions of the window, so they scale by the screen size
        // directly: 0.5 on a 1024 point screen is 512.
        DeliverTouch(finger, phase, event.tfinger.x * screen.size.width, event.tfinger.y * screen.size.height);
        if (event.type == SDL_FINGERUP)
            m_FingerUsed[finger] = false;
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        for (int i = 0; i < kMaxControllers; ++i)
        {
            if (m_Controllers[i] == nullptr)
            {
                // For this event, which is a device index, while button and axis events carry an
                // instance id. The id is therefore looked up and stored, and DeliverController
                // matches on it.
                m_Controllers[i] = SDL_GameControllerOpen(event.cdevice.which);
                m_ControllerIDs[i] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controllers[i]));
                GameControllerFake::ControllerNumbered(i + 1);
                // If opening failed, the slot stays null and can be used by the next device.
                return m_Controllers[i] != nullptr;
            }
        }
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
        // Indexed by SDL's button number: 0 is "a", 6 is "pause" and 14 is "right". Null marks
        // buttons that are not passed on, and numbers past the end are refused below.
        const char* const names[] = {
            "a",  "b",    "x",    "y",    nullptr, nullptr, "pause", nullptr, nullptr, "leftShoulder", "rightShoulder",
            "up", "down", "left", "right"};
        const int button = event.cbutton.button;
        if (button < 0 || button >= static_cast<int>(std::size(names)) || names[button] == nullptr)
            return false;
        // The pause button acts on its press only.
        if (button == SDL_CONTROLLER_BUTTON_START && event.type == SDL_CONTROLLERBUTTONUP)
            return false;
        DeliverController(event.cbutton.which, false, names[button],
                          event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0 : 0.0);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    {
        // SDL's axes run from -32768 to 32767, so full right gives exactly 1.0; a resting trigger
        // gives 0.
        const double value = event.caxis.value / 32767.0;
        switch (event.caxis.axis)
        {
        // SDL's y axes grow downwards, the controller's upwards.
        case SDL_CONTROLLER_AXIS_LEFTX:
            DeliverController(event.caxis.which, true, "leftX", value);
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            DeliverController(event.caxis.which, true, "leftY", -value);
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            DeliverController(event.caxis.which, true, "rightX", value);
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            DeliverController(event.caxis.which, true, "rightY", -value);
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            // Passed as a button, not an axis, so the pull arrives as a pressure: half way is
            // about 0.5.
            DeliverController(event.caxis.which, false, "leftTrigger", value);
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            DeliverController(event.caxis.which, false, "rightTrigger", value);
            return true;
        default:
            return false;
        }
    }
    default:
        return false;
    }
}
