#pragma once

#include <cstdint>

#include "Platform/UIKit/Touch.h"
#include "Runtime/Core/Math/Vector2f.h"

// The touch record scripts read (DerozEngine.Touch): the managed struct has
// this layout and receives it by a plain copy.
struct Touch
{
    int32_t fingerId;
    // Screen pixels, origin bottom left.
    Vector2f position;
    // The platform's location in the coordinate view's points, origin top left.
    Vector2f rawPosition;
    // Screen pixels and seconds, summed over this frame's events.
    Vector2f positionDelta;
    float timeDelta;
    int32_t tapCount;
    // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled.
    int32_t phase;
    // 0 direct, 1 indirect, 2 stylus.
    int32_t type;
    // 1.0 where the screen senses no force.
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(Touch) == 68, "the managed touch record is 68 bytes");

enum TouchPhase : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

constexpr int kMaxTouchSlots = 128;

// The four touch callbacks of the engine view; each processes the changed
// touches against every touch of the event.
void TouchesBegan(const UITouchSet& touches, const UIEvent& event);
void TouchesMoved(const UITouchSet& touches, const UIEvent& event);
void TouchesEnded(const UITouchSet& touches, const UIEvent& event);
void TouchesCancelled(const UITouchSet& touches, const UIEvent& event);

// Updates the working slot table from one event's changed touches; between
// frames, any number of times. Main thread only, as is everything here.
void ProcessTouches(const UITouch* const* touches, int count, const UITouch* const* allTouches, int allCount);

// Start of a frame: folds pending ends and idle touches into this frame's
// phases, publishes the table, advances the frame, frees ended slots, then
// runs the frame-start hook (the touch-driven mouse and the game controllers).
void PublishTouchesForFrame();
using TouchFrameHook = void (*)();
void SetTouchPublicationHook(TouchFrameHook hook);

// The published copy, fixed while the frame runs.
unsigned GetPublishedTouchCount();
// False, leaving out untouched, at or beyond the published count.
bool CopyPublishedTouch(unsigned index, Touch* out);
// Published touches that are neither ended, cancelled nor indirect.
unsigned CountActiveDirectTouches();
// The largest tap count among the published touches (0 when none).
int GetLargestPublishedTapCount();

// Overlay views of the shell: kind 0 ignores their touches, kind 1 reports
// them in the engine view's coordinates; other kinds only unregister.
void RegisterNativeOverlayView(UIView* view, int kind);
void UnregisterNativeOverlayView(UIView* view);

// The view whose coordinates engine-coordinate overlays report in (the
// engine view); without one their touches use their own view.
void SetTouchEngineView(UIView* view);

// Frame number 1 and empty tables (graphics start-up); empty tables and the
// orientation notifications off (engine quit). Both empty the accelerometer
// queue.
void ResetTouchInput();
void ShutdownTouchInput();
void ClearTouchSlots();
// Releases the overlay views and touches still held (process exit).
void ReleaseTouchInput();

// The frame number slots are stamped with.
uint32_t GetTouchFrameNumber();

// A point in a view's points to screen pixels (origin bottom left), by the
// engine's current screen size.
Vector2f ConvertViewPointToScreen(double x, double y, const UIView* view);
