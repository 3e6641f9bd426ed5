#include "Platform/UIKit/SDLWindow.h"

#include <SDL2/SDL.h>

#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
// The window whose events the run loop's input pump drains.
SDLWindowEventSource* gPumpedWindow = nullptr;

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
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
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

uint32_t SDLWindowEventSource::GetWindowID() const
{
    return m_Window != nullptr ? SDL_GetWindowID(m_Window) : 0;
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
        if (!PlatformEventOfSDLEvent(event, windowID, platformEvent))
            continue;
        ++delivered;
        SendPlatformEvent(platformEvent);
    }
    return delivered;
}
