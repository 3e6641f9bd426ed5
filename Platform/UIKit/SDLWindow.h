#pragma once

#include <cstdint>

#include "Platform/UIKit/Application.h"

struct SDL_Window;

// The application in a real window (SDL2): the window's life becomes the
// platform's events. Focus gained and lost become activation and resigning,
// minimising and restoring enter the background and the foreground, closing
// the window (or quitting) terminates, the system's low-memory notice is a
// memory warning. The left mouse button and fingers become touches on the
// touch target view (the mouse is finger 0), game controllers become the
// game-controller fake's. Events are drained without waiting, before every
// display tick and whenever the run loop accepts input; the input events
// can be recorded as a replayable events file. Main thread only.
class EventRecorder;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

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
    // Shows a frame: RGBA8 pixels, rows bottom-up as GL reads them, scaled to
    // the window's size. False, with SDL's reason logged once, when the
    // window has no surface to show it on.
    bool PresentFrame(const uint8_t* rgba, int width, int height);

    void DeliverDueEvents(int64_t nextTick) override;
    // Hands every pending window event to the application; answers how many
    // became platform or input events.
    int DrainEvents();
    // Input events delivered from now on are written here too (not owned).
    void SetRecorder(EventRecorder* recorder) { m_Recorder = recorder; }

private:
    static constexpr int kMaxFingers = 16;
    static constexpr int kMaxControllers = 4;

    bool DeliverInputEvent(const SDL_Event& event);
    // A key outside the on-screen keyboard: to the hardware keys.
    bool DeliverHardwareKey(const SDL_Event& event);
    void DeliverTouch(int finger, int phase, double x, double y);
    void DeliverController(int which, bool axis, const char* element, double value);
    // The finger number of an SDL finger (1 on; 0 is the mouse), taking a free
    // one when asked; -1 when none.
    int FingerNumber(int64_t sdlFinger, bool take);

    SDL_Window* m_Window;
    EventRecorder* m_Recorder = nullptr;
    bool m_PresentFailureLogged = false;
    int64_t m_Fingers[kMaxFingers] = {};
    bool m_FingerUsed[kMaxFingers] = {};
    bool m_MouseDown = false;
    SDL_GameController* m_Controllers[kMaxControllers] = {};
    int32_t m_ControllerIDs[kMaxControllers] = {};
};
