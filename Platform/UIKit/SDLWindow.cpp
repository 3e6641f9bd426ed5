#include "Platform/UIKit/SDLWindow.h"

#include <SDL2/SDL.h>

#include <iterator>

#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/EventScript.h"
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

void SetWindowTextInput(const bool active)
{
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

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
    if (m_Window != nullptr)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
    {
        ErrorString(FormatString("No window can be opened: %s", SDL_GetError()));
        return false;
    }
    const CGRect screen = UIScreen::bounds();
    m_Window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, static_cast<int>(screen.size.width),
                         static_cast<int>(screen.size.height), SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (m_Window == nullptr)
    {
        ErrorString(FormatString("No window can be opened: %s", SDL_GetError()));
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
    if (gPumpedWindow == this)
    {
        gPumpedWindow = nullptr;
        SetRunLoopInputPump(nullptr);
    }
    UIKeyboard::SetTextInputStateHook(nullptr);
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
    return m_Window != nullptr ? SDL_GetWindowID(m_Window) : 0;
}

bool SDLWindowEventSource::PresentFrame(const uint8_t* const rgba, const int width, const int height)
{
    if (m_Window == nullptr || rgba == nullptr || width <= 0 || height <= 0)
        return false;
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
    for (int row = 0; shown && row < target->h; ++row)
    {
        // The window row's source row, nearest.
        const int sourceRow = static_cast<int>(static_cast<int64_t>(row) * height / target->h);
        frame->pixels =
            const_cast<uint8_t*>(rgba) + static_cast<size_t>(pitch) * static_cast<size_t>(height - 1 - sourceRow);
        SDL_Rect destination{0, row, target->w, 1};
        shown = SDL_BlitScaled(frame, nullptr, target, &destination) == 0;
    }
    if (frame != nullptr)
        SDL_FreeSurface(frame);
    shown = shown && SDL_UpdateWindowSurface(m_Window) == 0;
    if (!shown && !m_PresentFailureLogged)
    {
        m_PresentFailureLogged = true;
        ErrorString(FormatString("The window cannot show frames: %s", SDL_GetError()));
    }
    return shown;
}

void SDLWindowEventSource::DeliverDueEvents(int64_t)
{
    DrainEvents();
}

int SDLWindowEventSource::DrainEvents()
{
    if (m_Window == nullptr)
        return 0;
    const uint32_t windowID = SDL_GetWindowID(m_Window);
    int delivered = 0;
    SDL_Event event;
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
    for (int i = 1; i < kMaxFingers; ++i)
    {
        if (m_FingerUsed[i] && m_Fingers[i] == sdlFinger)
            return i;
    }
    if (!take)
        return -1;
    for (int i = 1; i < kMaxFingers; ++i)
    {
        if (!m_FingerUsed[i])
        {
            m_FingerUsed[i] = true;
            m_Fingers[i] = sdlFinger;
            return i;
        }
    }
    return -1;
}

void SDLWindowEventSource::DeliverTouch(const int finger, const int phase, const double x, const double y)
{
    // The tick's own time, as a replay of the recording gives it.
    const int64_t tick = GetDisplayTickCount() + 1;
    const double time = static_cast<double>(tick) / kDisplayRefreshRate;
    const CGPoint location{x, y};
    const bool delivered =
        phase == UITouchPhaseBegan
            ? PlatformTouches::Begin(finger, location, time, 1, 0.0)
            : PlatformTouches::Update(finger, static_cast<UITouchPhase>(phase), location, time, 1, 0.0);
    if (delivered && m_Recorder != nullptr)
        m_Recorder->RecordTouch(tick, finger, phase, x, y, 1, 0.0);
}

void SDLWindowEventSource::DeliverController(const int which, const bool axis, const char* element, const double value)
{
    int number = 0;
    for (int i = 0; i < kMaxControllers; ++i)
    {
        if (m_Controllers[i] != nullptr && m_ControllerIDs[i] == which)
            number = i + 1;
    }
    GCController* const controller = GameControllerFake::ControllerNumbered(number);
    if (controller == nullptr)
        return;
    const bool applied = axis ? GameControllerFake::SetAxis(controller, element, static_cast<float>(value))
                              : GameControllerFake::SetButton(controller, element, static_cast<float>(value));
    if (applied && m_Recorder != nullptr)
        m_Recorder->RecordController(GetDisplayTickCount() + 1, number, axis, element, value);
}

bool SDLWindowEventSource::DeliverInputEvent(const SDL_Event& event)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(m_Window, &width, &height);
    switch (event.type)
    {
    case SDL_TEXTINPUT:
        if (!UIKeyboard::isVisible())
            return false;
        if (m_Recorder != nullptr)
            m_Recorder->RecordText(GetDisplayTickCount() + 1, event.text.text);
        UIKeyboard::typeText(event.text.text);
        return true;
    case SDL_KEYDOWN:
    {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool returnKey = key == SDLK_RETURN || key == SDLK_KP_ENTER;
        if ((!returnKey && key != SDLK_ESCAPE) || !UIKeyboard::isVisible())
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
        m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        DeliverTouch(0, m_MouseDown ? UITouchPhaseBegan : UITouchPhaseEnded, event.button.x, event.button.y);
        return true;
    case SDL_MOUSEMOTION:
        if (!m_MouseDown || event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        DeliverTouch(0, UITouchPhaseMoved, event.motion.x, event.motion.y);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        const int finger = FingerNumber(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (finger < 0)
            return false;
        const int phase = event.type == SDL_FINGERDOWN ? UITouchPhaseBegan
                          : event.type == SDL_FINGERUP ? UITouchPhaseEnded
                                                       : UITouchPhaseMoved;
        DeliverTouch(finger, phase, event.tfinger.x * width, event.tfinger.y * height);
        if (event.type == SDL_FINGERUP)
            m_FingerUsed[finger] = false;
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        for (int i = 0; i < kMaxControllers; ++i)
        {
            if (m_Controllers[i] == nullptr)
            {
                m_Controllers[i] = SDL_GameControllerOpen(event.cdevice.which);
                m_ControllerIDs[i] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controllers[i]));
                GameControllerFake::ControllerNumbered(i + 1);
                return m_Controllers[i] != nullptr;
            }
        }
        return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    {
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
