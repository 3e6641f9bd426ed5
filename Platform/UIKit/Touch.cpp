/*
 * Turns finger events into UITouch objects and sends them either to the engine's handler or to a
 * view that handles touches. Begin picks the route with a hit test and lists the touch as live;
 * Update finds it by finger number, moves it and delivers along the same route, then drops it once
 * it has ended or been cancelled. A target view has to be set before Begin accepts anything. The
 * handler, the target view and the live touches share one static state.
 */
#include "Platform/UIKit/Touch.h"

#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// What force-sensing screens report as the largest force (1.0 is an average touch).
constexpr double kMaximumPossibleForce = 20.0 / 3.0;

// Chosen once in Begin and kept while the finger is down, wherever it moves. Just ForgetView
// changes it, from kResponder to kNowhere.
enum class TouchRoute
{
    kEngine,
    kResponder,
    // Its responder view went: later events go nowhere.
    kNowhere,
};

// An entry holds the reference that UITouch::Create returned, until Update or Reset releases it.
struct LiveTouch
{
    int finger;
    UITouch* touch;
    TouchRoute route;
};

struct TouchDelivery
{
    TouchEventHandler handler = nullptr;
    UIView* targetView = nullptr;
    dynamic_array<LiveTouch> live{MemoryLabel::Input};
};

TouchDelivery gTouchDelivery;

// The sum of frame origins from the view up to its window, less each
// ancestor's bounds origin: the view's origin in window coordinates.
CGPoint OriginInWindow(const UIView* view)
{
    // The starting view's own bounds origin is taken off as well, so the result is where its local
    // point (0, 0) lies. A view at x 10 in a parent at x 20 whose bounds start at x 5 gives 10 +
    // 20 - 5 = 25.
    CGPoint origin{0.0, 0.0};
    for (; view != nullptr; view = view->superview())
    {
        origin.x += view->frame().origin.x - view->bounds().origin.x;
        origin.y += view->frame().origin.y - view->bounds().origin.y;
    }
    return origin;
}

int FindLiveTouch(const int finger)
{
    // The index holds just until the list next changes.
    for (size_t i = 0; i < gTouchDelivery.live.size(); ++i)
    {
        if (gTouchDelivery.live[i].finger == finger)
            return static_cast<int>(i);
    }
    return -1;
}

// The view that receives a touch beginning at the location (in the target
// view's points): the first responder on the way up from the view the
// window's hit test finds, or null for the engine's touch handler.
UIView* FindResponder(UIView* const target, const CGPoint& location)
{
    UIView* window = target;
    while (window->superview() != nullptr)
        window = window->superview();
    const CGPoint targetOrigin = OriginInWindow(target);
    // The origin sum includes the topmost view's own frame and bounds, which are undone here to
    // get a point in that view's coordinates. With the window at x 100 and the target at x 20 in
    // it, location 5 becomes 5 + 120 - 100 = 25.
    const CGPoint point{location.x + targetOrigin.x - window->frame().origin.x + window->bounds().origin.x,
                        location.y + targetOrigin.y - window->frame().origin.y + window->bounds().origin.y};
    // The walk stops at the target view, so a touch on the target itself goes to the engine even
    // if that view handles touches.
    for (UIView* view = window->hitTest(point); view != nullptr && view != target; view = view->superview())
    {
        if (view->handlesTouches())
            return view;
    }
    return nullptr;
}

// One event with one changed touch; allTouches holds every live touch.
void DeliverTouchEvent(UITouch* const touch, const TouchRoute route)
{
    UITouchSet changed(MemoryLabel::Input);
    changed.push_back(touch);
    UITouchSet all(MemoryLabel::Input);
    for (const LiveTouch& live : gTouchDelivery.live)
        all.push_back(live.touch);
    // The event points at a local set, so a receiver must not keep the event after it returns. A
    // touch it wants to keep needs a Retain.
    const UIEvent event{&all};
    if (route == TouchRoute::kEngine)
    {
        if (gTouchDelivery.handler != nullptr)
            gTouchDelivery.handler(touch->phase, changed, event);
        return;
    }
    if (route == TouchRoute::kNowhere)
        return;
    // The responder may free itself while it handles the event.
    UIView* const view = touch->view;
    // Any phase other than began, ended and cancelled is delivered as a move.
    switch (touch->phase)
    {
    case UITouchPhaseBegan:
        view->touchesBegan(changed, event);
        break;
    case UITouchPhaseEnded:
        view->touchesEnded(changed, event);
        break;
    case UITouchPhaseCancelled:
        view->touchesCancelled(changed, event);
        break;
    default:
        view->touchesMoved(changed, event);
        break;
    }
}
} // namespace

// The previous location starts equal to the location, so the first distance a receiver works out
// is zero. The retain count of 1 belongs to the creator.
UITouch::UITouch(UIView* const touchView, const CGPoint& location, const double time)
    : view(touchView), phase(UITouchPhaseBegan), type(UITouchTypeDirect), tapCount(1), timestamp(time), force(0.0),
      maximumPossibleForce(0.0), majorRadius(0.0), majorRadiusTolerance(0.0), m_Location(location),
      m_PreviousLocation(location), m_RetainCount(1)
{
}

UITouch* UITouch::Create(UIView* const view, const CGPoint& location, const double timestamp)
{
    return NewWithLabel<UITouch>(MemoryLabel::Input, view, location, timestamp);
}

UITouch* UITouch::Retain()
{
    ++m_RetainCount;
    return this;
}

void UITouch::Release()
{
    // The object may be gone after this, so the caller must not use it without another reference.
    if (--m_RetainCount == 0)
        DeleteWithLabel(this, MemoryLabel::Input);
}

CGPoint UITouch::ConvertToView(const CGPoint& point, const UIView* const target) const
{
    // A null target gives the point in the touch's own view, unchanged. Otherwise the point goes
    // through window coordinates: x 3 in a view at 20 is x 18 in a target at 5.
    if (target == view || target == nullptr)
        return point;
    const CGPoint from = OriginInWindow(view);
    const CGPoint to = OriginInWindow(target);
    return CGPoint{point.x + from.x - to.x, point.y + from.y - to.y};
}

CGPoint UITouch::locationInView(const UIView* const target) const
{
    return ConvertToView(m_Location, target);
}

CGPoint UITouch::previousLocationInView(const UIView* const target) const
{
    return ConvertToView(m_PreviousLocation, target);
}

void UITouch::MoveTo(const CGPoint& location, const UITouchPhase newPhase, const double time)
{
    // Saved before the location is overwritten, so the two always span the latest update.
    m_PreviousLocation = m_Location;
    m_Location = location;
    phase = newPhase;
    timestamp = time;
}

void SetTouchEventHandler(const TouchEventHandler handler)
{
    gTouchDelivery.handler = handler;
}

void SetTouchTargetView(UIView* const view)
{
    gTouchDelivery.targetView = view;
}

UIView* GetTouchTargetView()
{
    return gTouchDelivery.targetView;
}

namespace PlatformTouches
{
bool Begin(const int finger, const CGPoint& location, const double timestamp, const int tapCount, const double force)
{
    // A finger that is already down is refused, which keeps finger numbers unique in the live
    // list.
    if (gTouchDelivery.targetView == nullptr || FindLiveTouch(finger) >= 0)
        return false;
    UIView* const target = gTouchDelivery.targetView;
    UIView* const responder = FindResponder(target, location);
    UITouch* touch = nullptr;
    if (responder != nullptr)
    {
        const CGPoint from = OriginInWindow(target);
        const CGPoint to = OriginInWindow(responder);
        // The touch stores its location in its own view's points. With the target at (0, 0) and
        // the responder at (40, 100), a touch at (50, 120) is stored as (10, 20).
        touch = UITouch::Create(responder, CGPoint{location.x + from.x - to.x, location.y + from.y - to.y}, timestamp);
    }
    else
        touch = UITouch::Create(target, location, timestamp);
    touch->tapCount = tapCount;
    touch->force = force;
    // A beginning force of zero leaves the maximum at zero too. Update does not change the
    // maximum.
    touch->maximumPossibleForce = force > 0.0 ? kMaximumPossibleForce : 0.0;
    const TouchRoute route = responder != nullptr ? TouchRoute::kResponder : TouchRoute::kEngine;
    // Listed before delivery, so the event's allTouches includes the new touch and ForgetView can
    // find it if its view goes away while handling the beginning.
    gTouchDelivery.live.push_back(LiveTouch{finger, touch, route});
    DeliverTouchEvent(touch, route);
    return true;
}

bool Update(const int finger, const UITouchPhase phase, const CGPoint& location, const double timestamp,
            const int tapCount, const double force)
{
    const int index = FindLiveTouch(finger);
    // Began is refused because Begin alone creates live entries.
    if (index < 0 || phase == UITouchPhaseBegan)
        return false;
    UITouch* const touch = gTouchDelivery.live[index].touch;
    // Locations stay in the target view's points for the touch's own view.
    CGPoint moved = location;
    // Engine touches are already in the target view's points. A touch whose view was forgotten has
    // no view to convert to, so its location is stored as given.
    if (gTouchDelivery.live[index].route == TouchRoute::kResponder && gTouchDelivery.targetView != nullptr)
    {
        const CGPoint from = OriginInWindow(gTouchDelivery.targetView);
        const CGPoint to = OriginInWindow(touch->view);
        moved = CGPoint{location.x + from.x - to.x, location.y + from.y - to.y};
    }
    touch->MoveTo(moved, phase, timestamp);
    touch->tapCount = tapCount;
    touch->force = force;
    // The entry is still listed here, so allTouches in an ended or cancelled event includes the
    // touch that is going away.
    DeliverTouchEvent(touch, gTouchDelivery.live[index].route);
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
    {
        // Looked up again because the receiver may have changed the list. With fingers 1 and 2
        // live, ending 1 while 2's event is handled moves 2 from index 1 to index 0.
        gTouchDelivery.live.erase(gTouchDelivery.live.begin() + FindLiveTouch(finger));
        // Released after leaving the list, so the list does not point at a freed touch. One that a
        // receiver retained lives on.
        touch->Release();
    }
    return true;
}

void ForgetView(const UIView* const view)
{
    for (LiveTouch& live : gTouchDelivery.live)
    {
        if (live.touch->view != view)
            continue;
        // The entry itself stays until the finger lifts, so the finger number remains taken and
        // the touch still appears in allTouches. An engine touch keeps its route and goes on
        // reaching the handler, now with a null view.
        live.touch->view = nullptr;
        if (live.route == TouchRoute::kResponder)
            live.route = TouchRoute::kNowhere;
    }
}

int GetLiveCount()
{
    return static_cast<int>(gTouchDelivery.live.size());
}

void Reset()
{
    // Receivers get no cancelled event. The handler and the target view stay set.
    for (const LiveTouch& live : gTouchDelivery.live)
        live.touch->Release();
    gTouchDelivery.live.clear_dealloc();
}
} // namespace PlatformTouches
