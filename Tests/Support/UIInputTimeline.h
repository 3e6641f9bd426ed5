#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/UIKit/EventScript.h"

class UIView;

// Scripted input for UI tests: touches, mouse buttons, mouse position and
// wheel, keys and joystick axes at times of a fake clock, run frame by frame
// at the headless display's 60 Hz. Touches take the road of a headless run's
// events file (the same entries, delivered by EventScript to the platform's
// touch fakes, the engine view's callbacks and the frame's publication with
// the touch-driven mouse); the mouse, keys and axes are fed to the input
// manager the way the platform layer feeds it. The clock also drives the time
// manager, so unscaled time is the timeline's time.
//
// An entry applies before the first frame at or after its time. Touch
// positions are in the engine view's points, origin top left, as in events
// files; the view is kViewWidth x kViewHeight points on a screen of as many
// pixels, so a touch at (x, y) is at screen pixel (x, kViewHeight - y).
// Mouse positions are screen pixels, as the input manager holds them.
class UIInputTimeline
{
public:
    enum TouchPhase : int32_t
    {
        kBegan = 0,
        kMoved = 1,
        kStationary = 2,
        kEnded = 3,
        kCancelled = 4,
    };

    static constexpr int kViewWidth = 320;
    static constexpr int kViewHeight = 480;

    UIInputTimeline();
    ~UIInputTimeline();
    UIInputTimeline(const UIInputTimeline&) = delete;
    UIInputTimeline& operator=(const UIInputTimeline&) = delete;

    UIInputTimeline& Touch(double time, int finger, TouchPhase phase, double x, double y, int taps = 1);
    // The lines of an events file; only its touch lines may carry input.
    // False, logged, when the text does not parse. Text added once frames
    // ran replaces the lines of earlier text not delivered yet.
    bool AddEventsText(const std::string& text);
    // Buttons 0 to 2.
    UIInputTimeline& MouseButton(double time, int button, bool down);
    UIInputTimeline& MousePosition(double time, float x, float y);
    // The wheel's delta of that frame only.
    UIInputTimeline& Wheel(double time, float x, float y);
    UIInputTimeline& Key(double time, int keyCode, bool down);
    // An axis of the combined joystick (0 is the default horizontal one).
    UIInputTimeline& JoystickAxis(double time, int axis, float value);

    // Routes touches to the engine's touch table and the time manager's
    // clock to this timeline; needs the input and time managers in place.
    void Install();
    // Drops live touches and undoes the routing.
    void Uninstall();

    // Before a frame's updates: the clock moves to the next frame, due input
    // is delivered, the frame's touches are published, time and axes advance.
    void BeginFrame();
    // After them: the input manager forgets the frame's presses and deltas.
    void EndFrame();

    // The current frame's time (the time manager's clock).
    double Now() const;
    int64_t GetTick() const { return m_Tick; }

private:
    enum Kind
    {
        kMouseButton,
        kMousePosition,
        kWheel,
        kKey,
        kJoystickAxis,
    };
    struct Entry
    {
        int64_t milliseconds;
        Kind kind;
        int code;
        float x;
        float y;
    };

    UIInputTimeline& Add(double time, Kind kind, int code, float x, float y);
    void DeliverDueEntries();

    std::string m_EventsText;
    EventScript m_Script;
    bool m_ScriptParsed;
    std::vector<Entry> m_Entries;
    size_t m_NextEntry;
    int64_t m_Tick;
    UIView* m_View;
};
