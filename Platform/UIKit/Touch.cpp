#include "Platform/UIKit/Touch.h"

#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// What force-sensing screens report as the largest force (1.0 is an average touch).
constexpr double kMaximumPossibleForce = 20.0 / 3.0;

struct LiveTouch
{
    int finger;
    UITouch* touch;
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
    for (size_t i = 0; i < gTouchDelivery.live.size(); ++i)
    {
        if (gTouchDelivery.live[i].finger == finger)
            return static_cast<int>(i);
    }
    return -1;
}

// One event with one changed touch; allTouches holds every live touch.
void DeliverTouchEvent(UITouch* const touch)
{
    UITouchSet changed(MemoryLabel::Input);
    changed.push_back(touch);
    UITouchSet all(MemoryLabel::Input);
    for (const LiveTouch& live : gTouchDelivery.live)
        all.push_back(live.touch);
    if (gTouchDelivery.handler != nullptr)
        gTouchDelivery.handler(touch->phase, changed, UIEvent{&all});
}
} // namespace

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
    if (--m_RetainCount == 0)
        DeleteWithLabel(this, MemoryLabel::Input);
}

CGPoint UITouch::ConvertToView(const CGPoint& point, const UIView* const target) const
{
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
    if (gTouchDelivery.targetView == nullptr || FindLiveTouch(finger) >= 0)
        return false;
    UITouch* const touch = UITouch::Create(gTouchDelivery.targetView, location, timestamp);
    touch->tapCount = tapCount;
    touch->force = force;
    touch->maximumPossibleForce = force > 0.0 ? kMaximumPossibleForce : 0.0;
    gTouchDelivery.live.push_back(LiveTouch{finger, touch});
    DeliverTouchEvent(touch);
    return true;
}

bool Update(const int finger, const UITouchPhase phase, const CGPoint& location, const double timestamp,
            const int tapCount, const double force)
{
    const int index = FindLiveTouch(finger);
    if (index < 0 || phase == UITouchPhaseBegan)
        return false;
    UITouch* const touch = gTouchDelivery.live[index].touch;
    touch->MoveTo(location, phase, timestamp);
    touch->tapCount = tapCount;
    touch->force = force;
    DeliverTouchEvent(touch);
    if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled)
    {
        gTouchDelivery.live.erase(gTouchDelivery.live.begin() + FindLiveTouch(finger));
        touch->Release();
    }
    return true;
}

int GetLiveCount()
{
    return static_cast<int>(gTouchDelivery.live.size());
}

void Reset()
{
    for (const LiveTouch& live : gTouchDelivery.live)
        live.touch->Release();
    gTouchDelivery.live.clear();
}
} // namespace PlatformTouches
