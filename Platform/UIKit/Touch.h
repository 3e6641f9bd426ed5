#pragma once

#include "Platform/UIKit/Geometry.h"
#include "Runtime/Core/Containers/dynamic_array.h"

class UIView;

// The platform's touch phases and touch types, in its numbering.
enum UITouchPhase : int
{
    UITouchPhaseBegan = 0,
    UITouchPhaseMoved = 1,
    UITouchPhaseStationary = 2,
    UITouchPhaseEnded = 3,
    UITouchPhaseCancelled = 4,
};

enum UITouchType : int
{
    UITouchTypeDirect = 0,
    UITouchTypeIndirect = 1,
    UITouchTypeStylus = 2,
};

// One finger (or pen) on the screen, from its first contact to its end; the
// platform updates the same object on every event of that finger. Reference
// counted: whoever keeps a touch beyond the event retains it. Made with
// Create (label Input, count 1). Main thread only.
class UITouch
{
public:
    static UITouch* Create(UIView* view, const CGPoint& location, double timestamp);
    UITouch* Retain();
    // Frees the touch when the last reference goes.
    void Release();
    int GetRetainCount() const { return m_RetainCount; }

    // The location in another view's coordinates (points, origin top left):
    // frames are followed up to the common window; transforms are ignored.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    // The platform's side: the next event moves the touch here.
    void MoveTo(const CGPoint& location, UITouchPhase phase, double timestamp);

    UIView* view;
    UITouchPhase phase;
    UITouchType type;
    int tapCount;
    double timestamp;
    double force;
    double maximumPossibleForce;
    double majorRadius;
    double majorRadiusTolerance;

    // Use Create.
    UITouch(UIView* touchView, const CGPoint& location, double time);

private:
    CGPoint ConvertToView(const CGPoint& point, const UIView* target) const;

    CGPoint m_Location;
    CGPoint m_PreviousLocation;
    int m_RetainCount;
};

using UITouchSet = dynamic_array<UITouch*>;

// The event a touch callback receives: every touch of the window now,
// changed or not.
struct UIEvent
{
    const UITouchSet* allTouches;
};

// Where the application delivers touch events: the engine view's four
// callbacks, chosen by the changed touches' phase.
using TouchEventHandler = void (*)(UITouchPhase phase, const UITouchSet& touches, const UIEvent& event);
void SetTouchEventHandler(TouchEventHandler handler);
// The view new touches land on (the engine's view), or null.
void SetTouchTargetView(UIView* view);
UIView* GetTouchTargetView();

// The live touches of the window, named by the platform's finger numbers of
// an events file or a window. Each Send call makes one event of one phase.
namespace PlatformTouches
{
// Starts a touch at a location in the target view's points: on the first
// view answering handlesTouches above the target view where it lands (the
// touch's view, given the events), otherwise on the target view through the
// touch event handler. False when the finger is already down or there is no
// target view.
bool Begin(int finger, const CGPoint& location, double timestamp, int tapCount, double force);
// Moves, holds, ends or cancels a live touch; false for an unknown finger.
// Ended and cancelled touches leave the window after their event.
bool Update(int finger, UITouchPhase phase, const CGPoint& location, double timestamp, int tapCount, double force);
// A view is going: its live touches lose their view and a responder's
// further events are dropped.
void ForgetView(const UIView* view);
int GetLiveCount();
// Drops every live touch without events (tests, exit).
void Reset();
} // namespace PlatformTouches
