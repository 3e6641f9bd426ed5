#pragma once

#include <cstdint>

#include "Platform/UIKit/Application.h"

struct SDL_Window;

// The application in a real window (SDL2): the window's life becomes the
// platform's events. Focus gained and lost become activation and resigning,
// minimising and restoring enter the background and the foreground, closing
// the window (or quitting) terminates, the system's low-memory notice is a
// memory warning. Events are drained without waiting, before every display
// tick and whenever the run loop accepts input. Main thread only.
class SDLWindowEventSource : public PlatformEventSource
{
public:
    SDLWindowEventSource() : m_Window(nullptr) {}
    ~SDLWindowEventSource() override;
    SDLWindowEventSource(const SDLWindowEventSource&) = delete;
    SDLWindowEventSource& operator=(const SDLWindowEventSource&) = delete;

    // Opens a window of the main screen's size in points; false, with SDL's
    // reason logged, when there is no video device.
    bool Open(const char* title);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    uint32_t GetWindowID() const;

    void DeliverDueEvents(int64_t nextTick) override;
    // Hands every pending window event to the application; answers how many
    // became platform events.
    int DrainEvents();

private:
    SDL_Window* m_Window;
};
